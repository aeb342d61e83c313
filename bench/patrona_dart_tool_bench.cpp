// The Dart tool as a pattern maker works it: three presses on the board (two leg ends on
// contour points of a 300-point seamed piece graded over 30 sizes, then the dart point on
// their bisector), the dart dialog answered OK at once, and the dart built with its cap,
// its dart point in every size, the notches re-placed and (argument 1) the seam allowance
// rebuilt.
// Each run is taken back by Undo (not timed). The counter vs_frame is the share of one
// 16 ms frame that a run takes: BM_DartThreeClicks all three presses, BM_DartPointClick the
// last one alone (the dialog and the build).
//
// Last figures (2026-12-20, machine at a load of 2, medians of 5-7): with re-seaming
// 12.9-14.7 ms for the dart point's press and 14.9 ms for the three presses, under the
// 16.7 ms of a 60 Hz frame (17.3 and 16.4 ms the same morning before these changes). In
// instructions the three presses went from 143.6 M to 128.4 M: the bounds are no longer
// recomputed between removing the run between the leg ends and the build's own
// recalculation, the hover search sums each point's sizes once instead of once a size,
// and the search for the legs' crossings with the seam line tests boxes before it makes
// the line's piece.
//
// Figures before (2026-12, shared machine at load 20-26, CPU time, medians of 5 in each of
// 4-6 rounds): with re-seaming 15-21 ms for the dart point's press and 16-25 ms for the
// three presses, from 22-28 and 25-45 ms; without it 4.3-4.7 and 5.5-7.5 ms (from 5.3-7.3
// and 7.6-8.0). In instructions (callgrind, one run) the dart point's press with
// re-seaming went from 226 M to 125 M (about 24 ms on an idle machine before, an
// estimated 13 ms now), the three presses from 253 M to 144 M. What did it: the
// re-seaming's own recalculation no longer repeated after it, the new cut line's bounds
// not computed before the recalculation that computes them again, each size's seam path
// split into pieces once for both dart legs, curve pieces of dropped paths built again
// instead of allocated, and graded positions read without repeated look-ups. Most of what
// is left is the seam allowance's rebuild (BuildSeamContour: carrying the legs onto the
// seam line in every size, joining the corners) and the recalculations of the piece and
// its cut line. Removing the run between the leg ends with one recalculation instead of
// one per point, and not repeating the build's last recalculation, had taken the three
// presses without re-seaming from 28 ms.
//
// 2026-12-29 (one core, machine at a load of 30 to 50, CPU time): with re-seaming the three
// presses 17.3-25.5 ms, the dart point's press 15.7-18.6 ms (over the frame at this load);
// without it 4.8-7.3 and 3.1-3.9 ms. Undo and Redo of the dart 8.4-11.6 ms with the seam
// allowance, 5.1-6.8 ms without (within the frame). The three presses' profile: hypot a
// tenth (tangents and lengths), the sums of the grades, gathering the curve runs and
// building the paths again each about 5 %, the undo step's copy of the piece 4 %.
//
// 2026-12-31 (machine at a load of 35 to 42, medians of 5 in 3 rounds, each beside the
// code before): with re-seaming the three presses 11.5-11.6 ms CPU, 12.2-12.5 ms wall
// (from 13.9-14.2 and 15.1-16.4 ms), the dart point's press 10.5-10.8 ms CPU (from
// 12.9-13.7); Undo and Redo 5.3-5.8 ms CPU, 5.9-6.1 ms wall (from 6.3-6.5 and 6.4-6.6).
// Without re-seaming the three presses 3.3-3.4 ms CPU (from 3.5-3.6), Undo and Redo
// 3.5-3.8 ms (from 4.2).
// What did it: the legs' rays crossed only with the seam spans they can meet instead of
// the whole seam path cut into pieces once per size, the paths of all sizes built from
// positions summed once per point (the bounds, the notches, the seam line the legs are
// carried to), the seam walk finding its points in the contour before offsetting through
// a grid, and the undo step's numbers read where they lie in memory. Most of what is left
// is the seam allowance's rebuild (carrying the legs onto the seam line in every size,
// joining the corners) and the bounds of the piece and its seam line in every size.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "WavyPieces.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/DartCreate.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/headless.h"

