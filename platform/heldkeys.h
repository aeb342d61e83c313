// Keys held right now that the model reads while it works (a shot's single-piece gap is
// set by a held digit, a placing's fold by a held letter or numeric-pad key). The UI backend (or a test) installs the source.
#pragma once

#include <functional>

namespace platform {

// The first digit key (0 to 9, main keyboard or numeric pad) held right now, -1 for none;
// -1 while no backend tells.
int HeldDigitKey();
// The backend's (or a test's) source; an empty function tells none.
void SetHeldDigitKeySource(std::function<int()> source);

// Whether a key (a virtual-key code: 'A' to 'Z', the numeric pad's 0x60 to 0x69, ...) is
// held right now (placing asks for the fold keys); false while no backend tells.
bool IsKeyHeld(int vk);
void SetHeldKeySource(std::function<bool(int vk)> source);

}  // namespace platform
