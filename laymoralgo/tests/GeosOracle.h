#pragma once
// GEOS as an independent check of the engine's outline answers (tests only).

#include "laymoralgo/geometry/NPolygon.h"

#include <geos_c.h>

namespace laymortest {

class Geos {
public:
    Geos() : m_h(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(m_h); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    // The shape as a GEOS polygon (outer ring and holes); the caller destroys it.
    GEOSGeometry* Polygon(const NShape& s) const
    {
        GEOSGeometry* outer = Ring(s.Outer());
        std::vector<GEOSGeometry*> holes;
        for (int i = 0; i < s.HoleCount(); ++i)
            holes.push_back(Ring(s.Hole(i)));
        return GEOSGeom_createPolygon_r(m_h, outer, holes.data(), static_cast<unsigned>(holes.size()));
    }
    void Destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(m_h, g); }

    // True when the interiors of the two shapes share a point.
    bool InteriorsMeet(const NShape& a, const NShape& b) const
    {
        GEOSGeometry* ga = Polygon(a);
        GEOSGeometry* gb = Polygon(b);
        const bool meet = GEOSRelatePattern_r(m_h, ga, gb, "T********") == 1;
        Destroy(ga);
        Destroy(gb);
        return meet;
    }
    bool Contains(const NShape& a, const NShape& b) const
    {
        GEOSGeometry* ga = Polygon(a);
        GEOSGeometry* gb = Polygon(b);
        const bool c = GEOSContains_r(m_h, ga, gb) == 1;
        Destroy(ga);
        Destroy(gb);
        return c;
    }
    bool Within(const NShape& inner, const NPolygon& area, double tol) const
    {
        GEOSGeometry* gi = Polygon(inner);
        GEOSGeometry* ga = Polygon(NShape(area));
        GEOSGeometry* grown = GEOSBuffer_r(m_h, ga, tol, 4);
        const bool w = GEOSWithin_r(m_h, gi, grown) == 1;
        Destroy(gi);
        Destroy(ga);
        Destroy(grown);
        return w;
    }
    // Area the two shapes have in common.
    double OverlapArea(const NShape& a, const NShape& b) const
    {
        GEOSGeometry* ga = Polygon(a);
        GEOSGeometry* gb = Polygon(b);
        GEOSGeometry* both = GEOSIntersection_r(m_h, ga, gb);
        double area = 0;
        if (both) {
            GEOSArea_r(m_h, both, &area);
            Destroy(both);
        }
        Destroy(ga);
        Destroy(gb);
        return area;
    }
    double Area(const NShape& s) const
    {
        GEOSGeometry* g = Polygon(s);
        double a = 0;
        GEOSArea_r(m_h, g, &a);
        Destroy(g);
        return a;
    }

private:
    GEOSGeometry* Ring(const NPolygon& p) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_h, static_cast<unsigned>(p.Count() + 1), 2);
        for (int i = 0; i <= p.Count(); ++i) {
            const NPos& v = p[i % p.Count()];
            GEOSCoordSeq_setXY_r(m_h, seq, static_cast<unsigned>(i), v.x, v.y);
        }
        return GEOSGeom_createLinearRing_r(m_h, seq);
    }

    GEOSContextHandle_t m_h;
};

}  // namespace laymortest
