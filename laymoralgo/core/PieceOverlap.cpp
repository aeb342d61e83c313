#include "laymoralgo/core/PieceOverlap.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The measure's pairs of circles are weighed eight at a time where the processor has
// AVX-512: the same operations in the same order on each pair, and this file is built
// without fused multiply-add, so the same bits as two at a time.
#include "laymoralgo/core/WideLanes.h"

namespace {

// No circle smaller than this share of the first.
constexpr double kLeastRadius = 0.1;

// Unless a test says otherwise, the pairs go eight at a time where the processor can.
std::atomic<bool> g_allowWide{true};

// The directions of the pieces' reaches: cosines and sines of k thirty-seconds of a turn,
// made by symmetry from the first quarter's cosines (so that opposite directions are exact
// negatives of each other).
struct ReachDirections {
    alignas(16) double x[kReachDirections];
    alignas(16) double y[kReachDirections];
};
constexpr ReachDirections MakeReachDirections()
{
    constexpr double quarter[9] = {1,
                                   0.9807852804032304,
                                   0.9238795325112867,
                                   0.8314696123025452,
                                   0.7071067811865476,
                                   0.5555702330196023,
                                   0.38268343236508984,
                                   0.19509032201612833,
                                   0};
    static_assert(kReachDirections == 32);
    ReachDirections d{};
    for (int k = 0; k < kReachDirections; ++k)
        d.x[k] = k <= 8    ? quarter[k]
                 : k <= 16 ? -quarter[16 - k]
                 : k < 24  ? -quarter[k - 16]
                           : quarter[32 - k];
    // The sine of a direction is the cosine of the direction a quarter turn before it.
    for (int k = 0; k < kReachDirections; ++k)
        d.y[k] = d.x[(k + 24) % kReachDirections];
    return d;
}
constexpr ReachDirections kDirections = MakeReachDirections();
constexpr const double* kDirectionX = kDirections.x;
constexpr const double* kDirectionY = kDirections.y;

// No slab index below this many points; at most this many slabs.
constexpr int kSlabFrom = 12;
constexpr int kMostSlabs = 32;

// The slab of height y in a shape of `slabs` slabs: a rounding moves a value only to the
// next slab along, never past a larger value's.
int SlabOf(double y, double height, int slabs)
{
    return std::clamp(static_cast<int>(y / height * slabs), 0, slabs - 1);
}

// Even-odd test over every ring: inside the outer ring and outside the holes. Only the
// edges whose height reaches p's toggle, so the slab's edges give the same answer.
bool Inside(const PieceShape& s, const NPos& p)
{
    if (p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height)
        return false;
    bool in = false;
    if (!s.slabStart.empty()) {
        const int k = SlabOf(p.y, s.height, static_cast<int>(s.slabStart.size()) - 1);
        for (int e = s.slabStart[k]; e < s.slabStart[k + 1]; ++e) {
            const NPos& a = s.slabEdges[e].first;
            const NPos& b = s.slabEdges[e].second;
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    }
    int start = 0;
    for (int end : s.ringEnd) {
        for (int i = start, j = end - 1; i < end; j = i++) {
            const NPos& a = s.points[i];
            const NPos& b = s.points[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        start = end;
    }
    return in;
}

// (The root taken once, of the least square: the root keeps the order, so it is the least
// of the roots.)
double BoundaryDistance(const PieceShape& s, const NPos& p)
{
    double d2 = HUGE_VAL;
    int start = 0;
    for (int end : s.ringEnd) {
        for (int i = start, j = end - 1; i < end; j = i++)
            d2 = std::min(d2, SquaredDistance(p, SegmentFoot(p, s.points[j], s.points[i])));
        start = end;
    }
    return std::min(1e300, std::sqrt(d2));
}

// How two segments lie: crossing each other's insides, clearly apart (one wholly on one
// side of the other's line, or their boxes apart), or touching (an end on or near the other,
// or along a common line); l1 and l2 are the segments' lengths. A touch at an end or along
// a line aside is no crossing.
enum class Meeting { Apart, Cross, Touch };

Meeting SegmentsMeet(const NPos& a, const NPos& b, double l1, const NPos& c, const NPos& d, double l2)
{
    const double e = 1e-10 * l1 * l2;
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d);
    if ((d1 > e && d2 > e) || (d1 < -e && d2 < -e))
        return Meeting::Apart;
    const double d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    if ((d3 > e && d4 > e) || (d3 < -e && d4 < -e))
        return Meeting::Apart;
    if (((d1 > e && d2 < -e) || (d1 < -e && d2 > e)) && ((d3 > e && d4 < -e) || (d3 < -e && d4 > e)))
        return Meeting::Cross;
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return Meeting::Apart;
    return Meeting::Touch;
}

// Whether a point just inside the middle of edge p-q (on the side of its piece) lies in s:
// edges that run along s's edges cross none of them and still overlap it.
bool InsideNearMiddle(const PieceShape& s, const NPos& p, const NPos& q, double len, int side)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    if (len <= 0)
        return false;
    // The right-hand normal of the edge is (dy, -dx). The checks downstream call an overlap
    // of a billionth of a piece's area a fault: the point sits that near the edge.
    const double nudge = 1e-9 * side;
    const NPos m((p.x + q.x) / 2 + dy * nudge, (p.y + q.y) / 2 - dx * nudge);
    return Inside(s, m) && BoundaryDistance(s, m) > 1e-11 * len;
}

// Whether point p lies in s farther than a rounding error from its outline.
bool StrictlyInside(const PieceShape& s, const NPos& p)
{
    return Inside(s, p) && BoundaryDistance(s, p) > 1e-11 * std::max(s.width, s.height);
}

}  // namespace

PieceShape MakePieceShape(const NShape& outline, int maxCircles)
{
    maxCircles = std::clamp(maxCircles, 1, kMaxPieceCircles);
    PieceShape s;
    const NBox box = outline.BoundingBox();
    const auto addRing = [&](const NPolygon& ring) {
        const bool outer = s.ringEnd.empty();
        s.inside.push_back(outer == ring.IsClockwise() ? 1 : -1);
        for (int i = 0; i < ring.Count(); ++i)
            s.points.push_back(NPos(ring[i].x - box.minx, ring[i].y - box.miny));
        s.ringEnd.push_back(static_cast<int>(s.points.size()));
    };
    addRing(outline.Outer());
    for (int h = 0; h < outline.HoleCount(); ++h)
        addRing(outline.Hole(h));
    // The length of the edge that ends at each point, where it starts and its box.
    const std::size_t count = s.points.size();
    s.edgeLength.resize(count);
    s.edgeFrom.resize(count);
    s.edgeSide.resize(count);
    s.edgeMinX.resize(count);
    s.edgeMaxX.resize(count);
    s.edgeMinY.resize(count);
    s.edgeMaxY.resize(count);
    int first = 0;
    for (std::size_t r = 0; r < s.ringEnd.size(); ++r) {
        const int end = s.ringEnd[r];
        for (int i = first, j = end - 1; i < end; j = i++) {
            const NPos& p = s.points[static_cast<std::size_t>(j)];
            const NPos& q = s.points[static_cast<std::size_t>(i)];
            const auto e = static_cast<std::size_t>(i);
            s.edgeLength[e] = Distance(p, q);
            s.edgeFrom[e] = j;
            s.edgeSide[e] = s.inside[r];
            s.edgeMinX[e] = std::min(p.x, q.x);
            s.edgeMaxX[e] = std::max(p.x, q.x);
            s.edgeMinY[e] = std::min(p.y, q.y);
            s.edgeMaxY[e] = std::max(p.y, q.y);
        }
        first = end;
    }
    s.width = box.Width();
    s.height = box.Height();
    // The slab index of the edges, once the box is known.
    if (const int n = static_cast<int>(s.points.size()); n >= kSlabFrom && s.height > 0) {
        const int slabs = std::min(kMostSlabs, n / 4);
        std::vector<std::vector<std::pair<NPos, NPos>>> bySlab(slabs);
        int from = 0;
        for (int end : s.ringEnd) {
            for (int i = from, j = end - 1; i < end; j = i++) {
                const double y0 = std::min(s.points[i].y, s.points[j].y);
                const double y1 = std::max(s.points[i].y, s.points[j].y);
                for (int k = SlabOf(y0, s.height, slabs); k <= SlabOf(y1, s.height, slabs); ++k)
                    bySlab[k].emplace_back(s.points[i], s.points[j]);
            }
            from = end;
        }
        s.slabStart.push_back(0);
        for (const auto& edges : bySlab) {
            s.slabEdges.insert(s.slabEdges.end(), edges.begin(), edges.end());
            s.slabStart.push_back(static_cast<int>(s.slabEdges.size()));
        }
    }
    for (int k = 0; k < kReachDirections; ++k) {
        double most = -HUGE_VAL, least = HUGE_VAL;
        for (int q = 0; q < s.ringEnd[0]; ++q) {
            const double along = kDirectionX[k] * s.points[q].x + kDirectionY[k] * s.points[q].y;
            most = std::max(most, along);
            least = std::min(least, along);
        }
        s.along[k] = most;
        s.against[k] = -least;
    }
    s.area = outline.Area();
    s.outline = outline;
    s.outline.Translate(-box.minx, -box.miny);

    // Candidate centres on a grid over the box; each circle is the largest about a
    // candidate that stays inside the piece and clear of the circles taken before.
    const double size = std::max(s.width, s.height);
    const double step = size / 40;
    struct Sample {
        NPos p;
        double room;
    };
    std::vector<Sample> samples;
    for (double y = step / 2; y < s.height; y += step)
        for (double x = step / 2; x < s.width; x += step)
            if (const NPos p(x, y); Inside(s, p))
                samples.push_back({p, BoundaryDistance(s, p)});
    if (samples.empty()) {
        // A piece thinner than the grid: one circle at its outline's centre at least.
        const NPos c(s.width / 2, s.height / 2);
        samples.push_back({c, Inside(s, c) ? BoundaryDistance(s, c) : 0.0});
    }
    const double shave = 1e-6 * size;
    for (int k = 0; k < maxCircles; ++k) {
        const Sample* best = nullptr;
        for (const Sample& q : samples)
            if (!best || q.room > best->room)
                best = &q;
        if (!best || best->room <= shave ||
            (!s.circles.empty() && best->room < kLeastRadius * s.circles[0].radius))
            break;
        const PieceCircle c{best->p, best->room - shave};
        s.circles.push_back(c);
        for (Sample& q : samples)
            q.room = std::min(q.room, Distance(c.centre, q.p) - c.radius);
    }
    s.circleReach = NBox(HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    for (const PieceCircle& c : s.circles) {
        s.circleX.push_back(c.centre.x);
        s.circleY.push_back(c.centre.y);
        s.circleR.push_back(c.radius);
        s.circleReach.minx = std::min(s.circleReach.minx, c.centre.x - 2 * c.radius);
        s.circleReach.miny = std::min(s.circleReach.miny, c.centre.y - 2 * c.radius);
        s.circleReach.maxx = std::max(s.circleReach.maxx, c.centre.x + 2 * c.radius);
        s.circleReach.maxy = std::max(s.circleReach.maxy, c.centre.y + 2 * c.radius);
        s.roughX.push_back(static_cast<float>(c.centre.x));
        s.roughY.push_back(static_cast<float>(c.centre.y));
        s.roughReach.push_back(static_cast<float>(2 * c.radius));
    }
    while (s.roughX.size() % 4 != 0) {
        s.roughX.push_back(std::numeric_limits<float>::quiet_NaN());
        s.roughY.push_back(std::numeric_limits<float>::quiet_NaN());
        s.roughReach.push_back(0);
    }
    s.floor = 0.01 * std::hypot(s.width, s.height);
    s.scale = std::sqrt(std::max(s.area, 0.0));
    return s;
}

void AllowWidePieceOverlap(bool allow) { g_allowWide.store(allow, std::memory_order_relaxed); }

bool PieceHolds(const PieceShape& s, const NPos& at, const NPos& p)
{
    return Inside(s, NPos(p.x - at.x, p.y - at.y));
}

namespace {

// The edges of s, shifted by (dx, dy), whose boxes meet box c, among edges from..from + 63
// (bit k for edge from + k). A shift moves both ends' coordinates alike and a rounding keeps
// their order, so the shifted edge's box is the shifted box.
std::uint64_t EdgesMeeting(const PieceShape& s, int from, double dx, double dy, const NBox& c)
{
    const int n = std::min(static_cast<int>(s.edgeMinX.size()) - from, 64);
    const double* lx = s.edgeMinX.data() + from;
    const double* hx = s.edgeMaxX.data() + from;
    const double* ly = s.edgeMinY.data() + from;
    const double* hy = s.edgeMaxY.data() + from;
    std::uint64_t bits = 0;
    int k = 0;
#if defined(__SSE2__)
    const __m128d sx = _mm_set1_pd(dx), sy = _mm_set1_pd(dy);
    const __m128d cx0 = _mm_set1_pd(c.minx), cx1 = _mm_set1_pd(c.maxx), cy0 = _mm_set1_pd(c.miny),
                  cy1 = _mm_set1_pd(c.maxy);
    for (; k + 2 <= n; k += 2) {
        const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(_mm_add_pd(_mm_loadu_pd(hx + k), sx), cx0),
                                                 _mm_cmple_pd(_mm_add_pd(_mm_loadu_pd(lx + k), sx), cx1)),
                                      _mm_and_pd(_mm_cmpge_pd(_mm_add_pd(_mm_loadu_pd(hy + k), sy), cy0),
                                                 _mm_cmple_pd(_mm_add_pd(_mm_loadu_pd(ly + k), sy), cy1)));
        bits |= static_cast<std::uint64_t>(_mm_movemask_pd(in)) << k;
    }
#endif
    for (; k < n; ++k)
        if (hx[k] + dx >= c.minx && lx[k] + dx <= c.maxx && hy[k] + dy >= c.miny && ly[k] + dy <= c.maxy)
            bits |= std::uint64_t{1} << k;
    return bits;
}

// Of the boxes from .. from + 63 (below count) kept side by side (least x, most x, least y,
// most y), those that meet box c, edges included: bit k for box from + k.
std::uint64_t BoxesMeeting(const std::vector<double> (&side)[4], int from, int count, const NBox& c)
{
    const int n = std::min(count - from, 64);
    const double* lx = side[0].data() + from;
    const double* hx = side[1].data() + from;
    const double* ly = side[2].data() + from;
    const double* hy = side[3].data() + from;
    std::uint64_t bits = 0;
    int k = 0;
#if defined(__SSE2__)
    const __m128d cx0 = _mm_set1_pd(c.minx), cx1 = _mm_set1_pd(c.maxx), cy0 = _mm_set1_pd(c.miny),
                  cy1 = _mm_set1_pd(c.maxy);
    for (; k + 2 <= n; k += 2) {
        const __m128d in = _mm_and_pd(
            _mm_and_pd(_mm_cmpge_pd(cx1, _mm_loadu_pd(lx + k)), _mm_cmpge_pd(_mm_loadu_pd(hx + k), cx0)),
            _mm_and_pd(_mm_cmpge_pd(cy1, _mm_loadu_pd(ly + k)), _mm_cmpge_pd(_mm_loadu_pd(hy + k), cy0)));
        bits |= static_cast<std::uint64_t>(_mm_movemask_pd(in)) << k;
    }
#endif
    for (; k < n; ++k)
        if (c.maxx >= lx[k] && hx[k] >= c.minx && c.maxy >= ly[k] && hy[k] >= c.miny)
            bits |= std::uint64_t{1} << k;
    return bits;
}

}  // namespace

