// Pairs of pieces for nesting: pieces needed often that fill their box badly are turned
// towards each other so that the pair's box is small, and kept as two-component composite
// pieces in the piece table (nothing is placed).
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// All pairs of the table, then the pairs with all pieces; the composites added (all of
// them), best filling first, the table never past its limit.
int PairAllPieces(bool sameSizeOnly, bool refresh);
// The composite of the two (not in the table), or null.
PieceRecord* MakePairPiece(int firstIndex, int secondIndex, bool sameSizeOnly);
// The fill ratio a pair must reach: 1.05 x the better one when either is a composite, else
// 0.19 x (4 x the better + the worse).
double PairThreshold(double ratioA, double ratioB, bool anyComposite);
// Area over box area; 0 for 2 points or fewer, or an area below 0.001.
double FillRatio(const PieceRecord* piece);
// Where B goes against A, in A's own coordinates; false when no orientation scored.
bool FindPairPlacement(const PieceRecord* a, const PieceRecord* b, PlacementTransform* out);
// The transform that applies `component` and then `pair` (either may be null).
PlacementTransform ComposeTransforms(const PlacementTransform* component, const PlacementTransform* pair);
void ClearTransform(PlacementTransform* t);
void OffsetPoints(InterfacePoint* points, int count, double dx, double dy);

}  // namespace laymor
