#pragma once
// The seeded input families of the shape functions' digests: stars, grid pieces
// with shared edges, arcs, crowds and wavy rings. Built with additions,
// multiplications and divisions only (sine by its series), so that the inputs do
// not depend on the standard library.

#include <cmath>
#include <functional>
#include <ostream>

#include "BooleanTestUtil.h"

namespace booltest {

constexpr double kPi = algotest::kPi;

// sin(x) by its Taylor series after reduction to [-pi, pi]; only exact IEEE steps.
inline double Sine(double x)
{
    x -= 2 * kPi * std::nearbyint(x / (2 * kPi));
    const double x2 = x * x;
    double term = 1.0;
    for (int k = 23; k > 1; k -= 2)
        term = 1.0 - term * x2 / (k * (k - 1));
    return x * term;
}
inline double Cosine(double x) { return Sine(x + kPi / 2); }

using PointList = std::vector<InterfacePoint>;

inline PointList Star(algotest::Lcg& rng, double spread)
{
    const double cx = rng.In(0, spread), cy = rng.In(0, spread);
    const int n = 3 + rng.Below(12);
    PointList pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * (i + rng.In(0, 0.8)) / n, r = rng.In(0.5, 3.5);
        pts.push_back({cx + r * Cosine(a), cy + r * Sine(a)});
    }
    return pts;
}

// Rectangles and right triangles on a small integer grid: shared edges and corners.
inline PointList GridPiece(algotest::Lcg& rng)
{
    const double x0 = rng.Below(6), y0 = rng.Below(6), w = 1 + rng.Below(3), h = 1 + rng.Below(3);
    if (rng.Below(2))
        return Rect(x0, y0, x0 + w, y0 + h);
    return {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}};
}

inline PointList WavyRing(int n, double cx, double phase, int waves, double amp)
{
    PointList pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n, r = 1000 + amp * Sine(waves * a + phase);
        pts.push_back({cx + r * Cosine(a), r * Sine(a)});
    }
    return pts;
}

// A polygon whose edges become arcs of small bulge at random.
inline InterfaceContour* Bulged(const PointList& pts, algotest::Lcg& rng)
{
    InterfaceContour* c = Polygon(pts);
    for (InterfaceSegment* s : c->segments) {
        if (rng.Below(3) == 0) {
            s->kind = InterfaceKindArc;
            s->bulge = (rng.Below(5) - 2) * 0.1;
        }
    }
    return c;
}

// A family of input sets: set index from 0, a generator seeded with set + 1.
struct FixtureFamily {
    const char* name;
    int sets;
    std::function<void(Shapes&, algotest::Lcg&, int)> build;
    // Pairs of simple polygons: the area identity holds to rounding. A bulged star
    // may cross itself where two arcs meet at a sharp point, and then it need not.
    bool checkArea;
};

inline void PrintTo(const FixtureFamily& family, std::ostream* os) { *os << family.name; }

inline const FixtureFamily kFixtureFamilies[] = {
    {"Stars", 1000,
     [](Shapes& s, algotest::Lcg& rng, int set) {
         const int k = 2 + rng.Below(4);
         for (int i = 0; i < k; ++i)
             s.Add({Polygon(Star(rng, set % 2 ? 10.0 : 4.0))}, i + 1);
     },
     true},
    {"Grid", 1000,
     [](Shapes& s, algotest::Lcg& rng, int) {
         const int k = 2 + rng.Below(3);
         for (int i = 0; i < k; ++i)
             s.Add({Polygon(GridPiece(rng))}, i + 1);
     },
     true},
    {"Arcs", 400,
     [](Shapes& s, algotest::Lcg& rng, int) {
         const int k = 2 + rng.Below(3);
         for (int i = 0; i < k; ++i)
             s.Add({Bulged(Star(rng, 6.0), rng)}, i + 1);
     },
     false},
    {"Crowds", 16,
     [](Shapes& s, algotest::Lcg& rng, int) {
         for (int i = 0; i < 30; ++i)
             s.Add({Polygon(Star(rng, 30.0))}, i + 1);
     },
     true},
    {"Rings", 4,
     [](Shapes& s, algotest::Lcg&, int set) {
         const int n = set < 2 ? 1000 : 4000;
         s.Add({Polygon(WavyRing(n, 0, 0, 97, 60))}, 1);
         s.Add({Polygon(WavyRing(n, 38.0 + set, 1.3, 96 - set, 60))}, 2);
     },
     true},
};

}  // namespace booltest
