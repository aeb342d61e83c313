// JPEG reading and writing on libjpeg. The library reports fatal errors through its
// error manager; ours formats the message and jumps back to the calling function, so
// a corrupt file fails that call instead of ending the program.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "datrix/ImageFile.h"
#include "platform/fileio.h"

namespace {

thread_local std::string g_lastError;
std::atomic<long long> g_pixelLimit{1LL << 26};

struct ErrorMgr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void Fail(const char* text) { g_lastError = text; }

[[noreturn]] void JpegErrorExit(j_common_ptr c)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*c->err->format_message)(c, text);
    g_lastError = text;
    std::longjmp(reinterpret_cast<ErrorMgr*>(c->err)->jump, 1);
}

// Warnings are counted, not printed; compressed data that ends early (at the end of
// the stream, at a marker, or in a code no table holds) is corrupt, not a picture with
// a grey tail worked out for every pixel a few damaged bytes claim.
void JpegEmitMessage(j_common_ptr c, int level)
{
    if (level >= 0)
        return;
    ++c->err->num_warnings;
    const int code = c->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE)
        JpegErrorExit(c);
}

void InstallErrorManager(ErrorMgr& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegEmitMessage;
}

struct Source {
    FILE* file = nullptr;
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Grey rows arrive one byte a pixel at the start of their RGB row; widening from the
// right end never overwrites a grey value not yet read.
void PutGreyRow(unsigned char* row, JDIMENSION width)
{
    for (JDIMENSION i = width; i-- > 0;) {
        const unsigned char g = row[i];
        row[3 * i] = row[3 * i + 1] = row[3 * i + 2] = g;
    }
}

// Everything between setjmp and a longjmp of the library happens in this frame, which
// holds no object with a destructor: the pixel buffer belongs to the caller.
bool DecodeInto(jpeg_decompress_struct* cinfo, ErrorMgr* err, const Source* src,
                std::vector<unsigned char>* out, int* width, int* height)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    if (src->file) {
        jpeg_stdio_src(cinfo, src->file);
    } else {
        if (src->size > 0xFFFFFFFFu) {
            Fail("JPEG stream too large");
            return false;
        }
        jpeg_mem_src(cinfo, src->data, static_cast<unsigned long>(src->size));
    }
    jpeg_read_header(cinfo, TRUE);
    const int components = cinfo->num_components;
    if (components != 1 && components != 3) {
        Fail("Unsupported JPEG colour space");
        return false;
    }
    cinfo->out_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Refuse absurd sizes before the library allocates for them.
    const long long pixels = static_cast<long long>(cinfo->image_width) * cinfo->image_height;
    if (pixels <= 0 || pixels > g_pixelLimit.load()) {
        Fail("JPEG picture too large");
        return false;
    }
    jpeg_start_decompress(cinfo);
    const JDIMENSION w = cinfo->output_width;
    const JDIMENSION h = cinfo->output_height;
    const size_t rowBytes = static_cast<size_t>(w) * 3;
    // Rows are taken into use as they are decoded, and room is made ahead only for what
    // the stream's bytes plausibly hold: a damaged stream that claims a large picture
    // ends before much memory is asked for.
    out->clear();
    out->reserve(std::min(rowBytes * h, std::max(src->size * 192, size_t(3) << 20)));
    while (cinfo->output_scanline < h) {
        out->resize(rowBytes * (cinfo->output_scanline + 1));
        JSAMPROW row = out->data() + rowBytes * cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            Fail("JPEG stream suspended");
            return false;
        }
        if (cinfo->output_components == 1)
            PutGreyRow(row, w);
    }
    jpeg_finish_decompress(cinfo);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

std::vector<unsigned char> Decode(const Source& src, int& width, int& height)
{
    width = height = 0;
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorMgr err;
    InstallErrorManager(err);
    cinfo.err = &err.pub;
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    bool ok = false;
    try {
        ok = DecodeInto(&cinfo, &err, &src, &rgb, &w, &h);
    } catch (const std::bad_alloc&) {
        Fail("Not enough memory for the picture");
    }
    jpeg_destroy_decompress(&cinfo);
    if (!ok)
        return {};
    width = w;
    height = h;
    return rgb;
}

