// The scale dialog: what may be scaled, the fields kept in step, and OK.

#include "patrona/dialogs/ScalePartDlg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/commands/ScalePieces.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "misc/DoubleRect.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

// The unit for the percentage fields. The length fields are written with -1 and read with
// ParseLength's default instead, so the two must not be mixed.
constexpr int PlainNumberUnit = 2;
constexpr int UndoScale = 60013;
// At -100 % the factor 1 + p / 100 would be 0 and flatten the piece; -99 % still leaves a factor
// of 0.01.
constexpr double MinPercent = -99.0;
constexpr int Choices[] = {CScalePartDlg::ChoiceAll,     CScalePartDlg::ChoiceCurrent,
                           CScalePartDlg::ChoiceOnBoard, CScalePartDlg::ChoiceInternal,
                           CScalePartDlg::ChoiceStretch, CScalePartDlg::ChoiceSelected};
// The two labels are enabled and disabled together with the four edit fields, but EnableLengths
// clears only the fields.
constexpr int LengthFields[] = {CScalePartDlg::NewWidth,    CScalePartDlg::NewHeight,
                                CScalePartDlg::ChangeWidth, CScalePartDlg::ChangeHeight,
                                CScalePartDlg::WidthLabel,  CScalePartDlg::HeightLabel};

std::string Section() { return LoadResText(28719, "Patrona"); }

// A box that holds nothing yet, to grow over points.
CDoubleRect EmptyBox()
{
    // The limits are inverted, so the first point added sets both ends: x = 3 gives 3 to 3. Until
    // then the box is not ordered, which OnInitDialog uses to recognise that nothing was
    // collected.
    constexpr double big = std::numeric_limits<double>::max();
    return {big, big, -big, -big};
}

// The box of the points first..last following the contour (wrapping, inclusive).
CDoubleRect StretchBox(const Ccont& contour, int first, int last)
{
    CDoubleRect box = EmptyBox();
    const int n = contour.GetPointCount();
    // Indexes count from 0 and wrap at the end: with 6 points, first 4 and last 1 visit 4, 5, 0
    // and 1. The guard ends the walk after n + 1 steps if last is never met. The contour needs at
    // least one point, since the index is taken modulo n.
    for (int i = first, guard = 0; guard <= n; i = (i + 1) % n, ++guard) {
        const CContourPoint* p = contour.GetPointAt(i);
        box.AddPoint(p->GetX(), p->GetY());
        if (i == last)
            break;
    }
    return box;
}

bool ReadPlain(const platform::Window& dlg, int id, double& value)
{
    return ParseLength(dlg.GetDlgItemText(id), &value, PlainNumberUnit) != 0;
}

// The farthest a piece reaches from the origin along each axis, in any size (its cut-line
// piece too): what scaling it about the origin multiplies.
void GrowReach(Celement& piece, double& reachX, double& reachY)
{
    // The linked piece may be null, which the inner loop's condition skips. The reach only grows,
    // so the caller starts it at 0 and can pass one piece after another.
    for (Celement* p : {&piece, piece.GetLinkedPiece()}) {
        for (int s = 0; p && s < Design().SizeCount; ++s)
            if (CContourPath* path = p->GetSizePath(s)) {
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                path->GetBounds(x0, y0, x1, y1);
                // Both ends count by their distance from 0: bounds from -120 to 80 give a reach of
                // 120, although the width is 200.
                reachX = std::max({reachX, std::fabs(x0), std::fabs(x1)});
                reachY = std::max({reachY, std::fabs(y0), std::fabs(y1)});
            }
    }
}

}  // namespace

CScalePartDlg::CScalePartDlg(platform::Window* parent)
{
    SetOwner(parent);
    // The shared percentages start at 0 and are set again only in OnOK after its checks, so a
    // cancelled dialog leaves them at 0.
    ScalePercents().ScalePercentX = ScalePercents().ScalePercentY = 0.0;
}

