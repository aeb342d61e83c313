#pragma once
// GEOS beside the pattern program's paths in the benchmarks: a path flattened into a
// GEOS line string or polygon (each segment at eight points, flattening not timed), and
// the ratio of our time to the peer's from alternate rounds of both.

#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/PeerRatio.h"
#include "misc/Point.h"
#include "patrona/piece/ContourPath.h"

namespace benchpeer {

// GEOS with the paths as line strings of their flattened polylines.
class GeosPeer {
public:
    GeosPeer() : ctx(GEOS_init_r()) {}
    GeosPeer(const GeosPeer&) = delete;
    GeosPeer& operator=(const GeosPeer&) = delete;
    ~GeosPeer()
    {
        for (GEOSGeometry* g : made)
            GEOSGeom_destroy_r(ctx, g);
        GEOS_finish_r(ctx);
    }

    // The path's polyline: each segment (straight or a span of its curve) at eight
    // evenly spaced fractions, closed on its first point for a closed path.
    const GEOSGeometry* Flattened(CContourPath& path, size_t* points = nullptr)
    {
        constexpr int kPerSegment = 8;
        std::vector<Cpoint_type> flat;
        const int n = path.GetCount();
        for (int i = 0; i < (path.IsClosed() ? n : n - 1); ++i) {
            const CCurveSegment* segment = path.GetCurveSegment(i);
            for (int k = 0; k < kPerSegment; ++k) {
                double x = 0.0, y = 0.0;
                segment->PointAtFraction(static_cast<double>(k) / kPerSegment, &x, &y);
                flat.emplace_back(x, y);
            }
        }
        if (!path.IsClosed() && n > 0)
            flat.emplace_back(path.GetX(n - 1), path.GetY(n - 1));
        if (path.IsClosed() && !flat.empty())
            flat.push_back(flat.front());
        if (points)
            *points = flat.size();
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(flat.size()), 2);
        for (unsigned i = 0; i < flat.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, flat[i].x, flat[i].y);
        return Keep(GEOSGeom_createLineString_r(ctx, seq));
    }
    // The closed path's polyline as a polygon's shell.
    const GEOSGeometry* Polygon(CContourPath& path)
    {
        const GEOSGeometry* line = Flattened(path);
        GEOSCoordSequence* seq = GEOSCoordSeq_clone_r(ctx, GEOSGeom_getCoordSeq_r(ctx, line));
        GEOSGeometry* ring = GEOSGeom_createLinearRing_r(ctx, seq);
        return Keep(GEOSGeom_createPolygon_r(ctx, ring, nullptr, 0));
    }
    GEOSContextHandle_t Context() const { return ctx; }
    const GEOSGeometry* Line(double x0, double y0, double x1, double y1)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 2, 2);
        GEOSCoordSeq_setXY_r(ctx, seq, 0, x0, y0);
        GEOSCoordSeq_setXY_r(ctx, seq, 1, x1, y1);
        return Keep(GEOSGeom_createLineString_r(ctx, seq));
    }
    // The points where the two cross.
    int Crossings(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        GEOSGeometry* meet = GEOSIntersection_r(ctx, a, b);
        const int n = meet ? GEOSGetNumGeometries_r(ctx, meet) : -1;
        if (meet)
            GEOSGeom_destroy_r(ctx, meet);
        return n;
    }

private:
    const GEOSGeometry* Keep(GEOSGeometry* g)
    {
        made.push_back(g);
        return g;
    }
    GEOSContextHandle_t ctx;
    std::vector<GEOSGeometry*> made;
};

}  // namespace benchpeer
