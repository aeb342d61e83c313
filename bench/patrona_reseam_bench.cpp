// Rebuilding the cut-line piece: the re-seam that runs after every edit of a piece. A
// 300-point outline (curve runs between grade points, seam width 1 all round) graded
// over 30 sizes in each of two size sets. It has to stay well under one frame (16 ms).
//
// Last figures (2026-12, shared machine): about 14 ms.

#include <benchmark/benchmark.h>

#include "WavyPieces.h"

#include <cmath>
#include <numbers>

#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

void ReseamPieceBench(benchmark::State& state)
{
    ResetPatronaState();
    const int sizes = 30, points = 300;
    CDesignContext& d = Design();
    d.SizeCount = sizes;
    d.BaseSizeIndex = sizes / 2;
    d.SecondSizeSetEnabled = 1;
    d.SecondSetSizeCount = sizes;
    d.SecondSetBaseIndex = sizes / 2;
    auto* piece = new Celement();
    d.PieceArray->AddPiece(piece);
    AppendWavySeamedPoints(*piece, points, 0.0, 0.0, [&](CContourPoint& p) {
        for (int k = 0; k < sizes; ++k)
            if (k != d.BaseSizeIndex)
                p.SetXYAtSize(k, p.GetX() * (1.0 + 0.01 * (k - d.BaseSizeIndex)),
                              p.GetY() * (1.0 + 0.01 * (k - d.BaseSizeIndex)));
    });
    for (auto _ : state) {
        ReseamPiece(piece, 1, 1);
        benchmark::DoNotOptimize(piece->GetSeamPiece());
    }
    state.SetItemsProcessed(state.iterations() * points);
    ResetPatronaState();
}
BENCHMARK(ReseamPieceBench)->Unit(benchmark::kMillisecond);

}  // namespace
