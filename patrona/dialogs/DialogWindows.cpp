#include "patrona/dialogs/DialogWindows.h"

#include <string>
#include <vector>

#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/SwapContoursDlg.h"

namespace {

using platform::ControlKind;

// A dialog's outcome after its window closed: Cancel reaches the class too.
template <class Dlg> bool Closed(Dlg& dlg, bool ok)
{
    if (!ok)
        dlg.OnCancel();
    return ok;
}

}  // namespace

bool RunCutStripsWindow(CCutStripsDlg& dlg)
{
    using C = CCutStripsDlg;
    const std::vector<CFormControl> controls = {
        FormLabel("Distance of the first line from the left edge", {10, 12, 250, 30}),
        {C::DistanceEdit, ControlKind::Edit, "", {260, 10, 360, 32}},
        FormLabel("Spacing of the lines", {10, 42, 250, 60}),
        {C::SpacingEdit, ControlKind::Edit, "", {260, 40, 360, 62}},
        FormLabel("Seam on the cut edges", {10, 72, 250, 90}),
        {C::SeamEdit, ControlKind::Edit, "", {260, 70, 360, 92}},
    };
    CFormModel model;
    model.text = [&](int id) { return dlg.Text(id); };
    model.setText = [&](int id, const std::string& text) { dlg.SetText(id, text); };
    model.ok = [&] { return dlg.OnOK(); };
    return Closed(dlg, RunFormWindow("Cut into Strips", controls, model));
}

bool RunSwapContoursWindow(CSwapContoursDlg& dlg)
{
    using S = CSwapContoursDlg;
    const std::vector<CFormControl> controls = {
        FormLabel("At the start:", {10, 10, 300, 28}),
        {S::StartKeep, ControlKind::RadioButton, "Keep the contour's own end", {26, 32, 300, 50}},
        {S::StartCut, ControlKind::RadioButton, "Cut at the crossing", {26, 54, 300, 72}},
        FormLabel("At the end:", {10, 84, 300, 102}),
        {S::EndKeep, ControlKind::RadioButton, "Keep the contour's own end", {26, 106, 300, 124}},
        {S::EndCut, ControlKind::RadioButton, "Cut at the crossing", {26, 128, 300, 146}},
        {S::AdjustEnds, ControlKind::Button, "Adjust Ends...", {10, 158, 140, 186}},
    };
    CFormModel model;
    model.checked = [&](int id) { return dlg.Checked(id); };
    model.click = [&](int id) {
        if (id == S::AdjustEnds)
            dlg.OnAdjustEnds();
        else
            dlg.Choose(id);
    };
    model.enabled = [&](int id) { return dlg.Enabled(id); };
    model.ok = [&] {
        dlg.OnOK();
        return dlg.accepted != 0;
    };
    return Closed(dlg, RunFormWindow("Swap Contours", controls, model));
}

bool RunSwapEndsWindow(CSwapEndsDlg& dlg)
{
    using E = CSwapEndsDlg;
    const std::vector<CFormControl> controls = {
        {E::AStart, ControlKind::RadioButton, "Start of the closed contour", {10, 10, 260, 28}},
        {E::AEnd, ControlKind::RadioButton, "End of the closed contour", {10, 32, 260, 50}},
        {E::BStart, ControlKind::RadioButton, "Start of the open contour", {10, 54, 260, 72}},
        {E::BEnd, ControlKind::RadioButton, "End of the open contour", {10, 76, 260, 94}},
        {E::Previous, ControlKind::Button, "Previous Point", {10, 106, 130, 134}},
        {E::Next, ControlKind::Button, "Next Point", {140, 106, 260, 134}},
    };
    CFormModel model;
    model.checked = [&](int id) { return dlg.Selection() == id; };
    model.click = [&](int id) {
        if (id == E::Previous || id == E::Next)
            dlg.Move(id);
        else
            dlg.Choose(id);
    };
    model.enabled = [&](int id) { return id != E::Previous && id != E::Next ? true : dlg.Enabled(id); };
    model.ok = [&] {
        dlg.OnOK();
        return true;
    };
    return Closed(dlg, RunFormWindow("Swap Contour Ends", controls, model));
}
