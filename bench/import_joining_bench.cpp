// The two exhaustive joining stages of the import on growing drawings.
//
// The re-forming, walked as its rule reads, tests every end point against every free
// element: its cost grows with the square of the number of segments. The stage meets only
// the elements whose boxes cover the point's cell (the same cuts): both run here, side by
// side, on the same drawings. The largest-loop search is local on drawings of
// separate pieces (the grid finds each step in one cell) but visits every simple chain
// through a point: on a lattice, where every inner point meets four lines, the count of
// chains explodes with the lattice's size.
#include <benchmark/benchmark.h>

#include <cmath>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Joining.h"

namespace {

struct Run {
    ImportContext ctx;
    ImportStore store;
    Run()
    {
        ctx.store = &store;
        ctx.tolerance = 0.05;
        ctx.minElemArea = 0.01;
        ctx.callerKind = 3;
    }
    void Line(double x1, double y1, double x2, double y2)
    {
        AddPrimitive(ctx, PrimLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0, 1);
    }
};

// Pieces of five segments in rows: a square with a line across whose ends lie on the
// middle of two sides (two T-junctions each).
void CrossedSquares(Run& r, int segments)
{
    for (int i = 0; i < segments / 5; ++i) {
        const double x = (i % 50) * 20, y = (i / 50) * 20;
        r.Line(x, y, x + 10, y);
        r.Line(x + 10, y, x + 10, y + 10);
        r.Line(x + 10, y + 10, x, y + 10);
        r.Line(x, y + 10, x, y);
        r.Line(x + 5, y, x + 5, y + 10);
    }
}

// Pieces of five segments: a square and its diagonal.
void SquaresWithDiagonals(Run& r, int segments)
{
    for (int i = 0; i < segments / 5; ++i) {
        const double x = (i % 50) * 20, y = (i / 50) * 20;
        r.Line(x, y, x + 10, y);
        r.Line(x + 10, y, x + 10, y + 10);
        r.Line(x + 10, y + 10, x, y);
        r.Line(x + 10, y + 10, x, y + 10);
        r.Line(x, y + 10, x, y);
    }
}

// A lattice of k by k unit squares: 2 k (k + 1) segments.
void Lattice(Run& r, int k)
{
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b < k; ++b) {
            r.Line(10.0 * b, 10.0 * a, 10.0 * b + 10, 10.0 * a);
            r.Line(10.0 * a, 10.0 * b, 10.0 * a, 10.0 * b + 10);
        }
    }
}

// The drawings' sizes in segments, doubling from 500 to 8000.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n = 500; n <= 8000; n *= 2)
        b->Arg(n);
}

// Times `stage` on a fresh drawing per iteration; `fine` judges the result.
template <class Fill, class Stage, class Fine>
void TimeStage(benchmark::State& state, int size, Fill fill, Stage stage, Fine fine, const char* fault)
{
    for (auto _ : state) {
        state.PauseTiming();
        Run r;
        fill(r, size);
        const CDoubleRect extent = PrimitiveExtent(r.ctx);
        state.ResumeTiming();
        stage(r, extent);
        state.PauseTiming();
        if (!fine(r))
            state.SkipWithError(fault);
        FreeContours(r.ctx);
        FreePrimitives(r.ctx);
        state.ResumeTiming();
    }
}

size_t CutCount(const Run& r)
{
    size_t cut = 0;
    for (const auto& p : r.store.primitives)
        cut += p->kind == PrimJoined;
    return cut;
}

void BM_ReformCommonLines(benchmark::State& state)
{
    const int segments = static_cast<int>(state.range(0));
    TimeStage(
        state, segments, CrossedSquares, [](Run& r, const CDoubleRect&) { ReformCommonLines(r.ctx); },
        [&](const Run& r) { return CutCount(r) == static_cast<size_t>(segments / 5) * 2; },
        "T-junctions not cut");
    state.counters["segments"] = segments;
    state.SetComplexityN(segments);
}
BENCHMARK(BM_ReformCommonLines)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Complexity();

// Every free element's ends against the whole list, one point at a time.
void WalkEveryEndPoint(Run& r, const CDoubleRect&)
{
    auto& list = r.store.primitives;
    for (size_t k = 0; k < list.size(); ++k) {
        const ImportPrimitive& p = *list[k];
        if (p.used || !(p.kind == PrimLine || p.kind == PrimJoined))
            continue;
        const double x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
        SplitAtEndpoint(r.ctx, x1, y1);
        SplitAtEndpoint(r.ctx, x2, y2);
    }
}

void BM_ReformAsListWalk(benchmark::State& state)
{
    const int segments = static_cast<int>(state.range(0));
    TimeStage(
        state, segments, CrossedSquares, WalkEveryEndPoint,
        [&](const Run& r) { return CutCount(r) == static_cast<size_t>(segments / 5) * 2; },
        "T-junctions not cut");
    state.counters["segments"] = segments;
    state.counters["ns_per_pair"] =
        benchmark::Counter(static_cast<double>(segments) * segments,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(segments);
}
BENCHMARK(BM_ReformAsListWalk)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNSquared);

void JoinLargest(Run& r, const CDoubleRect& extent) { JoinMaxAreaContours(r.ctx, extent); }

void BM_MaxAreaSeparatePieces(benchmark::State& state)
{
    const int segments = static_cast<int>(state.range(0));
    TimeStage(
        state, segments, SquaresWithDiagonals, JoinLargest,
        [&](const Run& r) { return r.store.contours.size() == static_cast<size_t>(segments / 5); },
        "pieces missing");
    state.counters["segments"] = segments;
    state.SetComplexityN(segments);
}
BENCHMARK(BM_MaxAreaSeparatePieces)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Complexity();

// The lattice's size k is the argument; the search explodes from k = 5 (60 segments) on.
void BM_MaxAreaLattice(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    TimeStage(
        state, k, Lattice, JoinLargest,
        [&](const Run& r) {
            return !r.store.contours.empty() && std::fabs(r.store.contours[0]->area - 100.0 * k * k) < 1e-6;
        },
        "the outer loop was not taken");
    state.counters["segments"] = 2 * k * (k + 1);
}
BENCHMARK(BM_MaxAreaLattice)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);

}  // namespace
