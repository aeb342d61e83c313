#pragma once
// The board's memory canvas as on screen: a Qt raster picture.

#include <memory>

#include "platform/picture.h"
#include "platform/qt/RasterDC.h"

inline void InstallQtMemoryCanvas()
{
    platform::PictureSurfaces surfaces;
    surfaces.memory = [](platform::Size size) {
        auto dc = std::make_unique<platform::qt::RasterDC>(size.cx, size.cy);
        platform::qt::RasterDC* raw = dc.get();
        return platform::MemoryCanvas{std::move(dc), [raw] { return raw->ToBitmap(); }};
    };
    platform::SetPictureSurfaces(surfaces);
}
