// Tailora's point drag under the solver, on Qt's off-screen platform with a generated style of
// 40 pieces and 300 dimensions (bench/RenderixStyle.h, solved as it lies): one mouse move of
// the point tool from the event to the repainted view, each step timed, the median and the
// 95th percentile; the same step as the tool took it before (the point moved through the
// solver, the solver's nodes rebuilt and the whole style solved again), in the same run; and
// the solve of one step alone (CAppData::DragPoint). Counters: the solves a step runs and how
// many of them held the dragged point where it was taken (the steps whose cost follows the
// size of the set solved).
//
// Goals: a drag step at most 16 ms (one frame at 60 Hz), of which the solve at most 10 ms.
//
// Run: build/bench/tailora_drag_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only=true
//
// Figures (2027-01-02, shared machine, load about 7, medians of three): a drag step to the
// repainted view 2.53 ms median, 2.97 ms at the 95th percentile (goal 16 ms: met), one solve
// a step with the point held (3.7 a step over 60 steps: the first step builds the solver's
// nodes and solves every set once); its solve alone 0.057 ms, p95 0.080 ms (goal 10 ms: met).
// The step as the tool took it before: 30.7 ms median, 31.9 ms p95, 324 solves a step.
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
#include "platform/qt/QtBackend.h"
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

// One step of a point drag under the solver: the mouse move to the repainted view. With
// `former`, the step is taken as the tool took it before: after the move the solver's nodes
// are rebuilt and the whole style solved again.
void PointDragStep(benchmark::State& state, bool former)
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
    const DCM_solve_counts first = d.GetDCM().GetSolveCounts();
    int k = 0;
    for (auto _ : state) {
        // Back and forth by two pixels, past the tool's threshold.
        const platform::Point to{at.x + 6 + 2 * (k % 2), at.y + 6};
        ++k;
        const Clock::time_point t0 = Clock::now();
        platform::qt::SendMouse(*view, platform::MouseEvent::Move, to, platform::MK_LBUTTON);
        if (former) {
            d.GetDCM().Invalidate();
            d.GetDCM().Re_Eval();
        }
        benchmark::DoNotOptimize(platform::qt::GrabWidget(*view));
        const double ms = Ms(Clock::now() - t0);
        steps.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    const DCM_solve_counts last = d.GetDCM().GetSolveCounts();
    const CPointType before = *held;
    platform::qt::SendMouse(*view, platform::MouseEvent::LUp, at, 0);
    Percentiles(state, steps, "step");
    state.counters["solves_per_step"] = static_cast<double>(last.solves - first.solves) / std::max(k, 1);
    state.counters["held_per_step"] = static_cast<double>(last.heldDrags - first.heldDrags) / std::max(k, 1);
    // The point went where the pointer took it (a drag that moved nothing timed nothing).
    const CPointType dragged = view->WorldDC().DConv({at.x + 6 + 2 * ((k - 1) % 2), at.y + 6});
    if (std::hypot(before.x - dragged.x, before.y - dragged.y) > 0.5)
        state.SkipWithError("the point did not follow the pointer");
}

void BM_PointDragStepToRepaintedView(benchmark::State& state) { PointDragStep(state, false); }
BENCHMARK(BM_PointDragStepToRepaintedView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_FormerPointDragStepToRepaintedView(benchmark::State& state) { PointDragStep(state, true); }
BENCHMARK(BM_FormerPointDragStepToRepaintedView)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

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
    const DCM_solve_counts first = doc.GetDCM().GetSolveCounts();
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
    const DCM_solve_counts last = doc.GetDCM().GetSolveCounts();
    Percentiles(state, steps, "solve");
    state.counters["solves_per_step"] = static_cast<double>(last.solves - first.solves) / std::max(k, 1);
    state.counters["held_per_step"] = static_cast<double>(last.heldDrags - first.heldDrags) / std::max(k, 1);
}
BENCHMARK(BM_PointDragSolveAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
