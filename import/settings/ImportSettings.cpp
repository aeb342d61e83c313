// The key tables of the import library's settings and the number formats of its dialogs.
#include "import/settings/ImportSettings.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "plotter/exchange/ExchangeDictionary.h"
#include "plotter/exchange/ExchangeLayers.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr double Pi = 3.141592653589793;
// Lets SplineAngle state its bounds in radians while the stored value is in degrees: 0.02 becomes
// about 1.146 and 1.5 about 85.94.
constexpr double Degrees(double radians) { return radians * 180 / Pi; }

using F = SettingForm;

// The replacement need not be the bound: NotchSize uses (0.001, 1), so 0.0005 becomes 1, not
// 0.001. The empty upper pair means no upper limit.
constexpr SettingRange Below(double low, double value) { return {low, value, std::nullopt, std::nullopt}; }
// Equal pairs clamp, others reset: Bulge turns 0.5 into its bound 0.2, while ArcSectionNumber
// turns both 0 and 101 into 36.
constexpr SettingRange Within(double low, double lowValue, double high, double highValue)
{
    return {low, lowValue, high, highValue};
}

// ImportSetting scans a table from the top and returns the first match, so a key must appear once
// per section. Defaults stay text because the profile reads take them in that form; the numeric
// readers parse them afterwards.
const SettingKey ImportTable[] = {
    // The import dialog.
    {ImportSection, "Format", F::Text, "DXF"},
    {ImportSection, "ExtIndex", F::Whole, "0"},
    {ImportSection, "IgnoreSpecialLines", F::Flag, "0"},
    {ImportSection, "IgnoreSpecialNotches", F::Flag, "0"},
    {ImportSection, "IgnoreSpecialTexts", F::Flag, "0"},
    {ImportSection, "AAMAasASTM", F::Whole, "0"},
    // The import options dialog.
    {ImportSection, "JoinDifferentOrientation", F::Whole, "1"},
    {ImportSection, "EqualsIgnoreInternals", F::Flag, "0"},
    {ImportSection, "EqualsIgnoreText", F::Flag, "0"},
    {ImportSection, "IgnoreLineEnd", F::Flag, "1"},
    {ImportSection, "NoFindFrame", F::Flag, "1"},
    {ImportSection, "SeparateLayersDXF", F::Flag, "1"},
    {ImportSection, "NoChangeStartPoints", F::Flag, "1"},
    {ImportSection, "IgnorePointsWithoutRadiusDXF", F::Flag, "1"},
    {ImportSection, "IgnorePointsVertexDXF", F::Flag, "1"},
    {ImportSection, "SelectBaseLine", F::Flag, "0"},
    {ImportSection, "RecognizeNotchesAAMA", F::Flag, "0"},
    {ImportSection, "NamesFromLongTexts", F::Whole, "1", Within(0, 0, 3, 0)},
    {ImportSection, "SelectNumberSizeName", F::Whole, "3", Within(-15, 3, 15, 3)},
    {ImportSection, "StripeAdjust", F::Whole, "0", Within(0, 0, 9, 0)},
    // The import settings dialog: lengths in cm, angles in degrees.
    {ImportSection, "NoCreateNotchesFromPoints", F::Flag, "1"},
    {ImportSection, "MinHoleArea", F::Real, "1."},
    {ImportSection, "MinElemArea", F::Real, "0.01", Within(0.00001, 0.01, 10, 10)},
    {ImportSection, "Tolerance", F::Real, "0.05", Below(0.001, 0.001)},
    {ImportSection, "Bulge", F::Real, "0.02", Within(0.002, 0.002, 0.2, 0.2)},
    // A diameter: the dialog edits its half, and a half below 0.001 becomes 1.
    {ImportSection, "ButtonSize", F::Real, "1.", Below(0.002, 2)},
    {ImportSection, "NotchSize", F::Real, "1.", Below(0.001, 1)},
    {ImportSection, "NotchWidth", F::Real, "0.6", Below(0.001, 0.6)},
    {ImportSection, "MaxVNotchRatio", F::Real, "0.08"},
    {ImportSection, "MaxVNotchAngle", F::Real, "115"},
    {ImportSection, "MaxVNotchNearAngle", F::Real, "149"},
    // Also never below the tolerance.
    {ImportSection, "MinCircleRadius", F::Real, "0.2"},
    {ImportSection, "SplineAngle", F::Real, "3.",
     Within(Degrees(0.02), Degrees(0.02), Degrees(1.5), Degrees(1.5))},
    {ImportSection, "MaxGradeAngle", F::Real, "149"},
    {ImportSection, "TextSize", F::Real, "0.5", Below(0.001, 0.5)},
    {ImportSection, "MaxNotchLength", F::Real, "3.", Below(0.001, 3)},
    // The export settings dialog.
    {ImportSection, "AlignDXFText", F::Flag, "0"},
};

