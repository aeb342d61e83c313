#pragma once
// Reversal, side test and signed contour area on segments of any kind.

#include <deque>

#include "geomcore/kernel/GeomSegment.h"

// A new segment from s's end to s's start (share != 0: plain on s's point objects;
// 0: temporary with copies). Lines and arcs; other kinds AlgoException 4. Cubic
// Beziers are reversed by their own Reversed operation.
GeomSegment* ReversedSegment(GeomSegment* s, int share);

// Turns s around in place (lines, arcs, cubic Beziers). Nothing changes before the
// class check (AlgoException 2) and the kind check (4) have passed.
void ReverseSegment(GeomSegment* s);
inline void ReverseGeomSegment(GeomSegment* s) { ReverseSegment(s); }

// +1 left of the direction of travel at the foot point, -1 right, 0 on the
// segment's supporting line or circle (within 1e-12).
int PointSideOfSegment(const InterfacePoint* p, GeomSegment* s);

// Signed area of a closed chain, positive counter-clockwise (y up); independent of
// the reference point for a closed chain; 0 for an empty chain.
double ContourArea(const std::deque<GeomSegment*>& chain, const InterfacePoint* reference);
// Adds the segment's share of that area, doubled, to sum about the reference point
// R, as ContourArea adds it (a caller walking its own chain sums these and halves).
void AddContourAreaTerm(double& sum, GeomSegment* s, const InterfacePoint& R);
