#include "laymor/marker/AreaQueries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/ItemReads.h"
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

namespace {

// The pushed box and its grid of cells, as the density reads them.
struct DensityGrid {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    double cellW = 0.0, cellH = 0.0;
    double wx0 = 0.0, wy0 = 0.0, wx1 = 0.0, wy1 = 0.0;
    int grid = 1;
    bool countRightOutside = false;  // the box's part right of the window counts (not while nesting)

    double CellX0(int col) const { return x0 + col * cellW; }
    double CellY0(int row) const { return y0 + row * cellH; }
    // What of the pushed box lies outside the window counts as occupied, for cells
    // on the box's edges.
    double OutsideShare(int col, int row) const
    {
        double extra = 0.0;
        if (col == 0 && x0 < wx0)
            extra += (wx0 - x0) * cellH;
        if (row == 0 && y0 < wy0)
            extra += (wy0 - y0) * cellW;
        if (col == grid - 1 && x1 > wx1 && countRightOutside)
            extra += cellH * (x1 - wx1);
        if (row == grid - 1 && y1 > wy1)
            extra += cellW * (y1 - wy1);
        return extra;
    }
};

struct DensitySum {
    double occupied = 0.0;
    int counted = 0;
};

// The cells [lo, hi] of one axis that a span meets, or an empty range.
void CellsMet(double origin, double cell, int grid, double lo, double hi, int* first, int* last)
{
    *first = std::max(0, static_cast<int>(std::floor((lo - origin) / cell)) - 1);
    *last = std::min(grid - 1, static_cast<int>(std::floor((hi - origin) / cell)) + 1);
}

double Overlap(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// One selected item by its box: the cells it meets fall into at most three kinds a side
// (first, inner, last), each kind covering the same share of its cells, so each block of
// cells of one kind by one kind is summed at once; the same sums as cell by cell.
void SumSingleBoxSelection(const DensityGrid& g, const PlacedItem& sel, int leadCol, int leadRow,
                           DensitySum* out)
{
    int c0, c1, r0, r1;
    CellsMet(g.x0, g.cellW, g.grid, sel.minX, sel.maxX, &c0, &c1);
    CellsMet(g.y0, g.cellH, g.grid, sel.minY, sel.maxY, &r0, &r1);
    struct Run {
        int from, to;
        double share;  // the selected box's extent within one cell of the run
    };
    // The first and the last cell the box meets, and the full cells between them.
    auto runs = [](int lo, int hi, auto&& extent) {
        std::vector<Run> v;
        int first = -1, last = -1;
        for (int i = lo; i <= hi; ++i)
            if (extent(i) > 0.0) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0)
            return v;
        v.push_back({first, first, extent(first)});
        if (last - first > 1)
            v.push_back({first + 1, last - 1, extent(first + 1)});
        if (last > first)
            v.push_back({last, last, extent(last)});
        return v;
    };
    const std::vector<Run> cols = runs(c0, c1, [&](int c) {
        const double a = g.CellX0(c);
        return Overlap(a, a + g.cellW, sel.minX, sel.maxX);
    });
    const std::vector<Run> rows = runs(r0, r1, [&](int r) {
        const double a = g.CellY0(r);
        return Overlap(a, a + g.cellH, sel.minY, sel.maxY);
    });
    for (const Run& rc : rows) {
        for (const Run& cc : cols) {
            if (cc.share * rc.share < kTolerance)
                continue;
            const int nc = cc.to - cc.from + 1, nr = rc.to - rc.from + 1;
            int n = nc * nr;
            const double bx0 = g.CellX0(cc.from), bx1 = g.CellX0(cc.to) + g.cellW;
            const double by0 = g.CellY0(rc.from), by1 = g.CellY0(rc.to) + g.cellH;
            double area = nc * cc.share * nr * rc.share + SumItemAreaInRect(0, bx0, by0, bx1, by1, 1);
            // The outside shares of the block's cells on the box's first and last column
            // and row.
            if (cc.from == 0 && g.x0 < g.wx0)
                area += nr * (g.wx0 - g.x0) * g.cellH;
            if (rc.from == 0 && g.y0 < g.wy0)
                area += nc * (g.wy0 - g.y0) * g.cellW;
            if (cc.to == g.grid - 1 && g.x1 > g.wx1 && g.countRightOutside)
                area += nr * g.cellH * (g.x1 - g.wx1);
            if (rc.to == g.grid - 1 && g.y1 > g.wy1)
                area += nc * g.cellW * (g.y1 - g.wy1);
            if (leadCol >= cc.from && leadCol <= cc.to && leadRow >= rc.from && leadRow <= rc.to) {
                // The leading cell is summed over all items on its own.
                const double lx0 = g.CellX0(leadCol), ly0 = g.CellY0(leadRow);
                area -= cc.share * rc.share +
                        SumItemAreaInRect(0, lx0, ly0, lx0 + g.cellW, ly0 + g.cellH, 1) +
                        g.OutsideShare(leadCol, leadRow);
                --n;
            }
            out->occupied += area;
            out->counted += n;
        }
    }
}

// The area of an outline inside a small rectangle, measured from the rectangle's own
// corner: on cells not much larger than the tolerance, the clipped area's rules (edges
// shorter than it left out, heights taken from the marker's origin) would count
// hundredfold a cell's area, or none of it.
double OutlineAreaInCell(const PieceRecord* outline, double x0, double y0, double x1, double y1)
{
    const int n = outline->pointCount;
    const double h = y1 - y0;
    // The integral of the height above y0, clamped to the cell, along a line over [a, b].
    auto strip = [&](double ax, double ay, double bx, double by) {
        const double dx = bx - ax;
        if (dx == 0.0)
            return 0.0;
        double ya = ay - y0, yb = by - y0;
        // Pieces of the line below 0, within [0, h] and above h.
        double ts[4] = {0.0, 1.0, 1.0, 1.0};
        int k = 1;
        if ((ya < 0.0) != (yb < 0.0))
            ts[k++] = ya / (ya - yb);
        if ((ya > h) != (yb > h))
            ts[k++] = (ya - h) / (ya - yb);
        ts[k++] = 1.0;
        std::sort(ts, ts + k);
        double sum = 0.0;
        for (int i = 0; i + 1 < k; ++i) {
            const double t0 = ts[i], t1 = ts[i + 1];
            if (t1 <= t0)
                continue;
            const double u0 = std::clamp(ya + (yb - ya) * t0, 0.0, h),
                         u1 = std::clamp(ya + (yb - ya) * t1, 0.0, h);
            sum += (t1 - t0) * dx * (u0 + u1) / 2;
        }
        return sum;
    };
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const InterfacePoint& p = outline->points[static_cast<std::size_t>(i)];
        const InterfacePoint& q = outline->points[static_cast<std::size_t>((i + 1) % n)];
        const double lo = std::min(p.x, q.x), hi = std::max(p.x, q.x);
        if (hi <= x0 || lo >= x1 || hi == lo)
            continue;
        // The edge cut to the cell's x range.
        const double ta = (std::clamp(p.x, x0, x1) - p.x) / (q.x - p.x);
        const double tb = (std::clamp(q.x, x0, x1) - p.x) / (q.x - p.x);
        sum += strip(p.x + (q.x - p.x) * ta, p.y + (q.y - p.y) * ta, p.x + (q.x - p.x) * tb,
                     p.y + (q.y - p.y) * tb);
    }
    return std::fabs(sum);
}

