#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/fileio.h"
#include "platform/image_codecs.h"

namespace platform {

namespace {

// A picture file larger than this is not read at all.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 30;

struct CodecList {
    std::mutex mutex;
    std::vector<std::unique_ptr<ImageCodec>> codecs;
};

CodecList& Codecs()
{
    static CodecList list;
    return list;
}

std::string LowerExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A decoder's answer is only taken when it is a whole picture.
bool Sound(const std::optional<Bitmap>& b)
{
    return b && !b->IsNull() && b->pixels.size() == size_t(b->width) * size_t(b->height);
}

}  // namespace

std::optional<Bitmap> LoadImageFile(const std::string& path)
{
    std::optional<std::string> data = ReadWholeFile(path, kMaxFileBytes);
    if (!data)
        return std::nullopt;
    return LoadImageMemory(std::span(reinterpret_cast<const uint8_t*>(data->data()), data->size()));
}

std::optional<Bitmap> LoadImageMemory(std::span<const uint8_t> bytes)
{
    using namespace imagecodec;
    try {
        std::optional<Bitmap> bmp;
        if (LooksLikeBmp(bytes))
            bmp = DecodeBmp(bytes);
        else if (LooksLikePng(bytes))
            bmp = DecodePng(bytes);
        else if (LooksLikeJpeg(bytes))
            bmp = DecodeJpeg(bytes);
        if (Sound(bmp))
            return bmp;

        // Codecs are never removed, so the pointers stay good without the lock;
        // a codec may then load pictures itself.
        std::vector<ImageCodec*> codecs;
        {
            CodecList& list = Codecs();
            std::lock_guard lock(list.mutex);
            for (const auto& codec : list.codecs)
                codecs.push_back(codec.get());
        }
        for (ImageCodec* codec : codecs) {
            try {
                bmp = codec->Decode(bytes);
                if (Sound(bmp))
                    return bmp;
            } catch (...) {
                // A failing codec is as good as one that does not know the format.
            }
        }
    } catch (...) {
        // Out of memory: no picture.
    }
    return std::nullopt;
}

bool SaveImageFile(const Bitmap& bmp, const std::string& path, int jpegQuality)
{
    using namespace imagecodec;
    const std::string ext = LowerExtension(path);
    try {
        std::optional<std::vector<uint8_t>> data;
        if (ext == ".png")
            data = EncodePng(bmp);
        else if (ext == ".jpg" || ext == ".jpeg")
            data = EncodeJpeg(bmp, jpegQuality);
        return data && WriteFileAtomically(
                           path, std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    } catch (...) {
        return false;
    }
}

void AddImageCodec(std::unique_ptr<ImageCodec> codec)
{
    if (!codec)
        return;
    CodecList& list = Codecs();
    std::lock_guard lock(list.mutex);
    list.codecs.push_back(std::move(codec));
}

std::optional<std::vector<uint8_t>> EncodePngImage(const Bitmap& bmp) { return imagecodec::EncodePng(bmp); }

}  // namespace platform

namespace platform {

Bitmap RotateBitmap(const Bitmap& bmp, double angle)
{
    if (bmp.IsNull() || bmp.pixels.size() != size_t(bmp.width) * size_t(bmp.height) || !std::isfinite(angle))
        return {};
    // Quarter turns land on whole pixels: snap the sine and cosine so that they stay exact.
    double c = std::cos(angle), s = std::sin(angle);
    constexpr double snap = 1e-12;
    c = std::fabs(c) < snap ? 0.0 : std::fabs(c - 1.0) < snap ? 1.0 : std::fabs(c + 1.0) < snap ? -1.0 : c;
    s = std::fabs(s) < snap ? 0.0 : std::fabs(s - 1.0) < snap ? 1.0 : std::fabs(s + 1.0) < snap ? -1.0 : s;
    const double w = bmp.width, h = bmp.height;
    // A box a hair wider than a whole pixel count keeps that count.
    const auto extent = [](double v) { return std::max(1, int(std::ceil(v - 1e-6))); };
    Bitmap out;
    out.width = extent(std::fabs(w * c) + std::fabs(h * s));
    out.height = extent(std::fabs(w * s) + std::fabs(h * c));
    out.dpmX = bmp.dpmX;
    out.dpmY = bmp.dpmY;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0xFFFFFFFFu);
    const double cx = w / 2.0, cy = h / 2.0, ox = out.width / 2.0, oy = out.height / 2.0;
    for (int y = 0; y < out.height; ++y) {
        const double dy = y + 0.5 - oy;
        uint32_t* row = out.pixels.data() + size_t(y) * size_t(out.width);
        for (int x = 0; x < out.width; ++x) {
            // Rows run downwards, so a counter-clockwise turn on the screen maps the
            // source offset (u, v) to (u c + v s, -u s + v c); this is its inverse.
            const double dx = x + 0.5 - ox;
            const double u = dx * c - dy * s + cx, v = dx * s + dy * c + cy;
            if (u < 0.0 || v < 0.0 || u >= w || v >= h)
                continue;
            row[x] = bmp.pixels[size_t(int(v)) * size_t(bmp.width) + size_t(int(u))];
        }
    }
    return out;
}

}  // namespace platform
