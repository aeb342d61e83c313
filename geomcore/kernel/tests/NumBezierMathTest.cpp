/*
 * Checks cubic Bezier evaluation, point-on-curve, distance and step selection against values known
 * by hand or found by brute force. Three fixed curves feed the tests: a straight one, a symmetric
 * arch and a hook that bends back on itself. The helper that evaluates a curve also serves the
 * brute-force search, so the evaluation test carries the others: a fault there would shift the
 * expected values as well as the results. Refused input is expected as a thrown AlgoException
 * holding a numeric code.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/GeomVector.h"

namespace {

// Evenly spaced control points make x = 3t exactly, so ratios can be read off: x = 1.5 is t = 0.5.
const BezierControlPoints kStraight{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}};
// Symmetric about x = 2; its top at t = 0.5 is (2, 1.5), since y = (3 * 2 + 3 * 2) / 8.
const BezierControlPoints kArch{{{0, 0}, {1, 2}, {3, 2}, {4, 0}}};
// Turns by more than half a circle: a nearly closed hook.
const BezierControlPoints kHook{{{0, 0}, {4, 3}, {-3, 3}, {1, 0.2}}};

InterfacePoint At(const BezierControlPoints& c, double t)
{
    InterfacePoint p;
    BezierPoint(c, t, &p);
    return p;
}

// The nearest curve point by dense sampling and a final golden-section polish.
double BruteDistance(const BezierControlPoints& c, const InterfacePoint& p, double* ratio)
{
    const int n = 4000;
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double d = VectorLength(At(c, double(i) / n) - p);
        // The strict comparison keeps the first of equally near samples.
        if (d < bestD)
            bestD = d, best = i;
    }
    // One sample step to each side of the best sample, clamped so that the search stays on the
    // curve when the best is an end.
    double lo = std::max(0.0, (best - 1.0) / n), hi = std::min(1.0, (best + 1.0) / n);
    // Each round keeps 0.618 of the bracket, so 100 rounds shrink its 0.0005 far below what the
    // tolerances can notice.
    for (int k = 0; k < 100; ++k) {
        const double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
        if (VectorLength(At(c, m1) - p) < VectorLength(At(c, m2) - p))
            hi = m2;
        else
            lo = m1;
    }
    *ratio = (lo + hi) / 2;
    return VectorLength(At(c, *ratio) - p);
}

}  // namespace

TEST(NumBezierMath, EvaluationWindowAndScaling)
{
    InterfacePoint p;
    // Slightly past the end is accepted and extrapolated: x grows by 3 per unit of t there, giving
    // about 4.00015 rather than a clamped 4.
    BezierPoint(kArch, 1.00005, &p);
    EXPECT_GT(p.x, 4.0);
    try {
        BezierPoint(kArch, 1.0002, &p);
        // Reached only when nothing was thrown; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE();
    } catch (AlgoException e) {
        EXPECT_EQ(e, 6);
    }
    double b[4];
    BernsteinCubic(0.3, &b[0], &b[1], &b[2], &b[3]);
    EXPECT_NEAR(b[0] + b[1] + b[2] + b[3], 1.0, 1e-15);
    // Scale 2 at s = 1 is t = 0.5 with derivatives scaled by 2 and 4; compare with
    // central differences of the unscaled curve.
    InterfacePoint q, d1, d2;
    BezierDerivativesScaled(kArch.points[0], kArch.points[1], kArch.points[2], kArch.points[3], 2.0, 1.0, &q,
                            &d1, &d2);
    // The step balances two errors: a larger one adds truncation to the first difference, a
    // smaller one magnifies rounding in the second, which divides by h * h.
    const double h = 1e-4;
    const InterfacePoint fd = (1 / (2 * h)) * (At(kArch, 0.5 + h) - At(kArch, 0.5 - h));
    const InterfacePoint sd =
        (1 / (h * h)) * (At(kArch, 0.5 + h) - 2.0 * At(kArch, 0.5) + At(kArch, 0.5 - h));
    EXPECT_NEAR(q.x, 2.0, 1e-15);
    EXPECT_NEAR(d1.x, 2 * fd.x, 1e-6);
    EXPECT_NEAR(d1.y, 2 * fd.y, 1e-6);
    EXPECT_NEAR(d2.x, 4 * sd.x, 1e-4);
    EXPECT_NEAR(d2.y, 4 * sd.y, 1e-4);
}

TEST(NumBezierMath, PointOnCurve)
{
    struct Case {
        const char* name;
        BezierControlPoints c;
        InterfacePoint p;
        double tol;
        int expected;
    };
    // All four control points coincide, so there is no direction to work with and only the
    // distance to the point decides.
    const BezierControlPoints dot{{{1, 1}, {1, 1}, {1, 1}, {1, 1}}};
    // The row beyond the end lies on the line's extension, 0.5 past the last point, so
    // extrapolating the curve must not count as a hit.
    const Case cases[] = {
        {"near a straight curve", kStraight, {1.5, 0.00001}, 0.001, 1},
        {"off a straight curve", kStraight, {1.5, 0.01}, 0.001, 0},
        {"beyond the end", kStraight, {3.5, 0}, 0.001, 0},
        {"on the arch", kArch, At(kArch, 0.37), 1e-6, 1},
        {"above the arch", kArch, {2, 1.6}, 0.01, 0},
        {"on the hook's far side", kHook, At(kHook, 0.8), 1e-6, 1},
        {"on the hook's near side", kHook, At(kHook, 0.15), 1e-6, 1},
        {"inside the hook", kHook, {0.5, 1.0}, 1e-3, 0},
        {"a point curve, on the boundary", dot, {1.001, 1}, 0.001, 1},
        {"a point curve, off", dot, {1.0011, 1}, 0.001, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointOnBezier(c.c, 1.0, c.p, c.tol), c.expected) << c.name;
}

TEST(NumBezierMath, DistanceAgainstDenseSampling)
{
    // Starts outside [0, 1], so a ratio that is never written shows up.
    double ratio = -1;
    EXPECT_NEAR(BezierPointDistance(kStraight.points[0], kStraight.points[1], kStraight.points[2],
                                    kStraight.points[3], 1.0, {1.5, 1}, &ratio),
                1.0, 1e-9);
    EXPECT_NEAR(ratio, 0.5, 1e-9);
    // Beyond the start: the start point and ratio 0.
    EXPECT_NEAR(BezierPointDistance(kArch.points[0], kArch.points[1], kArch.points[2], kArch.points[3], 1.0,
                                    {-2, -1}, &ratio),
                std::sqrt(5.0), 1e-9);
    EXPECT_EQ(ratio, 0.0);

    for (const BezierControlPoints& c : {kArch, kHook}) {
        for (InterfacePoint p : {InterfacePoint{2, 3}, InterfacePoint{0.5, 1.0}, InterfacePoint{-1, 2},
                                 InterfacePoint{3, -0.5}, InterfacePoint{1.2, 2.4}}) {
            double expectedRatio = 0, gotRatio = 0;
            const double expected = BruteDistance(c, p, &expectedRatio);
            const double got =
                NearestPointOnBezier(c.points[0], c.points[1], c.points[2], c.points[3], 1.0, p, &gotRatio);
            EXPECT_NEAR(got, expected, 1e-6) << p.x << "," << p.y;
            // The ratio is checked through the distance it yields, not against the brute-force
            // ratio, because two places on a curve may be equally near.
            EXPECT_NEAR(VectorLength(At(c, gotRatio) - p), got, 1e-6);
        }
    }
}

TEST(NumBezierMath, NearestAdmissibleStep)
{
    const double a[2] = {0.7, -0.2}, b[2] = {0.9, -0.9}, c[3] = {2, -3, 0.1};
    EXPECT_EQ(NearestAdmissibleStep(0.5, a, 2), -0.2);
    // From 0.5, steps of 0.9 either way end at 1.4 and -0.4. Both lie outside [0, 1], yet one is
    // still returned, so the admissible range is wider than the curve's own.
    EXPECT_EQ(NearestAdmissibleStep(0.5, b, 2), -0.9);  // ties: the later one
    EXPECT_EQ(NearestAdmissibleStep(0.5, c, 3), 0.1);
    const double far[1] = {5};
    try {
        NearestAdmissibleStep(0.5, far, 1);
        ADD_FAILURE();
    } catch (AlgoException e) {
        // With no admissible candidate the call throws, with code 4 and not the 6 of an evaluation
        // out of range.
        EXPECT_EQ(e, 4);
    }
}
