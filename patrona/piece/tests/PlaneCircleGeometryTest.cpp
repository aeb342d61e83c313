#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "patrona/piece/CircleGeometry.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/PatronaTest.h"

namespace {

constexpr double kPi = std::numbers::pi;

using PlaneCircle = PatronaTest;

double DistanceFrom(double cx, double cy, double x, double y) { return std::hypot(x - cx, y - cy); }

TEST_F(PlaneCircle, SolveQuadratic)
{
    struct Case {
        double a, b, c;
        int count;
        double r1, r2;
    } cases[] = {
        {1, -3, 2, 2, 2, 1},                             // root1 = (sqrt D - b) / 2a
        {-2, 0, 8, 2, -2, 2},    {0.03, 5, 1, 0, 0, 0},  // leading term near zero
        {1, -2, 1.005, 1, 1, 0},                         // D = -0.02, zero within Tolerance
        {1, -2, 1.01, 0, 0, 0},                          // D = -0.04 is not
        {1, 0, 1, 0, 0, 0},
    };
    for (const Case& k : cases) {
        double r1 = -99, r2 = -99;
        ASSERT_EQ(SolveQuadratic(&k.a, &k.b, &k.c, &r1, &r2), k.count) << k.a << " " << k.b;
        if (k.count >= 1) {
            EXPECT_NEAR(r1, k.r1, 1e-12);
        }
        if (k.count == 2) {
            EXPECT_NEAR(r2, k.r2, 1e-12);
        } else {
            EXPECT_EQ(r2, -99);
        }
    }
}

TEST_F(PlaneCircle, MovePointToDistance)
{
    double ox = 1, oy = 1, d = 5, px = 1, py = 1;
    EXPECT_EQ(MovePointToDistance(&ox, &oy, &d, &px, &py), 0);
    px = 4;
    py = 5;  // already at 5
    EXPECT_EQ(MovePointToDistance(&ox, &oy, &d, &px, &py), 1);
    EXPECT_EQ(px, 4);
    EXPECT_EQ(py, 5);
    d = 10;
    EXPECT_EQ(MovePointToDistance(&ox, &oy, &d, &px, &py), 1);
    EXPECT_NEAR(px, 7, 1e-12);
    EXPECT_NEAR(py, 9, 1e-12);
}

TEST_F(PlaneCircle, LineThroughCircle)
{
    struct Case {
        double a, b, c;  // line
        double cx, cy, r;
        int count;
    } cases[] = {
        {1, 0, -3, 3, 1, 2, 2},                                     // vertical through the centre
        {0, 1, -1, 3, 1, 2, 2},                                     // horizontal through the centre
        {1, -1, -2, 3, 1, 2, 2},                                    // slanted through the centre
        {2, 3, -4, 0, 0, 5, 2},       {0, 1, -10.03, 0, 0, 10, 1},  // misses by 0.03: touches
        {0, 1, -10.04, 0, 0, 10, 0},                                // misses by 0.04
        {0, 1, -9.98, 0, 0, 10, 1},                                 // chord midpoint 0.02 inside: one point
        {0.01, 0.02, 1, 0, 0, 10, 0},                               // degenerate line
    };
    for (const Case& k : cases) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const int n = IntersectLineCircle(&k.a, &k.b, &k.c, &k.cx, &k.cy, &k.r, &x1, &y1, &x2, &y2);
        ASSERT_EQ(n, k.count) << k.a << " " << k.b << " " << k.c;
        if (n == 0)
            continue;
        for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}})
            EXPECT_NEAR(DistanceFrom(k.cx, k.cy, x, y), k.r, 1e-9);
        if (n == 1) {
            EXPECT_EQ(x1, x2);
            EXPECT_EQ(y1, y2);
        } else {
            EXPECT_NEAR(k.a * x1 + k.b * y1 + k.c, 0, 1e-9);
            EXPECT_NEAR(k.a * x2 + k.b * y2 + k.c, 0, 1e-9);
        }
    }
    // Through the centre: the two points lie on opposite sides.
    const double a = 1, b = -1, c = -2, cx = 3, cy = 1, r = 2;
    double x1, y1, x2, y2;
    ASSERT_EQ(IntersectLineCircle(&a, &b, &c, &cx, &cy, &r, &x1, &y1, &x2, &y2), 2);
    EXPECT_NEAR((x1 + x2) / 2, cx, 1e-9);
    EXPECT_NEAR((y1 + y2) / 2, cy, 1e-9);
}

