// The seam line of a curved contour: a 500-point closed curve graded in 20 sizes of each of
// the two sets (goal 50 ms on one core), linear in points (2,000 points within 4.5 times
// 500), beside GEOS's buffer of the same outline flattened per size (the ratio printed as a
// counter; Basix does more per size, so it is information, not a goal).
//
//   ninja -C build -j3 basix_seam_bench && build/bench/basix_seam_bench
//
// Figures (2027-01-02, shared 15-core machine under other builds): 500 points 37.8 ms (goal
// 50 ms; was 50.5 to 55 ms before a spline piece kept its polynomial's coefficients and its
// length integrals took the plain root of the derivative: the walks by true length for
// the curve tangents in 40 sizes were most of it), 2,000 points 167 ms (4.4 times), 14 to
// 17 times GEOS's buffers.

#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <cmath>
#include <memory>

#include "PeerRatio.h"
#include "basix/base/Contour.h"
#include "basix/seam/Seam.h"

namespace {

constexpr int kSizes = 20;

std::unique_ptr<CBaseCont> WavyOutline(int n)
{
    auto c = std::make_unique<CBaseCont>();
    for (int i = 0; i < n; ++i) {
        const double a = -2 * M_PI * i / n, r = 40 + 2 * std::sin(9 * a);
        CBasePoint p(kSizes, kSizes / 2, kSizes, kSizes / 2);
        p.set_xy(r * std::cos(a), 0.7 * r * std::sin(a));
        p.set_splined(1);
        p.set_grade(i % 25 == 0);
        p.set_seam(1.0);
        p.set_seam_type(100);
        c->append_point(&p, 0, 0);
    }
    for (int i = 0; i < n; ++i) {
        CBasePoint* p = (*c)[i];
        for (int s = 0; s < kSizes; ++s)
            for (int bPar = 0; bPar < 2; ++bPar) {
                const double f = 1 + (s - kSizes / 2) * (bPar ? 0.015 : 0.02);
                p->Set_x(s, p->get_x() * f, bPar);
                p->Set_y(s, p->get_y() * f, bPar);
            }
    }
    return c;
}

void SeamBuffers(GEOSContextHandle_t h, CBaseCont& c)
{
    const int n = c.GetSize();
    for (int bPar = 0; bPar < 2; ++bPar)
        for (int s = 0; s < kSizes; ++s) {
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n + 1), 2);
            for (int i = 0; i <= n; ++i)
                GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), c[i % n]->Get_x(s, bPar),
                                     c[i % n]->Get_y(s, bPar));
            GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
            GEOSGeometry* buffer =
                GEOSBufferWithStyle_r(h, poly, 1.0, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 10);
            benchmark::DoNotOptimize(buffer);
            GEOSGeom_destroy_r(h, buffer);
            GEOSGeom_destroy_r(h, poly);
        }
}

void SeamLine(benchmark::State& state)
{
    auto base = WavyOutline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        benchmark::DoNotOptimize(seam.GetSize());
    }
    GEOSContextHandle_t h = GEOS_init_r();
    state.counters["ratio_to_geos"] = benchpeer::RatioToPeer(
        [&] {
            CBaseCont seam(*base);
            BaseSeam(seam, *base, 1, 0);
        },
        [&] { SeamBuffers(h, *base); });
    GEOS_finish_r(h);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(SeamLine)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
