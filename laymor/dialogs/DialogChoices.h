// Radio-button groups of the classic dialogs as tables of (control, value): check the one
// for a value, read whether a control is checked, enable a control that may be missing from
// a template.
#pragma once

#include "platform/ui.h"

namespace laymor {

struct DialogChoice {
    int id;
    int value;
};

template <std::size_t N>
void CheckChoice(platform::Window& dialog, const DialogChoice (&choices)[N], int value)
{
    for (const DialogChoice& c : choices)
        dialog.CheckDlgButton(c.id, c.value == value ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// False for a control the template does not have.
inline bool IsChecked(const platform::Window& dialog, int id)
{
    return dialog.GetDlgItem(id) != nullptr && dialog.IsDlgButtonChecked(id) == platform::BST_CHECKED;
}

inline void EnableItem(platform::Window& dialog, int id, bool on)
{
    if (platform::Window* w = dialog.GetDlgItem(id))
        w->EnableWindow(on);
}

inline bool IsItemEnabled(const platform::Window& dialog, int id)
{
    const platform::Window* w = dialog.GetDlgItem(id);
    return w != nullptr && w->IsWindowEnabled();
}

}  // namespace laymor
