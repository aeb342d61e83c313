// The relative point dialog: its fields and the rules between them.

#include "patrona/dialogs/RelativePointDlg.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "patrona/commands/MasterPlacement.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/text.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

constexpr int PlainNumberUnit = 2;
constexpr int AlongFields[] = {CRelativePointDlg::FromEdit, CRelativePointDlg::ToEdit,
                               CRelativePointDlg::RatioEdit, CRelativePointDlg::RestEdit,
                               CRelativePointDlg::GradePairCheck};
constexpr int OffsetFields[] = {CRelativePointDlg::OffsetX, CRelativePointDlg::OffsetY,
                                CRelativePointDlg::OffsetDistance, CRelativePointDlg::OffsetAngle};

std::string Ratio(double r)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", r);
    return buffer;
}

double ReadOrZero(const std::string& text, int unit = -1)
{
    double v = 0.0;
    return ParseLength(text, &v, unit) ? v : 0.0;
}

// Whether a field's text reads as a number in the unit (an empty field reads as 0).
bool ReadsAsNumber(const std::string& text, int unit = -1)
{
    double v = 0.0;
    return text.find_first_not_of(" \t") == std::string::npos || ParseLength(text, &v, unit) != 0;
}

}  // namespace

CRelativePointDlg::CRelativePointDlg(RelativePointData& data, platform::Window* parent) : m_data(data)
{
    SetOwner(parent);
}

platform::DialogTemplate CRelativePointDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Point position";
    t.rect = {0, 0, 420, 300};
    const struct {
        int id;
        const char* label;
        int x, y;
    } edits[] = {
        {OffsetX, "X", 10, 10},          {OffsetY, "Y", 210, 10},     {OffsetDistance, "Distance", 10, 40},
        {OffsetAngle, "Angle", 210, 40}, {FromEdit, "From", 10, 110}, {ToEdit, "To", 210, 110},
        {RatioEdit, "Ratio", 10, 140},   {RestEdit, "Rest", 210, 140}};
    for (const auto& e : edits) {
        AddControl(t, -1, ControlKind::Static, e.label, {e.x, e.y + 2, e.x + 70, e.y + 20});
        AddControl(t, e.id, ControlKind::Edit, "", {e.x + 75, e.y, e.x + 195, e.y + 22});
    }
    AddControl(t, AlongCheck, ControlKind::CheckBox, "Along the contour", {10, 80, 200, 98});
    AddControl(t, GradePairCheck, ControlKind::CheckBox, "Between grade points", {210, 80, 410, 98});
    AddControl(t, GradeCheck, ControlKind::CheckBox, "Grade point", {10, 175, 200, 193});
    AddControl(t, CurveCheck, ControlKind::CheckBox, "Curve point", {210, 175, 410, 193});
    AddControl(t, SkipCheck, ControlKind::CheckBox, "Do not ask again", {10, 205, 200, 223});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {230, 260, 315, 288});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {325, 260, 410, 288});
    return t;
}

void CRelativePointDlg::Write(int id, const std::string& text)
{
    m_updating = 1;
    SetDlgItemText(id, text);
    m_updating = 0;
}

