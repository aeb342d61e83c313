/*
 * Converts centimetres to text in the user's unit and back, in two families that share the
 * settings of LengthUnits() but not their text forms. FormatLength and ParseLength resolve the
 * unit, pass the value through the display hooks and scale it by the centimetres per unit. The
 * spin functions first turn the settings into a mode and scale by that, without the hooks. The
 * spin step is kept as a bare number, so its length follows the unit current at each call. A
 * document reset brings the settings, the grade steps and the spin step back to their starting
 * state.
 */
#include "patrona/grading/LengthUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "patrona/grading/InchFractions.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/StateReset.h"

CGradeSteps& GradeSteps()
{
    static CGradeSteps state;
    return state;
}

namespace {

constexpr double CmPerInch = 2.54;

// The spin step as a number in the unit; 0 until first read.
double& SpinStepLength()
{
    static double length = 0.0;
    return length;
}
constexpr const char* AppSection = "Patrona";  // the application title

int UnitOf(int unit)
{
    if (unit < 0)
        unit = LengthUnits().linear;
    return unit == 1 || unit == 3 ? unit : 2;
}

double CmPerUnit(int unit)
{
    switch (unit) {
    case 1: return 0.1;
    case 3: return CmPerInch;
    default: return 1.0;
    }
}

// A plain decimal number filling the whole text; a comma counts as the decimal point.
bool ReadNumber(const std::string& text, double& out) { return platform::ReadDecimal(text, out, true); }

// An optionally signed whole number filling the whole text.
bool ReadWhole(const std::string& text, long long& out)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::string digits = text.substr(first, last - first + 1);
    const size_t start = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
    // At most 12 characters, sign included, keeps the number far inside the 64-bit range, so atoll
    // cannot overflow; a lone sign is refused because no digit follows it.
    if (start == digits.size() || digits.size() > 12 ||
        digits.find_first_not_of("0123456789", start) != std::string::npos)
        return false;
    out = std::atoll(digits.c_str());
    return true;
}

// "n/d" (any non-zero denominator) or "w.n/d" (also "w n/d"; n >= 0, d >= 1, the fraction
// taking the sign of w).
bool ReadFraction(const std::string& text, double& out)
{
    const auto slash = text.find('/');
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos)
        return false;
    long long den = 0;
    if (!ReadWhole(text.substr(slash + 1), den))
        return false;
    std::string head = text.substr(0, slash);
    head.erase(head.find_last_not_of(" \t") + 1);
    const auto begin = head.find_first_not_of(" \t");
    const auto split = head.find_last_of(". \t");
    long long whole = 0;
    long long num = 0;
    // No separator between the digits means a plain n/d. Leading blanks also count as separators
    // for find_last_of, so begin > split sorts out a text such as "  1/4", which has nothing
    // before its last blank.
    if (split == std::string::npos || begin == std::string::npos || begin > split) {
        if (!ReadWhole(head, num) || den == 0)
            return false;
        out = static_cast<double>(num) / static_cast<double>(den);
        return true;
    }
    if (!ReadWhole(head.substr(0, split), whole) || !ReadWhole(head.substr(split + 1), num) || num < 0 ||
        den < 1)
        return false;
    const double fraction = static_cast<double>(num) / static_cast<double>(den);
    // The sign is looked up in the text as well, because "-0" reads as the whole number 0:
    // "-0.1/4" has its minus before the split and gives -0.25.
    const bool negative = whole < 0 || head.find('-') < split;
    out = static_cast<double>(whole) + (negative ? -fraction : fraction);
    return true;
}

// Writes text into the buffer from *at on, never past its last character.
void Put(char* buffer, int& at, const char* text)
{
    for (; *text && at < FormatLengthChars - 1; ++text)
        buffer[at++] = *text;
    buffer[at] = 0;
}

// The largest scaled value whose digits the 64-bit integer holds exactly, with room in
// the buffer for the sign and the point.
constexpr double LargestScaled = 1.0e17;

}  // namespace

CLengthUnits& LengthUnits()
{
    static CLengthUnits units;
    return units;
}

void ResetLengthUnits()
{
    LengthUnits() = CLengthUnits{};
    // Zero marks the step as unread, so the next GetSpinStep takes it from the settings file
    // again.
    SpinStepLength() = 0.0;
    GradeSteps() = {};
}
VELMORA_STATE_RESET(Document, ResetLengthUnits);

