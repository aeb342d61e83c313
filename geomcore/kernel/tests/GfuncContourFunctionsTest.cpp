// Point-in-contour and signed area of closed record paths, against GEOS on densely
// polygonised contours.
#include <gtest/gtest.h>

#include "geomcore/kernel/ContourFunctions.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

using namespace gfunctest;

namespace {

Path Square()
{
    return Path{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}),
                Line({0, 10}, {0, 0})};
}

// The same path run backwards.
void Reverse(const Path& in, Path& out)
{
    // Reversing a path takes three changes per record as well as the backward walk: the ends swap,
    // the controls swap so that each stays beside its own end, and the bulge changes sign because
    // it depends on the direction of travel. Leaving one out would trace a different curve.
    for (auto it = in.records.rbegin(); it != in.records.rend(); ++it) {
        InterfaceSegment r = **it;
        std::swap(r.start, r.end);
        std::swap(r.control1, r.control2);
        r.bulge = -r.bulge;
        out.records.push_back(new InterfaceSegment(r));
    }
}

// Contours mixing the three kinds, each simple, counter-clockwise.
Path Rounded()
{
    // The bulge is the tangent of a quarter of the sweep, so 90 degrees gives tan(22.5 degrees),
    // about 0.414. Negative values turn counter-clockwise.
    const double k = -std::tan(GeomPi / 8);  // counter-clockwise quarter
    return Path{Line({1, 0}, {9, 0}),    Arc({9, 0}, {10, 1}, k), Line({10, 1}, {10, 5}),
                Arc({10, 5}, {9, 6}, k), Line({9, 6}, {1, 6}),    Arc({1, 6}, {0, 5}, k),
                Line({0, 5}, {0, 1}),    Arc({0, 1}, {1, 0}, k)};
}

Path Curvy()
{
    return Path{Cubic({0, 0}, {3, -3}, {7, 2}, {10, 0}), Line({10, 0}, {10, 8}),
                Cubic({10, 8}, {6, 12}, {4, 4}, {0, 8}), Line({0, 8}, {0, 0})};
}

// Covers arcs the other shapes lack. A bulge of -2.0 sweeps more than a half circle and, with a
// chord of 3, reaches 2 * 1.5 = 3 outwards to x = 7. The bulge of 0.4 turns clockwise and so cuts
// 0.6 into the shape.
Path Blob()
{
    return Path{Arc({0, 0}, {4, 0}, -0.3), Arc({4, 0}, {4, 3}, -2.0), Cubic({4, 3}, {2, 6}, {1, 1}, {0, 3}),
                Arc({0, 3}, {0, 0}, 0.4)};
}

}  // namespace

TEST(GfuncContourFunctions, SquareAreasAndWinding)
{
    Path square = Square();
    Path reversed;
    Reverse(square, reversed);
    // For a closed contour the area does not depend on the reference point, so points at a corner,
    // inside and far away must all give the same result. Counter-clockwise is positive.
    for (const InterfacePoint& r : {InterfacePoint{0, 0}, InterfacePoint{5, 5}, InterfacePoint{-300, 1e3}}) {
        EXPECT_NEAR(Area(square.records, r), 100.0, 1e-9);
        EXPECT_NEAR(Area(reversed.records, r), -100.0, 1e-9);
    }
    Path halfCircleSide{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 10}, -1.0), Line({10, 10}, {0, 10}),
                        Line({0, 10}, {0, 0})};
    // The arc adds a half disc of radius 5 to the square: 100 + 39.27.
    EXPECT_NEAR(Area(halfCircleSide.records, {3, 3}), 100.0 + GeomPi * 25.0 / 2.0, 1e-9);

    struct Case {
        InterfacePoint p;
        // This is the answer wanted for a point on the boundary, and it has no effect elsewhere.
        // The point (10.0005, 5) lies outside the square but within the tolerance of 0.001 of its
        // side, so it counts as on the boundary.
        short onBoundary;
        short inside;
    } cases[] = {
        {{5, 5}, 1, 1},  {{15, 5}, 1, 0}, {{10, 5}, 1, 1},
        {{10, 5}, 0, 0}, {{5, 5}, 0, 1},  {{10.0005, 5}, 1, 1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(IsPointInContour(square.records, k.p, k.onBoundary, 0.001), k.inside);
        EXPECT_EQ(IsPointInContour(reversed.records, k.p, k.onBoundary, 0.001), k.inside);
    }
    EXPECT_EQ(IsPointInContour(halfCircleSide.records, {14, 5}, 1, 0.001), 1);
    // The point is inside the arc's box but sqrt(32), about 5.66, from its centre (10, 5), beyond
    // the radius of 5. A test against the box alone would get it wrong.
    EXPECT_EQ(IsPointInContour(halfCircleSide.records, {14, 9}, 1, 0.001), 0);
}

