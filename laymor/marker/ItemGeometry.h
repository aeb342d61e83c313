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
