#include "laymor/placement/Shooting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/ItemReads.h"
#include "laymor/marker/LentBuffer.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapGeometry.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/AreaQueries.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/PieceBuffers.h"
#include "platform/heldkeys.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;

double SignOf(double value) { return value > 0.0 ? 1.0 : -1.0; }

// The box of a run of kRunEdges edges of a contour (run r: edges r * kRunEdges on), over
// the points those edges join: when it lies beyond one side of a box, so does every edge
// of the run.
constexpr int kRunEdges = 16;
struct EdgeRunBox {
    double minX, minY, maxX, maxY;
};

// One contour taking part in a shot: its points, whether it bounds material from outside
// (an outline, an island, notch segments) or from inside (a hole), its winding and box, and
// where its scan starts.
struct Contour {
    const InterfacePoint* points = nullptr;
    int count = 0;
    bool outer = true;
    bool notches = false;  // point pairs, every pair a segment that always faces
    bool counterClockwise = true;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    int minXIndex = 0, minYIndex = 0, maxXIndex = 0, maxYIndex = 0;
    const EdgeRunBox* runs = nullptr;  // when known, one box per run of edges
};

void Measure(Contour& c)
{
    c.minX = c.maxX = c.points[0].x;
    c.minY = c.maxY = c.points[0].y;
    double twiceArea = 0.0;
    for (int i = 0; i < c.count; ++i) {
        const InterfacePoint& p = c.points[i];
        if (p.x < c.minX) {
            c.minX = p.x;
            c.minXIndex = i;
        }
        if (p.x > c.maxX) {
            c.maxX = p.x;
            c.maxXIndex = i;
        }
        if (p.y < c.minY) {
            c.minY = p.y;
            c.minYIndex = i;
        }
        if (p.y > c.maxY) {
            c.maxY = p.y;
            c.maxYIndex = i;
        }
        const InterfacePoint& q = c.points[i + 1 < c.count ? i + 1 : 0];
        twiceArea += p.x * q.y - q.x * p.y;
    }
    c.counterClockwise = twiceArea >= 0.0;
}

// The scan start of a contour: the point before its extreme point in the given direction
// (an outer mover: ahead; an obstacle: facing the mover; inner contours the opposite).
int ScanStart(const Contour& c, double u, double v, bool ahead)
{
    if (c.notches)
        return 0;
    const bool forward = ahead == c.outer;
    int chosen = 0;
    if (u > kTol)
        chosen = forward ? c.maxXIndex : c.minXIndex;
    else if (u < -kTol)
        chosen = forward ? c.minXIndex : c.maxXIndex;
    else if (v > kTol)
        chosen = forward ? c.maxYIndex : c.minYIndex;
    else if (v < -kTol)
        chosen = forward ? c.minYIndex : c.maxYIndex;
    return (chosen - 1 + c.count) % c.count;
}

// The placed points of a hole (or of any record) copied into a work record.
bool PlaceCopy(PieceRecord* work, const PieceRecord* record, PlacementTransform transform)
{
    if (record == nullptr || record->pointCount < 3 ||
        static_cast<std::size_t>(record->pointCount) > work->points.size())
        return false;
    std::copy(record->points.begin(), record->points.begin() + record->pointCount, work->points.begin());
    work->pointCount = record->pointCount;
    ApplyPlacementToPoints(work->points.data(), work->pointCount, &transform, 0);
    return true;
}

struct ShotState {
    double cosine, sine;
    double D, u, v;
    double slideX, slideY;
    double contactX, contactY;
    double gap;
    int axis;  // 1 along x, 2 along y, 0 neither (see CornerOnRayLine)
};

// RaySegmentDistance; `within` answers -1 at once where the crossing lies beyond the ray's
// end by more than a billionth of its length, whose distance would exceed the ray's
// length: what a shot asks of a ray as long as its distance so far. The rounding of the
// crossing's place lies far within that margin while the ray is longer than a hundred
// thousandth of its origin's coordinates.
template <bool kWithin>
[[gnu::always_inline]] inline double RayDistance(double x, double y, double x1, double y1, double x2,
                                                 double y2, double dx, double dy)
{
    // The segment lies beside the ray's span in x or in y: one branch for the four sides,
    // which the segments a shot meets pass or fail in no pattern.
    const double ex = x + dx, ey = y + dy;
    const bool besideX = dx > 0.0 ? ((x1 <= x) & (x2 <= x)) | ((x1 >= ex) & (x2 >= ex))
                                  : !(((x1 < x) | (x2 < x)) & ((x1 > ex) | (x2 > ex)));
    const bool besideY = dy > 0.0 ? ((y1 <= y) & (y2 <= y)) | ((y1 >= ey) & (y2 >= ey))
                                  : !(((y1 < y) | (y2 < y)) & ((y1 > ey) | (y2 > ey)));
    if (besideX | besideY)
        return -1.0;
    // The two lines cross where x + t * (dx, dy) meets the segment's line; they count as
    // parallel when the sine between them is below the tolerance (the determinant of their
    // unit normals), so no normal form is needed.
    const double sx = x2 - x1, sy = y2 - y1;
    const double cross = dx * sy - dy * sx;
    const double dd = dx * dx + dy * dy, ss = sx * sx + sy * sy;
    if (!(dd > 0.0 && ss > 0.0) || cross * cross < kTol * kTol * dd * ss)
        return -1.0;
    const double along = (x1 - x) * sy - (y1 - y) * sx;
    if constexpr (kWithin) {
        if (std::fabs(along) > std::fabs(cross) * (1.0 + 1e-9) &&
            std::fabs(dx) + std::fabs(dy) > 1e-5 * (std::fabs(x) + std::fabs(y) + 1.0))
            return -1.0;
    }
    const double t = along / cross;
    const double xi = x + t * dx, yi = y + t * dy;
    if (((x - xi) * dx > kTol) | ((x1 - xi) * (x2 - xi) > kTol) | ((y - yi) * dy > kTol) |
        ((y1 - yi) * (y2 - yi) > kTol))
        return -1.0;
    // Along an axis one step rounds to nothing, and the length is the other step exactly.
    const double ax = xi - x, ay = yi - y;
    if (ay == 0.0)
        return std::fabs(ax);
    if (ax == 0.0)
        return std::fabs(ay);
    return std::hypot(ax, ay);
}

// A ray of a shot, as long as the shot's distance so far: only a nearer hit counts.
[[gnu::always_inline]] inline double ShotRayDistance(double x, double y, double x1, double y1, double x2,
                                                     double y2, double dx, double dy)
{
    return RayDistance<true>(x, y, x1, y1, x2, y2, dx, dy);
}

// The side across an axis-aligned shot (+1 above or right of `line`, -1 below or left, 0
// when it cannot tell) on which a contour's inside lies next to the end of its edge
// from-to that stands on the line: the side the edge leaves the line to, or for an edge
// along the line the side its inside lies on (`inside` +1 left of the edge's direction).
int InsideSideAt(const InterfacePoint& from, const InterfacePoint& to, double line, bool alongX,
                 double inside)
{
    const double fromAcross = alongX ? from.y : from.x, toAcross = alongX ? to.y : to.x;
    const double off = fromAcross == line ? toAcross - line : fromAcross - line;
    if (off != 0.0)
        return off > 0.0 ? 1 : -1;
    const double turn = (alongX ? to.x - from.x : from.y - to.y) * inside;
    return turn > 0.0 ? 1 : turn < 0.0 ? -1 : 0;
}

// Whether a shot along an axis runs the ray from the origin through exactly one end of
// the segment: the ray meets it there or nowhere.
[[gnu::always_inline]] inline bool EndsOnRayLine(const ShotState& s, const InterfacePoint& origin,
                                                 const InterfacePoint& x1, const InterfacePoint& x2)
{
    if (s.axis == 1)
        return (x1.y == origin.y) != (x2.y == origin.y);
    if (s.axis == 2)
        return (x1.x == origin.x) != (x2.x == origin.x);
    return false;
}

// Whether the segment lies along the line of a shot along an axis.
[[gnu::always_inline]] inline bool AlongRayLine(const ShotState& s, const InterfacePoint& x1,
                                                const InterfacePoint& x2)
{
    return s.axis == 1 ? x1.y == x2.y : x1.x == x2.x;
}

// A shot along an axis runs every ray on the line through its origin, where a vertex of
// the other contour may lie (two pieces whose bottoms lie on one line). Whether it stops
// the shot is a question of sides, not of the ray test, which took such a segment for one
// beside the ray or met it by the rounding of the shot's step across its axis: the shot ran
// past a corner whose side leaned over its path, into the obstacle, or stopped at a corner
// it would have passed. The distance along the ray to the segment's end on the line when
// the inside of the origin's contour at its edge origin-originTo and the inside of the
// segment's contour at x1-x2 lie on one side of the line there (passing the vertex then
// makes them overlap); -1 otherwise, and for a shot along no axis.
double CornerOnRayLine(const ShotState& s, const InterfacePoint& origin, const InterfacePoint& originTo,
                       double originInside, const InterfacePoint& x1, const InterfacePoint& x2,
                       double segmentInside, double dx, double dy)
{
    const bool alongX = s.axis == 1;
    const double line = alongX ? origin.y : origin.x;
    const bool firstOn = (alongX ? x1.y : x1.x) == line, secondOn = (alongX ? x2.y : x2.x) == line;
    if (firstOn == secondOn)
        return -1.0;  // off the line, or along it (no corner of its own there)
    const InterfacePoint& end = firstOn ? x1 : x2;
    const double step = alongX ? dx : dy;
    const double along = alongX ? end.x - origin.x : end.y - origin.y;
    if (step == 0.0 || along * step < 0.0 || std::fabs(along) > std::fabs(step))
        return -1.0;
    const int side = InsideSideAt(origin, originTo, line, alongX, originInside);
    if (side == 0 || side != InsideSideAt(x1, x2, line, alongX, segmentInside))
        return -1.0;
    return std::fabs(along);
}

