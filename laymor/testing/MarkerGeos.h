#pragma once
// GEOS as the outside check of the marker model's geometry (tests only): outlines as
// polygons (with a hole), lines, and the measures the checks compare.

#include <geos_c.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"

namespace laymortest {

class MarkerGeos {
public:
    MarkerGeos() : h_(GEOS_init_r()) {}
    ~MarkerGeos() { GEOS_finish_r(h_); }
    MarkerGeos(const MarkerGeos&) = delete;
    MarkerGeos& operator=(const MarkerGeos&) = delete;

    GEOSGeometry* Ring(const std::vector<InterfacePoint>& p) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(p.size() + 1), 2);
        for (std::size_t i = 0; i <= p.size(); ++i)
            GEOSCoordSeq_setXY_r(h_, seq, static_cast<unsigned>(i), p[i % p.size()].x, p[i % p.size()].y);
        return GEOSGeom_createLinearRing_r(h_, seq);
    }
    // The outline as a polygon, with one hole when given; the caller destroys it.
    GEOSGeometry* Polygon(const std::vector<InterfacePoint>& shell,
                          const std::vector<InterfacePoint>* hole = nullptr) const
    {
        GEOSGeometry* holes[1] = {hole != nullptr ? Ring(*hole) : nullptr};
        return GEOSGeom_createPolygon_r(h_, Ring(shell), hole != nullptr ? holes : nullptr,
                                        hole != nullptr ? 1 : 0);
    }
    GEOSGeometry* Line(const InterfacePoint& a, const InterfacePoint& b) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, 2, 2);
        GEOSCoordSeq_setXY_r(h_, seq, 0, a.x, a.y);
        GEOSCoordSeq_setXY_r(h_, seq, 1, b.x, b.y);
        return GEOSGeom_createLineString_r(h_, seq);
    }
    // The union of the two, which are destroyed.
    GEOSGeometry* Union(GEOSGeometry* a, GEOSGeometry* b) const
    {
        GEOSGeometry* u = GEOSUnion_r(h_, a, b);
        Destroy(a);
        Destroy(b);
        return u;
    }
    GEOSGeometry* Boundary(const GEOSGeometry* g) const { return GEOSBoundary_r(h_, g); }
    // The outline grown by the distance with round joins; the caller destroys it.
    GEOSGeometry* Buffer(const GEOSGeometry* g, double distance) const
    {
        return GEOSBuffer_r(h_, g, distance, 32);
    }
    bool IsValid(const GEOSGeometry* g) const { return GEOSisValid_r(h_, g) == 1; }
    double Area(const GEOSGeometry* g) const
    {
        double a = 0;
        GEOSArea_r(h_, g, &a);
        return a;
    }
    double Length(const GEOSGeometry* g) const
    {
        double l = 0;
        GEOSLength_r(h_, g, &l);
        return l;
    }
    // An outline that crosses itself (a piece of the sharp sample does) is taken as the
    // area GEOS makes valid of it; an intersection GEOS cannot make at all is infinite, so
    // that a check of it fails rather than passes.
    double IntersectionArea(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        GEOSGeometry* i = GEOSIntersection_r(h_, a, b);
        if (i == nullptr) {
            GEOSGeometry* va = GEOSMakeValid_r(h_, a);
            GEOSGeometry* vb = GEOSMakeValid_r(h_, b);
            if (va != nullptr && vb != nullptr)
                i = GEOSIntersection_r(h_, va, vb);
            Destroy(va);
            Destroy(vb);
        }
        if (i == nullptr)
            return std::numeric_limits<double>::infinity();
        const double area = Area(i);
        Destroy(i);
        return area;
    }
    double IntersectionLength(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        GEOSGeometry* i = GEOSIntersection_r(h_, a, b);
        const double length = Length(i);
        Destroy(i);
        return length;
    }
    double Distance(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        double d = 0;
        GEOSDistance_r(h_, a, b, &d);
        return d;
    }
    bool Contains(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        return GEOSContains_r(h_, a, b) == 1;
    }
    // The same two for a point.
    double Distance(const GEOSGeometry* g, double x, double y) const
    {
        GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h_, x, y);
        const double d = Distance(g, p);
        Destroy(p);
        return d;
    }
    bool ContainsPoint(const GEOSGeometry* g, double x, double y) const
    {
        GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h_, x, y);
        const bool inside = Contains(g, p);
        Destroy(p);
        return inside;
    }
    void Bounds(const GEOSGeometry* g, double* x0, double* y0, double* x1, double* y1) const
    {
        GEOSGeom_getXMin_r(h_, g, x0);
        GEOSGeom_getYMin_r(h_, g, y0);
        GEOSGeom_getXMax_r(h_, g, x1);
        GEOSGeom_getYMax_r(h_, g, y1);
    }
    void Destroy(GEOSGeometry* g) const
    {
        if (g != nullptr)
            GEOSGeom_destroy_r(h_, g);
    }
    // The area where the outlines overlap, pair by pair.
    double OverlapArea(const std::vector<std::vector<InterfacePoint>>& outlines) const
    {
        std::vector<GEOSGeometry*> shapes;
        for (const auto& o : outlines)
            shapes.push_back(Polygon(o));
        double total = 0.0;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            for (std::size_t j = i + 1; j < shapes.size(); ++j)
                total += IntersectionArea(shapes[i], shapes[j]);
        for (GEOSGeometry* g : shapes)
            Destroy(g);
        return total;
    }

    // The largest overlap of two of the outlines; outlines that touch themselves (pointed
    // pieces shot tip to tip) are made valid first, so that GEOS measures them.
    double LargestOverlap(const std::vector<std::vector<InterfacePoint>>& outlines) const
    {
        std::vector<GEOSGeometry*> shapes;
        for (const auto& o : outlines) {
            GEOSGeometry* polygon = Polygon(o);
            shapes.push_back(GEOSMakeValid_r(h_, polygon));
            Destroy(polygon);
        }
        double worst = 0.0;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            for (std::size_t j = i + 1; j < shapes.size(); ++j)
                if (shapes[i] != nullptr && shapes[j] != nullptr)
                    if (GEOSGeometry* both = GEOSIntersection_r(h_, shapes[i], shapes[j])) {
                        worst = std::max(worst, Area(both));
                        Destroy(both);
                    }
        for (GEOSGeometry* g : shapes)
            Destroy(g);
        return worst;
    }

private:
    GEOSContextHandle_t h_;
};

}  // namespace laymortest
