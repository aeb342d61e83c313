/*
 * Turns a requested tool, given as an object, a name, a layer or a number, into the head and line
 * type commands of the job's device. The pSelectTool overloads look the tool up and end in the
 * object overload or, when nothing is found, in a plain head selection. Both ways run SelectHead
 * first, then pSelectLineTip, and update the job's current tool last. The job remembers its head
 * and line type, so an unchanged choice writes nothing. The selecting functions return the byte
 * counts of their writes. HeadCommandText and TaggedHeadText only build text, from the remembered
 * head and the current tool.
 */
#include "plotter/job/PlotToolSelect.h"

#include <algorithm>
#include <cmath>

#include "lumdialogs/LumUnits.h"
#include "misc/MiscDLL.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotJobInternal.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotWriters.h"

namespace {

// Strips spaces only, not tabs or line breaks; a text of nothing but spaces becomes empty.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

std::string Lb(const PlotParms* job) { return job->lineBreaks ? "\n" : ""; }

// M14* serves as the answer for every code without a command of its own, including head 1, which
// SelectHead stores for the ordinary Gerber tools.
std::string GerberHeadText(int given, int b, const PlotParms* job)
{
    std::string text;
    if (given < 1 && b == 1)
        text = "M14*";
    else if (b == 270)
        text = "M68*";
    else if (b == 275)
        text = "M43*";
    else if (b == 278)
        text = "M44*";
    else if (b == 290 || b == 299)
        text = "D1*";
    else
        text = "M14*";
    return text + Lb(job);
}

}  // namespace

// The current tool's head name wins, then that of the stored tool numbered b, then a fixed name
// for the code. A negative b skips the stored tool and ends in the default name.
std::string TaggedHeadText(PlotParms* job, int b)
{
    std::string name = job->currentTool ? job->currentTool->GetHeadName() : std::string();
    if (name.empty() && b >= 0 && job->toolArray)
        if (const CPlotTool* stored = job->toolArray->GetToolByName(b))
            name = stored->GetHeadName();
    // Brackets go first, so a name stored as "<DRAG >" is not bracketed twice. It becomes "DRAG ",
    // is trimmed to "DRAG" and padded back to "<DRAG >".
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '<' || c == '>'; }),
               name.end());
    name = Trim(name);
    if (!name.empty()) {
        // The field between the brackets is exactly five characters: longer names are cut, shorter
        // ones filled with spaces.
        name = name.substr(0, 5);
        name.resize(5, ' ');
        return "<" + name + ">";
    }
    switch (b) {
    case 260: return "<DRAG >";
    case 270: return "<PUNCH>";
    case 275:
    case 278: return "<DRILL>";
    case 280: return "<VNCH >";
    case 285: return "<SLIT >";
    case 290:
    case 299: return "<PENME>";
    default: return "<CUTME>";
    }
}

// A given code below 1 means the head the job already has. Only text is returned; neither the
// job's head nor its output changes here.
std::string HeadCommandText(PlotParms* job, int given)
{
    int b = given >= 1 ? given : job->head;
    // The job may hold its head complemented, as a negative number: -276 stands for head 275.
    if (b < 0)
        b = ~b;
    switch (job->device) {
    case kDeviceAristo:
        switch (b) {
        case 0: return "SP0;\n";
        case 270: return "SP1;\n";
        case 275:
        case 278: return "SP4;\n";
        case 290:
        case 299: return "SP3;\n";
        default: return "SP2;\n";
        }
    case kDeviceGerber:
    case kDeviceGerberShortLines:
    case kDeviceCuttingEdge: return GerberHeadText(given, b, job);
    case kDeviceTakaoka: {
        std::string name = job->currentTool ? Trim(job->currentTool->GetHeadName()) : std::string();
        // Trailing asterisks are dropped so that exactly one ends the command, whether the tool
        // says "M43" or "M43*". A name made only of asterisks becomes empty and falls back to the
        // Gerber codes.
        while (!name.empty() && name.back() == '*')
            name.pop_back();
        if (!name.empty())
            return name + "*" + Lb(job);
        return GerberHeadText(given, b, job);
    }
    case kDeviceWild:
        if (b == 0)
            return {};
        return b == 290 || b == 299 ? "SP2;" : "SP1;";
    // A given 0 still looks up the stored tool of the job's head; a negative one passes -1 and
    // leaves only the current tool's name or the default.
    case kDeviceEastman: return TaggedHeadText(job, given >= 0 ? b : -1);
    default: return std::to_string(b);
    }
}

