// The bundle a placed item belongs to: its count in plies among the earlier placements of
// the same piece record, so that every run of plies of a size makes one bundle.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Bundle number (in plies) of the placed item at itemIndex of the piece; 0 for an index
// outside the table.
int ComputeItemBundleNumber(const PieceRecord* piece, int itemIndex);
// Stores ComputeItemBundleNumber in every placed item.
void UpdateItemBundleNumbers();

}  // namespace laymor
