// The board's notch and button editing (tool "Edit Notch or Button"): a click on a placed
// piece edits the notch or button under it in the Edit Notch or Edit Button dialog, adds a
// notch pointing into the piece where the click lies on the outline, or adds a button
// inside. The change goes into the record that holds the internals (the net record of a
// buffered piece), so every placed copy shows it.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// A left click in the editing mode at board pixel (x, y) on placed item `item`.
void EditNotchOrButtonAt(int x, int y, int item);

// Fills `NotchEdit()` from internal `index` of the list (a new internal when the index is
// out of the list, with the target segment telling notch or button).
void LoadNotchEditState(const InternalBlock* internals, int count, int index);
// The dialog on internal `index` (a new one when -1) until a stripe adjust number is
// accepted; 0 when an existing internal beyond the count is asked for, else 1.
int RunNotchEditDialog(InternalBlock* internals, int count, int index, int item);

// The segment of the placed record whose foot of the world point lies within 8 board
// pixels of it: the segment's start index (its placed ends and the foot given back), or -1.
int FindPlacedSegmentAt(const PieceRecord* record, PlacementTransform* placement, double x, double y,
                        InterfacePoint* start, InterfacePoint* end, double* footX, double* footY);

// The point on segment `segment` of the record at `along` (cm from its start) and the tip
// `depth` inside the piece, turned about the point by `angleDegrees` counter-clockwise.
void NewNotchGeometry(const PieceRecord* record, int segment, double along, double depth, double angleDegrees,
                      InterfacePoint* position, InterfacePoint* tip);

// Notches before buttons, notches by kind, equal kinds by stripe adjust number (passes over
// adjacent pairs; other internals stop the movement past them).
void OrderNotchesAndButtons(InternalBlock& internals, int count);

}  // namespace laymor
