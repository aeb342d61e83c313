#pragma once
// Helpers shared by the stream tests; the little-endian fields come from
// platform/testing/Bytes.h.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datrix/GenFile.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/Bytes.h"

using platform::testing::Bytes;
using platform::testing::Cat;
using platform::testing::F32;
using platform::testing::F64;
using platform::testing::I16;
using platform::testing::I32;
using platform::testing::ReadAll;
using platform::testing::WriteAll;

inline Bytes Contents(const CGenFileMem& m) { return Bytes(m.GetBuffer(), m.GetBuffer() + m.GetLength()); }

// A memory stream holding bytes, positioned at 0.
inline void Fill(CGenFileMem& m, const Bytes& b)
{
    if (!b.empty())
        m.WriteD(b.data(), static_cast<unsigned>(b.size()));
    m.SeekBeg(0);
}

inline const Bytes kHeadFull = {0xF0, 0xD0, 0x87, 0x05, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xF4, 0x3F};
inline const Bytes kHeadCompact = {0x38, 0xD1, 0x87, 0x05, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xF4, 0x3F};

// A short text as the stream writes it: one length byte, then the characters.
inline Bytes Str(const std::string& s)
{
    Bytes b(s.size() + 1);
    b[0] = uint8_t(s.size());
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}

// A scratch folder per test, removed afterwards.
using TempDir = platform::testing::TempFolder;
