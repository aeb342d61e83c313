#include "laymor/output/ColorKeys.h"

#include <algorithm>
#include <random>
#include <strings.h>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Styles.h"
#include "laymor/output/DrawColors.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace laymor {

namespace {

constexpr const char* kSizeColorsSection = "ColorsSizes";
constexpr std::size_t kKeyLength = 31;

struct KeyColorRandom {
    std::mt19937 engine{std::random_device{}()};
};
KeyColorRandom& Random()
{
    static KeyColorRandom r;
    return r;
}
VELMORA_STATE_STRUCT(Drawing, Random);

std::string Trimmed(const std::string& text, bool keepZero)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::string s = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (!keepZero && s == "0")
        s.clear();
    return s;
}

// A key of the loaded styles before it has its colour.
struct KeyName {
    std::string name;
    bool keepZero = false;
};

void AddName(std::vector<KeyName>& names, std::string name, bool keepZero)
{
    if (static_cast<int>(names.size()) >= kMaxColorEntries)
        return;
    name = Trimmed(name, keepZero);
    if (name.empty())
        return;
    for (const KeyName& k : names)
        if (strcasecmp(k.name.c_str(), name.c_str()) == 0)
            return;
    names.push_back({std::move(name), keepZero});
}

bool StoredKeyColor(const std::string& key, platform::Color* color)
{
    const std::string value =
        platform::GetProfileString(platform::kVelmoraIni, kSizeColorsSection, key.substr(0, kKeyLength), "");
    if (value.empty())
        return false;
    *color = GetDrawColor(ColorPiecesDefault);
    ParseColorValue(value, color);
    return true;
}

}  // namespace

const std::array<platform::Color, kColorPaletteSize>& ColorPalette()
{
    static const std::array<platform::Color, kColorPaletteSize> palette = [] {
        std::array<platform::Color, kColorPaletteSize> p{};
        auto level = [](int l) { return std::min(255, 64 * l); };
        for (int i = 0; i < kColorPaletteSize - 1; ++i)
            p[static_cast<size_t>(i)] = platform::RGB(level((i / 5) % 5), level((i / 25) % 5), level(i % 5));
        p[kColorPaletteSize - 1] = platform::GetSysColor(platform::COLOR_WINDOW);
        return p;
    }();
    return palette;
}

bool TooDarkForInk(platform::Color c)
{
    return std::max({platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)}) < 128;
}

platform::Color RandomPaletteColor(const std::vector<platform::Color>& taken)
{
    // Never a colour pieces lie on: the board's, the marker's, nor that of the band of
    // pieces still to place (a piece drawn in it could not be seen); nor one so dark that
    // the piece's black outline and texts vanish in it; nor one the board draws pieces in
    // to say something of them (overlapping, selected, a stop): a size in the overlap
    // colour would show its pieces overlapping where they lie free.
    const platform::Color never[] = {platform::GetSysColor(platform::COLOR_WINDOW),
                                     GetDrawColor(ColorMarkerBackground),
                                     GetDrawColor(ColorSpreadBackground),
                                     GetDrawColor(ColorIntersectedPieces),
                                     GetDrawColor(ColorSelectedPieces),
                                     GetDrawColor(ColorStopPieces)};
    const auto barred = [&](platform::Color c) {
        return TooDarkForInk(c) || std::find(std::begin(never), std::end(never), c) != std::end(never);
    };
    std::vector<platform::Color> visible, free;
    for (platform::Color c : ColorPalette())
        if (!barred(c)) {
            visible.push_back(c);
            if (std::find(taken.begin(), taken.end(), c) == taken.end())
                free.push_back(c);
        }
    // Once every colour is taken, keys share them.
    const std::vector<platform::Color>& from = free.empty() ? visible : free;
    return from[Random().engine() % from.size()];
}

int EnsureKeyColor(std::string& key, platform::Color* color, bool keepZero,
                   const std::vector<platform::Color>& taken)
{
    key = Trimmed(key, keepZero);
    if (key.empty()) {
        *color = 0;
        return 0;
    }
    if (StoredKeyColor(key, color))
        return -1;
    *color = RandomPaletteColor(taken);
    platform::WriteProfileString(platform::kVelmoraIni, kSizeColorsSection, key.substr(0, kKeyLength),
                                 FormatColorValue(*color));
    return 1;
}

std::vector<ColorKey> BuildColorKeyList(bool withMaterials)
{
    std::vector<KeyName> names;
    const MarkerState& m = Marker();
    bool anyMultiSize = false;
    for (int s = 0; s < m.Styles.count; ++s) {
        const StyleEntry& style = m.Styles.styles[static_cast<size_t>(s)];
        anyMultiSize = anyMultiSize || style.sizeCount >= 2;
        for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z)
            AddName(names, style.sizes[z].name, true);
    }
    if (m.Styles.count > 1)
        for (int s = 0; s < m.Styles.count; ++s)
            if (m.Styles.styles[static_cast<size_t>(s)].sizeCount < 2)
                AddName(names, m.Styles.styles[static_cast<size_t>(s)].name, true);
    if (names.empty() || !anyMultiSize || withMaterials)
        for (int i = 0; i < m.Pieces.count; ++i)
            if (const PieceRecord* piece = m.Pieces.handles[static_cast<size_t>(i)])
                AddName(names, piece->material, false);
    // The stored colours first: a key given one now keeps clear of them, so that the keys
    // of the loaded styles can be told apart while the palette has colours left.
    std::vector<ColorKey> keys(names.size());
    std::vector<bool> stored(names.size(), false);
    std::vector<platform::Color> taken;
    for (size_t i = 0; i < names.size(); ++i) {
        keys[i].name = names[i].name;
        stored[i] = StoredKeyColor(keys[i].name, &keys[i].color);
        if (stored[i])
            taken.push_back(keys[i].color);
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (!stored[i]) {
            EnsureKeyColor(keys[i].name, &keys[i].color, names[i].keepZero, taken);
            taken.push_back(keys[i].color);
        }
    return keys;
}

}  // namespace laymor
