#pragma once
// Cubic Bezier evaluation, and the two point questions asked of a curve: does a point
// lie on it within a tolerance, and how far is a point from it.

#include "geomcore/kernel/InterfaceRecords.h"

// The four control points in a row: start, two inner control points, end.
struct BezierControlPoints {
    InterfacePoint points[4];
};

// -1e-12 < t < 1 + 1e-12 (both strict).
bool IsRatioInUnitRange(double t);

void BernsteinCubic(double t, double* b0, double* b1, double* b2, double* b3);

// Point evaluations accept t in [-0.0001, 1.0001] and throw AlgoException 6 outside.
void BezierPoint(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                 const InterfacePoint& p3, double t, InterfacePoint* out);
void BezierPoint(const BezierControlPoints& controls, double t, InterfacePoint* out);
void BezierDerivative(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                      const InterfacePoint& p3, double t, InterfacePoint* out);
void BezierSecondDerivative(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                            const InterfacePoint& p3, double t, InterfacePoint* out);

// Scaled forms: the parameter s runs over [0, scale]; derivatives come back multiplied by
// scale (and scale^2). A scale that IsZero evaluates at t = 0.
void BezierPointScaled(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                       const InterfacePoint& p3, double scale, double s, InterfacePoint* out);
void BezierPointScaled(const BezierControlPoints& controls, double scale, double s, InterfacePoint* out);
void BezierPointAndDerivativeScaled(const BezierControlPoints& controls, double scale, double s,
                                    InterfacePoint* point, InterfacePoint* derivative);
void BezierDerivativesScaled(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                             const InterfacePoint& p3, double scale, double s, InterfacePoint* point,
                             InterfacePoint* first, InterfacePoint* second);

// 1 when the curve passes within tol of the point.
int IsPointOnBezier(const BezierControlPoints& controls, double scale, const InterfacePoint& point,
                    double tol);
int IsPointOnBezier(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                    const InterfacePoint& p3, double scale, const InterfacePoint& point, double tol);

// Distance from the point to the nearest curve point found; *ratio receives its
// parameter in [0, scale] (its value on entry is ignored).
double BezierPointDistance(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                           const InterfacePoint& p3, double scale, const InterfacePoint& point,
                           double* ratio);
// The same question under the name the segment layer uses.
double NearestPointOnBezier(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                            const InterfacePoint& p3, double scale, const InterfacePoint& point, double* t);

// Steps of the two questions.
int RefinePointOnBezier(const BezierControlPoints& controls, double scale, const InterfacePoint& point,
                        double start, double tol);
double RefineBezierProjection(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                              const InterfacePoint& p3, double scale, const InterfacePoint& point,
                              double* ratio);
double NearestAdmissibleStep(double t, const double* steps, int count);
