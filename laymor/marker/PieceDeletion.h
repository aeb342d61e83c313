// Deleting pieces from the piece table: the piece, its placed items, its place in the
// composites that hold it and, when asked, the same pattern piece in the style's other sizes.
#pragma once

#include <utility>
#include <vector>

namespace laymor {

struct PieceRecord;

// The question asked before a piece is deleted in all sizes of its style.
inline constexpr const char* kAllOtherSizesQuestion = "All other sizes too ?";

// Deletes the piece at index: IDYES (all sizes), IDNO (this piece) or IDCANCEL (nothing).
// An answer below 0 asks when the question applies; 0 deletes this piece only. With
// keepRemoved a style piece is set aside in the removed-piece list instead of being freed.
int DeletePieceRecord(int index, int redraw, int answer, int keepRemoved);
// Takes the record at index out of the table (not freed), the later ones moving up.
void ClosePieceTableGap(int index);
// Takes one composite out of the table (its components stay); its items stay on the marker.
// With cleanUp the block pieces no composite uses any more go too.
void RemoveCompositePiece(int index, int cleanUp);
// Deletes the block pieces that no composite of two or more components holds, then the
// styles no piece uses.
int RemoveUnusedBlockPieces(int redraw);
// Takes the selected composites out of the table with their items, then the block pieces
// no composite of two or more components holds any more (and the composites of one that
// hold them): the records, unfreed, go to `out` in the order taken, each with its place.
void TakeOutSelectedComposites(std::vector<std::pair<PieceRecord*, int>>& out);

}  // namespace laymor
