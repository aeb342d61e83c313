/*
 * Builds each window from a list of controls with fixed rectangles and a CFormModel, a set of
 * callbacks through which RunFormWindow() reads and changes the state. That state lives in the
 * dialog object, so the callbacks mostly pass an id on to it, and Closed() gets the same object
 * with the window's result. The spread window has no such object: it keeps its texts in local
 * variables and writes to the caller's two widths on OK.
 */
#include "patrona/dialogs/DartWindows.h"

#include <string>
#include <vector>

#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartRowDlg.h"
#include "patrona/dialogs/DartTransferDlg.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/ui.h"

using platform::ControlKind;

namespace {

// The fold-over box with its two sides and the drill-hole radios the dart and the dart row
// windows share, from `top` down (164 pixels).
void AddFoldAndDrill(std::vector<CFormControl>& controls, int top)
{
    using D = CDartDlg;
    using K = ControlKind;
    // The last row ends at top + 158. Both callers place their next controls by a fixed distance
    // from top, so a row added here means moving those too.
    const std::vector<CFormControl> shared = {
        {D::OverlapBox, K::CheckBox, "Fold-over", {10, top, 130, top + 18}},
        {D::OverlapSideA, K::RadioButton, "Towards the end", {140, top, 290, top + 18}},
        {D::OverlapSideB, K::RadioButton, "Towards the start", {140, top + 22, 290, top + 40}},
        FormLabel("Drill hole", {10, top + 52, 130, top + 70}),
        {D::ModeCut, K::RadioButton, "Cut", {140, top + 52, 240, top + 70}},
        {D::ModeDraw, K::RadioButton, "Draw", {140, top + 74, 240, top + 92}},
        {D::ModeDrill, K::RadioButton, "Drill", {140, top + 96, 240, top + 114}},
        {D::ModeAux, K::RadioButton, "Auxiliary drill", {140, top + 118, 290, top + 136}},
        {D::ModeNone, K::RadioButton, "None", {140, top + 140, 240, top + 158}},
    };
    controls.insert(controls.end(), shared.begin(), shared.end());
}

// Both dart dialogs hold their texts and checks the same way and share the ids of the
// fold-over, the drill radios and the one check box (all sizes, or the same shape).
template <class Dlg>
CFormModel DartFormModel(Dlg& dlg, void (Dlg::*setBox)(bool))
{
    using D = CDartDlg;
    // The callbacks hold dlg by reference, so the model must not outlive the dialog object. The
    // two classes name the setter of their check box differently, which is why it comes in as a
    // member pointer.
    CFormModel model;
    model.text = [&dlg](int id) { return dlg.Text(id); };
    model.setText = [&dlg](int id, const std::string& text) { dlg.SetText(id, text); };
    model.checked = [&dlg](int id) { return dlg.Checked(id); };
    model.enabled = [&dlg](int id) { return dlg.Enabled(id); };
    // The setter pointer is captured by value, because the parameter is gone by the time a click
    // arrives.
    model.click = [&dlg, setBox](int id) {
        switch (id) {
        // The form reports just the click, so the new state is worked out here as the opposite of
        // the present one.
        case D::OverlapBox: dlg.OnOverlap(!dlg.Checked(id)); break;
        case D::OverlapSideA:
        case D::OverlapSideB: dlg.ChooseSide(id); break;
        // The dart row's own check box arrives under this id too, and setBox leads it to the right
        // setter.
        case D::AllSizesBox: (dlg.*setBox)(!dlg.Checked(id)); break;
        // What remains are the five drill-hole radios. A new clickable control needs its own case,
        // or its id would be taken for a drill mode.
        default: dlg.OnDrillMode(id); break;
        }
    };
    // The dialog's own answer is passed on: false when it refuses the input, which keeps the
    // window open.
    model.ok = [&dlg] { return dlg.OnOK(); };
    return model;
}

}  // namespace

