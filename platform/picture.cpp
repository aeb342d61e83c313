#include "platform/picture.h"

namespace platform {

namespace {

PictureSurfaces& Surfaces()
{
    static PictureSurfaces s;
    return s;
}

}  // namespace

std::optional<Bitmap> DrawRasterPicture(Size size, Color background, const std::function<void(DC&)>& draw)
{
    if (!Surfaces().raster || size.cx <= 0 || size.cy <= 0)
        return std::nullopt;
    return Surfaces().raster(size, background, draw);
}

std::optional<std::vector<uint8_t>> DrawVectorPicture(Size size, const std::function<void(DC&)>& draw)
{
    if (!Surfaces().vector || size.cx <= 0 || size.cy <= 0)
        return std::nullopt;
    return Surfaces().vector(size, draw);
}

void SetPictureSurfaces(PictureSurfaces surfaces) { Surfaces() = std::move(surfaces); }

}  // namespace platform
