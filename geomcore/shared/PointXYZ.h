#pragma once
// The one point of space: three doubles, x, y, z, and its arithmetic. The data model's
// records carry it (a plane point with z 0); surfaces in space are built on it.

#include <cmath>

struct PointXYZ {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline PointXYZ operator+(const PointXYZ& a, const PointXYZ& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline PointXYZ operator-(const PointXYZ& a, const PointXYZ& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline PointXYZ operator-(const PointXYZ& a) { return {-a.x, -a.y, -a.z}; }
inline PointXYZ operator*(double k, const PointXYZ& v) { return {k * v.x, k * v.y, k * v.z}; }
inline PointXYZ operator*(const PointXYZ& v, double k) { return {k * v.x, k * v.y, k * v.z}; }
inline bool operator==(const PointXYZ& a, const PointXYZ& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline double Dot(const PointXYZ& u, const PointXYZ& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }
// Right-handed: Cross(x axis, y axis) is the z axis.
inline PointXYZ Cross(const PointXYZ& u, const PointXYZ& v)
{
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
inline double SquaredLength(const PointXYZ& v) { return Dot(v, v); }
inline double Length(const PointXYZ& v) { return std::sqrt(SquaredLength(v)); }
inline double Distance(const PointXYZ& a, const PointXYZ& b) { return Length(b - a); }
