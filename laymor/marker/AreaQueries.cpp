#include "laymor/marker/AreaQueries.h"

#include <algorithm>
#include <cmath>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placement.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// The outer outline's own area, holes not taken off.
double OuterArea(const PieceRecord* outline)
{
    const int n = outline->pointCount;
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        const InterfacePoint& p = outline->points[static_cast<std::size_t>(i)];
        const InterfacePoint& q = outline->points[static_cast<std::size_t>((i + 1) % n)];
        s += (q.x - p.x) * (q.y + p.y);
    }
    return std::fabs(s) / 2.0;
}

// One edge's share of the integral of y clamped to [y0, y1] over x clamped to [x0, x1].
double EdgeIntegral(InterfacePoint a, InterfacePoint b, double x0, double y0, double x1, double y1)
{
    auto clampX = [&](double x) { return std::clamp(x, x0, x1); };
    double dx = clampX(b.x) - clampX(a.x);
    if (std::fabs(dx) < kTolerance)
        return 0.0;
    auto inside = [&](const InterfacePoint& p) {
        return p.x > x0 - kTolerance && p.x < x1 + kTolerance && p.y > y0 - kTolerance &&
               p.y < y1 + kTolerance;
    };
    if (inside(a) && inside(b))
        return dx * (a.y + b.y) / 2.0;
    if (a.y < y0 + kTolerance && b.y < y0 + kTolerance)
        return dx * y0;
    if (a.y > y1 - kTolerance && b.y > y1 - kTolerance)
        return dx * y1;

    // Cut the edge back to the x range along its own line.
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (std::fabs(b.x - a.x) < kTolerance * length)
        return 0.0;
    auto yAt = [&](double x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
    InterfacePoint p = a, q = b;
    if (p.x > x1)
        p = {x1, yAt(x1)};
    else if (p.x < x0)
        p = {x0, yAt(x0)};
    if (q.x > x1)
        q = {x1, yAt(x1)};
    else if (q.x < x0)
        q = {x0, yAt(x0)};
    dx = q.x - p.x;
    auto within = [&](double y) { return y > y0 - kTolerance && y < y1 + kTolerance; };
    if (within(p.y) && within(q.y))
        return dx * (p.y + q.y) / 2.0;
    if (p.y < y0 + kTolerance && q.y < y0 + kTolerance)
        return dx * y0;
    if (p.y > y1 - kTolerance && q.y > y1 - kTolerance)
        return dx * y1;
    if (std::fabs(q.y - p.y) < kTolerance * length)
        return 0.0;
    // Each end beyond a horizontal border moves along the line onto it; the run it leaves
    // lies along that border.
    auto xAt = [&](double y) { return p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y); };
    double sum = 0.0;
    InterfacePoint s = p, e = q;
    for (InterfacePoint* end : {&s, &e}) {
        double border = end->y > y1 ? y1 : end->y < y0 ? y0 : end->y;
        if (border == end->y)
            continue;
        double x = xAt(border);
        double run = end == &s ? x - end->x : end->x - x;
        sum += run * border;
        *end = {x, border};
    }
    sum += (e.x - s.x) * (s.y + e.y) / 2.0;
    return sum;
}

template <class Item>
bool BoxTouches(const Item& item, double x0, double y0, double x1, double y1)
{
    return !(item.maxX < x0 || item.maxY < y0 || item.minX > x1 || item.minY > y1);
}

enum class BoxPlace { Outside, Inside, Cut };

// Where an outline's box lies against the rectangle: wholly outside (touching counts as
// outside), inside within the tolerance, or cut by a border.
BoxPlace PlaceOfBox(double minX, double minY, double maxX, double maxY, double x0, double y0, double x1,
                    double y1)
{
    if (minX >= x1 || minY >= y1 || maxX <= x0 || maxY <= y0)
        return BoxPlace::Outside;
    if (minX >= x0 - kTolerance && maxX <= x1 + kTolerance && minY >= y0 - kTolerance &&
        maxY <= y1 + kTolerance)
        return BoxPlace::Inside;
    return BoxPlace::Cut;
}

