// The small rules the marker tools share: selected items, plain pieces, the bundle rule,
// the selection's extents with fold sides, and the status and used-length refresh.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/PlacedItem.h"

namespace laymor {

inline bool IsItemSelected(const PlacedItem& item) { return (item.flags & ItemSelected) != 0; }
inline bool IsBlockItem(const PlacedItem& item) { return (item.flags & ItemIsBlock) != 0; }

// Neither a composite nor a block, with a style and a size.
bool IsPlainPiece(const PieceRecord* piece);
// Two bundle numbers belong to one bundle when they differ by less than the plies.
bool InSameBundle(int bundleA, int bundleB);
// The item's piece is in the piece table and the item touches the nesting window.
bool IsItemConsidered(int index);
// The union of the selected items' edges, a folded item reaching its fabric edge; the
// number of selected items (0 leaves the values as they were).
int GetSelectionFoldExtents(double* minX, double* minY, double* maxX, double* maxY);
// Where an item's box centre goes when it keeps its place at (x, y): a piece folded over
// a marker edge is centred on that edge.
void FoldedCentre(int index, double* x, double* y);
// The status line and the used-length line after an edit (not while nesting runs).
void RefreshStatusAndUsedLength();

}  // namespace laymor
