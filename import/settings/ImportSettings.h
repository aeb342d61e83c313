#pragma once
// The import and export settings of velmora.ini: every key of [Import], [Export],
// [Dictionary] and the layer sections [AAMA], [DXF], [IGES] and [ASTM], with its form, the
// default the dialogs show when it is absent and the range they bring a value into on OK.
// Keys are read where they are used and written by the dialog that edits them (no cache).

#include <optional>
#include <span>
#include <string>

enum class SettingForm {
    Flag,   // "1" or "0"
    Whole,  // decimal text; readers take its leading number
    Real,   // decimal text with a point; readers take its longest leading number
    Text,
};

// "Below low becomes lowValue; above high becomes highValue", in the stored unit. A bound
// that is absent does not limit.
struct SettingRange {
    std::optional<double> low, lowValue, high, highValue;
};

struct SettingKey {
    const char* section;
    const char* key;
    SettingForm form;
    const char* def;  // as the calls pass it ("1.", "0.05", "Style Name")
    SettingRange range{};
};

// The sections of the import library.
inline constexpr const char* ImportSection = "Import";
inline constexpr const char* ExportSection = "Export";
inline constexpr const char* DictionarySection = "Dictionary";

// The layer standards of the exchange files, in the order of the layers dialog's list.
enum LayerStandard : int {
    LayerStandardAama = 0,
    LayerStandardDxf = 1,
    LayerStandardIges = 2,
    LayerStandardAstm = 3
};
const char* LayerSection(int standard);

// Every key of [Import] and [Export]; the [Dictionary] titles in the dictionary dialog's
// order; the layer keys in the layers dialog's row order (the default is that of [AAMA],
// [DXF] and [IGES]: LayerDefault gives a standard's own).
std::span<const SettingKey> ImportKeys();
std::span<const SettingKey> ExportKeys();
std::span<const SettingKey> DictionaryKeys();
std::span<const SettingKey> LayerKeys();
std::string LayerDefault(int standard, const SettingKey& layerKey);

// The key of a section (sections and keys without regard to case); throws
// std::out_of_range for a key the import library does not own.
const SettingKey& ImportSetting(const char* section, const char* key);

// Brings a value into the key's range.
double ClampSetting(const SettingKey& k, double value);

// Reads through the platform's private-profile calls on velmora.ini. The overloads with a
// default use it in place of the key's own (the conversion's defaults differ from the
// dialogs' for a few keys).
int ReadSettingInt(const SettingKey& k);
int ReadSettingInt(const SettingKey& k, int def);
double ReadSettingReal(const SettingKey& k);
std::string ReadSettingText(const SettingKey& k, std::size_t maxChars = 31);
std::string ReadSettingText(const std::string& section, const SettingKey& k, const std::string& def,
                            std::size_t maxChars = 31);
// false when the file could not be written.
bool WriteSetting(const SettingKey& k, const std::string& value);
bool WriteSetting(const std::string& section, const SettingKey& k, const std::string& value);
bool WriteSettingFlag(const SettingKey& k, bool on);
bool WriteSettingInt(const SettingKey& k, int value);

// The leading decimal number of a text ("0.5 cm" -> 0.5); 0 when it has none. used, when
// given, receives the characters the number took with the blanks before it (0: none).
double LeadingReal(const std::string& text, std::size_t* used = nullptr);

// Separators (tab, line feed, carriage return, blank, ':' and '=') removed from both ends.
std::string trim_separators(const std::string& text);

// The number formats of the settings dialogs. format_real: rounded to the decimals (0 to
// 6, else 0), trailing zeros and a bare point dropped, a value above largest written as 0.
std::string format_real(double value, int decimals, double largest);
// Fixed with four decimals, trailing zeros and a bare point dropped.
std::string format_fixed_trimmed(double value);
