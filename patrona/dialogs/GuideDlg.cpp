/*
 * Edits one board guide: its kind, its angle and a distance that is handed back to the caller.
 * InstallGuideDialog registers the callback that guides use; it fills a CGuideDlg from the guide
 * and shows it through the RunDialog hook. The window copies the texts into that object on OK and
 * calls its OnOK, which is where the guide is changed. A cancelled dialog therefore leaves the
 * guide and the caller's offset as they were.
 */
#include "patrona/dialogs/GuideDlg.h"

#include <cmath>
#include <numbers>

#include "patrona/canvas/Guides.h"
#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "platform/HookSlots.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

constexpr double Pi = std::numbers::pi;
// Passed both when the angle is formatted and when it is parsed, so the two agree; the distance
// uses the default mode.
constexpr int PlainNumber = 2;

using platform::ControlKind;

// The window: three kind buttons, the distance and the angle (enabled while angled).
class CGuideWindow : public CInMemoryDialog {
public:
    explicit CGuideWindow(CGuideDlg& dlg) : m_dlg(dlg) {}
    bool accepted = false;

protected:
    platform::DialogTemplate BuildTemplate() const override
    {
        platform::DialogTemplate t;
        t.caption = "Guide";
        t.rect = {0, 0, 300, 200};
        AddControl(t, CGuideDlg::KindHorizontal, ControlKind::RadioButton, "Horizontal", {10, 10, 140, 28});
        AddControl(t, CGuideDlg::KindVertical, ControlKind::RadioButton, "Vertical", {10, 32, 140, 50});
        AddControl(t, CGuideDlg::KindAngled, ControlKind::RadioButton, "Angled", {10, 54, 140, 72});
        AddControl(t, -1, ControlKind::Static, "Angle (degrees)", {150, 54, 290, 72});
        AddControl(t, CGuideDlg::AngleEdit, ControlKind::Edit, "", {150, 76, 290, 98});
        AddControl(t, -1, ControlKind::Static, "Distance", {10, 104, 140, 122});
        AddControl(t, CGuideDlg::OffsetEdit, ControlKind::Edit, "", {150, 104, 290, 126});
        AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {110, 160, 195, 188});
        AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {205, 160, 290, 188});
        return t;
    }
    bool OnInitDialog() override
    {
        CInMemoryDialog::OnInitDialog();
        SetDlgItemText(CGuideDlg::OffsetEdit, m_dlg.offsetText);
        SetDlgItemText(CGuideDlg::AngleEdit, m_dlg.angleText);
        ShowKind();
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        // Relies on the three button ids being consecutive in the order of the kind indexes: 1652
        // - 1650 gives 2, angled.
        if (code == platform::BN_CLICKED && id >= CGuideDlg::KindHorizontal && id <= CGuideDlg::KindAngled) {
            m_dlg.ChooseKind(id - CGuideDlg::KindHorizontal);
            ShowKind();
            return true;
        }
        return CInMemoryDialog::OnCommand(id, code);
    }
    void OnOK() override
    {
        // Typing is not tracked in OnCommand, so the texts must be fetched here, before the
        // object's OnOK parses them.
        m_dlg.offsetText = GetDlgItemText(CGuideDlg::OffsetEdit);
        m_dlg.angleText = GetDlgItemText(CGuideDlg::AngleEdit);
        m_dlg.OnOK();
        accepted = true;
        EndDialog(platform::IDOK);
    }

private:
    void ShowKind()
    {
        for (int i = 0; i < 3; ++i)
            CheckDlgButton(CGuideDlg::KindHorizontal + i,
                           i == m_dlg.kindIndex ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        if (platform::Window* angle = GetDlgItem(CGuideDlg::AngleEdit))
            angle->EnableWindow(m_dlg.IsAngleEnabled() != 0);
    }
    CGuideDlg& m_dlg;
};

}  // namespace

bool RunGuideDialogWindow(CGuideDlg& dlg)
{
    CGuideWindow window(dlg);
    window.DoModal();
    return window.accepted;
}

CGuideDlgHooks& GuideDlgHooks()
{
    static CGuideDlgHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CGuideDlgHooks, GuideDlgHooks, RunDialog);

void CGuideDlg::OnInitDialog()
{
    kindIndex = guide.kind == GuideVertical ? 1 : guide.kind == GuideAngled ? 2 : 0;
    offsetText = FormatLength(0.0);
    if (guide.kind == GuideAngled) {
        // An angle of 0.5 radians is 28.648 degrees, so 286 tenths, shown as 28.6.
        const double tenths = std::round(guide.angle * 180.0 / Pi * 10.0);  // halves away from zero
        angleText = FormatLength(tenths / 10.0, PlainNumber);
        focus = AngleEdit;
    }
}

void CGuideDlg::OnOK()
{
    offset = 0.0;
    if (!ParseLength(offsetText, &offset))
        offset = 0.0;
    // Relies on the guide kinds being numbered from 1 in button order.
    guide.SetKind(kindIndex + 1);
    double degrees = 0.0;
    if (!ParseLength(angleText, &degrees, PlainNumber))
        degrees = 0.0;
    double angle = degrees * Pi / 180.0;
    // Brings the angle into 0 to 2 pi, both ends included, so the comparisons below need only one
    // turn. An entry of -90 becomes 270 degrees and ends up as a vertical guide.
    while (angle < 0.0)
        angle += 2 * Pi;
    while (angle > 2 * Pi)
        angle -= 2 * Pi;
    // The other kinds do not take the typed angle.
    if (kindIndex != 2)
        return;
    const double tol = Design().Tolerance;
    const auto near = [&](double a) { return std::fabs(angle - a) < tol; };
    // An angle within the tolerance of an axis, in radians, turns the guide into the plain kind. 2
    // pi is tested beside 0 because angles just under a full turn are horizontal as well.
    if (near(0.0) || near(Pi) || near(2 * Pi))
        guide.SetKind(GuideHorizontal);
    else if (near(Pi / 2) || near(3 * Pi / 2))
        guide.SetKind(GuideVertical);
    else
        guide.angle = angle;
}

void InstallGuideDialog()
{
    GuideHooks().EditGuide = [](CBoardGuide& guide, double& offset) {
        CGuideDlg dlg(guide);
        dlg.OnInitDialog();
        // With no RunDialog set, the edit counts as cancelled.
        if (!GuideDlgHooks().RunDialog || !GuideDlgHooks().RunDialog(dlg))
            return false;
        offset = dlg.offset;
        return true;
    };
}

// Replaces the whole table with an empty one, so edits count as cancelled until RunDialog is set
// again.
void ResetGuideDialog() { GuideDlgHooks() = CGuideDlgHooks(); }
VELMORA_STATE_RESET(Tools, ResetGuideDialog);
