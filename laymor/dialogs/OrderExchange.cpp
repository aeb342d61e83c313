/*
 * Carries an order between a spreadsheet and the two grids of the order dialog, in both
 * directions. Import reads the whole sheet into rows of values, locates each table by its marker,
 * pairs its data rows with grid rows by name and writes the cells over, the sizes before the
 * pieces. Export puts both grids on a worksheet, draws the piece outlines and adds a heading
 * block, with each position worked out from the row counts of the grids. The functions keep no
 * state of their own between calls: the open sheet lives in the CExcelSupp object handed along, so
 * it must be opened before the tables are read or written.
 */
#include "laymor/dialogs/OrderExchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "misc/EmailSupport.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "tablix/ExcelSupp.h"

namespace laymor {

namespace {

constexpr int kOpenFailed = 61378;
constexpr int kGridNotFound = 61381;
constexpr int kGridUnknown = 61383;
constexpr int kMaxTableWidth = 10;

using SheetRows = std::vector<std::vector<platform::SheetValue>>;

const std::string* TextOf(const platform::SheetValue& v) { return std::get_if<std::string>(&v); }
const double* NumberOf(const platform::SheetValue& v) { return std::get_if<double>(&v); }
// A zero or a false counts as filled; only an empty text or a cell without a value does not. A 0
// therefore does not end a table when its extent is measured.
bool Filled(const platform::SheetValue& v)
{
    const std::string* t = TextOf(v);
    return NumberOf(v) != nullptr || (t != nullptr && !t->empty()) || std::holds_alternative<bool>(v);
}
// Rows may differ in length, so a position outside the data yields a shared empty value instead of
// failing. Otherwise the reference points into rows and lasts only as long as they do.
const platform::SheetValue& CellAt(const SheetRows& rows, int r, int c)
{
    static const platform::SheetValue none;
    if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 ||
        c >= static_cast<int>(rows[static_cast<std::size_t>(r)].size()))
        return none;
    return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}
std::string Upper(std::string text)
{
    for (char& ch : text)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}
std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}
// The first of the choices whose text rule fits: equal, or first or last character.
int TextRule(const std::string& text, const std::vector<std::pair<std::string, char>>& rules)
{
    // The rules are tried in order and the first fit wins, so their order decides between texts
    // that fit two: with R before L, "RL" gives 1. The result counts from 1, which leaves 0 for no
    // fit.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const auto& [word, letter] = rules[i];
        if (text == word || (!text.empty() && (text.front() == letter || text.back() == letter)))
            return static_cast<int>(i) + 1;
    }
    return 0;
}
std::string NumberText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.13g", v);
    return text;
}
void Tell(platform::Window* owner, const std::string& text)
{
    if (owner != nullptr)
        platform::MessageBox(owner, text, platform::ResText(10051), platform::MB_OK);
    else
        platform::ShowMessage(text, platform::ResText(10051), platform::MB_OK);
}

// The grid rows the table's data rows name, in sheet order: (sheet row, grid row).
std::vector<std::pair<int, int>> MatchRows(const SheetRows& rows, const SheetTable& t,
                                           platform::CellGrid& grid, int headId, int tailId,
                                           platform::Window* owner)
{
    std::vector<std::pair<int, int>> matched;
    std::string missing;
    // The grid's rows by name, ignoring case; a name given twice is its first row's.
    std::unordered_map<std::string, int> rowOf;
    for (int g = 1; g <= grid.GetRowCount(); ++g)
        rowOf.emplace(Lower(grid.GetValueRowCol(g, 1)), g);
    // The marker's own row holds the column headings, so the data starts one row below it.
    for (int r = t.row + 1; r < t.row + t.height; ++r) {
        const platform::SheetValue& cell = CellAt(rows, r, t.col + 1);
        std::string name;
        // A name typed as digits may arrive as a number; it is cut to its whole part, so 38.0
        // looks up "38". A cell that is neither number nor text is passed over without being
        // reported.
        if (const double* n = NumberOf(cell))
            name = std::to_string(static_cast<long long>(std::trunc(*n)));
        else if (const std::string* s = TextOf(cell))
            name = *s;
        else
            continue;
        const auto row = rowOf.find(Lower(name));
        const int found = row != rowOf.end() ? row->second : -1;
        if (found < 0)
            missing += " " + name;
        else
            matched.emplace_back(r, found);
    }
    // Unknown names are gathered into one message, and the rows that did match are still imported.
    if (!missing.empty())
        Tell(owner, platform::ResText(headId) + missing + platform::ResText(tailId));
    return matched;
}

