// Placing a piece of the piece bar on the marker: dropped at a board point, put at the
// free end and shot into place, or folded at a side; composites component by component;
// the straight and diagonal shots of the selection.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Packs a board point for PlacePieceOnMarker (x low, y high; 0 is no point).
inline int PackBoardPoint(int x, int y)
{
    return static_cast<int>((static_cast<unsigned>(y & 0xFFFF) << 16) | static_cast<unsigned>(x & 0xFFFF));
}

// 1 when at least one item was added, else 0. point: a packed board point or 0; side: a
// fold side (201-204, 211-214) or 0.
int PlacePieceOnMarker(int pieceIndex, int point, int checkRemaining, int side, int redraw, int autoPlace);
// The largest right edge of the items from an index on that are not parked beside the
// nesting window, at most the marker's length; 0 when there is none.
double GetItemsMaxRight(int start);
// One item per component of a composite at its component placement moved by (dx, dy): 1
// all added, -1 some, 0 none.
int PlaceCompositeComponents(const PieceRecord* piece, double dx, double dy, int checkAllowed, int redraw,
                             int flipped);
// Shoots the selection straight (1 left, 2 right, 3 up, 4 down; else left); the distance.
double ShootSelectionToSide(int side);
// Shoots the selection diagonally, sliding along what it meets; 1 when it ends free.
int ShootSelectionDiagonal(int left, int up);
// The shoot commands of the board's keys: an undo level first; nothing (0) on an empty
// marker, while nesting or while the board shows the cut and plot order. 1 when shot.
int ShootSelectionCommand(int side);
int ShootSelectionDiagonalCommand(int left, int up);

}  // namespace laymor
