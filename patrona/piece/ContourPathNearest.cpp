// Nearest points, projection onto segments and containment tests of a contour path.
// These run on every mouse move over the board.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Starting value of the minimum searches below, and the distance NearestPoint returns for a path
// without segments.
constexpr double kNoDistance = 3.4028234663852886e38;  // the largest single-precision value

// Distance from a point to a box; 0 inside.
double BoxDistance(double x, double y, double minX, double maxX, double minY, double maxY)
{
    // Each axis gives its gap to the nearer side, or 0 between the sides. For a box of 0..10 in
    // both axes, the point (13, 14) has gaps 3 and 4, so the distance is 5.
    const double dx = x < minX ? minX - x : (x > maxX ? x - maxX : 0.0);
    const double dy = y < minY ? minY - y : (y > maxY ? y - maxY : 0.0);
    return std::hypot(dx, dy);
}

// The world width of three pixels of the view: the coarse step of the curve search.
double ThreePixelStep(const CDeviceMapping& view)
{
    // The difference of two mapped positions drops a constant shift of the view, and the absolute
    // value allows for a mirrored axis. The result can still be zero or not finite, which
    // SearchSpan handles.
    return std::fabs(view.DeviceToWorldX(3) - view.DeviceToWorldX(0));
}

// The node span [j0, j1] of a curve piece that holds the path point `offset` points after
// the run's start.
void SpanOfOffset(const CCurvePiece& piece, int offset, int& j0, int& j1)
{
    // With a last node of 4, an offset landing on node 4 gives j0 = j1 = 4, and the step back
    // makes it the span 3..4. A piece with a single node would stay at the empty span 0..0, so the
    // callers come here with three nodes or more.
    j0 = piece.NodeAtPointOffset(offset);
    j1 = std::min(j0 + 1, piece.LastNode());
    if (j1 == j0 && j0 > 0)  // the run's last node: the span that ends there
        --j0;
}

// The box of the Bezier control points of the spline between nodes j0 and j1: it holds
// the curve.
CBoundsBox SpanControlBox(const CCurvePiece& piece, int j0, int j1)
{
    double minX = piece.GetNodeX(j0), maxX = minX, minY = piece.GetNodeY(j0), maxY = minY;
    for (int k = j0; k < j1; ++k) {
        // A third of the parameter width turns a node's tangent into its Bezier handle. With
        // parameters 0 and 6, h is 2, so a node at x = 10 with tangent 1.5 has its handle at x =
        // 13. The start node is not in the arrays because it is already in the initial box or was
        // the end of the span before.
        const double h = (piece.GetNodeParam(k + 1) - piece.GetNodeParam(k)) / 3.0;
        const double px[3] = {piece.GetNodeX(k) + h * piece.GetNodeTangentX(k),
                              piece.GetNodeX(k + 1) - h * piece.GetNodeTangentX(k + 1),
                              piece.GetNodeX(k + 1)};
        const double py[3] = {piece.GetNodeY(k) + h * piece.GetNodeTangentY(k),
                              piece.GetNodeY(k + 1) - h * piece.GetNodeTangentY(k + 1),
                              piece.GetNodeY(k + 1)};
        for (int i = 0; i < 3; ++i) {
            minX = std::min(minX, px[i]);
            maxX = std::max(maxX, px[i]);
            minY = std::min(minY, py[i]);
            maxY = std::max(maxY, py[i]);
        }
    }
    CBoundsBox box;
    box.xmin = minX;
    box.xmax = maxX;
    box.ymin = minY;
    box.ymax = maxY;
    return box;
}

// Lower bound of the distance from (x, y) to that spline.
double SpanLowerBound(const CCurvePiece& piece, int j0, int j1, double x, double y)
{
    // The curve lies inside the box, so this value cannot exceed the true distance. NearestPoint
    // depends on that when it drops segments unsearched; an estimate that came out too large could
    // lose the nearest one.
    const CBoundsBox box = SpanControlBox(piece, j0, j1);
    return BoxDistance(x, y, box.xmin, box.xmax, box.ymin, box.ymax);
}

