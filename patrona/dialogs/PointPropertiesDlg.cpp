// The point properties dialog.

#include "patrona/dialogs/PointPropertiesDlg.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/ContourPointGrading.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/text.h"

using platform::ControlKind;

namespace {
// Style passed to AppMessageBox when Apply refuses an entry.
constexpr int MessageBoxExclamation = 8240;
// Lengths this close to zero have no sign: with seam side 1, a width of -0.0005 passes the side
// check in Apply, while -0.002 is refused.
constexpr double SignTolerance = 0.001;
// The order is fixed: list positions are turned into corner codes by CornerCodeOfItem and back by
// ItemOfCornerCode, and OnCornerListChanged tests for position 6, "BS". Moving an entry would pair
// a label with another kind's code.
const char* const BothKinds[8] = {"Common", "PP", "L1", "L2", "M1", "M2", "BS", "LL"};
// Positions matter here as in BothKinds, since the selected index is what Apply turns into a
// corner code.
const char* const OneSideKinds[3] = {"Perpendicular", "Along", "Mirror"};

// Null both without a current piece and for a template piece. A template can therefore still be
// shown in the dialog, but OnInitDialog disables OK and Apply for it, and Apply itself closes the
// dialog without changing anything.
Celement* EditablePiece()
{
    Celement* piece = GetCurrentPiece();
    return piece && !piece->IsTemplate() ? piece : nullptr;
}

// Null means either no selected point or more than one, so a caller that must tell the two apart
// needs the PointSeveral flag as well.
CContourPoint* SingleSelectedPoint(const Celement& piece)
{
    CContourPoint* found = nullptr;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (CContourPoint* p = piece.GetPointAt(i); p->IsSelected()) {
            if (found)
                return nullptr;
            found = p;
        }
    return found;
}

// One undo step for an apply, opened by its first change with a snapshot of the piece.
void OpenPointPropertiesStep()
{
    // Apply can call this before each kind of change, because an open step is left as it is. It
    // has to run before the change itself: the snapshot is taken here, and a change made earlier
    // would already be in it and could not be undone.
    CUndoManager* manager = GetUndoManager();
    if (!manager->IsStepOpen()) {
        manager->BeginStep(LoadResText(PointPropertiesUndoStringId, "Point properties"), 1);
        manager->SavePiece(GetCurrentPieceIndex(), 0);
    }
}

void ClosePointPropertiesStep(Celement& piece)
{
    CUndoManager* manager = GetUndoManager();
    // An open step is the sign that something was changed. When Apply found no difference no step
    // exists, and the piece is neither recalculated nor added to the undo history. The
    // recalculation runs before EndStep, so it belongs to the same step.
    if (manager->IsStepOpen()) {
        piece.InvalidatePaths();
        piece.Recalc(-1, 1, 0);
        manager->EndStep();
    }
}

// Compares addresses, so the point must be one the piece itself holds; -1 is returned for any
// other.
int IndexOf(const Celement& piece, const CContourPoint* point)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i) == point)
            return i;
    return -1;
}
}  // namespace

CPointPropertiesDlg::CPointPropertiesDlg(platform::Window* parent) : CInMemoryDialog() { SetOwner(parent); }

