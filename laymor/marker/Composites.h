// Composite pieces made from the selection (Keep), flattened into one plain piece on
// request, for one size or all sizes of a style; Ungroup; groups of items fixed together.
#pragma once

#include <vector>

#include "laymor/marker/PlacedItem.h"

namespace laymor {

// A copy of the placed-item table with cut chains of its own, put back when asked (the
// all-sizes runs of Keep and block fuse work on the live table and restore it after).
class SavedItems {
public:
    SavedItems();
    ~SavedItems();
    SavedItems(const SavedItems&) = delete;
    SavedItems& operator=(const SavedItems&) = delete;
    void PutBack();

private:
    std::vector<PlacedItem> items_;
};

// The Keep command (flatten: Shift held). Asks whether all other sizes get the same
// composite when the selection is one size of a style of several sizes.
void KeepGroup(int flatten);
// One composite (or flat) piece from the selected unfolded items, appended to the piece
// table; the piece number used, or -1 (fewer than two items, memory, a full table).
int MakeCompositeFromSelection(int pieceNumber, int flatten);
// One entry per selected item that has a piece, in table order; their number.
int CopySelectionToComponents(ComponentEntry* entries);
// The Ungroup command for the pieces selected in the piece bar.
void UngroupSelectedPieces(int cleanUp);
// -1: the selected items become one fixed group; 1: they leave their groups; 0: all items
// do. Folded items keep their fold.
void FixItemsOnMarker(int mode);

}  // namespace laymor