bool PiecesCollide(const PieceShape& a, const NPos& pa, const PieceShape& b, const NPos& pb,
                   PieceCrossing* crossing)
{
    // The part of the plane both boxes cover, in b's frame; edges outside it cannot cross.
    const double x0 = std::max(pa.x, pb.x), x1 = std::min(pa.x + a.width, pb.x + b.width);
    const double y0 = std::max(pa.y, pb.y), y1 = std::min(pa.y + a.height, pb.y + b.height);
    if (x0 >= x1 || y0 >= y1)
        return false;
    const NPos da(pa.x - pb.x, pa.y - pb.y);
    // The pair of edges that crossed last, first: two edges that cross meet where both boxes
    // do, so the search below would come to them too (or to another crossing before them).
    if (crossing && crossing->a >= 0 && crossing->a < static_cast<int>(a.points.size()) && crossing->b >= 0 &&
        crossing->b < static_cast<int>(b.points.size())) {
        const int i = crossing->a, j = a.edgeFrom[static_cast<std::size_t>(i)];
        const int k = crossing->b;
        const NPos p(a.points[j].x + da.x, a.points[j].y + da.y);
        const NPos q(a.points[i].x + da.x, a.points[i].y + da.y);
        if (SegmentsMeet(p, q, a.edgeLength[i], b.points[b.edgeFrom[k]], b.points[k], b.edgeLength[k]) ==
            Meeting::Cross)
            return true;
    }
    const NBox common(x0 - pb.x, y0 - pb.y, x1 - pb.x, y1 - pb.y);
    // The edges are looked for in that part grown by far more than a rounding: an edge on
    // its border (a piece's top laid along the other's box) may fall a rounding outside it.
    const double pad = 1e-9 * (std::fabs(pa.x) + std::fabs(pa.y) + std::fabs(pb.x) + std::fabs(pb.y) +
                               a.width + a.height + b.width + b.height);
    const NBox search(common.minx - pad, common.miny - pad, common.maxx + pad, common.maxy + pad);
    const auto meetsCommon = [&](const NPos& p) {
        return p.x >= common.minx && p.x <= common.maxx && p.y >= common.miny && p.y <= common.maxy;
    };
    // The search asks this thousands of times a second: the lists keep their room, and each
    // edge is written into its place field by field (a whole edge built aside and copied in
    // is read back before its parts have landed, which stalls).
    struct Edge {
        NPos p, q;
        double length;
        int end;  // the point it ends at
    };
    thread_local std::vector<Edge> edgesB;
    // The same edges' boxes side by side, for picking those an edge of a meets two at a time.
    thread_local std::vector<double> boxB[4];
    edgesB.clear();
    for (std::vector<double>& side : boxB)
        side.clear();
    const int nb = static_cast<int>(b.points.size());
    for (int from = 0; from < nb; from += 64)
        for (std::uint64_t in = EdgesMeeting(b, from, 0, 0, search); in != 0; in &= in - 1) {
            const int i = from + std::countr_zero(in);
            Edge& e = edgesB.emplace_back();
            e.p = b.points[b.edgeFrom[i]];
            e.q = b.points[i];
            e.length = b.edgeLength[i];
            e.end = i;
            boxB[0].push_back(b.edgeMinX[i]);
            boxB[1].push_back(b.edgeMaxX[i]);
            boxB[2].push_back(b.edgeMinY[i]);
            boxB[3].push_back(b.edgeMaxY[i]);
        }
    const int countB = static_cast<int>(edgesB.size());
    // Crossings first: they are cheap beside the point tests, and one settles it.
    bool touch = false;
    thread_local std::vector<Edge> edgesA;
    edgesA.clear();
    const int na = static_cast<int>(a.points.size());
    for (int from = 0; from < na; from += 64)
        for (std::uint64_t in = EdgesMeeting(a, from, da.x, da.y, search); in != 0; in &= in - 1) {
            const int i = from + std::countr_zero(in);
            const int j = a.edgeFrom[i];
            const NPos p(a.points[j].x + da.x, a.points[j].y + da.y);
            const NPos q(a.points[i].x + da.x, a.points[i].y + da.y);
            const double length = a.edgeLength[i];
            // Segments whose boxes lie apart are apart (the test below finds the same, later).
            const NBox box(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
            for (int start = 0; start < countB; start += 64)
                for (std::uint64_t meet = BoxesMeeting(boxB, start, countB, box); meet != 0;
                     meet &= meet - 1) {
                    const Edge& e = edgesB[static_cast<std::size_t>(start + std::countr_zero(meet))];
                    const Meeting m = SegmentsMeet(p, q, length, e.p, e.q, e.length);
                    if (m == Meeting::Cross) {
                        if (crossing)
                            *crossing = {i, e.end};
                        return true;
                    }
                    touch = touch || m == Meeting::Touch;
                }
            Edge& e = edgesA.emplace_back();
            e.p = p;
            e.q = q;
            e.length = length;
            e.end = i;
        }
    // Outlines that nowhere touch overlap only where a whole ring of one lies in the other:
    // one point of each ring tells.
    if (!touch) {
        int start = 0;
        for (int end : a.ringEnd) {
            if (Inside(b, NPos(a.points[start].x + da.x, a.points[start].y + da.y)))
                return true;
            start = end;
        }
        start = 0;
        for (int end : b.ringEnd) {
            if (Inside(a, NPos(b.points[start].x - da.x, b.points[start].y - da.y)))
                return true;
            start = end;
        }
        return false;
    }
    for (const Edge& e : edgesA)
        if (InsideNearMiddle(b, e.p, e.q, e.length, a.edgeSide[e.end]) ||
            (meetsCommon(e.q) && StrictlyInside(b, e.q)))
            return true;
    for (const Edge& e : edgesB) {
        const NPos p(e.p.x - da.x, e.p.y - da.y);
        const NPos q(e.q.x - da.x, e.q.y - da.y);
        if (InsideNearMiddle(a, p, q, e.length, b.edgeSide[e.end]) ||
            (meetsCommon(e.q) && StrictlyInside(a, q)))
            return true;
    }
    // No crossing: they overlap only when one holds the other.
    if (!a.circles.empty() && Inside(b, NPos(a.circles[0].centre.x + da.x, a.circles[0].centre.y + da.y)))
        return true;
    return !b.circles.empty() && Inside(a, NPos(b.circles[0].centre.x - da.x, b.circles[0].centre.y - da.y));
}

namespace {

// The circles of s laid at ps that come within reach of box (x0, y0)-(x1, y1) grown by
// their own radius twice and grow more: the only ones a measure against that box needs
// (and perhaps a few more: the box is taken in s's own frame in single precision, four
// circles at a time, grown by far more than the roundings). Bit k stands for circle k.
std::uint64_t CirclesNear(const PieceShape& s, const NPos& ps, double x0, double y0, double x1, double y1,
                          double grow)
{
    const int n = static_cast<int>(s.roughX.size());
    const float* cx = s.roughX.data();
    const float* cy = s.roughY.data();
    const float* cr = s.roughReach.data();
    const double bx0 = x0 - ps.x, by0 = y0 - ps.y, bx1 = x1 - ps.x, by1 = y1 - ps.y;
    const double margin = grow + 1e-5 * (s.width + s.height + std::fabs(bx0) + std::fabs(by0) +
                                         std::fabs(bx1) + std::fabs(by1));
    const float lx = static_cast<float>(bx0 - margin), hx = static_cast<float>(bx1 + margin);
    const float ly = static_cast<float>(by0 - margin), hy = static_cast<float>(by1 + margin);
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128 vlx = _mm_set1_ps(lx), vly = _mm_set1_ps(ly), vhx = _mm_set1_ps(hx), vhy = _mm_set1_ps(hy);
    for (int k = 0; k < n; k += 4) {
        const __m128 x = _mm_loadu_ps(cx + k), y = _mm_loadu_ps(cy + k), r = _mm_loadu_ps(cr + k);
        const __m128 in =
            _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(_mm_add_ps(x, r), vlx), _mm_cmplt_ps(_mm_sub_ps(x, r), vhx)),
                       _mm_and_ps(_mm_cmpgt_ps(_mm_add_ps(y, r), vly), _mm_cmplt_ps(_mm_sub_ps(y, r), vhy)));
        bits |= static_cast<std::uint64_t>(_mm_movemask_ps(in)) << k;
    }
#else
    for (int k = 0; k < n; ++k)
        if (cx[k] + cr[k] > lx && cx[k] - cr[k] < hx && cy[k] + cr[k] > ly && cy[k] - cr[k] < hy)
            bits |= std::uint64_t{1} << k;
#endif
    return bits;
}

