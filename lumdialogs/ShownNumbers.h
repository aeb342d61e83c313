// The exact values behind number fields a dialog writes rounded to the places of its unit.
//
// A field still holding the text it was given stands for the value it was given, not for
// that text read back: feet, yards and metres show four places, degrees two or four, coarser
// than the values are kept in, and OK on a dialog nobody typed into would otherwise store the
// rounded numbers. A text typed over the field stands for itself (Forget the field when the
// user types, or let the changed text tell).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/ui.h"

class CShownNumbers {
public:
    // The item was given text for value.
    void Wrote(int item, std::string text, double value) { m_shown[item] = {std::move(text), value}; }
    // The item of the dialog was just filled for value: its text now is what stands for it.
    void Wrote(const platform::Window& dialog, int item, double value)
    {
        Wrote(item, dialog.GetDlgItemText(item), value);
    }
    void Forget(int item) { m_shown.erase(item); }
    void Clear() { m_shown.clear(); }

    // The value written into the item, while `text` is what was written.
    bool Exact(int item, const std::string& text, double& value) const
    {
        const auto it = m_shown.find(item);
        if (it == m_shown.end() || it->second.first != text)
            return false;
        value = it->second.second;
        return true;
    }
    // The value the dialog's item stands for: the one it was filled for while it shows the
    // text it was given, else `read` (its text as read by the caller).
    double Value(const platform::Window& dialog, int item, double read) const
    {
        double value = read;
        return Exact(item, dialog.GetDlgItemText(item), value) ? value : read;
    }

private:
    std::map<int, std::pair<std::string, double>> m_shown;
};
