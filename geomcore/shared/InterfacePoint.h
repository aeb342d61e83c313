#pragma once
// A point as the geometry library's interface passes it: two doubles, x then y, and the
// one arithmetic of plane points and vectors. The utility library's plane geometry takes
// points in the same record, and every other plane point of the suite is this record
// under its own name (Misc's Cpoint_type, the engine's NPos and NVec2, Laymor's CDoublePt),
// so each operation is written once and gives the same bits wherever it is asked.

#include <cmath>

#include "geomcore/shared/PlaneVector.h"

struct InterfacePoint {
    double x = 0.0;
    double y = 0.0;
};

// Component-wise arithmetic on points and vectors.
inline InterfacePoint operator+(const InterfacePoint& a, const InterfacePoint& b)
{
    return {a.x + b.x, a.y + b.y};
}
inline InterfacePoint operator-(const InterfacePoint& a, const InterfacePoint& b)
{
    return {a.x - b.x, a.y - b.y};
}
inline InterfacePoint operator-(const InterfacePoint& a) { return {-a.x, -a.y}; }
inline InterfacePoint operator*(double k, const InterfacePoint& v) { return {k * v.x, k * v.y}; }
inline InterfacePoint operator*(const InterfacePoint& v, double k) { return {k * v.x, k * v.y}; }
inline bool operator==(const InterfacePoint& a, const InterfacePoint& b) { return a.x == b.x && a.y == b.y; }

inline double Dot(const InterfacePoint& u, const InterfacePoint& v) { return Dot(u.x, u.y, v.x, v.y); }
// Positive when v turns counter-clockwise from u.
inline double Cross(const InterfacePoint& u, const InterfacePoint& v) { return Cross(u.x, u.y, v.x, v.y); }
// Cross(a - o, b - o): positive when o, a, b turn counter-clockwise.
inline double Cross(const InterfacePoint& o, const InterfacePoint& a, const InterfacePoint& b)
{
    return Cross(a.x - o.x, a.y - o.y, b.x - o.x, b.y - o.y);
}

inline double SquaredLength(const InterfacePoint& v) { return v.x * v.x + v.y * v.y; }

// Twice the signed area of a closed ring of points (any indexable run of them, the last
// joined to the first): positive when the ring runs counter-clockwise.
template <class Ring>
double TwiceSignedArea(const Ring& ring)
{
    double sum = 0;
    const auto n = ring.size();
    for (decltype(ring.size()) k = 0; k < n; ++k) {
        const InterfacePoint& a = ring[k];
        const InterfacePoint& b = ring[(k + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}
// A hypotenuse: no square overflows or underflows on the way.
inline double Length(const InterfacePoint& v) { return std::hypot(v.x, v.y); }
inline double Distance(const InterfacePoint& a, const InterfacePoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}
inline double SquaredDistance(const InterfacePoint& a, const InterfacePoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// The point of the segment a-b nearest p: a + t (b - a), the projection's t held to
// [0, 1]; a itself for a segment of no length.
inline InterfacePoint SegmentFoot(const InterfacePoint& p, const InterfacePoint& a, const InterfacePoint& b)
{
    const InterfacePoint d = b - a;
    const double l2 = SquaredLength(d);
    double t = l2 > 0.0 ? Dot(p - a, d) / l2 : 0.0;
    t = t < 0.0 ? 0.0 : (1.0 < t ? 1.0 : t);
    return {a.x + t * d.x, a.y + t * d.y};
}

// The distance of p to the segment a-b: to its SegmentFoot, as a hypotenuse.
inline double SegmentDistance(const InterfacePoint& p, const InterfacePoint& a, const InterfacePoint& b)
{
    return Distance(SegmentFoot(p, a, b), p);
}
