// The modifier keys held right now (GetKeyState of Shift and Ctrl), for handlers that
// hear of a click without its flags (a list's selection change).
#pragma once
#include <functional>

namespace platform {

// MK_SHIFT and MK_CONTROL bits; 0 while no backend tells.
unsigned HeldKeyModifiers();
// The backend's (or a test's) source of the state; an empty function tells nothing.
void SetHeldKeyModifiersSource(std::function<unsigned()> source);

}  // namespace platform
