// Texts and pictures between the model and Qt.
#include "platform/qt/QtPrivate.h"

#include <QFile>

#include "platform/text.h"

namespace platform::qt {

// Converts strings, file paths and pictures between the model's types and Qt's, with one function
// for each direction. Text passes through UTF-8 on its way to or from the model's ANSI bytes,
// while paths use Qt's file name encoding, so the two pairs are not interchangeable. Each result
// owns its data and can outlive the argument.
QString ToQ(std::string_view s)
{
    const std::string utf8 = AnsiToUtf8(s);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string FromQ(const QString& s)
{
    QByteArray b = s.toUtf8();
    return Utf8ToAnsi(std::string_view(b.constData(), size_t(b.size())));
}

QString PathToQ(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

std::string PathFromQ(const QString& path)
{
    QByteArray b = QFile::encodeName(path);
    return std::string(b.constData(), size_t(b.size()));
}

QImage ToQImage(const Bitmap& bmp)
{
    if (bmp.IsNull())
        return {};
    // Widened before multiplying, so a large picture does not overflow int. A buffer with fewer
    // pixels than this gives a null image rather than a read past its end.
    const size_t need = size_t(bmp.width) * size_t(bmp.height);
    if (bmp.pixels.size() < need)
        return {};
    // Pictures decoded without transparency may carry alpha 0 everywhere: show them opaque.
    bool anyAlpha = false;
    for (size_t i = 0; i < need && !anyAlpha; ++i)
        anyAlpha = (bmp.pixels[i] >> 24) != 0;
    QImage wrapped(reinterpret_cast<const uchar*>(bmp.pixels.data()), bmp.width, bmp.height,
                   qsizetype(bmp.width) * 4, anyAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The wrapper only borrows the model's pixels; the deep copy lets the image outlive bmp.
    QImage img = wrapped.copy();
    if (bmp.dpmX > 0)
        img.setDotsPerMeterX(bmp.dpmX);
    if (bmp.dpmY > 0)
        img.setDotsPerMeterY(bmp.dpmY);
    return img;
}

Bitmap FromQImage(const QImage& src)
{
    Bitmap b;
    if (src.isNull())
        return b;
    QImage img = src.format() == QImage::Format_ARGB32 || src.format() == QImage::Format_RGB32
                     ? src
                     : src.convertToFormat(QImage::Format_ARGB32);
    // The top byte of RGB32 carries no alpha, so it is forced to full: 0x00112233 becomes
    // 0xFF112233. ARGB32 pixels pass unchanged.
    const bool opaque = img.format() == QImage::Format_RGB32;
    b.width = img.width();
    b.height = img.height();
    b.pixels.resize(size_t(b.width) * size_t(b.height));
    for (int y = 0; y < b.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint32_t* out = b.pixels.data() + size_t(y) * size_t(b.width);
        for (int x = 0; x < b.width; ++x)
            out[x] = opaque ? (row[x] | 0xFF000000u) : row[x];
    }
    b.dpmX = img.dotsPerMeterX();
    b.dpmY = img.dotsPerMeterY();
    return b;
}

}  // namespace platform::qt
