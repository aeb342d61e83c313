#pragma once
// Exported questions about one InterfaceSegment record: point and tangent at a
// ratio, distance of a point, lengths, pieces, walking a length, exact bounds, and
// the same for an elliptic arc given as a circular arc record and a TransMatrix
// (the ellipse is the image of the arc). Each builds a temporary segment, asks it
// and destroys it; errors are AlgoException values that reach the caller.
//
// An arc record with bulge 0 is its chord here (a zero bulge is no arc).

#include "geomcore/kernel/InterfaceRecords.h"

InterfacePoint EvaluateAtRatio(const InterfaceSegment& segment, double t);
double PointSegmentDistance(const InterfaceSegment& segment, const InterfacePoint& point, double tol,
                            InterfacePoint& nearest, double& ratio);
// Raises a quadratic record (kind 2) to a cubic in place; other unknown kinds answer false.
bool IsPointOnSegment(InterfaceSegment& segment, const InterfacePoint& point, double tol);
// Distance from the point to the image of the arc. nearest is the point of the
// circular arc (apply the matrix for the point on the ellipse); the ratio fits both.
double PointEllArcSegmentDistance(const InterfaceSegment& segment, const InterfacePoint& point,
                                  const TransMatrix& matrix, double tol, InterfacePoint& nearest,
                                  double& ratio);
InterfacePoint CalculateTangent(const InterfaceSegment& segment, double t);
double CalculateLength(const InterfaceSegment& segment, double tol);
double CalculateLength(const InterfaceSegment& segment, double from, double to, double tol);
// True length of the image under the matrix (any non-singular or singular 2x2 part).
double CalculateEllArcLength(const InterfaceSegment& segment, const TransMatrix& matrix, double tol);
double CalculateEllArcLength(const InterfaceSegment& segment, const TransMatrix& matrix, double from,
                             double to, double tol);
// out receives the piece between the two ratios (written only on success).
void CalculateSubSegment(const InterfaceSegment& segment, double from, double to, double minLength,
                         InterfaceSegment& out);
// The ratio reached from ratio from after walking distance (negative: towards start).
double AdvanceByLength(const InterfaceSegment& segment, double distance, double from, double tol);
double AdvanceEllArcByLength(const InterfaceSegment& segment, const TransMatrix& matrix, double distance,
                             double from, double tol);
void CalculateBound(const InterfaceSegment& segment, InterfaceBoundBox* box);
