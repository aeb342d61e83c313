// The align dialog.

#include "patrona/dialogs/AlignDlg.h"

#include <numbers>

#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"

using platform::ControlKind;

// Keeps its own copy of the setup, as the radios and Straighten read it for as long as the dialog
// is open.
CAlignDlg::CAlignDlg(const CAlignSetup& setup, platform::Window* parent) : m_setup(setup)
{
    SetOwner(parent);
}

platform::DialogTemplate CAlignDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = LoadResText(60033, "Align on a line");
    t.rect = {0, 0, 330, 170};
    AddControl(t, FromFirstRadio, ControlKind::RadioButton, "Through the &first", {10, 10, 160, 30});
    AddControl(t, FromLastRadio, ControlKind::RadioButton, "Through the &last", {170, 10, 320, 30});
    AddControl(t, 0, ControlKind::Static, "Angle:", {10, 44, 70, 64});
    AddControl(t, AngleEdit, ControlKind::Edit, "", {80, 40, 200, 64});
    // This is the default button, so there is no separate OK: each way of accepting an angle goes
    // through Choose, which closes with IDOK.
    AddControl(t, AngleButton, ControlKind::DefButton, "&Angle", {210, 40, 320, 66});
    AddControl(t, HorizontalButton, ControlKind::Button, "&Horizontal", {10, 80, 110, 106});
    AddControl(t, VerticalButton, ControlKind::Button, "&Vertical", {115, 80, 215, 106});
    AddControl(t, StraightenButton, ControlKind::Button, "&Straighten", {220, 80, 320, 106});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {220, 130, 320, 158});
    return t;
}

// The field shows rounded degrees, so reading it back would lose precision: 0.5 radians is
// 28.6478... degrees. The exact radians are therefore recorded beside the text. That must follow
// SetDlgItemText, because a change notice from setting the text makes OnCommand forget the record.
void CAlignDlg::ShowAngle(double radians)
{
    const std::string text = FormatLength(radians * 180.0 / std::numbers::pi, 2);
    SetDlgItemText(AngleEdit, text);
    m_shown.Wrote(AngleEdit, text, radians);
}

bool CAlignDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    CheckDlgButton(FromFirstRadio, platform::BST_CHECKED);
    CheckDlgButton(FromLastRadio, platform::BST_UNCHECKED);
    m_fromFirst = 1;
    ShowAngle(m_setup.angleForward);
    // A range that is already straight has nothing to straighten.
    if (platform::Window* straighten = GetDlgItem(StraightenButton))
        straighten->EnableWindow(!m_setup.straight);
    return true;
}

// Stores the result before closing, so Angle() and FromFirst() are ready once the dialog returns
// IDOK.
void CAlignDlg::Choose(double angle, int fromFirst)
{
    m_angle = angle;
    m_fromFirst = fromFirst;
    EndDialog(platform::IDOK);
}

bool CAlignDlg::OnCommand(int id, int code)
{
    // An angle typed is taken as typed.
    if (id == AngleEdit && code == platform::EN_CHANGE)
        m_shown.Forget(AngleEdit);
    if (code != platform::BN_CLICKED)
        return CInMemoryDialog::OnCommand(id, code);
    switch (id) {
    case FromFirstRadio:
    case FromLastRadio:
        // Switching the end also rewrites the angle field with the setup's angle for that
        // direction, replacing anything typed there.
        m_fromFirst = id == FromFirstRadio ? 1 : 0;
        CheckDlgButton(FromFirstRadio, m_fromFirst ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        CheckDlgButton(FromLastRadio, m_fromFirst ? platform::BST_UNCHECKED : platform::BST_CHECKED);
        ShowAngle(m_fromFirst ? m_setup.angleForward : m_setup.angleBackward);
        return true;
    // Horizontal and Vertical ignore the angle field but keep the chosen end.
    case HorizontalButton: Choose(0.0, m_fromFirst); return true;
    case VerticalButton: Choose(std::numbers::pi / 2.0, m_fromFirst); return true;
    case AngleButton: {
        // A plain number of degrees: the centimetre unit converts nothing.
        const std::string text = GetDlgItemText(AngleEdit);
        double radians = 0.0, degrees = 0.0;
        // The recorded angle comes first and is used while the field still holds the text
        // ShowAngle wrote. Otherwise the text is read as degrees, so a typed 90 becomes 90 * pi /
        // 180 = 1.5708. Text that cannot be read closes nothing, and the user can correct it.
        if (m_shown.Exact(AngleEdit, text, radians))
            Choose(radians, m_fromFirst);
        else if (ParseLength(text, &degrees, 2))
            Choose(degrees * std::numbers::pi / 180.0, m_fromFirst);
        return true;
    }
    case StraightenButton:
        // The line goes through the first point whichever radio is checked. Without a
        // straightening angle in the setup the click does nothing.
        if (m_setup.hasStraighten)
            Choose(m_setup.straightenAngle, 1);
        return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}
