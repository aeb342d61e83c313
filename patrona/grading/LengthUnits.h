#pragma once
// Lengths as the user reads and types them: centimetres held, shown in the current
// linear unit (mm, cm or inch) with its decimals, or as binary inch fractions while
// decimal inches are off.

#include <string>

struct CLengthUnits {
    int linear = 2;         // 1 mm, 2 cm, 3 inch
    int decimals = 2;       // decimal digits shown
    int decimalInch = 1;    // 0: inches as binary fractions
};
CLengthUnits& LengthUnits();
void ResetLengthUnits();

// Units: 1 mm, 3 inch, any other cm; a negative unit is the current one.
// The longest text FormatLength writes, its terminating zero included.
constexpr int FormatLengthChars = 20;
// The length (cm) as text in the unit, written into a buffer of FormatLengthChars; an
// area (square cm) is converted twice. Decimals as set, without trailing zeros (nor a
// point with nothing after it); inches as binary fractions ("3.1/4", "2 ", "-1/4") while
// decimal inches are off. Allocates nothing.
void FormatLength(char* buffer, double cm, int unit, int area);
// The same as a string.
std::string FormatLength(double cm, int unit = -1, int area = 0);
// Reads a length written in the unit into cm: 1 when read; blank text answers 0 and
// leaves cm alone; any other unreadable text answers 0 with cm 0. A decimal comma is
// accepted, and fractions "3/8", "2.1/4" (also "2 1/4").
int ParseLength(const std::string& text, double* cm, int unit = -1);
// The smallest step the current unit shows, in cm.
double LengthDisplayStep();
