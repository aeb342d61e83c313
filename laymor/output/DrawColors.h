// The colours every picture of the marker is drawn with: the ten named colours of section
// "Colors", the size colours of section "ColorsSizes", and the bundle colours of the
// "Bundle_<size>" sections with their default table; and the rule that picks a placed
// piece's colour from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "platform/types.h"

namespace laymor {

// The named colours, in the order of section "Colors".
enum DrawColorRole : int {
    ColorMarkerBorders = 0,
    ColorPiecesDefault = 1,
    ColorFilledContours = 2,
    ColorSelectedPieces = 3,
    ColorStopPieces = 4,
    ColorIntersectedPieces = 5,
    ColorMarkerBackground = 6,
    ColorSpreadBackground = 7,
    ColorRightLimit = 8,
    ColorBlockFuse = 9,
    kDrawColorCount = 10,
};

// The display-flag bit that colours pieces by their bundles.
inline constexpr std::uint32_t kShowBundleColors = 0x40000000u;
// Bundle and size colours kept at most.
inline constexpr int kMaxColorEntries = 1024;
inline constexpr int kDefaultBundleColorCount = 25;

struct NamedColor {
    char name[32] = {};
    platform::Color color = 0;
};

struct SizeColor {
    std::string key;
    platform::Color color = 0;
    int lineStyle = 0;
};

struct DrawColorState {
    std::array<NamedColor, kDrawColorCount> named = DefaultDrawColors();
    std::vector<SizeColor> sizes;  // at most kMaxColorEntries

    static std::array<NamedColor, kDrawColorCount> DefaultDrawColors();
};

DrawColorState& DrawColors();
// The colour of a role (ColorPiecesDefault for a role outside the table).
platform::Color GetDrawColor(int role);
// The key of a role in section "Colors" (empty outside the table).
const char* DrawColorKey(int role);

// "%u %u %u" (red first) into a colour; false, leaving colour alone, unless three numbers
// parse. name (when given) gets the fourth field, a word, or empty.
bool ParseColorValue(const std::string& text, platform::Color* color, std::string* name = nullptr);
std::string FormatColorValue(platform::Color color);

// Reads the ten named colours of section "Colors" (a malformed value keeps its default) and
// the size colours of section "ColorsSizes".
void LoadColorSettings();
// The size colour stored under key; "Pieces (default)" when there is none.
platform::Color GetSizeColor(const char* key);

// "Bundle_" and the size name into buffer; returns buffer.
char* MakeBundleSectionName(char* buffer, const char* sizeName);
// Key bundleIndex + 1 of the size's bundle section into buffer (80 characters, empty by
// default); the number of characters read, 0 when the key is missing.
int ReadBundleSetting(char* buffer, int bundleIndex, const char* sizeName);
// "%u %u %u %s" under key bundleIndex + 1; a null name deletes the key.
int WriteBundleSetting(int bundleIndex, const char* sizeName, platform::Color color, const char* name);

// Entry i of the default table: the base-3 digits of i + 1 (red lowest) as 0, 128, 255.
platform::Color DefaultBundleColorEntry(int entry);
// The default colour of a bundle of a size (sizeIndex below 0: no size). Any bundle index,
// including the -1 of an item whose bundle was not yet computed, picks an entry 0 to 24.
platform::Color GetDefaultBundleColor(int bundleIndex, int sizeIndex);

// The colour of the placed item's bundle.
platform::Color GetItemBundleColor(const PieceRecord* piece, int itemIndex);
// The name a bundle label shows for bundle number (in plies) bundleNumber of the piece: the
// fourth field of key bundleNumber + 1 when all four fields are there; empty otherwise.
std::string GetBundleLabelName(const PieceRecord* piece, int bundleNumber);

// The colour of a placed piece: "Pieces (default)" without a style, its bundle's colour when
// the display flags ask for bundle colours, else its size colour.
platform::Color GetPlacedPieceColor(int itemIndex);

}  // namespace laymor