// One selected item by its outline: the outline is placed once, and only the cells its
// edges pass through are measured; a cell no edge reaches lies wholly inside or wholly
// outside, covered whole or not at all.
// The leading cell is measured here too; false when the outline cannot be placed.
bool SumSingleOutlineSelection(const DensityGrid& g, int index, int leadCol, int leadRow, bool otherCells,
                               DensitySum* out)
{
    const ScratchPiece scratch;
    PieceRecord* outline = scratch.get();
    if (outline == nullptr || !GetPlacedOutline(outline, index, 0) || outline->pointCount < 3)
        return false;
    const int n = outline->pointCount;
    const std::vector<InterfacePoint>& pts = outline->points;
    const PlacedItem& sel = *ItemAt(index);
    {
        const double lx0 = g.CellX0(leadCol), ly0 = g.CellY0(leadRow);
        double area = OutlineAreaInCell(outline, lx0, ly0, lx0 + g.cellW, ly0 + g.cellH) +
                      SumItemAreaInRect(0, lx0, ly0, lx0 + g.cellW, ly0 + g.cellH, 0);
        if (area > kTolerance)
            area += g.OutsideShare(leadCol, leadRow);
        out->occupied += area;
        ++out->counted;
    }
    if (!otherCells)
        return true;
    int c0, c1, r0, r1;
    CellsMet(g.x0, g.cellW, g.grid, sel.minX, sel.maxX, &c0, &c1);
    CellsMet(g.y0, g.cellH, g.grid, sel.minY, sel.maxY, &r0, &r1);
    // The outline may reach past the item's kept box.
    for (int i = 0; i < n; ++i) {
        const InterfacePoint& p = pts[static_cast<std::size_t>(i)];
        int a0, a1, b0, b1;
        CellsMet(g.x0, g.cellW, g.grid, p.x, p.x, &a0, &a1);
        CellsMet(g.y0, g.cellH, g.grid, p.y, p.y, &b0, &b1);
        c0 = std::min(c0, a0);
        c1 = std::max(c1, a1);
        r0 = std::min(r0, b0);
        r1 = std::max(r1, b1);
    }
    if (c0 > c1 || r0 > r1)
        return true;
    const int nc = c1 - c0 + 1, nr = r1 - r0 + 1;
    std::vector<unsigned char> crossed(static_cast<std::size_t>(nc) * static_cast<std::size_t>(nr), 0);
    auto column = [&](double x) { return static_cast<int>(std::floor((x - g.x0) / g.cellW)); };
    for (int i = 0; i < n; ++i) {
        const InterfacePoint& p = pts[static_cast<std::size_t>(i)];
        const InterfacePoint& q = pts[static_cast<std::size_t>((i + 1) % n)];
        const int rLo = std::max(r0, static_cast<int>(std::floor((std::min(p.y, q.y) - g.y0) / g.cellH)) - 1);
        const int rHi = std::min(r1, static_cast<int>(std::floor((std::max(p.y, q.y) - g.y0) / g.cellH)) + 1);
        for (int row = rLo; row <= rHi; ++row) {
            // The part of the edge within the row's band, widened by the tolerance.
            const double b0 = g.CellY0(row) - kTolerance, b1 = g.CellY0(row) + g.cellH + kTolerance;
            double xa = std::min(p.x, q.x), xb = std::max(p.x, q.x);
            if (std::fabs(q.y - p.y) > 1e-12) {
                double t0 = (b0 - p.y) / (q.y - p.y), t1 = (b1 - p.y) / (q.y - p.y);
                if (t0 > t1)
                    std::swap(t0, t1);
                t0 = std::max(t0, 0.0);
                t1 = std::min(t1, 1.0);
                if (t0 > t1)
                    continue;
                const double ea = p.x + t0 * (q.x - p.x), eb = p.x + t1 * (q.x - p.x);
                xa = std::min(ea, eb);
                xb = std::max(ea, eb);
            } else if (p.y < b0 || p.y > b1) {
                continue;
            }
            const int from = std::max(c0, column(xa - kTolerance) - 1),
                      to = std::min(c1, column(xb + kTolerance) + 1);
            unsigned char* line = &crossed[static_cast<std::size_t>(row - r0) * static_cast<std::size_t>(nc)];
            for (int col = from; col <= to; ++col)
                line[col - c0] = 1;
        }
    }
    // Other items add their share only where some of them lie.
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    bool others = false;
    for (int i = 0; i < m.Items.count && !others; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if ((item.flags & ItemSelected) ||
            (w.active && (item.maxX < w.x0 || item.maxY < w.y0 || item.minX > w.x1 || item.minY > w.y1)))
            continue;
        others = !(item.maxX < g.x0 || item.maxY < g.y0 || item.minX > g.x1 || item.minY > g.y1);
    }
    std::vector<double> xs;
    for (int row = r0; row <= r1; ++row) {
        const double cy0 = g.CellY0(row), cy1 = cy0 + g.cellH, yc = cy0 + g.cellH / 2;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            const InterfacePoint& p = pts[static_cast<std::size_t>(i)];
            const InterfacePoint& q = pts[static_cast<std::size_t>((i + 1) % n)];
            if ((p.y > yc) != (q.y > yc))
                xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
        }
        std::sort(xs.begin(), xs.end());
        std::size_t passed = 0;
        const unsigned char* line =
            &crossed[static_cast<std::size_t>(row - r0) * static_cast<std::size_t>(nc)];
        for (int col = c0; col <= c1; ++col) {
            if (col == leadCol && row == leadRow)
                continue;
            const double cx0 = g.CellX0(col), cx1 = cx0 + g.cellW;
            double area;
            if (line[col - c0]) {
                area = OutlineAreaInCell(outline, cx0, cy0, cx1, cy1);
            } else {
                const double xc = cx0 + g.cellW / 2;
                while (passed < xs.size() && xs[passed] < xc)
                    ++passed;
                area = passed % 2 ? (cx1 - cx0) * (cy1 - cy0) : 0.0;
            }
            if (area < kTolerance)
                continue;
            if (others)
                area += SumItemAreaInRect(0, cx0, cy0, cx1, cy1, 0);
            ++out->counted;
            if (area > kTolerance)
                area += g.OutsideShare(col, row);
            out->occupied += area;
        }
    }
    return true;
}

}  // namespace

