// The keyboard focus put into a dialog's control (an edit's text selected, so the user
// types over what was refused). The backend moves the focus; the call is remembered.
#pragma once
#include <functional>

namespace platform {

class Window;

void FocusControl(Window& dialog, int id);
// The same for a child window its dialog keeps apart from the template's controls (a
// window of the program's own kind); it counts as the control of its id.
void FocusChildWindow(Window& child);
// The control last focused in the dialog through FocusControl; 0 when none.
int FocusedControl(const Window& dialog);
// The backend's way of moving the focus to a control; an empty function moves nothing.
// Setting it forgets the control last focused (a backend installed anew starts clean).
void SetFocusSink(std::function<void(Window& control)> sink);

}  // namespace platform