bool CRelativePointDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    m_offsetX = m_data.offsetX;
    m_offsetY = m_data.offsetY;
    m_distance = std::hypot(m_offsetX, m_offsetY);
    m_angle = 0.0;
    Write(OffsetX, FormatLength(m_offsetX));
    Write(OffsetY, FormatLength(m_offsetY));
    Write(OffsetDistance, FormatLength(m_distance));
    Write(OffsetAngle, FormatLength(0.0, PlainNumberUnit));
    CheckDlgButton(SkipCheck, PlacementSwitches().SkipCoordinateDialog ? platform::BST_CHECKED
                                                                       : platform::BST_UNCHECKED);
    CheckDlgButton(GradeCheck, m_data.gradePoint ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(CurveCheck, m_data.curvePoint ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    for (int id : {int(GradeCheck), int(CurveCheck)})
        GetDlgItem(id)->EnableWindow(m_data.flagsEditable != 0);
    CheckDlgButton(GradePairCheck, platform::BST_CHECKED);
    if (m_data.alongLocked)
        GetDlgItem(AlongCheck)->EnableWindow(false);
    if (m_data.alongContour) {
        m_data.alongContour = m_data.initialAlong;
        CheckDlgButton(AlongCheck, m_data.alongContour ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        ShowPair();
    } else {
        GetDlgItem(AlongCheck)->EnableWindow(false);
    }
    ApplyAlongState();
    return true;
}

void CRelativePointDlg::ApplyAlongState()
{
    const bool along = IsDlgButtonChecked(AlongCheck) == platform::BST_CHECKED;
    m_data.alongContour = along ? 1 : 0;
    for (int id : AlongFields)
        GetDlgItem(id)->EnableWindow(along);
    for (int id : OffsetFields)
        GetDlgItem(id)->EnableWindow(!along);
}

void CRelativePointDlg::ShowPair()
{
    const bool grade = GradePair();
    const double from = From(grade), to = To(grade);
    const double r = from + to < 0.001 ? 0.0 : from / (from + to);
    Write(FromEdit, FormatLength(from));
    Write(ToEdit, FormatLength(to));
    Write(RatioEdit, Ratio(r));
    Write(RestEdit, Ratio(1.0 - r));
}

void CRelativePointDlg::OnFromOrTo(bool from)
{
    const bool grade = GradePair();
    const double value = ReadOrZero(GetDlgItemText(from ? FromEdit : ToEdit));
    double& edited = from ? From(grade) : To(grade);
    double& opposite = from ? To(grade) : From(grade);
    const double d = value - edited;
    edited = value;
    opposite -= d;
    (from ? From(!grade) : To(!grade)) += d;
    (from ? To(!grade) : From(!grade)) -= d;
    const double r = From(grade) + To(grade) < 0.001 ? 0.0 : From(grade) / (From(grade) + To(grade));
    Write(from ? ToEdit : FromEdit, FormatLength(opposite));
    Write(RatioEdit, Ratio(r));
    Write(RestEdit, Ratio(1.0 - r));
}

void CRelativePointDlg::OnRatio(bool rest)
{
    const bool grade = GradePair();
    double r = ReadOrZero(GetDlgItemText(rest ? RestEdit : RatioEdit), PlainNumberUnit);
    if (rest)
        r = 1.0 - r;
    const double sum = From(grade) + To(grade);
    const double d = r * sum - From(grade);
    From(grade) += d;
    To(grade) -= d;
    From(!grade) += d;
    To(!grade) -= d;
    Write(FromEdit, FormatLength(From(grade)));
    Write(ToEdit, FormatLength(To(grade)));
    Write(rest ? RatioEdit : RestEdit, Ratio(rest ? r : 1.0 - r));
}

void CRelativePointDlg::OnOffsetXY(int id)
{
    (id == OffsetX ? m_offsetX : m_offsetY) = ReadOrZero(GetDlgItemText(id));
    m_distance = std::hypot(m_offsetX, m_offsetY);
    m_angle = std::atan2(m_offsetY, m_offsetX);
    Write(OffsetDistance, FormatLength(m_distance));
    Write(OffsetAngle, FormatLength(m_angle * 180.0 / std::numbers::pi, PlainNumberUnit));
}

void CRelativePointDlg::OnOffsetPolar(int id)
{
    if (id == OffsetDistance)
        m_distance = ReadOrZero(GetDlgItemText(OffsetDistance));
    else
        m_angle = ReadOrZero(GetDlgItemText(OffsetAngle), PlainNumberUnit) * std::numbers::pi / 180.0;
    m_offsetX = m_distance * std::cos(m_angle);
    m_offsetY = m_distance * std::sin(m_angle);
    Write(OffsetX, FormatLength(m_offsetX));
    Write(OffsetY, FormatLength(m_offsetY));
}

bool CRelativePointDlg::OnCommand(int id, int code)
{
    if (code == platform::EN_CHANGE) {
        if (m_updating)
            return true;
        switch (id) {
        case FromEdit: OnFromOrTo(true); return true;
        case ToEdit: OnFromOrTo(false); return true;
        case RatioEdit: OnRatio(false); return true;
        case RestEdit: OnRatio(true); return true;
        case OffsetX:
        case OffsetY: OnOffsetXY(id); return true;
        case OffsetDistance:
        case OffsetAngle: OnOffsetPolar(id); return true;
        default: break;
        }
    }
    if (code == platform::BN_CLICKED) {
        switch (id) {
        case AlongCheck: ApplyAlongState(); return true;
        case GradePairCheck: ShowPair(); return true;
        case GradeCheck:
            m_data.gradePoint = IsDlgButtonChecked(GradeCheck) == platform::BST_CHECKED;
            return true;
        case CurveCheck:
            m_data.curvePoint = IsDlgButtonChecked(CurveCheck) == platform::BST_CHECKED;
            return true;
        default: break;
        }
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CRelativePointDlg::OnOK()
{
    const bool offsetsRead = ReadsAsNumber(GetDlgItemText(OffsetX)) &&
                             ReadsAsNumber(GetDlgItemText(OffsetY)) &&
                             ReadsAsNumber(GetDlgItemText(OffsetDistance)) &&
                             ReadsAsNumber(GetDlgItemText(OffsetAngle), PlainNumberUnit);
    if (IsDlgButtonChecked(AlongCheck) != platform::BST_CHECKED &&
        !(offsetsRead && m_data.reachX + std::fabs(m_offsetX) <= platform::kReaderNumberLimit &&
          m_data.reachY + std::fabs(m_offsetY) <= platform::kReaderNumberLimit)) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 offsetsRead
                     ? "Moved by " + GetDlgItemText(OffsetX) + " and " + GetDlgItemText(OffsetY) +
                           ", the points would reach beyond any length a design keeps."
                     : std::string("The offset typed is no number, or lies beyond any length a design "
                                   "keeps."),
                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return;  // stays open
    }
    m_data.offsetX = m_offsetX;
    m_data.offsetY = m_offsetY;
    PlacementSwitches().SkipCoordinateDialog = IsDlgButtonChecked(SkipCheck) == platform::BST_CHECKED ? 1 : 0;
    EndDialog(platform::IDOK);
}
