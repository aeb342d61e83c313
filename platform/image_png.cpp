// PNG through libpng. As with libjpeg, libpng's errors jump back to the function
// that started the work; nothing is printed and the program goes on.
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <memory>

#include <png.h>

#include "platform/image_codecs.h"

namespace platform::imagecodec {

namespace {

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

struct Reader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > r->bytes.size() - r->pos)
        png_error(png, "unexpected end of data");
    std::memcpy(out, r->bytes.data() + r->pos, count);
    r->pos += count;
}

// Everything that changes after setjmp lives behind one pointer, so nothing the
// jump returns to holds an indeterminate value.
struct DecodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Reader reader;
    Bitmap bmp;
    std::vector<png_bytep> rows;
    ~DecodeState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

int ClampDpm(png_uint_32 v) { return v > png_uint_32(INT_MAX) ? 0 : int(v); }

}  // namespace

bool LooksLikePng(std::span<const uint8_t> b) { return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0; }

std::optional<Bitmap> DecodePng(std::span<const uint8_t> bytes)
{
    if (!LooksLikePng(bytes))
        return std::nullopt;
    auto st = std::make_unique<DecodeState>();
    DecodeState* s = st.get();
    s->reader.bytes = bytes;
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!s->png)
        return std::nullopt;
    s->info = png_create_info_struct(s->png);
    if (!s->info)
        return std::nullopt;
    if (setjmp(png_jmpbuf(s->png)))
        return std::nullopt;

    png_set_read_fn(s->png, &s->reader, ReadBytes);
    png_set_user_limits(s->png, kMaxPixels, kMaxPixels);
    png_read_info(s->png, s->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(s->png, s->info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!AcceptableSize(w, h))
        return std::nullopt;
    // Deflate packs at most about 1032 bytes into one: a picture whose rows could
    // not come from this many bytes is refused before its pixels are allocated.
    const int channels = png_get_channels(s->png, s->info);
    const uint64_t rawBits = uint64_t(w) * h * uint64_t(depth) * uint64_t(channels);
    if (rawBits / 8 > uint64_t(bytes.size()) * 1032 + 65536)
        return std::nullopt;

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(s->png, s->info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        s->bmp.dpmX = ClampDpm(resX);
        s->bmp.dpmY = ClampDpm(resY);
    }

    // Whatever the file holds, read 8-bit R, G, B, A.
    png_set_expand(s->png);
    png_set_strip_16(s->png);
    png_set_gray_to_rgb(s->png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(s->png, s->info, PNG_INFO_tRNS))
        png_set_add_alpha(s->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    if (png_get_rowbytes(s->png, s->info) != size_t(w) * 4)
        return std::nullopt;

    s->bmp.width = int(w);
    s->bmp.height = int(h);
    s->bmp.pixels.resize(size_t(w) * h);
    s->rows.resize(h);
    // libpng writes R, G, B, A bytes straight into each pixel's storage; they are
    // turned into 0xAARRGGBB values below.
    auto* base = reinterpret_cast<png_bytep>(s->bmp.pixels.data());
    for (png_uint_32 y = 0; y < h; ++y)
        s->rows[y] = base + size_t(y) * w * 4;
    png_read_image(s->png, s->rows.data());
    png_read_end(s->png, nullptr);

    for (uint32_t& px : s->bmp.pixels) {
        uint8_t c[4];
        std::memcpy(c, &px, 4);
        px = (uint32_t(c[3]) << 24) | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }
    return std::move(s->bmp);
}

namespace {

void WriteBytes(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + count);
    } catch (...) {
        png_error(png, "out of memory");
    }
}
void Flush(png_structp) {}

struct EncodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> out;
    std::vector<uint8_t> row;
    bool alpha = false;
    ~EncodeState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

}  // namespace

std::optional<std::vector<uint8_t>> EncodePng(const Bitmap& bmp)
{
    if (bmp.IsNull() || bmp.pixels.size() != size_t(bmp.width) * size_t(bmp.height))
        return std::nullopt;
    auto st = std::make_unique<EncodeState>();
    EncodeState* s = st.get();
    s->alpha =
        std::any_of(bmp.pixels.begin(), bmp.pixels.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
    s->row.resize(size_t(bmp.width) * (s->alpha ? 4 : 3));
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!s->png)
        return std::nullopt;
    s->info = png_create_info_struct(s->png);
    if (!s->info)
        return std::nullopt;
    if (setjmp(png_jmpbuf(s->png)))
        return std::nullopt;

    png_set_write_fn(s->png, &s->out, WriteBytes, Flush);
    png_set_IHDR(s->png, s->info, png_uint_32(bmp.width), png_uint_32(bmp.height), 8,
                 s->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bmp.dpmX > 0 && bmp.dpmY > 0)
        png_set_pHYs(s->png, s->info, png_uint_32(bmp.dpmX), png_uint_32(bmp.dpmY), PNG_RESOLUTION_METER);
    png_write_info(s->png, s->info);
    for (int y = 0; y < bmp.height; ++y) {
        const uint32_t* in = bmp.pixels.data() + size_t(y) * size_t(bmp.width);
        uint8_t* o = s->row.data();
        for (int x = 0; x < bmp.width; ++x) {
            *o++ = uint8_t(in[x] >> 16);
            *o++ = uint8_t(in[x] >> 8);
            *o++ = uint8_t(in[x]);
            if (s->alpha)
                *o++ = uint8_t(in[x] >> 24);
        }
        png_write_row(s->png, s->row.data());
    }
    png_write_end(s->png, nullptr);
    return std::move(s->out);
}

}  // namespace platform::imagecodec
