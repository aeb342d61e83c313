// Putting pieces of the piece bar onto the marker, folding a placed piece against a marker
// edge, moving the selection with the arrow keys, fitting every placed piece into a
// (possibly grown) marker after loading, and keeping the bundle numbers up to date. The
// commands, the board and the piece bar call them.
#pragma once

namespace laymor {

// The command ids of these operations.
enum PlacingCommand : int {
    CmdNudgeLeft = 5137,
    CmdNudgeDown = 5138,
    CmdNudgeRight = 5139,
    CmdNudgeUp = 5140,
    CmdPlace = 5231,
    CmdPlaceOneBundle = 5232,
    CmdPlaceAll = 5233,
    CmdPlaceFoldedLeft = 5234,  // ... 5241: right, up, down, left-up, left-down, right-up, right-down
    CmdPlaceFoldedRightDown = 5241,
};

// Flags of PlaceSelectedPieces: copies of one bundle, or every copy still to place.
inline constexpr int kPlaceBundle = 8;
inline constexpr int kPlaceRemaining = 16;

// Copies of the pieces selected in the bar, largest first; the number of items placed.
int PlaceSelectedPieces(int mode, int fold, int flags);
// One copy of a piece of the bar (at a packed board point, or 0); 1 when placed.
int PlacePieceFromBar(int piece, int point, int mode, int fold);
// The fold side the keys held right now ask for (L/R/U/D, numeric pad), 0 for none.
int GetFoldKeyDirection();
// The fold side of a folded placing command (5234-5241), 0 for another id.
int FoldOfPlacingCommand(int id);
// Folds the one selected item against the marker edge(s) of a fold side; 1 when folded.
int PlaceSelectedFolded(int direction);
// Moves the selection by the manual step (or one pixel) for an arrow command 5137-5140.
void NudgeSelectedItems(int id);
// Every placed item brought into the marker, which grows to hold them when asked; the
// items left off the marker are removed. 0 when no marker is defined, else 1.
int FitItemsToMarker(int grow, int updateBar);
// The bundle number of the last item or of every item stored again, repainting changed
// items (repaint 0) or the last item or the board (repaint > 0); the number changed.
int UpdateItemBundleNumbers(int lastOnly, int repaint);

}  // namespace laymor
