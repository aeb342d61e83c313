// Buffers that push only part of an outline out: one side (201 up, 202 down, 203 right,
// 204 left) moved straight in that direction and joined by two wall points, or one edge
// (300) shifted sideways; with the push tests the pattern dialog checks a range with.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// The point moved by the code's direction stays out of the outline and crosses no edge
// but its own two.
int CanPushOutlinePoint(const PieceRecord* record, double width, int code, int index);
// 1 when the range from first to last can be pushed going forward, -1 backward, 0 neither.
int FindPushRange(const PieceRecord* record, double width, int code, int first, int last);
// Pushes the chosen range, or the side facing the direction, out by the width; 0 when no
// side is found, the range cannot be pushed, or the two wall points find no room.
int BufferOneSide(PieceRecord* record, double width, int code);
// The edge from the index shifted outwards by the width (its two new ends out); 0 when it
// would land inside the outline or cross it.
int TryEdgeShift(const PieceRecord* record, double width, int index, double* startX, double* startY,
                 double* endX, double* endY);
// Shifts the edge at the range start out, adding its two shifted ends.
int BufferEdge(PieceRecord* record, double width);

}  // namespace laymor
