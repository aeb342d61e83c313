/*
 * Takes the grading of one selected point off the current piece, so that this point stays put in
 * every size. The selection is first turned into a free-standing reference point with a position
 * per size, and the outline and the internal elements are then regraded against it in one undo
 * step. The dialog only collects the two axes and passes them on. The command's enabling and the
 * dialog's opening share one test for a usable selection.
 */
#include "patrona/dialogs/HoldPointDlg.h"

#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/geomops/HoldPointGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SinglePointSpecial.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

using platform::ControlKind;

// The grade angle of the point an internal element is held by: a contour's selected point
// (a range gives its start, no single point its first), a single-point element's own.
double SpecialGradeAngle(const Cspecial_list& special)
{
    if (const auto* contour = dynamic_cast<const CspContour*>(&special)) {
        const int s = contour->GetSelection();
        // Selections count from 1, and -1 marks a range; selection 3 therefore reads
        // GetPointAt(2). Numbers outside the contour fall back to the first point, and a contour
        // without points gives an angle of 0.
        int number = s >= 1 ? s : (s == -1 ? contour->GetRangeStart() : 1);
        if (number < 1 || number > contour->GetPointCount())
            number = 1;
        const CContourPoint* point = contour->GetPointCount() > 0 ? contour->GetPointAt(number - 1) : nullptr;
        return point ? point->GetGradeAngle() : 0.0;
    }
    if (const auto* single = dynamic_cast<const CspSinglePoint*>(&special))
        return single->Position().GetGradeAngle();
    return 0.0;
}

Cspecial_list* FirstSelectedSpecial(const Celement& piece)
{
    return Cspecial_list::FindSelected(piece.GetFirstSpecial(), 0);
}

bool HasHoldReference(const Celement& piece)
{
    // Must accept the same selections as HoldReferenceOfSelection, or the command would be enabled
    // with nothing to hold.
    return piece.GetMarkedPointA() != nullptr || FirstSelectedSpecial(piece) != nullptr;
}

}  // namespace

std::unique_ptr<CContourPoint> HoldReferenceOfSelection(const Celement& piece)
{
    if (const CContourPoint* first = piece.GetMarkedPointA())
        return std::make_unique<CContourPoint>(*first, 1, 1);
    // Reached only without a marked point, so a selected contour point takes precedence over an
    // internal element.
    Cspecial_list* special = FirstSelectedSpecial(piece);
    if (!special)
        return nullptr;
    const CDesignContext& d = Design();
    auto reference = std::make_unique<CContourPoint>();
    CGradedValueArray xs, ys;
    // The anchor is asked for size by size, because its movement between sizes is the grading to
    // be taken off.
    for (int i = 0; i < d.SizeCount; ++i) {
        Cpoint_type anchor;
        special->GetAnchor(anchor, i, 0);
        xs[i] = anchor.x;
        ys[i] = anchor.y;
    }
    reference->SetSizeCount(d.SizeCount);
    reference->SetX(xs.GetAt(d.BaseSizeIndex));
    reference->SetY(ys.GetAt(d.BaseSizeIndex));
    reference->SetPositionsPerSize(xs, ys);
    reference->SetGradeAngle(SpecialGradeAngle(*special));
    return reference;
}

bool HoldPointGradingOfSelection(int holdX, int holdY)
{
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    // With neither axis chosen there is nothing to do, and no undo step is opened.
    if (!piece || (!holdX && !holdY))
        return false;
    // The reference is an object separate from the piece, so its positions hold still while the
    // piece's own points are regraded.
    const std::unique_ptr<CContourPoint> reference = HoldReferenceOfSelection(*piece);
    if (!reference)
        return false;
    piece->Recalc(-1, 0);
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(static_cast<unsigned>(HoldPointStepStringId), 1);
        undo->SavePiece(index, 0);
    }
    // Two separate results, so that both calls run; joined directly with || the internal elements
    // would be skipped whenever the outline had changed.
    const bool outline = HoldPointGrading(*piece, *reference, holdX, holdY);
    const bool internals = HoldPointGradingOfSpecials(*piece, *reference, holdX, holdY);
    if (!outline && !internals) {
        // A point without grading on these axes: nothing to undo.
        if (undo)
            undo->CancelStep();
        piece->Recalc(-1, 1);
        return false;
    }
    piece->InvalidatePaths();
    FinishPieceReshape(*piece, index);
    return true;
}

bool HoldPointCommandEnabled()
{
    const Celement* piece = GetCurrentPiece();
    // Grading is a difference between sizes, so a single size leaves nothing to hold.
    return piece && Design().SizeCount >= 2 && HasHoldReference(*piece);
}

CHoldPointDlg::CHoldPointDlg(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate CHoldPointDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Hold point";
    t.rect = {0, 0, 260, 120};
    AddControl(t, -1, ControlKind::Static, "Keep the point in place in every size along", {10, 10, 250, 28});
    AddControl(t, HoldXCheck, ControlKind::CheckBox, "&x", {20, 34, 120, 52});
    AddControl(t, HoldYCheck, ControlKind::CheckBox, "&y", {130, 34, 250, 52});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {70, 80, 155, 108});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {165, 80, 250, 108});
    return t;
}

bool CHoldPointDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const Celement* piece = GetCurrentPiece();
    // Tested again here because OnHoldPointCommand opens the dialog without asking
    // HoldPointCommandEnabled.
    if (!piece || !HasHoldReference(*piece)) {
        EndDialog(0);
        return false;
    }
    // Both axes start checked, so a plain OK holds the point completely.
    CheckDlgButton(HoldXCheck, platform::BST_CHECKED);
    CheckDlgButton(HoldYCheck, platform::BST_CHECKED);
    return true;
}

void CHoldPointDlg::OnOK()
{
    // The result is not used: the dialog closes with IDOK even when nothing changed, for instance
    // with both boxes cleared.
    HoldPointGradingOfSelection(IsDlgButtonChecked(HoldXCheck) == platform::BST_CHECKED ? 1 : 0,
                                IsDlgButtonChecked(HoldYCheck) == platform::BST_CHECKED ? 1 : 0);
    EndDialog(platform::IDOK);
}

void OnHoldPointCommand()
{
    CHoldPointDlg dialog;
    dialog.DoModal();
}
