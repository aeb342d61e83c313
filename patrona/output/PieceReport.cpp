/*
 * Lays out two reports, one of a single piece and one of the whole model or one material, either
 * as separated text or as framed tables on printer pages. Both writers drive a Cursor, which keeps
 * the current line, the page and the open frame, and which gathers text when it is given no
 * device. The order of calls matters: frames and tables are opened, filled and closed around the
 * same running line number, and space is asked for before rows are written. RunReport chooses
 * between file and printer, supplies the next page's device through a callback, and holds the
 * shared printing flags while a writer runs.
 */
#include "patrona/output/PieceReport.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "misc/AsciiReport.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/FeatureStats.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/ReportFigures.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/gdi.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/StateReset.h"

// One instance, built on the first call and shared by every caller, so the clock, file path and
// to-file mark set in one place are seen in the others.
CPieceReportState& PieceReportState()
{
    static CPieceReportState state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, PieceReportState);

namespace {

std::string Res(int id) { return LoadResText(id, ""); }

// Unlike the C function of that name it does no format parsing: one placeholder in the resource
// text is filled, and the int overload below converts its number first.
std::string Printf(const std::string& format, const std::string& arg)
{
    return platform::FillPlaceholder(format, arg);
}

std::string Printf(const std::string& format, int arg)
{
    return platform::FillPlaceholder(format, std::to_string(arg));
}

// The plot tolerance (cm): [Plotter] PlotterEpsilon in millimetres from 0.01 to 0.5.
double PlotTolerance()
{
    const std::string text =
        platform::GetProfileString(platform::kVelmoraIni, "Plotter", "PlotterEpsilon", "");
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The first test rejects empty or non-numeric text, where strtod consumes nothing. A value of
    // 0.2 gives 0.02 cm; 0.6 is out of range and falls to the default of 1/30 cm, a third of a
    // millimetre.
    if (end != text.c_str() && v >= 0.01 && v <= 0.5)
        return v / 10.0;
    return 1.0 / 30.0;
}

std::string UnitName(int area)
{
    switch (LengthUnits().linear) {
    case 1: return area ? "mm2" : "mm";
    case 3: return area ? "sq in" : "in";
    default: return area ? "cm2" : "cm";
    }
}

// The report cursor: cells at character columns on numbered lines.
class Cursor {
public:
    // The character cell is measured once, on the first page's device, and the same cell serves
    // for the pages that follow. The lower limit of 2 keeps the divisions below from dividing by
    // zero.
    Cursor(platform::DC* device, ReportPageBreak pageBreak)
        : dc(device), paper(device != nullptr), newPage(std::move(pageBreak))
    {
        char buffer[16];
        tab = GetTab(buffer);
        cr = GetCr(buffer);
        if (dc) {
            const platform::TextMetrics tm = dc->GetTextMetrics();
            lh = std::max(2, tm.height + tm.externalLeading);
            cw = std::max(2, tm.aveCharWidth);
            const int hres = dc->GetDeviceCaps(platform::HORZRES),
                      vres = dc->GetDeviceCaps(platform::VERTRES);
            // With 4800 dots across and cells of 50 this gives 94, cut to 80, so wide paper keeps
            // the 80 column layout. L counts the lines that fit whole, numbered 0 to L - 1.
            W = std::min(80, (hres - 1) / cw - 1);
            L = (vres - 1) / lh;
        }
    }
    // Asks how the cursor was built, not whether dc is null now. Once a print has ended dc is null
    // as well, and the layout must then go on as paper without starting to gather text.
    bool Text() const { return !paper; }

