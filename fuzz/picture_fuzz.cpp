// Decodes arbitrary bytes as a picture through the built-in decoders (BMP, PNG, JPEG):
// a picture or none, never a read outside the bytes; a small decoded picture is
// encoded as PNG and decodes again to the same pixels.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const auto picture = platform::LoadImageMemory(std::span(data, size));
    if (!picture)
        return 0;
    if (picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() != size_t(picture->width) * size_t(picture->height))
        __builtin_trap();
    if (picture->pixels.size() > (1u << 16))
        return 0;
    const auto png = platform::EncodePngImage(*picture);
    if (!png)
        __builtin_trap();
    const auto again = platform::LoadImageMemory(*png);
    if (!again || again->width != picture->width || again->height != picture->height ||
        again->pixels != picture->pixels)
        __builtin_trap();  // PNG keeps every pixel
    return 0;
}
