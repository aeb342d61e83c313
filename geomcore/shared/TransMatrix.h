#pragma once
// The plane's affine map of six doubles and the one arithmetic of it: applying it to a
// point or to a vector, chaining two maps, the determinant and the inverse. The kernel's
// records pass it as it is; the nesting engine's NTransform stands on it.

#include "geomcore/shared/InterfacePoint.h"

// Affine map: (x, y) -> (a*x + b*y + tx, c*x + d*y + ty).
struct TransMatrix {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;
};

// m applied to the point (x, y): (a*x + b*y + tx, c*x + d*y + ty).
inline InterfacePoint MapPoint(const TransMatrix& m, double x, double y)
{
    return {m.a * x + m.b * y + m.tx, m.c * x + m.d * y + m.ty};
}
inline InterfacePoint MapPoint(const TransMatrix& m, const InterfacePoint& p)
{
    return MapPoint(m, p.x, p.y);
}

// The linear part of m applied to a vector: (a*x + b*y, c*x + d*y), no translation.
inline InterfacePoint MapLinear(const TransMatrix& m, const InterfacePoint& v)
{
    return {m.a * v.x + m.b * v.y, m.c * v.x + m.d * v.y};
}

// The map that applies first n, then m (the product m·n).
inline TransMatrix ChainMaps(const TransMatrix& m, const TransMatrix& n)
{
    return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d,          m.c * n.a + m.d * n.c,
            m.c * n.b + m.d * n.d, m.a * n.tx + m.b * n.ty + m.tx, m.c * n.tx + m.d * n.ty + m.ty};
}

inline double Determinant(const TransMatrix& m) { return m.a * m.d - m.b * m.c; }

// The inverse of m, given its determinant det (the caller has made sure it is not 0).
inline TransMatrix InverseMap(const TransMatrix& m, double det)
{
    return {m.d / det,
            -m.b / det,
            -m.c / det,
            m.a / det,
            (m.b * m.ty - m.d * m.tx) / det,
            (m.c * m.tx - m.a * m.ty) / det};
}
