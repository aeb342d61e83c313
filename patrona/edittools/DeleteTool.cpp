#include "patrona/edittools/DeleteTool.h"

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/DeleteCommand.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/DartPick.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

namespace {

constexpr unsigned ShiftKey = 4, CtrlKey = 8;
constexpr int DeleteStepName = 60058;
constexpr int DeleteQuestion = 28748;

// Asks before a deletion; the press asks with OK and Cancel, the release with Yes and No.
bool Confirm(unsigned buttons, int yes)
{
    platform::Window::ReleaseCapture();
    const int answer = CallHook(ModelHooks().AppMessageBox, int(platform::IDCANCEL),
                                LoadResText(DeleteQuestion, "Delete the selected elements?"),
                                int(buttons | platform::MB_ICONQUESTION | platform::MB_TASKMODAL));
    return answer == yes;
}
bool ConfirmPress() { return Confirm(platform::MB_OKCANCEL, platform::IDOK); }

void BeginDeletion(bool equalSets)
{
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(DeleteStepName, 1);
    if (equalSets) {
        undo->SaveEqualSegments();
        undo->SaveEqualPoints();
    }
    undo->SavePiece(GetCurrentPieceIndex(), 0);
}

// The end of every deletion by a press: the group copies follow, the step closes.
void EndDeletion(Celement& piece)
{
    piece.Recalc(-1, 1, 0);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    GetUndoManager()->EndStep();
    Design().DocumentModified = 1;
}

// The contour point whose chain holds the attached object.
CContourPoint* AnchorOf(Celement& piece, const CAttachedObject* object)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o == object)
                return piece.GetPointAt(i);
    return nullptr;
}

// A selected notch of the piece (the press's pick selects what it hit): its point's
// selected notches go.
bool DeletePickedNotches(Celement& piece)
{
    CContourPoint* point = nullptr;
    if (!FindSelectedNotches(&point, nullptr, nullptr, nullptr, nullptr) || !point)
        return false;
    if (!ConfirmPress())
        return true;
    BeginDeletion(false);
    piece.Recalc(-1, 0, 0);
    if (!DeleteSelectedPointNotches(point)) {
        GetUndoManager()->CancelStep();
        return true;
    }
    ReseamAfterEdit(piece);
    EndDeletion(piece);
    return true;
}

// The selected internal element (never a base line); of an internal contour with more
// than two points and one point selected, that point alone.
bool DeletePickedElement(Celement& piece)
{
    Cspecial_list* element = GetSelectedSpecial(1);
    if (!element)
        return false;
    if (!ConfirmPress())
        return true;
    auto* contour = dynamic_cast<CspContour*>(element);
    const int n = contour ? contour->GetSelection() : 0;
    piece.Recalc(-1, 0, 0);
    BeginDeletion(true);
    if (contour && n > 0 && contour->GetPointCount() > 2) {
        contour->Invalidate();
        contour->DeletePoint(n - 1, false);
        contour->SelectPoint(0);
    } else if (!DeleteSelectedSpecials(&piece, 0)) {
        GetUndoManager()->CancelStep();
        return true;
    }
    EndDeletion(piece);
    return true;
}

// The axis or dart under the press.
bool DeleteAttachedAt(Celement& piece, int x, int y)
{
    int size = 0;
    double distance = 0.0;
    CAttachedObject* object = nullptr;
    if (!PickAttachedObject(&piece, x, y, 0, &size, 1, &distance, &object) || !object)
        return false;
    CContourPoint* anchor = AnchorOf(piece, object);
    if (!anchor)
        return false;
    if (!ConfirmPress())
        return true;
    BeginDeletion(false);
    piece.Recalc(-1, 0, 0);
    DeleteAttachedObject(anchor, object);
    ReseamAfterEdit(piece);
    EndDeletion(piece);
    return true;
}

}  // namespace

void DeleteTool(unsigned flags, int x, int y, int /*second*/)
{
    const Celement* before = GetCurrentPiece();
    if (!before || before->IsTemplate())
        return;
    // A press on a contour point starts the range; the release deletes it.
    if (SelectAtPoint((flags & ShiftKey) != 0, (flags & CtrlKey) != 0, x, y,
                      ToolDispatchState().SnapTargets.points, ToolDispatchState().SnapTargets.notches,
                      ToolDispatchState().SnapTargets.internals, 0, 1)) {
        ToolModeState().ToolSubState = DeleteRangeStep;
        return;
    }
    Celement* piece = GetCurrentPiece();
    if (piece && !piece->IsTemplate() && !DeletePickedNotches(*piece) && !DeletePickedElement(*piece) &&
        ToolDispatchState().SnapTargets.free)
        DeleteAttachedAt(*piece, x, y);
    // The pick's rubber band goes with the area it covered.
    if (ToolDispatchState().ToolPath)
        ClearToolPreview(0);
}

void DeleteRangeOnRelease(unsigned /*flags*/, int x, int y)
{
    if (ToolModeState().ToolSubState != DeleteRangeStep)
        return;
    FinishSelectionDrag(x, y);
    ToolModeState().ToolSubState = 0;
    platform::Window::ReleaseCapture();
    Celement* piece = GetCurrentPiece();
    if (piece && !piece->IsTemplate()) {
        piece->Recalc(-1, 0, 0);
        if (Confirm(platform::MB_YESNO, platform::IDYES)) {
            GetUndoManager()->BeginStep(DeleteStepName, 1);
            DeleteSelectedElements(false);
        }
    }
    ClearToolPreview(0);
}

void InstallDeleteTool()
{
    ToolHandlers().click[ToolModeDelete] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            DeleteTool(flags, x, y, 0);
    };
    ChainBoardRelease(DeleteRangeStep, [](unsigned flags, int x, int y) {
        if (ToolModeState().ToolMode == ToolModeDelete)
            DeleteRangeOnRelease(flags, x, y);
    });
}