namespace {

constexpr int Sizes = 30;
constexpr int Points = 300;
constexpr double Cx = 100.0, Cy = 60.0;

struct DartBoard {
    explicit DartBoard(bool reseam)
    {
        // Settings the dialogs write go to a folder of the run's own.
        home = std::filesystem::temp_directory_path() / ("velmora-dart-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        ::setenv("VELMORA_HOME", home.c_str(), 1);
        platform::headless::Install();
        ResetPatronaState();
        InstallBoardHooks();
        InstallEditTools();
        board = std::make_unique<CBoard>();
        board->Create({0, 0, 1920, 1080}, nullptr);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 200, 112.5, 1);
        BoardViewState().ViewTransform.GetWorldWindow(
            BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
            BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
        Design().SizeCount = Sizes;
        Design().BaseSizeIndex = Sizes / 2;
        auto* piece = new Celement();
        AppendWavySeamedPoints(*piece, Points, Cx, Cy, [](CContourPoint& p) {
            for (int s = 0; s < Sizes; ++s) {
                const double f = 1.0 + 0.01 * (s - Sizes / 2);
                p.SetXYAtSize(s, Cx + (p.GetX() - Cx) * f, Cy + (p.GetY() - Cy) * f);
            }
        });
        piece->SetOnBoard(1);
        Design().PieceArray->AddPiece(piece);
        piece->Recalc(-1, 1, 0);
        piece->RecalcBounds(0);
        SetCurrentPieceIndex(0);
        // Re-seaming after every edit is how the program starts ("AutoReseam" YES).
        AutoReseamFlags() = reseam ? AutoReseamRebuild : 0;
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        // The dart dialog takes what the mouse proposed.
        platform::headless::SetStandingDialogHandler([](platform::Dialog& d) {
            d.SendCommand(platform::IDOK);
            return true;
        });
        SetToolMode(ToolModeDart);
        // Leg ends on two corners (grade points) five steps apart, the dart point 8 cm in.
        const Cpoint_type a = BasePosition(*piece->GetPointAt(40)), b = BasePosition(*piece->GetPointAt(45));
        const Cpoint_type m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const double l = std::hypot(m.x - Cx, m.y - Cy);
        first = Device(a);
        second = Device(b);
        apex = Device({m.x + (Cx - m.x) * 8.0 / l, m.y + (Cy - m.y) * 8.0 / l});
    }
    ~DartBoard()
    {
        board.reset();
        ResetPatronaState();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    static platform::Point Device(const Cpoint_type& p)
    {
        return {BoardViewState().ViewTransform.WorldToDeviceX(p.x),
                BoardViewState().ViewTransform.WorldToDeviceY(p.y)};
    }
    void Press(const platform::Point& at)
    {
        using platform::MouseEvent;
        board->OnMouse({MouseEvent::Move, at, 0, 0});
        board->OnMouse({MouseEvent::LDown, at, platform::MK_LBUTTON, 0});
        board->OnMouse({MouseEvent::LUp, at, 0, 0});
    }
    static int Darts()
    {
        int n = 0;
        const Celement& piece = *Design().PieceArray->GetAt(0);
        for (int i = 0; i < piece.GetPointCount(); ++i)
            for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                n += o->IsDart();
        return n;
    }

    std::filesystem::path home;
    std::unique_ptr<CBoard> board;
    platform::Point first, second, apex;
};

void Run(benchmark::State& state, bool lastPressOnly)
{
    DartBoard design(state.range(0) != 0);
    int built = 0;
    for (auto _ : state) {
        if (lastPressOnly) {
            state.PauseTiming();
            design.Press(design.first);
            design.Press(design.second);
            state.ResumeTiming();
        } else {
            design.Press(design.first);
            design.Press(design.second);
        }
        design.Press(design.apex);
        state.PauseTiming();
        built += DartBoard::Darts() == 1;
        if (ToolModeState().ToolSubState != 0 || !RunEditCommand(EditCmdUndo) || DartBoard::Darts() != 0)
            state.SkipWithError("the dart was not built, or Undo did not take it back");
        state.ResumeTiming();
    }
    state.counters["built"] = built;
    // Seconds a run over the 16 ms of a frame.
    state.counters["vs_frame"] = benchmark::Counter(0.016, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

// Undo and Redo of the dart built by the three presses: the piece as it was before the
// dart, then the piece with it (argument 1: with its seam allowance rebuilt).
void BM_DartUndoRedo(benchmark::State& state)
{
    DartBoard design(state.range(0) != 0);
    design.Press(design.first);
    design.Press(design.second);
    design.Press(design.apex);
    if (DartBoard::Darts() != 1)
        state.SkipWithError("the dart was not built");
    for (auto _ : state) {
        if (!RunEditCommand(EditCmdUndo) || DartBoard::Darts() != 0 || !RunEditCommand(EditCmdRedo) ||
            DartBoard::Darts() != 1) {
            state.SkipWithError("Undo or Redo did not take the dart back or bring it again");
            break;
        }
    }
    state.counters["vs_frame"] = benchmark::Counter(0.016, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

void BM_DartThreeClicks(benchmark::State& state) { Run(state, false); }
void BM_DartPointClick(benchmark::State& state) { Run(state, true); }
// Argument 1: the seam allowance is rebuilt after the dart (the program's default), 0: not.
BENCHMARK(BM_DartThreeClicks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DartPointClick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DartUndoRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
