// The design report's workbook: its blocks top to bottom, the save and the mailing.
#include "patrona/commands/DesignSheetReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "lumdialogs/LumUnits.h"
#include "misc/Point.h"
#include "patrona/canvas/Board.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/FeatureStats.h"
#include "patrona/output/PieceReport.h"
#include "patrona/output/ReportFigures.h"
#include "patrona/output/ReportMail.h"
#include "patrona/output/ReportPicture.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/messagebox.h"
#include "platform/text.h"

namespace {

constexpr int kAutomatic = -4105;
constexpr int kThick = 4, kThin = 2;
// Format numbers for SetCellsFormat. SizeRange also chooses its decimals by them, four for areas
// and two for lengths.
constexpr int kLengthFormat = 0, kAreaFormat = 1;
constexpr int kCentre = 1;

std::string Res(int id) { return LoadResText(id, ""); }

}  // namespace

// The pieces in array order without the template; empty when there is no array. The count, the
// totals, the tables and the piece blocks all draw on this list, so they agree on what belongs to
// the report. The pointers are borrowed from the array.
std::vector<Celement*> ReportPieces()
{
    std::vector<Celement*> pieces;
    if (!Design().PieceArray)
        return pieces;
    for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
        if (Celement* piece = Design().PieceArray->GetAt(i); piece && !piece->IsTemplate())
            pieces.push_back(piece);
    return pieces;
}

CPatternSheetReport::CPatternSheetReport() = default;

// SetVisible is called however the report ends, also after a cancelled dialog or a workbook that
// could not be opened.
CPatternSheetReport::~CPatternSheetReport() { sheet.SetVisible(); }

// Writes the text alone; font, alignment and border are set by the caller after it.
void CPatternSheetReport::Text(int r, int c, const std::string& text) { sheet.PutValRowCol(r, c, text); }

// A number centred and boxed, in the format given (-1: none).
void CPatternSheetReport::Value(int r, int c, double v, int format)
{
    // Counts and quantities pass -1 and so leave the cell's format untouched.
    if (format >= 0)
        sheet.SetCellsFormat(r, c, format);
    sheet.PutValRowCol(r, c, v);
    sheet.CellAligment(r, c, kCentre, kCentre);
    sheet.Setborder(r, c);
}

// A piece's figure over its sizes: one number when every size shows the same, else the
// smallest and the largest as they are shown ("0.0180-0.0220").
void CPatternSheetReport::SizeRange(int r, int c, double smallest, double largest, int format)
{
    // The printed texts are compared, not the values: 1.001 and 1.004 both show as 1.00 and give a
    // single number. A real range such as 1.00-1.01 is written as text, so the sheet can't
    // calculate with that cell.
    const char* shown = format == kAreaFormat ? "%.4f" : "%.2f";
    char lo[64], hi[64];
    std::snprintf(lo, sizeof lo, shown, smallest);
    std::snprintf(hi, sizeof hi, shown, largest);
    if (std::string(lo) == hi) {
        Value(r, c, smallest, format);
        return;
    }
    Text(r, c, std::string(lo) + "-" + hi);
    sheet.CellAligment(r, c, kCentre, kCentre);
    sheet.Setborder(r, c);
}

namespace {

void TitleFont(CExcelSupp& x, int r, int c) { x.SetFont(r, c, 1, kAutomatic, 0, 12, 0); }
void HeadingFont(CExcelSupp& x, int r, int c) { x.SetFont(r, c, 1, kAutomatic, 0, 10, 0); }
void ValueFont(CExcelSupp& x, int r, int c) { x.SetFont(r, c, 0, kAutomatic, 0, 10, 0); }

// Fills the row from column 0 and does not move on; the caller steps to the next row. Unlike
// HeaderRow it also sets the heading font.
void Header(CExcelSupp& x, int r, std::initializer_list<int> captions)
{
    int c = 0;
    for (int id : captions) {
        x.PutValRowCol(r, c, Res(id));
        HeadingFont(x, r, c);
        x.CellAligment(r, c, kCentre, kCentre);
        x.Setborder(r, c);
        ++c;
    }
}

}  // namespace

