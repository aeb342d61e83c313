#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/PatronaTest.h"

namespace {

constexpr double kPi = std::numbers::pi;

class PlaneGeometry : public PatronaTest {
protected:
    // A tolerance that is exact in binary, for boundary cases.
    static void UseQuarterTolerance() { Design().Tolerance = 0.25; }
};

TEST_F(PlaneGeometry, ToleranceStartsAtOneThirtieth)
{
    EXPECT_EQ(Design().Tolerance, 1.0 / 30.0);
    EXPECT_EQ(CompareWithTolerance(0.0, 0.03), 0);
    EXPECT_EQ(CompareWithTolerance(0.0, 0.04), -1);
    EXPECT_EQ(CompareWithTolerance(0.04, 0.0), 1);
}

// The shortcut answers as the distance itself does, at the boundaries and with infinite
// and NaN coordinates and limits.
TEST_F(PlaneGeometry, DistanceAtLeastAnswersAsTheDistance)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double coordinates[] = {0.0,    -0.0,  0.1,  -0.3, 0.7,  1.0 / 30.0, 3.0,
                                  -1e300, 1e300, tiny, inf,  -inf, nan};
    const double limits[] = {0.0, 1.0 / 30.0, 1.0 / 300.0, 0.1, 0.7, -1.0, 1e300, inf, -inf, nan, tiny};
    int agreed = 0;
    for (double x : coordinates)
        for (double y : coordinates)
            for (double limit : limits) {
                // From the origin and from a point that makes the differences round.
                for (const double from : {0.0, 0.2}) {
                    const bool expected = Distance(from, -from, x, y) >= limit;
                    ASSERT_EQ(DistanceAtLeast(from, -from, x, y, limit), expected)
                        << "to " << x << "," << y << " from " << from << " limit " << limit;
                    ++agreed;
                }
            }
    EXPECT_EQ(agreed, 13 * 13 * 11 * 2);
}