void Hit(ShotState& s, double d, double edgeX, double edgeY, double originX, double originY)
{
    if (d < -kTol || d >= s.D)
        return;
    s.D = d;
    s.u = d * s.cosine;
    s.v = d * s.sine;
    s.slideX = edgeX;
    s.slideY = edgeY;
    s.contactX = originX;
    s.contactY = originY;
}

// Culling bits of a point against a box swept back by the shot (u, v): which side of the
// region it lies beyond, from which no travel along the shot reaches the box (behind it,
// out of reach, or beside its band across the shot). An edge whose two ends lie beyond the
// same side is left out.
[[gnu::always_inline]] inline int CullCode(const InterfacePoint& p, double minX, double minY, double maxX,
                                           double maxY, double u, double v)
{
    int code = 0;
    if (p.x < minX - std::max(u, 0.0) - kTol)
        code |= 1;
    if (p.x > maxX - std::min(u, 0.0) + kTol)
        code |= 2;
    if (p.y < minY - std::max(v, 0.0) - kTol)
        code |= 4;
    if (p.y > maxY - std::min(v, 0.0) + kTol)
        code |= 8;
    return code;
}

// The region of CullCode as one box: an edge lies beyond it when both its ends lie beyond
// the same side (the bounds worked out once, the same sums as CullCode's).
struct SweptBounds {
    double x0, y0, x1, y1;
    SweptBounds(double minX, double minY, double maxX, double maxY, double u, double v)
        : x0(minX - std::max(u, 0.0) - kTol), y0(minY - std::max(v, 0.0) - kTol),
          x1(maxX - std::min(u, 0.0) + kTol), y1(maxY - std::min(v, 0.0) + kTol)
    {}
    [[gnu::always_inline]] bool Meets(const InterfacePoint& a, const InterfacePoint& b) const
    {
        return !((a.x < x0 && b.x < x0) || (a.x > x1 && b.x > x1) || (a.y < y0 && b.y < y0) ||
                 (a.y > y1 && b.y > y1));
    }
    // Whether no edge of the run can meet the region.
    [[gnu::always_inline]] bool Misses(const EdgeRunBox& r) const
    {
        return r.maxX < x0 || r.minX > x1 || r.maxY < y0 || r.minY > y1;
    }
};

// Whether a contour's edges face: sense +1 for the moving contour, -1 for an obstacle.
struct Facing {
    double sense;
    double Cross(const ShotState& s, const InterfacePoint& a, const InterfacePoint& b) const
    {
        return ::Cross(s.cosine, s.sine, b.x - a.x, b.y - a.y);
    }
};

double FacingSign(const Contour& c, double sense)
{
    return sense * (c.outer ? 1.0 : -1.0) * (c.counterClockwise ? 1.0 : -1.0);
}

// The edges of a contour in scan order: (start point, end point, faces, vertex usable as
// ray origin). Edges `keep` turns down are passed over before their facing is worked out,
// and runs of edges `skipRun` says `keep` would turn down all at once.
template <class K, class R, class F>
void ForEachEdge(const Contour& c, int start, const ShotState& s, double sense, K&& keep, R&& skipRun,
                 F&& visit)
{
    if (c.notches) {
        for (int i = 0; i + 1 < c.count; i += 2)
            if (keep(c.points[i], c.points[i + 1]) && !visit(c.points[i], c.points[i + 1], true, true))
                return;
        return;
    }
    const double sign = FacingSign(c, sense);
    const Facing f{sense};
    const int n = c.count;
    int i = start;
    int before = start == 0 ? n - 1 : start - 1;
    for (int k = 0; k < n; ++k) {
        if (c.runs != nullptr && i % kRunEdges == 0) {
            // A whole run ahead that `keep` would turn down edge by edge is passed over.
            const int end = std::min(i + kRunEdges, n);
            if (end - i <= n - k && skipRun(c.runs[i / kRunEdges])) {
                k += end - i - 1;
                i = end == n ? 0 : end;
                before = i == 0 ? n - 1 : i - 1;
                continue;
            }
        }
        const int next = i + 1 == n ? 0 : i + 1;
        const InterfacePoint& q = c.points[i];
        const InterfacePoint& e = c.points[next];
        if (keep(q, e)) {
            const double leaving = sign * f.Cross(s, q, e);
            const double entering = sign * f.Cross(s, c.points[before], q);
            const bool faces = leaving > 0.0;
            const bool origin = faces || !(entering < 0.0);
            if ((faces || origin) && !visit(q, e, faces, origin))
                return;
        }
        before = i;
        i = next;
    }
}

// An obstacle edge as the scan visits it.
struct ScanEdge {
    InterfacePoint a, b;
    bool faces, origin;
};

// How far a hit may lie beyond a segment's end across the shot: the ray test lets the
// crossing stand off an end by up to sqrt(0.001) in x and in y.
constexpr double kAcrossSlack = 0.05;

// The reach across the shot of a group of kGroupEdges obstacle edges in scan order: the
// edges of an outline follow one another, so a moving edge's reach misses most groups
// whole.
constexpr int kGroupEdges = 8;
struct EdgeGroup {
    double lo, hi;
};

// The least and the greatest place across the shot (-sin, cos) of the points within a box:
// each place rounds monotonically in the point's coordinates, so the box's corners bound
// every point's.
void AcrossBounds(const ShotState& s, double minX, double minY, double maxX, double maxY, double* lo,
                  double* hi)
{
    const double a = -s.sine, b = s.cosine;
    *lo = a * (a >= 0.0 ? minX : maxX) + b * (b >= 0.0 ? minY : maxY);
    *hi = a * (a >= 0.0 ? maxX : minX) + b * (b >= 0.0 ? maxY : minY);
}

// Whether the reaches across the shot of all edges within a box (widened by kAcrossSlack)
// miss [lo, hi].
bool RunOutsideBand(const ShotState& s, const EdgeRunBox& r, double lo, double hi)
{
    double rLo = 0.0, rHi = 0.0;
    AcrossBounds(s, r.minX, r.minY, r.maxX, r.maxY, &rLo, &rHi);
    return rHi + kAcrossSlack < lo || rLo - kAcrossSlack > hi;
}

