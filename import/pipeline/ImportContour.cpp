/*
 * Turns contours and recognition items, whose arcs are held as radii, into plain polygons, and
 * measures contours by them: area and containment. The polygon lives in the store's single work
 * buffer (workX, workY, workBox), so a flattening replaces the one before, and its points must be
 * used before the next Flatten, FlattenItem, Area, UpdateExtents or Contains. Arcs become chords
 * in AppendSegment, which takes its centre from ArcCenter. The last functions create and drop the
 * contours that the store owns.
 */
#include "import/pipeline/ImportContour.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr double Pi = 3.141592653589793;

// Raises the generation even for an empty polygon, so that a grid made for the previous one no
// longer matches; workBox then keeps its old values.
void SetWorkBox(ImportStore& s)
{
    ++s.workGeneration;
    if (s.workX.empty())
        return;
    const auto [xl, xh] = std::minmax_element(s.workX.begin(), s.workX.end());
    const auto [yl, yh] = std::minmax_element(s.workY.begin(), s.workY.end());
    s.workBox[0] = *xl;
    s.workBox[1] = *yl;
    s.workBox[2] = *xh;
    s.workBox[3] = *yh;
}

}  // namespace

// Appends p and the points between p and q but not q: the next segment starts with it, so a chain
// gets no doubled points and an open one needs its end added by the caller.
void AppendSegment(const ImportContext& ctx, const ImportContourPoint& p, const ImportContourPoint& q,
                   std::vector<double>& xs, std::vector<double>& ys)
{
    xs.push_back(p.x);
    ys.push_back(p.y);
    const double r = std::fabs(p.radius);
    if (r < ArcRadius)
        return;
    double cx = 0, cy = 0;
    // ArcCenter puts the centre left of the travel for a positive radius, but a clockwise turn
    // needs it on the right, hence the changed sign. Without a centre the segment stays a straight
    // chord.
    if (!ArcCenter(-p.radius, p.x, p.y, q.x, q.y, &cx, &cy))
        return;
    const double a1 = std::atan2(p.y - cy, p.x - cx);
    double sweep = std::atan2(q.y - cy, q.x - cx) - a1;
    // A positive contour radius turns clockwise, a negative one counter-clockwise; arcs
    // never exceed half a circle.
    if (p.radius > 0) {
        while (sweep > 0)
            sweep -= 2 * Pi;
        // The 1e-9 lets a half circle whose sweep rounds slightly past Pi keep its direction.
        if (sweep < -Pi - 1e-9)
            sweep += 2 * Pi;
    } else {
        while (sweep < 0)
            sweep += 2 * Pi;
        if (sweep > Pi + 1e-9)
            sweep -= 2 * Pi;
    }
    const double chordError = std::max(ctx.tolerance, 1e-6);
    // A chord over this angle strays from its arc by chordError. Tolerance 0.05 and radius 10 give
    // about 0.2 radians, so a half circle becomes 16 chords.
    double step = chordError < r ? 2 * std::acos(1 - chordError / r) : Pi / 2;
    step = std::clamp(step, Pi / 180, Pi / 2);
    const int n = static_cast<int>(std::ceil(std::fabs(sweep) / step));
    for (int k = 1; k < n; ++k) {
        const double a = a1 + sweep * k / n;
        xs.push_back(cx + r * std::cos(a));
        ys.push_back(cy + r * std::sin(a));
    }
}

// For a = 5 from (0, 0) to (6, 0), d = 25 - 9 = 16 and h = 4, so the centre is (3, 4); a = -5
// gives (3, -4). A chord longer than the diameter or shorter than 0.001 has no centre.
bool ArcCenter(double a, double x1, double y1, double x2, double y2, double* cx, double* cy)
{
    const double m = std::hypot(x2 - x1, y2 - y1);
    const double d = a * a - m * m / 4;
    *cx = x1;
    *cy = y1;
    if (d < 0 || m < 0.001)
        return false;
    const double h = std::copysign(std::sqrt(d), a);
    *cx = (x1 + x2) / 2 + h / m * -(y2 - y1);
    *cy = (y1 + y2) / 2 + h / m * (x2 - x1);
    return true;
}

int PointInPolygon(const double* xs, const double* ys, int n, double x, double y)
{
    int inside = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        // Toggles for each edge that a ray to the right crosses. Comparing with > on both ends
        // counts a shared vertex once and skips horizontal edges, which would divide by zero.
        if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside ^= 1;
    }
    return inside;
}

int ImportContour::Flatten(ImportContext& ctx) const
{
    ImportStore& s = *ctx.store;
    s.workX.clear();
    s.workY.clear();
    const int n = std::min<int>(pointCount, static_cast<int>(points.size()));
    for (int i = 0; i < n; ++i)
        AppendSegment(ctx, points[i], points[(i + 1) % n], s.workX, s.workY);
    s.workOpen = 0;
    SetWorkBox(s);
    return static_cast<int>(s.workX.size());
}

