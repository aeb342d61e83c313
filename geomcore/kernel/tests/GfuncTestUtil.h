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
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    ~Path()
    {
        for (InterfaceSegment* r : records)
            delete r;
    }
};

inline InterfacePoint Map(const TransMatrix& m, const InterfacePoint& p)
{
    return {m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty};
}

// n + 1 points of the record at equal ratio steps, optionally mapped.
inline std::vector<InterfacePoint> Sample(const InterfaceSegment& r, int n, const TransMatrix* m = nullptr)
{
    std::vector<InterfacePoint> out;
    for (int i = 0; i <= n; ++i) {
        InterfacePoint p = EvaluateAtRatio(r, static_cast<double>(i) / n);
        out.push_back(m ? Map(*m, p) : p);
    }
    return out;
}

// The closed path as one ring of points (each record sampled densely).
inline std::vector<InterfacePoint> Polygonise(const Path& path, int perSegment)
{
    std::vector<InterfacePoint> ring;
    for (const InterfaceSegment* r : path.records) {
        const int n = r->kind == InterfaceKindLine ? 1 : perSegment;
        std::vector<InterfacePoint> pts = Sample(*r, n);
        ring.insert(ring.end(), pts.begin(), pts.end() - 1);
    }
    ring.push_back(ring.front());
    return ring;
}

// GEOS through its re-entrant interface; every geometry is released by the helper.
class Geos {
public:
    Geos() : ctx_(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(ctx_); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    struct Deleter {
        GEOSContextHandle_t ctx;
        void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(ctx, g); }
    };
    using Geom = std::unique_ptr<GEOSGeometry, Deleter>;

    GEOSCoordSequence* Seq(const std::vector<InterfacePoint>& pts)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx_, seq, i, pts[i].x, pts[i].y);
        return seq;
    }
    Geom Polygon(const std::vector<InterfacePoint>& ring)
    {
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx_, Seq(ring));
        return Geom(GEOSGeom_createPolygon_r(ctx_, shell, nullptr, 0), Deleter{ctx_});
    }
    Geom LineString(const std::vector<InterfacePoint>& pts)
    {
        return Geom(GEOSGeom_createLineString_r(ctx_, Seq(pts)), Deleter{ctx_});
    }
    Geom Point(const InterfacePoint& p) { return Geom(GEOSGeom_createPointFromXY_r(ctx_, p.x, p.y), Deleter{ctx_}); }

    double Area(const Geom& g)
    {
        double a = 0.0;
        GEOSArea_r(ctx_, g.get(), &a);
        return a;
    }
    double Length(const Geom& g)
    {
        double l = 0.0;
        GEOSLength_r(ctx_, g.get(), &l);
        return l;
    }
    double Distance(const Geom& a, const Geom& b)
    {
        double d = 0.0;
        GEOSDistance_r(ctx_, a.get(), b.get(), &d);
        return d;
    }
    bool Contains(const Geom& poly, const InterfacePoint& p)
    {
        Geom pt = Point(p);
        return GEOSContains_r(ctx_, poly.get(), pt.get()) == 1;
    }
    // Signed: positive for a counter-clockwise ring.
    bool IsCounterClockwise(const std::vector<InterfacePoint>& ring)
    {
        char ccw = 0;
        GEOSCoordSequence* seq = Seq(ring);
        GEOSCoordSeq_isCCW_r(ctx_, seq, &ccw);
        GEOSCoordSeq_destroy_r(ctx_, seq);
        return ccw != 0;
    }

private:
    GEOSContextHandle_t ctx_;
};

} // namespace gfunctest