platform::DialogTemplate CScalePartDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Scale";
    t.rect = {0, 0, 460, 330};
    AddControl(t, -1, ControlKind::Static, "Change %", {10, 12, 120, 30});
    AddControl(t, PercentX, ControlKind::Edit, "", {125, 10, 280, 32});
    AddControl(t, PercentY, ControlKind::Edit, "", {290, 10, 450, 32});
    AddControl(t, WidthLabel, ControlKind::Static, "New size", {10, 42, 120, 60});
    AddControl(t, NewWidth, ControlKind::Edit, "", {125, 40, 280, 62});
    AddControl(t, NewHeight, ControlKind::Edit, "", {290, 40, 450, 62});
    AddControl(t, HeightLabel, ControlKind::Static, "Change", {10, 72, 120, 90});
    AddControl(t, ChangeWidth, ControlKind::Edit, "", {125, 70, 280, 92});
    AddControl(t, ChangeHeight, ControlKind::Edit, "", {290, 70, 450, 92});
    AddControl(t, ChoiceAll, ControlKind::RadioButton, "All pieces", {10, 105, 220, 123});
    AddControl(t, ChoiceCurrent, ControlKind::RadioButton, "Current piece", {10, 127, 220, 145});
    AddControl(t, ChoiceOnBoard, ControlKind::RadioButton, "Pieces on the board", {10, 149, 220, 167});
    AddControl(t, ChoiceSelected, ControlKind::RadioButton, "Pieces selected in the list",
               {10, 171, 220, 189});
    AddControl(t, ChoiceInternal, ControlKind::RadioButton, "Selected internal element",
               {230, 105, 450, 123});
    AddControl(t, ChoiceStretch, ControlKind::RadioButton, "Selected stretch", {230, 127, 450, 145});
    AddControl(t, WithGrading, ControlKind::CheckBox, "With grading", {230, 160, 450, 178});
    AddControl(t, WithSeam, ControlKind::CheckBox, "With seam allowance", {230, 182, 450, 200});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {270, 290, 355, 318});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {365, 290, 450, 318});
    return t;
}

void CScalePartDlg::Write(int id, double value, int unit)
{
    // While m_updating is set, OnCommand swallows the change notice of the field. Without it,
    // writing a new size would run OnNewSize, which writes the percentage and the change in turn,
    // and the user's input would be overwritten by rounded values.
    m_updating = 1;
    SetDlgItemText(id, FormatLength(value, unit));
    m_updating = 0;
}

void CScalePartDlg::WritePercent(int axis, double percent)
{
    const int id = axis == 0 ? PercentX : PercentY;
    Write(id, percent, PlainNumberUnit);
    // The unrounded percentage is kept next to the text that the field now holds. A width of 400
    // from 300 gives 33.333... %, and scaling by the rounded text would miss 400 slightly.
    m_percents.Wrote(id, GetDlgItemText(id), percent);
}

bool CScalePartDlg::ReadPercent(int axis, double& percent) const
{
    const int id = axis == 0 ? PercentX : PercentY;
    // The kept value counts only while the text is unchanged; otherwise the text is parsed, and
    // false means that it holds no number.
    return m_percents.Exact(id, GetDlgItemText(id), percent) || ReadPlain(*this, id, percent);
}

