// One-pixel lines of a piece far larger than the view, as a board zoomed in on one corner of
// it draws them: 2,000 lines from points 10^4, 10^6 and 10^9 pixels away, each crossing a
// 1200x900 picture (Far) or passing it by (Beside), solid and dashed, through the Qt
// raster context. Inside is the floor: the same number of lines, each as long as the
// stretch of a crossing line that lies in the picture.
//
// Figures (2027-01-03, one core, other cores building): before the lines were walked only
// where they cross the picture, each was walked pixel by pixel to a cut of 65,536 steps
// (and drawn along the cut line, off its course): Far/0/10000 35.4 ms, Far/0/1000000 123,
// Far/1/1000000 505, Beside/0 123, Beside/1 511, Inside/0 3.03, Inside/1 6.79. After:
// Far/0 3.6 to 3.7 ms at every distance, Far/1 7.8 to 7.9, Beside/0 1.03, Beside/1 1.45,
// Inside/0 3.03, Inside/1 5.39: a line from far away costs what its stretch in the picture
// costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/gdi.h"
#include "platform/qt/RasterDC.h"

namespace {

using platform::Point;

constexpr int kWidth = 1200, kHeight = 900, kLines = 2000;

// Pairs of ends: from `far` away through the picture's middle (or beside it), or, with far
// 0, the stretch such a line has inside the picture.
std::vector<Point> Lines(double far, bool beside)
{
    std::vector<Point> pairs;
    for (int k = 0; k < kLines; ++k) {
        const double t = 2 * M_PI * k / kLines;
        const double cx = kWidth / 2.0 + (beside ? 3.0 * kWidth : 0.0), cy = kHeight / 2.0;
        const double reach = far > 0 ? far : 400.0;
        pairs.push_back(
            {int(std::lround(cx + reach * std::cos(t))), int(std::lround(cy + reach * std::sin(t)))});
        pairs.push_back(
            {int(std::lround(cx - reach * std::cos(t))), int(std::lround(cy - reach * std::sin(t)))});
    }
    return pairs;
}

void Paint(benchmark::State& state, double far, bool beside)
{
    const std::vector<Point> pairs = Lines(far, beside);
    platform::qt::RasterDC dc(kWidth, kHeight);
    dc.SelectPen(
        platform::Pen{state.range(0) ? platform::PS_DASH : platform::PS_SOLID, 0, platform::RGB(0, 0, 0)});
    for (auto _ : state) {
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
            dc.Line(pairs[i], pairs[i + 1]);
        benchmark::DoNotOptimize(dc.ToBitmap().pixels.data());
    }
}

void Far(benchmark::State& state) { Paint(state, double(state.range(1)), false); }
void Beside(benchmark::State& state) { Paint(state, double(state.range(1)), true); }
void Inside(benchmark::State& state) { Paint(state, 0, false); }

}  // namespace

BENCHMARK(Far)->ArgsProduct({{0, 1}, {10000, 1000000, 1000000000}})->Unit(benchmark::kMillisecond);
BENCHMARK(Beside)->ArgsProduct({{0, 1}, {1000000}})->Unit(benchmark::kMillisecond);
BENCHMARK(Inside)->ArgsProduct({{0, 1}, {0}})->Unit(benchmark::kMillisecond);