// Nearest point of the spline between nodes j0 and j1: a coarse scan three pixels of the
// view apart, then refinement by thirds down to 0.005.
Cpoint_type SearchSpan(const CDeviceMapping& view, const CCurvePiece& piece, int j0, int j1, double x,
                       double y, Cpoint_type* out)
{
    const double t0 = piece.GetNodeParam(j0), t1 = piece.GetNodeParam(j1);
    auto distanceAt = [&](double t) {
        double cx, cy;
        piece.Evaluate(t, &cx, &cy);
        return std::hypot(cx - x, cy - y);
    };
    // The scan below stops short of t1, so the end node is measured here. It is also the answer
    // when the span has no width and the scan is skipped.
    double best = t1, bestDistance = distanceAt(t1);
    double step = ThreePixelStep(view);
    const double span = t1 - t0;
    // A transform without a usable scale, or a view zoomed in far, still scans a span
    // in a bounded number of samples.
    if (!std::isfinite(step) || step <= 0.0 || step < span / 64.0)
        step = span / 64.0;
    if (step > 0.0) {
        for (double t = t0; t < t1; t += step) {
            const double d = distanceAt(t);
            if (d < bestDistance) {
                bestDistance = d;
                best = t;
            }
        }
        // Each round samples one step to both sides of the best parameter at a third of the
        // spacing, then continues with that third. A step of 0.9 falls to 0.3, 0.1, 0.033, 0.011
        // and 0.0037, so five rounds suffice. A point closer than 0.005 to the curve ends the
        // search early.
        while (step > 0.005 && bestDistance > 0.005) {
            const double third = step / 3.0;
            // The limits are fixed before the loop because best may move while the samples are
            // taken.
            const double from = best - step, to = best + step;
            // The extra half third keeps accumulated rounding from losing the last sample at to.
            for (double t = from; t <= to + third * 0.5; t += third) {
                // Near a span's end the window reaches past it; those samples belong to the
                // neighbouring span and must not be returned for this one.
                if (t < t0 || t > t1)
                    continue;
                const double d = distanceAt(t);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = t;
                }
            }
            step = third;
        }
    }
    double rx, ry;
    piece.Evaluate(best, &rx, &ry);
    if (out) {
        // The out point lies on the straight chord, not on the curve, at the same parameter
        // fraction as the curve point. f counts back from j1: with parameters 2 and 6 and best at
        // 5, f is 0.25, a quarter of the way from j1 towards lo. A chord without parameter width
        // gives node j1.
        const int lo = std::max(j1 - 1, 0);
        const double width = piece.GetNodeParam(j1) - piece.GetNodeParam(lo);
        const double f = width > 0.0 ? (piece.GetNodeParam(j1) - best) / width : 0.0;
        *out = Cpoint_type(piece.GetNodeX(j1) + (piece.GetNodeX(lo) - piece.GetNodeX(j1)) * f,
                           piece.GetNodeY(j1) + (piece.GetNodeY(lo) - piece.GetNodeY(j1)) * f);
    }
    return Cpoint_type(rx, ry);
}

}  // namespace

// Here from and to are the corner points that bound the run, and segment is the path index of the
// segment's first point. Three nodes or more are searched as a spline, fewer are answered
// directly. A run without nodes returns the query point and leaves out untouched.
Cpoint_type CContourPath::NearestOnCurveRun(int from, int to, double x, double y, Cpoint_type* out,
                                            int segment)
{
    const CCurvePiece* piece = GetCount() > 0 ? GetCurvePiece(from, to) : nullptr;
    const int n = piece ? piece->NodeCount() : 0;
    if (n == 0)
        return Cpoint_type(x, y);
    if (n == 1) {
        const Cpoint_type p(piece->GetNodeX(0), piece->GetNodeY(0));
        if (out)
            *out = p;
        return p;
    }
    if (n == 2) {
        double px = x, py = y;
        const double x1 = piece->GetNodeX(0), y1 = piece->GetNodeY(0), x2 = piece->GetNodeX(1),
                     y2 = piece->GetNodeY(1);
        // Two nodes make a straight line. The projection works in place on px and py, so they
        // start as the query point, and the chord point in out equals the returned point.
        ProjectPointOnSegment(&x1, &y1, &x2, &y2, &px, &py);
        if (out)
            *out = Cpoint_type(px, py);
        return Cpoint_type(px, py);
    }
    int j0, j1;
    // A run may pass from the last path point to the first. With 12 points, from = 10 and segment
    // = 1, the difference of -9 wraps to an offset of 3.
    SpanOfOffset(*piece, Wrap(segment - from, GetCount()), j0, j1);
    return SearchSpan(Mapping(), *piece, j0, j1, x, y, out);
}

