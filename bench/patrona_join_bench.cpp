// The Join tool from the press inside the second piece to the joined result: two wavy
// pieces of 300 points graded in 30 sizes, side by side on a 1920x1080 board; the first
// press inside the left piece near its right side, the second inside the right piece,
// the options answered at once, the join done (aligned only, or merged into one
// outline), and undone again outside the timing. The time of an iteration is one such
// click; it must stay under one frame (16.7 ms).
//
// Last figures (2026-12, shared machine at load 20-25): 12-15 ms aligned only, 17-25 ms
// merged. The merge took 272 ms before the joined-contour clean-up skipped the segments
// whose box lies away from a vertex; most of what is left is the all-size recalculation
// of the merged piece and the re-placing of its notches. Since paths reuse the curve
// pieces of the paths they replace and graded positions are read without repeated
// look-ups (2026-12, load 19-23, CPU time): 8.6-9.7 ms aligned only and 9.5-12 ms merged
// (74 M -> 46 M and 103 M -> 79 M instructions, callgrind).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/edittools/JoinTool.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/headless.h"
#include "platform/testing/TestEnv.h"

namespace {

constexpr int Points = 300;
constexpr int Sizes = 30;

struct JoinDesign {
    JoinDesign()
    {
        ResetPatronaState();
        InstallBoardHooks();
        InstallEditTools();
        ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
            GetUndoManager()->SavePiece(index, kind, piece);
        };
        // Two pieces of radius about 20 round (0, 0) and (60, 0).
        BuildSyntheticDesign(2, Points, Sizes);
        for (int i = 0; i < 2; ++i) {
            Design().PieceArray->GetAt(i)->SetOnBoard(1);
            Design().PieceArray->GetAt(i)->Recalc(-1, 1, 0);
        }
        board = std::make_unique<CBoard>();
        board->Create({0, 0, 1920, 1080}, nullptr);
        BoardViewState().ViewTransform.SetWorldWindow(-30, -30, 90, 30, 1);
        SetCurrentPieceIndex(0);
        RunToolCommand(202);
    }
    ~JoinDesign()
    {
        board.reset();
        ResetPatronaState();
    }
    void Press(double x, double y) const
    {
        platform::MouseEvent e;
        e.pt = {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
        e.kind = platform::MouseEvent::LDown;
        e.flags = platform::MK_LBUTTON;
        board->OnMouse(e);
        e.kind = platform::MouseEvent::LUp;
        e.flags = 0;
        board->OnMouse(e);
    }

    platform::testing::TestEnv env{"velmora-join-bench"};
    std::unique_ptr<CBoard> board;
};

void RunJoins(benchmark::State& state, bool alignOnly)
{
    JoinDesign design;
    int joined = 0;
    for (auto _ : state) {
        state.PauseTiming();
        design.Press(10, 0);
        platform::headless::PushDialogHandler([alignOnly](platform::Dialog& d) {
            if (!alignOnly) {
                d.CheckDlgButton(CJoinOptionsDlg::AlignOnlyBox, platform::BST_UNCHECKED);
                d.SendCommand(CJoinOptionsDlg::AlignOnlyBox);
            }
            d.SendCommand(platform::IDOK);
        });
        const int steps = GetUndoManager()->GetStepCount();
        state.ResumeTiming();
        design.Press(50, 0);
        state.PauseTiming();
        if (GetUndoManager()->GetStepCount() == steps + 1) {
            ++joined;
            GetUndoManager()->Undo();
        }
        state.ResumeTiming();
    }
    if (joined != int(state.iterations()))
        state.SkipWithError("a press did not join the pieces");
}

void BM_JoinAlignOnly(benchmark::State& state) { RunJoins(state, true); }
void BM_JoinMerge(benchmark::State& state) { RunJoins(state, false); }

BENCHMARK(BM_JoinAlignOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinMerge)->Unit(benchmark::kMillisecond);

}  // namespace
