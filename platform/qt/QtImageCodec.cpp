// Picture formats read by Qt's image plug-ins (TIFF, GIF, WebP, TGA, ...), offered to
// platform::LoadImageFile/LoadImageMemory after the built-in decoders.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <limits>
#include <new>

#include "platform/image.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPrivate.h"

namespace platform::qt {

namespace {

class QtImageCodec : public ImageCodec {
public:
    std::optional<Bitmap> Decode(std::span<const uint8_t> bytes) override {
        if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max())) return std::nullopt;
        try {
            // The reader works on the caller's bytes without copying them.
            QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            QBuffer buffer(&data);
            if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
            QImageReader reader(&buffer);
            reader.setDecideFormatFromContent(true);
            if (!reader.canRead()) return std::nullopt;
            const QSize size = reader.size();
            // Refuse pictures whose pixels would not fit in memory sensibly (256 megapixels).
            if (size.isValid() && qint64(size.width()) * size.height() > (qint64(1) << 28)) return std::nullopt;
            QImage img;
            if (!reader.read(&img) || img.isNull()) return std::nullopt;
            return FromQImage(img);
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }
};

}  // namespace

void InstallImageCodec() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    AddImageCodec(std::make_unique<QtImageCodec>());
}

}  // namespace platform::qt
