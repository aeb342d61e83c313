// Byte fixtures for the tests of every library: the fixed-width little-endian
// fields of the suite's binary formats, built field by field and joined, and
// the bytes of whole files.
// Header only and free of the platform library, so that any test may use it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

using Bytes = std::vector<uint8_t>;

// The lowest `width` bytes of v, least significant first.
inline Bytes LittleEndian(uint64_t v, size_t width)
{
    Bytes b(width);
    for (size_t i = 0; i < width; ++i)
        b[i] = uint8_t(v >> (8 * i));
    return b;
}

inline Bytes U16(uint16_t v) { return LittleEndian(v, 2); }
inline Bytes I16(int16_t v) { return U16(uint16_t(v)); }
inline Bytes U32(uint32_t v) { return LittleEndian(v, 4); }
inline Bytes I32(int32_t v) { return U32(uint32_t(v)); }

// IEEE single and double precision.
inline Bytes F32(double d)
{
    const float f = static_cast<float>(d);
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return U32(u);
}

inline Bytes F64(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return LittleEndian(u, 8);
}

// The characters alone: no length, no terminating zero.
inline Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Appends a field.
inline void Put(Bytes& out, const Bytes& field) { out.insert(out.end(), field.begin(), field.end()); }

// Overwrites the bytes from `at` on with a field, as a damaged file would hold it.
inline void Patch(Bytes& b, size_t at, const Bytes& field)
{
    std::copy(field.begin(), field.end(), b.begin() + std::ptrdiff_t(at));
}

// Everything a stdio file holds; its position is kept.
inline Bytes FileBytes(FILE* f)
{
    Bytes out;
    const long here = std::ftell(f);
    std::rewind(f);
    for (int c; (c = std::getc(f)) != EOF;)
        out.push_back(uint8_t(c));
    std::fseek(f, here, SEEK_SET);
    return out;
}

// An anonymous temporary file holding the bytes, positioned at the start (null
// when none can be made); the caller closes it.
inline FILE* TempFileWith(const Bytes& b)
{
    FILE* f = std::tmpfile();
    if (!f)
        return nullptr;
    if (!b.empty())
        std::fwrite(b.data(), 1, b.size(), f);
    std::rewind(f);
    return f;
}

// The whole of a file by its path; empty when it cannot be read.
inline Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& b)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace platform::testing
