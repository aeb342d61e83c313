#pragma once
// A person at a dialog's window, for tests through the headless dialog handler: what the
// controls show, typing into an edit, and one queued answer that says whether it ran.

#include <memory>
#include <string>
#include <utility>

#include "patrona/piece/ModelHooks.h"
#include "platform/headless.h"
#include "platform/ui.h"

// The model's messages shown in the message box under the program's title, as the program
// shows them, for the test's message box answers.
inline void ShowModelMessages()
{
    ModelHooks().AppMessageBox = [](const std::string& text, int flags) {
        return platform::MessageBox(nullptr, text, "Patrona", unsigned(flags));
    };
}

inline bool DlgEnabled(platform::Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
inline bool DlgChecked(platform::Dialog& d, int id)
{
    return d.IsDlgButtonChecked(id) == platform::BST_CHECKED;
}
// Typing into an edit: the text changes and the edit tells its dialog.
inline void DlgType(platform::Dialog& d, int id, const std::string& text)
{
    d.SetDlgItemText(id, text);
    d.OnCommand(id, platform::EN_CHANGE);
}

// Picking an item of a list box: the selection changes and the list tells its dialog.
inline void DlgSelect(platform::Dialog& d, int id, int index)
{
    d.GetDlgItem(id)->SetCurSel(index);
    d.OnCommand(id, platform::LBN_SELCHANGE);
}

// Queues the next dialog's answer; the flag turns true when a dialog took it.
inline std::shared_ptr<bool> AnswerDialog(platform::headless::DialogHandler answer)
{
    auto ran = std::make_shared<bool>(false);
    platform::headless::PushDialogHandler([ran, answer = std::move(answer)](platform::Dialog& d) {
        *ran = true;
        answer(d);
    });
    return ran;
}

// Answers every showing of the dialogs of class T with a button, leaving the queued answers
// to the other dialogs: for a dialog that shows at each click of what a test drives.
template <class T>
inline void AnswerEveryDialogOf(int button)
{
    platform::headless::SetStandingDialogHandler([button](platform::Dialog& d) {
        if (!dynamic_cast<T*>(&d))
            return false;
        d.SendCommand(button);
        return true;
    });
}
