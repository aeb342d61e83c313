#pragma once
// The engine's small value types: plane vector, point, axis-parallel box, unit-step
// profile, and the scalar minimum and maximum helpers. x runs along the marker, y
// across it, y up for every statement about turning.

#include <vector>

#include "geomcore/shared/InterfacePoint.h"

// Plane vector for offsets, sizes and directions.
//
// Cross truncates the product to an int, as the matching code expects: its corner and
// segment tests are written in whole-number cross products, so products smaller than 1
// in size count as 0 (parallel). That makes the answer depend on the marker unit (in
// metres nearly everything is "parallel", in millimetres almost nothing). We keep it as
// the engine's behaviour because those tests are defined on it, and values beyond the
// int range are clamped instead of overflowing. New code that needs the true product
// uses CrossD.
struct NVec2 : InterfacePoint {
    NVec2() = default;
    NVec2(double x_, double y_) : InterfacePoint{x_, y_} {}
    NVec2 Swapped() const { return {y, x}; }
    NVec2 operator+(const NVec2& o) const { return {x + o.x, y + o.y}; }
    // x * o.y - y * o.x truncated toward zero; positive when o lies counter-clockwise.
    int Cross(const NVec2& o) const;
    double CrossD(const NVec2& o) const { return ::Cross(*this, o); }
};

// A point (polygon vertex, segment end, position, centre of rotation).
struct NPos : InterfacePoint {
    NPos() = default;
    NPos(double x_, double y_) : InterfacePoint{x_, y_} {}
    double Dot(const NPos& o) const { return ::Dot(*this, o); }
    double Norm2() const { return SquaredLength(*this); }
    double Norm() const;
    double Dist2(const NPos& o) const { return SquaredDistance(o, *this); }
    double Dist(const NPos& o) const;
    NPos Minus(const NPos& o) const { return {x - o.x, y - o.y}; }
    NPos operator+(const NPos& o) const { return {x + o.x, y + o.y}; }
    NPos operator-(const NPos& o) const { return Minus(o); }
    NPos& operator+=(const NPos& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    NPos& operator/=(double s)
    {
        x = x / s;
        y = y / s;
        return *this;
    }
    bool IsSame(const NPos& o) const { return x == o.x && y == o.y; }
    bool IsDifferent(const NPos& o) const { return !IsSame(o); }
};

// Sentinels of the empty box: the maximum sentinel is the tiny positive 1.7e-308.
inline constexpr double kBoxEmptyMin = 1.7e308;
inline constexpr double kBoxEmptyMax = 1.7e-308;

// Axis-parallel box whose three box operations do nothing (the base of NBox).
struct NBoxBase {
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
    NBoxBase() = default;
    NBoxBase(double x0, double y0, double x1, double y1) : minx(x0), miny(y0), maxx(x1), maxy(y1) {}
    NBoxBase(const NPos& p, const NPos& q) : minx(p.x), miny(p.y), maxx(q.x), maxy(q.y) {}
    NBoxBase(const NBoxBase&) = default;
    NBoxBase& operator=(const NBoxBase&) = default;
    virtual ~NBoxBase() = default;
    virtual bool IsSet() const { return false; }
    virtual void Reset() {}
    virtual bool Contains(const NPos&, double) const { return false; }

    void Normalise();
    double Width() const { return maxx - minx; }
    double Height() const { return maxy - miny; }
    NPos MinCorner() const { return {minx, miny}; }
};

// The bounding box used everywhere in the engine. Default-constructed empty.
struct NBox : NBoxBase {
    NBox() : NBoxBase(kBoxEmptyMin, kBoxEmptyMin, kBoxEmptyMax, kBoxEmptyMax) {}
    NBox(double x0, double y0, double x1, double y1) : NBoxBase(x0, y0, x1, y1) {}
    NBox(const NPos& p, const NPos& q) : NBoxBase(p, q) {}
    bool IsSet() const override;
    void Reset() override;
    bool Contains(const NPos& p, double tol) const override;
    // Grows the box to take in p (accumulation from the empty box).
    void Add(const NPos& p);
};

bool BoxesOverlap(const NBoxBase& a, const NBoxBase& b);
bool BoxContainsBox(const NBoxBase& a, const NBoxBase& b);
bool BoxContainsPoint(const NBoxBase& a, const NPos& p);
double BoxGap(const NBoxBase& a, const NBoxBase& b);

// Doubles sampled at unit steps along an axis; the owner decides what they measure.
class NProfile {
public:
    NProfile() = default;
    NProfile(int n, double v);
    NProfile(const NProfile& o) { *this = o; }
    NProfile& operator=(const NProfile& o);

    int Count() const { return m_count; }
    int Capacity() const { return static_cast<int>(m_v.size()); }
    double& operator[](int i) { return m_v[i]; }
    double operator[](int i) const { return m_v[i]; }
    void Clear() { m_count = 0; }
    void Free()
    {
        m_v.clear();
        m_v.shrink_to_fit();
        m_count = 0;
    }

    void AddAll(double d);
    void Negate();
    void Fill(double v);
    void Reverse();
    // Q placed with its sample k over sample k + i of this profile, for the one or two
    // whole offsets i next to the fractional offset x.
    void MaxMerge(double x, const NProfile& q);
    void MinMerge(double x, const NProfile& q);
    double MinGapLower(double x, const NProfile& q) const { return MinGap(x, q, false); }
    double MinGapUpper(double x, const NProfile& q) const { return MinGap(x, q, true); }

private:
    // Least gap of Q over this profile, Q taken at the lower (or upper) of its two
    // neighbouring samples.
    double MinGap(double x, const NProfile& q, bool upper) const;

    std::vector<double> m_v;
    int m_count = 0;
};

inline double MinD(double x, double y) { return x < y ? x : y; }
inline double MaxD(double x, double y) { return x < y ? y : x; }
inline double Min3D(double a, double b, double c) { return MinD(a, MinD(b, c)); }
inline double Max3D(double a, double b, double c) { return MaxD(a, MaxD(b, c)); }
inline double Min4D(double a, double b, double c, double d) { return MinD(a, Min3D(b, c, d)); }
inline double Max4D(double a, double b, double c, double d) { return MaxD(a, Max3D(b, c, d)); }
inline int MinI(int i, int j) { return i < j ? i : j; }
inline int MaxI(int i, int j) { return i < j ? j : i; }
inline double AbsD(double x) { return x >= 0 ? x : -x; }
inline void SwapD(double* p, double* q)
{
    double t = *p;
    *p = *q;
    *q = t;
}
