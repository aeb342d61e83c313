/*
 * Builds a row of buttons in a parent window, one per command id, and keeps pointers to those that
 * were added. The command range and the labels flag must be set before Create, which reads them
 * once. Create finishes with PlaceAtBottom, which has to be called again whenever the parent
 * changes size.
 */
#include "patrona/shell/TipToolBar.h"

#include "platform/resources.h"

bool CTipToolBarCtrl::Create(const platform::Rect& rect, platform::Window* parent, int id)
{
    // A new object has the range 0 to -1, so Create fails until SetCommandRange has been called.
    if (!parent || m_last < m_first)
        return false;
    m_parent = parent;
    m_id = id;
    m_buttons.clear();
    for (int command = m_first; command <= m_last; ++command) {
        const int i = command - m_first;
        platform::ControlTemplate t;
        t.id = command;
        t.kind = platform::ControlKind::Button;
        t.text = m_labels ? platform::ResText(command) : std::string();
        t.rect = {rect.left + i * ButtonWidth, rect.top, rect.left + (i + 1) * ButtonWidth,
                  rect.top + ButtonHeight};
        t.tip = OnNeedText(command);
        // A button that could not be added is left out, and the later ones close the gap because
        // PlaceAtBottom places them by list position.
        if (platform::Window* button = parent->AddControl(t))
            m_buttons.push_back(button);
    }
    PlaceAtBottom();
    return !m_buttons.empty();
}

void CTipToolBarCtrl::PlaceAtBottom()
{
    if (!m_parent)
        return;
    const platform::Rect client = m_parent->GetClientRect();
    const int top = client.bottom - ButtonHeight - 4;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // In a client area 300 high the row's top is 270; the second button starts at 68.
        const int left = 4 + int(i) * ButtonWidth;
        m_buttons[i]->MoveWindow({left, top, left + ButtonWidth, top + ButtonHeight}, false);
    }
}

std::string CTipToolBarCtrl::OnNeedText(int command)
{
    std::string text = platform::ResText(command);
    if (text.size() > size_t(TipLength))
        text.resize(size_t(TipLength));
    return text;
}

void CTipToolBarCtrl::ReleaseButton(int command)
{
    for (platform::Window* button : m_buttons)
        if (button->GetDlgCtrlID() == command)
            button->SetCheck(platform::BST_UNCHECKED);
}
