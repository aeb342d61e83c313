#pragma once
// Curve work on cubic Bezier control polygons: power and derivative forms, de
// Casteljau splitting, pieces by parameter, flatness against the chord. The
// GeomBezier3 members that need this maths are defined beside these functions.

#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/GeomBezier3.h"

// B(t) = a3 t^3 + a2 t^2 + a1 t + a0.
void BezierCoefficients(const BezierControlPoints& polygon, InterfacePoint* a3, InterfacePoint* a2,
                        InterfacePoint* a1, InterfacePoint* a0);
// B'(t) = q2 t^2 + q1 t + q0 (q2 = 3 a3, q1 = 2 a2, q0 = a1).
void DerivativeCoefficients(const BezierControlPoints& polygon, InterfacePoint* q2, InterfacePoint* q1,
                            InterfacePoint* q0);
// The same two forms under the names the curve integrals use.
void BezierPowerCoefficients(const BezierControlPoints& polygon, InterfacePoint* a, InterfacePoint* b,
                             InterfacePoint* c, InterfacePoint* d);
void BezierDerivativeCoefficients(const BezierControlPoints& polygon, InterfacePoint* a, InterfacePoint* b,
                                  InterfacePoint* c);

// t outside [0, 1]: AlgoException 4.
InterfacePoint BezierPolyPoint(const BezierControlPoints& polygon, double t);
InterfacePoint BezierDerivative(const BezierControlPoints& polygon, double t);

// De Casteljau at t. A t beyond [0, 1] by less than 1e-12 is clamped, further is
// AlgoException 4. At t = 0 the left half is S four times, at t = 1 the right is E four times.
void SplitBezier(const BezierControlPoints& polygon, double t, BezierControlPoints* left,
                 BezierControlPoints* right);
void SplitBezierHalf(const BezierControlPoints& polygon, BezierControlPoints* left,
                     BezierControlPoints* right);
// The piece between two parameters, 0 <= from < to <= 1 (else AlgoException 4).
void BezierPart(const BezierControlPoints& polygon, double from, double to, BezierControlPoints* out);

// The inner control points lie within tol of the chord's line (and, when inside is
// set, project onto the chord itself). A chord of length 0 is never flat.
bool BezierFlatWithin(const BezierControlPoints& polygon, double tol, bool inside);
// 0, or AlgoException 4 when a control point coincides with its end point.
int CheckBezierLegs(const BezierControlPoints& polygon);
// The straight segment from s to e as a cubic.
void LineAsBezier(BezierControlPoints* out, const InterfacePoint& s, const InterfacePoint& e);

// The control polygon of a curve object.
BezierControlPoints ControlPointsOf(const GeomBezier3& curve);
BezierControlPoints MakeControlPoints(const InterfacePoint& s, const InterfacePoint& p1,
                                      const InterfacePoint& p2, const InterfacePoint& e);
