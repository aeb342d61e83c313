// Tailora, the made-to-measure program, on Qt's off-screen platform with generated styles
// (bench/RenderixStyle.h, solved as they lie):
//   - the start-up with a 100-piece style to the first painted main window, against the
//     start-up without a style and the open of the style in it;
//   - the built program to its written picture, with and without the style;
//   - a full repaint of the 100-piece style in a 1600 x 1000 view.
// The point drag under the solver is measured in bench/tailora_drag_bench.cpp.
//
// Goals: the start-up with the style at most 1.5 s and at most 1.3 x (empty start-up +
// open); a full repaint at most 30 ms.
//
// Run: build/bench/tailora_program_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only=true
//
// Figures (2027-01-02, shared machine, load about 4 to 6, medians of three): the start-up
// with the 100-piece style to its painted window 27.2 ms in the process (empty start-up
// 13.5 ms, the open 9.5 ms: 1.18 x their sum; goals 1.5 s and 1.3 x: met); the built
// program to its written picture 63 ms empty and 124 ms with the style (its summary line
// solves the style once more). A full repaint at 1600 x 1000 2.13 ms (goal 30 ms: met).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RenderixStyle.h"
#include "bench/TailoraProgramBench.h"
#include "datrix/GenFile.h"
#include "platform/StateReset.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"
#include "platform/ui.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/shell/SplashWindow.h"
#include "tailora/shell/TailoraApp.h"
#include "tailora/shell/TailoraState.h"
#include "tailora/tools/ToolView.h"
#include "tailora/view/TailoraView.h"

namespace {

using namespace tailorabench;

// The start-up with the 100-piece style to its first painted main window, and the two
// halves it is weighed against: the start-up without a style, and the style's open.
void BM_StartUpWithAStyle(benchmark::State& state)
{
    const std::string style = StyleFile(100, 300);
    if (style.empty()) {
        state.SkipWithError("the style does not solve");
        return;
    }
    std::vector<double> full, empty, open;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        {
            Program p(style);
            p.Painted();
            full.push_back(Ms(Clock::now() - t0));
        }
        t0 = Clock::now();
        Program p("");
        p.Painted();
        empty.push_back(Ms(Clock::now() - t0));
        t0 = Clock::now();
        p.app->OpenDocumentFile(style);
        p.Painted();
        open.push_back(Ms(Clock::now() - t0));
        state.SetIterationTime(full.back() / 1000);
    }
    Percentiles(state, full, "with_style");
    Percentiles(state, empty, "empty");
    Percentiles(state, open, "open");
    std::sort(full.begin(), full.end());
    std::sort(empty.begin(), empty.end());
    std::sort(open.begin(), open.end());
    state.counters["ratio_to_empty_plus_open"] =
        full[full.size() / 2] / (empty[empty.size() / 2] + open[open.size() / 2]);
}
BENCHMARK(BM_StartUpWithAStyle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The built program as a person starts it, to its first painted window (written as a
// picture): with the style, and without one.
void BM_ProgramRunToPaintedWindow(benchmark::State& state)
{
    const std::string style = state.range(0) ? StyleFile(100, 300) : std::string();
    if (state.range(0) && style.empty()) {
        state.SkipWithError("the style does not solve");
        return;
    }
    const std::string shot = Home() + "/shot.png";
    for (auto _ : state) {
        std::vector<std::string> argv{TAILORA_PROGRAM, "--screenshot", shot};
        if (!style.empty())
            argv.push_back(style);
        const Clock::time_point t0 = Clock::now();
        if (platform::RunAndWait(argv) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(Ms(Clock::now() - t0) / 1000);
    }
}
BENCHMARK(BM_ProgramRunToPaintedWindow)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A full repaint of the 100-piece style in a 1600 x 1000 view.
void BM_FullRepaint1600x1000(benchmark::State& state)
{
    const std::string style = StyleFile(100, 300);
    if (style.empty()) {
        state.SkipWithError("the style does not solve");
        return;
    }
    Program p(style);
    tailora::CTailoraView* view = p.main->ActiveView();
    if (view == nullptr) {
        state.SkipWithError("no view");
        return;
    }
    view->MoveWindow({0, 0, 1600, 1000}, false);
    view->ZoomAll();
    platform::qt::RasterDC dc(1600, 1000, platform::RGB(255, 255, 255));
    view->OnPaint(dc);
    for (auto _ : state) {
        view->OnPaint(dc);
        benchmark::ClobberMemory();
    }
    int drawn = 0;
    for (uint32_t px : dc.ToBitmap().pixels)
        drawn += (px & 0xFFFFFFu) != 0xFFFFFFu;
    state.counters["drawn_pixels"] = drawn;
}
BENCHMARK(BM_FullRepaint1600x1000)->Unit(benchmark::kMillisecond);

}  // namespace
