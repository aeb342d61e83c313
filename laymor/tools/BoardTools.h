// The board's editing state: the tool switches of the marker program (shoot mode, scrolling
// while dragging, lever flips, the keyboard anchor), the mouse operation in progress, and
// the small helpers the moving, turning and grouping tools share.
#pragma once

#include <array>

#include "laymor/marker/PlacedItem.h"

namespace platform {
class Window;
}

namespace laymor {

// The mouse operation in progress on the board.
enum BoardOperationCode : int {
    OpIdle = 0,
    OpDrag = 11,
    OpRubberBand = 12,
    OpZoomRect = 13,
    OpRotate = 14,
    OpMeasure = 15,
    OpLever = 16,
    OpVerticalLine = 17,
    OpHorizontalLine = 18,
    OpCompactRect = 19,
    OpSpreadEdge = 20,
    OpIdleStep = 21,
    OpShootDrag = 22,
};

// Shoot modes of the lever.
enum ShootModeCode : int { ShootNormal = 91, ShootWithRotation = 92, ShootIntoHole = 93 };

// Key flags of the mouse messages.
inline constexpr unsigned kKeyShift = 0x4;
inline constexpr unsigned kKeyCtrl = 0x8;

struct BoardToolState {
    int BoardOperation = 0;
    // The second word of BoardOperation: 59 remembered for the return from cut/plot order.
    int BoardOperationSaved = 0;
    int ShootMode = ShootNormal;
    int AutoScroll = 1;
    int DisableManualFlip = 0;
    int FlipDirectionToggle = 1;
    // The placed item the alignments of Shift+Ctrl+arrows keep to (-1 the nearest
    // neighbour, -2 the marker's centre), set by Shift+Ctrl+Home and Shift+Ctrl+End.
    int AnchorItem = -1;
    int RoundAfterRotation = 1;
    // The pressed state of the toggle tools 5000..5026.
    std::array<int, 27> ToolButtonState{};
    int ClickSelectedItem = -1;
    int BumpLineHit = -1;
    int BarDragPiece = -1;
    int BarDragState = 0;
    double RotationAngle = 0.0;
    // The cut/plot order position the next click puts an item at.
    int CutOrderCursor = 0;
};
BoardToolState& BoardTools();

// Repaints a placed item's board rectangle (after refreshing it from the transform).
void RepaintItem(int index);
// Repaints a world rectangle of the board, widened by `grow` pixels.
void RepaintWorldRect(double x0, double y0, double x1, double y1, int grow);
// Selection and deselection of one item, repainted when it changes.
void SetItemSelected(int index, bool on);
int SelectedCount();
// The marker-program switch StripeAdjustOn.
bool StripeAdjustOn();
// The centre of an item's world box.
void ItemCentre(int index, double* x, double* y);
// Status line and used-length line refreshed.
void RefreshStatusAndLength();

}  // namespace laymor

namespace laymor {
// Fills the marker model's display slots that the board tools serve: the select tool, the
// flip toggle, flashing a rectangle, the cut/plot order view, the jump to a free place.
void InstallBoardToolHooks();
}  // namespace laymor
