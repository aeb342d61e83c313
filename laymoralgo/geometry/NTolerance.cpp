/*
 * Compares numbers within 0.001, snaps near-whole values and measures the angle between two edge
 * directions. CornerAngle sorts both directions with AngleQuadrant to find where their difference
 * wraps at plus or minus pi.
 */
#include "laymoralgo/geometry/NTolerance.h"

#include <cmath>

namespace {
double QuadrantPi()
{
    static const double pi = 4 * std::atan(1.0);
    return pi;
}
double CornerPi()
{
    static const double pi = 4 * std::atan(1.0);
    return pi;
}
}  // namespace

int TolEqual(double a, double b)
{
    const double d = a - b;
    return -0.001 < d && d < 0.001;
}

int TolNotAbove(double a, double b) { return a < b + 0.001; }
int TolBelow(double a, double b) { return a < b - 0.001; }

int TolDiffer(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return 1;
    const double d = a - b;
    return d > 0.001 || d < -0.001;
}

double TolSnapInt(double x)
{
    const double i = std::trunc(x);
    if (TolEqual(i, x))
        return i;
    // trunc cuts towards zero, so either neighbour may be the near one: 2.9995 becomes 2 and snaps
    // up to 3, -2.9995 becomes -2 and snaps down to -3.
    if (TolEqual(i + 1, x))
        return i + 1;
    if (TolEqual(i - 1, x))
        return i - 1;
    return x;
}

int AngleQuadrant(double a)
{
    const double pi = QuadrantPi();
    if (0 <= a && a < pi / 2)
        return 1;
    if (pi / 2 <= a && a <= pi)
        return 2;
    if (-pi <= a && a < -pi / 2)
        return 3;
    if (-pi / 2 <= a && a < 0)
        return 4;
    // Reached by NaN and by angles outside [-pi, pi], such as 3 pi / 2.
    return 0;
}

double CornerAngle(double in, double out)
{
    const double pi = CornerPi();
    const double d = in - out;
    const int qi = AngleQuadrant(in), qo = AngleQuadrant(out);
    // Right while no wrap lies between the directions: in 0 and out pi / 2 give pi / 2.
    double r = pi + d;
    switch (qi) {
    case 1:
        if (qo == 3 && d > pi + 0.001)
            r = d - pi;
        break;
    case 2:
        // The wrap adds 2 pi to d, taken off here: in 3 pi / 4 and out -3 pi / 4 give pi / 2.
        if (qo == 3)
            r = d - pi;
        else if (qo == 4 && d > pi + 0.001)
            r = d - pi;
        break;
    case 3:
        if (qo == 1)
            r = out < pi + in - 0.001 ? pi + d : 3 * pi + d;
        else if (qo == 2)
            r = 3 * pi + d;
        break;
    case 4:
        if (qo == 2)
            r = out < pi + in - 0.001 ? pi + d : 3 * pi + d;
        break;
    default: break;
    }
    if (r < 0)
        r += 2 * pi;
    return r;
}
