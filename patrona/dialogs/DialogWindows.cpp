#include "patrona/dialogs/DialogWindows.h"

#include <string>
#include <vector>

#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/dialogs/SwapContoursDlg.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"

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

bool RunLengthTableWindow(CLengthTableDlg& dlg)
{
    using L = CLengthTableDlg;
    enum : int { Grid = 1451, MethodList = 1171, Reset = 3, MenuButton = 4 };
    constexpr platform::Color Grey = platform::RGB(192, 192, 192), White = platform::RGB(255, 255, 255);
    const std::vector<CFormControl> controls = {
        {Grid, ControlKind::Grid, "", {10, 10, 200, 250}},
        {MethodList, ControlKind::ListBox, "", {210, 10, 470, 190}},
        {L::BaseOnlyBox, ControlKind::CheckBox, "Base size only", {210, 200, 470, 218}},
        {Reset, ControlKind::Button, "Reset", {210, 226, 300, 254}},
        {MenuButton, ControlKind::Button, "Lengths...", {310, 226, 400, 254}},
    };
    const int sizes = static_cast<int>(dlg.Lengths.size());
    CFormModel model;
    model.checked = [&](int) { return dlg.BaseOnly != 0; };
    model.enabled = [&](int id) { return id != L::BaseOnlyBox || dlg.BaseOnlyEnabled(); };
    model.click = [&](int id) {
        if (id == L::BaseOnlyBox)
            dlg.OnBaseOnly(!dlg.BaseOnly);
        else if (id == Reset)
            dlg.OnReset();
        else
            dlg.OnCommand(id);
    };
    model.items = [&](int) {
        static const char* const names[] = {"Move the first point in x",     "Move the last point in x",
                                            "Move the first point in y",     "Move the last point in y",
                                            "Move the first point along",    "Move the last point along",
                                            "Change the depth of the curve"};
        std::vector<std::string> items;
        for (int method : dlg.Methods()) {
            const int index = method == AdjustDepth ? 6 : method - MoveFirstX;
            items.push_back(LoadResText(method == AdjustDepth ? 60177 : 60171 + index, names[index]));
        }
        return items;
    };
    model.selection = [&](int) { return dlg.SelectedMethod(); };
    model.select = [&](int, int index) { dlg.OnSelectMethod(index); };
    // One row a size: its name, its colour and its length.
    model.cells = [&](int) {
        std::vector<std::vector<std::string>> rows{{LoadResText(4368, "Size"), " ", LoadResText(58426, "Length")}};
        for (int s = 0; s < sizes; ++s)
            rows.push_back({Design().SizeTable[s].GetName(), "", dlg.CellText(s)});
        return rows;
    };
    model.cellColour = [&](int, int row, int col) {
        if (row == 0)
            return White;
        if (col == 1)
            return static_cast<platform::Color>(Design().SizeTable[row - 1].colour);
        return col == 0 || !dlg.CellEditable(row - 1) ? Grey : White;
    };
    model.setCell = [&](int, int row, int col, const std::string& text) {
        if (col == 2)
            dlg.TypeLengthCell(row - 1, text);
    };
    model.menu = [&](int id) {
        std::vector<platform::MenuItem> items;
        if (id != MenuButton && id != Grid)
            return items;
        items.push_back({L::StoreCommand, "Store the lengths", {}, !dlg.CommandEnabled(L::StoreCommand)});
        items.push_back({L::PasteLengthsCommand, "Paste the lengths", {}, !dlg.CommandEnabled(L::PasteLengthsCommand)});
        items.push_back({L::PasteStepsCommand, "Paste the steps", {}, !dlg.CommandEnabled(L::PasteStepsCommand)});
        return items;
    };
    model.ok = [&] { return dlg.OnOK(); };
    return Closed(dlg, RunFormWindow("Length", controls, model));
}
