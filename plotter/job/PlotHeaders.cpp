// What a plot file holds before the first drawing command and after the last, per device.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "lumdialogs/LumUnits.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotCutting.h"
#include "plotter/job/PlotJobInternal.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotWriters.h"

namespace {

std::string Settings() { return platform::SettingsFilePath("velmora.ini"); }

int PlotterKeyInt(const char* key, int def)
{
    return platform::GetProfileInt(Settings(), "Plotter", key, def);
}

bool HasText(const char* s) { return s && *s; }

// Raw bytes of the binary formats (not counted as text).
void PutBytes(PlotParms* job, const void* data, size_t n)
{
    // Text commands wait in the job's buffer while these bytes go straight to the file, so the
    // buffer is emptied first; otherwise they would land ahead of text written earlier.
    FlushPlotOutput(job);
    // A short write only sets the flag; pEnd reads it at the end and returns -1. Without a file,
    // or with n = 0, nothing is written.
    if (job->file && n && std::fwrite(data, 1, n, job->file) != n)
        job->writeFailed = true;
}

void PutLE(PlotParms* job, uint64_t v, size_t width)
{
    // Width is in bytes and at most 8, the size of b. The shifts put the low byte first on every
    // host: 300 in width 2 becomes 44, then 1.
    unsigned char b[8];
    for (size_t i = 0; i < width; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    PutBytes(job, b, width);
}

void PutZeros(PlotParms* job, size_t n)
{
    static const unsigned char zeros[64] = {};
    while (n) {
        const size_t k = std::min(n, sizeof zeros);
        PutBytes(job, zeros, k);
        n -= k;
    }
}

std::string Lb(const PlotParms* job) { return job->lineBreaks ? "\n" : ""; }

// The file name without folder and extension.
std::string BaseName(const std::string& path)
{
    // Either slash ends the folder and only the last dot starts the extension: "plots/a.b.plt"
    // gives "a.b", while ".plt" gives an empty string.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string TrimBlanks(std::string s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Writes the start in a fixed order: header text, unit command, pre-feed, M70*, job name.
// kDeviceCuttingEdge gets neither pre-feed nor job name and leaves with the pen lifted.
int GerberHeader(PlotParms* job, const PlotHeaderArgs& a)
{
    int n = 0;
    const std::string lb = Lb(job);
    if (HasText(a.header)) {
        n += WriteCommand(job, a.header);
        n += WriteCommand(job, lb);
    } else if (job->device == kDeviceCuttingEdge) {
        n += WriteCommand(job, job->lineBreaks ? "H1*\nG90*\n" : "H1*G90*");
    } else {
        n += WriteCommand(job, "H1*" + lb);
    }
    if (std::fabs(job->unitFactor - 1.0) <= 0.001)
        n += WriteCommand(job, "G71*" + lb);
    if (job->device != kDeviceCuttingEdge && a.startFeedX > 0.001) {
        // The pre-feed after the header: a plain feed, with no part number yet.
        job->preFeedArmed = -1;
        // The feed's size is the difference of two file positions, so the buffer must be emptied
        // before each reading; bytes still waiting would be missed or counted as part of the feed.
        FlushPlotOutput(job);
        const long before = job->file ? std::ftell(job->file) : 0;
        pPreFormFeed(job, a.startFeedX, a.startFeedY);
        FlushPlotOutput(job);
        n += job->file ? int(std::ftell(job->file) - before) : 0;
        job->preFeedArmed = 0;
    }
    if (a.initialize)
        n += WriteCommand(job, "M70*" + lb);
    if (job->device == kDeviceCuttingEdge) {
        // Forced, so both lift commands are written whatever head is set.
        n += pPenUp(job, 1);
        return n;
    }
    const int buffer = PlotterKeyInt("M20buf", 32);
    // The name keeps one character less than M20buf, and 255 at most: 32 keeps 31, 1000 keeps 255.
    // A value of 0 or less leaves the name out.
    if (buffer > 0 && HasText(a.jobName)) {
        std::string name = a.jobName;
        // Commands here end in '*', so one inside the name would cut it short and turn the rest
        // into commands.
        std::replace(name.begin(), name.end(), '*', ' ');
        name = TrimBlanks(name);
        if (!name.empty()) {
            n += WriteCommand(job, "M20*" + lb);
            n += WriteCommand(job, name.substr(0, static_cast<size_t>(std::min(buffer - 1, 255))));
            n += WriteCommand(job, "*" + lb);
        }
    }
    // Marked as down although nothing has been drawn, so the first real move goes through the
    // lifting code in pMoveTo; if no move comes, pEnd writes the lift.
    job->penUp = 0;
    return n;
}

// The fields come to 82 bytes: 6 before the name, 64 of name and 12 after it. The extents are left
// to MicroJetTrailer, as they are known only once all segments are in.
void MicroJetHeader(PlotParms* job, const PlotHeaderArgs& a)
{
    PutLE(job, 25, 1);
    PutLE(job, 110, 1);
    PutLE(job, 2, 2);
    PutLE(job, 0, 2);
    char name[64] = {};
    if (a.jobName)
        std::strncpy(name, a.jobName, 63);
    PutBytes(job, name, 64);
    PutLE(job, 0, 4);
    PutLE(job, 0, 4);
    PutLE(job, 0, 1);
    PutLE(job, 1, 1);
    PutLE(job, static_cast<uint16_t>(a.headerCount), 2);
}

// Writes what pLineTo collected: a 30-byte block with the extents, a 16-byte record per segment, a
// closing record and four end bytes. Without segments a 30-byte block of fixed values is followed
// directly by the end bytes.
void MicroJetTrailer(PlotParms* job)
{
    if (job->segmentCount > 0) {
        // The vector has spare entries beyond segmentCount, so only the filled part is copied, and
        // the copy is what gets sorted.
        std::vector<MicroJetSegment> s(job->segments.begin(), job->segments.begin() + job->segmentCount);
        // pLineTo stores each segment with x1 <= x2, so the smallest x1 and the largest x2 span
        // the whole X range.
        int32_t minX1 = s[0].x1, maxX2 = s[0].x2;
        int16_t minY1 = int16_t(s[0].y1), maxY2 = int16_t(s[0].y2);
        for (const MicroJetSegment& g : s) {
            minX1 = std::min(minX1, g.x1);
            maxX2 = std::max(maxX2, g.x2);
            minY1 = std::min(minY1, int16_t(g.y1));
            maxY2 = std::max(maxY2, int16_t(g.y2));
        }
        std::sort(s.begin(), s.end(), [](const MicroJetSegment& p, const MicroJetSegment& q) {
            return std::tie(p.x1, p.y1, p.x2, p.y2) < std::tie(q.x1, q.y1, q.x2, q.y2);
        });
        // The Y extent comes first, then X, each times 11.811 and rounded: a span of 100 becomes
        // 1181.
        PutLE(job, uint32_t(roundReal((double(maxY2) - double(minY1)) * 11.811)), 4);
        PutLE(job, uint32_t(roundReal((double(maxX2) - double(minX1)) * 11.811)), 4);
        PutZeros(job, 7);
        PutLE(job, 2, 1);
        PutZeros(job, 14);
        for (const MicroJetSegment& g : s) {
            PutLE(job, 15, 1);
            PutLE(job, 14, 1);
            PutLE(job, 0, 2);
            PutLE(job, uint32_t(g.x1), 4);
            PutLE(job, uint16_t(int16_t(g.y1)), 2);
            PutLE(job, uint32_t(g.x2), 4);
            PutLE(job, uint16_t(int16_t(g.y2)), 2);
        }
        // The closing record has the layout of a segment, 1 + 1 + 2 + 4 + 2 + 4 + 2 = 16 bytes,
        // with the largest X in both X fields.
        PutLE(job, 26, 1);
        PutLE(job, 14, 1);
        PutZeros(job, 2);
        PutLE(job, uint32_t(maxX2), 4);
        PutLE(job, uint16_t(minY1), 2);
        PutLE(job, uint32_t(maxX2), 4);
        PutLE(job, uint16_t(maxY2), 2);
    } else {
        PutZeros(job, 8);
        PutZeros(job, 4);
        PutLE(job, 1, 1);
        PutZeros(job, 2);
        PutLE(job, 2, 1);
        PutZeros(job, 14);
    }
    const unsigned char end[4] = {4, 0, 5, 0};
    PutBytes(job, end, 4);
    // The memory is given back and both counters go to 0, so a caller that needs segmentCount must
    // read it beforehand.
    job->segments.clear();
    job->segments.shrink_to_fit();
    job->segmentCount = 0;
    job->segmentCapacity = 0;
}

}  // namespace

// Writes the device's opening commands and sets the job fields that depend on the device, such as
// heads, maxLineType and the pen state. Returns the bytes to add to headerBytes; P-code, Mendra
// and Lectra, which have writer objects of their own, return 0. pStart must already have set the
// page size in steps, the scales and, for P-code, the writer.
int WritePlotHeader(PlotParms* job, const PlotHeaderArgs& a)
{
    const int d = job->device;
    const bool header = HasText(a.header);
    const int W = roundReal(job->pageWidthSteps), L = roundReal(job->pageLengthSteps);
    auto num = [](int v) { return std::to_string(v); };
    int n = 0;
    switch (d) {
    case kDeviceDmpl:
        job->maxLineType = 10;
        n += WriteCommand(job, ";: EC1 A H \n");
        break;
    case kDeviceCybrid:
        job->heads = 1;
        n += WriteCommand(job, ";: EC1 A \n");
        break;
    case kDeviceCybridCutter:
        job->heads = 1;
        n += WriteCommand(job, ";: EC1 A SL3000,49,3000,49 SA500,27 \n");
        break;
    case kDeviceIols: {
        const std::string home = job->centredOrigin == 0 ? "1" : "0";
        if (a.noPageFormat)
            n += WriteCommand(job, "! UP RF0 HO" + home + " PA HM @\n");
        else
            n += WriteCommand(job,
                              "! UP RF2 HO" + home + " PA HM PT3 LL UR" + num(W) + "," + num(L) + " HM @\n");
        break;
    }
    case kDeviceHpgl:
    case kDeviceHpglPage:
        job->maxLineType = 6;
        // A header text from the caller replaces the device's own start, and initialize then has
        // no effect.
        if (header)
            n += WriteCommand(job, a.header);
        else if (a.initialize)
            n += WriteCommand(job, "IN;");
        break;
    case kDeviceHptec:
    case kDeviceHpglGeneric:
        if (header)
            n += WriteCommand(job, a.header);
        break;
    case kDeviceApgl:
        job->maxLineType = 1;
        if (header) {
            n += WriteCommand(job, a.header);
        } else {
            // These three are not counted in the header's size.
            WriteCommand(job, "IN;");
            if (HasText(a.jobName)) {
                // '@' marks both ends of the name, so an '@' or a control character inside it is
                // blanked first. This happens in the caller's own buffer, which must be writable
                // and comes back changed.
                for (char* c = a.jobName; *c; ++c)
                    if (static_cast<unsigned char>(*c) < ' ' || *c == '@')
                        *c = ' ';
                WriteCommand(job, "@");
                WriteCommand(job, a.jobName);
                WriteCommand(job, "@\n");
            }
        }
        n += WriteCommand(job, "PA;PU;SP;");
        // The line stays open after "SP;" and a count of 1 records that, so WritePlotClosing ends
        // the line before the trailer. penLowered is 0 because "PU;" has just been written.
        job->lineCommands = 1;
        job->penLowered = 0;
        break;
    case kDeviceAp700:
        job->maxLineType = 1;
        n += WriteCommand(job, header ? a.header : "IN;");
        n += WriteCommand(job, "PA;PU;SP;");
        job->lineCommands = 1;
        job->penLowered = 0;
        break;
    case kDeviceHpglPageCutter:
        n += WriteCommand(job, header ? a.header : "IN;\nVS100;\n");
        // The name is cut to eight characters: "out/jacket-front.plt" gives "!FNjacket-f".
        n += WriteCommand(job, "PA;\nPU0,0\n!FN" + BaseName(job->outputPath).substr(0, 8) + "\n!RM;\n");
        break;
    case kDeviceAristo:
        job->heads = 4;
        n += WriteCommand(job, header ? a.header : "IN;\n");
        n += WriteCommand(job, "PU;PA;");
        break;
    case kDeviceHpgl2:
        job->maxLineType = 8;
        job->lineType = 0;
        n += WriteCommand(job, "\x1b%-1BBPIN");
        n += WriteCommand(job, "PS" + num(std::max(W, L)) + "," + num(L) + ";\nDFPAPU");
        job->penLowered = 0;
        break;
    case kDeviceHpglScaled: {
        // pStart stores 0 for a head count below 1; that becomes 1 here, and 12 becomes 7.
        job->heads = std::clamp(job->heads, 1, 7);
        job->maxLineType = 6;
        if (job->centredOrigin) {
            // SC names the high end first, so both axes run against the plotter's own. For 4000 by
            // 6000 steps the box is -2000,-3000,2000,3000 and the scale 2000,-2000,3000,-3000.
            const int w2 = roundReal(job->pageWidthSteps / 2), l2 = roundReal(job->pageLengthSteps / 2);
            const std::string box = num(-w2) + "," + num(-l2) + "," + num(w2) + "," + num(l2);
            n += WriteCommand(job, "IW" + box + ";IN;IP" + box + ";SC" + num(w2) + "," + num(-w2) + "," +
                                       num(l2) + "," + num(-l2) + ";PA;\n");
        } else {
            n += WriteCommand(job, "IW0,0," + num(W) + "," + num(L) + ";IN;IP0,0," + num(W) + "," + num(L) +
                                       ";SC" + num(W) + ",0," + num(L) + ",0;PA;\n");
        }
        job->lineCommands = 0;
        break;
    }
    case kDeviceMutoh:
        job->maxLineType = 8;
        job->lineType = 0;
        n += WriteCommand(job, header ? a.header : "IN;\n");
        break;
    case kDeviceGerber:
    case kDeviceGerberShortLines:
    case kDeviceCuttingEdge:
    case kDeviceTakaoka:
        job->heads = 1;
        n += GerberHeader(job, a);
        break;
    case kDeviceEia:
        if (header) {
            n += WriteCommand(job, a.header);
            n += WriteCommand(job, "\n");
        } else {
            n += WriteCommand(job, "C37.243.334\nN4G2X+43Y+43Z+43I43J43F32S4M2\n");
            n += WriteCommand(job, "N0001 G90G70F3000S50M03\n");
        }
        // This block is N0002 after a caller's header too, so the blocks that follow start at 3
        // either way.
        n += WriteCommand(job, "N0002 G00X0Y0Z100\n");
        job->blockNumber = 3;
        break;
    case kDeviceWild:
    case kDeviceWildPlotter:
        if (d == kDeviceWild)
            job->heads = 2;
        job->maxLineType = 6;
        job->lineType = 0;
        if (header) {
            n += WriteCommand(job, a.header);
        } else {
            if (a.initialize)
                n += WriteCommand(job, "IN;PI100;");
            if (a.noPageFormat == 0)
                n += WriteCommand(job, "FO1;");
        }
        n += WriteCommand(job, "PU;PA;");
        job->lineCommands = 1;
        break;
    case kDeviceZund:
        job->maxLineType = 7;
        if (header) {
            n += WriteCommand(job, a.header);
        } else {
            n += WriteCommand(job, "IN;");
            // Values above 360 are cut to 360, and 0 or less drops both TR1 and AU.
            const int au = PlotterKeyInt("ZundAU", 90);
            if (a.initialize && au > 0)
                n += WriteCommand(job, "TR1;AU" + num(std::min(au, 360)) + ";");
        }
        n += WriteCommand(job, "PU;PA0,0;\n");
        break;
    case kDeviceMicroJet:
        job->heads = 1;
        MicroJetHeader(job, a);
        job->segments.assign(1024, MicroJetSegment{});
        job->segmentCapacity = 1024;
        // 112 is the 82 bytes just written plus the 30-byte extents block, which MicroJetTrailer
        // writes later.
        return 112;
    case kDevicePCode: {
        job->maxLineType = 10;
        if (!job->pcodeWriter)
            break;
        CPCodeWriter& w = *job->pcodeWriter;
        w.FillHeaders();
        w.WriteHeaders();
        w.WriteStart(job->shiftX * job->scaleX, job->shiftY * job->scaleY);
        w.WriteMode(1);
        // A LineMin from the model replaces the shortest line that pStart worked out, even one the
        // caller gave; if the product is 0.001 or less, pStart's value stays.
        const double lineMin = w.ModelValue("common", "LineMin") * job->unitFactor;
        if (lineMin > 0.001)
            job->minLine = lineMin;
        if (HasText(a.jobName))
            w.WriteJobName(a.jobName);
        break;
    }
    // Lines gather in this object and reach the file only when WritePlotClosing calls Save.
    case kDeviceMendra: job->mendraPlot = std::make_unique<CMendraPlot>(0.0, 0.0, false); break;
    case kDeviceLectra:
        job->lectra = std::make_unique<CLectraPlot>(job);
        job->lectra->WriteHeader();
        break;
    case kDeviceEastman: {
        job->heads = 299;
        if (header) {
            n += WriteCommand(job, a.header);
            n += WriteCommand(job, "\n");
        } else {
            // With the name cut at 69 characters the whole text is at most 133 bytes, which fits
            // the buffer, so k is the true length.
            std::string name = HasText(a.jobName) ? std::string(a.jobName).substr(0, 69) : "Corvena";
            char buffer[256];
            const int k = std::snprintf(buffer, sizeof buffer, "%-10s%s\n%-7s%3d\n%-10s %9.3f %9.3f\n%-10s\n",
                                        "<HEAD>", name.c_str(), "<VERS>", 3, "<MOVE>", 0.0, 0.0, "<ZEPR>");
            n += WriteCommand(job, std::string(buffer, static_cast<size_t>(k)));
        }
        break;
    }
    default: break;
    }
    return n;
}

// Ends the file for the device and returns the bytes it counts. pEnd calls it after lifting the
// pen and selecting head 0, so those commands stand before the trailer; a null trailer counts as
// empty text.
int WritePlotClosing(PlotParms* job, const char* trailer)
{
    const int d = job->device;
    const std::string tail = HasText(trailer) ? trailer : "";
    int n = 0;
    switch (d) {
    case kDeviceDmpl:
        n += WriteCommand(job, tail);
        n += WriteCommand(job, "@\n");
        break;
    case kDeviceCybrid:
    case kDeviceCybridCutter:
        n += WriteCommand(job, "P0 U \n");
        n += WriteCommand(job, tail);
        n += WriteCommand(job, "@\n");
        break;
    case kDeviceHpgl:
    case kDeviceHpglGeneric:
    case kDeviceHpglPage:
    case kDeviceAristo:
    case kDeviceHpglScaled:
    case kDeviceWild:
    case kDeviceWildPlotter:
    case kDeviceZund:
        // pEnd looks only at penUp, and a lazy lift in pMoveTo sets penUp without writing
        // anything. penLowered still shows that a lift is owed, and it is written here.
        if (job->penLowered)
            n += pPenUp(job, 0);
        if (job->lineCommands != 0)
            n += WriteCommand(job, "\n");
        n += WriteCommand(job, tail);
        n += WriteCommand(job, "\n");
        break;
    case kDeviceHptec:
        n += WriteCommand(job, tail);
        n += WriteCommand(job, "\n");
        break;
    case kDeviceApgl:
        if (job->lineCommands != 0)
            n += WriteCommand(job, "\n");
        n += WriteCommand(job, tail);
        n += WriteCommand(job, "EF;\n");
        break;
    case kDeviceAp700:
        if (job->lineCommands != 0)
            n += WriteCommand(job, "\n");
        n += WriteCommand(job, tail);
        break;
    case kDeviceHpglPageCutter: n += WriteCommand(job, "PU;\n!UC;\nXP;\n"); break;
    case kDeviceHpgl2:
    case kDeviceMutoh:
        if (job->penLowered)
            n += pPenUp(job, 0);
        // HP-GL/2 motion commands are written without a terminator, so this ';' closes the last
        // one before the trailer.
        n += WriteCommand(job, ";\n");
        n += WriteCommand(job, tail);
        break;
    case kDeviceGerber:
    case kDeviceGerberShortLines:
    case kDeviceCuttingEdge:
    case kDeviceTakaoka:
        n += WriteCommand(job, tail);
        n += WriteCommand(job, "M0*" + Lb(job));
        break;
    case kDeviceEia:
        n += WriteCommand(job, "N");
        // Written without raising blockNumber, as no numbered block follows.
        n += WriteFourDigits(job, job->blockNumber);
        n += WriteCommand(job, " G00X0Y0M05\n");
        n += WriteCommand(job, tail);
        n += WriteCommand(job, "M00\n");
        break;
    case kDeviceMicroJet: {
        // The closing record and the end bytes, or the end bytes alone.
        const bool segments = job->segmentCount > 0;
        // The trailer sets segmentCount to 0, hence the flag taken before it. 20 is the 16-byte
        // closing record plus the 4 end bytes; the extents block was already counted in the
        // header's 112.
        MicroJetTrailer(job);
        return segments ? 20 : 4;
    }
    case kDevicePCode:
        if (job->pcodeWriter)
            job->pcodeWriter->WriteEnd(job->posX + job->shiftX, job->posY + job->shiftY);
        break;
    case kDeviceMendra:
        // Save gets the job's file itself, so waiting text must go out first. A failed Save makes
        // pEnd return -1.
        FlushPlotOutput(job);
        if (job->mendraPlot && !job->mendraPlot->Save(job->file))
            job->writeFailed = true;
        job->mendraPlot.reset();
        break;
    case kDeviceLectra:
        // Frames are closed by the paper feeds: the writer only goes.
        job->lectra.reset();
        break;
    case kDeviceEastman: n += WriteCommand(job, tail); break;
    default: break;
    }
    return n;
}
