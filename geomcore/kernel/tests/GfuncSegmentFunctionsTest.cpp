// The exported questions about one record: evaluation, distances, lengths, pieces,
// walking a length, bounds, and their elliptic forms (checked by dense sampling).
#include <gtest/gtest.h>

#include "geomcore/kernel/tests/GfuncTestUtil.h"

using namespace gfunctest;

namespace {

// Ten units long, so a ratio times ten is the x coordinate: ratio 0.25 is (2.5, 0), and a walk of
// 2 moves the ratio by 0.2.
const InterfaceSegment kLine = Line({0, 0}, {10, 0});
// Radius 1 about the origin, so the whole length is pi and ratio 0.5 is the top, (0, 1).
const InterfaceSegment kHalf = Arc({-1, 0}, {1, 0}, 1);  // over the top, clockwise
// Mirror-symmetric about x = 2, with its highest point (2, 1.5) at ratio 0.5; the length and piece
// tests lean on that symmetry.
const InterfaceSegment kCubic = Cubic({0, 0}, {1, 2}, {3, 2}, {4, 0});

// A tolerance of 0 demands equal coordinates, which some callers below use on purpose.
void ExpectNear(const InterfacePoint& a, const InterfacePoint& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Distance from p to the image of the record by brute force.
double ImageDistance(const InterfaceSegment& r, const TransMatrix& m, const InterfacePoint& p)
{
    // The samples lie on the image itself, so apart from rounding the minimum found can only be
    // too large, never too small. Callers therefore allow 1e-3 here, although the solver is asked
    // for 1e-6.
    double best = 1e300;
    for (const InterfacePoint& q : Sample(r, 10000, &m))
        best = std::fmin(best, VectorLength(p - q));
    return best;
}

}  // namespace

TEST(GfuncSegmentFunctions, EvaluateAndTangent)
{
    ExpectNear(EvaluateAtRatio(kLine, 0.25), {2.5, 0}, 0);
    EXPECT_EQ(CodeOf([] { EvaluateAtRatio(kLine, 1.5); }), 4);
    ExpectNear(EvaluateAtRatio(kHalf, 0.5), {0, 1}, 1e-15);
    // At ratio 1 the stored end has to come back bit for bit, not a point recomputed around the
    // centre. Coordinates such as 0.1 and -2.9 have no exact binary form, so a rounding step would
    // show here.
    const InterfaceSegment odd = Arc({0.1, 0.7}, {3.3, -2.9}, 0.77);
    const InterfacePoint e = EvaluateAtRatio(odd, 1.0);
    EXPECT_EQ(e.x, odd.end.x);
    EXPECT_EQ(e.y, odd.end.y);
    InterfaceSegment quad = kCubic;
    // Evaluation refuses a quadratic record, whereas IsPointOnSegment further down accepts one and
    // rewrites it as a cubic.
    quad.kind = InterfaceKindQuadBezier;
    EXPECT_EQ(CodeOf([&] { EvaluateAtRatio(quad, 0.5); }), 6);
    InterfaceSegment unknown = kLine;
    unknown.kind = 9;
    EXPECT_EQ(CodeOf([&] { CalculateLength(unknown, 1e-6); }), 6);

    // A code of -1 marks a row that must succeed, and only then is the tangent compared. Tangents
    // have unit length: the cubic row has the derivative 3/4 * (2, 0) = (1.5, 0) at 0.5 and still
    // expects (1, 0). A line without length yields the zero vector instead of an error, and arcs
    // and cubics reject ratios outside 0 to 1 with code 4.
    struct Case {
        InterfaceSegment r;
        double t;
        InterfacePoint tangent;
        int code;
    } cases[] = {
        {kLine, 7.0, {1, 0}, -1},  // lines take any ratio
        {Line({1, 1}, {1, 1}), 0.5, {0, 0}, -1},
        {kHalf, 0.0, {0, 1}, -1},
        {kHalf, 0.5, {1, 0}, -1},
        {kHalf, 1.5, {0, 0}, 4},
        {Cubic({0, 0}, {0, 1}, {1, 1}, {1, 0}), 0.5, {1, 0}, -1},
        {kCubic, -0.2, {0, 0}, 4},
    };
    for (const Case& k : cases) {
        InterfacePoint t;
        EXPECT_EQ(CodeOf([&] { t = CalculateTangent(k.r, k.t); }), k.code);
        if (k.code == -1) {
            ExpectNear(t, k.tangent, 1e-12);
        }
    }
}

TEST(GfuncSegmentFunctions, DistanceAndPointOnSegment)
{
    InterfacePoint nearest;
    double ratio = -1;
    EXPECT_NEAR(PointSegmentDistance(kHalf, {0, 3}, 1e-3, nearest, ratio), 2.0, 1e-12);
    ExpectNear(nearest, {0, 1}, 1e-12);
    EXPECT_NEAR(ratio, 0.5, 1e-12);
    // The point lies before the start of the line, so the answer is clamped to the start: the
    // distance is that to (0, 0) and the ratio exactly 0, not -0.1.
    EXPECT_NEAR(PointSegmentDistance(kLine, {-1, 1}, 1e-3, nearest, ratio), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(ratio, 0.0);

    // A kind that is not known means "not on the segment" here; it does not raise the code 6 seen
    // from CalculateLength.
    InterfaceSegment seven = kLine;
    seven.kind = 7;
    EXPECT_FALSE(IsPointOnSegment(seven, {5, 0}, 0.1));
    InterfaceSegment half = kHalf;
    EXPECT_TRUE(IsPointOnSegment(half, {0, 1.0005}, 1e-3));
    EXPECT_FALSE(IsPointOnSegment(half, {0, 1.002}, 1e-3));

    // The test converts the record in place, so the caller's copy changes kind. Each cubic control
    // point lies two thirds of the way from an end to the quadratic one: (0, 0) + 2/3 * (3, 3) =
    // (2, 2), and (6, 0) + 2/3 * (-3, 3) = (4, 2).
    InterfaceSegment quad;
    quad.kind = InterfaceKindQuadBezier;
    quad.start = {0, 0};
    quad.control1 = {3, 3};
    quad.end = {6, 0};
    EXPECT_TRUE(IsPointOnSegment(quad, {3, 1.5}, 1e-6));  // quadratic apex
    EXPECT_EQ(quad.kind, InterfaceKindBezier3);
    EXPECT_NEAR(quad.control1.x, 2.0, 1e-9);
    EXPECT_NEAR(quad.control2.x, 4.0, 1e-9);
    EXPECT_NEAR(quad.control2.y, 2.0, 1e-9);
    InterfaceSegment cubic = kCubic;
    EXPECT_FALSE(IsPointOnSegment(cubic, {2, 2}, 1e-3));
    EXPECT_TRUE(IsPointOnSegment(cubic, EvaluateAtRatio(kCubic, 0.3), 1e-9));
}

TEST(GfuncSegmentFunctions, LengthsAndRangeChecks)
{
    EXPECT_NEAR(CalculateLength(kHalf, 1e-6), GeomPi, 1e-14);
    EXPECT_NEAR(CalculateLength(kLine, 0.2, 0.7, 1e-6), 5.0, 1e-12);
    EXPECT_NEAR(CalculateLength(kHalf, 0.0, 0.5, 1e-6), GeomPi / 2, 1e-12);
    EXPECT_NEAR(CalculateLength(kCubic, 0.0, 0.5, 1e-10) * 2, CalculateLength(kCubic, 1e-10),
                1e-9);  // symmetric
    InterfaceSegment quad = kCubic;
    quad.kind = InterfaceKindQuadBezier;
    // An empty range is 0 even for the quadratic kind, which EvaluateAtRatio refuses.
    EXPECT_EQ(CalculateLength(quad, 0.3, 0.3, 1e-6), 0.0);
    // Ranges must run forwards and stay within 0 to 1. Callers that measure backwards have to swap
    // the bounds and negate the result, as the walking tests do.
    EXPECT_EQ(CodeOf([] { CalculateLength(kLine, 0.5, 0.3, 1e-6); }), 6);
    EXPECT_EQ(CodeOf([] { CalculateLength(kLine, 0.5, 1.3, 1e-6); }), 6);
    // A zero bulge is the chord.
    const InterfaceSegment flat = Arc({0, 0}, {3, 4}, 0.0);
    EXPECT_EQ(CalculateLength(flat, 1e-6), 5.0);
    ExpectNear(EvaluateAtRatio(flat, 0.5), {1.5, 2}, 1e-15);
    // Doubles x and keeps y, so the chord (3, 4) becomes (6, 4) with length sqrt(52).
    TransMatrix stretch{2, 0, 0, 1, 0, 0};
    EXPECT_NEAR(CalculateEllArcLength(flat, stretch, 1e-6), std::sqrt(36.0 + 16.0), 1e-12);
    EXPECT_EQ(CodeOf([&] { CalculateEllArcLength(kLine, stretch, 1e-6); }), 6);
    // The same line record that is refused just above passes with an empty range, because no
    // length has to be measured.
    EXPECT_EQ(CalculateEllArcLength(kLine, stretch, 0.4, 0.4, 1e-6), 0.0);
}

TEST(GfuncSegmentFunctions, SubSegmentRecords)
{
    InterfaceSegment out;
    CalculateSubSegment(kLine, 0.2, 0.5, 0, out);
    EXPECT_EQ(out.kind, InterfaceKindLine);
    ExpectNear(out.start, {2, 0}, 1e-15);
    ExpectNear(out.end, {5, 0}, 1e-15);

    CalculateSubSegment(kHalf, 0.0, 0.5, 0, out);  // a quarter keeps the turning
    EXPECT_EQ(out.kind, InterfaceKindArc);
    // The bulge is the tangent of a quarter of the sweep, so a quarter turn of pi / 2 gives tan(pi
    // / 8), about 0.414, and the positive sign keeps the direction.
    EXPECT_NEAR(out.bulge, std::tan(GeomPi / 8), 1e-12);
    ExpectNear(out.end, {0, 1}, 1e-12);

    CalculateSubSegment(kCubic, 0.25, 0.75, 0, out);
    EXPECT_EQ(out.kind, InterfaceKindBezier3);
    // The middle of the piece is ratio 0.25 + 0.5 * 0.5 = 0.5 of the whole curve, so both
    // evaluations must name one point.
    ExpectNear(EvaluateAtRatio(out, 0.5), EvaluateAtRatio(kCubic, 0.5), 1e-12);

    // Kept to show that a refused call leaves the caller's record as it was. The second refusal
    // asks for a piece of length 0.00001 * 10 = 0.0001, far below the 1.0 passed as fourth
    // argument.
    const InterfaceSegment before = out;
    EXPECT_EQ(CodeOf([&] { CalculateSubSegment(kLine, 0.5, 0.2, 0, out); }), 6);
    EXPECT_EQ(CodeOf([&] { CalculateSubSegment(kLine, 0.2, 0.20001, 1.0, out); }), 2);  // too short
    ExpectNear(out.start, before.start, 0);
    EXPECT_EQ(out.kind, before.kind);
}

TEST(GfuncSegmentFunctions, AdvanceByLengthCases)
{
    // Distances are lengths, while `from` and `expected` are ratios. The first row would move the
    // ratio by 0.000005, but a step that tiny is dropped and 0.3 returned. On the half circle pi /
    // 4 is a quarter of the length, so 0.25 becomes 0.5. Targets beyond either end, starts outside
    // 0 to 1 and NaN distances give code 6; nothing is clamped.
    struct Case {
        InterfaceSegment r;
        double distance, from;
        double expected;
        int code;
    } cases[] = {
        {kLine, 0.00005, 0.3, 0.3, -1},
        {kLine, 1.0, 1.2, 0, 6},
        {kLine, 2.0, 0.9, 0, 6},
        {kLine, -2.0, 0.9, 0.7, -1},
        {kLine, 11.0, 0.0, 0, 6},
        {kHalf, GeomPi / 4, 0.25, 0.5, -1},
        {kHalf, -GeomPi / 2, 0.5, 0.0, -1},
        {kCubic, -1.0, 0.0, 0, 6},  // nothing behind the start
        {kCubic, 1.0, 1.0, 0, 6},
        {kCubic, std::nan(""), 0.5, 0, 6},
        {kLine, std::nan(""), 0.5, 0, 6},
    };
    for (const Case& k : cases) {
        double got = -1;
        EXPECT_EQ(CodeOf([&] { got = AdvanceByLength(k.r, k.distance, k.from, 1e-8); }), k.code);
        if (k.code == -1) {
            EXPECT_NEAR(got, k.expected, 1e-12);
        }
    }
    // Cubics: the length walked equals the distance, both ways.
    for (double from : {0.1, 0.5, 0.8}) {
        for (double d : {0.5, -0.4, 1.2}) {
            double r = 0;
            if (CodeOf([&] { r = AdvanceByLength(kCubic, d, from, 1e-9); }) != -1)
                continue;  // beyond an end
            const double walked =
                d > 0 ? CalculateLength(kCubic, from, r, 1e-10) : -CalculateLength(kCubic, r, from, 1e-10);
            EXPECT_NEAR(walked, d, 1e-7);
        }
    }
    // The control polygon is 2 * sqrt(5) + 2, about 6.47 long, and the curve is no longer than
    // that. By symmetry at most 3.24 remains after the middle, less than the 3.5 asked for.
    EXPECT_EQ(CodeOf([] { AdvanceByLength(kCubic, 3.5, 0.5, 1e-9); }), 6);  // beyond the end
}

TEST(GfuncSegmentFunctions, EllipticArcDistance)
{
    const TransMatrix matrices[] = {
        {1, 0, 0, 1, 0, 0},
        {2, 0, 0, 1, 0, 0},
        {1, 0.7, 0, 1, 0.5, -1},
        {0.5, -1.2, 0.8, 1.5, -3, 2},
    };
    // Sweeps of 180, about 273 and about 45 degrees, the last turning the other way, so that arcs
    // above and below a half circle are both covered.
    const InterfaceSegment arcs[] = {kHalf, Arc({2, 1}, {3, 3}, 2.5), Arc({0, 0}, {4, 1}, -0.2)};
    const InterfacePoint probes[] = {{0, 3}, {0.2, -0.4}, {5, 5}, {-3, 1}, {2.5, 2}};
    for (const InterfaceSegment& r : arcs) {
        for (const TransMatrix& m : matrices) {
            for (const InterfacePoint& p : probes) {
                InterfacePoint nearest;
                double ratio = -1;
                // The probe is given in mapped space and the distance is measured there, but
                // `nearest` comes back on the unmapped record. That is why it goes through
                // MapPoint before the comparison, and why it can be compared directly with
                // EvaluateAtRatio.
                const double d = PointEllArcSegmentDistance(r, p, m, 1e-6, nearest, ratio);
                EXPECT_NEAR(d, ImageDistance(r, m, p), 1e-3) << "probe " << p.x << "," << p.y;
                EXPECT_NEAR(VectorLength(MapPoint(m, nearest) - p), d, 1e-9);  // pre-image returned
                EXPECT_GE(ratio, 0.0);
                EXPECT_LE(ratio, 1.0);
                ExpectNear(EvaluateAtRatio(r, ratio), nearest, 1e-6);
            }
        }
    }
    // With the identity the answer is the plain distance.
    InterfacePoint n1, n2;
    double r1, r2;
    EXPECT_NEAR(PointEllArcSegmentDistance(kHalf, {0.3, 2}, TransMatrix{}, 1e-6, n1, r1),
                PointSegmentDistance(kHalf, {0.3, 2}, 1e-6, n2, r2), 1e-12);
    ExpectNear(n1, n2, 1e-12);
    EXPECT_EQ(CodeOf([&] { PointEllArcSegmentDistance(kLine, {0, 0}, TransMatrix{}, 1e-6, n1, r1); }), 6);
    // A zero-bulge record is measured as its chord's image.
    const InterfaceSegment flat = Arc({0, 0}, {2, 0}, 0.0);
    // The chord's image runs from (0, 0) to (4, 0), so (2, 3) stands above its middle at distance
    // 3. Measured on the unmapped chord the ratio would be 1, not 0.5.
    EXPECT_NEAR(PointEllArcSegmentDistance(flat, {2, 3}, TransMatrix{2, 0, 0, 1, 0, 0}, 1e-6, n1, r1), 3.0,
                1e-12);
    EXPECT_NEAR(r1, 0.5, 1e-12);
}

TEST(GfuncSegmentFunctions, EllipticAdvanceWalksTheTrueLength)
{
    const TransMatrix matrices[] = {{1, 0, 0, 1, 0, 0}, {2, 0, 0, 1, 0, 0}, {1, 0.7, 0, 1, 0, 0}};
    const InterfaceSegment r = Arc({2, 1}, {3, 3}, 2.5);
    for (const TransMatrix& m : matrices) {
        const double total = CalculateEllArcLength(r, m, 1e-10);
        for (double from : {0.0, 0.3, 0.9}) {
            for (double f : {0.05, 0.3, -0.2}) {
                // The distance is a share of the mapped length, so the same shares suit each
                // matrix. A start of 0.9 with a share of 0.3 runs past the end, and the loop
                // accepts the refusal.
                const double d = f * total;
                double to = 0;
                if (CodeOf([&] { to = AdvanceEllArcByLength(r, m, d, from, 1e-9); }) != -1) {
                    EXPECT_TRUE(from + f < 0 || from + f > 1 || from == 0.0);
                    continue;
                }
                const double walked = d > 0 ? CalculateEllArcLength(r, m, from, to, 1e-10)
                                            : -CalculateEllArcLength(r, m, to, from, 1e-10);
                EXPECT_NEAR(walked, d, 1e-6);
            }
        }
        EXPECT_EQ(CodeOf([&] { AdvanceEllArcByLength(r, m, total * 1.01, 0.0, 1e-9); }), 6);
    }
    EXPECT_EQ(CodeOf([] { AdvanceEllArcByLength(kLine, TransMatrix{}, 1.0, 0.0, 1e-9); }), 6);
    EXPECT_EQ(CodeOf([] { AdvanceEllArcByLength(kHalf, TransMatrix{}, 1.0, -0.1, 1e-9); }), 6);
}

TEST(GfuncSegmentFunctions, ExactBounds)
{
    // Boxes are listed as xmin, ymin, xmax, ymax. The line runs from right to left, so its ends
    // must be sorted. The last arc sweeps 4 * 3 * pi / 8 = 270 degrees and reaches all four
    // extremes of the circle. The cubic rises only to 3/4 of its control height, so a box around
    // the control points would fail with ymax 1.
    struct Case {
        InterfaceSegment r;
        InterfaceBoundBox box;
    } cases[] = {
        {Line({5, 1}, {2, 3}), {2, 1, 5, 3}},
        {kHalf, {-1, 0, 1, 1}},
        {Arc({-1, 0}, {1, 0}, -1), {-1, -1, 1, 0}},
        {Arc({1, 0}, {0, -1}, -std::tan(3 * GeomPi / 8)), {-1, -1, 1, 1}},  // three quarters
        {Cubic({0, 0}, {0, 1}, {1, 1}, {1, 0}), {0, 0, 1, 0.75}},
    };
    for (const Case& k : cases) {
        InterfaceBoundBox box;
        CalculateBound(k.r, &box);
        EXPECT_NEAR(box.xmin, k.box.xmin, 1e-12);
        EXPECT_NEAR(box.ymin, k.box.ymin, 1e-12);
        EXPECT_NEAR(box.xmax, k.box.xmax, 1e-12);
        EXPECT_NEAR(box.ymax, k.box.ymax, 1e-12);
    }
    EXPECT_EQ(CodeOf([] { CalculateBound(kLine, nullptr); }), 6);
}
