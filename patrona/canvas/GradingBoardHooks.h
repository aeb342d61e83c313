#pragma once
// The board's services to the grading model and the internal elements: the repaint after
// a size change and of an element's or a notch's own stretch, the wait cursor over long
// grading steps, the board's display mode, the pick margin, and the inside test of a
// piece as the board picks it.

// Installed by the program's start-up.
void InstallGradingBoardHooks();
