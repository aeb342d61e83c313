#include "laymor/internals/BumpLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "platform/StateReset.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr double kLineTolerance = 0.001;

double ReadLength(const char* key)
{
    std::string text = platform::GetProfileString("velmora.ini", kMarkerSettingsSection, key, "0.");
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(v) ? v : 0.0;
}

void WriteLength(const char* key, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, key, text);
}

}  // namespace

BumpLineSettings& BumpSettings()
{
    static BumpLineSettings settings;
    return settings;
}
VELMORA_STATE_STRUCT(Document, BumpSettings);

double BumpMinCut() { return Marker().MinimumCutGap; }

void SetBumpLineSettings(double overCutUp, double overCutDown, double minCut)
{
    BumpSettings().BumpOverCutUp = overCutUp < kLineTolerance ? 0.0 : overCutUp;
    BumpSettings().BumpOverCutDown = overCutDown < kLineTolerance ? 0.0 : overCutDown;
    Marker().MinimumCutGap = minCut < kLineTolerance ? kLineTolerance : minCut;
}

void LoadBumpLineSettings()
{
    SetBumpLineSettings(ReadLength("BCLxOverCutUp"), ReadLength("BCLxOverCutDown"), ReadLength("BCLminCut"));
}

void SaveBumpLineSettings()
{
    WriteLength("BCLxOverCutUp", BumpSettings().BumpOverCutUp);
    WriteLength("BCLxOverCutDown", BumpSettings().BumpOverCutDown);
    WriteLength("BCLminCut", BumpMinCut());
}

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

bool cBumpLine::ApplyOverCut(double& from, double& to) const
{
    if (!m_vertical || !IsCut())
        return false;
    const BumpLineSettings& s = BumpSettings();
    const double width = Marker().MarkerWidth;
    bool extended = false;
    if (s.BumpOverCutDown > kLineTolerance && from < kLineTolerance &&
        from > kLineTolerance - s.BumpOverCutDown) {
        from = -s.BumpOverCutDown;
        extended = true;
    }
    if (s.BumpOverCutUp > kLineTolerance && to > width - kLineTolerance &&
        to < width + s.BumpOverCutUp - kLineTolerance) {
        to = width + s.BumpOverCutUp;
        extended = true;
    }
    return extended;
}

std::vector<LineStretch> cBumpLine::GetStretches(double from, double to, bool* extended)
{
    bool over = ApplyOverCut(from, to);
    if (extended != nullptr)
        *extended = over;
    const double least = IsCut() ? BumpMinCut() : kLineTolerance;
    if (to - from < least)
        return {};
    if (!IsCut())
        return {{from, to}};
    std::vector<double> gaps(2 * static_cast<std::size_t>(Marker().Items.count + 1) + 2);
    int count = FindFreeGaps(gaps.data(), GetPosition(), from, to, m_vertical ? 1 : 0);
    if (count < 0)
        return {{from, to}};
    std::vector<LineStretch> stretches;
    for (int i = 0; i < count; ++i)
        stretches.push_back(
            {gaps[2 * static_cast<std::size_t>(i) + 1], gaps[2 * static_cast<std::size_t>(i)]});
    return stretches;
}

int cBumpLinesArray::AddLine(double position, bool vertical, int flags)
{
    m_lines.emplace_back(position, vertical, flags);
    return GetSize() - 1;
}

void cBumpLinesArray::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_lines.erase(m_lines.begin() + index);
}

