// The parallel internal contour command from its menu click to the result: a 300-point
// wavy piece (three points in four curve points) graded over 30 sizes, the distance
// dialog answered at once, the run of 100 points (BM_ParallelRun) or the whole outline
// (BM_ParallelWholeOutline) offset 1.5 inwards, trimmed and anchored on the outline, with
// the grading of the run copied, all inside the command's undo step with the piece
// rebuilt. Each run starts from the piece as it was (the step undone, not timed). One
// frame is 16.7 ms.
//
// Last figures (2026-12, loaded shared machine): 4.7-5.5 ms for the run, 2.6-6.6 ms for
// the whole outline; before the offset's segment tests skipped segments whose boxes lie
// apart they were 6.6 and 14.3 ms.

#include <benchmark/benchmark.h>

#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/ParallelContourDlg.h"
#include "patrona/edittools/ParallelContour.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/headless.h"

namespace {

constexpr int Points = 300;
constexpr int Sizes = 30;

void AnswerDistance()
{
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(CParallelContourDlg::OffsetEdit, FormatLength(1.5));
        d.SendCommand(CParallelContourDlg::OffsetEdit, platform::EN_CHANGE);
        d.CheckDlgButton(CParallelContourDlg::CopyGradingCheck, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
}

void RunCommand(benchmark::State& state, int first, int last)
{
    ResetPatronaState();
    platform::headless::Install();
    BuildSyntheticDesign(1, Points, Sizes);
    SetCurrentPieceIndex(0);
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Celement* piece = GetCurrentPiece();
        piece->SetMarkedPointA(piece->GetPointAt(first));
        piece->SetMarkedPointB(piece->GetPointAt(last));
        AnswerDistance();
        state.ResumeTiming();
        const bool done = RunParallelContourCommand();
        state.PauseTiming();
        made += done ? 1 : 0;
        GetUndoManager()->Undo();
        SetCurrentPieceIndex(0);
        state.ResumeTiming();
    }
    state.counters["made"] = made;
    ResetPatronaState();
}

void BM_ParallelRun(benchmark::State& state) { RunCommand(state, 20, 120); }
BENCHMARK(BM_ParallelRun)->Unit(benchmark::kMillisecond);

void BM_ParallelWholeOutline(benchmark::State& state) { RunCommand(state, 0, 0); }
BENCHMARK(BM_ParallelWholeOutline)->Unit(benchmark::kMillisecond);

}  // namespace
