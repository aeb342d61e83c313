#include "platform/sheet/workbook.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace platform {

SheetCell* Worksheet::At(int row, int col)
{
    if (!InSheet(row, col))
        return nullptr;
    return &m_cells[{row, col}];
}

const SheetCell* Worksheet::Find(int row, int col) const
{
    auto at = m_cells.find({row, col});
    return at == m_cells.end() ? nullptr : &at->second;
}

double Worksheet::RowHeight(int row) const
{
    auto at = m_rowHeights.find(row);
    return at == m_rowHeights.end() ? kSheetDefaultRowHeight : at->second;
}

void Worksheet::SetRowHeight(int row, double points)
{
    if (row >= 0 && row < kSheetMaxRows)
        m_rowHeights[row] = std::clamp(points, 0.0, 409.0);
}

double Worksheet::ColWidth(int col) const
{
    auto at = m_colWidths.find(col);
    return at == m_colWidths.end() ? kSheetDefaultColWidth : at->second;
}

void Worksheet::SetColWidth(int col, double chars)
{
    if (col >= 0 && col < kSheetMaxCols)
        m_colWidths[col] = std::clamp(chars, 0.0, 255.0);
}

double Worksheet::HeightOfRows(int first, int last) const
{
    if (last < first)
        return 0;
    double h = (last - first + 1) * kSheetDefaultRowHeight;
    for (auto it = m_rowHeights.lower_bound(first); it != m_rowHeights.end() && it->first <= last; ++it)
        h += it->second - kSheetDefaultRowHeight;
    return h;
}

double Worksheet::WidthOfCols(int first, int last) const
{
    if (last < first)
        return 0;
    const double standard = PixelsToPoints(ColWidthPixels(kSheetDefaultColWidth));
    double w = (last - first + 1) * standard;
    for (auto it = m_colWidths.lower_bound(first); it != m_colWidths.end() && it->first <= last; ++it)
        w += PixelsToPoints(ColWidthPixels(it->second)) - standard;
    return w;
}

std::optional<SheetRange> Worksheet::UsedRange() const
{
    std::optional<SheetRange> used;
    const SheetFormat plain;
    for (const auto& [at, cell] : m_cells) {
        if (std::holds_alternative<std::monostate>(cell.value) && cell.format == plain)
            continue;
        const auto [row, col] = at;
        if (!used) {
            used = SheetRange{row, col, row, col};
            continue;
        }
        used->firstRow = std::min(used->firstRow, row);
        used->lastRow = std::max(used->lastRow, row);
        used->firstCol = std::min(used->firstCol, col);
        used->lastCol = std::max(used->lastCol, col);
    }
    return used;
}

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Worksheet& Workbook::AddSheet(std::string name)
{
    for (int n = int(sheets.size()) + 1; name.empty(); ++n) {
        std::string candidate = "Sheet" + std::to_string(n);
        if (!FindSheet(candidate))
            name = candidate;
    }
    return sheets.emplace_back(std::move(name));
}

Worksheet* Workbook::FindSheet(const std::string& name)
{
    const std::string key = Lower(name);
    for (Worksheet& s : sheets)
        if (Lower(s.name) == key)
            return &s;
    return nullptr;
}

bool IsValidSheetName(const std::string& name)
{
    return !name.empty() && name.size() <= 31 && name.find_first_of("[]:*?/\\") == std::string::npos &&
           name.front() != '\'' && name.back() != '\'';
}

std::string ColumnLetters(int col)
{
    std::string letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

std::string CellName(int row, int col) { return ColumnLetters(col) + std::to_string(row + 1); }

bool ParseCellName(std::string_view name, int& row, int& col)
{
    std::size_t i = 0;
    if (i < name.size() && name[i] == '$')
        ++i;
    long c = 0;
    const std::size_t lettersFrom = i;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])) && i - lettersFrom < 3)
        c = c * 26 + (std::toupper(static_cast<unsigned char>(name[i++])) - 'A' + 1);
    if (i == lettersFrom)
        return false;
    if (i < name.size() && name[i] == '$')
        ++i;
    long r = 0;
    const std::size_t digitsFrom = i;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && i - digitsFrom < 8)
        r = r * 10 + (name[i++] - '0');
    if (i == digitsFrom || i != name.size() || r < 1 || r > kSheetMaxRows || c > kSheetMaxCols)
        return false;
    row = int(r - 1);
    col = int(c - 1);
    return true;
}

std::optional<SheetColour> PaletteColour(int index)
{
    static constexpr std::array<SheetColour, 56> palette = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    if (index < 1 || index > int(palette.size()))
        return std::nullopt;
    return palette[std::size_t(index - 1)];
}

int ColWidthPixels(double chars)
{
    if (chars <= 0)
        return 0;
    if (chars < 1)
        return int(std::floor(chars * 12 + 0.5));
    return int(std::floor(chars * 7 + 0.5)) + 5;
}

}  // namespace platform
