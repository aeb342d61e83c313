// The built-in picture codecs behind image.h; private to the platform layer.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/resources.h"  // Bitmap

namespace platform::imagecodec {

// Larger pictures are refused before anything is allocated for them.
inline constexpr uint64_t kMaxPixels = 100'000'000;

bool LooksLikeBmp(std::span<const uint8_t> b);
bool LooksLikeJpeg(std::span<const uint8_t> b);
bool LooksLikePng(std::span<const uint8_t> b);

std::optional<Bitmap> DecodeBmp(std::span<const uint8_t> bytes);
std::optional<Bitmap> DecodeJpeg(std::span<const uint8_t> bytes);
std::optional<Bitmap> DecodePng(std::span<const uint8_t> bytes);

// Encoders return the whole file, or nullopt when the picture cannot be written.
std::optional<std::vector<uint8_t>> EncodePng(const Bitmap& bmp);
std::optional<std::vector<uint8_t>> EncodeJpeg(const Bitmap& bmp, int quality);

// A picture whose size and pixel count the decoders accept.
inline bool AcceptableSize(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels &&
           width * height <= kMaxPixels;
}

}  // namespace platform::imagecodec
