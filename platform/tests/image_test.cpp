/*
 * Checks the image loader, saver and rotation against pictures whose pixels are known in advance.
 * The builders at the top make encoded bytes without using the library's own writers: bitmaps by
 * hand, PNG through libpng and grey JPEG through libjpeg. Most tests hand such bytes to
 * LoadImageMemory and compare the pixels, held as 0xAARRGGBB with the top row first, while the
 * saving tests go through SaveImageFile into a temporary folder. The codec test adds codecs to the
 * library and does not take them out again, so it first checks that its sample is refused without
 * them.
 */
#include "platform/image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <numbers>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>

#include "platform/testing/TempFolder.h"
#include "platform/testing/Bytes.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using platform::testing::Bytes;
using platform::testing::LittleEndian;
using platform::testing::Patch;
using platform::testing::Put;
using platform::testing::U16;
using platform::testing::U32;

// Does not check that px holds w * h values. Some tests rely on that to make a 2x2 bitmap with a
// single pixel, which the saver and the loader must turn down. The resolutions are in pixels per
// metre.
Bitmap MakeBitmap(int w, int h, std::vector<uint32_t> px, int dpmX = 0, int dpmY = 0)
{
    Bitmap b;
    b.width = w;
    b.height = h;
    b.pixels = std::move(px);
    b.dpmX = dpmX;
    b.dpmY = dpmY;
    return b;
}

// A 2x2 24-bit bottom-up bitmap written out byte by byte: red, green / blue, white.
const Bytes kBmp24 = {
    'B',  'M', 70,   0,    0,    0,    0, 0, 0,    0,    54, 0, 0,    0,  // file header
    40,   0,   0,    0,    2,    0,    0, 0, 2,    0,    0,  0, 1,    0,
    24,   0,  // size, width, height, planes, bits
    0,    0,   0,    0,    16,   0,    0, 0, 0x13, 0x0B, 0,  0, 0x13, 0x0B,
    0,    0,                                  // compression, image size, 2835 ppm
    0,    0,   0,    0,    0,    0,    0, 0,  // colours used, important
    0xFF, 0,   0,    0xFF, 0xFF, 0xFF, 0, 0,  // bottom row: blue, white, padding
    0,    0,   0xFF, 0,    0xFF, 0,    0, 0,  // top row: red, green, padding
};

// Writes a bitmap file from raw pixel values (palette indices or packed pixels).
struct BmpSpec {
    // 12 selects the old core layout with 16-bit sizes and three-byte palette entries. With 40,
    // masks follow the header; with anything larger they are part of it.
    int headerSize = 40;
    int bpp = 24;
    int width = 0, height = 0;  // negative height: top-down
    // 0 is plain pixels, 1 is 8-bit run-length and 3 says that the channel masks are given.
    uint32_t compression = 0;
    std::vector<uint32_t> masks;    // after a 40-byte header or inside a larger one
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    // Must hold width * |height| entries, since BuildBmp indexes it without a check. Below 8 bits
    // per pixel a value must also fit its bits, or it would spill into its neighbours.
    std::vector<uint32_t> values;   // top row first
    int ppm = 0;
};