    // In the text mode the column is ignored and only the order of calls and the separators place
    // a cell. The result is the length in bytes, which callers use to place what follows on the
    // same line.
    int Put(const std::string& s, int column)
    {
        if (Text())
            out += s;
        else if (dc)
            dc->TextOut({column * cw + 5, n * lh}, s);
        return int(s.size());
    }
    // With a field width the label is centred in it: 9 characters in a field of 19 move 5 columns
    // to the right. The result is the label's length without that shift.
    int Label(int id, int column, int field = -1)
    {
        std::string s = Res(id).substr(0, 99);
        if (field >= 0 && int(s.size()) < field)
            column += (field - int(s.size())) / 2;
        return Put(s, column);
    }
    int LabelAt(int id, int index) { return Put(Res(id), columns[index]); }
    // Right-aligned: the text ends offset columns before right, and a negative right stands for
    // the page width.
    int LabelRight(int id, int offset, int right)
    {
        const std::string s = Res(id);
        return Put(s, (right < 0 ? W : right) - int(s.size()) - offset);
    }
    int TextAt(const std::string& s, int index) { return Put(s, columns[index]); }
    int Count(int v, int index)
    {
        char b[32];
        std::snprintf(b, sizeof b, "%5d", v);
        return TextAt(b, index);
    }
    int Number(double v, int index)
    {
        char b[64];
        std::snprintf(b, sizeof b, "%9.2f", v);
        return TextAt(b, index);
    }
    void Sep()
    {
        if (Text())
            out += tab;
    }
    void End()
    {
        if (Text())
            out += cr;
    }
    void Line(int x0, int y0, int x1, int y1)
    {
        if (!dc)
            return;
        dc->MoveTo({x0, y0});
        dc->LineTo({x1, y1});
    }
    void FrameTop() { Line(frameLeft, frameTop, frameRight, frameTop); }
    // Draws the sides and the bottom of the box opened at frameTop, half a line below the top of
    // the current line, so n must still be on the last line that belongs inside. The text mode
    // gets a line end instead.
    void CloseFrame()
    {
        if (Text())
            return End();
        const int y = lh / 2 + n * lh;
        Line(frameLeft, frameTop, frameLeft, y);
        Line(frameLeft, y, frameRight, y);
        Line(frameRight, y, frameRight, frameTop);
    }
    // The rule runs through the middle of line n - 1, so that line should hold no text.
    void RuleAbove() { Line(frameLeft, n * lh - lh / 2, frameRight, n * lh - lh / 2); }
    // Moves to the next line and uses it up for the rule; a caller has to advance once more before
    // writing text.
    void RuleOnNextLine()
    {
        ++n;
        Line(frameLeft, n * lh + lh / 2, frameRight, n * lh + lh / 2);
    }
    void RuleOrStepBack(bool flag)
    {
        if (flag)
            RuleOnNextLine();
        else
            --n;
    }
    bool PageBreak(int need, bool box)
    {
        if (Text() || n <= L - need)
            return false;
        // An open box is left without a bottom line, which shows that it goes on; its sides are
        // closed off here because the new page gets its own frameTop.
        if (box) {
            Line(frameLeft, frameTop, frameLeft, lh / 2 + n * lh);
            Line(frameRight, frameTop, frameRight, lh / 2 + n * lh);
        }
        ++page;
        n = 2;
        // The next page may be on a document of its own; none when the print ended (the
        // layout goes on undrawn, counting the report's pages).
        if (newPage)
            dc = newPage();
        char b[32];
        std::snprintf(b, sizeof b, "-%d-", page);
        if (dc)
            dc->TextOut({(W - 10) * cw + 5, lh}, b);
        // Later sides must start on this page, not at the height the box had on the last one.
        if (box)
            frameTop = lh / 2 + 2 * lh;
        return true;
    }
    void BreakOrNextLine(int need)
    {
        if (PageBreak(need, true)) {
            ++n;
            RuleAbove();
        } else {
            ++n;
        }
    }
    // The rule is drawn before the break so that the rows above are closed off on the old page.
    // Without a break n stays as it is, unlike in BreakOrNextLine.
    void RuleThenBreak(int need)
    {
        RuleAbove();
        if (PageBreak(need, true)) {
            ++n;
            RuleAbove();
        }
    }
    // The break comes first and without a box, as no frame is open yet; need should cover the
    // headings and the first rows. A heading id of 0 leaves the cell empty but keeps its
    // separator, so the text columns still line up.
    void BeginTable(int need, int h0, int h1, int h2, int h3)
    {
        PageBreak(need, false);
        ++n;
        End();
        frameTop = n * lh - lh / 2, frameLeft = 2, frameRight = W * cw + 8;
        FrameTop();
        const int headers[4] = {h0, h1, h2, h3};
        for (int i = 0; i < 4; ++i) {
            if (headers[i])
                LabelAt(headers[i], i);
            if (i < 3)
                Sep();
        }
        End();
        n += 2;
        if (Text())
            End();
        else {
            // Two rules one pixel apart make the thicker line under the headings.
            Line(frameLeft, n * lh - lh / 2, frameRight, n * lh - lh / 2);
            Line(frameLeft, n * lh - lh / 2 - 1, frameRight, n * lh - lh / 2 - 1);
        }
    }
    // Places the bottom edge half a line above line n, where CloseFrame puts it below. The callers
    // therefore step two lines past their last row first.
    void CloseTable()
    {
        if (Text())
            return End();
        const int y = n * lh - lh / 2;
        Line(frameLeft, y, frameRight, y);
        Line(frameLeft, y, frameLeft, frameTop);
        Line(frameRight, y, frameRight, frameTop);
    }

