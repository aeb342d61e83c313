// Cubic Bezier curve work: areas against the chord, splitting, pieces, tangents and
// curvature, extremes and exact boxes, flatness.
#include <gtest/gtest.h>

#include <memory>

#include "geomcore/kernel/BezierOps.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

using namespace gfunctest;

namespace {

// Arguments go in curve order: start, first control, second control, end. The tests below rely on
// this when they read points[0] and points[3] as the two ends.
BezierControlPoints Poly(InterfacePoint s, InterfacePoint p1, InterfacePoint p2, InterfacePoint e)
{
    return MakeControlPoints(s, p1, p2, e);
}

InterfacePoint Eval(const BezierControlPoints& c, double t)
{
    InterfacePoint out;
    BezierPoint(c, t, &out);
    return out;
}

// A tolerance of 0 passes only when the coordinates are exactly equal, which several tests below
// use to require copied rather than recomputed points.
void ExpectNear(const InterfacePoint& a, const InterfacePoint& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Several tests loop over this whole table, while others pick entries by index: kCurves[0] must
// stay a plain arch with no zero leg, since one test expects CheckBezierLegs to return 0 for it.
// New entries are best appended.
const BezierControlPoints kCurves[] = {
    Poly({0, 0}, {1, 2}, {3, 2}, {4, 0}),    Poly({0, 0}, {0, 1}, {1, 1}, {1, 0}),
    Poly({-2, 1}, {5, 7}, {-4, 3}, {3, -2}),  // an S with a loop-like swing
    Poly({0, 0}, {3, 3}, {-3, 3}, {0.5, 0}),  // nearly closed loop
    Poly({1, 1}, {1, 1}, {4, 0}, {6, 2}),     // first leg of zero length
};

}  // namespace

// The expected 4.2 follows by hand: the arch has y = 6t(1-t) and x' = 3 + 6t(1-t), so the integral
// of y x' over 0..1 is 18/6 + 36/30 = 3 + 1.2. Mirroring the controls below the chord flips the
// sign. In the third case start and end coincide, so there is no chord and the loop alone encloses
// the area.
TEST(GfuncBezierOps, ChordAndSweptAreaCases)
{
    struct Case {
        BezierControlPoints c;
        double chordArea;
    } cases[] = {
        {Poly({0, 0}, {1, 2}, {3, 2}, {4, 0}), 4.2},
        {Poly({0, 0}, {1, -2}, {3, -2}, {4, 0}), -4.2},
        {Poly({0, 0}, {3, 3}, {-3, 3}, {0, 0}), -2.7},
    };
    for (const Case& k : cases) {
        TempBezier3 b(k.c.points[0], k.c.points[1], k.c.points[2], k.c.points[3]);
        EXPECT_NEAR(b.ChordArea(), k.chordArea, 1e-12);
    }
    TempBezier3 b({0, 0}, {1, 2}, {3, 2}, {4, 0});
    // The swept area is twice the chord area with the opposite sign, -2 * 4.2. The reference point
    // lies on the chord's line, so the chord itself adds nothing.
    EXPECT_NEAR(b.SweptArea({0, 0}), -8.4, 1e-12);
    // The closed-curve formula is the limit of the general one.
    TempBezier3 nearly({0, 0}, {3, 3}, {-3, 3}, {1e-3, 0});
    // Moving the end by 1e-3 adds 1e-3 t^3 to x, and with y = 9t(1-t) the area changes by only
    // 27e-3 / 20 = 0.00135, well inside the tolerance. A jump here would mean that the closed and
    // open cases disagree.
    EXPECT_NEAR(nearly.ChordArea(), -2.7, 1e-2);
}

TEST(GfuncBezierOps, ChordAreaMatchesGeosOnDenseRing)
{
    Geos geos;
    for (const BezierControlPoints& c : kCurves) {
        std::vector<InterfacePoint> ring;
        for (int i = 0; i <= 2000; ++i)
            ring.push_back(Eval(c, i / 2000.0));
        // The shoelace loop below pairs each point with its successor, so the ring has to repeat
        // its first point for the chord to be counted.
        ring.push_back(ring.front());  // the chord back to the start
        TempBezier3 b(c.points[0], c.points[1], c.points[2], c.points[3]);
        const double area = b.ChordArea();
        if (std::fabs(area) < 1e-9)
            continue;
        // Only simple rings have a GEOS area that equals the signed one.
        Geos::Geom poly = geos.Polygon(ring);
        double shoelace = 0.0;
        for (std::size_t i = 0; i + 1 < ring.size(); ++i)
            shoelace += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
        shoelace *= 0.5;
        // The shoelace sum is positive for a counter-clockwise ring, hence the minus sign: the
        // chord area has the opposite convention.
        EXPECT_NEAR(area, -shoelace, 1e-5) << "positive when the circuit runs clockwise";
        // Only kCurves[0] starts at x = 0 and ends at x = 4, so this condition limits the GEOS
        // comparison to that simple arch. Another curve with the same end abscissas would be
        // included too.
        if (c.points[0].x == 0 && c.points[3].x == 4) {
            EXPECT_NEAR(std::fabs(area), geos.Area(poly), 1e-5);
        }
    }
}

TEST(GfuncBezierOps, SplitReproducesTheCurve)
{
    for (const BezierControlPoints& c : kCurves) {
        for (double t : {0.0, 0.2, 0.5, 0.77, 1.0}) {
            BezierControlPoints left, right;
            SplitBezier(c, t, &left, &right);
            // Each half is parametrised over its own 0..1, so u on the left half is u * t on the
            // whole curve and u on the right half is t + u(1 - t). For t = 0.2 and u = 0.6 these
            // are 0.12 and 0.68. With t at 0 or 1 one half shrinks to a single point and must
            // still evaluate correctly.
            for (double u : {0.0, 0.3, 0.6, 1.0}) {
                ExpectNear(Eval(left, u), Eval(c, u * t), 1e-12);
                ExpectNear(Eval(right, u), Eval(c, t + u * (1 - t)), 1e-12);
            }
        }
        BezierControlPoints l1, r1, l2, r2;
        SplitBezierHalf(c, &l1, &r1);
        SplitBezier(c, 0.5, &l2, &r2);
        for (int i = 0; i < 4; ++i) {
            ExpectNear(l1.points[i], l2.points[i], 1e-14);
            ExpectNear(r1.points[i], r2.points[i], 1e-14);
        }
    }
}

TEST(GfuncBezierOps, SplitGraceAndRange)
{
    const BezierControlPoints c = kCurves[0];
    BezierControlPoints left, right;
    // A ratio just outside 0..1 is taken as the end itself: all four points of the empty half must
    // equal the curve's end exactly. An overshoot of 1e-13 is forgiven and one of 1e-6 raises code
    // 4, so the grace lies between them.
    SplitBezier(c, -1e-13, &left, &right);
    for (const InterfacePoint& p : left.points)
        ExpectNear(p, c.points[0], 0);
    SplitBezier(c, 1 + 1e-13, &left, &right);
    for (const InterfacePoint& p : right.points)
        ExpectNear(p, c.points[3], 0);
    EXPECT_EQ(CodeOf([&] { SplitBezier(c, -1e-6, &left, &right); }), 4);
    EXPECT_EQ(CodeOf([&] { SplitBezier(c, 1.001, &left, &right); }), 4);
    // Output may alias the input.
    BezierControlPoints same = c;
    // At t = 0 the right half is the whole curve, so points[2] must come back unchanged. A split
    // that wrote its output before it had finished reading the input would fail here.
    SplitBezier(same, 0.0, &left, &same);
    ExpectNear(same.points[2], c.points[2], 0);
}

TEST(GfuncBezierOps, PartsAndPolynomialForms)
{
    const BezierControlPoints c = kCurves[2];
    struct Range {
        double from, to;
    } ranges[] = {{0, 1}, {0, 0.4}, {0.3, 1}, {0.25, 0.6}};
    for (const Range& r : ranges) {
        BezierControlPoints part;
        BezierPart(c, r.from, r.to, &part);
        // Ratio u on the part corresponds to from + u(to - from) on the whole curve: in the range
        // 0.25 to 0.6, u = 0.5 is compared with 0.425.
        for (double u : {0.0, 0.5, 1.0})
            ExpectNear(Eval(part, u), Eval(c, r.from + u * (r.to - r.from)), 1e-12);
    }
    BezierControlPoints part;
    // An empty range is an error here, unlike SubSegment on a segment, which answers the same
    // request with null.
    EXPECT_EQ(CodeOf([&] { BezierPart(c, 0.5, 0.5, &part); }), 4);
    EXPECT_EQ(CodeOf([&] { BezierPart(c, -0.1, 0.5, &part); }), 4);
    for (double t : {0.0, 0.1, 0.5, 0.9, 1.0}) {
        ExpectNear(BezierPolyPoint(c, t), Eval(c, t), 1e-12);
        InterfacePoint d;
        BezierDerivative(c.points[0], c.points[1], c.points[2], c.points[3], t, &d);
        ExpectNear(BezierDerivative(c, t), d, 1e-12);
    }
    EXPECT_EQ(CodeOf([&] { BezierPolyPoint(c, 1.5); }), 4);
    EXPECT_EQ(CodeOf([&] { BezierDerivative(c, -0.5); }), 4);
}

TEST(GfuncBezierOps, TangentsAndCurvature)
{
    TempBezier3 arch({0, 0}, {0, 1}, {1, 1}, {1, 0});
    ExpectNear(arch.TangentAtRatio(0), {0, 1}, 1e-15);
    // The derivative at the middle is 0.75 * (p3 + p2 - p1 - p0) = (1.5, 0), so the expected (1,
    // 0) shows that tangents are scaled to unit length.
    ExpectNear(arch.TangentAtRatio(0.5), {1, 0}, 1e-15);
    EXPECT_LT(arch.StartCurvature(), 0.0);  // turns right
    EXPECT_LT(arch.EndCurvature(), 0.0);
    EXPECT_EQ(CodeOf([&] { arch.TangentAtRatio(1.01); }), 4);

    // d1 = (3, 0), d2 = (0, 6): k = 18 / 27, turning left.
    TempBezier3 left({0, 0}, {1, 0}, {2, 1}, {4, 3});
    EXPECT_NEAR(left.StartCurvature(), 2.0 / 3.0, 1e-12);
    // Mirrored curve turns right with the same magnitude at both ends.
    TempBezier3 mirror({0, 0}, {1, 0}, {2, -1}, {4, -3});
    EXPECT_NEAR(mirror.StartCurvature(), -2.0 / 3.0, 1e-12);
    EXPECT_NEAR(mirror.EndCurvature(), -left.EndCurvature(), 1e-12);

    TempBezier3 leg({1, 1}, {1, 1}, {4, 0}, {6, 2});
    // The first control coincides with the start, so the derivative at 0 vanishes and has no
    // direction. The tangent is then the zero vector and the curvature 0, without an error;
    // CheckBezierLegs is the call that rejects such a curve, with code 4.
    ExpectNear(leg.TangentAtRatio(0), {0, 0}, 0);
    EXPECT_NEAR(VectorLength(leg.TangentAtRatio(0.3)), 1.0, 1e-12);
    EXPECT_EQ(leg.StartCurvature(), 0.0);
    EXPECT_EQ(CodeOf([&] { CheckBezierLegs(ControlPointsOf(leg)); }), 4);
    EXPECT_EQ(CheckBezierLegs(kCurves[0]), 0);
}

TEST(GfuncBezierOps, PiecesByRatio)
{
    TempBezier3 b({0, 0}, {1, 2}, {3, 2}, {4, 0});
    // A piece of no length comes back as null, so callers have to test the result before using it.
    // Ratios in the wrong order, or 1e-7 beyond the end, raise code 4 instead.
    EXPECT_EQ(b.HeadToRatio(0, 0, nullptr), nullptr);
    EXPECT_EQ(b.TailFromRatio(1, 0, nullptr), nullptr);
    EXPECT_EQ(b.SubSegment(0.3, 0.3, 0, nullptr), nullptr);
    EXPECT_EQ(CodeOf([&] { b.SubSegment(0.6, 0.3, 0, nullptr); }), 4);
    EXPECT_EQ(CodeOf([&] { b.HeadToRatio(1.0000001, 0, nullptr); }), 4);

    // Starting with five points shows that new ones are appended: 5 + 4 + 4 = 13. The result
    // points into this deque, so the deque is declared first and outlives it.
    PointDeque points(5);
    std::unique_ptr<GeomSegment> sub(b.SubSegment(0.2, 0.7, 0, &points));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(points.size(), 13u);  // four for the discarded tail piece, four for the result
    EXPECT_EQ(sub->kind, GeomKindBezier3);
    EXPECT_EQ(dynamic_cast<TempSegment*>(sub.get()), nullptr);
    for (double u : {0.0, 0.5, 1.0})
        ExpectNear(sub->EvaluateAtRatio(u), b.EvaluateAtRatio(0.2 + 0.5 * u), 1e-12);

    std::unique_ptr<GeomSegment> head(b.HeadToRatio(0.4, 0, nullptr));
    // With no deque to hold its points, the piece is a TempBezier3, whereas the piece built with a
    // deque above is not a TempSegment.
    ASSERT_NE(dynamic_cast<TempBezier3*>(head.get()), nullptr);
    ExpectNear(*head->end, b.EvaluateAtRatio(0.4), 1e-12);
}

TEST(GfuncBezierOps, PointDistanceAgainstDenseSampling)
{
    const InterfacePoint probes[] = {{2, 3}, {-1, -1}, {0.5, 0.2}, {4, 0}, {10, 1}};
    for (const BezierControlPoints& c : kCurves) {
        TempBezier3 b(c.points[0], c.points[1], c.points[2], c.points[3]);
        for (const InterfacePoint& p : probes) {
            double best = 1e300;
            for (int i = 0; i <= 20000; ++i)
                best = std::fmin(best, VectorLength(p - Eval(c, i / 20000.0)));
            SegmentProjection proj;
            const double d = b.PointDistance(p, 1e-9, &proj);
            EXPECT_NEAR(d, best, 1e-4);
            // The reported nearest point and the returned distance must agree with each other far
            // more tightly than either can agree with the sampled minimum.
            EXPECT_NEAR(VectorLength(p - proj.nearest), d, 1e-9);
        }
    }
    TempBezier3 b({0, 0}, {1, 2}, {3, 2}, {4, 0});
    SegmentProjection extended;
    extended.extend = 1;
    // Projection beyond the ends is not available for a curve: setting extend raises code 4 rather
    // than being ignored.
    EXPECT_EQ(CodeOf([&] { b.PointDistance({1, 1}, 0.01, &extended); }), 4);
}

TEST(GfuncBezierOps, ExtremesGiveTheExactBox)
{
    TempBezier3 arch({0, 0}, {0, 1}, {1, 1}, {1, 0});
    double first = -1, second = -1;
    // Here y = 3t(1-t), which peaks at 0.5. The return value counts extremes strictly between the
    // ends, so x' = 6t(1-t), zero only at 0 and 1, gives none.
    EXPECT_EQ(arch.ExtremaY(&first, &second), 1);
    EXPECT_NEAR(first, 0.5, 1e-15);
    EXPECT_EQ(arch.ExtremaX(&first, &second), 0);  // x' = 0 only at the ends
    for (const BezierControlPoints& c : kCurves) {
        TempBezier3 b(c.points[0], c.points[1], c.points[2], c.points[3]);
        // The box must fit the curve and not its control points: kCurves[0] has controls at y = 2,
        // but y = 6t(1-t) never rises above 1.5.
        const GeomBoundBox box = b.GetBoundBox();
        GeomBoundBox dense;
        dense.SetFromPoints(c.points[0], c.points[3]);
        for (int i = 0; i <= 20000; ++i) {
            const InterfacePoint p = Eval(c, i / 20000.0);
            dense.Extend(p);
        }
        EXPECT_NEAR(box.xmin, dense.xmin, 1e-7);
        EXPECT_NEAR(box.xmax, dense.xmax, 1e-7);
        EXPECT_NEAR(box.ymin, dense.ymin, 1e-7);
        EXPECT_NEAR(box.ymax, dense.ymax, 1e-7);
    }
}

TEST(GfuncBezierOps, FlatnessAndLineForm)
{
    struct Case {
        BezierControlPoints c;
        double tol;
        // When set, the controls must also lie between the ends of the chord, give or take tol.
        // The control at (-1, 0) is on the chord's line but 1 behind the start, so the curve fails
        // at 0.1 with this flag and passes without it.
        bool inside;
        bool flat;
    } cases[] = {
        {Poly({0, 0}, {1, 0}, {2, 0}, {3, 0}), 1e-9, true, true},
        {Poly({0, 0}, {1, 0.05}, {2, -0.05}, {3, 0}), 0.1, true, true},
        {Poly({0, 0}, {1, 0.5}, {2, 0}, {3, 0}), 0.1, true, false},
        {Poly({0, 0}, {-1, 0}, {2, 0}, {3, 0}), 0.1, true, false},  // control behind the start
        {Poly({0, 0}, {-1, 0}, {2, 0}, {3, 0}), 0.1, false, true},
        {Poly({0, 0}, {1, 0}, {4, 0}, {3, 0}), 0.1, true, false},  // control beyond the end
        {Poly({1, 1}, {2, 2}, {0, 3}, {1, 1}), 10, true, false},   // no chord
        {Poly({0, 0}, {0.05, 0.05}, {0.01, 0}, {3, 0}), 0.1, true, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(BezierFlatWithin(k.c, k.tol, k.inside), k.flat);

    BezierControlPoints line;
    LineAsBezier(&line, {0, 0}, {3, 6});
    // The controls sit at one and two thirds of the line, which makes the cubic run along it at
    // constant speed.
    ExpectNear(line.points[1], {1, 2}, 1e-9);
    ExpectNear(line.points[2], {2, 4}, 1e-9);
    TempBezier3 b(line.points[0], line.points[1], line.points[2], line.points[3]);
    EXPECT_TRUE(b.IsFlatWithin(1e-6));
    EXPECT_FALSE(b.IsPointLike(1));
    // Both controls stay within about 0.001 of the coinciding ends, so the curve counts as a point
    // at 0.01. The flatness test cannot stand in for this check, as it turns down a curve without
    // a chord even at a tolerance of 10.
    TempBezier3 dot({1, 1}, {1.001, 1}, {1, 1.001}, {1, 1});
    EXPECT_TRUE(dot.IsPointLike(0.01));
}
