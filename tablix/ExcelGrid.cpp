// Copying an on-screen grid into the worksheet: texts, bold, background colours, centred
// cells with thin borders, row heights, fitted column widths and a thick frame around the
// table and its header row; in picture-column mode one more column for the drawings.
#include <algorithm>
#include <cstdio>

#include "platform/grid.h"
#include "platform/resources.h"
#include "resources/tablix_res/tablix_res.h"
#include "tablix/ExcelSupp.h"
#include "tablix/ExcelSuppImpl.h"

namespace {

// Characters of a UTF-8 text.
std::size_t Characters(const std::string& s)
{
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Shown(const platform::SheetValue& v)
{
    if (const auto* t = std::get_if<std::string>(&v))
        return *t;
    if (const auto* n = std::get_if<double>(&v)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.10g", *n);
        return buffer;
    }
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? "TRUE" : "FALSE";
    if (const auto* e = std::get_if<platform::SheetError>(&v))
        return e->code;
    return {};
}

// Widens or narrows a column to its longest text, as the spreadsheet's AutoFit does.
void AutoFit(platform::Worksheet& ws, int col)
{
    double widest = 0;
    for (const auto& [at, cell] : ws.Cells()) {
        if (at.second != col)
            continue;
        const double scale = cell.format.fontSize / 11.0 * (cell.format.bold ? 1.1 : 1.0);
        widest = std::max(widest, double(Characters(Shown(cell.value))) * scale);
    }
    ws.SetColWidth(col, widest > 0 ? widest + 1 : platform::kSheetDefaultColWidth);
}

}  // namespace

void CExcelSupp::SetNewGrid(platform::CellGrid* grid, int mode)
{
    CExcelSuppImpl& x = *m_pImpl;
    if (!x.opened)
        return;
    x.grid = grid;
    x.rowCount = grid ? grid->GetRowCount() : 0;
    x.colCount = grid ? grid->GetColCount() : 0;
    x.totalRows += x.rowCount;
    x.gridMode = mode;
}

int CExcelSupp::ExportTable(int startRow, int startCol)
{
    CExcelSuppImpl& x = *m_pImpl;
    if (!x.opened)
        return 0;
    platform::ResModule res = TablixResourcesOrSay();
    if (!res)
        return 0;
    const platform::ResourceScope scope(res);
    platform::Worksheet* ws = x.Sheet();
    if (!x.grid || !ws)
        return 0;
    x.rowOffset = startRow;
    x.colOffset = startCol;
    struct Offsets {
        CExcelSuppImpl& x;
        ~Offsets() { x.rowOffset = x.colOffset = 0; }
    } restore{x};

    const platform::CellGrid& grid = *x.grid;
    for (int i = 0; i <= x.rowCount; ++i) {
        for (int j = 0; j <= x.colCount; ++j) {
            const platform::CellGrid::CellStyle style = grid.GetStyle(i, j);
            // Drop lists hold the chosen item's text and check boxes their value: the
            // value is what the cell shows in either case.
            const std::string text = grid.GetValueRowCol(i, j);
            SetBold(i, j, style.bold);
            PutValRowCol(i, j, text);
            CellAligment(i, j, 1, 1);
            if (j > 0)
                if (platform::SheetCell* cell = x.Cell(i, j))
                    cell->format.fill = SheetColourOf(style.interior);
            ws->SetRowHeight(i + x.rowOffset, x.gridMode && i > 0 ? 45.0 : double(grid.GetRowHeight(i)));
            Setborder(i, j);
        }
    }
    if (x.gridMode) {
        const int pictures = x.colCount + 1;
        PutValRowCol(0, pictures, platform::ResText(IDS_TABLIX_PICTURE_COLUMN));
        SetFont(0, pictures, 1, -4105, 0, 10, 0);
        SetPiecesHeadColor(0, pictures);
        x.ForBlock(0, 0, x.rowCount, pictures, [](platform::SheetCell& cell) {
            cell.format.horizontal = platform::SheetHAlign::Centre;
            cell.format.vertical = platform::SheetVAlign::Centre;
        });
        for (int i = 1; i <= x.rowCount; ++i) {
            ws->SetColWidth(pictures + x.colOffset, 12);
            Setborder(i, pictures);
        }
    }
    for (int j = 0; j <= x.colCount; ++j)
        AutoFit(*ws, j + x.colOffset);
    if (x.gridMode)
        ++x.colCount;
    SetTextBorder(0, 0, x.rowCount, x.colCount, 4);
    SetTextBorder(0, 0, 0, x.colCount, 4);
    return 1;
}
