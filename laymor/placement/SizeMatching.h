// Matching imported sizes: after a CAD import that brought every size of a style as pieces
// of their own, the pieces that are other sizes of one pattern piece take its number (one
// row of the piece bar, sizes of one piece for nesting) and its orientation, their placed
// copies staying where they are.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// The pieces before the one at the index with its style index and piece number.
int CountSameNumberedPieces(int pieceIndex);

// The mirror flag (about a horizontal line) and the turn (0, pi / 2, pi or -pi / 2, turned
// first) that bring the record into the reference's orientation, judged by where each
// outline's centroid lies in its box.
void FindOrientationToMatch(const PieceRecord* reference, const PieceRecord* record, int* mirror,
                            double* angle);

// Matches the pieces first + 1 .. last against the earlier ones of the range (first below
// 1 is 0; a last outside 1 .. count - 1 is the last piece); with shapeTest the box and
// extent ratios must agree too.
void MatchImportedSizes(int first, int last, int shapeTest);

}  // namespace laymor