struct Destination {
    FILE* file = nullptr;
    unsigned char** buffer = nullptr;  // memory output: malloc'ed by the library
    unsigned long* size = nullptr;
};

bool EncodeInto(jpeg_compress_struct* cinfo, ErrorMgr* err, const Destination* dst, const unsigned char* data,
                int width, int height, int colour, int quality)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_compress(cinfo);
    if (dst->file)
        jpeg_stdio_dest(cinfo, dst->file);
    else
        jpeg_mem_dest(cinfo, dst->buffer, dst->size);
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = colour ? 3 : 1;
    cinfo->in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * (colour ? 3 : 1);
    while (cinfo->next_scanline < cinfo->image_height) {
        // The library does not write through its row pointers.
        JSAMPROW row = const_cast<unsigned char*>(data) + rowBytes * cinfo->next_scanline;
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

bool Encode(const Destination& dst, const unsigned char* data, int width, int height, int colour, int quality)
{
    if (!data || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        Fail("Nothing to write");
        return false;
    }
    std::vector<unsigned char> grey;
    if (!colour) {
        grey.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < grey.size(); ++i) {
            const unsigned char* p = data + 3 * i;
            grey[i] = static_cast<unsigned char>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
        }
        data = grey.data();
    }
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorMgr err;
    InstallErrorManager(err);
    cinfo.err = &err.pub;
    const bool ok = EncodeInto(&cinfo, &err, &dst, data, width, height, colour, quality);
    jpeg_destroy_compress(&cinfo);
    return ok;
}

}  // namespace

const std::string& GetJpegError() { return g_lastError; }

long long GetJpegPixelLimit() { return g_pixelLimit.load(); }

void SetJpegPixelLimit(long long pixels) { g_pixelLimit.store(pixels > 0 ? pixels : 1); }

std::vector<unsigned char> ReadJpegStream(FILE* file, int& width, int& height)
{
    width = height = 0;
    if (!file) {
        Fail("No file");
        return {};
    }
    Source src;
    src.file = file;
    return Decode(src, width, height);
}

std::vector<unsigned char> ReadJpegMemory(const unsigned char* data, size_t size, int& width, int& height)
{
    width = height = 0;
    if (!data || size == 0) {
        Fail("Empty JPEG stream");
        return {};
    }
    Source src;
    src.data = data;
    src.size = size;
    return Decode(src, width, height);
}

std::vector<unsigned char> ReadJpegFile(const char* path, int& width, int& height)
{
    width = height = 0;
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        Fail("Cannot open the file");
        return {};
    }
    std::vector<unsigned char> rgb = ReadJpegStream(f, width, height);
    std::fclose(f);
    return rgb;
}

int WriteJpegFile(const char* path, const unsigned char* data, int width, int height, int colour, int quality)
{
    if (!path || !data || width <= 0 || height <= 0)
        return 0;
    // Encoded whole before the file is touched; then written beside the target and
    // renamed over it, so a failure never leaves a half-written picture.
    const std::vector<unsigned char> jpeg = WriteJpegMemory(data, width, height, colour, quality);
    if (jpeg.empty())
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
    if (!platform::WriteFileAtomically(path, bytes)) {
        Fail("Cannot write the file");
        return 0;
    }
    return 1;
}

std::vector<unsigned char> WriteJpegMemory(const unsigned char* data, int width, int height, int colour,
                                           int quality)
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Destination dst;
    dst.buffer = &buffer;
    dst.size = &size;
    const bool ok = Encode(dst, data, width, height, colour, quality);
    std::vector<unsigned char> out;
    if (ok && buffer)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

int FlipRows(unsigned char* data, int rowBytes, int rows)
{
    if (!data)
        return 0;
    if (rowBytes <= 0)
        return 1;
    for (int i = 0; i < rows / 2; ++i) {
        unsigned char* a = data + static_cast<size_t>(i) * rowBytes;
        unsigned char* b = data + static_cast<size_t>(rows - 1 - i) * rowBytes;
        std::swap_ranges(a, a + rowBytes, b);
    }
    return 1;
}
