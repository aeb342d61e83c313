// What the nesting drivers ask of the order: which pieces take part, the placements still
// needed in each orientation group, and the fabric area the order still needs.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// 1 when the piece cannot be nested: locked, too small a record, a block, not selected
// enough, too long or too wide for the nesting window, of another material.
int IsPieceExcludedFromNesting(const PieceRecord* piece, int minSelected, int testLength, int testWidth,
                               int nested);
// needs[flipped + 2 * turned]: the placements still needed per orientation group, reduced
// to one pair (choice above 0) or to the single most needed group (choice below 0).
void GetOrientationNeeds(int pieceIndex, int needs[4], int choice, int* chosen);
int GetItemOrientationClass(int pieceIndex, int item, int* remaining, int* orientationClass);
double GetNeededArea(int style, int size, int materialOnly);

}  // namespace laymor
