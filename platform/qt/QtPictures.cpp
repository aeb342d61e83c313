// The picture surfaces of the platform layer on Qt: raster pictures in a QImage and SVG
// drawings made in memory.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/printer.h"
#include "platform/qt/QtPrivate.h"
#include "platform/qt/RasterDC.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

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

std::optional<std::vector<uint8_t>> Vector(Size size, int dpi, const std::function<void(DC&)>& draw)
{
    SvgDC dc(size.cx, size.cy, dpi);
    if (!dc.IsOk())
        return std::nullopt;
    if (draw)
        draw(dc);
    if (!dc.Finish())
        return std::nullopt;
    return dc.Bytes();
}

std::optional<Bitmap> Page(Size page, int dpi, Size shown, Color background,
                           const std::function<void(DC&)>& draw)
{
    PagePictureDC dc(page, dpi, shown, background);
    if (!dc.IsOk())
        return std::nullopt;
    if (draw)
        draw(dc);
    Bitmap picture = dc.Finish();
    if (picture.width <= 0)
        return std::nullopt;
    return picture;
}

}  // namespace

MemoryCanvas RasterMemoryCanvas(Size size)
{
    auto dc = std::make_unique<RasterDC>(size.cx, size.cy);
    if (dc->Width() <= 0)
        return {};
    RasterDC* raw = dc.get();
    return {std::move(dc), [raw] { return raw->ToBitmap(); }};
}

namespace {

std::optional<Bitmap> Svg(const std::string& svg, Size size)
{
    QImage image = RenderSvgImage(svg, QSize(size.cx, size.cy));
    if (image.isNull())
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_ARGB32);
    Bitmap b;
    b.width = image.width();
    b.height = image.height();
    b.pixels.resize(size_t(b.width) * size_t(b.height));
    for (int y = 0; y < b.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        std::copy(row, row + b.width, b.pixels.begin() + ptrdiff_t(y) * b.width);
    }
    return b;
}

}  // namespace

QImage RenderSvgImage(const std::string& svg, QSize size)
{
    QSvgRenderer renderer(QByteArray(svg.data(), qsizetype(svg.size())));
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

void InstallPictureSurfaces()
{
    SetPictureSurfaces({Raster, Vector, RasterMemoryCanvas, Svg, Page});
    SetPdfSurfaceFactory(PdfSurfaceOn<PdfDC>);
}

}  // namespace platform::qt