void CPatternSheetReport::DateAndUnits()
{
    // A clock set in the report state takes the place of the system time, so the date on the sheet
    // can be fixed from outside.
    const std::time_t now =
        PieceReportState().ReportClock ? PieceReportState().ReportClock() : std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char date[40];  // room for any int the fields hold
    // tm_mon counts from 0 and tm_year from 1900: day 5, month 2 and year 124 give 05.03.24.
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
    const int unit = LengthUnits().linear;
    std::string linear, square;
    getLinearUnitString(unit, linear, true);
    // Linear units 1, 2 and 6 go with square unit 6, the others with 4. WriteWorkbook makes the
    // same choice for areaDivisor; if the two differed, the areas would stand under the wrong unit
    // name.
    getSquareUnitString(unit == 1 || unit == 2 || unit == 6 ? 6 : 4, square);
    const std::string captions[3] = {Res(60369) + ":", Res(61395), Res(61396)};
    const std::string values[3] = {date, linear, square};
    // Captions go into column 6 and values into column 8 of rows 1 to 3. These places are fixed,
    // so row is neither read nor moved.
    for (int i = 0; i < 3; ++i) {
        Text(1 + i, 6, captions[i]);
        HeadingFont(sheet, 1 + i, 6);
        Text(1 + i, 8, values[i]);
        ValueFont(sheet, 1 + i, 8);
    }
    sheet.SetTextBorder(1, 6, 3, 8, kThick);
}

void CPatternSheetReport::Summary()
{
    Text(0, 0, Res(58406));
    TitleFont(sheet, 0, 0);
    Text(0, 2, HeldDesignPath());
    TitleFont(sheet, 0, 2);
    const std::string& style = DesignRecords().DesignName;
    if (!style.empty()) {
        Text(1, 0, Res(60441));
        TitleFont(sheet, 1, 0);
        Text(1, 2, style);
        TitleFont(sheet, 1, 2);
    }
    // Sets row outright instead of moving it on, so the later blocks depend on this one having
    // run. With a style name the heading stands in row 4 and the two counts in rows 5 and 6;
    // without one everything is a row higher.
    row = (style.empty() ? 1 : 2) + 2;
    Text(row, 0, Res(60519));
    TitleFont(sheet, row, 0);
    const double counts[2] = {double(Design().SizeCount), double(ReportPieces().size())};
    const int captions[2] = {60515, 60516};
    for (int i = 0; i < 2; ++i) {
        ++row;
        Text(row, 0, Res(captions[i]));
        HeadingFont(sheet, row, 0);
        sheet.PutValRowCol(row, 1, counts[i]);
        ValueFont(sheet, row, 1);
    }
    // Row is on the second count here, so the frame takes in just the two count rows.
    sheet.SetTextBorder(row - 1, 0, row, 1, kThick);
}

void CPatternSheetReport::SizeTotals()
{
    // Continues from where Summary ended: from row 6 the title comes in row 8, the header in row 9
    // and the first size in row 10.
    row += 2;
    Text(row, 0, Res(60520));
    HeadingFont(sheet, row, 0);
    ++row;
    // Kept for the frame, which runs from the header down to the last size. Without sizes it holds
    // the header alone.
    const int first = row;
    Header(sheet, row, {60487, 58454, 58455});
    // Every piece as often as it is cut: what the size takes of the fabric.
    const std::vector<Celement*> pieces = ReportPieces();
    for (int q = 0; q < Design().SizeCount; ++q) {
        ++row;
        // The sums are in square centimetres and centimetres; the divisors turn them into the
        // units named at the top of the sheet.
        const ReportFigures sum = CutTotals(pieces, q, {});
        Text(row, 0, Design().SizeTable[q].GetName());
        sheet.CellAligment(row, 0, kCentre, kCentre);
        sheet.Setborder(row, 0);
        Value(row, 1, sum.area / areaDivisor, kAreaFormat);
        Value(row, 2, sum.length / lengthDivisor, kLengthFormat);
    }
    sheet.SetTextBorder(first, 0, row, 2, kThick);
}