double GetNeighbourhoodDensity(int index, int extendX, int extendY, double angle, int gridCount, int boxMode)
{
    const MarkerState& m = Marker();
    DensityGrid g;
    g.grid = m.NestingBusyState != 0 && gridCount >= 1 ? gridCount : 1;
    g.countRightOutside = m.NestingBusyState == 0;
    double& x0 = g.x0;
    double& y0 = g.y0;
    double& x1 = g.x1;
    double& y1 = g.y1;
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
    // Only items meeting the pushed box count.
    NoteItemsRead(x0, y0, x1, y1, kTolerance);
    GetWorkingArea(&g.wx0, &g.wy0, &g.wx1, &g.wy1);
    const int grid = g.grid;
    g.cellW = (x1 - x0) / grid;
    g.cellH = (y1 - y0) / grid;
    const int leadCol = c > 0.0 ? grid - 1 : 0;
    const int leadRow = s > 0.0 ? grid - 1 : 0;
    DensitySum sum;
    auto leading = [&]() {
        const double cx0 = g.CellX0(leadCol), cy0 = g.CellY0(leadRow);
        double area = SumItemAreaInRect(-1, cx0, cy0, cx0 + g.cellW, cy0 + g.cellH, boxMode);
        if (area > kTolerance)
            area += g.OutsideShare(leadCol, leadRow);
        sum.occupied += area;
        ++sum.counted;
    };
    if (grid == 1) {
        leading();
        return sum.occupied / (g.cellW * g.cellH);
    }
    // A cell other than the leading one counts only where the selection covers at least
    // the threshold of it: never in cells the selected boxes miss, and in none at all when
    // the cells are smaller than that (an outline covers no more of a cell than the cell).
    const NestingWindowValues& w = m.NestingWindow;
    int selected = 0, only = -1;
    double sx0 = 0.0, sy0 = 0.0, sx1 = 0.0, sy1 = 0.0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!(item.flags & ItemSelected))
            continue;
        if (w.active && (item.maxX < w.x0 || item.maxY < w.y0 || item.minX > w.x1 || item.minY > w.y1))
            continue;
        sx0 = selected ? std::min<double>(sx0, item.minX) : item.minX;
        sy0 = selected ? std::min<double>(sy0, item.minY) : item.minY;
        sx1 = selected ? std::max<double>(sx1, item.maxX) : item.maxX;
        sy1 = selected ? std::max<double>(sy1, item.maxY) : item.maxY;
        only = i;
        ++selected;
    }
    const bool otherCells = selected > 0 && g.cellW * g.cellH * selected >= kTolerance;
    if (!boxMode && selected == 1 && SumSingleOutlineSelection(g, only, leadCol, leadRow, otherCells, &sum))
        return sum.occupied / (sum.counted * g.cellW * g.cellH);
    leading();
    if (!otherCells)
        return sum.occupied / (sum.counted * g.cellW * g.cellH);
    if (boxMode && selected == 1) {
        SumSingleBoxSelection(g, m.Items.items[static_cast<std::size_t>(only)], leadCol, leadRow, &sum);
    } else {
        int c0, c1, r0, r1;
        CellsMet(x0, g.cellW, grid, sx0, sx1, &c0, &c1);
        CellsMet(y0, g.cellH, grid, sy0, sy1, &r0, &r1);
        for (int row = r0; row <= r1; ++row) {
            for (int col = c0; col <= c1; ++col) {
                if (col == leadCol && row == leadRow)
                    continue;
                const double cx0 = g.CellX0(col), cy0 = g.CellY0(row);
                const double cx1 = cx0 + g.cellW, cy1 = cy0 + g.cellH;
                double area = SumItemAreaInRect(1, cx0, cy0, cx1, cy1, boxMode);
                if (area < kTolerance)
                    continue;
                area += SumItemAreaInRect(0, cx0, cy0, cx1, cy1, boxMode);
                ++sum.counted;
                if (area > kTolerance)
                    area += g.OutsideShare(col, row);
                sum.occupied += area;
            }
        }
    }
    if (sum.counted == 0)
        return 0.0;
    return sum.occupied / (sum.counted * g.cellW * g.cellH);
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
