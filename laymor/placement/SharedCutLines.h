// Shared cut lines: the stretches of a placed item's cut outline that run along an item cut
// before it (earlier in the table) or along chosen marker borders are left out of its cut
// path. Vertices are inserted at their ends (into the piece's cut outline, seen by every
// item of the piece, whose cut paths are kept on the same stretches), and the item's cut
// path is rewritten to cut only the gaps between them.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

inline constexpr int kMaxSharedSegments = 100;

// One shared stretch of the item's placed cut outline. Edge k runs from vertex k to k + 1;
// a to edge below the from edge wraps past vertex 0; the offsets are measured from the
// vertex numbered by the edge.
struct SharedSegment {
    double startX = 0.0, startY = 0.0;
    double endX = 0.0, endY = 0.0;
    int fromEdge = 0;
    int toEdge = 0;
    double startOffset = 0.0;
    double endOffset = 0.0;
};

// Border mask bits: the marker edges counted as already cut.
enum SharedBorder : int { BorderBottom = 1, BorderTop = 2, BorderLeft = 4, BorderRight = 8 };

// The number of stretches kept and left out of the item's cut path; 0 when the item is
// skipped ("Don't Cut the Piece"), its outline cannot be read or nothing is shared. The
// angle is in radians, the lengths in cm.
int DetectSharedCutLines(int itemIndex, int borderMask, double maxAngle, double maxDistance, double minLength,
                         double notchGap);

// Appends the stretches of the placed outline that run along the segment (within the angle
// and distance) to the list, at most kMaxSharedSegments in all.
void CollectSharedSegments(const PieceRecord* placed, double maxAngle, double maxDistance, double x1,
                           double y1, double x2, double y2, SharedSegment* list, int* count);
// Inserts a vertex at a point of a placed edge into the item's cut outline: 1 when done,
// with the list's edges and offsets and every cut path of the piece's items moved along.
int InsertSharedLineVertex(int itemIndex, PieceRecord* placed, int edge, double offset, double x, double y,
                           SharedSegment* list, int count);
// A vertex was inserted after vertex p of an outline of n vertices: the path's nodes that
// run over edge p count one edge more, those starting after it start one later.
void ShiftCutChainForInsert(int n, CutSegment* path, int p);
int CompareSharedSegments(const SharedSegment& a, const SharedSegment& b);

}  // namespace laymor