int FlattenItem(const RecognitionItem& item, ImportContext& ctx, int leaveOut)
{
    ImportStore& s = *ctx.store;
    switch (item.kind) {
    case ItemLine:
        s.workX.assign({item.x1, item.x2});
        s.workY.assign({item.y1, item.y2});
        s.workOpen = 0;
        SetWorkBox(s);
        return 2;
    case ItemCircle: {
        const double r = item.size;
        if (!(std::fabs(r) > 3 * ctx.tolerance))
            return 0;
        // Radius 10 at tolerance 0.05 gives 31.4 + 1, cut to 32 vertices.
        const int n = std::min(2497, static_cast<int>(Pi / std::acos(1 - ctx.tolerance / std::fabs(r)) + 1));
        s.workX.resize(n);
        s.workY.resize(n);
        for (int k = 0; k < n; ++k) {
            s.workX[k] = item.x1 + r * std::cos(k * 2 * Pi / n);
            s.workY[k] = item.y1 + r * std::sin(k * 2 * Pi / n);
        }
        s.workOpen = 0;
        ++s.workGeneration;
        s.workBox[0] = item.x1 - std::fabs(r);
        s.workBox[1] = item.y1 - std::fabs(r);
        s.workBox[2] = item.x1 + std::fabs(r);
        s.workBox[3] = item.y1 + std::fabs(r);
        return n;
    }
    case ItemPolylineRef: {
        const ImportPrimitive* p = item.source;
        if (!p)
            return 0;
        const bool open = ManhattanDistance(p->x1, p->y1, p->x2, p->y2) > 0.001;
        s.workOpen = open ? 1 : 0;
        s.workX.clear();
        s.workY.clear();
        const int m = static_cast<int>(p->segments.size());
        for (int j = 0; j < m; ++j) {
            const ImportPrimitive& seg = *p->segments[j];
            if (j == leaveOut)
                continue;
            ImportContourPoint a, b;
            a.x = seg.x1;
            a.y = seg.y1;
            // Segment radii have the opposite sign to contour radii. The segment before leaveOut
            // is made straight because the left-out start point is missing: one chord then
            // replaces both segments.
            a.radius = (open && j == m - 1) || j + 1 == leaveOut ? 0 : -seg.arcValue;
            b.x = seg.x2;
            b.y = seg.y2;
            AppendSegment(ctx, a, b, s.workX, s.workY);
        }
        s.workX.push_back(p->x2);
        s.workY.push_back(p->y2);
        SetWorkBox(s);
        return static_cast<int>(s.workX.size());
    }
    default: return 0;
    }
}

// Signed: positive for a counter-clockwise contour, negative for a clockwise one, arcs included.
double ImportContour::Area(ImportContext& ctx) const
{
    const int n = Flatten(ctx);
    const std::vector<double>& xs = ctx.store->workX;
    const std::vector<double>& ys = ctx.store->workY;
    double sum = 0;
    for (int i = 0, j = n - 1; i < n; j = i++)
        sum += (xs[j] - xs[i]) * (ys[j] + ys[i]);
    return sum / 2;
}

// The extremes are those of the vertices alone, without the bulge of arcs, whereas the area counts
// the arcs.
void ImportContour::UpdateExtents(ImportContext& ctx)
{
    minXIndex = maxXIndex = minYIndex = maxYIndex = 0;
    for (int i = 1; i < pointCount; ++i) {
        const ImportContourPoint& p = points[i];
        if (p.x < points[minXIndex].x)
            minXIndex = i;
        if (p.x > points[maxXIndex].x)
            maxXIndex = i;
        if (p.y < points[minYIndex].y)
            minYIndex = i;
        if (p.y > points[maxYIndex].y)
            maxYIndex = i;
    }
    area = std::fabs(Area(ctx));
}

void ImportContour::ShrinkPoints()
{
    if (static_cast<int>(points.size()) > pointCount)
        points.resize(pointCount);
    points.shrink_to_fit();
}

// Tests only the vertices of inner, so an arc or edge of it may still cross this outline. A set
// quickBox rejects by the extents first, which must be up to date, and saves the flattening.
int ImportContour::Contains(ImportContext& ctx, const ImportContour& inner, int quickBox) const
{
    if (inner.pointCount < 1 || pointCount < 3)
        return 0;
    if (quickBox &&
        (inner.MinX() < MinX() || inner.MaxX() > MaxX() || inner.MinY() < MinY() || inner.MaxY() > MaxY()))
        return 0;
    const int n = Flatten(ctx);
    const double* xs = ctx.store->workX.data();
    const double* ys = ctx.store->workY.data();
    for (int i = 0; i < inner.pointCount; ++i) {
        if (!PointInPolygon(xs, ys, n, inner.points[i].x, inner.points[i].y))
            return 0;
    }
    return 1;
}

double ImportContour::ChordPerimeter() const
{
    double sum = 0;
    for (int i = 0; i < pointCount; ++i) {
        const ImportContourPoint& p = points[i];
        const ImportContourPoint& q = points[(i + 1) % pointCount];
        sum += std::hypot(q.x - p.x, q.y - p.y);
    }
    return sum;
}

// The store keeps ownership; the returned pointer stays valid while the list grows, since each
// contour is allocated separately. Null means the run is already marked as failed.
ImportContour* NewImportContour(ImportContext& ctx)
{
    try {
        if (!ImportAllocationAllowed())
            throw std::bad_alloc();
        ctx.store->contours.push_back(std::make_unique<ImportContour>());
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while building contours");
        return nullptr;
    }
    return ctx.store->contours.back().get();
}

// Clears only currentContour, so the contour must not be referenced from the store's other lists.
void RemoveLastContour(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    if (s.contours.empty())
        return;
    ImportContour* last = s.contours.back().get();
    if (s.currentContour == last)
        s.currentContour = nullptr;
    s.contours.pop_back();
}

// Drops the borrowed pointers and lookups before the contours they refer to are destroyed.
void FreeContours(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    s.currentContour = nullptr;
    s.frameContour = nullptr;
    s.innerItems.clear();
    s.outlineOrder.clear();
    s.outlineCursor = 0;
    s.contoursByBox.clear();
    s.contoursByLayer.made = false;
    s.outlineOrderMade = false;
    s.contours.clear();
}
