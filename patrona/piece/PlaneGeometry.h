#pragma once
// Plane geometry of the pattern program: world coordinates in cm, y up, and one
// program-wide tolerance (Design().Tolerance). Comparisons against the tolerance
// are inclusive (a difference equal to it counts as equal); the fixed limits
// (0.001 for axis-parallel lines and determinants, 1e-6 for "already on the
// line") are strict. A line is a*x + b*y + c = 0 with coefficients as built,
// not normalised. Nothing here keeps state apart from the tolerance.

#include "misc/Point.h"

// The program tolerance, read at every call so that a plot run may replace it.
double CurrentTolerance();

// Distance(x1, y1, x2, y2) >= limit, to the bit: a coordinate difference that reaches the
// limit answers without the root (the distance is never below either difference), except
// where the other difference is NaN (the distance is NaN then, or infinite).
inline bool DistanceAtLeast(double x1, double y1, double x2, double y2, double limit)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double ax = dx < 0.0 ? -dx : dx;
    const double ay = dy < 0.0 ? -dy : dy;
    if ((ax >= limit && dy == dy) || (ay >= limit && dx == dx))
        return true;
    return Distance(x1, y1, x2, y2) >= limit;
}

// Comparisons: 1 when a - b > Tolerance, -1 when a - b < -Tolerance, else 0.
int CompareWithTolerance(double a, double b);
int CompareWithTolerance(const double* a, const double* b);
// The same with a tolerance of |a| * Tolerance unless a itself is zero within
// Tolerance; compared with 0 this is the test |a| <= Tolerance.
int CompareRelative(const double* a, const double* b);

// Lines.
void LineCoefficients(const double* x1, const double* y1, const double* x2, const double* y2, double* a,
                      double* b, double* c);
// 1 with the intersection in (x, y); 0 for (nearly) parallel lines, output untouched.
int IntersectLineCoefficients(const double* a1, const double* b1, const double* c1, const double* a2,
                              const double* b2, const double* c2, double* x, double* y);
// Moves (x, y) to its foot on the line; 0 (point untouched) for a degenerate line.
int ProjectPointOnLine(const double* a, const double* b, const double* c, double* x, double* y);
int ProjectPointOnLineThrough(double x1, double y1, double x2, double y2, double* x, double* y);
double DistancePointLine(double x1, double y1, double x2, double y2, double px, double py);
// The same by the cross product, no tolerance; a line of two coinciding points answers the
// distance to that point.
double PerpendicularDistance(double x1, double y1, double x2, double y2, double px, double py);
void MirrorPointOverLine(double x1, double y1, double x2, double y2, double px, double py, double* outX,
                         double* outY);
// 0 only for parallel lines without a common point.
int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double* x, double* y);

// Segments. A negative tol means Tolerance.
int IsPointOnSegment(double x1, double y1, double x2, double y2, double px, double py, double tol = -1.0);
int IsPointOnSegment(const double* x1, const double* y1, const double* x2, const double* y2, const double* px,
                     const double* py, double tol = -1.0);
// Moves the point to its nearest point of the segment: 1 when the foot lies on
// it, 0 when the point was clamped to an end.
int ProjectPointOnSegment(const double* x1, const double* y1, const double* x2, const double* y2, double* px,
                          double* py);
double DistancePointSegment(double x1, double y1, double x2, double y2, double px, double py);
// The exact nearest point of the segment, no tolerance: the foot's parameter clamped to
// [0, 1] (a segment of two coinciding points answers its first end). Returns the distance;
// the point goes to the outputs that are not null.
double NearestOnSegment(double x1, double y1, double x2, double y2, double px, double py,
                        double* outX = nullptr, double* outY = nullptr);
// Two points coincide when both coordinates compare equal; an end of the first
// segment meeting an end of the second is the answer as it is. Otherwise (x, y)
// receives the lines' crossing even when 0 is returned because it lies off a segment.
int IntersectSegmentPair(const double* x1, const double* y1, const double* x2, const double* y2,
                         const double* x3, const double* y3, const double* x4, const double* y4, double* x,
                         double* y, double tol);
int IntersectSegmentPair(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, double* x, double* y);
// The intersection has to lie on the first segment only (the second is a line).
int IntersectSegmentWithLine(const double* x1, const double* y1, const double* x2, const double* y2,
                             const double* x3, const double* y3, const double* x4, const double* y4,
                             double* x, double* y);
int IntersectSegmentWithLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                             double y4, double* x, double* y);
int IsNearlyCollinear(double x1, double y1, double x2, double y2, double x3, double y3, double scale);
int IsPointInBox(double px, double py, double x1, double y1, double x2, double y2);

// Rotations (radians, counter-clockwise) and angles; Distance comes with misc/Point.h.
Cpoint_type RotatePointAbout(double angle, double cx, double cy, double px, double py);
// Null sin/cos pointers mean they are computed from the angle.
Cpoint_type RotateVector(const Cpoint_type& point, double angle, const double* sinValue = nullptr,
                         const double* cosValue = nullptr);
// Direction of the vector first -> second in degrees, [0, 360).
double DirectionAngleDegrees(double x1, double y1, double x2, double y2);
// Clockwise angle from ray V->A to ray V->B in [0, 2pi); the sine and cosine of
// the result go to the optional outputs.
double AngleBetweenRays(double ax, double ay, double vx, double vy, double bx, double by,
                        double* sinOut = nullptr, double* cosOut = nullptr);
// 1 when direction C->P lies in the counter-clockwise sweep from C->A (inclusive)
// to C->B (exclusive).
int IsDirectionInSweep(double px, double py, double cx, double cy, double ax, double ay, double bx,
                       double by);
// An angle step brought into [-pi, pi]: the turns that winding sums add up.
double TurnStep(double angle);
double SafeAsin(double x);
double SafeAcos(double x);

// Re-places X when the dragged point moves from M to M' between the fixed near anchor N
// and far anchor F: X + k (M' - M), k by how far X lies off the line N-F compared with M
// (signed by the side), or along it when M lies on the line.
void MapPointBetweenAnchors(double nx, double ny, double mx, double my, double mx2, double my2, double px,
                            double py, double& outX, double& outY, double fx, double fy);
