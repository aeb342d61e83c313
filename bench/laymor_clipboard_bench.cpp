// Copy Marker of the board benchmarks' 6,000-item marker (200-point pieces with notches,
// internals, labels and fills) shown whole on a 1920 by 1080 board: the SVG drawing and the
// PNG picture made and put on the clipboard (target under 0.5 s). The two surfaces are also
// timed apart, with the size of the drawing.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "LaymorBoardMarker.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Extents.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/MarkerPicture.h"
#include "platform/clipboard.h"
#include "platform/picture.h"

namespace {

using namespace laymor;

constexpr int kItems = benchmarker::kBoardItems;

// The board benchmarks' marker, on the in-process clipboard.
struct MarkerScene {
    benchmarker::BoardMarker marker;
    MarkerScene() { platform::SetClipboardBackend(nullptr); }
    ~MarkerScene() { platform::SetClipboardBackend(nullptr); }
};

void BM_CopyMarker(benchmark::State& state)
{
    MarkerScene scene;
    for (auto _ : state)
        if (CopyMarkerPicture(0) != 1)
            state.SkipWithError("the marker was not copied");
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CopyMarker)->Unit(benchmark::kMillisecond)->Iterations(5);

// The drawing alone on each surface, to see which one the copy waits for.
void BM_MarkerDrawingSvg(benchmark::State& state)
{
    MarkerScene scene;
    const double used = GetMarkerUsedLength(0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        MarkerPaint().MetafileClipLength = used;
        const auto svg =
            platform::DrawVectorPicture({WorldToScreenX(used) + 1, WorldToScreenY(0) + 1},
                                        [](platform::DC& dc) { DrawPlacedItems(dc, nullptr, 0, 0); });
        bytes = svg ? svg->size() : 0;
        MarkerPaint().MetafileClipLength = 0;
    }
    state.counters["svg_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_MarkerDrawingSvg)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MarkerPictureRaster(benchmark::State& state)
{
    MarkerScene scene;
    const double used = GetMarkerUsedLength(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            platform::DrawRasterPicture({WorldToScreenX(used) + 1, WorldToScreenY(0) + 1}, 0xFFFFFF,
                                        [](platform::DC& dc) { DrawPlacedItems(dc, nullptr, 0, 0); }));
}
BENCHMARK(BM_MarkerPictureRaster)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
