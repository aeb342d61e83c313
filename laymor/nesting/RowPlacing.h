// Placing all copies of a piece in rows: two copies make a tile, the tile is stacked across
// the width into a column, and the column repeated along the length, in the arrangement
// that packs most copies per length. Applied to every piece in turn it is the row placing
// of the nesting time codes 3333 and 4444. Trial layouts are built in the placed-item
// table beyond its count and taken back by restoring the count.
#pragma once

namespace laymor {

// Copies of one piece in the best free band of the nesting window (pass 0 whole columns
// only, pass 1 the rest); true when something was placed.
bool PlaceAllCopiesOfPiece(int piece, bool firstPassOnly);
// Every piece that may be nested laid in rows, then, with the engine, the engine for the
// rest (30 seconds).
void PlaceAllPiecesInRows(bool withEngine);
// The tile search within an area (mode 0 any copies, 1 unmirrored only, 2 mirrored only).
bool PlaceCopiesInArea(int piece, double x0, double y0, double x1, double y1, bool wholeSets, int mode);

// The steps of the tile search, on the items from `start` on.
bool PlaceSecondSeed(int v, int mode);
int StackPairAcrossWidth(int v, int piece, int start);
bool RepeatColumnAlongLength(int v, int mode, int piece, int start, double* x0, double* y0, double* x1,
                             double* y1);
// Copies of the group from start on, stepped along the length or across the width: one
// step, or with repeat until the window ends; with check, a copy whose orientation the
// order no longer wants ends the repetition. The items added.
int RepeatGroup(int piece, int start, bool repeat, bool alongLength, bool shootFirst, int orientationCheck);
void ReverseItemOrder(int start, bool whole);
void InterleaveItems(int start);
void ShootNewItemsLeft(int start);

}  // namespace laymor
