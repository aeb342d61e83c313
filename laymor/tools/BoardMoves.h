// Moving placed pieces by hand: dragging the selection with an inverted outline ghost
// (fold sides and the nesting window's sides as limits, the board scrolling at its edge),
// the lever that shoots, flips or turns the selection, the clean-up after a drop, and the
// keyboard commands that line the selection up with a neighbour and shoot it.
#pragma once

#include <vector>

#include "laymor/placement/SelectionFitting.h"
#include "platform/gdi.h"

namespace platform {
class Window;
class DC;
}  // namespace platform

namespace laymor {

struct DragGhostState {
    // Closed pixel polylines of the selected items, each followed by (-9999, -9999).
    std::vector<platform::Point> ghost;
    bool shown = false;
    int dragFold = 0;
    double startX = 0.0, startY = 0.0;  // world point of the press
    int lastX = 0, lastY = 0;           // the pixel the ghost follows
    int pressX = 0, pressY = 0;
    platform::Rect box;     // the ghost's pixel box
    platform::Rect limits;  // the pixels the box may not leave
    bool confined = false;
    // The dragged items were just placed from the piece bar: the placing's undo step
    // covers the drop too.
    bool placedByDrag = false;
};
DragGhostState& DragGhost();

struct LeverState {
    int pivot = -1;
    double startX = 0.0, startY = 0.0;  // world
    int endX = 0, endY = 0;             // pixel
    bool shown = false;
    bool dropFlag = false;
};
LeverState& Lever();

inline constexpr int kGhostSeparator = -9999;

// Drag.
int BeginDragGhost(platform::Window* window);
void DragSelection(platform::Window* window, int x, int y);
void EraseDragGhost(platform::Window* window, int freeGhost);
void FreeDragGhost();
void DrawDragGhost(platform::DC& dc);
int EndDrag(platform::Window* window, unsigned keys);
void AfterSelectionMoved(int draggedPastView, unsigned keys);
void RestartDrag(platform::Window* window, int x, int y);
void ApplyDragWithoutChecks(platform::Window* window, int erase);

// Clean-up: 0 quiet, -1 repaint with a quiet overlap test, 1 repaint with a reporting one.
void BringSelectionIntoMarker(int mode);
void SnapFoldedItems(int repaint);

// Scrolling into view.
void ScrollToShowExtents(double left, double bottom, double right, double top);
void ScrollToShowSelection();
void ScrollToShowItem(int index);

// Keyboard placing: direction 1 left, 2 right, 3 up, 4 down.
int AlignToNeighbour(int* anchor, int direction);
int SlideUntilFree(double distance, int direction, int markerCentre);
// Commands 5149-5152: undo step, AlignToNeighbour with the anchor, shot that way.
int AlignAndShootSelection(int direction);
// Twice the width of the widest selected item.
double WidestSelectedWidth();

// Free placing.
int PlaceSelectionIntoFreeArea();
// The selection moved by (dx, dy) into free room of WorldWorkRect (the model's block
// placer, its nearest place first), trying it as it is, turned by 180 degrees, also flipped
// and turned back; failed trials are undone through an undo snapshot. Without success, and
// unless `noExpand` or the squeeze switch is set, the placer's other two strategies (from the
// rectangle's low end and its high end) and then the rectangle widened by (halfWidth,
// halfHeight) on every side. 1 placed (`clean` 1: free of overlaps), 0 not (as it was).
int TryPlaceInWorkRect(double dx, double dy, double halfWidth, double halfHeight, int noExpand, int* clean);

// Lever.
int BeginLever(int item, int x, int y);
void MoveLever(platform::Window* window, int x, int y);
void DrawLeverLine(platform::Window* window);
int DropLever(platform::Window* window, unsigned keys, int clickAllowed);
// The common lever-click mode of the selected pieces (4 quarter turn, 2 flip, 1 half turn,
// 3 flip or half turn, 0 nothing).
int LeverClickMode();
int PieceLeverMode(int item);
int CombineLeverModes(int a, int b);

}  // namespace laymor
