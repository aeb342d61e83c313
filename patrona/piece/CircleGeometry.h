#pragma once
// Circles, arcs and rounded corners on top of the plane helpers. A circle is a
// centre and a radius; arc angles are passed in degrees; a chord arc is its two
// end points and a signed radius (positive: centre to the right of first ->
// second). "Near zero" means |value| <= Tolerance throughout.

#include "misc/Point.h"

// Direction code of an arc: this value means counter-clockwise from the first
// point to the second, any other value counter-clockwise from second to first.
constexpr double ArcCounterClockwise = 4.0;

// Real roots of a*x^2 + b*x + c = 0; returns how many (0, 1 or 2). With one root
// only root1 is written.
int SolveQuadratic(const double* a, const double* b, const double* c, double* root1, double* root2);
// Moves P along the ray from O to distance d from O; 0 when P equals O exactly.
int MovePointToDistance(const double* ox, const double* oy, const double* d, double* px, double* py);

// The two tangent snaps of IntersectLineCircle: each returns 1 and writes the one
// touching point to both slots when the points (or the miss) lie within
// Tolerance of the circle.
int SnapSecantToTangent(double cx, double cy, double r, double* x1, double* y1, double* x2, double* y2);
int SnapMissToTangent(double a, double b, double c, double cx, double cy, double r, double* x1, double* y1,
                      double* x2, double* y2);

// Line a*x + b*y + c = 0 against a circle: the number of points (0, 1 or 2). A
// single point is written to both slots.
int IntersectLineCircle(const double* a, const double* b, const double* c, const double* cx, const double* cy,
                        const double* r, double* x1, double* y1, double* x2, double* y2);
// The points of the segment's line on the circle that lie on the segment, first
// slot first; with no crossing an end lying on the circle (relative test of the
// squared distance) is the answer.
int IntersectSegmentCircle(const double* x1, const double* y1, const double* x2, const double* y2,
                           const double* cx, const double* cy, const double* r, double* ox1, double* oy1,
                           double* ox2, double* oy2);
// 1 when a point of the arc's circle lies on the arc from S to E.
int IsPointOnArc(const double* cx, const double* cy, const double* r, const double* sx, const double* sy,
                 const double* ex, const double* ey, const double* startDeg, const double* endDeg,
                 const double* px, const double* py);
int IntersectSegmentArc(const double* x1, const double* y1, const double* x2, const double* y2,
                        const double* cx, const double* cy, const double* r, const double* sx,
                        const double* sy, const double* ex, const double* ey, const double* startDeg,
                        const double* endDeg, double* ox1, double* oy1, double* ox2, double* oy2);
int IntersectSegmentArc(double x1, double y1, double x2, double y2, double cx, double cy, double r, double sx,
                        double sy, double ex, double ey, double startDeg, double endDeg, double* ox1,
                        double* oy1, double* ox2, double* oy2);

// Arcs given by a chord and a signed radius.
Cpoint_type ArcCentreFromChord(double x1, double y1, double x2, double y2, double r);
// Smallest (x) and largest (y) x of the chord arc travelled as the code says.
Cpoint_type ArcExtentX(double x1, double y1, double x2, double y2, double r, double code);
// Smallest (x) and largest (y) y of the chord arc.
Cpoint_type ArcExtentY(double x1, double y1, double x2, double y2, double r, double code);

// Rounds the corner at V between legs V->A and V->B with radius r: arc midpoint,
// tangent points on each leg and centre. 1 on success; 0 with nothing written.
int FilletCorner(double ax, double ay, double vx, double vy, double bx, double by, double r, double* midX,
                 double* midY, double* t1X, double* t1Y, double* t2X, double* t2Y, double* cX, double* cY);
