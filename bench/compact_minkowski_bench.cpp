// The Minkowski difference of pairs of garment outlines of 200, 500 and 2,000
// points beside CGAL's Minkowski sum (reduced convolution, Epeck kernel) of the
// same outlines, the second reflected and both snapped to the adder's grid as the
// adder does. Building the inputs is not timed. The counter vs_cgal is our time
// over CGAL's, measured side by side in the same run.
//
// First figures (2026-12-29, shared machine at a load of about 19): 200 points
// 1.70 ms, vs_cgal 0.099; 500 points 7.1 ms, vs_cgal 0.057; 2,000 points 82 ms,
// vs_cgal 0.009 (CGAL with exact constructions takes about 9 s there).
//
// The pairing read from angle-sorted directions instead of every edge at every vertex
// (2026-12-29, old and new binaries side by side, load about 25, medians of three):
// 200 points 2.15 -> 2.45 ms (noise), vs_cgal 0.079 -> 0.080; 500 points 11.0 -> 8.8 ms,
// vs_cgal 0.049 -> 0.048; 2,000 points 66 -> 43 ms (CPU 46 -> 37 ms), vs_cgal 0.0085 ->
// 0.0085 (CGAL's own time varies more than ours changes). From 200 to 2,000 points the
// convolution grows 17.9 times (1,175 to 21,022 pairs) and the sum's time 17 times
// (before: 31 times). The pairing alone: 0.17 -> 0.08 ms, 1.1 -> 0.28 ms, 7.3 -> 1.3 ms;
// BM_ConvolutionPairs keeps about 40 to 70 ns per pair up to 8,000 points.

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/minkowski_sum_2.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "PeerRatio.h"
#include "compact/minkowski/ConvolutionPairs.h"
#include "compact/minkowski/MinkAdder.h"
#include "compact/tests/CompactTestUtil.h"

namespace {

// Exact constructions: with the inexact kernel (Epick) CGAL 5.5's search for a
// point inside each face of the arrangement does not end on these outlines.
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using CgalPolygon = CGAL::Polygon_2<Kernel>;
using compacttest::Outline;

using compacttest::GarmentPiece;
using compacttest::MinkowskiDifference;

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

std::size_t Ours(const Outline& a, const Outline& b) { return MinkowskiDifference(a, b).size(); }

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

// The pairing of the reduced convolution alone, both ways, on the snapped outlines:
// its time per pair (counter per_pair, seconds) stays flat as the outlines grow.
void BM_ConvolutionPairs(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Outline a = GarmentPiece(n, 80, 5), b = GarmentPiece(n, 50, 6);
    for (InterfacePoint& v : a)
        v = {MinkAdder::Snap(v.x, 0.0011), MinkAdder::Snap(v.y, 0.0011)};
    for (InterfacePoint& v : b)
        v = {MinkAdder::Snap(-v.x, 0.0011), MinkAdder::Snap(-v.y, 0.0011)};
    std::size_t pairs = 0;
    for (auto _ : state) {
        pairs = ReducedConvolutionPairs(a, b).size() + ReducedConvolutionPairs(b, a).size();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["per_pair"] =
        benchmark::Counter(static_cast<double>(pairs),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvolutionPairs)->Arg(200)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
