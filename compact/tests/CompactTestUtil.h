/*
 * Builds repeatable test shapes as plain point vectors, runs the Minkowski adder on them and
 * measures outcomes by area, length and distance. An outline is closed implicitly: its last point
 * joins its first, and the measures wrap by index modulo the size. Only the GEOS side holds the
 * first point twice; it is added on the way in and dropped on the way out. GEOS geometries are
 * made through one context and must be freed through it before it ends.
 */
#pragma once
// Outlines for Compact's tests (convex, concave, reflex and garment-like, all
// counter-clockwise) and the GEOS measures that judge the results.

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <random>
#include <vector>

#include "compact/minkowski/MinkAdder.h"
#include "geomcore/shared/InterfacePoint.h"

namespace compacttest {

using Outline = std::vector<InterfacePoint>;
constexpr double kPi = 3.14159265358979323846;

inline Outline Square(double x0, double y0, double side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

inline Outline RegularPolygon(int n, double r, double cx = 0.0, double cy = 0.0)
{
    Outline p;
    for (int i = 0; i < n; ++i)
        p.push_back({cx + r * std::cos(2 * kPi * i / n), cy + r * std::sin(2 * kPi * i / n)});
    return p;
}

// A star: every other point pulled in (concave).
inline Outline Star(int tips, double outer, double inner)
{
    Outline p;
    // Even points lie on the outer radius, odd ones on the inner. Star(5, 10, 4) gives 10 points
    // 36 degrees apart, from (10, 0) to radius 4 and back out.
    for (int i = 0; i < 2 * tips; ++i) {
        const double r = i % 2 ? inner : outer;
        p.push_back({r * std::cos(kPi * i / tips), r * std::sin(kPi * i / tips)});
    }
    return p;
}

// A comb: a base bar with upright teeth, right angles only (reflex corners and a
// straight run along the base).
inline Outline Comb(int teeth, double width, double gap, double height)
{
    Outline p;
    const double length = teeth * width + (teeth - 1) * gap;
    p.push_back({0, 0});
    p.push_back({length / 2, 0});  // straight vertex
    p.push_back({length, 0});
    // The teeth go from right to left to keep the outline counter-clockwise. Comb(5, 2, 1.5, 8)
    // has length 16; its last tooth adds (16, 10), (14, 10), then the gap's floor (14, 2), (12.5,
    // 2), and 12.5 is the right side of the next tooth. The first tooth has no gap to its left, so
    // the outline closes from (0, 10) down to (0, 0).
    for (int t = teeth - 1; t >= 0; --t) {
        const double x0 = t * (width + gap), x1 = x0 + width;
        p.push_back({x1, 2 + height});
        p.push_back({x0, 2 + height});
        if (t > 0) {
            p.push_back({x0, 2});
            p.push_back({x0 - gap, 2});
        }
    }
    return p;
}

// A garment-like piece: a star-shaped wavy outline of n points around (cx, cy),
// about size across, with a few shallow notches.
inline Outline GarmentPiece(int n, double size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // The draws are separate initialisers, so they run in this order; reordering them changes the
    // piece each seed gives. The radius factor stays above 1 - 0.18 - 0.05 - 0.03 = 0.74, hence
    // the outline cannot cross itself.
    const double a3 = 0.08 + 0.1 * u(rng), a5 = 0.05 * u(rng), p3 = 6 * u(rng), p5 = 6 * u(rng);
    const double stretch = 0.6 + 0.8 * u(rng);
    Outline p;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        double r = 1.0 + a3 * std::sin(3 * t + p3) + a5 * std::sin(5 * t + p5);
        // With n = 200 every 25th point is pulled in, eight notches in all. The test on n comes
        // first because n / 8 is zero below 8 points and cannot be a divisor.
        if (n >= 40 && i % (n / 8) == 0)
            r -= 0.03;  // a notch
        p.push_back({size / 2 * r * std::cos(t) * stretch, size / 2 * r * std::sin(t)});
    }
    return p;
}

// The array form of the adder with the compaction's tolerance.
inline Outline MinkowskiDifference(const Outline& a, const Outline& b)
{
    std::deque<InterfacePoint> result;
    // The adder gets pointers to both stores before Run, so they are declared ahead of it and
    // outlive it.
    PointDeque points;
    GeomSegmentStore store;
    MinkAdder adder(result, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), 0.001,
                    &points, &store);
    adder.Run();
    return Outline(result.begin(), result.end());
}

inline Outline Moved(const Outline& p, double dx, double dy)
{
    Outline q = p;
    for (InterfacePoint& v : q)
        v.x += dx, v.y += dy;
    return q;
}

inline Outline Reversed(const Outline& p) { return Outline(p.rbegin(), p.rend()); }

// The shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones.
// Square(0, 0, 10) sums 0 + 100 + 100 + 0 and gives 100.
inline double SignedArea(const Outline& p)
{
    double s = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const InterfacePoint &a = p[i], &b = p[(i + 1) % p.size()];
        s += a.x * b.y - a.y * b.x;
    }
    return s / 2.0;
}

inline double Perimeter(const Outline& p)
{
    double s = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i)
        s += std::hypot(p[(i + 1) % p.size()].x - p[i].x, p[(i + 1) % p.size()].y - p[i].y);
    return s;
}

// Installed as both the notice and the error handler, so GEOS prints nothing and a failed call
// shows in its return value alone.
inline void GeosNotice(const char*, ...) {}

