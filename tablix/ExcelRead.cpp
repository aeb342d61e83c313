// Reading the used part of a worksheet back as rows of values.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/resources.h"
#include "platform/text.h"
#include "resources/tablix_res/tablix_res.h"
#include "tablix/ExcelSupp.h"
#include "tablix/ExcelSuppImpl.h"

namespace {

// The most cells GetSheetText hands over, as many as a workbook is read with.
constexpr std::uint64_t kMaxSheetTextCells = 10'000'000;

}  // namespace

void CExcelSupp::SetExcelSheet(int index) { m_pImpl->sheetIndex = index; }

void CExcelSupp::SetImportDialogDetailes(const std::string& path, int sheetIndex,
                                         const std::string& ruleLibraryName)
{
    m_pImpl->path = path;
    m_pImpl->sheetIndex = sheetIndex;
    m_pImpl->ruleLibraryName = ruleLibraryName;
}

std::string CExcelSupp::GetDialogFileName() const { return m_pImpl->path; }
std::string CExcelSupp::GetDialogRulLibName() const { return m_pImpl->ruleLibraryName; }

int CExcelSupp::FindFirstUsedCell(int& row, int& col)
{
    row = 50;
    col = 20;
    const platform::Worksheet* ws = m_pImpl->Sheet();
    if (!ws)
        return 0;
    bool used = false;
    for (const auto& [at, cell] : ws->Cells()) {
        if (at.first >= 50 || at.second >= 20 || std::holds_alternative<std::monostate>(cell.value))
            continue;
        row = std::min(row, at.first);
        col = std::min(col, at.second);
        used = true;
    }
    return used ? 1 : 0;
}

int CExcelSupp::GetSheetText(std::vector<CVariantArray>& rows)
{
    CExcelSuppImpl& x = *m_pImpl;
    if (!x.opened)
        return 0;
    platform::ResModule res = TablixResourcesOrSay();
    if (!res)
        return 0;
    const platform::ResourceScope scope(res);
    if (x.sheetIndex >= 1 && x.workbook && x.sheetIndex <= int(x.workbook->sheets.size()))
        x.worksheet = x.sheetIndex - 1;
    const platform::Worksheet* ws = x.Sheet();
    // A formula without its result would read as an empty cell: a name that ends a table
    // early, a value that is not there.
    if (ws && !ws->uncalculated.empty()) {
        TablixMessage(IDS_TABLIX_UNCALCULATED, platform::MB_OK | platform::MB_ICONEXCLAMATION,
                      ws->uncalculated);
        return 0;
    }
    const auto used = ws ? ws->UsedRange() : std::nullopt;
    int r0 = 0, c0 = 0;
    if (!used || !FindFirstUsedCell(r0, c0)) {
        TablixMessage(IDS_TABLIX_NOTHING_USED, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    const int rowCount = used->Rows(), colCount = used->Cols();
    // The sheet goes to the caller as full rows of the used part: one stray cell far from
    // the table (at the sheet's last row and column) would ask for billions of them.
    const std::uint64_t cells = std::uint64_t(rowCount) * std::uint64_t(colCount);
    if (cells > kMaxSheetTextCells) {
        TablixMessage(IDS_TABLIX_TOO_MANY_CELLS, platform::MB_OK | platform::MB_ICONEXCLAMATION,
                      platform::CellName(used->firstRow, used->firstCol) + ":" +
                          platform::CellName(used->lastRow, used->lastCol),
                      std::to_string(cells));
        return 0;
    }
    rows.push_back({double(colCount), double(rowCount)});
    for (int i = 0; i < rowCount; ++i) {
        CVariantArray row;
        row.reserve(std::size_t(colCount));
        for (int j = 0; j < colCount; ++j) {
            const platform::SheetCell* cell = ws->Find(r0 + i, c0 + j);
            row.push_back(cell ? cell->value : platform::SheetValue{});
            // Texts go back to the suite as bytes of the Windows code page.
            if (auto* text = std::get_if<std::string>(&row.back()))
                *text = platform::Utf8ToAnsi(*text);
        }
        rows.push_back(std::move(row));
    }
    return 1;
}
