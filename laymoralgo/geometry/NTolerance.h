#pragma once
// Comparisons with the engine's one absolute tolerance (0.001, whatever the unit),
// snapping to whole numbers, and the corner angle between two edge directions.

inline constexpr double kTol = 0.001;

int TolEqual(double a, double b);     // -0.001 < a - b < 0.001
int TolNotAbove(double a, double b);  // a < b + 0.001
int TolBelow(double a, double b);     // a < b - 0.001
int TolDiffer(double a, double b);    // |a - b| > 0.001, or either is not a number
double TolSnapInt(double x);
int AngleQuadrant(double a);
// Interior angle (radians) of a counter-clockwise corner from the incoming to the
// outgoing edge direction; a spike gives 2 pi.
double CornerAngle(double in, double out);