// The area an outline wholly inside the rectangle covers: a holed outline covers its
// outer outline's area, as the edge integral measures it.
double WholeOutlineArea(const PieceRecord* outline)
{
    return outline->holeCount > 0 ? OuterArea(outline) : outline->area;
}

// Whether a record placed by `t` lies wholly inside the rectangle, told from its four
// extreme points without placing the outline. The placed corners of the record's own box
// hold the placed outline; the placed extreme points are points of it. A mirror turns the
// outline about the middle of its placed height, which leaves its box where it was. False
// also when it cannot be told so cheaply; the caller then clips the placed outline.
bool PlacedRecordInside(const PieceRecord* record, const PlacementTransform& t, double x0, double y0,
                        double x1, double y1)
{
    const int n = record->pointCount;
    if (n <= 0 || n > static_cast<int>(record->points.size()))
        return false;
    const std::int32_t indices[4] = {record->minXIndex, record->minYIndex, record->maxXIndex,
                                     record->maxYIndex};
    for (std::int32_t i : indices)
        if (i < 0 || i >= n)
            return false;
    const InterfacePoint* pts = record->Points();
    double sine, cosine;
    PlacementSinCos(tfNormAngle(t.angle), &sine, &cosine);
    double outerX[4] = {pts[indices[0]].x, pts[indices[2]].x, pts[indices[2]].x, pts[indices[0]].x};
    double outerY[4] = {pts[indices[1]].y, pts[indices[1]].y, pts[indices[3]].y, pts[indices[3]].y};
    double innerX[4], innerY[4];
    for (int k = 0; k < 4; ++k) {
        innerX[k] = pts[indices[k]].x;
        innerY[k] = pts[indices[k]].y;
    }
    PlacementTransform unmirrored = t;
    unmirrored.flipped = 0;
    ApplyPlacementSinCos(outerX, outerY, 4, &unmirrored, sine, cosine, 0);
    ApplyPlacementSinCos(innerX, innerY, 4, &unmirrored, sine, cosine, 0);
    double ox0, ox1, oy0, oy1, ix0, ix1, iy0, iy1;
    tfMinMax(4, outerX, &ox0, &ox1);
    tfMinMax(4, outerY, &oy0, &oy1);
    tfMinMax(4, innerX, &ix0, &ix1);
    tfMinMax(4, innerY, &iy0, &iy1);
    // The placed box lies between the two: inside when the outer one is, and not outside
    // while the inner one is not.
    return PlaceOfBox(ox0, oy0, ox1, oy1, x0, y0, x1, y1) == BoxPlace::Inside &&
           PlaceOfBox(ix0, iy0, ix1, iy1, x0, y0, x1, y1) != BoxPlace::Outside;
}

}  // namespace

