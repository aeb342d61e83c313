// The grade dialog's toolbars.

#include "patrona/dialogs/GradeToolBar.h"

#include "patrona/dialogs/GradeDialog.h"

int CGradeToolBar::DialogRuleOf(int toolbarCommand)
{
    // Several buttons can share one rule, so the codes need not match one to one: 222, 223, 291,
    // 631 and 632 all map to NextPoint.
    switch (toolbarCommand) {
    case 227: return gradebar::Copy;
    case 225:
    case 226:
    case 228: return gradebar::PasteXY;
    case 222:
    case 223:
    case 291:
    case 631:
    case 632: return gradebar::NextPoint;
    case 316: return gradebar::Apply;
    case 650: return 650;
    case 224: return gradebar::PasteEach;
    case 1292: return gradebar::AngleDisplay;
    case 1301: return gradebar::Cumulative;
    case 1305: return gradebar::ApplyNow;
    default: return 0;
    }
}

CCommandState CGradeToolBar::UpdateButton(int toolbarCommand)
{
    const int rule = DialogRuleOf(toolbarCommand);
    // Rule 0 never reaches the dialog; the button then gets a default-built state.
    return rule ? m_dialog.UpdateCommand(rule) : CCommandState{};
}

void CGradeToolBar::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind == platform::MouseEvent::RDown) {
        platform::MouseEvent inDialog = e;
        // The toolbar's client point in the dialog's client area: up through the parents.
        for (const platform::Window* w = this; w && w != &m_dialog; w = w->GetParent()) {
            // Offsets add up level by level: x 5 in a toolbar with left 10, inside a bar with left
            // 100, becomes 15, then 115.
            inDialog.pt.x += w->GetWindowRect().left;
            inDialog.pt.y += w->GetWindowRect().top;
        }
        m_dialog.OnMouse(inDialog);
    }
    // The base handler gets the untouched event, still in toolbar coordinates.
    platform::Window::OnMouse(e);
}
