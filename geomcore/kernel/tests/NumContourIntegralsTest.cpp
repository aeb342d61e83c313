/*
 * Tests numerical integration, winding counts and the point-in-contour decision for contours of
 * lines, arcs and Beziers. A builder appends segments that share end points and records a dense
 * polygon of the same outline alongside. GEOS then classifies points against that polygon, giving
 * an independent answer for shapes too irregular to work out by hand. Simple squares and circles
 * cover what the polygon cannot settle: repeated windings, gaps and points exactly on the
 * boundary.
 */
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <deque>
#include <vector>

#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/ContourIntegrals.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/GeomLine.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A closed contour built piece by piece; the segments share point objects.
class Path {
public:
    // Every piece starts at points.back(), so the list must hold a point before the first piece is
    // added.
    explicit Path(InterfacePoint start) { points.push_back(start); }
    Path& Line(InterfacePoint e)
    {
        // Taken before the push, because afterwards back() is the new end point.
        InterfacePoint* s = &points.back();
        points.push_back(e);
        contour.segments.push_back(new GeomLine(s, &points.back()));
        // Only the start is sampled; the next piece adds the end as its own start, so the polygon
        // gets no doubled vertex.
        samples.push_back(*s);
        return *this;
    }
    Path& Arc(InterfacePoint e, double bulge)
    {
        InterfacePoint* s = &points.back();
        points.push_back(e);
        auto* arc = new GeomArc(s, &points.back(), bulge);
        contour.segments.push_back(arc);
        // Ratios run from 0 to 399/400, leaving the end point to the next piece.
        for (int i = 0; i < 400; ++i)
            samples.push_back(arc->EvaluateAtRatio(i / 400.0));
        return *this;
    }
    Path& Bezier(InterfacePoint c1, InterfacePoint c2, InterfacePoint e)
    {
        InterfacePoint* s = &points.back();
        points.push_back(c1);
        InterfacePoint* p1 = &points.back();
        points.push_back(c2);
        InterfacePoint* p2 = &points.back();
        // The end point goes in last, after both control points, so that the next piece starts
        // from it and not from a control point.
        points.push_back(e);
        contour.segments.push_back(new GeomBezier3(s, p1, p2, &points.back()));
        const BezierControlPoints c{{*s, *p1, *p2, e}};
        for (int i = 0; i < 400; ++i) {
            InterfacePoint q;
            BezierPoint(c, i / 400.0, &q);
            samples.push_back(q);
        }
        return *this;
    }
    // Ends at the very start point object, so the contour is exactly closed.
    Path& CloseWithLine()
    {
        contour.segments.push_back(new GeomLine(&points.back(), &points.front()));
        samples.push_back(points.back());
        return *this;
    }
    // As the edge tests below show, flag 1 counts a point on the boundary as outside and flag 0
    // counts it as inside.
    int Inside(InterfacePoint p, short flag = 1, double tol = 1e-6)
    {
        return PointInGeomContour(contour, p, flag, tol);
    }

    // The segments keep pointers to these points. A deque leaves its elements in place when it
    // grows at the end; a vector would move them and leave the pointers dangling.
    std::deque<InterfacePoint> points;
    GeomContour contour{1};
    std::vector<InterfacePoint> samples;  // a dense polygon of the contour
};

class GeosPolygon {
public:
    explicit GeosPolygon(const std::vector<InterfacePoint>& ring)
    {
        m_ctx = GEOS_init_r();
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, static_cast<unsigned>(ring.size() + 1), 2);
        for (size_t i = 0; i <= ring.size(); ++i) {
            // The extra round wraps to the first vertex, since GEOS requires a ring to end exactly
            // where it starts.
            const InterfacePoint& p = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(m_ctx, seq, static_cast<unsigned>(i), p.x, p.y);
        }
        // The ring takes over the sequence and the polygon takes over the ring, so the destructor
        // frees only the polygon and the boundary.
        m_polygon = GEOSGeom_createPolygon_r(m_ctx, GEOSGeom_createLinearRing_r(m_ctx, seq), nullptr, 0);
        m_boundary = GEOSBoundary_r(m_ctx, m_polygon);
    }
    ~GeosPolygon()
    {
        GEOSGeom_destroy_r(m_ctx, m_boundary);
        GEOSGeom_destroy_r(m_ctx, m_polygon);
        // The context goes last, because destroying the geometries still needs it.
        GEOS_finish_r(m_ctx);
    }
    bool Contains(InterfacePoint p) const
    {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(m_ctx, p.x, p.y);
        // GEOS returns 2 on an exception, so the result is compared with 1 rather than used as a
        // truth value.
        const bool in = GEOSContains_r(m_ctx, m_polygon, pt) == 1;
        GEOSGeom_destroy_r(m_ctx, pt);
        return in;
    }
    double DistanceToBoundary(InterfacePoint p) const
    {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(m_ctx, p.x, p.y);
        double d = 0;
        // Measured to the boundary and not the polygon, whose distance is 0 for every point inside
        // it.
        GEOSDistance_r(m_ctx, m_boundary, pt, &d);
        GEOSGeom_destroy_r(m_ctx, pt);
        return d;
    }

private:
    GEOSContextHandle_t m_ctx;
    GEOSGeometry* m_polygon;
    GEOSGeometry* m_boundary;
};

class Sine : public IntegrandClass {
public:
    double Value(double t) override { return std::sin(t); }
};

}  // namespace

