// Workbooks in memory, saved as .xlsx and read back from .xlsx: what stands where the
// spreadsheet application's automation stood. A workbook is a list of worksheets; a
// worksheet holds cells (a value and a format each), row heights, column widths and
// polyline drawings. Rows and columns count from 0 here; A1 names are made by CellName.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// An error value of a cell ("#N/A", "#DIV/0!", ...), as a foreign workbook may hold.
struct SheetError {
    std::string code;
    friend bool operator==(const SheetError&, const SheetError&) = default;
};
// Empty, number, text, Boolean or error.
using SheetValue = std::variant<std::monostate, double, std::string, bool, SheetError>;

// Colours of cell formats and drawings are 0xRRGGBB.
using SheetColour = uint32_t;

// A cell edge: weight 0 none, 1 hairline, 2 thin, 3 medium, 4 thick.
struct SheetBorder {
    int weight = 0;
    SheetColour colour = 0;
    friend bool operator==(const SheetBorder&, const SheetBorder&) = default;
};

enum class SheetHAlign { General, Left, Centre, Right };
enum class SheetVAlign { Bottom, Centre, Top };

struct SheetFormat {
    std::string numberFormat;  // empty: General
    bool bold = false, italic = false, underline = false;
    double fontSize = 11;
    std::optional<SheetColour> fontColour;  // none: automatic
    std::optional<SheetColour> fill;        // solid background; none: the sheet's own
    SheetBorder left, right, top, bottom;
    SheetHAlign horizontal = SheetHAlign::General;
    SheetVAlign vertical = SheetVAlign::Bottom;
    int indent = 0;
    friend bool operator==(const SheetFormat&, const SheetFormat&) = default;
};

struct SheetCell {
    SheetValue value;
    SheetFormat format;
};

// A polyline drawn over a worksheet: points in the sheet's points (1/72 inch) from its
// top-left corner, y growing downwards, a colour and a label (may be empty).
struct SheetShape {
    std::vector<std::pair<double, double>> points;
    SheetColour colour = 0;
    std::string label;
    friend bool operator==(const SheetShape&, const SheetShape&) = default;
};

// A block of cells, both corners included.
struct SheetRange {
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    int Rows() const { return lastRow - firstRow + 1; }
    int Cols() const { return lastCol - firstCol + 1; }
    friend bool operator==(const SheetRange&, const SheetRange&) = default;
};

// The limits of an .xlsx worksheet.
inline constexpr int kSheetMaxRows = 1048576;
inline constexpr int kSheetMaxCols = 16384;
// A row's height and a column's width where none is set: points and characters.
inline constexpr double kSheetDefaultRowHeight = 15.0;
inline constexpr double kSheetDefaultColWidth = 8.43;

class Worksheet {
public:
    explicit Worksheet(std::string name = {}) : name(std::move(name)) {}

    std::string name;
    bool hidden = false;
    std::vector<SheetShape> shapes;
    // Read from a file: the first cell (A1 name) holding a formula whose result the file
    // does not keep (written by a program that does not calculate); empty when none.
    std::string uncalculated;

    static bool InSheet(int row, int col)
    {
        return row >= 0 && col >= 0 && row < kSheetMaxRows && col < kSheetMaxCols;
    }
    // The cell, made when missing; null outside the sheet.
    SheetCell* At(int row, int col);
    const SheetCell* Find(int row, int col) const;
    void Erase(int row, int col) { m_cells.erase({row, col}); }
    // Every cell, by row then column.
    const std::map<std::pair<int, int>, SheetCell>& Cells() const { return m_cells; }

    // Row height in points, column width in characters (of the default font's digits).
    double RowHeight(int row) const;
    void SetRowHeight(int row, double points);
    double ColWidth(int col) const;
    void SetColWidth(int col, double chars);
    const std::map<int, double>& RowHeights() const { return m_rowHeights; }
    const std::map<int, double>& ColWidths() const { return m_colWidths; }
    // Heights of rows first..last and widths of columns first..last, in points.
    double HeightOfRows(int first, int last) const;
    double WidthOfCols(int first, int last) const;

    // The block from the first to the last cell that holds a value or a format other
    // than the default one; none on an empty sheet.
    std::optional<SheetRange> UsedRange() const;

private:
    std::map<std::pair<int, int>, SheetCell> m_cells;
    std::map<int, double> m_rowHeights;
    std::map<int, double> m_colWidths;
};

class Workbook {
public:
    std::vector<Worksheet> sheets;
    // What a workbook read from a file held beyond what this model keeps (formulas,
    // merged cells, comments, charts and pictures of other programs, ...), each kind once
    // a worksheet with its first place: "formulas (Costs!B3)". Saving the model writes
    // none of it.
    std::vector<std::string> unkept;
    // Appends a worksheet; an empty name becomes "Sheet<n>", the first such name not taken.
    Worksheet& AddSheet(std::string name = {});
    Worksheet* FindSheet(const std::string& name);
};

// Worksheet names: at most 31 characters, none of []:*?/\, not empty, unique without
// regard to case.
bool IsValidSheetName(const std::string& name);

// A1 names: column letters of a 0-based column ("A", "Z", "AA", ...) and the name of a cell.
std::string ColumnLetters(int col);
std::string CellName(int row, int col);
// The 0-based row and column of an A1 name ("$" signs allowed); false when it is none.
bool ParseCellName(std::string_view name, int& row, int& col);

// The spreadsheet's default palette: colour index 1 to 56 as 0xRRGGBB; none outside it.
std::optional<SheetColour> PaletteColour(int index);

// Column width in characters to pixels and points, as the default font measures them.
int ColWidthPixels(double chars);
inline double PixelsToPoints(double px) { return px * 0.75; }

// Saves the workbook as .xlsx: the file at path is replaced only when all of it was
// written. On failure, false and *error (when given) tells why.
bool SaveXlsx(const Workbook& book, const std::string& path, std::string* error = nullptr);
// Reads an .xlsx workbook: values, formats, row heights, column widths, hidden sheets and
// the drawings that SaveXlsx wrote; what else it holds is named in Workbook::unkept.
// Nothing on failure, with *error telling why.
std::optional<Workbook> LoadXlsx(const std::string& path, std::string* error = nullptr);

// The hidden worksheet in which SaveXlsx keeps the points of the drawings (their charts
// read them there); LoadXlsx turns it back into the worksheets' shapes.
inline constexpr const char* kDrawingDataSheet = "TablixDrawing";

}  // namespace platform