// Takes a segment number counted from StartIndex. A segment between two corners is projected
// directly; one with a curve point at either end goes to NearestOnCurveRun with the corners round
// it. An empty path returns the query point and leaves out unset.
Cpoint_type CContourPath::ProjectOnSegment(int relative, double x, double y, Cpoint_type* out)
{
    if (GetCount() <= 0)
        return Cpoint_type(x, y);
    const int i = Wrap(relative + StartIndex, GetCount()), j = (i + 1) % GetCount();
    const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
    if (!CurveFlags[si] && !CurveFlags[sj]) {
        double px = x, py = y;
        ProjectPointOnSegment(&WorldX[si], &WorldY[si], &WorldX[sj], &WorldY[sj], &px, &py);
        if (out)
            *out = Cpoint_type(px, py);
        return Cpoint_type(px, py);
    }
    // The corners must be looked up from a curve point, since a corner belongs to the runs on both
    // of its sides. The segment itself is still named by i, its first point, even when k is j.
    const int k = CurveFlags[si] ? i : j;
    return NearestOnCurveRun(PrevCornerIndex(k), NextCornerIndex(k), x, y, out, i);
}

// Gives a box that holds the segment, not necessarily the tightest one. An empty path gets a
// default-constructed box.
CBoundsBox CContourPath::SegmentBounds(int relative)
{
    CBoundsBox box;
    if (GetCount() <= 0)
        return box;
    const int i = Wrap(relative + StartIndex, GetCount()), j = (i + 1) % GetCount();
    const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
    // The box of the two end points is enough for a straight segment. A curve can bulge out of it,
    // so the code below replaces it with the control point box or the path's bounds.
    box.xmin = std::min(WorldX[si], WorldX[sj]);
    box.xmax = std::max(WorldX[si], WorldX[sj]);
    box.ymin = std::min(WorldY[si], WorldY[sj]);
    box.ymax = std::max(WorldY[si], WorldY[sj]);
    if (!CurveFlags[si] && !CurveFlags[sj])
        return box;
    const int k = CurveFlags[si] ? i : j;
    const CCurvePiece* piece = GetCurvePiece(PrevCornerIndex(k), NextCornerIndex(k));
    if (!piece || piece->NodeCount() <= 2) {
        // A run too short to be a curve: the whole path's box is safe.
        GetBounds(box.xmin, box.ymin, box.xmax, box.ymax);
        return box;
    }
    int j0, j1;
    SpanOfOffset(*piece, Wrap(i - PrevCornerIndex(k), GetCount()), j0, j1);
    return SpanControlBox(*piece, j0, j1);
}

Cpoint_type CContourPath::ProjectDeviceOnSegment(int relative, int x, int y, Cpoint_type* out)
{
    const CDeviceMapping& view = Mapping();
    return ProjectOnSegment(relative, view.DeviceToWorldX(x), view.DeviceToWorldY(y), out);
}

