#pragma once
// The spline work behind AlgoLum's flat functions, with int counts so that the fitting
// is not bound by the exports' 16-bit node counts.

#include <cstddef>
#include <vector>

namespace hermite {

// The tangent system of one coordinate (see GetTangentAtNode); throws AlgoException 6
// for invalid input or a singular system, leaving m untouched.
void SolveTangents(const double* h, const double* t, const double* y, double* m, int n, int mode);

// See MakeParamGetTangent.
void ParamAndTangents(const double* x, const double* y, int n, double* tanX, double* tanY, double* param,
                      int mode);

}  // namespace hermite
