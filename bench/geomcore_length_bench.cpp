// Numerical length of many cubic Beziers, beside GEOS measuring the same curves
// densified into line strings (the densification itself is not timed).

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <vector>

#include "geomcore/kernel/SegmentFunctions.h"

namespace {

constexpr int kCurves = 100000;
// Counts chords, not points: each line string gets 33 points, both curve ends included.
constexpr int kPointsPerCurve = 32;

std::vector<InterfaceSegment> MakeCurves()
{
    std::vector<InterfaceSegment> curves;
    curves.reserve(kCurves);
    for (int i = 0; i < kCurves; ++i) {
        // The angle runs from 0 to about 100 radians, so the starts go round the unit circle
        // nearly 16 times while the control heights vary at other rates. Nothing is random, so
        // both benchmarks measure identical curves.
        const double a = 0.001 * i;
        InterfaceSegment r;
        r.kind = InterfaceKindBezier3;
        r.start = {std::cos(a), std::sin(a)};
        r.control1 = {r.start.x + 1.0, r.start.y + 2.0 * std::sin(3 * a)};
        r.control2 = {r.start.x + 3.0, r.start.y + 2.0 * std::cos(5 * a)};
        // The x offsets 0, 1, 3, 4 increase, so each curve advances steadily in x and cannot loop
        // or form a cusp.
        r.end = {r.start.x + 4.0, r.start.y + 0.5};
        curves.push_back(r);
    }
    return curves;
}

void BM_CalculateLengthCubic(benchmark::State& state)
{
    const std::vector<InterfaceSegment> curves = MakeCurves();
    const double tol = 1e-6;
    for (auto _ : state) {
        double sum = 0.0;
        for (const InterfaceSegment& r : curves)
            sum += CalculateLength(r, tol);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_CalculateLengthCubic)->Unit(benchmark::kMillisecond);

void BM_GeosLengthDensified(benchmark::State& state)
{
    const std::vector<InterfaceSegment> curves = MakeCurves();
    GEOSContextHandle_t ctx = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    lines.reserve(curves.size());
    for (const InterfaceSegment& r : curves) {
        // The line string takes ownership of the sequence, so only the geometries are destroyed at
        // the end.
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, kPointsPerCurve + 1, 2);
        for (int i = 0; i <= kPointsPerCurve; ++i) {
            // The cast keeps the division from truncating: i = 16 gives 0.5, and i = 32 gives
            // exactly 1, the curve's end.
            const InterfacePoint p = EvaluateAtRatio(r, static_cast<double>(i) / kPointsPerCurve);
            GEOSCoordSeq_setXY_r(ctx, seq, i, p.x, p.y);
        }
        lines.push_back(GEOSGeom_createLineString_r(ctx, seq));
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (const GEOSGeometry* g : lines) {
            // GEOS delivers the length through this pointer; the call's return value is only a
            // status.
            double len = 0.0;
            GEOSLength_r(ctx, g, &len);
            sum += len;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
    // The geometries have to go before the context they were created with is finished.
    for (GEOSGeometry* g : lines)
        GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosLengthDensified)->Unit(benchmark::kMillisecond);

}  // namespace
