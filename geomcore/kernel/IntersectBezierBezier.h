#pragma once
// Two cubic Beziers: the second written implicitly through its Bezout matrix, the
// first substituted into it, giving a resultant of degree up to 9 in the first
// curve's parameter. Each root's parameter on the second curve comes from inversion.

#include "geomcore/kernel/InterfaceRecords.h"
#include "geomcore/kernel/Polynomial.h"

// Up to 9 contacts in ascending ratio on a.
short SolveBezierBezier(const InterfacePoint a[4], const InterfacePoint b[4], double tol, double* ratiosA,
                        double* ratiosB, InterfacePoint* points);

struct BezierPowerForms {
    Base_Polynomial xA, yA, xB, yB;
};
BezierPowerForms BezierPowerBasis(const InterfacePoint a[4], const InterfacePoint b[4]);

// B's padded coefficients, the six entries of its Bezout matrix with a substituted, and
// degB. A single-point curve: AlgoException 4.
void BezoutEntries(const Base_Polynomial& xA, const Base_Polynomial& yA, const Base_Polynomial& xB,
                   const Base_Polynomial& yB, double xBk[4], double yBk[4], Base_Polynomial m[6], int* degB);
// The determinant, scaled down by 1e13.
void BezoutResultant(const Base_Polynomial m[6], A_Polynomial* R, const int* degB);
// The parameter on B of a point of its implicit curve (may be NaN or infinite).
double BezierInversion(const double xBk[4], const double yBk[4], double X, double Y, const int* degB);