TEST(GfuncContourFunctions, ClosureAndBadRecords)
{
    Path gap{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0.001, 0})};
    // A closing gap of 0.001 raises code 6, while the gap of 0.00005 further down is accepted. The
    // tolerance passed to the point test does not widen this limit.
    EXPECT_EQ(CodeOf([&] { Area(gap.records, {0, 0}); }), 6);
    EXPECT_EQ(CodeOf([&] { IsPointInContour(gap.records, {1, 1}, 1, 1e-3); }), 6);
    Path nearly{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0.00005, 0})};
    EXPECT_NEAR(Area(nearly.records, {0, 0}), 50.0, 1e-3);
    Path empty;
    EXPECT_EQ(CodeOf([&] { Area(empty.records, {0, 0}); }), 6);
    InterfaceSegment quad = Line({10, 10}, {0, 0});
    quad.kind = InterfaceKindQuadBezier;
    // The path closes exactly, so the error can only come from the record's kind.
    Path withQuad{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), quad};
    EXPECT_EQ(CodeOf([&] { IsPointInContour(withQuad.records, {1, 1}, 1, 1e-3); }), 6);
}

TEST(GfuncContourFunctions, AreasAndInsideMatchGeos)
{
    Geos geos;
    Path shapes[3] = {Rounded(), Curvy(), Blob()};
    for (const Path& forward : shapes) {
        Path backward;
        Reverse(forward, backward);
        const std::vector<InterfacePoint> ring = Polygonise(forward, 4000);
        Geos::Geom poly = geos.Polygon(ring);
        Geos::Geom boundary = geos.LineString(ring);
        const double geosArea = geos.Area(poly);
        // GEOS areas carry no sign, so the orientation of the ring supplies it.
        const double sign = geos.IsCounterClockwise(ring) ? 1.0 : -1.0;
        EXPECT_NEAR(Area(forward.records, forward.records[0]->start), sign * geosArea, 1e-4);
        EXPECT_NEAR(Area(backward.records, {2, 2}), -sign * geosArea, 1e-4);

        int inside = 0, outside = 0;
        for (double x = -1.5; x <= 11.5; x += 0.53) {
            for (double y = -2.5; y <= 11.5; y += 0.61) {
                const InterfacePoint p{x, y};
                // Close to the boundary the polygon and the true curve can disagree about a point,
                // so such points are left out.
                if (geos.Distance(boundary, geos.Point(p)) < 0.01)
                    continue;  // too near the boundary for the sampling
                const short expected = geos.Contains(poly, p) ? 1 : 0;
                EXPECT_EQ(IsPointInContour(forward.records, p, 1, 1e-6), expected) << x << "," << y;
                // The boundary flag differs from the call above on purpose: away from the boundary
                // neither it nor the direction of the path may change the answer.
                EXPECT_EQ(IsPointInContour(backward.records, p, 0, 1e-6), expected) << x << "," << y;
                (expected ? inside : outside)++;
            }
        }
        // Guards against a grid that misses the shape or lies wholly within it, when the
        // comparisons above would prove little.
        EXPECT_GT(inside, 20);
        EXPECT_GT(outside, 20);
        // Points on the boundary follow the flag.
        for (const InterfaceSegment* r : forward.records) {
            const InterfacePoint on = EvaluateAtRatio(*r, 0.37);
            EXPECT_EQ(IsPointInContour(forward.records, on, 1, 1e-6), 1);
            EXPECT_EQ(IsPointInContour(forward.records, on, 0, 1e-6), 0);
        }
    }
}

TEST(GfuncContourFunctions, BezierSelfIntersection)
{
    double t1 = -1, t2 = -1;
    // A loop: the curve crosses itself where its two parameters meet one point.
    const InterfaceSegment loop = Cubic({0, 0}, {10, 10}, {-10, 10}, {1, 0});
    // Since y = 30t(1-t), equal heights need t2 = 1 - t1. Equating x as well gives about 0.0167
    // and 0.9833.
    ASSERT_EQ(Bez_Self_Intersect(loop, t1, t2), 1);
    EXPECT_LE(t1, t2);
    const InterfacePoint a = EvaluateAtRatio(loop, t1);
    const InterfacePoint b = EvaluateAtRatio(loop, t2);
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_EQ(Bez_Self_Intersect(Cubic({0, 0}, {1, 2}, {3, 2}, {4, 0}), t1, t2), 0);
    // Lines and arcs raise code 2, whereas the quadratic kind below raises code 6, so callers can
    // tell the two refusals apart.
    EXPECT_EQ(CodeOf([&] { Bez_Self_Intersect(Line({0, 0}, {1, 1}), t1, t2); }), 2);
    EXPECT_EQ(CodeOf([&] { Bez_Self_Intersect(Arc({0, 0}, {1, 1}, 0.5), t1, t2); }), 2);
    InterfaceSegment quad = loop;
    quad.kind = InterfaceKindQuadBezier;
    EXPECT_EQ(CodeOf([&] { Bez_Self_Intersect(quad, t1, t2); }), 6);
}
