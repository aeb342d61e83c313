// The point reduction dialog and command 124.

#include "patrona/dialogs/ToleranceDlg.h"

#include <cstdio>

#include "patrona/canvas/Board.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using platform::ControlKind;

constexpr int UndoReducePoints = 60014;
// OnOK puts this into the tolerance field when the typed value is refused. It is not the starting
// value, which is 0.05 when no setting is stored.
constexpr double FallbackTolerance = 0.015;
// OnOK takes the first checked button in this order. ReduceCurrentPiece is left out because OnOK
// starts from it, so it holds when none of these is checked.
constexpr int ScopeOrder[] = {ReduceAllPieces, ReduceListSelected, ReduceOnBoard, ReduceInternalContours,
                              ReduceSelectedRange};

std::string Section() { return LoadResText(28719, "Patrona"); }

// A missing key and a stored text that does not begin with a number both give 0.05. The range is
// not judged here; a stored value goes into the edit as it is, and OnOK judges it there.
double ReadSetting(const char* key)
{
    const std::string text = platform::GetProfileString(platform::kVelmoraIni, Section(), key, "0.05");
    double value = 0.05;
    if (std::sscanf(text.c_str(), "%lf", &value) != 1)
        value = 0.05;
    return value;
}

// Three decimals are kept, so a typed 0.0154 is offered as 0.015 the next time, while the current
// run still uses 0.0154.
void WriteSetting(const char* key, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    platform::WriteProfileString(platform::kVelmoraIni, Section(), key, text);
}

}  // namespace

CToleranceDlg::CToleranceDlg(platform::Window* parent) { SetOwner(parent); }

// The radio buttons use the scope constants as their control ids, which lets OnOK store the id of
// the checked button directly as the scope.
platform::DialogTemplate CToleranceDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Reduce points";
    t.rect = {0, 0, 400, 300};
    AddControl(t, -1, ControlKind::Static, "Fitting tolerance", {10, 12, 200, 30});
    AddControl(t, ToleranceEdit, ControlKind::Edit, "", {210, 10, 390, 32});
    AddControl(t, -1, ControlKind::Static, "Minimal distance", {10, 42, 200, 60});
    AddControl(t, MinimalLineEdit, ControlKind::Edit, "", {210, 40, 390, 62});
    AddControl(t, KeepGradePoints, ControlKind::CheckBox, "Keep grade points", {10, 72, 390, 90});
    AddControl(t, ReduceAllPieces, ControlKind::RadioButton, "All pieces", {10, 100, 390, 118},
               platform::kStyleGroup);
    AddControl(t, ReduceOnBoard, ControlKind::RadioButton, "Pieces on the board", {10, 122, 390, 140});
    AddControl(t, ReduceListSelected, ControlKind::RadioButton, "Pieces selected in the list",
               {10, 144, 390, 162});
    AddControl(t, ReduceCurrentPiece, ControlKind::RadioButton, "Current piece", {10, 166, 390, 184});
    AddControl(t, ReduceInternalContours, ControlKind::RadioButton, "Internal contours of the current piece",
               {10, 188, 390, 206});
    AddControl(t, ReduceSelectedRange, ControlKind::RadioButton, "Selected range", {10, 210, 390, 228});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {210, 260, 295, 288});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {305, 260, 390, 288});
    return t;
}

void CToleranceDlg::Enable(int id, bool on)
{
    if (platform::Window* w = GetDlgItem(id))
        w->EnableWindow(on);
}

