#pragma once
// A small tool bar inside a dialog: one button per command id of a range, in a row along
// the dialog's bottom edge, each with its command's string as tip (and as label when the
// labels flag is set).

#include <string>
#include <vector>

#include "platform/ui.h"

class CTipToolBarCtrl {
public:
    static constexpr int ButtonWidth = 64, ButtonHeight = 26, TipLength = 79;

    void SetCommandRange(int first, int last)
    {
        m_first = first;
        m_last = last;
    }
    void SetLabels(bool on) { m_labels = on; }

    // Adds the buttons to the parent; false when the range is empty or there is no parent.
    bool Create(const platform::Rect& rect, platform::Window* parent, int id);
    // Puts the row back at the parent's bottom edge (after the parent's size changed).
    void PlaceAtBottom();
    // The tip of a button: its command's string, cut to 79 characters.
    static std::string OnNeedText(int command);
    // A button never stays pressed: its command releases it first.
    void ReleaseButton(int command);

    int GetButtonCount() const { return int(m_buttons.size()); }
    int GetDlgCtrlID() const { return m_id; }

private:
    platform::Window* m_parent = nullptr;
    std::vector<platform::Window*> m_buttons;
    bool m_labels = true;
    int m_first = 0, m_last = -1, m_id = 0;
};
