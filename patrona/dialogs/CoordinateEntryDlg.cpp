#include "patrona/dialogs/CoordinateEntryDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "patrona/commands/MasterPlacement.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/text.h"

namespace {

using platform::ControlKind;

std::string Degrees(double radians)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", radians * 180.0 / std::numbers::pi);
    return text;
}

const char* FieldLabel(int id)
{
    switch (id) {
    case 467: return "Distance from the start";
    case 468: return "Distance from the end";
    case 470:
    case 471: return "Fraction";
    case 1480:
    case 1482: return "Angle";
    case 1481: return "Distance";
    case CCoordinateEntryDlg::XField: return "X";
    case CCoordinateEntryDlg::YField: return "Y";
    case CCoordinateEntryDlg::DistanceField: return "Distance";
    case CCoordinateEntryDlg::AngleField: return "Angle";
    case CPointEntryDlg::CountField: return "Count";
    default: return "";
    }
}

// The count as a whole signed number filling the field (blanks around it allowed).
bool ReadCount(const std::string& text, int& value)
{
    const char* s = text.c_str();
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s || v < -2147483647L || v > 2147483647L)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end)
        return false;
    value = int(v);
    return true;
}

}  // namespace

int CUnreadableFields::First() const
{
    for (const auto& [id, bad] : m_bad)
        if (bad)
            return id;
    return 0;
}

bool CUnreadableFields::Check(platform::Window& dialog) const
{
    const int bad = First();
    if (!bad)
        return true;
    platform::MessageBox(&dialog,
                         std::string(FieldLabel(bad)) + ": this cannot be read as a number.\n" +
                             dialog.GetDlgItemText(bad),
                         dialog.GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

CCoordinateEntryDlg::CCoordinateEntryDlg(int templateId, Cpoint_type* point, platform::Window* parent,
                                         const char* title)
    : m_point(point), m_title(title ? title : ""), m_templateId(templateId)
{
    SetOwner(parent);
    if (m_point) {
        StartX = m_point->x;
        StartY = m_point->y;
    }
}

const char* CCoordinateEntryDlg::DefaultCaption() const { return "Coordinates"; }

void CCoordinateEntryDlg::AddOwnControls(platform::DialogTemplate& t) const
{
    AddControl(t, SkipBox, ControlKind::CheckBox, "Do not show this dialog again", {10, 136, 300, 156});
}

platform::DialogTemplate CCoordinateEntryDlg::BuildTemplate() const
{
    platform::DialogTemplate t{DefaultCaption(), {0, 0, 320, 210}, {}, false};
    AddControl(t, -1, ControlKind::Static, "X", {10, 12, 80, 30});
    AddControl(t, XField, ControlKind::Edit, "", {80, 10, 160, 30});
    AddControl(t, -1, ControlKind::Static, "Y", {170, 12, 230, 30});
    AddControl(t, YField, ControlKind::Edit, "", {230, 10, 310, 30});
    AddControl(t, -1, ControlKind::Static, "Distance", {10, 44, 80, 62});
    AddControl(t, DistanceField, ControlKind::Edit, "", {80, 42, 160, 62});
    AddControl(t, -1, ControlKind::Static, "Angle", {170, 44, 230, 62});
    AddControl(t, AngleField, ControlKind::Edit, "", {230, 42, 310, 62});
    AddControl(t, ReferenceList, ControlKind::DropList, "", {10, 74, 310, 94}, platform::kStyleHidden);
    AddOwnControls(t);
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {140, 175, 220, 200});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {230, 175, 310, 200});
    return t;
}

void CCoordinateEntryDlg::WriteField(int id, const std::string& text)
{
    ++m_updating;
    SetDlgItemText(id, text);
    --m_updating;
    MarkField(id, true);
}

void CCoordinateEntryDlg::Modified()
{
    if (ModifiedFlag)
        *ModifiedFlag = 1;
}

void CCoordinateEntryDlg::WriteXY()
{
    WriteField(XField, FormatLength(m_point->x));
    WriteField(YField, FormatLength(m_point->y));
}

void CCoordinateEntryDlg::WritePolar()
{
    WriteField(DistanceField, FormatLength(Length));
    WriteField(AngleField, Degrees(Angle));
}

bool CCoordinateEntryDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    if (m_point) {
        WriteXY();
        Length = std::hypot(m_point->x, m_point->y);
        Angle = myArctan2(m_point->y, m_point->x);
        WritePolar();
    }
    if (ModifiedFlag)
        *ModifiedFlag = 0;
    if (!m_title.empty())
        SetWindowText(m_title);
    // The box shows the switch, so OK without touching it keeps the switch as it is.
    if (platform::Window* box = GetDlgItem(SkipBox)) {
        box->SetCheck(PlacementSwitches().SkipCoordinateDialog ? platform::BST_CHECKED
                                                               : platform::BST_UNCHECKED);
        if (Forced)
            box->ShowWindow(platform::SW_HIDE);
    }
    return true;
}

