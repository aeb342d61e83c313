/*
 * Edits the defaults of the six notch kinds, with m_rows as a working copy between the fields and
 * the live settings. A choice in the list loads that kind's row into the fields; StoreKind reads
 * the fields back into the row, and StoreRow passes a row on to the default table and the settings
 * file. Apply does both for the kind shown, OnOK then closes the dialog, and OnDefaults writes all
 * six kinds. Cancel rolls nothing back, so what was applied before it stays.
 */
#include "patrona/dialogs/NotchDefaultsDlg.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

using platform::ControlKind;

namespace {

// The kinds in list order, their settings letters and key prefixes.
constexpr int kKinds[6] = {NotchKindT, NotchKindV, NotchKindI, NotchKindL, NotchKindU, NotchKindBox};
// Heads of the settings keys: entry 1 gives V-NotchLength, V-NotchWidth and V-NotchAngle. The
// tables are indexed together with kKinds, so an entry moved in one has to move in all.
constexpr const char* kPrefixes[6] = {"T-Notch", "V-Notch", "I-Notch", "L-Notch", "U-Notch", "Box-Notch"};
constexpr const char* kListFallbacks[6] = {"T notch", "V notch", "I notch (slit)",
                                           "L notch", "U notch", "Box notch"};
constexpr int kCloseStringId = 60336;
constexpr int kAngleQuestionId = 61437;
// A list index, not a kind code: entry 2 of kKinds.
constexpr int kKindI = 2;

int IndexOfLetter(char letter)
{
    for (int i = 0; i < 6; ++i)
        if (NotchKindLetter(kKinds[i]) == letter)
            return i;
    return -1;
}

void WriteKey(const std::string& key, const std::string& value)
{
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, value);
}

std::string Fixed(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", v);
    return text;
}

// The row of list entry i into the table and its three keys.
void StoreRow(int i, const CNotchDefaultsDlg::Row& row)
{
    // The reference leads into the default table itself, so the new values hold even before the
    // keys are written.
    CNotchKindDefaults& d = NotchKindDefaults(kKinds[i]);
    d.Length = row.length;
    d.Width = i == kKindI ? 0.0 : row.width;
    d.Angle = row.angle;
    const std::string prefix = kPrefixes[i];
    WriteKey(prefix + "Length", Fixed(d.Length));
    WriteKey(prefix + "Width", Fixed(d.Width));
    WriteKey(prefix + "Angle", Fixed(d.Angle));
}

// A text that cannot be read counts as 0; the kind's earlier value is not kept.
double ReadLength(const platform::Dialog& d, int id)
{
    double cm = 0;
    if (!ParseLength(d.GetDlgItemText(id), &cm))
        cm = 0;
    return cm;
}

}  // namespace

double CNotchDefaultsDlg::NormaliseAngle(double degrees)
{
    double a = std::round(degrees * 10.0) / 10.0;
    // Infinity and NaN pass through the rounding unchanged and end here as 0.
    if (!std::isfinite(a))
        return 0.0;
    // fmod keeps the sign and leaves a value between -360 and 360, so one turn added or taken off
    // is enough: 270 becomes -90, -270 becomes 90 and -180 becomes 180.
    a = std::fmod(a, 360.0);
    if (a > 180.0)
        a -= 360.0;
    else if (a <= -180.0)
        a += 360.0;
    // Taking off 360 can leave a binary remainder, as 359.9 - 360 is not exactly -0.1; the second
    // rounding removes it.
    return std::round(a * 10.0) / 10.0;
}

CNotchDefaultsDlg::CNotchDefaultsDlg(platform::Window* parent)
{
    m_owner = parent;
    for (int i = 0; i < 6; ++i) {
        const CNotchKindDefaults& d = NotchKindDefaults(kKinds[i]);
        m_rows[static_cast<size_t>(i)] = {d.Length, i == kKindI ? 0.0 : d.Width, d.Angle};
    }
    m_letter = NotchDefaults().CurrentNotchType;
    m_grading = GetNotchDefaultGrading();
}