// A cell's value into the grid: a text as it is, a number as "%.13g", anything else nothing.
void PutValue(platform::CellGrid& grid, int row, int col, const platform::SheetValue& cell)
{
    if (const std::string* s = TextOf(cell))
        grid.SetValueRange(row, col, *s);
    else if (const double* n = NumberOf(cell))
        grid.SetValueRange(row, col, NumberText(*n));
}

bool ImportTable(const SheetRows& rows, platform::CellGrid& grid, const std::string& marker, bool pieces,
                 platform::Window* owner)
{
    SheetTable t;
    if (!FindSheetTable(rows, marker, t)) {
        Tell(owner, platform::ResText(kGridNotFound));
        return false;
    }
    if (t.height < 1) {
        Tell(owner, platform::ResText(kGridUnknown));
        return false;
    }
    const int required = pieces ? 10 : 5;
    std::vector<std::pair<int, int>> matched;
    // The width must be exact. On any other width nothing is matched, which ends in the same
    // message as a table without a single known name.
    if (t.width == required)
        matched = MatchRows(rows, t, grid, pieces ? 61390 : 61392, pieces ? 61391 : 61393, owner);
    if (matched.empty()) {
        Tell(owner, platform::ResText(kGridUnknown));
        return false;
    }
    // The whole table one step of the grid's undo (a step per cell would copy the grid each time).
    grid.BeginTrans("Import");
    // Matches run in sheet order, so when the sheet names one row twice, the later values
    // overwrite the earlier ones.
    for (const auto& match : matched) {
        const auto r = match.first;
        const auto g = match.second;
        // Column k of the grid takes the cell k columns right of the marker; the name in column 1
        // is only used for matching and is not written.
        const auto at = [&](int k) -> const platform::SheetValue& { return CellAt(rows, r, t.col + k); };
        if (!pieces) {
            PutValue(grid, g, 2, at(2));
            PutValue(grid, g, 3, at(3));
            continue;
        }
        for (int k = 2; k <= 5; ++k)
            PutValue(grid, g, k, at(k));
        // These three columns hold the number of a choice, not its text. Unlike the columns filled
        // by PutValue, which keep their old value when the cell is empty, they are always
        // rewritten, an empty cell giving 0.
        grid.SetValueRange(g, 6, std::to_string(SideChoice(at(6))));
        grid.SetValueRange(g, 7, std::to_string(OppositeChoice(at(7))));
        grid.SetValueRange(g, 8, std::to_string(RotationChoice(at(8))));
    }
    grid.CommitTrans();
    return true;
}

}  // namespace

