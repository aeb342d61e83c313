#pragma once
// The spline work behind AlgoLum's flat functions, with int counts so that the fitting
// is not bound by the exports' 16-bit node counts.

#include <cmath>
#include <cstddef>
#include <vector>

namespace hermite {

// hypot(dx, dy) to the bit, written out for chords (a spline's parameters are summed
// from one per point): the C library's own square root with its one correction step
// (Borges' "An Improved Algorithm for hypot(a, b)", as the GNU library takes it without
// a fused multiply-add) where the smaller difference is neither tiny nor negligible
// beside the larger, and the library's call everywhere else (scaling, infinities, NaN).
// Where the compiler may fuse multiplies and adds, the call is taken always.
inline double ChordLength(double dx, double dy)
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

// How a tangent solve ended. Unless Solved, the tangents are left as they were.
enum class TangentResult {
    Solved,
    UnknownMode,  // a mode outside 0 to 5: the system has no end rows
    Singular,     // a pivot below 1e-12, or a system that is not defined: a chord
                  // that is not positive and finite, or (mode 2) parameters that do
                  // not increase
};

// The tangent system of one coordinate (see GetTangentAtNode). Throws AlgoException 6
// only for null arrays or too few nodes; everything else is the result. generalSolver
// takes the general band-matrix elimination even where the flat tridiagonal one (same
// bits, less work) applies.
TangentResult SolveTangents(const double* h, const double* t, const double* y, double* m, int n, int mode,
                            bool generalSolver = false);

// See MakeParamGetTangent. An unknown mode writes the parameters and leaves the
// tangents as the caller gave them. Throws AlgoException 6 for null arrays, no points,
// too few distinct points for the mode, a closed run that does not close, and points
// that make no spline in double precision (chords or tangents that are not finite):
// what this builds evaluates safely.
// With chord, chord[i] is the chord point i's parameter was summed from where both i and
// i - 1 are nodes of their own (i > 0, not merged), else -1.
TangentResult ParamAndTangents(const double* x, const double* y, int n, double* tanX, double* tanY,
                               double* param, int mode, bool generalSolver = false, double* chord = nullptr);

}  // namespace hermite