platform::DialogTemplate CPointPropertiesDlg::BuildTemplate() const
{
    // Labels that are never addressed again get the id -1. Those with a number of their own are
    // enabled and disabled together with the field they describe, so their ids must match the ones
    // used in the handlers below.
    platform::DialogTemplate t;
    t.caption = "Point properties";
    t.rect = {0, 0, 470, 400};
    AddControl(t, -1, ControlKind::Static, "Name", {10, 12, 80, 30});
    AddControl(t, NameBox, ControlKind::ComboBox, "", {90, 10, 300, 120});
    AddControl(t, GradeCheck, ControlKind::CheckBox, "Grade point", {10, 40, 200, 58});
    AddControl(t, CurveCheck, ControlKind::CheckBox, "Curve point", {10, 62, 200, 80});
    AddControl(t, MarkedMark, ControlKind::Static, "Marked", {220, 40, 300, 58});
    AddControl(t, SeamCheck, ControlKind::CheckBox, "Seam allowance", {10, 95, 200, 113});
    AddControl(t, 433, ControlKind::Static, "Width", {10, 120, 100, 138});
    AddControl(t, SeamWidth, ControlKind::Edit, "", {110, 118, 200, 140});
    AddControl(t, OptionCheck, ControlKind::CheckBox, "Option", {10, 148, 200, 166});
    AddControl(t, SecondWidthCheck, ControlKind::CheckBox, "Second width", {10, 170, 200, 188});
    AddControl(t, SecondWidth, ControlKind::Edit, "", {110, 192, 200, 214});
    AddControl(t, 437, ControlKind::Static, "Corner", {10, 222, 100, 240});
    AddControl(t, CornerParam, ControlKind::Edit, "", {110, 220, 200, 242});
    AddControl(t, 434, ControlKind::Static, "Corner kind", {220, 95, 460, 113});
    AddControl(t, 1251, ControlKind::Static, "One side", {220, 118, 300, 136});
    AddControl(t, OneSideList, ControlKind::ListBox, "", {220, 138, 460, 188});
    AddControl(t, 1252, ControlKind::Static, "Both sides", {220, 192, 300, 210});
    AddControl(t, BothList, ControlKind::ListBox, "", {220, 212, 460, 300});
    AddControl(t, 1579, ControlKind::Static, "Angle", {10, 255, 100, 273});
    AddControl(t, AngleList, ControlKind::DropList, "", {110, 253, 200, 380});
    AddControl(t, 1580, ControlKind::Static, "", {300, 12, 460, 30});
    AddControl(t, ApplyButton, ControlKind::Button, "Apply", {200, 360, 270, 388});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {280, 360, 365, 388});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {375, 360, 460, 388});
    return t;
}

void CPointPropertiesDlg::EnableSeamControls(bool on)
{
    // The corner field and its label 437 are not in this list: they depend on the BS kind, so the
    // handlers set them separately. SeamCheck is left out too, since it is the switch that turns
    // these controls on.
    for (int id :
         {SeamWidth, 433, OptionCheck, SecondWidthCheck, SecondWidth, OneSideList, 1251, BothList, 1252, 434})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
}

