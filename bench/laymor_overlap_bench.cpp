// The overlap test of placed items on markers of 1,000 and 6,000 pieces of 200 points:
// the whole-marker check (DetectIntersections; counter us_per_item, which at 6,000 should
// stay within 1.5 times that at 1,000; goal under 2 s in all), one dragged item tested
// (goal under 2 ms), the same with the marks around its old and new place brought up to
// date as after a drop (goal under 2 ms too), the look of a pass at a marker whose items
// did not move (their places and their pieces' shapes compared; goal under 0.5 ms), and
// GEOS on the same pairs (interiors meeting, by an STR tree) with the ratio printed, and
// the items GEOS finds that ours does not (films thinner than the edge tolerance, or
// "missed": a fault).
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placement.h"

namespace {

using namespace laymor;

constexpr double kPi = 3.14159265358979323846;
constexpr int kRows = 15;
constexpr double kCell = 10.0;

PieceRecord* Outline(unsigned seed)
{
    PieceRecord* r = NewPieceRecord();
    const int n = 200;
    InitPieceRecord(r, n);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        const double radius = 4.2 + 0.5 * std::sin(3 * t + seed) + 0.2 * std::sin(7 * t);
        r->points[static_cast<std::size_t>(i)] = {radius * std::cos(t), radius * std::sin(t)};
    }
    r->quantity = 2;
    UpdatePieceGeometry(r);
    ShrinkPieceRecord(r);
    return r;
}

// Pieces in columns of 15, jittered so that some of them overlap their neighbours.
void BuildMarker(int items)
{
    ResetMarkerState();
    MarkerState& m = Marker();
    m.MarkerWidth = kRows * kCell + 12;
    m.MarkerLength = (items / kRows + 2) * kCell;
    m.FabricLayers = 1;
    m.NestingWindow = {0, m.MarkerLength, 0, m.MarkerWidth, 0};
    MarkerDisplayHooks& hooks = DisplayHooks();
    hooks.WorldToScreenX = [](double x) { return static_cast<int>(std::lround(x * 4)); };
    hooks.WorldToScreenY = [](double y) { return static_cast<int>(std::lround((200 - y) * 4)); };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.9, 0.9);
    for (int i = 0; i < items; ++i) {
        if (i % 2 == 0)
            AppendPiece(Outline(static_cast<unsigned>(i)));
        PlacedItem item;
        item.piece = m.Pieces.handles[static_cast<std::size_t>(m.Pieces.count - 1)];
        item.transform.dx = 6 + (i / kRows) * kCell + jitter(random);
        item.transform.dy = 6 + (i % kRows) * kCell + jitter(random);
        item.transform.angle = 2 * kPi * (random() % 1000) / 1000.0;
        const int index = AppendPlacedItem(item);
        UpdateItemBounds(index, 0);
    }
}

void SetItems(benchmark::State& state)
{
    if (Marker().Items.count != state.range(0))
        BuildMarker(static_cast<int>(state.range(0)));
}