// CurveBulge treats its two sides differently: 0.00005 goes back to 0.033333, but 0.9 is held at
// 0.5.
const SettingKey ExportTable[] = {
    {ExportSection, "ExportNoSplines", F::Flag, "0"},
    {ExportSection, "ExportDrillRadius", F::Flag, "0"},
    {ExportSection, "UseDXFBlocks", F::Flag, "0"},
    {ExportSection, "ExportNoArcs", F::Flag, "0"},
    {ExportSection, "CurveBulge", F::Real, "0.033333", Within(0.0001, 0.033333, 0.5, 0.5)},
    {ExportSection, "ExportCreateGradeTable", F::Flag, "1"},
    {ExportSection, "SplineStep", F::Real, "0.5", Below(0.001, 0.5)},
    {ExportSection, "ArcBulge", F::Real, "0.015", Below(0.001, 0.015)},
    {ExportSection, "ArcSectionNumber", F::Whole, "36", Within(1, 36, 100, 36)},
    {ExportSection, "AAMANotchPoint", F::Flag, "0"},
    {ExportSection, "AAMANotchRule", F::Flag, "0"},
    {ExportSection, "AAMADrillRadius", F::Whole, "3", Within(0, 3, 3, 3)},
    {ExportSection, "AAMAUniqPieceNames", F::Whole, "0"},
    {ExportSection, "NumericSizeNames", F::Whole, "0"},
    {ExportSection, "AAMAMirror", F::Whole, "0", Within(0, 0, 2, 0)},
    {ExportSection, "HorBaseLine", F::Flag, "0"},
    {ExportSection, "DescAsView", F::Flag, "0"},
    {ExportSection, "DescriptionCenterAlign", F::Flag, "0"},
    {ExportSection, "WithoutDictionaryTitles", F::Flag, "0"},
};

// In the dictionary dialog's order; the keys and their defaults are the exchange vocabulary's.
const std::array<SettingKey, DictionaryWordCount> DictionaryTable = [] {
    std::array<SettingKey, DictionaryWordCount> t{};
    for (int i = 0; i < DictionaryWordCount; ++i) {
        // Row i takes the word that the dialog order names, so a position in this table is a
        // dialog row and not an index into DictionaryWordKeys. Only pointers to the key and
        // default are kept, so those strings must outlive the table.
        const DictionaryWordKey& w = DictionaryWordKeys[DictionaryDialogOrder[i]];
        t[size_t(i)] = {DictionarySection, w.key, F::Text, w.def};
    }
    return t;
}();

// The section is the standard's (LayerSection); this one stands for all four. The keys and
// their defaults are the exchange layout's.
const std::array<SettingKey, ExchangeLayerCount> LayerTable = [] {
    std::array<SettingKey, ExchangeLayerCount> t{};
    // Since every row carries "AAMA", the reads and writes that take only a key reach that section
    // alone. For another standard, pass LayerSection's name to the overloads with a section, and
    // LayerDefault's text as the default when reading.
    for (int i = 0; i < ExchangeLayerCount; ++i)
        t[size_t(i)] = {"AAMA", ExchangeLayerKeys[i].key, F::Text, ExchangeLayerKeys[i].def};
    return t;
}();