// Builds the header, masks and palette first and the pixel rows second, because the file header in
// front of them needs both lengths. That header is 14 bytes: two letters and three 32-bit fields.
Bytes BuildBmp(const BmpSpec& s)
{
    Bytes info;
    const bool core = s.headerSize == 12;
    const int absH = s.height < 0 ? -s.height : s.height;
    Put(info, U32(uint32_t(s.headerSize)));
    if (core) {
        Put(info, U16(uint16_t(s.width)));
        Put(info, U16(uint16_t(s.height)));
        Put(info, U16(1));
        Put(info, U16(uint16_t(s.bpp)));
    } else {
        // A negative height keeps its two's complement form through the cast: -2 is written as
        // 0xFFFFFFFE, which marks a top-down bitmap.
        Put(info, U32(uint32_t(s.width)));
        Put(info, U32(uint32_t(s.height)));
        Put(info, U16(1));
        Put(info, U16(uint16_t(s.bpp)));
        Put(info, U32(s.compression));
        Put(info, U32(0));
        Put(info, U32(uint32_t(s.ppm)));
        Put(info, U32(uint32_t(s.ppm)));
        // The count tells a reader where the palette ends. With 4 entries at 8 bits per pixel, the
        // pixel data starts right after the fourth and not after 256.
        Put(info, U32(uint32_t(s.palette.size())));
        Put(info, U32(0));
        // The fields so far fill exactly 40 bytes. In a larger header the masks come next and the
        // resize pads the rest with zeros: four masks reach byte 56 of a 124-byte header. For a
        // 40-byte header the masks must be added after the resize, which would otherwise cut them
        // off.
        if (s.headerSize > 40)
            for (uint32_t m : s.masks)
                Put(info, U32(m));
        info.resize(size_t(s.headerSize), 0);
        if (s.headerSize == 40)
            for (uint32_t m : s.masks)
                Put(info, U32(m));
    }
    // Three little-endian bytes of 0x00RRGGBB give the blue, green, red order of the format:
    // 0x102030 becomes 30 20 10, with a zero byte after it except in the core layout.
    for (uint32_t c : s.palette) {
        Put(info, LittleEndian(c, 3));
        if (!core)
            info.push_back(0);
    }
    Bytes pixels;
    // Rows are padded to a multiple of four bytes. Two 24-bit pixels take 48 bits, (48 + 31) / 32
    // = 2 words, so 8 bytes; three 1-bit pixels still take 4.
    const size_t stride = ((size_t(s.width) * size_t(s.bpp) + 31) / 32) * 4;
    for (int r = 0; r < absH; ++r) {
        // The values are given top row first, so a bottom-up file takes them from the last row
        // backwards.
        const int y = s.height < 0 ? r : absH - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.values[size_t(y) * size_t(s.width) + size_t(x)];
            const size_t bit = size_t(x) * size_t(s.bpp);
            // Small pixels fill a byte from its high end. At 4 bits, pixel 0 is shifted by 8 - 4 -
            // 0 = 4 and pixel 1 by 8 - 4 - 4 = 0.
            if (s.bpp < 8)
                row[bit / 8] |= uint8_t(v << (8 - s.bpp - bit % 8));
            else
                Patch(row, bit / 8, LittleEndian(v, size_t(s.bpp / 8)));
        }
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    Bytes file = {'B', 'M'};
    Put(file, U32(uint32_t(14 + info.size() + pixels.size())));
    Put(file, U32(0));
    // The offset of the pixels counts from the start of the file, so it takes in the 14 bytes of
    // the file header.
    Put(file, U32(uint32_t(14 + info.size())));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// A PNG written with libpng itself, for the colour types our own writer never uses.
Bytes BuildPng(int w, int h, int colorType, int depth, const Bytes& raw, bool interlace = false,
               std::vector<png_color> palette = {}, Bytes trns = {})
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must stand before the calls that
    // write. The empty result lets the caller tell a failed build from a failed load.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // The io pointer is the address of out, so each piece libpng writes is appended there.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, 0, 0);
    // Palette and transparency have to be set before png_write_info, which writes them. The
    // transparency may have fewer entries than the palette; the colours left over are opaque.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trns.empty())
        png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    png_write_info(png, info);
    // raw holds rows already packed at the given depth, so its size must be a multiple of h. For
    // 10x9 RGB that is 270 / 9 = 30 bytes a row.
    const size_t rowBytes = raw.size() / size_t(h);
    std::vector<png_bytep> rows;
    for (int y = 0; y < h; ++y)
        rows.push_back(const_cast<png_bytep>(raw.data()) + size_t(y) * rowBytes);
    // Takes the full set of rows and makes the seven Adam7 passes itself when the picture is
    // interlaced.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes BuildGrayJpeg(int w, int h, uint8_t value)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The standard error handler ends the process on a failure, which is why no call below is
    // checked.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates one itself and stores its address and length when
    // compression finishes. The caller owns it, hence the copy and the free after
    // jpeg_finish_compress.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so that is set first.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    Bytes row(size_t(w), value);
    // next_scanline is advanced by the library; the same row is handed over h times.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    std::free(buf);
    return out;
}

