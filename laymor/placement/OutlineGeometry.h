// The outline kernel beside the stored geometry of marker/PieceGeometry: winding, point
// tests with holes, the start vertex of walks, vertex kinds for offsets and the slot a new
// point is written into (every index referring to points kept valid).
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// 1 for fewer than 3 points or an open contour, else the winding of the points.
int IsPieceClockwise(const PieceRecord* record);
// As PointInPieceOutline with the holes taken out (an island of a hole counts again); with
// an item index the holes are first placed like that item.
int PointInPieceWithHoles(const PieceRecord* record, double x, double y, int itemIndex);
// Winding sum of the triangle before, vertex, after: its sign tells the turn.
double CornerSum(const InterfacePoint& before, const InterfacePoint& vertex, const InterfacePoint& after);
// A convex vertex to start walks at: a valid index stays, otherwise the convex vertex of
// largest corner (ties to the later); 0 below 4 points.
int FindStartVertex(const PieceRecord* record, int* index);
// 0 convex and taking the offset, 1 straight, 2 reflex, -1/-2 convex with its offset
// corner on/in the outline itself.
int ClassifyOutlineVertex(const PieceRecord* record, int index, double width);
// Opens a slot at the index (the slot keeps the old point); 0 at the capacity, for no
// record or a negative index. Arc sections are split (mode 0) or shifted (nonzero).
int InsertOutlinePoint(PieceRecord* record, int index, int arcMode);

}  // namespace laymor
