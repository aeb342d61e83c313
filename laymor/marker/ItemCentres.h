// Placed copies of a piece kept where they stood while the piece's outline changes (an
// edit, a buffer, a scale): the centres of all items remembered before, the copies of one
// piece moved back onto theirs afterwards.
#pragma once

#include <vector>

namespace laymor {

struct ItemCentre {
    double x = 0.0, y = 0.0;
};

// The centre of every placed item, in item order.
std::vector<ItemCentre> SaveItemCenters();
// The items of the piece at the index: their bounds from the changed outline, moved back
// onto the remembered centres (kept inside the marker) and repainted. Whether any item
// was repainted.
int KeepItemCenters(int pieceIndex, const std::vector<ItemCentre>& centres);
// The same for the given items (of one piece), when a caller that keeps many pieces has
// found each piece's items once (ItemsByPiece).
int KeepItemCenters(const std::vector<int>& items, const std::vector<ItemCentre>& centres);
// The placed items of every piece-table record, by table index.
std::vector<std::vector<int>> ItemsByPiece();

}  // namespace laymor
