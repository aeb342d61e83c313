// Shots among placed pieces: ComputeShotDistance of one 200-point piece among 200
// neighbours of 200 points each (target under 50 us a shot). The mover is put back after
// every shot; building the marker is not timed.
//
// First figures (2026-12-30, shared machine): 1.35 ms a shot with culling by direction only,
// 0.67 ms with the band culling of both contours' edges: still well above the target; the
// obstacles' outlines are placed again for every moving contour, and every kept moving
// edge scans the whole obstacle contour.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/placement/Shooting.h"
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

}  // namespace
