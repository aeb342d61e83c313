// The derived state of placed items (world bounds, mirror axis, board rectangle) kept
// consistent with their placements; moves, single selection and the extents of a piece or
// a composite under a placement.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

void MoveItem(int index, double dx, double dy);
// Moves one item and repaints it: by its outline (the transform's offsets, then bounds,
// axis and board rectangle rebuilt) or as MoveItem; with retest the overlap test follows.
// Marks the marker modified; 0 for an index without an item.
int MoveItemAndRetest(int index, int byOutline, double dx, double dy, int retest);
void MoveSelectedItems(double dx, double dy);
// Moves an item so that its anchor (x: -1 left edge, 0 centre, 1 right edge; y: -1
// bottom, 0 centre, 1 top) lands on (x, y), a piece folded to a side keeping its fold on
// that marker edge, brought back inside the bounds: 0 the nesting window, 9 the marker
// (refused instead of brought back), other positive values the marker, negative the marker
// for an item wholly outside the window, else the window. An overshoot within
// MarkerWidth / 120 stays. 1 when moved, 0 when refused.
int MoveItemTo(int index, double x, double y, int xAnchor, int yAnchor, int boundsMode);
int GetItemPieceCopy(PieceRecord* destination, int index, int netWanted);
int GetPlacedOutline(PieceRecord* destination, int index, int netWanted);
int UpdateItemBounds(int index, int netWanted);
void GetPlacedPieceExtents(const PieceRecord* piece, PlacementTransform* placement, double* minX,
                           double* minY, double* maxX, double* maxY);
int GetPieceExtents(const PieceRecord* piece, double* minX, double* minY, double* maxX, double* maxY,
                    int remainingOnly);
void SelectOnlyItem(int index);
void UpdateItemScreenRect(int index);
// An angle within 0.001 of a multiple of a right angle.
bool IsRightAngle(double angle);
// The record an item's outline comes from: its net outline when a buffer applies to
// selected items only and the item is not selected, or when asked for and not empty.
const PieceRecord* ItemOutlineRecord(int index, int netWanted);

}  // namespace laymor