// Maps the requested code a to the head number n that the device knows, then writes the change if
// n differs from the job's head. A job with no heads is left untouched.
int SelectHead(PlotParms* job, int a)
{
    if (!job || job->heads == 0)
        return 0;
    const int d = job->device;
    int n;
    // Codes below 1, such as the -1 of a tool without a head number, put the head away as 0.
    if (a < 1) {
        n = 0;
    } else if ((d >= kDeviceGerber && d <= kDeviceTakaoka) || d == kDeviceWild) {
        n = a == 290 || a == 299 ? a : 1;
    } else if (d == kDeviceCybridCutter) {
        n = a == 290 || a == 299 ? 1 : 3;
    } else if (d == kDeviceCybrid) {
        n = 1;
    } else if (d == kDeviceWildPlotter) {
        n = job->heads;
    } else if (d == kDeviceAristo) {
        n = a == 270 || a == 275 || a == 290 || a == 299 ? a : 250;
    } else if (d == kDeviceEastman) {
        n = a;
    } else {
        // Other devices wrap the code into 1 to heads: with 8 heads, code 10 gives 2 and code 16
        // gives 8 instead of 0.
        n = a % job->heads;
        if (n == 0)
            n = job->heads;
    }
    // The complemented form is taken off for the comparison and put back when the new head is
    // stored, so a head change keeps it.
    const bool complemented = job->head < 0;
    const int current = complemented ? ~job->head : job->head;
    if (current == n)
        return 0;
    int bytes = 0;
    // The pen goes up while job->head still names the old head; only then is the new one stored.
    if (!job->penUp)
        bytes += pPenUp(job, 0);
    job->head = complemented ? ~n : n;
    // penLowered is a flag apart from penUp, so it is tested again just before the commands of the
    // devices that need it.
    auto penUpIfLowered = [&] {
        if (job->penLowered)
            bytes += pPenUp(job, 0);
    };
    switch (d) {
    case kDeviceDmpl:
        bytes += WriteCommand(job, "P" + std::to_string(n) + " A \n");
        job->penLowered = 1;
        break;
    case kDeviceCybrid:
    case kDeviceCybridCutter:
        // Head 0 and a complemented head, which is negative, are recorded without a command on
        // these two devices.
        if (job->head >= 1) {
            bytes += WriteCommand(job, "P" + std::to_string(n));
            bytes += WriteCommand(job, n == 3                     ? " V8 A L: \n"
                                       : d == kDeviceCybridCutter ? " V16 A L0 \n"
                                                                  : " V12 A L0 \n");
        }
        break;
    case kDeviceIols: bytes += WriteCommand(job, "! PS" + std::to_string(n) + " @\n"); break;
    case kDeviceZund:
        // Putting the head away writes nothing here, while the devices below send "SP0;" for it.
        if (a < 1)
            break;
        [[fallthrough]];
    case kDeviceHpgl:
    case kDeviceHpglPage:
    case kDeviceHpglScaled:
    case kDeviceWildPlotter:
        penUpIfLowered();
        bytes += WriteCommand(job, "SP" + std::to_string(n) + ";");
        bytes += CountCommand(job);
        break;
    case kDeviceHptec:
    case kDeviceHpglPageCutter: bytes += WriteCommand(job, "SP" + std::to_string(n) + ";\n"); break;
    case kDeviceAristo:
        if (job->lineCommands != 0)
            bytes += WriteCommand(job, "\n");
        // The line break has ended the current line, so its command count starts again before the
        // head command is written.
        job->lineCommands = 0;
        penUpIfLowered();
        bytes += WriteCommand(job, HeadCommandText(job, n));
        break;
    case kDeviceHpgl2:
    case kDeviceMutoh:
        penUpIfLowered();
        bytes += WriteCommand(job, "SP" + std::to_string(n));
        break;
    case kDeviceEia:
        bytes += WriteCommand(job, "N");
        bytes += WriteBlock(job);
        bytes += WriteCommand(job, " G01Z100\n");
        break;
    case kDeviceWild:
        if (a >= 1) {
            penUpIfLowered();
            bytes += WriteCommand(job, HeadCommandText(job, n));
        }
        break;
    // The head text comes from the requested code a, not from n, because wrapping into the number
    // of heads would lose codes such as 275. The model's HasTools switch decides which of the two
    // goes along as the number.
    case kDevicePCode:
        if (job->pcodeWriter)
            job->pcodeWriter->SelectTool(job->posX + job->shiftX, job->posY + job->shiftY,
                                         HeadCommandText(job, a),
                                         job->pcodeWriter->ModelSwitch("mode", "HasTools") ? a : n);
        break;
    // Devices without a case, among them the Gerber group and Eastman, write no head command here;
    // the stored head is what HeadCommandText reads later.
    default: break;
    }
    return bytes;
}

