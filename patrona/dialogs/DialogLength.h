#pragma once
// Lengths typed into dialog items, read in the current unit (grading/LengthUnits.h).

namespace platform {
class Window;
}

// A dialog item's text (its first 29 characters) read as a length in the unit.
int GetDlgItemLength(const platform::Window& dialog, int item, double& cm, int unit = -1);
