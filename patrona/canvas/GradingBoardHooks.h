#pragma once
// The board's services to the grading model: the repaint after a size change, the wait
// cursor over long grading steps, and the board's display mode.

// Installed by the program's start-up.
void InstallGradingBoardHooks();

// The wait cursor over the board; nested pairs give back the cursor of the outer one.
void BeginBoardWaitCursor();
void EndBoardWaitCursor();
