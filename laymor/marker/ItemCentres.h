// The placed copies of a piece kept where they were after the piece's shape changed (a
// buffer, a rotation, an edit): the centres of all placed items saved first, each copy
// moved back onto its centre afterwards, kept on the marker unless folded at an edge.
#pragma once

#include <vector>

#include "geomcore/shared/InterfacePoint.h"

namespace laymor {

// The centre of every placed item's bounds, indexed like the placed-item table.
std::vector<InterfacePoint> SaveItemCenters();

// Moves the placed copies of the piece record back to their centres (the saved ones, or
// without them the centres their bounds had before they were recomputed); only selected
// items when asked; with redraw the board and the status line follow. 1 when at least
// one item was handled; 0 otherwise, also for a negative index.
int KeepItemCenters(int pieceIndex, const std::vector<InterfacePoint>* centres, int selectedOnly, int redraw);
// The same for the given items (of one piece), where a caller that keeps many pieces has
// found each piece's items once (ItemsByPiece).
int KeepItemCenters(const std::vector<int>& items, const std::vector<InterfacePoint>* centres,
                    int selectedOnly, int redraw);
// Moves the placed item back onto the marker where it sticks out, unless it is folded at
// that edge; 1 when it moved.
int KeepItemOnMarker(int item);
// The placed items of every piece-table record, by table index.
std::vector<std::vector<int>> ItemsByPiece();

}  // namespace laymor