    platform::DC* dc;  // the page drawn on; null in the text mode and once a print ended
    // Fixed at construction; see Text().
    bool paper;
    ReportPageBreak newPage;
    std::string out, tab, cr;
    // The text mode keeps these defaults, so column arithmetic and the cutting of long paths there
    // work with a width of 80.
    int W = 80, L = 60, lh = 1, cw = 1, n = 1, page = 1;
    int columns[5] = {};
    int frameTop = 0, frameLeft = 2, frameRight = 0;
};

// A class row: label, count, and the length with its "#" unless the row has none.
void ClassRow(Cursor& c, int label, int column, int count, const double* length)
{
    c.Label(label, column);
    c.Sep();
    c.Count(count, 1);
    c.Sep();
    c.Sep();
    // Both branches bring the row to four separators, so the text columns agree whether or not the
    // class has a length. The line number is left alone: the caller decides whether groups share
    // this line.
    if (length) {
        c.Number(*length, 3);
        c.Sep();
        c.TextAt("#", 4);
    } else {
        c.Sep();
    }
    c.End();
}

// Each group advances before it writes, which is why RuleOrStepBack must run first. The count is
// left out when it is 1 unless countAlways is set, and key1 is left out at 0.001 or less unless
// key1Always is set.
void GroupRows(Cursor& c, const FeatureGroup* list, int key1Index, bool countAlways, bool key2, int key2Index,
               bool key1Always)
{
    for (const FeatureGroup* g = list; g; g = g->next) {
        c.PageBreak(2, true);
        ++c.n;
        c.Sep();
        if (countAlways || g->count > 1)
            c.Count(g->count, 1);
        c.Sep();
        auto first = [&] {
            if (key1Always || g->key1 > 0.001)
                c.Number(g->key1, key1Index);
        };
        // Text cells can only be written from left to right, so the key with the lower column goes
        // first. The arc table has key2 in column 2 and key1 in 3, the contour table the other way
        // round.
        if (key2 && key2Index < key1Index) {
            c.Number(g->key2, key2Index);
            c.Sep();
            first();
        } else {
            first();
            if (key2) {
                c.Sep();
                c.Number(g->key2, key2Index);
            }
        }
        c.Sep();
        c.End();
    }
    c.End();
}

int GroupCount(const FeatureGroup* g)
{
    int n = 0;
    for (; g; g = g->next)
        ++n;
    return n;
}

// At least two groups, or (with counted) one group counting at least 2.
bool RuleFlag(const FeatureGroup* g, bool counted)
{
    // A lone group counting 2 or more needs a line of its own when counted is set, because
    // GroupRows prints its count in column 1, where the class row already has one.
    return GroupCount(g) >= 2 || (counted && g && g->count >= 2);
}

struct ClassEntry {
    int label;
    int count;
    const double* length;
    const FeatureGroup* groups;
};

// A table of class rows each followed by its group rows.
void ClassTable(Cursor& c, const ClassEntry (&rows)[3], bool counted, int key1Index, bool countAlways,
                bool key2, int key2Index, bool key1Always, const double* areas = nullptr)
{
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        const ClassEntry& r = rows[i];
        if (r.count <= 0)
            continue;
        // The first row can rely on the room BeginTable asked for; later rows must check for
        // themselves and are ruled off from the class before.
        if (first)
            c.RuleAbove();
        else
            c.RuleThenBreak(3);
        first = false;
        // The class row then carries the summed area in column 2. A single group counting 1 is
        // printed over it on paper, with the same area, since its sum is just its own key1.
        if (areas && areas[i] > 0.001) {
            c.Label(r.label, 2);
            c.Sep();
            c.Count(r.count, 1);
            c.Sep();
            c.Number(areas[i], 2);
            c.Sep();
            c.Number(*r.length, 3);
            c.Sep();
            c.TextAt("#", 4);
            c.End();
        } else {
            ClassRow(c, r.label, 2, r.count, r.length);
        }
        c.RuleOrStepBack(RuleFlag(r.groups, counted));
        GroupRows(c, r.groups, key1Index, countAlways, key2, key2Index, key1Always);
        // Steps past the last group and leaves a line for the rule that the next class or
        // CloseTable draws above n.
        c.n += 2;
    }
}

// Here key1 is the area of one feature of the group: two of 3.5 and one of 2.0 give 9.0.
double AreaSum(const FeatureGroup* g)
{
    double sum = 0.0;
    for (; g; g = g->next)
        sum += g->count * g->key1;
    return sum;
}

