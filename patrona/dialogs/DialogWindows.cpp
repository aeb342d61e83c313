/*
 * Shows the windows for cutting strips, swapping contours, length tables and seam corners. Each
 * function lays out its controls, fills a CFormModel with callbacks into the dialog object and
 * lets RunFormWindow() run it; Closed() then gets the object and the result. The callbacks capture
 * local variables by reference, which works because the model is used only during that call. Rules
 * about what is enabled, checked or accepted stay in the dialog classes, while this code maps
 * control ids, rows and list indexes to them.
 */
#include "patrona/dialogs/DialogWindows.h"

#include <string>
#include <vector>

#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/dialogs/SwapContoursDlg.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"

using platform::ControlKind;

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
    // OnOK() decides: when it returns false, the input was refused and the window stays open.
    model.ok = [&] { return dlg.OnOK(); };
    return Closed(dlg, RunFormWindow("Cut into Strips", controls, model));
}

bool RunSwapContoursWindow(CSwapContoursDlg& dlg)
{
    using S = CSwapContoursDlg;
    // The start and the end each have their own pair of radios. Which one of a pair is checked is
    // asked of the dialog by id, so the pairs do not affect each other here.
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
        // The button is singled out first, since every other clickable id in this window is a
        // radio and goes to Choose().
        if (id == S::AdjustEnds)
            dlg.OnAdjustEnds();
        else
            dlg.Choose(id);
    };
    model.enabled = [&](int id) { return dlg.Enabled(id); };
    model.ok = [&] {
        dlg.OnOK();
        // OnOK() returns nothing itself, so accepted tells whether the choice was taken; while it
        // is 0 the window does not close.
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
    // The four radios form a single choice across both contours, held by the dialog as one id.
    model.checked = [&](int id) { return dlg.Selection() == id; };
    // The two buttons move the point of the end chosen by the radios; any other id is a new choice
    // of end.
    model.click = [&](int id) {
        if (id == E::Previous || id == E::Next)
            dlg.Move(id);
        else
            dlg.Choose(id);
    };
    // The radios can be chosen at any time. Only the two move buttons ask the dialog whether a
    // step is possible.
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
    // These ids are known only inside this function. Those that the dialog class itself handles
    // come from CLengthTableDlg.
    enum : int { Grid = 1451, MethodList = 1171, Reset = 3, MenuButton = 4 };
    constexpr platform::Color Grey = platform::RGB(192, 192, 192), White = platform::RGB(255, 255, 255);
    const std::vector<CFormControl> controls = {
        {Grid, ControlKind::Grid, "", {10, 10, 200, 250}},
        {MethodList, ControlKind::ListBox, "", {210, 10, 470, 190}},
        {L::BaseOnlyBox, ControlKind::CheckBox, "Base size only", {210, 200, 470, 218}},
        {Reset, ControlKind::Button, "Reset", {210, 226, 300, 254}},
        {MenuButton, ControlKind::Button, "Lengths...", {310, 226, 400, 254}},
    };
    // The number of sizes is taken once, before the window opens, and the grid is built with it on
    // every request.
    const int sizes = static_cast<int>(dlg.Lengths.size());
    CFormModel model;
    // The id is ignored because the window has a single check box. A second one would need a test
    // here.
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
        static const char* const names[] = {"Move the first point in x",    "Move the last point in x",
                                            "Move the first point in y",    "Move the last point in y",
                                            "Move the first point along",   "Move the last point along",
                                            "Change the depth of the curve"};
        std::vector<std::string> items;
        for (int method : dlg.Methods()) {
            // The six move methods must be consecutive from MoveFirstX and in the order of names.
            // AdjustDepth is handled apart, so its value need not follow them. MoveFirstX gives
            // index 0 and text 60171, the method after it 1 and 60172, and AdjustDepth 6 and
            // 60177.
            const int index = method == AdjustDepth ? 6 : method - MoveFirstX;
            items.push_back(LoadResText(method == AdjustDepth ? 60177 : 60171 + index, names[index]));
        }
        return items;
    };
    // Selection and choice are both positions in the list above, which follows the order of
    // Methods(), and not method values.
    model.selection = [&](int) { return dlg.SelectedMethod(); };
    model.select = [&](int, int index) { dlg.OnSelectMethod(index); };
    // One row a size: its name, its colour and its length.
    model.cells = [&](int) {
        // Row 0 holds the headings, so size s stands in row s + 1. The other grid callbacks
        // subtract 1 from the row to get back to the size.
        std::vector<std::vector<std::string>> rows{
            {LoadResText(4368, "Size"), " ", LoadResText(58426, "Length")}};
        for (int s = 0; s < sizes; ++s)
            rows.push_back({Design().SizeTable[s].GetName(), "", dlg.CellText(s)});
        return rows;
    };
    model.cellColour = [&](int, int row, int col) {
        // This test must come before the size table is used, as row - 1 would be -1 for the
        // headings.
        if (row == 0)
            return White;
        // The middle column has no text of its own for a size and shows that size's colour
        // instead.
        if (col == 1)
            return static_cast<platform::Color>(Design().SizeTable[row - 1].colour);
        // Grey marks what cannot be typed into: the size names, and the lengths that the dialog
        // does not let the user edit.
        return col == 0 || !dlg.CellEditable(row - 1) ? Grey : White;
    };
    model.setCell = [&](int, int row, int col, const std::string& text) {
        // Text is taken from the length column only; an entry in the name or colour column is
        // dropped.
        if (col == 2)
            dlg.TypeLengthCell(row - 1, text);
    };
    model.menu = [&](int id) {
        std::vector<platform::MenuItem> items;
        // The same menu belongs to the button and to the grid; any other control gets an empty
        // one.
        if (id != MenuButton && id != Grid)
            return items;
        // The last value of an item says that it is disabled, hence the negated CommandEnabled().
        // The state is asked each time the menu is built, so it follows what has been stored
        // since.
        items.push_back({L::StoreCommand, "Store the lengths", {}, !dlg.CommandEnabled(L::StoreCommand)});
        items.push_back(
            {L::PasteLengthsCommand, "Paste the lengths", {}, !dlg.CommandEnabled(L::PasteLengthsCommand)});
        items.push_back(
            {L::PasteStepsCommand, "Paste the steps", {}, !dlg.CommandEnabled(L::PasteStepsCommand)});
        return items;
    };
    model.ok = [&] { return dlg.OnOK(); };
    return Closed(dlg, RunFormWindow("Length", controls, model));
}

