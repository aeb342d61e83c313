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

}  // namespace laymor
