// Copies of placed pieces without nesting: the whole marker repeated along its length, the
// selection duplicated once, the selection repeated in columns and rows, and the selection
// copied in another size of its style. Every copy stays inside the nesting window and
// never shares a group number with its source.
#pragma once

namespace laymor {

// The question between the passes of Duplicate Marker.
inline constexpr const char* kContinueDuplicationQuestion = "Continue duplication ?";
// Why Duplicate Marker made no copy at all.
inline constexpr const char* kDuplicationQuantityPlaced =
    "Every piece is placed as often as ordered: the Marker is not duplicated";
inline constexpr const char* kDuplicationNoRoom =
    "There is no room after the pieces within the Marker length: the Marker is not duplicated";

// 1 when every pass copied all items, else 0 (also on an empty marker). When no piece
// could be copied at all, a message says why.
int DuplicateMarker();
// One copy of the selection above it when there is room, else after the used length; with
// checkAllowance, copies past the ordered quantity are dropped.
void DuplicateSelection(bool checkAllowance);
// Steps in cm; below 0.001 in size: automatic (the selection's size plus the piece gap,
// then tightened by a shot).
void MakeMarkerArray(int columns, int rows, double xStep, double yStep, bool columnsFirst,
                     bool overflowAllowed, bool redraw, bool rollBackOnFailure);
// Copies of the selection in another size, after the used length; the number of copies.
int CopySelectionInSize(int sizeIndex, int styleIndex);
// True when every selected item's piece has one style and one size (either output may be
// null; both -2 when mixed, -1 with nothing selected).
bool GetSelectionStyleAndSize(int* styleIndex, int* sizeIndex);
// Where free length starts inside the nesting window: the right end of its items (at least
// x0, at most the marker), x1 when that lies within the piece gap of x1.
double GetFreeStartX();

}  // namespace laymor
