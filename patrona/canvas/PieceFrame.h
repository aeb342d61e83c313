#pragma once
// The current-piece frame on the board, and its resize handles.

#include "patrona/output/ResizeFrame.h"
#include "platform/cursor.h"

class Celement;
namespace platform {
class DC;
}

// Draws the piece's frame (mode 0 to 2) as 3-pixel dashes with an exclusive-or pen, so
// that drawing it again removes it; a null dc draws on the board window's.
void DrawPieceSelectionFrame(Celement& piece, int mode, platform::DC* dc);

// The piece's frame in board pixels as its selection frame shows it (handles included).
CResizeFrame PieceResizeFrame(Celement& piece);
// The sizing cursor of a handle.
platform::Cursor HandleCursor(int handle);
// Over a handle of the current piece's frame while the select tool waits: its sizing
// cursor shows. True when it did.
bool ShowHandleCursorAt(int x, int y);