void TestPair(ShotState& s, const Contour& m, const Contour& o)
{
    if (!m.outer && !o.outer)
        return;
    const int mStart = ScanStart(m, s.u, s.v, true);
    const int oStart = ScanStart(o, s.u, s.v, false);
    // Which side of each edge the contour's inside lies on (none for notch segments).
    const double mInside = m.notches ? 0.0 : FacingSign(m, 1.0);
    const double oInside = o.notches ? 0.0 : FacingSign(o, 1.0);
    const bool sides = s.axis != 0 && mInside != 0.0 && oInside != 0.0;
    // Every ray runs along the shot, so it keeps its place across the shot: an obstacle edge
    // whose reach across it misses the moving edge's can take no hit either way.
    auto across = [&](const InterfacePoint& p) { return -s.sine * p.x + s.cosine * p.y; };
    thread_local std::vector<ScanEdge> edges;
    thread_local std::vector<EdgeGroup> groups;
    // Each edge's reach across the shot (-sin, cos), widened by kAcrossSlack, apart from
    // the rest of it so that a moving edge's look over them stays within few lines.
    thread_local std::vector<EdgeGroup> reaches;
    thread_local std::vector<std::uint32_t> within;  // the edges a moving edge's reach meets
    edges.clear();
    groups.clear();
    reaches.clear();
    // Beyond the whole moving contour's box swept forward, an obstacle edge is beyond every
    // moving edge's band too (and the shot only shortens).
    struct NearMover {
        SweptBounds box;
        [[gnu::always_inline]] bool operator()(const InterfacePoint& a, const InterfacePoint& b) const
        {
            return box.Meets(a, b);
        }
    } nearMover{SweptBounds(m.minX, m.minY, m.maxX, m.maxY, -s.u, -s.v)};
    // The shot shortens as it meets edges, so the obstacle's swept box is taken afresh.
    struct NearObstacle {
        const Contour& o;
        const ShotState& s;
        [[gnu::always_inline]] bool operator()(const InterfacePoint& q, const InterfacePoint& e) const
        {
            return SweptBounds(o.minX, o.minY, o.maxX, o.maxY, s.u, s.v).Meets(q, e);
        }
    } nearObstacle{o, s};
    // Nor can an obstacle edge whose reach across the shot misses every moving edge's.
    double moverLo = 0.0, moverHi = 0.0;
    AcrossBounds(s, m.minX, m.minY, m.maxX, m.maxY, &moverLo, &moverHi);
    moverLo -= kAcrossSlack;
    moverHi += kAcrossSlack;
    double obstacleLo = 0.0, obstacleHi = 0.0;  // the reach of the edges kept
    ForEachEdge(
        o, oStart, s, -1.0, nearMover,
        [&](const EdgeRunBox& r) {
            return nearMover.box.Misses(r) || RunOutsideBand(s, r, moverLo, moverHi);
        },
        [&](const InterfacePoint& a, const InterfacePoint& b, bool faces, bool origin) {
            const double pa = across(a), pb = across(b);
            const double lo = std::min(pa, pb) - kAcrossSlack, hi = std::max(pa, pb) + kAcrossSlack;
            if (hi < moverLo || lo > moverHi)
                return true;
            obstacleLo = edges.empty() ? lo : std::min(obstacleLo, lo);
            obstacleHi = edges.empty() ? hi : std::max(obstacleHi, hi);
            if (edges.size() % kGroupEdges == 0) {
                groups.push_back({lo, hi});
            } else {
                groups.back().lo = std::min(groups.back().lo, lo);
                groups.back().hi = std::max(groups.back().hi, hi);
            }
            edges.push_back({a, b, faces, origin});
            reaches.push_back({lo, hi});
            return true;
        });
    if (edges.empty())
        return;  // the moving edges would have nothing to meet
    if (within.size() < edges.size())
        within.resize(edges.size());
    // A moving edge (or a run of them) whose reach misses all the obstacle edges' has none to
    // meet.
    ForEachEdge(
        m, mStart, s, 1.0, nearObstacle,
        [&](const EdgeRunBox& r) {
            return SweptBounds(o.minX, o.minY, o.maxX, o.maxY, s.u, s.v).Misses(r) ||
                   RunOutsideBand(s, r, obstacleLo, obstacleHi);
        },
        [&](const InterfacePoint& q, const InterfacePoint& sEnd, bool mFaces, bool qOrigin) {
            const double pq = across(q), ps = across(sEnd);
            const double mlo = std::min(pq, ps) - kAcrossSlack, mhi = std::max(pq, ps) + kAcrossSlack;
            if (mhi < obstacleLo || mlo > obstacleHi)
                return s.D >= s.gap;
            const bool qUsable = qOrigin && CullCode(q, o.minX, o.minY, o.maxX, o.maxY, s.u, s.v) == 0;
            const InterfacePoint mid =
                m.notches ? sEnd : InterfacePoint{(q.x + sEnd.x) / 2, (q.y + sEnd.y) / 2};
            const double ex0 = std::min(q.x, sEnd.x), ex1 = std::max(q.x, sEnd.x);
            const double ey0 = std::min(q.y, sEnd.y), ey1 = std::max(q.y, sEnd.y);
            // The edges whose reach meets the moving edge's, in scan order: the reaches
            // stay as they are while the shot shortens. Which of them meet follows no
            // pattern, so each is listed without a branch.
            const std::size_t count = edges.size();
            const EdgeGroup* reach = reaches.data();
            std::uint32_t* listed = within.data();
            std::size_t n = 0;
            for (std::size_t g = 0; g * kGroupEdges < count; ++g) {
                // A group beyond the moving edge's reach holds no edge within it.
                if (groups[g].hi < mlo || groups[g].lo > mhi)
                    continue;
                const std::size_t end = std::min(count, (g + 1) * kGroupEdges);
                for (std::size_t k = g * kGroupEdges; k < end; ++k) {
                    listed[n] = static_cast<std::uint32_t>(k);
                    n += static_cast<std::size_t>(!(reach[k].hi < mlo) & !(reach[k].lo > mhi));
                }
            }
            for (std::size_t i = 0; i < n; ++i) {
                const ScanEdge& e = edges[listed[i]];
                const InterfacePoint& a = e.a;
                const InterfacePoint& b = e.b;
                // Beyond the moving edge's band swept forward: nothing to meet.
                if ((CullCode(a, ex0, ey0, ex1, ey1, -s.u, -s.v) &
                     CullCode(b, ex0, ey0, ex1, ey1, -s.u, -s.v)) != 0) {
                    if (s.D < s.gap)
                        break;
                    continue;
                }
                if (mFaces && e.origin)
                    Hit(s,
                        sides && EndsOnRayLine(s, a, q, sEnd)
                            ? CornerOnRayLine(s, a, b, oInside, q, sEnd, mInside, -s.u, -s.v)
                            : ShotRayDistance(a.x, a.y, q.x, q.y, sEnd.x, sEnd.y, -s.u, -s.v),
                        q.x - sEnd.x, q.y - sEnd.y, a.x, a.y);
                if (qUsable && e.faces)
                    Hit(s,
                        sides && EndsOnRayLine(s, q, a, b)
                            ? CornerOnRayLine(s, q, sEnd, mInside, a, b, oInside, s.u, s.v)
                            : ShotRayDistance(q.x, q.y, a.x, a.y, b.x, b.y, s.u, s.v),
                        a.x - b.x, a.y - b.y, q.x, q.y);
                if (mFaces && e.faces) {
                    // An edge's middle on the ray's line has the edge along it, or crosses it.
                    Hit(s,
                        sides && AlongRayLine(s, q, sEnd) && EndsOnRayLine(s, mid, a, b)
                            ? CornerOnRayLine(s, mid, sEnd, mInside, a, b, oInside, s.u, s.v)
                            : ShotRayDistance(mid.x, mid.y, a.x, a.y, b.x, b.y, s.u, s.v),
                        a.x - b.x, a.y - b.y, mid.x, mid.y);
                    const InterfacePoint n = o.notches ? b : InterfacePoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
                    Hit(s,
                        sides && AlongRayLine(s, a, b) && EndsOnRayLine(s, n, q, sEnd)
                            ? CornerOnRayLine(s, n, b, oInside, q, sEnd, mInside, -s.u, -s.v)
                            : ShotRayDistance(n.x, n.y, q.x, q.y, sEnd.x, sEnd.y, -s.u, -s.v),
                        q.x - sEnd.x, q.y - sEnd.y, n.x, n.y);
                }
                if (s.D < s.gap)
                    break;
            }
            return s.D >= s.gap;
        });
}

// The contours of a placed item: notch segments, the outline, then the hole list. The work
// records hold the placed points; `holes` the placed hole copies.
struct ItemContours {
    std::array<InterfacePoint, kNotchSegmentRoom> notchPoints;
    std::array<Contour, 2 + kHoleHandleRoom> contours;
    int count = 0;
};

// Takes scratch records and gives them back in reverse order when it ends.
class ScratchSet {
public:
    PieceRecord* Take()
    {
        PieceRecord* r = AllocScratchPiece();
        if (r != nullptr)
            ++taken_;
        return r;
    }
    ~ScratchSet()
    {
        for (; taken_ > 0; --taken_)
            ReleaseScratchPiece();
    }

private:
    int taken_ = 0;
};

// An item's outline as GetPlacedOutline places it, measured, with the boxes of its runs of
// edges and what the placing leaves in the item: kept from shot to shot while the record's
// points and the item's placement stay, as the placed pieces stand in the way of one trial
// after another.
struct KeptOutline {
    const PieceRecord* record = nullptr;  // the record it was placed from (null: none kept)
    std::int32_t isOpen = 0;
    std::vector<InterfacePoint> source;  // that record's points when it was placed
    PlacementTransform before{}, after{};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<InterfacePoint> placed;
    std::vector<EdgeRunBox> runs;
    Contour contour;
};

bool SameBits(const PlacementTransform& a, const PlacementTransform& b)
{
    return std::memcmp(&a.dx, &b.dx, sizeof a.dx) == 0 && std::memcmp(&a.dy, &b.dy, sizeof a.dy) == 0 &&
           std::memcmp(&a.angle, &b.angle, sizeof a.angle) == 0 && a.flipped == b.flipped;
}

// The boxes of a contour's runs of edges into `runs`, which the contour then points at.
void MeasureRuns(Contour& c, std::vector<EdgeRunBox>& runs)
{
    const int n = c.count;
    const InterfacePoint* p = c.points;
    runs.clear();
    for (int first = 0; first < n; first += kRunEdges) {
        const int last = std::min(first + kRunEdges, n);  // the run's last edge ends here
        EdgeRunBox r{p[first].x, p[first].y, p[first].x, p[first].y};
        for (int i = first + 1; i <= last; ++i) {
            const InterfacePoint& q = p[i == n ? 0 : i];
            r.minX = std::min(r.minX, q.x);
            r.minY = std::min(r.minY, q.y);
            r.maxX = std::max(r.maxX, q.x);
            r.maxY = std::max(r.maxY, q.y);
        }
        runs.push_back(r);
    }
    c.runs = runs.data();
}

constexpr std::size_t kKeptPointsRoom = std::size_t{1} << 19;

