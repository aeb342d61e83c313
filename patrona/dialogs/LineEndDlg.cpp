// The line end window.

#include "patrona/dialogs/LineEndDlg.h"

#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/ModelessDialog.h"
#include "patrona/dialogs/PieceDlg.h"
#include "patrona/dialogs/SizeComboNames.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

using platform::ControlKind;

constexpr int UndoLineEnd = 60089;
constexpr int NonGradePointMessage = 60198;

// The selected element when it is one of the kinds the window works on.
Cspecial_list* SelectedEndElement()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return nullptr;
    Cspecial_list* s = FindCurrentSelectedSpecial(0);
    if (!s)
        return nullptr;
    // Any other kind of element gives null, so callers treat it like an empty selection; the same
    // goes for a template piece.
    const bool fits =
        dynamic_cast<CspLine*>(s) || dynamic_cast<CspCircle*>(s) || dynamic_cast<CspContour*>(s);
    return fits ? s : nullptr;
}

void ShowError(int id, const char* fallback)
{
    const std::string text = LoadResText(id, fallback);
    const unsigned type = platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL;
    // An installed hook takes the message in place of the message box and receives no caption.
    if (const auto& box = ModelHooks().AppMessageBox)
        box(text, int(type));
    else
        platform::MessageBox(nullptr, text, LoadResText(28719, "Patrona"), type);
}

}  // namespace

platform::DialogTemplate CLineEndDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Line end";
    t.rect = {0, 0, 300, 190};
    AddControl(t, -1, ControlKind::Static, "Size", {10, 12, 80, 30});
    AddControl(t, SizeCombo, ControlKind::DropList, "", {85, 10, 290, 32});
    AddControl(t, AllSizesCheck, ControlKind::CheckBox, "All sizes", {85, 40, 290, 58});
    AddControl(t, SnapButton, ControlKind::Button, "Onto the outline", {10, 70, 290, 98});
    AddControl(t, ExtendButton, ControlKind::Button, "Lengthen by", {10, 110, 150, 138});
    AddControl(t, LengthEdit, ControlKind::Edit, "", {160, 112, 290, 134});
    AddControl(t, CloseButton, ControlKind::Button, "Close", {205, 152, 290, 180});
    return t;
}

// The size controls are not filled here: OnLineEndCommand calls Refresh after showing the window,
// so a window that is already open is brought up to date too.
bool CLineEndDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    return true;
}

bool CLineEndDlg::Refresh()
{
    const CDesignContext& d = Design();
    const bool several = d.SizeCount > 1;
    if (platform::Window* sizes = GetDlgItem(SizeCombo)) {
        sizes->SetItems(SizeComboNames());
        sizes->SetCurSel(d.BaseSizeIndex);
        sizes->EnableWindow(several);
    }
    if (platform::Window* all = GetDlgItem(AllSizesCheck))
        all->EnableWindow(several);
    Cspecial_list* element = SelectedEndElement();
    // Only a negative selection, a point range, asks for closing. With no suitable element the
    // window stays open, and Act refuses the buttons.
    if (element && element->GetSelection() < 0)
        return false;
    // Elements other than contours start with all sizes ticked and the size list locked. This has
    // to come after the list was enabled above, or that would undo it. A contour keeps the free
    // choice, as its points may differ in being grade points.
    if (several && element && !dynamic_cast<CspContour*>(element)) {
        CheckDlgButton(AllSizesCheck, platform::BST_CHECKED);
        if (platform::Window* sizes = GetDlgItem(SizeCombo))
            sizes->EnableWindow(false);
    }
    return true;
}

