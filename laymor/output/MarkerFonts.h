// The marker program's five fonts: the main classic window's layout font, the parts window
// and piece bar font, the font of texts drawn on the marker on screen, the printer's, and
// the classic dialogs' list box font. Each is a setting of the program's section ("%s,%d,%d":
// face, height, weight), a logical font record and the font made from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi.h"

namespace laymor {

// The fields of a logical font record (the original's LOGFONT layout).
struct MarkerLogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 1;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 1;
    std::uint8_t pitchAndFamily = 1;
    char faceName[32] = {};
};

// Keys of the program's settings section.
inline constexpr const char* kGeneralFontKey = "GeneralFont";
inline constexpr const char* kPartWindowFontKey = "PartWindowFont";
inline constexpr const char* kMarkerFontKey = "MarkerFont";
inline constexpr const char* kPrinterFontKey = "PrinterFont";
inline constexpr const char* kListBoxFontKey = "ListBoxFont";

// A created font; empty when it could not be made (drawing then keeps the DC's font).
using FontHandle = std::optional<platform::Font>;

struct MarkerFontState {
    MarkerLogFont GeneralFontSpec, PartWindowFontSpec, MarkerFontSpec, PrinterFontSpec, ListBoxFontSpec;
    FontHandle GeneralFontHandle, PartWindowFontHandle, MarkerFontHandle, PrinterFontHandle,
        ListBoxFontHandle;
    // The smallest text height (pixels) labels are drawn with on screen.
    int BaseTextHeight = 0;
};

MarkerFontState& MarkerFonts();

// The device context of the main classic window, that LoadMarkerFonts measures the
// window's font with; the classic layer installs it. Without one a fresh recording DC
// (the platform's default font) stands in.
void SetFontMeasureSource(std::function<std::unique_ptr<platform::DC>()> source);

// A font setting's value: "face,height,weight".
std::string FontValue(const char* face, int height, int weight);

// The font drawn with for a logical font record.
platform::Font CreateMarkerFont(const MarkerLogFont& spec);

// Loads the five fonts (reset: write the defaults over the user's choices first).
void LoadMarkerFonts(int reset);
// The same, measuring the main window's font on dc.
void LoadMarkerFonts(int reset, platform::DC& dc);
// Reads key (def when missing), normalises height and weight, writes the normalised value
// back and makes the font.
FontHandle LoadFontSetting(const char* key, const char* def, MarkerLogFont* spec);

// Deletes the five fonts (the classic layer's shutdown).
void DeleteMarkerFonts();

}  // namespace laymor
