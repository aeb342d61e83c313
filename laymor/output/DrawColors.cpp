/*
 * Answers which colour a marker element, a size or a bundle is drawn in. LoadColorSettings fills
 * the shared state of DrawColors() with the role colours and the size colours, and GetDrawColor
 * and GetSizeColor read only that state, so changed settings show after the next load. Bundle
 * colours are not held there: they are read from the settings on each request, with a computed
 * colour as fallback. GetPlacedPieceColor joins the two, choosing by bundle or by size from the
 * marker's display flags.
 */
#include "laymor/output/DrawColors.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/output/ColorKeys.h"
#include "platform/StateReset.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr const char* kColorsSection = "Colors";
constexpr const char* kSizeColorsSection = "ColorsSizes";

struct RoleDefault {
    const char* key;
    platform::Color color;
};

// A role is the index into this table, so the rows must keep the order of the role constants. The
// texts are also the keys in section "Colors": changing one loses the colour stored under it.
constexpr RoleDefault kRoleDefaults[kDrawColorCount] = {
    {"Marker borders", platform::RGB(255, 0, 255)},
    {"Pieces (default)", platform::RGB(0, 127, 0)},
    {"Contours of Filled Pieces", platform::RGB(0, 0, 0)},
    {"Selected Pieces", platform::RGB(0, 0, 255)},
    {"Pieces with OpStop", platform::RGB(255, 0, 127)},
    {"Intersected Pieces", platform::RGB(255, 0, 0)},
    {"Marker Background", platform::RGB(192, 255, 192)},
    {"Spread Marker Background", platform::RGB(192, 192, 192)},
    {"Right Limit", platform::RGB(255, 0, 255)},
    {"Block Fuse", platform::RGB(255, 255, 255)},
};

// The numbers of a colour value may not pass a byte; a larger one is cut as the
// original's colour macro cut it.
platform::Color ColorFromChannels(unsigned r, unsigned g, unsigned b)
{
    // Only the low byte counts: 300 becomes 300 & 255 = 44.
    return platform::RGB(static_cast<int>(r & 0xFF), static_cast<int>(g & 0xFF), static_cast<int>(b & 0xFF));
}

}  // namespace

// Each entry's name must equal its key, because LoadColorSettings looks the stored colour up under
// that name.
std::array<NamedColor, kDrawColorCount> DrawColorState::DefaultDrawColors()
{
    std::array<NamedColor, kDrawColorCount> table{};
    for (int i = 0; i < kDrawColorCount; ++i) {
        SetField(table[static_cast<std::size_t>(i)].name, kRoleDefaults[i].key);
        table[static_cast<std::size_t>(i)].color = kRoleDefaults[i].color;
    }
    return table;
}

DrawColorState& DrawColors()
{
    static DrawColorState state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, DrawColors);

platform::Color GetDrawColor(int role)
{
    if (role < 0 || role >= kDrawColorCount)
        role = ColorPiecesDefault;
    return DrawColors().named[static_cast<std::size_t>(role)].color;
}

const char* DrawColorKey(int role)
{
    return role >= 0 && role < kDrawColorCount ? kRoleDefaults[role].key : "";
}

// With fewer than three numbers it returns false and leaves color and name untouched, so callers
// can set a default first and ignore the result. Either pointer may be null.
bool ParseColorValue(const std::string& text, platform::Color* color, std::string* name)
{
    unsigned r = 0, g = 0, b = 0;
    // The format reads at most 80 characters, which leaves one for the terminator.
    char word[81] = {};
    const int fields = std::sscanf(text.c_str(), "%u %u %u %80s", &r, &g, &b, word);
    if (fields < 3)
        return false;
    if (color != nullptr)
        *color = ColorFromChannels(r, g, b);
    if (name != nullptr)
        *name = fields == 4 ? word : "";
    return true;
}

