#pragma once
// What the board benchmarks share: the board's memory canvas as on screen (a Qt raster
// picture), and the counter of one paint's time over one frame (16 ms).

#include <benchmark/benchmark.h>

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
    surfaces.memory = [](platform::Size size) {
        auto dc = std::make_unique<platform::qt::RasterDC>(size.cx, size.cy);
        platform::qt::RasterDC* raw = dc.get();
        return platform::MemoryCanvas{std::move(dc), [raw] { return raw->ToBitmap(); }};
    };
    platform::SetPictureSurfaces(surfaces);
}

inline void ReportFrame(benchmark::State& state, double seconds)
{
    state.counters["vs_frame"] = benchmark::Counter(seconds / 0.016 / double(state.iterations()));
}
