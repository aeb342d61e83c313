// The marker model's queries over markers of 200, 1,500 and 5,999 placed pieces of 200 to
// 2,000 points: used length (with and without reading the pieces, and right after notches
// appear on one record or on many), cut length, free gaps along 100 lines, covered area by
// box and by outline, neighbourhood density; and bounds and outline renumbering per item.
// The growth from 1,500 to 5,999 items should stay linear (at most 4.5 times); the box-mode
// queries allocate nothing (counter allocs).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "laymor/marker/AreaQueries.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The counting operator new takes its memory from malloc, so delete gives it back there;
// GCC cannot see that the two are replaced together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace laymor;

constexpr double kPi = 3.14159265358979323846;
constexpr int kRows = 15;       // pieces across a 150 cm fabric
constexpr double kCell = 10.0;  // cm per piece cell

// A wavy, garment-like outline of n points about 9 cm across.
PieceRecord* MakeOutline(int n, unsigned seed)
{
    PieceRecord* r = NewPieceRecord();
    InitPieceRecord(r, n);
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        double radius = 4.0 + 0.4 * std::sin(3 * t + seed) + 0.2 * std::sin(7 * t);
        r->points[static_cast<std::size_t>(i)] = {4.5 + radius * std::cos(t), 4.5 + radius * std::sin(t)};
    }
    r->quantity = 2;
    UpdatePieceGeometry(r);
    r->cutChain = {0, n, 1, nullptr};
    ShrinkPieceRecord(r);
    return r;
}

// A marker of `items` placed pieces in columns of kRows, two items per record.
void BuildMarker(int items)
{
    ResetMarkerState();
    MarkerState& m = Marker();
    m.MarkerWidth = kRows * kCell;
    m.MarkerLength = (items / kRows + 2) * kCell;
    const int sizes[] = {200, 500, 1000, 2000};
    for (int i = 0; i < items; ++i) {
        if (i % 2 == 0)
            AppendPiece(MakeOutline(sizes[(i / 2) % 4], static_cast<unsigned>(i)));
        PlacedItem item;
        item.piece = m.Pieces.handles[static_cast<std::size_t>(m.Pieces.count - 1)];
        item.transform.dx = (i / kRows) * kCell;
        item.transform.dy = (i % kRows) * kCell;
        item.transform.angle = i % 3 == 0 ? kPi : 0.0;
        item.cutChain = item.piece->cutChain;
        int index = AppendPlacedItem(item);
        UpdateItemBounds(index, 0);
    }
}

void SetItems(benchmark::State& state)
{
    if (Marker().Items.count != state.range(0))
        BuildMarker(static_cast<int>(state.range(0)));
    state.counters["items"] = static_cast<double>(Marker().Items.count);
}

void BM_UsedLength(benchmark::State& state)
{
    SetItems(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetMarkerUsedLength(1));
}

// The same scan while some record (here one outside the table) has notches standing out of
// its outline: every item's piece is read as well, once, and then the items' notes of
// pieces without notches stand for them.
void BM_UsedLengthReadingPieces(benchmark::State& state)
{
    SetItems(state);
    PieceRecord notched;
    notched.offOutlineNotchCount = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetMarkerUsedLength(1));
}

// The same scan right after some record's count turned from 0, every time: the record is
// none of the marker's, so the items' notes still hold, once checked against it.
void BM_UsedLengthAfterNotchesAppear(benchmark::State& state)
{
    SetItems(state);
    PieceRecord notched;
    for (auto _ : state) {
        notched.offOutlineNotchCount = 0;
        notched.offOutlineNotchCount = 1;
        benchmark::DoNotOptimize(GetMarkerUsedLength(1));
    }
}

// The same scan after more counts turned than the notes can be checked against: no item's
// note holds, so every item's piece is read and every note written again.
void BM_UsedLengthAfterManyNotchesAppear(benchmark::State& state)
{
    SetItems(state);
    PieceRecord notched[ProtrudingNotchCount::kTurnsKept + 1];
    for (auto _ : state) {
        for (PieceRecord& record : notched) {
            record.offOutlineNotchCount = 0;
            record.offOutlineNotchCount = 1;
        }
        benchmark::DoNotOptimize(GetMarkerUsedLength(1));
    }
}

void BM_CutLength(benchmark::State& state)
{
    SetItems(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetMarkerCutLength(1));
}

