// Internals of pieces: Global Set "Contours" and "Holes" of the holes dialog on a piece with
// 300 and with 600 holes, each holding an island (targets: 300 under 200 ms, 600 at most
// 4.5 times that); and the plot output of the internals of 600 and 6,000 placed items of 20
// internals each into a recorded job (the time per item at 6,000 at most 1.2 times that at
// 600). The ratios are printed as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "laymor/internals/HoleTree.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/InternalsPlot.h"
#include "laymor/output/PiecePreview.h"
#include "plotter/job/PlotParms.h"

namespace {

using namespace laymor;

// Lists the corners counter-clockwise when x0 < x1 and y0 < y1. The geometry is updated last
// because it has to see all four points in place.
PieceRecord* Box(double x0, double y0, double x1, double y1)
{
    PieceRecord* r = NewPieceRecord(4);
    InitPieceRecord(r, 4);
    r->points[0] = {x0, y0};
    r->points[1] = {x1, y0};
    r->points[2] = {x1, y1};
    r->points[3] = {x0, y1};
    UpdatePieceGeometry(r);
    return r;
}

// A piece with holes on a grid of 5 cm cells, an island in each.
PieceRecord* HolePiece(int holes)
{
    const int columns = 30;
    // Rounds up so a part-filled last row still gets its space: 300 holes give (300 + 29) / 30 =
    // 10 rows, and 301 would give 11.
    const int rows = (holes + columns - 1) / columns;
    PieceRecord* piece = Box(0, 0, columns * 5.0 + 5, rows * 5.0 + 5);
    piece->holes = new HoleBlock;
    for (int i = 0; i < holes; ++i) {
        // Each hole is 4 wide in a cell of 5, so neighbours stay 1 apart. Hole 31 falls in column
        // 1, row 1 and spans 7 to 11 both ways, with its island at 8 to 10.
        const double x = 5.0 * (i % columns) + 2, y = 5.0 * (i / columns) + 2;
        PieceRecord* hole = Box(x, y, x + 4, y + 4);
        hole->holes = new HoleBlock{Box(x + 1, y + 1, x + 3, y + 3)};
        hole->holeCount = 1;
        piece->holes->push_back(hole);
    }
    // Set by hand to match the length of the list, as holeCount = 1 does for each hole's single
    // island.
    piece->holeCount = holes;
    return piece;
}

double GlobalSetMilliseconds(int holes)
{
    ResetMarkerState();
    PieceRecord* piece = HolePiece(holes);
    // The clock covers building the tree, both global sets and writing the result back to the
    // piece; making and freeing the piece stay outside it.
    const auto start = std::chrono::steady_clock::now();
    BuildHoleTree(piece);
    SetHoleTestTransform();
    GlobalSetHoleTree(0, -1, -1, {});
    GlobalSetHoleTree(1, -1, -1, [] { return 2; });
    ApplyHoleTree(piece, 1, piece);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    FreePieceRecord(piece, 1);
    return ms;
}

void BM_GlobalSet(benchmark::State& state)
{
    double small = 0, large = 0;
    for (auto _ : state) {
        small = GlobalSetMilliseconds(300);
        large = GlobalSetMilliseconds(600);
    }
    state.counters["ms_300"] = small;
    state.counters["ms_600"] = large;
    // Doubling the holes gives about 2 for linear work and about 4 for quadratic. The floor keeps
    // the division from meeting a zero time. The counters hold the last iteration's figures, not a
    // mean.
    state.counters["ratio_600_to_300"] = large / std::max(small, 1e-9);
}
BENCHMARK(BM_GlobalSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The remainder of k by 4 picks the kind, so there are five of each. The last one sits at x = 2 +
// 19 * 1.8 = 36.2, still inside the 40 wide box.
PieceRecord* InternalsPiece()
{
    PieceRecord* p = Box(0, 0, 40, 30);
    p->internals = new InternalBlock;
    for (int k = 0; k < 20; ++k) {
        InternalObject o;
        const double x = 2 + k * 1.8;
        switch (k % 4) {
        case 0:
            o.kind = NotchV;
            o.x = x;
            o.x2 = x;
            o.y2 = 1;
            o.size = 0.6;
            o.modeCode = MakeInternalModeCode(0, 0, OpCut, 0, 3);
            break;
        case 1:
            o.kind = InternalButton;
            o.x = x;
            o.y = 15;
            o.x2 = 1;
            o.modeCode = MakeInternalModeCode(0, 0, OpDrill, 0, 3);
            break;
        case 2:
            o.kind = InternalLine;
            o.x = x;
            o.y = 5;
            o.x2 = x;
            o.y2 = 25;
            o.modeCode = MakeInternalModeCode(0, 0, OpDraw, 0, 3);
            break;
        default:
            o.kind = InternalCircle;
            o.x = x;
            o.y = 20;
            o.size = 0.7;
            o.modeCode = MakeInternalModeCode(0, 0, OpCut, 0, 3);
            break;
        }
        p->internals->push_back(o);
    }
    p->internalCount = 20;
    return p;
}

double PlotSecondsPerItem(int items)
{
    ResetMarkerState();
    PieceRecord* piece = InternalsPiece();
    char name[] = "None";
    PlotParms* job = pStart("", 99, 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 200, 100.0, 100.0, 1, "", 0, name,
                            nullptr, 0.01, 0, 0, 0, 1);
    // Opening and closing the job are left out of the time, so their fixed cost can't blur the
    // cost per item.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < items; ++i) {
        PlacementTransform t;
        // Columns of 20 items at a pitch of 45 by 35, wider than the 40 by 30 piece, so none
        // overlap: item 45 lands at (90, 175).
        t.dx = (i / 20) * 45.0;
        t.dy = (i % 20) * 35.0;
        int part = 1;
        PlotPieceInternals(job, piece, piece->internals, &t, 260, 0, 0, 0, 0, &part, 1, 0.0, 1.0, PlotClip{},
                           0);
        // All items plot the same record, so a kind left negative by one pass would carry into the
        // next. This small loop is part of the measured time.
        for (InternalObject& o : *piece->internals)
            o.kind = std::abs(o.kind);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pEnd(job, nullptr);
    FreePieceRecord(piece, 1);
    return s / items;
}

void BM_PlotInternals(benchmark::State& state)
{
    double small = 0, large = 0;
    for (auto _ : state) {
        small = PlotSecondsPerItem(600);
        large = PlotSecondsPerItem(6000);
    }
    state.counters["us_per_item_600"] = small * 1e6;
    state.counters["us_per_item_6000"] = large * 1e6;
    // Both times are already per item, so linear plotting gives about 1 here, where the hole ratio
    // would give 2.
    state.counters["ratio_6000_to_600"] = large / std::max(small, 1e-12);
}
BENCHMARK(BM_PlotInternals)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
