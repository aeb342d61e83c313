// Drawing outlines into the worksheet: an origin, the points of one outline at a time,
// and a polyline shape made of them (in a cycling palette colour or a given one), with
// an optional label.
#include "platform/types.h"
#include "tablix/ExcelSupp.h"
#include "tablix/ExcelSuppImpl.h"

void CExcelSuppImpl::AddShape(platform::SheetColour colour, std::string label)
{
    platform::Worksheet* ws = Sheet();
    if (!ws || !pointArray)
        return;
    platform::SheetShape shape;
    shape.colour = colour;
    shape.label = std::move(label);
    // The stored points only: rows never filled would draw lines to the sheet's corner.
    for (int k = 0; k < pointCount; ++k)
        shape.points.emplace_back((*pointArray)[std::size_t(k)].first, (*pointArray)[std::size_t(k)].second);
    ws->shapes.push_back(std::move(shape));
    ++shapeIndex;
}

namespace {

// The scheme colours that cycling fills step through: 0 to 7 the first eight of the
// palette (black, white, red, ...), 8 to 63 the palette's 56.
platform::SheetColour SchemeColour(int n)
{
    return platform::PaletteColour(n < 8 ? n + 1 : n - 7).value_or(0x000000);
}

}  // namespace

void CExcelSupp::BeginDraw(int count, double x, double y)
{
    CExcelSuppImpl& c = *m_pImpl;
    if (!c.opened)
        return;
    c.originX = x;
    c.originY = y + c.HeightOfRows(c.totalRows + 11);
    if (!c.pointArray && count > 0)
        c.pointArray.emplace(std::size_t(count));
    c.pointCount = 0;
}

void CExcelSupp::CreatShapeArray(int count)
{
    CExcelSuppImpl& c = *m_pImpl;
    if (!c.opened || c.pointArray || count < 0)
        return;
    c.pointArray.emplace(std::size_t(count) + 1);
    c.pointCount = 0;
}

void CExcelSupp::StoreCoords(double x, double y)
{
    CExcelSuppImpl& c = *m_pImpl;
    // A point beyond the array's rows is dropped.
    if (!c.pointArray || c.pointCount >= int(c.pointArray->size()))
        return;
    (*c.pointArray)[std::size_t(c.pointCount++)] = {float(x + c.originX), float(y + c.originY)};
}

void CExcelSupp::StoreMarkerCoords(double x, double y)
{
    CExcelSuppImpl& c = *m_pImpl;
    if (!c.pointArray || c.pointCount >= int(c.pointArray->size()))
        return;
    (*c.pointArray)[std::size_t(c.pointCount++)] = {float(x), float(y + c.originY)};
}

void CExcelSupp::GetCellLocation(int row, int col)
{
    GetCellExacLocation(row, col);
    m_pImpl->originY += 7;
    m_pImpl->originX += 3;
}

void CExcelSupp::GetCellExacLocation(int row, int col)
{
    CExcelSuppImpl& c = *m_pImpl;
    c.originY = c.HeightOfRows(row + 1);
    c.originX = c.WidthOfColumns(col);
}

void CExcelSupp::DrawShapeInGrid()
{
    CExcelSuppImpl& c = *m_pImpl;
    if (!c.pointArray || !c.Sheet())
        return;
    c.AddShape(SchemeColour(c.colourCounter % 56), {});
    ++c.colourCounter;
}

void CExcelSupp::DrawShapeWithColor(unsigned long colour)
{
    m_pImpl->AddShape(SheetColourOf(platform::Color(colour)), {});
}

void CExcelSupp::DrawShape(const std::string& name, int kind)
{
    CExcelSuppImpl& c = *m_pImpl;
    if (!c.pointArray || !c.Sheet())
        return;
    (void)kind;  // the label goes with its shape, whatever its kind
    c.AddShape(SchemeColour(c.colourCounter % 56), name);
    ++c.colourCounter;
    ++c.shapeIndex;  // the label counted as a shape of its own
}

void CExcelSupp::DrawRectangle(double x, double)
{
    CExcelSuppImpl& c = *m_pImpl;
    if (!c.opened)
        return;
    const double h = c.HeightOfRows(c.totalRows + 10);
    CreatShapeArray(4);
    for (auto [px, py] : {std::pair{x, h}, {x + 180, h}, {x + 180, h + 70}, {x, h + 70}, {x, h}})
        StoreMarkerCoords(px, py);
    c.AddShape(0x000000, {});
    EndDraw();
}

void CExcelSupp::DrawMarkerRectangle(double width, double length, unsigned long colour)
{
    CExcelSuppImpl& c = *m_pImpl;
    if (!c.opened)
        return;
    CreatShapeArray(4);
    for (auto [px, py] : {std::pair{0.0, 0.0}, {width, 0.0}, {width, length}, {0.0, length}, {0.0, 0.0}})
        StoreMarkerCoords(px, py);
    c.AddShape(SheetColourOf(platform::Color(colour)), {});
    EndDraw();
}

void CExcelSupp::EndDraw()
{
    m_pImpl->pointArray.reset();
    m_pImpl->pointCount = 0;
}