// In each set of radio buttons the first alone carries kStyleGroup and the others follow it
// directly; a button added elsewhere would join another set.
platform::DialogTemplate CNotchDefaultsDlg::BuildTemplate() const
{
    platform::DialogTemplate t{"Notch defaults", {0, 0, 520, 360}, {}, false};
    AddControl(t, 0, ControlKind::Static, "Kind of notch", {10, 10, 170, 28});
    AddControl(t, KindList, ControlKind::ListBox, "", {10, 30, 170, 200});
    AddControl(t, 0, ControlKind::Static, "Length", {190, 34, 270, 52});
    AddControl(t, LengthEdit, ControlKind::Edit, "", {280, 30, 380, 52});
    AddControl(t, 0, ControlKind::Static, "Width", {190, 64, 270, 82});
    AddControl(t, WidthEdit, ControlKind::Edit, "", {280, 60, 380, 82});
    AddControl(t, 0, ControlKind::Static, "Angle", {190, 94, 270, 112});
    AddControl(t, AngleEdit, ControlKind::Edit, "", {280, 90, 380, 112});
    AddControl(t, 0, ControlKind::GroupBox, "Kind digit", {190, 124, 350, 230});
    AddControl(t, Mode0, ControlKind::RadioButton, "0", {200, 144, 340, 162}, platform::kStyleGroup);
    AddControl(t, Mode1, ControlKind::RadioButton, "1", {200, 164, 340, 182});
    AddControl(t, Mode4, ControlKind::RadioButton, "4", {200, 184, 340, 202});
    AddControl(t, Mode9, ControlKind::RadioButton, "9", {200, 204, 340, 222});
    AddControl(t, 0, ControlKind::GroupBox, "Cut time", {360, 124, 510, 230});
    AddControl(t, CutTime1, ControlKind::RadioButton, "1", {370, 144, 500, 162}, platform::kStyleGroup);
    AddControl(t, CutTime2, ControlKind::RadioButton, "2", {370, 164, 500, 182});
    AddControl(t, CutTime3, ControlKind::RadioButton, "3", {370, 184, 500, 202});
    AddControl(t, 0, ControlKind::GroupBox, "Grading of new notches", {10, 210, 170, 310});
    AddControl(t, Grading1, ControlKind::RadioButton, "&Proportional", {20, 230, 165, 248},
               platform::kStyleGroup);
    AddControl(t, Grading2, ControlKind::RadioButton, "From &previous point", {20, 252, 165, 270});
    AddControl(t, Grading3, ControlKind::RadioButton, "To &next point", {20, 274, 165, 292});
    AddControl(t, AngleDirectionCheck, ControlKind::CheckBox, "Notch angles along the &bisector",
               {190, 244, 510, 264});
    AddControl(t, DefaultsButton, ControlKind::Button, "&Factory values", {10, 322, 130, 348});
    AddControl(t, ApplyButton, ControlKind::Button, "&Apply", {250, 322, 330, 348});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {340, 322, 420, 348});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {430, 322, 510, 348});
    return t;
}

// A value other than 2 and 3 shows as proportional, the same fallback Apply uses when it reads the
// buttons.
void CNotchDefaultsDlg::CheckGrading(int grading)
{
    CheckDlgButton(Grading1, grading != 2 && grading != 3);
    CheckDlgButton(Grading2, grading == 2);
    CheckDlgButton(Grading3, grading == 3);
}

void CNotchDefaultsDlg::CheckMode(int mode)
{
    CheckDlgButton(Mode0, mode == 0);
    CheckDlgButton(Mode4, mode == 4);
    CheckDlgButton(Mode9, mode == 9);
    // An operation without a button of its own shows as 1, and the next Apply of that kind then
    // writes 1.
    CheckDlgButton(Mode1, mode != 0 && mode != 4 && mode != 9);
}

void CNotchDefaultsDlg::CheckCutTime(int cutTime)
{
    CheckDlgButton(CutTime1, cutTime == 1);
    CheckDlgButton(CutTime3, cutTime == 3);
    CheckDlgButton(CutTime2, cutTime != 1 && cutTime != 3);
}

