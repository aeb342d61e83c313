// JPEG through libjpeg. libjpeg reports errors by calling error_exit, which must
// not return: ours jumps back to the function that started the work, so a damaged
// file ends in "no picture" instead of ending the program.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image_codecs.h"

namespace platform::imagecodec {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so that a j_common_ptr's err points at the whole
    std::jmp_buf jump;
    bool truncated = false;
};

[[noreturn]] void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings are not printed; compressed data that ends early (at the end of the file,
// at a marker, or in a code no table holds) is remembered, since libjpeg would
// otherwise hand back a picture with its missing part painted grey, working through
// every pixel a few damaged bytes claim.
void OnMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    const int code = err->pub.msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE))
        err->truncated = true;
}

void SetUpErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.pub.output_message = [](j_common_ptr) {};
}

// Everything that changes after setjmp lives behind one pointer, so nothing the
// jump returns to holds an indeterminate value.
struct DecodeState {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    bool created = false;
    Bitmap bmp;
    std::vector<uint8_t> row;
    ~DecodeState()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

int ToDotsPerMetre(int unit, unsigned density)
{
    if (unit == 1)
        return int(std::lround(density / 0.0254));
    if (unit == 2)
        return int(density) * 100;
    return 0;
}

}  // namespace

bool LooksLikeJpeg(std::span<const uint8_t> b)
{
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

std::optional<Bitmap> DecodeJpeg(std::span<const uint8_t> bytes)
{
    if (!LooksLikeJpeg(bytes))
        return std::nullopt;
    auto st = std::make_unique<DecodeState>();
    DecodeState* s = st.get();
    SetUpErrors(s->err);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump))
        return std::nullopt;

    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&s->cinfo, TRUE) != JPEG_HEADER_OK)
        return std::nullopt;
    if (!AcceptableSize(s->cinfo.image_width, s->cinfo.image_height))
        return std::nullopt;

    const bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
    const bool gray = s->cinfo.jpeg_color_space == JCS_GRAYSCALE;
    s->cinfo.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_RGB;
    if (s->cinfo.saw_JFIF_marker) {
        s->bmp.dpmX = ToDotsPerMetre(s->cinfo.density_unit, s->cinfo.X_density);
        s->bmp.dpmY = ToDotsPerMetre(s->cinfo.density_unit, s->cinfo.Y_density);
    }
    jpeg_start_decompress(&s->cinfo);
    const unsigned w = s->cinfo.output_width, h = s->cinfo.output_height;
    const int comps = s->cinfo.output_components;
    // A progressive file has been read whole by now.
    if (s->err.truncated || !AcceptableSize(w, h) || (comps != 1 && comps != 3 && comps != 4))
        return std::nullopt;
    s->bmp.width = int(w);
    s->bmp.height = int(h);
    // Rows are taken into use as they are decoded, and room is made ahead only for what
    // the file's bytes plausibly hold: a damaged file that claims a large picture ends
    // before much memory is asked for.
    s->bmp.pixels.reserve(std::min(size_t(w) * h, std::max(bytes.size() * 64, size_t(1) << 20)));
    s->row.resize(size_t(w) * size_t(comps));
    // Adobe writes CMYK inverted (0 = full ink); that is the usual case.
    const bool inverted = s->cinfo.saw_Adobe_marker;

    while (s->cinfo.output_scanline < h) {
        const unsigned y = s->cinfo.output_scanline;
        JSAMPROW rows[1] = {s->row.data()};
        if (jpeg_read_scanlines(&s->cinfo, rows, 1) != 1 || s->err.truncated)
            return std::nullopt;
        s->bmp.pixels.resize(size_t(y + 1) * w);
        uint32_t* out = s->bmp.pixels.data() + size_t(y) * w;
        const uint8_t* in = s->row.data();
        for (unsigned x = 0; x < w; ++x) {
            uint32_t r, g, b;
            if (comps == 1) {
                r = g = b = in[x];
            } else if (comps == 3) {
                r = in[x * 3];
                g = in[x * 3 + 1];
                b = in[x * 3 + 2];
            } else {
                uint32_t c = in[x * 4], m = in[x * 4 + 1], yy = in[x * 4 + 2], k = in[x * 4 + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                r = (c * k + 127) / 255;
                g = (m * k + 127) / 255;
                b = (yy * k + 127) / 255;
            }
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&s->cinfo);
    if (s->err.truncated)
        return std::nullopt;
    return std::move(s->bmp);
}

namespace {

struct EncodeState {
    jpeg_compress_struct cinfo{};
    ErrorManager err;
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
    ~EncodeState()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

}  // namespace

std::optional<std::vector<uint8_t>> EncodeJpeg(const Bitmap& bmp, int quality)
{
    if (bmp.IsNull() || bmp.pixels.size() != size_t(bmp.width) * size_t(bmp.height))
        return std::nullopt;
    if (bmp.width > JPEG_MAX_DIMENSION || bmp.height > JPEG_MAX_DIMENSION)
        return std::nullopt;
    auto st = std::make_unique<EncodeState>();
    EncodeState* s = st.get();
    SetUpErrors(s->err);
    s->cinfo.err = &s->err.pub;
    s->row.resize(size_t(bmp.width) * 3);
    if (setjmp(s->err.jump))
        return std::nullopt;

    jpeg_create_compress(&s->cinfo);
    s->created = true;
    jpeg_mem_dest(&s->cinfo, &s->buffer, &s->size);
    s->cinfo.image_width = JDIMENSION(bmp.width);
    s->cinfo.image_height = JDIMENSION(bmp.height);
    s->cinfo.input_components = 3;
    s->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, std::clamp(quality, 1, 100), TRUE);
    if (bmp.dpmX > 0 && bmp.dpmY > 0) {
        // Whole dots per centimetre when the resolution is one, else dots per inch.
        const bool perCm =
            bmp.dpmX % 100 == 0 && bmp.dpmY % 100 == 0 && bmp.dpmX / 100 <= 65535 && bmp.dpmY / 100 <= 65535;
        auto dpi = [](int dpm) { return UINT16(std::clamp<long>(std::lround(dpm * 0.0254), 1, 65535)); };
        s->cinfo.write_JFIF_header = TRUE;
        s->cinfo.density_unit = perCm ? 2 : 1;
        s->cinfo.X_density = perCm ? UINT16(bmp.dpmX / 100) : dpi(bmp.dpmX);
        s->cinfo.Y_density = perCm ? UINT16(bmp.dpmY / 100) : dpi(bmp.dpmY);
    }
    jpeg_start_compress(&s->cinfo, TRUE);
    while (s->cinfo.next_scanline < s->cinfo.image_height) {
        const uint32_t* in = bmp.pixels.data() + size_t(s->cinfo.next_scanline) * size_t(bmp.width);
        for (int x = 0; x < bmp.width; ++x) {
            s->row[size_t(x) * 3] = uint8_t(in[x] >> 16);
            s->row[size_t(x) * 3 + 1] = uint8_t(in[x] >> 8);
            s->row[size_t(x) * 3 + 2] = uint8_t(in[x]);
        }
        JSAMPROW rows[1] = {s->row.data()};
        jpeg_write_scanlines(&s->cinfo, rows, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    return std::vector<uint8_t>(s->buffer, s->buffer + s->size);
}

}  // namespace platform::imagecodec
