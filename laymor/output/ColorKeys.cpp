#include "laymor/output/ColorKeys.h"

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

bool Listed(const std::vector<ColorKey>& keys, const std::string& name)
{
    for (const ColorKey& k : keys)
        if (strcasecmp(k.name.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

void AddKey(std::vector<ColorKey>& keys, std::string name, bool keepZero)
{
    if (static_cast<int>(keys.size()) >= kMaxColorEntries)
        return;
    platform::Color color = 0;
    name = Trimmed(name, keepZero);
    if (name.empty() || Listed(keys, name))
        return;
    if (EnsureKeyColor(name, &color, keepZero) != 0)
        keys.push_back({name, color});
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

platform::Color RandomPaletteColor() { return ColorPalette()[Random().engine() % kColorPaletteSize]; }

int EnsureKeyColor(std::string& key, platform::Color* color, bool keepZero)
{
    key = Trimmed(key, keepZero);
    if (key.empty()) {
        *color = 0;
        return 0;
    }
    const std::string name = key.substr(0, kKeyLength);
    const std::string value = platform::GetProfileString(platform::kVelmoraIni, kSizeColorsSection, name, "");
    if (!value.empty()) {
        *color = GetDrawColor(ColorPiecesDefault);
        ParseColorValue(value, color);
        return -1;
    }
    *color = RandomPaletteColor();
    platform::WriteProfileString(platform::kVelmoraIni, kSizeColorsSection, name, FormatColorValue(*color));
    return 1;
}

std::vector<ColorKey> BuildColorKeyList(bool withMaterials)
{
    std::vector<ColorKey> keys;
    const MarkerState& m = Marker();
    bool anyMultiSize = false;
    for (int s = 0; s < m.Styles.count; ++s) {
        const StyleEntry& style = m.Styles.styles[static_cast<size_t>(s)];
        anyMultiSize = anyMultiSize || style.sizeCount >= 2;
        for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z)
            AddKey(keys, style.sizes[z].name, true);
    }
    if (m.Styles.count > 1)
        for (int s = 0; s < m.Styles.count; ++s)
            if (m.Styles.styles[static_cast<size_t>(s)].sizeCount < 2)
                AddKey(keys, m.Styles.styles[static_cast<size_t>(s)].name, true);
    if (keys.empty() || !anyMultiSize || withMaterials)
        for (int i = 0; i < m.Pieces.count; ++i)
            if (const PieceRecord* piece = m.Pieces.handles[static_cast<size_t>(i)])
                AddKey(keys, piece->material, false);
    return keys;
}

}  // namespace laymor
