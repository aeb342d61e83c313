/*
 * Shows the pleat, fullness and contour joining dialogs as form windows built from tables of
 * controls. Each Run function lists its controls with ids and rectangles, then fills a CFormModel
 * with lambdas that pass reads, edits and clicks by control id to the dialog object. RunFormWindow
 * reports whether the window was accepted, and that becomes the function's own result code. The
 * lambdas keep the dialog by reference, so a model must not outlive the call that built it.
 */
#include "patrona/edittools/RangeToolWindows.h"

#include <string>
#include <vector>

#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/LineDrawing.h"
#include "patrona/edittools/FullnessFold.h"
#include "patrona/edittools/JoinContours.h"
#include "patrona/edittools/PleatDialog.h"
#include "patrona/piece/ModelHooks.h"

namespace {

using platform::ControlKind;
using K = CPleatDlg;

constexpr int IdOk = 1, IdCancel = 2;

// Captions share the id -1, as no lambda has to tell them apart. A caption from 84 to 102 beside
// an edit box from 82 to 104 has the same middle, 93, which keeps the row level.
CFormControl Label(const char* text, platform::Rect r) { return {-1, ControlKind::Static, text, r}; }

}  // namespace

// Both pictures are built on the first call and kept, so the returned reference stays valid
// afterwards. An index other than 1 gives the box pleat.
const platform::Bitmap& PleatPicture(int index)
{
    // The fabric seen edge-on: a box pleat folds both ways under its middle, a knife pleat
    // folds one way, the arrow showing the pressing direction.
    static const platform::Bitmap box = LineDrawing({{2, 20, 14, 20},
                                                     {14, 20, 8, 28},
                                                     {8, 28, 40, 28},
                                                     {40, 28, 34, 20},
                                                     {34, 20, 46, 20},
                                                     {14, 20, 24, 14},
                                                     {24, 14, 34, 20}});
    // The first three strokes are the fabric: right to x 22, back under itself to 12, then on to
    // 46. The last three are the arrow, a shaft from 26 to 40 and two strokes meeting at its tip.
    static const platform::Bitmap knife = LineDrawing({{2, 20, 22, 20},
                                                       {22, 20, 12, 28},
                                                       {12, 28, 46, 28},
                                                       {26, 38, 40, 38},
                                                       {36, 35, 40, 38},
                                                       {36, 41, 40, 38}});
    return index == 1 ? knife : box;
}

int RunPleatWindow(CPleatDlg& dlg)
{
    const std::vector<CFormControl> controls = {
        {K::BoxPleat, ControlKind::RadioButton, "Box pleat", {10, 10, 150, 28}},
        {K::KnifePleat, ControlKind::RadioButton, "Knife pleat", {10, 32, 150, 50}},
        {K::KnifeDirection, ControlKind::CheckBox, "Folded the other way", {26, 54, 200, 72}},
        {K::Picture, ControlKind::Frame, "", {250, 10, 298, 58}},
        Label("Depth", {10, 84, 150, 102}),
        {K::Depth1, ControlKind::Edit, "", {160, 82, 300, 104}},
        Label("Number of pleats", {10, 112, 150, 130}),
        {K::Count, ControlKind::Edit, "", {160, 110, 300, 132}},
        {K::SpacingLabel, ControlKind::Static, "Spacing", {10, 140, 150, 158}},
        {K::Spacing1, ControlKind::Edit, "", {160, 138, 300, 160}},
        {K::ReverseSpacing, ControlKind::CheckBox, "Reverse the spacing", {10, 166, 300, 184}},
        {K::OwnSecondSide, ControlKind::CheckBox, "The second side has its own values", {10, 194, 300, 212}},
        {K::SideLabel, ControlKind::Static, "", {10, 218, 300, 236}},
        {K::Depth2Label, ControlKind::Static, "Second depth", {10, 244, 150, 262}},
        {K::Depth2, ControlKind::Edit, "", {160, 242, 300, 264}},
        {K::Spacing2Label, ControlKind::Static, "Second spacing", {10, 272, 150, 290}},
        {K::Spacing2, ControlKind::Edit, "", {160, 270, 300, 292}},
    };
    CFormModel model;
    model.text = [&](int id) { return dlg.Text(id); };
    model.setText = [&](int id, const std::string& text) { dlg.SetText(id, text); };
    model.checked = [&](int id) { return dlg.Checked(id); };
    model.click = [&](int id) { dlg.Click(id); };
    // The side label and the picture count as enabled without asking the dialog.
    model.enabled = [&](int id) { return id == K::SideLabel || id == K::Picture || dlg.Enabled(id); };
    // The side label is blank in the table because its wording follows the dialog's state: 28801
    // picks the first side's text, another value the text for both sides.
    model.label = [&](int id) {
        if (id != K::SideLabel)
            return std::string();
        return dlg.SideLabelText() == 28801 ? LoadResText(28801, "Values of the first side:")
                                            : LoadResText(28802, "Values of both sides:");
    };
    model.ok = [&] { return dlg.OnOK(); };
    model.picture = [&](int id) { return id == K::Picture ? &PleatPicture(dlg.PictureIndex()) : nullptr; };
    // Acceptance alone does not mean 1: the dialog's own Result is passed on.
    return RunFormWindow("Pleats", controls, model) ? dlg.Result() : IdCancel;
}

int RunFullnessWindow(CFullnessDlg& dlg)
{
    using F = CFullnessDlg;
    const std::vector<CFormControl> controls = {
        Label("Chord at the start", {10, 12, 150, 30}),
        {F::Chord1, ControlKind::Edit, "", {160, 10, 260, 32}},
        Label("Angle (degrees)", {10, 40, 150, 58}),
        {F::Angle1, ControlKind::Edit, "", {160, 38, 260, 60}},
        Label("Chord at the end", {10, 72, 150, 90}),
        {F::Chord2, ControlKind::Edit, "", {160, 70, 260, 92}},
        Label("Angle (degrees)", {10, 100, 150, 118}),
        {F::Angle2, ControlKind::Edit, "", {160, 98, 260, 120}},
    };
    CFormModel model;
    model.text = [&](int id) { return dlg.Text(id); };
    model.setText = [&](int id, const std::string& text) { dlg.SetText(id, text); };
    // This OnOK reports success as 0, so it is compared here, while the pleat dialog's result is
    // handed on as it is.
    model.ok = [&] { return dlg.OnOK() == 0; };
    return RunFormWindow("Fullness", controls, model) ? 1 : 0;
}

int RunJoinContoursWindow(CJoinContoursDlg& dlg)
{
    using J = CJoinContoursDlg;
    const std::vector<CFormControl> controls = {
        {J::AlignBox, ControlKind::CheckBox, "Align the ends", {10, 10, 260, 28}},
        {J::SmoothBox, ControlKind::CheckBox, "Smooth joint", {10, 34, 260, 52}},
        {J::ExtraPointsBox, ControlKind::CheckBox, "Extra points at the joint", {26, 58, 260, 76}},
    };
    CFormModel model;
    model.checked = [&](int id) { return dlg.Checked(id); };
    model.click = [&](int id) { dlg.Toggle(id); };
    model.enabled = [&](int id) { return dlg.Enabled(id); };
    // OK stores the choices and is accepted whatever they are.
    model.ok = [&] {
        dlg.OnOK();
        return true;
    };
    return RunFormWindow("Join Internal Contours", controls, model) ? 1 : 0;
}
