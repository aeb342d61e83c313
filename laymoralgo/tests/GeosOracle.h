#pragma once
// GEOS as an independent check of the engine's outline answers (tests only).

#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NPolygon.h"

#include <geos_c.h>
#include <gtest/gtest.h>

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
    // Area the two shapes have in common once the common part is shrunk by inset on
    // every side: a film thinner than twice the inset (pieces laid edge on edge within
    // the engine's tolerance) leaves nothing.
    double OverlapBeyond(const NShape& a, const NShape& b, double inset) const
    {
        GEOSGeometry* ga = Polygon(a);
        GEOSGeometry* gb = Polygon(b);
        GEOSGeometry* both = GEOSIntersection_r(m_h, ga, gb);
        double area = 0;
        if (both) {
            GEOSGeometry* core = GEOSBuffer_r(m_h, both, -inset, 4);
            if (core) {
                GEOSArea_r(m_h, core, &area);
                Destroy(core);
            }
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

// Every placed outline inside the marker and no two sharing interior.
// Pieces must keep apart; with a tolerance, pieces that touch edge on edge (lattices are
// learnt touching) pass when what they share is below that area.
inline void ExpectSoundMarker(const NWorld& w, const char* name, double touching = 0)
{
    Geos geos;
    const NPolygon area(w.GetBoundsInst()->GetPlacedBox());
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NShape& a = w.GetInst(i)->GetPlacedOutline();
        EXPECT_TRUE(geos.Within(a, area, 0.01)) << name << ": instance " << i << " leaves the marker";
        for (int j = i + 1; j < w.GetNofInsts(); ++j) {
            const NShape& b = w.GetInst(j)->GetPlacedOutline();
            if (!BoxesOverlap(w.GetInst(i)->GetPlacedBox(), b.BoundingBox()))
                continue;
            const bool meet = touching > 0 ? geos.OverlapArea(a, b) >= touching : geos.InteriorsMeet(a, b);
            EXPECT_FALSE(meet) << name << ": instances " << i << " and " << j << " overlap";
        }
    }
}

}  // namespace laymortest