class ImageTest : public ::testing::Test {
protected:
    Bytes SaveAndRead(const Bitmap& b, const std::string& name, int quality = 90)
    {
        // A failed save is recorded but does not stop the test here, so the caller still gets
        // whatever the read returns.
        const std::string path = m_dir + "/" + name;
        EXPECT_TRUE(SaveImageFile(b, path, quality));
        return platform::testing::ReadAll(path);
    }
    // Declared before m_dir, whose initialiser asks it for its path; members are initialised in
    // this order.
    platform::testing::TempFolder m_folder{"velmora-image"};
    std::string m_dir = m_folder.Path().string();
};

TEST_F(ImageTest, HandBuiltBitmap)
{
    auto b = LoadImageMemory(kBmp24);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, 2);
    EXPECT_EQ(b->height, 2);
    // The file stores the bottom row first, yet the result starts with the top one. 24-bit pixels
    // carry no alpha and come out opaque.
    EXPECT_EQ(b->pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    // The bytes 0x13, 0x0B are 0x0B13, that is 2835.
    EXPECT_EQ(b->dpmX, 2835);
    EXPECT_EQ(b->dpmY, 2835);

    // Every shorter prefix is refused, except that the last row may lack its padding.
    for (size_t n = 0; n + 2 < kBmp24.size(); ++n)
        EXPECT_FALSE(LoadImageMemory(std::span(kBmp24).first(n))) << n;
    // The file has 70 bytes, so the loop covers prefixes of 0 to 67 and this one has 68.
    EXPECT_TRUE(LoadImageMemory(std::span(kBmp24).first(kBmp24.size() - 2)));
}

TEST_F(ImageTest, BitmapVariants)
{
    const std::vector<uint32_t> pal = {0x000000, 0x102030, 0xFF8000, 0x00FF00};
    // Some expected values worked out: in 565, 0x8410 holds red 16, green 32 and blue 16, which
    // widen to 0x84, 0x82 and 0x84. With the V5 masks, 0x11223344 gives red 0x33, green 0x22, blue
    // 0x11 and alpha 0x44. An index past the palette becomes opaque black. A 32-bit picture whose
    // alpha bytes are all zero is read as opaque, but a single nonzero alpha makes the loader keep
    // them as stored.
    struct Case {
        const char* name;
        BmpSpec spec;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"1-bit bottom-up",
         {40, 1, 3, 2, 0, {}, {0x000000, 0x102030}, {1, 0, 1, 0, 1, 0}},
         {0xFF102030, 0xFF000000, 0xFF102030, 0xFF000000, 0xFF102030, 0xFF000000}},
        {"4-bit top-down",
         {40, 4, 3, -2, 0, {}, pal, {0, 1, 2, 3, 2, 1}},
         {0xFF000000, 0xFF102030, 0xFFFF8000, 0xFF00FF00, 0xFFFF8000, 0xFF102030}},
        {"8-bit index past the palette", {40, 8, 2, 1, 0, {}, pal, {3, 200}}, {0xFF00FF00, 0xFF000000}},
        {"24-bit core header", {12, 24, 1, 2, 0, {}, {}, {0x123456, 0xABCDEF}}, {0xFF123456, 0xFFABCDEF}},
        {"32-bit unused alpha",
         {40, 32, 2, 1, 0, {}, {}, {0x00112233, 0x00445566}},
         {0xFF112233, 0xFF445566}},
        {"32-bit with alpha", {40, 32, 2, 1, 0, {}, {}, {0x80112233, 0x00445566}}, {0x80112233, 0x00445566}},
        {"16-bit 555", {40, 16, 2, 1, 0, {}, {}, {0x7C00, 0x001F}}, {0xFFFF0000, 0xFF0000FF}},
        {"16-bit 565 masks",
         {40, 16, 2, 1, 3, {0xF800, 0x07E0, 0x001F}, {}, {0x07E0, 0x8410}},
         {0xFF00FF00, 0xFF848284}},
        {"32-bit V5 with alpha mask",
         {124, 32, 1, 1, 3, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {}, {0x11223344}},
         {0x44332211}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = LoadImageMemory(BuildBmp(c.spec));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->width, c.spec.width);
        // The sign of the height only tells the row order; the loaded bitmap reports 2 for a
        // stored -2.
        EXPECT_EQ(b->height, std::abs(c.spec.height));
        EXPECT_EQ(b->pixels, c.expected);
    }
}