bool RunDartWindow(CDartDlg& dlg)
{
    using D = CDartDlg;
    using K = ControlKind;
    std::vector<CFormControl> controls = {
        FormLabel("Name", {10, 12, 130, 30}),
        {D::NameEdit, K::Edit, "", {140, 10, 330, 32}},
        FormLabel("Depth", {10, 42, 130, 60}),
        {D::DepthEdit, K::Edit, "", {140, 40, 240, 62}},
    };
    // The block runs from 72 to 230, and the distance row below starts at 240.
    AddFoldAndDrill(controls, 72);
    // The layer is a plain edit field in this window, so unlike the dart row it needs no items
    // callback.
    controls.insert(controls.end(), {
                                        FormLabel("Distance", {10, 242, 130, 260}),
                                        {D::DistanceEdit, K::Edit, "", {140, 240, 240, 262}},
                                        FormLabel("Radius", {10, 272, 130, 290}),
                                        {D::RadiusEdit, K::Edit, "", {140, 270, 240, 292}},
                                        FormLabel("Layer", {10, 302, 130, 320}),
                                        {D::LayerCombo, K::Edit, "", {140, 300, 330, 322}},
                                        {D::AllSizesBox, K::CheckBox, "All sizes", {10, 332, 240, 350}},
                                    });
    return Closed(dlg, RunFormWindow("Dart", controls, DartFormModel(dlg, &CDartDlg::SetAllSizes)));
}

bool RunDartRowWindow(CDartRowDlg& dlg)
{
    using R = CDartRowDlg;
    using K = ControlKind;
    // The two column headings stand above the edit fields that the loop below adds at the same x
    // positions.
    std::vector<CFormControl> controls = {
        FormLabel("Darts", {10, 12, 130, 30}),
        {R::CountEdit, K::Edit, "", {140, 10, 200, 32}},
        FormLabel("First", {140, 40, 240, 58}),
        FormLabel("Last", {250, 40, 350, 58}),
    };
    // The row's first and last values, one line each.
    const struct {
        const char* label;
        int first, last;
    } rows[] = {{"Angle", R::AngleEdit, R::LastAngleEdit},
                {"Depth", R::DepthEdit, R::LastDepthEdit},
                {"Width", R::WidthEdit, R::LastWidthEdit},
                {"Drill distance", R::DistanceEdit, R::LastDistanceEdit}};
    // Each of the four rows takes 30 pixels, so top goes from 62 to 182.
    int top = 62;
    for (const auto& row : rows) {
        controls.push_back(FormLabel(row.label, {10, top + 2, 130, top + 20}));
        controls.push_back({row.first, K::Edit, "", {140, top, 240, top + 22}});
        controls.push_back({row.last, K::Edit, "", {250, top, 350, top + 22}});
        top += 30;
    }
    AddFoldAndDrill(controls, top + 4);
    // The shared block was placed at 182 + 4 = 186 and ends at 344; this moves top to 356 for the
    // radius row.
    top += 4 + 170;
    // The layer box's rectangle reaches down to top + 130, past the check box at top + 62, because
    // the height of a combo box includes its dropped list.
    controls.insert(
        controls.end(),
        {
            FormLabel("Radius", {10, top + 2, 130, top + 20}),
            {R::RadiusEdit, K::Edit, "", {140, top, 240, top + 22}},
            FormLabel("Layer", {10, top + 32, 130, top + 50}),
            {R::LayerCombo, K::ComboBox, "", {140, top + 30, 330, top + 130}},
            {R::KeepShapeBox, K::CheckBox, "Same shape in all sizes", {10, top + 62, 290, top + 80}},
        });
    CFormModel model = DartFormModel(dlg, &CDartRowDlg::SetKeepShape);
    // The shared model has no items, so they are added here. Any id but the layer box gets an
    // empty list.
    model.items = [&dlg](int id) {
        return id == R::LayerCombo ? dlg.LayerNames() : std::vector<std::string>();
    };
    return Closed(dlg, RunFormWindow("Row of Darts", controls, model));
}