// Length, width and angle come from the working row, the operation from the settings of the kind.
// The cut time is left alone, so OnKindChange and OnDefaults set its buttons themselves.
void CNotchDefaultsDlg::LoadKind()
{
    if (m_selected < 0)
        return;
    m_edited = m_rows[static_cast<size_t>(m_selected)];
    if (m_selected == kKindI)
        m_edited.width = 0.0;
    m_letter = NotchKindLetter(kKinds[m_selected]);
    CheckMode(GetNotchKindOperation(kKinds[m_selected]));
    SetDlgItemText(LengthEdit, FormatLength(m_edited.length));
    SetDlgItemText(WidthEdit, FormatLength(m_edited.width));
    // The angle is a plain number: "formatted" in centimetres, that is unconverted.
    SetDlgItemText(AngleEdit, FormatLength(NormaliseAngle(m_edited.angle), 2));
}

void CNotchDefaultsDlg::OnKindChange()
{
    m_selected = GetDlgItem(KindList) ? GetDlgItem(KindList)->GetCurSel() : -1;
    LoadKind();
    if (m_selected >= 0)
        CheckCutTime(GetNotchKindCutTime(kKinds[m_selected]));
}

bool CNotchDefaultsDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i)
        names.push_back(LoadResText(58500 + i, kListFallbacks[i]));
    GetDlgItem(KindList)->SetItems(std::move(names));
    // The starting letter is looked up before OnKindChange runs, since LoadKind overwrites
    // m_letter. A letter that fits no kind selects the first entry.
    const int index = IndexOfLetter(m_letter);
    GetDlgItem(KindList)->SetCurSel(index < 0 ? 0 : index);
    OnKindChange();
    CheckGrading(m_grading);
    if (m_selected >= 0)
        CheckMode(GetNotchKindOperation(kKinds[m_selected]));
    CheckDlgButton(AngleDirectionCheck, NotchAngleDirectionOn() ? 1 : 0);
    return true;
}

// Changes the dialog's own copy only; the default table and the settings wait for StoreRow. The
// angle is read with unit 2, as LoadKind wrote it.
void CNotchDefaultsDlg::StoreKind()
{
    if (m_selected < 0)
        return;
    Row row;
    row.length = ReadLength(*this, LengthEdit);
    row.width = m_selected == kKindI ? 0.0 : ReadLength(*this, WidthEdit);
    double angle = 0;
    if (!ParseLength(GetDlgItemText(AngleEdit), &angle, 2))
        angle = 0;
    row.angle = NormaliseAngle(angle);
    m_edited = row;
    m_rows[static_cast<size_t>(m_selected)] = row;
    m_letter = NotchKindLetter(kKinds[m_selected]);
}

