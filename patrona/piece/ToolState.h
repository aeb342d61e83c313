#pragma once
// The state the board's tool dispatcher shares with the tools: which tool the mouse
// events go to, and how far that tool has got. Model-side tools read and write it; the
// dispatcher, built above the model, includes this header.

// The current tool mode of the dispatcher.
extern int ToolMode;
// The sub-state of the current tool (for example which reference it waits for).
extern int ToolSubState;

// The size in which the last point pick on an internal element found its point.
extern int PickedSize;

// Back to "no tool" (and no picked size).
void ResetToolState();