void FormatLength(char* buffer, double cm, int unit, int area)
{
    unit = UnitOf(unit);
    double value = ValueToDisplayUnits(cm) / CmPerUnit(unit);
    if (area)
        value /= CmPerUnit(unit);
    int at = 0;
    buffer[0] = 0;
    if (unit == 3 && !LengthUnits().decimalInch) {
        // Short texts: the string keeps them in place, so nothing is allocated.
        const std::string text = FormatInchFraction(value);
        const auto first = text.find_first_not_of(' ');
        Put(buffer, at, first == std::string::npos ? "" : text.c_str() + first);
        return;
    }
    const int decimals = std::clamp(LengthUnits().decimals, 0, 6);
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const double magnitude = std::fabs(value);
    // Tested before the cast to an integer below, which is undefined for a value out of range or
    // not a number. Ten significant digits in %g form fit the buffer even with a sign and a
    // three-digit exponent.
    if (!std::isfinite(value) || magnitude * static_cast<double>(scale) >= LargestScaled) {
        std::snprintf(buffer, FormatLengthChars, "%.*g", 10, value);
        return;
    }
    // Rounded half away from zero to the decimals, then written with integer digits.
    const auto n = static_cast<unsigned long long>((magnitude + 0.5 / static_cast<double>(scale)) *
                                                   static_cast<double>(scale));
    char digits[FormatLengthChars];
    if (value < 0 && n != 0)
        Put(buffer, at, "-");
    std::snprintf(digits, sizeof digits, "%llu", n / static_cast<unsigned long long>(scale));
    Put(buffer, at, digits);
    unsigned long long fraction = n % static_cast<unsigned long long>(scale);
    if (decimals > 0 && fraction != 0) {
        int shown = decimals;
        // Trailing zeros go and the width shrinks with them, while %0* keeps the leading ones:
        // with 2 decimals 7.5 has the fraction 50, shown as ".5", and 7.05 has 5, shown as ".05".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --shown;
        }
        std::snprintf(digits, sizeof digits, ".%0*llu", shown, fraction);
        Put(buffer, at, digits);
    }
}

std::string FormatLength(double cm, int unit, int area)
{
    char buffer[FormatLengthChars];
    FormatLength(buffer, cm, unit, area);
    return buffer;
}

int ParseLength(const std::string& text, double* cm, int unit)
{
    unit = UnitOf(unit);
    if (text.find_first_not_of(" \t") == std::string::npos)
        return 0;
    // The decimal reading comes first and must fill the whole text, so "2.1" is a decimal while
    // "2.1/4" fails it and goes on to the fraction. The limit is a negated <= so that a NaN is
    // refused too.
    double value = 0;
    // A number past what any drawing holds is no length: in inches or scaled by a
    // later step it would leave the double range.
    if ((!ReadNumber(text, value) && !ReadFraction(text, value)) ||
        !(std::fabs(value) <= platform::kReaderNumberLimit)) {
        if (cm)
            *cm = 0;
        return 0;
    }
    if (cm)
        *cm = ValueFromDisplayUnits(value * CmPerUnit(unit));
    return 1;
}

double LengthDisplayStep()
{
    const int unit = UnitOf(-1);
    if (unit == 3 && !LengthUnits().decimalInch)
        return CmPerInch / double(1 << std::clamp(LengthUnits().BinaryDigits, 0, MaxBinaryDigits));
    return std::pow(10.0, -std::clamp(LengthUnits().decimals, 0, 6)) * CmPerUnit(unit);
}

// Works by changing the shared settings around one FormatLength call and then putting the whole
// copy back, so code running inside that call sees the temporary settings.
std::string FormatLengthAs(double cm, int decimalForm, int digits)
{
    const CLengthUnits kept = LengthUnits();
    LengthUnits().decimalInch = decimalForm;
    LengthUnits().decimals = digits;
    std::string text = FormatLength(cm);
    LengthUnits() = kept;
    return text;
}

int ParseInchFraction(const std::string& text, double& value) { return ReadFraction(text, value) ? 1 : 0; }

// ---- the spin edits' family ----------------------------------------------------------

int GetSpinUnitMode()
{
    switch (LengthUnits().linear) {
    case 3: return LengthUnits().decimalInch ? 0 : 1;
    case 1: return 3;
    default: return 2;
    }
}

int GetSpinDigits() { return GetSpinUnitMode() == 1 ? LengthUnits().BinaryDigits : LengthUnits().decimals; }

int RoundHalfAway(double x)
{
    constexpr double limit = 2147483647.0;
    const double r = x >= 0 ? std::floor(x + 0.5) : -std::floor(-x + 0.5);
    return static_cast<int>(std::clamp(r, -limit, limit));
}

namespace {
double SpinCmPerUnit(int mode)
{
    switch (mode) {
    case 0:
    case 1: return CmPerInch;
    case 3: return 0.1;
    default: return 1.0;
    }
}
}  // namespace

