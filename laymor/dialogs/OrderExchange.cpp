#include "laymor/dialogs/OrderExchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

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
bool Filled(const platform::SheetValue& v)
{
    const std::string* t = TextOf(v);
    return NumberOf(v) != nullptr || (t != nullptr && !t->empty()) || std::holds_alternative<bool>(v);
}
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
    for (int r = t.row + 1; r < t.row + t.height; ++r) {
        const platform::SheetValue& cell = CellAt(rows, r, t.col + 1);
        std::string name;
        if (const double* n = NumberOf(cell))
            name = std::to_string(static_cast<long long>(std::trunc(*n)));
        else if (const std::string* s = TextOf(cell))
            name = *s;
        else
            continue;
        int found = -1;
        for (int g = 1; g <= grid.GetRowCount() && found < 0; ++g)
            if (Lower(grid.GetValueRowCol(g, 1)) == Lower(name))
                found = g;
        if (found < 0)
            missing += " " + name;
        else
            matched.emplace_back(r, found);
    }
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
    if (t.width == required)
        matched = MatchRows(rows, t, grid, pieces ? 61390 : 61392, pieces ? 61391 : 61393, owner);
    if (matched.empty()) {
        Tell(owner, platform::ResText(kGridUnknown));
        return false;
    }
    for (const auto& [r, g] : matched) {
        const auto at = [&](int k) -> const platform::SheetValue& { return CellAt(rows, r, t.col + k); };
        if (!pieces) {
            PutValue(grid, g, 2, at(2));
            PutValue(grid, g, 3, at(3));
            continue;
        }
        for (int k = 2; k <= 5; ++k)
            PutValue(grid, g, k, at(k));
        grid.SetValueRange(g, 6, std::to_string(SideChoice(at(6))));
        grid.SetValueRange(g, 7, std::to_string(OppositeChoice(at(7))));
        grid.SetValueRange(g, 8, std::to_string(RotationChoice(at(8))));
    }
    return true;
}

}  // namespace

bool FindSheetTable(const SheetRows& rows, const std::string& marker, SheetTable& table)
{
    table = SheetTable{};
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
            table.width = std::min(c + w < rowLength ? w + 1 : kMaxTableWidth, kMaxTableWidth);
            int h = 0;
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
    return rule == 1 ? 2 : rule == 2 ? 1 : 0;
}

int OppositeChoice(const platform::SheetValue& cell)
{
    const std::string* t = TextOf(cell);
    return t == nullptr ? 0 : TextRule(Upper(*t), {{"FLIP X", 'X'}, {"FLIP Y", 'Y'}});
}

int RotationChoice(const platform::SheetValue& cell)
{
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
    if (sheet.GetSheetText(rows) && ImportTable(rows, sizes, sizesMarker, false, owner))
        result = ImportTable(rows, pieces, piecesMarker, true, owner) ? 1 : 0;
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

}  // namespace laymor
