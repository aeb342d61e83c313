/*
 * Writes the marker report's blocks into worksheet cells, each writer starting at the row and
 * column its caller passes. Values go out through Text and Number, which put the value and then
 * let DressCell style the cell; Id, Head, Heads and LabelRow build on these for labels taken from
 * the string resources. The writers keep nothing between calls and return no next row, so the
 * caller has to know how many rows each block fills. Header writers and row writers are separate
 * and agree only by column order, so a column added to one must be added to the other.
 */
#include "laymor/dialogs/MarkerReportCells.h"

#include <optional>

#include "platform/resources.h"
#include "tablix/ExcelSupp.h"

namespace laymor {

namespace {

// These three match Excel's own values for automatic colour, thin border and thick border, so they
// can't be renumbered freely.
constexpr int kAutoColour = -4105;
constexpr long kThin = 2;
constexpr long kThick = 4;

enum class Font { None, Heading14, Heading12, Heading10, Label, Plain };

// How one cell is dressed, applied in the order font, number format, alignment, border.
struct Dress {
    // The defaults mean "leave alone": a Dress with nothing set makes no styling call at all.
    Font font = Font::None;
    int format = -1;  // 0 two decimals, 1 four decimals
    bool centred = false;
    bool border = false;
    // An absolute column, not a width; -1 stands for no frame because 0 is a valid column.
    int frameTo = -1;  // last column of a frame from this cell over its row
    long frameWeight = kThin;
};

// None returns without touching the sheet, so the cell keeps the font it already has.
void ApplyFont(CExcelSupp& sheet, int r, int c, Font font)
{
    switch (font) {
    case Font::None: return;
    case Font::Heading14: sheet.SetFont(r, c, 1, kAutoColour, 0, 14, 1); return;
    case Font::Heading12: sheet.SetFont(r, c, 1, kAutoColour, 0, 12, 1); return;
    case Font::Heading10: sheet.SetFont(r, c, 1, kAutoColour, 0, 10, 1); return;
    case Font::Label: sheet.SetFont(r, c, 1, kAutoColour, 0, 10, 0); return;
    case Font::Plain: sheet.SetFont(r, c, 0, kAutoColour, 0, 10, 0); return;
    }
}

void DressCell(CExcelSupp& sheet, int r, int c, const Dress& d)
{
    ApplyFont(sheet, r, c, d.font);
    // Tested with >= 0 because format 0 is a real format; a plain truth test would drop the two
    // decimals.
    if (d.format >= 0)
        sheet.SetCellsFormat(r, c, d.format);
    if (d.centred)
        sheet.CellAligment(r, c, 1, 1);
    if (d.border)
        sheet.Setborder(r, c);
    // The frame stays on row r and runs from c to frameTo, independently of the single-cell border
    // above, so a Dress may ask for both.
    if (d.frameTo >= 0)
        sheet.SetTextBorder(r, c, r, d.frameTo, d.frameWeight);
}

void Text(CExcelSupp& sheet, int r, int c, const std::string& text, const Dress& d)
{
    sheet.PutValRowCol(r, c, text);
    DressCell(sheet, r, c, d);
}
void Id(CExcelSupp& sheet, int r, int c, int stringId, const Dress& d)
{
    Text(sheet, r, c, platform::ResText(stringId), d);
}
void Number(CExcelSupp& sheet, int r, int c, double value, const Dress& d)
{
    sheet.PutValRowCol(r, c, value);
    DressCell(sheet, r, c, d);
}

Dress Styled(Font font) { return Dress{font}; }
// Pass the cell's own column as lastColumn to frame just that cell, or a later one to stretch the
// frame over its neighbours.
Dress Framed(Font font, int lastColumn, long weight = kThin)
{
    Dress d{font};
    d.frameTo = lastColumn;
    d.frameWeight = weight;
    return d;
}
// A table cell: centred with a border, no font of its own.
Dress TableCell(int format = -1)
{
    Dress d;
    d.format = format;
    d.centred = true;
    d.border = true;
    return d;
}
// A head of a table: label style with a thick frame on its cell.
void Head(CExcelSupp& sheet, int r, int c, int stringId, int lastColumn = -1)
{
    // A negative lastColumn, the default, frames the head's own cell only.
    Id(sheet, r, c, stringId, Framed(Font::Label, lastColumn < 0 ? c : lastColumn, kThick));
}
// Puts the heads side by side, one column per id, so the order of the ids is the order of the
// columns.
void Heads(CExcelSupp& sheet, int r, int c, std::initializer_list<int> ids)
{
    for (int id : ids)
        Head(sheet, r, c++, id);
}

// A label over C..C+k and its value cell at C+k+1.
void LabelRow(CExcelSupp& sheet, int r, int c, int labelId, int k, const std::string& value)
{
    // With c = 0 and k = 2 the label is framed over columns 0 to 2 and the value stands in column
    // 3 with a frame of its own.
    Id(sheet, r, c, labelId, Framed(Font::Label, c + k));
    Text(sheet, r, c + k + 1, value, Framed(Font::Plain, c + k + 1));
}

}  // namespace

// The ids don't rise with the kinds (2 takes 61342, 3 takes 61341), so they can't be computed from
// foldKind. Zero and unknown kinds share the default text.
std::string LayoutName(int foldKind)
{
    switch (foldKind) {
    case 1: return platform::ResText(61340);
    case 2: return platform::ResText(61342);
    case 3: return platform::ResText(61341);
    case 4: return platform::ResText(61343);
    default: return platform::ResText(61344);
    }
}

// Compares whole values, not bits: 3 or 14, for example, gets the default text just as 0 does.
std::string RotationName(int rotation)
{
    switch (rotation) {
    case 1: return platform::ResText(61292);
    case 2: return platform::ResText(61293);
    case 15: return platform::ResText(61295);
    default: return platform::ResText(61294);
    }
}

std::string OppositeName(int opposite)
{
    // The lowest bit wins, so a value of 3 gives 61296 and the second bit is looked at only when
    // the first is clear.
    if (opposite & 1)
        return platform::ResText(61296);
    if (opposite & 2)
        return platform::ResText(61297);
    return platform::ResText(61298);
}

std::string FoldingName(int folding)
{
    // Both bits must be tested before either alone, or a value of 3 would stop at the test for 2.
    // Higher bits are ignored: 7 reads as 3, and 4 gives an empty text.
    if ((folding & 3) == 3)
        return platform::ResText(61361);
    if (folding & 2)
        return platform::ResText(61299);
    if (folding & 1)
        return platform::ResText(61300);
    return {};
}

std::string FlipName(int flip)
{
    if (flip == 0)
        return platform::ResText(61303);
    // Negative values count as 1; whatever is above 1 falls through to the last text.
    if (flip == 1 || flip < 0)
        return platform::ResText(61301);
    return platform::ResText(61302);
}

void CMarkReportCells::WriteTitle(CExcelSupp& sheet, const std::string& path, int r, int c)
{
    Id(sheet, r, c, 61331, Styled(Font::Heading14));
    Text(sheet, r, c + 2, path, Styled(Font::Heading14));
}

void CMarkReportCells::WriteStyleFilesTitle(CExcelSupp& sheet, int r, int c)
{
    Id(sheet, r, c, 61363, Styled(Font::Heading12));
}

void CMarkReportCells::WriteStyleFileLine(CExcelSupp& sheet, int r, int c, const std::string& path)
{
    Text(sheet, r, c, path, Styled(Font::Label));
}

void CMarkReportCells::WriteStyleFile(CExcelSupp& sheet, int r, int c, const std::string& path)
{
    Id(sheet, r, c, 61349, Styled(Font::Heading10));
    Text(sheet, r, c + 2, path, Styled(Font::Heading10));
}

void CMarkReportCells::WriteDrawingsTitle(CExcelSupp& sheet, int r, int c)
{
    Id(sheet, r, c, 61362, Styled(Font::Heading10));
}

void CMarkReportCells::WriteMetaPath(CExcelSupp& sheet, int r, int c, const std::string& path)
{
    Id(sheet, r, c, 61309, Styled(Font::Heading10));
    Text(sheet, r, c + 2, path, Styled(Font::Heading10));
}

void CMarkReportCells::WriteMarkersNumber(CExcelSupp& sheet, int r, int c, int n)
{
    Id(sheet, r, c, 61339, Framed(Font::Label, c + 1));
    // The number is framed over two columns, so the block takes c to c + 3.
    Number(sheet, r, c + 2, n, Framed(Font::Plain, c + 3));
}

void CMarkReportCells::WriteStyleName(CExcelSupp& sheet, int r, int c, const std::string& text)
{
    LabelRow(sheet, r, c, 61350, 2, text);
}

void CMarkReportCells::WriteOrderNumber(CExcelSupp& sheet, int r, int c, const std::string& text)
{
    LabelRow(sheet, r, c, 61351, 2, text);
}

void CMarkReportCells::WriteStyleMaterial(CExcelSupp& sheet, int r, int c, const std::string& text)
{
    LabelRow(sheet, r, c, 61338, 2, text);
}

void CMarkReportCells::WriteMaterialTitle(CExcelSupp& sheet, int r, int c, const std::string& name)
{
    Id(sheet, r, c, 10293, Framed(Font::Label, c, kThick));
    Text(sheet, r, c + 1, name, Framed(Font::Label, c + 1, kThick));
}

void CMarkReportCells::WriteFabric(CExcelSupp& sheet, int r, int c, int plies, int foldKind,
                                   const std::string& material)
{
    Dress value{Font::Plain};
    value.centred = true;
    value.border = true;
    Id(sheet, r, c, 61336, Framed(Font::Label, c + 1));
    Number(sheet, r, c + 2, plies, value);
    Id(sheet, r + 1, c, 61337, Framed(Font::Label, c + 1));
    Text(sheet, r + 1, c + 2, LayoutName(foldKind), value);
    // The third row is written only for a named material, so the block is two or three rows high,
    // and a caller placing something below must allow for three.
    if (!material.empty()) {
        Dress plain{Font::Plain};
        plain.border = true;
        Id(sheet, r + 2, c, 61338, Framed(Font::Label, c + 1));
        Text(sheet, r + 2, c + 2, material, plain);
    }
}

// Here c places the title alone; the box and the figures use fixed columns. Values are written as
// given, so they must already be in the units named by linearUnit and areaUnit.
void CMarkReportCells::WriteGlobalInfo(CExcelSupp& sheet, int r, int c, const std::string& date, double width,
                                       double length, double efficiency, double cutLength, double area,
                                       const std::string& linearUnit, const std::string& areaUnit, int total,
                                       int placed)
{
    Id(sheet, r, c, 61330, Styled(Font::Heading12));
    // The box of date and units stands at fixed rows.
    const std::pair<int, const std::string*> box[] = {
        {61287, &date}, {61329, &linearUnit}, {61328, &areaUnit}};
    for (int i = 0; i < 3; ++i) {
        // The label's frame spans columns 6 to 8 and the value is then written in column 8, inside
        // that frame. The rows are 3 to 5 whatever r is, so r must be chosen to keep the other
        // blocks clear of them.
        Id(sheet, 3 + i, 6, box[i].first, Framed(Font::Label, 8));
        Text(sheet, 3 + i, 8, *box[i].second, Framed(Font::Label, 8));
    }
    const int m = r + 1;
    struct Figure {
        int label;
        double value;
        Font font;
        int format;
        bool centred;
    };
    // The order here is the order of the rows. The two counts carry format -1, which leaves their
    // number format alone, and are centred; the measures get two decimals, the area too, though
    // the tables below give areas four.
    const Figure figures[] = {
        {61333, width, Font::Label, 0, false},          {61332, length, Font::Label, 0, false},
        {61334, efficiency, Font::Label, 0, false},     {61326, cutLength, Font::Plain, 0, false},
        {61335, area, Font::Plain, 0, false},           {61325, double(total), Font::Plain, -1, true},
        {10282, double(placed), Font::Plain, -1, true},
    };
    // Leaves row r + 1 free under the title: with r = 2 the seven figures fill rows 4 to 10.
    int row = m + 1;
    for (const Figure& f : figures) {
        Id(sheet, row, 0, f.label, Framed(Font::Label, 1));
        Dress value{f.font};
        value.format = f.format;
        value.centred = f.centred;
        value.border = true;
        Number(sheet, row, 2, f.value, value);
        ++row;
    }
}

// Title on r and heads on r + 1, so the first WriteInternalRow belongs on r + 2; the notches block
// is laid out the same way.
void CMarkReportCells::WriteInternalsHeader(CExcelSupp& sheet, int r, int c)
{
    Id(sheet, r, c, 10251, Styled(Font::Heading12));
    Heads(sheet, r + 1, c, {61345, 61346, 61347});
}

void CMarkReportCells::WriteNotchesHeader(CExcelSupp& sheet, int r, int c)
{
    Id(sheet, r, c, 10260, Styled(Font::Heading12));
    Heads(sheet, r + 1, c, {61348, 61345, 61346, 61347});
}

// Heads only, without a title row, so the WriteSizeRow lines start at r + 1. The five ids follow
// that method's columns.
void CMarkReportCells::WriteOrderHeader(CExcelSupp& sheet, int r, int c)
{
    Heads(sheet, r, c, {61352, 61365, 61353, 61335, 61327});
}

void CMarkReportCells::WriteMaterialsHeader(CExcelSupp& sheet, int r, int c)
{
    Heads(sheet, r, c, {10293, 61353, 61335});
}

void CMarkReportCells::WritePiecesHeader(CExcelSupp& sheet, int r, int c)
{
    Head(sheet, r, c, 61354, c + 1);
    // The first head covers two columns because WritePieceRow frames the name over c and c + 1;
    // these nine then fill c + 2 to c + 10.
    Heads(sheet, r, c + 2, {61364, 61359, 61352, 61346, 61358, 61400, 61401, 10244, 61338});
}

void CMarkReportCells::WritePiecesHeaderLong(CExcelSupp& sheet, int r, int c)
{
    WritePiecesHeader(sheet, r, c);
    // Continues right after the last short head, at c + 11 to c + 16, over the six columns of
    // WritePieceDetails.
    Heads(sheet, r, c + 11, {10272, 61304, 61281, 61369, 61305, 61306});
}

void CMarkReportCells::WriteInternalRow(CExcelSupp& sheet, int r, int c, const std::string& label, int count,
                                        double length)
{
    Text(sheet, r, c, label, TableCell());
    Number(sheet, r, c + 1, count, TableCell());
    Number(sheet, r, c + 2, length, TableCell(0));
}

void CMarkReportCells::WriteNotchRow(CExcelSupp& sheet, int r, int c, const std::string& kind,
                                     const std::string& tool, int count, double length)
{
    Text(sheet, r, c, kind, TableCell());
    Text(sheet, r, c + 1, tool, TableCell());
    Number(sheet, r, c + 2, count, TableCell());
    Number(sheet, r, c + 3, length, TableCell(0));
}

void CMarkReportCells::WriteSizeRow(CExcelSupp& sheet, int r, int c, const std::string& size, int order,
                                    double perimeter, double area, int sets)
{
    Text(sheet, r, c, size, TableCell());
    Number(sheet, r, c + 1, order, TableCell());
    Number(sheet, r, c + 2, perimeter, TableCell(0));
    // Areas get four decimals and lengths two, here and in the material and piece rows.
    Number(sheet, r, c + 3, area, TableCell(1));
    Number(sheet, r, c + 4, sets, TableCell());
}

void CMarkReportCells::WriteMaterialRow(CExcelSupp& sheet, int r, int c, const std::string& name,
                                        double perimeter, double area)
{
    Text(sheet, r, c, name, TableCell());
    Number(sheet, r, c + 1, perimeter, TableCell(0));
    Number(sheet, r, c + 2, area, TableCell(1));
}

void CMarkReportCells::WritePieceRow(CExcelSupp& sheet, int r, int c, const std::string& name,
                                     const std::string& code, const std::string& description,
                                     const std::string& size, int quantity, double perimeter, double xExtent,
                                     double yExtent, double area, const std::string& material)
{
    // Only the name's frame reaches c + 1; no value is put there, and the next one goes to c + 2.
    Text(sheet, r, c, name, Framed(Font::None, c + 1));
    Text(sheet, r, c + 2, code, TableCell());
    Text(sheet, r, c + 3, description, TableCell());
    Text(sheet, r, c + 4, size, TableCell());
    Number(sheet, r, c + 5, quantity, TableCell());
    Number(sheet, r, c + 6, perimeter, TableCell(0));
    Number(sheet, r, c + 7, xExtent, TableCell(0));
    Number(sheet, r, c + 8, yExtent, TableCell(0));
    Number(sheet, r, c + 9, area, TableCell(1));
    Text(sheet, r, c + 10, material, TableCell());
}

// Here c is the first detail column, not the start of the piece's row: under the long header that
// is the row's column plus 11.
void CMarkReportCells::WritePieceDetails(CExcelSupp& sheet, int r, int c, double buffer, double tilt,
                                         int rotation, int opposite, int folding, int flip)
{
    Number(sheet, r, c, buffer, TableCell(0));
    Number(sheet, r, c + 1, tilt, TableCell(0));
    Dress plain{Font::Plain};
    plain.border = true;
    Text(sheet, r, c + 2, RotationName(rotation), plain);
    Text(sheet, r, c + 3, OppositeName(opposite), plain);
    // A piece without folding bits gets an empty text, but the cell still has its border, so the
    // table's grid stays whole.
    Text(sheet, r, c + 4, FoldingName(folding), plain);
    Text(sheet, r, c + 5, FlipName(flip), plain);
}

// Puts the bare value with no styling call, as PutNumber does, so the cell keeps the look it has.
void CMarkReportCells::PutText(CExcelSupp& sheet, int r, int c, const std::string& text)
{
    sheet.PutValRowCol(r, c, text);
}

void CMarkReportCells::PutNumber(CExcelSupp& sheet, int r, int c, double value)
{
    sheet.PutValRowCol(r, c, value);
}

void CMarkReportCells::WriteStyleFileFramed(CExcelSupp& sheet, int r, int c, const std::string& path)
{
    Id(sheet, r, c, 61349, Framed(Font::Label, c + 2, kThick));
    // Widens the frame by one column for every full 8 bytes of the path: 40 bytes at c = 0 give a
    // frame from column 3 to 8, and fewer than 8 keep it on one cell. It is an estimate that
    // doesn't look at the real column widths.
    Text(sheet, r, c + 3, path, Framed(Font::Label, c + 3 + static_cast<int>(path.size() / 8), kThick));
}

}  // namespace laymor
