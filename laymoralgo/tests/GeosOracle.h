#pragma once
// GEOS as an independent check of the engine's outline answers (tests only).

#include "laymoralgo/geometry/NPolygon.h"

#include <geos_c.h>

namespace laymortest {

class Geos {
public:
    Geos() : h_(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(h_); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    // The shape as a GEOS polygon (outer ring and holes); the caller destroys it.
    GEOSGeometry* Polygon(const laymor::NShape& s) const
    {
        GEOSGeometry* outer = Ring(s.Outer());
        std::vector<GEOSGeometry*> holes;
        for (int i = 0; i < s.HoleCount(); ++i)
            holes.push_back(Ring(s.Hole(i)));
        return GEOSGeom_createPolygon_r(h_, outer, holes.data(), static_cast<unsigned>(holes.size()));
    }
    void Destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(h_, g); }

    // True when the interiors of the two shapes share a point.
    bool InteriorsMeet(const laymor::NShape& a, const laymor::NShape& b) const
    {
        GEOSGeometry* ga = Polygon(a);
        GEOSGeometry* gb = Polygon(b);
        const bool meet = GEOSRelatePattern_r(h_, ga, gb, "T********") == 1;
        Destroy(ga);
        Destroy(gb);
        return meet;
    }
    bool Contains(const laymor::NShape& a, const laymor::NShape& b) const
    {
        GEOSGeometry* ga = Polygon(a);
        GEOSGeometry* gb = Polygon(b);
        const bool c = GEOSContains_r(h_, ga, gb) == 1;
        Destroy(ga);
        Destroy(gb);
        return c;
    }
    bool Within(const laymor::NShape& inner, const laymor::NPolygon& area, double tol) const
    {
        GEOSGeometry* gi = Polygon(inner);
        GEOSGeometry* ga = Polygon(laymor::NShape(area));
        GEOSGeometry* grown = GEOSBuffer_r(h_, ga, tol, 4);
        const bool w = GEOSWithin_r(h_, gi, grown) == 1;
        Destroy(gi);
        Destroy(ga);
        Destroy(grown);
        return w;
    }
    double Area(const laymor::NShape& s) const
    {
        GEOSGeometry* g = Polygon(s);
        double a = 0;
        GEOSArea_r(h_, g, &a);
        Destroy(g);
        return a;
    }

private:
    GEOSGeometry* Ring(const laymor::NPolygon& p) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(p.Count() + 1), 2);
        for (int i = 0; i <= p.Count(); ++i) {
            const laymor::NPos& v = p[i % p.Count()];
            GEOSCoordSeq_setXY_r(h_, seq, static_cast<unsigned>(i), v.x, v.y);
        }
        return GEOSGeom_createLinearRing_r(h_, seq);
    }

    GEOSContextHandle_t h_;
};

}  // namespace laymortest
