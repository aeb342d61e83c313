#include "patrona/grading/LengthUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "patrona/grading/InchFractions.h"

namespace {

constexpr double CmPerInch = 2.54;

CLengthUnits units;

int UnitOf(int unit)
{
    if (unit < 0)
        unit = units.linear;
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
bool ReadNumber(std::string text, double& out)
{
    std::replace(text.begin(), text.end(), ',', '.');
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const char* begin = text.c_str() + first;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0' && std::isfinite(out);
}

// An optionally signed whole number filling the whole text.
bool ReadWhole(const std::string& text, long long& out)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::string digits = text.substr(first, last - first + 1);
    const size_t start = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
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

CLengthUnits& LengthUnits() { return units; }

void ResetLengthUnits() { units = CLengthUnits{}; }

void FormatLength(char* buffer, double cm, int unit, int area)
{
    unit = UnitOf(unit);
    double value = ValueToDisplayUnits(cm) / CmPerUnit(unit);
    if (area)
        value /= CmPerUnit(unit);
    int at = 0;
    buffer[0] = 0;
    if (unit == 3 && !units.decimalInch) {
        // Short texts: the string keeps them in place, so nothing is allocated.
        const std::string text = FormatInchFraction(value);
        const auto first = text.find_first_not_of(' ');
        Put(buffer, at, first == std::string::npos ? "" : text.c_str() + first);
        return;
    }
    const int decimals = std::clamp(units.decimals, 0, 6);
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const double magnitude = std::fabs(value);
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
    double value = 0;
    if (!ReadNumber(text, value) && !ReadFraction(text, value)) {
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
    if (unit == 3 && !units.decimalInch)
        return CmPerInch / double(1 << std::clamp(BinaryDigits, 0, MaxBinaryDigits));
    return std::pow(10.0, -std::clamp(units.decimals, 0, 6)) * CmPerUnit(unit);
}
