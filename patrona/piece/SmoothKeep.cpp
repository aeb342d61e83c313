#include "patrona/piece/SmoothKeep.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "geomcore/shared/InterfacePoint.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

namespace {

enum SmoothKind { KindRemovable = 0, KindSmooth = 1, KindCorner = 2 };

// Steps along one curve interval when it is measured as a polyline: fine enough that the
// chords stay far inside any tolerance a contour is smoothed with.
constexpr int kIntervalSteps = 128;
// Chords of such a polyline taken together under one box when a point's nearest is sought.
constexpr size_t kBlockChords = 8;

// Squared, so that the nearest of many chords takes one root.
// Not through SegmentFoot: (p - a) - t (b - a) rounds otherwise than p - (a + t (b - a)),
// and the smoothing keeps the points it kept.
double SegmentDistanceSquared(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay, l = dx * dx + dy * dy;
    const double t = l == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / l, 0.0, 1.0);
    const double ex = px - ax - t * dx, ey = py - ay - t * dy;
    return ex * ex + ey * ey;
}

InterfacePoint At(const CContourPoint& p, int size)
{
    InterfacePoint r;
    p.GetXYAtSize(size, &r.x, &r.y);
    return r;
}

// The contour as the smoothing would leave it: the points that stay with their curve
// flags, and after each one the stretch indices of the removed points up to the next.
struct StayingRing {
    std::vector<const CContourPoint*> points;
    std::vector<int> curve;
    std::vector<std::vector<int>> gaps;

    int Count() const { return static_cast<int>(points.size()); }
    int PrevCorner(int i) const
    {
        for (int step = 0; step < Count(); ++step, i = (i + Count() - 1) % Count())
            if (!curve[size_t(i)])
                return i;
        return -1;
    }
    int NextCorner(int i) const
    {
        for (int step = 0; step < Count(); ++step, i = (i + 1) % Count())
            if (!curve[size_t(i)])
                return i;
        return -1;
    }
};

StayingRing BuildRing(const Celement& piece, const std::vector<CContourPoint*>& stretch,
                      const std::unordered_map<const CContourPoint*, int>& index,
                      const std::vector<int>& kinds, const std::vector<char>& staying, bool ownEnds)
{
    StayingRing ring;
    std::vector<int> leading;  // removed before the first point that stays
    const int last = static_cast<int>(stretch.size()) - 1;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        const auto found = index.find(p);
        const int k = found == index.end() ? -1 : found->second;
        if (k >= 0 && kinds[size_t(k)] == KindRemovable && !staying[size_t(k)]) {
            (ring.points.empty() ? leading : ring.gaps.back()).push_back(k);
            continue;
        }
        // A point outside the stretch, one that stays removable, an end of a part of the
        // contour and a grade point made a smooth node keep their own flags.
        bool own = k < 0 || kinds[size_t(k)] == KindRemovable ||
                   (p->IsGradePoint() && kinds[size_t(k)] == KindSmooth);
        if (k == 0 || k == last)
            own = own || ownEnds;
        ring.points.push_back(p);
        ring.curve.push_back(own ? p->IsCurve() : kinds[size_t(k)] == KindSmooth);
        ring.gaps.emplace_back();
    }
    if (!ring.points.empty())
        ring.gaps.back().insert(ring.gaps.back().end(), leading.begin(), leading.end());
    return ring;
}

}  // namespace

