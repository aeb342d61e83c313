// The modifier keys held right now (Shift, Ctrl and Alt), for handlers that
// hear of a click without its flags (a list's selection change); and Escape pressed
// during a long job.
#pragma once
#include <functional>

namespace platform {

// Alt, in the held-key state only; a mouse event's flags (MK_SHIFT...) never carry it.
enum : unsigned { MK_ALT = 0x1000 };

// MK_SHIFT, MK_CONTROL and MK_ALT bits; 0 while no backend tells.
unsigned HeldKeyModifiers();
// The backend's (or a test's) source of the state; an empty function tells nothing.
void SetHeldKeyModifiersSource(std::function<unsigned()> source);

// Whether the user pressed Escape since the last ask: a long job that runs on the window
// system's thread (an import) polls it between its steps. The backend installs the query;
// without one the answer is no.
bool EscapeKeyPressed();
// The backend's (or a test's) query; an empty function answers no.
void SetEscapeKeySource(std::function<bool()> source);

}  // namespace platform