TEST_F(ImageTest, BitmapsThatCannotBeRead)
{
    // A readable 70-byte file. Most cases below spoil one field of it, so the refusal can be
    // traced to that field.
    BmpSpec ok{40, 24, 2, 2, 0, {}, {}, {1, 2, 3, 4}};
    // Offsets count from the start of the file: 10 is the pixel offset, 14 the header size, 18 the
    // width and 22 the height. A pixel offset of 60 leaves 10 bytes for two 8-byte rows. The
    // height 0x80000000 is the one negative value whose sign cannot be turned in 32 bits. Among
    // the cases built whole, the overlapping masks 0xF800 and 0x0FE0 share bit 0x0800.
    auto patched = [&](size_t at, uint32_t v) {
        Bytes b = BuildBmp(ok);
        Patch(b, at, U32(v));
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"run-length", BuildBmp({40, 8, 2, 1, 1, {}, {0}, {0, 0}})},
        {"huge", patched(18, 100000)},
        {"huge height", patched(22, 0x7FFFFFFF)},
        {"most negative height", patched(22, 0x80000000)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, uint32_t(-2))},
        {"pixels past the end", patched(10, 60)},
        {"bad header size", patched(14, 200000)},
        {"odd bit count",
         [&] {
             Bytes b = BuildBmp(ok);
             // Byte 28 is the low byte of the bit count, 14 bytes into the info header.
             b[28] = 7;
             return b;
         }()},
        {"overlapping masks", BuildBmp({40, 16, 1, 1, 3, {0xF800, 0x0FE0, 0x001F}, {}, {0}})},
        {"masks for 8 bits", BuildBmp({40, 8, 1, 1, 3, {0xE0, 0x1C, 0x03}, {}, {0}})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(LoadImageMemory(c.bytes)) << c.name;
}

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndResolution)
{
    // The two resolutions differ so that swapped axes would show. The pixel 0x0000FF00 is fully
    // transparent and must still keep its green, which rules out colours multiplied by alpha on
    // the way.
    const Bitmap translucent = MakeBitmap(
        3, 2, {0xFF000000, 0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678, 0xFFFFFFFF}, 2835, 3937);
    // No resolution is set here, so zeros must come back and not some default.
    const Bitmap opaque = MakeBitmap(2, 1, {0xFF102030, 0xFFFEDCBA});
    for (const Bitmap* src : {&translucent, &opaque}) {
        Bytes file = SaveAndRead(*src, "a.png");
        auto b = LoadImageMemory(file);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->width, src->width);
        EXPECT_EQ(b->height, src->height);
        EXPECT_EQ(b->pixels, src->pixels);
        EXPECT_EQ(b->dpmX, src->dpmX);
        EXPECT_EQ(b->dpmY, src->dpmY);
    }
    // The extension is matched whatever its case.
    ASSERT_TRUE(SaveImageFile(translucent, m_dir + "/B.PNG"));
    auto fromFile = LoadImageFile(m_dir + "/B.PNG");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->pixels, translucent.pixels);
}