CPlotTool* pGetTool(PlotParms* job) { return job ? job->currentTool.get() : nullptr; }

CPlotTool* pGetToolByLayer(PlotParms* job, int layer)
{
    if (!job || !job->toolArray || layer < 1)
        return nullptr;
    std::string name;
    get_text_layer(name, layer, 0);
    return job->toolArray->GetToolByName(name);
}

// Without force, a tool array alone decides, and a missing number gives null. With no array,
// numbers up to 200 give null and larger ones the scratch tool. That tool is shared by the whole
// job, so the next call that uses it overwrites what an earlier pointer shows.
CPlotTool* pGetToolByNumber(PlotParms* job, int number, int force)
{
    if (!job || number <= 0)
        return nullptr;
    if (!force && (job->toolArray || number <= 200))
        return job->toolArray ? job->toolArray->GetToolByName(number) : nullptr;
    CPlotTool* scratch = job->scratchTool.get();
    scratch->SetToolName(number, true);
    scratch->SetDashType(0);
    return scratch;
}

// Returns a copy, so changing it leaves the job's tools alone. The order of choice is layer, given
// tool, number, and last a tool made up from the number, where anything below 2 becomes 1.
CPlotTool pGetToolClass(PlotParms* job, int layer, int number, const CPlotTool* tool)
{
    if (const CPlotTool* t = pGetToolByLayer(job, layer))
        return *t;
    if (tool)
        return *tool;
    if (const CPlotTool* t = pGetToolByNumber(job, number, 0))
        return *t;
    CPlotTool scratch = job && job->scratchTool ? *job->scratchTool : CPlotTool();
    scratch.SetToolName(number < 2 ? 1 : number, true);
    scratch.SetDashType(0);
    return scratch;
}

int pSelectTool(PlotParms* job, int number)
{
    if (!job)
        return 0;
    if (const CPlotTool* tool = pGetToolByNumber(job, number, 0))
        return pSelectTool(job, tool);
    // With no stored tool the number itself is taken as the head code, with a solid line, and the
    // current tool is brought in line with both.
    int bytes = SelectHead(job, number);
    bytes += pSelectLineTip(job, 0, nullptr);
    job->currentTool->SetDashType(0);
    job->currentTool->SetHeadName(number);
    return bytes;
}

int pSelectTool(PlotParms* job, int layer, int number)
{
    if (const CPlotTool* tool = pGetToolByLayer(job, layer))
        return pSelectTool(job, tool);
    return pSelectTool(job, number);
}

