#pragma once
// One side of an open path, offset: the band round the path (the path forwards
// and back as one chain, inside a frame square) swept on its own, and of its
// outline only the pieces traced from the side asked for. A positive distance
// gives the path's left side, a negative one its right. Joins are mitres limited
// to |distance * cornerRatio| when that exceeds 1e-12, else round; with
// cornerRatio > 0 the side's open ends are also cut back to the path's end points.
// Every call keeps its own path list, so calls may run side by side on threads.

#include <deque>

#include "geomcore/kernel/GeomSegment.h"

class GeomSegmentStore;

// The pieces are copies in the caller's stores: at the back of out in the side's
// order (inOrder), else each reversed at the front. True when out is not empty
// afterwards. A path that cannot be offset (segments that do not meet within
// 1e-4, a cubic Bezier) or whose sweep fails gives false and adds nothing; a
// distance below 1e-4 is AlgoException 6.
bool OffsetPathToSide(std::deque<GeomSegment*>::const_iterator begin,
                      std::deque<GeomSegment*>::const_iterator end, std::deque<GeomSegment*>& out,
                      PointDeque* points, GeomSegmentStore* segments, double distance, double cornerRatio,
                      double reserved, bool inOrder);

// A copy of the segment on new copies of its points in the given stores, reversed
// when asked.
GeomSegment* CopySegmentToStore(GeomSegment* segment, PointDeque* points, GeomSegmentStore* segments,
                                bool reversed);