// Of n circles (centres cx, cy, radii cr; n even, or one more that meets nothing), those
// whose distance from centre (ux, uy) of radius ur falls short of both radii and the larger
// again; each one's squared distance in d2.
std::uint64_t CirclesInReach(const double* cx, const double* cy, const double* cr, int n, double ux,
                             double uy, double ur, double* d2)
{
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128d x = _mm_set1_pd(ux), y = _mm_set1_pd(uy), r = _mm_set1_pd(ur);
    for (int k = 0; k < n; k += 2) {
        const __m128d vr = _mm_load_pd(cr + k);
        const __m128d dx = _mm_sub_pd(_mm_load_pd(cx + k), x), dy = _mm_sub_pd(_mm_load_pd(cy + k), y);
        const __m128d far = _mm_add_pd(_mm_add_pd(r, vr), _mm_max_pd(r, vr));
        const __m128d dd = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
        _mm_store_pd(d2 + k, dd);
        bits |= static_cast<std::uint64_t>(_mm_movemask_pd(_mm_cmplt_pd(dd, _mm_mul_pd(far, far)))) << k;
    }
#else
    for (int k = 0; k < n; ++k) {
        const double dx = cx[k] - ux, dy = cy[k] - uy;
        const double far = ur + cr[k] + std::max(ur, cr[k]);
        d2[k] = dx * dx + dy * dy;
        if (d2[k] < far * far)
            bits |= std::uint64_t{1} << k;
    }
#endif
    return bits;
}

