// Picking on the board: nearest point and inside test on a 1,000-point curved path, as
// every mouse move asks them (caches warm, query points spread over the path's box).
// Peer: GEOS on the same path flattened (each segment at eight points, 8,001 polyline
// points; flattening not timed), its prepared geometry asked for the nearest points and
// for containment of the same 64 query points; vs_geos is our time over GEOS's for the 64
// queries, from alternate rounds of both in the same run (medians). GEOS works on the
// polyline, the path on its curves.
//
// Last figures (2026-12-19, shared machine at a load of about 10): a nearest point 101 us,
// an inside test 182 us, the polygon's inside test 97 us; vs_geos 12.8 for the nearest
// points and 182 for the inside test (GEOS's prepared polygon answers from its index in
// about a microsecond; ours walks the curve segments). Both agree on all 64 points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/PathGeosPeer.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PathPolygon.h"

namespace {

// A wavy closed outline of 1,000 curve points, radius 50 cm.
std::unique_ptr<CContourPath> WavyPath()
{
    std::vector<double> x, y;
    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        const double a = -2.0 * std::numbers::pi * i / n;
        const double r = 50.0 + 3.0 * std::sin(12.0 * a);
        x.push_back(r * std::cos(a));
        y.push_back(r * std::sin(a));
    }
    std::vector<int> flags(static_cast<size_t>(n), 1);
    return CContourPath::FromWorld(x, y, 1, flags.data());
}

struct Board {
    Board()
    {
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, 2000, 1500);
        BoardViewState().ViewTransform.SetWorldWindow(-60.0, -60.0, 60.0, 60.0, 1);
    }
};

std::vector<std::pair<double, double>> Queries()
{
    std::vector<std::pair<double, double>> q;
    for (int i = 0; i < 64; ++i) {
        const double a = 0.37 * i;
        const double r = 20.0 + (i % 8) * 5.0;
        q.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return q;
}

void BM_NearestPoint(benchmark::State& state)
{
    Board board;
    auto path = WavyPath();
    const auto queries = Queries();
    path->NearestPoint(0.0, 0.0);  // build the caches once
    size_t k = 0;
    for (auto _ : state) {
        const auto& q = queries[k++ % queries.size()];
        int segment = 0;
        benchmark::DoNotOptimize(path->NearestPoint(q.first, q.second, &segment));
    }
}
BENCHMARK(BM_NearestPoint)->Unit(benchmark::kMicrosecond);

// The 64 queries through both, for the ratio.
void BM_NearestPointBesideGeos(benchmark::State& state)
{
    Board board;
    auto path = WavyPath();
    const auto queries = Queries();
    path->NearestPoint(0.0, 0.0);
    benchpeer::GeosPeer peer;
    GEOSContextHandle_t ctx = peer.Context();
    const GEOSGeometry* line = peer.Flattened(*path);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx, line);
    std::vector<GEOSGeometry*> points;
    for (const auto& q : queries)
        points.push_back(GEOSGeom_createPointFromXY_r(ctx, q.first, q.second));
    const auto ours = [&] {
        for (const auto& q : queries) {
            int segment = 0;
            benchmark::DoNotOptimize(path->NearestPoint(q.first, q.second, &segment));
        }
    };
    const auto theirs = [&] {
        for (GEOSGeometry* p : points) {
            GEOSCoordSequence* nearest = GEOSPreparedNearestPoints_r(ctx, prepared, p);
            benchmark::DoNotOptimize(nearest);
            GEOSCoordSeq_destroy_r(ctx, nearest);
        }
    };
    double ratio = 0;
    for (auto _ : state)
        ratio = benchpeer::RatioToPeer(ours, theirs);
    state.counters["vs_geos"] = ratio;
    for (GEOSGeometry* p : points)
        GEOSGeom_destroy_r(ctx, p);
    GEOSPreparedGeom_destroy_r(ctx, prepared);
}
BENCHMARK(BM_NearestPointBesideGeos)->Unit(benchmark::kMillisecond);

void BM_ContainsPoint(benchmark::State& state)
{
    Board board;
    auto path = WavyPath();
    const auto queries = Queries();
    path->ContainsPoint(0.0, 0.0, 0.0, 0.0);
    size_t k = 0;
    for (auto _ : state) {
        const auto& q = queries[k++ % queries.size()];
        benchmark::DoNotOptimize(path->ContainsPoint(q.first, q.second, 0.0, 0.0));
    }
}
BENCHMARK(BM_ContainsPoint)->Unit(benchmark::kMicrosecond);

void BM_ContainsPointBesideGeos(benchmark::State& state)
{
    Board board;
    auto path = WavyPath();
    const auto queries = Queries();
    path->ContainsPoint(0.0, 0.0, 0.0, 0.0);
    benchpeer::GeosPeer peer;
    GEOSContextHandle_t ctx = peer.Context();
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx, peer.Polygon(*path));
    std::vector<GEOSGeometry*> points;
    int agree = 0;
    for (const auto& q : queries) {
        points.push_back(GEOSGeom_createPointFromXY_r(ctx, q.first, q.second));
        agree += (GEOSPreparedContains_r(ctx, prepared, points.back()) == 1) ==
                 (path->ContainsPoint(q.first, q.second, 0.0, 0.0) != 0);
    }
    const auto ours = [&] {
        for (const auto& q : queries)
            benchmark::DoNotOptimize(path->ContainsPoint(q.first, q.second, 0.0, 0.0));
    };
    const auto theirs = [&] {
        for (const GEOSGeometry* p : points)
            benchmark::DoNotOptimize(GEOSPreparedContains_r(ctx, prepared, p));
    };
    double ratio = 0;
    for (auto _ : state)
        ratio = benchpeer::RatioToPeer(ours, theirs);
    state.counters["vs_geos"] = ratio;
    state.counters["agree"] = agree;
    for (GEOSGeometry* p : points)
        GEOSGeom_destroy_r(ctx, p);
    GEOSPreparedGeom_destroy_r(ctx, prepared);
}
BENCHMARK(BM_ContainsPointBesideGeos)->Unit(benchmark::kMillisecond);

void BM_PolygonContainsPoint(benchmark::State& state)
{
    Board board;
    auto path = WavyPath();
    const CPathPolygon polygon(*path, 0.5);
    const auto queries = Queries();
    size_t k = 0;
    for (auto _ : state) {
        const auto& q = queries[k++ % queries.size()];
        benchmark::DoNotOptimize(polygon.ContainsPoint(q.first, q.second, 0.05));
    }
}
BENCHMARK(BM_PolygonContainsPoint)->Unit(benchmark::kMicrosecond);

// The first query on a fresh path: builds the curve piece and segments.
void BM_NearestPointCold(benchmark::State& state)
{
    Board board;
    for (auto _ : state) {
        state.PauseTiming();
        auto path = WavyPath();
        state.ResumeTiming();
        benchmark::DoNotOptimize(path->NearestPoint(30.0, 10.0));
    }
}
BENCHMARK(BM_NearestPointCold)->Unit(benchmark::kMicrosecond);

}  // namespace
