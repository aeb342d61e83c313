#pragma once
// The swap contours tool on the board: clicks of tool mode 45 go to SwapContoursClick in
// world units with the pick radius; its status texts go to pane 1 and its point markers
// to the board's markers.

void InstallSwapContoursTool();
