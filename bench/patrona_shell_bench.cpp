// The pattern program's start-up: from the application object to the main window painted
// with a 200-piece design (its pieces bar full of thumbnails), on Qt's off-screen platform.
// It has to stay under a second. And undo/redo of an edit of a 500-point piece, 100 cycles.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatronaState.h"
#include "patrona/shell/PatternApp.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/TempFolder.h"

namespace {

// The settings and the design in a folder of the run's own, removed when the run ends.
std::filesystem::path BenchHome()
{
    static const platform::testing::TempFolder folder("velmora-shell-bench");
    ::setenv("VELMORA_HOME", folder.Path().c_str(), 1);
    return folder.Path();
}

void StartUpToFirstPaint(benchmark::State& state)
{
    const std::string path = (BenchHome() / "pieces200.dsn").string();
    ResetPatronaState();
    BuildSyntheticDesign(200, 40, 5);
    if (!SaveDesignFile(path, SaveScopeDesign, 0, 1)) {
        state.SkipWithError("the design could not be written");
        return;
    }
    static int argc = 1;
    static char arg0[] = "patrona_shell_bench";
    static char* argv[] = {arg0, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::Install(argc, argv);
    for (auto _ : state) {
        ResetPatronaState();
        CPatternApp app;
        // The splash and the tip dialog are no part of what is timed.
        app.ShowStartupWindows = false;
        if (!app.InitInstance(path, "patrona")) {
            state.SkipWithError("start-up failed");
            break;
        }
        platform::PumpMessages();
        // The window drawn once, the board with its pieces inside it.
        auto picture = platform::qt::GrabWindow(*app.MainWnd());
        if (!picture) {
            state.SkipWithError("the main window could not be drawn");
            break;
        }
        benchmark::DoNotOptimize(picture);
        state.PauseTiming();
        app.ExitInstance();
        state.ResumeTiming();
    }
    ResetPatronaState();
}
BENCHMARK(StartUpToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void UndoRedoPieceEdit(benchmark::State& state)
{
    ResetPatronaState();
    BuildSyntheticDesign(1, 500, 5);
    CUndoManager* undo = GetUndoManager();
    Celement* piece = Design().PieceArray->GetAt(0);
    undo->BeginStep("Move", 1);
    undo->SavePiece(0, 0);
    piece->Move(1.0, 0.5, 1);
    undo->EndStep();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            undo->Undo();
            undo->Redo();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
    ResetPatronaState();
}
BENCHMARK(UndoRedoPieceEdit)->Unit(benchmark::kMillisecond);

}  // namespace