// Appends the tables at the cursor's current line and leaves out each kind of feature that has no
// entries. It only reads the statistics; their group lists must stay alive until it returns.
void FeatureTables(Cursor& c, const PieceFeatureStats& s, int titleFlag)
{
    const int W = c.W;
    // At a width of 80 these are columns 1, 20, 40, 60 and 70. They replace the columns of
    // whatever table was written before.
    const int columns[5] = {1, W / 4, W / 2, 3 * W / 4, 3 * W / 4 + 10};
    std::copy(std::begin(columns), std::end(columns), c.columns);
    // Returning before the title matters on paper: a piece without features gets no page break and
    // so no page with only a heading.
    if (!(s.notchCount[0] > 0 || s.buttonCount > 0 || s.dartCount > 0 || s.axisCount > 0 ||
          s.circleCount > 0 || s.lineCount > 0 || s.arcCount > 0 || s.contourCount > 0))
        return;
    int kinds = 0;
    for (int k = 1; k <= 6; ++k)
        kinds += s.notchCount[k] > 0;
    ++c.n;
    c.PageBreak(kinds + 6, false);
    c.End();
    c.LabelAt(titleFlag ? 58423 : 58424, 0);
    c.Sep();
    c.LabelAt(58457, 3);
    c.End();
    ++c.n;

    if (s.notchCount[0] > 0) {
        c.BeginTable(8, 58441, 58452, 58458, 58417);
        for (int k = 1; k <= 6; ++k) {
            if (s.notchCount[k] <= 0)
                continue;
            if (c.PageBreak(7, true))
                c.RuleOnNextLine();
            c.RuleAbove();
            // The kinds 1 to 6 take their names from the consecutive ids 58432 to 58437, so those
            // resource texts must stay in this order.
            c.Label(58431 + k, 2);
            c.Sep();
            c.Count(s.notchCount[k], 1);
            c.Sep();
            c.Sep();
            c.Sep();
            c.End();
            const struct {
                int label, count;
                double length;
                const FeatureGroup* groups;
            } classes[3] = {{58427, s.notchCount1[k], s.notchLength1[k], s.notchGroups1[k]},
                            {58428, s.notchCount0[k], s.notchLength0[k], s.notchGroups0[k]},
                            {58429, s.notchCount4[k], s.notchLength4[k], s.notchGroups4[k]}};
            const int present = (classes[0].count > 0) + (classes[1].count > 0) + (classes[2].count > 0);
            // With one class present, stepping back lets the advance in the loop below return to
            // the kind's own line. With two or more, a rule separates the kind from its classes.
            if (present < 2)
                --c.n;
            else
                c.RuleOnNextLine();
            for (int i = 0; i < 3; ++i) {
                if (classes[i].count <= 0)
                    continue;
                if (i == 0)
                    ++c.n;
                else
                    c.BreakOrNextLine(4);
                ClassRow(c, classes[i].label, 6, classes[i].count, &classes[i].length);
                c.RuleOrStepBack(GroupCount(classes[i].groups) >= 2);
                GroupRows(c, classes[i].groups, 2, true, false, 0, true);
                c.RuleOnNextLine();
            }
            ++c.n;
        }
        c.CloseTable();
    }
    if (s.buttonCount > 0) {
        c.BeginTable(6, 58442, 58452, 58456, 58417);
        const struct {
            int label, count;
            const double* length;
            // A null length marks the classes for which ClassRow leaves the length and its "#"
            // empty.
            const FeatureGroup* groups;
        } rows[4] = {{58427, s.buttonCount1, &s.buttonLength1, s.buttonGroups1},
                     {58430, s.buttonCount2, nullptr, s.buttonGroups2},
                     {58431, s.buttonCount3, nullptr, s.buttonGroups3},
                     {58428, s.buttonCount0, &s.buttonLength0, s.buttonGroups0}};
        bool first = true;
        for (const auto& r : rows) {
            if (r.count <= 0)
                continue;
            if (first)
                c.RuleAbove();
            else
                c.RuleThenBreak(3);
            first = false;
            ClassRow(c, r.label, 2, r.count, r.length);
            c.RuleOrStepBack(GroupCount(r.groups) >= 2);
            GroupRows(c, r.groups, 2, true, false, 0, false);
            c.n += 2;
        }
        c.CloseTable();
    }
    if (s.dartCount > 0) {
        c.BeginTable(6, 58440, 58452, 0, 58417);
        ClassRow(c, 58427, 2, s.dartCount, &s.dartLength);
        // Two lines on, so that the bottom edge drawn by CloseTable clears the row.
        c.n += 2;
        c.CloseTable();
    }
    if (s.axisCount > 0) {
        c.BeginTable(6, 58439, 58452, 0, 58417);
        ClassRow(c, 58427, 2, s.axisCount, &s.axisLength);
        c.n += 2;
        c.CloseTable();
    }
    if (s.circleCount > 0) {
        c.BeginTable(6, 58445, 58452, 58456, 58417);
        const ClassEntry rows[3] = {{58427, s.circleCount1, &s.circleLength1, s.circleGroups1},
                                    {58462, s.circleCount8, &s.circleLength8, s.circleGroups8},
                                    {58428, s.circleCount0, &s.circleLength0, s.circleGroups0}};
        ClassTable(c, rows, false, 2, true, false, 0, false);
        c.CloseTable();
    }
    // Tests the three classes the table lists, so that it is not opened without a row.
    if (s.lineCount1 + s.lineCount8 + s.lineCount0 > 0) {
        c.BeginTable(6, 58443, 58452, 0, 58426);
        const ClassEntry rows[3] = {{58427, s.lineCount1, &s.lineLength1, s.lineGroups1},
                                    {58462, s.lineCount8, &s.lineLength8, s.lineGroups8},
                                    {58428, s.lineCount0, &s.lineLength0, s.lineGroups0}};
        ClassTable(c, rows, true, 3, false, false, 0, false);
        c.CloseTable();
    }
    if (s.arcCount1 + s.arcCount8 + s.arcCount0 > 0) {
        c.BeginTable(5, 58444, 58452, 58456, 58426);
        const ClassEntry rows[3] = {{58427, s.arcCount1, &s.arcLength1, s.arcGroups1},
                                    {58462, s.arcCount8, &s.arcLength8, s.arcGroups8},
                                    {58428, s.arcCount0, &s.arcLength0, s.arcGroups0}};
        ClassTable(c, rows, true, 3, false, true, 2, false);
        c.CloseTable();
    }
    if (s.contourCount1 + s.contourCount8 + s.contourCount0 > 0) {
        c.BeginTable(6, 58438, 58452, 58416, 58417);
        const ClassEntry rows[3] = {{58427, s.contourCount1, &s.contourLength1, s.contourGroups1},
                                    {58462, s.contourCount8, &s.contourLength8, s.contourGroups8},
                                    {58428, s.contourCount0, &s.contourLength0, s.contourGroups0}};
        const double areas[3] = {AreaSum(s.contourGroups1), AreaSum(s.contourGroups8),
                                 AreaSum(s.contourGroups0)};
        ClassTable(c, rows, true, 2, false, true, 3, false, areas);
        c.CloseTable();
    }
    // Totals no longer than the plot tolerance are treated as nothing: the table needs a sum above
    // it, and each row a total of its own above it.
    const double tolerance = PlotTolerance();
    if (s.total1 + s.total8 + s.total0 + s.total4 > tolerance) {
        c.BeginTable(8, 60433, 0, 0, 58417);
        c.RuleAbove();
        const struct {
            int label;
            double total;
        } totals[4] = {{58427, s.total1}, {58462, s.total8}, {58428, s.total0}, {58429, s.total4}};
        for (const auto& t : totals) {
            if (t.total <= tolerance)
                continue;
            c.Label(t.label, 2);
            c.Sep();
            c.Sep();
            c.Sep();
            c.Number(t.total, 3);
            c.Sep();
            c.TextAt("#", 4);
            c.End();
            ++c.n;
        }
        c.n += 2;
        c.CloseTable();
    }
}