// The question comes before the first write, so cancelling it leaves the settings alone, though
// the working row already holds the typed values. The 0 returned then keeps OnOK from closing the
// dialog.
int CNotchDefaultsDlg::Apply()
{
    StoreKind();
    const bool direction = IsDlgButtonChecked(AngleDirectionCheck) != 0;
    if (direction != NotchAngleDirectionOn()) {
        const std::string question = LoadResText(
            kAngleQuestionId,
            "Notch angles are measured another way now: the notches of every piece are placed again.");
        // Without a hook the answer counts as OK, and an empty text skips the question; in both
        // cases the change goes ahead.
        if (!question.empty() &&
            CallHook(ModelHooks().AppMessageBox, static_cast<int>(platform::IDOK), question,
                     static_cast<int>(platform::MB_OKCANCEL | platform::MB_ICONQUESTION |
                                      platform::MB_TASKMODAL)) == platform::IDCANCEL)
            return 0;
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection",
                                     direction ? "YES" : "NO");
        if (CPieceArray* pieces = Design().PieceArray.get())
            for (int i = 0; i < pieces->GetSize(); ++i) {
                Celement* piece = pieces->GetAt(i);
                if (!piece)
                    continue;
                // The new direction is already stored when this runs. Pieces off the board have
                // their notches placed again too, but are not recalculated here.
                ReplacePieceNotches(*piece, 1, 0);
                if (piece->IsOnBoard()) {
                    piece->Recalc(-1, 0);
                    piece->Recalc(-1, 1);
                }
            }
    }
    m_grading = IsDlgButtonChecked(Grading2) ? 2 : IsDlgButtonChecked(Grading3) ? 3 : 1;
    if (m_selected >= 0) {
        const int kind = kKinds[m_selected];
        SelectCurrentNotchKind(kind);
        const int mode = IsDlgButtonChecked(Mode0)   ? 0
                         : IsDlgButtonChecked(Mode4) ? 4
                         : IsDlgButtonChecked(Mode9) ? 9
                                                     : 1;
        WriteNotchKindOperation(kind, mode);
        const int cut = IsDlgButtonChecked(CutTime1) ? 1 : IsDlgButtonChecked(CutTime3) ? 3 : 2;
        WriteNotchKindCutTime(kind, cut);
    }
    char grading[16];
    // The width of 2 gives a leading blank, the same form that OnDefaults writes.
    std::snprintf(grading, sizeof grading, "%2d", m_grading);
    WriteKey("NotchDefaultGrading", grading);
    WriteKey("NotchType", std::string(1, m_letter));
    if (m_selected >= 0) {
        // Only the row of the kind shown goes out; other kinds are written by an Apply of their
        // own. The kind is selected once more afterwards, when the table holds the new row.
        StoreRow(m_selected, m_rows[static_cast<size_t>(m_selected)]);
        SelectCurrentNotchKind(kKinds[m_selected]);
    }
    // The values are stored now and closing does not take them back, so the button no longer reads
    // Cancel.
    SetDlgItemText(platform::IDCANCEL, LoadResText(kCloseStringId, "Close"));
    return 1;
}

// Leaves V chosen both as the kind of new notches and in the list. Whatever was typed into the
// fields is dropped without being stored.
void CNotchDefaultsDlg::OnDefaults()
{
    m_grading = 2;
    CheckGrading(2);
    WriteKey("NotchDefaultGrading", " 2");
    m_letter = 'V';
    NotchDefaults().CurrentNotchType = 'V';
    WriteKey("NotchType", "V");
    for (int i = 0; i < 6; ++i)
        m_rows[static_cast<size_t>(i)] = {1.0, i == kKindI ? 0.0 : 0.6, 0.0};
    static constexpr int kModes[6] = {1, 0, 4, 1, 1, 1};     // T V I L U P
    static constexpr int kCutTimes[6] = {1, 2, 2, 1, 1, 1};  // T V I L U P
    for (int i = 0; i < 6; ++i) {
        WriteNotchKindOperation(kKinds[i], kModes[i]);
        WriteNotchKindCutTime(kKinds[i], kCutTimes[i]);
        StoreRow(i, m_rows[static_cast<size_t>(i)]);
    }
    SelectCurrentNotchKind(NotchKindV);
    // Entry 1 is V in kKinds. The 0 and 2 checked below repeat entry 1 of kModes and kCutTimes, so
    // a change in those tables has to be made here as well.
    GetDlgItem(KindList)->SetCurSel(1);
    m_selected = 1;
    LoadKind();
    CheckMode(0);
    CheckCutTime(2);
    // Sets the box and nothing more: the direction is compared and written in Apply, which asks
    // first.
    CheckDlgButton(AngleDirectionCheck, 1);
}

void CNotchDefaultsDlg::OnOK()
{
    if (Apply())
        EndDialog(platform::IDOK);
}

bool CNotchDefaultsDlg::OnCommand(int id, int code)
{
    if (id == KindList && code == platform::LBN_SELCHANGE) {
        OnKindChange();
        return true;
    }
    if (id == ApplyButton && code == platform::BN_CLICKED) {
        Apply();
        return true;
    }
    if (id == DefaultsButton && code == platform::BN_CLICKED) {
        OnDefaults();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

int RunNotchDefaultsDialog(platform::Window* parent)
{
    CNotchDefaultsDlg dialog(parent);
    // Values applied before a Cancel stay stored even though the result is 0.
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}