bool CLineEndDlg::Act(int button)
{
    Cspecial_list* element = SelectedEndElement();
    // An end point has a positive selection; 0 and the negative values of a point range are
    // refused.
    if (!element || element->GetSelection() <= 0)
        return false;
    const CDesignContext& d = Design();
    // With a single size the check box is ignored and the base size is used.
    const int all = d.SizeCount > 1 && IsDlgButtonChecked(AllSizesCheck) == platform::BST_CHECKED ? 1 : 0;
    int size = d.BaseSizeIndex;
    if (platform::Window* sizes = GetDlgItem(SizeCombo); sizes && d.SizeCount > 1 && sizes->GetCurSel() >= 0)
        size = sizes->GetCurSel();
    // Selections count from 1 and contour points from 0, so selection 3 asks about point 2. A
    // point that is no grade point is refused for all sizes and for any size but the base.
    if (auto* contour = dynamic_cast<CspContour*>(element);
        contour && !contour->IsGradePoint(element->GetSelection() - 1) && (all || size != d.BaseSizeIndex)) {
        ShowError(NonGradePointMessage,
                  "This point is no grade point: it can only be changed in the base size.");
        return false;
    }
    double length = 0.0;
    // The text is parsed before the comparison, so length is set when it is tested. Lengths within
    // tolerance of zero are refused as no change; negative ones go on to ExtendBy.
    if (button == ExtendButton &&
        (ParseLength(GetDlgItemText(LengthEdit), &length) == 0 || CompareWithTolerance(length, 0.0) == 0))
        return false;
    PieceDialogState().PieceInfoSizeIndex = size;
    // The element is invalidated here in its old shape and again after the change in its new one.
    if (all)
        element->Invalidate();
    else
        element->InvalidateAtSize(size);
    CUndoManager& undo = *GetUndoManager();
    // All refusals lie above this line, so a refused action opens no undo step. The piece is saved
    // before the element changes.
    undo.BeginStep(UndoLineEnd, 1);
    const int index = GetCurrentPieceIndex();
    undo.SavePiece(index, 0);
    if (button == SnapButton)
        element->SnapToContour(GetCurrentPiece(), all, size);
    else
        element->ExtendBy(length, all, size);
    element->Invalidate();
    Design().DocumentModified = 1;
    RebuildPieceGroup(index, 0);
    undo.EndStep();
    return true;
}

bool CLineEndDlg::OnCommand(int id, int code)
{
    if ((id == SnapButton || id == ExtendButton) && code == platform::BN_CLICKED) {
        // The result is dropped: the click counts as handled even when Act refuses it.
        Act(id);
        return true;
    }
    if (id == AllSizesCheck && code == platform::BN_CLICKED) {
        // The size list is usable only while the box is clear and there are several sizes, since
        // Act passes the all-sizes flag along with the chosen size.
        if (platform::Window* sizes = GetDlgItem(SizeCombo))
            sizes->EnableWindow(Design().SizeCount > 1 &&
                                IsDlgButtonChecked(AllSizesCheck) != platform::BST_CHECKED);
        return true;
    }
    if (id == CloseButton && code == platform::BN_CLICKED) {
        CloseLineEndDialog();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

// OK and Cancel close the window through its ToolWindows slot, as the Close button does, and do
// not call the base class handlers.
void CLineEndDlg::OnOK() { CloseLineEndDialog(); }

void CLineEndDlg::OnCancel() { CloseLineEndDialog(); }

bool CLineEndDlg::DestroyWindow()
{
    // The result is held in a local variable, so no member is read after DeleteWithWindow has been
    // given this object and its slot.
    const bool destroyed = CInMemoryDialog::DestroyWindow();
    DeleteWithWindow(this, ToolWindows().LineEndDialog);
    return destroyed;
}

bool LineEndEnabled()
{
    const Cspecial_list* element = SelectedEndElement();
    // This is the same condition that Act checks first, so the command is enabled just when the
    // buttons have an end to work on.
    return element && element->GetSelection() > 0;
}

void OnLineEndCommand()
{
    // Refresh runs on each call, for a new window and for one shown again. If it reports a point
    // range, the window is closed at once; a null dialog skips both steps.
    if (CLineEndDlg* dialog = ShowModelessDialog(ToolWindows().LineEndDialog); dialog && !dialog->Refresh())
        CloseLineEndDialog();
}

void CloseLineEndDialog() { CloseModelessDialog(ToolWindows().LineEndDialog); }