// Returns the distance to the path and fills whichever outputs are not null. Vertices are tried
// first, then the segments by lower bound. Without a vertex hit or a segment it returns
// kNoDistance and leaves the outputs unchanged.
double CContourPath::NearestPoint(double x, double y, int* segment, double* outX, double* outY,
                                  int vertexIndex)
{
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        const size_t si = static_cast<size_t>(i);
        // The first vertex within 0.001 settles the call at distance 0, before any curve is looked
        // up.
        if (Distance(WorldX[si], WorldY[si], x, y) < 0.001) {
            if (outX)
                *outX = WorldX[si];
            if (outY)
                *outY = WorldY[si];
            // A vertex hit reports either the vertex or the segment that ends there. For point 0
            // that is the closing segment n - 1 of a closed path, and segment 0 of an open one.
            if (segment)
                *segment = vertexIndex ? i : (i > 0 ? i - 1 : (Closed ? n - 1 : 0));
            return 0.0;
        }
    }
    // An open path has no segment from its last point back to the first, so a single point on an
    // open path leaves nothing to search.
    const int segments = Closed ? n : n - 1;
    if (n <= 0 || segments <= 0)
        return kNoDistance;

    // Corners round each point in two sweeps (the same answers as PrevCornerIndex and
    // NextCornerIndex, without a search per segment).
    std::vector<int> prevCorner, nextCorner;
    // Without a curve flag both tables stay empty. That is sound because they are read only for
    // segments with a curve point at one end.
    if (std::any_of(CurveFlags.begin(), CurveFlags.begin() + n, [](int f) { return f != 0; })) {
        prevCorner.assign(static_cast<size_t>(n), 0);
        nextCorner.assign(static_cast<size_t>(n), 0);
        int firstCorner = -1, lastCorner = -1;
        for (int i = 0; i < n; ++i)
            if (!CurveFlags[static_cast<size_t>(i)]) {
                if (firstCorner < 0)
                    firstCorner = i;
                lastCorner = i;
            }
        // Points ahead of the first corner take the last one, as if the path ran round. With 6
        // points and corners at 1 and 4, prevCorner becomes 4, 1, 1, 1, 4, 4. Without corners it
        // is 0 throughout.
        int seen = lastCorner < 0 ? 0 : lastCorner;
        for (int i = 0; i < n; ++i) {
            if (!CurveFlags[static_cast<size_t>(i)])
                seen = i;
            prevCorner[static_cast<size_t>(i)] = seen;
        }
        // The backward sweep mirrors this, except that on an open path the points after the last
        // corner run to the end point. For the same 6 points a closed path gives 1, 1, 4, 4, 4, 1,
        // and an open path has 5 in the last place.
        seen = firstCorner < 0 ? 0 : (Closed ? firstCorner : n - 1);
        for (int i = n - 1; i >= 0; --i) {
            if (!CurveFlags[static_cast<size_t>(i)])
                seen = i;
            nextCorner[static_cast<size_t>(i)] = seen;
        }
    }

    // Every segment gets a lower bound of its distance; segments are searched in order of
    // their bounds until no bound can beat the best, the lower index winning ties.
    struct Candidate {
        // Stays 0 for a curve run with fewer than three nodes, so such a segment cannot be ruled
        // out by its bound and does get searched.
        double bound;
        // Segment number counted from StartIndex; it also breaks ties.
        int index;
        int from, to, j0, j1;  // curve span; from < 0: straight
        // Kept while further pieces are fetched, so the pieces must stay at their addresses until
        // the search ends. May be null.
        const CCurvePiece* piece;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(static_cast<size_t>(segments));
    for (int r = 0; r < segments; ++r) {
        const int i = Wrap(r + StartIndex, n), j = (i + 1) % n;
        const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
        Candidate c{0.0, r, -1, -1, 0, 0, nullptr};
        if (!CurveFlags[si] && !CurveFlags[sj]) {
            // For a straight segment the bound is the distance itself, not just an estimate.
            c.bound = DistancePointSegment(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj], x, y);
        } else {
            const int k = CurveFlags[si] ? i : j;
            c.from = prevCorner[static_cast<size_t>(k)];
            c.to = nextCorner[static_cast<size_t>(k)];
            c.piece = GetCurvePiece(c.from, c.to);
            const int nodes = c.piece ? c.piece->NodeCount() : 0;
            if (nodes >= 3) {
                SpanOfOffset(*c.piece, Wrap(i - c.from, n), c.j0, c.j1);
                c.bound = SpanLowerBound(*c.piece, c.j0, c.j1, x, y);
            }
        }
        candidates.push_back(c);
    }
    // Equal bounds are ordered by index, which makes the order of the search repeatable.
    const auto byBound = [](const Candidate& a, const Candidate& b) {
        return a.bound < b.bound || (a.bound == b.bound && a.index < b.index);
    };
    const CDeviceMapping& view = Mapping();
    double best = kNoDistance;
    int bestIndex = -1;
    Cpoint_type bestPoint;
    const auto evaluate = [&](const Candidate& c) {
        Cpoint_type p;
        if (c.from < 0) {
            const int i = Wrap(c.index + StartIndex, n), j = (i + 1) % n;
            double px = x, py = y;
            ProjectPointOnSegment(&WorldX[static_cast<size_t>(i)], &WorldY[static_cast<size_t>(i)],
                                  &WorldX[static_cast<size_t>(j)], &WorldY[static_cast<size_t>(j)], &px, &py);
            p = Cpoint_type(px, py);
        } else if (c.piece && c.piece->NodeCount() >= 3) {
            p = SearchSpan(view, *c.piece, c.j0, c.j1, x, y, nullptr);
        } else {
            p = NearestOnCurveRun(c.from, c.to, x, y, nullptr, Wrap(c.index + StartIndex, n));
        }
        const double d = std::hypot(p.x - x, p.y - y);
        // The index test is needed because segments are visited by bound, not by index: a later
        // visit with the same distance and a lower index must still replace the result.
        if (d < best || (d == best && c.index < bestIndex)) {
            best = d;
            bestIndex = c.index;
            bestPoint = p;
        }
    };
    // The segment of the smallest bound first: its distance leaves few others whose bound
    // can still beat it, and only those are sorted and searched.
    const auto first = std::min_element(candidates.begin(), candidates.end(), byBound);
    // Copied before the partition, which moves the candidates about and would leave the iterator
    // on a different one.
    const int firstIndex = first->index;
    evaluate(*first);
    // Bounds equal to best are kept, since such a segment may tie and win by its lower index.
    const auto keep = std::partition(candidates.begin(), candidates.end(), [&](const Candidate& c) {
        return c.bound <= best && c.index != firstIndex;
    });
    std::sort(candidates.begin(), keep, byBound);
    // The best distance shrinks as the loop runs. Say the first search gave 5 and bounds 3 and 4
    // were kept: if the segment with bound 3 turns out at 3.5, the bound 4 ends the loop
    // unsearched.
    for (auto it = candidates.begin(); it != keep && it->bound <= best; ++it)
        evaluate(*it);
    if (segment)
        *segment = bestIndex;
    if (outX)
        *outX = bestPoint.x;
    if (outY)
        *outY = bestPoint.y;
    return best;
}

