#pragma once
// Cubic Bezier helpers of the least-squares fitting: the Bernstein weights at a
// parameter, and whether a point lies near the curve, searched from a guess.
#include "geomcore/kernel/GeomSegment.h"

// B0..B3 = (1 - t)^3, 3t(1 - t)^2, 3t^2(1 - t), t^3.
void CubicBernsteinBasis(double t, double basis[4]);
// Nonzero when p lies closer than tol to the cubic with these control points. The
// search starts at the parameter s / S (s a length along a span of length S) and
// projects p onto the curve by damped Newton steps, at most 50. S below 1e-12:
// AlgoException 3.
int PointNearBezier(const InterfacePoint controls[4], double S, const InterfacePoint& p, double s,
                    double tol);
