/*
 * Routes the two commands of a docking bar to their handlers and leaves the others to the base
 * class, with one flag, m_dockingDisabled, deciding both whether docking is permitted and whether
 * the menu item is checked.
 */
#include "patrona/dialogs/ResizableDialogBar.h"

#include <utility>

CResizableDialogBar::CResizableDialogBar(int gripStyle) : m_gripStyle(gripStyle) {}

void CResizableDialogBar::OnToggleDocking()
{
    m_dockingDisabled = !m_dockingDisabled;
    SetDockingAllowed(!m_dockingDisabled);
    SetFloating(!IsFloating());
}

void CResizableDialogBar::OnHideBar() { ShowWindow(platform::SW_HIDE); }

void CResizableDialogBar::UpdateToggleDocking(platform::CommandUI& ui) const
{
    ui.enabled = true;
    ui.checked = !m_dockingDisabled;
}

// std::exchange stores the new value and returns the old one; the setters check no range and
// repaint nothing themselves.
int CResizableDialogBar::SetGripLineCount(int count) { return std::exchange(m_gripLineCount, count); }
int CResizableDialogBar::SetGripLineSpacing(int spacing) { return std::exchange(m_gripLineSpacing, spacing); }
int CResizableDialogBar::SetGripMargin(int margin) { return std::exchange(m_gripMargin, margin); }

bool CResizableDialogBar::OnCommand(int id, int code)
{
    switch (id) {
    case dialogbar::ToggleDocking: OnToggleDocking(); return true;
    case dialogbar::HideBar: OnHideBar(); return true;
    default: return DockingBar::OnCommand(id, code);
    }
}