// LayerSection indexes this by LayerStandard, so the order must follow that enum. ImportSetting
// also walks it to recognise a layer section.
const char* const LayerSections[] = {"AAMA", "DXF", "IGES", "ASTM"};

std::string Settings() { return platform::kVelmoraIni; }

}  // namespace

const char* LayerSection(int standard)
{
    // A number outside 0 to 3 falls back to "AAMA" instead of reading past the array.
    return standard >= 0 && standard < 4 ? LayerSections[standard] : LayerSections[0];
}

// The spans view tables of static storage, so callers may keep them and the keys in them without
// copying.
std::span<const SettingKey> ImportKeys() { return ImportTable; }
std::span<const SettingKey> ExportKeys() { return ExportTable; }
std::span<const SettingKey> DictionaryKeys() { return DictionaryTable; }
std::span<const SettingKey> LayerKeys() { return LayerTable; }

// Only ASTM has defaults of its own, found by key name without regard to case. For the other
// standards, or a key that is no exchange layer, the key's own default is returned.
std::string LayerDefault(int standard, const SettingKey& layerKey)
{
    if (standard == LayerStandardAstm)
        for (const ExchangeLayerKey& k : ExchangeLayerKeys)
            if (platform::EqualNoCase(layerKey.key, k.key))
                return k.astmDef;
    return layerKey.def;
}

// For a layer section the returned key still says "AAMA", whichever standard was asked for, so the
// caller has to keep hold of the section it wanted.
const SettingKey& ImportSetting(const char* section, const char* key)
{
    // Stays empty for an unknown section, so the search below finds nothing and control reaches
    // the same throw as for an unknown key.
    std::span<const SettingKey> table;
    if (platform::EqualNoCase(section, ImportSection))
        table = ImportTable;
    else if (platform::EqualNoCase(section, ExportSection))
        table = ExportTable;
    else if (platform::EqualNoCase(section, DictionarySection))
        table = DictionaryTable;
    else
        for (const char* s : LayerSections)
            if (platform::EqualNoCase(section, s))
                table = LayerTable;
    for (const SettingKey& k : table)
        if (platform::EqualNoCase(k.key, key))
            return k;
    throw std::out_of_range(std::string("no import setting [") + section + "] " + key);
}

// The comparisons are strict, so a value on a bound is kept: ButtonSize leaves 0.002 alone and
// turns 0.0015 into 2. A bound without a replacement stands in for itself.
double ClampSetting(const SettingKey& k, double value)
{
    const SettingRange& r = k.range;
    if (r.low && value < *r.low)
        return r.lowValue.value_or(*r.low);
    if (r.high && value > *r.high)
        return r.highValue.value_or(*r.high);
    return value;
}

// The default goes through atoi, so "36" gives 36 and a text default such as "DXF" gives 0.
int ReadSettingInt(const SettingKey& k) { return ReadSettingInt(k, std::atoi(k.def)); }

int ReadSettingInt(const SettingKey& k, int def)
{
    return platform::GetProfileInt(Settings(), k.section, k.key, def);
}

// An absent key takes the same path as a stored one: its default "1." is parsed to 1. The range is
// not applied here, so a stored Bulge of 5 comes back as 5 until ClampSetting makes it 0.2.
double ReadSettingReal(const SettingKey& k)
{
    return LeadingReal(platform::GetProfileString(Settings(), k.section, k.key, k.def, 30));
}

std::string ReadSettingText(const SettingKey& k, std::size_t maxChars)
{
    return platform::GetProfileString(Settings(), k.section, k.key, k.def, maxChars);
}

