// Shots among placed pieces: ComputeShotDistance of one 200-point piece among 200
// neighbours of 200 points each (target under 50 us a shot). The mover is put back after
// every shot; building the marker is not timed. Also one placement of the hole filler and
// the mean step of a compact arrangement, which spend their time in shots.
//
// Figures (2026-12-30, shared machine): 1.35 ms a shot with culling by direction only,
// 0.67 ms with the band culling of both contours' edges; 42 us once the ray test needs no
// normal forms and the obstacle's edges are culled by their reach across the shot before
// anything else (a ray keeps its place across the shot). The hole filler's placement: 73 ms
// before, 14 ms after (target 20 ms); a compact arrangement's step at 200 items 0.6 ms, at
// 2000 items 4.2 ms (target 20 ms at 200, linear to 2000).
//
// One "Rotate into hole" placement of the lever on a marker of 1,000 items: the lever's work
// rectangle round a point next to a hole, the free-area placer finding the hole. Figures
// (2026-12-31, shared machine): 16.4 ms with the raster push that stood in before, which
// found no place; 8.3 ms with the free-area placer, 1.0 ms once a region meets another
// without making their intersection.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/CompactArrangement.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "laymor/placement/Shooting.h"
#include "laymor/placement/SelectionFitting.h"
#include "laymor/tools/BoardMoves.h"
#include "platform/StateReset.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

laymor::PieceRecord* Wavy(double radius, int points)
{
    laymor::PieceRecord* r = laymor::NewPieceRecord();
    laymor::InitPieceRecord(r, points);
    for (int k = 0; k < points; ++k) {
        const double t = 2 * kPi * k / points;
        const double rr = radius * (1 + 0.15 * std::sin(7 * t));
        r->points[static_cast<std::size_t>(k)] = {rr * std::cos(t), rr * std::sin(t)};
    }
    laymor::UpdatePieceGeometry(r);
    laymor::ShrinkPieceRecord(r);
    r->quantity = 1000;
    laymor::AppendPiece(r);
    return r;
}

int PlaceAt(laymor::PieceRecord* piece, double x, double y, bool selected)
{
    laymor::PlacedItem item;
    item.piece = piece;
    item.transform.dx = x;
    item.transform.dy = y;
    item.flags = selected ? laymor::ItemSelected : 0;
    const int index = laymor::AppendPlacedItem(item);
    laymor::UpdateItemBounds(index, 0);
    return index;
}

