// The picture surfaces of the platform layer on Qt: raster pictures in a QImage and SVG
// drawings through the SVG generator (written to a private temporary file and read back).
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/qt/QtPrivate.h"
#include "platform/qt/RasterDC.h"

namespace platform::qt {

namespace {

std::optional<Bitmap> Raster(Size size, Color background, const std::function<void(DC&)>& draw)
{
    RasterDC dc(size.cx, size.cy, background);
    if (dc.Width() <= 0)
        return std::nullopt;
    if (draw)
        draw(dc);
    return dc.ToBitmap();
}

std::optional<std::vector<uint8_t>> Vector(Size size, const std::function<void(DC&)>& draw)
{
    static std::atomic<int> serial{0};
    const std::filesystem::path path =
        std::filesystem::path(TempDirectory()) /
        ("velmora-picture-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".svg");
    std::optional<std::vector<uint8_t>> bytes;
    if (RenderToSvg(path.string(), size, draw)) {
        std::ifstream in(path, std::ios::binary);
        bytes.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            bytes.reset();
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return bytes;
}

MemoryCanvas Memory(Size size)
{
    auto dc = std::make_unique<RasterDC>(size.cx, size.cy);
    if (dc->Width() <= 0)
        return {};
    RasterDC* raw = dc.get();
    return {std::move(dc), [raw] { return raw->ToBitmap(); }};
}

}  // namespace

void InstallPictureSurfaces() { SetPictureSurfaces({Raster, Vector, Memory}); }

}  // namespace platform::qt