// The given section replaces k.section, which is what lets one layer key serve all four standards.
std::string ReadSettingText(const std::string& section, const SettingKey& k, const std::string& def,
                            std::size_t maxChars)
{
    return platform::GetProfileString(Settings(), section, k.key, def, maxChars);
}

// Stores the text as it is given; a caller that wants the range kept runs ClampSetting first.
bool WriteSetting(const SettingKey& k, const std::string& value)
{
    return platform::WriteProfileString(Settings(), k.section, k.key, value);
}

bool WriteSetting(const std::string& section, const SettingKey& k, const std::string& value)
{
    return platform::WriteProfileString(Settings(), section, k.key, value);
}

bool WriteSettingFlag(const SettingKey& k, bool on) { return WriteSetting(k, on ? "1" : "0"); }

bool WriteSettingInt(const SettingKey& k, int value) { return WriteSetting(k, std::to_string(value)); }

double LeadingReal(const std::string& text, std::size_t* used)
{
    // Set first so that the early return for a text without digits also leaves a defined count.
    if (used)
        *used = 0;
    // Blanks, a sign, digits, a point and digits, an exponent: what a C reader of decimal
    // numbers takes, never a hexadecimal or "inf" form.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "-" and "." are not.
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with a second index and accepted only once a digit follows:
        // "2e+3" takes four characters, but "2em" gives 2 and takes one, leaving "em" to the
        // caller.
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < n && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            i = j;
        }
    }
    const double v = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    if (used)
        *used = i;
    // A number too large for a double, such as "1e999", reads as 0, yet used still reports its
    // five characters. That tells it apart from a text with no number.
    return std::isfinite(v) ? v : 0;
}

std::string trim_separators(const std::string& text)
{
    const char* seps = "\t\n\r :=";
    const auto b = text.find_first_not_of(seps);
    // A text of separators alone must leave here, since substr throws when it starts at npos.
    // Separators inside the text stay: " a = b:" becomes "a = b".
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(seps) - b + 1);
}

std::string format_real(double value, int decimals, double largest)
{
    if (!std::isfinite(value))
        return "0";
    // Formatting the magnitude and putting the sign in front makes both signs round alike.
    if (value < 0)
        return "-" + format_real(-value, decimals, largest);
    if (value > largest)
        value = 0;
    // With at most six decimals the power stays within 1000000.
    if (decimals < 0 || decimals > 6)
        decimals = 0;
    long long power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    // Works in whole units of the last decimal. Adding slightly less than a half sends exact
    // halves down: with two decimals 0.125 gives 12.999999 and so 12, while 0.126 gives 13. The
    // scaled value has to fit a long long.
    const auto n = static_cast<long long>(value * double(power) + 0.499999);
    std::string out = std::to_string(n / power);
    const long long rest = n % power;
    // A whole number leaves before the zeros are trimmed, or "10" would end as "1". Past this
    // point some decimal is not zero, so the trimming stops before it reaches the point.
    if (rest == 0)
        return out;
    out += '.';
    // The extra tenth of a unit keeps binary rounding from dropping a digit. For 29 of 100, f
    // starts at 0.291 and yields 2, then 9; starting from 0.29 the second step could fall just
    // under 9 and yield 8.
    double f = (double(rest) + 0.1) / double(power);
    for (int i = 0; i < decimals; ++i) {
        f *= 10;
        const int digit = static_cast<int>(f);
        out += char('0' + digit);
        f -= digit;
    }
    while (out.back() == '0')
        out.pop_back();
    return out;
}

std::string format_fixed_trimmed(double value)
{
    char buf[100];
    std::snprintf(buf, sizeof buf, "%.4f", std::isfinite(value) ? value : 0.0);
    std::string out = buf;
    // Zeros are trimmed only when there is a point, as they would otherwise be part of the whole
    // number. "2.5000" becomes "2.5"; "3.0000" first becomes "3." and then loses the point too.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}