bool CScalePartDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const CDesignContext& d = Design();
    // The percentages have to be in place before OnChoice(start) below, which reads them to fill
    // the length fields.
    WritePercent(0, 0.0);
    WritePercent(1, 0.0);

    const CPieceArray& pieces = *d.PieceArray;
    const int count = pieces.GetSize();
    int onBoard = 0, real = 0, realSelected = 0, selected = 0;
    for (int i = 0; i < count; ++i) {
        const Celement* p = pieces.GetAt(i);
        onBoard += p->IsOnBoard() ? 1 : 0;
        selected += p->IsSelected() ? 1 : 0;
        // Pieces with quantity 0 count as selected or on the board but not as real. The real ones
        // decide whether scaling all pieces is offered.
        if (p->GetQuantity() != 0) {
            ++real;
            realSelected += p->IsSelected() ? 1 : 0;
        }
    }
    Celement* current = GetCurrentPiece();
    bool stretch = false;
    if (current && !current->IsTemplate()) {
        Cspecial_list* first = nullptr;
        int chosen = 0;
        for (Cspecial_list* s = current->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSelection() != 0) {
                first = first ? first : s;
                ++chosen;
            }
        // The internal choice needs exactly one selected element, because its box supplies the
        // reference size for the length fields.
        if (first && chosen == 1) {
            CDoubleRect box = EmptyBox();
            if (auto* contour = dynamic_cast<CspContour*>(first)) {
                if (CContourPath* path = contour->Contour().GetSizePath(d.BaseSizeIndex))
                    path->GetBounds(box.xmin, box.ymin, box.xmax, box.ymax);
                int a = 0, b = 0;
                const int n = contour->GetPointCount();
                // The range is numbered from 1, and a stretch exists only if b is not the point
                // right after a. With n = 5 and a = 5, the next point is 5 % 5 + 1 = 1, so b = 1
                // gives no stretch. StretchBox counts from 0, hence a - 1 and b - 1.
                if (first->GetSelection() != 0 && n > 1 && SelectedContourRange(*contour, a, b) &&
                    b != a % n + 1) {
                    const CDoubleRect seg = StretchBox(contour->Contour(), a - 1, b - 1);
                    m_segmentWidth = seg.Width();
                    m_segmentHeight = seg.Height();
                    stretch = true;
                }
            } else {
                // An element that is not a contour is measured by its positions. If it has none,
                // the box stays unordered and the internal choice is not made usable.
                std::vector<CPointPosition*> positions;
                first->CollectPositions(positions, 0);
                for (const CPointPosition* p : positions)
                    box.AddPoint(p->GetX(), p->GetY());
            }
            if (box.IsOrdered()) {
                m_internalUsable = 1;
                m_internalWidth = box.Width();
                m_internalHeight = box.Height();
            }
        }
        const CContourPoint* a = current->GetMarkedPointA();
        const CContourPoint* b = current->GetMarkedPointB();
        // Two marked points on the piece's own contour also make a stretch, unless b directly
        // follows a. Being handled last, they replace the measures taken from a selected internal
        // contour.
        if (a && b && b != current->GetNextPoint(const_cast<CContourPoint*>(a))) {
            const CDoubleRect seg = StretchBox(*current, a->GetIndex(), b->GetIndex());
            m_segmentWidth = seg.Width();
            m_segmentHeight = seg.Height();
            stretch = true;
        }
    }
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(ChoiceStretch, stretch);
    enable(ChoiceCurrent, current != nullptr);
    // With a single real piece, this choice is offered only when there is no current piece, since
    // it would otherwise do the same as the current-piece choice.
    enable(ChoiceAll, real > 1 || (real == 1 && !current));
    // The choice is offered only when it differs from its neighbours: 3 of 5 pieces on the board
    // enable it, while 1 or all 5 do not.
    enable(ChoiceOnBoard, onBoard > 1 && onBoard < count);
    // A selection of all pieces is covered by the first choice. The choice is also closed when
    // just one selected piece has a quantity and the current piece is itself selected.
    enable(ChoiceSelected,
           selected >= 1 && selected < count && !(realSelected == 1 && current && current->IsSelected()));
    enable(ChoiceInternal, m_internalUsable != 0);
    const int start = current ? ChoiceCurrent : ChoiceAll;
    for (int id : Choices)
        CheckDlgButton(id, id == start ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    OnChoice(start);

    const int sizes = d.SizeCount;
    enable(WithGrading, sizes > 1);
    const std::string section = Section();
    // The saved choice is restored only with two or more sizes; with one size the box is disabled
    // and stays unchecked, whatever the ini file says.
    CheckDlgButton(WithGrading, sizes >= 2 && platform::GetProfileInt(platform::kVelmoraIni, section,
                                                                      "ScaleWithGrading", 0) >= 1);
    CheckDlgButton(WithSeam, platform::GetProfileInt(platform::kVelmoraIni, section, "ScaleWithSeam", 0) > 0);
    return true;
}