TEST_F(ImageTest, PngColourTypesBecomeArgb)
{
    // The narrow and wide samples, traced: 0xA0 is 101 in its top three bits, so white, black,
    // white. 0x40 in two-bit indices is 1, then 0, so the second palette colour comes first. The
    // 16-bit grey 0x1234 comes down to 0x12. The single transparency entry 0x00 clears the alpha
    // of index 0 only, and its colour 10, 20, 30 stays as 0x0A141E.
    struct Case {
        const char* name;
        Bytes png;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"gray 8", BuildPng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x00, 0x80}), {0xFF000000, 0xFF808080}},
        {"gray 16",
         BuildPng(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0xFF, 0xFF, 0x12, 0x34}),
         {0xFFFFFFFF, 0xFF121212}},
        {"gray 1", BuildPng(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}), {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"gray alpha", BuildPng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x80}), {0x80404040}},
        {"palette with transparency",
         BuildPng(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 1}, false, {{10, 20, 30}, {200, 100, 50}}, {0x00}),
         {0x000A141E, 0xFFC86432, 0xFFC86432}},
        {"palette 2-bit",
         BuildPng(2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x40}, false, {{1, 2, 3}, {4, 5, 6}}),
         {0xFF040506, 0xFF010203}},
        {"rgb 16", BuildPng(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x11, 0, 0x22, 0, 0x33, 0}), {0xFF112233}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Separates a picture that could not be built from one that could not be loaded.
        ASSERT_FALSE(c.png.empty());
        auto b = LoadImageMemory(c.png);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->pixels, c.expected);
    }

    // Interlaced rows come out in their places.
    Bytes raw;
    // 10x9 is larger than the 8x8 tile of Adam7 both ways, so partly filled tiles are read as
    // well.
    std::vector<uint32_t> expected;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x) {
            // Red peaks at 180 and green at 200, so neither wraps, and together they identify the
            // column and row of a pixel that lands in the wrong place.
            const uint8_t r = uint8_t(x * 20), g = uint8_t(y * 25), bl = uint8_t(x + y);
            raw.insert(raw.end(), {r, g, bl});
            expected.push_back(0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | bl);
        }
    auto b = LoadImageMemory(BuildPng(10, 9, PNG_COLOR_TYPE_RGB, 8, raw, true));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixels, expected);
}

TEST_F(ImageTest, JpegRoundTripIsCloseAndKeepsResolution)
{
    std::vector<uint32_t> px;
    // Two colours, each filling whole 16x16 blocks.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            px.push_back(x < 16 ? 0xFFC04020 : 0xFF2060A0);
    struct Case {
        // JFIF keeps whole numbers per inch or centimetre, so the inputs are ones that survive: 96
        // per inch is 3779.5 per metre and rounds to 3780, and 127 per inch is exactly 5000. Zero
        // must stay zero.
        int dpm, expected;
    } cases[] = {{3780, 3780}, {5000, 5000}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpm);
        Bytes file = SaveAndRead(MakeBitmap(32, 16, px, c.dpm, c.dpm), "a.jpg", 95);
        auto b = LoadImageMemory(file);
        ASSERT_TRUE(b);
        ASSERT_EQ(b->pixels.size(), px.size());
        EXPECT_EQ(b->dpmX, c.expected);
        EXPECT_EQ(b->dpmY, c.expected);
        for (size_t i = 0; i < px.size(); ++i) {
            // The picture is 32 wide, so i % 32 is the column; 14 to 17 lie around the colour
            // change at 16.
            if (i % 32 >= 14 && i % 32 < 18)
                continue;  // smoothed colour at the seam
            // The last shift compares alpha: JPEG stores none, so the pixels must come back
            // opaque.
            for (int shift : {0, 8, 16, 24}) {
                const int want = int((px[i] >> shift) & 0xFF), got = int((b->pixels[i] >> shift) & 0xFF);
                ASSERT_LE(std::abs(want - got), 6) << "pixel " << i;
            }
        }
    }
    // No tolerance is needed here. JPEG codes samples relative to 128, so a flat 0x80 has only
    // zero coefficients and decodes exactly.
    auto gray = LoadImageMemory(BuildGrayJpeg(8, 8, 0x80));
    ASSERT_TRUE(gray);
    for (uint32_t p : gray->pixels)
        EXPECT_EQ(p, 0xFF808080);
}

