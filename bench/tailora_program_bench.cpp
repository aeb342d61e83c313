// Tailora, the made-to-measure program, on Qt's off-screen platform with generated styles
// (bench/RenderixStyle.h, solved as they lie):
//   - a point drag under the solver on a style of 40 pieces and 300 dimensions: one mouse
//     move of the point tool from the event to the repainted view, each step timed, the
//     median and the 95th percentile; and the solve of one step alone (CAppData::DragPoint);
//   - the start-up with a 100-piece style to the first painted main window, against the
//     start-up without a style and the open of the style in it;
//   - a full repaint of the 100-piece style in a 1600 x 1000 view.
//
// Goals: a drag step at most 16 ms (one frame at 60 Hz), of which the solve at most 10 ms;
// the start-up with the style at most 1.5 s and at most 1.3 x (empty start-up + open); a
// full repaint at most 30 ms.
//
// Run: build/bench/tailora_program_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only=true
//
// Figures (2027-01-02, shared machine, load about 4 to 6, medians of three): a drag step
// to the repainted view 31.4 ms median, 37.4 ms at the 95th percentile (goal 16 ms: not
// met); its solve alone 14.6 ms, p95 16.5 ms (goal 10 ms: not met): each step moves the
// point through the solver, which then rebuilds and solves the whole system of 300
// dimensions again (the expression evaluation of the solving kit takes most of the time);
// the repaint is about 2 ms of it. The start-up with the 100-piece style to its painted
// window 27.2 ms in the process (empty start-up 13.5 ms, the open 9.5 ms: 1.18 x their
// sum; goals 1.5 s and 1.3 x: met); the built program to its written picture 63 ms empty
// and 124 ms with the style (its summary line solves the style once more). A full repaint
// at 1600 x 1000 2.13 ms (goal 30 ms: met).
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

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Qt off-screen and a settings home of the bench's own, once.
std::string Home()
{
    static const std::string home = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-tailora-bench";
        std::filesystem::create_directories(dir);
        setenv("VELMORA_HOME", dir.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char arg0[] = "tailora_bench";
        static char* argv[] = {arg0, nullptr};
        platform::qt::Install(argc, argv);
        return dir.string();
    }();
    return home;
}

// A generated style written as a .cus file (once per size); empty when it does not solve.
std::string StyleFile(int pieces, int dims)
{
    const std::string path =
        Home() + "/style-" + std::to_string(pieces) + "-" + std::to_string(dims) + ".cus";
    if (std::filesystem::exists(path))
        return path;
    CDrawDocument doc;
    if (!benchstyle::Measured(doc, pieces, dims))
        return "";
    CGenFile out;
    if (!out.Open(path.c_str(), 0))
        return "";
    doc.Store(out);
    out.Close();
    return path;
}

struct Program {
    std::unique_ptr<tailora::CTailoraApp> app;
    tailora::CMainFrame* main = nullptr;
    explicit Program(const std::string& file)
    {
        tailora::ResetTailoraState();
        app = std::make_unique<tailora::CTailoraApp>();
        if (!app->InitInstance(file))
            std::abort();
        main = app->MainWnd();
        platform::PumpMessages();
        if (tailora::StandingSplash() != nullptr)
            platform::qt::PressKey(*tailora::StandingSplash(), 0x20);
        platform::PumpMessages();
    }
    ~Program()
    {
        if (main != nullptr && main->IsWindow()) {
            for (const auto& c : main->Children())
                c->Document().SetModifiedFlag(false);
            if (main->OnClose() && main->IsWindow())
                main->DestroyWindow();
        }
        app->ExitInstance();
        app.reset();
        tailora::ResetTailoraState();
    }
    // The main window as it shows (painted).
    void Painted() { benchmark::DoNotOptimize(platform::qt::GrabWindow(*main)); }
};

void Percentiles(benchmark::State& state, std::vector<double> ms, const char* name)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters[std::string(name) + "_median_ms"] = ms[ms.size() / 2];
    state.counters[std::string(name) + "_p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// One step of a point drag under the solver: the mouse move to the repainted view.
void BM_PointDragStepToRepaintedView(benchmark::State& state)
{
    const std::string style = StyleFile(40, 300);
    if (style.empty()) {
        state.SkipWithError("the style does not solve");
        return;
    }
    Program p(style);
    auto* view = dynamic_cast<tailora::CToolView*>(p.main->ActiveView());
    if (view == nullptr) {
        state.SkipWithError("no view");
        return;
    }
    p.main->UserCommand(tailora::CmdPointTool);
    CAppData& d = view->GetDocument()->m_data;
    auto* held = dynamic_cast<CPointType*>(d.GetDimensionArray()->GetDimension(0)->GetFirstGeom());
    const platform::Point at = view->WorldDC().IConv(held);
    platform::qt::SendMouse(*view, platform::MouseEvent::LDown, at, platform::MK_LBUTTON);
    std::vector<double> steps;
    int k = 0;
    for (auto _ : state) {
        // Back and forth by two pixels, past the tool's threshold.
        const platform::Point to{at.x + 6 + 2 * (k % 2), at.y + 6};
        ++k;
        const Clock::time_point t0 = Clock::now();
        platform::qt::SendMouse(*view, platform::MouseEvent::Move, to, platform::MK_LBUTTON);
        benchmark::DoNotOptimize(platform::qt::GrabWidget(*view));
        const double ms = Ms(Clock::now() - t0);
        steps.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    const CPointType before = *held;
    platform::qt::SendMouse(*view, platform::MouseEvent::LUp, at, 0);
    Percentiles(state, steps, "step");
    // The point went where the pointer took it (a drag that moved nothing timed nothing).
    const CPointType dragged = view->WorldDC().DConv({at.x + 6 + 2 * ((k - 1) % 2), at.y + 6});
    if (std::hypot(before.x - dragged.x, before.y - dragged.y) > 0.5)
        state.SkipWithError("the point did not follow the pointer");
}
BENCHMARK(BM_PointDragStepToRepaintedView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// The solver's part of a step: the point moved through CAppData::DragPoint alone.
void BM_PointDragSolveAlone(benchmark::State& state)
{
    benchstyle::Screen screen;
    CAppData doc;
    double version = 0;
    const std::string style = StyleFile(40, 300);
    if (style.empty() || !doc.Load(style.c_str(), version)) {
        state.SkipWithError("the style does not load");
        return;
    }
    doc.SetWorldDC(screen.world.get());
    doc.GetDCM().Re_Eval();
    auto* held = dynamic_cast<CPointType*>(doc.GetDimensionArray()->GetDimension(0)->GetFirstGeom());
    const CPointType start = *held;
    std::vector<double> steps;
    int k = 0;
    for (auto _ : state) {
        CPointType to(start.x + 0.2 * (k % 2), start.y + 0.1, 0);
        ++k;
        const Clock::time_point t0 = Clock::now();
        doc.DragPoint(held, to);
        const double ms = Ms(Clock::now() - t0);
        steps.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    Percentiles(state, steps, "solve");
}
BENCHMARK(BM_PointDragSolveAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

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