void CScalePartDlg::EnableLengths(bool on)
{
    for (int id : LengthFields)
        if (platform::Window* w = GetDlgItem(id)) {
            w->EnableWindow(on);
            // The fields are emptied so that no length of an earlier choice remains in view, with
            // m_updating set so that the emptying is not taken for typing. OnPercent relies on the
            // enabled state set here to know whether lengths apply.
            if (!on && id != WidthLabel && id != HeightLabel) {
                m_updating = 1;
                w->SetWindowText("");
                m_updating = 0;
            }
        }
}

void CScalePartDlg::OnChoice(int id)
{
    auto enable = [this](int control, bool on) {
        if (platform::Window* w = GetDlgItem(control))
            w->EnableWindow(on);
    };
    double px = 0.0, py = 0.0;
    // Both percentages must be readable and at least -99; one bad value makes the pair unusable
    // for filling the lengths.
    const bool percents = ReadPercent(0, px) && ReadPercent(1, py) && px >= MinPercent && py >= MinPercent;
    switch (id) {
    case ChoiceCurrent: {
        EnableLengths(true);
        // The reference is zeroed first, so without a current piece or a base-size path it stays
        // 0, and OnNewSize and OnChange then ignore what is typed instead of dividing by it.
        m_refWidth = m_refHeight = 0.0;
        if (Celement* piece = GetCurrentPiece())
            if (CContourPath* path = piece->GetSizePath(Design().BaseSizeIndex)) {
                double x0, y0, x1, y1;
                path->GetBounds(x0, y0, x1, y1);
                m_refWidth = x1 - x0;
                m_refHeight = y1 - y0;
            }
        enable(WithSeam, true);
        // With an unusable percentage, the length fields are left as they are here, whereas the
        // internal choice below falls back to 0 %.
        if (percents) {
            WriteLengths(0, px);
            WriteLengths(1, py);
        }
        break;
    }
    case ChoiceInternal:
        if (m_internalUsable) {
            EnableLengths(true);
            // The references must be set before WriteLengths, which computes from them. The
            // measures come from OnInitDialog and are not taken again.
            m_refWidth = m_internalWidth;
            m_refHeight = m_internalHeight;
            WriteLengths(0, percents ? px : 0.0);
            WriteLengths(1, percents ? py : 0.0);
        } else {
            EnableLengths(false);
        }
        enable(WithSeam, false);
        break;
    case ChoiceStretch:
        // The seam box is closed for a stretch as for an internal element, and OnOK accordingly
        // doesn't save its state for these two choices.
        enable(WithSeam, false);
        EnableLengths(false);
        break;
    default:
        enable(WithSeam, true);
        EnableLengths(false);
        break;
    }
}

void CScalePartDlg::WriteLengths(int axis, double percent)
{
    const double ref = axis == 0 ? m_refWidth : m_refHeight;
    // With a reference of 200 and 25 %, the new size is 1.25 * 200 = 250 and the change 25 * 200 /
    // 100 = 50.
    Write(axis == 0 ? NewWidth : NewHeight, (1.0 + percent / 100.0) * ref, -1);
    Write(axis == 0 ? ChangeWidth : ChangeHeight, percent * ref / 100.0, -1);
}