bool RunSeamCornerWindow(CSeamCornerDlg& dlg)
{
    using S = CSeamCornerDlg;
    // These labels have ids of their own so that the enabled callback can grey them together with
    // their fields. The seam width has a plain label, as its field stays enabled.
    enum : int {
        StartLabel = 1253,
        EndLabel = 1251,
        MiddleLabel = 1255,
        ParamLabel = 1444,
        EndWidthLabel = 1445
    };
    // OK and Cancel are listed here as controls because the callbacks address them: OK can be
    // disabled, and the caption of Cancel comes from the dialog.
    const std::vector<CFormControl> controls = {
        FormLabel("Seam width", {10, 12, 150, 30}),
        {S::WidthEdit, ControlKind::Edit, "", {160, 10, 260, 32}},
        {StartLabel, ControlKind::Static, "First point", {10, 44, 150, 62}},
        {S::StartList, ControlKind::ListBox, "", {10, 64, 150, 220}},
        {MiddleLabel, ControlKind::Static, "Inner points", {160, 44, 300, 62}},
        {S::MiddleList, ControlKind::ListBox, "", {160, 64, 300, 220}},
        {EndLabel, ControlKind::Static, "Last point", {310, 44, 450, 62}},
        {S::EndList, ControlKind::ListBox, "", {310, 64, 450, 220}},
        {ParamLabel, ControlKind::Static, "BS value", {10, 232, 150, 250}},
        {S::ParamEdit, ControlKind::Edit, "", {160, 230, 260, 252}},
        {S::TaperBox, ControlKind::CheckBox, "Taper", {10, 262, 260, 280}},
        {S::GraduatedBox, ControlKind::CheckBox, "Graduated", {26, 284, 260, 302}},
        {EndWidthLabel, ControlKind::Static, "End width", {10, 312, 150, 330}},
        {S::EndWidthEdit, ControlKind::Edit, "", {160, 310, 260, 332}},
        {S::ApplyButton, ControlKind::Button, "Apply", {170, 346, 260, 374}},
        {platform::IDOK, ControlKind::DefButton, "OK", {270, 346, 360, 374}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {370, 346, 460, 374}},
    };
    CFormModel model;
    model.text = [&](int id) {
        // Any id other than the first two is answered with the end width, so a further edit field
        // needs its own branch here and in setText.
        return id == S::WidthEdit   ? dlg.WidthText()
               : id == S::ParamEdit ? dlg.ParamText()
                                    : dlg.EndWidthText();
    };
    model.setText = [&](int id, const std::string& text) {
        if (id == S::WidthEdit)
            dlg.OnWidthChange(text);
        else if (id == S::ParamEdit)
            dlg.SetParamText(text);
        else
            dlg.SetEndWidthText(text);
    };
    // TaperBox is the only id tested; the other check box takes the second answer.
    model.checked = [&](int id) { return id == S::TaperBox ? dlg.TaperChecked() : dlg.GraduatedChecked(); };
    model.click = [&](int id) {
        // Both check boxes pass the opposite of their present state, as a click carries no state.
        // An id without a branch is ignored.
        if (id == S::TaperBox)
            dlg.OnTaperClicked(!dlg.TaperChecked());
        else if (id == S::GraduatedBox)
            dlg.OnGraduatedClicked(!dlg.GraduatedChecked());
        else if (id == S::ApplyButton)
            dlg.OnApply();
    };
    model.enabled = [&](int id) {
        // Each label shares the case of its field or list, so the two cannot differ in state.
        switch (id) {
        case StartLabel:
        case S::StartList: return dlg.List(S::StartList).enabled;
        case EndLabel:
        case S::EndList: return dlg.List(S::EndList).enabled;
        case MiddleLabel:
        case S::MiddleList: return dlg.List(S::MiddleList).enabled;
        case ParamLabel:
        case S::ParamEdit: return dlg.ParamEnabled();
        case EndWidthLabel:
        case S::EndWidthEdit: return dlg.EndWidthEnabled();
        case S::GraduatedBox: return dlg.GraduatedEnabled();
        // Apply and OK depend on the same condition, so an input that cannot be applied cannot be
        // confirmed either.
        case S::ApplyButton:
        case platform::IDOK: return dlg.OkEnabled();
        // This covers the seam width, the taper box and Cancel, which stay usable throughout.
        default: return true;
        }
    };
    // The corners by name; a list whose pictures would show one side has three.
    model.items = [&](int id) {
        // The positions in these lists are the indexes that selection reports and SelectCorner()
        // receives, so the order must match the dialog's numbering. Index 2 is "L1" in a two-sided
        // list but "Mirror" in a one-sided one.
        static const char* const twoSided[] = {"Common", "PP", "L1", "L2", "M1", "M2", "BS", "LL"};
        static const char* const oneSided[] = {"Perpendicular", "Along", "Mirror"};
        // Asked on every call, because each of the three lists has its own setting.
        const bool two = dlg.List(id).twoSided;
        return two ? std::vector<std::string>(std::begin(twoSided), std::end(twoSided))
                   : std::vector<std::string>(std::begin(oneSided), std::end(oneSided));
    };
    model.selection = [&](int id) { return dlg.List(id).selection; };
    // The list's id goes along with the index, since one callback serves the first, inner and last
    // points.
    model.select = [&](int id, int index) { dlg.SelectCorner(id, index); };
    // Only Cancel has a caption that is asked of the dialog while the window runs.
    model.label = [&](int id) { return id == platform::IDCANCEL ? dlg.CancelCaption() : std::string(); };
    model.ok = [&] { return dlg.OnOK(); };
    return Closed(dlg, RunFormWindow("Seam Corners", controls, model));
}
