// The Minkowski difference of pairs of garment outlines of 200, 500 and 2,000
// points beside CGAL's Minkowski sum (reduced convolution, Epeck kernel) of the
// same outlines, the second reflected and both snapped to the adder's grid as the
// adder does. Building the inputs is not timed. The counter vs_cgal is our time
// over CGAL's, measured side by side in the same run.

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/minkowski_sum_2.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "PeerRatio.h"
#include "compact/minkowski/MinkAdder.h"

namespace {

// Exact constructions: with the inexact kernel (Epick) CGAL 5.5's search for a
// point inside each face of the arrangement does not end on these outlines.
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using CgalPolygon = CGAL::Polygon_2<Kernel>;
using Outline = std::vector<InterfacePoint>;

constexpr double kPi = 3.14159265358979323846;

// A wavy star-shaped piece about size across, with shallow notches.
Outline GarmentPiece(int n, double size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double a3 = 0.08 + 0.1 * u(rng), a5 = 0.05 * u(rng), p3 = 6 * u(rng), p5 = 6 * u(rng);
    const double stretch = 0.6 + 0.8 * u(rng);
    Outline p;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        double r = 1.0 + a3 * std::sin(3 * t + p3) + a5 * std::sin(5 * t + p5);
        if (i % (n / 8) == 0)
            r -= 0.03;
        p.push_back({size / 2 * r * std::cos(t) * stretch, size / 2 * r * std::sin(t)});
    }
    return p;
}

CgalPolygon Snapped(const Outline& p, double sign)
{
    CgalPolygon q;
    for (const InterfacePoint& v : p) {
        const Kernel::Point_2 s(MinkAdder::Snap(sign * v.x, 0.0011), MinkAdder::Snap(sign * v.y, 0.0011));
        if (q.is_empty() || *(q.vertices_end() - 1) != s)
            q.push_back(s);
    }
    return q;
}

std::size_t Ours(const Outline& a, const Outline& b)
{
    std::deque<InterfacePoint> result;
    PointDeque points;
    GeomSegmentStore store;
    MinkAdder adder(result, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), 0.001,
                    &points, &store);
    adder.Run();
    return result.size();
}

std::size_t Cgal(const CgalPolygon& a, const CgalPolygon& b)
{
    return CGAL::minkowski_sum_2(a, b).outer_boundary().size();
}

void BM_MinkowskiSub(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Outline a = GarmentPiece(n, 80, 5), b = GarmentPiece(n, 50, 6);
    for (auto _ : state)
        benchmark::DoNotOptimize(Ours(a, b));
    const CgalPolygon ca = Snapped(a, 1.0), cb = Snapped(b, -1.0);
    state.counters["vs_cgal"] = benchpeer::RatioToPeer([&] { benchmark::DoNotOptimize(Ours(a, b)); },
                                                       [&] { benchmark::DoNotOptimize(Cgal(ca, cb)); });
}
BENCHMARK(BM_MinkowskiSub)->Arg(200)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
