#pragma once
// Thins a piece outline before compaction, in place: short edges between two
// longer ones whose lines meet close beside them become that corner, then points
// making only a small clockwise kink go. Only runs of points inside the array are
// looked at, never across the join from the last point to the first, so the first
// and the last point stay. Outlines of five points or fewer are left alone.

#include <cstdint>

#include "geomcore/shared/InterfacePoint.h"

// Both passes (the second with the square root of the tolerance); returns the
// number of points removed and updates the count.
int SimplifyOutline(InterfacePoint* outline, int32_t* count, float tolerance);
int CollapseShortEdges(InterfacePoint* outline, int32_t* count, float tolerance);
int RemoveShallowPoints(InterfacePoint* outline, int32_t* count, float areaLimit);
// Whether the edge p1-p2 can be replaced by the meeting point of the lines through
// p0-p1 and p2-p3 (then in *meeting).
bool MiddleEdgeCollapsible(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                           const InterfacePoint& p3, float tolerance, InterfacePoint* meeting);
// Twice the signed area of a, b, c; positive when they turn counter-clockwise.
double TwiceTriangleArea(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& c);
// Removes n points from index on, continuing at the start past the end; only when
// 0 < n < count.
void RemoveOutlinePoints(InterfacePoint* outline, int32_t* count, int32_t index, int32_t n);
// Inserts the point after index; nothing for an index outside the outline.
void InsertOutlinePoint(InterfacePoint* outline, int32_t* count, int32_t index, const InterfacePoint& point);