bool CPointPropertiesDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    // While this is set, OnSeamWidthChanged ignores the width text that is filled in below;
    // otherwise it would rearrange the two corner lists halfway through the setup. Both ways out
    // of this method must clear it, or typing a width would have no effect.
    m_filling = true;
    GetDlgItem(BothList)->SetItems({std::begin(BothKinds), std::end(BothKinds)});
    GetDlgItem(OneSideList)->SetItems({std::begin(OneSideKinds), std::end(OneSideKinds)});
    Celement* piece = GetCurrentPiece();
    if (!piece) {
        m_filling = false;
        return true;
    }
    m_flags = CollectPointProperties(*piece, m_values);
    m_contour = SelectedInternalContour(*piece);
    const bool several = (m_flags & PointSeveral) != 0;
    GetDlgItem(MarkedMark)->ShowWindow((m_flags & PointMarked) ? platform::SW_SHOW : platform::SW_HIDE);
    // With an internal contour selected, the point comes from the contour's selection and not from
    // the piece's. In either case single stays null unless exactly one point is selected, and the
    // name, angle and seam parts below depend on it.
    const std::vector<int> contourPoints = m_contour ? SelectedContourPoints(*m_contour) : std::vector<int>();
    CContourPoint* single = !m_contour                  ? SingleSelectedPoint(*piece)
                            : contourPoints.size() == 1 ? m_contour->GetPointAt(contourPoints[0])
                                                        : nullptr;
    // One name cannot stand for several points, so the box is disabled. Apply likewise sets a name
    // only when a single point is selected.
    if (several) {
        GetDlgItem(NameBox)->EnableWindow(false);
        GetDlgItem(1580)->EnableWindow(false);
    } else if (single) {
        SetDlgItemText(NameBox, single->GetName());
    }
    // With several points of which some have the property and some lack it, both flags are set and
    // the box turns indeterminate. Apply takes that state as "leave as it is". If three points are
    // all curve points, only the first flag is set and the box is plainly checked.
    auto tri = [&](int id, int some, int none) {
        const bool has = (m_flags & some) != 0;
        const bool differs = several && has && (m_flags & none);
        CheckDlgButton(id, differs ? platform::BST_INDETERMINATE
                           : has   ? platform::BST_CHECKED
                                   : platform::BST_UNCHECKED);
    };
    tri(CurveCheck, PointHasCurve, PointHasNoCurve);
    tri(GradeCheck, PointHasGrade, PointHasNoGrade);

    // The corner angle in every first-set size; the base size's item selected.
    platform::Window* angles = GetDlgItem(AngleList);
    angles->EnableWindow(single != nullptr);
    GetDlgItem(1579)->EnableWindow(single != nullptr);
    if (single) {
        // The index counts within the contour or within the piece, matching the angle function
        // called for each size.
        const int index = m_contour ? contourPoints[0] : IndexOf(*piece, single);
        std::vector<std::string> items;
        for (int s = 0; s < Design().SizeCount; ++s) {
            // The angles come in radians and are shown in degrees, so pi / 2 is listed as 90.
            const double angle =
                m_contour ? ContourCornerAngle(*m_contour, index, s) : CornerAngle(*piece, index, s, false);
            items.push_back(FormatCornerAngle(angle * 180.0 / std::numbers::pi));
        }
        angles->SetItems(items);
        // The items were added in size order, so a size index is also an item index.
        angles->SetCurSel(Design().BaseSizeIndex);
    }

    // Seam values belong to one point of the piece itself. For several points, for none and for an
    // internal contour, the whole seam part is switched off, including its check box.
    if (several || !single || m_contour) {
        EnableSeamControls(false);
        GetDlgItem(SeamCheck)->EnableWindow(false);
        CheckDlgButton(OptionCheck, platform::BST_UNCHECKED);
        CheckDlgButton(SecondWidthCheck, platform::BST_UNCHECKED);
    } else {
        const bool oneSide = (m_flags & PointSeamZeroOneSide) != 0;
        // Any corner bit means that the point has a seam allowance of its own; its values are
        // shown and SeamCheck is ticked.
        if (m_flags & PointCornerBits) {
            SetDlgItemText(SeamWidth, FormatLength(m_values.width));
            CheckDlgButton(OptionCheck, m_values.option ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            CheckDlgButton(SecondWidthCheck,
                           m_values.hasSecondWidth ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            // The controls form a chain: the second width's check box needs the option, and its
            // field needs both the option and the check box.
            GetDlgItem(SecondWidthCheck)->EnableWindow(m_values.option != 0);
            GetDlgItem(SecondWidth)->EnableWindow(m_values.option && m_values.hasSecondWidth);
            if (m_values.hasSecondWidth)
                SetDlgItemText(SecondWidth, FormatLength(m_values.secondWidth));
            // 108 is the corner code that uses the extra corner value, so only then are the field
            // and its label enabled. A stored value of 0 is shown as the seam width: width 1.0
            // with value 0 fills in 1.0.
            const bool bs = single->GetCornerCode() == 108;
            GetDlgItem(CornerParam)->EnableWindow(bs);
            GetDlgItem(437)->EnableWindow(bs);
            if (bs)
                SetDlgItemText(CornerParam, FormatLength(m_values.cornerParam != 0.0 ? m_values.cornerParam
                                                                                     : m_values.width));
            CheckDlgButton(SeamCheck, platform::BST_CHECKED);
            GetDlgItem(OneSideList)->SetCurSel(ItemOfCornerCode(CornerListOneSide, single->GetCornerCode()));
            GetDlgItem(BothList)->SetCurSel(ItemOfCornerCode(CornerListBoth, single->GetCornerCode()));
        } else {
            CheckDlgButton(SeamCheck, platform::BST_UNCHECKED);
            EnableSeamControls(false);
        }
        // This comes after EnableSeamControls(false), so one list is usable even for a point
        // without a seam. Picking a kind there turns the seam on through OnCornerListChanged.
        GetDlgItem(OneSideList)->EnableWindow(oneSide);
        GetDlgItem(1251)->EnableWindow(oneSide);
        GetDlgItem(BothList)->EnableWindow(!oneSide);
        GetDlgItem(1252)->EnableWindow(!oneSide);
    }
    // The values of a template piece can be read here, but not applied.
    const bool editable = EditablePiece() != nullptr;
    GetDlgItem(platform::IDOK)->EnableWindow(editable);
    GetDlgItem(ApplyButton)->EnableWindow(editable);
    m_filling = false;
    return true;
}

// The enabled list is the one whose kind counts. When both or neither are enabled the answer is
// OneSideList, so callers always get a usable list id.
int CPointPropertiesDlg::ActiveList() const
{
    const platform::Window* one = GetDlgItem(OneSideList);
    return one->IsWindowEnabled() || !GetDlgItem(BothList)->IsWindowEnabled() ? OneSideList : BothList;
}

// The fallback is returned for an empty field and also for text that ParseLength rejects, so the
// caller cannot tell a bad entry from a missing one. Apply therefore checks the enabled fields
// before it reads them.
double CPointPropertiesDlg::ReadLength(int id, double fallback) const
{
    double value = fallback;
    const std::string text = GetDlgItemText(id);
    if (text.empty() || !ParseLength(text, &value))
        return fallback;
    return value;
}

// Chooses the corner list that suits the typed width: a width of zero, within the design's
// tolerance, gets the one-side kinds, and any other gets the both-sides kinds.
void CPointPropertiesDlg::OnSeamWidthChanged()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || m_filling)
        return;
    double width = 0.0;
    if (!ParseLength(GetDlgItemText(SeamWidth), &width))
        return;
    const double tol = Design().Tolerance;
    const int side = piece->GetSeamSide();
    // A width on the wrong side of the piece leaves the lists as they were. With side 1, typing
    // -0.5 changes nothing here; Apply is what reports it.
    if ((side == 1 && width < -tol) || (side == -1 && width > tol))
        return;
    const bool zero = std::fabs(width) <= tol;
    GetDlgItem(OneSideList)->EnableWindow(zero);
    GetDlgItem(1251)->EnableWindow(zero);
    GetDlgItem(BothList)->EnableWindow(!zero);
    GetDlgItem(1252)->EnableWindow(!zero);
    platform::Window* list = GetDlgItem(zero ? OneSideList : BothList);
    // A list that has just become active may have no selection, which Apply would read as corner
    // code 0 and store as no seam at all. Selecting the first item prevents that.
    if (list->GetCurSel() < 0)
        list->SetCurSel(0);
}