std::string FormatSpinLength(double cm)
{
    const int mode = GetSpinUnitMode();
    double value = cm / SpinCmPerUnit(mode);
    char text[64];
    if (mode == 1) {
        // A value a hair under a whole number is lifted onto it first; otherwise trunc would turn
        // 2.9999999999 into 2 and leave a fraction of almost 1.
        if (std::fabs(value - RoundHalfAway(value)) < 1e-9)
            value = RoundHalfAway(value);
        const int whole = static_cast<int>(std::clamp(std::trunc(value), -2147483647.0, 2147483647.0));
        double f = value - whole;
        int k = 0;
        // Each doubling adds one binary digit, and the loop stops at the first power of two that
        // makes the fraction whole: 2.375 leaves 0.375, then 0.75, 1.5 and 3, so the text is "2
        // 3/8". When the digits run out first the numerator is rounded: 2.3 with 2 digits gives
        // 1.2 and so "2 1/4".
        for (int i = 0; i < std::clamp(GetSpinDigits(), 0, MaxBinaryDigits); ++i) {
            f *= 2.0;
            ++k;
            if (std::fabs(f - RoundHalfAway(f)) <= 1e-9)
                break;
        }
        const int num = RoundHalfAway(std::fabs(f));
        if (num == 0)
            std::snprintf(text, sizeof text, "%d", whole);
        else
            std::snprintf(text, sizeof text, "%d %d/%d", whole, num, 1 << k);
        return text;
    }
    std::snprintf(text, sizeof text, "%lf", value);
    std::string out = text;
    const auto point = out.find('.');
    if (point != std::string::npos) {
        const int digits = std::clamp(GetSpinDigits(), 0, 6);
        // The six decimals printed are cut and not rounded, so 1.239 with 2 digits gives 1.23;
        // with 0 digits the point goes as well.
        out.erase(digits == 0 ? point : std::min(out.size(), point + 1 + static_cast<size_t>(digits)));
    }
    return out;
}

int ParseSpinLength(const std::string& text, double& cm)
{
    if (text.find_first_not_of(" \t") == std::string::npos)
        return 0;
    const int mode = GetSpinUnitMode();
    if (mode == 1) {
        int whole = 0;
        int num = 0;
        int den = 0;
        double inches = 0.0;
        bool read = false;
        if (text.find(' ') != std::string::npos &&
            std::sscanf(text.c_str(), "%d %d/%d", &whole, &num, &den) == 3 && num >= 0 && den >= 1) {
            const double fraction = static_cast<double>(num) / den;
            // The fraction moves away from zero with the whole number: "-2 1/4" is -2.25 and not
            // -1.75.
            inches = whole < 0 ? whole - fraction : whole + fraction;
            read = true;
        } else if (text.find('/') == std::string::npos) {
            read = std::sscanf(text.c_str(), "%d", &whole) == 1;
            inches = whole;
        } else if (std::sscanf(text.c_str(), "%d/%d", &num, &den) == 2 && num >= 0 && den >= 1) {
            inches = static_cast<double>(num) / den;
            read = true;
        }
        if (!read)
            return 0;
        cm = inches * CmPerInch;
        return 1;
    }
    double value = 0.0;
    if (std::sscanf(text.c_str(), "%lf", &value) != 1 || !std::isfinite(value))
        return 0;
    cm = value * SpinCmPerUnit(mode);
    return 1;
}

double GetSpinStep()
{
    const double perUnit = SpinCmPerUnit(GetSpinUnitMode());
    if (SpinStepLength() == 0.0) {
        const std::string setting =
            platform::GetProfileString(platform::kVelmoraIni, AppSection, "SpinStep", "1", 63);
        double cm = 0.0;
        // The length is divided back into a number of the unit, so 0.5 read while in cm counts as
        // 0.5 inch, or 1.27 cm, after a change to inches. An unreadable or zero setting becomes 1,
        // because a kept 0 would mean unread and the file would be read at every call.
        SpinStepLength() = ParseSpinLength(setting, cm) && cm != 0.0 ? cm / perUnit : 1.0;
    }
    return SpinStepLength() * perUnit;
}

void SetSpinStep(double number) { SpinStepLength() = number; }

void ReplaceChar(std::string& text, char from, char to, int length)
{
    const size_t end = length < 0 ? text.size() : std::min(text.size(), static_cast<size_t>(length));
    std::replace(text.begin(), text.begin() + static_cast<long>(end), from, to);
}

void CopyTrimmedText(const std::string& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    // The text is cut to the window before it is trimmed, so leading blanks use up room: "
    // abcdef" into a buffer of 5 gives "ab". The window also bounds n to size - 1, which leaves
    // place for the terminating zero.
    const std::string window = text.substr(0, static_cast<size_t>(size - 1));
    const auto first = window.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return;
    const auto last = window.find_last_not_of(" \t\r\n");
    const size_t n = last - first + 1;
    window.copy(buffer, n, first);
    buffer[n] = 0;
}