TEST_F(PlaneCircle, SegmentAgainstCircle)
{
    const double cx = 0, cy = 0, r = 10;
    struct Case {
        double x1, y1, x2, y2;
        int count;
        double fx, fy;  // expected first point
    } cases[] = {
        {-20, 0, 20, 0, 2, 10, 0},
        {0, 0, 20, 0, 1, 10, 0},  // the first root is off the segment: moved up
        {-20, 0, 0, 0, 1, -10, 0},
        {-2, 1, 3, 1, 0, 0, 0},          // inside
        {10.1, 0, 10.1, 1, 1, 10.1, 0},  // misses, but the first end counts as on the circle
        {10.1, 1, 10.1, 0, 1, 10.1, 1},
        {12, 0, 12, 1, 0, 0, 0},
    };
    for (const Case& k : cases) {
        double ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
        const int n =
            IntersectSegmentCircle(&k.x1, &k.y1, &k.x2, &k.y2, &cx, &cy, &r, &ox1, &oy1, &ox2, &oy2);
        ASSERT_EQ(n, k.count) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
        if (n >= 1) {
            EXPECT_NEAR(ox1, k.fx, 1e-9);
            EXPECT_NEAR(oy1, k.fy, 1e-9);
        }
    }
}

TEST_F(PlaneCircle, ShortSlantedSegmentStillCrosses)
{
    // 0.18 cm long: its line's unscaled coefficients are tiny, yet it crosses.
    const double x1 = 9.9, y1 = 0, x2 = 10.05, y2 = 0.1, cx = 0, cy = 0, r = 10;
    double ox1, oy1, ox2, oy2;
    ASSERT_EQ(IntersectSegmentCircle(&x1, &y1, &x2, &y2, &cx, &cy, &r, &ox1, &oy1, &ox2, &oy2), 1);
    EXPECT_NEAR(std::hypot(ox1, oy1), 10, 1e-9);
    EXPECT_NEAR(DistancePointSegment(x1, y1, x2, y2, ox1, oy1), 0, 1e-9);
}

