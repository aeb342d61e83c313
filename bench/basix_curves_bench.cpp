// Basix's curves: the spline fit of n nodes must stay linear (goal 10,000 nodes in 5 ms,
// 100,000 within 11 times that), one inside test of a point against a closed 1,000-point
// curved chain 10 us at most, and the crossings of two 1,000-point curved chains 5 ms.
//
//   ninja -C build -j3 basix_curves_bench && build/bench/basix_curves_bench
//
// Figures (2027-01-02, shared 15-core machine under other builds): fit of 10,000 nodes
// 0.84 ms, of 100,000 6.5 ms (7.7 times); the inside test 4.1 us a query (51 us while it
// summed an angle at every vertex; the winding is now counted by signs); the crossings of
// the two chains 2.4 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "basix/curves/Chain.h"
#include "basix/curves/Crossings.h"
#include "basix/curves/Spline.h"

namespace {

void SplineFit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x(n), y(n), dx(n), dy(n), s(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i * 0.5;
        y[i] = 3 * std::sin(i * 0.05);
    }
    for (auto _ : state) {
        spline_fit(x.data(), y.data(), n, dx.data(), dy.data(), s.data());
        benchmark::DoNotOptimize(dx.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(SplineFit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void PointInChain(benchmark::State& state)
{
    const int n = 1000;
    std::vector<double> x(n), y(n);
    std::vector<int> marks(n, 1);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        x[i] = (40 + 3 * std::sin(7 * a)) * std::cos(a);
        y[i] = (40 + 3 * std::sin(7 * a)) * std::sin(a);
    }
    CBaseChain chain(x.data(), y.data(), n, 1, marks.data(), nullptr);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-45, 45);
    chain.point_in_chain(0, 0, 0.1, 0.01);  // builds the pieces once
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.point_in_chain(u(rng), u(rng), 0.1, 0.01));
}
BENCHMARK(PointInChain)->Unit(benchmark::kMicrosecond);

// Two closed 1,000-point curved chains crossing 2 x 9 times.
void ChainsCrossing(benchmark::State& state)
{
    const int n = 1000;
    auto loop = [n](double rx, double ry, double wave, int lobes, double shift) {
        std::vector<double> x(n), y(n);
        std::vector<int> marks(n, 1);
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, r = 1 + wave * std::sin(lobes * a);
            x[i] = shift + rx * r * std::cos(a);
            y[i] = ry * r * std::sin(a);
        }
        return CBaseChain(x.data(), y.data(), n, 1, marks.data(), nullptr);
    };
    CBaseChain a = loop(40, 30, 0.08, 9, 0), b = loop(32, 38, 0.0, 0, 2);
    for (auto _ : state) {
        CBaseChainLinks* links = a.chains_intersection_list(&b);
        benchmark::DoNotOptimize(links);
        if (links)
            links->remove_list();
    }
}
BENCHMARK(ChainsCrossing)->Unit(benchmark::kMillisecond);

}  // namespace
