#pragma once
// Result shapes as GEOS geometries, for the tests that judge areas and points by GEOS.

#include <deque>
#include <vector>

#include "BooleanTestUtil.h"

namespace booltest {

using Geom = gfunctest::Geos::Geom;

struct Oracle {
    GEOSContextHandle_t ctx = GEOS_init_r();
    ~Oracle() { GEOS_finish_r(ctx); }
    Geom Own(GEOSGeometry* g) { return Geom(g, gfunctest::Geos::Deleter{ctx}); }
    GEOSCoordSequence* Seq(const std::vector<InterfacePoint>& pts)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, pts[i].x, pts[i].y);
        return seq;
    }
    // First contour the shell, the others holes.
    Geom Shape(const InterfaceShape& s)
    {
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx, Seq(Ring(*s.contours[0], 1024)));
        std::vector<GEOSGeometry*> holes;
        for (std::size_t i = 1; i < s.contours.size(); ++i)
            holes.push_back(GEOSGeom_createLinearRing_r(ctx, Seq(Ring(*s.contours[i], 1024))));
        return Own(GEOSGeom_createPolygon_r(ctx, shell, holes.data(), static_cast<unsigned>(holes.size())));
    }
    // Every shape of the list, as one multipolygon (the shapes do not overlap).
    Geom Shapes(const std::deque<InterfaceShape*>& shapes)
    {
        std::vector<GEOSGeometry*> parts;
        for (const InterfaceShape* s : shapes)
            parts.push_back(Shape(*s).release());
        return Own(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, parts.data(),
                                               static_cast<unsigned>(parts.size())));
    }
    double Area(const Geom& g)
    {
        double a = 0.0;
        GEOSArea_r(ctx, g.get(), &a);
        return a;
    }
    // Clearly inside (1), clearly outside (0), or too close to the boundary (-1).
    int Where(const Geom& g, const InterfacePoint& p)
    {
        if (GEOSisEmpty_r(ctx, g.get()))
            return 0;
        Geom pt = Own(GEOSGeom_createPointFromXY_r(ctx, p.x, p.y));
        Geom border = Own(GEOSBoundary_r(ctx, g.get()));
        if (!border)
            return -1;
        double d = 0.0;
        GEOSDistance_r(ctx, border.get(), pt.get(), &d);
        if (d < 1e-3)
            return -1;
        return GEOSContains_r(ctx, g.get(), pt.get()) == 1 ? 1 : 0;
    }
};

}  // namespace booltest
