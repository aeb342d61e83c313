// Undo snapshots of a full placed-item table (5,999 items, cut chains of three further
// nodes): one push, and one undo or redo with repaint and recount. Target: under 5 ms each.
#include <benchmark/benchmark.h>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/UndoSnapshots.h"

namespace {

using namespace laymor;

constexpr int kItems = 5999;

// Each even i makes a new piece and the odd i after it reuses that piece, so 5,999 items share
// 3,000 pieces and the last piece has one item.
void BuildMarker()
{
    // Both benchmarks fill the same global marker, and the library may call each more than once;
    // without the reset the items would pile up.
    ResetMarkerState();
    MarkerState& m = Marker();
    m.MarkerWidth = 150;
    m.MarkerLength = 5000;
    m.FabricLayers = 1;
    for (int i = 0; i < kItems; ++i) {
        if (i % 2 == 0) {
            PieceRecord* r = NewPieceRecord();
            InitPieceRecord(r, 4);
            r->points[1] = {9, 0};
            r->points[2] = {9, 9};
            r->points[3] = {0, 9};
            r->quantity = 2;
            UpdatePieceGeometry(r);
            ShrinkPieceRecord(r);
            AppendPiece(r);
        }
        PlacedItem item;
        item.piece = m.Pieces.handles[static_cast<std::size_t>(m.Pieces.count - 1)];
        item.transform.dx = (i / 15) * 10.0;
        item.transform.dy = (i % 15) * 10.0;
        item.boardRect = {i, i % 15, i + 9, i % 15 + 9};
        CutSegment* last = &item.cutChain;
        // Assigns right to left: the new node is linked behind the last one, then becomes the
        // last, so k = 0, 1, 2 follow the embedded head.
        for (int k = 0; k < 3; ++k)
            last = last->next = new CutSegment{k, 1, 0, nullptr};
        AppendPlacedItem(item);
    }
}

void BM_UndoPush(benchmark::State& state)
{
    BuildMarker();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PushUndoSnapshot(0));
        state.PauseTiming();
        // Emptied off the clock, so that each timed push starts from a cleared stack.
        ClearUndoStack();
        state.ResumeTiming();
    }
    state.counters["items"] = kItems;
}

void BM_UndoRestore(benchmark::State& state)
{
    BuildMarker();
    PushUndoSnapshot(1);
    // The edit: every tenth item moved.
    for (int i = 0; i < kItems; i += 10)
        ItemAt(i)->boardRect.left += 3;
    PushUndoSnapshot(1);
    // Flips between 1 and 0 after each restore, so undo and redo alternate between the states
    // before and after the edit.
    int backwards = 1;
    for (auto _ : state) {
        RestoreUndoSnapshot(1, 1, 1, backwards);
        backwards = !backwards;
    }
    state.counters["items"] = kItems;
}

}  // namespace

BENCHMARK(BM_UndoPush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRestore)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
