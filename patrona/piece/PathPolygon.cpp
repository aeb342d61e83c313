// Polygons sampled from contour paths and their inside test.

#include "patrona/piece/PathPolygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// The point at chord fraction t of the segment starting at i: on its curve when either
// end is a curve point, else on the chord.
void SampleSegment(CContourPath& path, int i, double t, double chord, std::vector<double>& xs,
                   std::vector<double>& ys)
{
    const int n = path.GetCount();
    const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>((i + 1) % n);
    // Near the start the stored point itself is used, which spares the curve evaluation and gives
    // the exact vertex.
    if (t < 0.001 || chord < 0.001) {
        xs.push_back(path.WorldX[si]);
        ys.push_back(path.WorldY[si]);
        return;
    }
    // On a chord shorter than the tolerance even a curve is sampled along its chord.
    if ((path.CurveFlags[si] || path.CurveFlags[sj]) && chord >= CurrentTolerance()) {
        double x, y;
        path.GetCurveSegment(i)->PointAtFraction(t, &x, &y);
        xs.push_back(x);
        ys.push_back(y);
        return;
    }
    xs.push_back(path.WorldX[si] + t * (path.WorldX[sj] - path.WorldX[si]));
    ys.push_back(path.WorldY[si] + t * (path.WorldY[sj] - path.WorldY[si]));
}

// Samples at equal chord spacing over the segments from `from`, `count` of them, the
// first at chord distance `spacing` (or 0 when `withStart`).
void SampleAlong(CContourPath& path, int from, int segments, double spacing, int samples,
                 std::vector<double>& xs, std::vector<double>& ys)
{
    const int n = path.GetCount();
    int seg = 0;
    int i = from;
    double chord = Distance(path.WorldX[static_cast<size_t>(i)], path.WorldY[static_cast<size_t>(i)],
                            path.WorldX[static_cast<size_t>((i + 1) % n)],
                            path.WorldY[static_cast<size_t>((i + 1) % n)]);
    double passed = 0.0;  // chord length before segment i
    for (int k = 1; k <= samples; ++k) {
        const double at = spacing * k;
        // A sample that falls exactly on a segment's end moves on to the next segment at fraction
        // 0. The last segment is never left, so rounding there is caught by the clamp below. With
        // chords 3 and 5 and spacing 2, the samples at 2, 4 and 6 fall at 2/3 of the first chord,
        // then at 0.2 and 0.6 of the second.
        while (seg + 1 < segments && passed + chord <= at) {
            passed += chord;
            ++seg;
            i = (i + 1) % n;
            chord = Distance(path.WorldX[static_cast<size_t>(i)], path.WorldY[static_cast<size_t>(i)],
                             path.WorldX[static_cast<size_t>((i + 1) % n)],
                             path.WorldY[static_cast<size_t>((i + 1) % n)]);
        }
        const double t = chord > 0.0 ? std::clamp((at - passed) / chord, 0.0, 1.0) : 0.0;
        SampleSegment(path, i, t, chord, xs, ys);
    }
}

}  // namespace

