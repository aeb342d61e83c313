/*
 * Builds segment records for the tests and turns them into point lists that GEOS can measure
 * independently. Path copies the records to the heap and owns them, so code that takes a deque of
 * record pointers can use them while the path lives. Sample evaluates a record through
 * EvaluateAtRatio, and Polygonise joins such samples into one closed ring, so the GEOS results are
 * only as good as that evaluation. Geos wraps one context that its geometries need for their
 * release, so it must outlive them.
 */
#pragma once
// Shared helpers of the segment-function, contour and arc-piece tests: record
// builders, dense sampling of records, and GEOS as an independent check.

#include "AlgoTestUtil.h"
#include <geos_c.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/InterfaceRecords.h"
#include "geomcore/kernel/SegmentFunctions.h"

namespace gfunctest {

using algotest::kPi;

using algotest::CodeOf;

inline InterfaceSegment Line(InterfacePoint a, InterfacePoint b)
{
    InterfaceSegment r;
    r.kind = InterfaceKindLine;
    r.start = a;
    r.end = b;
    return r;
}

// The bulge is the tangent of a quarter of the sweep: 1 is a half circle, 0 the chord, and a
// positive value turns clockwise from a to b.
inline InterfaceSegment Arc(InterfacePoint a, InterfacePoint b, double bulge)
{
    InterfaceSegment r;
    r.kind = InterfaceKindArc;
    r.start = a;
    r.end = b;
    r.bulge = bulge;
    return r;
}

inline InterfaceSegment Cubic(InterfacePoint a, InterfacePoint c1, InterfacePoint c2, InterfacePoint b)
{
    InterfaceSegment r;
    r.kind = InterfaceKindBezier3;
    r.start = a;
    r.control1 = c1;
    r.control2 = c2;
    r.end = b;
    return r;
}

// A path that owns its records.
struct Path {
    std::deque<InterfaceSegment*> records;
    Path() = default;
    Path(std::initializer_list<InterfaceSegment> list)
    {
        for (const InterfaceSegment& r : list)
            records.push_back(new InterfaceSegment(r));
    }
    // A copy would hold the same pointers and delete each record a second time.
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    ~Path()
    {
        for (InterfaceSegment* r : records)
            delete r;
    }
};

// n + 1 points of the record at equal ratio steps, optionally mapped.
inline std::vector<InterfacePoint> Sample(const InterfaceSegment& r, int n, const TransMatrix* m = nullptr)
{
    std::vector<InterfacePoint> out;
    // n must be at least 1, as 0 / 0 would ask for a NaN ratio. The last step is n / n, exactly 1,
    // so the record's end is included.
    for (int i = 0; i <= n; ++i) {
        InterfacePoint p = EvaluateAtRatio(r, static_cast<double>(i) / n);
        out.push_back(m ? MapPoint(*m, p) : p);
    }
    return out;
}

// The closed path as one ring of points (each record sampled densely).
inline std::vector<InterfacePoint> Polygonise(const Path& path, int perSegment)
{
    std::vector<InterfacePoint> ring;
    for (const InterfaceSegment* r : path.records) {
        // A line needs only its ends; more points would add nothing to the ring.
        const int n = r->kind == InterfaceKindLine ? 1 : perSegment;
        std::vector<InterfacePoint> pts = Sample(*r, n);
        // The last sample is dropped because the next record starts there, which avoids doubled
        // points.
        ring.insert(ring.end(), pts.begin(), pts.end() - 1);
    }
    // GEOS wants a ring's first and last points identical, so the first is copied rather than a
    // computed end used. The path must hold at least one record.
    ring.push_back(ring.front());
    return ring;
}

// GEOS through its re-entrant interface; every geometry is released by the helper.
class Geos {
public:
    Geos() : m_ctx(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(m_ctx); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    struct Deleter {
        GEOSContextHandle_t ctx;
        void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(ctx, g); }
    };
    using Geom = std::unique_ptr<GEOSGeometry, Deleter>;

    // The caller owns the sequence until it hands it to a GEOS constructor, which takes it over.
    GEOSCoordSequence* Seq(const std::vector<InterfacePoint>& pts)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(m_ctx, seq, i, pts[i].x, pts[i].y);
        return seq;
    }
    Geom Polygon(const std::vector<InterfacePoint>& ring)
    {
        // The ring takes the sequence and the polygon takes the ring, so releasing the polygon
        // frees all three.
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(m_ctx, Seq(ring));
        return Geom(GEOSGeom_createPolygon_r(m_ctx, shell, nullptr, 0), Deleter{m_ctx});
    }
    Geom LineString(const std::vector<InterfacePoint>& pts)
    {
        return Geom(GEOSGeom_createLineString_r(m_ctx, Seq(pts)), Deleter{m_ctx});
    }
    Geom Point(const InterfacePoint& p)
    {
        return Geom(GEOSGeom_createPointFromXY_r(m_ctx, p.x, p.y), Deleter{m_ctx});
    }

    double Area(const Geom& g)
    {
        double a = 0.0;
        GEOSArea_r(m_ctx, g.get(), &a);
        return a;
    }
    double Length(const Geom& g)
    {
        double l = 0.0;
        GEOSLength_r(m_ctx, g.get(), &l);
        return l;
    }
    double Distance(const Geom& a, const Geom& b)
    {
        double d = 0.0;
        GEOSDistance_r(m_ctx, a.get(), b.get(), &d);
        return d;
    }
    // Hausdorff distance with each segment densified to the given fraction.
    double HausdorffDensify(const Geom& a, const Geom& b, double fraction)
    {
        // No distance is negative, so -1 remains recognisable if GEOS writes no result.
        double d = -1.0;
        GEOSHausdorffDistanceDensify_r(m_ctx, a.get(), b.get(), fraction, &d);
        return d;
    }
    bool Contains(const Geom& poly, const InterfacePoint& p)
    {
        Geom pt = Point(p);
        // GEOS answers 2 on an error, so only 1 counts as true. A point on the boundary is not
        // contained.
        return GEOSContains_r(m_ctx, poly.get(), pt.get()) == 1;
    }
    // Signed: positive for a counter-clockwise ring.
    bool IsCounterClockwise(const std::vector<InterfacePoint>& ring)
    {
        char ccw = 0;
        GEOSCoordSequence* seq = Seq(ring);
        GEOSCoordSeq_isCCW_r(m_ctx, seq, &ccw);
        // The orientation test does not take over the sequence, so it has to be released here.
        GEOSCoordSeq_destroy_r(m_ctx, seq);
        return ccw != 0;
    }

private:
    GEOSContextHandle_t m_ctx;
};

}  // namespace gfunctest
