#pragma once
// Comparing equal-segment members with their sets and making them equal point by point:
// a reference point is carried onto a member point by the rigid transform that turns the
// reference chord onto the member chord about the anchors (start points, or end points
// when the member is anchored at its end); grade steps are turned, never moved.

#include "misc/Point.h"

class Ccont;
class CContourPoint;
class CPointPosition;

// Shown when part of a stretch could not be brought to its length.
constexpr int EqualLengthFailedStringId = 61490;

// The transformed reference point lies within the tolerance of the member point, and so
// does every turned grade step of both size sets.
int IsPointTransformedEqual(const CPointPosition& referencePoint, const CPointPosition& memberPoint,
                            double angle, const Cpoint_type& referenceAnchor,
                            const Cpoint_type& memberAnchor);
// The member point takes the transformed base position and the turned grade steps.
void SetPointTransformed(const CPointPosition& referencePoint, CPointPosition& memberPoint, double angle,
                         const Cpoint_type& referenceAnchor, const Cpoint_type& memberAnchor);
// The notch lists of two points; at the start (end) of a stretch only the notches inside
// it count.
int ArePointNotchesEqual(const CContourPoint& a, const CContourPoint& b, bool atStart, bool atEnd);
// The member point's notches (inside the stretch, at its start) replaced by copies of
// the reference point's.
void CopyPointNotches(const CContourPoint& referencePoint, CContourPoint& memberPoint, bool atStart);
// Copies of the reference point's darts (their tips transformed) and axes.
void CopyPointAttachedObjects(const CContourPoint& referencePoint, CContourPoint& memberPoint, double angle,
                              const Cpoint_type& referenceAnchor, const Cpoint_type& memberAnchor);
// Every point of start..end but the anchor moves at one size so that the stretch grows by
// ratio about the anchor (the start point, or the end point); the other sizes stay.
void ScaleStretchAboutAnchor(Ccont& contour, int start, int end, double ratio, int size, bool secondSet,
                             bool anchorAtEnd);

// After the piece at pieceIndex was edited: its unequal members become the references of
// their sets and the other members follow. movedPointId names the end that was dragged
// (0: none); the far end of the other members then stays. Returns what the equal-point
// enforcement of the piece returns, 0 when the piece holds no members.
int PropagateEqualSegments(int pieceIndex, int movedPointId);
// The same for every array piece of non-zero quantity (on the board, selected in the
// piece list, or all).
void PropagateEqualSegmentsOnBoard();
void PropagateEqualSegmentsSelected();
void PropagateEqualSegmentsAll();
