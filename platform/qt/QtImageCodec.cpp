// Picture formats read by Qt's image plug-ins (TIFF, GIF, WebP, TGA, ...), offered to
// platform::LoadImageFile/LoadImageMemory after the built-in decoders.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <new>

#include "platform/image.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPrivate.h"

namespace platform::qt {

namespace {

// BMP, PNG and JPEG belong to the built-in decoders: when they refused such a
// picture it is damaged, and a second decoder must not make something of it.
bool BuiltInFormat(std::span<const uint8_t> b)
{
    auto starts = [&](std::initializer_list<uint8_t> magic) {
        return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
    };
    return starts({'B', 'M'}) || starts({0x89, 'P', 'N', 'G'}) || starts({0xFF, 0xD8});
}

// Formats Qt recognises reliably from their content.
bool Offered(const QByteArray& format)
{
    static const char* const kFormats[] = {"tif", "tiff", "gif", "webp", "tga", "pbm",
                                           "pgm", "ppm",  "xpm", "ico",  "cur", "icns"};
    for (const char* f : kFormats)
        if (format == f)
            return true;
    return false;
}

class QtImageCodec : public ImageCodec {
public:
    std::optional<Bitmap> Decode(std::span<const uint8_t> bytes) override
    {
        if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max()) || BuiltInFormat(bytes))
            return std::nullopt;
        try {
            // The reader works on the caller's bytes without copying them.
            QByteArray data =
                QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            QBuffer buffer(&data);
            if (!buffer.open(QIODevice::ReadOnly))
                return std::nullopt;
            QImageReader reader(&buffer);
            reader.setDecideFormatFromContent(true);
            if (!reader.canRead() || !Offered(reader.format().toLower()))
                return std::nullopt;
            const QSize size = reader.size();
            // Refuse pictures whose pixels would not fit in memory sensibly (256 megapixels).
            if (size.isValid() && qint64(size.width()) * size.height() > (qint64(1) << 28))
                return std::nullopt;
            QImage img;
            if (!reader.read(&img) || img.isNull())
                return std::nullopt;
            return FromQImage(img);
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }
};

}  // namespace

void InstallImageCodec()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddImageCodec(std::make_unique<QtImageCodec>());
}

}  // namespace platform::qt
