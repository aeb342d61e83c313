#pragma once
// The bytes of the design stream's values: fixed-width little-endian integers, and reals
// as 4-byte floats or 8-byte doubles whose first four bytes are scrambled by the file's
// key. One codec for every program that reads or writes the stream (the pattern program's
// design files, the marker program's marker and style files); each keeps its own targets
// and error reporting around it. Header only, so that the per-value paths inline.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

// An unsigned little-endian value of N bytes at `in`.
template <int N>
constexpr uint64_t LoadDesignLE(const uint8_t* in)
{
    uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // One load, where the compiler would otherwise keep the loop of bytes.
        if (!std::is_constant_evaluated()) {
            std::memcpy(&v, in, N);
            return v;
        }
    }
    for (int i = 0; i < N; ++i)
        v |= static_cast<uint64_t>(in[i]) << (8 * i);
    return v;
}

// The low N bytes of `v`, little-endian, at `out`; the end of them.
template <int N>
constexpr uint8_t* StoreDesignLE(uint8_t* out, uint64_t v)
{
    for (int i = 0; i < N; ++i)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
    return out + N;
}

inline int16_t DecodeDesignShort(const uint8_t* in) { return static_cast<int16_t>(LoadDesignLE<2>(in)); }
inline int32_t DecodeDesignLong(const uint8_t* in) { return static_cast<int32_t>(LoadDesignLE<4>(in)); }

// The bit pattern of a 4-byte float that the format accepts: zero, or a biased exponent
// from 8 to 246. Anything else (denormals, huge values, infinities, NaNs) is what a
// damaged or foreign file holds, and reads as 0.
bool IsPlausibleDesignFloat(uint32_t bits);

// Key byte i is (key >> 8i) & 0xFF; it scrambles byte i of a real (i < 4).
constexpr uint32_t DesignKeyBits(const uint8_t* in) { return static_cast<uint32_t>(LoadDesignLE<4>(in)); }

// A float's bytes as stored under `key`: the value, or 0 where the pattern is not one the
// format accepts. `checked` false takes every pattern as it is (a block that never went
// through a file).
inline double DecodeDesignFloat(const uint8_t* in, uint32_t key, bool checked = true)
{
    const uint32_t bits = static_cast<uint32_t>(LoadDesignLE<4>(in)) ^ key;
    if (checked && !IsPlausibleDesignFloat(bits))
        return 0.0;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A double's bytes as stored under `key` (which covers its low four bytes).
inline double DecodeDesignDouble(const uint8_t* in, uint32_t key)
{
    const uint64_t bits = LoadDesignLE<8>(in) ^ key;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The value as a float's bytes under `key`; the end of them. A value that reads back as
// zero (a negative zero, one too small for the format's exponents) is written as zero, so
// that the file holds what a read gives.
inline uint8_t* EncodeDesignFloat(uint8_t* out, double value, uint32_t key)
{
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    if (((bits >> 23) & 0xFF) < 8)
        bits = 0;
    return StoreDesignLE<4>(out, bits ^ key);
}

// The value as a double's bytes under `key`; the end of them.
inline uint8_t* EncodeDesignDouble(uint8_t* out, double value, uint32_t key)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return StoreDesignLE<8>(out, bits ^ key);
}

// n reals of `width` bytes (4 or 8) one after the other, each as the single decoders
// give it.
void DecodeDesignReals(const uint8_t* in, int width, uint32_t key, double* out, int n);

// The key record after its tag: six Longs, of which this one holds the key.
inline constexpr int DesignKeyRecordLongs = 6;
inline constexpr int DesignKeyRecordKeyIndex = 2;
