// The unit-aware fields of CLumDialog: lengths and areas shown and read in the
// dialog's working units, as decimal numbers or as inch-style binary fractions.
#include <algorithm>
#include "platform/text.h"
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "lumdialogs/LumDialog.h"
#include "lumdialogs/LumNumbers.h"
#include "lumdialogs/LumUnits.h"

namespace {

// The same limit serves both ways: lumGetItemReal cuts a field's text to it, and lumSetTextReal
// writes no more, so buffers need one character extra for the terminating zero.
constexpr std::size_t kRealTextMax = 31;  // characters of a real's field text
constexpr std::size_t kIntTextMax = 29;   // characters of an integer field read
constexpr std::size_t kUnitNameMax = 31;
constexpr std::size_t kFormatMax = 255;

bool IsBlankText(const char* s)
{
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t')
            return false;
    return true;
}

// Strips zeros only and keeps a decimal point, so the text must hold a nonzero decimal to stop at:
// 2.50 becomes 2.5.
void TrimZeros(std::string& s)
{
    while (!s.empty() && s.back() == '0')
        s.pop_back();
}

}  // namespace

// Centimetres or square centimetres per working unit. Reading a field multiplies by it and writing
// divides, so both directions must use the same kind.
double CLumDialog::Factor(int kind) const
{
    if (kind > 0)
        return UnitLengthCm(m_linearUnit);
    if (kind == 0)
        return UnitAreaCm2(m_areaUnit);
    return 1.0;
}

void CLumDialog::setWorkingUnits(int linearUnit, int areaUnit, int decimalMode, int decimals,
                                 int fractionExponent)
{
    m_linearUnit = linearUnit < 0 ? 2 : linearUnit;
    // Reads the linear unit just stored, so the order matters: with both arguments negative, both
    // units become 2.
    m_areaUnit = areaUnit < 0 ? m_linearUnit : areaUnit;
    m_decimalMode = decimalMode;
    m_decimals = decimals;
    m_fractionExponent = fractionExponent;
}

void CLumDialog::units_to_item(int itemId, int linear, const char* format)
{
    platform::Window* item = GetDlgItem(itemId);
    if (!item)
        return;
    std::string name;
    if (linear)
        getLinearUnitString(m_linearUnit, name, false);
    else
        getSquareUnitString(m_areaUnit, name);
    if (name.size() > kUnitNameMax)
        name.resize(kUnitNameMax);
    // Without a format the control's own text is the pattern, and the result then replaces it.
    std::string fmt = format ? std::string(format) : item->GetWindowText();
    if (fmt.size() > kFormatMax)
        fmt.resize(kFormatMax);
    std::string text = platform::FillPlaceholder(fmt, name);
    item->SetWindowText(text.empty() ? name : text);
}

