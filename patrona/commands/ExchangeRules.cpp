// The grade rule table of AAMA and ASTM exports: the side file's head and end, and for
// every graded point and notch a rule reference in the drawing and its row of deltas.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "patrona/commands/ExchangeExport.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ExportJob.h"
#include "platform/profile.h"

namespace {

constexpr double kInchPerCm = 0.39370078740157477;

bool Metric() { return LengthUnits().linear != 3; }

bool Exchange(const CExportBlock& job)
{
    return job.Format == ExportFormatAama || job.Format == ExportFormatAstm;
}

// AAMA rows have six decimals, ASTM rows two in metric and four in inches. RuleUnitScale is set by
// WriteRuleTableHeader, so the head has to be written before the first rule. In metric ASTM with a
// scale of 1, a delta of 0.5 cm is written as 5.00.
std::string Row(const CExportBlock& job, double x, double y)
{
    char text[64];
    const char* form = job.Format == ExportFormatAama ? "%14.6f,%14.6f"
                       : Metric()                     ? "%14.2f,%14.2f"
                                                      : "%14.4f,%14.4f";
    std::snprintf(text, sizeof text, form, x * job.RuleUnitScale * job.ScaleX,
                  y * job.RuleUnitScale * job.ScaleY);
    return text;
}

// The reference text at (x, y) and the rule's rows from the per-size positions.
void WriteRule(CExportBlock& job, double x, double y, const char* layer,
               const std::function<void(int, double&, double&)>& deltaAt)
{
    // This number ties the text in the drawing to its rule in the side file. The counter also
    // moves on when there is no side file, so references stay distinct.
    const std::string reference = "# " + std::to_string(job.RuleCounter);
    job.exp_text(x, y, job.DefaultTextHeight, 0.0, 0.0, 0, reference.c_str(), layer, 0);
    if (job.HasSideFile) {
        std::string rows = "\nRULE: DELTA " + std::to_string(job.RuleCounter) + "\n";
        const int count = Design().SizeCount;
        for (int i = 0; i < count; ++i) {
            // Two pairs share a line, so five sizes take lines of 2, 2 and 1.
            if (i > 0 && i % 2 == 0)
                rows += "\n";
            double ddx = 0.0, ddy = 0.0;
            deltaAt(i, ddx, ddy);
            rows += " " + Row(job, ddx, ddy);
        }
        rows += "\n";
        job.write_exp_text_str(rows.c_str());
    }
    ++job.RuleCounter;
}

// A single size has nothing to grade. AAMA also needs the side file, while ASTM puts its
// references into the drawing without one.
bool RulesWritten(const CExportBlock& job)
{
    return Design().SizeCount >= 2 && Exchange(job) && (job.Format != ExportFormatAama || job.HasSideFile);
}

// Every graded item gets one rule, written with the sample size's block; the other sizes'
// blocks give their positions themselves.
bool OtherSizesBlock(const CExportBlock& job)
{
    // A negative BlockSize does not count as another size's block and lets the rules through.
    return job.BlockSize >= 0 && job.BlockSize != Design().BaseSizeIndex;
}

}  // namespace

std::string GetExportSizeName(int size)
{
    if (size < 0 || size >= Design().SizeCount || size >= SizeTableSlots)
        return {};
    // One word: the rule table's size list is split at blanks, tabs, line ends and commas
    // (by our reader and others'), so each of them in a name is written as an underscore.
    std::string name = std::string(Design().SizeTable[size].GetName()).substr(0, 8);
    // Done after the cut to 8 characters, so "10 LONG REG" becomes "10_LONG_".
    for (char& c : name)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',')
            c = '_';
    return name;
}

std::string RuleTableFile(const CExportBlock& job)
{
    return job.RuleTablePath.empty() ? job.OutputPath : job.RuleTablePath;
}

