// Byte fixtures of the files the file dialog previews, built field by field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/Bytes.h"

namespace fixtures {

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& U8(int v)
    {
        b.push_back(uint8_t(v));
        return *this;
    }
    // Only the low 16 or 32 bits of v are written.
    Bytes& I16(int v) { return Raw(platform::testing::I16(int16_t(v))); }
    Bytes& I32(int64_t v) { return Raw(platform::testing::I32(int32_t(v))); }
    Bytes& Text(const std::string& s) { return Raw(platform::testing::Text(s)); }
    Bytes& Raw(const std::vector<uint8_t>& r)
    {
        platform::testing::Put(b, r);
        return *this;
    }
    // A rule library name field: before, L, after, L characters and a zero.
    Bytes& Name(int before, int after, const std::string& s)
    {
        I32(before).I32(int64_t(s.size())).I32(after).Text(s);
        return U8(0);
    }
};

// first tag / sync record, block tag, L, picture, kind.
inline std::vector<uint8_t> PictureBlockFile(const std::vector<uint8_t>& picture, int kind = 1,
                                             const std::string& syncText = "")
{
    Bytes f;
    if (!syncText.empty())
        f.U8(11).Text(syncText).U8(11).U8(11);
    else
        f.U8(3);
    f.U8(124).I32(int64_t(picture.size())).Raw(picture).I16(kind).U8(125);
    return f.b;
}

struct RuleFixture {
    int kind = 4;  // 4 or 5
    std::string name;
    int sizes = 3;  // S
    std::vector<std::string> rows;
};

inline Bytes RuleRecord(const RuleFixture& r)
{
    Bytes f;
    const int rows = int(r.rows.size());
    f.I32(r.kind).Name(0, 1, r.name).I32(2).I32(r.sizes).I32(3).I32(rows);
    for (int i = 0; i < (r.sizes - 1) * rows; ++i)
        f.I32(4).I32(10 * i).I32(5).I32(-i);
    if (r.kind == 5)
        for (const auto& row : r.rows)
            f.Name(6, 7, row);
    return f;
}

inline Bytes RuleLibrary(const std::vector<std::string>& sizes, const std::vector<RuleFixture>& rules)
{
    Bytes f;
    f.I32(0x12345678).I32(0).I32(int64_t(sizes.size()));
    for (const auto& s : sizes)
        f.Name(1, 2, s);
    f.I32(3).I32(int64_t(rules.size()));
    for (const auto& r : rules)
        f.Raw(RuleRecord(r).b);
    return f;
}

inline std::vector<std::string> Numbered(const std::string& stem, int n)
{
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(stem + std::to_string(i));
    return out;
}

using platform::testing::ReadAll;
using platform::testing::WriteAll;

inline void WriteAll(const std::string& path, const std::string& text)
{
    WriteAll(path, platform::testing::Text(text));
}

}  // namespace fixtures