double ClippedOutlineArea(const PieceRecord* outline, double x0, double y0, double x1, double y1)
{
    if (outline == nullptr || outline->pointCount <= 0)
        return 0.0;
    const int n = outline->pointCount;
    const InterfacePoint* pts = outline->Points();
    const double minX = pts[outline->minXIndex].x, minY = pts[outline->minYIndex].y;
    const double maxX = pts[outline->maxXIndex].x, maxY = pts[outline->maxYIndex].y;
    switch (PlaceOfBox(minX, minY, maxX, maxY, x0, y0, x1, y1)) {
    case BoxPlace::Outside: return 0.0;
    case BoxPlace::Inside: return WholeOutlineArea(outline);
    case BoxPlace::Cut: break;
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += EdgeIntegral(pts[i], pts[(i + 1) % n], x0, y0, x1, y1);
    return std::fabs(sum);
}

double GetItemAreaInRect(int index, double x0, double y0, double x1, double y1, int boxMode)
{
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return 0.0;
    if (boxMode)
        return std::max(0.0, std::min<double>(item->maxY, y1) - std::max<double>(item->minY, y0)) *
               std::max(0.0, std::min<double>(item->maxX, x1) - std::max<double>(item->minX, x0));
    // An outline wholly inside covers its record's area, rotation and mirror leaving it as
    // it is: no need to place it point by point.
    const PieceRecord* record = ItemOutlineRecord(index, 0);
    if (record == nullptr)
        return 0.0;
    if (PlacedRecordInside(record, item->transform, x0, y0, x1, y1))
        return WholeOutlineArea(record);
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return 0.0;
    double area = 0.0;
    if (GetPlacedOutline(scratch, index, 0))
        area = ClippedOutlineArea(scratch, x0, y0, x1, y1);
    ReleaseScratchPiece();
    return area;
}

double SumItemAreaInRect(int which, double x0, double y0, double x1, double y1, int boxMode)
{
    const MarkerState& m = Marker();
    // Items wholly beyond the active window do not count (GetItemOutsideSide), tested here
    // rather than called for item after item.
    const NestingWindowValues w = m.NestingWindow;
    double sum = 0.0;
    const ItemScanEntry* entries = ScanEntries();
    const PlacedItem* items = m.Items.items.data();
    const int count = m.Items.count;
    // The rectangle's own test comes first: on a large marker nearly every item lies beyond
    // it, and told by its scan entry alone the scan runs at the pace the entries stream in
    // (with the window and the selection asked first, twice as slow on 1,500 items and 2.4
    // times on 6,000).
    for (int i = 0; i < count; ++i) {
        if (!BoxTouches(entries[i], x0, y0, x1, y1))
            continue;
        const PlacedItem& item = items[i];
        if (w.active && (item.maxX < w.x0 || item.maxY < w.y0 || item.minX > w.x1 || item.minY > w.y1))
            continue;
        bool selected = (item.flags & ItemSelected) != 0;
        if ((which == 1 && !selected) || (which == 0 && selected))
            continue;
        sum += GetItemAreaInRect(i, x0, y0, x1, y1, boxMode);
    }
    return sum;
}

double GetFreeAreaInRect(double x0, double y0, double x1, double y1)
{
    double wx0, wy0, wx1, wy1;
    GetWorkingArea(&wx0, &wy0, &wx1, &wy1);
    double area = (std::min(x1, wx1) - std::max(x0, wx0)) * (std::min(y1, wy1) - std::max(y0, wy0));
    return area - SumItemAreaInRect(-1, x0, y0, x1, y1, 0);
}

namespace {

bool SelectionExtents(double* x0, double* y0, double* x1, double* y1)
{
    const MarkerState& m = Marker();
    bool any = false;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!(item.flags & ItemSelected))
            continue;
        if (!any) {
            *x0 = item.minX;
            *y0 = item.minY;
            *x1 = item.maxX;
            *y1 = item.maxY;
        } else {
            *x0 = std::min<double>(*x0, item.minX);
            *y0 = std::min<double>(*y0, item.minY);
            *x1 = std::max<double>(*x1, item.maxX);
            *y1 = std::max<double>(*y1, item.maxY);
        }
        any = true;
    }
    return any;
}

void PushAhead(double& lo, double& hi, double direction)
{
    double w = hi - lo;
    if (direction > kTolerance) {
        lo += 0.2 * w;
        hi += 0.4 * w;
    } else if (direction < -kTolerance) {
        lo -= 0.4 * w;
        hi -= 0.2 * w;
    }
}

}  // namespace

