#pragma once
// What the board benchmarks share: the board's memory canvas as on screen (a Qt raster
// picture), the timed paints and the counter of one paint's time over one frame (16 ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/picture.h"
#include "platform/ui.h"
#include "platform/qt/RasterDC.h"

inline void InstallQtMemoryCanvas()
{
    // The first window made installs the headless peer, and with it no picture surfaces:
    // the peer goes first, or the board would paint straight onto the window.
    platform::Backend();
    platform::PictureSurfaces surfaces;
    surfaces.memory = platform::qt::RasterMemoryCanvas;
    platform::SetPictureSurfaces(surfaces);
}

inline void ReportFrame(benchmark::State& state, double seconds)
{
    state.counters["vs_frame"] = benchmark::Counter(seconds / 0.016 / double(state.iterations()));
}

// Every iteration paints the board once; only the paint is timed (the seconds of all of
// them, also reported against a frame). `before` runs untimed ahead of each paint.
template <class Board, class Canvas, class Before>
double TimePaints(benchmark::State& state, Board& board, Canvas& window, Before before)
{
    double total = 0.0;
    for (auto _ : state) {
        before();
        const auto start = std::chrono::steady_clock::now();
        board.OnPaint(window);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportFrame(state, total);
    return total;
}

template <class Board, class Canvas>
double TimePaints(benchmark::State& state, Board& board, Canvas& window)
{
    return TimePaints(state, board, window, [] {});
}
