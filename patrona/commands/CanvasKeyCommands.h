#pragma once
// Menu and accelerator commands that stand for keys of the drawing board: each turns into
// the board's key code and runs the key action, so that the key and the command behave
// the same. The same handler carries the swaps with cut-line pieces, the seam rebuild and
// notch copy shortcuts and two display toggles.

class CCommandTable;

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
};

// Display bits of the piece display that the two toggles switch.
constexpr unsigned SegmentLengthsBit = 0x2000000u;
constexpr unsigned InternalSegmentLengthsBit = 0x40000000u;

// The result of the key action for the id; 0 for an id it does not carry.
int OnCanvasKeyCommand(int id);
void AddCanvasKeyCommandRows(CCommandTable& table);