bool RunDartLegsWindow(CDartLegsDlg& dlg)
{
    using L = CDartLegsDlg;
    using K = ControlKind;
    // The two directional choices take their captions from the dialog when the window is built;
    // the other two are fixed.
    const std::vector<CFormControl> controls = {
        {L::Bisector, K::RadioButton, "Along the bisector", {10, 10, 290, 28}},
        {L::StartToEnd, K::RadioButton, dlg.Label(L::StartToEnd), {10, 32, 290, 50}},
        {L::EndToStart, K::RadioButton, dlg.Label(L::EndToStart), {10, 54, 290, 72}},
        {L::Mean, K::RadioButton, "To the mean length", {10, 76, 290, 94}},
    };
    CFormModel model;
    // One chosen id is compared with each radio, so at most one of them shows as checked.
    model.checked = [&](int id) { return dlg.Chosen() == id; };
    model.click = [&](int id) { dlg.Choose(id); };
    // OnOK() has no way to refuse here, so OK closes the window.
    model.ok = [&] {
        dlg.OnOK();
        return true;
    };
    return Closed(dlg, RunFormWindow("Dart Legs", controls, model));
}

bool RunDartTransferWindow(CDartTransferDlg& dlg)
{
    using T = CDartTransferDlg;
    const std::vector<CFormControl> controls = {
        FormLabel("Share (%)", {10, 12, 130, 30}),
        {T::PercentEdit, ControlKind::Edit, "", {140, 10, 240, 32}},
        FormLabel("Length", {10, 42, 130, 60}),
        {T::LengthEdit, ControlKind::Edit, "", {140, 40, 240, 62}},
    };
    CFormModel model;
    model.text = [&](int id) { return dlg.Text(id); };
    // Typing in one field changes the text of the other inside SetText(); the text callback then
    // gives the window the new value.
    model.setText = [&](int id, const std::string& text) { dlg.SetText(id, text); };
    model.ok = [&] {
        dlg.OnOK();
        return true;
    };
    return Closed(dlg, RunFormWindow("Transfer Dart", controls, model));
}

bool RunSpreadWidthsWindow(double& startWidth, double& endWidth)
{
    // The ids must stay consecutive and in the order of the fields array, since id - StartEdit is
    // the index into texts: 1002 gives 1.
    enum : int { StartEdit = 1001, EndEdit = 1002 };
    struct Field {
        int id;
        const char* label;
        double* value;
    };
    const Field fields[] = {{StartEdit, "Width on the start side", &startWidth},
                            {EndEdit, "Width on the end side", &endWidth}};
    std::vector<CFormControl> controls;
    std::string texts[2];
    int top = 10;
    for (int i = 0; i < 2; ++i, top += 30) {
        controls.push_back(FormLabel(fields[i].label, {10, top + 2, 190, top + 20}));
        controls.push_back({fields[i].id, ControlKind::Edit, "", {200, top, 300, top + 22}});
        // The proposed widths are shown through FormatLength() and read back through
        // ParseLength(), so the user works in length units and the caller in plain numbers.
        texts[i] = FormatLength(*fields[i].value);
    }
    CFormModel model;
    model.text = [&](int id) { return texts[id - StartEdit]; };
    model.setText = [&](int id, const std::string& text) { texts[id - StartEdit] = text; };
    model.ok = [&] {
        // Both texts are read into a local array first. If the second one fails, neither of the
        // caller's widths has been changed.
        double read[2] = {};
        for (int i = 0; i < 2; ++i)
            if (!ParseLength(texts[i], &read[i])) {
                // The message starts with the field's label, so the user knows which width to
                // correct. It stops at the first unreadable one.
                CallHook(ModelHooks().AppMessageBox, 0,
                         std::string(fields[i].label) + ": this cannot be read as a length.",
                         platform::MB_OK);
                // False keeps the window open with the typed texts as they are.
                return false;
            }
        startWidth = read[0];
        endWidth = read[1];
        return true;
    };
    // There is no dialog object to update, so the result goes back without Closed(). On cancel the
    // caller's widths keep their proposed values.
    return RunFormWindow("Spread", controls, model);
}
