#pragma once
// Plane vector helpers, the internal bounding box and the tolerance conventions
// shared by the whole segment layer.
//
// Conventions: tolerances are absolute lengths passed by the caller; two points are
// the same point when PointsEqual holds (a square box, not a circle); a length or a
// denominator below GeomZeroLength counts as zero; +1 is the left of the direction
// of travel (counter-clockwise side with y up).

#include <cmath>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/shared/PlaneRect.h"
#include "geomcore/shared/PlaneVector.h"
#include "geomcore/kernel/InterfaceRecords.h"

inline constexpr double GeomTwoPi = 6.283185307179586;
inline constexpr double GeomPi = 3.141592653589793;
inline constexpr double GeomZeroLength = 1e-12;

// The arithmetic itself (+, -, scale, Dot, Cross, SquaredLength) is the point record's
// (InterfacePoint.h); these are the kernel's names over it.
inline InterfacePoint AddVectors(const InterfacePoint& u, const InterfacePoint& v) { return u + v; }
inline InterfacePoint AddPoints(const InterfacePoint& u, const InterfacePoint& v) { return u + v; }
inline InterfacePoint SubtractVectors(const InterfacePoint& u, const InterfacePoint& v) { return u - v; }

inline InterfacePoint ScaleVector(double k, InterfacePoint v) { return k * v; }
// Inline, as the next two: every offset piece and every contact test asks them.
inline double VectorLength(const InterfacePoint& v) { return std::sqrt(SquaredLength(v)); }
// Only an exact zero vector has no direction: squares that underflow or overflow
// fall back to hypot.
inline double SafeVectorLength(const InterfacePoint& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y);
    if ((len == 0.0 || std::isinf(len)) && std::isfinite(v.x) && std::isfinite(v.y))
        return std::hypot(v.x, v.y);
    return len;
}
// (0, 0) for an exact zero vector. Each component divided separately: a reciprocal
// would round differently.
inline InterfacePoint UnitVector(const InterfacePoint& v)
{
    const double len = SafeVectorLength(v);
    if (len == 0.0)
        return {0.0, 0.0};
    return {v.x / len, v.y / len};
}
InterfacePoint UnitNormal(const InterfacePoint& v);          // left normal, unit; (0, 0) for zero
InterfacePoint PerpendicularLeft(const InterfacePoint& v);   // (-y, x)
InterfacePoint PerpendicularRight(const InterfacePoint& v);  // (y, -x)
inline InterfacePoint NegateVector(const InterfacePoint& v) { return -v; }
double VectorAngle(const InterfacePoint& v);  // atan2, 0 for the zero vector
double DirectionAngle(InterfacePoint& v);     // [0, 2pi); leaves v unit; zero vector: AlgoException 6
inline bool PointsWithinDistance(const InterfacePoint& a, const InterfacePoint& b, double tol)
{
    return VectorLength(a - b) <= tol;
}
// Inline: loading and the sweep ask it for every vertex.
inline bool PointsEqual(const InterfacePoint& a, const InterfacePoint& b, double tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}
[[noreturn]] void ThrowAlgoException(int code);

// Internal box on the one rectangle core (xmin, xmax, ymin, ymax); note the field order
// differs from InterfaceBoundBox. A new box is empty.
struct GeomBoundBox : PlaneRect<GeomBoundBox> {
    GeomBoundBox() : PlaneRect(1e30, 1e30, -1e30, -1e30) {}
    GeomBoundBox(const GeomBoundBox&) = default;
    GeomBoundBox& operator=(const GeomBoundBox&) = default;

    bool IsEmpty() const { return xmin > xmax || ymin > ymax; }
    void SetEmpty() { *this = GeomBoundBox(); }
    void SetFromCoordinates(double x1, double y1, double x2, double y2);
    void SetFromPoints(const InterfacePoint& p1, const InterfacePoint& p2);
    void Unite(const GeomBoundBox& other) { ResizeRect(other); }
    // Only for a box that already spans a point: grows one side per axis.
    void Extend(double x, double y);
    void Extend(const InterfacePoint& p) { Extend(p.x, p.y); }
    void Inflate(double d);
    bool Contains(const GeomBoundBox& other, double d) const;  // this inside other widened by d
    bool ContainsPoint(const InterfacePoint& p, double d) const;
    static bool Overlaps(const GeomBoundBox& b1, const GeomBoundBox& b2, double d);

    InterfaceBoundBox ToInterface() const { return {xmin, ymin, xmax, ymax}; }
    static GeomBoundBox FromInterface(const InterfaceBoundBox& b);
};

// Inline: the sweep's crossing tests build and compare boxes of lines this way for
// every pair of neighbours.
inline void GeomBoundBox::SetFromCoordinates(double x1, double y1, double x2, double y2)
{
    if (x1 < x2) {
        xmin = x1;
        xmax = x2;
    } else {
        xmin = x2;
        xmax = x1;
    }
    if (y1 < y2) {
        ymin = y1;
        ymax = y2;
    } else {
        ymin = y2;
        ymax = y1;
    }
}

inline void GeomBoundBox::SetFromPoints(const InterfacePoint& p1, const InterfacePoint& p2)
{
    SetFromCoordinates(p1.x, p1.y, p2.x, p2.y);
}

inline bool GeomBoundBox::Overlaps(const GeomBoundBox& b1, const GeomBoundBox& b2, double d)
{
    return !(b1.xmin - d >= b2.xmax || b1.ymin - d >= b2.ymax || b2.xmin - d >= b1.xmax ||
             b2.ymin - d >= b1.ymax);
}

bool Overlaps(const GeomBoundBox& b1, const GeomBoundBox& b2, double d);
