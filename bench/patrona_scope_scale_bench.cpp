// Scaling every piece of a design over the piece scope with re-seaming on: 200 pieces of
// 120 points (curve runs between grade points, seam width 1 all round) over 10 sizes.
// Each round scales by +1 % and back, so the design stays the same size.
//
// Last figures (2026-12, RelWithDebInfo, loaded shared 8-core machine): about 6 ms a piece
// and pass, linear in the piece count, so about 1.3 s for one pass over the 200 pieces;
// nearly all of it is the cut-line rebuild's path work.

#include <benchmark/benchmark.h>

#include "WavyPieces.h"

#include <cmath>
#include <numbers>

#include "patrona/commands/ScalePieces.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

void BuildDesign(int pieces, int points, int sizes)
{
    CDesignContext& d = Design();
    d.SizeCount = sizes;
    d.BaseSizeIndex = sizes / 2;
    for (int n = 0; n < pieces; ++n) {
        auto* piece = new Celement();
        d.PieceArray->AddPiece(piece);
        const double ox = 120.0 * (n % 20), oy = 120.0 * (n / 20);
        AppendWavySeamedPoints(*piece, points, ox, oy, [&](CContourPoint& p) {
            for (int k = 0; k < sizes; ++k)
                if (k != d.BaseSizeIndex)
                    p.SetXYAtSize(k, p.GetX() + 0.5 * (k - d.BaseSizeIndex), p.GetY());
        });
        piece->SetOnBoard(1);
        ReseamPiece(piece, 1, 1);
    }
}

void ScaleAllWithReseam(benchmark::State& state)
{
    ResetPatronaState();
    const int pieces = int(state.range(0));
    BuildDesign(pieces, 120, 10);
    AutoReseamFlags() = AutoReseamRebuild;
    for (auto _ : state) {
        ScaleAllPieces(1.0, 1.0, 0, 1);
        ScaleAllPieces(100.0 / 1.01 - 100.0, 100.0 / 1.01 - 100.0, 0, 1);
        benchmark::DoNotOptimize(Design().PieceArray->GetAt(0)->GetSeamPiece());
    }
    state.SetItemsProcessed(state.iterations() * 2 * pieces);
    ResetPatronaState();
}
BENCHMARK(ScaleAllWithReseam)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
