// The colour keys of the loaded styles (size names, else style names or materials) with
// their colours in section "ColorsSizes": a key without a colour gets a random one of the
// 126 palette colours, written at once, so that it keeps it in later runs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/types.h"

namespace laymor {

inline constexpr int kColorPaletteSize = 126;
// Entries 0..124: red (i / 5) % 5, green (i / 25) % 5, blue i % 5 as levels of 64 (256
// kept as 255); entry 125 the window background colour.
const std::array<platform::Color, kColorPaletteSize>& ColorPalette();

// One of the palette colours, picked at random among those not taken (among all when
// every one is): never the window's or the marker's background, one too dark for ink, nor
// the colours of overlapping, selected and stop pieces.
// A colour whose every channel is below half: black lines and texts cannot be read on it.
bool TooDarkForInk(platform::Color c);
platform::Color RandomPaletteColor(const std::vector<platform::Color>& taken = {});

struct ColorKey {
    std::string name;
    platform::Color color = 0;
};

// The trimmed key (a lone "0" empty unless keepZero) and its colour: -1 when the key has
// one in "ColorsSizes", 1 when it got a random palette colour just now (written; one not
// taken when one is left), 0 with colour 0 for an empty key.
int EnsureKeyColor(std::string& key, platform::Color* color, bool keepZero,
                   const std::vector<platform::Color>& taken = {});

// The keys of the loaded styles with their colours: the size names of every style, the
// style names of single-size styles when several styles are loaded, and the pieces'
// materials when no style has two sizes (or withMaterials). At most 1024, no key twice
// (case ignored); a key without a colour gets one no other key of the list has.
std::vector<ColorKey> BuildColorKeyList(bool withMaterials);

}  // namespace laymor