// Looks at the points alone and ignores segments and curves. Of equally near points the lowest
// index wins; an empty path returns the query point and index 0.
Cpoint_type CContourPath::NearestVertex(double x, double y, int* index) const
{
    if (GetCount() <= 0) {
        if (index)
            *index = 0;
        return Cpoint_type(x, y);
    }
    double best = kNoDistance;
    int bestIndex = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const double d = Distance(WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)], x, y);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    if (index)
        *index = bestIndex;
    return Cpoint_type(WorldX[static_cast<size_t>(bestIndex)], WorldY[static_cast<size_t>(bestIndex)]);
}

// Returns 2 on or near the outline, 1 inside and 0 outside. It adds up the angle by which the
// direction from the point to the outline turns on one trip round. Curve segments are sampled
// where their chord is not good enough.
int CContourPath::ContainsPoint(double x, double y, double step, double radius)
{
    const int n = GetCount();
    if (n <= 0)
        return 0;
    const double tolerance = CurrentTolerance();
    // Neither the catch radius nor the sampling step goes below the path's tolerance.
    const double u = std::max(radius, tolerance);
    const double c = std::max(step, tolerance);
    for (int i = 0; i < n; ++i)
        if (Distance(WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)], x, y) < u)
            return 2;

    double prevX = WorldX[0], prevY = WorldY[0];
    double prevAngle = std::atan2(prevY - y, prevX - x);
    double sum = 0.0;
    // Running a up to n brings b back to point 0, so the outline is treated as closed whatever the
    // Closed flag says.
    for (int a = 1; a <= n; ++a) {
        const int b = a % n;
        const size_t sa = static_cast<size_t>(a - 1), sb = static_cast<size_t>(b);
        const double bx = WorldX[sb], by = WorldY[sb];
        const double g = Distance(prevX, prevY, bx, by);
        // The chord stands in for the segment when it is no longer than the step, when both ends
        // are further from the point than the chord is long, when neither end is a curve point, or
        // when the ends coincide. A chord of 4 with its ends 5 and 6 away therefore costs no
        // sampling.
        const bool straight = g <= c || (Distance(prevX, prevY, x, y) > g && Distance(bx, by, x, y) > g) ||
                              (!CurveFlags[sa] && !CurveFlags[sb]) ||
                              !(Distance(WorldX[sa], WorldY[sa], bx, by) > tolerance);
        if (straight) {
            if (DistancePointSegment(prevX, prevY, bx, by, x, y) < u)
                return 2;
            const double angle = std::atan2(by - y, bx - x);
            // Two atan2 values can differ by almost a full circle where the direction crosses the
            // negative x axis: from 3.1 to -3.1 the raw difference is -6.2 for a real turn of
            // about 0.08. TurnStep therefore stands between the difference and the sum.
            sum += TurnStep(angle - prevAngle);
            prevX = bx;
            prevY = by;
            prevAngle = angle;
            continue;
        }
        // A curve segment near the point: sampled ever finer until the nearest sub-chord
        // settles.
        const CCurveSegment* curve = GetCurveSegment(a - 1);
        // Caps the number of sub-chords. With g = 10 and c = 0.5 the limit is 42, so passes of 1,
        // 2, 4, 8, 16 and 32 chords can run. The inner cap applies before the cast because a huge
        // quotient would not fit into a long.
        const long limit = std::min(65536L, 2L * static_cast<long>(std::min(g / c + 1.0, 65536.0)));
        // Each pass starts again from the segment's start, so its turn is kept apart from sum.
        // Adding every pass would count the same curve several times.
        double passSum = 0.0, passX = prevX, passY = prevY, passAngle = prevAngle;
        double previousNearest = kNoDistance;
        for (long d = 1, pass = 0; d <= limit; d *= 2, ++pass) {
            double sx = prevX, sy = prevY, sAngle = prevAngle, turn = 0.0, nearest = kNoDistance;
            for (long k = 1; k <= d; ++k) {
                double px, py;
                curve->PointAtFraction(static_cast<double>(k) / static_cast<double>(d), &px, &py);
                nearest = std::min(nearest, DistancePointSegment(sx, sy, px, py, x, y));
                const double angle = std::atan2(py - y, px - x);
                turn += TurnStep(angle - sAngle);
                sx = px;
                sy = py;
                sAngle = angle;
            }
            passSum = turn;
            passX = sx;
            passY = sy;
            passAngle = sAngle;
            // The first pass is the bare chord and has nothing to be compared with. After that,
            // two passes in a row within u mean the outline is hit, and a pass that comes no more
            // than 0.001 closer means the sampling has settled.
            if (pass > 0) {
                if (nearest < u && previousNearest < u)
                    return 2;
                if (previousNearest <= nearest + 0.001) {
                    previousNearest = nearest;
                    break;
                }
            }
            previousNearest = nearest;
        }
        if (previousNearest < u)
            return 2;
        // Only the last pass counts. The next segment continues from its final sample and angle,
        // so the turns join without a gap.
        sum += passSum;
        prevX = passX;
        prevY = passY;
        prevAngle = passAngle;
    }
    // The turns add up to about a full circle, 2 pi either way, for a point inside and to about 0
    // outside. Pi lies midway and absorbs rounding; the absolute value makes the outline's
    // direction irrelevant.
    return std::fabs(sum) > std::numbers::pi ? 1 : 0;
}

// Same answers as ContainsPoint, but curve flags are ignored and the outline is the polygon of its
// points, closed from the last to the first.
int CContourPath::ContainsPointChords(double x, double y) const
{
    const int n = GetCount();
    if (n <= 0)
        return 0;
    const double tolerance = CurrentTolerance();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>((i + 1) % n);
        if (DistancePointSegment(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj], x, y) < tolerance)
            return 2;
        const double ax = WorldX[si] - x, ay = WorldY[si] - y, bx = WorldX[sj] - x, by = WorldY[sj] - y;
        // Cross and dot product of the vectors to both ends give the signed angle of one chord, so
        // no angle is carried from chord to chord. For the centre of a square of side 2 each side
        // has cross 2 and dot 0, a quarter turn, and four of them exceed pi.
        sum += myArctan2(ax * by - ay * bx, ax * bx + ay * by);
    }
    return std::fabs(sum) > std::numbers::pi ? 1 : 0;
}

int CContourPath::IsOutsideBounds(double x, double y, double margin) const
{
    // Without a valid box nothing can be ruled out, so the answer is "not outside"; this const
    // method does not rebuild the box.
    if (!BoundsValid)
        return 0;
    return Bounds.IsOutside(x, y, margin);
}