void CCoordinateEntryDlg::OnFieldChange(int id)
{
    if (m_updating || !m_point)
        return;
    Modified();
    const std::string text = GetDlgItemText(id).substr(0, 31);
    double value = 0.0;
    const bool read = id == AngleField ? ReadPlainNumber(text, value) : ParseLength(text, &value) != 0;
    MarkField(id, read);
    if (!read)
        return;
    switch (id) {
    case XField:
    case YField:
        (id == XField ? m_point->x : m_point->y) = value;
        Length = std::hypot(m_point->x, m_point->y);
        Angle = myArctan2(m_point->y, m_point->x);
        WritePolar();
        return;
    case DistanceField: Length = value; break;
    case AngleField: Angle = value * std::numbers::pi / 180.0; break;
    default: return;
    }
    m_point->x = std::cos(Angle) * Length;
    m_point->y = std::sin(Angle) * Length;
    WriteXY();
}

bool CCoordinateEntryDlg::OnCommand(int id, int code)
{
    if (code == platform::EN_CHANGE && id >= XField && id <= AngleField) {
        OnFieldChange(id);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CCoordinateEntryDlg::OnOK()
{
    // The user hears which field cannot be read; the dialog stays open.
    if (!m_unreadable.Check(*this))
        return;
    const double steps = OffsetSteps();
    if (m_point && ReachX >= 0.0 && ReachY >= 0.0 &&
        !(ReachX + steps * std::fabs(m_point->x) <= platform::kReaderNumberLimit &&
          ReachY + steps * std::fabs(m_point->y) <= platform::kReaderNumberLimit)) {
        platform::MessageBox(this,
                             "Moved by " + GetDlgItemText(XField) + " and " + GetDlgItemText(YField) +
                                 (steps > 1 ? " for each copy" : "") +
                                 ", it would reach beyond any length a design keeps.",
                             GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;  // stays open
    }
    const platform::Window* box = GetDlgItem(SkipBox);
    if (!Forced && box && box->IsWindowVisible())
        PlacementSwitches().SkipCoordinateDialog = box->GetCheck() == platform::BST_CHECKED ? 1 : 0;
    EndDialog(platform::IDOK);
}

int DoCoordinateDialog(Cpoint_type& point, platform::Window* parent, const char* title, int force,
                       int* modified, const Cpoint_type* reach)
{
    if (PlacementSwitches().SkipCoordinateDialog && !force)
        return 1;
    CCoordinateEntryDlg dialog(CCoordinateEntryDlg::TemplateId, &point, parent, title);
    dialog.ModifiedFlag = modified;
    if (reach) {
        dialog.ReachX = reach->x;
        dialog.ReachY = reach->y;
    }
    dialog.Forced = PlacementSwitches().SkipCoordinateDialog ? 1 : 0;
    return dialog.DoModal();
}

std::string PositionPrompt(int wordId, const char* fallbackWord)
{
    std::string prompt = LoadResText(58398, "%s position");
    // The pattern is a text of the resources: its "%s" is replaced, never formatted.
    const size_t at = prompt.find("%s");
    if (at != std::string::npos)
        prompt.replace(at, 2, LoadResText(wordId, fallbackWord));
    return prompt;
}

CPointEntryDlg::CPointEntryDlg(int* count, Cpoint_type* point, platform::Window* parent)
    : CCoordinateEntryDlg(EntryTemplateId, point, parent), m_count(count)
{}

const char* CPointEntryDlg::DefaultCaption() const { return "Copies"; }

// The last of the copies lies the offset times one less than their count away.
int CPointEntryDlg::OffsetSteps() const { return m_count && *m_count > 1 ? *m_count - 1 : 1; }

void CPointEntryDlg::AddOwnControls(platform::DialogTemplate& t) const
{
    AddControl(t, -1, ControlKind::Static, "Count", {10, 138, 80, 156});
    AddControl(t, CountField, ControlKind::Edit, "", {80, 136, 160, 156});
}

bool CPointEntryDlg::OnInitDialog()
{
    CCoordinateEntryDlg::OnInitDialog();
    WriteField(CountField, std::to_string(m_count ? *m_count : 0));
    return true;
}

bool CPointEntryDlg::OnCommand(int id, int code)
{
    if (id != CountField || code != platform::EN_CHANGE)
        return CCoordinateEntryDlg::OnCommand(id, code);
    if (m_updating)
        return true;
    Modified();
    int value = 0;
    const bool read = ReadCount(GetDlgItemText(CountField), value);
    MarkField(CountField, read);
    if (read && m_count)
        *m_count = value;
    return true;
}
