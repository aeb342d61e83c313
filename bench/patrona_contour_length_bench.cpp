// Setting a run of a piece to a target length: 100 solves on a 200-point piece (every
// other point on a curve), the run a quarter of the outline, the target alternating
// between 5 % longer and the length it started with. Every trial copies the piece.
//
// Last figures (2026-12, shared machine): about 2 ms a solve.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/geomops/ContourLength.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Points = 200;
constexpr int Solves = 100;

std::unique_ptr<Celement> BuildPiece()
{
    auto piece = std::make_unique<Celement>();
    for (int i = 0; i < Points; ++i) {
        const double a = -2.0 * std::numbers::pi * i / Points;
        const double r = 40.0 + 2.0 * std::sin(8.0 * a);
        piece->AppendNewPoint(r * std::cos(a), r * std::sin(a))->SetCurve(i % 2);
    }
    return piece;
}

void Solve(benchmark::State& state, int method)
{
    ResetPatronaState();
    {
        auto piece = BuildPiece();
        CContourPoint* from = piece->GetPointAt(10);
        CContourPoint* to = piece->GetPointAt(10 + Points / 4);
        const double start = GetContourDistance(*piece, -1, from, to);
        int failed = 0;
        for (auto _ : state) {
            for (int k = 0; k < Solves; ++k)
                failed += 1 - SetContourLength(*piece, from, to, k % 2 ? start : start * 1.05, method, -1);
        }
        if (failed)
            state.SkipWithError("a solve failed");
        state.SetItemsProcessed(state.iterations() * Solves);
    }
    ResetPatronaState();
}

void SetLengthByDepth(benchmark::State& state) { Solve(state, AdjustDepth); }
BENCHMARK(SetLengthByDepth)->Unit(benchmark::kMillisecond);

void SetLengthMovingTheEnd(benchmark::State& state) { Solve(state, MoveLastAlong); }
BENCHMARK(SetLengthMovingTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
