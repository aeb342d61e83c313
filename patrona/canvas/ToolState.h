#pragma once
// The state the board's tool dispatcher shares with the tools: which tool the mouse
// events go to, and how far that tool has got. The model's tools keep their own steps
// and the dispatcher shows them here.

struct CToolModeState {
    // The current tool mode of the dispatcher.
    int ToolMode = 0;
    // The step of the current tool, 0 idle (for example which reference it waits for).
    int ToolSubState = 0;
};
CToolModeState& ToolModeState();

// Back to "no tool" (and no picked size).
void ResetToolState();
