/*
 * Writes what contours draw into an export block as polyline vertices or single lines, each with
 * the layer, the element name and the piece's offset. Both world methods set the block's vertex
 * mark before writing and clear it afterwards, then record the point without the offset and store
 * it as the shared pen position. The device methods convert to world coordinates and go the same
 * way.
 */
#include "patrona/piece/PlotDrawTarget.h"

#include <cmath>

#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/ExportJob.h"
#include "patrona/piece/PlotOutput.h"
#include "plotter/exchange/KindMarks.h"

CExportDrawTarget::CExportDrawTarget(CExportBlock& block, const CDeviceMapping& view, const char* layer)
    : CDrawTarget(view), m_block(block), m_layer(layer ? layer : "")
{}

void CExportDrawTarget::SetName(const char* name)
{
    if (name)
        m_name = name;
}

void CExportDrawTarget::MarkVertex(double x, double y)
{
    m_block.VertexMark = 0;
    // The search runs to the end, so of several design points at one place the last decides the
    // mark.
    for (const Vertex& v : m_design)
        if (std::hypot(v.x - x, v.y - y) < 1e-9)
            m_block.VertexMark = v.curve ? KindMarkCurvePoint : KindMarkCorner;
}

void CExportDrawTarget::LineToWorld(double x, double y, int splineVertex)
{
    MarkVertex(x, y);
    // A single line needs its own start, taken from the pen position the previous call left.
    if (m_block.NoPolyline)
        m_block.exp_line(PathDrawState().OutputPenX + m_dx, PathDrawState().OutputPenY + m_dy, x + m_dx,
                         y + m_dy, m_layer.c_str(), 0, m_name);
    else if (splineVertex)
        m_block.exp_polyline_spline(x + m_dx, y + m_dy, m_layer.c_str(), m_name);
    else
        m_block.exp_polyline_line(x + m_dx, y + m_dy, m_layer.c_str(), m_name);
    m_written.push_back({x, y, splineVertex ? 1 : 0});
    m_block.VertexMark = 0;
    PathDrawState().OutputPenX = x;
    PathDrawState().OutputPenY = y;
}

void CExportDrawTarget::MoveToWorld(double x, double y)
{
    // The first point of the element: a polyline starts with a line to it.
    MarkVertex(x, y);
    if (!m_block.NoPolyline)
        m_block.exp_polyline_line(x + m_dx, y + m_dy, m_layer.c_str(), m_name);
    m_block.VertexMark = 0;
    m_written.push_back({x, y, 0});
    PathDrawState().OutputPenX = x;
    PathDrawState().OutputPenY = y;
}

void CExportDrawTarget::LineTo(int x, int y)
{
    LineToWorld(GetView().DeviceToWorldX(x), GetView().DeviceToWorldY(y), 0);
}

void CExportDrawTarget::MoveTo(int x, int y)
{
    MoveToWorld(GetView().DeviceToWorldX(x), GetView().DeviceToWorldY(y));
}