// One GEOS context for a test.
struct Geos {
    GEOSContextHandle_t h;
    Geos() : h(GEOS_init_r())
    {
        GEOSContext_setNoticeHandler_r(h, GeosNotice);
        GEOSContext_setErrorHandler_r(h, GeosNotice);
    }
    ~Geos() { GEOS_finish_r(h); }
    // The destructor releases the handle, so a copy would release it a second time.
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    GEOSGeometry* Ring(const Outline& p) const
    {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.size() + 1), 2);
        // The loop runs one past the last point and wraps to the first, because GEOS takes only
        // closed coordinate sequences as linear rings. The outline must not be empty, as its size
        // is the divisor. The ring takes over the sequence.
        for (std::size_t i = 0; i <= p.size(); ++i) {
            const InterfacePoint& v = p[i % p.size()];
            GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(i), v.x, v.y);
        }
        return GEOSGeom_createLinearRing_r(h, s);
    }
    // The polygon takes over its ring, so freeing the polygon is enough.
    GEOSGeometry* Polygon(const Outline& p) const { return GEOSGeom_createPolygon_r(h, Ring(p), nullptr, 0); }
    GEOSGeometry* Point(double x, double y) const { return GEOSGeom_createPointFromXY_r(h, x, y); }
    void Free(GEOSGeometry* g) const { GEOSGeom_destroy_r(h, g); }
    double Area(const GEOSGeometry* g) const
    {
        double a = 0.0;
        GEOSArea_r(h, g, &a);
        return a;
    }
    double Distance(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        double d = 0.0;
        GEOSDistance_r(h, a, b, &d);
        return d;
    }
    // Hausdorff distance of two closed outlines' boundaries: each boundary sampled
    // every step along its edges, each sample's distance to the other boundary.
    double Hausdorff(const Outline& a, const Outline& b, double step = 0.02) const
    {
        // Both directions are needed: a spike on one outline is far from the other, yet samples
        // taken on the other may all lie close to the spiked one.
        return std::max(DirectedHausdorff(a, b, step), DirectedHausdorff(b, a, step));
    }
    double DirectedHausdorff(const Outline& from, const Outline& to, double step) const
    {
        // A ring, not a polygon: a point inside a polygon has distance 0 to it, which would hide a
        // boundary that runs too far inside.
        GEOSGeometry* ring = Ring(to);
        const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, ring);
        double worst = 0.0;
        for (std::size_t i = 0; i < from.size(); ++i) {
            const InterfacePoint& p = from[i];
            const InterfacePoint& q = from[(i + 1) % from.size()];
            // An edge 0.05 long at step 0.02 gets ceil(2.5) = 3 samples. The minimum of 1 keeps a
            // zero-length edge from dividing by zero below. The edge's end is left to the next
            // edge's first sample. Since samples are at most a step apart, the result falls short
            // of the true distance by no more than half a step.
            const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(q.x - p.x, q.y - p.y) / step)));
            for (int k = 0; k < n; ++k) {
                const double t = static_cast<double>(k) / n;
                GEOSGeometry* s = Point(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
                double d = 0.0;
                GEOSPreparedDistance_r(h, prepared, s, &d);
                worst = std::max(worst, d);
                Free(s);
            }
        }
        // The prepared geometry refers to the ring, so it goes first.
        GEOSPreparedGeom_destroy_r(h, prepared);
        Free(ring);
        return worst;
    }
    // The outer ring of a polygon result as an outline (first point not repeated).
    Outline Exterior(const GEOSGeometry* polygon) const
    {
        // The ring and its sequence still belong to the polygon and are not freed here.
        const GEOSGeometry* ring = GEOSGetExteriorRing_r(h, polygon);
        const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(h, ring);
        unsigned n = 0;
        GEOSCoordSeq_getSize_r(h, s, &n);
        Outline p;
        // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty
        // sequence.
        for (unsigned i = 0; i + 1 < n; ++i) {
            InterfacePoint v;
            GEOSCoordSeq_getXY_r(h, s, i, &v.x, &v.y);
            p.push_back(v);
        }
        return p;
    }
};

// The caller owns the points and must delete them; Values copies them out and leaves them alive.
inline std::deque<InterfacePoint*> HeapPoints(const Outline& p)
{
    std::deque<InterfacePoint*> d;
    for (const InterfacePoint& v : p)
        d.push_back(new InterfacePoint(v));
    return d;
}

inline Outline Values(const std::deque<InterfacePoint*>& d)
{
    Outline p;
    for (const InterfacePoint* v : d)
        p.push_back(*v);
    return p;
}

// Pairs of outlines for the sums: convex, concave, reflex and garment pieces.
struct SumCase {
    // Becomes the suffix of the parameterised test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    Outline a, b;
};

inline std::vector<SumCase> SumCases()
{
    return {
        {"squares", Square(0, 0, 10), Square(3, 4, 5)},
        {"convex", RegularPolygon(12, 8, 1, 2), RegularPolygon(7, 5, -3, 1)},
        {"star_square", Star(5, 10, 4), Square(0, 0, 3)},
        {"stars", Star(6, 9, 3), Star(4, 6, 2.5)},
        {"comb_polygon", Comb(5, 2, 1.5, 8), RegularPolygon(9, 1.2)},
        {"combs", Comb(4, 2, 2, 6), Comb(3, 1.5, 2.5, 5)},
        {"garment_20", GarmentPiece(20, 40, 1), GarmentPiece(24, 30, 2)},
        {"garment_200", GarmentPiece(200, 60, 3), GarmentPiece(200, 35, 4)},
        {"garment_2000", GarmentPiece(2000, 80, 5), GarmentPiece(600, 50, 6)},
    };
}

}  // namespace compacttest