CPathPolygon::CPathPolygon(CContourPath& path, double step)
{
    const int n = path.GetCount();
    if (step < 0.001)
        step = CurrentTolerance();
    if (path.BoundsValid) {
        Bounds = path.Bounds;
        BoundsValid = 1;
    }
    // Count is set only at the end, so each early return leaves an empty polygon, for which
    // ContainsPoint answers 0 even if the bounds were copied.
    if (n < 3)
        return;
    auto chordOf = [&](int i) {
        const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>((i + 1) % n);
        return Distance(path.WorldX[si], path.WorldY[si], path.WorldX[sj], path.WorldY[sj]);
    };
    const int start = path.NextCornerIndex(0);
    // A curve point as the answer here means that there is no corner to start from.
    if (path.CurveFlags[static_cast<size_t>(start)]) {
        // One closed curve: equal spacing round it from point 0.
        double total = 0.0;
        for (int i = 0; i < n; ++i)
            total += chordOf(i);
        // An outline shorter than three steps gives no polygon. The finite test also guards the
        // conversion to int below.
        if (3.0 * step > total || !std::isfinite(total / step))
            return;
        const double limit = std::min(total / step + 1.0, 10000000.0);
        // Rounding the count up by one keeps the spacing from exceeding the step: a total of 10
        // with step 3 gives 4 samples 2.5 apart. Point 0 is the first of them, so only count - 1
        // follow and the start is not repeated at the end.
        const int count = static_cast<int>(limit);
        X.reserve(static_cast<size_t>(count));
        Y.reserve(static_cast<size_t>(count));
        X.push_back(path.WorldX[0]);
        Y.push_back(path.WorldY[0]);
        SampleAlong(path, 0, n, total / count, count - 1, X, Y);
    } else {
        // From the first corner once round: straight steps by their start points, curve
        // runs sampled inside at equal chord spacing.
        for (int i = start, done = 0; done < n;) {
            const int j = (i + 1) % n;
            if (!path.CurveFlags[static_cast<size_t>(i)] && !path.CurveFlags[static_cast<size_t>(j)]) {
                X.push_back(path.WorldX[static_cast<size_t>(i)]);
                Y.push_back(path.WorldY[static_cast<size_t>(i)]);
                i = j;
                ++done;
                continue;
            }
            // The run from corner i to the next corner (or back to the start).
            int segments = 1;
            double length = chordOf(i);
            // The run grows while its far end is a curve point. With flags 0, 0, 1, 1, 0 and i = 1
            // it takes three segments and ends at corner 4; the limit on done stops it when the
            // round is complete.
            while (done + segments < n && path.CurveFlags[static_cast<size_t>((i + segments) % n)]) {
                length += chordOf((i + segments) % n);
                ++segments;
            }
            X.push_back(path.WorldX[static_cast<size_t>(i)]);
            Y.push_back(path.WorldY[static_cast<size_t>(i)]);
            // The cap turns an infinite ratio into a finite one, so the test below only has to
            // catch NaN, which must not be converted to int.
            const double inside = std::min(length / step, 10000000.0);
            const int samples = std::isfinite(inside) ? static_cast<int>(inside) : 0;
            if (samples > 0)
                SampleAlong(path, i, segments, length / (samples + 1), samples, X, Y);
            i = (i + segments) % n;
            done += segments;
        }
    }
    // Two points or fewer enclose no area, so they are dropped and Count stays 0.
    if (X.size() <= 2) {
        X.clear();
        Y.clear();
        return;
    }
    Count = static_cast<int>(X.size());
    if (!BoundsValid)
        ComputeBounds();
}

void CPathPolygon::ComputeBounds()
{
    if (Count <= 0) {
        BoundsValid = 0;
        return;
    }
    Bounds.xmin = *std::min_element(X.begin(), X.end());
    Bounds.xmax = *std::max_element(X.begin(), X.end());
    Bounds.ymin = *std::min_element(Y.begin(), Y.end());
    Bounds.ymax = *std::max_element(Y.begin(), Y.end());
    BoundsValid = 1;
}

int CPathPolygon::ContainsPoint(double x, double y, double radius) const
{
    if (Count <= 0)
        return 0;
    // The box is tested with the radius, so that a point just outside it can still be reported as
    // near the outline.
    if (BoundsValid && Bounds.IsOutside(x, y, radius))
        return 0;
    for (int i = 0; i < Count; ++i)
        if (Distance(X[static_cast<size_t>(i)], Y[static_cast<size_t>(i)], x, y) < radius)
            return 2;
    // The modulo adds the closing edge from the last point to the first. The comparison is strict,
    // so radius 0 never yields 2 and leaves the decision to the angle sum.
    for (int i = 0; i < Count; ++i) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % Count);
        if (DistancePointSegment(X[a], Y[a], X[b], Y[b], x, y) < radius)
            return 2;
    }
    double sum = 0.0;
    double previous = std::atan2(Y[0] - y, X[0] - x);
    // Runs up to Count inclusive to return to the first vertex and close the turn.
    for (int i = 1; i <= Count; ++i) {
        const size_t k = static_cast<size_t>(i % Count);
        const double angle = std::atan2(Y[k] - y, X[k] - x);
        sum += TurnStep(angle - previous);
        previous = angle;
    }
    // The directions from the point to the vertices turn through about 2π in total, either way
    // round, when the outline encircles it once, and through about 0 when it lies outside.
    // Comparing with π leaves a wide margin for rounding, and fabs makes the orientation
    // irrelevant.
    return std::fabs(sum) > std::numbers::pi ? 1 : 0;
}
