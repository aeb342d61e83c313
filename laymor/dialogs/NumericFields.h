// How the marker program's classic dialogs read and show numbers in their edit fields: a
// whole number, a real number, and a value shown back as a plain number, a length in the
// working linear unit or an area in the working area unit with the decimals the unit needs.
#pragma once

#include <string>

#include "platform/ui.h"

namespace laymor {

// The item's text (at most 29 characters) as a base-10 whole number, leading blanks
// allowed. Empty: 0 with ok 0. A negative value where negatives are not allowed: its
// magnitude with ok 0. Otherwise ok is 1 exactly when only blanks follow the number; the
// value read is returned either way. ok may be null.
int ReadIntField(platform::Window& dialog, int item, int* ok, bool allowNegative);
// The item's text (at most 31 characters) as a real number, taken as typed (a length
// field's caller converts by GetLinearUnitFactor). 1 with the value when the text is a
// number with at most blanks after it; 0 with value 0 when it is empty, only blanks and
// tabs, or a number followed by anything else ("1.5x").
int ReadRealField(platform::Window& dialog, int item, double* value);

enum MeasureKind : int { MeasureArea = 0, MeasureLength = 1, MeasurePlain = -1 };
// The text ShowMeasureInField writes: kind < 0 a plain number, > 0 a length in cm shown
// in the working linear unit, 0 an area in cm² shown in the working area unit; empty for
// a value that rounds to 0, a whole number without decimals, else without trailing zeros.
std::string MeasureText(double value, int kind);
void ShowMeasureInField(platform::Window& dialog, double value, int item, int kind);
// A length as ShowMeasureInField shows it, but "0" rather than an empty field for a value
// that counts (a stripe position on a family that is there).
void ShowLengthOrZero(platform::Window& dialog, double value, int item, bool counts);

// Enables or greys an item of a dialog (nothing when the dialog has no such item).
void EnableDialogItem(platform::Window& dialog, int item, bool on);

// Hexadecimal digits as a number; any other character shifts in a zero digit.
int HexTextToInt(const char* text);

}  // namespace laymor