// Whether a line along one of the directions runs between a laid at pa and b laid at pb,
// clear of both by far more than the roundings of their points and of the collision test's
// hairs: then no circles meet and the outlines do not collide.
bool ApartAlongADirection(const PieceShape& a, const NPos& pa, const PieceShape& b, const NPos& pb)
{
    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
    const double margin = 1e-8 * (std::fabs(pa.x) + std::fabs(pa.y) + std::fabs(pb.x) + std::fabs(pb.y) +
                                  a.width + a.height + b.width + b.height);
#if defined(__SSE2__)
    const __m128d vx = _mm_set1_pd(dx), vy = _mm_set1_pd(dy), vm = _mm_set1_pd(margin);
    __m128d apart = _mm_setzero_pd();
    for (int k = 0; k < kReachDirections; k += 2) {
        const __m128d along = _mm_add_pd(_mm_mul_pd(_mm_load_pd(kDirectionX + k), vx),
                                         _mm_mul_pd(_mm_load_pd(kDirectionY + k), vy));
        const __m128d reach =
            _mm_add_pd(_mm_add_pd(_mm_load_pd(a.along + k), _mm_load_pd(b.against + k)), vm);
        apart = _mm_or_pd(apart, _mm_cmpgt_pd(along, reach));
    }
    return _mm_movemask_pd(apart) != 0;
#else
    for (int k = 0; k < kReachDirections; ++k)
        if (kDirectionX[k] * dx + kDirectionY[k] * dy > a.along[k] + b.against[k] + margin)
            return true;
    return false;
#endif
}

}  // namespace

