// Whether a placed item leaves the fabric or shares fabric with another item: the overlap
// mark on each item, the whole-marker check, and the segment tests of protruding notches.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// 1 when the item leaves the allowed area (the nesting window while nesting, else the
// marker) or overlaps another item, else 0 (also for a bad index or an item without a
// piece). Keeps the item's overlap mark, clears its legal mark once it is free, repaints
// it when a mark changes and, with flash, flashes an item that hit an unselected one.
int TestItemOverlap(int index, int flash);
// While one lives, the overlap tests keep for each item the two edges by which they last
// found it crossing another, and try those first when the item is tested again without a
// flash: for the small moves of an item that tries to get free of the piece it lies over.
// They also keep the last few markers on which an item was found free, and find it free
// again at once where it lies so on one of them. Nothing but the placing of the items may
// change meanwhile (no outline, no setting): it only counts while nesting runs, when no
// shot buffers the pieces by a gap of their own.
class OverlapRetestScope {
public:
    OverlapRetestScope();
    ~OverlapRetestScope();
    OverlapRetestScope(const OverlapRetestScope&) = delete;
    OverlapRetestScope& operator=(const OverlapRetestScope&) = delete;

private:
    bool counts_ = false;
};

// TestItemOverlap over the items from max(start, 0) on (deselecting all first when asked);
// 1 when any tested item overlaps.
int DetectIntersections(int start, int flash, int deselect);

// The overlap marks brought up to date with the items' places and shapes, for the items an
// edit did not test itself: an item placed, moved, turned, put back or otherwise changed
// since the last call, or whose piece's outline, net outline, holes or notches changed
// where it lies, is tested again, and with it every item its old place or its new one lies
// near (a marked item near where an item left, an unmarked one near where an item came), so
// that both items of an overlap are marked and an item no longer over another is not. A
// change of the marker itself (its length or width, the nesting window, the notch rule,
// depth or edge tolerance, the plies) tests again the items it can reach. The first call
// after the marker was opened or built anew takes the marks as they stand. Does nothing
// while nesting runs (the run tests its items itself). 1 when a mark changed.
int MarkOverlapsAroundChangedItems();
// The marker's items are replaced as a whole (a marker opened, a new one begun): the next
// call above takes their marks as they stand.
void ForgetMarkedPlacements();

// Segment lists are point pairs (0-1, 2-3, ...). 1 when a segment of A crosses one of B
// strictly between the ends of both (touching at an end is no crossing).
int SegmentsCrossSegments(const InterfacePoint* listA, int countA, const InterfacePoint* listB, int countB);
// 1 when a segment crosses an edge of the outline or, unless the piece is a block, a
// segment's end point (every second point but the last) lies strictly inside it.
int SegmentsCrossOutline(const InterfacePoint* list, int count, const PieceRecord* piece);

}  // namespace laymor
