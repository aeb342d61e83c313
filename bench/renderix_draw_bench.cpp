// The full redraw of a made-to-measure style as its view draws it: 100 pieces of 50
// points (a closed outline, a curve point and a grade point in five), 300 dimensions
// of the distance kinds between their points with labels, into a 1920x1080 picture
// through the world drawing context on the screen device.
//
// The peer is Patrona's board paint of the same outlines, bench/patrona_board_paint_bench
// (Cached100x20: 100 pieces of 50 points through the board's paint); the goal is at most
// 1.5 times its time.
//
// Figures (2027-01-02, one core by taskset, shared machine, medians of three): 1.98 to
// 2.06 ms a redraw; the peer's Cached100x20 in the same minutes 2.97 ms (it draws 20 sizes
// of each outline, this one the base size): 0.7 times the peer, the goal 1.5.
#include <benchmark/benchmark.h>

#include "bench/RenderixStyle.h"

namespace {

void BM_FullRedraw(benchmark::State& state)
{
    benchstyle::Screen screen;
    CDrawDocument doc;
    benchstyle::Style(doc);
    CQRWorldDC& world = *screen.world;
    world.SetUnitCntrl(doc.GetUnits());
    doc.Draw(world);
    for (auto _ : state) {
        doc.Draw(world);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