// The placed outline of item `index` as GetPlacedOutline(scratch, index, 0) gives it, with
// the same bounds and placement left in the item; null where it is not kept (no outline,
// or notches of the record's own that the shot looks at: then the caller places it).
const KeptOutline* KeptPlacedOutline(int index, PieceRecord* scratch)
{
    const MarkerState& m = Marker();
    const PieceRecord* record = ItemOutlineRecord(index, 0);
    if (record == nullptr || index < 0 || index >= kMaxPlacedItems)
        return nullptr;
    const int n = record->pointCount;
    if (n < 3 || static_cast<std::size_t>(n) > record->points.size() ||
        (m.WithNotchesBump && HasEntries(record->internals) && record->internalCount > 0))
        return nullptr;
    thread_local std::vector<KeptOutline> kept;
    if (kept.size() <= static_cast<std::size_t>(index))
        kept.resize(static_cast<std::size_t>(index) + 1);
    KeptOutline& held = kept[static_cast<std::size_t>(index)];
    PlacedItem& item = *ItemAt(index);
    if (held.record == record && held.isOpen == record->isOpen &&
        held.source.size() == static_cast<std::size_t>(n) && SameBits(held.before, item.transform) &&
        std::memcmp(held.source.data(), record->points.data(), sizeof(InterfacePoint) * held.source.size()) ==
            0) {
        item.transform = held.after;
        SetItemBounds(item, held.minX, held.minY, held.maxX, held.maxY);
        UpdateItemScreenRect(index);
        return &held;
    }
    held.record = nullptr;
    const PlacementTransform before = item.transform;
    if (!GetPlacedOutline(scratch, index, 0) || scratch->pointCount != n)
        return nullptr;
    // The outlines kept hold at most about kKeptPointsRoom points: past that all are let go
    // (a marker of thousands of long outlines would otherwise keep a copy of each).
    thread_local std::size_t keptPoints = 0;
    keptPoints -= held.source.size();
    if (keptPoints + static_cast<std::size_t>(n) > kKeptPointsRoom) {
        std::vector<KeptOutline>(static_cast<std::size_t>(index) + 1).swap(kept);
        keptPoints = 0;
    }
    keptPoints += static_cast<std::size_t>(n);
    KeptOutline& k = kept[static_cast<std::size_t>(index)];
    k.source.assign(record->points.begin(), record->points.begin() + n);
    k.placed.assign(scratch->points.begin(), scratch->points.begin() + n);
    k.isOpen = record->isOpen;
    k.before = before;
    k.after = item.transform;
    GetPieceBounds(scratch, &k.minX, &k.minY, &k.maxX, &k.maxY);
    k.contour = Contour{};
    k.contour.points = k.placed.data();
    k.contour.count = n;
    Measure(k.contour);
    MeasureRuns(k.contour, k.runs);
    k.record = record;
    return &k;
}

// Builds the contours of item `index`: the outline already placed in `outline` (or kept in
// `kept`); hole copies placed into `holeStore` records one after the other (as many as it
// holds).
void BuildContours(ItemContours& out, int index, PieceRecord* outline, std::vector<PieceRecord*>& holeStore,
                   ScratchSet& scratch, const KeptOutline* kept = nullptr)
{
    MarkerState& m = Marker();
    PlacedItem& item = *ItemAt(index);
    // Each slot is filled afresh: one set of contours serves obstacle after obstacle.
    out.count = 0;
    if (kept != nullptr) {
        out.contours[static_cast<std::size_t>(out.count++)] = kept->contour;
    } else if (m.WithNotchesBump) {
        const int n = CollectNotchSegments(out.notchPoints.data(), outline, &item.transform, 1.0);
        if (n >= 2) {
            Contour& c = out.contours[static_cast<std::size_t>(out.count++)];
            c = Contour{};
            c.points = out.notchPoints.data();
            c.count = n;
            c.notches = true;
            Measure(c);
        }
    }
    if (kept == nullptr) {
        Contour& c = out.contours[static_cast<std::size_t>(out.count++)];
        c = Contour{};
        c.points = outline->points.data();
        c.count = outline->pointCount;
        Measure(c);
    }
    const PieceRecord* handles[kHoleHandleRoom];
    int depths[kHoleHandleRoom];
    int holeCount = 0;
    if (item.flags & ItemIsBlock) {
        handles[0] = item.piece;
        depths[0] = 1;
        holeCount = 1;
    } else {
        CollectHoleHandles(item.piece, handles, &holeCount, depths);
    }
    for (int h = 0; h < holeCount; ++h) {
        if (static_cast<std::size_t>(h) >= holeStore.size()) {
            PieceRecord* r = scratch.Take();
            if (r == nullptr)
                break;
            holeStore.push_back(r);
        }
        PieceRecord* work = holeStore[static_cast<std::size_t>(h)];
        if (!PlaceCopy(work, handles[h], item.transform))
            continue;
        Contour& c = out.contours[static_cast<std::size_t>(out.count++)];
        c = Contour{};
        c.points = work->points.data();
        c.count = work->pointCount;
        // A hole bounds material from inside; an island in a hole from outside again.
        c.outer = depths[h] % 2 == 0;
        Measure(c);
    }
}

bool SweptBoxMeets(const Contour& c, const PlacedItem& o, double u, double v)
{
    if (!c.outer)
        return o.minX >= c.minX && o.maxX <= c.maxX && o.minY >= c.minY && o.maxY <= c.maxY;
    if (u < -kTol && !(o.minX < c.maxX && o.maxX > c.minX + u))
        return false;
    if (u > kTol && !(o.maxX > c.minX && o.minX < c.maxX + u))
        return false;
    if (v < -kTol && !(o.minY < c.maxY && o.maxY > c.minY + v))
        return false;
    if (v > kTol && !(o.maxY > c.minY && o.minY < c.maxY + v))
        return false;
    return true;
}

// One obstacle as it stands (its outline placed into `outline`, or kept when `keep`)
// against one moving contour.
void TestObstacle(ShotState& s, const Contour& mover, const PlacedItem& moverItem, int obstacle,
                  PieceRecord* outline, std::vector<PieceRecord*>& holeStore, ScratchSet& scratch,
                  ItemContours& work, bool keep)
{
    const KeptOutline* kept = keep ? KeptPlacedOutline(obstacle, outline) : nullptr;
    if (kept == nullptr && (!GetPlacedOutline(outline, obstacle, 0) || outline->pointCount < 3))
        return;
    const PlacedItem& o = *ItemAt(obstacle);
    BuildContours(work, obstacle, outline, holeStore, scratch, kept);
    for (int k = 0; k < work.count && s.D >= s.gap; ++k) {
        const Contour& c = work.contours[static_cast<std::size_t>(k)];
        if (!c.outer && !(o.flags & ItemIsBlock) &&
            !(moverItem.minX >= c.minX && moverItem.maxX <= c.maxX && moverItem.minY >= c.minY &&
              moverItem.maxY <= c.maxY))
            continue;
        TestPair(s, mover, c);
    }
}

}  // namespace

double RaySegmentDistance(double x, double y, double x1, double y1, double x2, double y2, double dx,
                          double dy)
{
    return RayDistance<false>(x, y, x1, y1, x2, y2, dx, dy);
}

namespace {

// Where a ray from a point along the shot meets an upright (or level) segment's line, along
// that line: `along` and `across` the point's coordinates along and across the line, `step`
// and `stepAlong` the shot's.
[[gnu::always_inline]] inline double BorderCrossing(double along, double across, double line, double step,
                                                    double stepAlong)
{
    return along + (line - across) / step * stepAlong;
}

[[gnu::always_inline]] inline double BorderMargin(double at, double from)
{
    return 0.05 + 1e-9 * (std::fabs(from) + std::fabs(at - from));
}

// RaySegmentDistance for an upright or level segment, answered -1 at once where the ray
// meets the segment's line more than 0.05 beyond its ends: the full test turns it down
// there (the distances off both ends multiply to more than 0.001), and the rounding of
// either's sums lies far within the margin.
[[gnu::always_inline]] inline double RayBorderDistance(double x, double y, double x1, double y1, double x2,
                                                       double y2, double dx, double dy)
{
    auto beyond = [](double at, double from, double lo, double hi) {
        const double margin = BorderMargin(at, from);
        return at < lo - margin || at > hi + margin;
    };
    // Only past the full test's first, cheap step: most points end there.
    auto between = [](double at, double from, double step) {
        return step > 0.0 ? at > from && at < from + step : at < from && at > from + step;
    };
    if (x1 == x2 && y1 != y2 && dx != 0.0) {
        if (!between(x1, x, dx))
            return -1.0;
        if (beyond(BorderCrossing(y, x, x1, dx, dy), y, std::min(y1, y2), std::max(y1, y2)))
            return -1.0;
    } else if (y1 == y2 && x1 != x2 && dy != 0.0) {
        if (!between(y1, y, dy))
            return -1.0;
        if (beyond(BorderCrossing(x, y, y1, dy, dx), x, std::min(x1, x2), std::max(x1, x2)))
            return -1.0;
    }
    return RayDistance<false>(x, y, x1, y1, x2, y2, dx, dy);
}

// Whether RayBorderDistance turns down every point of a run at its first steps, for the
// shot as it stands: each of those steps rounds monotonically in the point's coordinates,
// so the run box's sides bound every point's sums. `across` spans the points' coordinates
// across the line (x for an upright segment), `along` along it; lo and hi are the segment's
// ends along it.
bool RunMissesBorderLine(double acrossLo, double acrossHi, double alongLo, double alongHi, double line,
                         double lo, double hi, double step, double stepAlong)
{
    // No point lies between the line and the end of its ray.
    if (step > 0.0 ? acrossLo >= line || acrossHi + step <= line
                   : acrossHi <= line || acrossLo + step >= line)
        return true;
    // Every ray meets the line beyond the segment's ends by more than any point's margin.
    const double g0 = BorderCrossing(0.0, acrossLo, line, step, stepAlong);
    const double g1 = BorderCrossing(0.0, acrossHi, line, step, stepAlong);
    const double atLo = alongLo + std::min(g0, g1), atHi = alongHi + std::max(g0, g1);
    const double reach =
        std::max(std::fabs(alongLo), std::fabs(alongHi)) + std::max(std::fabs(g0), std::fabs(g1));
    const double margin = BorderMargin(0.0, 0.0) + 2e-9 * (reach + 1.0);
    return atHi < lo - margin || atLo > hi + margin;
}

bool RunMissesBorder(const EdgeRunBox& r, double x1, double y1, double x2, double y2, double dx, double dy)
{
    if (x1 == x2 && y1 != y2 && dx != 0.0)
        return RunMissesBorderLine(r.minX, r.maxX, r.minY, r.maxY, x1, std::min(y1, y2), std::max(y1, y2), dx,
                                   dy);
    if (y1 == y2 && x1 != x2 && dy != 0.0)
        return RunMissesBorderLine(r.minY, r.maxY, r.minX, r.maxX, y1, std::min(x1, x2), std::max(x1, x2), dy,
                                   dx);
    return false;
}

// ShootPointsAtSegment; with `runs` (the boxes of the points' runs of kRunEdges, as the
// outline's contour keeps them), runs no ray of which can shorten the shot are passed over
// whole.
int ShootPointsAtBorder(double cosine, double sine, double* distance, double* shotX, double* shotY,
                        double* contactX, double* contactY, const InterfacePoint* points, int count,
                        double x1, double y1, double x2, double y2, double fallbackX1, double fallbackY1,
                        double fallbackX2, double fallbackY2, int useFallback, const EdgeRunBox* runs)
{
    const bool fallback =
        useFallback && (std::fabs(fallbackX1 - x1) > kTol || std::fabs(fallbackY1 - y1) > kTol ||
                        std::fabs(fallbackX2 - x2) > kTol || std::fabs(fallbackY2 - y2) > kTol);
    const double gap = Marker().PieceGap;
    int shortened = 0;
    for (int i = 0; i < count; ++i) {
        // A point that misses the border is shot again at the fallback.
        if (runs != nullptr && i % kRunEdges == 0 &&
            RunMissesBorder(runs[i / kRunEdges], x1, y1, x2, y2, *shotX, *shotY) &&
            (!fallback || RunMissesBorder(runs[i / kRunEdges], fallbackX1, fallbackY1, fallbackX2, fallbackY2,
                                          *shotX, *shotY))) {
            i += kRunEdges - 1;
            continue;
        }
        const InterfacePoint& p = points[i];
        double d = RayBorderDistance(p.x, p.y, x1, y1, x2, y2, *shotX, *shotY);
        if (d < -kTol && fallback)
            d = RayBorderDistance(p.x, p.y, fallbackX1, fallbackY1, fallbackX2, fallbackY2, *shotX, *shotY);
        if (d >= -kTol && d <= *distance) {
            *distance = d;
            *shotX = d * cosine;
            *shotY = d * sine;
            if (contactX != nullptr)
                *contactX = p.x;
            if (contactY != nullptr)
                *contactY = p.y;
            shortened = 1;
            if (d < gap)
                return shortened;
        }
    }
    return shortened;
}

}  // namespace

