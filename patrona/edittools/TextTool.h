#pragma once
// The text tool on the board (mode 3): a press on a piece's label block drags the block, a
// press on a text drags the text, the release runs the dialog step (the label dialog for
// the block, the text dialog for a text); a press elsewhere asks at once, for a new text,
// or with Shift for the label's placement. While a frame is dragged the arrow keys resize
// it.

#include <array>

#include "misc/Point.h"

// The drag under way: the label block (else a text), where it began and the device offset
// from the cursor to the frame's first corner.
struct CFrameDrag {
    bool label = false;
    double startX = 0.0, startY = 0.0;
    int cornerDx = 0, cornerDy = 0;
};
// The text tool's label scale and frame drag, fresh again on the program's reset.
struct CTextFrameState {
    // Multiplies the stored label height that the label dialog offers: 1 at the start of
    // a label drag, changed by the arrow keys while a frame is dragged.
    double LabelScale = 1.0;
    CFrameDrag drag;
};
CTextFrameState& TextFrameState();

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
