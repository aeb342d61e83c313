// Intersection of two 500-point curved contour paths (every interactive cut and snap
// runs one), and of a line with such a path.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PathIntersection.h"

namespace {

// A closed wavy outline of n curve points round (cx, cy).
std::unique_ptr<CContourPath> WavyOutline(int n, double cx, double cy, double radius, int waves,
                                          double phase)
{
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = radius + 2.0 * std::sin(waves * a + phase);
        x.push_back(cx + r * std::cos(a));
        y.push_back(cy + r * std::sin(a));
    }
    std::vector<int> curves(static_cast<size_t>(n), 1);
    for (int i = 0; i < n; i += 50)
        curves[static_cast<size_t>(i)] = 0;  // a corner every 50 points
    return CContourPath::FromWorld(x, y, 1, curves.data());
}

void BM_IntersectTwoCurvedPaths(benchmark::State& state)
{
    auto a = WavyOutline(500, 0.0, 0.0, 40.0, 12, 0.0);
    auto b = WavyOutline(500, 5.0, 3.0, 38.0, 17, 0.7);
    size_t found = 0;
    for (auto _ : state) {
        CPathIntersection* chain = a->Intersect(*b);
        found = 0;
        for (CPathIntersection* r = chain; r; r = r->Next())
            ++found;
        if (chain)
            chain->DeleteChain();
        benchmark::DoNotOptimize(found);
    }
    state.counters["crossings"] = static_cast<double>(found);
}
BENCHMARK(BM_IntersectTwoCurvedPaths)->Unit(benchmark::kMillisecond);

void BM_IntersectLineWithCurvedPath(benchmark::State& state)
{
    auto a = WavyOutline(500, 0.0, 0.0, 40.0, 12, 0.0);
    for (auto _ : state) {
        CPathIntersection* chain = a->IntersectLine(-50.0, 1.0, 50.0, 7.0);
        if (chain)
            chain->DeleteChain();
        benchmark::DoNotOptimize(chain);
    }
}
BENCHMARK(BM_IntersectLineWithCurvedPath)->Unit(benchmark::kMicrosecond);

}  // namespace