void BM_FreeGaps100Lines(benchmark::State& state)
{
    SetItems(state);
    const MarkerState& m = Marker();
    std::vector<double> gaps(2 * (static_cast<std::size_t>(m.Items.count) + 1));
    for (auto _ : state)
        for (int k = 0; k < 100; ++k)
            benchmark::DoNotOptimize(
                FindFreeGaps(gaps.data(), m.MarkerLength * (k + 0.5) / 100, 0, m.MarkerWidth, 1));
}

void AreaInRect(benchmark::State& state, int boxMode)
{
    SetItems(state);
    const MarkerState& m = Marker();
    const double x0 = m.MarkerLength * 0.4, x1 = m.MarkerLength * 0.6;
    long before = g_allocations.load();
    long rounds = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SumItemAreaInRect(-1, x0, 20, x1, 120, boxMode));
        ++rounds;
    }
    state.counters["allocs"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(rounds);
}

void BM_SumAreaByBox(benchmark::State& state) { AreaInRect(state, 1); }
void BM_SumAreaByOutline(benchmark::State& state) { AreaInRect(state, 0); }

void BM_NeighbourhoodDensity(benchmark::State& state)
{
    SetItems(state);
    MarkerState& m = Marker();
    int middle = m.Items.count / 2;
    long before = g_allocations.load();
    long rounds = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetNeighbourhoodDensity(middle, 1, 1, 0.3, 1, 1));
        ++rounds;
    }
    state.counters["allocs"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(rounds);
}

// The rating of a nesting trial: the selected piece on a grid of its area in cells.
void DensityOnAreaGrid(benchmark::State& state, int boxMode)
{
    SetItems(state);
    MarkerState& m = Marker();
    const int middle = m.Items.count / 2;
    PlacedItem& item = m.Items.items[static_cast<std::size_t>(middle)];
    const int grid = static_cast<int>(std::fabs(item.piece->area));
    item.flags |= ItemSelected;
    m.NestingBusyState = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetNeighbourhoodDensity(middle, 1, 1, -0.95 * kPi, grid, boxMode));
    m.NestingBusyState = 0;
    item.flags &= ~ItemSelected;
    state.counters["grid"] = grid;
}

void BM_NeighbourhoodDensityOnAreaGridByBox(benchmark::State& state) { DensityOnAreaGrid(state, 1); }
void BM_NeighbourhoodDensityOnAreaGridByOutline(benchmark::State& state) { DensityOnAreaGrid(state, 0); }

void BM_UpdateItemBoundsPerItem(benchmark::State& state)
{
    SetItems(state);
    MarkerState& m = Marker();
    for (auto _ : state)
        for (int i = 0; i < m.Items.count; ++i) {
            m.Items.items[static_cast<std::size_t>(i)].transform.angle = 0.3 * (i % 5);
            benchmark::DoNotOptimize(UpdateItemBounds(i, 0));
        }
    state.SetItemsProcessed(state.iterations() * m.Items.count);
}

void BM_RestartOutlinePerItem(benchmark::State& state)
{
    SetItems(state);
    MarkerState& m = Marker();
    for (auto _ : state)
        for (int i = 0; i < m.Pieces.count; ++i)
            RestartOutline(m.Pieces.handles[static_cast<std::size_t>(i)], 7);
    state.SetItemsProcessed(state.iterations() * m.Pieces.count);
}

#define MARKER_SIZES Arg(200)->Arg(1500)->Arg(5999)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_UsedLength)->MARKER_SIZES;
BENCHMARK(BM_UsedLengthReadingPieces)->MARKER_SIZES;
BENCHMARK(BM_UsedLengthAfterNotchesAppear)->MARKER_SIZES;
BENCHMARK(BM_UsedLengthAfterManyNotchesAppear)->MARKER_SIZES;
BENCHMARK(BM_CutLength)->MARKER_SIZES;
BENCHMARK(BM_FreeGaps100Lines)->MARKER_SIZES;
BENCHMARK(BM_SumAreaByBox)->MARKER_SIZES;
BENCHMARK(BM_SumAreaByOutline)->MARKER_SIZES;
BENCHMARK(BM_NeighbourhoodDensity)->MARKER_SIZES;
BENCHMARK(BM_NeighbourhoodDensityOnAreaGridByBox)->MARKER_SIZES;
BENCHMARK(BM_NeighbourhoodDensityOnAreaGridByOutline)->MARKER_SIZES;
BENCHMARK(BM_UpdateItemBoundsPerItem)->MARKER_SIZES;
BENCHMARK(BM_RestartOutlinePerItem)->MARKER_SIZES;

}  // namespace
