#pragma once
// Signs of the orientation and in-circle determinants, exact for any double input: a fast
// floating-point value where its error bound decides, else the determinant summed without
// rounding error as a floating-point expansion.

namespace drapix {

// > 0 when c lies left of a->b (a, b, c counter-clockwise), < 0 right, 0 on the line.
int OrientSign(double ax, double ay, double bx, double by, double cx, double cy);

// > 0 when d lies inside the circle through a, b, c (taken counter-clockwise), < 0 outside,
// 0 on it.
int InCircleSign(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

}  // namespace drapix
