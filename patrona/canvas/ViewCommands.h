#pragma once
// The view commands beside the tools: real size at once (Ctrl with the real-size
// command), Home, taking the current piece off the board, only the current piece on the
// board, and the display modes with the measuring bubbles.

#include <functional>
#include <vector>

struct CViewCommandHooks {
    // The board's display-mode bits (0-1 the mode, 0x4 the measuring bubbles) and the
    // operations that change them; the drawing of the modes lives with the output.
    std::function<int()> DisplayModeFlags;
    std::function<void(int mode)> SetDisplayMode;
    std::function<void()> ToggleHoverInfo;
};
CViewCommandHooks& ViewCommandHooks();

// Runs a view command; false when the id is none of them. Ctrl (held now) turns the
// real-size tool command into the immediate zoom.
bool RunViewCommand(int command);
bool UpdateViewCommand(int command, int& enabled, int& checked);
std::vector<int> ViewCommandIds();

void ResetViewCommands();
