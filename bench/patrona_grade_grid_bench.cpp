// The grade grid is refilled on every click that changes the selection: a piece of 50
// grade points over 600 sizes, the selection stepping from point to point, the bar
// showing each (headless: the grid model and its control, no screen). It must stay
// far below one frame (16 ms).
//
// Last figures (2026-12, shared machine): about 0.8 ms a refill with relative values,
// about 1.2 ms with cumulative ones.

#include <benchmark/benchmark.h>

#include <cmath>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/headless.h"

namespace {

constexpr int Sizes = 600;
constexpr int Points = 50;

Celement* MakePiece()
{
    ResetPatronaState();
    platform::headless::Install();
    Design().SizeCount = Sizes;
    Design().BaseSizeIndex = Sizes / 2;
    auto* piece = new Celement(nullptr);
    SetCurrentPieceIndex(Design().PieceArray->AddPiece(piece));
    for (int j = 0; j < Points; ++j) {
        const double a = 6.283185307179586 * j / Points;
        CContourPoint* p = piece->AppendNewPoint(10.0 * std::cos(a), 10.0 * std::sin(a));
        p->SetSizeCount(Sizes);
        for (int k = 0; k < Sizes; ++k)
            if (k != Design().BaseSizeIndex) {
                p->SetDX(k, 0.01 * (j + 1) * std::cos(a));
                p->SetDY(k, 0.01 * (j + 1) * std::sin(a));
            }
    }
    return piece;
}

void BM_GradeGridRefreshOnSelection(benchmark::State& state)
{
    Celement* piece = MakePiece();
    CgradeDialog* bar = CreateGradeDialogBar(nullptr);
    bar->CumulativeDisplay = static_cast<int>(state.range(0));
    int i = 0;
    for (auto _ : state) {
        CContourPoint* p = piece->GetPointAt(i++ % Points);
        SelectContourPointRange(p, p);
        benchmark::DoNotOptimize(bar->Grid().GetValueRowCol(Sizes, gradegrid::XCol));
    }
    ResetPatronaState();
}
BENCHMARK(BM_GradeGridRefreshOnSelection)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("cumulative")
    ->Unit(benchmark::kMillisecond);

// The same point shown again: the display cache finds nothing to rewrite.
void BM_GradeGridSamePointAgain(benchmark::State& state)
{
    Celement* piece = MakePiece();
    CgradeDialog* bar = CreateGradeDialogBar(nullptr);
    CContourPoint* p = piece->GetPointAt(3);
    SelectContourPointRange(p, p);
    for (auto _ : state)
        bar->ShowPointGrading(p, 1);
    ResetPatronaState();
}
BENCHMARK(BM_GradeGridSamePointAgain)->Unit(benchmark::kMillisecond);

}  // namespace
