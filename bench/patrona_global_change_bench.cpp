// Whole-design commands over a design of 200 pieces, from the dialog's OK to the closed
// undo step:
// - Points > Reduce points over all pieces, each a digitised outline of 5,000 points
//   (curve points about 0.6 mm apart with a little jitter, four corners), in one size;
// - Internals > Change internal elements over all pieces of a graded design (300 points,
//   5 sizes, 20 buttons and 20 notches each): every button drawn instead of drilled,
//   every button turned into a circle, and every notch cut after the outline.
// The design is built again outside the timing before each iteration.
//
// Last figures (2026-12, shared machine, RelWithDebInfo): the reduction of 200 x 5,000
// points 1.7 s (2,500 points: 0.9 s), down from 15.5 s, with the same points left as
// before (checked by a sum over every point left). The fit measures a vertex again only
// where its distance could still be the largest, and the check of what the smoothing
// lets go measures a point whole only where it could miss. The global changes take
// about 0.1 s each.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "patrona/commands/InternalsChange.h"
#include "patrona/commands/ReducePoints.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Pieces = 200;
constexpr int ReduceUndoName = 60014;

void StartDesign()
{
    ResetPatronaState();
    ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
        if (CUndoManager* undo = GetUndoManager(); undo && undo->IsStepOpen())
            undo->SavePiece(index, kind, piece);
    };
}

// A digitised outline: a wavy circle of radius about 50 cm, traced clockwise with a jitter
// of up to 0.1 mm; corners at the quarter points.
void AddDigitisedPiece(int k, int points)
{
    auto* piece = new Celement();
    const double cx = 60.0 + 120.0 * (k % 20), cy = 60.0 + 120.0 * (k / 20);
    unsigned seed = 12345u + unsigned(k);
    auto jitter = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (double((seed >> 8) & 0xffff) / 65535.0 - 0.5) * 0.02;
    };
    for (int i = 0; i < points; ++i) {
        const double a = -2.0 * std::numbers::pi * i / points;
        const double r = 50.0 + 3.0 * std::sin(5.0 * a + k) + jitter();
        CContourPoint* p = piece->AppendNewPoint(cx + r * std::cos(a), cy + r * std::sin(a));
        const bool corner = i % (points / 4) == 0;
        p->SetGradePoint(corner ? 1 : 0);
        p->SetCurve(corner ? 0 : 1);
    }
    piece->SetOnBoard(1);
    piece->Recalc(-1, 1, 0);
    Design().PieceArray->AddPiece(piece);
}

void ReducePointsOfAllPieces(benchmark::State& state)
{
    StartDesign();
    long before = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartDesign();
        for (int k = 0; k < Pieces; ++k)
            AddDigitisedPiece(k, int(state.range(0)));
        ReduceSettings().ReduceTolerance = 0.05;
        ReduceSettings().ReduceMinimalLine = 0.05;
        before = after = 0;
        for (int i = 0; i < Pieces; ++i)
            before += Design().PieceArray->GetAt(i)->GetPointCount();
        state.ResumeTiming();

        CUndoManager& undo = *GetUndoManager();
        undo.BeginStep(ReduceUndoName, 1);
        undo.SaveEqualSegments();
        undo.SaveEqualPoints();
        const bool changed = ReducePointsInScope(ReduceAllPieces, 0, 0);
        undo.EndStep();

        state.PauseTiming();
        for (int i = 0; i < Pieces; ++i)
            after += Design().PieceArray->GetAt(i)->GetPointCount();
        state.ResumeTiming();
        if (!changed || after >= before) {
            state.SkipWithError("the reduction took no point away");
            break;
        }
    }
    state.counters["points_before"] = double(before);
    state.counters["points_after"] = double(after);
    ResetPatronaState();
}
// The argument is the number of points of each outline: 5,000 is the case asked; 2,500
// shows how the time grows with the points.
BENCHMARK(ReducePointsOfAllPieces)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

constexpr int GradedPoints = 300;
constexpr int Sizes = 5;
constexpr int ButtonsPerPiece = 20;
constexpr int NotchesPerPiece = 20;

// The synthetic design with buttons (drilled, code 10000) inside each piece and T notches
// on every fifteenth point.
void BuildGradedDesign()
{
    StartDesign();
    BuildSyntheticDesign(Pieces, GradedPoints, Sizes);
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        Celement* piece = Design().PieceArray->GetAt(i);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece->GetWorldBounds(x0, y0, x1, y1);
        Cspecial_list* last = piece->GetFirstSpecial();
        while (last && last->GetNextSpecial())
            last = last->GetNextSpecial();
        for (int b = 0; b < ButtonsPerPiece; ++b) {
            auto* button = new CspButton(x0 + (x1 - x0) * (0.2 + 0.03 * b), (y0 + y1) / 2.0, 10000, nullptr,
                                         "", 1.0, -1, "");
            if (last)
                button->InsertAfter(last);
            else
                piece->SetFirstSpecial(button);
            last = button;
        }
        Cspecial_list::AttachAll(piece->GetFirstSpecial(), piece);
        const int step = piece->GetPointCount() / NotchesPerPiece;
        for (int n = 0; n < NotchesPerPiece; ++n) {
            CContourPoint* p = piece->GetPointAt(n * step + 1);
            CreateNotch(p, NotchKindT, NotchModeDefault, p->GetX(), p->GetY() + 1.0, Design().SizeCount);
        }
        piece->Recalc(-1, 1, 0);
    }
}

template <class Choose>
void ChangeOverTheDesign(benchmark::State& state, Choose choose)
{
    for (auto _ : state) {
        state.PauseTiming();
        BuildGradedDesign();
        CInternalsChange change;
        change.scope = ChangeScopeAll;
        choose(change);
        state.ResumeTiming();
        if (!ApplyInternalsChange(change)) {
            state.SkipWithError("the change matched nothing");
            break;
        }
    }
    ResetPatronaState();
}

void DrawEveryButton(benchmark::State& state)
{
    ChangeOverTheDesign(state, [](CInternalsChange& c) {
        c.kind = ChangeKindButtons;
        c.toMode = 1;
    });
}
void EveryButtonToACircle(benchmark::State& state)
{
    ChangeOverTheDesign(state, [](CInternalsChange& c) {
        c.kind = ChangeKindButtons;
        c.convert = 1;
    });
}
void CutEveryNotchAfterTheOutline(benchmark::State& state)
{
    ChangeOverTheDesign(state, [](CInternalsChange& c) {
        c.kind = ChangeKindNotches;
        c.toTime = 3;
    });
}
BENCHMARK(DrawEveryButton)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EveryButtonToACircle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CutEveryNotchAfterTheOutline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
