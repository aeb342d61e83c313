// Cell writing and formatting on the connection's worksheet. Nothing happens while no
// workbook is open.
#include <cmath>

#include "platform/text.h"
#include "tablix/ExcelSupp.h"
#include "tablix/ExcelSuppImpl.h"

namespace {

constexpr int kAutomaticColour = -4105;
constexpr int kMediumWeight = -4138;

// The weight of a frame as the caller gives it (the spreadsheet's codes) as a cell edge's.
int EdgeWeight(long weight)
{
    switch (weight) {
    case 1: return 1;
    case 2: return 2;
    case kMediumWeight: return 3;
    case 4: return 4;
    default: return 0;
    }
}

}  // namespace

void CExcelSupp::PutValRowCol(int row, int col, const std::string& text)
{
    if (platform::SheetCell* cell = m_pImpl->Cell(row, col)) {
        // The suite's texts are bytes of the Windows code page; a workbook holds UTF-8.
        if (text.empty())
            cell->value = std::monostate{};
        else
            cell->value = platform::AnsiToUtf8(text);
    }
}

void CExcelSupp::PutValRowCol(int row, int col, double value)
{
    if (platform::SheetCell* cell = m_pImpl->Cell(row, col))
        cell->value = value;
}

void CExcelSupp::SetCellsFormat(int row, int col, int kind)
{
    const CExcelSuppImpl& x = *m_pImpl;
    if (platform::SheetCell* cell = m_pImpl->Cell(row, col))
        cell->format.numberFormat = kind == 0   ? x.format2
                                    : kind == 1 ? x.format4
                                    : kind == 2 ? x.fractionFormat
                                                : "";
}

void CExcelSupp::SetFont(int row, int col, int bold, int colourIndex, int italic, int size, int underline)
{
    platform::SheetCell* cell = m_pImpl->Cell(row, col);
    if (!cell)
        return;
    platform::SheetFormat& f = cell->format;
    f.bold = bold != 0;
    if (colourIndex == kAutomaticColour)
        f.fontColour.reset();
    else if (auto colour = platform::PaletteColour(colourIndex))
        f.fontColour = *colour;
    f.italic = italic != 0;
    if (size >= 1 && size <= 409)
        f.fontSize = size;
    if (underline)
        f.underline = true;
}

void CExcelSupp::SetBold(int row, int col, int bold)
{
    if (platform::SheetCell* cell = m_pImpl->Cell(row, col))
        cell->format.bold = bold != 0;
}

void CExcelSupp::Setborder(int row, int col)
{
    if (platform::SheetCell* cell = m_pImpl->Cell(row, col)) {
        platform::SheetFormat& f = cell->format;
        f.left = f.right = f.top = f.bottom = platform::SheetBorder{2, 0};
    }
}

void CExcelSupp::SetTextBorder(int firstRow, int firstCol, int lastRow, int lastCol, long weight)
{
    // The frame is drawn in black: the caller's colour index 1 (the white colour that
    // the caller passes beside it would leave the frame unseen on a white sheet).
    const platform::SheetBorder edge{EdgeWeight(weight), 0};
    if (edge.weight == 0)
        return;
    const int r1 = std::min(firstRow, lastRow), r2 = std::max(firstRow, lastRow);
    const int c1 = std::min(firstCol, lastCol), c2 = std::max(firstCol, lastCol);
    for (int c = c1; c <= c2; ++c) {
        if (platform::SheetCell* top = m_pImpl->Cell(r1, c))
            top->format.top = edge;
        if (platform::SheetCell* bottom = m_pImpl->Cell(r2, c))
            bottom->format.bottom = edge;
    }
    for (int r = r1; r <= r2; ++r) {
        if (platform::SheetCell* left = m_pImpl->Cell(r, c1))
            left->format.left = edge;
        if (platform::SheetCell* right = m_pImpl->Cell(r, c2))
            right->format.right = edge;
    }
}

void CExcelSupp::SetPiecesHeadColor(int row, int col)
{
    if (platform::SheetCell* cell = m_pImpl->Cell(row, col))
        cell->format.fill = 0xC0C0C0;
}

void CExcelSupp::CellAligment(int row, int col, int horizontal, int vertical)
{
    platform::SheetCell* cell = m_pImpl->Cell(row, col);
    if (!cell)
        return;
    if (horizontal)
        cell->format.horizontal = platform::SheetHAlign::Centre;
    if (vertical)
        cell->format.vertical = platform::SheetVAlign::Centre;
}

void CExcelSupp::BigCellHorizontalAlignment(int level, int row, int col)
{
    platform::SheetCell* cell = m_pImpl->Cell(row, col);
    if (!cell || level < 0 || level > 15)
        return;
    cell->format.indent = level;
    // An indent counts from an edge: a centred or general cell becomes left-aligned, as
    // the spreadsheet does.
    if (level > 0 && cell->format.horizontal != platform::SheetHAlign::Right)
        cell->format.horizontal = platform::SheetHAlign::Left;
}
