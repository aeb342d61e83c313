// Snapping runs on every click and mouse move of the tools: 10,000 snap queries each onto
// points, lines and intersections over 200 pieces of 1,000 points (neighbours overlap, so
// there are crossings to find) on a 1920x1080 board. The counter ms_per_query is the
// average cost of one query: it must stay far below 1 ms.
//
// Last figures (2026-12, CPU per query on a loaded machine): points about 0.07 ms, lines
// 0.12-0.15 ms (about 0.17 ms before the nearest-point search stopped sorting every
// segment), intersections about 0.2 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "WavyPieces.h"
#include "misc/Point.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int PieceCount = 200;
constexpr int PointsPerPiece = 1000;
constexpr int Queries = 10000;

struct SnapDesign {
    SnapDesign()
    {
        ResetPatronaState();
        InstallBoardHooks();
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, 1920, 1080);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 600, 300, 1);
        // Radius 17 in cells of 30: neighbours overlap.
        AddWavyPieces(PieceCount, PointsPerPiece, 17.0);
        for (int k = 0; k < PieceCount; ++k)
            Design().PieceArray->GetAt(k)->RecalcBounds(0);
        SetCurrentPieceIndex(0);
        // Clicks spread over the board, the same every run.
        unsigned seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) / double(1u << 24);
        };
        for (int i = 0; i < Queries; ++i)
            clicks.push_back({600.0 * next(), 300.0 * next()});
    }
    std::vector<Cpoint_type> clicks;
};

SnapDesign& Shared()
{
    static SnapDesign design;
    return design;
}

template <typename Snap>
void RunQueries(benchmark::State& state, Snap snap)
{
    SnapDesign& design = Shared();
    int hits = 0;
    for (auto _ : state)
        for (const Cpoint_type& click : design.clicks) {
            double x = click.x, y = click.y;
            hits += snap(x, y);
            benchmark::DoNotOptimize(x);
        }
    state.counters["hits_per_run"] = double(hits) / double(state.iterations());
    state.counters["ms_per_query"] =
        benchmark::Counter(double(Queries) / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SnapToPiecePoint(benchmark::State& state)
{
    RunQueries(state, [](double& x, double& y) {
        Cpoint_type position(x, y);
        return SnapToPiecePoint(x, y, &position, 0xFF, nullptr, 0);
    });
}
BENCHMARK(BM_SnapToPiecePoint)->Unit(benchmark::kMillisecond);

void BM_SnapToContourLines(benchmark::State& state)
{
    RunQueries(state, [](double& x, double& y) {
        int piece = -1;
        return SnapToContourLines(x, y, SnapTolerance(), &piece, nullptr, nullptr, 0, 0, 1);
    });
}
BENCHMARK(BM_SnapToContourLines)->Unit(benchmark::kMillisecond);

void BM_SnapToContourIntersections(benchmark::State& state)
{
    RunQueries(state, [](double& x, double& y) {
        return SnapToContourIntersections(x, y, SnapTolerance(), 0, -1, nullptr, 0, 1);
    });
}
BENCHMARK(BM_SnapToContourIntersections)->Unit(benchmark::kMillisecond);

}  // namespace