// Every prefix of a picture, and every picture with one byte spoiled, is read
// without a fault; a cut picture is refused.
TEST_F(ImageTest, TruncatedAndDamagedFiles)
{
    std::vector<uint32_t> px;
    // The largest product, 63 * 0x030507 = 0xBE3CB9, stays within 24 bits and so leaves the alpha
    // alone.
    for (int i = 0; i < 64; ++i)
        px.push_back(0xFF000000u | uint32_t(i * 0x030507));
    const Bitmap src = MakeBitmap(8, 8, px, 2835, 2835);
    const Bytes files[] = {SaveAndRead(src, "t.png"), SaveAndRead(src, "t.jpg"), kBmp24};
    // The prefixes end three bytes short of the whole file, because a bitmap may lack its two
    // padding bytes and a JPEG ends in a two-byte marker.
    for (const Bytes& file : files) {
        for (size_t n = 0; n + 2 < file.size(); ++n)
            EXPECT_FALSE(LoadImageMemory(std::span(file).first(n))) << "prefix " << n;
        for (size_t i = 0; i < file.size(); ++i) {
            Bytes spoiled = file;
            spoiled[i] ^= 0xA5;
            auto b = LoadImageMemory(spoiled);
            // A changed byte may well give another valid picture, so success is allowed; the pixel
            // count must then match the size, as callers index by it.
            if (b) {
                EXPECT_EQ(b->pixels.size(), size_t(b->width) * size_t(b->height));
            }
        }
    }
}

TEST_F(ImageTest, AbsurdSizesAreRefusedBeforeAllocating)
{
    // A PNG that claims a large picture but carries a few bytes of data.
    Bytes png = SaveAndRead(MakeBitmap(1, 1, {0xFF000000}), "s.png");
    // Width and height are big-endian at bytes 16 and 20 of a PNG, after the 8-byte signature and
    // the length and type of the first chunk.
    auto withSize = [&](uint32_t w, uint32_t h) {
        Bytes b = png;
        for (int i = 0; i < 4; ++i) {
            b[16 + size_t(i)] = uint8_t(w >> (24 - 8 * i));
            b[20 + size_t(i)] = uint8_t(h >> (24 - 8 * i));
        }
        // The checksum covers the chunk type and its 13 data bytes, 17 from byte 12. Left stale,
        // it would get the file refused for the wrong reason.
        const uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
        for (int i = 0; i < 4; ++i)
            b[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        return b;
    };
    EXPECT_FALSE(LoadImageMemory(withSize(1, 1)) == std::nullopt);  // the patch itself is sound
    // 100000 * 100000 pixels at four bytes each would be 40 GB. The next size needs 400 MB, and
    // the last is one row whose byte count overflows 32 bits.
    EXPECT_FALSE(LoadImageMemory(withSize(100000, 100000)));
    EXPECT_FALSE(LoadImageMemory(withSize(10000, 10000)));
    EXPECT_FALSE(LoadImageMemory(withSize(0x7FFFFFFF, 1)));

    const Bytes small = SaveAndRead(MakeBitmap(8, 8, std::vector<uint32_t>(64, 0xFF808080)), "s.jpg");
    auto jpegOfSize = [&](int w, int h) {
        Bytes jpg = small;
        // Looks for the baseline frame marker FF C0. After it come two bytes of length and one of
        // precision, then the height before the width, each in 16 bits. The bound keeps i + 8
        // inside the data. There is no checksum to renew.
        for (size_t i = 0; i + 9 < jpg.size(); ++i)
            if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
                jpg[i + 5] = uint8_t(h >> 8), jpg[i + 6] = uint8_t(h);
                jpg[i + 7] = uint8_t(w >> 8), jpg[i + 8] = uint8_t(w);
                break;
            }
        return jpg;
    };
    EXPECT_TRUE(LoadImageMemory(jpegOfSize(8, 8)));  // the patch itself is sound
    EXPECT_FALSE(LoadImageMemory(jpegOfSize(65535, 65535)));
    // Within the limits, but its data ends at the marker after the first blocks: no
    // grey picture of a hundred megapixels.
    EXPECT_FALSE(LoadImageMemory(jpegOfSize(10000, 10000)));
}

