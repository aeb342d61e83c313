#include "import/designtags/DesignCodec.h"

bool IsPlausibleDesignFloat(uint32_t bits)
{
    if (bits == 0)
        return true;
    const uint32_t exponent = (bits >> 23) & 0xFF;
    return exponent >= 8 && exponent <= 246;
}

void DecodeDesignReals(const uint8_t* in, int width, uint32_t key, double* out, int n)
{
    if (width == 8) {
        for (int i = 0; i < n; ++i, in += 8)
            out[i] = DecodeDesignDouble(in, key);
        return;
    }
    for (int i = 0; i < n; ++i, in += 4)
        out[i] = DecodeDesignFloat(in, key);
}