int pSelectTool(PlotParms* job, std::string name, int number)
{
    if (job && job->toolArray)
        if (const CPlotTool* tool = job->toolArray->GetToolByName(name))
            return pSelectTool(job, tool);
    return pSelectTool(job, number);
}

int pSelectTool(PlotParms* job, const CPlotTool* tool)
{
    if (!job || !tool)
        return 0;
    // The tool may be the job's own current or scratch tool: copy it first.
    const CPlotTool copy = *tool;
    // A tool without a head number passes a value below 1 and so selects head 0.
    int bytes = SelectHead(job, copy.GetHeadNumber());
    bytes += pSelectLineTip(job, &copy);
    *job->currentTool = copy;
    return bytes;
}

int pSelectLineTip(PlotParms* job, const CPlotTool* tool)
{
    if (!tool)
        return 0;
    const CDash dash = tool->GetDashParam();
    return pSelectLineTip(job, tool->GetDashType(), &dash);
}

// A type of 0 is solid, a positive one a device pattern, and a negative one the tool's own dash.
// Types above maxLineType, or negative ones without a dash, become solid.
int pSelectLineTip(PlotParms* job, int t, const CDash* dash)
{
    if (!job)
        return 0;
    if ((t < 0 && !dash) || t > job->maxLineType)
        t = 0;
    int period = 0, fill = 0;
    if (t < 0) {
        // The dash is reduced to a whole period and the drawn share in percent: a line of 7.5 and
        // a bridge of 2.5 give period 10 and fill 75. A period that rounds to 0, or a share of 0
        // or 100, has no visible pattern and becomes solid.
        const double length = dash->lineLength + dash->bridgeLength;
        if (length > 0.001) {
            period = roundReal(length);
            fill = roundReal(dash->lineLength * 100.0 / length);
        }
        if (period <= 0 || fill <= 0 || fill >= 100)
            t = 0;
    }
    if (t == job->lineType)
        return 0;
    job->lineType = t;
    int bytes = 0;
    switch (job->device) {
    case kDeviceDmpl:
        if (!job->penUp)
            bytes += WriteCommand(job, "\n");
        bytes += WriteCommand(job, "L");
        // The type has to fit one character, so 10 and above all become ":", the character after
        // "9".
        bytes += WriteCommand(job, t < 0 ? std::string("0") : t >= 10 ? std::string(":") : std::to_string(t));
        bytes += WriteCommand(job, " \n");
        break;
    case kDeviceHpgl:
    case kDeviceApgl:
    case kDeviceAp700:
    case kDeviceHpglPage:
    case kDeviceHpglScaled:
    case kDeviceWild:
    case kDeviceWildPlotter:
    case kDeviceZund:
        if (t < 0) {
            bytes += WriteCommand(job, "LT2,");
            // Whole-number division turns period 21 into 1 and 22 into 2; max keeps very short
            // periods from giving 0.
            bytes += WriteInteger(job, std::max(1, (period + 8) / 15));
        } else {
            bytes += WriteCommand(job, "LT");
            if (t > 0)
                bytes += WriteInteger(job, t);
        }
        bytes += WriteCommand(job, ";");
        break;
    case kDeviceHpgl2:
    case kDeviceMutoh:
        if (t < 0) {
            // UL defines pattern 8 from the drawn and empty percentages before LT selects it.
            // Period 10 and fill 75 give "UL8,75,25LT8,10,1".
            bytes += WriteCommand(job, "UL8,");
            bytes += WriteInteger(job, fill);
            bytes += WriteCommand(job, ",");
            bytes += WriteInteger(job, 100 - fill);
            bytes += WriteCommand(job, "LT8,");
            bytes += WriteInteger(job, period);
            bytes += WriteCommand(job, ",1");
        } else {
            bytes += WriteCommand(job, "LT");
            if (t > 0)
                bytes += WriteInteger(job, t);
        }
        break;
    case kDevicePCode:
        if (job->pcodeWriter)
            job->pcodeWriter->WriteLineType(t);
        break;
    default: break;
    }
    return bytes;
}
