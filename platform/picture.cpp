/*
 * Checks the sizes, then passes each drawing request to a function that a backend has installed;
 * nothing is rendered here. The functions sit in one process-wide PictureSurfaces, which
 * SetPictureSurfaces replaces as a whole. A missing function or a size out of range gives an empty
 * result, so callers test the result.
 */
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

std::optional<std::vector<uint8_t>> DrawVectorPicture(Size size, const std::function<void(DC&)>& draw,
                                                      int dpi)
{
    if (!Surfaces().vector || size.cx <= 0 || size.cy <= 0 || dpi <= 0)
        return std::nullopt;
    return Surfaces().vector(size, dpi, draw);
}

MemoryCanvas CreateMemoryCanvas(Size size)
{
    if (!Surfaces().memory || size.cx <= 0 || size.cy <= 0)
        return {};
    return Surfaces().memory(size);
}

std::optional<Bitmap> RenderSvgPicture(const std::string& svg, Size size)
{
    // 4096 a side is accepted and 4097 refused, whatever the text holds.
    if (!Surfaces().svg || size.cx <= 0 || size.cy <= 0 || size.cx > 4096 || size.cy > 4096)
        return std::nullopt;
    return Surfaces().svg(svg, size);
}

std::optional<Bitmap> DrawPagePicture(Size page, int dpi, Size shown, Color background,
                                      const std::function<void(DC&)>& draw)
{
    // Only the shown size has an upper bound. The page may be larger: A4 at 1200 dpi is 9921 x
    // 14031 pixels.
    if (!Surfaces().page || page.cx <= 0 || page.cy <= 0 || dpi <= 0 || shown.cx <= 0 || shown.cy <= 0 ||
        shown.cx > 8192 || shown.cy > 8192)
        return std::nullopt;
    return Surfaces().page(page, dpi, shown, background, draw);
}

void SetPictureSurfaces(PictureSurfaces surfaces) { Surfaces() = std::move(surfaces); }

// The reference follows later installs, so copy the set to put it back afterwards.
const PictureSurfaces& CurrentPictureSurfaces() { return Surfaces(); }

}  // namespace platform
