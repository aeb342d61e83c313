// What the board's tools ask of the program above them: the state of a running batch,
// the manual step of the arrow keys, the piece windows, the board's mouse operation in
// progress, and the windows to refresh after pieces were placed. Laymor's start-up installs
// the slots; an empty slot answers "nothing running, nothing shown".
#pragma once

#include <functional>

namespace laymor {

struct ToolHooks {
    // A batch file runs.
    std::function<bool()> BatchRunning;
    // The arrow keys' step (cm, "ShiftManualStep"); 0 or less moves by one board pixel.
    std::function<double()> ManualStep;
    // The Part or the All Sizes window is visible.
    std::function<bool()> PieceWindowsVisible;
    // The board's mouse operation in progress (0 none).
    std::function<int()> BoardOperation;
    // A piece-bar entry drawn again (record, recount, composites).
    std::function<void(int record, int recount, int composites)> RefreshPieceBarEntry;
    // The pieces list dock brought up to date (1: only the counts).
    std::function<void(int countsOnly)> RefreshPieceListDock;
    // Folded items put back onto their fold edges (all when 0).
    std::function<void(int selectedOnly)> SnapFoldedItems;
    // The parts window after the marker was fitted.
    std::function<void()> UpdatePartsWindow;
};

ToolHooks& BoardToolHooks();

}  // namespace laymor
