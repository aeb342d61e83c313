#pragma once
// The cursor the board shows for the current tool and its step.

#include "platform/cursor.h"

// Set while the Move Internal tool drags something that a drop can only move (a base line
// or a dimension): Shift then shows no copy cursor.
int& DragMovesOnly();

// The shape for a tool mode at a step; Shift held (MK_SHIFT in flags) matters to a few.
platform::Cursor ToolCursor(int mode, int state, unsigned flags);
// Shows the cursor of the mode (at the current step) on the board.
void ShowBoardToolCursor(int mode, unsigned flags = 0);