namespace {

#if defined(VELMORA_WIDE_LANES)
// The pairs of a's circles in nearA (a laid d before b) with b's n near ones (centres cx,
// cy, radii cr), a's circle after a's circle: each pair within reach adds its share to depth
// and tells meet whether it cuts in, as in PieceOverlap, eight of b's at a time, the shares
// of those out of reach made zeros (which leave the sum as it is) and added in b's order.
// True once the sum reached `enough` past a circle of a where circles cut in.
VELMORA_WIDE_LANES_TARGET bool WeighPairsWide(const PieceShape& a, std::uint64_t nearA, const NPos& d,
                                              const double* cx, const double* cy, const double* cr, int n,
                                              double eps, double enough, double& depth, bool& meet)
{
    const __m512d veps = _mm512_set1_pd(eps), veps2 = _mm512_set1_pd(eps * eps),
                  vtwo = _mm512_set1_pd(2 * eps), zero = _mm512_setzero_pd();
    alignas(64) double shares[8];
    double sum = depth;
    bool cut = meet;
    for (; nearA != 0; nearA &= nearA - 1) {
        const int i = std::countr_zero(nearA);
        const __m512d x = _mm512_set1_pd(a.circleX[i] - d.x), y = _mm512_set1_pd(a.circleY[i] - d.y),
                      u = _mm512_set1_pd(a.circleR[i]);
        for (int k = 0; k < n; k += 8) {
            const int lanes = std::min(8, n - k);
            const auto valid = static_cast<__mmask8>((1u << lanes) - 1);
            const __m512d r = _mm512_maskz_loadu_pd(valid, cr + k);
            const __m512d dx = _mm512_sub_pd(_mm512_maskz_loadu_pd(valid, cx + k), x);
            const __m512d dy = _mm512_sub_pd(_mm512_maskz_loadu_pd(valid, cy + k), y);
            const __m512d both = _mm512_add_pd(u, r);
            const __m512d far = _mm512_add_pd(both, _mm512_maskz_max_pd(valid, u, r));
            const __m512d dd =
                _mm512_add_pd(_mm512_maskz_mul_pd(valid, dx, dx), _mm512_maskz_mul_pd(valid, dy, dy));
            const __mmask8 reach = _mm512_mask_cmp_pd_mask(valid, dd, _mm512_mul_pd(far, far), _CMP_LT_OQ);
            const __m512d gap = _mm512_sub_pd(both, _mm512_maskz_sqrt_pd(valid, dd));
            const __m512d fade = _mm512_div_pd(veps2, _mm512_sub_pd(vtwo, gap));
            const __m512d pick = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(gap, veps, _CMP_GE_OQ), fade, gap);
            _mm512_store_pd(shares, _mm512_maskz_mul_pd(reach, pick, _mm512_maskz_min_pd(valid, u, r)));
            cut = cut || _mm512_mask_cmp_pd_mask(reach, gap, zero, _CMP_GT_OQ) != 0;
            for (int m = 0; m < lanes; ++m)
                sum += shares[m];
        }
        if (cut && sum >= enough) {
            depth = sum;
            meet = cut;
            return true;
        }
    }
    depth = sum;
    meet = cut;
    return false;
}
#endif