void DateAndUnits(Cursor& c)
{
    // A clock set in the shared state takes the place of the system time, which makes the date in
    // the report controllable from outside.
    const std::string date = ReportDateText(PieceReportState().ReportClock ? PieceReportState().ReportClock()
                                                                           : std::time(nullptr));
    if (c.Text()) {
        c.Sep();
        c.out += date;
        c.End();
    } else {
        // The date text has 21 characters, so on a page 80 wide it fills columns 58 to 78.
        c.Put(date, c.W - 22);
        ++c.n;
    }
    if (c.Text())
        c.End();
    else
        ++c.n;
    // The inner call runs first, so the length unit is filled in before the area unit, for inches
    // "in" and then "sq in".
    const std::string units =
        platform::FillPlaceholder(platform::FillPlaceholder(Res(58403), UnitName(0)), UnitName(1));
    if (c.Text()) {
        c.Sep();
        c.out += units;
        c.End();
    } else {
        c.Put(units, c.W - 1 - int(units.size()));
        ++c.n;
    }
}

void FileLines(Cursor& c)
{
    const int a = c.Label(58406, 1);
    const std::string path = HeldDesignPath();
    // The path may run up to the date and no further: with a width of 80 and a label of 6 it gets
    // 50 characters, columns 8 to 57, and the date starts at 58. The inner limit at 0 keeps a long
    // label from turning into a huge size_t.
    const size_t room = size_t(std::max(0, std::min(c.W - 23 - a, 100) - 1));
    c.Put(path.substr(0, room), a + 2);
    c.Sep();
    struct stat st {};
    // The date is that of the file's last change; a design without a path or whose file cannot be
    // read by stat gets none.
    if (!path.empty() && ::stat(path.c_str(), &st) == 0)
        c.Put(ReportDateText(st.st_mtime), c.W - 22);
    ++c.n;
    c.End();
    const std::string& style = DesignRecords().DesignName;
    if (!style.empty()) {
        const int b = c.Label(58422, 1);
        c.Sep();
        c.Put(style.substr(0, size_t(std::max(0, std::min(c.W - 2 - b, 100) - 1))), b + 2);
        c.End();
        ++c.n;
    }
}

}  // namespace

// Local time, day first. The month is raised by 1 and the year by 1900 because the tm fields count
// from 0 and from 1900. The layout relies on the fixed length of 21 characters for a four digit
// year.
std::string ReportDateText(std::time_t when)
{
    std::tm t{};
    localtime_r(&when, &t);
    char b[64];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d   %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return b;
}

// Without a device the cursor is in its text mode, so no page breaks occur and the empty callback
// is never called.
std::string WriteFeatureTablesText(const PieceFeatureStats& stats, int titleFlag)
{
    Cursor c(nullptr, {});
    FeatureTables(c, stats, titleFlag);
    return c.out;
}