int cBumpLinesArray::NormalizeLines()
{
    std::vector<cBumpLine> kept;
    for (cBumpLine& line : m_lines)
        if (line.IsValidLine())
            kept.push_back(line);
    // Neighbour exchanges until a pass makes none: equal lines keep their order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const cBumpLine& a, const cBumpLine& b) { return a.CompareLines(b) < 0; });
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

namespace {

// The nearest stop below (greatest under value + 0.001) or above (smallest over
// value - 0.001, above 0.001) value, from start on.
template <class Stop>
double NearestStop(const std::vector<cBumpLine>& lines, Stop stop, double value, double start, bool below)
{
    double best = start;
    for (const cBumpLine& line : lines) {
        const double s = stop(line);
        const bool better = below ? (s < value + kLineTolerance && s > best)
                                  : (s > kLineTolerance && s > value - kLineTolerance && s < best);
        if (better)
            best = s;
    }
    return best;
}

}  // namespace

double cBumpLinesArray::NearestVerticalLeft(double x, bool inWindow)
{
    return NearestStop(
        m_lines, [&](const cBumpLine& l) { return l.GetVerticalStop(inWindow); }, x,
        inWindow ? Marker().NestingWindow.x0 : 0.0, true);
}

double cBumpLinesArray::NearestVerticalRight(double x, bool inWindow)
{
    return NearestStop(
        m_lines, [&](const cBumpLine& l) { return l.GetVerticalStop(inWindow); }, x,
        inWindow ? Marker().NestingWindow.x1 : Marker().MarkerLength, false);
}

double cBumpLinesArray::NearestHorizontalBelow(double y, bool inWindow)
{
    return NearestStop(
        m_lines, [&](const cBumpLine& l) { return l.GetHorizontalStop(inWindow); }, y,
        inWindow ? Marker().NestingWindow.y0 : 0.0, true);
}

double cBumpLinesArray::NearestHorizontalAbove(double y, bool inWindow)
{
    return NearestStop(
        m_lines, [&](const cBumpLine& l) { return l.GetHorizontalStop(inWindow); }, y,
        inWindow ? Marker().NestingWindow.y1 : Marker().MarkerWidth, false);
}

int cBumpLinesArray::GetLineCell(double* left, double* bottom, double* right, double* top, int itemIndex)
{
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool found = false;
    if (itemIndex >= 0) {
        if (const PlacedItem* item = ItemAt(itemIndex)) {
            x0 = item->minX;
            y0 = item->minY;
            x1 = item->maxX;
            y1 = item->maxY;
            found = true;
        }
    } else {
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            if ((item.flags & ItemSelected) == 0 || item.piece == nullptr)
                continue;
            x0 = found ? std::min<double>(x0, item.minX) : item.minX;
            y0 = found ? std::min<double>(y0, item.minY) : item.minY;
            x1 = found ? std::max<double>(x1, item.maxX) : item.maxX;
            y1 = found ? std::max<double>(y1, item.maxY) : item.maxY;
            found = true;
        }
    }
    if (found) {
        *left = NearestVerticalLeft(x0, true);
        *bottom = NearestHorizontalBelow(y0, true);
        *right = NearestVerticalRight(x1, true);
        *top = NearestHorizontalAbove(y1, true);
    } else {
        *left = w.x0;
        *bottom = w.y0;
        *right = w.x1;
        *top = w.y1;
    }
    int bits = 0;
    if (*left > w.x0 + kLineTolerance)
        bits |= CellLeftLine;
    if (*bottom > w.y0 + kLineTolerance)
        bits |= CellBottomLine;
    if (*right < w.x1 - kLineTolerance)
        bits |= CellRightLine;
    if (*top < w.y1 - kLineTolerance)
        bits |= CellTopLine;
    return bits;
}

int cBumpLinesArray::FindNearestLine(double x, double y, double* distance)
{
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < GetSize(); ++i) {
        cBumpLine& line = m_lines[static_cast<std::size_t>(i)];
        if (!line.IsValidLine() || !line.IsShown())
            continue;
        double d = std::fabs(line.GetPosition() - (line.IsVertical() ? x : y));
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (distance != nullptr)
        *distance = bestDistance;
    return best;
}

int cBumpLinesArray::ShowAllLines(bool shown)
{
    for (cBumpLine& line : m_lines)
        line.SetShown(shown);
    return GetSize();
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