double GetNeighbourhoodDensity(int index, int extendX, int extendY, double angle, int gridCount, int boxMode)
{
    const MarkerState& m = Marker();
    int grid = m.NestingBusyState != 0 && gridCount >= 1 ? gridCount : 1;
    double x0, y0, x1, y1;
    if (index == -1) {
        if (!SelectionExtents(&x0, &y0, &x1, &y1))
            return 0.0;
    } else {
        const PlacedItem* item = ItemAt(index);
        if (item == nullptr)
            return 0.0;
        x0 = item->minX;
        y0 = item->minY;
        x1 = item->maxX;
        y1 = item->maxY;
    }
    if (x1 - x0 < kTolerance || y1 - y0 < kTolerance)
        return 0.0;
    const double c = std::cos(angle), s = std::sin(angle);
    if (extendX)
        PushAhead(x0, x1, c);
    if (extendY)
        PushAhead(y0, y1, s);
    double wx0, wy0, wx1, wy1;
    GetWorkingArea(&wx0, &wy0, &wx1, &wy1);
    const double cellW = (x1 - x0) / grid, cellH = (y1 - y0) / grid;
    const int leadCol = c > 0.0 ? grid - 1 : 0;
    const int leadRow = s > 0.0 ? grid - 1 : 0;
    double occupied = 0.0;
    int counted = 0;
    for (int row = 0; row < grid; ++row) {
        for (int col = 0; col < grid; ++col) {
            double cx0 = x0 + col * cellW, cy0 = y0 + row * cellH;
            double cx1 = cx0 + cellW, cy1 = cy0 + cellH;
            double area;
            if (grid == 1 || (col == leadCol && row == leadRow)) {
                area = SumItemAreaInRect(-1, cx0, cy0, cx1, cy1, boxMode);
            } else {
                area = SumItemAreaInRect(1, cx0, cy0, cx1, cy1, boxMode);
                if (area < kTolerance)
                    continue;
                area += SumItemAreaInRect(0, cx0, cy0, cx1, cy1, boxMode);
            }
            ++counted;
            if (area > kTolerance) {
                // What of the pushed box lies outside the window counts as occupied.
                if (col == 0 && x0 < wx0)
                    area += (wx0 - x0) * cellH;
                if (row == 0 && y0 < wy0)
                    area += (wy0 - y0) * cellW;
                if (col == grid - 1 && x1 > wx1 && m.NestingBusyState == 0)
                    area += cellH * (x1 - wx1);
                if (row == grid - 1 && y1 > wy1)
                    area += cellW * (y1 - wy1);
            }
            occupied += area;
        }
    }
    if (counted == 0)
        return 0.0;
    return occupied / (counted * cellW * cellH);
}

int GetItemLineInterval(Interval* interval, double position, double from, double to, int index, int vertical)
{
    *interval = Interval{};
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr || item->piece == nullptr)
        return 0;
    const double alongLo = vertical ? item->minY : item->minX, alongHi = vertical ? item->maxY : item->maxX;
    const double acrossLo = vertical ? item->minX : item->minY, acrossHi = vertical ? item->maxX : item->maxY;
    if (alongHi < from || alongLo > to || position < acrossLo || position > acrossHi)
        return 0;
    bool any = false;
    auto add = [&](double v) {
        if (!any) {
            interval->lo = interval->hi = v;
            any = true;
        } else {
            interval->lo = std::min(interval->lo, v);
            interval->hi = std::max(interval->hi, v);
        }
    };
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch != nullptr && GetPlacedOutline(scratch, index, 0)) {
        const int n = scratch->pointCount;
        for (int i = 0; i < n; ++i) {
            const InterfacePoint& p = scratch->points[static_cast<std::size_t>(i)];
            const InterfacePoint& q = scratch->points[static_cast<std::size_t>((i + 1) % n)];
            double pa = vertical ? p.y : p.x, qa = vertical ? q.y : q.x;  // along the line
            double pc = vertical ? p.x : p.y, qc = vertical ? q.x : q.y;  // across it
            if (position < std::min(pc, qc) || position > std::max(pc, qc))
                continue;
            if (std::fabs(qc - pc) >= kTolerance) {
                add(pa + (qa - pa) * (position - pc) / (qc - pc));
            } else {
                add(pa);
                add(qa);
            }
        }
    }
    if (scratch != nullptr)
        ReleaseScratchPiece();
    if (!any) {
        interval->lo = alongLo;
        interval->hi = alongHi;
    }
    return interval->hi - interval->lo >= kTolerance ? 2 : 1;
}

int CompareIntervals(const Interval& a, const Interval& b)
{
    if (a.lo < b.lo)
        return -1;
    if (a.lo > b.lo)
        return 1;
    if (a.hi < b.hi)
        return -1;
    if (a.hi > b.hi)
        return 1;
    return 0;
}

}  // namespace laymor
