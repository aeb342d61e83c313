// Numerical lengths of cubic Beziers and of the images of arcs under affine maps,
// and the parameter at a given length; checked against dense polylines in GEOS.
#include <gtest/gtest.h>

#include <cmath>

#include "geomcore/kernel/ArcLength.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

using namespace gfunctest;

namespace {

// Every sampled point lies on the curve, so the polyline cuts corners and is never longer than the
// true length beyond rounding. Callers therefore compare with a relative bound. With a matrix the
// mapped curve is measured.
double DenseLength(Geos& geos, const InterfaceSegment& r, const TransMatrix* m = nullptr)
{
    return geos.Length(geos.LineString(Sample(r, 20000, m)));
}

// In the last entry each end coincides with its control point, so x = y = 5(3t² - 2t³) and the
// speed is zero at both ends. Its length is 5√2, about 7.07.
const InterfaceSegment kCubics[] = {
    Cubic({0, 0}, {1, 2}, {3, 2}, {4, 0}),    Cubic({0, 0}, {0, 1}, {1, 1}, {1, 0}),
    Cubic({-2, 1}, {5, 7}, {-4, 3}, {3, -2}), Cubic({0, 0}, {30, 30}, {-30, 30}, {1, 0}),  // tight loop
    Cubic({0, 0}, {0, 0}, {5, 5}, {5, 5}),  // straight, cusps at the ends
};

}  // namespace

// Evenly spaced control points give x = 3t, a constant speed of 3, so the length up to u is simply
// 3u and every expected value can be worked out by hand.
TEST(GfuncArcLength, StraightCubicLengthAndRatio)
{
    TempBezier3 b({0, 0}, {1, 0}, {2, 0}, {3, 0});
    EXPECT_NEAR(BezierLength(b, 0, 1, 1e-9), 3.0, 1e-9);
    EXPECT_NEAR(BezierLength(b, 1e-9), 3.0, 1e-9);
    EXPECT_NEAR(BezierLength(b, 0.5, 1e-9), 1.5, 1e-9);
    EXPECT_NEAR(BezierRatioAtLength(b, 1.5, 1e-6), 0.5, 1e-6);
    // The two ends are compared exactly: length 0 must give 0 and the full length must give 1,
    // with no residue from the search.
    EXPECT_EQ(BezierRatioAtLength(b, 0, 1e-6), 0.0);
    EXPECT_EQ(BezierRatioAtLength(b, 3.0, 1e-6), 1.0);
    EXPECT_EQ(BezierLength(b, 0.5, 0.5, 1e-6), 0.0);
}

TEST(GfuncArcLength, ArgumentErrors)
{
    TempBezier3 b({0, 0}, {1, 2}, {3, 2}, {4, 0});
    // A reversed or out-of-range interval yields code 4, while a zero tolerance in the length
    // itself yields 6. The ratio functions below answer 4 for a bad tolerance too.
    EXPECT_EQ(CodeOf([&] { BezierLength(b, 0.6, 0.4, 1e-6); }), 4);
    EXPECT_EQ(CodeOf([&] { BezierLength(b, -0.1, 0.4, 1e-6); }), 4);
    EXPECT_EQ(CodeOf([&] { BezierLength(b, 0, 1, 0.0); }), 6);  // would never end
    // The ratio at a length: a tolerance that is not positive (refused before it
    // integrates) and a length outside [0, total], even by less than tol/2.
    const double total = BezierLength(b, 0, 1, 1e-6);
    TempArc arc({-1, 0}, {1, 0}, 1);
    const TransMatrix identity;
    // Both totals use the same 1e-6 tolerance as the ratio calls further down, because those calls
    // must recognise exactly this value as the end of the curve.
    const double arcTotal = EllArcLength(arc, identity, 0, 1, 1e-6);
    // Lengths 0 and 1 exist on both curves, so the first four rows can only fail through the
    // tolerance. NaN compares false with everything, so a plain "tol <= 0" test would let it
    // through. The last two rows have a good tolerance and a bad length.
    const struct {
        double length;
        double tol;
    } refused[] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, -1.0}, {1.0, std::nan("")}, {-1.0, 1e-6}, {100.0, 1e-6}};
    for (const auto& c : refused) {
        EXPECT_EQ(CodeOf([&] { BezierRatioAtLength(b, c.length, c.tol); }), 4) << c.length << " " << c.tol;
        EXPECT_EQ(CodeOf([&] { EllArcRatioAtLength(arc, identity, c.length, c.tol); }), 4)
            << c.length << " " << c.tol;
    }
    // The excess of 1e-7 is below tol/2 = 5e-7 and is still refused, whereas the total itself is
    // accepted and gives exactly 1.
    EXPECT_EQ(CodeOf([&] { BezierRatioAtLength(b, total + 1e-7, 1e-6); }), 4);
    EXPECT_EQ(CodeOf([&] { EllArcRatioAtLength(arc, identity, arcTotal + 1e-7, 1e-6); }), 4);
    EXPECT_EQ(BezierRatioAtLength(b, total, 1e-6), 1.0);
    EXPECT_EQ(EllArcRatioAtLength(arc, identity, arcTotal, 1e-6), 1.0);
    IntegrandArcLength speed(identity, 1.0, GeomPi, 0.0);
    EXPECT_EQ(CodeOf([&] { speed.Value(1.5); }), 4);
    IntegrandBezierLength bspeed({0, 0}, {1, 0}, {2, 0}, {3, 0});
    EXPECT_EQ(CodeOf([&] { bspeed.Value(-0.5); }), 4);
    // The integrand is the speed, here 3 at every parameter.
    EXPECT_NEAR(bspeed.Value(0.3), 3.0, 1e-12);
}

