#pragma once
// The exact sign of the plane's orientation determinant for any double input, and the
// error-free sums and products it is built from: a plain floating-point value where its
// error bound decides, else the determinant summed without rounding error as an
// expansion (a sum of doubles that do not overlap, smallest magnitude first, whose sign
// is that of its last part). Every product and sum must be rounded once, as written: a
// source that includes this is not compiled with multiplies and adds fused.

#include <cmath>

namespace exact {

// a + b = x + y exactly.
inline void TwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

// a - b = x + y exactly.
inline void TwoDiff(double a, double b, double& x, double& y)
{
    x = a - b;
    const double bv = a - x;
    const double av = x + bv;
    y = (a - av) + (bv - b);
}

// a * b = x + y exactly.
inline void TwoProduct(double a, double b, double& x, double& y)
{
    x = a * b;
    y = std::fma(a, b, -x);
}

inline int SignOf(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// h = e + f of two expansions; h has room for elen + flen parts. Returns h's length (at
// least 1).
inline int Sum(int elen, const double* e, int flen, const double* f, double* h)
{
    int ei = 0, fi = 0, hi = 0;
    double q;
    auto smaller_e = [&] { return fi >= flen || (ei < elen && std::fabs(e[ei]) < std::fabs(f[fi])); };
    if (smaller_e())
        q = e[ei++];
    else
        q = f[fi++];
    while (ei < elen || fi < flen) {
        const double next = smaller_e() ? e[ei++] : f[fi++];
        double s, err;
        TwoSum(q, next, s, err);
        if (err != 0.0)
            h[hi++] = err;
        q = s;
    }
    if (q != 0.0 || hi == 0)
        h[hi++] = q;
    return hi;
}

// The sign of (ax - cx)(by - cy) - (ay - cy)(bx - cx) without rounding.
inline int OrientExact(double ax, double ay, double bx, double by, double cx, double cy)
{
    // ax*by - ax*cy + bx*cy - bx*ay + cx*ay - cx*by, each product exact in two parts.
    const double pairs[6][2] = {{ax, by}, {-ax, cy}, {bx, cy}, {-bx, ay}, {cx, ay}, {-cx, by}};
    double acc[2][12];
    int len = 0, cur = 0;
    for (const auto& pq : pairs) {
        double t[2];
        TwoProduct(pq[0], pq[1], t[1], t[0]);
        if (len == 0) {
            acc[cur][0] = t[0];
            acc[cur][1] = t[1];
            len = 2;
            continue;
        }
        len = Sum(len, acc[cur], 2, t, acc[1 - cur]);
        cur = 1 - cur;
    }
    return SignOf(acc[cur][len - 1]);
}

// > 0 when c lies left of a->b (a, b, c counter-clockwise), < 0 right, 0 on the line.
inline int OrientSign(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double l = (ax - cx) * (by - cy);
    const double r = (ay - cy) * (bx - cx);
    const double det = l - r;
    // The plain computation's rounding bound, (3 + 16 eps) eps.
    const double bound = 3.3306690738754716e-16 * (std::fabs(l) + std::fabs(r));
    if (det > bound || -det > bound)
        return SignOf(det);
    if (l == 0.0 && r == 0.0)
        return 0;
    return OrientExact(ax, ay, bx, by, cx, cy);
}

}  // namespace exact