// Leaves row on the header line, not below it. PieceRow steps down before it writes, and callers
// take this row as the top of their frame.
void CPatternSheetReport::PieceTableHead()
{
    Text(row, 0, Res(60521));
    HeadingFont(sheet, row, 0);
    ++row;
    Header(sheet, row, {58450, 58452, 58416, 58417, 58451, 61406, 60407});
    // The last caption gets two columns, 6 and 7, framed together; PieceRow frames its annotation
    // in the same way.
    sheet.SetTextBorder(row, 6, row, 7, kThin);
}

void CPatternSheetReport::PieceRow(Celement& piece)
{
    // The step comes before the test, so a piece with quantity 0 keeps an empty row in the
    // ungrouped table. The grouped table leaves such pieces out before it calls.
    ++row;
    if (piece.GetQuantity() == 0)
        return;
    const ReportFigureRange sizes = PieceSizeRange(piece);
    const auto text = [&](int c, const std::string& value) {
        Text(row, c, value);
        sheet.CellAligment(row, c, kCentre, kCentre);
        sheet.Setborder(row, c);
    };
    text(0, piece.GetName());
    Value(row, 1, CutQuantity(piece), -1);
    // Without sizes there is no smallest or largest figure, and columns 2 and 3 stay empty.
    if (Design().SizeCount > 0) {
        SizeRange(row, 2, sizes.smallest.area / areaDivisor, sizes.largest.area / areaDivisor, kAreaFormat);
        SizeRange(row, 3, sizes.smallest.length / lengthDivisor, sizes.largest.length / lengthDivisor,
                  kLengthFormat);
    }
    text(4, piece.GetMaterial());
    text(5, piece.GetCode());
    text(6, piece.GetAnnotation());
    sheet.SetTextBorder(row, 6, row, 7, kThin);
}

