#pragma once
// The font description the made-to-measure views draw their texts in, as the library
// keeps it: every field of the system's logical font record, the face name held in 32
// bytes (31 characters and the terminator).
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/gdi.h"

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

// The font a device context selects for the description.
inline platform::Font FontOfLogFont(const LOGFONT& font)
{
    platform::Font f;
    f.height = static_cast<int>(font.lfHeight);
    f.weight = font.lfWeight != 0 ? static_cast<int>(font.lfWeight) : 400;
    f.italic = font.lfItalic != 0;
    f.underline = font.lfUnderline != 0;
    f.escapement = static_cast<int>(font.lfEscapement);
    f.face = std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    return f;
}