// The deepest of a's points (a laid d before b) inside b: its distance from b's outline.
double DeepestCorner(const PieceShape& a, const NPos& d, const PieceShape& b)
{
    double deepest = 0;
    for (const NPos& v : a.points)
        if (const NPos p(v.x + d.x, v.y + d.y); Inside(b, p))
            deepest = std::max(deepest, BoundaryDistance(b, p));
    return deepest;
}

// Every pair's fade (a laid d before b), however far apart: where no circles are within
// reach, what still falls as the pieces' bulks part.
double FarShares(const PieceShape& a, const PieceShape& b, const NPos& d, double eps)
{
    const int nb = static_cast<int>(b.circles.size());
    double sum = 0;
    for (std::size_t i = 0; i < a.circles.size(); ++i) {
        const double ux = a.circleX[i] - d.x, uy = a.circleY[i] - d.y, ur = a.circleR[i];
        int j = 0;
#if defined(__SSE2__)
        // Two pairs at a time, added one after the other as one at a time would.
        const __m128d x = _mm_set1_pd(ux), y = _mm_set1_pd(uy), vur = _mm_set1_pd(ur),
                      veps2 = _mm_set1_pd(eps * eps), vtwo = _mm_set1_pd(2 * eps);
        for (; j + 2 <= nb; j += 2) {
            const __m128d r = _mm_loadu_pd(b.circleR.data() + j);
            const __m128d dx = _mm_sub_pd(_mm_loadu_pd(b.circleX.data() + j), x);
            const __m128d dy = _mm_sub_pd(_mm_loadu_pd(b.circleY.data() + j), y);
            const __m128d gap = _mm_sub_pd(_mm_add_pd(vur, r),
                                           _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy))));
            const __m128d shares = _mm_mul_pd(_mm_div_pd(veps2, _mm_sub_pd(vtwo, gap)), _mm_min_pd(vur, r));
            sum += _mm_cvtsd_f64(shares);
            sum += _mm_cvtsd_f64(_mm_unpackhi_pd(shares, shares));
        }