TEST(NumContourIntegrals, QuadratureAndTolerances)
{
    Sine f;
    EXPECT_NEAR(GaussLegendre10(f, 0, kPi), 2.0, 1e-12);
    // The range spans more than three periods, which calls for subdivision, unlike the single half
    // wave above.
    EXPECT_NEAR(Integrate(f, 0, 20, 1e-9), 1 - std::cos(20.0), 1e-9);
    // A tolerance below what doubles can resolve still ends, with the accurate value.
    EXPECT_NEAR(Integrate(f, 0, 20, 1e-300), 1 - std::cos(20.0), 1e-12);
    // NaN needs its own case: it compares false with everything, so a plain test for tolerance <=
    // 0 would let it through.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        try {
            Integrate(f, 0, 1, bad);
            ADD_FAILURE() << bad;
        } catch (AlgoException e) {
            EXPECT_EQ(e, 6);
        }
    }
    // Half a turn and one and a half turns count as not odd, one full turn clockwise as odd, and
    // three turns with an error of 0.1 still as odd.
    EXPECT_EQ(IsOddWinding(kPi), 0);
    EXPECT_EQ(IsOddWinding(3 * kPi), 0);
    EXPECT_EQ(IsOddWinding(-2 * kPi), 1);
    EXPECT_EQ(IsOddWinding(6 * kPi + 0.1), 1);
    EXPECT_EQ(IsOddWinding(INFINITY), 0);
    EXPECT_NEAR(SignedAngleBetween({1, 0}, {0, -2}), -kPi / 2, 1e-15);
}

TEST(NumContourIntegrals, SquaresAndWindings)
{
    Path square({0, 0});
    square.Line({1, 0}).Line({1, 1}).Line({0, 1}).CloseWithLine();
    EXPECT_EQ(square.Inside({0.5, 0.5}), 1);
    EXPECT_EQ(square.Inside({2, 0.5}), 0);
    EXPECT_EQ(square.Inside({1, 0.5}, 0), 1);
    EXPECT_EQ(square.Inside({1, 0.5}, 1), 0);

    Path open({0, 0});
    // Stops 1e-9 short of the start. Although that is far less than the 1e-6 tolerance, the
    // contour counts as open and contains nothing.
    open.Line({1, 0}).Line({1, 1}).Line({0, 1}).Line({1e-9, 0});
    EXPECT_EQ(open.Inside({0.5, 0.5}), 0);
    GeomContour empty{1};
    EXPECT_EQ(PointInGeomContour(empty, {0, 0}, 1, 1e-6), 0);

    // Around the square twice (even: outside) and three times (odd: inside).
    for (int turns : {2, 3}) {
        Path p({0, 0});
        for (int k = 0; k < turns; ++k) {
            // Each lap but the last returns to the corner with an ordinary line; the last one is
            // closed on the start point object itself.
            p.Line({1, 0}).Line({1, 1}).Line({0, 1});
            if (k + 1 < turns)
                p.Line({0, 0});
        }
        p.CloseWithLine();
        EXPECT_EQ(p.Inside({0.5, 0.5}), turns % 2) << turns;
    }
}

TEST(NumContourIntegrals, CircleOfTwoArcs)
{
    for (double bulge : {-1.0, 1.0}) {  // counter-clockwise and clockwise
        Path circle({1, 0});
        circle.Arc({-1, 0}, bulge);
        // Added by hand because Arc() would append a new end point instead of ending on the first
        // one.
        circle.contour.segments.push_back(new GeomArc(&circle.points.back(), &circle.points.front(), bulge));
        EXPECT_EQ(circle.Inside({0, 0}), 1) << bulge;
        // The chords of both arcs lie on the x axis and enclose no area, so only the bulges can
        // make this point, at radius 0.95, an inside one.
        EXPECT_EQ(circle.Inside({0.3, 0.9}), 1) << bulge;
        EXPECT_EQ(circle.Inside({0.3, -0.9}), 1) << bulge;
        EXPECT_EQ(circle.Inside({1.2, 0.1}), 0) << bulge;
        EXPECT_EQ(circle.Inside({0, 1.01}), 0) << bulge;
        EXPECT_EQ(circle.Inside({0, -1}, 1), 0) << bulge;
    }
}

TEST(NumContourIntegrals, MixedContoursAgreeWithGeos)
{
    Path blob({0, 0});
    blob.Bezier({3, -2}, {6, 2}, {8, 0})
        .Arc({8, 5}, -0.6)
        .Bezier({6, 9}, {1, 2}, {-1, 6})
        .Line({-2, 3})
        .Bezier({-6, 0}, {2, 4}, {0, 0.5})
        .CloseWithLine();
    const GeosPolygon reference(blob.samples);
    // Guards against a pass in which nearly all of the roughly 1200 grid points were skipped.
    int checked = 0;
    for (double x = -4.7; x < 10; x += 0.37)
        for (double y = -2.3; y < 10; y += 0.41) {
            const InterfacePoint p{x, y};
            if (reference.DistanceToBoundary(p) < 0.02)
                continue;  // within the sampling error
            EXPECT_EQ(blob.Inside(p) == 1, reference.Contains(p)) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 500);
    // Points on the curves count by the flag.
    const BezierControlPoints first{{{0, 0}, {3, -2}, {6, 2}, {8, 0}}};
    InterfacePoint on;
    BezierPoint(first, 0.4, &on);
    EXPECT_EQ(blob.Inside(on, 0), 1);
    EXPECT_EQ(blob.Inside(on, 1), 0);
}