// Writes the head with the piece's data, then the area and perimeter of each size, then the
// feature tables. The returned text is filled only when dc is null; on paper it is empty and the
// result is the drawing.
std::string WritePieceReport(platform::DC* dc, Celement& piece, const ReportPageBreak& newPage)
{
    Cursor c(dc, newPage);
    const CDesignContext& d = Design();
    // The head.
    if (c.Text())
        c.out += c.cr + c.cr + c.cr;
    c.Label(28719, 1);
    c.End();
    ++c.n;
    c.Label(58404, 1);
    DateAndUnits(c);
    c.End();
    c.End();
    // Only the top edge is set now. CloseFrame later draws the sides down to the line reached, so
    // the optional lines below need no counting in advance.
    c.frameTop = c.lh / 2 + c.n * c.lh, c.frameLeft = 2, c.frameRight = c.W * c.cw + 8;
    c.FrameTop();
    ++c.n;
    FileLines(c);

    // The piece lines.
    auto line = [&c](const std::string& text) {
        c.Put(text, 1);
        ++c.n;
        c.End();
    };
    // An unnamed piece is given the resource text of UnnamedPieceStringId, cut to 49 characters.
    line(Printf(Res(58409), piece.GetName().empty() ? Res(58407).substr(0, 49) : piece.GetName()));
    if (!piece.GetCode().empty())
        line(Printf(Res(58410), piece.GetCode()));
    if (!piece.GetAnnotation().empty())
        line(Printf(Res(58408), piece.GetAnnotation()));
    if (!piece.GetQuality().empty())
        line(Printf(Res(58463), piece.GetQuality()));
    if (!piece.GetMaterial().empty())
        line(Printf(Res(58411), piece.GetMaterial()));
    line(Printf(Res(58412), CutQuantity(piece)));
    line(Printf(Res(58413), d.SizeCount));
    // Counts the contour points that PointIsGraded accepts, whatever the size.
    int graded = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        graded += PointIsGraded(*piece.GetPointAt(i)) ? 1 : 0;
    line(Printf(Res(58414), graded));
    c.CloseFrame();
    ++c.n;

    // Area and perimeter per size.
    c.PageBreak(d.SizeCount + 5, false);
    ++c.n;
    c.LabelRight(58447, 0, c.W);
    c.End();
    c.End();
    ++c.n;
    c.frameTop = c.lh / 2 + c.n * c.lh, c.frameLeft = 2, c.frameRight = c.W * c.cw + 8;
    // At a width of 80 these are 1, 27, 31 and 57; the narrow second column holds only the star of
    // the base size.
    const int columns[5] = {1, c.W / 3 + 1, c.W / 3 + 5, 2 * c.W / 3 + 4, 0};
    std::copy(std::begin(columns), std::end(columns), c.columns);
    c.FrameTop();
    ++c.n;
    c.LabelAt(58415, 0);
    c.Sep();
    c.Sep();
    c.LabelAt(58416, 2);
    c.Sep();
    c.LabelAt(58417, 3);
    c.End();
    c.RuleOnNextLine();
    ++c.n;
    // No break is checked in this loop; the room for one line per size was asked for before the
    // table began.
    for (int q = 0; q < d.SizeCount; ++q) {
        c.TextAt(std::string(d.SizeTable[q].GetName()).substr(0, 15), 0);
        c.Sep();
        if (q == d.BaseSizeIndex)
            c.TextAt("*", 1);
        c.Sep();
        c.TextAt(FormatLength(piece.GetArea(q), -1, 1), 2);
        c.Sep();
        c.TextAt(FormatLength(PieceOutlineLength(piece, q)), 3);
        c.End();
        ++c.n;
    }
    c.CloseFrame();
    ++c.n;
    // Puts the cursor past the end of the page, so the first break check in FeatureTables starts a
    // new page. When there are no features that check is not reached.
    c.n = c.L + 1;

    PieceFeatureStats stats;
    InitFeatureStats(stats);
    CollectFeatureStats(stats, piece);
    FeatureTables(c, stats, 0);
    // Comes after the tables because they walk the group lists held in the statistics; the text in
    // the cursor is a copy and outlives them.
    FreeFeatureStats(stats);
    return c.out;
}

namespace {

bool SameMaterial(const std::string& a, const std::string& b)
{
    // Compares byte by byte without regard to case. Two empty names match, so pieces without a
    // material form a group of their own. The casts are needed because tolower is undefined for
    // negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               return std::tolower(static_cast<unsigned char>(p)) ==
                      std::tolower(static_cast<unsigned char>(q));
           });
}

// A piece of the model report: of a quantity, and of the material when one is given.
bool InModelReport(const Celement& piece, const std::string& material)
{
    return piece.GetQuantity() != 0 && (material.empty() || SameMaterial(piece.GetMaterial(), material));
}

}  // namespace

