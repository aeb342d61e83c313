// The labels, check boxes, radio buttons and buttons of a dialog that do not show their
// whole text: a shown dialog as it stands, or a template built as a modeless dialog on the
// Qt backend, in the font the window system gives it; each such control's text is
// measured against the control's own size. The Qt backend must be installed
// (InstallQtOffscreen).
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/QtBackend.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace platform::testing {

// One line per control of a shown dialog that cuts its text: id, text, its size and the
// size its text needs.
inline std::vector<std::string> CutLabelsOf(Window& d)
{
    std::vector<std::string> cut;
    for (const auto& c : d.Children()) {
        const ControlKind kind = c->Kind();
        if (kind != ControlKind::Static && kind != ControlKind::CheckBox &&
            kind != ControlKind::RadioButton && kind != ControlKind::Button && kind != ControlKind::DefButton)
            continue;
        const auto need = qt::ShownTextNeeds(*c);
        if (!need)
            continue;
        const Rect r = c->GetClientRect();
        if (need->cx <= r.Width() && need->cy <= r.Height())
            continue;
        std::ostringstream s;
        s << c->GetDlgCtrlID() << " \"" << c->GetWindowText() << "\" is " << r.Width() << " x " << r.Height()
          << ", its text needs " << need->cx << " x " << need->cy;
        cut.push_back(s.str());
    }
    return cut;
}

// The same for a dialog template, built as a modeless dialog over the parent.
inline std::vector<std::string> CutLabels(const DialogTemplate& t, Window* parent = nullptr)
{
    DialogTemplate shown = t;
    shown.child = false;  // a child template is measured on its own
    Dialog d;
    if (!d.CreateIndirect(shown, parent))
        return {"the template makes no dialog"};
    std::vector<std::string> cut = CutLabelsOf(d);
    d.DestroyWindow();
    return cut;
}

// Every template of a resource module measured so, one line for each cut control
// ("dialog KEY (caption): what"); `dialogs` counts the templates.
inline std::vector<std::string> CutLabelsOfModule(ResModule res, Window* parent, int& dialogs)
{
    std::vector<std::string> all;
    dialogs = 0;
    for (const auto& [key, t] : res->Dialogs()) {
        ++dialogs;
        for (const std::string& cut : CutLabels(t, parent))
            all.push_back("dialog " + key + " (" + t.caption + "): " + cut);
    }
    return all;
}

}  // namespace platform::testing
