// File > Import of a plain DXF drawing of many separate pieces, the way a graded exchange
// drawing read as plain DXF arrives (every size of every piece its own outline): the
// conversion, the design stream read back, and every piece tidied and placed beside those
// before it on the board.
//
// BM_ImportManyPieces/<pieces>: 250 and 750 outlines of 40 points in rows.
// x_pieces (on the 750 run): its time over the 250 run's, 3 where the import grows with the
// drawing. Placing each piece used to work out the box of every piece placed before it and
// try every place against every box, which made the command grow with the square of the
// pieces: an ezdxf drawing of 750 pieces (1.7 MB) took 70 s, 250 pieces 8.3 s.
//
// Figures (2026-12-29, load about 4): 250 pieces 0.19 s, 750 pieces 0.74 s, x_pieces 3.9
// (with the boxes worked out once but every place tried against every box: 0.21 s, 0.97 s,
// x_pieces 4.6). What stays above 3 is the free-place search starting each piece at the
// board's corner, and the piece list refreshed for each piece read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/ManyPiecesDrawing.h"
#include "import/pipeline/ImportContext.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/CadImport.h"
#include "patrona/shell/PatronaState.h"
#include "patrona/shell/PatternApp.h"
#include "platform/headless.h"
#include "platform/testing/TempFolder.h"

namespace {

std::filesystem::path BenchHome()
{
    static const platform::testing::TempFolder folder("velmora-cad-import-bench");
    ::setenv("VELMORA_HOME", folder.Path().c_str(), 1);
    return folder.Path();
}

std::map<int, double>& SecondsPerRun()
{
    static std::map<int, double> seconds;
    return seconds;
}

void BM_ImportManyPieces(benchmark::State& state)
{
    const int pieces = static_cast<int>(state.range(0));
    const std::filesystem::path path = BenchHome() / ("pieces" + std::to_string(pieces) + ".dxf");
    std::ofstream(path) << ManyPiecesDrawing(pieces);
    platform::headless::Install();
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPatronaState();
        CPatternApp app;
        app.ShowStartupWindows = false;
        if (!app.InitInstance("", "patrona")) {
            state.SkipWithError("start-up failed");
            break;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int done = ImportForeignFile(path.string(), ImportFormatDxf, 1.0, "", 1, 0, 0, 1, 0, 1.0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        state.PauseTiming();
        const int count = Design().PieceArray->GetCount(1);
        app.ExitInstance();
        state.ResumeTiming();
        if (!done || count != pieces) {
            state.SkipWithError("the drawing did not come in whole");
            break;
        }
    }
    ResetPatronaState();
    if (runs == 0)
        return;
    SecondsPerRun()[pieces] = seconds / runs;
    state.counters["pieces"] = pieces;
    if (pieces == 750 && SecondsPerRun().count(250))
        state.counters["x_pieces"] = SecondsPerRun()[750] / SecondsPerRun()[250];
}
BENCHMARK(BM_ImportManyPieces)->Arg(250)->Arg(750)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
