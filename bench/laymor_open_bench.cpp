// Opening and saving markers in the running program (Qt's off-screen platform), and the
// nesting step against the engine run it drives.
// - Open: a marker of 5,998 placed items on 2,999 piece records through the program's own
//   open, to its painted board. Goal: under 1 s, and at 6,000 items at most 1.3 × 6 × the
//   time at 1,000 (the ratio is printed).
// - Save: the same marker written to its file. Goal: under 0.5 s.
// - Nesting step: one NestingStep of an automatic nesting run against the engine run
//   alone on the same marker. Goal: the step adds at most 5 % (the ratio is printed).
//   The first repetition once measured the own strip nesting's single placement (the
//   program's default method) and read 6.5e-6: the engine's plain run is now set for every
//   run and a run whose search was not timed is an error. 2027-01-02, three repetitions:
//   1.0003, 1.0002, 1.0002 (search 1.2-2.0 s, step and run around it 1 ms each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/NestingSaves.h"
#include "bench/LaymorProgramBench.h"
#include "platform/StateReset.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/ui.h"

namespace {

constexpr int kCopies = 2;

const std::string& Home()
{
    static const std::string home = laymorbench::UseBenchHome("laymor_open_bench");
    return home;
}

// records pieces of 24 points, each placed twice.
std::string MarkerWith(int records)
{
    const std::string file = Home() + "/open" + std::to_string(records) + ".dsp";
    if (std::filesystem::exists(file))
        return file;
    platform::ResetRegisteredState();
    laymor::MarkerLayout layout;
    layout.name = "Bench";
    layout.styleName = "Bench";
    layout.sizeName = "M";
    layout.width = 150;
    layout.length = 20000;
    for (int p = 0; p < records; ++p) {
        laymor::MarkerLayoutPiece piece;
        piece.name = "P" + std::to_string(p);
        piece.quantity = kCopies;
        for (int i = 0; i < 24; ++i) {
            const double a = 2.0 * M_PI * i / 24;
            piece.outline.push_back({6 + 6 * std::cos(a), 5 + 5 * std::sin(a) * (i % 2 ? 0.9 : 1.0)});
        }
        layout.pieces.push_back(std::move(piece));
    }
    for (int i = 0; i < records * kCopies; ++i)
        layout.placements.push_back({i % records, 13.0 * (i / 12), 12.0 * (i % 12), 0.0, false});
    if (!laymor::SaveMarkerLayout(file.c_str(), layout))
        std::abort();
    platform::ResetRegisteredState();
    return file;
}

using laymorbench::Program;
using laymorbench::Seconds;
using laymorbench::StartProgram;
using laymorbench::StopProgram;

void SetUpQt()
{
    platform::testing::InstallQtOffscreen();
    platform::qt::SetUnattended(true);
    Home();
}

// The marker opened and its board painted.
void OpenAndPaint(Program& p, const std::string& path, int items)
{
    if (!laymor::OpenMarkerDocument(path) || laymor::Marker().Items.count != items)
        std::abort();
    if (!platform::qt::GrabWindow(*p.frame))
        std::abort();
}

void BM_OpenToPaintedBoard(benchmark::State& state)
{
    SetUpQt();
    const int records = static_cast<int>(state.range(0));
    const std::string path = MarkerWith(records);
    auto p = StartProgram("");
    for (auto _ : state)
        OpenAndPaint(*p, path, records * kCopies);
    state.counters["items"] = records * kCopies;
    StopProgram(std::move(p));
}
BENCHMARK(BM_OpenToPaintedBoard)->Arg(500)->Arg(2999)->Unit(benchmark::kMillisecond);

void BM_OpenGrowth(benchmark::State& state)
{
    SetUpQt();
    const std::string small = MarkerWith(500), large = MarkerWith(2999);
    auto p = StartProgram("");
    double a = 0, b = 0;
    for (auto _ : state) {
        a = b = 0;
        for (int r = 0; r < 3; ++r) {
            a += Seconds([&] { OpenAndPaint(*p, small, 1000); });
            b += Seconds([&] { OpenAndPaint(*p, large, 5998); });
        }
    }
    state.counters["ratio_6000_to_6x1000"] = b / (6.0 * a);
    std::printf("open to the painted board: %.3f s at 1,000 items, %.3f s at 5,998; / (6 x 1,000): %.2f\n",
                a / 3, b / 3, b / (6.0 * a));
    StopProgram(std::move(p));
}
BENCHMARK(BM_OpenGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Save6000ItemMarker(benchmark::State& state)
{
    SetUpQt();
    auto p = StartProgram("");
    OpenAndPaint(*p, MarkerWith(2999), 5998);
    const std::string out = Home() + "/saved.dsp";
    laymor::ClassicLayer().CurrentMarkerPath = out;
    for (auto _ : state)
        if (!laymor::SaveMarkerCommand(nullptr))
            state.SkipWithError("the marker was not saved");
    StopProgram(std::move(p));
}
BENCHMARK(BM_Save6000ItemMarker)->Unit(benchmark::kMillisecond);

int TimedSearch(int bySets, int maxTime, double stopEfficiency, int extend, double* length, int* compIds,
                NPoint* centres, double* angles, int* flips, int* folds, int* count);

// One automatic nesting run of 40 pieces (each once) on an empty marker: through
// NestingStep, and the engine run alone.
void PrepareNesting()
{
    laymor::NewMarker(1);
    laymor::MarkerState& m = laymor::Marker();
    m.MarkerLength = 300;
    m.MarkerWidth = 150;
    m.FabricLayers = 1;
    m.NestingWindow = {0, 300, 0, 150, 0};
    if (!laymor::ReadMarkerFile(MarkerWith(40).c_str(), 0))
        std::abort();
    for (int i = 0; i < m.Items.count; ++i)
        laymor::FreeCutChain(&m.Items.items[static_cast<std::size_t>(i)].cutChain);
    m.Items.count = 0;
    laymor::SetNestingWorldStale(1);
    laymor::EngineNesting().StopRequested = 0;
    // The engine's plain run, whatever the marker read before left (the first program's
    // default is the own strip nesting, which never calls the engine); a new marker may set
    // the engine's entries back: the search is timed on every run.
    laymor::MarkerFile().NestingMethod = laymor::NestExternal;
    laymor::NestingEngine().AutoNest = TimedSearch;
}

// The time the engine's own search takes inside a run (its time limit is a wall clock,
// so the search itself is measured apart from the driver around it).
double g_searchSeconds = 0;
decltype(laymor::NestingEngineEntry::AutoNest) g_search = NAutoNest;
int TimedSearch(int bySets, int maxTime, double stopEfficiency, int extend, double* length, int* compIds,
                NPoint* centres, double* angles, int* flips, int* folds, int* count)
{
    const auto t0 = std::chrono::steady_clock::now();
    const int r = g_search(bySets, maxTime, stopEfficiency, extend, length, compIds, centres, angles, flips,
                           folds, count);
    g_searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

void BM_NestingStepOverEngineRun(benchmark::State& state)
{
    SetUpQt();
    auto p = StartProgram("");
    laymor::MarkerSettings().AutoSaveFullMarkers = 0;
    constexpr int kSeconds = -1;
    laymor::EngineNesting().VorelTime = kSeconds;
    // What each adds to the engine's search, the best of seven taken in turns: the driver's
    // run alone (world, results, repairs) and the nesting step around it.
    double run = 1e9, step = 1e9, search = 1e9;
    for (auto _ : state) {
        for (int r = 0; r < 7; ++r) {
            PrepareNesting();
            g_searchSeconds = 0;
            const double t = Seconds(
                [] { laymor::RunEngineNesting(laymor::MarkerFile().NestByBundles, kSeconds, 100.0, false); });
            search = std::min(search, g_searchSeconds);
            run = std::min(run, t - g_searchSeconds);
            PrepareNesting();
            laymor::Marker().NestingBusyState = 1;
            g_searchSeconds = 0;
            const double s = Seconds([] { laymor::NestingStep(); });
            step = std::min(step, s - g_searchSeconds);
            if (g_searchSeconds <= 0.0) {
                state.SkipWithError("the engine's search was not timed");
                StopProgram(std::move(p));
                return;
            }
        }
    }
    // The step's cost beyond the engine run, against the whole engine run.
    const double ratio = (search + step) / (search + run);
    state.counters["step_to_engine_run"] = ratio;
    std::printf("engine search %.3f s; beyond it: the run %.3f s, the nesting step %.3f s; step / run %.3f\n",
                search, run, step, ratio);
    StopProgram(std::move(p));
}
BENCHMARK(BM_NestingStepOverEngineRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
