// Stripe and plaid matching: the offsets that bring a point of a placed item onto the same
// phase of the fabric's stripe grid as a partner point (the piece's own stripe relation,
// another copy of the piece, a piece of its stripe group, or a notch or button with the
// same stripe adjust number), nearest first.
//
// The piece record's stripe fields: `stripeMatchMode` is the relation (100 x and y, 101 x
// only, 102 y only), `stripeOffsetX`/`stripeOffsetY` the related point relative to the grid
// origin, `stripeNode` the item's angle when the relation was made (plus 100 when it was
// mirrored), `stripeRefX`/`stripeRefY` the related point's offset from the item's box centre
// in that orientation; `matchGroup` the stripe group and `matchOffsetX`/`matchOffsetY` the
// group point in the piece's own coordinates.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// A request asks for the nearest offset or for all 25.
inline constexpr int kStripeCandidates = 25;

// The offsets from an own point to the grid phase of a target point. The result is the
// orientation class (1, 2, -1, -2) when offsets were written; 0 with the requested offsets
// zeroed when no match is possible. targetRelative: the target is measured from the grid
// origin. The transforms and the piece may be null.
int ComputeStripeOffsets(double targetX, double targetY, double ownX, double ownY, int targetRelative,
                         double (*offsets)[2], const PlacementTransform* partner,
                         const PlacementTransform* item, const PieceRecord* piece, int foldCode, int noX,
                         int noY, int oneOnly);

// The four sources of a match, for the item's placed outline in a scratch record.
int OffsetsFromStripeRelation(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int oneOnly);
int OffsetsFromOtherCopy(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int oneOnly);
int OffsetsFromStripeGroup(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int skipSelected,
                           int oneOnly);
int OffsetsFromInternals(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int skipSelected,
                         int oneOnly);
// The same after building the item's placed outline; 0 when that fails.
int ItemOffsetsFromStripeRelation(double (*offsets)[2], int itemIndex, int oneOnly);
int ItemOffsetsFromOtherCopy(double (*offsets)[2], int itemIndex, int oneOnly);
int ItemOffsetsFromStripeGroup(double (*offsets)[2], int itemIndex, int skipSelected, int oneOnly);
int ItemOffsetsFromInternals(double (*offsets)[2], int itemIndex, int skipSelected, int oneOnly);

// The relation, else the group, else the internals.
int ComputeStripeMatch(double (*offsets)[2], const PieceRecord* placed, int itemIndex, int skipSelected,
                       int oneOnly);
// ComputeStripeMatch on the item's placed outline with the pieces locked for the call.
int ComputeItemStripeMatch(double (*offsets)[2], int itemIndex, int skipSelected, int oneOnly);
// One offset per placed item (room for the item count): matching spreads from the items
// related to the grid through groups and internals, then to earlier items of the table.
void ComputeAllStripeOffsets(double (*offsets)[2]);

// Partners. 1 when one was found (from the cursor on, which moves past it).
int FindOtherCopyOfPiece(int itemIndex, double* centreX, double* centreY, PlacementTransform* transform);
int FindStripeGroupPartner(const PieceRecord* piece, int itemIndex, int bundleFrom, int bundleTo,
                           int skipSelected, double* x, double* y, PlacementTransform* transform,
                           int* cursor);
int FindInternalStripePartner(const PieceRecord* piece, int itemIndex, int bundleFrom, int bundleTo,
                              int skipSelected, int kind, int stripeNumber, int ownMethod, double* x,
                              double* y, PlacementTransform* transform, int* cursor);

// Orders two offsets by length, shorter first (-1, 0, 1).
int CompareOffsetLength(const double* a, const double* b);

}  // namespace laymor
