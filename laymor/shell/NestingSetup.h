// Rotation and the automatic nesting set-up: the ROTATE dialog (82), which turns the
// selected placed items or the pieces themselves (one size, all sizes, all pieces) by an
// angle in degrees, and the AUTONEST_SETUP dialog (5202), which chooses the automatic
// nesting algorithm and its options.
#pragma once

#include <string>

#include "laymor/marker/ItemCentres.h"
#include "platform/ui.h"

namespace laymor {

struct NestingSetupState {
    // The last angle typed in ROTATE (degrees).
    double LastRotationAngle = 0.0;
    // The outside nester: set by no part of the program; while 0 its controls are hidden.
    int OutsideNesterEnabled = 0;
    std::string OutsideNesterPath;
    int OutsideNesterTime = 10;
    int OutsideNesterEfficiency = 95;
};
NestingSetupState& NestingSetup();

// Turns the pieces (which: 4651 the selected ones, 4652 with their other sizes, 4653 all)
// about their own centres, their placed copies kept on their centres; true when one turned.
bool RotatePieces(int which, double radians);

int RotateDialog(platform::Window* owner);
int AutoNestSetupDialog(platform::Window* owner);

}  // namespace laymor