void CScalePartDlg::OnPercent(int axis)
{
    // A percentage typed is taken as typed.
    m_percents.Forget(axis == 0 ? PercentX : PercentY);
    // The enabled state of the new-width field stands for all four length fields. When they are
    // off, the percentage has no reference size to be applied to.
    const platform::Window* lengths = GetDlgItem(NewWidth);
    if (!lengths || !lengths->IsWindowEnabled())
        return;
    double p = 0.0;
    if (ReadPercent(axis, p) && p >= MinPercent) {
        WriteLengths(axis, p);
        return;
    }
    // OK refuses this percentage: the lengths it would give are not shown as if it were taken.
    m_updating = 1;
    SetDlgItemText(axis == 0 ? NewWidth : NewHeight, "");
    SetDlgItemText(axis == 0 ? ChangeWidth : ChangeHeight, "");
    m_updating = 0;
}

void CScalePartDlg::OnNewSize(int axis)
{
    const double ref = axis == 0 ? m_refWidth : m_refHeight;
    double w = 0.0;
    // Input that can't be read, or a size below 0.001, leaves the other fields unchanged, so a
    // half-typed number disturbs nothing. The test of ref also keeps the division below from
    // meeting 0.
    if (ref < 0.001 || !ParseLength(GetDlgItemText(axis == 0 ? NewWidth : NewHeight), &w) || w < 0.001)
        return;
    // A new size of 250 for a reference of 200 gives (250 / 200 - 1) * 100 = 25 % and a change of
    // 50. A size of 1 gives -99.5 %, which is written here but refused by OnOK.
    WritePercent(axis, (w / ref - 1.0) * 100.0);
    Write(axis == 0 ? ChangeWidth : ChangeHeight, w - ref, -1);
}

void CScalePartDlg::OnChange(int axis)
{
    const double ref = axis == 0 ? m_refWidth : m_refHeight;
    double c = 0.0;
    // The change may be negative as long as a size remains: with a reference of 200, -50 gives -25
    // % and a new size of 150, while -200 would leave 0 and is ignored.
    if (ref < 0.001 || !ParseLength(GetDlgItemText(axis == 0 ? ChangeWidth : ChangeHeight), &c) ||
        c + ref < 0.001)
        return;
    WritePercent(axis, c / ref * 100.0);
    Write(axis == 0 ? NewWidth : NewHeight, c + ref, -1);
}

