// Windows bitmaps (.bmp): uncompressed 1, 4, 8, 16, 24 and 32 bits, bottom-up or
// top-down, with or without bit-field masks. Run-length compressed files are refused.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/image_codecs.h"

namespace platform::imagecodec {

namespace {

uint16_t U16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t U32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}
int32_t I32(std::span<const uint8_t> b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (!m)
            return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    bool Present() const { return mask != 0; }
    uint32_t Get(uint32_t px) const
    {
        if (!mask)
            return 0;
        uint64_t v = (px & mask) >> shift;
        return max ? uint32_t((v * 255 + max / 2) / max) : 0;
    }
};

// Masks must be contiguous runs of bits that do not overlap.
bool ValidMasks(const std::array<uint32_t, 4>& m)
{
    uint32_t seen = 0;
    for (uint32_t mask : m) {
        if (!mask)
            continue;
        uint32_t run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0 || (seen & mask) != 0)
            return false;
        seen |= mask;
    }
    return true;
}

}  // namespace

bool LooksLikeBmp(std::span<const uint8_t> b) { return b.size() >= 18 && b[0] == 'B' && b[1] == 'M'; }

std::optional<Bitmap> DecodeBmp(std::span<const uint8_t> b)
{
    if (!LooksLikeBmp(b))
        return std::nullopt;
    const uint64_t size = b.size();
    const uint32_t offBits = U32(b, 10);
    const uint32_t headerSize = U32(b, 14);
    const bool core = headerSize == 12;
    if (!core && (headerSize < 16 || headerSize > 1024))
        return std::nullopt;
    if (14 + uint64_t(headerSize) > size)
        return std::nullopt;

    int64_t width, height;
    uint32_t bpp, compression = kRgb, colorsUsed = 0;
    int32_t ppmX = 0, ppmY = 0;
    if (core) {
        width = U16(b, 18);
        height = U16(b, 20);
        bpp = U16(b, 24);
    } else {
        width = I32(b, 18);
        height = I32(b, 22);
        bpp = U16(b, 28);
        if (headerSize >= 20)
            compression = U32(b, 30);
        if (headerSize >= 32) {
            ppmX = I32(b, 38);
            ppmY = I32(b, 42);
        }
        if (headerSize >= 36)
            colorsUsed = U32(b, 46);
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (!AcceptableSize(uint64_t(std::max<int64_t>(width, 0)), uint64_t(height)))
        return std::nullopt;
    if (compression == kRle8 || compression == kRle4)
        return std::nullopt;
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return std::nullopt;
    const bool bitFields = compression != kRgb;
    if (bitFields && bpp != 16 && bpp != 32)
        return std::nullopt;

    // Masks follow a 40-byte header, or sit inside the larger headers.
    uint64_t pos = 14 + uint64_t(headerSize);
    std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
    if (bitFields) {
        const int count = compression == kAlphaBitFields ? 4 : 3;
        uint64_t at = 14 + 40;
        if (headerSize == 40)
            pos += uint64_t(count) * 4;
        if (at + uint64_t(count) * 4 > size)
            return std::nullopt;
        for (int i = 0; i < count; ++i)
            masks[size_t(i)] = U32(b, size_t(at) + size_t(i) * 4);
        if (headerSize >= 56 && count == 3)
            masks[3] = U32(b, 14 + 52);
    } else if (bpp == 16) {
        masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (bpp == 32) {
        masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    }
    if (!ValidMasks(masks))
        return std::nullopt;

    // The colour table: as many entries as stated and as fit before the pixels.
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        const uint64_t entrySize = core ? 3 : 4;
        uint64_t count = (colorsUsed && colorsUsed < (1u << bpp)) ? colorsUsed : (1u << bpp);
        uint64_t limit = (offBits > pos && offBits <= size) ? offBits : size;
        count = std::min(count, (limit - std::min(limit, pos)) / entrySize);
        palette.resize(size_t(count));
        for (size_t i = 0; i < palette.size(); ++i) {
            size_t at = size_t(pos + i * entrySize);
            palette[i] = 0xFF000000u | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 1]) << 8) | b[at];
        }
        pos += count * entrySize;
    }

    const uint64_t dataStart = offBits ? offBits : pos;
    const uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
    const uint64_t lastRow = (uint64_t(width) * bpp + 7) / 8;  // the final row may lack its padding
    if (dataStart > size || (size - dataStart) < stride * uint64_t(height - 1) + lastRow)
        return std::nullopt;

    Bitmap bmp;
    bmp.width = int(width);
    bmp.height = int(height);
    bmp.dpmX = std::max(ppmX, 0);
    bmp.dpmY = std::max(ppmY, 0);
    bmp.pixels.resize(size_t(width) * size_t(height));

    const Channel r(masks[0]), g(masks[1]), bl(masks[2]), a(masks[3]);
    bool anyAlpha = false;
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = b.data() + dataStart + uint64_t(y) * stride;
        uint32_t* out = bmp.pixels.data() + size_t(topDown ? y : height - 1 - y) * size_t(width);
        for (int64_t x = 0; x < width; ++x) {
            uint32_t px;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const uint64_t bit = uint64_t(x) * bpp;
                const uint32_t idx = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                px = idx < palette.size() ? palette[idx] : 0xFF000000u;
                break;
            }
            case 24:
                px = 0xFF000000u | (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) |
                     row[x * 3];
                break;
            default: {
                uint32_t v = bpp == 16
                                 ? uint32_t(row[x * 2] | (row[x * 2 + 1] << 8))
                                 : (uint32_t(row[x * 4]) | (uint32_t(row[x * 4 + 1]) << 8) |
                                    (uint32_t(row[x * 4 + 2]) << 16) | (uint32_t(row[x * 4 + 3]) << 24));
                uint32_t alpha = a.Present() ? a.Get(v) : 0xFF;
                if (bpp == 32 && !bitFields) {
                    alpha = v >> 24;
                    anyAlpha |= alpha != 0;
                }
                px = (alpha << 24) | (r.Get(v) << 16) | (g.Get(v) << 8) | bl.Get(v);
                break;
            }
            }
            out[x] = px;
        }
    }
    // Most 32-bit files leave the fourth byte zero: such a picture is opaque.
    if (bpp == 32 && !bitFields && !anyAlpha)
        for (uint32_t& px : bmp.pixels)
            px |= 0xFF000000u;
    return bmp;
}

}  // namespace platform::imagecodec