void CPointPropertiesDlg::OnCornerListChanged(int list)
{
    GetDlgItem(SeamWidth)->EnableWindow(true);
    GetDlgItem(434)->EnableWindow(true);
    // The corner kind is not among the values that Apply compares, so this flag is what gets a
    // change of kind alone written to the point.
    m_seamChanged = 1;
    CheckDlgButton(SeamCheck, platform::BST_CHECKED);
    // Item 6 of the both-sides list is "BS", the kind whose corner value can be edited.
    const bool bs = list == BothList && GetDlgItem(BothList)->GetCurSel() == 6;
    GetDlgItem(CornerParam)->EnableWindow(bs);
    GetDlgItem(437)->EnableWindow(bs);
}

// Switching the seam on brings back the values last loaded or applied, not those typed since.
// Switching it off clears the fields and the list selection, which Apply later stores as zero
// widths.
void CPointPropertiesDlg::OnSeamCheck()
{
    const bool on = IsDlgButtonChecked(SeamCheck) == platform::BST_CHECKED;
    m_seamChanged = 1;
    if (on) {
        SetDlgItemText(SeamWidth, FormatLength(m_values.width));
        SetDlgItemText(CornerParam, FormatLength(m_values.cornerParam));
        GetDlgItem(SeamWidth)->EnableWindow(true);
        GetDlgItem(OptionCheck)->EnableWindow(true);
        CheckDlgButton(OptionCheck, m_values.option ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        GetDlgItem(SecondWidthCheck)->EnableWindow(m_values.option != 0);
        // The second width is offered again only together with the option, the same chain as in
        // OnInitDialog.
        CheckDlgButton(SecondWidthCheck, m_values.option && m_values.hasSecondWidth
                                             ? platform::BST_CHECKED
                                             : platform::BST_UNCHECKED);
        GetDlgItem(SecondWidth)->EnableWindow(m_values.option && m_values.hasSecondWidth);
        if (m_values.option && m_values.hasSecondWidth)
            SetDlgItemText(SecondWidth, FormatLength(m_values.secondWidth));
        GetDlgItem(434)->EnableWindow(true);
        // ActiveList goes by which list is enabled, so it must be asked before a list is enabled
        // here. With both disabled, it picks the one-side list.
        const int list = ActiveList();
        GetDlgItem(list)->EnableWindow(true);
        GetDlgItem(list == OneSideList ? 1251 : 1252)->EnableWindow(true);
        // The first kind is selected, not the one the point had, so that Apply finds a valid item.
        GetDlgItem(list)->SetCurSel(0);
    } else {
        for (int id : {SeamWidth, CornerParam, SecondWidth})
            SetDlgItemText(id, "");
        CheckDlgButton(OptionCheck, platform::BST_UNCHECKED);
        CheckDlgButton(SecondWidthCheck, platform::BST_UNCHECKED);
        EnableSeamControls(false);
        GetDlgItem(CornerParam)->EnableWindow(false);
        // No selection in either list makes Apply use corner code 0, which zeroes the width,
        // option, corner value and second width together. This is how a seam is removed from the
        // point.
        GetDlgItem(OneSideList)->SetCurSel(-1);
        GetDlgItem(BothList)->SetCurSel(-1);
    }
}

// The second width exists only under the option, so unticking the option clears and disables it.
// Ticking it again restores the stored second width if there was one.
void CPointPropertiesDlg::OnOptionCheck()
{
    if (IsDlgButtonChecked(OptionCheck) == platform::BST_CHECKED) {
        GetDlgItem(SecondWidthCheck)->EnableWindow(true);
        CheckDlgButton(SecondWidthCheck,
                       m_values.hasSecondWidth ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        GetDlgItem(SecondWidth)->EnableWindow(m_values.hasSecondWidth != 0);
        if (m_values.hasSecondWidth)
            SetDlgItemText(SecondWidth, FormatLength(m_values.secondWidth));
    } else {
        SetDlgItemText(SecondWidth, "");
        GetDlgItem(SecondWidth)->EnableWindow(false);
        CheckDlgButton(SecondWidthCheck, platform::BST_UNCHECKED);
        GetDlgItem(SecondWidthCheck)->EnableWindow(false);
    }
}

void CPointPropertiesDlg::OnSecondWidthCheck()
{
    const bool on = IsDlgButtonChecked(SecondWidthCheck) == platform::BST_CHECKED;
    // Ticking puts back the last loaded or applied second width, replacing anything typed before
    // it was unticked.
    SetDlgItemText(SecondWidth, on ? FormatLength(m_values.secondWidth) : "");
    GetDlgItem(SecondWidth)->EnableWindow(on);
}

bool CPointPropertiesDlg::OnCommand(int id, int code)
{
    switch (id) {
    case SeamCheck: OnSeamCheck(); return true;
    case OptionCheck: OnOptionCheck(); return true;
    case SecondWidthCheck: OnSecondWidthCheck(); return true;
    case SeamWidth:
        // Only a change of text matters; the field's other notifications are taken as handled
        // without any action. The lists do the same with everything but a selection change.
        if (code == platform::EN_CHANGE)
            OnSeamWidthChanged();
        return true;
    case OneSideList:
    case BothList:
        if (code == platform::LBN_SELCHANGE)
            OnCornerListChanged(id);
        return true;
    case ApplyButton:
        // After a successful apply the changes are already in the piece, and leaving by the Cancel
        // button no longer takes them back; its caption becomes "Close" to say so.
        if (Apply())
            SetDlgItemText(platform::IDCANCEL, LoadResText(CloseButtonStringId, "Close"));
        return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

void CPointPropertiesDlg::OnOK()
{
    // A refused entry keeps the dialog open with the fields as typed, so that the user can correct
    // them.
    if (Apply())
        EndDialog(0);
}

// Works in two stages: all checks that can refuse an entry come first, and only then is the undo
// step opened and the piece changed. A refusal therefore leaves neither a half-applied point nor
// an empty undo step. New checks belong before the first openStep call.
int CPointPropertiesDlg::Apply()
{
    Celement* piece = EditablePiece();
    if (!piece) {
        EndDialog(0);
        return 0;
    }
    const std::string name = GetDlgItemText(NameBox).substr(0, 128);
    const int curve = IsDlgButtonChecked(CurveCheck);
    const int grade = IsDlgButtonChecked(GradeCheck);
    // An internal contour takes only a name and the two flags, so the seam fields are neither
    // checked nor read for it.
    if (m_contour) {
        ApplyToContour(name, curve, grade);
        return 1;
    }
    CContourPoint* single = SingleSelectedPoint(*piece);

    // A seam field in use that holds no length, or one wider than any allowance, is named
    // and the window stays for it. An empty field keeps the value it stands for.
    const struct {
        int id;
        const char* name;
    } seamFields[] = {{SeamWidth, "seam width"}, {SecondWidth, "second width"}, {CornerParam, "BS value"}};
    for (const auto& f : seamFields) {
        const std::string text = GetDlgItemText(f.id);
        double cm = 0.0;
        // A disabled field is passed over whatever text it holds, since the user could not correct
        // it.
        if (!GetDlgItem(f.id)->IsWindowEnabled() || text.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (!ParseLength(text, &cm) || std::fabs(cm) > LargestSeamWidth) {
            CallHook(ModelHooks().AppMessageBox, 0,
                     "The " + std::string(f.name) + " \"" + text +
                         "\" is no seam allowance length (at most " + FormatLength(LargestSeamWidth) + ").",
                     MessageBoxExclamation);
            return 0;
        }
    }

    // The seam values as entered.
    CPointSeamValues entered = m_values;
    entered.width = ReadLength(SeamWidth, 0.0);
    entered.secondWidth = ReadLength(SecondWidth, 0.0);
    entered.cornerParam = ReadLength(CornerParam, 0.0);
    entered.option = IsDlgButtonChecked(OptionCheck) == platform::BST_CHECKED;
    entered.hasSecondWidth = IsDlgButtonChecked(SecondWidthCheck) == platform::BST_CHECKED;
    // m_seamChanged covers what the comparison cannot see: another corner kind, or the seam box
    // being clicked.
    const bool seamDiffers =
        m_seamChanged || entered.width != m_values.width || entered.secondWidth != m_values.secondWidth ||
        entered.cornerParam != m_values.cornerParam || entered.option != m_values.option ||
        entered.hasSecondWidth != m_values.hasSecondWidth;
    if (single && seamDiffers) {
        const int side = piece->GetSeamSide();
        // Positive widths belong to side 1 and negative ones to side -1, and the second width is
        // held to the same rule. On side 1, a width of 1.0 with a second width of -0.5 is refused.
        const bool wrong =
            (side == 1 && (entered.width < -SignTolerance || entered.secondWidth < -SignTolerance)) ||
            (side == -1 && (entered.width > SignTolerance || entered.secondWidth > SignTolerance));
        if (wrong) {
            CallHook(
                ModelHooks().AppMessageBox, 0,
                LoadResText(SeamSideMismatchStringId, "The seam width lies on the wrong side of the piece."),
                MessageBoxExclamation);
            return 0;
        }
    }

    auto openStep = [] { OpenPointPropertiesStep(); };
    const bool curveSet = curve != platform::BST_INDETERMINATE;
    const bool gradeSet = grade != platform::BST_INDETERMINATE;
    // The step opens only if some selected point would really change, and an indeterminate box
    // counts as no wish to change. Both tests run before either flag is set, so the snapshot shows
    // the piece as it was.
    if ((curveSet && AnySelectedPointDiffers(*piece, 2, curve)) ||
        (gradeSet && AnySelectedPointDiffers(*piece, 1, grade)))
        openStep();
    if (curveSet && AnySelectedPointDiffers(*piece, 2, curve))
        SetSelectedPointsFlag(PointFlagCurve, curve, {}, piece);
    if (gradeSet && AnySelectedPointDiffers(*piece, 1, grade))
        SetSelectedPointsFlag(PointFlagGrade, grade, {}, piece);

    if (single) {
        std::string trimmed = name;
        // A name of nothing but spaces becomes empty: no other character is found, so the first
        // erase removes everything, and the second then starts at 0 of an empty string.
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        if (trimmed != single->GetName()) {
            openStep();
            single->SetName(trimmed);
        }
        // The second width takes the sign of the first. On a piece whose side is neither 1 nor -1,
        // width 1.0 with second width -0.5 gives 0.5.
        if (entered.hasSecondWidth && entered.width * entered.secondWidth < 0 &&
            std::fabs(entered.secondWidth) > SignTolerance)
            entered.secondWidth = -entered.secondWidth;
        if (seamDiffers) {
            openStep();
            const platform::Window* list = GetDlgItem(ActiveList());
            // No selected item gives code 0, and the values below are then forced to zero whatever
            // the fields hold.
            const int code = list->GetCurSel() >= 0 ? CornerCodeOfItem(ActiveList(), list->GetCurSel()) : 0;
            const double width = code ? entered.width : 0.0;
            double param = entered.cornerParam;
            // The corner value follows the sign of the width: width -1.0 with value 0.5 is stored
            // as -0.5. Kinds other than code 108 store 0 instead.
            if (param * width < 0 && std::fabs(param) > SignTolerance)
                param = -param;
            const double storedParam = code == 108 ? param : 0.0;
            const bool secondOn = entered.hasSecondWidth;
            // The sign of the widths sets the seam side of the whole piece. A first width of 0
            // with an active second width of 0.5 still gives side 1; if both are about zero, the
            // side stays as it was.
            if (width > SignTolerance || (secondOn && entered.secondWidth > SignTolerance))
                piece->SetSeamSide(1);
            else if (width < -SignTolerance || (secondOn && entered.secondWidth < -SignTolerance))
                piece->SetSeamSide(-1);
            // Each value depends on the one before: without a corner code there is no option,
            // without the option no second width, and without that its length is 0.
            const int option = code ? entered.option : 0;
            const int hasSecond = option ? entered.hasSecondWidth : 0;
            const double second = hasSecond ? entered.secondWidth : 0.0;
            SetSelectedPointsFlag(PointFlagCornerType, code, {}, piece);
            SetSeamValues(*single, width, storedParam, option, hasSecond, second);
            // The stored values become what the next Apply compares with and what the check boxes
            // restore, since the dialog may stay open after this.
            m_values = {width, storedParam, second, option, hasSecond};
            m_seamChanged = 0;
        }
    }
    ClosePointPropertiesStep(*piece);
    return 1;
}

void CPointPropertiesDlg::ApplyToContour(const std::string& name, int curve, int grade)
{
    // Apply calls this only when m_contour is set, so it is used here without a test.
    CspContour& contour = *m_contour;
    const std::vector<int> points = SelectedContourPoints(contour);
    const int n = contour.GetPointCount();
    // On an open contour of five points, 0 and 4 are ends; a closed contour has none.
    const auto isEnd = [&](int i) { return !contour.IsClosed() && (i == 0 || i == n - 1); };
    const bool curveSet = curve != platform::BST_INDETERMINATE;
    const bool gradeSet = grade != platform::BST_INDETERMINATE;
    const bool curveOn = curve == platform::BST_CHECKED, gradeOn = grade == platform::BST_CHECKED;
    if (points.size() == 1) {
        const int i = points[0];
        CContourPoint* p = contour.GetPointAt(i);
        const std::string trimmed = platform::Trim(name, " ");
        // An open contour's end points keep their flags: only the name can change there.
        const bool gradeChanged = gradeSet && !isEnd(i) && gradeOn != (p->IsGradePoint() != 0);
        const bool curveChanged = curveSet && !isEnd(i) && curveOn != (p->IsCurvePoint() != 0);
        // Leaving before the step is opened keeps an apply without changes out of the undo
        // history.
        if (trimmed == p->GetName() && !gradeChanged && !curveChanged)
            return;
        OpenPointPropertiesStep();
        p->SetName(trimmed);
        if (gradeChanged) {
            // The flag is set before the grading around the point is redone, so that the grading
            // works from the new state.
            contour.SetGradePoint(i, gradeOn);
            contour.GradeAroundPoint(i, false, true);
        }
        if (curveChanged)
            contour.SetCurvePoint(i, curveOn);
    } else if (!points.empty() && (curveSet || gradeSet)) {
        OpenPointPropertiesStep();
        for (int i : points) {
            if (isEnd(i))
                continue;
            if (curveSet)
                contour.SetCurvePoint(i, curveOn);
            if (gradeSet)
                contour.SetGradePoint(i, gradeOn);
        }
        // Grading and notches are brought up to date once after the loop, when the flags of all
        // points in the range are final.
        contour.GradeIntermediatePoints();
        contour.UpdateContourNotches();
    }
    contour.Invalidate();
    if (Celement* piece = EditablePiece())
        ClosePointPropertiesStep(*piece);
}

void RunPointPropertiesDialog(platform::Window* parent)
{
    // The dialog works on the current piece throughout, so it is not opened without one.
    if (!GetCurrentPiece())
        return;
    CPointPropertiesDlg dialog(parent);
    dialog.DoModal();
}