// Writes the three numbers in the order ParseColorValue reads them, so a stored colour comes back
// unchanged.
std::string FormatColorValue(platform::Color color)
{
    char text[48];
    std::snprintf(text, sizeof text, "%u %u %u", static_cast<unsigned>(platform::GetRValue(color)),
                  static_cast<unsigned>(platform::GetGValue(color)),
                  static_cast<unsigned>(platform::GetBValue(color)));
    return text;
}

void LoadColorSettings()
{
    DrawColorState& state = DrawColors();
    // Starting from the defaults lets a key removed from the settings fall back. The role colours
    // must also be complete before BuildColorKeyList runs, because its random picks avoid several
    // of them.
    state.named = DrawColorState::DefaultDrawColors();
    for (auto& entry : state.named) {
        const std::string value =
            platform::GetProfileString(platform::kVelmoraIni, kColorsSection, entry.name, "");
        // A missing or unreadable value leaves the default in place.
        ParseColorValue(value, &entry.color);
    }
    state.sizes.clear();
    // Every key of the loaded styles gets its entry first: a size new to the settings
    // would otherwise be drawn in the default colour with all the others.
    BuildColorKeyList(true);
    // This reads the section after BuildColorKeyList has written to it, so the colours just given
    // to new sizes are included.
    for (const auto& [key, value] :
         platform::GetProfileSectionValues(platform::kVelmoraIni, kSizeColorsSection)) {
        if (static_cast<int>(state.sizes.size()) >= kMaxColorEntries)
            break;
        SizeColor entry;
        entry.key = key;
        unsigned r = 0, g = 0, b = 0;
        int style = 0;
        // The optional fourth field is a line style number here, not a name as in ParseColorValue:
        // "0 128 0 2" gives a green with line style 2.
        const int fields = std::sscanf(value.c_str(), "%u %u %u %d", &r, &g, &b, &style);
        // An unreadable entry is skipped and does not use up one of the kMaxColorEntries places.
        if (fields < 3)
            continue;
        entry.color = ColorFromChannels(r, g, b);
        entry.lineStyle = fields == 4 ? style : 0;
        state.sizes.push_back(std::move(entry));
    }
}

// Case is ignored and the first match wins. A null or unknown key gets the default piece colour.
platform::Color GetSizeColor(const char* key)
{
    if (key != nullptr) {
        for (const SizeColor& entry : DrawColors().sizes) {
            if (strcasecmp(entry.key.c_str(), key) == 0)
                return entry.color;
        }
    }
    return GetDrawColor(ColorPiecesDefault);
}

char* MakeBundleSectionName(char* buffer, const char* sizeName)
{
    std::strcpy(buffer, "Bundle_");
    std::strcat(buffer, sizeName != nullptr ? sizeName : "");
    return buffer;
}

namespace {

std::string BundleSection(const char* sizeName)
{
    return std::string("Bundle_") + (sizeName ? sizeName : "");
}

}  // namespace

// Bundle indices start at 0 but the keys at 1, so index 0 reads key "1". The buffer must hold 80
// characters, terminator included. A result of 0 means that nothing is stored.
int ReadBundleSetting(char* buffer, int bundleIndex, const char* sizeName)
{
    constexpr std::size_t kBufferChars = 80;
    const std::string value =
        platform::GetProfileString(platform::kVelmoraIni, BundleSection(sizeName),
                                   std::to_string(bundleIndex + 1), "", kBufferChars - 1);
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return static_cast<int>(value.size());
}

// A null name deletes the entry, which brings the computed default colour back. An empty name
// still stores the colour.
int WriteBundleSetting(int bundleIndex, const char* sizeName, platform::Color color, const char* name)
{
    const std::string section = BundleSection(sizeName);
    const std::string key = std::to_string(bundleIndex + 1);
    if (name == nullptr)
        return platform::DeleteProfileKey(platform::kVelmoraIni, section, key) ? 1 : 0;
    const std::string value = FormatColorValue(color) + " " + name;
    return platform::WriteProfileString(platform::kVelmoraIni, section, key, value) ? 1 : 0;
}

