// The board's popup menu, and the inverting crosshair with which bump and cut lines are
// made, moved and taken off the marker.
#pragma once

#include <vector>

#include "platform/resources.h"

namespace platform {
class Window;
}

namespace laymor {

inline constexpr int kBoardPopupMenu = 322;

// The sub-menu at index of menu 322 ("Tools", "Nest", "PieceGrid"); null when the menu
// cannot be found.
const std::vector<platform::MenuItem>* GetPopupSubMenu(int index);
// Shows the sub-menu at 2 pixels right of and below the board pixel; the command chosen
// (0 none), which the caller sends to the main window.
int ShowBoardContextMenu(platform::Window* board, int x, int y, int index);

struct CrosshairState {
    int x = 0, y = 0;
};
CrosshairState& Crosshair();

// Mode 17 draws only the vertical line, 18 only the horizontal one; a positive mode first
// stores the pixel, a negative one draws (erases) at the stored one.
void DrawCrosshair(platform::Window* window, int x, int y, int mode);
void MoveCrosshair(platform::Window* window, int x, int y, int mode);
// line: an index into BumpLines, -3 a new vertical line, -2 a new horizontal one.
void EndLineDrag(platform::Window* window, int x, int y, int line);

}  // namespace laymor