TEST_F(ImageTest, GarbageIsNotAPicture)
{
    // A fixed seed makes a failure repeatable. The state runs on from case to case, so they do not
    // share their bytes.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // Taken from the higher bits, because the low bits of such a generator repeat after short
        // periods.
        return uint8_t(seed >> 16);
    };
    const Bytes prefixes[] = {
        {}, {'B', 'M'}, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {0xFF, 0xD8, 0xFF}};
    for (const Bytes& prefix : prefixes)
        for (size_t len : {0u, 1u, 17u, 100u, 1000u}) {
            Bytes b = prefix;
            for (size_t i = 0; i < len; ++i)
                b.push_back(next());
            EXPECT_FALSE(LoadImageMemory(b)) << prefix.size() << "+" << len;
        }
    // A path that does not exist and a path that is a folder both give an empty result and no
    // exception.
    EXPECT_FALSE(LoadImageFile(m_dir + "/missing.png"));
    EXPECT_FALSE(LoadImageFile(m_dir));
}

class FakeCodec : public ImageCodec {
public:
    std::optional<Bitmap> Decode(std::span<const uint8_t> bytes) override
    {
        // The length is tested first, since the signature needs four bytes and bytes[4] a fifth.
        // That fifth byte becomes the blue of the pixel, which shows in the test who decoded it.
        if (bytes.size() < 5 || std::string(bytes.begin(), bytes.begin() + 4) != "FAKE")
            return std::nullopt;
        return MakeBitmap(1, 1, {0xFF000000u | bytes[4]});
    }
};
// Claims four pixels but delivers one; the loader has to check the result and pass it over.
class BrokenCodec : public ImageCodec {
public:
    std::optional<Bitmap> Decode(std::span<const uint8_t>) override { return MakeBitmap(2, 2, {1}); }
};
class ThrowingCodec : public ImageCodec {
public:
    std::optional<Bitmap> Decode(std::span<const uint8_t>) override { throw std::runtime_error("codec"); }
};

TEST_F(ImageTest, AddedCodecsAreTriedAfterTheBuiltInOnes)
{
    const Bytes fake = {'F', 'A', 'K', 'E', 7};
    EXPECT_FALSE(LoadImageMemory(fake));
    // With the two faulty codecs added first, a loader that goes through them in this order must
    // survive an exception and discard a bad bitmap before FakeCodec gets its turn.
    AddImageCodec(std::make_unique<ThrowingCodec>());
    AddImageCodec(std::make_unique<BrokenCodec>());
    AddImageCodec(std::make_unique<FakeCodec>());
    // A null codec must be ignored, or the next load would call through it.
    AddImageCodec(nullptr);
    auto b = LoadImageMemory(fake);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixels, std::vector<uint32_t>{0xFF000007});
    EXPECT_EQ(LoadImageMemory(kBmp24)->width, 2);
    EXPECT_FALSE(LoadImageMemory(Bytes{'N', 'O'}));
}