int ShootPointsAtSegment(double cosine, double sine, double* distance, double* shotX, double* shotY,
                         double* contactX, double* contactY, const InterfacePoint* points, int count,
                         double x1, double y1, double x2, double y2, double fallbackX1, double fallbackY1,
                         double fallbackX2, double fallbackY2, int useFallback)
{
    return ShootPointsAtBorder(cosine, sine, distance, shotX, shotY, contactX, contactY, points, count, x1,
                               y1, x2, y2, fallbackX1, fallbackY1, fallbackX2, fallbackY2, useFallback,
                               nullptr);
}

int CollectHoleHandles(const PieceRecord* record, const PieceRecord** handles, int* count, int* depths)
{
    struct Walk {
        const PieceRecord** handles;
        int* count;
        int* depths;
        void Add(const PieceRecord* r, int depth)
        {
            if (r == nullptr || !HasEntries(r->holes))
                return;
            for (const PieceRecord* hole : *r->holes) {
                if (*count >= kHoleHandleRoom)
                    return;
                if (hole == nullptr)
                    continue;
                if (depths != nullptr)
                    depths[*count] = depth;
                handles[(*count)++] = hole;
                Add(hole, depth + 1);
            }
        }
    };
    Walk{handles, count, depths}.Add(record, 1);
    return *count;
}

