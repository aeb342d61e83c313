// Evaluating a Hermite spline at one parameter: the cost must grow with log n (the
// interval search), not with n, for splines from 16 to 8,192 nodes. Building the
// spline (parameters and tangents) is linear and timed beside it.
//
// Last figures (2026-12): the short runs' tangent solve (BorderedTridiagonal on flat arrays
// kept between calls) gives the band matrix's bits at about half its instructions for a
// 5-node run. 2026-12-19 (shared 15-core machine at a load of 11, `taskset -c 0,1`): an
// open 5-node run, now solved on the stack, 171-201 ns (234 ns before in the same
// minutes); a closed one, which still takes the flat arrays, 244-266 ns either way.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "algolum/AlgoLum.h"

namespace {

struct Spline {
    std::vector<double> x, y, tx, ty, param;

    explicit Spline(int n)
        : x(static_cast<size_t>(n)), y(static_cast<size_t>(n)), tx(static_cast<size_t>(n)),
          ty(static_cast<size_t>(n)), param(static_cast<size_t>(n))
    {
        for (int i = 0; i < n; ++i) {
            x[static_cast<size_t>(i)] = i;
            y[static_cast<size_t>(i)] = 5.0 * std::sin(0.3 * i);
        }
    }
    void Make() { MakeParamGetTangent(x.data(), y.data(), Count(), tx.data(), ty.data(), param.data(), 0); }
    short Count() const { return static_cast<short>(x.size()); }
};

void BM_HermEval(benchmark::State& state)
{
    Spline s(static_cast<int>(state.range(0)));
    s.Make();
    const double total = s.param.back();
    double t = 0.0, sum = 0.0;
    for (auto _ : state) {
        t += 0.618034 * total;
        if (t > total)
            t -= total;
        sum += HermEval(t, s.param.data(), s.y.data(), s.ty.data(), s.Count());
        sum += HermDerv(t, s.param.data(), s.x.data(), s.tx.data(), s.Count());
    }
    benchmark::DoNotOptimize(sum);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HermEval)->RangeMultiplier(8)->Range(16, 8192)->Complexity(benchmark::oLogN);

void BM_MakeParamGetTangent(benchmark::State& state)
{
    Spline s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.Make();
        benchmark::DoNotOptimize(s.tx.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MakeParamGetTangent)->RangeMultiplier(8)->Range(16, 8192)->Complexity(benchmark::oN);

// The short runs a contour's curves are made of (5 nodes, argument 0 open, 1 closed), where
// the fixed cost of each tangent solve dominates.
void BM_MakeParamGetTangentShortRun(benchmark::State& state)
{
    const bool closed = state.range(0) != 0;
    Spline s(closed ? 6 : 5);
    if (closed) {
        s.x.back() = s.x.front();
        s.y.back() = s.y.front() + 3.0;
        s.y.front() += 3.0;
        s.x[2] = 2.0, s.y[2] = 9.0;
    }
    for (auto _ : state) {
        MakeParamGetTangent(s.x.data(), s.y.data(), s.Count(), s.tx.data(), s.ty.data(), s.param.data(),
                            closed ? HermiteClosed : HermiteNaturalEnds);
        benchmark::DoNotOptimize(s.tx.data());
    }
}
BENCHMARK(BM_MakeParamGetTangentShortRun)->Arg(0)->Arg(1);

}  // namespace
