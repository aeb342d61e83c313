// The marker tools at their sizes: the cutting order of 2,000 items (target under 1 s, no
// worse than quadratic), Duplicate Marker up to 6,000 items (linear, under 1 s), re-placing
// 20 selected pieces of 500 points by contour (under 200 ms) and one pair of two 500-point
// pieces (under 20 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "laymor/marker/ContourRefit.h"
#include "laymor/marker/CutOrder.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerDuplication.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Pairing.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace {

using namespace laymor;

constexpr double kPi = 3.14159265358979323846;

// A wavy blob of n points about (0, 0), radius about r.
PieceRecord* Blob(int n, double r, int quantity)
{
    PieceRecord* p = NewPieceRecord();
    InitPieceRecord(p, n);
    for (int k = 0; k < n; ++k) {
        const double a = 2 * kPi * k / n;
        // Five lobes: with r = 10 the radius swings between 9 and 11, so the outline has hollows
        // as well as bulges.
        const double rr = r * (1 + 0.1 * std::sin(5 * a));
        p->points[static_cast<std::size_t>(k)] = {rr * std::cos(a), rr * std::sin(a)};
    }
    p->quantity = quantity;
    // The geometry has to follow the last write to the points; changing them later calls for
    // another update, as BM_MakePairPiece does.
    UpdatePieceGeometry(p);
    ShrinkPieceRecord(p);
    AppendPiece(p);
    return p;
}

PieceRecord* Square(double side, int quantity)
{
    PieceRecord* p = NewPieceRecord();
    InitPieceRecord(p, 4);
    // Corner 0 is not written here, so the shape is a square only while InitPieceRecord leaves
    // that point at (0, 0).
    p->points[1] = {side, 0};
    p->points[2] = {side, side};
    p->points[3] = {0, side};
    p->quantity = quantity;
    UpdatePieceGeometry(p);
    ShrinkPieceRecord(p);
    AppendPiece(p);
    return p;
}

// Starts each run from a reset state. Inside this namespace the name hides the library's accessor,
// which is why that one is called as laymor::Marker().
void Marker(double length, double width)
{
    ResetMarkerState();
    MarkerState& m = laymor::Marker();
    m.MarkerLength = length;
    m.MarkerWidth = width;
    m.FabricLayers = 1;
    m.NestingWindow = {0, length, 0, width, 0};
}

int Place(PieceRecord* p, double dx, double dy, bool selected)
{
    PlacedItem item;
    item.piece = p;
    item.transform.dx = dx;
    item.transform.dy = dy;
    item.flags = selected ? ItemSelected : 0;
    const int i = AppendPlacedItem(item);
    // Bounds are updated by index, so the item must already be in the table.
    UpdateItemBounds(i, 0);
    return i;
}

void BM_ReorderForCutting(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Reordering changes the item order, so the shuffled marker is rebuilt, untimed, before
        // each pass.
        state.PauseTiming();
        Marker(30000, 150);
        PieceRecord* p = Square(9, n);
        // A shuffled grid of 15 rows.
        for (int i = 0; i < n; ++i) {
            // 7919 shares no factor with 500, 1000 or 2000, so j takes each value below n once and
            // no two squares share a cell. For n = 500, i = 1 gives j = 419: column 27, row 14,
            // placed at (270, 140).
            const int j = (i * 7919) % n;
            Place(p, (j / 15) * 10.0, (j % 15) * 10.0, false);
        }
        state.ResumeTiming();
        ReorderForCutting(CutChangeOrder | CutChooseStart | CutClockwise, 0, n, 0, 0);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReorderForCutting)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DuplicateMarker(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Answers Yes to each message, so a question cannot hold up the timed call; the sink is
    // cleared after the loop.
    platform::SetMessageSink(
        [](const std::string&, const std::string&, unsigned) { return platform::IDYES; });
    for (auto _ : state) {
        state.PauseTiming();
        Marker(30000, 150);
        PieceRecord* p = Square(9, 6000);
        for (int i = 0; i < 150; ++i)
            Place(p, (i / 15) * 10.0, (i % 15) * 10.0, false);
        // The argument sets the room to fill: n = 1500 gives x1 = 1010, or 101 columns of 15, of
        // which the starting items take 10.
        laymor::Marker().NestingWindow.x1 = 10.0 * (n / 15 + 1);
        state.ResumeTiming();
        DuplicateMarker();
        state.counters["items"] = laymor::Marker().Items.count;
    }
    platform::SetMessageSink({});
    state.SetComplexityN(n);
}
BENCHMARK(BM_DuplicateMarker)->Arg(1500)->Arg(3000)->Arg(5990)->Unit(benchmark::kMillisecond)->Complexity();

void BM_RefitSelectionByContour(benchmark::State& state)
{
    for (auto _ : state) {
        // Refitting moves the pieces, so the overlapping grid is laid afresh for each pass.
        state.PauseTiming();
        Marker(1000, 150);
        // 20 blobs of 500 points in a 5 x 4 grid, each grown into its neighbours.
        for (int k = 0; k < 20; ++k)
            Place(Blob(500, 10, 1), 20 + 18.0 * (k % 5), 20 + 18.5 * (k / 5) + 0.3 * (k % 5), true);
        state.ResumeTiming();
        RefitSelectionByContour();
    }
}
BENCHMARK(BM_RefitSelectionByContour)->Unit(benchmark::kMillisecond);

void BM_MakePairPiece(benchmark::State& state)
{
    Marker(1000, 150);
    PieceRecord* a = Blob(500, 10, 12);
    a->rotationAllowance = 3;
    a->flipAllowance = 1;
    // A half blob: it fills its box badly enough to be paired.
    for (int k = 250; k < 500; ++k)
        a->points[static_cast<std::size_t>(k)].y *= 0.05;
    // Points 250 to 499 span the angles from pi up to 2 pi, the lower half; its lowest point
    // there, y = -9 at k = 375, becomes -0.45. Blob measured the full outline, so the geometry is
    // taken again.
    UpdatePieceGeometry(a);
    for (auto _ : state) {
        PieceRecord* pair = MakePairPiece(0, 0, true);
        benchmark::DoNotOptimize(pair);
        if (pair != nullptr)
            FreePieceRecord(pair, 1);
    }
}
BENCHMARK(BM_MakePairPiece)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