// An empty material takes in the whole model, otherwise only pieces of that material count. Three
// parts follow each other: the head, the totals per size, and the pieces grouped by material. As
// in the piece report, text is returned only when dc is null.
std::string WriteModelReport(platform::DC* dc, const std::string& material, const ReportPageBreak& newPage)
{
    Cursor c(dc, newPage);
    const CDesignContext& d = Design();
    std::vector<Celement*> pieces;
    if (d.PieceArray)
        for (int i = 0; i < d.PieceArray->GetCount(1); ++i)
            if (Celement* p = d.PieceArray->GetAt(i))
                pieces.push_back(p);
    // The head.
    if (c.Text())
        c.out += c.cr + c.cr + c.cr;
    c.Label(28719, 1);
    c.End();
    ++c.n;
    c.Label(58405, 1);
    if (!material.empty()) {
        const int a = c.Label(58451, 20);
        c.Put(material, a + 21);
    }
    DateAndUnits(c);
    c.End();
    c.End();
    c.frameTop = c.lh / 2 + c.n * c.lh, c.frameLeft = 2, c.frameRight = c.W * c.cw + 8;
    c.FrameTop();
    ++c.n;
    FileLines(c);
    c.Put(Printf(Res(58413), d.SizeCount), 1);
    c.End();
    ++c.n;
    int count = 0;
    if (material.empty())
        count = GetGroupCount();
    else
        for (Celement* p : pieces)
            count += InModelReport(*p, material);
    c.Put(Printf(Res(58449), count), 1);
    c.End();
    ++c.n;
    c.CloseFrame();
    ++c.n;

    // Total area and length per size, every piece as often as it is cut.
    c.PageBreak(d.SizeCount + 5, false);
    ++c.n;
    c.LabelRight(58447, 0, 50);
    c.End();
    ++c.n;
    c.frameTop = c.lh / 2 + c.n * c.lh, c.frameLeft = 2, c.frameRight = c.W * c.cw + 8;
    c.FrameTop();
    ++c.n;
    c.End();
    c.Label(58415, 1);
    c.Sep();
    c.Sep();
    c.Label(58454, 20);
    c.Sep();
    c.Label(58455, 45);
    c.End();
    c.End();
    c.RuleOnNextLine();
    ++c.n;
    for (int j = 0; j < d.SizeCount; ++j) {
        // The same test as for the piece list selects the pieces, so pieces of quantity 0 or of
        // another material stay out of the totals.
        const ReportFigures sum =
            CutTotals(pieces, j, [&material](const Celement& p) { return InModelReport(p, material); });
        c.Put(d.SizeTable[j].GetName(), 1);
        c.Sep();
        if (j == d.BaseSizeIndex)
            c.Put("*", 18);
        c.Sep();
        c.Put(FormatLength(sum.area, -1, 1), 20);
        c.Sep();
        c.Put(FormatLength(sum.length), 45);
        c.End();
        ++c.n;
    }
    c.CloseFrame();
    ++c.n;

    // The pieces, numbered, material by material.
    c.PageBreak(5, false);
    ++c.n;
    c.frameTop = c.lh / 2 + c.n * c.lh;
    c.FrameTop();
    ++c.n;
    c.End();
    c.Sep();
    c.Label(58450, 4);
    c.Sep();
    const int x = c.Label(58452, 22);
    c.Sep();
    // The columns move right when the headings are long. Headings of 5 and 4 characters give 31,
    // 37 and 57; one of 12 pushes c2 to 35. The 20 columns between c3 and c4 leave room for a
    // range of 17 characters.
    const int c2 = std::max(x + 23, 31);
    const int y = c.Label(58453, c2);
    c.Sep();
    const int c3 = std::max(c2 + y + 1, c2 + 6), c4 = c3 + 20;
    c.Label(58416, c3, 19);
    c.Sep();
    c.Label(58417, 57, 19);
    c.End();
    c.End();
    c.RuleOnNextLine();
    ++c.n;
    // The list prints plain numbers and not FormatLength's text, so it converts from centimetres
    // itself: 50.8 cm become 20 in, and 645.16 square centimetres become 100 sq in.
    const double lengthFactor = LengthUnits().linear == 1 ? 10.0 : LengthUnits().linear == 3 ? 1 / 2.54 : 1.0;
    const double areaFactor = LengthUnits().linear == 1   ? 100.0
                              : LengthUnits().linear == 3 ? 1 / 6.4516
                                                          : 1.0;
    int number = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        Celement& head = *pieces[i];
        if (!InModelReport(head, material))
            continue;
        bool earlier = false;
        for (size_t k = 0; k < i && !earlier; ++k)
            earlier = SameMaterial(pieces[k]->GetMaterial(), head.GetMaterial());
        if (earlier)
            continue;
        const std::string group = head.GetMaterial();
        // Shared by the start of a group and by a page break within it, so that the pieces on a
        // new page again stand under their material.
        auto materialLine = [&] {
            const int n = c.Label(58451, 1);
            c.Sep();
            c.Put(group, n + 2);
            for (int s4 = 0; s4 < 4; ++s4)
                c.Sep();
            c.End();
            ++c.n;
        };
        c.BreakOrNextLine(4);
        --c.n;
        materialLine();
        // Starts at i because no piece before it has this material.
        for (size_t j = i; j < pieces.size(); ++j) {
            Celement& q = *pieces[j];
            if (q.GetQuantity() == 0 || !SameMaterial(q.GetMaterial(), group))
                continue;
            ++number;
            // A piece takes one line plus one for each extra text it has. Asking for them together
            // keeps a piece and its extras on one page.
            const int lines = 1 + !q.GetCode().empty() + !q.GetAnnotation().empty() + !q.GetQuality().empty();
            if (c.PageBreak(lines, true))
                materialLine();
            char b[48];
            std::snprintf(b, sizeof b, "%3d", number);
            c.Put(b, 0);
            c.Sep();
            c.Put(q.GetName(), 4);
            c.Sep();
            std::snprintf(b, sizeof b, "%4d", CutQuantity(q));
            c.Put(b, 25);
            c.Sep();
            const int o = q.GetOrientationFlags();
            // Where both bits of a pair are set the lower one wins: 5 gives "LB", 10 gives "RY",
            // and 0 gives two spaces that keep the column.
            const char side[3] = {(o & 1)   ? 'L'
                                  : (o & 2) ? 'R'
                                            : ' ',
                                  (o & 4)   ? 'B'
                                  : (o & 8) ? 'Y'
                                            : ' ',
                                  0};
            c.Put(side, c2);
            c.Sep();
            const ReportFigureRange sizes = PieceSizeRange(q);
            // Sizes that differ by 0.01 or less, in the unit shown, are printed as one figure. The
            // result is a string of its own because the buffer is used again for the next cell.
            auto range = [&b](double lo, double hi) {
                if (hi - lo > 0.01)
                    std::snprintf(b, sizeof b, "%8.2f-%8.2f", lo, hi);
                else
                    std::snprintf(b, sizeof b, "%8.2f", lo);
                return std::string(b);
            };
            if (d.SizeCount > 0) {
                c.Put(range(sizes.smallest.area * areaFactor, sizes.largest.area * areaFactor), c3);
                c.Sep();
                c.Put(range(sizes.smallest.length * lengthFactor, sizes.largest.length * lengthFactor), c4);
            }
            c.End();
            const int at = c.n;
            for (const std::string* extra : {&q.GetCode(), &q.GetAnnotation(), &q.GetQuality()}) {
                if (extra->empty())
                    continue;
                ++c.n;
                c.Sep();
                c.Put(*extra, 4);
                for (int s4 = 0; s4 < 4; ++s4)
                    c.Sep();
                c.End();
            }
            c.n = at + lines;
        }
    }
    c.CloseFrame();
    return c.out;
}

