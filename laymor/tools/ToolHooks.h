// What the board's tools ask of the program above them: the state of a running batch,
// the manual step of the arrow keys, the piece windows. Laymor's start-up installs the slots;
// an empty slot answers "nothing running, nothing shown".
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
};

ToolHooks& BoardToolHooks();

}  // namespace laymor
