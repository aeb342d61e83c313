#pragma once
// The text tool on the board (mode 3): a press on a piece's label block drags the block, a
// press on a text drags the text, the release runs the dialog step (the label dialog for
// the block, the text dialog for a text); a press elsewhere asks at once, for a new text,
// or with Shift for the label's placement. While a frame is dragged the arrow keys resize
// it.

#include <array>

#include "misc/Point.h"

// Multiplies the stored label height that the label dialog offers: 1 at the start of a
// label drag, changed by the arrow keys while a frame is dragged.
extern double LabelScale;

// Mouse flags: Shift 4, Ctrl 8. Called by the dispatcher on a press, and by the board's
// release while a frame is dragged (world point).
void TextToolClick(double x, double y, unsigned flags);
// The arrow keys while a frame is dragged: Left and Right -/+0.1 cm, Down and Up -/+0.5 cm
// on the label's text height (inch unit: 1/16 and 1/4 inch), the frame scaled about its
// centre. 1 when the key was used.
int TextToolArrowKey(int vk);
// The dragged frame (ToolPath) takes these corners, drawn live.
void ReplaceToolFrame(const std::array<Cpoint_type, 4>& corners);

void InstallTextTool();
void ResetTextTool();