#endif
        for (; j < nb; ++j) {
            const double dx = b.circleX[j] - ux, dy = b.circleY[j] - uy, r = b.circleR[j];
            const double gap = ur + r - std::sqrt(dx * dx + dy * dy);
            sum += eps * eps / (2 * eps - gap) * std::min(ur, r);
        }
    }
    return sum;
}

}  // namespace

double PieceOverlap(const PieceShape& a, const NPos& pa, const PieceShape& b, const NPos& pb, double bound,
                    bool corners, PieceCrossing* crossing)
{
    if (pa.x >= pb.x + b.width || pb.x >= pa.x + a.width || pa.y >= pb.y + b.height ||
        pb.y >= pa.y + a.height)
        return 0;
    // Most neighbours whose boxes meet lie apart: a line between them ends it.
    if (ApartAlongADirection(a, pa, b, pb))
        return 0;
    // b's circles that may come within reach of a's (a rounding aside).
    const double slackA = 1e-9 * (std::fabs(pa.x) + std::fabs(pa.y) + a.width + a.height);
    const NBox& ar = a.circleReach;
    const std::uint64_t nearB = a.circles.empty() ? 0
                                                  : CirclesNear(b, pb, pa.x + ar.minx, pa.y + ar.miny,
                                                                pa.x + ar.maxx, pa.y + ar.maxy, slackA);
    const NPos d(pb.x - pa.x, pb.y - pa.y);
    // Every pair of circles adds its depth times the smaller radius (an area), and pairs
    // that fall short of meeting a share that fades with the gap, so that the measure falls
    // smoothly as the pieces part and never reaches 0 while they overlap. Circles that cut
    // into each other prove the overlap; else the outlines decide. Its root, scaled by the
    // pieces' sizes, weighs a deep overlap of small pieces less than one of large pieces.
    const double eps = std::max(a.floor, b.floor);
    const double scale = std::sqrt(a.scale * b.scale);
    // The depth past which the measure reaches the bound.
    const double enough = scale > 0 ? (bound / scale) * (bound / scale) - eps * eps : HUGE_VAL;
    double depth = 0;
    bool meet = false;
    // b's near circles side by side, in b's order (an odd count made even by one that
    // meets nothing).
    alignas(16) double vx[kMaxPieceCircles + 1], vy[kMaxPieceCircles + 1], vr[kMaxPieceCircles + 1];
    alignas(16) double d2[kMaxPieceCircles + 1];
    // Only a's circles near b's near ones can reach them: a pair within reach lies closer
    // than twice the sum of its radii, so a's circle lies within twice its radius of the box
    // of b's near circles each grown by twice its own (and a rounding more).
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    int cb = 0;
#if defined(__SSE2__)
    __m128d low = _mm_set1_pd(HUGE_VAL), high = _mm_set1_pd(-HUGE_VAL);
    for (std::uint64_t in = nearB; in != 0; in &= in - 1, ++cb) {
        const int j = std::countr_zero(in);
        const double r = b.circleR[j];
        const __m128d c = _mm_set_pd(b.circleY[j], b.circleX[j]), grow = _mm_set1_pd(2 * r);
        low = _mm_min_pd(low, _mm_sub_pd(c, grow));
        high = _mm_max_pd(high, _mm_add_pd(c, grow));
        vx[cb] = b.circleX[j];
        vy[cb] = b.circleY[j];
        vr[cb] = r;
    }
    x0 = _mm_cvtsd_f64(low);
    y0 = _mm_cvtsd_f64(_mm_unpackhi_pd(low, low));
    x1 = _mm_cvtsd_f64(high);
    y1 = _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
#else
    for (std::uint64_t in = nearB; in != 0; in &= in - 1, ++cb) {
        const int j = std::countr_zero(in);
        vx[cb] = b.circleX[j];
        vy[cb] = b.circleY[j];
        vr[cb] = b.circleR[j];
        x0 = std::min(x0, vx[cb] - 2 * vr[cb]);
        y0 = std::min(y0, vy[cb] - 2 * vr[cb]);
        x1 = std::max(x1, vx[cb] + 2 * vr[cb]);
        y1 = std::max(y1, vy[cb] + 2 * vr[cb]);
    }
#endif
    const double slack = 1e-9 * (std::fabs(pb.x) + std::fabs(pb.y) + b.width + b.height);
    std::uint64_t nearA = cb == 0 ? 0 : CirclesNear(a, pa, pb.x + x0, pb.y + y0, pb.x + x1, pb.y + y1, slack);
#if defined(VELMORA_WIDE_LANES)
    if (WideLanesHere() && nearA != 0 && g_allowWide.load(std::memory_order_relaxed)) {
        if (WeighPairsWide(a, nearA, d, vx, vy, vr, cb, eps, enough, depth, meet))
            return std::max(bound, std::sqrt(depth + eps * eps) * scale);
        nearA = 0;
    }
#endif
    if (cb % 2 != 0) {
        vx[cb] = vy[cb] = std::numeric_limits<double>::quiet_NaN();
        vr[cb++] = 0;
    }
    // a's circles in order, each with b's within reach plus the larger radius in b's order.
    for (; nearA != 0; nearA &= nearA - 1) {
        const int i = std::countr_zero(nearA);
        const double ur = a.circleR[i];
        std::uint64_t in = CirclesInReach(vx, vy, vr, cb, a.circleX[i] - d.x, a.circleY[i] - d.y, ur, d2);
#if defined(__SSE2__)
        // Two pairs' shares at a time (one root and one division for both), added one after
        // the other in b's order as one at a time would; an odd last pair goes with a copy of
        // itself whose share is a zero (adding it leaves the sum as it is).
        const __m128d vur = _mm_set1_pd(ur), veps = _mm_set1_pd(eps), veps2 = _mm_set1_pd(eps * eps),
                      vtwo = _mm_set1_pd(2 * eps);
        while (in != 0) {
            const int j0 = std::countr_zero(in);
            in &= in - 1;
            const bool two = in != 0;
            const int j1 = two ? std::countr_zero(in) : j0;
            in &= in - 1;
            const __m128d r = _mm_set_pd(vr[j1], vr[j0]);
            const __m128d gap = _mm_sub_pd(_mm_add_pd(vur, r), _mm_sqrt_pd(_mm_set_pd(d2[j1], d2[j0])));
            const __m128d fade = _mm_div_pd(veps2, _mm_sub_pd(vtwo, gap));
            const __m128d deep = _mm_cmpge_pd(gap, veps);
            const __m128d pick = _mm_or_pd(_mm_and_pd(deep, gap), _mm_andnot_pd(deep, fade));
            const __m128d lanes = _mm_castsi128_pd(_mm_set_epi64x(-static_cast<long long>(two), -1));
            const __m128d shares = _mm_and_pd(_mm_mul_pd(pick, _mm_min_pd(vur, r)), lanes);
            meet |= _mm_movemask_pd(_mm_cmpgt_pd(gap, _mm_setzero_pd())) != 0;
            depth += _mm_cvtsd_f64(shares);
            depth += _mm_cvtsd_f64(_mm_unpackhi_pd(shares, shares));
        }
#else
        for (; in != 0; in &= in - 1) {
            const int j = std::countr_zero(in);
            const double r = vr[j];
            const double gap = ur + r - std::sqrt(d2[j]);
            const double fade = eps * eps / (2 * eps - gap);
            meet |= gap > 0;
            depth += (gap >= eps ? gap : fade) * std::min(ur, r);
        }
#endif
        if (meet && depth >= enough)
            return std::max(bound, std::sqrt(depth + eps * eps) * scale);
    }
    if (!meet) {
        if (!PiecesCollide(a, pa, b, pb, crossing))
            return 0;
        // Outlines colliding where no circles are within reach (a thin tip poked into a
        // neighbour) would weigh the floor wherever the pieces stand: every pair's fade
        // counts there, so that the measure still tells which way is out (the corners'
        // depth does that on its own).
        if (depth == 0 && !corners)
            depth = FarShares(a, b, d, eps);
        if (corners && !a.circles.empty() && !b.circles.empty()) {
            const double corner = std::max(DeepestCorner(a, NPos(pa.x - pb.x, pa.y - pb.y), b),
                                           DeepestCorner(b, NPos(pb.x - pa.x, pb.y - pa.y), a));
            depth += corner * std::min(a.circleR[0], b.circleR[0]);
        }
    }
    return std::sqrt(depth + eps * eps) * scale;
}
