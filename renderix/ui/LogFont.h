#pragma once
// The font description the made-to-measure views draw their texts in, as the library
// keeps it: every field of the system's logical font record, the face name held in 32
// bytes (31 characters and the terminator).
#include <cstdint>

struct LOGFONT {
    long lfHeight = 0;
    long lfWidth = 0;
    long lfEscapement = 0;
    long lfOrientation = 0;
    long lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
