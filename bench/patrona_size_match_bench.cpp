// Merging a design of 50 pieces over 100 sizes into another of 50 pieces over 100
// sizes: by name (50 of the incoming sizes are missing and go between the current ones,
// and the base sizes differ) and by reordering (the same names in reverse order). Each
// piece has 40 graded points; the incoming pieces are built in the incoming layout as
// the design reader would read them.
//
// Last figures (2026-12, shared machine): about 0.2 s by name (50 sizes inserted), about
// 0.1 s reordered.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Sizes = 100;
constexpr int Pieces = 50;
constexpr int PointsPerPiece = 40;

Celement* MakePiece(int index)
{
    const CDesignContext& d = Design();
    auto* piece = new Celement(nullptr);
    for (int j = 0; j < PointsPerPiece; ++j) {
        const double a = 6.283185307179586 * j / PointsPerPiece;
        CContourPoint* point = piece->AppendNewPoint(30.0 * index + 10.0 * std::cos(a), 10.0 * std::sin(a));
        point->SetSizeCount(d.SizeCount);
        for (int k = 0; k < d.SizeCount; ++k)
            if (k != d.BaseSizeIndex) {
                point->SetDX(k, 0.1 * std::cos(a) * (k < d.BaseSizeIndex ? -1 : 1));
                point->SetDY(k, 0.1 * std::sin(a) * (k < d.BaseSizeIndex ? -1 : 1));
            }
    }
    return piece;
}

void MakeOpenDesign()
{
    ResetPatronaState();
    CDesignContext& d = Design();
    d.SizeCount = Sizes;
    d.BaseSizeIndex = 40;
    for (int i = 0; i < Sizes; ++i)
        d.SizeTable[i].SetName(std::to_string(100 + 2 * i).c_str());
    for (int p = 0; p < Pieces; ++p)
        d.PieceArray->AddPiece(MakePiece(p));
}

void BM_MergeDesign(benchmark::State& state)
{
    const bool byName = state.range(0) == SizeMatchMergeNames;
    for (auto _ : state) {
        state.PauseTiming();
        MakeOpenDesign();
        CSizeMatchLists lists;
        for (int i = 0; i < Sizes; ++i)
            lists.incoming1.push_back(std::to_string(byName ? 100 + i : 100 + 2 * (Sizes - 1 - i)));
        lists.incomingBase1 = byName ? 20 : Sizes - 1 - 40;
        SizeMatchHooks().AskSizeMatch = [](CSizeMatchChoice& choice) {
            choice.accepted = 1;
            choice.mode = SizeMatchMergeNames;
        };
        state.ResumeTiming();
        const SizeMatchRun run = MergeWithSizeMatching(lists, [](bool) {
            for (int p = 0; p < Pieces; ++p)
                Design().PieceArray->AddPiece(MakePiece(Pieces + p));
            return 0;
        });
        benchmark::DoNotOptimize(run);
        if (run != SizeMatchRun::Merged)
            state.SkipWithError("the merge did not run");
    }
    state.counters["sizes after"] = Design().SizeCount;
    ResetPatronaState();
}
BENCHMARK(BM_MergeDesign)
    ->Arg(SizeMatchMergeNames)
    ->Arg(SizeMatchReorder)
    ->ArgName("mode")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