namespace {

using ReportWriter = std::function<std::string(platform::DC*, const ReportPageBreak&)>;

// A report to the text file when path is not empty (written whole or not at all), else on
// the printer; fileIcon is the message's icon when the file cannot be written.
int RunReport(const ReportWriter& write, const std::string& path, unsigned fileIcon)
{
    if (!path.empty()) {
        PieceReportState().ReportFilePath = path;
        PieceReportState().ReportToFile = 1;
        // These flags are up only while the report is being written; PrintPieceReport and
        // PrintModelReport refuse to start while PrintingInProgress is set.
        PathDrawState().PrintingInProgress = PieceDrawingState().ReportPrintingActive = 1;
        const std::string text = write(nullptr, {});
        PathDrawState().PrintingInProgress = PieceDrawingState().ReportPrintingActive = 0;
        // Written beside the target and moved over it whole.
        const std::string temp = path + ".part";
        bool ok = false;
        {
            // Binary, so the line ends from GetCr reach the file unchanged.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            // Closed before the test, since a full disk may show only when the buffered text is
            // flushed.
            out.close();
            ok = bool(out);
        }
        std::error_code ec;
        if (ok)
            std::filesystem::rename(temp, path, ec);
        if (!ok || ec) {
            // The half-finished file is taken away and the target keeps its earlier contents. A
            // failure to remove it is ignored, as the message below reports the real one.
            std::filesystem::remove(temp, ec);
            CallHook(ModelHooks().AppMessageBox, 0, platform::FillPlaceholder(Res(60442), path),
                     int(platform::MB_OK | fileIcon));
            // Taken back only on failure; after a successful write the mark and the path stay set.
            PieceReportState().ReportToFile = 0;
            return 0;
        }
        return 1;
    }
    // The account is opened before the job, so every way out from here on has to close it, with 0
    // pages when no job could be started.
    BeginPrintAccount();
    platform::DC* dc = StartPrintJob(0, 0);
    if (!dc) {
        EndPrintAccount(0);
        CallHook(ModelHooks().AppMessageBox, 0, Res(28702), int(platform::MB_OK | platform::MB_ICONQUESTION));
        return 0;
    }
    PathDrawState().PrintingInProgress = PieceDrawingState().ReportPrintingActive = 1;
    // In the fill modes each page is a document of its own, its DC new; a page not started
    // (or the print cancelled) ends the print, the report's later pages counted undrawn.
    int pages = 1;
    bool ended = false;
    write(dc, [&pages, &ended]() -> platform::DC* {
        // Counted even after the print has ended, so pages is the length of the whole report. If
        // page 2 of 3 cannot be started, pages is still 3 while only one page was noted as drawn.
        ++pages;
        if (ended)
            return nullptr;
        // Notes the page just finished, before the next is begun. The last page has no successor,
        // so it is noted after the writer returns, unless the print ended early.
        NotePrintPageDrawn();
        // The device is read again from the printer state after each page, because the one used so
        // far may no longer be the current one.
        ended = NextPrintPage(0) == 0 || !PrinterState().PrinterDC;
        return ended ? nullptr : PrinterState().PrinterDC;
    });
    PathDrawState().PrintingInProgress = PieceDrawingState().ReportPrintingActive = 0;
    if (!ended)
        NotePrintPageDrawn();
    EndPrintJob();
    EndPrintAccount(pages);
    // Read only after the job and the account are closed. A report printed in part returns 0, just
    // like one not printed at all.
    const PrintOutcome& outcome = LastPrintOutcome();
    if (outcome.printed.empty()) {
        // The printer took no document (its spooler refused it, or no page could be started):
        // said, as the pattern's print says it.
        CallHook(ModelHooks().AppMessageBox, 0, Res(60448),
                 int(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        return 0;
    }
    if (PrintedInPart(outcome)) {
        CallHook(ModelHooks().AppMessageBox, 0, PartlyPrintedText(outcome),
                 int(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        return 0;
    }
    return 1;
}

}  // namespace

// Returns 1 only when the report was written or printed whole. The captured piece pointer is used
// during this call alone, as RunReport runs the writer before it returns.
int PrintPieceReport(int pieceIndex, const std::string& path)
{
    if (PathDrawState().PrintingInProgress || !Design().PieceArray)
        return 0;
    Celement* piece = Design().PieceArray->GetAt(pieceIndex);
    if (!piece)
        return 0;
    return RunReport(
        [piece](platform::DC* dc, const ReportPageBreak& page) { return WritePieceReport(dc, *piece, page); },
        path, platform::MB_ICONEXCLAMATION);
}

// An empty material reports the whole model and an empty path sends it to the printer. It differs
// from the piece report also in the icon shown when the file cannot be written.
int PrintModelReport(const std::string& material, const std::string& path)
{
    if (PathDrawState().PrintingInProgress || !Design().PieceArray)
        return 0;
    return RunReport([material](platform::DC* dc,
                                const ReportPageBreak& page) { return WriteModelReport(dc, material, page); },
                     path, platform::MB_ICONQUESTION);
}
