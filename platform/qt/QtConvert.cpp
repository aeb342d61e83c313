// Texts and pictures between the model and Qt.
#include "platform/qt/QtPrivate.h"

namespace platform::qt {

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int more;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c >= 0xE0 && c <= 0xEF) more = 2;
        else if (c >= 0xF0 && c <= 0xF4) more = 3;
        else return false;
        if (i + more >= s.size()) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // Overlong forms, surrogates and values past U+10FFFF.
        unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
            (c == 0xF4 && c1 >= 0x90))
            return false;
        i += more + 1;
    }
    return true;
}

}  // namespace

QString ToQ(std::string_view s) {
    if (IsValidUtf8(s)) return QString::fromUtf8(s.data(), qsizetype(s.size()));
    QString out;
    out.reserve(qsizetype(s.size()));
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        out.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    }
    return out;
}

std::string FromQ(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

QImage ToQImage(const Bitmap& bmp) {
    if (bmp.IsNull()) return {};
    const size_t need = size_t(bmp.width) * size_t(bmp.height);
    if (bmp.pixels.size() < need) return {};
    // Pictures decoded without transparency may carry alpha 0 everywhere: show them opaque.
    bool anyAlpha = false;
    for (size_t i = 0; i < need && !anyAlpha; ++i) anyAlpha = (bmp.pixels[i] >> 24) != 0;
    QImage wrapped(reinterpret_cast<const uchar*>(bmp.pixels.data()), bmp.width, bmp.height,
                   qsizetype(bmp.width) * 4, anyAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage img = wrapped.copy();
    if (bmp.dpmX > 0) img.setDotsPerMeterX(bmp.dpmX);
    if (bmp.dpmY > 0) img.setDotsPerMeterY(bmp.dpmY);
    return img;
}

Bitmap FromQImage(const QImage& src) {
    Bitmap b;
    if (src.isNull()) return b;
    QImage img = src.format() == QImage::Format_ARGB32 || src.format() == QImage::Format_RGB32
                     ? src
                     : src.convertToFormat(QImage::Format_ARGB32);
    const bool opaque = img.format() == QImage::Format_RGB32;
    b.width = img.width();
    b.height = img.height();
    b.pixels.resize(size_t(b.width) * size_t(b.height));
    for (int y = 0; y < b.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint32_t* out = b.pixels.data() + size_t(y) * size_t(b.width);
        for (int x = 0; x < b.width; ++x) out[x] = opaque ? (row[x] | 0xFF000000u) : row[x];
    }
    b.dpmX = img.dotsPerMeterX();
    b.dpmY = img.dotsPerMeterY();
    return b;
}

}  // namespace platform::qt
