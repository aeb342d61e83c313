// All intersections between two closed 1,000-segment contours (lines, arcs and cubic
// Beziers in turn, wavy rings that cross each other many times), beside GEOS
// intersecting the same contours densified into line strings (densifying not timed).
// The counter vs_geos is our time over GEOS's, measured side by side in the same run.

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "geomcore/kernel/ContourIntersection.h"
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
        case 0: ring.push_back(std::make_unique<TempLine>(p, q)); break;
        case 1: ring.push_back(std::make_unique<TempArc>(p, q, i % 2 ? 0.2 : -0.2)); break;
        default:
            ring.push_back(std::make_unique<TempBezier3>(p, at(a0 + step / 3) + InterfacePoint{0.3, 0.2},
                                                         at(a0 + 2 * step / 3) - InterfacePoint{0.2, 0.3},
                                                         q));
        }
    }
    return ring;
}

// Both contours as segment objects and as GEOS line strings, built once.
struct Scene {
    std::vector<std::unique_ptr<GeomSegment>> ringA = MakeRing(0.0, 0.0), ringB = MakeRing(1.3, 3.0);
    std::vector<GeomSegment*> a = Pointers(ringA), b = Pointers(ringB);
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* ga = LineString(ringA);
    GEOSGeometry* gb = LineString(ringB);

    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene()
    {
        GEOSGeom_destroy_r(ctx, ga);
        GEOSGeom_destroy_r(ctx, gb);
        GEOS_finish_r(ctx);
    }

    static std::vector<GeomSegment*> Pointers(const std::vector<std::unique_ptr<GeomSegment>>& ring)
    {
        std::vector<GeomSegment*> out;
        for (const auto& s : ring)
            out.push_back(s.get());
        return out;
    }

    GEOSGeometry* LineString(const std::vector<std::unique_ptr<GeomSegment>>& ring) const
    {
        std::vector<InterfacePoint> pts;
        for (const auto& s : ring) {
            const int n = s->kind == GeomKindLine ? 1 : kPointsPerCurve;
            for (int i = 0; i < n; ++i)
                pts.push_back(s->EvaluateAtRatio(static_cast<double>(i) / n));
        }
        pts.push_back(pts.front());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, pts[i].x, pts[i].y);
        return GEOSGeom_createLineString_r(ctx, seq);
    }

    int Ours(std::vector<ContourContact>* contacts) const
    {
        contacts->clear();
        return IntersectContours(contacts, a, b, 1e-4);
    }

    int Geos() const
    {
        GEOSGeometry* gi = GEOSIntersection_r(ctx, ga, gb);
        const int points = GEOSGetNumGeometries_r(ctx, gi);
        GEOSGeom_destroy_r(ctx, gi);
        return points;
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Our time over GEOS's on the same machine at the same moment: alternate runs of
// both, median of each, so that load from other processes hits both alike.
double RatioToGeos(const Scene& scene)
{
    constexpr int kRounds = 15;
    std::vector<double> ours, geos;
    std::vector<ContourContact> contacts;
    using Clock = std::chrono::steady_clock;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(scene.Ours(&contacts));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(scene.Geos());
        const auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double>(t1 - t0).count());
        geos.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return median(ours) / median(geos);
}

void BM_IntersectContours(benchmark::State& state)
{
    const Scene& scene = TheScene();
    std::vector<ContourContact> contacts;
    int n = 0;
    for (auto _ : state) {
        n = scene.Ours(&contacts);
        benchmark::DoNotOptimize(n);
    }
    state.counters["contacts"] = n;
    // At most 1 is the goal.
    state.counters["vs_geos"] = RatioToGeos(scene);
}
BENCHMARK(BM_IntersectContours)->Unit(benchmark::kMillisecond);

// The same contacts by trying every pair of segments, for comparison with the sweep.
void BM_IntersectEveryPair(benchmark::State& state)
{
    const Scene& scene = TheScene();
    IntersectionRecord rec[IntersectionCapacity];
    long contacts = 0;
    for (auto _ : state) {
        contacts = 0;
        for (GeomSegment* sa : scene.a)
            for (GeomSegment* sb : scene.b)
                contacts += IntersectSegments(rec, sa, sb, 1e-4);
        benchmark::DoNotOptimize(contacts);
    }
    state.counters["contacts"] = static_cast<double>(contacts);
}
BENCHMARK(BM_IntersectEveryPair)->Unit(benchmark::kMillisecond);

void BM_GeosIntersectDensified(benchmark::State& state)
{
    const Scene& scene = TheScene();
    int points = 0;
    for (auto _ : state) {
        points = scene.Geos();
        benchmark::DoNotOptimize(points);
    }
    state.counters["contacts"] = points;
}
BENCHMARK(BM_GeosIntersectDensified)->Unit(benchmark::kMillisecond);

}  // namespace
