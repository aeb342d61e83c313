#pragma once
// Lengths as the user reads and types them: centimetres held, shown in the current
// linear unit (mm, cm or inch) with its decimals, or as binary inch fractions while
// decimal inches are off.

#include <string>

#include "misc/UnitLength.h"

// Binary digits of the inch fractions (0 to 6): the denominator is 2 to that power.
constexpr int DefaultBinaryDigits = 6;
constexpr int MaxBinaryDigits = 6;

struct CLengthUnits {
    int linear = 2;       // 1 mm, 2 cm, 3 inch
    int decimals = 2;     // decimal digits shown
    int decimalInch = 1;  // 0: inches as binary fractions
    int BinaryDigits = DefaultBinaryDigits;
};
CLengthUnits& LengthUnits();
void ResetLengthUnits();

struct CGradeSteps {
    // The fine and coarse steps of the grade value arrows (cm in mm and cm, inches in
    // inches): the smallest shown decimal and ten times it, or the finest binary fraction
    // and eight times it. Set by the units dialog.
    double GradeStepFine = 0.01;
    double GradeStepCoarse = 0.1;
};
CGradeSteps& GradeSteps();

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
// In the current unit with the decimal form (0: inches as fractions) and the number of
// decimals given for this call alone; the settings are as before afterwards.
std::string FormatLengthAs(double cm, int decimalForm, int digits);
// Reads a length written in the unit into cm: 1 when read; blank text answers 0 and
// leaves cm alone; any other unreadable text answers 0 with cm 0. A decimal comma is
// accepted, and fractions "3/8", "2.1/4" (also "2 1/4").
int ParseLength(const std::string& text, double* cm, int unit = -1);
// The smallest step the current unit shows, in cm.
double LengthDisplayStep();

// "n/d" or "w.n/d" (also "w n/d") into a number: 1 when read.
int ParseInchFraction(const std::string& text, double& value);

// The spin edits' family. Spin unit modes: 0 decimal inches, 1 inch fractions, 2 cm,
// 3 mm. Fractions are written "w n/d" with a blank and are not reduced beyond the
// first power of two that holds them.
int GetSpinUnitMode();
// Binary digits in mode 1, decimals otherwise.
int GetSpinDigits();
// To the nearest integer, halves away from zero (clamped to the int range).
int RoundHalfAway(double x);
std::string FormatSpinLength(double cm);
// 1 and cm when the text is a length in the spin unit; 0 otherwise (cm unchanged).
int ParseSpinLength(const std::string& text, double& cm);
// The spin step in cm: the setting SpinStep (default 1, in the unit current when first
// read) kept as a number in the unit, converted with the unit current now.
double GetSpinStep();
// Replaces the kept step by a number in the current unit.
void SetSpinStep(double number);

// Every `from` turned into `to` in the first `length` characters (all when negative).
void ReplaceChar(std::string& text, char from, char to, int length = -1);
// The first size - 1 characters of the text without the blanks, tabs, carriage returns
// and line feeds round them, into a buffer of size characters (empty when size <= 0).
void CopyTrimmedText(const std::string& text, char* buffer, int size);
