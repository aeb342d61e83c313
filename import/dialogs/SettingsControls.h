#pragma once
// What the settings dialogs share: controls that may be missing from a template, radio
// sets, whole numbers typed into fields, and the modal run that catches.

#include <exception>
#include <initializer_list>
#include <string>

#include "platform/ui.h"

namespace importdlg {

inline bool Has(const platform::Window& dlg, int id) { return dlg.GetDlgItem(id) != nullptr; }

inline void Enable(platform::Window& dlg, int id, bool on)
{
    if (platform::Window* w = dlg.GetDlgItem(id))
        w->EnableWindow(on);
}

inline void Show(platform::Window& dlg, int id, bool on)
{
    if (platform::Window* w = dlg.GetDlgItem(id))
        w->ShowWindow(on ? platform::SW_SHOW : platform::SW_HIDE);
}

inline bool Checked(const platform::Window& dlg, int id)
{
    return dlg.IsDlgButtonChecked(id) == platform::BST_CHECKED;
}

inline void Check(platform::Window& dlg, int id, bool on)
{
    if (Has(dlg, id))
        dlg.CheckDlgButton(id, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// Checks one button of a radio set and clears the others.
inline void CheckOne(platform::Window& dlg, std::initializer_list<int> set, int id)
{
    for (int each : set)
        Check(dlg, each, each == id);
}

// The unsigned whole number a field holds (blanks around it allowed), or -1 when it holds
// anything else.
int UnsignedField(const platform::Window& dlg, int id);

// Runs a dialog modally: 1 after OK, 0 after Cancel or when the run threw.
inline int RunModal(platform::Dialog& dlg)
{
    try {
        return dlg.DoModal() == platform::IDOK ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace importdlg
