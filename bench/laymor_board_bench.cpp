// Painting the board: 6,000 placed 200-point pieces (notches, internals, labels, fills) on
// a 1920 by 1080 raster. A full repaint (target under 100 ms) and the repaint of the strip
// a one-step scroll uncovers (a tenth of the width; target within 16 ms and at most a
// quarter of the full one; counter "ratio_to_full"); the hit test of a mouse move.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <vector>

#include "LaymorBoardMarker.h"
#include "laymor/canvas/BoardSelection.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "platform/StateReset.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"

namespace {

using namespace laymor;

constexpr int kItems = benchmarker::kBoardItems;

struct BoardScene {
    benchmarker::BoardMarker marker;
    platform::qt::RasterDC dc{1920, 1080};

    explicit BoardScene(int items = kItems) : marker(items) {}

    void Paint(const platform::Rect& r) { PaintMarkerBoard(dc, PaintRequest{r, 0}, 0, nullptr); }
};

double Seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FullBoardRepaint(benchmark::State& state)
{
    BoardScene scene;
    for (auto _ : state)
        scene.Paint({0, 0, 1920, 1080});
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FullBoardRepaint)->Unit(benchmark::kMillisecond);

void BM_ScrolledStripRepaint(benchmark::State& state)
{
    BoardScene scene;
    const platform::Rect strip{1920 - 192, 0, 1920, 1080};
    for (auto _ : state)
        scene.Paint(strip);
    // Timed alternately in one run: the strip against the full repaint.
    double stripTime = 0.0, fullTime = 0.0;
    for (int i = 0; i < 5; ++i) {
        stripTime += Seconds([&] { scene.Paint(strip); });
        fullTime += Seconds([&] { scene.Paint({0, 0, 1920, 1080}); });
    }
    state.counters["ratio_to_full"] = stripTime / fullTime;
}
BENCHMARK(BM_ScrolledStripRepaint)->Unit(benchmark::kMillisecond);

// The item under the mouse, at the middle of pieces all over the marker (target under 1 ms
// a move, the time at 6,000 items at most 1.5 times that at 1,000).
void BM_HitTestPlacedItem(benchmark::State& state)
{
    BoardScene scene(static_cast<int>(state.range(0)));
    const int count = Marker().Items.count;
    int i = 0;
    for (auto _ : state) {
        const PlacedItem& item = Marker().Items.items[static_cast<std::size_t>((i++ * 7919) % count)];
        benchmark::DoNotOptimize(
            HitTestPlacedItem(WorldToScreenX(item.transform.dx), WorldToScreenY(item.transform.dy)));
    }
}
BENCHMARK(BM_HitTestPlacedItem)->Arg(1000)->Arg(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
