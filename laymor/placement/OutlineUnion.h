// One outline round a set of piece outlines that need not touch: the gaps are bridged by
// growing every polygon by the largest gap that connects them all, the grown copies are
// united, and the union shrinks back. Also the distance between two polygons.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "misc/DoubleRect.h"

namespace laymor {

// A polygon's box; all zero for no points.
CDoubleRect PolygonBox(int count, const InterfacePoint* points);

// The distance from polygon A to polygon B, or the working tolerance when they touch or
// overlap; (dx, dy) the vector from A to B at the closest approach.
double PolygonDistance(int countA, const InterfacePoint* a, const CDoubleRect& boxA, int countB,
                       const InterfacePoint* b, const CDoubleRect& boxB, double tolerance, double* dx,
                       double* dy);
// The largest gap a spanning tree of the polygons must bridge.
double ConnectingGap(int polygonCount, const CDoubleRect* boxes, const int* counts,
                     const InterfacePoint* const* polygons, double tolerance);
// The union of the polygons, `buffer` outside them, into `result` (room for 2000 points).
// False, with no result, when no polygon is given, the gaps are too wide for the pieces, the
// union fails or its outline does not fit 2000 points (it is never cut short).
bool UniteOutlines(int* resultCount, InterfacePoint* result, int polygonCount, const CDoubleRect* boxes,
                   const int* counts, const InterfacePoint* const* polygons, double buffer);
// A new block piece round the selected placed items, added to the piece table; null when
// nothing is selected, the table is full or the union cannot be made.
PieceRecord* MakeUnionBlock(double gap);
// A locked block piece of one required copy with the outline, in the block style and the
// piece table; null when the outline is no outline or does not fit a record.
PieceRecord* AddBlockPiece(const InterfacePoint* points, int count);

}  // namespace laymor