TEST_F(PlaneGeometry, ComparisonBoundariesAreInclusive)
{
    UseQuarterTolerance();
    struct Case {
        double a, b;
        int expected;
    } cases[] = {
        {1.25, 1.0, 0},  // exactly the tolerance apart: equal
        {1.0, 1.25, 0}, {1.2500001, 1.0, 1}, {1.0, 1.2500001, -1}, {-3.0, -3.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareWithTolerance(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareWithTolerance(&c.a, &c.b), c.expected);
    }
}

TEST_F(PlaneGeometry, RelativeComparisonScalesWithFirstValue)
{
    UseQuarterTolerance();
    struct Case {
        double a, b;
        int expected;
    } cases[] = {
        {100.0, 125.0, 0},                                      // limit 100 * 0.25 = 25, inclusive
        {100.0, 125.5, -1},  {100.0, 74.0, 1}, {0.25, 0.0, 0},  // near zero: plain tolerance
        {0.2500001, 0.0, 1},                                    // above it the limit becomes |a| * 0.25
        {-0.3, 0.0, -1},     {0.0, 0.2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareRelative(&c.a, &c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(PlaneGeometry, LineCoefficientsChooseAxisLinesBelowStrictLimit)
{
    struct Case {
        double x1, y1, x2, y2;
        double a, b, c;
    } cases[] = {
        {2.0, 1.0, 2.0005, 6.0, 1.0, 0.0, -2.0},        // 0.0005 apart in x: vertical
        {0.0, 0.0, 0.0009765625, 5.0, 1.0, 0.0, 0.0},   // just below 0.001
        {1.0, 3.0, 7.0, 3.0009765625, 0.0, 1.0, -3.0},  // horizontal
        {0.0, 0.0, 0.001, 5.0, 5.0, -0.001, 0.0},       // 0.001 is not below the limit
        {1.0, 2.0, 4.0, 6.0, 4.0, -3.0, 2.0},
    };
    for (const Case& c : cases) {
        double a, b, cc;
        LineCoefficients(&c.x1, &c.y1, &c.x2, &c.y2, &a, &b, &cc);
        EXPECT_DOUBLE_EQ(a, c.a);
        EXPECT_DOUBLE_EQ(b, c.b);
        EXPECT_DOUBLE_EQ(cc, c.c);
        EXPECT_NEAR(a * c.x1 + b * c.y1 + cc, 0.0, 1e-12);
    }
}

TEST_F(PlaneGeometry, IntersectLineCoefficients)
{
    // Parallel: no result, outputs untouched.
    double a1 = 1, b1 = 2, c1 = 3, a2 = 2, b2 = 4, c2 = -1;
    double x = 42, y = 43;
    EXPECT_EQ(IntersectLineCoefficients(&a1, &b1, &c1, &a2, &b2, &c2, &x, &y), 0);
    EXPECT_EQ(x, 42);
    EXPECT_EQ(y, 43);

    // Determinant limit is strict: 2^-10 < 0.001 fails, 0.001 succeeds.
    double va = 1, vb = 0, vc = -2, ha = 0, hb = 0.0009765625, hc = 0;
    EXPECT_EQ(IntersectLineCoefficients(&va, &vb, &vc, &ha, &hb, &hc, &x, &y), 0);
    hb = 0.001;
    EXPECT_EQ(IntersectLineCoefficients(&va, &vb, &vc, &ha, &hb, &hc, &x, &y), 1);
    EXPECT_EQ(x, 2.0);  // the vertical line gives x exactly
    EXPECT_NEAR(y, 0.0, 1e-12);

    // General lines: the result satisfies both equations.
    double g1[3] = {3, -2, 5}, g2[3] = {1, 4, -7};
    ASSERT_EQ(IntersectLineCoefficients(&g1[0], &g1[1], &g1[2], &g2[0], &g2[1], &g2[2], &x, &y), 1);
    EXPECT_NEAR(g1[0] * x + g1[1] * y + g1[2], 0.0, 1e-12);
    EXPECT_NEAR(g2[0] * x + g2[1] * y + g2[2], 0.0, 1e-12);

    // A line with both coefficients tiny is no axis line: no division by zero.
    double t[3] = {0.0, 0.0005, 0.0005}, w[3] = {1000.0, 0.0, -1000.0};
    ASSERT_EQ(IntersectLineCoefficients(&t[0], &t[1], &t[2], &w[0], &w[1], &w[2], &x, &y), 1);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, -1.0, 1e-12);
}

TEST_F(PlaneGeometry, ProjectionFallsPerpendicularOnTheLine)
{
    struct Case {
        double a, b, c, px, py;
    } cases[] = {
        {1, 0, -3, 7, 2},
        {0, 1, 4, -1, 9},
        {2, -5, 1.5, 3, 3},
        {-4, 1, 0, 0.5, -8},
    };
    for (const Case& k : cases) {
        double x = k.px, y = k.py;
        ASSERT_EQ(ProjectPointOnLine(&k.a, &k.b, &k.c, &x, &y), 1);
        EXPECT_NEAR(k.a * x + k.b * y + k.c, 0.0, 1e-9);
        // P - F is parallel to the normal (a, b).
        EXPECT_NEAR((k.px - x) * k.b - (k.py - y) * k.a, 0.0, 1e-9);
    }
    // A point on the line stays exactly where it is.
    double a = 1, b = 1, c = -2, x = 0.5, y = 1.5;
    EXPECT_EQ(ProjectPointOnLine(&a, &b, &c, &x, &y), 1);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, 1.5);
    // A degenerate line (a^2 + b^2 < 0.001) fails and leaves the point.
    double da = 0.02, db = 0.02, dc = 1;
    x = 3;
    y = 4;
    EXPECT_EQ(ProjectPointOnLine(&da, &db, &dc, &x, &y), 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

TEST_F(PlaneGeometry, DistanceToLineAndMirror)
{
    struct Case {
        double x1, y1, x2, y2, px, py;
    } cases[] = {
        {0, 0, 10, 0, 3, 4},
        {1, 1, 4, 5, 0, 7},
        {-2, 3, -2, 9, 5, 0},
        {0, 0, 1, 1, 3, -1},
    };
    for (const Case& k : cases) {
        const double len = std::hypot(k.x2 - k.x1, k.y2 - k.y1);
        const double expected =
            std::fabs((k.x2 - k.x1) * (k.py - k.y1) - (k.y2 - k.y1) * (k.px - k.x1)) / len;
        EXPECT_NEAR(DistancePointLine(k.x1, k.y1, k.x2, k.y2, k.px, k.py), expected, 1e-9);
        double mx, my;
        MirrorPointOverLine(k.x1, k.y1, k.x2, k.y2, k.px, k.py, &mx, &my);
        // The mirror image keeps the distance and its midpoint with P lies on the line.
        EXPECT_NEAR(DistancePointLine(k.x1, k.y1, k.x2, k.y2, mx, my), expected, 1e-9);
        EXPECT_NEAR(DistancePointLine(k.x1, k.y1, k.x2, k.y2, (mx + k.px) / 2, (my + k.py) / 2), 0.0, 1e-9);
        EXPECT_NEAR(std::hypot(mx - k.px, my - k.py), 2 * expected, 1e-9);
    }
    // Line points 0.01 apart: the projection fails and the distance is 0.
    EXPECT_EQ(DistancePointLine(0, 0, 0.01, 0, 5, 5), 0.0);
}

TEST_F(PlaneGeometry, IntersectLines)
{
    double x = 0, y = 0;
    EXPECT_EQ(IntersectLines(0, 0, 4, 4, 0, 4, 4, 0, &x, &y), 1);
    EXPECT_NEAR(x, 2.0, 1e-9);
    EXPECT_NEAR(y, 2.0, 1e-9);
    // Crossing outside both segments still counts: they are lines.
    EXPECT_EQ(IntersectLines(0, 0, 1, 0, 5, 1, 5, 2, &x, &y), 1);
    EXPECT_NEAR(x, 5.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    // Parallel without overlap: nothing, outputs untouched.
    x = y = 99;
    EXPECT_EQ(IntersectLines(0, 0, 4, 0, 0, 1, 4, 1, &x, &y), 0);
    EXPECT_EQ(x, 99);
    // Collinear overlapping segments give a common point.
    EXPECT_EQ(IntersectLines(0, 0, 4, 0, 2, 0, 6, 0, &x, &y), 1);
    EXPECT_NEAR(y, 0.0, 1e-9);
    EXPECT_GE(x, 2.0 - 1e-9);
    EXPECT_LE(x, 4.0 + 1e-9);
}

TEST_F(PlaneGeometry, PointOnSegmentIsTheDiscOverIt)
{
    struct Case {
        double px, py, tol;
        int expected;
    } cases[] = {
        {2.0, 0.0, -1, 1},                          // on the segment
        {2.0, 1.9, -1, 1},                          // off the line, inside the disc over the segment
        {2.0, 2.1, -1, 0},                          // outside the disc
        {4.02, 0.0, -1, 1},                         // beyond the end within Tolerance
        {4.05, 0.0, -1, 0},   {4.25, 0.0, 0.5, 1},  // explicit tolerance
        {4.5, 0.0, 0.5, 0},                         // exactly tol from the end is not near it
        {-0.49, 0.0, 0.5, 1}, {0.0, 0.0, 0.0, 1},   // an end lies on the disc's rim
    };
    const double x1 = 0, y1 = 0, x2 = 4, y2 = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(IsPointOnSegment(x1, y1, x2, y2, c.px, c.py, c.tol), c.expected)
            << c.px << "," << c.py << " tol " << c.tol;
        EXPECT_EQ(IsPointOnSegment(&x1, &y1, &x2, &y2, &c.px, &c.py, c.tol), c.expected);
    }
}

TEST_F(PlaneGeometry, ProjectOnSegmentClampsToNearerEnd)
{
    struct Case {
        double x1, y1, x2, y2, px, py;
        int expected;
        double fx, fy;
    } cases[] = {
        {0, 0, 4, 4, 8, 6, 0, 4, 4},    // beyond the second end of a slanted segment
        {0, 0, 4, 4, -3, -1, 0, 0, 0},  // before the first end
        {0, 0, 4, 4, 0, 4, 1, 2, 2},    // foot inside
        {1, 2, 5, 2, 3, 7, 1, 3, 2},    // horizontal: x stays
        {1, 2, 5, 2, 6, -1, 0, 5, 2},   // horizontal, beyond
        {3, -1, 3, 5, -4, 4, 1, 3, 4},  // vertical: y stays
        {3, -1, 3, 5, 0, -3, 0, 3, -1},
    };
    for (const Case& c : cases) {
        double x = c.px, y = c.py;
        EXPECT_EQ(ProjectPointOnSegment(&c.x1, &c.y1, &c.x2, &c.y2, &x, &y), c.expected);
        EXPECT_NEAR(x, c.fx, 1e-9);
        EXPECT_NEAR(y, c.fy, 1e-9);
    }
}

TEST_F(PlaneGeometry, DistanceToSegmentMatchesSampling)
{
    struct Case {
        double x1, y1, x2, y2, px, py;
    } cases[] = {
        {0, 0, 4, 3, 1, 5},   {0, 0, 4, 3, 9, 1},   {-1, 2, 3, -2, -4, -4},
        {2, 2, 2.5, 7, 0, 4}, {3, -1, 3, -1, 0, 3},  // both ends at one place
    };
    for (const Case& c : cases) {
        double best = 1e300;
        for (int i = 0; i <= 20000; ++i) {
            const double t = i / 20000.0;
            best =
                std::min(best, std::hypot(c.x1 + t * (c.x2 - c.x1) - c.px, c.y1 + t * (c.y2 - c.y1) - c.py));
        }
        EXPECT_NEAR(DistancePointSegment(c.x1, c.y1, c.x2, c.y2, c.px, c.py), best, 1e-3);
        // The exact nearest point lies on the segment at the distance it answers.
        double fx = NAN, fy = NAN;
        const double d = NearestOnSegment(c.x1, c.y1, c.x2, c.y2, c.px, c.py, &fx, &fy);
        EXPECT_NEAR(d, best, 1e-3);
        EXPECT_DOUBLE_EQ(d, Distance(fx, fy, c.px, c.py));
        EXPECT_NEAR(Distance(c.x1, c.y1, fx, fy) + Distance(fx, fy, c.x2, c.y2),
                    Distance(c.x1, c.y1, c.x2, c.y2), 1e-12);
    }
}

// No tolerance: a point a hair off the line is that hair away, and a line of one point
// measures to that point.
TEST_F(PlaneGeometry, PerpendicularDistanceIsExact)
{
    struct Case {
        double x1, y1, x2, y2, px, py, expected;
    } cases[] = {
        {0, 0, 4, 3, 3, -4, 5},          {0, 0, 4, 3, -3, 4, 5}, {0, 0, 4, 3, 8, 6, 0},
        {1, 1, 1, 5, 1 + 1e-9, 9, 1e-9}, {2, 2, 2, 2, 5, 6, 5},  {-1, 0, 1, 0, 100, -2, 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PerpendicularDistance(c.x1, c.y1, c.x2, c.y2, c.px, c.py), c.expected,
                    1e-15 + 1e-12 * c.expected)
            << c.px << ", " << c.py;
}

TEST_F(PlaneGeometry, SegmentPairIntersection)
{
    double x = 0, y = 0;
    // Crossing.
    EXPECT_EQ(IntersectSegmentPair(0, 0, 4, 4, 0, 4, 4, 0, &x, &y), 1);
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);
    // An end of the first within Tolerance of an end of the second wins as it is.
    EXPECT_EQ(IntersectSegmentPair(1, 1, 5, 1, 1.02, 0.99, 1, 8, &x, &y), 1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(IntersectSegmentPair(0, 0, 3, 0, 9, 9, 3.03, 0.03, &x, &y), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 0);
    // The lines cross outside the first segment.
    EXPECT_EQ(IntersectSegmentPair(0, 0, 1, 0, 5, -1, 5, 1, &x, &y), 0);
    // Parallel.
    EXPECT_EQ(IntersectSegmentPair(0, 0, 4, 0, 0, 1, 4, 1, &x, &y), 0);
    // The explicit tolerance decides a crossing 0.1 beyond the first segment's end.
    const double p[8] = {0, 0, 2, 0, 2.1, -1, 2.1, 1};
    EXPECT_EQ(IntersectSegmentPair(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &x, &y, 0.2), 1);
    EXPECT_EQ(IntersectSegmentPair(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &x, &y, 0.05), 0);
}

TEST_F(PlaneGeometry, SegmentWithLineNeedsOnlyTheFirstSegment)
{
    double x = 0, y = 0;
    // The second "segment" is a line: its crossing lies far beyond it.
    EXPECT_EQ(IntersectSegmentWithLine(0, 0, 4, 0, 2, 5, 2, 6, &x, &y), 1);
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    EXPECT_EQ(IntersectSegmentPair(0, 0, 4, 0, 2, 5, 2, 6, &x, &y), 0);
    // Off the first segment.
    EXPECT_EQ(IntersectSegmentWithLine(0, 0, 4, 0, 6, 5, 6, 6, &x, &y), 0);
    const double p[8] = {0, 0, 4, 4, 0, 4, 1, 3};
    EXPECT_EQ(IntersectSegmentWithLine(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &x, &y), 1);
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);
}

TEST_F(PlaneGeometry, CollinearityAndBox)
{
    EXPECT_EQ(IsNearlyCollinear(0, 0, 10, 0, 5, 0, 1), 1);
    EXPECT_EQ(IsNearlyCollinear(0, 0, 10, 0, 5, 1, 1), 0);
    // Off the line by less than scale * Tolerance: collinear by distance.
    EXPECT_EQ(IsNearlyCollinear(0, 0, 10, 0, 5, 0.06, 2), 1);
    EXPECT_EQ(IsNearlyCollinear(0, 0, 10, 0, 5, 0.07, 2), 0);

    UseQuarterTolerance();
    struct Case {
        double px, py;
        int expected;
    } cases[] = {
        {1, 1, 1}, {-0.25, 1, 1}, {-0.2500001, 1, 0}, {1, 3.25, 1}, {1, 3.3, 0}, {2.25, -0.25, 1},
    };
    for (const Case& c : cases) {
        // Corner order does not matter.
        EXPECT_EQ(IsPointInBox(c.px, c.py, 0, 0, 2, 3), c.expected) << c.px << "," << c.py;
        EXPECT_EQ(IsPointInBox(c.px, c.py, 2, 3, 0, 0), c.expected);
        EXPECT_EQ(IsPointInBox(c.px, c.py, 0, 3, 2, 0), c.expected);
    }
}

TEST_F(PlaneGeometry, Rotations)
{
    EXPECT_DOUBLE_EQ(Distance(1, 1, 4, 5), 5.0);
    const Cpoint_type r = RotatePointAbout(kPi / 2, 1, 1, 3, 1);
    EXPECT_NEAR(r.x, 1, 1e-12);
    EXPECT_NEAR(r.y, 3, 1e-12);
    const Cpoint_type v = RotateVector(Cpoint_type(2, 0), kPi);
    EXPECT_NEAR(v.x, -2, 1e-12);
    EXPECT_NEAR(v.y, 0, 1e-12);
    // Supplied sine and cosine win over the angle.
    const double s = 1.0, c = 0.0;
    const Cpoint_type w = RotateVector(Cpoint_type(2, 0), 0.0, &s, &c);
    EXPECT_NEAR(w.x, 0, 1e-12);
    EXPECT_NEAR(w.y, 2, 1e-12);
}

TEST_F(PlaneGeometry, DirectionAngles)
{
    struct Case {
        double x2, y2, degrees;
    } cases[] = {
        {1, 0, 0},    {0, 1, 90},   {-1, 0, 180},    {0, -1, 270},
        {1, -1, 315}, {-2, 2, 135}, {0.02, 0.02, 0},  // within Tolerance of the start
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DirectionAngleDegrees(0, 0, c.x2, c.y2), c.degrees, 1e-9) << c.x2 << "," << c.y2;
    EXPECT_NEAR(DirectionAngleDegrees(3, 3, 3, 1), 270, 1e-9);
}

TEST_F(PlaneGeometry, AngleBetweenRaysIsClockwise)
{
    double s = 7, c = 7;
    EXPECT_NEAR(AngleBetweenRays(1, 0, 0, 0, 0, 1, &s, &c), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(s, std::sin(3 * kPi / 2), 1e-12);
    EXPECT_NEAR(c, std::cos(3 * kPi / 2), 1e-12);
    EXPECT_NEAR(AngleBetweenRays(1, 0, 0, 0, 0, -1), kPi / 2, 1e-12);
    EXPECT_NEAR(AngleBetweenRays(2, 1, 1, 1, 0, 1), kPi, 1e-12);
    // The sine and cosine outputs belong to the returned angle.
    const double a = AngleBetweenRays(5, 1, 2, -1, -1, 4, &s, &c);
    EXPECT_NEAR(s, std::sin(a), 1e-12);
    EXPECT_NEAR(c, std::cos(a), 1e-12);
    // A zero-length ray gives 0 and writes nothing.
    s = c = 7;
    EXPECT_EQ(AngleBetweenRays(0.01, 0, 0, 0, 0, 1, &s, &c), 0.0);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(c, 7);
}

TEST_F(PlaneGeometry, SweepIncludesStartExcludesEnd)
{
    // Sweep from direction +x counter-clockwise to +y.
    EXPECT_EQ(IsDirectionInSweep(1, 1, 0, 0, 1, 0, 0, 1), 1);
    EXPECT_EQ(IsDirectionInSweep(2, 0, 0, 0, 1, 0, 0, 1), 1);  // at A
    EXPECT_EQ(IsDirectionInSweep(0, 2, 0, 0, 1, 0, 0, 1), 0);  // at B
    EXPECT_EQ(IsDirectionInSweep(1, -1, 0, 0, 1, 0, 0, 1), 0);
    // Reflex sweep from +y round to +x.
    EXPECT_EQ(IsDirectionInSweep(1, -1, 0, 0, 0, 1, 1, 0), 1);
    EXPECT_EQ(IsDirectionInSweep(1, 1, 0, 0, 0, 1, 1, 0), 0);
    // A and B in one direction: nothing lies inside.
    const double probes[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {3, 1}};
    for (const auto& p : probes)
        EXPECT_EQ(IsDirectionInSweep(p[0], p[1], 0, 0, 1, 1, 2, 2), 0);
}

TEST_F(PlaneGeometry, SafeInverseTrigonometry)
{
    struct Case {
        double x, asinValue, acosValue;
    } cases[] = {
        {-2.0, -kPi / 2, kPi},
        {-0.999999, -kPi / 2, std::acos(-0.999999)},  // asin snaps at the limit, acos does not
        {-0.9999995, -kPi / 2, kPi},
        {1e-6, 0.0, std::acos(1e-6)},  // only asin snaps near 0
        {0.5, std::asin(0.5), std::acos(0.5)},
        {0.999999, kPi / 2, std::acos(0.999999)},
        {1.5, kPi / 2, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeAsin(c.x), c.asinValue) << c.x;
        EXPECT_EQ(SafeAcos(c.x), c.acosValue) << c.x;
    }
}

}  // namespace