void BM_DetectIntersections(benchmark::State& state)
{
    SetItems(state);
    int any = 0;
    for (auto _ : state)
        any = DetectIntersections(0, 0, 0);
    int marked = 0;
    for (int i = 0; i < Marker().Items.count; ++i)
        marked += (ItemAt(i)->flags & ItemOverlaps) != 0;
    state.counters["overlapping"] = marked;
    state.counters["any"] = any;
    state.counters["us_per_item"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TestDraggedItem(benchmark::State& state)
{
    SetItems(state);
    const int dragged = Marker().Items.count / 2;
    double step = 0.3;
    for (auto _ : state) {
        MoveItem(dragged, step, 0.0);
        step = -step;
        benchmark::DoNotOptimize(TestItemOverlap(dragged, 0));
    }
}

// A drop: the dragged item tested, then the items it left and the items it lies near now.
void BM_MarkAfterDrag(benchmark::State& state)
{
    SetItems(state);
    DetectIntersections(0, 0, 0);
    MarkOverlapsAroundChangedItems();  // takes the marks as they stand
    const int dragged = Marker().Items.count / 2;
    double step = 0.3;
    for (auto _ : state) {
        MoveItem(dragged, step, 0.0);
        step = -step;
        TestItemOverlap(dragged, 0);
        benchmark::DoNotOptimize(MarkOverlapsAroundChangedItems());
    }
}

// A pass of the views with no item moved: the items compared with their places as marked.
void BM_MarksUnchangedPass(benchmark::State& state)
{
    SetItems(state);
    MarkOverlapsAroundChangedItems();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkOverlapsAroundChangedItems());
}

// GEOS on the same pieces: every pair whose interiors meet, candidates from an STR tree.
void BM_GeosPairs(benchmark::State& state)
{
    SetItems(state);
    GEOSContextHandle_t h = GEOS_init_r();
    const MarkerState& m = Marker();
    std::vector<GEOSGeometry*> polygons;
    PieceRecord* scratch = AllocScratchPiece();
    for (int i = 0; i < m.Items.count; ++i) {
        GetPlacedOutline(scratch, i, 0);
        const int n = scratch->pointCount;
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n + 1), 2);
        for (int k = 0; k <= n; ++k)
            GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(k),
                                 scratch->points[static_cast<std::size_t>(k % n)].x,
                                 scratch->points[static_cast<std::size_t>(k % n)].y);
        polygons.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
    }
    ReleaseScratchPiece();
    // Ours once on the same marker, for the ratio and the agreement.
    auto start = std::chrono::steady_clock::now();
    DetectIntersections(0, 0, 0);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int ourMarked = 0;
    for (int i = 0; i < m.Items.count; ++i)
        ourMarked += (ItemAt(i)->flags & ItemOverlaps) != 0;
    int marked = 0;
    double geos = 0.0;
    long runs = 0;
    for (auto _ : state) {
        start = std::chrono::steady_clock::now();
        GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
        for (std::size_t i = 0; i < polygons.size(); ++i)
            GEOSSTRtree_insert_r(h, tree, polygons[i], reinterpret_cast<void*>(i));
        marked = 0;
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            struct Query {
                GEOSContextHandle_t h;
                const std::vector<GEOSGeometry*>* polygons;
                std::size_t self;
                bool hit;
            } q{h, &polygons, i, false};
            GEOSSTRtree_query_r(
                h, tree, polygons[i],
                [](void* item, void* data) {
                    auto* q = static_cast<Query*>(data);
                    const auto j = reinterpret_cast<std::size_t>(item);
                    if (q->hit || j == q->self)
                        return;
                    q->hit = GEOSRelatePattern_r(q->h, (*q->polygons)[q->self], (*q->polygons)[j],
                                                 "T********") == 1;
                },
                &q);
            marked += q.hit;
        }
        GEOSSTRtree_destroy_r(h, tree);
        geos += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    // The items GEOS finds overlapping where ours does not: each one's largest shared area
    // (films below the edge tolerance of the flattening setting are no overlap for ours).
    int films = 0, missed = 0;
    {
        GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
        for (std::size_t i = 0; i < polygons.size(); ++i)
            GEOSSTRtree_insert_r(h, tree, polygons[i], reinterpret_cast<void*>(i));
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            if (ItemAt(static_cast<int>(i))->flags & ItemOverlaps)
                continue;
            struct Query {
                GEOSContextHandle_t h;
                const std::vector<GEOSGeometry*>* polygons;
                std::size_t self;
                double largest;
            } q{h, &polygons, i, 0.0};
            GEOSSTRtree_query_r(
                h, tree, polygons[i],
                [](void* item, void* data) {
                    auto* q = static_cast<Query*>(data);
                    const auto j = reinterpret_cast<std::size_t>(item);
                    if (j == q->self)
                        return;
                    GEOSGeometry* x = GEOSIntersection_r(q->h, (*q->polygons)[q->self], (*q->polygons)[j]);
                    double area = 0;
                    GEOSArea_r(q->h, x, &area);
                    GEOSGeom_destroy_r(q->h, x);
                    q->largest = std::max(q->largest, area);
                },
                &q);
            if (q.largest > 0.001)
                ++missed;
            else if (q.largest > 0.0)
                ++films;
        }
        GEOSSTRtree_destroy_r(h, tree);
    }
    state.counters["overlapping"] = marked;
    state.counters["geos_films"] = films;
    state.counters["missed"] = missed;
    state.counters["ours_overlapping"] = ourMarked;
    state.counters["ours_over_geos"] = runs > 0 ? ours / (geos / static_cast<double>(runs)) : 0.0;
    std::printf("%d items: ours %.1f ms, GEOS %.1f ms, ratio %.2f; overlapping ours %d, GEOS %d (%d of "
                "them only by films under 0.001 cm2, %d missed)\n",
                m.Items.count, ours * 1e3, runs > 0 ? geos / static_cast<double>(runs) * 1e3 : 0.0,
                runs > 0 ? ours / (geos / static_cast<double>(runs)) : 0.0, ourMarked, marked, films, missed);
    for (GEOSGeometry* g : polygons)
        GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
}

}  // namespace

BENCHMARK(BM_DetectIntersections)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosPairs)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestDraggedItem)->Arg(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkAfterDrag)->Arg(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarksUnchangedPass)->Arg(6000)->Unit(benchmark::kMicrosecond);
