// The placed items' board rectangles sorted into a grid of cells, so that the items under a
// pixel are found among the few whose rectangles meet its cell rather than among them all.
// The grid is rebuilt when the table tells that rectangles changed (rectChanges, the count,
// the table's memory) or when an item it lists no longer has the rectangle or piece it had.
#pragma once

#include <cstdint>
#include <vector>

#include "laymor/marker/PlacedItem.h"

namespace laymor {

struct BoardHitIndexState {
    bool built = false;
    std::uint64_t rectChanges = 0;
    int count = 0;
    const PlacedItem* table = nullptr;
    // The grid: cell (c, r) covers board x from x0 + c * cellWidth and y from y0 + r * cellHeight.
    long long x0 = 0, y0 = 0, cellWidth = 1, cellHeight = 1;
    int columns = 0, rows = 0;
    std::vector<int> cellStart;  // columns * rows + 1 offsets into entries
    std::vector<int> entries;    // item indices, ascending within each cell
    // What each item had when the grid was made.
    std::vector<BoardRect> rects;
    std::vector<const PieceRecord*> pieces;
    int rebuilds = 0;
};
BoardHitIndexState& BoardHitIndex();

// The items whose board rectangle holds the pixel, in table order (whatever their piece);
// the grid is brought up to date first.
void ItemsWithRectAt(int x, int y, std::vector<int>& out);

}  // namespace laymor
