#pragma once
// Menu and accelerator commands that stand for keys of the drawing board: each turns into
// the board's key code and runs the key action, so that the key and the command behave
// the same. The same handler carries the swaps with cut-line pieces, the seam rebuild and
// notch copy shortcuts and two display toggles, and the commands that hand the board
// its finishing right double click, Delete and Enter.

#include "platform/types.h"

namespace platform {
class CommandTable;
}

enum CanvasKeyCommandId : int {
    CanvasCmdAxesFromPoints = 126,
    CanvasCmdPieceLock = 127,
    CanvasCmdEscape = 128,
    CanvasCmdDelete = 130,
    CanvasCmdShownSizes = 139,
    CanvasCmdSwapCutLine = 159,
    CanvasCmdReseam = 160,
    CanvasCmdMovePieceAtCursor = 176,
    CanvasCmdGridClick = 185,
    CanvasCmdSwapPositiveSide = 407,
    CanvasCmdSwapNegativeSide = 408,
    CanvasCmdSegmentLengths = 626,
    CanvasCmdInternalSegmentLengths = 627,
    CanvasCmdCopyNotches = 782,
    // The finishing right double click at the point where the board's context menu
    // opened, at the selection, or (the multi-step tools and the graded nest) at (0, 0).
    CanvasCmdFinishAtMenuPoint = 217,
    CanvasCmdFinishAtSelection = 467,
    CanvasCmdFinishTool = 715,
    CanvasCmdFinishGradedNest = 593,
    // The board's Delete and Enter keys.
    CanvasCmdBoardDelete = 702,
    CanvasCmdBoardEnter = 703,
};

// Display bits of the piece display that the two toggles switch.
constexpr unsigned SegmentLengthsBit = 0x2000000u;
constexpr unsigned InternalSegmentLengthsBit = 0x40000000u;

// Where command 467 finishes, in board pixels: the current piece's selected contour
// point, else (walking the outline) a selected notch's base point or a selected dart's
// point, else the first selected internal element's anchor, else the centre of the
// outline at the base size. False without a current piece.
bool SelectionDevicePoint(platform::Point& at);
// Whether command 715 (or 593 for the graded nest) may finish the tool now.
bool CanFinishTool();
bool CanFinishGradedNest();

// The result of the key action for the id; 0 for an id it does not carry.
int OnCanvasKeyCommand(int id);
void AddCanvasKeyCommandRows(platform::CommandTable& table);
