#pragma once
// The view commands beside the tools: real size at once (Ctrl with the real-size
// command), Home, taking the current piece off the board, only the current piece on the
// board, and the display modes with the measuring bubbles.

#include <vector>

// Runs a view command; false when the id is none of them. Ctrl (held now) turns the
// real-size tool command into the immediate zoom.
bool RunViewCommand(int command);
bool UpdateViewCommand(int command, int& enabled, int& checked);
std::vector<int> ViewCommandIds();

void ResetViewCommands();
