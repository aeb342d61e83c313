// The angle dialog and its chord form.

#include "patrona/dialogs/AngleChordDlg.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "patrona/grading/LengthUnits.h"
#include "platform/text.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// Up to 29 characters holding one decimal number, a comma read as the point.
bool ReadDegrees(const std::string& text, double& value)
{
    return platform::ReadDecimal(text.substr(0, 29), value, true);
}

// One decimal, padded to six characters: 90 gives "  90.0" and -180 gives "-180.0".
std::string Degrees(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%6.1f", value);
    return buffer;
}

}  // namespace

// Takes off or adds whole turns: 270 becomes -90 and 540 becomes 180. Both 180 and -180 are left
// as they are, so a half turn keeps its sign.
double AngleIntoHalfTurns(double degrees)
{
    while (degrees > 180.0)
        degrees -= 360.0;
    while (degrees < -180.0)
        degrees += 360.0;
    return degrees;
}

CAngleChordDlg::CAngleChordDlg(const std::string& title, double degrees, platform::Window* parent)
    : m_title(title), m_angle(degrees)
{
    SetOwner(parent);
}

// Mode 1 turns on the link between the two fields; the other constructor leaves it at 0.
CAngleChordDlg::CAngleChordDlg(double x1, double y1, double x2, double y2, platform::Window* parent,
                               const std::string& title, double degrees)
    : m_title(title), m_angle(degrees), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2), m_mode(1)
{
    SetOwner(parent);
    // The end of a segment of length L turned by angle a moves by a chord of 2 * L * sin(a / 2).
    // For L = 10 and 90 degrees that is 20 * sin(45) = 14.14.
    m_chord = 2.0 * SegmentLength() * std::sin(degrees / DegreesPerRadian / 2.0);
}

double CAngleChordDlg::SegmentLength() const { return std::hypot(m_x2 - m_x1, m_y2 - m_y1); }

platform::DialogTemplate CAngleChordDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = m_title;
    t.rect = {0, 0, 300, 170};
    AddControl(t, -1, ControlKind::Static, "Angle", {10, 12, 90, 30});
    AddControl(t, AngleEdit, ControlKind::Edit, "", {95, 10, 290, 32});
    AddControl(t, ChordLabel, ControlKind::Static, "Chord", {10, 42, 90, 60});
    AddControl(t, ChordEdit, ControlKind::Edit, "", {95, 40, 290, 62});
    AddControl(t, Button90, ControlKind::Button, "90", {10, 75, 75, 100});
    AddControl(t, ButtonMinus90, ControlKind::Button, "-90", {80, 75, 145, 100});
    AddControl(t, Button0, ControlKind::Button, "0", {150, 75, 215, 100});
    AddControl(t, Button180, ControlKind::Button, "180", {220, 75, 290, 100});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {110, 130, 195, 158});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {205, 130, 290, 158});
    return t;
}

void CAngleChordDlg::EnableOk(bool on)
{
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(on);
}

bool CAngleChordDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetWindowText(m_title);
    m_angle = AngleIntoHalfTurns(m_angle);
    // The chord was worked out from the angle as passed in. For 270 it came out as 14.14 with L =
    // 10, but the angle is now -90, so the chord takes the minus sign as well.
    if (m_angle < 0.0)
        m_chord = -std::fabs(m_chord);
    if (m_mode == 0)
        for (int id : {int(ChordEdit), int(ChordLabel)})
            if (platform::Window* w = GetDlgItem(id))
                w->ShowWindow(platform::SW_HIDE);
    SetDlgItemText(AngleEdit, Degrees(m_angle));
    SetDlgItemText(ChordEdit, FormatLength(m_chord));
    // Set after both fields are filled, so the change notices from filling them do not start a
    // recalculation.
    m_armed = 1;
    return true;
}

void CAngleChordDlg::OnAngleChanged()
{
    // A typed angle replaces the one derived from a chord, so the exact value kept for OnOK is
    // dropped even if the new text cannot be read.
    m_chordAngle.Forget(AngleEdit);
    double value = 0.0;
    if (!ReadDegrees(GetDlgItemText(AngleEdit), value)) {
        EnableOk(false);
        return;
    }
    EnableOk(true);
    m_angle = AngleIntoHalfTurns(value);
    if (m_mode == 1) {
        m_chord = 2.0 * SegmentLength() * std::sin(m_angle / DegreesPerRadian / 2.0);
        // Disarmed while the other field is written. Otherwise its change notice would run
        // OnChordChanged, which would work the angle out again from the rounded chord and
        // overwrite what the user is typing.
        m_armed = 0;
        SetDlgItemText(ChordEdit, FormatLength(m_chord));
        m_armed = 1;
    }
}

void CAngleChordDlg::OnChordChanged()
{
    double chord = 0.0;
    if (m_mode != 1)
        return;
    if (!ParseLength(GetDlgItemText(ChordEdit), &chord)) {
        EnableOk(false);
        return;
    }
    const double twoL = 2.0 * SegmentLength();
    // The chord must be shorter than twice the segment, which is its length at a half turn. This
    // keeps the asin argument below 1, and for a segment of zero length it refuses every chord
    // before the division.
    EnableOk(twoL > std::fabs(chord));
    if (twoL <= std::fabs(chord))
        return;
    m_chord = chord;
    // The chord formula solved for the angle, with the sign put back below: for L = 10 a chord of
    // 10 gives 2 * asin(0.5) = 60 degrees, and -10 gives -60.
    double angle = 2.0 * std::asin(std::fabs(chord) / twoL) * DegreesPerRadian;
    m_angle = AngleIntoHalfTurns(chord < 0.0 ? -angle : angle);
    m_armed = 0;
    const std::string text = Degrees(m_angle);
    SetDlgItemText(AngleEdit, text);
    // Recorded after the text is written, for OnOK to find.
    m_chordAngle.Wrote(AngleEdit, text, m_angle);
    m_armed = 1;
}

bool CAngleChordDlg::OnCommand(int id, int code)
{
    if (code == platform::EN_CHANGE && (id == AngleEdit || id == ChordEdit)) {
        // Notices that arrive while disarmed come from the dialog's own writing; they are
        // swallowed here and still reported as handled.
        if (m_armed)
            id == AngleEdit ? OnAngleChanged() : OnChordChanged();
        return true;
    }
    if (code == platform::BN_CLICKED)
        for (auto [button, angle] : {std::pair{int(Button90), 90.0},
                                     {int(ButtonMinus90), -90.0},
                                     {int(Button0), 0.0},
                                     {int(Button180), 180.0}})
            if (id == button) {
                // The four buttons bypass the angle field and OnOK, so they work even while the
                // text is unreadable.
                m_angle = angle;
                EndDialog(platform::IDOK);
                return true;
            }
    return CInMemoryDialog::OnCommand(id, code);
}

void CAngleChordDlg::OnOK()
{
    const std::string text = GetDlgItemText(AngleEdit);
    double value = 0.0;
    // Prefers the exact angle over the rounded text: with L = 10 a chord of 5 gives 28.955
    // degrees, shown as 29.0, and OK returns 28.955. Once the angle has been typed over, the text
    // counts instead, and unreadable text keeps the dialog open.
    if (m_chordAngle.Exact(AngleEdit, text, value))
        m_angle = value;
    else if (ReadDegrees(text, value))
        m_angle = AngleIntoHalfTurns(value);
    else
        return;
    EndDialog(platform::IDOK);
}
