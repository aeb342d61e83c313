#pragma once
// Inch values written as a whole number and a reduced binary fraction, the hooks that
// grade, ruler, rule and digitizer values pass between the stored and the shown value,
// and the arc through three points used by the grading tools.

#include <string>
#include <utility>

#include "patrona/grading/LengthUnits.h"

// Reads bin_digits of the [Units] section into LengthUnits().BinaryDigits; an unreadable
// value keeps the default and one out of range is brought to the nearest of 0 and 6.
void LoadBinaryDigits(const std::string& settingsFile);

// The inch value as text: "  3 " (whole), "2.1/4" (whole and fraction), "  1/4" or
// " -1/4" (fraction alone), rounded to the nearest 1 / 2^BinaryDigits. A value that is
// not a finite number, or too large to round, is written as a plain number.
std::string FormatInchFraction(double inches);
std::pair<std::string, std::string> FormatInchFractionPair(double a, double b);

// Applied to a value before it is formatted for display and after a shown value is
// parsed. Displayed values are the stored ones.
double ValueToDisplayUnits(double value);
double ValueFromDisplayUnits(double value);

// Signed radius of the circle through A, P and B: positive when P lies left of A->B, 0
// when the three are in line. majorArc becomes 1 when the angle at P is at most a right
// angle (P is on the larger arc); P is then moved to the point of that arc farthest from
// the chord. Otherwise majorArc is 0 and P stays.
double ArcThroughPoint(double ax, double ay, double& px, double& py, double bx, double by, int& majorArc);

// A number at the start of a text, with a fraction unless noFractions: "3.1/4" reads as
// 3 1/4, "1/4" as 0.25; a missing or zero denominator leaves the plain number. used is
// the number of characters read (0 when the text starts with no number).
double ParseNumberWithFraction(const char* text, bool noFractions, int* used);
// Every decimal inch number of a text rewritten as an inch fraction; the rest is kept.
std::string InchDecimalsToFractions(const std::string& text);
