// Help requests (WM_HELP): the user pressed F1 in a window. The request names the window
// that asked, the control with the keyboard focus or, when no control has it, the window
// itself; it goes up from there to the first window that answers help.
#pragma once
#include <functional>

namespace platform {

class Window;

struct HelpInfo {
    int ctrlId = 0;            // GetDlgCtrlID of the window that asked
    Window* window = nullptr;  // that window
};
using HelpHandler = std::function<bool(const HelpInfo& info)>;

// How a window answers help requests from itself and the windows under it; an empty
// handler removes it. A window that answers removes its handler before it goes.
void SetHelpHandler(const Window& w, HelpHandler handler);

// The application's answer to the requests that no window answers (a dialog opened
// without an owner belonged to the program's main window); empty: none.
void SetApplicationHelpHandler(HelpHandler handler);

// A help request from a window: the window, then its parents and, past a top-level
// window, its owner (a dialog's owner, a docking bar's frame) are asked in turn, as the
// system passed an unanswered request on, and last the application. False when nobody
// answered.
bool RequestHelp(Window& from);

}  // namespace platform