TEST(GfuncArcLength, CubicLengthsMatchDensePolyline)
{
    Geos geos;
    for (const InterfaceSegment& r : kCubics) {
        TempBezier3 b(r.start, r.control1, r.control2, r.end);
        const double expected = DenseLength(geos, r);
        // The bound scales with the length because the polyline's error grows with the size of the
        // curve; the integration tolerance is far smaller.
        EXPECT_NEAR(BezierLength(b, 0, 1, 1e-9), expected, 1e-5 * expected);
        // Additivity over a cut.
        EXPECT_NEAR(BezierLength(b, 0, 0.37, 1e-10) + BezierLength(b, 0.37, 1, 1e-10),
                    BezierLength(b, 0, 1, 1e-10), 1e-8);
    }
}

TEST(GfuncArcLength, TinyToleranceEndsAndStaysAccurate)
{
    TempBezier3 b({0, 0}, {1, 2}, {3, 2}, {4, 0});
    const double coarse = BezierLength(b, 0, 1, 1e-10);
    // The length lies between 4 and 8, where neighbouring doubles are about 9e-16 apart. An error
    // estimate cannot be relied on to fall below 1e-300, so the subdivision needs another way to
    // stop.
    EXPECT_NEAR(BezierLength(b, 0, 1, 1e-300), coarse, 1e-9);
    const double half = BezierLength(b, 0, 0.5, 1e-12);
    EXPECT_NEAR(BezierRatioAtLength(b, half, 1e-300), 0.5, 1e-9);
}

TEST(GfuncArcLength, RatioAtLengthRoundTrip)
{
    for (const InterfaceSegment& r : kCubics) {
        TempBezier3 b(r.start, r.control1, r.control2, r.end);
        const double total = BezierLength(b, 0, 1, 1e-10);
        for (double f : {0.1, 0.5, 0.93}) {
            const double u = BezierRatioAtLength(b, f * total, 1e-8);
            // The check compares lengths, not parameters: where the curve is slow, a tiny length
            // error becomes a large parameter error. The bound is ten times the 1e-8 given to the
            // search.
            EXPECT_NEAR(BezierLength(b, 0, u, 1e-10), f * total, 1e-7);
        }
    }
}

TEST(GfuncArcLength, EllipticLengthsOfMappedArcs)
{
    Geos geos;
    const TransMatrix matrices[] = {
        {1, 0, 0, 1, 0, 0},            // identity
        {0, -1, 1, 0, 5, 5},           // rotation
        {2, 0, 0, 1, 0, 0},            // stretch along x
        {1, 0.7, 0, 1, 0, 0},          // shear: columns not orthogonal
        {0.5, -1.2, 0.8, 1.5, -3, 2},  // general
    };
    // The bulge is the tangent of a quarter of the sweep, negative for counter-clockwise. A
    // quarter circle has tan(π/8) = 0.4142, and 2.5 means 4·atan(2.5), about 273 degrees.
    const InterfaceSegment arcs[] = {
        Arc({-1, 0}, {1, 0}, 1),                    // upper half circle, clockwise
        Arc({1, 0}, {0, 1}, -0.41421356237309503),  // quarter, counter-clockwise
        Arc({2, 1}, {3, 3}, 2.5),                   // more than a half circle
        Arc({0, 0}, {4, 1}, -0.2),
    };
    for (const InterfaceSegment& r : arcs) {
        TempArc arc(r.start, r.end, r.bulge);
        const double circular = arc.CalculateLength(1e-9);
        for (const TransMatrix& m : matrices) {
            const double expected = DenseLength(geos, r, &m);
            EXPECT_NEAR(EllArcLength(arc, m, 0, 1, 1e-10), expected, 1e-6 * expected);
            // Only the linear part matters, since a translation does not change a length. Under
            // the identity the elliptic integral must agree with the circular length.
            if (m.b == 0 && m.c == 0 && m.a == 1 && m.d == 1) {
                EXPECT_NEAR(EllArcLength(arc, m, 0, 1, 1e-10), circular, 1e-9);
            }
            // The ratio at a length inverts the length.
            const double part = EllArcLength(arc, m, 0, 0.3, 1e-11);
            // Ratio 0.3 is a position on the original arc. After a stretch or shear it is
            // generally not 30 percent of the mapped length, so the inverse has to follow the
            // uneven speed.
            EXPECT_NEAR(EllArcRatioAtLength(arc, m, part, 1e-9), 0.3, 1e-6);
        }
    }
}
