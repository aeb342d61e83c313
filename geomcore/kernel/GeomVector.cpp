/*
 * Supplies normals, direction angles and tolerance-aware box tests to the segment classes.
 */
#include "geomcore/kernel/GeomVector.h"

#include <algorithm>
#include <cmath>

InterfacePoint UnitNormal(const InterfacePoint& v)
{
    // (3, 4) has length 5 and gives (-0.8, 0.6).
    const double len = SafeVectorLength(v);
    if (len == 0.0)
        return {0.0, 0.0};
    return {-v.y / len, v.x / len};
}

InterfacePoint PerpendicularLeft(const InterfacePoint& v) { return {-v.y, v.x}; }

InterfacePoint PerpendicularRight(const InterfacePoint& v) { return {v.y, -v.x}; }

double VectorAngle(const InterfacePoint& v)
{
    // Unlike DirectionAngle, the result is signed: (0, -1) gives -pi/2.
    if (v.x == 0.0 && v.y == 0.0)
        return 0.0;
    return std::atan2(v.y, v.x);
}

double DirectionAngle(InterfacePoint& v)
{
    // The caller's vector is overwritten with its unit form, which the exact comparisons with 1
    // and -1 below rely on.
    const double len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len != 0.0) {
        v.x /= len;
        v.y /= len;
    }
    const double x = v.x;
    const double y = v.y;
    if (y == 1.0)
        return 1.570796326795;
    if (y == -1.0)
        return 4.712388980385;
    if (x == 1.0)
        return 0.0;
    if (x == -1.0)
        return GeomPi;
    // atan only covers -pi/2 to pi/2, so the quadrant picks the shift: (1, -1) gives -pi/4 + 2pi =
    // 7pi/4.
    if (y >= 0.0 && x > 0.0)
        return std::atan(y / x);
    if (y >= 0.0 && x < 0.0)
        return std::atan(y / x) + GeomPi;
    if (y <= 0.0 && x > 0.0)
        return std::atan(y / x) + GeomTwoPi;
    if (y <= 0.0 && x < 0.0)
        return std::atan(y / x) + GeomPi;
    // Reached by the zero vector, which matches no branch above.
    ThrowAlgoException(AlgoInvalidInput);
}

void ThrowAlgoException(int code) { throw static_cast<AlgoException>(code); }

void GeomBoundBox::Extend(double x, double y)
{
    // The else means one point moves one side per axis: on an empty box (5, 5) would set xmin but
    // leave xmax at -1e30.
    if (x < xmin)
        xmin = x;
    else if (x > xmax)
        xmax = x;
    if (y < ymin)
        ymin = y;
    else if (y > ymax)
        ymax = y;
}

void GeomBoundBox::Inflate(double d) { InflateRect(d); }

bool GeomBoundBox::Contains(const GeomBoundBox& other, double d) const
{
    // A positive d loosens the test and a negative one demands a margin.
    return xmin >= other.xmin - d && xmax <= other.xmax + d && ymin >= other.ymin - d &&
           ymax <= other.ymax + d;
}

bool GeomBoundBox::ContainsPoint(const InterfacePoint& p, double d) const
{
    return p.x >= xmin - d && p.x <= xmax + d && p.y >= ymin - d && p.y <= ymax + d;
}

GeomBoundBox GeomBoundBox::FromInterface(const InterfaceBoundBox& b)
{
    GeomBoundBox box;
    box.xmin = b.xmin;
    box.xmax = b.xmax;
    box.ymin = b.ymin;
    box.ymax = b.ymax;
    return box;
}

bool Overlaps(const GeomBoundBox& b1, const GeomBoundBox& b2, double d)
{
    // The comparison is strict: with d = 0, boxes that merely share an edge do not overlap.
    return GeomBoundBox::Overlaps(b1, b2, d);
}
