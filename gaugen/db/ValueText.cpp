/*
 * Turns a length into the text of a grid cell and typed text back into centimetres. UnitFactor
 * links the two: a value in the unit times the factor is centimetres. Parsing runs from Trimmed to
 * Plain or Fraction, and a failure at any step travels up as nullopt, so the caller gets a number
 * read from the whole text or nothing.
 */
#include "gaugen/db/ValueText.h"

#include <cmath>
#include <cstdio>

#include "datrix/Units.h"
#include "gaugen/db/MeasureDatabase.h"

namespace gaugen {

namespace {

// No body measure comes near it; it keeps typing slips ("1e999" has no place anyway).
constexpr double kLongestCentimetres = 10000.0;

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Digits with at most one decimal point ('.' or ','), when `point` allows it.
std::optional<double> Plain(std::string_view s, bool point)
{
    if (s.empty())
        return std::nullopt;
    // A scale of 0 means no point has been seen yet. For "36.5" whole goes 3, 36, then the point
    // sets scale to 0.1 and 5 * 0.1 makes it 36.5. A second point finds scale set and is refused.
    // A comma is a decimal point too, so "1,234" reads as 1.234.
    double whole = 0.0, scale = 0.0;
    bool digits = false;
    for (const char c : s) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0.0)
                whole = whole * 10.0 + (c - '0');
            else {
                whole += (c - '0') * scale;
                scale /= 10.0;
            }
        } else if (point && (c == '.' || c == ',') && scale == 0.0) {
            scale = 0.1;
        } else {
            return std::nullopt;
        }
    }
    // A point alone has no digits. The bound is a rough one, taken before the unit is applied; it
    // also stops digit runs that overflow to infinity.
    if (!digits || whole > kLongestCentimetres * 10.0)
        return std::nullopt;
    return whole;
}

std::optional<double> Fraction(std::string_view s)
{
    const std::size_t slash = s.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto n = Plain(s.substr(0, slash), false), d = Plain(s.substr(slash + 1), false);
    if (!n || !d || *d == 0.0)
        return std::nullopt;
    return *n / *d;
}

}  // namespace

std::string ValueText(double inUnit, const ValueUnits& units)
{
    if (units.code == CUnitInputOutput::kInches && units.fractions) {
        CUnitInputOutput io;
        io.SetUnit(CUnitInputOutput::kInches);
        io.SetFractionExp(units.fractionExp);
        const CGenString text = io.DoubleToString(inUnit * UnitFactor(units.code));
        // The view points into text, so it is copied out before text goes out of scope.
        const std::string_view s = Trimmed(static_cast<char*>(text) ? static_cast<char*>(text) : "");
        return std::string(s);
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", inUnit);
    return buffer;
}

std::optional<double> CentimetresFromText(std::string_view text, const ValueUnits& units)
{
    const std::string_view s = Trimmed(text);
    std::optional<double> value;
    if (units.code == CUnitInputOutput::kInches && units.fractions && s.find('/') != std::string_view::npos) {
        // "w n/d", "w,n/d" or "n/d"
        const std::size_t gap = s.find_first_of(" ,");
        if (gap == std::string_view::npos)
            value = Fraction(s);
        else {
            const auto whole = Plain(s.substr(0, gap), false);
            const auto part = Fraction(Trimmed(s.substr(gap + 1)));
            if (whole && part)
                value = *whole + *part;
        }
    } else {
        value = Plain(s, true);
    }
    if (!value)
        return std::nullopt;
    const double cm = *value * UnitFactor(units.code);
    // Checked after the conversion, so the limit is the same length in whichever unit was typed.
    if (!std::isfinite(cm) || cm > kLongestCentimetres)
        return std::nullopt;
    return cm;
}

}  // namespace gaugen