double ComputeShotDistance(double cosine, double sine, double* slideX, double* slideY, double* contactX,
                           double* contactY, double areaX0, double areaY0, double areaX1, double areaY1,
                           double maximum)
{
    MarkerState& m = Marker();
    ShotState s{};
    s.cosine = cosine;
    s.sine = sine;
    // A straight shot's step across its axis is nothing or the rounding of a right angle.
    s.axis = std::fabs(sine) < 1e-12 ? 1 : std::fabs(cosine) < 1e-12 ? 2 : 0;
    s.gap = m.PieceGap;
    s.D = maximum > 0.0 ? maximum : m.MarkerLength + m.MarkerWidth;
    s.u = s.D * cosine;
    s.v = s.D * sine;
    s.slideX = s.u;
    s.slideY = s.v;
    s.contactX = contactX != nullptr ? *contactX : 0.0;
    s.contactY = contactY != nullptr ? *contactY : 0.0;
    auto finish = [&](bool move) {
        if (RecordedItemReads().listening) {
            // The obstacles that could stop the selection lie in its boxes swept this far.
            const double margin = s.gap + 2.0 * m.DefaultNotchDepth + m.FlatteningTolerance + 0.01;
            for (int i = 0; i < m.Items.count; ++i) {
                const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
                if (item.piece != nullptr && (item.flags & ItemSelected))
                    NoteItemsRead(std::min<double>(item.minX, item.minX + s.u),
                                  std::min<double>(item.minY, item.minY + s.v),
                                  std::max<double>(item.maxX, item.maxX + s.u),
                                  std::max<double>(item.maxY, item.maxY + s.v), margin);
            }
        }
        if (slideX != nullptr)
            *slideX = s.slideX;
        if (slideY != nullptr)
            *slideY = s.slideY;
        if (contactX != nullptr)
            *contactX = s.contactX;
        if (contactY != nullptr)
            *contactY = s.contactY;
        if (move && s.D - s.gap > kTol)
            MoveSelectedItems((s.D - s.gap) * cosine, (s.D - s.gap) * sine);
        return s.D;
    };
    if (s.D < s.gap)
        return s.D;
    ScratchSet scratch;
    PieceRecord* moverOutline = scratch.Take();
    PieceRecord* obstacleOutline = scratch.Take();
    PieceRecord* foldWork = nullptr;
    if (moverOutline == nullptr || obstacleOutline == nullptr)
        return 0.0;  // no room to measure: no move
    std::vector<PieceRecord*> moverHoles, obstacleHoles;
    static_assert(sizeof(ItemContours) < 64 * 1024);
    const LentBuffer<ItemContours> mover, obstacleWork;
    const NestingWindowValues& w = m.NestingWindow;
    const int count = m.Items.count;
    for (int i = 0; i < count && s.D >= s.gap; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece == nullptr || !(item.flags & ItemSelected))
            continue;
        if (!GetPlacedOutline(moverOutline, i, 0) || moverOutline->pointCount < 1)
            continue;
        const InterfacePoint* p = moverOutline->points.data();
        if (s.u < -kTol && w.x0 + kTol > item.minX) {
            s.D = 0;
            s.slideX = 0;
            s.slideY = s.v > 0 ? 1 : -1;
            s.contactX = item.minX;
            s.contactY = p[moverOutline->minXIndex].y;
            return finish(false);
        }
        if (s.v < -kTol && w.y0 + kTol > item.minY) {
            s.D = 0;
            s.slideX = s.u > 0 ? 1 : -1;
            s.slideY = 0;
            s.contactX = p[moverOutline->minYIndex].x;
            s.contactY = item.minY;
            return finish(false);
        }
        // To the right the shot's limit may lie before the window's end (the used part of
        // the marker): a piece reaching it goes no further, as at the window's end (the
        // border shot passes over the points on its line and took the piece on by the
        // reach of the others).
        if (s.u > kTol && std::min(w.x1, areaX1) - kTol < item.maxX) {
            s.D = 0;
            s.slideX = 0;
            s.slideY = s.v > 0 ? 1 : -1;
            s.contactX = item.maxX;
            s.contactY = p[moverOutline->maxXIndex].y;
            return finish(false);
        }
        if (s.v > kTol && w.y1 - kTol < item.maxY) {
            s.D = 0;
            s.slideX = s.u > 0 ? 1 : -1;
            s.slideY = 0;
            s.contactX = p[moverOutline->maxYIndex].x;
            s.contactY = item.maxY;
            return finish(false);
        }
        BuildContours(*mover, i, moverOutline, moverHoles, scratch);
        // The moving contours meet obstacle after obstacle: the boxes of their runs of edges
        // let each pass over the runs beyond an obstacle's reach whole.
        thread_local std::vector<std::vector<EdgeRunBox>> moverRuns;
        if (moverRuns.size() < static_cast<std::size_t>(mover->count))
            moverRuns.resize(static_cast<std::size_t>(mover->count));
        for (int k = 0; k < mover->count; ++k) {
            Contour& c = mover->contours[static_cast<std::size_t>(k)];
            if (!c.notches && c.count > kRunEdges)
                MeasureRuns(c, moverRuns[static_cast<std::size_t>(k)]);
        }
        const bool haveNotches = mover->count > 0 && mover->contours[0].notches;
        const Contour& notchContour = mover->contours[0];
        const int n = moverOutline->pointCount;
        // The outline's runs of points, which the border shots pass over where they miss.
        const Contour& outlineContour = mover->contours[haveNotches ? 1 : 0];
        const EdgeRunBox* pointRuns =
            mover->count > (haveNotches ? 1 : 0) && outlineContour.points == p && outlineContour.count == n
                ? outlineContour.runs
                : nullptr;
        // Area borders, with the marker's edges where the area's edge is missed.
        bool xBorder = false, yBorder = false;
        if (s.u > kTol && s.D > s.gap && s.u + item.maxX > areaX1) {
            xBorder |= ShootPointsAtBorder(cosine, sine, &s.D, &s.u, &s.v, &s.contactX, &s.contactY, p, n,
                                           areaX1, areaY0, areaX1, areaY1, m.MarkerLength, 0, m.MarkerLength,
                                           m.MarkerWidth, 1, pointRuns) != 0;
            if (s.D > s.gap && haveNotches)
                xBorder |= ShootPointsAtSegment(cosine, sine, &s.D, &s.u, &s.v, &s.contactX, &s.contactY,
                                                notchContour.points, notchContour.count, areaX1, areaY0,
                                                areaX1, areaY1, 0, 0, 0, 0, 0) != 0;
        } else if (s.u < -kTol && s.D > s.gap && s.u + item.minX < areaX0) {
            xBorder |=
                ShootPointsAtBorder(cosine, sine, &s.D, &s.u, &s.v, &s.contactX, &s.contactY, p, n, areaX0,
                                    areaY0, areaX0, areaY1, 0, 0, 0, m.MarkerWidth, 1, pointRuns) != 0;
            if (s.D > s.gap && haveNotches)
                xBorder |= ShootPointsAtSegment(cosine, sine, &s.D, &s.u, &s.v, &s.contactX, &s.contactY,
                                                notchContour.points, notchContour.count, areaX0, areaY0,
                                                areaX0, areaY1, 0, 0, 0, 0, 0) != 0;
        }
        if (s.v > kTol && s.D > s.gap && s.v + item.maxY > areaY1) {
            yBorder |= ShootPointsAtBorder(cosine, sine, &s.D, &s.u, &s.v, &s.contactX, &s.contactY, p, n,
                                           areaX0, areaY1, areaX1, areaY1, 0, m.MarkerWidth, m.MarkerLength,
                                           m.MarkerWidth, 1, pointRuns) != 0;
            if (s.D > s.gap && haveNotches)
                yBorder |= ShootPointsAtSegment(cosine, sine, &s.D, &s.u, &s.v, &s.contactX, &s.contactY,
                                                notchContour.points, notchContour.count, areaX0, areaY1,
                                                areaX1, areaY1, 0, 0, 0, 0, 0) != 0;
        } else if (s.v < -kTol && s.D > s.gap && s.v + item.minY < areaY0) {
            yBorder |=
                ShootPointsAtBorder(cosine, sine, &s.D, &s.u, &s.v, &s.contactX, &s.contactY, p, n, areaX0,
                                    areaY0, areaX1, areaY0, 0, 0, m.MarkerLength, 0, 1, pointRuns) != 0;
            if (s.D > s.gap && haveNotches)
                yBorder |= ShootPointsAtSegment(cosine, sine, &s.D, &s.u, &s.v, &s.contactX, &s.contactY,
                                                notchContour.points, notchContour.count, areaX0, areaY0,
                                                areaX1, areaY0, 0, 0, 0, 0, 0) != 0;
        }
        if (xBorder) {
            s.slideX = 0;
            s.slideY = SignOf(s.v);
        }
        if (yBorder) {
            s.slideX = SignOf(s.u);
            s.slideY = 0;
        }
        // Obstacles: every unselected item, from the end the shot comes from.
        for (int k = 0; k < mover->count && s.D >= s.gap; ++k) {
            const Contour& c = mover->contours[static_cast<std::size_t>(k)];
            for (int step = 0; step < count && s.D >= s.gap; ++step) {
                const int j = cosine > 0 ? step : count - 1 - step;
                PlacedItem& o = m.Items.items[static_cast<std::size_t>(j)];
                if (j == i || o.piece == nullptr || (o.flags & ItemSelected))
                    continue;
                if (!SweptBoxMeets(c, o, s.u, s.v))
                    continue;
                const int factor = GetFoldFactor(j);
                if (factor == 2 || factor == 4) {
                    // The layers a fold stands for: mirrored (and turned) copies sharing the
                    // placed box's upper corner.
                    if (foldWork == nullptr)
                        foldWork = scratch.Take();
                    const PlacedItem kept = o;
                    const bool sideFold = o.foldCode == DirLeft || o.foldCode == DirRight;
                    for (int copy = factor - 1; copy >= 1 && s.D >= s.gap && foldWork != nullptr; --copy) {
                        if (copy < 3)
                            o.transform.flipped = !o.transform.flipped;
                        if (copy > 1 || sideFold)
                            o.transform.angle += kPi;
                        if (UpdateItemBounds(j, 0)) {
                            MoveItem(j, kept.maxX - o.maxX, kept.maxY - o.maxY);
                            TestObstacle(s, c, item, j, foldWork, obstacleHoles, scratch, *obstacleWork,
                                         false);
                        }
                        o = kept;
                    }
                }
                if (s.D >= s.gap)
                    TestObstacle(s, c, item, j, obstacleOutline, obstacleHoles, scratch, *obstacleWork, true);
            }
        }
    }
    return finish(true);
}

double GetSlideConeDistance(double x, double y, double slideAngle, double apexX, double apexY,
                            double shotAngle)
{
    const double b = std::fabs(slideAngle - shotAngle);
    if (!(b > kPi / 3 && 2 * kPi - b > kPi / 3))
        return -1.0;
    const double sc = std::cos(slideAngle), ss = std::sin(slideAngle);
    for (double side : {1.0, -1.0}) {
        const double a = shotAngle + side * kPi / 3;
        const double ac = std::cos(a), as = std::sin(a);
        // x + t*sc = apexX + r*ac, y + t*ss = apexY + r*as
        const double det = sc * (-as) - ss * (-ac);
        if (std::fabs(det) < kTol)
            continue;
        const double rx = apexX - x, ry = apexY - y;
        const double t = (rx * (-as) - ry * (-ac)) / det;
        const double offX = t * sc, offY = t * ss;
        const bool behind = (sc > 0 ? offX : -offX) < -kTol || (ss > 0 ? offY : -offY) < -kTol;
        if (behind)
            continue;
        return std::hypot(offX, offY);
    }
    return -1.0;
}

namespace {

bool SinglePieceGapApplies()
{
    MarkerState& m = Marker();
    if (m.NestingBusyState != 0 || !m.SinglePieceGapOn || m.SinglePieceGap < kTol)
        return false;
    for (int i = 0; i < m.Items.count; ++i)
        if (ItemAt(i)->foldCode > 0)
            return false;
    return true;
}

// The single-piece gap of one shot: a held digit n sets it to n steps (0: none); applied
// to the selection and switched off meanwhile, so that nested shots do not apply it again.
class ShotGap {
public:
    ShotGap() : m_keptGap(Marker().SinglePieceGap), m_keptOn(Marker().SinglePieceGapOn)
    {
        MarkerState& m = Marker();
        const int digit = platform::HeldDigitKey();
        if (digit >= 0)
            m.SinglePieceGap = digit * kGapKeyStep;
        m_active = SinglePieceGapApplies();
        ApplySinglePieceGap(0, -1);
        m.SinglePieceGapOn = 0;
    }
    ShotGap(const ShotGap&) = delete;
    ShotGap& operator=(const ShotGap&) = delete;
    ~ShotGap() { End(); }
    // The width the marker grew by on each side.
    double Growth() const { return m_active && !m_ended ? Marker().SinglePieceGap : 0.0; }
    void End()
    {
        if (m_ended)
            return;
        m_ended = true;
        MarkerState& m = Marker();
        m.SinglePieceGapOn = m_keptOn;
        if (m_active)
            ApplySinglePieceGap(1, -1);
        m.SinglePieceGap = m_keptGap;
    }

private:
    double m_keptGap;
    std::int32_t m_keptOn;
    bool m_active = false;
    bool m_ended = false;
};

}  // namespace

