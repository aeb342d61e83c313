#pragma once
// Shape builders and measures for the boolean tests: shapes of lines, arcs and
// Beziers made from point lists, polygonised into GEOS geometries for the oracle.

#include <geos_c.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "../../kernel/tests/GfuncTestUtil.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentFunctions.h"

namespace booltest {

using gfunctest::Arc;
using gfunctest::Cubic;
using gfunctest::Line;

// A contour of the given records (closed).
inline InterfaceContour* Contour(std::initializer_list<InterfaceSegment> records)
{
    auto* c = new InterfaceContour;
    c->closed = 1;
    for (const InterfaceSegment& r : records)
        c->segments.push_back(new InterfaceSegment(r));
    return c;
}

inline InterfaceContour* Polygon(const std::vector<InterfacePoint>& pts)
{
    auto* c = new InterfaceContour;
    c->closed = 1;
    for (std::size_t i = 0; i < pts.size(); ++i)
        c->segments.push_back(new InterfaceSegment(Line(pts[i], pts[(i + 1) % pts.size()])));
    return c;
}

inline std::vector<InterfacePoint> Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Owns the shapes it hands out.
struct Shapes {
    std::deque<InterfaceShape*> list;
    Shapes() = default;
    Shapes(const Shapes&) = delete;
    Shapes& operator=(const Shapes&) = delete;
    ~Shapes() { AlgoShapesDelete(list); }
    InterfaceShape& Add(std::initializer_list<InterfaceContour*> contours, intptr_t tag = 0, int simple = 1)
    {
        auto* s = new InterfaceShape;
        for (InterfaceContour* c : contours)
            s->contours.push_back(c);
        s->tag = reinterpret_cast<void*>(tag);
        s->simple = simple;
        list.push_back(s);
        return *s;
    }
};

// The contour as a ring of points (arcs and Beziers sampled densely).
inline std::vector<InterfacePoint> Ring(const InterfaceContour& c, int perCurve = 64)
{
    std::vector<InterfacePoint> ring;
    for (const InterfaceSegment* s : c.segments) {
        const int n = s->kind == InterfaceKindLine ? 1 : perCurve;
        for (int i = 0; i < n; ++i)
            ring.push_back(EvaluateAtRatio(*s, static_cast<double>(i) / n));
    }
    if (!ring.empty())
        ring.push_back(ring.front());
    return ring;
}

// Signed area of a contour of lines and arcs, exact (counter-clockwise positive).
inline double ContourSignedArea(const InterfaceContour& c)
{
    double area = 0.0;
    for (const InterfaceSegment* s : c.segments) {
        area += 0.5 * (s->start.x * s->end.y - s->end.x * s->start.y);
        if (s->kind == InterfaceKindArc && s->bulge != 0.0) {
            const double sweep = -4.0 * std::atan(s->bulge);
            const double chord = std::hypot(s->end.x - s->start.x, s->end.y - s->start.y);
            const double r = chord / (2.0 * std::fabs(std::sin(sweep / 2.0)));
            area += 0.5 * r * r * (sweep - std::sin(sweep));
        } else if (s->kind != InterfaceKindLine) {
            const std::vector<InterfacePoint> pts = gfunctest::Sample(*s, 256);
            for (std::size_t i = 1; i < pts.size(); ++i)
                area += 0.5 * (pts[i - 1].x * pts[i].y - pts[i].x * pts[i - 1].y);
            area -= 0.5 * (s->start.x * s->end.y - s->end.x * s->start.y);
        }
    }
    return area;
}

// Area of a result shape: the outer loop less its holes (outer loops run clockwise).
inline double ShapeArea(const InterfaceShape& s)
{
    double area = 0.0;
    for (const InterfaceContour* c : s.contours)
        area -= ContourSignedArea(*c);
    return area;
}

inline double TotalArea(const std::deque<InterfaceShape*>& shapes, std::size_t from = 0)
{
    double a = 0.0;
    for (std::size_t i = from; i < shapes.size(); ++i)
        a += ShapeArea(*shapes[i]);
    return a;
}

// Even-odd membership of a point in a shape (sampled contours).
inline bool Inside(const InterfaceShape& s, const InterfacePoint& p)
{
    bool in = false;
    for (const InterfaceContour* c : s.contours) {
        const std::vector<InterfacePoint> ring = Ring(*c);
        for (std::size_t i = 1; i < ring.size(); ++i) {
            const InterfacePoint& a = ring[i - 1];
            const InterfacePoint& b = ring[i];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                in = !in;
        }
    }
    return in;
}

inline int CountInside(const std::deque<InterfaceShape*>& shapes, const InterfacePoint& p,
                       std::size_t from = 0)
{
    int n = 0;
    for (std::size_t i = from; i < shapes.size(); ++i)
        n += Inside(*shapes[i], p) ? 1 : 0;
    return n;
}

// Shapes loaded as GeomShapeRecords for driving the operation objects directly.
struct Loaded {
    PointDeque points;
    GeomSegmentStore store;
    std::deque<GeomShapeRecord*> records;
    Shapes shapes;
    Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded()
    {
        for (GeomShapeRecord* r : records)
            delete r;
    }
    void Add(const std::vector<InterfaceContour*>& contours)
    {
        InterfaceShape& s = shapes.Add({});
        s.contours.assign(contours.begin(), contours.end());
        auto rec = std::make_unique<GeomShapeRecord>();
        LoadShapeContours(&s, rec.get(), &points, nullptr, 0.001, 1);
        records.push_back(rec.release());
    }
};

}  // namespace booltest
