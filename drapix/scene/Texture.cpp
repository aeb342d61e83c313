/*
 * Fills a texture from a BMP, raw or JPEG file, from an image in memory or from a record in a
 * drape file, and writes it out as such a record. ReadFile chooses the reader by the file's
 * ending; JPEG files, images and records all end in TakeImagePixels, which may scale the picture.
 * A texture can hold two forms of its picture: decoded pixels for drawing and the encoded source
 * bytes for saving. Both are malloc memory that Free releases.
 */
#include "drapix/scene/Texture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"

namespace {

// Returns 0 so that a reader can show its message and report failure in one return statement.
int Fail(const char* text)
{
    platform::ShowMessage(text, "Drapix", platform::MB_OK | platform::MB_ICONERROR);
    return 0;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Puts the value together from little-endian bytes, whatever the byte order or alignment of the
// machine. The bytes 28 01 00 00 (hex) give 0x128, which is 296. The shifts are unsigned, so a
// high top byte cannot overflow a signed int.
int32_t Int32At(const unsigned char* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
uint16_t Int16At(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
void PutInt32(unsigned char* p, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(uint32_t(v) >> (8 * i));
}
void PutInt16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

// Rounds a row up to a multiple of 4 bytes, as BMP files store it. Five pixels of 24 bits are 15
// bytes: 15 & ~3 is 12, plus 4 gives 16. Four pixels are 12 bytes and stay so.
int CTexture::RowBytes(int w, int bpp)
{
    int n = (w * bpp) / 8;
    if (n % 4)
        n = (n & ~3) + 4;
    return n;
}

// The header, file name, row size and source size are not touched; ReadBMP relies on the header
// surviving.
void CTexture::Free()
{
    std::free(pixels);
    std::free(sourceBytes);
    pixels = nullptr;
    sourceBytes = nullptr;
    sourceByteCount = 0;
    width = height = bitsPerPixel = 0;
}

int CTexture::Alloc(int w, int h, int bpp)
{
    Free();
    const size_t n = size_t(RowBytes(w, bpp)) * size_t(h);
    // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
    // requested.
    pixels = static_cast<unsigned char*>(std::malloc(n ? n : 1));
    if (!pixels) {
        platform::ShowMessage("CTexture::Alloc : Insufisant memory", "Drapix", platform::MB_OK);
        return 0;
    }
    width = w;
    height = h;
    bitsPerPixel = bpp;
    InitHeader();
    return 1;
}

// Writes a 40-byte BMP information header at the offsets ReadBMP reads from. Width, height and
// depth must be set beforehand, and the row size is updated first because the image size at offset
// 20 uses it.
void CTexture::InitHeader()
{
    UpdateRowSize();
    std::memset(header, 0, sizeof header);
    PutInt32(header, 40);
    PutInt32(header + 4, width);
    PutInt32(header + 8, height);
    PutInt16(header + 12, 1);
    PutInt16(header + 14, uint16_t(bitsPerPixel));
    PutInt32(header + 20, rowSize * height);
}

int CTexture::IsValid() const
{
    return (bitsPerPixel == 24 || bitsPerPixel == 32) && width && height && pixels;
}

int CTexture::SwapRB()
{
    if (!IsValid())
        return 0;
    const int step = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are found by rowSize, not by width, so padding is stepped over. With 16-byte
            // rows of 24-bit pixels, pixel 2 of row 1 starts at 16 + 6 = 22. In a 32-bit pixel the
            // fourth byte stays as it is.
            unsigned char* p = pixels + size_t(y) * rowSize + size_t(x) * step;
            std::swap(p[0], p[2]);
        }
    return 1;
}

int CTexture::ReadFile(const char* path, int w, int h, int bpp)
{
    Free();
    fileName = path;
    // Names shorter than four characters are compared whole and so match no ending. Case is
    // ignored, but only these three endings count: a name ending in .jpeg is refused. w, h and bpp
    // matter for raw files alone.
    std::string ending = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName;
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".bmp")
        return ReadBMP(path);
    if (ending == ".raw")
        return ReadRAW(path, w, h, bpp);
    if (ending == ".jpg")
        return ReadJPG(path);
    char text[1200];
    std::snprintf(text, sizeof text, "CTexture::ReadFile : invalid file redirection : %s\n", path);
    return Fail(text);
}

int CTexture::ReadBMP(const char* path)
{
    File f(std::fopen(path, "rb"));
    if (!f)
        return Fail("Unable to open file for reading");
    unsigned char fileHeader[14];
    if (std::fread(fileHeader, 1, 14, f.get()) != 14)
        return Fail("Error during reading file header");
    // These are the letters BM read as a little-endian number.
    if (Int16At(fileHeader) != 0x4D42)
        return Fail("Invalid BMP file");
    if (std::fread(header, 1, 40, f.get()) != 40)
        return Fail("Error during reading image header");
    if (Int16At(header + 12) != 1 || Int16At(header + 14) != 24)
        return Fail("Texture file must have 24 bits depth");
    Free();
    const int w = Int32At(header + 4), h = Int32At(header + 8);
    // The limits keep the arithmetic below within range: a row has at most 32768 * 24 bits, and h
    // can be negated without overflow.
    if (w <= 0 || h == 0 || w > 32768 || h > 32768 || h < -32768)
        return Fail("Invalid BMP file");
    const int rows = h < 0 ? -h : h;
    size_t size = uint32_t(Int32At(header + 20));
    const size_t expected = size_t(RowBytes(w, 24)) * size_t(rows);
    // An uncompressed BMP may give 0 as its image size, and a value too small for the rows would
    // let later code read past the buffer. A 5 by 2 picture needs at least 16 * 2 = 32 bytes.
    if (size == 0 || size < expected)
        size = expected;
    pixels = static_cast<unsigned char*>(std::malloc(size));
    if (!pixels)
        return Fail("Insuffisant memory");
    width = w;
    height = rows;
    bitsPerPixel = 24;
    if (std::fread(pixels, 1, size, f.get()) != size) {
        Free();
        return Fail("Error during reading image");
    }
    // Both FlipRows and SwapRB step by the row size, so it must be right before they run.
    UpdateRowSize();
    // Rows stay as the file holds them; a top-down file is turned to the bottom-up order
    // of every other texture.
    if (h < 0)
        FlipRows(pixels, rowSize, height);
    fileName = path;
    // BMP stores blue first, while the textures are uploaded as red, green, blue.
    SwapRB();
    return 1;
}

int CTexture::ReadRAW(const char* path, int w, int h, int bpp)
{
    File f(std::fopen(path, "rb"));
    if (!f)
        return Fail("Unable to open file for reading");
    // The sizes are tested before Alloc, which does not check them itself.
    if (w <= 0 || h <= 0 || bpp <= 0 || !Alloc(w, h, bpp))
        return Fail("Insuffisant memory");
    const size_t n = size_t(w) * size_t(h) * size_t(bpp) / 8;
    if (std::fread(pixels, 1, n, f.get()) != n) {
        Free();
        return Fail("Error during reading image");
    }
    fileName = path;
    return 1;
}

int CTexture::ReadJPG(const char* path)
{
    CImageFile image;
    if (!image.LoadImageMy(path))
        return Fail("Error during reading image");
    // FromImage takes the texture's file name from the image, so the name must be set before that
    // call.
    image.SetName(path);
    if (!FromImage(image))
        return 0;
    // The file's own bytes are the picture a drape file keeps and an export writes out.
    if (sourceByteCount == 0)
        if (const std::optional<std::string> bytes = platform::ReadWholeFile(path);
            bytes && !bytes->empty() && bytes->size() <= UINT32_MAX) {
            sourceBytes = static_cast<unsigned char*>(std::malloc(bytes->size()));
            if (sourceBytes != nullptr) {
                std::memcpy(sourceBytes, bytes->data(), bytes->size());
                sourceByteCount = uint32_t(bytes->size());
            }
        }
    return 1;
}

// Scales the caller's image itself when SetPowerOf2 asks for another size. Pixels and dimensions
// are therefore fetched after the scaling.
int CTexture::TakeImagePixels(CImageFile& image)
{
    int w = image.GetWidth(), h = image.GetHeight();
    if (image.SetPowerOf2(w, h))
        image.Scale(w, h);
    unsigned char* rgb = image.GetData();
    if (!rgb)
        return 0;
    w = image.GetWidth();
    h = image.GetHeight();
    const size_t n = size_t(w) * size_t(h) * 3;
    std::free(pixels);
    pixels = static_cast<unsigned char*>(std::malloc(n));
    if (!pixels)
        return 0;
    std::memcpy(pixels, rgb, n);
    width = w;
    height = h;
    bitsPerPixel = 24;
    // Rows are packed here without padding, so this is not always RowBytes: a row 2 pixels wide
    // takes 6 bytes, and the upload then uses alignment 1.
    rowSize = w * 3;
    return 1;
}

int CTexture::FromImage(CImageFile& image)
{
    // Tested before Free, so an image without pixels leaves the texture as it was.
    if (!image.GetData())
        return 0;
    Free();
    fileName = static_cast<const char*>(image.GetName()) ? static_cast<const char*>(image.GetName()) : "";
    // Taken before TakeImagePixels can scale the image, because these dimensions are saved with
    // the encoded bytes, which keep the original size.
    const int w0 = image.GetWidth(), h0 = image.GetHeight();
    if (const uint32_t n = image.GetCompressedSize()) {
        sourceBytes = static_cast<unsigned char*>(std::malloc(n));
        if (!sourceBytes)
            return 0;
        std::memcpy(sourceBytes, image.GetCompressedData(), n);
        sourceByteCount = n;
    }
    if (!TakeImagePixels(image))
        return 0;
    sourceWidth = w0;
    sourceHeight = h0;
    return 1;
}

int CTexture::ReadRecord(CGenFile& f)
{
    // Width, height and byte count, four bytes each. SaveFileRAW writes a tag byte in front of
    // them, which must already have been read when this is called.
    unsigned char head[12];
    if (!f.ReadBytes(head, sizeof head)) {
        Free();
        return Fail("Error during reading image");
    }
    const int32_t w = Int32At(head), h = Int32At(head + 4);
    const uint32_t n = uint32_t(Int32At(head + 8));
    Free();
    // The count comes from the file, so it is checked before that much memory is requested.
    if (!f.CountFits(n)) {
        return Fail("Error during reading image");
    }
    if (n) {
        sourceBytes = static_cast<unsigned char*>(std::malloc(n));
        if (!sourceBytes || !f.ReadBytes(sourceBytes, n)) {
            Free();
            return Fail("Error during reading image");
        }
        sourceByteCount = n;
    }
    sourceWidth = w;
    sourceHeight = h;
    // A record whose picture does not decode is a failed read, not a texture without
    // pixels that the scene would upload and draw as nothing.
    CImageFile image;
    if (n)
        image.SetCompressedData(sourceBytes, n);
    if (!n || !image.Extract() || !TakeImagePixels(image))
        return Fail("Error during reading image");
    return 1;
}

int CTexture::SaveFileRAW(CGenFile& f)
{
    if (width * height == 0)
        return Fail("CTexture::SaveFileRAW : invalid image");
    // A picture that keeps no encoded bytes (read from a BMP or a raw file) is kept as its
    // pixels encoded: a record of no bytes is one no reader takes.
    const unsigned char* bytes = sourceBytes;
    uint32_t count = sourceByteCount;
    int w = sourceWidth, h = sourceHeight;
    // Declared outside the block because bytes may point into it until the record is written.
    std::vector<unsigned char> encoded;
    if (count == 0 || bytes == nullptr) {
        if (bitsPerPixel != 24 || pixels == nullptr)
            return Fail("CTexture::SaveFileRAW : invalid image");
        std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
        // Copies row by row to drop the padding: of a 16-byte row of five pixels, only the first
        // 15 bytes are taken.
        for (int row = 0; row < height; ++row)
            std::memcpy(rgb.data() + size_t(row) * size_t(width) * 3, pixels + size_t(row) * size_t(rowSize),
                        size_t(width) * 3);
        encoded = WriteJpegMemory(rgb.data(), width, height, 1, 95);
        if (encoded.empty() || encoded.size() > UINT32_MAX)
            return Fail("Error during writing image");
        bytes = encoded.data();
        count = uint32_t(encoded.size());
        // The encoded picture has the size of the pixels, so the record must state that size and
        // not the source size.
        w = width;
        h = height;
    }
    // One tag byte and three 4-byte numbers make 13 bytes, with the numbers starting at offset 1.
    unsigned char head[13];
    head[0] = kTextureRecordTag;
    PutInt32(head + 1, w);
    PutInt32(head + 5, h);
    PutInt32(head + 9, int32_t(count));
    f.WriteBytes(head, sizeof head);
    f.WriteBytes(bytes, count);
    // One test after both writes covers a failure in either of them.
    if (f.Failed())
        return Fail("Error during writing image");
    return 1;
}
