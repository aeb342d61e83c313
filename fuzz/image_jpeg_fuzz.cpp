// Decodes arbitrary bytes as a piece's JPEG texture, from memory and from a stream:
// pixels or none, never a read outside the bytes; decoded pixels are rescaled to
// power-of-two sizes as for 3D textures.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "datrix/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pictures of a few megapixels are enough to find faults, and keep runs quick.
    static const bool limited = [] {
        SetJpegPixelLimit(1 << 22);
        return true;
    }();
    (void)limited;
    if (size == 0 || size > (1u << 20))
        return 0;
    int w = 0, h = 0;
    const std::vector<unsigned char> rgb = ReadJpegMemory(data, size, w, h);
    if (!rgb.empty() && rgb.size() != size_t(w) * size_t(h) * 3)
        __builtin_trap();
    if (FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb")) {
        int sw = 0, sh = 0;
        const std::vector<unsigned char> fromStream = ReadJpegStream(in, sw, sh);
        std::fclose(in);
        if (fromStream != rgb || sw != w || sh != h)
            __builtin_trap();  // the two sources read alike
    }
    CImageFile picture;
    picture.SetCompressedData(data, uint32_t(size));
    if ((picture.GetData() != nullptr) != !rgb.empty())
        __builtin_trap();
    int pw = 0, ph = 0;
    if (picture.GetData() && picture.SetPowerOf2(pw, ph))
        picture.Scale(pw, ph);
    return 0;
}
