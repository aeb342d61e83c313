#pragma once
// The geometry of recognition: where a point, a segment or an arc lies against the store's
// work polygon (the outline or item flattened last), and the plain segment and arc operations
// those tests share. T is the context's tolerance, B its bulge. Arcs are given by their chord
// ends and a signed radius in the sign of a primitive's arc (positive: the centre lies to the
// left of the direction from the first end to the second); a contour segment passes minus
// its radius.

#include <vector>

#include "import/pipeline/ImportContext.h"

// The direction of (x, y); 0 when both are below 0.001 in absolute value.
double ImportArctan2(double y, double x);

// The distance from (x, y) to the line through the segment, with its foot (may be null); when
// the foot lies beyond an end by more than the tolerance, the distance to the nearer end.
double PointLineDistance(double x1, double y1, double x2, double y2, double x, double y, double tolerance,
                         double* fx, double* fy);
// The distance from (x, y) to the segment: the foot when it lies strictly inside the
// segment, else the nearer end.
double DistPointSegment(const ImportContext& ctx, double x1, double y1, double x2, double y2, double x,
                        double y, double* fx = nullptr, double* fy = nullptr);
void PointOnCircle(double cx, double cy, double r, double a, double* x, double* y);
// Centre and angle range (counter-clockwise from *a1 to *a2, the shorter arc) of the arc of
// signed radius *r over the chord; *r comes back positive.
void ArcGeometry(const ImportContext& ctx, double x1, double y1, double x2, double y2, double* r, double* cx,
                 double* cy, double* a1, double* a2);
// The crossings of a segment with an arc, as angles on the arc: their number (0, 1 or 2).
int IntersectSegmentArc(const ImportContext& ctx, double x1, double y1, double x2, double y2, double cx,
                        double cy, double a1, double a2, double r, double* t1, double* t2);
// 4 the segments touch (shared end, overlap, a crossing within T of an end), 3 they cross,
// 1 or 2 the lines cross inside only the first or only the second, 0 inside neither, -1
// parallel without overlap; the point of the answer in (*x, *y).
int IntersectSegments(const ImportContext& ctx, double x1, double y1, double x2, double y2, double x3,
                      double y3, double x4, double y4, double* x, double* y);

// 1 when the point lies within the work polygon's box widened by T.
int InWorkBox(const ImportContext& ctx, double x, double y);
// 1 when both points lie beyond the same side of the work polygon's box widened by T.
int BeyondWorkBoxSide(const ImportContext& ctx, double x1, double y1, double x2, double y2);

// The work edges (k from point k to point k + 1 of the first n, the last back to the first)
// that may lie within `reach` of the point, ascending: every edge that does is among them.
// Null when the caller had better walk every edge (a small or seldom asked polygon).
const std::vector<int>* WorkEdgesNear(ImportContext& ctx, int n, double x, double y, double reach);

// 0 outside, 1 on or near the boundary, 2 inside the first n work points; *distance (may be
// null) the distance that decided.
int ClassifyPointInWork(ImportContext& ctx, double x, double y, int n, double* distance);
int SegmentMeetsWork(ImportContext& ctx, double x1, double y1, double x2, double y2, int n);
int SegmentInsideWork(ImportContext& ctx, double x1, double y1, double x2, double y2, int n);
int ArcInsideWork(ImportContext& ctx, double x1, double y1, double x2, double y2, double r, int n);
int ArcOutsideWork(ImportContext& ctx, double x1, double y1, double x2, double y2, double r, int n);
// 1 when the first n work points run clockwise (y up), or there are fewer than 3.
int WorkPolygonClockwise(const ImportContext& ctx, int n);
// 1 when the polyline is a closed run of arcs (a contour already), with the centre and radius
// of its last arc.
int PolylineAsCircle(const ImportPrimitive& p, double* cx, double* cy, double* r);

// 1 when the text holds a character that is neither blank, control nor punctuation.
extern "C" int symb_test(const char* text);
