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

bool RunDartWindow(CDartDlg& dlg)
{
    using D = CDartDlg;
    using K = ControlKind;
    const std::vector<CFormControl> controls = {
        FormLabel("Name", {10, 12, 130, 30}),
        {D::NameEdit, K::Edit, "", {140, 10, 330, 32}},
        FormLabel("Depth", {10, 42, 130, 60}),
        {D::DepthEdit, K::Edit, "", {140, 40, 240, 62}},
        {D::OverlapBox, K::CheckBox, "Fold-over", {10, 72, 130, 90}},
        {D::OverlapSideA, K::RadioButton, "Towards the end", {140, 72, 290, 90}},
        {D::OverlapSideB, K::RadioButton, "Towards the start", {140, 94, 290, 112}},
        FormLabel("Drill hole", {10, 124, 130, 142}),
        {D::ModeCut, K::RadioButton, "Cut", {140, 124, 240, 142}},
        {D::ModeDraw, K::RadioButton, "Draw", {140, 146, 240, 164}},
        {D::ModeDrill, K::RadioButton, "Drill", {140, 168, 240, 186}},
        {D::ModeAux, K::RadioButton, "Auxiliary drill", {140, 190, 290, 208}},
        {D::ModeNone, K::RadioButton, "None", {140, 212, 240, 230}},
        FormLabel("Distance", {10, 242, 130, 260}),
        {D::DistanceEdit, K::Edit, "", {140, 240, 240, 262}},
        FormLabel("Radius", {10, 272, 130, 290}),
        {D::RadiusEdit, K::Edit, "", {140, 270, 240, 292}},
        FormLabel("Layer", {10, 302, 130, 320}),
        {D::LayerCombo, K::Edit, "", {140, 300, 330, 322}},
        {D::AllSizesBox, K::CheckBox, "All sizes", {10, 332, 240, 350}},
    };
    CFormModel model;
    model.text = [&](int id) { return dlg.Text(id); };
    model.setText = [&](int id, const std::string& text) { dlg.SetText(id, text); };
    model.checked = [&](int id) { return dlg.Checked(id); };
    model.enabled = [&](int id) { return dlg.Enabled(id); };
    model.click = [&](int id) {
        switch (id) {
        case D::OverlapBox: dlg.OnOverlap(!dlg.Checked(id)); break;
        case D::OverlapSideA:
        case D::OverlapSideB: dlg.ChooseSide(id); break;
        case D::AllSizesBox: dlg.SetAllSizes(!dlg.Checked(id)); break;
        default: dlg.OnDrillMode(id); break;
        }
    };
    model.ok = [&] { return dlg.OnOK(); };
    return Closed(dlg, RunFormWindow("Dart", controls, model));
}

