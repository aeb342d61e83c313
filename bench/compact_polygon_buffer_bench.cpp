// PolygonBuffer, as the marker program puts a buffer round its pieces (distance 0.5,
// corner ratio 1.0), on 200 garment outlines of 200 points, beside GEOS's buffer of the
// same outlines with mitre joins limited alike (counter vs_geos: our time over GEOS's,
// alternate rounds in the same run). Building the inputs is not timed.
//
// First figures (2026-12-29, shared machine at a load of about 15): vs_geos 1.08.

#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <vector>

#include "PeerRatio.h"
#include "compact/polygon/PolygonExports.h"
#include "compact/tests/CompactTestUtil.h"

namespace {

using compacttest::Outline;

std::vector<Outline> Pieces()
{
    std::vector<Outline> pieces;
    for (int k = 0; k < 200; ++k)
        pieces.push_back(compacttest::GarmentPiece(200, 20.0 + k % 7, unsigned(k)));
    return pieces;
}

void BM_PolygonBufferBesideGeos(benchmark::State& state)
{
    const std::vector<Outline> pieces = Pieces();
    std::vector<InterfacePoint> array(20000);
    const auto ours = [&] {
        for (const Outline& p : pieces) {
            std::copy(p.begin(), p.end(), array.begin());
            int32_t count = int32_t(p.size());
            InterfacePoint* a = array.data();
            benchmark::DoNotOptimize(PolygonBuffer(&a, &count, int32_t(array.size()), 0.01, 0.5, 1.0));
        }
    };
    compacttest::Geos g;
    std::vector<GEOSGeometry*> polygons;
    for (const Outline& p : pieces)
        polygons.push_back(g.Polygon(p));
    const auto theirs = [&] {
        for (GEOSGeometry* p : polygons) {
            GEOSGeometry* b =
                GEOSBufferWithStyle_r(g.h, p, 0.5, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 1.0);
            g.Free(b);
        }
    };
    double ratio = 0;
    for (auto _ : state)
        ratio = benchpeer::RatioToPeer(ours, theirs);
    state.counters["vs_geos"] = ratio;
    for (GEOSGeometry* p : polygons)
        g.Free(p);
}
BENCHMARK(BM_PolygonBufferBesideGeos)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
