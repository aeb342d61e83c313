/*
 * Checks the plane geometry functions on hand-worked cases, among them points, angles, lines,
 * segments, corners and polygons. Most tests walk a local table of inputs with expected results,
 * so a new case is usually one more row. Many functions return a small integer code and write
 * coordinates through pointers; the tests check both, often seeding the outputs with impossible
 * values first. Cases are placed just inside and just outside tolerances near 0.001, which makes
 * those limits part of the tested behaviour. The polygon functions are run in two forms, over
 * separate coordinate arrays and over an array of points, and the two differ on purpose in one
 * spot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

#include "misc/Point.h"

namespace {

constexpr double pi = std::numbers::pi;
// Far smaller than the 0.001 zones under test, so a value that should have been snapped to 0 or to
// pi cannot pass by being merely close.
constexpr double eps = 1e-9;

TEST(CpointType, OperatorsLeaveOperandsAlone)
{
    // Small whole numbers are exact in a double, which is why this test can compare with
    // EXPECT_EQ.
    const Cpoint_type a(1, 2), b(3, 5);
    const Cpoint_type s = a + b, d = b - a, m = a * 2.0;
    EXPECT_EQ(s.x, 4);
    EXPECT_EQ(s.y, 7);
    EXPECT_EQ(d.x, 2);
    EXPECT_EQ(d.y, 3);
    EXPECT_EQ(m.x, 2);
    EXPECT_EQ(m.y, 4);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(b.y, 5);

    Cpoint_type c;
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    // Step by step c goes (1, 2), (4, 7), (3, 6), (1.5, 3); each compound operator must change c
    // itself for the last value to come out.
    c = a;
    c += b;
    c -= Cpoint_type(1, 1);
    c *= 0.5;
    EXPECT_EQ(c.x, 1.5);
    EXPECT_EQ(c.y, 3);
}

// The class is the plane point record under its own name: the record's products,
// lengths and distances take it as they are, to the bit of the coordinates' arithmetic,
// and its own operators keep their results in the class.
TEST(CpointType, TakesThePointRecordsOperations)
{
    // The 1e300 row overflows: Dot gives minus infinity on both sides, which still compares equal.
    // The difference of 2e300 has a finite length only because hypot does not square it directly.
    // The zero y values keep the row free of NaN, which would fail any EXPECT_EQ.
    const struct {
        Cpoint_type a, b;
    } cases[] = {{{1, 2}, {3, 5}}, {{-0.1, 0.7}, {2.5, -0.3}}, {{1e300, 0}, {-1e300, 0}}, {{0, 0}, {0, 0}}};
    for (const auto& c : cases) {
        EXPECT_EQ(Dot(c.a, c.b), c.a.x * c.b.x + c.a.y * c.b.y);
        EXPECT_EQ(Cross(c.a, c.b), c.a.x * c.b.y - c.a.y * c.b.x);
        EXPECT_EQ(Length(c.b - c.a), std::hypot(c.b.x - c.a.x, c.b.y - c.a.y));
        EXPECT_EQ(Distance(c.a, c.b), Distance(c.a.x, c.a.y, c.b.x, c.b.y));
        EXPECT_EQ(Distance(c.a, c.b), std::hypot(c.b.x - c.a.x, c.b.y - c.a.y));
        // Through this reference the sum is formed with the record as the left operand, and it
        // must equal the sum formed in the class.
        const InterfacePoint& plain = c.a;
        EXPECT_TRUE((plain + c.b == c.a + c.b));
    }
    // Operators found only in the record would return the record's type, and a sum could then no
    // longer be used where the class is needed. decltype evaluates nothing, so these checks cost
    // no run time.
    static_assert(std::is_same_v<decltype(Cpoint_type() + Cpoint_type()), Cpoint_type>);
    static_assert(std::is_same_v<decltype(Cpoint_type() - Cpoint_type()), Cpoint_type>);
    static_assert(std::is_same_v<decltype(Cpoint_type() * 2.0), Cpoint_type>);
}

TEST(AnglePrimitives, MyArctan2DeadZoneAndRange)
{
    struct Case {
        double y, x, expected;
    };
    const Case cases[] = {
        {0.0005, -0.0005, 0.0},  // both inside the dead zone
        {0.0009, 0.0009, 0.0},
        {0.0, 0.0, 0.0},
        {0.0, -1.0, pi},
        {-0.0, -1.0, pi},      // negative zero still gives pi, never -pi
        {0.002, 0.0, pi / 2},  // one coordinate outside is enough
        {0.0005, 0.002, std::atan2(0.0005, 0.002)},
        {-1.0, 0.0, -pi / 2},
        {1.0, 1.0, pi / 4},
        {-1.0, -1.0, -3 * pi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(myArctan2(c.y, c.x), c.expected, eps) << c.y << ", " << c.x;
}

// Results lie in (-pi, pi]. Whole turns are removed first, as in 7 * pi / 2 - 4 * pi = -pi / 2,
// and then values within about 0.001 of 0 become 0 and those that close to -pi become pi. Snapping
// only before the turns are removed would miss 2 * pi + 0.0005.
TEST(AnglePrimitives, NormAngleAtTheEdges)
{
    struct Case {
        double in, expected;
    };
    const Case cases[] = {
        {3 * pi, pi},
        {-pi, pi},
        {pi, pi},
        {-pi + 0.0005, pi},          // within the tolerance of -pi
        {-pi + 0.002, -pi + 0.002},  // outside it: stays
        {2 * pi + 0.0005, 0.0},
        {0.0009, 0.0},
        {-0.0009, 0.0},
        {0.0011, 0.0011},
        {7 * pi / 2, -pi / 2},
        {-5 * pi / 2, -pi / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tfNormAngle(c.in), c.expected, 1e-9) << c.in;
}

// Taking off one turn at a time would need about 1.6e11 steps for 1e12 and would never finish for
// infinity, so the reduction must not depend on the size of the angle.
TEST(AnglePrimitives, NormAngleOfHugeOrInfiniteAnglesEnds)
{
    const double big = tfNormAngle(1e12);
    EXPECT_TRUE(big >= -pi && big <= pi);
    // Doubles near 6.3e6 are about 9e-10 apart, so the sum already carries an error close to eps;
    // hence the wider 1e-6.
    EXPECT_NEAR(tfNormAngle(1e6 * 2 * pi + 1.0), 1.0, 1e-6);
    // NaN is unequal even to itself, so isnan is the only way to test for it here.
    EXPECT_TRUE(std::isnan(tfNormAngle(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(tfNormAngle(std::numeric_limits<double>::quiet_NaN())));
}

// The result is the signed turn from the first vector to the second, counterclockwise positive, so
// swapping the vectors flips the sign.
TEST(AnglePrimitives, VectorAngles)
{
    struct Case {
        double x1, y1, x2, y2, expected;
    };
    // Across the cut the plain difference is off by a full turn: (-1, -1) to (-1, 1) is 3 * pi / 4
    // + 3 * pi / 4 = 3 * pi / 2, normalised to -pi / 2. The nearly equal pair gives 0.0002 after
    // normalising, which the 1e-6 tolerance would reject, so it passes only because small angles
    // snap to 0.
    const Case cases[] = {
        {1, 0, 0, 1, pi / 2},           {0, 1, 1, 0, -pi / 2}, {1, 0, -1, 0, pi},
        {-1, 0.0001, -1, -0.0001, 0.0},  // nearly the same direction across the cut
        {-1, -1, -1, 1, -pi / 2},        // crossing the +-pi cut
        {0.0005, 0.0005, 1, 0, 0.0},     // a vector in the dead zone counts as angle 0
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(tfVecAngle(c.x1, c.y1, c.x2, c.y2), c.expected, 1e-6);
    }
    // The apex does not take part.
    EXPECT_NEAR(tfSimplexAngle(100, -7, 1, 0, 0, 1), pi / 2, eps);
    EXPECT_NEAR(tfSimplexAngle(0, 0, 0, 1, 1, 0), -pi / 2, eps);
    // Opposite directions give pi, not -pi, as the normalised range excludes its lower end.
    EXPECT_NEAR(tfSimplexAngle(0, 0, 1, 0, -1, 0), pi, eps);
}

// The expected values fit height = r * (1 - cos(angle / 2)), the rise of an arc over its chord,
// and its inverse 2 * acos(1 - height / r). For r = 1 and height 0.5 that is 2 * acos(0.5) = 2 *
// pi / 3. Signs do not matter, and a radius no larger than the height gives a half circle.
TEST(AnglePrimitives, ArcDensityRoundTrip)
{
    EXPECT_NEAR(tfDensArc(1.0, pi), 1.0, eps);
    EXPECT_NEAR(tfDensArc(-2.0, 0.0), 0.0, eps);
    EXPECT_NEAR(tfArcDens(1.0, 0.5), 2 * pi / 3, eps);
    EXPECT_NEAR(tfArcDens(-1.0, -0.5), 2 * pi / 3, eps);
    EXPECT_EQ(tfArcDens(1.0, 1.0), pi);  // radius not above the tolerance
    EXPECT_EQ(tfArcDens(0.5, -1.0), pi);
    EXPECT_EQ(tfArcDens(0.0, 0.0), pi);
    for (double r : {0.5, 3.0, 250.0})
        EXPECT_NEAR(tfDensArc(r, tfArcDens(r, 0.01)), 0.01, 1e-12) << r;
}

// The coefficients are a = y2 - y1, b = x1 - x2, c = x2 * y1 - x1 * y2, and a last argument of 1
// asks for division by the length. The squared length decides: 0.0009 is too short to normalise,
// 0.0016 is enough, so callers cannot count on a unit normal for very short segments.
TEST(Lines, LineABCNormalisesOnlyLongEnoughSegments)
{
    double a, b, c;
    tfLineABC(0, 0, 0.03, 0, &a, &b, &c, 1);  // a*a + b*b = 0.0009: left as it is
    EXPECT_NEAR(a, 0.0, eps);
    EXPECT_NEAR(b, -0.03, eps);
    tfLineABC(0, 0, 0.04, 0, &a, &b, &c, 1);
    EXPECT_NEAR(b, -1.0, eps);
    tfLineABC(1, 2, 4, 6, &a, &b, &c, 0);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, -3);
    EXPECT_EQ(c, 2 * 4 - 1 * 6);
    // The segment (3, 4) has length 5, so 4, -3, 2 become 0.8, -0.6, 0.4; c must be scaled along
    // with a and b or the ends would leave the line.
    tfLineABC(1, 2, 4, 6, &a, &b, &c, 1);
    EXPECT_NEAR(a, 0.8, eps);
    EXPECT_NEAR(b, -0.6, eps);
    EXPECT_NEAR(c, 0.4, eps);
    // Both ends lie on the line.
    EXPECT_NEAR(a * 1 + b * 2 + c, 0.0, eps);
    EXPECT_NEAR(a * 4 + b * 6 + c, 0.0, eps);
}

TEST(Lines, MirrorPoint)
{
    struct Case {
        double x, y, a, b, c, xs, ys;
    };
    // Coefficients need not be normalised, since the shift is divided by a * a + b * b. For (0, 0)
    // and x + y = 2 the factor is -2 / 2 = -1, and moving by -2 times it along (1, 1) gives (2,
    // 2). That divisor is 0 when a and b both are, so this case has to be caught first.
    const Case cases[] = {
        {1, 1, 0, 1, 0, 1, -1},           // y = 0
        {3, 0.0005, 0, 1, 0, 3, 0.0005},  // on the line: itself
        {2, 5, 1, 0, -1, 0, 5},           // x = 1
        {2, 0, 1, -1, 0, 0, 2},           // y = x
        {0, 0, 1, 1, -2, 2, 2},           // x + y = 2
        {4, 7, 0, 0, 5, 4, 7},            // no line at all: itself, no division by zero
    };
    for (const Case& c : cases) {
        // The seeds show that both outputs are written even when the point is its own mirror
        // image.
        double xs = -99, ys = -99;
        tfSimPoint(c.x, c.y, c.a, c.b, c.c, &xs, &ys);
        EXPECT_NEAR(xs, c.xs, eps) << c.x << "," << c.y;
        EXPECT_NEAR(ys, c.ys, eps) << c.x << "," << c.y;
    }
}

TEST(Lines, SameSideAndNearest)
{
    // The line is y = 0, given as 0, 1, 0. A point on it belongs to neither side, so the answer is
    // 0 whatever the other point does.
    EXPECT_EQ(tfSameSide(0, 1, 5, 2, 0, 1, 0), 1);
    EXPECT_EQ(tfSameSide(0, 1, 5, -2, 0, 1, 0), 0);
    EXPECT_EQ(tfSameSide(0, 0, 5, 2, 0, 1, 0), 0);  // on the line
    EXPECT_EQ(tfSameSide(0, -1, 5, -2, 0, 1, 0), 1);

    double xo, yo;
    // The first pair is the reference point, the next two are the candidates; the return value
    // numbers the nearer one and its coordinates are copied out.
    EXPECT_EQ(tfNearest2(0, 0, 1, 0, 3, 0, &xo, &yo), 1);
    EXPECT_EQ(xo, 1);
    EXPECT_EQ(tfNearest2(0, 0, 3, 0, 0, 2, &xo, &yo), 2);
    EXPECT_EQ(yo, 2);
    EXPECT_EQ(tfNearest2(0, 0, 1, 0, 0, -1, &xo, &yo), 2);  // a tie goes to the second
    EXPECT_EQ(xo, 0);
    EXPECT_EQ(yo, -1);
}

// A hit must pass two tests: lie in the segment's box widened by 0.001, and have an offset that is
// small relative to the length.
TEST(Lines, PointOnSegment)
{
    struct Case {
        double x, y, x1, y1, x2, y2;
        int expected;
    };
    // The row (5, 0.004) has a relative offset of only 0.0004, yet fails because a level segment's
    // box is just 0.001 wider on each side. On the slanted segment of length 14.14 the box is no
    // help: (5.02, 4.98) is 0.028 off, a ratio of 0.002, and is refused by the second test.
    const Case cases[] = {
        {0.5, 0, 0, 0, 1, 0, 1},         {1.0009, 0, 0, 0, 1, 0, 1},  // just beyond the end along the line
        {1.0011, 0, 0, 0, 1, 0, 0},      {-0.0009, 0, 0, 0, 1, 0, 1},
        {0.5, 0.0005, 0, 0, 1, 0, 1},                                 // 0.0005 off a unit segment
        {0.5, 0.002, 0, 0, 1, 0, 0},     {5, 0.004, 0, 0, 10, 0, 0},  // outside the widened box
        {5.003, 4.997, 0, 0, 10, 10, 1},  // 0.0042 off, but only 0.0003 of the length
        {5.02, 4.98, 0, 0, 10, 10, 0},   {0.01, 0, 0, 0, 0.02, 0, 0},  // a segment of 0.02 is never hit
        {0, 0, 0, 0, 0, 0, 0},                                         // nor a point
        {1, 1, 0, 0, 2, 2, 1},           {3, 3, 0, 0, 2, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tfPointOnLine(c.x, c.y, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x << "," << c.y << " on " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
}

// The code is 0 when the foot lies within the segment, 1 before the first end and 2 beyond the
// second. Outside, the distance is taken to the nearer end while the foot stays on the endless
// line: for (2, 1) it is (2, 0), but the distance runs to (1, 0).
TEST(Lines, DistancePointToSegment)
{
    struct Case {
        double x1, y1, x2, y2, x, y, tol;
        double dist, xf, yf;
        int where;
    };
    const double r2 = std::sqrt(2.0);
    // For the end test, 1.0000005 gives 1.0000005 * 0.0000005, about 5e-7, under the squared
    // tolerance 1e-6, so it counts as inside. At 1.0005 the product is about 5e-4 and the point is
    // outside. With tolerance 0.1 the limit is 0.01, which lets 1.005 with its 0.005 in.
    const Case cases[] = {
        {0, 0, 1, 0, 0.5, 1, 0.001, 1.0, 0.5, 0, 0},
        {0, 0, 1, 0, 2, 1, 0.001, r2, 2, 0, 2},    // beyond the second end
        {0, 0, 1, 0, -1, 1, 0.001, r2, -1, 0, 1},  // before the first
        {0, 0, 1, 0, 2, 1, -1.0, 2.0, 2, 0, 2},    // negative tolerance: squared
        {0, 0, 1, 0, 0.5, 3, -0.5, 9.0, 0.5, 0, 0},
        {1, 0, 0, 0, 2, 1, 0.001, r2, 2, 0, 1},  // the same, reversed segment
        // The end test compares a product with the squared tolerance.
        {0, 0, 1, 0, 1.0000005, 1, 0.001, 1.0, 1.0000005, 0, 0},
        {0, 0, 1, 0, 1.0005, 1, 0.001, std::sqrt(1 + 0.0005 * 0.0005), 1.0005, 0, 2},
        {0, 0, 1, 0, 1.005, 1, 0.1, 1.0, 1.005, 0, 0},  // a larger tolerance widens the segment
        {0, 0, 1, 0, 1.005, 1, 0.0001, std::sqrt(1 + 0.005 * 0.005), 1.005, 0, 2},  // never below 0.001
        {1, 1, 1, 1.0005, 1, 3, 0.001, 1.99975, 1, 1.00025, 0},                     // degenerate: midpoint
    };
    for (const Case& c : cases) {
        // No row expects -99 or -1, so an output left unwritten fails the comparison.
        double xf = -99, yf = -99;
        int where = -1;
        const double d = tfDistPointLine(c.x1, c.y1, c.x2, c.y2, c.x, c.y, &xf, &yf, &where, c.tol);
        EXPECT_NEAR(d, c.dist, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(xf, c.xf, 1e-9);
        EXPECT_NEAR(yf, c.yf, 1e-9);
        EXPECT_EQ(where, c.where) << c.x << "," << c.y;
    }
    // The outputs are optional.
    EXPECT_NEAR(tfDistPointLine(0, 0, 1, 0, 2, 1, nullptr, nullptr, nullptr, 0.001), r2, 1e-9);
}

TEST(Lines, LongAndShiftedLines)
{
    double x, y, x2, y2;
    // The new point lies the given distance past the second end, so 2 beyond (1, 0) is (3, 0).
    tfLongLine(0, 0, 1, 0, 2, &x, &y);
    EXPECT_NEAR(x, 3, eps);
    EXPECT_NEAR(y, 0, eps);
    tfLongLine(1, 1, 1, 3, -1, &x, &y);  // a negative distance comes back
    EXPECT_NEAR(x, 1, eps);
    EXPECT_NEAR(y, 2, eps);

    tfShiftLine(0, 0, 1, 0, 1, 1, &x, &y, &x2, &y2);  // left of 1 -> 2
    EXPECT_NEAR(x, 0, eps);
    EXPECT_NEAR(y, 1, eps);
    EXPECT_NEAR(x2, 1, eps);
    EXPECT_NEAR(y2, 1, eps);
    tfShiftLine(0, 0, 1, 0, 1, 0, &x, &y, &x2, &y2);  // right
    EXPECT_NEAR(y, -1, eps);
    EXPECT_NEAR(y2, -1, eps);
    // The left side of direction (dx, dy) is (-dy, dx). For (0, 2) this is the unit vector (-1,
    // 0), so both ends move to x = -0.5 and keep their y.
    tfShiftLine(0, 0, 0, 2, 0.5, 1, &x, &y, &x2, &y2);  // left of an upward segment is -x
    EXPECT_NEAR(x, -0.5, eps);
    EXPECT_NEAR(x2, -0.5, eps);
    EXPECT_NEAR(y2, 2, eps);
}

// Codes 0 to 3 are for lines that cross: 1 inside the first segment only, 2 inside the second
// only, 3 both, 0 neither. -1 means parallel, -2 on one line without overlap, -3 overlapping.
TEST(Segments, IntersectLinesCodes)
{
    struct Case {
        const char* what;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        int code;
        double xi, yi;
    };
    // Merely touching an end does not count as inside, so a T gives 1, while two ends that meet
    // give 3 and report the shared end. In the -1 and -2 rows the point equals the mean of the
    // four ends, (0 + 1 + 2 + 3) / 4 = 1.5. When the first segment lies wholly inside the second,
    // its second end is reported: 1 to 2 gives 2, 2 to 1 gives 1.
    const Case cases[] = {
        {"cross inside both", 0, 0, 2, 2, 0, 2, 2, 0, 3, 1, 1},
        {"cross inside 1 only", 0, 0, 2, 0, 1, 1, 1, 2, 1, 1, 0},
        {"cross inside 2 only", 0, 0, 1, 0, 3, -1, 3, 1, 2, 3, 0},
        {"cross outside both", 0, 0, 1, 0, 3, 1, 3, 2, 0, 3, 0},
        {"T: end of 2 on 1", 0, 0, 2, 0, 1, 0, 1, 2, 1, 1, 0},
        {"shared end P2=P3", 0, 0, 1, 0, 1, 0, 1, 1, 3, 1, 0},
        {"shared end P2=P4", 0, 0, 1, 0, 1, 1, 1, 0, 3, 1, 0},
        {"shared end P1=P3", 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0},
        {"shared end P1=P4", 0, 0, 1, 0, 0, 1, 0, 0, 3, 0, 0},
        {"near end within tolerance", 0, 0, 1, 0, 1.0004, 0.0004, 1, 1, 3, 1, 0},
        {"overlap: P4 inside 1", 0, 0, 4, 0, 1, 0, 2, 0, -3, 2, 0},
        {"overlap: P3 inside 1", 0, 0, 2, 0, 1, 0, 3, 0, -3, 1, 0},
        {"overlap: P2 inside 2", 0, 0, 2, 0, 3, 0, 1, 0, -3, 1, 0},  // P4 tested first
        {"overlap: P2 inside 2 only", 1, 0, 2, 0, 0, 0, 4, 0, -3, 2, 0},
        {"overlap: P1 inside 2 only", 2, 0, 1, 0, 0, 0, 4, 0, -3, 1, 0},
        {"collinear with gap", 0, 0, 1, 0, 2, 0, 3, 0, -2, 1.5, 0},
        {"collinear with gap, reversed", 2, 0, 3, 0, 0, 0, 1, 0, -2, 1.5, 0},
        {"collinear vertical gap", 0, 0, 0, 1, 0, 2, 0, 3, -2, 0, 1.5},
        {"collinear touching", 0, 0, 1, 0, 1, 0, 2, 0, -2, 1, 0},
        {"distinct parallels", 0, 0, 1, 0, 0, 1, 1, 1, -1, 0.5, 0.5},
        {"both degenerate", 0, 0, 0, 0, 5, 5, 5, 5, -2, 2.5, 2.5},
    };
    for (const Case& c : cases) {
        // A point is expected for every code, including the negative ones, so the seeds must be
        // overwritten in all rows.
        double xi = -99, yi = -99;
        const int code = tfIintsectLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &xi, &yi, 0.001);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_NEAR(xi, c.xi, 1e-9) << c.what;
        EXPECT_NEAR(yi, c.yi, 1e-9) << c.what;
    }
}

TEST(Segments, LineMeetsCircle)
{
    struct Case {
        double x1, y1, x2, y2, xc, yc, r;
        int n;
        double xa, ya, xb, yb;
    };
    // Half the chord of a unit circle at distance 0.5 from its centre: sqrt(1 - 0.25).
    const double h = std::sqrt(0.75);
    // The return value counts the common points; a tangent line gives 1 and the same point in both
    // pairs.
    const Case cases[] = {
        {-5, 0, 5, 0, 0, 0, 1, 2, -1, 0, 1, 0},
        {-5, 1, 5, 1, 0, 0, 1, 1, 0, 1, 0, 1},  // touches
        {-5, 2, 5, 2, 0, 0, 1, 0, 0, 0, 0, 0},
        {0.5, -5, 0.5, 5, 0, 0, 1, 2, 0.5, -h, 0.5, h},
        {0.5, 5, 0.5, -5, 0, 0, 1, 2, 0.5, -h, 0.5, h},  // lower point first either way
        {1, -5, 1, 5, 0, 0, 1, 1, 1, 0, 1, 0},           // vertical tangent
        {3, -5, 3, 5, 0, 0, 1, 0, 0, 0, 0, 0},
        {10, 10, 12, 12, 11, 11, std::sqrt(2.0), 2, 10, 10, 12, 12},
        // A short segment still stands for its whole line.
        {0.5, -0.01, 0.5, 0.01, 0, 0, 1, 2, 0.5, -h, 0.5, h},
        {-0.01, 0.5, 0.01, 0.5, 0, 0, 1, 2, -h, 0.5, h, 0.5},
    };
    for (const Case& c : cases) {
        double xa = 0, ya = 0, xb = 0, yb = 0;
        const int n = tfIntsectLineArc(c.x1, c.y1, c.x2, c.y2, c.xc, c.yc, c.r, &xa, &ya, &xb, &yb);
        // A wrong count ends the test here, as the coordinates below would then have no matching
        // expectation.
        ASSERT_EQ(n, c.n) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (n == 0)
            continue;
        // At a tangent a rounding error of 1e-16 under a square root grows to 1e-8, which eps
        // would not forgive.
        EXPECT_NEAR(xa, c.xa, 1e-6);
        EXPECT_NEAR(ya, c.ya, 1e-6);
        EXPECT_NEAR(xb, c.xb, 1e-6);
        EXPECT_NEAR(yb, c.yb, 1e-6);
    }
}

// The three points form two edges, each movable sideways by the distance, to the left for side 1
// and to the right for 0; the last two flags choose which edges move. The result is where the
// moved lines cross, with 1 returned, or 0 if they are parallel.
TEST(Corners, FindVertex)
{
    double x, y;
    // Square corner turning left, both edges moved 0.1 inwards.
    EXPECT_EQ(tfFindVertex(0, 0, 1, 0, 1, 1, 0.1, 1, 1, 1, &x, &y), 1);
    // Moved left, the first edge becomes y = 0.1 and the second x = 0.9, so their crossing is
    // (0.9, 0.1).
    EXPECT_NEAR(x, 0.9, 1e-9);
    EXPECT_NEAR(y, 0.1, 1e-9);
    // Outwards.
    EXPECT_EQ(tfFindVertex(0, 0, 1, 0, 1, 1, 0.1, 0, 1, 1, &x, &y), 1);
    EXPECT_NEAR(x, 1.1, 1e-9);
    EXPECT_NEAR(y, -0.1, 1e-9);
    // Only the first edge moved.
    EXPECT_EQ(tfFindVertex(0, 0, 1, 0, 1, 1, 0.1, 1, 1, 0, &x, &y), 1);
    EXPECT_NEAR(x, 1.0, 1e-9);
    EXPECT_NEAR(y, 0.1, 1e-9);
    // Straight on: parallel, the midpoint of the moved ends.
    EXPECT_EQ(tfFindVertex(0, 0, 1, 0, 2, 0, 0.1, 1, 1, 1, &x, &y), 0);
    EXPECT_NEAR(x, 1.0, 1e-9);
    EXPECT_NEAR(y, 0.1, 1e-9);
}

// A return of 0 means one corner point, written to both output pairs; 1 means two separate points.
TEST(Corners, BufferPoints)
{
    double xa, ya, xb, yb;
    // Straight continuation: one point.
    EXPECT_EQ(tfFindBufferPoints(0, 0, 1, 0, 2, 0, 0.1, 1, &xa, &ya, &xb, &yb), 0);
    EXPECT_NEAR(xa, 1, 1e-9);
    EXPECT_NEAR(ya, 0.1, 1e-9);
    EXPECT_NEAR(xb, 1, 1e-9);
    EXPECT_NEAR(yb, 0.1, 1e-9);
    // Inner side of a square corner: the crossing of the moved edges.
    EXPECT_EQ(tfFindBufferPoints(0, 0, 1, 0, 1, 1, 0.1, 1, &xa, &ya, &xb, &yb), 0);
    EXPECT_NEAR(xa, 0.9, 1e-9);
    EXPECT_NEAR(ya, 0.1, 1e-9);
    EXPECT_NEAR(xb, 0.9, 1e-9);
    EXPECT_NEAR(yb, 0.1, 1e-9);
    // Outer side of a square corner: the extended edges just reach each other.
    EXPECT_EQ(tfFindBufferPoints(0, 0, 1, 0, 1, 1, 0.1, 0, &xa, &ya, &xb, &yb), 0);
    EXPECT_NEAR(xa, 1.1, 1e-9);
    EXPECT_NEAR(ya, -0.1, 1e-9);
    // Outer side of a sharp corner: two points for the caller to join.
    EXPECT_EQ(tfFindBufferPoints(0, 0, 1, 0, 0, 1, 0.1, 0, &xa, &ya, &xb, &yb), 1);
    EXPECT_NEAR(xa, 1.101, 1e-9);
    EXPECT_NEAR(ya, -0.1, 1e-9);
    // The outer lines would cross only at x = 1.241, but each moved edge is extended by just
    // 0.101, so they stay apart. The second edge runs along (-s, s): its start moves by 0.1 along
    // (s, s), then back by 0.101 along (s, -s). At a square corner an extension of 0.1 is enough,
    // which is why one point serves there.
    const double s = std::sqrt(0.5);
    EXPECT_NEAR(xb, 1 + 0.1 * s + 0.101 * s, 1e-9);
    EXPECT_NEAR(yb, 0.1 * s - 0.101 * s, 1e-9);
}

// --- Polygons ---

struct Poly {
    // Vertex i is (x[i], y[i]), so both vectors must have the same length; Points and Count go by
    // x alone.
    std::vector<double> x, y;
    std::vector<InterfacePoint> Points() const
    {
        // Built anew on each call, so callers keep the vector in a variable while they use its
        // data pointer.
        std::vector<InterfacePoint> p;
        for (std::size_t i = 0; i < x.size(); ++i)
            p.push_back({x[i], y[i]});
        return p;
    }
    int Count() const { return int(x.size()); }
};

// The first edge goes up from the origin and the next to the right, hence clockwise. The first
// vertex is not repeated at the end; the functions close the outline themselves.
const Poly kSquareCW{{0, 0, 1, 1}, {0, 1, 1, 0}};
const Poly kSquareCCW{{0, 1, 1, 0}, {0, 0, 1, 1}};
const Poly kTriangle{{0, 2, 0}, {0, 0, 2}};

TEST(Polygons, MinMax)
{
    const double v[] = {3, 1, 5, -2, 5};
    double lo = 99, hi = 99;
    EXPECT_EQ(tfMinMax(5, v, &lo, &hi), 1);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 5);
    // On an empty range tfMinMax returns 0 and leaves its outputs alone, while tfPolMinMax, which
    // has no result to check here, sets all four to 0.
    lo = hi = 42;
    EXPECT_EQ(tfMinMax(0, v, &lo, &hi), 0);
    EXPECT_EQ(lo, 42);  // untouched
    EXPECT_EQ(hi, 42);
    EXPECT_EQ(tfMinMax(-3, nullptr, &lo, &hi), 0);

    const auto p = kTriangle.Points();
    double a, b, c, d;
    tfPolMinMax(3, p.data(), &a, &b, &c, &d);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 2);
    // Untouched outputs would add up to 28, so the sum shows they were cleared.
    a = b = c = d = 7;
    tfPolMinMax(0, p.data(), &a, &b, &c, &d);
    EXPECT_EQ(a + b + c + d, 0);
    a = b = c = d = 7;
    tfPolMinMax(3, nullptr, &a, &b, &c, &d);
    EXPECT_EQ(a + b + c + d, 0);
}

TEST(Polygons, AreaOrientationLongestEdge)
{
    struct Case {
        const Poly* p;
        int cw;
        double area;
        int longest;
    };
    const Poly rect{{0, 0, 3, 3}, {0, 1, 1, 0}};
    const Poly degenerate{{0, 1, 2}, {0, 0, 0}};
    // The longest edge is named by its starting vertex, and the first wins a tie: the rectangle
    // has edges of length 3 at 1 and 3 and gives 1. In the flat polygon the closing edge from
    // vertex 2 back to 0 has length 2 and beats the others, so it must be included.
    const Case cases[] = {
        {&kSquareCW, 1, 1.0, 0}, {&kSquareCCW, 0, 1.0, 0}, {&kTriangle, 0, 2.0, 1},
        {&rect, 1, 3.0, 1},      {&degenerate, 0, 0.0, 2},  // zero area is not clockwise
    };
    for (const Case& c : cases) {
        const auto pts = c.p->Points();
        EXPECT_EQ(tfPolClockwise(c.p->Count(), c.p->x.data(), c.p->y.data()), c.cw);
        EXPECT_EQ(tfPolClockwise(c.p->Count(), pts.data()), c.cw);
        EXPECT_NEAR(tfPolArea(c.p->Count(), c.p->x.data(), c.p->y.data()), c.area, eps);
        EXPECT_NEAR(tfPolArea(c.p->Count(), pts.data()), c.area, eps);
        EXPECT_EQ(tfPolLongestEdge(c.p->Count(), c.p->x.data(), c.p->y.data()), c.longest);
        EXPECT_EQ(tfPolLongestEdge(c.p->Count(), pts.data()), c.longest);
    }
    // The arrays hold four vertices here, so the zeros come from the count alone.
    EXPECT_EQ(tfPolLongestEdge(0, kSquareCW.x.data(), kSquareCW.y.data()), 0);
    EXPECT_EQ(tfPolClockwise(0, kSquareCW.x.data(), kSquareCW.y.data()), 0);
    EXPECT_EQ(tfPolArea(0, kSquareCW.x.data(), kSquareCW.y.data()), 0.0);
}

TEST(Polygons, PointInPolygonBothForms)
{
    struct Case {
        const Poly* p;
        double x, y;
        int expected;
    };
    // 2 is inside, 1 on the outline within the tolerance, 0 outside. The outline takes precedence:
    // (0.5, 0.9995) lies inside the square but gives 1. For (1.5, 1.5) the box of the triangle is
    // no help, as only x + y = 3 against the slanted edge's 2 shows it to be outside.
    const Case cases[] = {
        {&kSquareCW, 0.5, 0.5, 2},    {&kSquareCCW, 0.5, 0.5, 2},  {&kSquareCW, 0, 0, 1},  // a vertex
        {&kSquareCW, 1, 0.5, 1},                                                           // on an edge
        {&kSquareCW, 0.5, 0.9995, 1},  // within the tolerance of an edge
        {&kSquareCW, 1.5, 0.5, 0},    {&kSquareCW, 0.5, -0.01, 0}, {&kTriangle, 0.5, 0.5, 2},
        {&kTriangle, 1.5, 1.5, 0},  // inside the box, outside the polygon
        {&kTriangle, 1, 1, 1},      // on the slanted edge
    };
    for (const Case& c : cases) {
        const auto pts = c.p->Points();
        EXPECT_EQ(tfPolIntPoint(c.p->Count(), c.p->x.data(), c.p->y.data(), c.x, c.y), c.expected)
            << c.x << "," << c.y;
        EXPECT_EQ(tfPolIntPoint(c.p->Count(), pts.data(), c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    // Just above the top edge: the array form stops at its box, the point form
    // finds the edge within the tolerance.
    const auto sq = kSquareCW.Points();
    EXPECT_EQ(tfPolIntPoint(4, kSquareCW.x.data(), kSquareCW.y.data(), 0.5, 1.0005), 0);
    EXPECT_EQ(tfPolIntPoint(4, sq.data(), 0.5, 1.0005), 1);
    EXPECT_EQ(tfPolIntPoint(0, kSquareCW.x.data(), kSquareCW.y.data(), 0.5, 0.5), 0);
    // With no points the pointer may be null, so the count has to be checked before anything is
    // read.
    EXPECT_EQ(tfPolIntPoint(0, static_cast<const InterfacePoint*>(nullptr), 0.5, 0.5), 0);
}

// Only the outlines count: a polygon wholly inside another does not intersect it, whichever comes
// first. Touching along an edge does.
TEST(Polygons, PolygonsIntersect)
{
    const Poly big{{0, 0, 10, 10}, {0, 10, 10, 0}};
    const Poly small{{4, 4, 6, 6}, {4, 6, 6, 4}};
    const Poly crossing{{5, 5, 15, 15}, {5, 15, 15, 5}};
    const Poly apart{{20, 20, 30, 30}, {0, 10, 10, 0}};
    const Poly sharesEdge{{10, 10, 20, 20}, {2, 8, 8, 2}};  // lies along x = 10
    // Two coordinates are 0.0004 off, within the tolerance, so the outlines still count as
    // coinciding.
    const Poly nearlySame{{0.0004, 0, 10, 10}, {0, 10, 10.0004, 0}};
    struct Case {
        const Poly *a, *b;
        int expected;
    };
    const Case cases[] = {
        {&big, &big, 1},      {&big, &nearlySame, 1}, {&big, &small, 0}, {&small, &big, 0},
        {&big, &crossing, 1}, {&crossing, &big, 1},   {&big, &apart, 0}, {&big, &sharesEdge, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tfPolsIntersect(c.a->Count(), c.a->x.data(), c.a->y.data(), c.b->Count(), c.b->x.data(),
                                  c.b->y.data()),
                  c.expected);
    EXPECT_EQ(tfPolsIntersect(0, big.x.data(), big.y.data(), 4, big.x.data(), big.y.data()), 0);
    EXPECT_EQ(tfPolsIntersect(4, big.x.data(), big.y.data(), 0, big.x.data(), big.y.data()), 0);
}

}  // namespace
