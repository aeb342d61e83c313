// Shrinking the style table: a style no piece refers to any more can go, and its going
// renumbers the style index in the piece table, the removed-piece list and the piece bar.
#pragma once

#include "laymor/marker/Styles.h"

namespace laymor {

struct PieceRecord;

// The style of block pieces, never removed as unused.
inline constexpr const char* kBlockStyleName = "###";

// Whether a single piece of the table (or, when asked, a removed piece) has the style.
int IsStyleUsed(int styleIndex, int includeRemoved);
// Removes the style entry, its pieces and removed pieces; later styles move one down.
void DeleteStyleEntry(int styleIndex, int redraw);
void RemoveUnusedStyles(int includeRemoved);
// Puts the style entry in at the index (within the table, or at its end): later styles move
// one up with the records of them in the piece table and the removed-piece list, as
// DeleteStyleEntry moved them down. False when the table is full.
bool InsertStyleEntry(int styleIndex, const StyleEntry& style);
// The index of the block style (the last style of that name), -1 when there is none.
int FindBlockStyle();
// Puts a block piece into the block style (made when missing) as a size of its own, named
// "# " and its number counting from 1; 0 when the style table or the style is full.
int RegisterBlockPiece(PieceRecord* record);

}  // namespace laymor
