// The drawing board: a full paint of 200 pieces of 1,000 points each through the
// board's own paint (memory canvas, background, every piece on the board) into a
// 1920x1080 picture, and 1,000 mouse-move steps of the draft tool's rubber band over
// that design. The counter vs_frame is one paint (or one move step) over one frame
// (16 ms): far below 1 keeps the board smooth.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "WavyPieces.h"
#include "BoardBench.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/qt/RasterDC.h"
#include "platform/clock.h"
#include "platform/picture.h"

namespace {

constexpr int PieceCount = 200;
constexpr int PointsPerPiece = 1000;
constexpr int Width = 1920, Height = 1080;

struct BoardDesign {
    BoardDesign()
    {
        ResetPatronaState();
        InstallBoardHooks();
        InstallDraftTool();
        AddWavyPieces(PieceCount, PointsPerPiece, 12.0);  // a 20 x 10 grid
        SetCurrentPieceIndex(0);
        // The board paints into a Qt raster picture, as on screen.
        InstallQtMemoryCanvas();
        board = std::make_unique<CBoard>();
        board->Create({0, 0, Width, Height}, nullptr);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 600, 300, 1);
        // The paths are built once, as after the first paint.
        platform::qt::RasterDC warm(Width, Height);
        board->OnPaint(warm);
    }
    ~BoardDesign()
    {
        board.reset();
        ResetPatronaState();
    }
    std::unique_ptr<CBoard> board;
};

void BM_BoardPaint(benchmark::State& state)
{
    BoardDesign design;
    design.board->SetOffscreenPainting(int(state.range(0)));
    platform::qt::RasterDC window(Width, Height);
    TimePaints(state, *design.board, window);
}
BENCHMARK(BM_BoardPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RubberBandMoves(benchmark::State& state)
{
    BoardDesign design;
    SetToolMode(ToolModeDraft);
    DraftState().DraftTargetMode = 1;
    // The presses put their points where they fall, without the placement sheet.
    PlacementSwitches().SkipCoordinateDialog = 1;
    auto press = [&](int x, int y) {
        platform::MouseEvent e;
        e.kind = platform::MouseEvent::LDown;
        e.pt = {x, y};
        design.board->OnMouse(e);
    };
    int now = 0;
    platform::SetMillisecondsOfDaySource([&] { return now += 1000; });
    press(300, 300);
    press(900, 320);
    press(900, 700);
    if (ToolModeState().ToolSubState != 9 || ToolDispatchState().ToolPathPointCount != 3)
        state.SkipWithError("the draft did not start");
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            platform::MouseEvent e;
            e.pt = {200 + (i * 7) % 1500, 100 + (i * 13) % 900};
            design.board->OnMouse(e);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 1000.0;
    }
    ReportFrame(state, total);
}
BENCHMARK(BM_RubberBandMoves)->Unit(benchmark::kMillisecond);

}  // namespace