// Takes entry + 1 as a base 3 number whose digits pick the levels, lowest digit first for red.
// Entry 4 gives 5 = 1 * 3 + 2, so red is 255, green 128 and blue 0. The added 1 keeps entry 0 from
// being black.
platform::Color DefaultBundleColorEntry(int entry)
{
    static constexpr int kLevels[3] = {0, 128, 255};
    int n = entry + 1;
    const int r = kLevels[n % 3];
    n /= 3;
    const int g = kLevels[n % 3];
    n /= 3;
    const int b = kLevels[n % 3];
    return platform::RGB(r, g, b);
}

platform::Color GetDefaultBundleColor(int bundleIndex, int sizeIndex)
{
    // A piece without a size gets 0 and the first size 1, so the two do not share a colour within
    // a bundle.
    const long long s = sizeIndex < 0 ? 0 : static_cast<long long>(sizeIndex) + 1;
    // The product is formed in long long because a large bundle index times 601 would overflow an
    // int.
    long long entry = (static_cast<long long>(bundleIndex) * 601 + s) % kDefaultBundleColorCount;
    // The remainder of a negative number is negative or zero in C++, so this moves it back into
    // the table's range.
    if (entry < 0)
        entry += kDefaultBundleColorCount;
    return DefaultBundleColorEntry(static_cast<int>(entry));
}

platform::Color GetItemBundleColor(const PieceRecord* piece, int itemIndex)
{
    const PlacedItem* item = ItemAt(itemIndex);
    const int bundleNumber = item != nullptr ? item->bundle : 0;
    // Bundle numbers are spread over the fabric layers: with 2 layers, numbers 0 and 1 share index
    // 0, and 2 and 3 share index 1. The lower limit of 1 prevents a division by zero.
    const int bundleIndex = bundleNumber / std::max(Marker().FabricLayers, 1);
    const std::string sizeName = GetPieceSizeName(piece);
    if (bundleIndex >= 0 && !sizeName.empty()) {
        char buffer[80];
        platform::Color color = 0;
        // A stored value that does not parse is treated like a missing one and leads to the
        // default below.
        if (ReadBundleSetting(buffer, bundleIndex, sizeName.c_str()) > 0 && ParseColorValue(buffer, &color))
            return color;
    }
    return GetDefaultBundleColor(bundleIndex, piece != nullptr ? piece->sizeIndex : -1);
}

// The number serves directly as the index for ReadBundleSetting. An entry that holds only a colour
// gives an empty name, the same result as no entry.
std::string GetBundleLabelName(const PieceRecord* piece, int bundleNumber)
{
    const std::string sizeName = GetPieceSizeName(piece);
    if (bundleNumber < 0 || sizeName.empty())
        return {};
    char buffer[80];
    std::string name;
    if (ReadBundleSetting(buffer, bundleNumber, sizeName.c_str()) > 0 &&
        ParseColorValue(buffer, nullptr, &name))
        return name;
    return {};
}

platform::Color GetPlacedPieceColor(int itemIndex)
{
    const PlacedItem* item = ItemAt(itemIndex);
    const PieceRecord* piece = item != nullptr ? static_cast<PieceRecord*>(item->piece) : nullptr;
    // The style index is checked against the loaded styles before any size or bundle lookup. A
    // missing item or piece ends here too.
    if (piece == nullptr || piece->styleIndex < 0 || piece->styleIndex >= Marker().Styles.count)
        return GetDrawColor(ColorPiecesDefault);
    if (static_cast<std::uint32_t>(Marker().MarkerDisplayFlags) & kShowBundleColors)
        return GetItemBundleColor(piece, itemIndex);
    return GetSizeColor(GetPieceSizeName(piece).c_str());
}

}  // namespace laymor