// Sorts the pieces by material. A piece whose material text names several, separated by commas,
// joins the group of each one. Groups stand in the order in which their names first turn up, and a
// piece without a material falls into a group with a blank name.
void CPatternSheetReport::BuildGroups()
{
    groups.clear();
    for (Celement* piece : ReportPieces()) {
        std::vector<std::string> names;
        const std::string& material = piece->GetMaterial();
        size_t start = 0;
        // "Wool, Lining" gives "Wool" from the first four characters; then start is 5 and the
        // rest, trimmed, gives "Lining". A text without a comma goes through once as a whole.
        while (true) {
            const size_t comma = material.find(',', start);
            names.push_back(platform::Trim(
                material.substr(start, comma == std::string::npos ? comma : comma - start), " "));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        for (const std::string& name : names) {
            // Looked up anew for each name, because a group added in between may move the others
            // in memory. Names must match exactly, upper and lower case included.
            CMaterialGroup* group = nullptr;
            for (CMaterialGroup& g : groups)
                if (g.name == name)
                    group = &g;
            if (!group)
                group = &groups.emplace_back(CMaterialGroup{name, {}, 0, 0});
            group->pieces.push_back(piece);
            // The material's fabric over one run of the sizes, the piece as often as it is cut.
            for (int q = 0; q < Design().SizeCount; ++q) {
                // A piece with two materials counts in full in both groups, so the groups together
                // can come to more than the size totals.
                const ReportFigures cut = CutTotals({piece}, q, {});
                group->area += cut.area;
                group->length += cut.length;
            }
        }
    }
}

// The attributes and the size table of one piece, framed.
void CPatternSheetReport::PieceBlock(Celement& piece, int number)
{
    // Top row of the block, from which all its fixed places are counted. With row at 20 the
    // attributes fill rows 21 to 26, the size table's header stands in row 28 and the first size
    // in row 29.
    const int p = row + 1;
    int graded = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        graded += piece.GetPointAt(i)->IsGradePoint() ? 1 : 0;
    // Each attribute carries either a text or a number, and isNumber tells which one is written.
    const struct {
        int caption;
        std::string text;
        double value;
        bool isNumber;
    } attributes[6] = {
        {60482, piece.GetName(), 0, false},           {61406, piece.GetCode(), 0, false},
        {60407, piece.GetAnnotation(), 0, false},     {60517, {}, double(CutQuantity(piece)), true},
        {4368, {}, double(Design().SizeCount), true}, {60518, {}, double(graded), true}};
    for (int i = 0; i < 6; ++i) {
        Text(p + i, 0, Res(attributes[i].caption));
        sheet.Setborder(p + i, 0);
        if (attributes[i].isNumber) {
            Value(p + i, 1, attributes[i].value, -1);
        } else {
            Text(p + i, 1, attributes[i].text);
            sheet.CellAligment(p + i, 1, kCentre, kCentre);
            sheet.Setborder(p + i, 1);
        }
    }
    // The piece's running number goes to the right of the attributes, on the block's top row.
    Text(p, 6, Res(60522));
    sheet.Setborder(p, 6);
    sheet.PutValRowCol(p, 7, double(number));
    sheet.Setborder(p, 7);
    row = p + 7;
    Header(sheet, row, {58415, 58416, 58417, 61429, 61428});
    for (int q = 0; q < Design().SizeCount; ++q) {
        // Moves on before the quantity is tested, so a piece with quantity 0 keeps a blank row for
        // each size and the block its height.
        ++row;
        if (piece.GetQuantity() == 0)
            continue;
        Text(row, 0, Design().SizeTable[q].GetName());
        sheet.CellAligment(row, 0, kCentre, kCentre);
        sheet.Setborder(row, 0);
        // Without a path for this size the bounds stay at zero, and width and height are written
        // as 0.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (CContourPath* path = piece.GetSizePath(q))
            path->GetBounds(x0, y0, x1, y1);
        Value(row, 1, piece.GetArea(q) / areaDivisor, kAreaFormat);
        Value(row, 2, PieceOutlineLength(piece, q) / lengthDivisor, kLengthFormat);
        Value(row, 3, (x1 - x0) / lengthDivisor, kLengthFormat);
        Value(row, 4, (y1 - y0) / lengthDivisor, kLengthFormat);
    }
    ++row;
    ++row;
    // The statistics hold linked lists that both table writers read, so they are freed only after
    // the last of them.
    PieceFeatureStats stats;
    InitFeatureStats(stats);
    CollectFeatureStats(stats, piece);
    NotchTable(stats);
    // Placed by the block's top row, beside the attributes; row is not moved by the drawing.
    DrawOutline(piece, p + 1);
    // NotchTable leaves row on its last line, or where it was when there are no notches. The gap
    // is added here in both cases.
    row += 2;
    if (settings.writeInternals)
        FeatureTables(stats);
    FreeFeatureStats(stats);
    sheet.SetTextBorder(p, 0, row, 9, kThin);
}

// Writes the feature tables for statistics the caller has collected, from a row of its choice, and
// returns the row reached so that the caller can go on below. The statistics remain the caller's
// to free. Lengths and areas are divided by the divisors as they stand at the time.
int CPatternSheetReport::WriteFeatureTablesAt(int startRow, const PieceFeatureStats& stats, bool notches)
{
    row = startRow;
    if (notches) {
        NotchTable(stats);
        ++row;
    }
    FeatureTables(stats);
    return row;
}

void CPatternSheetReport::Caption(int r, int c, int id)
{
    Text(r, c, Res(id));
    sheet.CellAligment(r, c, kCentre, kCentre);
    sheet.Setborder(r, c);
}

// Takes centimetres and writes the length in the report's unit; pass the value undivided.
void CPatternSheetReport::Length(int r, int c, double cm) { Value(r, c, cm / lengthDivisor, kLengthFormat); }

void CPatternSheetReport::Count(int r, int c, double n) { Value(r, c, n, -1); }

// Does not move row on; callers step down before they write the first line of values.
void CPatternSheetReport::HeaderRow(std::initializer_list<int> captions)
{
    int c = 0;
    for (int id : captions)
        Caption(row, c++, id);
}

// Notches by kind, then class A, C and D of the kind, one row each.
void CPatternSheetReport::NotchTable(const PieceFeatureStats& s)
{
    // Index 0 is tested for all kinds together, the kinds themselves are 1 to 6. Without notches
    // nothing is written and row stays.
    if (s.notchCount[0] == 0)
        return;
    // Column 1 gets no caption; it holds the class of each line.
    Caption(row, 0, 58441);
    Caption(row, 2, 58452);
    Caption(row, 3, 58458);
    Caption(row, 4, 58417);
    // The unused first entry lets k index captions and counts alike.
    static const int kinds[7] = {0, 58432, 58433, 58434, 58435, 58436, 58437};
    for (int k = 1; k <= 6; ++k) {
        if (s.notchCount[k] == 0)
            continue;
        ++row;
        Caption(row, 0, kinds[k]);
        const struct {
            int count, caption;
            const FeatureGroup* first;
            double length;
            bool hasLength;
        } classes[3] = {{s.notchCount1[k], 58427, s.notchGroups1[k], s.notchLength1[k], true},
                        {s.notchCount0[k], 58428, s.notchGroups0[k], s.notchLength0[k], true},
                        {s.notchCount4[k], 58429, s.notchGroups4[k], 0, false}};
        bool first = true;
        for (const auto& c : classes) {
            if (c.count == 0)
                continue;
            // The kind's caption shares its row with the first class that has notches; each
            // further class takes a new row. A kind with classes A and D fills two rows, with the
            // caption on the first only.
            if (!first)
                ++row;
            first = false;
            Caption(row, 1, c.caption);
            Count(row, 2, c.first ? c.first->count : 0);
            Length(row, 3, c.first ? c.first->key1 : 0);
            // The third class has no total length, so its last column stays empty.
            if (c.hasLength)
                Length(row, 4, c.length);
        }
    }
}

void CPatternSheetReport::FeatureTables(const PieceFeatureStats& s)
{
    // Group rows from the class's own row, one row each.
    const auto groupRows = [&](const FeatureGroup* g, bool countAlways, int keyCol, bool radius) {
        // Ends one row below the last group, or on the same row for an empty list. The caller's
        // own step after it therefore leaves a blank row only when groups were written.
        for (; g; g = g->next) {
            if (countAlways || g->count > 1)
                Count(row, 1, g->count);
            if (radius)
                Length(row, 2, g->key2);
            Length(row, keyCol, g->key1);
            ++row;
        }
    };
    if (s.buttonCount != 0) {
        ++row;
        HeaderRow({58442, 58452, 58456, 58417});
        // The three flags choose the columns and whether the groups are listed, so one loop serves
        // all four classes.
        const struct {
            int count, caption;
            const FeatureGroup* groups;
            double length, total;
            bool hasLength, hasTotal, groupsAlways;
        } classes[4] = {
            {s.buttonCount1, 58427, s.buttonGroups1, s.buttonLength1, s.total1, true, true, false},
            {s.buttonCount2, 58430, s.buttonGroups2, 0, 0, false, false, true},
            {s.buttonCount3, 58431, s.buttonGroups3, 0, 0, false, false, true},
            {s.buttonCount0, 58428, s.buttonGroups0, s.buttonLength0, 0, true, false, true}};
        for (const auto& c : classes) {
            if (c.count == 0)
                continue;
            ++row;
            Caption(row, 0, c.caption);
            Count(row, 1, c.count);
            if (c.hasLength)
                Length(row, 2, c.length);
            if (c.hasTotal)
                Length(row, 3, c.total);
            // A class without groupsAlways lists its groups only from two upwards.
            const bool two = c.groups && c.groups->next;
            if (c.groupsAlways || two)
                for (const FeatureGroup* g = c.groups; g; g = g->next) {
                    Count(row, 1, g->count);
                    Length(row, 2, g->key1);
                    ++row;
                }
            ++row;
        }
        ++row;
    }
    // Darts and axes share one layout, a header and a single line, and are left out when their
    // count is 0.
    const struct {
        int count, caption;
        double length;
    } singles[2] = {{s.dartCount, 58440, s.dartLength}, {s.axisCount, 58439, s.axisLength}};
    for (const auto& t : singles) {
        if (t.count == 0)
            continue;
        HeaderRow({t.caption, 58452, 58417});
        ++row;
        Caption(row, 0, 58427);
        Count(row, 1, t.count);
        Length(row, 2, t.length);
        ++row;
        ++row;
    }
    if (s.circleCount != 0) {
        HeaderRow({58445, 58452, 58456, 58417});
        ++row;
        const struct {
            int count, caption;
            const FeatureGroup* groups;
            double length;
        } classes[3] = {{s.circleCount1, 58427, s.circleGroups1, s.circleLength1},
                        {s.circleCount8, 58462, s.circleGroups8, s.circleLength8},
                        {s.circleCount0, 58428, s.circleGroups0, s.circleLength0}};
        for (const auto& c : classes) {
            if (c.count == 0)
                continue;
            Caption(row, 0, c.caption);
            Count(row, 1, c.count);
            // Shows the key of the first group only; without groups the cell gets 0.
            Length(row, 2, c.groups ? c.groups->key1 : 0);
            Length(row, 3, c.length);
            ++row;
        }
        ++row;
    }
    // Lines and arcs differ in their header, which has one more column for arcs, and in the radius
    // written for the first class of arcs. The three arrays must keep the same order of classes.
    const struct {
        int total, caption, lengthCaption;
        bool arcs;
        int counts[3];
        double lengths[3];
        const FeatureGroup* groups[3];
    } runs[2] = {{s.lineCount,
                  58443,
                  58426,
                  false,
                  {s.lineCount1, s.lineCount8, s.lineCount0},
                  {s.lineLength1, s.lineLength8, s.lineLength0},
                  {s.lineGroups1, s.lineGroups8, s.lineGroups0}},
                 {s.arcCount,
                  58444,
                  58426,
                  true,
                  {s.arcCount1, s.arcCount8, s.arcCount0},
                  {s.arcLength1, s.arcLength8, s.arcLength0},
                  {s.arcGroups1, s.arcGroups8, s.arcGroups0}}};
    // The order must match the arrays of the runs above and the contour classes below, which both
    // take their caption by index.
    static const int classCaptions[3] = {58427, 58462, 58428};
    for (const auto& t : runs) {
        if (t.total == 0)
            continue;
        if (t.arcs)
            HeaderRow({t.caption, 58452, 58456, t.lengthCaption});
        else
            HeaderRow({t.caption, 58452, t.lengthCaption});
        ++row;
        for (int k = 0; k < 3; ++k) {
            if (t.counts[k] == 0)
                continue;
            Caption(row, 0, classCaptions[k]);
            Count(row, 1, t.counts[k]);
            Length(row, 2, t.lengths[k]);
            groupRows(t.groups[k], false, 3, t.arcs && k == 0);
            ++row;
        }
        ++row;
    }
    if (s.contourCount != 0) {
        HeaderRow({58438, 58452, 58416, 58417});
        ++row;
        const struct {
            int count;
            const FeatureGroup* groups;
            double length;
        } classes[3] = {{s.contourCount1, s.contourGroups1, s.contourLength1},
                        {s.contourCount8, s.contourGroups8, s.contourLength8},
                        {s.contourCount0, s.contourGroups0, s.contourLength0}};
        for (int k = 0; k < 3; ++k) {
            const auto& c = classes[k];
            if (c.count == 0)
                continue;
            Caption(row, 0, classCaptions[k]);
            Count(row, 1, c.count);
            // The groups hold the area of one contour each, so it is multiplied by the count: 2 of
            // 30 and 1 of 15 square centimetres give 75.
            double area = 0;
            for (const FeatureGroup* g = c.groups; g; g = g->next)
                area += g->count * g->key1;
            // An area, in the sheet's unit of areas like every other.
            if (area > 0.001)
                Value(row, 2, area / areaDivisor, kAreaFormat);
            Length(row, 3, c.length);
            ++row;
        }
        ++row;
    }
    const double tolerance = Design().Tolerance;
    if (s.total1 + s.total8 + s.total0 + s.total4 > tolerance) {
        HeaderRow({60433, 58417});
        ++row;
        const struct {
            int caption;
            double total;
        } totals[4] = {{58427, s.total1}, {58462, s.total8}, {58428, s.total0}, {58429, s.total4}};
        for (const auto& t : totals) {
            // Leaves out classes whose total is no more than the tolerance.
            if (t.total <= tolerance)
                continue;
            Caption(row, 0, t.caption);
            sheet.PutValRowCol(row, 1, t.total);
            sheet.CellAligment(row, 1, kCentre, kCentre);
            sheet.Setborder(row, 1);
            ++row;
        }
        ++row;
    }
}

// The base-size outline beside the attributes, scaled into 180 by 100 points, y down,
// closed by its first point and filled with the base size's colour.
void CPatternSheetReport::DrawOutline(Celement& piece, int cellRow)
{
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    std::vector<Cpoint_type> points;
    // Two points are the least that make an outline. The same is asked again after flattening,
    // before the first point is read.
    if (!path || path->GetCount() < 2)
        return;
    path->Flatten(points);
    if (points.size() < 2)
        return;
    // The box is taken from the flattened points, the same ones that are drawn, so the scaled
    // outline fits its space.
    double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Cpoint_type& pt : points) {
        x0 = std::min(x0, pt.x), x1 = std::max(x1, pt.x);
        y0 = std::min(y0, pt.y), y1 = std::max(y1, pt.y);
    }
    const double w = x1 - x0, h = y1 - y0;
    if (w <= 0 && h <= 0)
        return;
    // One scale for both directions keeps the shape: 60 by 50 gives 3 and 2, the smaller wins, and
    // the drawing is 120 by 100. A side of length zero gets a huge value so that the other one
    // decides; both being zero was ruled out above.
    const double scale = std::min(w > 0 ? 180 / w : 1e300, h > 0 ? 100 / h : 1e300);
    sheet.GetCellExacLocation(cellRow, 5);
    sheet.CreatShapeArray(int(points.size()));
    // Contour y runs upwards and sheet y downwards, so y is taken from the height: the lowest
    // point lands at the bottom of the box, the highest at 0.
    for (const Cpoint_type& pt : points)
        sheet.StoreCoords((pt.x - x0) * scale, (h - (pt.y - y0)) * scale);
    sheet.StoreCoords((points[0].x - x0) * scale, (h - (points[0].y - y0)) * scale);
    sheet.DrawShapeWithColor(Design().SizeTable[Design().BaseSizeIndex].colour);
    sheet.EndDraw();
}