std::string RuleTableName(const std::string& drawingPath)
{
    std::string name;
    // Unfit characters are left out, not replaced: "coat v.2.dxf" gives "coatv2" if the length
    // limit allows it, and a name without a fitting character gives an empty text. The cast is
    // needed because isalnum is undefined for negative char values.
    for (char c : std::filesystem::path(drawingPath).stem().string())
        if ((std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') &&
            name.size() < RuleTableNameMax)
            name += c;
    return name;
}

void WriteRuleTableHeader(CExportBlock& job)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    std::string head =
        job.Format == ExportFormatAama ? "\nANSI/AAMA VERSION: 1.0.0\n" : std::string("\nASTM/D13 : 1\n");
    std::snprintf(text, sizeof text, "CREATION DATE: %02d-%02d-%04d\n", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900);
    head += text;
    std::snprintf(text, sizeof text, "CREATION TIME: %02d:%02d\n", local.tm_hour, local.tm_min);
    head += text;
    head += "AUTHOR: Velmora Patrona\n";
    // Lengths are held in centimetres and leave as millimetres or inches. Later rows use this
    // factor, so it must agree with the UNITS line written next.
    job.RuleUnitScale = Metric() ? 10.0 : kInchPerCm;
    head += Metric() ? "UNITS: METRIC\n" : "UNITS: ENGLISH\n";
    head += "GRADE RULE TABLE: " + RuleTableName(RuleTableFile(job)) + "\n";
    head += "NUMBER OF SIZES: " + std::to_string(Design().SizeCount) + "\n";
    head += "SIZE LIST:";
    int column = 12;
    for (int i = 0; i < Design().SizeCount; ++i) {
        const std::string name = GetExportSizeName(i);
        // Breaks the list before a name would pass column 79; names of 8 characters go seven to a
        // line (12 + 7 * 9 = 75). The first name stays beside the heading.
        if (i > 0 && column + int(name.size()) + 1 > 79) {
            head += "\n           ";
            column = 12;
        }
        head += " " + name;
        column += int(name.size()) + 1;
    }
    head += "\nSAMPLE SIZE: " + GetExportSizeName(Design().BaseSizeIndex) + "\n";
    job.write_exp_text_str(head.c_str());
}

void WriteRuleTableEnd(CExportBlock& job) { job.write_exp_text_str("\nEND"); }

void WritePointRule(CExportBlock& job, const CPointPosition& point, const char* layer, double dx, double dy)
{
    if (OtherSizesBlock(job))
        return;
    const int base = Design().BaseSizeIndex;
    double bx = 0.0, by = 0.0;
    point.GetXYAtSize(base, &bx, &by);
    // With one size there is no rule to refer to, so an ASTM point gets the fixed reference 0 and
    // no row, and the counter stays put.
    if (Design().SizeCount < 2 && job.Format == ExportFormatAstm) {
        job.exp_text(bx + dx, by + dy, job.DefaultTextHeight, 0.0, 0.0, 0, "# 0", layer, 0);
        return;
    }
    if (!RulesWritten(job))
        return;
    // dx and dy move the reference text and stay out of the deltas, which are differences from the
    // base position. A base x of 10 and 10.5 at another size give 0.5; the base size itself gives
    // 0.
    WriteRule(job, bx + dx, by + dy, layer, [&](int i, double& ddx, double& ddy) {
        double x = 0.0, y = 0.0;
        point.GetXYAtSize(i, &x, &y);
        ddx = x - bx;
        ddy = y - by;
    });
}

void WriteNotchRule(CExportBlock& job, const Cnotch& notch, const char* layer, double dx, double dy)
{
    // ASTM notches get rules without a setting; AAMA notches need AAMANotchRule, which is off by
    // default.
    const bool rules = job.Format == ExportFormatAstm ||
                       platform::GetProfileInt(platform::kVelmoraIni, "Export", "AAMANotchRule", 0) != 0;
    if (!rules || !RulesWritten(job) || OtherSizesBlock(job))
        return;
    const CNotchShape& shape = notch.FirstSetShape;
    const int base = Design().BaseSizeIndex;
    const double bx = shape.BaseX.GetAt(base), by = shape.BaseY.GetAt(base);
    // Deltas come from the per-size base position of the notch's first shape, measured against the
    // base size as for points.
    WriteRule(job, bx + dx, by + dy, layer, [&](int i, double& ddx, double& ddy) {
        ddx = shape.BaseX.GetAt(i) - bx;
        ddy = shape.BaseY.GetAt(i) - by;
    });
}
