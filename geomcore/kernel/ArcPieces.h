#pragma once
// Making arcs monotone in x (every vertical meets them at most once), as the sweep
// and the offset builder need: cutting them at the leftmost and rightmost points of
// their circle, or re-centring them so that they no longer cross the horizontal
// through the centre.
//
// pieces: element 0 holds the arc on entry and the first piece on return; the count
// of valid elements is returned. When more than one piece is returned (or a segment
// replaced) the input arc has been deleted. With a PointDeque (or share != 0) the
// pieces are plain segments on the arc's own end point objects, so the arc must then
// be a plain arc; without one they are temporary segments owning copies.

#include "geomcore/kernel/GeomSegment.h"

short SplitArcMonotone(GeomSegment* pieces[3], double tol, PointDeque* points);
short SplitArcMonotoneForOffset(GeomSegment* pieces[3], double tol, PointDeque* points);
void RecentreArcMonotone(GeomSegment*& segment, double tol, int share);
