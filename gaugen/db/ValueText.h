// Standard values as the grid shows and takes them: in the display unit, or in inches with a
// binary fraction ("12,3/8").
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gaugen {

// The units of the grid: a unit code 0-5, whether inches are shown as fractions, and the
// fraction's step 1/2^fractionExp.
struct ValueUnits {
    int code = 1;
    bool fractions = false;
    int fractionExp = 2;
    int decimals = 2;
};

// A value in the unit (centimetres divided by the unit's factor) as text.
std::string ValueText(double inUnit, const ValueUnits& units);
// Centimetres from a text typed in the unit: a plain decimal number ("36.5" or "36,5"), and
// in fractional inches also "12 3/8", "12,3/8" or "3/8". None for anything else: words,
// signs, exponents, "nan", a fraction over 0, a value beyond 100 metres.
std::optional<double> CentimetresFromText(std::string_view text, const ValueUnits& units);

}  // namespace gaugen