bool CToleranceDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(ToleranceEdit, FormatLength(ReadSetting("Tolerance")));
    SetDlgItemText(MinimalLineEdit, FormatLength(ReadSetting("MinimalLine")));
    CheckDlgButton(KeepGradePoints, platform::BST_CHECKED);

    const CPieceArray& pieces = *Design().PieceArray;
    Celement* currentPiece = GetCurrentPiece();
    // Index -1 stands for no usable current piece, which covers both a missing one and the
    // template piece. The tests below rely on it before they touch currentPiece.
    const int current = currentPiece && !currentPiece->IsTemplate() ? GetCurrentPieceIndex() : -1;
    int count = 0, onBoard = 0, offBoard = 0, real = 0, realSelected = 0, realOnBoard = 0, listSelected = 0;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        const Celement* p = pieces.GetAt(i);
        if (!p)
            continue;
        // Counted before the template piece is skipped, because the sum is compared with the size
        // of the whole array below.
        listSelected += p->IsSelected() ? 1 : 0;
        if (p->IsTemplate())
            continue;
        ++count;
        (p->IsOnBoard() ? onBoard : offBoard) += 1;
        // Pieces of quantity 0 count for the board totals but not for the real ones, which decide
        // whether a wider scope offers more than the current piece.
        if (p->GetQuantity() != 0) {
            ++real;
            realSelected += p->IsSelected() ? 1 : 0;
            realOnBoard += p->IsOnBoard() ? 1 : 0;
        }
    }
    const bool currentSelected = current >= 0 && currentPiece->IsSelected();
    Enable(ReduceCurrentPiece, current >= 0);
    // A scope is offered when it differs from the simpler choices. With a current piece and one
    // piece of nonzero quantity, "All pieces" is off. With three such pieces, two of them on the
    // board, onBoard is 2, offBoard 1 and realOnBoard 2, so the board scope is on; with all three
    // there offBoard is 0 and it goes off.
    Enable(ReduceAllPieces, real > 1 || current < 0);
    Enable(ReduceListSelected, listSelected > 0 && !(realSelected == 1 && current > 0 && currentSelected) &&
                                   listSelected != pieces.GetSize());
    Enable(ReduceOnBoard, onBoard > 0 && offBoard > 0 && (realOnBoard > 1 || current < 0));

    bool hasContour = false, contourSelected = false, rangeUsable = false;
    if (current >= 0) {
        for (Cspecial_list* s = currentPiece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (dynamic_cast<CspContour*>(s)) {
                hasContour = true;
                contourSelected = contourSelected || s->GetSelection() != 0;
            }
        rangeUsable = PieceRangeUsable(*currentPiece) || InternalRangeUsable(*currentPiece);
    }
    Enable(ReduceInternalContours, hasContour);
    Enable(ReduceSelectedRange, rangeUsable);
    // The narrowest selection wins: a usable range, then a selected contour. Each outcome meets
    // the condition that enabled its button above, so the preset is never a disabled one; keep
    // both in step when a condition changes.
    const int preset = rangeUsable       ? ReduceSelectedRange
                       : contourSelected ? ReduceInternalContours
                       : current < 0     ? ReduceAllPieces
                                         : ReduceCurrentPiece;
    for (int id : {ReduceAllPieces, ReduceOnBoard, ReduceListSelected, ReduceCurrentPiece,
                   ReduceInternalContours, ReduceSelectedRange})
        CheckDlgButton(id, id == preset ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    return true;
}

// Both fields are checked in one press. A refused one gets a usable value written into it and the
// dialog stays open, so the user sees the replacement and confirms with a second OK.
void CToleranceDlg::OnOK()
{
    // The box says keep and the member says may remove, hence the inversion.
    m_mayRemoveGrade = IsDlgButtonChecked(KeepGradePoints) == platform::BST_CHECKED ? 0 : 1;
    m_scope = ReduceCurrentPiece;
    for (int id : ScopeOrder)
        if (IsDlgButtonChecked(id) == platform::BST_CHECKED) {
            m_scope = id;
            break;
        }
    m_ctrl = (platform::HeldKeyModifiers() & platform::MK_CONTROL) ? 1 : 0;
    const double tol = Design().Tolerance;
    bool accepted = true;

    double value = 0.0;
    // The bound is a fiftieth of the design tolerance: with 0.03 the value must exceed 0.0006. The
    // negated comparison also refuses a NaN.
    if (ParseLength(GetDlgItemText(ToleranceEdit), &value) == 0 || !(value > tol / 50.0)) {
        m_tolerance = FallbackTolerance;
        SetDlgItemText(ToleranceEdit, FormatLength(m_tolerance));
        accepted = false;
    } else {
        m_tolerance = value;
        if (!m_ctrl)
            WriteSetting("Tolerance", value);
    }
    // Here the design tolerance itself is still accepted: with 0.03, a typed 0.03 passes, while
    // 0.02 is replaced by 0.03 and keeps the dialog open.
    if (ParseLength(GetDlgItemText(MinimalLineEdit), &value) != 0 && value >= tol) {
        m_minimalLine = value;
        if (!m_ctrl)
            WriteSetting("MinimalLine", value);
    } else {
        m_minimalLine = tol;
        SetDlgItemText(MinimalLineEdit, FormatLength(m_minimalLine));
        accepted = false;
    }
    if (accepted)
        EndDialog(platform::IDOK);
}

// Without a piece array the answer is false, and empty slots in the array are passed over.
bool ReducePointsEnabled()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces)
        return false;
    for (int i = 0; i < pieces->GetSize(); ++i)
        if (const Celement* p = pieces->GetAt(i); p && !p->IsTemplate())
            return true;
    return false;
}

void OnReducePointsCommand()
{
    CToleranceDlg dialog;
    if (dialog.DoModal() != platform::IDOK)
        return;
    CBoardWaitCursor wait;
    // ReducePointsInScope gets no tolerance argument, so both values must be in ReduceSettings()
    // before it is called.
    ReduceSettings().ReduceTolerance = dialog.Tolerance();
    ReduceSettings().ReduceMinimalLine = dialog.MinimalLine();
    CUndoManager& undo = *GetUndoManager();
    // The step opens only after OK, so Cancel leaves no undo step. The equal segments and points
    // are saved before the reduction changes the pieces, and FinishStep receives the reduction's
    // result.
    undo.BeginStep(UndoReducePoints, 1);
    undo.SaveEqualSegments();
    undo.SaveEqualPoints();
    FinishStep(ReducePointsInScope(dialog.Scope(), dialog.MayRemoveGradePoints(), dialog.CtrlHeld()));
}
