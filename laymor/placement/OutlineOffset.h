// The program's own offset of a whole outline by a width, vertex by vertex: each vertex
// becomes the corner of its two shifted edges, open convex corners get a bevel of two
// points, and stretches where the offset would run into itself collapse onto one corner.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Offsets R (restored from its net outline N, same numbering) by w, positive outwards;
// only R's point range keeps the offset when it has one. The start vertex of the walk is
// written to `start`. 1 when done; 0 when a bevel found no free point slot in R or N (the
// outline is then part-way and the caller restores it). An inward offset too deep for
// the outline changes nothing and marks R with buffer code 500.
int OffsetOutlineAround(PieceRecord* record, PieceRecord* net, double width, int* start);
// Offsets R's holes against their net outline's by -w (holes shrink as the piece grows);
// 0 when a hole's bevel found no room.
int BufferPieceHoles(PieceRecord* record, PieceRecord* net, double width);

}  // namespace laymor
