#pragma once
// Lengths without a closed form: the cubic Bezier and the image of a circular arc
// under an affine map. Both integrate the curve's speed over its parameter
// (Integrate); the parameter at a given length is found by bisection.
//
// Tolerances: a tolerance <= 0 is AlgoException 6 for a length and 4 for a ratio at
// a length; one below what double precision can resolve for the length at hand is
// raised to that floor, and every bisection stops after a bounded number of halvings.

#include "geomcore/kernel/ContourIntegrals.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"

// Speed of the image of a circular arc: the arc C + r (cos psi, sin psi) with
// psi = startAngle + t * sweep, mapped by the 2x2 part of the matrix.
class IntegrandArcLength : public IntegrandClass {
public:
    IntegrandArcLength(const TransMatrix& matrix, double arcRadius, double arcSweep, double arcStartAngle);
    double Value(double t) override;  // t outside [0, 1]: AlgoException 4

    double colA;  // a^2 + c^2
    double colB;  // b^2 + d^2
    double colC;  // 2 (a b + c d)
    double sweep;
    double sweep2;
    double radius;
    double radius2;
    double startAngle;
};

// Speed of a cubic Bezier: |q2 t^2 + q1 t + q0|.
class IntegrandBezierLength : public IntegrandClass {
public:
    IntegrandBezierLength(const InterfacePoint& s, const InterfacePoint& p1, const InterfacePoint& p2,
                          const InterfacePoint& e);
    double Value(double t) override;  // t outside [0, 1]: AlgoException 4

    InterfacePoint q2;
    InterfacePoint q1;
    InterfacePoint q0;
};

// Ratios must satisfy 0 <= from <= to <= 1 (else AlgoException 4).
double EllArcLength(GeomArc& arc, const TransMatrix& matrix, double from, double to, double tol);
// The ratio at which the image of the arc reaches the length from its start;
// 0 <= length <= total and tol > 0 else AlgoException 4.
double EllArcRatioAtLength(GeomArc& arc, const TransMatrix& matrix, double length, double tol);

double BezierLength(GeomBezier3& curve, double from, double to, double tol);
double BezierLength(GeomBezier3& curve, double to, double tol);  // from 0
double BezierLength(GeomBezier3& curve, double tol);             // whole curve
// 0 <= length <= total and tol > 0 else AlgoException 4.
double BezierRatioAtLength(GeomBezier3& curve, double length, double tol);
