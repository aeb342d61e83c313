#pragma once
// Exported questions about a whole closed path of InterfaceSegment records, and the
// self-intersection of one cubic Bezier record. The path is loaded with
// BuildGeomContour (closed, tolerance -1: arcs whole, cubics accepted, nothing merged).

#include <deque>

#include "geomcore/kernel/InterfaceRecords.h"

// 1 inside, 0 outside (even-odd winding). A point within tol of the path counts as
// inside when onBoundary is nonzero, outside when it is 0.
short IsPointInContour(const std::deque<InterfaceSegment*>& path, const InterfacePoint& point,
                       short onBoundary, double tol);
// Signed area, positive counter-clockwise (y up); the reference point only affects rounding.
double Area(const std::deque<InterfaceSegment*>& path, const InterfacePoint& reference);
// 1 when the cubic crosses itself (t1 <= t2 the parameters of the crossing; 0 and 1
// when its ends meet), else 0. A line or arc record: AlgoException 2.
int Bez_Self_Intersect(const InterfaceSegment& segment, double& t1, double& t2);
