// Arc and cubic Bezier fitting of digitised garment outlines, 1,000 to 16,000 chords
// (closed, corners at the seams, the digitiser's jitter of a few hundredths of a
// millimetre). Counters: segments out and nanoseconds per input chord; the time per
// chord should stay flat as the chord count grows.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geomcore/fitting/ArcFitting.h"
#include "geomcore/fitting/Bezier3Fitting.h"
#include "geomcore/fitting/tests/FittingTestUtil.h"

namespace {

constexpr double kTolerance = 0.1;

std::vector<InterfacePoint> DigitisedOutline(int chords)
{
    std::vector<InterfacePoint> pts = fittest::GarmentChordPoints(chords);
    // Deterministic jitter; the closing point stays the first.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        pts[i].x += 0.02 * std::sin(12.9898 * static_cast<double>(i));
        pts[i].y += 0.02 * std::cos(78.233 * static_cast<double>(i));
    }
    pts.back() = pts.front();
    return pts;
}

template <class Fit>
void RunFit(benchmark::State& state, Fit fit)
{
    const int chords = static_cast<int>(state.range(0));
    fittest::Path source;
    fittest::AppendChords(source, DigitisedOutline(chords));
    size_t out = 0;
    for (auto _ : state) {
        fittest::Path result;
        fit(source.records, result.records);
        out = result.records.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["segments_out"] = static_cast<double>(out);
    state.counters["ns_per_chord"] =
        benchmark::Counter(static_cast<double>(chords) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FitGarmentArcs(benchmark::State& state)
{
    RunFit(state, [](std::deque<InterfaceSegment*>& in, std::deque<InterfaceSegment*>& out) {
        PolySegmentToPolyArc(in, 1, out, kTolerance, 5.0);
    });
}
BENCHMARK(BM_FitGarmentArcs)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

void BM_FitGarmentCubics(benchmark::State& state)
{
    RunFit(state, [](std::deque<InterfaceSegment*>& in, std::deque<InterfaceSegment*>& out) {
        PolySegmentToPolyBezier3(in, 1, out, kTolerance, 20.0, 0);
    });
}
BENCHMARK(BM_FitGarmentCubics)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace
