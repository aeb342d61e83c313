// The headless backend: no screen, nothing waits for a person. Tests say in
// advance what each dialog and message box answers.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace platform::headless {

// Installs the headless backend (the default) and forgets queued answers and records.
void Install();
void Reset();

// What the next modal dialog does. A handler runs after OnInitDialog; it sets
// controls and ends the dialog (SendCommand(IDOK), EndDialog, or for a file dialog
// UserSelect and UserConfirm). A dialog that is still running when its handler
// returns, or that finds no handler queued, ends with IDCANCEL.
using DialogHandler = std::function<void(Dialog&)>;
void PushDialogHandler(DialogHandler h);
int PendingDialogHandlers();
// Asked first by every modal dialog: true when it answered the dialog, which then takes
// nothing from the queue. For a dialog that shows at every click of what a test drives
// (cleared by Reset).
using StandingDialogHandler = std::function<bool(Dialog&)>;
void SetStandingDialogHandler(StandingDialogHandler h);

// Message boxes are recorded and answered from a queue; with an empty queue the
// answer is the default button (IDOK, IDYES, IDABORT or IDRETRY by type and MB_DEFBUTTON).
struct MessageBoxRecord {
    std::string text, caption;
    unsigned type = 0;
    Window* owner = nullptr;
    int answer = 0;
};
void PushMessageBoxAnswer(int answer);
const std::vector<MessageBoxRecord>& MessageBoxes();

void SetScreenSize(Size s);
// The screen's physical size; 0 x 0 (the default) tells none.
void SetScreenSizeCm(double widthCm, double heightCm);

// Pop-up menus are recorded and answered from a queue of command ids (0: dismissed);
// with an empty queue a menu is dismissed.
void PushPopupMenuAnswer(int commandId);
const std::vector<std::vector<MenuItem>>& PopupMenus();

// A person chooses a command on a window's menu bar: the pop-up that holds it opens (the
// window hears OnInitMenuPopup), then the item is chosen. False when no pop-up holds the
// id or the item is greyed once the pop-up has opened.
bool ChooseMenuItem(Window& w, int id);

// Timers: fire every running timer once (in the order they were started).
void FireTimers();
int RunningTimers();

// The warning beeps sounded since the last Reset.
int Beeps();
// The tones sounded since the last Reset (hz, milliseconds), in order.
const std::vector<std::pair<int, int>>& Tones();

// Escape pressed by the user during a long job: each press answers one ask of
// EscapeKeyPressed (cleared by Reset).
void PressEscape();

// Every DC a window gets headless records into the window's own recording.
RecordingDC& WindowRecording(Window& w);

}  // namespace platform::headless
