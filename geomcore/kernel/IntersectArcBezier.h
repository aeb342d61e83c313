#pragma once
// A circular arc against a cubic Bezier: the curve substituted into the circle's
// equation gives one polynomial of degree 6 in the curve parameter.
//
// Bulge convention as in GeomArc.h: b > 0 lies on the left of the chord S->E and
// turns clockwise; the sweep is 4 atan(b) measured clockwise.

#include "geomcore/kernel/InterfaceRecords.h"

class Base_Polynomial;

// Up to 6 contacts, in ascending curve parameter.
short SolveArcBezier(const InterfacePoint control[4], const InterfacePoint arcEnds[2], double b,
                     InterfacePoint C, double r, double tol, double* bezierRatios, double* arcRatios,
                     InterfacePoint* points);

// |B(t) - C|^2 - r^2, constant term first, and the power forms of x(t) and y(t).
void ArcBezierPolynomial(const InterfacePoint control[4], InterfacePoint C, double r, double c[7],
                         double ax[4], double ay[4]);

// 1 when P lies on the left of S->E or on its line (within the kernel's zero test).
int IsOnArcSide(const InterfacePoint& S, const InterfacePoint& E, const InterfacePoint& P);

// Ratio along the arc of a point on or near its circle; a point at the centre: AlgoException 4,
// a bulge of 0 (no arc): AlgoException 4.
double ArcRatioOfPoint(const InterfacePoint& P, const InterfacePoint& S, const InterfacePoint& E, double b,
                       double r, const InterfacePoint& C, double tol);
