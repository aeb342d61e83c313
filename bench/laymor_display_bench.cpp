// Drawing the marker: the placement transform over the outlines of 6,000 placed 200-point
// pieces against a bare rotate-and-translate loop over the same points (target: at most
// twice the bare loop). The ratio of the two, timed alternately in one run, is printed as
// the counter "ratio_to_bare".
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "PeerRatio.h"
#include "laymor/marker/Placement.h"

namespace {

using namespace laymor;

constexpr int kPieces = 6000;
constexpr int kPoints = 200;

struct Outlines {
    std::vector<double> xs, ys;      // piece coordinates, kPoints per piece
    std::vector<double> outX, outY;  // marker coordinates
    std::vector<PlacementTransform> transforms;

    Outlines()
    {
        for (int p = 0; p < kPieces; ++p) {
            for (int i = 0; i < kPoints; ++i) {
                const double a = 2.0 * M_PI * i / kPoints;
                xs.push_back(20.0 * std::cos(a) + (i % 7) * 0.1);
                ys.push_back(12.0 * std::sin(a));
            }
            PlacementTransform t;
            t.dx = (p / 20) * 45.0;
            t.dy = (p % 20) * 30.0;
            t.angle = (p % 4) * M_PI / 2.0 + 0.01 * (p % 3);
            t.flipped = p % 5 == 0;
            transforms.push_back(t);
        }
        outX = xs;
        outY = ys;
    }

    // Both work in place on the marker arrays, as drawing does on its copy of an outline.
    void Placed()
    {
        for (int p = 0; p < kPieces; ++p) {
            PlacementTransform& t = transforms[static_cast<std::size_t>(p)];
            const std::size_t at = static_cast<std::size_t>(p) * kPoints;
            ApplyPlacementSinCos(outX.data() + at, outY.data() + at, kPoints, &t, std::sin(t.angle),
                                 std::cos(t.angle), 1);
        }
        benchmark::DoNotOptimize(outX.data());
    }

    // The same rotation and translation written out, without the mirror or its axis.
    void Bare()
    {
        for (int p = 0; p < kPieces; ++p) {
            const PlacementTransform& t = transforms[static_cast<std::size_t>(p)];
            const double s = std::sin(t.angle), c = std::cos(t.angle);
            const std::size_t at = static_cast<std::size_t>(p) * kPoints;
            for (std::size_t i = at; i < at + kPoints; ++i) {
                const double x = outX[i], y = outY[i];
                outX[i] = x * c - y * s + t.dx;
                outY[i] = x * s + y * c + t.dy;
            }
        }
        benchmark::DoNotOptimize(outX.data());
    }
};

void BM_ApplyPlacementSinCos(benchmark::State& state)
{
    Outlines o;
    for (auto _ : state)
        o.Placed();
    state.counters["ratio_to_bare"] = benchpeer::RatioToPeer([&] { o.Placed(); }, [&] { o.Bare(); });
    state.SetItemsProcessed(state.iterations() * kPieces * kPoints);
}
BENCHMARK(BM_ApplyPlacementSinCos)->Unit(benchmark::kMillisecond);

void BM_BarePlacementLoop(benchmark::State& state)
{
    Outlines o;
    for (auto _ : state)
        o.Bare();
    state.SetItemsProcessed(state.iterations() * kPieces * kPoints);
}
BENCHMARK(BM_BarePlacementLoop)->Unit(benchmark::kMillisecond);

}  // namespace
