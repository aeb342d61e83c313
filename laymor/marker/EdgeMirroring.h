// A new piece made of a piece and its mirror image about the line through one of its
// edges: the edge goes, the outline runs round both halves, arcs and internals are carried
// over to the mirrored half. The pattern editor's Mirror.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Index of the record's outline segment nearest to the internal's position (segment 0
// first; a later one wins only when strictly nearer); 0 below 2 points.
int NearestOutlineSegment(const InternalObject& internal, const PieceRecord* record);

// The mirrored piece about edge i (point i to i + 1, the last index the closing edge),
// appended to the piece table as a further piece of the source's style; null when refused
// (index out of range, more than 999 points, a buffer, an arc section over the edge or
// wrapping, a full table). The source never changes; the new piece owns copies of all
// it holds (description, components, cut chain, texts, contour records).
PieceRecord* MirrorPieceAboutEdge(PieceRecord* piece, int edge);

}  // namespace laymor