int ApplySinglePieceGap(int remove, int index)
{
    MarkerState& m = Marker();
    if (!SinglePieceGapApplies())
        return 0;
    const double b = remove ? -m.SinglePieceGap : m.SinglePieceGap;
    if (!remove) {
        m.SavedPieceGap = m.PieceGap;
        m.PieceGap = kTol;
    } else if (m.SavedPieceGap >= 0.0) {
        m.PieceGap = m.SavedPieceGap;
    }
    m.MarkerLength += 2 * b;
    m.MarkerWidth += 2 * b;
    m.NestingWindow.x1 += 2 * b;
    m.NestingWindow.y1 += 2 * b;
    std::vector<InterfacePoint> centres(static_cast<std::size_t>(m.Items.count));
    for (int i = 0; i < m.Items.count; ++i) {
        MoveItem(i, b, b);
        const PlacedItem& item = *ItemAt(i);
        centres[static_cast<std::size_t>(i)] = {(item.minX + item.maxX) / 2, (item.minY + item.maxY) / 2};
    }
    int changed = 0;
    std::vector<const PieceRecord*> done;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        const bool chosen = index < 0 ? (item.flags & ItemSelected) != 0 : i == index;
        PieceRecord* piece = item.piece;
        if (!chosen || piece == nullptr || std::find(done.begin(), done.end(), piece) != done.end())
            continue;
        done.push_back(piece);
        int ok = 0;
        if (!remove && piece->bufferCode == DirNone)
            ok = BufferPiece(piece, m.SinglePieceGap, -DirAround, 0, 0, 0);
        else if (remove && piece->bufferCode == -DirAround)
            ok = BufferPiece(piece, 0.0, DirAround, 0, 0, 0);
        if (!ok)
            continue;
        ++changed;
        // The selected copies of the piece back onto their centres.
        for (int j = 0; j < m.Items.count; ++j) {
            PlacedItem& copy = *ItemAt(j);
            if (copy.piece != piece || !(index < 0 ? (copy.flags & ItemSelected) != 0 : j == index))
                continue;
            UpdateItemBounds(j, 0);
            const InterfacePoint& c = centres[static_cast<std::size_t>(j)];
            MoveItem(j, c.x - (copy.minX + copy.maxX) / 2, c.y - (copy.minY + copy.maxY) / 2);
        }
    }
    // The unselected copies are measured by their net outlines meanwhile: their boxes too.
    for (int i = 0; i < m.Items.count; ++i)
        if (ItemAt(i)->piece != nullptr)
            UpdateItemBounds(i, 0);
    return changed;
}

ShotRequest WindowShotRequest(double angle, double fromX, double fromY, int redraw, int slideMode)
{
    const NestingWindowValues& w = Marker().NestingWindow;
    ShotRequest request;
    request.angle = angle;
    request.referenceX = fromX;
    request.referenceY = fromY;
    request.redraw = redraw;
    request.slideMode = slideMode;
    request.areaX0 = w.x0;
    request.areaY0 = w.y0;
    request.areaX1 = w.x1;
    request.areaY1 = w.y1;
    return request;
}

double ShootSelectedItems(ShotRequest request)
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        if (PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)]; item.flags & ItemSelected)
            item.flags &= ~ItemLegalIntersection;
    double angle = tfNormAngle(request.angle);
    // Folded items may only be shot along their fold.
    int axis = 0;  // 1 along x only, 2 along y only
    bool any = false;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!(item.flags & ItemSelected) || item.piece == nullptr)
            continue;
        any = true;
        const int fold = item.foldCode;
        if (fold >= DirLeftUp && fold <= DirRightDown)
            return 0.0;
        const int kind = (fold == DirUp || fold == DirDown)      ? 1
                         : (fold == DirRight || fold == DirLeft) ? 2
                                                                 : 0;
        if (kind == 0)
            continue;
        if (axis == 0) {
            axis = kind;
            if (kind == 1)
                angle = std::fabs(angle) >= kPi / 2 ? kPi : 0.0;
            else
                angle = angle > 0 ? kPi / 2 : -kPi / 2;
        } else if (axis != kind) {
            return 0.0;
        }
    }
    if (!any)
        return 0.0;
    CallDisplay(DisplayHooks().RefreshItemScreenRects);
    const double cosine = std::cos(angle), sine = std::sin(angle);
    const NestingWindowValues& w = m.NestingWindow;
    double rightLimit = w.x1;
    if (cosine > 0) {
        NoteItemsReadEverywhere();
        // A shot to the right never lengthens the used part of the marker.
        double used = -1.0;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            if (item.piece != nullptr && item.minX >= w.x0 - kTol && item.maxX <= w.x1 + kTol)
                used = std::max<double>(used, item.maxX);
        }
        if (used > 0 && used < rightLimit)
            rightLimit = used;
    }
    std::vector<BoardRect> oldRects;
    if (request.redraw)
        for (int i = 0; i < m.Items.count; ++i)
            if (const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
                item.flags & ItemSelected)
                oldRects.push_back(item.boardRect);
    ShotGap shotGap;
    // The area and limits follow the marker's growth while the gap is applied.
    // (the buffered pieces reach as far past the former borders as the gap).
    const double grow = shotGap.Growth();
    request.areaX1 += 2 * grow;
    request.areaY1 += 2 * grow;
    request.referenceX += grow;
    request.referenceY += grow;
    rightLimit += 2 * grow;
    if (request.useBumpLineArea)
        BumpLines().GetLineCell(&request.areaX0, &request.areaY0, &request.areaX1, &request.areaY1, -1);
    const double areaX1 = std::min(request.areaX1, rightLimit);
    double slideX = 0, slideY = 0, contactX = request.referenceX, contactY = request.referenceY;
    const double gap = m.PieceGap;
    double D = ComputeShotDistance(cosine, sine, &slideX, &slideY, &contactX, &contactY, request.areaX0,
                                   request.areaY0, areaX1, request.areaY1, 0.0);
    double T = D - gap > kTol ? D - gap : 0.0;
    for (int pass = 0; pass < 1000 && (request.slideMode == 0 || (request.slideMode < 0 && T < kTol));
         ++pass) {
        if (slideX * cosine + slideY * sine < 0) {
            slideX = -slideX;
            slideY = -slideY;
        }
        double slideAngle = myArctan2(slideY, slideX);
        double L = -1.0;
        if (m.NestingBusyState == 0) {
            L = GetSlideConeDistance(contactX, contactY, slideAngle, request.referenceX, request.referenceY,
                                     angle);
            if (L > -kTol && L < gap) {
                const double straight =
                    ComputeShotDistance(cosine, sine, &slideX, &slideY, &contactX, &contactY, request.areaX0,
                                        request.areaY0, areaX1, request.areaY1, 0.0);
                if (straight > gap)
                    T += straight;
                if (slideX * cosine + slideY * sine < 0) {
                    slideX = -slideX;
                    slideY = -slideY;
                }
                slideAngle = myArctan2(slideY, slideX);
                L = GetSlideConeDistance(contactX, contactY, slideAngle, request.referenceX,
                                         request.referenceY, angle);
            }
        }
        const double sc = std::cos(slideAngle), ss = std::sin(slideAngle);
        const double d = ComputeShotDistance(sc, ss, &slideX, &slideY, &contactX, &contactY, request.areaX0,
                                             request.areaY0, areaX1, request.areaY1, L);
        if (d - gap < kTol)
            break;
        if (L > 0 && std::fabs(d - L) < kTol) {
            slideX = 9 * cosine;
            slideY = 9 * sine;
        }
        T += (d - gap) * (sc * cosine + ss * sine);
    }
    shotGap.End();
    if (request.redraw && T > kTol) {
        for (const BoardRect& r : oldRects)
            NoteBoardChanged(r);
        for (int i = 0; i < m.Items.count; ++i)
            if (ItemAt(i)->flags & ItemSelected)
                NoteBoardChanged(ItemAt(i)->boardRect);
    }
    // A shot that ends in an overlap the nudges cannot clear has failed.
    const double step = 0.9 * std::max(m.DefaultNotchDepth, 2.0 * m.FlatteningTolerance);
    const int free = ResolveSelectedOverlap(-1, m.NestingBusyState != 0 ? 1 : 2, step, step);
    return free ? T : -1.0 - T;
}

namespace {

struct SelectionSurvey {
    int count = 0;
    int last = -1;
    int flips = 2;
    int turns = 20;
    double tilt = 0.0;
    int mask = 0;
    bool presentRefused = false;
};

// What the selection allows: 0 when a selected item is corner-folded.
bool SurveySelection(SelectionSurvey& s, int trialMask)
{
    MarkerState& m = Marker();
    bool first = true;
    s.mask = trialMask;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!(item.flags & ItemSelected) || item.piece == nullptr)
            continue;
        if (GetFoldFactor(i) > 2)
            return false;
        ++s.count;
        s.last = i;
        int flips = 1, turns = 1;
        double tilt = 0.0;
        const PieceRecord* piece = item.piece;
        if (item.foldCode <= 0) {
            if (piece->rotationAllowance <= 3 && piece->maxTilt > 0.0)
                tilt = piece->maxTilt;
            flips = HasFlipOrOpposite(piece) && !(trialMask & TrialNoFlipped) ? 2 : 1;
            if (first && piece->rotationAllowance >= 4)
                turns = 20;
            else if (piece->rotationAllowance >= 3)
                turns = 4;
            else
                turns = HasTurnedPlacements(piece) && !(trialMask & TrialNoOddTurns) ? 2 : 1;
        }
        s.tilt = s.count == 1 ? tilt : 0.0;
        s.flips = std::min(s.flips, flips);
        s.turns = std::min(s.turns, turns);
        // Permissions of the order rather than of the piece: each combination asked.
        if ((flips == 2 && piece->flipAllowance == 0) || (turns == 2 && piece->rotationAllowance < 2)) {
            const int f = item.transform.flipped;
            if (!PlacementAllowed(piece, i, f, 0.0, 0))
                s.mask |= TrialNotPlainAt0;
            if (!PlacementAllowed(piece, i, f, kPi, 0))
                s.mask |= TrialNotPlainAtPi;
            if (!PlacementAllowed(piece, i, !f, 0.0, 0))
                s.mask |= TrialNotFlippedAt0;
            if (!PlacementAllowed(piece, i, !f, kPi, 0))
                s.mask |= TrialNotFlippedAtPi;
            if (!PlacementAllowed(piece, i, f, item.transform.angle, 0))
                s.presentRefused = true;
        }
        first = false;
    }
    return true;
}