// Writes the blocks from top to bottom, each going on from the row the one before it left. The
// divisors come first because every table divides by them, and Summary must come before the blocks
// that only move row on.
void CPatternSheetReport::WriteWorkbook()
{
    const int unit = LengthUnits().linear;
    lengthDivisor = UnitLengthCm(unit);
    areaDivisor = UnitAreaCm2(unit == 1 || unit == 2 || unit == 6 ? 6 : 4);
    DateAndUnits();
    Summary();
    SizeTotals();
    if (settings.materialSort)
        BuildGroups();
    // With a single material the sorting would add nothing, so the plain table is used. When
    // sorting is off the groups are not looked at.
    const bool grouped = settings.materialSort && groups.size() >= 2;
    if (!grouped) {
        row += 2;
        PieceTableHead();
        // The header row, since PieceTableHead stops on it; the thick frame thus takes in header
        // and pieces.
        const int first = row;
        for (Celement* piece : ReportPieces())
            PieceRow(*piece);
        sheet.SetTextBorder(first, 0, row, 7, kThick);
    } else {
        row += 3;
        Text(row, 0, Res(58451));
        HeadingFont(sheet, row, 0);
        ++row;
        int first = row;
        Header(sheet, row, {58451, 58454, 58455});
        for (const CMaterialGroup& g : groups) {
            ++row;
            Text(row, 0, g.name);
            sheet.Setborder(row, 0);
            Value(row, 1, g.area / areaDivisor, kAreaFormat);
            Value(row, 2, g.length / lengthDivisor, kLengthFormat);
        }
        sheet.SetTextBorder(first, 0, row, 2, kThick);
        row += 2;
        PieceTableHead();
        first = row;
        // A piece with several materials shows up under each of them. Its row repeats the whole
        // piece, not a share of it.
        for (const CMaterialGroup& g : groups) {
            ++row;
            Text(row, 0, Res(58451));
            HeadingFont(sheet, row, 0);
            Text(row, 1, g.name);
            HeadingFont(sheet, row, 1);
            sheet.SetTextBorder(row, 0, row, 2, kThick);
            for (Celement* piece : g.pieces)
                if (piece->GetQuantity() != 0)
                    PieceRow(*piece);
        }
        sheet.SetTextBorder(first, 0, row, 7, kThick);
    }
    ++row;
    // Only the path is noted here; the picture itself is made after the workbook has been filled.
    if (settings.createPicture && !settings.picturePath.empty()) {
        ++row;
        Text(row, 0, Res(60538));
        HeadingFont(sheet, row, 0);
        Text(row, 2, settings.picturePath);
        HeadingFont(sheet, row, 2);
    }
    if (settings.writePieceBlocks) {
        ++row;
        Text(row, 0, Res(60539));
        HeadingFont(sheet, row, 0);
        if (!grouped) {
            // Numbers run through all pieces here, while in the grouped form they start again at 1
            // in each group.
            int number = 0;
            for (Celement* piece : ReportPieces())
                PieceBlock(*piece, ++number);
        } else {
            for (const CMaterialGroup& g : groups) {
                ++row;
                Text(row, 0, Res(58451));
                HeadingFont(sheet, row, 0);
                Text(row, 1, g.name);
                HeadingFont(sheet, row, 1);
                sheet.SetTextBorder(row, 0, row, 2, kThick);
                int number = 0;
                for (Celement* piece : g.pieces)
                    PieceBlock(*piece, ++number);
            }
        }
    }
}

