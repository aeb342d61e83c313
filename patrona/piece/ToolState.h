#pragma once
// The state the board's tool dispatcher shares with the tools: which tool the mouse
// events go to, and how far that tool has got. Model-side tools read and write it; the
// dispatcher, built above the model, includes this header.

struct CToolModeState {
    // The current tool mode of the dispatcher.
    int ToolMode = 0;
    // The step of the current tool, 0 idle (for example which reference it waits for).
    int ToolSubState = 0;
    // The size in which the last pick found its object (a point of an internal element,
    // the select tool's object); the dimension result dialog shows this size first.
    int PickedSize = 0;
};
CToolModeState& ToolModeState();

// Back to "no tool" (and no picked size).
void ResetToolState();