bool FindSheetTable(const SheetRows& rows, const std::string& marker, SheetTable& table)
{
    table = SheetTable{};
    // Row 0 holds the counts and not cells of the sheet, so the search starts at row 1.
    for (int r = 1; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
            const std::string* t = TextOf(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            if (t == nullptr || *t != marker)
                continue;
            table.row = r;
            table.col = c;
            const int rowLength = static_cast<int>(rows[static_cast<std::size_t>(r)].size());
            int w = 0;
            while (c + w < rowLength && Filled(CellAt(rows, r, c + w)))
                ++w;
            // The first empty cell after the headings is counted in: a marker with three headings
            // and then an empty cell gives 4 + 1 = 5. A row that ends with its last filled cell
            // counts as 10.
            table.width = std::min(c + w < rowLength ? w + 1 : kMaxTableWidth, kMaxTableWidth);
            int h = 0;
            // The height is measured down the marker's own column, so a data row belongs to the
            // table only while that column is filled. A marker at row 3 with rows 4 and 5 filled
            // gives 3, and MatchRows then reads rows 4 and 5.
            while (r + h < static_cast<int>(rows.size()) && Filled(CellAt(rows, r + h, c)))
                ++h;
            table.height = h;
            return true;
        }
    return false;
}

int SideChoice(const platform::SheetValue& cell)
{
    const std::string* t = TextOf(cell);
    if (t == nullptr)
        return 0;
    const int rule = TextRule(Upper(*t), {{"RIGHT", 'R'}, {"LEFT", 'L'}});
    // The rule numbers are swapped into the grid's choices: "Right" fits rule 1 and becomes 2, "l"
    // fits rule 2 and becomes 1.
    return rule == 1 ? 2 : rule == 2 ? 1 : 0;
}

int OppositeChoice(const platform::SheetValue& cell)
{
    const std::string* t = TextOf(cell);
    // Here the number of the rule is already the choice, so "Flip Y" gives 2.
    return t == nullptr ? 0 : TextRule(Upper(*t), {{"FLIP X", 'X'}, {"FLIP Y", 'Y'}});
}

int RotationChoice(const platform::SheetValue& cell)
{
    // A plain 2 or 4 may be stored as a number and is taken by value; any other number means 0. As
    // text, "2-way" gives 1 and "Any" gives 3 by its first letter, while "1-way" fits no rule and
    // gives 0.
    if (const double* n = NumberOf(cell))
        return *n == 2 ? 1 : *n == 4 ? 2 : 0;
    const std::string* t = TextOf(cell);
    return t == nullptr ? 0 : TextRule(Upper(*t), {{"2-WAY", '2'}, {"4-WAY", '4'}, {"ANY-WAY", 'A'}});
}

int ImportOrderTables(CExcelSupp& sheet, platform::CellGrid& sizes, platform::CellGrid& pieces,
                      const std::string& sizesMarker, const std::string& piecesMarker,
                      platform::Window* owner)
{
    SheetRows rows;
    int result = 0;
    // The pieces are tried only after the sizes were taken. If the pieces then fail, the result is
    // 0 but the sizes already written stay in their grid.
    if (sheet.GetSheetText(rows) && ImportTable(rows, sizes, sizesMarker, false, owner))
        result = ImportTable(rows, pieces, piecesMarker, true, owner) ? 1 : 0;
    // Reached on success and failure alike, so the sheet is closed here and not by the caller.
    sheet.CloseFile();
    return result;
}

int ImportOrderFromWorkbook(const std::string& path, int sheetNumber, platform::CellGrid& sizes,
                            platform::CellGrid& pieces, platform::Window* owner)
{
    CExcelSupp sheet;
    sheet.SetExcellPath(path);
    sheet.SetExcelSheet(sheetNumber);
    if (!sheet.OpenExcelForImport()) {
        Tell(owner, platform::ResText(kOpenFailed));
        return 0;
    }
    const auto marker = [](const char* key, const char* def) {
        return platform::GetProfileString(platform::kVelmoraIni, "ExcelImport", key, def).substr(0, 259);
    };
    return ImportOrderTables(sheet, sizes, pieces, marker("ORDER_SIZES", "~C"), marker("ORDER_PIECES", "~D"),
                             owner);
}

namespace {

// Export reads its markers from a different section than import does; an exported sheet is found
// again on import only while the two sections agree.
std::string ExportMarker(const char* key)
{
    return platform::GetProfileString(platform::kVelmoraIni, "ExcelExport", key, "~C").substr(0, 259);
}

void HeadingText(CExcelSupp& w, int row, int col, const std::string& text, int size = 10, int underline = 0)
{
    w.PutValRowCol(row, col, text);
    w.SetFont(row, col, 1, -4105, 1, size, underline);
}

// One outline drawn into the box (x0, y0)-(x1, y1) of the sheet's drawing units, its
// aspect kept and centred, y running down.
void DrawOutline(CExcelSupp& w, const std::vector<InterfacePoint>& outline, double x0, double y0, double x1,
                 double y1)
{
    if (outline.size() < 2)
        return;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const InterfacePoint& p : outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The lower bound keeps a perfectly flat outline from dividing by zero; its other direction
    // then sets the scale.
    const double sx = (x1 - x0) / std::max(maxX - minX, 1e-9), sy = (y1 - y0) / std::max(maxY - minY, 1e-9);
    // The smaller scale fits both ways. An outline of 20 by 10 in a box of 58 by 32 gives 2.9 and
    // 3.2, so it is drawn 58 by 29 with 1.5 left above and below.
    const double k = std::min(sx, sy);
    const double ox = x0 + ((x1 - x0) - (maxX - minX) * k) / 2, oy = y0 + ((y1 - y0) - (maxY - minY) * k) / 2;
    // Runs one step past the end and wraps to the first point, closing the outline. This is why
    // the callers announce one point more than the outline has.
    for (std::size_t i = 0; i <= outline.size(); ++i) {
        const InterfacePoint& p = outline[i % outline.size()];
        w.StoreCoords(ox + (p.x - minX) * k, oy + (maxY - p.y) * k);
    }
}

}  // namespace

void ExportOrder(CExcelSupp& w, platform::CellGrid& sizes, platform::CellGrid& pieces,
                 const OrderExport& order, int drawInGrid)
{
    // Every row below depends on these counts. With 4 sizes and 6 pieces, the pieces table starts
    // at row 11, its heading is at row 10 and the heading of the frames at row 20.
    const int S = sizes.GetRowCount(), P = pieces.GetRowCount();
    if (S > 1) {
        w.SetNewGrid(&sizes, 0);
        w.ExportTable(3, 0);
        // Written after the table, so the marker is what remains in its top-left cell.
        w.PutValRowCol(3, 0, ExportMarker("ORDER_SIZES"));
    }
    w.SetNewGrid(&pieces, drawInGrid);
    w.ExportTable(S + 7, 0);
    w.PutValRowCol(S + 7, 0,
                   platform::GetProfileString(platform::kVelmoraIni, "ExcelExport", "ORDER_PIECES", "~D")
                       .substr(0, 259));
    // Guards both drawing loops against fewer outlines than grid rows, or more.
    const int drawn = std::min(P, static_cast<int>(order.outlines.size()));
    if (drawInGrid) {
        double y = 0;
        for (int i = 0; i < drawn; ++i, y += 45) {
            const std::vector<InterfacePoint>& outline = order.outlines[static_cast<std::size_t>(i)];
            w.BeginDraw(static_cast<int>(outline.size()) + 1, 0.0, -2.0);
            w.GetCellLocation(S + 7, 8);
            DrawOutline(w, outline, 0, y, 58, y + 32);
            w.DrawShapeInGrid();
            w.EndDraw();
        }
    } else {
        double x = 0, y = 0;
        // Frames stand two to a line, 180 apart across and 70 down, so three pieces get (0, 0),
        // (180, 0) and (0, 70). Each grid row gets a frame, even without an outline.
        for (int i = 1; i <= P; ++i) {
            w.DrawRectangle(x, y);
            if (i % 2 == 1) {
                x += 180;
            } else {
                x = 0;
                y += 70;
            }
        }
        // The second pass starts over and takes the same steps, so outline j lands in frame j; the
        // two loops must change together.
        x = y = 0;
        for (int j = 1; j <= drawn; ++j) {
            const std::vector<InterfacePoint>& outline = order.outlines[static_cast<std::size_t>(j - 1)];
            w.BeginDraw(static_cast<int>(outline.size()) + 1, 0.0, -7.0);
            DrawOutline(w, outline, x + 3, y + 3, x + 177, y + 57);
            w.DrawShape(pieces.GetValueRowCol(j, 1), j - 1);
            w.EndDraw();
            if (j % 2 == 1) {
                x += 180;
            } else {
                x = 0;
                y += 70;
            }
        }
    }
    // The heading block.
    HeadingText(w, 0, 0, platform::ResText(61234), 16, 1);
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%A, %B %d, %Y", &tm);
    const std::string undefined = platform::ResText(61344);
    const std::pair<int, std::string> block[] = {
        {61287, date},
        {61288, order.stylePath},
        {61239, order.styleName.empty() ? undefined : order.styleName},
        {10293, order.material.empty() ? undefined : order.material},
    };
    for (int i = 0; i < 4; ++i) {
        HeadingText(w, i, 6, platform::ResText(block[i].first));
        HeadingText(w, i, 8, block[i].second);
    }
    HeadingText(w, 4, 6, platform::ResText(61371));
    w.PutValRowCol(4, 8, order.areaSum);
    HeadingText(w, 5, 6, platform::ResText(61372));
    w.PutValRowCol(5, 8, order.perimeterSum);
    if (S > 1)
        HeadingText(w, 2, 1, platform::ResText(61283), 14);
    HeadingText(w, S + 6, 1, platform::ResText(61285), 14);
    w.SetTextBorder(0, 6, 5, 10, 4);
    if (!drawInGrid)
        HeadingText(w, S + P + 10, 1, platform::ResText(61286), 14);
}

int ExportOrderToWorkbook(platform::CellGrid& sizes, platform::CellGrid& pieces, const OrderExport& order)
{
    const int drawInGrid = platform::GetProfileInt(platform::kVelmoraIni, "ExcelExport", "DrawInGrid", 1);
    CExcelSupp writer(&sizes);
    // A dialog not confirmed, a workbook that does not open and a failed save all return 0, and
    // the caller cannot tell them apart.
    if (!writer.Dialog() || !writer.OpenExcel())
        return 0;
    ExportOrder(writer, sizes, pieces, order, drawInGrid);
    if (!writer.SaveFile())
        return 0;
    // Mail comes after the save because the message is given the path of the saved file.
    if (writer.GetMailFlag()) {
        std::vector<std::string> files{writer.GetExcellPath()};
        CEmailSupportApi mail;
        mail.NewMessage(files);
    }
    writer.SetVisible();
    return 1;
}

}  // namespace laymor
