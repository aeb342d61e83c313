#pragma once
// Byte helpers shared by the stream tests.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "datrix/GenFile.h"
#include "platform/testing/TempFolder.h"

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Contents(const CGenFileMem& m) {
    return Bytes(m.GetBuffer(), m.GetBuffer() + m.GetLength());
}

// A memory stream holding bytes, positioned at 0.
inline void Fill(CGenFileMem& m, const Bytes& b) {
    if (!b.empty()) m.WriteD(b.data(), static_cast<unsigned>(b.size()));
    m.SeekBeg(0);
}

inline const Bytes kHeadFull = {0xF0, 0xD0, 0x87, 0x05, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xF4, 0x3F};
inline const Bytes kHeadCompact = {0x38, 0xD1, 0x87, 0x05, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xF4, 0x3F};

inline Bytes I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

inline Bytes I16(int16_t v) {
    auto u = static_cast<uint16_t>(v);
    return {uint8_t(u), uint8_t(u >> 8)};
}

// A scratch folder per test, removed afterwards.
using TempDir = platform::testing::TempFolder;

inline Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
