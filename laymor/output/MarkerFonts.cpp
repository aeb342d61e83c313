/*
 * Turns five stored font settings into usable fonts and keeps their records and handles in one
 * shared state. LoadMarkerFonts measures a device context, derives a provisional base height and
 * passes each key to LoadFontSetting, which parses, limits, stores back and creates. That base
 * height sets the limits while loading and is then replaced by the marker font's own height, so
 * the limits depend on when a setting is loaded.
 */
#include "laymor/output/MarkerFonts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/MarkerState.h"
#include "lumdialogs/LumUnits.h"
#include "platform/StateReset.h"
#include "platform/profile.h"

namespace laymor {

namespace {

struct FontMeasure {
    std::function<std::unique_ptr<platform::DC>()> source;
};

FontMeasure& Measure()
{
    static FontMeasure measure;
    return measure;
}
VELMORA_STATE_STRUCT(Shell, Measure);

// "face,height,weight"; missing numbers read as 0.
void ParseFontValue(const std::string& value, MarkerLogFont* spec)
{
    // Without a comma find gives npos, so substr takes the whole text as the face.
    const std::size_t comma = value.find(',');
    SetField(spec->faceName, value.substr(0, comma));
    spec->height = 0;
    spec->weight = 0;
    if (comma == std::string::npos)
        return;
    const char* rest = value.c_str() + comma + 1;
    spec->height = static_cast<std::int32_t>(std::strtol(rest, nullptr, 10));
    const char* next = std::strchr(rest, ',');
    if (next != nullptr)
        spec->weight = static_cast<std::int32_t>(std::strtol(next + 1, nullptr, 10));
}

}  // namespace

std::string FontValue(const char* face, int height, int weight)
{
    // Holds a 31-character face, two commas, two numbers of up to 11 characters and the terminator
    // (56 in all); snprintf cuts a longer face.
    char text[96];
    std::snprintf(text, sizeof text, "%s,%d,%d", face, height, weight);
    return text;
}

MarkerFontState& MarkerFonts()
{
    static MarkerFontState state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, MarkerFonts);

void SetFontMeasureSource(std::function<std::unique_ptr<platform::DC>()> source)
{
    Measure().source = std::move(source);
}

platform::Font CreateMarkerFont(const MarkerLogFont& spec)
{
    platform::Font font;
    font.height = spec.height;
    // LoadFontSetting rounds weights of 1 to 99 down to 0, so they end up here as 400, the normal
    // weight.
    font.weight = spec.weight == 0 ? 400 : spec.weight;
    font.italic = spec.italic != 0;
    font.underline = spec.underline != 0;
    font.escapement = spec.escapement;
    if (spec.faceName[0] != '\0')
        font.face = spec.faceName;
    return font;
}

FontHandle LoadFontSetting(const char* key, const char* def, MarkerLogFont* spec)
{
    const std::string value =
        platform::GetProfileString(platform::kVelmoraIni, kMarkerSettingsSection, key, def, 79);
    ParseFontValue(value, spec);

    const int base = MarkerFonts().BaseTextHeight;
    if (strcasecmp(key, kListBoxFontKey) != 0) {
        const int minimum = strcasecmp(key, kPrinterFontKey) == 0 ? base * 6 : base;
        // The sign is ignored for the comparison but lost when a limit applies: with a base of 10
        // the range is 10 to 100 (printer 60 to 600), so -8 becomes 10 while -20 stays -20.
        const int size = std::abs(spec->height);
        if (size < minimum)
            spec->height = minimum;
        else if (size > minimum * 10)
            spec->height = minimum * 10;
    } else {
        // The list box font skips the height limits; its width is set here because the stored
        // value has no width.
        spec->width = IsWin32sExist() ? 7 : 6;
    }
    // Integer division keeps whole hundreds: 650 becomes 600.
    spec->weight = spec->weight / 100 * 100;
    platform::WriteProfileString(platform::kVelmoraIni, kMarkerSettingsSection, key,
                                 FontValue(spec->faceName, spec->height, spec->weight));
    return CreateMarkerFont(*spec);
}

void LoadMarkerFonts(int reset, platform::DC& dc)
{
    MarkerFontState& fonts = MarkerFonts();
    // 31 characters and the terminator fill the 32-byte faceName.
    const std::string face = dc.GetFont().face.substr(0, 31);
    const int charHeight = dc.GetTextMetrics().height;
    // Has to be set before the LoadFontSetting calls below, which take their limits from it; a
    // height of 16 gives 32 / 3 = 10.
    fonts.BaseTextHeight = charHeight * 2 / 3;

    const std::string general = FontValue(face.c_str(), charHeight, 0);
    const std::string partWindow = FontValue("Arial", 12, 0);
    const std::string marker = FontValue("Arial", 12, 0);
    const std::string printer = FontValue("Courier New", 96, 700);
    const std::string listBox = FontValue("Courier New", 15, 0);
    if (reset) {
        const std::pair<const char*, const std::string*> defaults[] = {{kGeneralFontKey, &general},
                                                                       {kPartWindowFontKey, &partWindow},
                                                                       {kMarkerFontKey, &marker},
                                                                       {kPrinterFontKey, &printer},
                                                                       {kListBoxFontKey, &listBox}};
        for (const auto& [key, value] : defaults)
            platform::WriteProfileString(platform::kVelmoraIni, kMarkerSettingsSection, key, *value);
    }

    // Every record starts afresh, since LoadFontSetting fills in only face, height and weight,
    // plus the list box width; other fields would otherwise keep earlier values.
    MarkerLogFont base;
    base.height = charHeight;
    fonts.MarkerFontSpec = base;
    fonts.GeneralFontSpec = fonts.PartWindowFontSpec = fonts.PrinterFontSpec = fonts.ListBoxFontSpec = base;

    fonts.GeneralFontHandle = LoadFontSetting(kGeneralFontKey, general.c_str(), &fonts.GeneralFontSpec);
    fonts.PartWindowFontHandle =
        LoadFontSetting(kPartWindowFontKey, partWindow.c_str(), &fonts.PartWindowFontSpec);
    fonts.PrinterFontHandle = LoadFontSetting(kPrinterFontKey, printer.c_str(), &fonts.PrinterFontSpec);
    fonts.ListBoxFontHandle = LoadFontSetting(kListBoxFontKey, listBox.c_str(), &fonts.ListBoxFontSpec);
    fonts.MarkerFontHandle = LoadFontSetting(kMarkerFontKey, marker.c_str(), &fonts.MarkerFontSpec);
    // Done after the last load, because changing it sooner would shift the limits of the settings
    // still to be read.
    fonts.BaseTextHeight = std::abs(fonts.MarkerFontSpec.height);
}

void LoadMarkerFonts(int reset)
{
    // An unset source and a source that returns null both lead to the recording DC.
    std::unique_ptr<platform::DC> dc = Measure().source ? Measure().source() : nullptr;
    if (dc == nullptr)
        dc = std::make_unique<platform::RecordingDC>();
    LoadMarkerFonts(reset, *dc);
}

void DeleteMarkerFonts()
{
    // Only the handles are emptied; the records and BaseTextHeight keep their values.
    MarkerFontState& fonts = MarkerFonts();
    fonts.GeneralFontHandle.reset();
    fonts.PartWindowFontHandle.reset();
    fonts.MarkerFontHandle.reset();
    fonts.PrinterFontHandle.reset();
    fonts.ListBoxFontHandle.reset();
}

}  // namespace laymor
