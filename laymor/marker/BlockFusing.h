// Fusing blocks round a group of placed pieces: a rectangle, the thrifty outline or the
// union of the outlines, put on the marker as a block item and tied to the group as one
// fixed group and one composite piece; for one size or all sizes of a style.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

enum BlockKind : int { BlockUnion = -1, BlockRectangle = 0, BlockThrifty = 1 };

// Said when every piece selected for a block lies on a fold (a folded piece keeps its fold
// edge and joins no block).
inline constexpr const char* kFoldedPiecesMakeNoBlock =
    "A piece on the fold joins no block: select pieces off the fold.";

// The margin round the group: "BlockBuffer", at least the tolerance plus the piece gap plus
// 0.001, grown by the single-piece gap while that is on.
double BlockFuseMargin();
// The block pieces, registered in the block style, labelled and in the piece table; null
// with nothing selected, a full table or no outline.
PieceRecord* MakeRectangularBlock(double margin);
PieceRecord* MakeSolutionBlock(double margin);
// One block for the selection; the group number in and out (negative asks for a new one).
int MakeBlockForSelection(int kind, int redraw, int* group, int fuse);
// The block fuse commands; nonzero when a block was made.
int BlockFuseSelection(int kind, int fuse);
// The item lies inside the block item (its box, and its outline when the block is no
// near rectangle).
int IsItemInsideBlock(int item, int blockItem);
// The first other block item that holds the item, else -1.
int FindEnclosingBlockItem(int item);

}  // namespace laymor
