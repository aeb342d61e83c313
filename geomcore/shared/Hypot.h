#pragma once
// hypot(dx, dy) to the bit, written out inline for the loops that take one per point
// (chord lengths of splines, the grading's chords): the C library's own square root
// with its one correction step (Borges' "An Improved Algorithm for hypot(a, b)", as
// the GNU library takes it without a fused multiply-add) where the smaller difference
// is neither tiny nor negligible beside the larger, and the library's call everywhere
// else (scaling, infinities, NaN). Where the compiler may fuse multiplies and adds,
// the call is taken always.

#include <cmath>

inline double ExactHypot(double dx, double dy)
{
#if defined(__FMA__) || defined(__FP_FAST_FMA)
    return std::hypot(dx, dy);
#else
    double ax = std::fabs(dx), ay = std::fabs(dy);
    if (ay > ax) {
        const double t = ax;
        ax = ay;
        ay = t;
    }
    if (!(ax <= 0x1p511 && ay >= 0x1p-459 && ay > ax * 0x1p-54))
        return std::hypot(dx, dy);
    const double h = std::sqrt(ax * ax + ay * ay);
    double t1, t2;
    if (h <= 2.0 * ay) {
        const double delta = h - ay;
        t1 = ax * (2.0 * delta - ax);
        t2 = (delta - 2.0 * (ax - ay)) * delta;
    } else {
        const double delta = h - ax;
        t1 = 2.0 * delta * (ax - 2.0 * ay);
        t2 = (4.0 * delta - ay) * ay + delta * delta;
    }
    return h - (t1 + t2) / (2.0 * h);
#endif
}