TEST_F(ImageTest, SavingRefusesWhatItCannotWrite)
{
    const Bitmap good = MakeBitmap(1, 1, {0xFF000000});
    // Bitmaps can be loaded but not saved; the format is chosen by the extension, so a name
    // without one is refused too.
    EXPECT_FALSE(SaveImageFile(good, m_dir + "/x.bmp"));
    EXPECT_FALSE(SaveImageFile(good, m_dir + "/x"));
    EXPECT_FALSE(SaveImageFile(Bitmap{}, m_dir + "/x.png"));
    EXPECT_FALSE(SaveImageFile(MakeBitmap(2, 2, {1}), m_dir + "/x.png"));
    EXPECT_FALSE(SaveImageFile(MakeBitmap(2, 2, {1}), m_dir + "/x.jpg"));
    EXPECT_FALSE(SaveImageFile(good, m_dir + "/nosuchdir/x.png"));
    // Shows that no refused save left an empty or partial file behind.
    EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(ImageTest, FailedSaveLeavesTheOldFile)
{
    const std::string path = m_dir + "/keep.png";
    ASSERT_TRUE(SaveImageFile(MakeBitmap(1, 1, {0xFF000000}), path));
    const auto oldSize = fs::file_size(path);
    // Noise compresses badly, so the PNG of these 4096 pixels goes far beyond the 256 bytes
    // allowed below.
    std::vector<uint32_t> noisy(64 * 64);
    uint32_t seed = 1;
    for (uint32_t& p : noisy)
        p = (seed = seed * 1664525u + 1013904223u) | 0xFF000000u;

    // Writing past the limit raises SIGXFSZ, which kills the process by default. When it is
    // ignored, the write fails with an error that the saver can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    small.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is restored, because the limit applies to any
    // file the process writes, including a test log.
    const bool ok = SaveImageFile(MakeBitmap(64, 64, noisy), path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(fs::file_size(path), oldSize);
    EXPECT_TRUE(LoadImageFile(path));
    // One entry means that keep.png is alone: no temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

}  // namespace

// A 3 x 2 picture with a distinct colour in each pixel: a quarter turn counter-clockwise
// (as the picture shows) brings its top right pixel to the top left.
TEST(RotateBitmapTest, QuarterTurnsMovePixelsExactly)
{
    // As rows this is 1 2 3 over 4 5 6. A quarter turn counter-clockwise makes the last column the
    // top row: 3 6, then 2 5, then 1 4.
    const Bitmap src = MakeBitmap(3, 2, {1, 2, 3, 4, 5, 6});
    struct Case {
        double angle;
        int w, h;
        std::vector<uint32_t> pixels;
    };
    // pi / 2 is not exact in a double, so these angles miss the true quarter turns by a little,
    // and the rotation must still move pixels without blending them.
    const double q = std::numbers::pi / 2;
    const std::vector<Case> cases = {
        {0.0, 3, 2, {1, 2, 3, 4, 5, 6}}, {q, 2, 3, {3, 6, 2, 5, 1, 4}},     {2 * q, 3, 2, {6, 5, 4, 3, 2, 1}},
        {-q, 2, 3, {4, 1, 5, 2, 6, 3}},  {4 * q, 3, 2, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        const Bitmap out = RotateBitmap(src, c.angle);
        EXPECT_EQ(out.width, c.w) << c.angle;
        EXPECT_EQ(out.height, c.h) << c.angle;
        EXPECT_EQ(out.pixels, c.pixels) << c.angle;
    }
}

TEST(RotateBitmapTest, OtherAnglesGrowToTheTurnedBoxWithWhiteCorners)
{
    const Bitmap src = MakeBitmap(20, 10, std::vector<uint32_t>(200, 0xFF000000u));
    const Bitmap out = RotateBitmap(src, std::numbers::pi / 4);
    // 30 / sqrt 2 both ways.
    EXPECT_EQ(out.width, 22);
    EXPECT_EQ(out.height, 22);
    EXPECT_EQ(out.pixels[0], 0xFFFFFFFFu);
    // Row 11, column 11, near the middle and so inside the turned black area; pixel 0 is a corner
    // outside it.
    EXPECT_EQ(out.pixels[size_t(11 * 22 + 11)], 0xFF000000u);
    EXPECT_TRUE(RotateBitmap(Bitmap{}, 1.0).IsNull());
    EXPECT_TRUE(RotateBitmap(src, std::nan("")).IsNull());
}
