// Pictures drawn in memory through a DC: a raster picture, or a vector drawing (SVG)
// that any program can scale. The GUI backend provides the surfaces; without one (the
// headless backend) no picture can be drawn and the calls return nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/resources.h"

namespace platform {

std::optional<Bitmap> DrawRasterPicture(Size size, Color background, const std::function<void(DC&)>& draw);
// The SVG document's bytes; its size in millimetres is the pixels' at dpi.
std::optional<std::vector<uint8_t>> DrawVectorPicture(Size size, const std::function<void(DC&)>& draw,
                                                      int dpi = 96);

// A page drawn as on paper (as the printer's surface draws it) at its own pixels and
// resolution, shown in a picture of `shown` pixels: the page's pixels scaled to the
// picture's, one-pixel lines kept one pixel wide. A print preview's page.
std::optional<Bitmap> DrawPagePicture(Size page, int dpi, Size shown, Color background,
                                      const std::function<void(DC&)>& draw);

// A raster picture to paint into and show in one go (flicker-free painting); its
// picture can be read at any time, also while it is still being painted.
struct MemoryCanvas {
    std::unique_ptr<DC> dc;
    std::function<Bitmap()> picture;
};
// An empty canvas (no dc) when none can be made.
MemoryCanvas CreateMemoryCanvas(Size size);

// An SVG document (a resource's picture) drawn at a size on a transparent ground;
// nothing when the text is no SVG the renderer can draw.
std::optional<Bitmap> RenderSvgPicture(const std::string& svg, Size size);

struct PictureSurfaces {
    std::function<std::optional<Bitmap>(Size, Color, const std::function<void(DC&)>&)> raster;
    std::function<std::optional<std::vector<uint8_t>>(Size, int, const std::function<void(DC&)>&)> vector;
    std::function<MemoryCanvas(Size)> memory;
    std::function<std::optional<Bitmap>(const std::string&, Size)> svg;
    std::function<std::optional<Bitmap>(Size, int, Size, Color, const std::function<void(DC&)>&)> page;
};
// The surfaces installed now (a test may wrap one and put them back).
const PictureSurfaces& CurrentPictureSurfaces();
// Installed by a backend; empty functions take them away.
void SetPictureSurfaces(PictureSurfaces surfaces);

}  // namespace platform
