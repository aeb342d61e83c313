// Copy Marker of a 6,000-item marker (200-point pieces with notches, internals and labels)
// shown whole on a 1920 by 1080 board: the SVG drawing and the PNG picture made and put on
// the clipboard (target under 0.5 s). The two surfaces are also timed apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "LaymorDrawingPiece.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/MarkerPicture.h"
#include "platform/StateReset.h"
#include "platform/clipboard.h"
#include "platform/picture.h"
#include "platform/qt/QtBackend.h"

namespace {

using namespace laymor;

constexpr int kItems = 6000;
constexpr int kColumns = 100;

bool InstallBackend()
{
    static int argc = 1;
    static char name[] = "laymor_clipboard_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!platform::qt::IsInstalled())
        platform::qt::Install(argc, argv);
    return true;
}

struct MarkerScene {
    bool installed = InstallBackend();

    MarkerScene()
    {
        platform::ResetRegisteredState();
        InstallBoardHooks();
        platform::SetClipboardBackend(nullptr);
        MarkerState& m = Marker();
        m.MarkerLength = kColumns * 45.0;
        m.MarkerWidth = 60 * 30.0;
        for (int k = 0; k < 4; ++k) {
            PieceRecord* piece = benchpieces::DrawingPiece(200, 4);
            UpdatePieceGeometry(piece);
            piece->pieceNumber = k + 1;
            AppendPiece(piece);
        }
        for (int p = 0; p < kItems; ++p) {
            PlacedItem item;
            item.piece = PieceAt(p % 4);
            item.transform.dx = 25.0 + (p % kColumns) * 45.0;
            item.transform.dy = 15.0 + (p / kColumns) * 30.0;
            item.transform.angle = (p % 2) * M_PI;
            item.transform.mirrorY = item.transform.dy;
            AppendPlacedItem(item);
        }
        Board().viewX1 = m.MarkerLength;
        Board().viewY1 = m.MarkerWidth;
        SetViewportRect(0, 0, 1920, 1080);
        SetWorldWindow(0, 0, m.MarkerLength, m.MarkerWidth, 1);
        Board().holdTransform = true;  // no board window: this transform stays
        for (int i = 0; i < kItems; ++i)
            UpdateItemBounds(i, 0);
    }
    ~MarkerScene()
    {
        platform::SetClipboardBackend(nullptr);
        platform::ResetRegisteredState();
    }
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
        const auto svg = platform::DrawVectorPicture({WorldToScreenX(used) + 1, WorldToScreenY(0) + 1},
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
        benchmark::DoNotOptimize(platform::DrawRasterPicture({WorldToScreenX(used) + 1, WorldToScreenY(0) + 1}, 0xFFFFFF,
                                                             [](platform::DC& dc) { DrawPlacedItems(dc, nullptr, 0, 0); }));
}
BENCHMARK(BM_MarkerPictureRaster)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
