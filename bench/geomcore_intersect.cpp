// All intersections between two closed 1,000-segment contours (lines, arcs and cubic
// Beziers in turn, wavy rings that cross each other many times), beside GEOS
// intersecting the same contours densified into line strings (densifying not timed).

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

constexpr int kSegments = 1000;
constexpr int kPointsPerCurve = 16;

std::vector<std::unique_ptr<GeomSegment>> MakeRing(double phase, double cx)
{
    auto at = [&](double a) {
        const double r = 100.0 + 6.0 * std::sin(37 * a + phase);
        return InterfacePoint{cx + r * std::cos(a), r * std::sin(a)};
    };
    std::vector<std::unique_ptr<GeomSegment>> ring;
    const double step = 2 * 3.141592653589793 / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        const double a0 = i * step, a1 = (i + 1) * step;
        const InterfacePoint p = at(a0), q = at(a1);
        switch (i % 3) {
        case 0:
            ring.push_back(std::make_unique<TempLine>(p, q));
            break;
        case 1:
            ring.push_back(std::make_unique<TempArc>(p, q, i % 2 ? 0.2 : -0.2));
            break;
        default:
            ring.push_back(std::make_unique<TempBezier3>(p, at(a0 + step / 3) + InterfacePoint{0.3, 0.2},
                                                        at(a0 + 2 * step / 3) - InterfacePoint{0.2, 0.3}, q));
        }
    }
    return ring;
}

void BM_IntersectContours(benchmark::State& state)
{
    auto a = MakeRing(0.0, 0.0), b = MakeRing(1.3, 3.0);
    IntersectionRecord rec[IntersectionCapacity];
    long contacts = 0;
    for (auto _ : state) {
        contacts = 0;
        for (auto& sa : a)
            for (auto& sb : b)
                contacts += IntersectSegments(rec, sa.get(), sb.get(), 1e-4);
        benchmark::DoNotOptimize(contacts);
    }
    state.counters["contacts"] = static_cast<double>(contacts);
}
BENCHMARK(BM_IntersectContours)->Unit(benchmark::kMillisecond);

void BM_GeosIntersectDensified(benchmark::State& state)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    auto line = [&](std::vector<std::unique_ptr<GeomSegment>>& ring) {
        std::vector<InterfacePoint> pts;
        for (auto& s : ring) {
            const int n = s->kind == GeomKindLine ? 1 : kPointsPerCurve;
            for (int i = 0; i < n; ++i)
                pts.push_back(s->EvaluateAtRatio(static_cast<double>(i) / n));
        }
        pts.push_back(pts.front());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, pts[i].x, pts[i].y);
        return GEOSGeom_createLineString_r(ctx, seq);
    };
    auto ra = MakeRing(0.0, 0.0), rb = MakeRing(1.3, 3.0);
    GEOSGeometry* ga = line(ra);
    GEOSGeometry* gb = line(rb);
    int points = 0;
    for (auto _ : state) {
        GEOSGeometry* gi = GEOSIntersection_r(ctx, ga, gb);
        points = GEOSGetNumGeometries_r(ctx, gi);
        GEOSGeom_destroy_r(ctx, gi);
    }
    state.counters["contacts"] = points;
    GEOSGeom_destroy_r(ctx, ga);
    GEOSGeom_destroy_r(ctx, gb);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosIntersectDensified)->Unit(benchmark::kMillisecond);

} // namespace
