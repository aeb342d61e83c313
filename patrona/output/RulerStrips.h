#pragma once
// The scales printed along the top and left edge of each printed area, so that a
// printout can be measured. They need no window and no view: the caller gives the
// strip's device rectangle and the values at its ends, already in display units
// (millimetres, centimetres or inches).

#include <string>

namespace platform {
class DC;
struct Rect;
}  // namespace platform

// a at the strip's left edge, b at its right edge.
void DrawHorzRulerStrip(platform::DC& dc, const platform::Rect& strip, double a, double b);
// a at the strip's bottom edge, b at its top edge.
void DrawVertRulerStrip(platform::DC& dc, const platform::Rect& strip, double a, double b);
// Nothing for b <= a or a strip thinner than 20 or shorter than 100 pixels.
void DrawRulerStrip(platform::DC& dc, const platform::Rect& strip, double a, double b, int horizontal);
// Whole numbers as they are ("12"), otherwise only the part after the whole number:
// ".25" in decimal units, "1/4" with inch fractions. 1 for a whole number, 0 otherwise.
int FormatRulerStripLabel(double v, std::string& text);