void BM_ShotAmong200(benchmark::State& state)
{
    platform::ResetRegisteredState();
    laymor::MarkerState& m = laymor::Marker();
    m.MarkerLength = 400;
    m.MarkerWidth = 150;
    m.NestingWindow = {0, 400, 0, 150, 0};
    m.PieceGap = 0.1;
    laymor::PieceRecord* obstacle = Wavy(4, 200);
    for (int gx = 0; gx < 20; ++gx)
        for (int gy = 0; gy < 10; ++gy)
            PlaceAt(obstacle, 10 + gx * 19, 8 + gy * 14.5, false);
    const int mover = PlaceAt(Wavy(3, 200), 395, 75.5, true);
    const double x0 = laymor::ItemAt(mover)->minX, y0 = laymor::ItemAt(mover)->minY;
    const double angles[] = {kPi, kPi * 0.97, -kPi * 0.97, kPi * 1.02};
    std::size_t k = 0;
    double travelled = 0;
    for (auto _ : state) {
        const double a = angles[k++ % 4];
        double sx, sy, cx = 0, cy = 0;
        travelled +=
            laymor::ComputeShotDistance(std::cos(a), std::sin(a), &sx, &sy, &cx, &cy, 0, 0, 400, 150, 0);
        laymor::MoveItem(mover, x0 - laymor::ItemAt(mover)->minX, y0 - laymor::ItemAt(mover)->minY);
    }
    benchmark::DoNotOptimize(travelled);
    state.counters["shot_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    platform::ResetRegisteredState();
}
BENCHMARK(BM_ShotAmong200)->Unit(benchmark::kMicrosecond);

// A marker of n 200-point pieces laid loosely in a grid `columns` wide (about 19 x 14.5 cm a
// cell), with every other cell of the middle rows left empty as a hole.
void LayMarker(int n, int rows, bool holes)
{
    platform::ResetRegisteredState();
    laymor::MarkerState& m = laymor::Marker();
    const int columns = (n + rows - 1) / rows;
    m.MarkerLength = 20 + columns * 19.0;
    m.MarkerWidth = 150;
    m.NestingWindow = {0, m.MarkerLength, 0, 150, 0};
    m.PieceGap = 0.1;
    m.FabricLayers = 1;
    laymor::PieceRecord* piece = Wavy(4, 200);
    int placed = 0;
    for (int gx = 0; placed < n; ++gx)
        for (int gy = 0; gy < rows && placed < n; ++gy) {
            if (holes && gy % 3 == 1 && gx % 2 == 1)
                continue;
            PlaceAt(piece, 10 + gx * 19, 8 + gy * 14.5, false);
            ++placed;
        }
}

// One placement of the hole filler (a 300 x 300 raster over the marker, 200 items; target
// under 20 ms): each iteration restarts the fill and places one piece, then takes it back.
void BM_FillOnePlacement(benchmark::State& state)
{
    LayMarker(200, 10, true);
    laymor::MarkerState& m = laymor::Marker();
    laymor::PieceRecord* small = Wavy(3, 200);
    small->quantity = 1;
    laymor::OwnNestingState& f = laymor::OwnNesting();
    f.StripX0 = 0;
    f.StripX1 = m.MarkerLength;
    f.GapY0 = 0;
    f.GapY1 = m.MarkerWidth;
    const int count = m.Items.count;
    int placed = 0;
    for (auto _ : state) {
        m.NestingBusyState = 4;
        int cursor = -1;
        laymor::FillFreeAreas(1, &cursor, 0, 0);
        placed += m.Items.count - count;
        m.Items.count = count;
        laymor::FreeCutChain(&m.Items.items[static_cast<std::size_t>(count)].cutChain);
        small->placedCount = 0;
        m.NestingBusyState = 0;
    }
    state.counters["placed"] = placed;
    platform::ResetRegisteredState();
}
BENCHMARK(BM_FillOnePlacement)->Unit(benchmark::kMillisecond);

// The mean step of a compact arrangement over a laid marker of n items (target under 20 ms
// at 200, linear to 2000): the first 400 steps of a run (the window phase and its fills),
// the marker laid again for each run.
void BM_CompactArrangementStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    double steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LayMarker(n, 10, false);
        laymor::Marker().NestingBusyState = 3;
        state.ResumeTiming();
        laymor::StartCompactArrangement(1, 0);
        for (int k = 0; k < 400 && laymor::StepCompactArrangement(); ++k)
            ++steps;
        state.PauseTiming();
        laymor::Marker().NestingBusyState = 0;
        laymor::StepCompactArrangement();
        state.ResumeTiming();
    }
    state.counters["step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    platform::ResetRegisteredState();
}
BENCHMARK(BM_CompactArrangementStep)->Arg(200)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One placement of the lever's "Rotate into hole" (TryPlaceInWorkRect as the lever calls it:
// the work rectangle the target plus and minus the selection's size, no widening) on a
// marker of 1,000 items with holes: a piece of radius 6, too large for the room between the
// pieces, from the marker's end to a point beside a hole, where it would lie over a
// neighbour. Each iteration puts it back.
void BM_RotateIntoHolePlacement(benchmark::State& state)
{
    LayMarker(1000, 10, true);
    laymor::MarkerState& m = laymor::Marker();
    double right = 0;
    for (int i = 0; i < m.Items.count; ++i)
        right = std::max<double>(right, laymor::ItemAt(i)->maxX);
    m.MarkerLength = right + 40;
    m.NestingWindow = {0, m.MarkerLength, 0, 150, 0};
    const int mover = PlaceAt(Wavy(6, 200), m.MarkerLength - 15, 75, true);
    const laymor::PlacedItem start = *laymor::ItemAt(mover);
    // The hole of column 25, row 4 is centred at (485, 66); the target 11 cm short of it.
    const double tx = 474, ty = 66;
    int placed = 0;
    for (auto _ : state) {
        const laymor::PlacedItem& it = *laymor::ItemAt(mover);
        const double w = it.maxX - it.minX, h = it.maxY - it.minY;
        laymor::WorldWorkRect() = {tx - w, ty - h, tx + w, ty + h};
        int clean = 0;
        placed += laymor::TryPlaceInWorkRect(tx - (it.minX + it.maxX) / 2, ty - (it.minY + it.maxY) / 2,
                                             w / 2, h / 2, 1, &clean);
        *laymor::ItemAt(mover) = start;
    }
    state.counters["placed"] = benchmark::Counter(placed, benchmark::Counter::kAvgIterations);
    platform::ResetRegisteredState();
}
BENCHMARK(BM_RotateIntoHolePlacement)->Unit(benchmark::kMillisecond);

}  // namespace
