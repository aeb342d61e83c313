// Unit names, display texts of lengths and areas, rounding and the system checks.
//
// Lengths arrive in centimetres and areas in square centimetres. Unit codes:
// 1 millimetre, 2 centimetre, 3 inch, 4 foot, 5 yard, 6 metre; any other code is
// named and converted as the centimetre. Area codes are the squares of the same.
// Every text function has a string form and a buffer form; the buffer form writes
// at most maximumLength - 1 characters and a terminating zero, and writes nothing
// at all when maximumLength is 0 or less.
#pragma once
#include <climits>
#include <cmath>
#include <string>

#include "misc/UnitLength.h"

// Nearest integer, halves away from zero. Results beyond the int range are
// clamped to INT_MIN / INT_MAX; NaN gives 0. Inline: drawing rounds every point it maps.
inline int roundReal(const double& value)
{
    if (std::isnan(value))
        return 0;
    // Within the int range the conversion truncates, as std::trunc would (and costs less
    // where the processor has no rounding instruction); the integral bounds are passed by the
    // value exactly when they are by its truncation.
    const double r = value > 0 ? value + 0.5 : value - 0.5;
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

std::string& getLinearUnitString(int unit, std::string& out, bool suffixName);
char* getLinearUnitString(int unit, char* buffer, int maximumLength, bool suffixName);

std::string& getSquareUnitString(int unit, std::string& out);
char* getSquareUnitString(int unit, char* buffer, int maximumLength);

std::string& showLinearString(double centimetres, int unit, std::string& out);
char* showLinearString(double centimetres, int unit, char* buffer, int maximumLength);

std::string& showAreaString(double squareCentimetres, int unit, std::string& out);
char* showAreaString(double squareCentimetres, int unit, char* buffer, int maximumLength);

// Metres and centimetres (units 1, 2, 6) or yards and inches (every other code).
std::string& showMultiUnitsString(double centimetres, int unit, std::string& out);
char* showMultiUnitsString(double centimetres, int unit, char* buffer, int maximumLength);

int IsWin32sExist();
int IsWin95();
int IsWinNT();
