// Undo snapshots keep a piece as the bytes of its piece record: the cost of taking one
// (a write into a memory stream) and of rebuilding the piece from it (a read into the
// piece array and out again), for a piece of 500 graded points over 40 sizes.
//
// Last figures (2026-12, shared machine): about 3 ms to take a snapshot, about 4 ms to
// rebuild the piece from it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Sizes = 40;

Celement* MakePiece(int points)
{
    ResetPatronaState();
    Design().SizeCount = Sizes;
    Design().BaseSizeIndex = 10;
    auto* piece = new Celement(nullptr);
    for (int j = 0; j < points; ++j) {
        const double a = -6.283185307179586 * j / points;  // clockwise
        CContourPoint* p = piece->AppendNewPoint(20.0 * std::cos(a), 20.0 * std::sin(a));
        p->SetSizeCount(Sizes);
        p->SetGradePoint(1);
        for (int k = 0; k < Sizes; ++k)
            if (k != 10) {
                p->SetDX(k, 0.05 * (k - 10) * std::cos(a));
                p->SetDY(k, 0.05 * (k - 10) * std::sin(a));
            }
    }
    Design().PieceArray->AddPiece(piece);
    return piece;
}

void BM_TakeSnapshot(benchmark::State& state)
{
    Celement* piece = MakePiece(static_cast<int>(state.range(0)));
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        SerializePieceToBytes(piece, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    ResetPatronaState();
}
BENCHMARK(BM_TakeSnapshot)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_RebuildFromSnapshot(benchmark::State& state)
{
    Celement* piece = MakePiece(static_cast<int>(state.range(0)));
    std::vector<uint8_t> bytes;
    SerializePieceToBytes(piece, bytes);
    for (auto _ : state) {
        std::unique_ptr<Celement> back(RebuildPieceFromBytes(bytes));
        if (!back)
            state.SkipWithError("the snapshot did not rebuild");
        benchmark::DoNotOptimize(back.get());
    }
    ResetPatronaState();
}
BENCHMARK(BM_RebuildFromSnapshot)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