// Returns the leading integer; ok becomes 1 only if nothing but white space follows it. "12 "
// gives 12 with ok 1, "12x" gives 12 with ok 0. A negative number that is not allowed comes back
// as its magnitude with ok still 0.
int CLumDialog::lumGetDlgItemInt(int itemId, int* ok, int allowNegative)
{
    if (ok)
        *ok = 0;
    std::string text = GetDlgItemText(itemId);
    if (text.size() > kIntTextMax)
        text.resize(kIntTextMax);
    if (text.empty())
        return 0;

    // The leading integer as strtol reads it, held to the int range (a 32-bit long).
    const char* s = text.c_str();
    const char* p = s;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    const char* end = s;  // no digits: nothing was converted
    long long v = 0;
    if (std::isdigit(static_cast<unsigned char>(*p))) {
        // Stops growing one past INT_MAX: a long row of digits cannot overflow, and INT_MIN can
        // still be formed by negation.
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            v = std::min(v * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
        end = p;
    }
    v = std::clamp(negative ? -v : v, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    int value = static_cast<int>(v);

    // -INT_MIN does not exist: it answers INT_MAX.
    if (value < 0 && !allowNegative)
        return value == INT_MIN ? INT_MAX : -value;
    if (ok) {
        while (*end && std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        *ok = *end == '\0' ? 1 : 0;
    }
    return value;
}

// Returns 0 only for null or blank text, leaving value untouched. Unreadable text returns 1 with
// value 0, so the result does not tell it from a typed zero. Commas are turned into points in the
// caller's buffer.
int CLumDialog::lumGetTextReal(char* text, double* value, int kind)
{
    if (!text || IsBlankText(text))
        return 0;
    double dummy = 0;
    if (!value)
        value = &dummy;
    std::replace(text, text + std::strlen(text), ',', '.');

    bool readable = false;
    double v = 0;
    if (std::strchr(text, '/')) {
        const char* p = text;
        if (std::strchr(text, '.')) {
            // "%d.%d/%d": whole, numerator, denominator.
            int whole = 0, numerator = 0, denominator = 0, count = 0;
            if (lumnum::ScanInt(p, whole)) {
                count = 1;
                if (*p == '.' && lumnum::ScanInt(++p, numerator)) {
                    count = 2;
                    if (*p == '/' && lumnum::ScanInt(++p, denominator))
                        count = 3;
                }
            }
            if (count == 1) {
                v = whole;
                readable = true;
            } else if (count == 3 && numerator >= 0 && denominator >= 1) {
                // The fraction takes the sign of the whole part: "-2.3/8" is -2 - 0.375 = -2.375.
                if (whole < 0)
                    numerator = -numerator;
                v = whole + double(numerator) / denominator;
                readable = true;
            }
        } else {
            // A fraction alone carries its sign in the numerator, as lumSetTextReal writes it when
            // the whole part is zero: -3/8 gives -0.375.
            int numerator = 0, denominator = 0;
            if (lumnum::ScanInt(p, numerator) && *p == '/' && lumnum::ScanInt(++p, denominator) &&
                denominator != 0) {
                v = double(numerator) / denominator;
                readable = true;
            }
        }
    } else {
        readable = platform::ReadDecimal(text, v);
    }

    if (!readable) {
        *value = 0;
        return 1;
    }
    *value = kind >= 0 ? v * Factor(kind) : v;
    return 1;
}

int CLumDialog::lumGetStrReal(std::string& text, double* value, int kind)
{
    // lumGetTextReal rewrites commas in place; the copy keeps the caller's string as it was.
    std::string copy = text;
    return lumGetTextReal(copy.data(), value, kind);
}

// Unlike lumGetTextReal, this zeroes value first, so an empty or blank field gives 0 along with
// the return value 0.
int CLumDialog::lumGetItemReal(int itemId, double* value, int kind)
{
    double dummy = 0;
    if (!value)
        value = &dummy;
    *value = 0;
    std::string text = GetDlgItemText(itemId);
    if (text.size() > kRealTextMax)
        text.resize(kRealTextMax);
    if (text.empty())
        return 0;
    return lumGetTextReal(text.data(), value, kind);
}

void CLumDialog::lumSetTextReal(char* buffer, double value, int kind)
{
    if (!buffer)
        return;
    const double factor = Factor(kind);
    const double v = value / factor;
    std::string text;

    // Values that cannot be shown as a count of steps in an int (beyond about two
    // thousand million steps) are written in general form, which reads back.
    auto tooLarge = [](double x) { return std::fabs(std::trunc(x)) >= double(INT_MAX) - 1.0; };

    if (!std::isfinite(v)) {
        text.clear();
    } else if (m_decimalMode) {
        // scale is always 10 to the power of precision. A negative kind keeps two decimals
        // whatever m_decimals says; for the others, an m_decimals outside 0 to 6 selects the
        // unit's own default.
        int scale = 100, precision = 2;
        if (kind < 0) {
            scale = 100;
            precision = 2;
        } else if (m_decimals >= 0 && m_decimals <= 6) {
            static constexpr int kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
            scale = kScales[m_decimals];
            precision = m_decimals;
        } else if (kind > 0) {
            if (m_linearUnit == 1)
                scale = 10, precision = 1;
            else if (m_linearUnit == 2)
                scale = 100, precision = 2;
            else
                scale = 10000, precision = 4;
        } else {
            if (m_areaUnit == 1)
                scale = 1, precision = 0;
            else if (m_areaUnit == 2)
                scale = 100, precision = 2;
            else
                scale = 100000, precision = 5;
        }
        const double scaled = v * scale;
        // Must come before the rounding, whose result has to fit an int.
        if (tooLarge(scaled)) {
            text = lumnum::FormatGeneral(v, 10);
        } else {
            const int count = roundReal(scaled);
            // Whole numbers are written without decimals and never reach TrimZeros, which would
            // turn 100 into 1 when precision is 0. With scale 100, 2.5 gives count 250, then
            // "2.50", then "2.5".
            if (count % scale == 0) {
                text = std::to_string(count / scale);
            } else {
                text = lumnum::FormatFixed(double(count) / scale, precision);
                TrimZeros(text);
            }
        }
    } else if (tooLarge(v)) {
        text = lumnum::FormatGeneral(v, 10);
    } else {
        // An exponent outside 0 to 4 falls back to sixteenths.
        const int e = (m_fractionExponent < 0 || m_fractionExponent > 4) ? 4 : m_fractionExponent;
        const int steps = 1 << e;
        const double wholePart = std::trunc(v);
        int whole = int(wholePart);
        // Rounds to the nearest step, halves away from zero, and carries a full unit into the
        // whole part. In sixteenths, 2.97 gives 15.52 + 0.5 = 16.02, so whole becomes 3 and the
        // numerator 0. The negative branch mirrors this.
        double r = (v - wholePart) * steps;
        if (r >= 0) {
            r += 0.5;
            if (r >= steps) {
                r -= steps;
                ++whole;
            }
        } else {
            r -= 0.5;
            if (r <= -steps) {
                r += steps;
                --whole;
            }
        }
        int numerator = int(std::fabs(std::trunc(r)));
        int denominator = steps;
        // The denominator is a power of two, so halving both reduces fully: 12/16 becomes 3/4. The
        // zero test keeps the loop from running forever.
        while (numerator != 0 && (numerator & 1) == 0) {
            numerator >>= 1;
            denominator >>= 1;
        }
        const std::string fraction = std::to_string(numerator) + "/" + std::to_string(denominator);
        // The point separates whole and fraction as lumGetTextReal expects: 2.375 becomes "2.3/8".
        // With whole at zero the sign would be lost, so it is taken from v.
        if (numerator == 0)
            text = "  " + std::to_string(whole) + " ";
        else if (whole != 0)
            text = std::to_string(whole) + "." + fraction;
        else
            text = (v >= 0 ? "  " : " -") + fraction;
    }

    const std::size_t n = std::min(text.size(), kRealTextMax);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void CLumDialog::lumSetItemReal(int itemId, double value, int kind)
{
    char buffer[kRealTextMax + 1];
    lumSetTextReal(buffer, value, kind);
    SetDlgItemText(itemId, buffer);
}
