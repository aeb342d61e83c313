// Choosing another base size re-expresses every graded position of every piece: a
// design of 100 pieces of 60 graded points over 20 sizes, the base moving back and
// forth over ten sizes, with and without undo recording.

#include <benchmark/benchmark.h>

#include <cmath>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Sizes = 20;
constexpr int Pieces = 100;
constexpr int PointsPerPiece = 60;

void MakeDesign()
{
    ResetPatronaState();
    CDesignContext& d = Design();
    d.SizeCount = Sizes;
    d.BaseSizeIndex = 2;
    for (int p = 0; p < Pieces; ++p) {
        auto* piece = new Celement(nullptr);
        for (int j = 0; j < PointsPerPiece; ++j) {
            const double a = 6.283185307179586 * j / PointsPerPiece;
            CContourPoint* point = piece->AppendNewPoint(30.0 * p + 10.0 * std::cos(a), 10.0 * std::sin(a));
            point->SetSizeCount(Sizes);
            for (int k = 0; k < Sizes; ++k)
                if (k != d.BaseSizeIndex) {
                    point->SetDX(k, 0.1 * std::cos(a) * (k < 2 ? -1 : 1));
                    point->SetDY(k, 0.1 * std::sin(a) * (k < 2 ? -1 : 1));
                }
        }
        d.PieceArray->AddPiece(piece);
    }
}

void BM_BaseSizeChange(benchmark::State& state)
{
    const int noUndo = static_cast<int>(state.range(0));
    MakeDesign();
    int next = 12;
    for (auto _ : state) {
        SetBaseSize(next, noUndo, 1);
        next = next == 12 ? 2 : 12;
    }
    state.counters["positions"] = Pieces * PointsPerPiece;
    ResetPatronaState();
}
BENCHMARK(BM_BaseSizeChange)->Arg(0)->Arg(1)->ArgName("noUndo")->Unit(benchmark::kMillisecond);

}  // namespace
