#pragma once
// The spline work behind AlgoLum's flat functions, with int counts so that the fitting
// is not bound by the exports' 16-bit node counts.

#include <cmath>
#include <cstddef>
#include <vector>

#include "geomcore/shared/Hypot.h"

namespace hermite {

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
