#pragma once
// The segment pairs that involve a cubic Bezier. Each entry puts every ratio into
// the field of the segment it belongs to, whatever the order the pair came in.

#include "geomcore/kernel/Intersection.h"

class GeomBezier3;

// One of a, b a line, the other a cubic Bezier: 0 to 3 records.
short IntersectLineBezier(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol);

// The line runs from S along the unit direction u for L. Fills up to 3 entries of each
// array; contacts are 1 only for the ends of a stretch where the curve lies on the line.
short IntersectLineCubic(const InterfacePoint control[4], const InterfacePoint& S, const InterfacePoint& u,
                         double L, double tol, InterfacePoint* points, double* lineRatios,
                         double* curveRatios, int* contacts);

// One of a, b an arc, the other a cubic Bezier: 0 to 6 records (IntersectArcBezier.cpp).
short IntersectArcBezier(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol);

// Two cubic Beziers: 0 to 9 records (IntersectBezierBezier.cpp).
short IntersectBezierBezier(IntersectionRecord* out, GeomBezier3* a, GeomBezier3* b, double tol);
