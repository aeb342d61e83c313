// Loading a shape of 1,000 segments (lines and arcs, cut into x-monotone pieces)
// into shared-point segment objects, beside GEOS building a polygon from the same
// outline densified into points (the densification itself is not timed).

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <vector>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentFunctions.h"
#include "geomcore/kernel/SegmentStore.h"

namespace {

// Has to stay even: radii and segment kinds alternate by index, and an odd count would put two
// lines side by side where the outline closes.
constexpr int kSegments = 1000;

// A star-like outline: alternating lines and arcs round a circle.
InterfaceShape MakeShape()
{
    InterfaceShape shape;
    auto* contour = new InterfaceContour;
    contour->closed = 1;
    contour->outer = 1;
    auto at = [](int i) {
        const double a = 2.0 * 3.141592653589793 * i / kSegments;
        // Even corners lie at radius 100 and odd ones at 105, so the lines climb outward and the
        // arcs come back in.
        const double r = 100.0 + (i % 2 ? 5.0 : 0.0);
        return InterfacePoint{r * std::cos(a), r * std::sin(a)};
    };
    for (int i = 0; i < kSegments; ++i) {
        auto* s = new InterfaceSegment;
        s->kind = i % 2 ? InterfaceKindArc : InterfaceKindLine;
        s->start = at(i);
        // The wrap makes the last segment end on at(0) itself, bit for bit, rather than on a
        // rounded full turn.
        s->end = at((i + 1) % kSegments);
        s->bulge = 0.3;
        contour->segments.push_back(s);
    }
    shape.contours.push_back(contour);
    return shape;
}

void BM_LoadShapeContours(benchmark::State& state)
{
    const InterfaceShape shape = MakeShape();
    for (auto _ : state) {
        // Fresh containers make every load start empty; building and destroying them is part of
        // the measured time.
        PointDeque points;
        GeomSegmentStore store;
        GeomShapeRecord record;
        LoadShapeContours(&shape, &record, &points, &store, 0.01, 1);
        benchmark::DoNotOptimize(record.contours.front()->segments.size());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_LoadShapeContours)->Unit(benchmark::kMicrosecond);

void BM_GeosPolygonFromOutline(benchmark::State& state)
{
    const InterfaceShape shape = MakeShape();
    std::vector<InterfacePoint> ring;
    for (const InterfaceSegment* s : shape.contours.front()->segments) {
        // A line gives its start point and an arc eight points at 0, 1/8 up to 7/8. Ends are left
        // out because the next segment starts there: 500 + 4,000 points.
        const int n = s->kind == InterfaceKindLine ? 1 : 8;
        for (int i = 0; i < n; ++i)
            ring.push_back(EvaluateAtRatio(*s, static_cast<double>(i) / n));
    }
    // GEOS accepts a linear ring only if its last point equals its first, which brings the total
    // to 4,501.
    ring.push_back(ring.front());
    GEOSContextHandle_t ctx = GEOS_init_r();
    for (auto _ : state) {
        // Rebuilt in each pass because the ring takes over the sequence and the polygon the ring;
        // destroying the polygon frees all three.
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size()), 2);
        for (unsigned i = 0; i < ring.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, ring[i].x, ring[i].y);
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx, seq);
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, shell, nullptr, 0);
        benchmark::DoNotOptimize(poly);
        GEOSGeom_destroy_r(ctx, poly);
    }
    // Counts outline segments, not densified points, so the rate compares directly with
    // BM_LoadShapeContours.
    state.SetItemsProcessed(state.iterations() * kSegments);
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosPolygonFromOutline)->Unit(benchmark::kMicrosecond);

}  // namespace
