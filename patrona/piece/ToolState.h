#pragma once
// The state the board's tool dispatcher shares with the tools: which tool the mouse
// events go to, and how far that tool has got. Model-side tools read and write it; the
// dispatcher, built above the model, includes this header.

// The current tool mode of the dispatcher.
extern int ToolMode;
// The sub-state of the current tool (for example which reference it waits for).
extern int ToolSubState;

// Both back to "no tool".
void ResetToolState();