void KeepPointsTheCurveMisses(const Celement& piece, const std::vector<CContourPoint*>& stretch,
                              std::vector<int>& kinds, const std::vector<char>& staying, bool ownEnds,
                              double tolerance)
{
    if (stretch.size() < 3 || !(tolerance > 0))
        return;
    std::unordered_map<const CContourPoint*, int> index;
    for (size_t i = 0; i < stretch.size(); ++i)
        index[stretch[i]] = static_cast<int>(i);
    const int base = Design().BaseSizeIndex;
    const int sizes = std::max(Design().SizeCount, 1);
    for (;;) {
        const StayingRing ring = BuildRing(piece, stretch, index, kinds, staying, ownEnds);
        const int count = ring.Count();
        if (count < 2)
            return;
        std::vector<double> worst(static_cast<size_t>(count), tolerance);
        std::vector<int> worstAt(static_cast<size_t>(count), -1);
        std::vector<double> x(static_cast<size_t>(count)), y(static_cast<size_t>(count));
        for (int s = 0; s < sizes; ++s) {
            for (int i = 0; i < count; ++i) {
                const InterfacePoint p = At(*ring.points[size_t(i)], s);
                x[size_t(i)] = p.x;
                y[size_t(i)] = p.y;
            }
            std::map<int, CCurvePiece> runs;  // by their first corner
            for (int r = 0; r < count; ++r) {
                const std::vector<int>& gap = ring.gaps[size_t(r)];
                if (gap.empty())
                    continue;
                const int next = (r + 1) % count;
                auto miss = [&](int k, double d) {
                    if (d > worst[size_t(r)]) {
                        worst[size_t(r)] = d;
                        worstAt[size_t(r)] = k;
                    }
                };
                if (!ring.curve[size_t(r)] && !ring.curve[size_t(next)]) {
                    // A straight edge: each point where its base position puts it between
                    // the two ends, in this size too.
                    const InterfacePoint a = At(*ring.points[size_t(r)], base),
                                         b = At(*ring.points[size_t(next)], base);
                    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
                    for (int k : gap) {
                        const InterfacePoint m = At(*stretch[size_t(k)], base),
                                             ms = At(*stretch[size_t(k)], s);
                        const double u =
                            l == 0 ? 0 : std::clamp(((m.x - a.x) * dx + (m.y - a.y) * dy) / l, 0.0, 1.0);
                        const double px = x[size_t(r)] + u * (x[size_t(next)] - x[size_t(r)]);
                        const double py = y[size_t(r)] + u * (y[size_t(next)] - y[size_t(r)]);
                        miss(k, std::hypot(ms.x - px, ms.y - py));
                    }
                    continue;
                }
                // A curve interval: measured along the run's spline as the contour draws it.
                const int key = ring.curve[size_t(next)] ? next : r;
                const int from = ring.PrevCorner(key), to = ring.NextCorner(key);
                if (from < 0)
                    continue;  // a ring of curve points only is left as the fit has it
                auto run = runs.find(from);
                if (run == runs.end())
                    run = runs.emplace(from,
                                       CCurvePiece(from, to, x.data(), y.data(), count, ring.curve.data()))
                              .first;
                const CCurvePiece& curve = run->second;
                std::vector<InterfacePoint> line;
                if (curve.NodeCount() < 2) {
                    line = {{x[size_t(r)], y[size_t(r)]}, {x[size_t(next)], y[size_t(next)]}};
                } else {
                    const int j = std::clamp(curve.NodeAtPointOffset((r - from + count) % count) + 1, 1,
                                             curve.NodeCount() - 1);
                    const double t0 = curve.GetNodeParam(j - 1), t1 = curve.GetNodeParam(j);
                    for (int step = 0; step <= kIntervalSteps; ++step) {
                        InterfacePoint q;
                        curve.Evaluate(t0 + (t1 - t0) * step / kIntervalSteps, &q.x, &q.y);
                        line.push_back(q);
                    }
                }
                // A point within the worst miss so far of some chord is no worse. The chords
                // go in blocks with their boxes: the block where the point before found its
                // nearest first, then every block whose box could hold a nearer chord, until
                // a chord holds the point within that miss or none is left (the nearest then
                // measured).
                const size_t chords = line.size() - 1;
                const size_t blocks = (chords + kBlockChords - 1) / kBlockChords;
                std::vector<double> box(4 * blocks);
                for (size_t b = 0; b < blocks; ++b) {
                    double* e = &box[4 * b];
                    e[0] = e[2] = line[b * kBlockChords].x;
                    e[1] = e[3] = line[b * kBlockChords].y;
                    for (size_t q = b * kBlockChords + 1; q <= std::min(chords, (b + 1) * kBlockChords);
                         ++q) {
                        e[0] = std::min(e[0], line[q].x);
                        e[1] = std::min(e[1], line[q].y);
                        e[2] = std::max(e[2], line[q].x);
                        e[3] = std::max(e[3], line[q].y);
                    }
                }
                size_t near = 0;
                for (int k : gap) {
                    const InterfacePoint m = At(*stretch[size_t(k)], s);
                    const double limit = worst[size_t(r)], limit2 = limit * limit;
                    double d2 = 1e300;
                    size_t at = near;
                    auto scan = [&](size_t b) {
                        for (size_t q = b * kBlockChords; q < std::min(chords, (b + 1) * kBlockChords); ++q)
                            if (const double e = SegmentDistanceSquared(m.x, m.y, line[q].x, line[q].y,
                                                                        line[q + 1].x, line[q + 1].y);
                                e < d2) {
                                d2 = e;
                                at = q;
                            }
                        return d2 <= limit2;
                    };
                    const size_t start = near / kBlockChords;
                    bool held = scan(start);
                    for (size_t b = 0; !held && b < blocks; ++b) {
                        if (b == start)
                            continue;
                        const double* e = &box[4 * b];
                        const double dx = std::max({e[0] - m.x, 0.0, m.x - e[2]});
                        const double dy = std::max({e[1] - m.y, 0.0, m.y - e[3]});
                        if (dx * dx + dy * dy < d2)
                            held = scan(b);
                    }
                    near = at;
                    if (!held)
                        miss(k, std::sqrt(d2));
                }
            }
        }
        bool kept = false;
        for (int r = 0; r < count; ++r) {
            const int k = worstAt[size_t(r)];
            if (k < 0)
                continue;
            const bool curved = ring.curve[size_t(r)] || ring.curve[size_t((r + 1) % count)];
            kinds[size_t(k)] = curved || stretch[size_t(k)]->IsCurve() ? KindSmooth : KindCorner;
            kept = true;
        }
        if (!kept)
            return;
    }
}
