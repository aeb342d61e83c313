#pragma once
// The program's own base of its docking dialog bars (curve bar, rule library bar): a
// bar that the user may forbid to dock (it then floats until docking is allowed again)
// and that hides itself through its frame. Both come from the bar's context menu.

#include "platform/dockbar.h"
#include "platform/frame.h"

namespace dialogbar {
constexpr int ToggleDocking = 400;
constexpr int HideBar = 401;
}  // namespace dialogbar

class CResizableDialogBar : public platform::DockingBar {
public:
    explicit CResizableDialogBar(int gripStyle = 0);

    // Command 400: docking forbidden or allowed again; then a docked bar floats and a
    // floating one docks (as a double click on the bar does).
    void OnToggleDocking();
    // Command 401: the bar is hidden.
    void OnHideBar();
    // The check mark of command 400: set while docking is allowed.
    void UpdateToggleDocking(platform::CommandUI& ui) const;
    bool DockingDisabled() const { return m_dockingDisabled; }

    // The size grip's drawing parameters; each setter answers the previous value.
    int SetGripLineCount(int count);
    int SetGripLineSpacing(int spacing);
    int SetGripMargin(int margin);
    int GripStyle() const { return m_gripStyle; }

    bool OnCommand(int id, int code) override;

private:
    int m_gripStyle;
    int m_gripLineSpacing = 3;
    int m_gripLineCount = 5;
    int m_gripMargin = 2;
    bool m_dockingDisabled = false;
};