// Fills the workbook, makes the picture, then saves. Returns 0 only when a workbook was asked for
// and could not be opened or saved; without a sheet path it returns 1. How the picture went is
// kept in pictureMade and does not affect the result.
int CPatternSheetReport::WriteAndSave(const CReportSettings& chosen)
{
    settings = chosen;
    bool opened = false;
    if (!settings.sheetPath.empty()) {
        // Path and flags are handed over before OpenExcel, which works with them.
        sheet.SetExcellPath(settings.sheetPath);
        sheet.SetVisibleFlag(settings.visible);
        sheet.SetApendFlag(settings.append);
        // The library says why a workbook cannot be opened or saved.
        opened = sheet.OpenExcel() != 0;
        if (opened)
            WriteWorkbook();
    }
    // Made even when the workbook could not be opened.
    pictureMade = settings.createPicture ? MakeReportPicture(settings.picturePath) : 0;
    if (settings.sheetPath.empty())
        return 1;
    return opened ? sheet.SaveFile() : 0;
}

// Takes the settings through the dialog, writes the report and mails it. Returns 0 when the dialog
// was cancelled, nothing was chosen to make or the workbook failed; the result of the mailing is
// not looked at.
int CPatternSheetReport::Run(const std::function<void(const std::vector<std::string>&)>& send)
{
    CReportSettings chosen = ReadReportSettings();
    if (!RunReportSettings(chosen))
        return 0;
    // Without a workbook, a picture or the design to mail the run would end having made nothing.
    if (platform::TrimView(chosen.sheetPath).empty() && !chosen.createPicture && !chosen.mailDesign) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 std::string("No design report was made: the Workbook field is empty and Make the picture "
                             "is not ticked."),
                 int(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        return 0;
    }
    // A workbook that could not be written is neither saved over nor mailed.
    if (!WriteAndSave(chosen))
        return 0;
    // Filled from settings, which WriteAndSave has set from the chosen ones.
    CReportMail mail;
    mail.sheetPath = settings.sheetPath;
    mail.picturePath = settings.picturePath;
    // A ticked box is not enough: without a sheet path there is no workbook to attach.
    mail.mailSheet = settings.mailSheet && !settings.sheetPath.empty();
    mail.mailDesign = settings.mailDesign;
    // Only a picture file that is there is attached (one on the clipboard is not).
    std::error_code ec;
    mail.mailPicture = settings.mailPicture && !settings.picturePath.empty() &&
                       std::filesystem::is_regular_file(settings.picturePath, ec);
    MailReportFiles(mail, send);
    return 1;
}

void DesignSheetReportCommand()
{
    // Declared before the report and so destroyed after it: the wait cursor lasts until the
    // report's destructor has shown the sheet.
    const CBoardWaitCursor wait;
    CPatternSheetReport report;
    report.Run();
}
