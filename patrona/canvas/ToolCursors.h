#pragma once
// The cursor the board shows for the current tool and its step.

#include "platform/cursor.h"

// The shape for a tool mode at a step; Shift held (MK_SHIFT in flags) matters to a few.
platform::Cursor ToolCursor(int mode, int state, unsigned flags);
// Shows the cursor of the mode (at the current step) on the board.
void ShowBoardToolCursor(int mode, unsigned flags = 0);