bool RunDartRowWindow(CDartRowDlg& dlg)
{
    using R = CDartRowDlg;
    using D = CDartDlg;
    using K = ControlKind;
    const std::vector<CFormControl> controls = {
        FormLabel("Darts", {10, 12, 130, 30}),
        {R::CountEdit, K::Edit, "", {140, 10, 200, 32}},
        FormLabel("First", {140, 40, 240, 58}),
        FormLabel("Last", {250, 40, 350, 58}),
        FormLabel("Angle", {10, 64, 130, 82}),
        {R::AngleEdit, K::Edit, "", {140, 62, 240, 84}},
        {R::LastAngleEdit, K::Edit, "", {250, 62, 350, 84}},
        FormLabel("Depth", {10, 94, 130, 112}),
        {R::DepthEdit, K::Edit, "", {140, 92, 240, 114}},
        {R::LastDepthEdit, K::Edit, "", {250, 92, 350, 114}},
        FormLabel("Width", {10, 124, 130, 142}),
        {R::WidthEdit, K::Edit, "", {140, 122, 240, 144}},
        {R::LastWidthEdit, K::Edit, "", {250, 122, 350, 144}},
        FormLabel("Drill distance", {10, 154, 130, 172}),
        {R::DistanceEdit, K::Edit, "", {140, 152, 240, 174}},
        {R::LastDistanceEdit, K::Edit, "", {250, 152, 350, 174}},
        {R::OverlapBox, K::CheckBox, "Fold-over", {10, 186, 130, 204}},
        {R::OverlapSideA, K::RadioButton, "Towards the end", {140, 186, 290, 204}},
        {R::OverlapSideB, K::RadioButton, "Towards the start", {140, 208, 290, 226}},
        FormLabel("Drill hole", {10, 238, 130, 256}),
        {D::ModeCut, K::RadioButton, "Cut", {140, 238, 240, 256}},
        {D::ModeDraw, K::RadioButton, "Draw", {140, 260, 240, 278}},
        {D::ModeDrill, K::RadioButton, "Drill", {140, 282, 240, 300}},
        {D::ModeAux, K::RadioButton, "Auxiliary drill", {140, 304, 290, 322}},
        {D::ModeNone, K::RadioButton, "None", {140, 326, 240, 344}},
        FormLabel("Radius", {10, 356, 130, 374}),
        {R::RadiusEdit, K::Edit, "", {140, 354, 240, 376}},
        FormLabel("Layer", {10, 386, 130, 404}),
        {R::LayerCombo, K::Edit, "", {140, 384, 330, 406}},
        {R::KeepShapeBox, K::CheckBox, "Same shape in all sizes", {10, 416, 290, 434}},
    };
    CFormModel model;
    model.text = [&](int id) { return dlg.Text(id); };
    model.setText = [&](int id, const std::string& text) { dlg.SetText(id, text); };
    model.checked = [&](int id) { return dlg.Checked(id); };
    model.enabled = [&](int id) { return dlg.Enabled(id); };
    model.click = [&](int id) {
        switch (id) {
        case R::OverlapBox: dlg.OnOverlap(!dlg.Checked(id)); break;
        case R::OverlapSideA:
        case R::OverlapSideB: dlg.ChooseSide(id); break;
        case R::KeepShapeBox: dlg.SetKeepShape(!dlg.Checked(id)); break;
        default: dlg.OnDrillMode(id); break;
        }
    };
    model.ok = [&] { return dlg.OnOK(); };
    return Closed(dlg, RunFormWindow("Row of Darts", controls, model));
}

bool RunDartLegsWindow(CDartLegsDlg& dlg)
{
    using L = CDartLegsDlg;
    using K = ControlKind;
    const std::vector<CFormControl> controls = {
        {L::Bisector, K::RadioButton, "Along the bisector", {10, 10, 290, 28}},
        {L::StartToEnd, K::RadioButton, dlg.Label(L::StartToEnd), {10, 32, 290, 50}},
        {L::EndToStart, K::RadioButton, dlg.Label(L::EndToStart), {10, 54, 290, 72}},
        {L::Mean, K::RadioButton, "To the mean length", {10, 76, 290, 94}},
    };
    CFormModel model;
    model.checked = [&](int id) { return dlg.Chosen() == id; };
    model.click = [&](int id) { dlg.Choose(id); };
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
    model.setText = [&](int id, const std::string& text) { dlg.SetText(id, text); };
    model.ok = [&] {
        dlg.OnOK();
        return true;
    };
    return Closed(dlg, RunFormWindow("Transfer Dart", controls, model));
}

bool RunSpreadWidthsWindow(double& startWidth, double& endWidth)
{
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
        texts[i] = FormatLength(*fields[i].value);
    }
    CFormModel model;
    model.text = [&](int id) { return texts[id - StartEdit]; };
    model.setText = [&](int id, const std::string& text) { texts[id - StartEdit] = text; };
    model.ok = [&] {
        double read[2] = {};
        for (int i = 0; i < 2; ++i)
            if (!ParseLength(texts[i], &read[i])) {
                CallHook(ModelHooks().AppMessageBox, 0,
                         std::string(fields[i].label) + ": this cannot be read as a length.", platform::MB_OK);
                return false;
            }
        startWidth = read[0];
        endWidth = read[1];
        return true;
    };
    return RunFormWindow("Spread", controls, model);
}
