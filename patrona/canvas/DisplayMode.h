#pragma once
// The board's display mode: bits 0-1 the mode (0 outlines, 1 fabric behind the board,
// 2 pieces filled with their fabric, 3 the graded nest), the bit value 4 full piece
// drawing with the measuring bubbles. It lives for the run and is never saved.

class CViewTransform;

constexpr unsigned FullPieceDrawingBit = 0x4;

// The current bits.
unsigned GetDisplayModeFlags();
// Switches the mode (0..3) and invalidates the board. Entering the graded nest records
// each piece on the board where it stands; leaving it puts each piece back there.
void SetDisplayMode(int mode);
// The same for a paint through another transform: new nest rectangles come from the
// outlines as that transform shows them.
void SetDisplayModeWith(CViewTransform& transform, int mode);
// Flips the bit value 4, invalidates the board and recalculates every piece on it;
// returns the number of pieces.
int ToggleFullPieceDrawing();
// The start value: outlines with full piece drawing.
void InitDisplayMode();
// In the graded nest only: the pieces' present places become the new nest (1); 0 in the
// other modes, doing nothing.
int RefreshGradedNest();
