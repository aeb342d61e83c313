// Painting the board: 6,000 placed 200-point pieces (notches, an internal line, labels,
// fills) on a 1920 by 1080 raster. A full repaint (target under 100 ms) and the repaint of
// the strip a one-step scroll uncovers (a tenth of the width; target within 16 ms and at
// most a quarter of the full one; counter "ratio_to_full").
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <vector>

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

constexpr int kItems = 6000;
constexpr int kColumns = 100;

bool InstallBackend()
{
    static int argc = 1;
    static char name[] = "laymor_board_bench";
    static char* argv[] = {name, nullptr};
    if (!platform::qt::IsInstalled())
        platform::qt::Install(argc, argv);
    return true;
}

// An ellipse of 40 by 24 cm in 200 points with four notches and a line inside.
PieceRecord* BoardPiece(int number)
{
    PieceRecord* piece = NewPieceRecord(200);
    InitPieceRecord(piece, 200);
    for (int i = 0; i < 200; ++i) {
        const double a = 2.0 * M_PI * i / 200;
        piece->points[static_cast<std::size_t>(i)] = {20.0 * std::cos(a), 12.0 * std::sin(a)};
    }
    UpdatePieceGeometry(piece);
    piece->internals = new InternalBlock;
    for (int k = 0; k < 4; ++k) {
        const double a = 2.0 * M_PI * (k + 0.25) / 4;
        InternalObject n;
        n.kind = NotchV;
        n.x = 20.0 * std::cos(a);
        n.y = 12.0 * std::sin(a);
        n.x2 = 21.0 * std::cos(a);
        n.y2 = 13.0 * std::sin(a);
        n.size = 0.8;
        piece->internals->push_back(n);
    }
    InternalObject line;
    line.kind = InternalLine;
    line.x = -10;
    line.x2 = 10;
    piece->internals->push_back(line);
    piece->internalCount = static_cast<int>(piece->internals->size());
    piece->offOutlineNotchCount = 4;
    piece->pieceNumber = number;
    SetField(piece->name, "Front");
    return piece;
}

struct BoardScene {
    bool installed = InstallBackend();
    platform::qt::RasterDC dc{1920, 1080};

    BoardScene()
    {
        platform::ResetRegisteredState();
        InstallBoardHooks();
        MarkerState& m = Marker();
        m.MarkerLength = kColumns * 45.0;
        m.MarkerWidth = 60 * 30.0;
        m.MarkerDisplayFlags = static_cast<std::int32_t>(kDefaultDisplayFlags | kShowFillWithColor);
        for (int k = 0; k < 4; ++k)
            AppendPiece(BoardPiece(k + 1));
        for (int p = 0; p < kItems; ++p) {
            PlacedItem item;
            item.piece = PieceAt(p % 4);
            item.transform.dx = 25.0 + (p % kColumns) * 45.0;
            item.transform.dy = 15.0 + (p / kColumns) * 30.0;
            item.transform.angle = (p % 2) * M_PI;
            item.transform.mirrorY = item.transform.dy;
            item.flags = p % 17 == 0 ? ItemSelected : 0;
            AppendPlacedItem(item);
        }
        Board().viewX1 = m.MarkerLength;
        Board().viewY1 = m.MarkerWidth;
        SetViewportRect(0, 0, 1920, 1080);
        SetWorldWindow(0, 0, m.MarkerLength, m.MarkerWidth, 1);
        Board().holdTransform = true;  // no board window: this transform stays
        for (int i = 0; i < kItems; ++i)
            UpdateItemBounds(i, 0);
        for (int i = 0; i < kItems; ++i)
            UpdateItemScreenRect(i);
    }
    ~BoardScene() { platform::ResetRegisteredState(); }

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

}  // namespace
