#pragma once
// The current-piece frame on the board.

class Celement;
namespace platform {
class DC;
}

// Draws the piece's frame (mode 0 to 2) as 3-pixel dashes with an exclusive-or pen, so
// that drawing it again removes it; a null dc draws on the board window's.
void DrawPieceSelectionFrame(Celement& piece, int mode, platform::DC* dc);
