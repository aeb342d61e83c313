// Stripe adjustment: moving the selection to the nearest place where its stripe relation
// holds and nothing overlaps; the stripe relation dialog; the notches along an edge.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "laymor/placement/StripeMatching.h"

namespace laymor {

// Adjusts the selection once (an undo level first); 1 when it moved it.
int AdjustSelectionToStripes();
// Moves the selection by the best usable candidate of 25 offsets (dx, dy), never out of
// the nesting window nor, when it lay free, onto another piece (it stays put instead); 1
// when it ends free of overlaps (also when nothing is selected).
int ApplyStripeOffsets(const double (*offsets)[2], int redraw);
// The stripe relation dialog for the first selected item (Stripe Adjust on, an item
// placed, a stripe direction defined).
void RelatePieceToStripes();
// The notch internals on the outline edge from point edgeStart to the next, sorted by
// their distance from the edge's start; their indices into indicesOut (room for 100);
// the count.
inline constexpr int kMaxEdgeNotches = 100;
int CollectEdgeNotches(const PieceRecord* piece, int edgeStart, const InternalBlock* internals,
                       const PlacementTransform* placement, int* indicesOut);
// Whether the selection is free: every selected item tested (NudgeSelectedFree without
// steps).
int SelectionIsFree();

}  // namespace laymor
