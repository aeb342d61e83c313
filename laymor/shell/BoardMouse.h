// The board window's mouse procedure: every mouse event on the board, decoded by the tool
// mode and the operation in progress, starts, steps or ends a board operation (drag,
// rubber band, zoom or compaction rectangle, rotation, measuring, lever, line and spread
// edge drags) and sets the cursor.
#pragma once

#include "platform/cursor.h"
#include "platform/ui.h"

namespace laymor {

// Messages of the board other than the mouse's.
void BoardWindowProc(platform::Window* board, const platform::MouseEvent& e);

// The cursor the board shows at a pixel (the cursor rules of a mouse move); the hit item.
platform::Cursor BoardCursorAt(int x, int y, unsigned flags, int hit);

// Command 26 (Remove Pieces) and the popup's commands go to the view.
inline constexpr int kRemovePiecesCommand = 26;
inline constexpr int kCutPlotOrderCommand = 5177;

}  // namespace laymor
