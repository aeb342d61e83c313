#pragma once
// The two toolbars of the grade dialog bar: their buttons hold grade-dialog commands and
// have no logic of their own. A button's state is the grade dialog's update rule for
// its command, and a right-click on a toolbar is the grade dialog's right-click.

#include "patrona/grading/GradingCommands.h"
#include "platform/ui.h"

class CgradeDialog;

class CGradeToolBar : public platform::Window {
public:
    explicit CGradeToolBar(CgradeDialog& dialog) : m_dialog(dialog) {}

    // The grade-dialog command whose update rule answers for a toolbar command; 0 for an
    // id no button of the toolbars holds.
    static int DialogRuleOf(int toolbarCommand);
    CCommandState UpdateButton(int toolbarCommand);
    // A right press: the grade dialog's own right-button handling at the same place in
    // its client area, with the same key flags; then the toolbar's.
    void OnMouse(const platform::MouseEvent& e) override;
    // Enabling passes straight to the window, past any toolbar handling.
    void Enable(bool on) { EnableWindow(on); }

private:
    CgradeDialog& m_dialog;
};
