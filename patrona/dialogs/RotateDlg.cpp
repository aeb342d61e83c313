// The rotate window and its two buttons.

#include "patrona/dialogs/RotateDlg.h"

#include <cmath>
#include <numbers>

#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/ModelessDialog.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/commands/RotatePiece.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

// The unit passed when the angle is formatted and parsed, so that both directions treat the field
// alike.
constexpr int PlainNumberUnit = 2;
constexpr int UndoTurnLeft = 60071, UndoTurnRight = 60072;
constexpr int Kinds[3] = {RotateWholePiece, RotateSelectedInternals, RotateAgainstBaseLine};

// One selected element that can turn is enough. Base lines are left out by type, which covers
// classes derived from CspBaseLine too, and the two dimension kinds by their kind number.
bool HasTurnableInternal(const Celement& piece)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSelection() != 0 && !dynamic_cast<CspBaseLine*>(s) &&
            s->GetSpecialKind() != SpecialKindFixedDim && s->GetSpecialKind() != SpecialKindBlockDim)
            return true;
    return false;
}

}  // namespace

CRotateDlg::~CRotateDlg()
{
    // The slot is cleared only while it still points to this object, so that destroying one dialog
    // can't wipe the pointer to another.
    if (ToolWindows().RotateDialog == this)
        ToolWindows().RotateDialog = nullptr;
}

platform::DialogTemplate CRotateDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Rotate";
    t.rect = {0, 0, 260, 170};
    AddControl(t, -1, ControlKind::Static, "Angle", {10, 12, 80, 30});
    AddControl(t, AngleEdit, ControlKind::Edit, "", {85, 10, 250, 32});
    AddControl(t, RotateWholePiece, ControlKind::RadioButton, "Whole piece", {10, 42, 250, 60});
    AddControl(t, RotateSelectedInternals, ControlKind::RadioButton, "Selected internals", {10, 62, 250, 80});
    AddControl(t, RotateAgainstBaseLine, ControlKind::RadioButton, "Keep the base line", {10, 82, 250, 100});
    AddControl(t, TurnLeftButton, ControlKind::Button, "Turn left", {10, 130, 90, 158});
    AddControl(t, TurnRightButton, ControlKind::Button, "Turn right", {95, 130, 175, 158});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Close", {180, 130, 250, 158});
    return t;
}

bool CRotateDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    Refresh();
    return true;
}

void CRotateDlg::Refresh()
{
    // The direction is in radians and the field in degrees: 0.5236 is shown as about 30. Without a
    // direction, or with one of at most 0.001 radians, 90 is proposed, since a turn by nothing
    // would be of no use.
    double direction = 0.0;
    double degrees = 90.0;
    if (GetSelectionDirection(direction) && std::fabs(direction) > 0.001)
        degrees = direction * 180.0 / std::numbers::pi;
    const std::string proposed = FormatLength(degrees, PlainNumberUnit);
    SetDlgItemText(AngleEdit, proposed);
    // The unrounded angle is noted after the text is set, because a change notice from the field
    // makes OnCommand forget it. Turn then uses this angle and not the rounded text, as long as
    // the text stays the same.
    m_proposed.Wrote(AngleEdit, proposed, degrees);
    for (int kind : Kinds)
        CheckDlgButton(kind, kind == RotateWholePiece ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    OnActivate();
}

void CRotateDlg::OnActivate()
{
    const Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    // Only the button's enabled state changes here; the checked kind stays as it was. Without a
    // current piece even that state is kept.
    if (platform::Window* radio = GetDlgItem(RotateSelectedInternals))
        radio->EnableWindow(!piece->IsTemplate() && HasTurnableInternal(*piece));
}

void CRotateDlg::Turn(int sign)
{
    CUndoManager& undo = *GetUndoManager();
    // The step is opened before anything turns. Each way out has to close it: CancelStep when the
    // scope question is cancelled, FinishStep otherwise, also when the angle can't be read.
    undo.BeginStep(sign > 0 ? UndoTurnLeft : UndoTurnRight, 1);
    bool changed = false;
    const std::string text = GetDlgItemText(AngleEdit);
    double a = 0.0;
    // The proposed angle is tried first and the text is parsed only if that fails. If neither
    // gives a number, nothing turns and changed stays false.
    if (m_proposed.Exact(AngleEdit, text, a) || ParseLength(text, &a, PlainNumberUnit)) {
        int kind = RotateWholePiece;
        for (int k : Kinds)
            if (IsDlgButtonChecked(k) == platform::BST_CHECKED)
                kind = k;
        const bool shift = (platform::HeldKeyModifiers() & platform::MK_SHIFT) != 0;
        int answer = PieceScopeCurrentPiece;
        // The scope is asked for the base-line kind, and for a whole piece only with Shift held.
        // Otherwise the answer stays at the current piece. An angle of 0.001 degrees or less
        // brings no question.
        if (std::fabs(a) > 0.001 && (kind == RotateAgainstBaseLine || (kind == RotateWholePiece && shift))) {
            const int button = sign > 0 ? TurnLeftButton : TurnRightButton;
            const platform::Window* caption = GetDlgItem(button);
            CPieceScopeDlg scope((caption ? caption->GetWindowText() : std::string()) + " - " + text, nullptr,
                                 0, 1, 1);
            answer = scope.DoModal();
            if (answer == platform::IDCANCEL || answer <= 0) {
                undo.CancelStep();
                return;
            }
        }
        // The sign carries the button: with 30 in the field, the left button gives 30 and the
        // right one -30.
        const double turn = sign * a;
        if (kind == RotateSelectedInternals) {
            changed = RotatePieceByDegrees(turn, kind, -1) != 0;
        } else {
            const CPieceArray& pieces = *Design().PieceArray;
            for (int i = 0; i < pieces.GetSize(); ++i) {
                if (!PieceInScope(answer, i))
                    continue;
                // For the base-line kind the opposite turn comes first and the whole piece
                // follows. With 30 degrees left, the first call gets -30 and the second 30, so the
                // two cancel out for what the first one turned. Both go to the same piece before
                // the next one is handled.
                if (kind == RotateAgainstBaseLine)
                    changed |= RotatePieceByDegrees(-turn, RotateAgainstBaseLine, i) != 0;
                // The |= keeps an earlier success without skipping the call, so each piece in
                // scope is still turned.
                changed |= RotatePieceByDegrees(turn, RotateWholePiece, i) != 0;
            }
        }
    }
    RefreshGradeDialogBar();
    NoteDesignChanged(kDesignGradedNestChanged);
    FinishStep(changed);
}

bool CRotateDlg::OnCommand(int id, int code)
{
    // An angle typed is taken as typed.
    if (id == AngleEdit && code == platform::EN_CHANGE)
        m_proposed.Forget(AngleEdit);
    if ((id == TurnLeftButton || id == TurnRightButton) && code == platform::BN_CLICKED) {
        Turn(id == TurnLeftButton ? 1 : -1);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CRotateDlg::OnCancel() { DestroyWindow(); }

bool CRotateDlg::DestroyWindow()
{
    // The result is kept in a local because DeleteWithWindow is handed this object; no member may
    // be used after that call.
    const bool destroyed = CInMemoryDialog::DestroyWindow();
    DeleteWithWindow(this, ToolWindows().RotateDialog);
    return destroyed;
}

void OnRotateCommand()
{
    if (CRotateDlg* dialog = ShowModelessDialog(ToolWindows().RotateDialog))
        dialog->Refresh();
}

void DestroyRotateDialog() { CloseModelessDialog(ToolWindows().RotateDialog); }