TEST_F(PlaneCircle, PointOnArc)
{
    const double cx = 0, cy = 0, r = 1;
    auto onArc = [&](double startDeg, double endDeg, double pointDeg) {
        const double s = startDeg * kPi / 180, e = endDeg * kPi / 180, p = pointDeg * kPi / 180;
        const double sx = std::cos(s), sy = std::sin(s), ex = std::cos(e), ey = std::sin(e);
        const double px = std::cos(p), py = std::sin(p);
        return IsPointOnArc(&cx, &cy, &r, &sx, &sy, &ex, &ey, &startDeg, &endDeg, &px, &py);
    };
    struct Case {
        double start, end, point;
        int expected;
    } cases[] = {
        {0, 360, 123, 1}, {0, 360, 271, 1},  // full circle
        {40, 40, 200, 1},                    // equal angles: full circle too
        {350, 10, 0, 1},  {350, 10, 5, 1},   {350, 10, 355, 1}, {350, 10, 180, 0}, {350, 10, 90, 0},
        {0, 90, 45, 1},   {0, 90, 135, 0},   {0, 90, 270, 0},   {0, 90, 90, 1},    {90, 270, 180, 1},
        {90, 270, 0, 0},  {30, 300, 200, 1}, {30, 300, 330, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onArc(c.start, c.end, c.point), c.expected)
            << c.start << ".." << c.end << " at " << c.point;
}

TEST_F(PlaneCircle, SegmentAgainstArc)
{
    // Quarter arc 0..90 degrees of radius 5; a horizontal segment crosses the circle at
    // x = -4 (off the arc) and x = 4 (on it).
    const double cx = 0, cy = 0, r = 5, sx = 5, sy = 0, ex = 0, ey = 5, s = 0, e = 90;
    double ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
    ASSERT_EQ(IntersectSegmentArc(-10, 3, 10, 3, cx, cy, r, sx, sy, ex, ey, s, e, &ox1, &oy1, &ox2, &oy2), 1);
    EXPECT_NEAR(ox1, 4, 1e-9);
    EXPECT_NEAR(oy1, 3, 1e-9);
    // Both crossings on a half arc 0..180.
    const double e2 = 180, ex2 = -5, ey2 = 0;
    EXPECT_EQ(IntersectSegmentArc(-10, 3, 10, 3, cx, cy, r, sx, sy, ex2, ey2, s, e2, &ox1, &oy1, &ox2, &oy2),
              2);
    // Neither on the lower half arc 180..360.
    const double s3 = 180, e3 = 360;
    EXPECT_EQ(IntersectSegmentArc(-10, 3, 10, 3, cx, cy, r, ex2, ey2, sx, sy, s3, e3, &ox1, &oy1, &ox2, &oy2),
              0);
    // The pointer form agrees.
    const double x1 = -10, y1 = 3, x2 = 10, y2 = 3;
    EXPECT_EQ(IntersectSegmentArc(&x1, &y1, &x2, &y2, &cx, &cy, &r, &sx, &sy, &ex, &ey, &s, &e, &ox1, &oy1,
                                  &ox2, &oy2),
              1);
    EXPECT_NEAR(ox1, 4, 1e-9);
}

TEST_F(PlaneCircle, ArcCentreFromChord)
{
    const double root2 = std::sqrt(2.0);
    struct Case {
        double x1, y1, x2, y2, r, cx, cy;
    } cases[] = {
        {0, 0, 2, 0, root2, 1, -1},  // right of +x is below
        {0, 0, 2, 0, -root2, 1, 1},  {2, 0, 0, 0, root2, 1, 1},
        {0, 0, 0, 2, root2, 1, 1},                           // right of +y is +x
        {0, 0, 0, 2, -root2, -1, 1}, {0, 0, 4, 0, 1, 2, 0},  // radius shorter than half the chord: midpoint
        {3, 3, 3, 3, 5, 3, 3},                               // equal points: the point
    };
    for (const Case& c : cases) {
        const Cpoint_type centre = ArcCentreFromChord(c.x1, c.y1, c.x2, c.y2, c.r);
        EXPECT_NEAR(centre.x, c.cx, 1e-12) << c.x1 << "," << c.y1 << " r " << c.r;
        EXPECT_NEAR(centre.y, c.cy, 1e-12);
    }
    // Slanted chords: the centre is |r| from both ends, on the side the sign says.
    const double slanted[][5] = {{1, 2, 4, 6, 3}, {1, 2, 4, 6, -3}, {-3, 1, 2, -2, 10}, {5, 5, 6, 4, -0.8}};
    for (const auto& s : slanted) {
        const Cpoint_type c = ArcCentreFromChord(s[0], s[1], s[2], s[3], s[4]);
        EXPECT_NEAR(DistanceFrom(c.x, c.y, s[0], s[1]), std::fabs(s[4]), 1e-9);
        EXPECT_NEAR(DistanceFrom(c.x, c.y, s[2], s[3]), std::fabs(s[4]), 1e-9);
        const double cross = (s[2] - s[0]) * (c.y - s[1]) - (s[3] - s[1]) * (c.x - s[0]);
        EXPECT_EQ(cross<0, s[4]> 0);  // negative cross product: to the right
    }
}

// Extent of the chord arc by walking it counter-clockwise.
void SampledExtent(double x1, double y1, double x2, double y2, double r, double code, double out[4])
{
    const Cpoint_type c = ArcCentreFromChord(x1, y1, x2, y2, r);
    const bool forward = code == ArcCounterClockwise;
    const double sx = forward ? x1 : x2, sy = forward ? y1 : y2;
    const double ex = forward ? x2 : x1, ey = forward ? y2 : y1;
    const double a0 = std::atan2(sy - c.y, sx - c.x);
    double sweep = std::atan2(ey - c.y, ex - c.x) - a0;
    if (sweep < 0)
        sweep += 2 * kPi;
    const double rad = std::fabs(r);
    out[0] = out[2] = 1e300;
    out[1] = out[3] = -1e300;
    for (int i = 0; i <= 100000; ++i) {
        const double a = a0 + sweep * i / 100000.0;
        const double x = c.x + rad * std::cos(a), y = c.y + rad * std::sin(a);
        out[0] = std::min(out[0], x);
        out[1] = std::max(out[1], x);
        out[2] = std::min(out[2], y);
        out[3] = std::max(out[3], y);
    }
}

TEST_F(PlaneCircle, ArcExtentsMatchTheWalkedArc)
{
    const double h = std::sqrt(0.5);
    const double cases[][5] = {
        // x1, y1, x2, y2, r
        {1, 0, -1, 0, 1},                                        // half circles, both senses of travel
        {0, 1, 0, -1, 1}, {h, h, -h, -h, 1}, {-h, h, h, h, -1},  // short arc below its centre
        {3, 4, -4, 3, 5}, {3, 4, -4, 3, -5}, {-4, -3, 4, -3, 5}, {2, 7, 6, 1, 4}, {2, 7, 6, 1, -4},
    };
    for (const auto& k : cases)
        for (double code : {ArcCounterClockwise, 1.0}) {
            double expected[4];
            SampledExtent(k[0], k[1], k[2], k[3], k[4], code, expected);
            const Cpoint_type ex = ArcExtentX(k[0], k[1], k[2], k[3], k[4], code);
            const Cpoint_type ey = ArcExtentY(k[0], k[1], k[2], k[3], k[4], code);
            EXPECT_NEAR(ex.x, expected[0], 1e-6) << k[0] << "," << k[1] << " r " << k[4] << " code " << code;
            EXPECT_NEAR(ex.y, expected[1], 1e-6);
            EXPECT_NEAR(ey.x, expected[2], 1e-6);
            EXPECT_NEAR(ey.y, expected[3], 1e-6);
        }
}

TEST_F(PlaneCircle, FilletAtRightAngle)
{
    double mx, my, t1x, t1y, t2x, t2y, cx, cy;
    ASSERT_EQ(FilletCorner(5, 0, 0, 0, 0, 5, 1, &mx, &my, &t1x, &t1y, &t2x, &t2y, &cx, &cy), 1);
    // t = 1 and d = sqrt 2.
    EXPECT_NEAR(t1x, 1, 1e-12);
    EXPECT_NEAR(t1y, 0, 1e-12);
    EXPECT_NEAR(t2x, 0, 1e-12);
    EXPECT_NEAR(t2y, 1, 1e-12);
    EXPECT_NEAR(cx, 1, 1e-12);
    EXPECT_NEAR(cy, 1, 1e-12);
    EXPECT_NEAR(std::hypot(mx, my), std::sqrt(2.0) - 1, 1e-12);
    EXPECT_NEAR(mx, my, 1e-12);
}

TEST_F(PlaneCircle, FilletTouchesBothLegs)
{
    const double corners[][7] = {
        // ax, ay, vx, vy, bx, by, r
        {10, 0, 2, 1, 6, 8, 1.5},
        {-3, 4, 0, 0, 5, 1, 0.7},
        {1, 9, 1, 1, 9, 2, 2},
    };
    for (const auto& k : corners) {
        double mx, my, t1x, t1y, t2x, t2y, cx, cy;
        ASSERT_EQ(FilletCorner(k[0], k[1], k[2], k[3], k[4], k[5], k[6], &mx, &my, &t1x, &t1y, &t2x, &t2y,
                               &cx, &cy),
                  1);
        const double r = k[6];
        EXPECT_NEAR(DistanceFrom(cx, cy, t1x, t1y), r, 1e-9);
        EXPECT_NEAR(DistanceFrom(cx, cy, t2x, t2y), r, 1e-9);
        EXPECT_NEAR(DistanceFrom(cx, cy, mx, my), r, 1e-9);
        // Tangency: the radius at each touching point is perpendicular to its leg,
        // and the touching points lie on the legs.
        EXPECT_NEAR((cx - t1x) * (k[0] - k[2]) + (cy - t1y) * (k[1] - k[3]), 0, 1e-9);
        EXPECT_NEAR((cx - t2x) * (k[4] - k[2]) + (cy - t2y) * (k[5] - k[3]), 0, 1e-9);
        EXPECT_NEAR(DistancePointLine(k[0], k[1], k[2], k[3], t1x, t1y), 0, 1e-9);
        EXPECT_NEAR(DistancePointLine(k[4], k[5], k[2], k[3], t2x, t2y), 0, 1e-9);
        EXPECT_NEAR(DistancePointLine(k[0], k[1], k[2], k[3], cx, cy), r, 1e-9);
    }
}

TEST_F(PlaneCircle, FilletRefusesDegenerateCorners)
{
    const double corners[][7] = {
        {-5, 0, 0, 0, 5, 0, 1},       // a straight line through V
        {5, 0, 0, 0, 7, 0, 1},        // legs in one direction
        {0.02, 0.01, 0, 0, 0, 5, 1},  // a leg of zero length within Tolerance
        {5, 0, 0, 0, 0, 5, 0.03},     // radius zero within Tolerance
    };
    for (const auto& k : corners) {
        double out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_EQ(FilletCorner(k[0], k[1], k[2], k[3], k[4], k[5], k[6], &out[0], &out[1], &out[2], &out[3],
                               &out[4], &out[5], &out[6], &out[7]),
                  0);
        for (double v : out)
            EXPECT_EQ(v, 7);
    }
}

}  // namespace
