#include "patrona/grading/LengthUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "patrona/grading/InchFractions.h"

namespace {

constexpr double CmPerInch = 2.54;

CLengthUnits units;

int UnitOf(int unit) { return unit >= 1 && unit <= 3 ? unit : units.linear; }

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

// "w.n/d", "w n/d" or "n/d" (the sign of w or n applies to the whole).
bool ReadFraction(const std::string& text, double& out)
{
    const auto slash = text.find('/');
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos)
        return false;
    double den = 0;
    if (!ReadNumber(text.substr(slash + 1), den) || den == 0)
        return false;
    std::string head = text.substr(0, slash);
    head.erase(head.find_last_not_of(" \t") + 1);
    auto split = head.find_last_of(". \t");
    double whole = 0, num = 0;
    if (split == std::string::npos || head.find_first_not_of(" \t") > split) {
        if (!ReadNumber(head, num))
            return false;
    } else if (!ReadNumber(head.substr(0, split), whole) || !ReadNumber(head.substr(split + 1), num) || num < 0) {
        return false;
    }
    const bool negative = head.find('-') != std::string::npos;
    out = std::fabs(whole) + std::fabs(num) / std::fabs(den);
    if (negative)
        out = -out;
    return std::isfinite(out);
}

}  // namespace

CLengthUnits& LengthUnits() { return units; }

void ResetLengthUnits() { units = CLengthUnits{}; }

std::string FormatLength(double cm, int unit)
{
    unit = UnitOf(unit);
    const double value = ValueToDisplayUnits(cm) / CmPerUnit(unit);
    if (unit == 3 && !units.decimalInch)
        return FormatInchFraction(value);
    char buffer[64];
    const int decimals = std::clamp(units.decimals, 0, 6);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // "-0.00" reads as 0 and is shown so.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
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