bool CScalePartDlg::OnCommand(int id, int code)
{
    if (code == platform::EN_CHANGE) {
        // A change made by the dialog itself ends here and goes neither to a field handler nor to
        // the base class.
        if (m_updating)
            return true;
        switch (id) {
        case PercentX: OnPercent(0); return true;
        case PercentY: OnPercent(1); return true;
        case NewWidth: OnNewSize(0); return true;
        case NewHeight: OnNewSize(1); return true;
        case ChangeWidth: OnChange(0); return true;
        case ChangeHeight: OnChange(1); return true;
        default: break;
        }
    }
    if (code == platform::BN_CLICKED &&
        std::find(std::begin(Choices), std::end(Choices), id) != std::end(Choices)) {
        // The six buttons are set one by one, so exactly one is checked and Choice can take the
        // first it finds.
        for (int c : Choices)
            CheckDlgButton(c, c == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        OnChoice(id);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

int CScalePartDlg::Choice() const
{
    for (int id : Choices)
        if (IsDlgButtonChecked(id) == platform::BST_CHECKED)
            return id;
    return ChoiceCurrent;
}

void CScalePartDlg::OnOK()
{
    double px = 0.0, py = 0.0;
    if (!ReadPercent(0, px) || !ReadPercent(1, py) || px < MinPercent || py < MinPercent)
        return;  // stays open
    const CDesignContext& d = Design();
    const int choice = Choice();
    // The check comes before the shared percentages, the ini file or a piece is touched, so a
    // refusal leaves the design as it was.
    if (!WithinDesignLengths(choice, px, py)) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 "Scaled by " + GetDlgItemText(PercentX) + " % and " + GetDlgItemText(PercentY) +
                     " %, the pieces would reach beyond any length a design keeps.",
                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return;  // stays open
    }
    // The percentages are published before the scaling functions run and also when both are too
    // small to scale by.
    ScalePercents().ScalePercentX = px;
    ScalePercents().ScalePercentY = py;
    // If neither percentage exceeds 0.005 in size, nothing is scaled or saved, but the dialog
    // still closes with OK. One axis above the limit is enough to scale.
    if (std::fabs(px) > 0.005 || std::fabs(py) > 0.005) {
        const std::string section = Section();
        const bool withGrading = IsDlgButtonChecked(WithGrading) == platform::BST_CHECKED && d.SizeCount > 1;
        // With a single size the box is disabled, so its state is not the user's choice and must
        // not overwrite the saved one.
        if (d.SizeCount > 1)
            platform::WriteProfileString(platform::kVelmoraIni, section, "ScaleWithGrading",
                                         withGrading ? "1" : "0");
        const bool withSeam = IsDlgButtonChecked(WithSeam) == platform::BST_CHECKED;
        if (choice != ChoiceStretch && choice != ChoiceInternal)
            platform::WriteProfileString(platform::kVelmoraIni, section, "ScaleWithSeam",
                                         withSeam ? "1" : "0");
        // The flag is the reverse of the check box: 1 when the grading is not scaled.
        // ScaleSelectedStretch below takes withGrading itself, so the two must not be swapped.
        const int keep = withGrading ? 0 : 1;
        switch (choice) {
        case ChoiceCurrent:
            ScaleCurrentPiece(px, py, keep, withSeam);
            // Here the result rests on whether there is a current piece, not on an answer from the
            // scaling function.
            m_scaled = GetCurrentPiece() != nullptr;
            break;
        case ChoiceOnBoard:
        case ChoiceSelected:
        case ChoiceAll:
            if (choice == ChoiceOnBoard)
                ScaleOnBoardPieces(px, py, keep, withSeam);
            else if (choice == ChoiceSelected)
                ScaleSelectedPieces(px, py, keep, withSeam);
            else
                ScaleAllPieces(px, py, keep, withSeam);
            // The three choices over several pieces report the change once, after the last piece;
            // the other choices make no such call here.
            NoteDesignChanged(kDesignGradedNestChanged);
            m_scaled = 1;
            break;
        case ChoiceInternal: m_scaled = ScaleSelectedInternals(px, py, keep) > 0; break;
        case ChoiceStretch: m_scaled = ScaleSelectedStretch(px, py, withGrading); break;
        default: break;
        }
        if (withGrading)
            RefreshGradeDialogBar();
    }
    EndDialog(platform::IDOK);
}

bool CScalePartDlg::WithinDesignLengths(int choice, double px, double py) const
{
    double reachX = 0.0, reachY = 0.0;
    const CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement* p = pieces.GetAt(i);
        const bool scaled =
            choice == ChoiceAll || (choice == ChoiceOnBoard && p->IsOnBoard()) ||
            (choice == ChoiceSelected && p->IsSelected()) ||
            ((choice == ChoiceCurrent || choice == ChoiceInternal || choice == ChoiceStretch) &&
             p == GetCurrentPiece());
        if (scaled)
            GrowReach(*p, reachX, reachY);
    }
    // Each axis is tested with its own factor: a reach of 600 at 100 % becomes 1200. If no piece
    // matches the choice, both reaches are 0 and the test passes.
    return reachX * std::fabs(1.0 + px / 100.0) <= platform::kReaderNumberLimit &&
           reachY * std::fabs(1.0 + py / 100.0) <= platform::kReaderNumberLimit;
}

void OnScaleCommand()
{
    CUndoManager& undo = *GetUndoManager();
    // The step must be open before DoModal, because the scaling happens inside OnOK while the
    // dialog still runs. Closing without OK cancels it.
    undo.BeginStep(UndoScale, 1);
    CScalePartDlg dialog;
    if (dialog.DoModal() != platform::IDOK) {
        undo.CancelStep();
        return;
    }
    // An OK doesn't prove that anything was scaled, for example at 0 %, so FinishStep is told what
    // the dialog recorded.
    FinishStep(dialog.Scaled() != 0);
}