bool TrialSkipped(int mask, int f, int r, int turns)
{
    if ((f == 0 && (mask & TrialNoPlain)) || (f > 0 && (mask & TrialNoFlipped)))
        return true;
    if (!(mask & TrialRandomAngles) && r >= 4)
        return true;
    if ((mask & TrialRandomAngles) && turns >= 5 && r < 4)
        return true;
    if ((mask & TrialHalfTurnsOnly) && r > 1)
        return true;
    if ((mask & TrialQuarterTurns) && turns > 2 && r < 2)
        return true;
    if ((mask & TrialNoOddTurns) && (r % 2))
        return true;
    if ((mask & TrialNoEvenTurns) && turns > 1 && !(r % 2))
        return true;
    static constexpr int kPairBits[2][2] = {{TrialNotPlainAt0, TrialNotPlainAtPi},
                                            {TrialNotFlippedAt0, TrialNotFlippedAtPi}};
    if (r < 2 && (mask & kPairBits[f > 0 ? 1 : 0][r]))
        return true;
    if (f == 0 && (mask & TrialNotPlainAt0) && (mask & TrialNotPlainAtPi))
        return true;
    return f > 0 && (mask & TrialNotFlippedAt0) && (mask & TrialNotFlippedAtPi);
}

double TrialAngle(int r)
{
    switch (r) {
    case 0: return 0.0;
    case 1: return kPi;
    case 2: return kPi / 2;
    case 3: return -kPi / 2;
    default: return FitRandom() * 2 * kPi / 32767 - kPi;
    }
}

double FillScore(int count, int index, double angle, int gridCount, int fillMode)
{
    return GetNeighbourhoodDensity(count > 1 ? -1 : index, 1, 1, angle, gridCount, fillMode);
}

}  // namespace

double ShootSelectedItemsRotating(double angle, int rankByDistance, int stopAtFirstSuccess, int slideMode,
                                  int trialMask, int redraw, double* score, int gridCount, int fillMode)
{
    MarkerState& m = Marker();
    SelectionSurvey survey;
    if (!SurveySelection(survey, trialMask))
        return 0.0;
    if (survey.count == 0)
        return 0.0;
    if (survey.count > 1 && survey.presentRefused)
        return -1.0;
    const int mask = survey.mask;
    BoardRect keptRect{};
    bool haveRect = false;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!(item.flags & ItemSelected))
            continue;
        const BoardRect& b = item.boardRect;
        keptRect =
            haveRect
                ? BoardRect{std::min(keptRect.left, b.left - 2), std::min(keptRect.top, b.top - 2),
                            std::max(keptRect.right, b.right + 2), std::max(keptRect.bottom, b.bottom + 2)}
                : BoardRect{b.left - 2, b.top - 2, b.right + 2, b.bottom + 2};
        haveRect = true;
    }
    ShotGap shotGap;
    ShotRequest request = WindowShotRequest(angle, 0.0, 0.0, 0, slideMode);
    BumpLines().GetLineCell(&request.areaX0, &request.areaY0, &request.areaX1, &request.areaY1, -1);
    double cx = 0.0, cy = 0.0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.flags & ItemSelected) {
            cx += (item.minX + item.maxX) / 2;
            cy += (item.minY + item.maxY) / 2;
        }
    }
    cx /= survey.count;
    cy /= survey.count;
    request.referenceX = cx;
    request.referenceY = cy;
    const int index = survey.last;
    const PlacedItem saved = *ItemAt(index);
    const int grid = score != nullptr ? std::max(gridCount, 1) : 1;
    auto rate = [&](double result) {
        if (rankByDistance || result < -kTol)
            return result;
        return FillScore(survey.count, index, angle, grid, fillMode);
    };
    double result = -1.0, best = -1.0;
    bool succeeded = false;
    const bool firstShot =
        !survey.presentRefused && !(m.NestingBusyState != 0 && survey.count == 1 && !stopAtFirstSuccess);
    if (firstShot) {
        result = ShootSelectedItems(request);
        best = rate(result);
        succeeded = result >= -kTol;
    }
    PlacedItem bestState = succeeded || redraw ? *ItemAt(index) : saved;
    bool bestFlipped = false;
    if (survey.count == 1) {
        const double presentAngle = saved.transform.angle;
        for (int phase = 0; phase < 4; ++phase) {
            if (phase > 0 && (succeeded || m.NestingBusyState != 0 || survey.tilt < kTol))
                break;
            if (succeeded && stopAtFirstSuccess)
                break;
            bool stop = false;
            for (int f = 0; f < survey.flips && !stop; ++f) {
                for (int r = 0; r < survey.turns; ++r) {
                    if (stopAtFirstSuccess && succeeded && result >= kTol) {
                        stop = true;
                        break;
                    }
                    if (TrialSkipped(mask, f, r, survey.turns))
                        continue;
                    double a = TrialAngle(r);
                    // The present orientation was the first shot's, when there was one.
                    if (firstShot && phase == 0 && f == 0 &&
                        std::fabs(tfNormAngle(a - presentAngle)) < survey.tilt + kTol)
                        continue;
                    if (phase == 1)
                        a += survey.tilt;
                    else if (phase == 2)
                        a -= survey.tilt;
                    else if (phase == 3 && (f > 0 || std::fabs(tfNormAngle(a - presentAngle)) < kTol))
                        a += (0.2 + 0.6 * FitRandom() / 32767) * survey.tilt;
                    PlacedItem& item = *ItemAt(index);
                    item = saved;
                    if (f % 2)
                        item.transform.flipped = !item.transform.flipped;
                    item.transform.angle = a;
                    if (!MoveItemTo(index, cx, cy, 0, 0, 0))
                        break;
                    const double d = ShootSelectedItems(request);
                    if (d < -kTol)
                        continue;
                    const double sc = rankByDistance ? d : FillScore(1, index, angle, grid, fillMode);
                    if (!succeeded || sc > best + 0.01 ||
                        (sc >= best - 0.01 && d + sc > result + best + kTol)) {
                        succeeded = true;
                        result = d;
                        best = sc;
                        bestState = *ItemAt(index);
                        bestFlipped = f > 0;
                    }
                }
            }
        }
        *ItemAt(index) = bestState;
        UpdateItemBounds(index, 0);
    }
    if (score != nullptr)
        *score = best;
    shotGap.End();
    if (bestFlipped) {
        PlacedItem& item = *ItemAt(index);
        const PieceRecord* outline = item.piece->netOutline != nullptr ? item.piece->netOutline : item.piece;
        ReverseCutChain(&item.cutChain, outline->pointCount);
    }
    if (redraw) {
        if (result > kTol || result < -1.0 - kTol)
            NoteBoardChanged(keptRect);
        if (!(redraw > 0 && result >= -1.0 - kTol && result <= kTol))
            for (int i = 0; i < m.Items.count; ++i)
                if (ItemAt(i)->flags & ItemSelected)
                    NoteBoardChanged(ItemAt(i)->boardRect);
    }
    return succeeded ? result : std::min(result, -1.0 - kTol);
}

int SettleItemByShots(int index, double lengthLimit, int trialMask, int boxMode, double boxX0, double boxY0,
                      double boxX1, double boxY1, int redraw)
{
    MarkerState& m = Marker();
    PlacedItem* item = ItemAt(index);
    if (item == nullptr || item->piece == nullptr)
        return 0;
    const double keptX1 = m.NestingWindow.x1;
    if (lengthLimit > kTol && lengthLimit < m.NestingWindow.x1)
        m.NestingWindow.x1 = lengthLimit;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& other = *ItemAt(i);
        if (i != index && (other.flags & ItemSelected)) {
            other.flags &= ~ItemSelected;
            if (redraw)
                NoteBoardChanged(other.boardRect);
        }
    }
    item->flags |= ItemSelected;
    const PlacedItem start = *item;
    const BoardRect oldRect = start.boardRect;
    PlacedItem kept = start;
    double bestScore = -1.0;
    bool moved = false;
    for (int k = 0; k < 4; ++k) {
        if (boxMode < 0 && k != 0 && k != 3)
            continue;
        if (boxMode >= 0) {
            if (k <= 1 && GetItemTop(index) > boxY1)
                continue;
            if ((k == 1 || k == 2) && GetItemLeft(index) < boxX0)
                continue;
            if (k >= 2 && GetItemBottom(index) < boxY0)
                continue;
        }
        *ItemAt(index) = start;
        double sc = -1.0;
        const double d = ShootSelectedItemsRotating((k / 2.0 - 0.75) * kPi, 0, 0, 0, trialMask, 0, &sc, 1, 1);
        if (d <= -kTol || sc <= bestScore)
            continue;
        const PlacedItem& now = *ItemAt(index);
        if (boxMode != 0 && !(now.maxX - m.PieceGap < boxX1 && now.maxY - m.PieceGap < boxY1 &&
                              now.minY + m.PieceGap > boxY0))
            continue;
        bestScore = sc;
        if (d > kTol) {
            kept = now;
            moved = true;
        }
    }
    m.NestingWindow.x1 = keptX1;
    *ItemAt(index) = kept;
    UpdateItemBounds(index, 0);
    ItemAt(index)->flags &= ~ItemSelected;
    if (redraw && moved) {
        NoteBoardChanged(oldRect);
        NoteBoardChanged(ItemAt(index)->boardRect);
    }
    return moved ? 1 : 0;
}

}  // namespace laymor
