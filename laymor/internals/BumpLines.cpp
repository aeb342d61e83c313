#include "laymor/internals/BumpLines.h"

#include <cmath>

#include "laymor/marker/MarkerState.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {
constexpr double kLineTolerance = 0.001;
}  // namespace

double cBumpLine::GetPosition()
{
    const MarkerState& m = Marker();
    const double extent = m_vertical ? m.MarkerLength : m.MarkerWidth;
    if (m_position < 0.0 || m_position > extent)
        m_position = 0.0;
    return m_position;
}

void cBumpLine::ShiftPosition(double dx, bool vertical)
{
    if (m_vertical == vertical)
        m_position += dx;
}

double cBumpLine::GetVerticalStop(bool honourNoBump) const
{
    if (!m_vertical || !IsShown() || (honourNoBump && !IsBump()))
        return 0.0;
    return m_position;
}

double cBumpLine::GetHorizontalStop(bool honourNoBump) const
{
    if (m_vertical || !IsShown() || (honourNoBump && !IsBump()))
        return 0.0;
    return m_position;
}

int cBumpLine::CompareLines(const cBumpLine& other) const
{
    if (IsCut() != other.IsCut())
        return IsCut() ? 1 : -1;
    if (m_vertical != other.m_vertical)
        return m_vertical ? -1 : 1;
    if (other.m_position - m_position > kLineTolerance)
        return -1;
    if (m_position - other.m_position > kLineTolerance)
        return 1;
    return 0;
}

int cBumpLinesArray::AddLine(double position, bool vertical, int flags)
{
    m_lines.emplace_back(position, vertical, flags);
    return GetSize() - 1;
}

int cBumpLinesArray::NormalizeLines()
{
    std::vector<cBumpLine> kept;
    for (cBumpLine& line : m_lines)
        if (line.IsValidLine())
            kept.push_back(line);
    // Neighbour exchanges until a pass makes none: equal lines keep their order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t i = 1; i < kept.size(); ++i)
            if (kept[i - 1].CompareLines(kept[i]) > 0) {
                std::swap(kept[i - 1], kept[i]);
                swapped = true;
            }
    }
    m_lines.clear();
    for (cBumpLine& line : kept) {
        if (!m_lines.empty()) {
            cBumpLine& last = m_lines.back();
            if (last.IsVertical() == line.IsVertical() &&
                std::fabs(last.GetPosition() - line.GetPosition()) <= kLineTolerance) {
                last.SetShown(last.IsShown() || line.IsShown());
                last.SetCut(last.IsCut() || line.IsCut());
                last.SetNoBump(!last.IsBump() && !line.IsBump());
                continue;
            }
        }
        m_lines.push_back(line);
    }
    return GetSize();
}

double cBumpLinesArray::NearestVerticalLeft(double x, bool inWindow)
{
    double best = inWindow ? Marker().NestingWindow.x0 : 0.0;
    for (const cBumpLine& line : m_lines) {
        const double stop = line.GetVerticalStop(inWindow);
        if (stop < x + kLineTolerance && stop > best)
            best = stop;
    }
    return best;
}

double cBumpLinesArray::NearestVerticalRight(double x, bool inWindow)
{
    double best = inWindow ? Marker().NestingWindow.x1 : Marker().MarkerLength;
    for (const cBumpLine& line : m_lines) {
        const double stop = line.GetVerticalStop(inWindow);
        if (stop > kLineTolerance && stop > x - kLineTolerance && stop < best)
            best = stop;
    }
    return best;
}

double cBumpLinesArray::NearestHorizontalBelow(double y, bool inWindow)
{
    double best = inWindow ? Marker().NestingWindow.y0 : 0.0;
    for (const cBumpLine& line : m_lines) {
        const double stop = line.GetHorizontalStop(inWindow);
        if (stop < y + kLineTolerance && stop > best)
            best = stop;
    }
    return best;
}

double cBumpLinesArray::NearestHorizontalAbove(double y, bool inWindow)
{
    double best = inWindow ? Marker().NestingWindow.y1 : Marker().MarkerWidth;
    for (const cBumpLine& line : m_lines) {
        const double stop = line.GetHorizontalStop(inWindow);
        if (stop > kLineTolerance && stop > y - kLineTolerance && stop < best)
            best = stop;
    }
    return best;
}

cBumpLinesArray& BumpLines()
{
    static cBumpLinesArray lines;
    return lines;
}

namespace {
void ResetBumpLines() { BumpLines().RemoveAllLines(); }
}  // namespace
VELMORA_STATE_RESET(Document, ResetBumpLines);

}  // namespace laymor
