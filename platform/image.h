// Pictures: loading from a file or memory, size and resolution, saving.
//
// The core decodes BMP, JPEG (libjpeg) and PNG (libpng) itself. A backend may add
// further formats (the Qt backend adds TIFF and GIF); ImageCodec is the hook.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources.h"  // Bitmap

namespace platform {

// Decodes a picture; nullopt for a format it does not know or a damaged picture.
// Never throws, never reads outside the given bytes.
std::optional<Bitmap> LoadImageFile(const std::string& path);
std::optional<Bitmap> LoadImageMemory(std::span<const uint8_t> bytes);

// The picture as a PNG file's bytes; nullopt when it cannot be encoded.
std::optional<std::vector<uint8_t>> EncodePngImage(const Bitmap& bmp);

// Writes PNG (by the file name's ending .png) or JPEG (.jpg/.jpeg) atomically.
bool SaveImageFile(const Bitmap& bmp, const std::string& path, int jpegQuality = 90);

// The picture turned counter-clockwise (as it shows, rows top to bottom) by the angle in
// radians, about its centre: the result is the turned picture's bounding box, white
// where no source pixel falls (nearest neighbour). An empty picture stays empty.
Bitmap RotateBitmap(const Bitmap& bmp, double angle);

// Further decoders a backend adds; tried after the built-in ones.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    virtual std::optional<Bitmap> Decode(std::span<const uint8_t> bytes) = 0;
};
void AddImageCodec(std::unique_ptr<ImageCodec> codec);

}  // namespace platform
