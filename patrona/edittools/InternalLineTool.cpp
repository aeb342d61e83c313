/*
 * Draws a straight internal line on a piece with two clicks and edits existing lines through a
 * dialog. The first click picks the piece and puts the start into the shared tool path; the second
 * reads it back from there, creates the line and, if wanted, opens the same dialog that edits a
 * finished line. ToolSubState decides which of the two clicks comes next. The second click opens
 * the undo step before the line exists, so cancelling the dialog or drawing too short a line
 * leaves no step, while the dialog's changes join the step already open.
 */
#include "patrona/edittools/InternalLineTool.h"

#include <cmath>
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/LineEditDlg.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "platform/ui.h"

namespace {

constexpr unsigned ShiftKey = 4;
constexpr int AddLineStepName = 60080;
constexpr int EditLineStepName = 60073;
constexpr int FreeStartStatus = 60223;
constexpr int LineDialogStatus = 60222;
constexpr int LineAddedStatus = 60227;
constexpr int LineEndSubject = 58395;

bool AltHeld() { return (platform::HeldKeyModifiers() & platform::MK_ALT) != 0; }

// Free means no snap was found and the point stands without an offset, Snapped that the dialog's
// offset has been added, and Cancelled that the dialog was refused and the point must not be used.
enum class EndSnap { Free, Snapped, Cancelled };

// A click's world point: onto the drawing grid while F7's click runs, then onto the piece
// or the contours; a snapped end takes the offset of the coordinate dialog.
EndSnap SnapLineEnd(unsigned flags, Celement& piece, double& x, double& y)
{
    const Cpoint_type grid = SnapPointToGrid(x, y);
    x = grid.x;
    y = grid.y;
    if (!SnapClickPoint(flags, x, y, &piece))
        return EndSnap::Free;
    AddPointMarker(x, y);
    // The mouse is let go before the modal dialog opens, so that its clicks reach the dialog.
    platform::Window::ReleaseCapture();
    Cpoint_type offset(0.0, 0.0);
    const std::string prompt = PositionPrompt(LineEndSubject, "Line end");
    if (DoCoordinateDialog(offset, BoardViewState().BoardWindow, prompt.c_str(), AltHeld() ? 1 : 0) !=
        platform::IDOK)
        return EndSnap::Cancelled;
    x += offset.x;
    y += offset.y;
    return EndSnap::Snapped;
}

// The piece's internal line nearest the point within the pick distance (base lines are
// not lines to edit).
CspLine* LineAt(Celement& piece, double x, double y)
{
    CspLine* best = nullptr;
    double nearest = ToolPickDistance();
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSpecialKind() != SpecialKindLine || !s->IsVisible())
            continue;
        const double d = s->DistanceTo(x, y, Design().BaseSizeIndex);
        // The limit shrinks with each hit, so the nearest line wins: with a pick distance of 5,
        // lines at 4 and 3 give the second, and a line at exactly 5 is not picked.
        if (d < nearest) {
            nearest = d;
            best = static_cast<CspLine*>(s);
        }
    }
    return best;
}

void FirstClick(unsigned flags, int x, int y)
{
    const int index = PickPieceAt(x, y, 0);
    if (index < 0)
        return;
    // Makes the picked piece current, which the call below and the whole second click rely on.
    ActivatePiece(index, 1, 0, 0);
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
           wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    // With Shift held the click edits or does nothing; it does not start a new line, even when no
    // line is near.
    if (flags & ShiftKey) {
        if (CspLine* line = LineAt(*piece, wx, wy)) {
            EditInternalLine(piece, line);
            ClearPointMarkers();
        }
        return;
    }
    ClearPointMarkers();
    const EndSnap snap = SnapLineEnd(flags, *piece, wx, wy);
    if (snap == EndSnap::Cancelled) {
        ClearPointMarkers();
        return;
    }
    if (snap == EndSnap::Free) {
        SetStatusPaneTextId(FreeStartStatus);
        AddPointMarker(wx, wy);
    }
    // The start is kept as point 0 of the tool path, where CreateInternalLine reads it at the
    // second click.
    StartToolPathAtWorld(wx, wy);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->UpdateWindow();
    // Snapping and the offset may have moved the start away from the click, so the cursor is
    // brought onto it.
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(wx),
                          BoardViewState().ViewTransform.WorldToDeviceY(wy));
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ToolModeState().ToolSubState = AddLineEndStep;
}

void SecondClick(unsigned flags, int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || !ToolDispatchState().ToolPath)
        return;
    ClearPointMarkers();
    double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
           wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    const EndSnap snap = SnapLineEnd(flags, *piece, wx, wy);
    if (snap == EndSnap::Cancelled)
        return;  // still waiting for the end
    if (snap == EndSnap::Free)
        AddPointMarker(wx, wy);
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(AddLineStepName, 1);
    // Saved before the line is added, so that undo returns to the piece without it.
    undo->SavePiece(index, 0);
    CspLine* line = CreateInternalLine(wx, wy, InternalModes().InternalLineMode);
    ToolModeState().ToolSubState = 0;
    if (NewObjectDialogWanted()) {
        SetStatusPaneTextId(LineDialogStatus);
        // A line that was too short comes back as null, which EditInternalLine answers with 0, so
        // it leaves through this branch too when the dialog is wanted.
        if (!EditInternalLine(piece, line)) {
            // Nothing of the line stays.
            if (line) {
                piece->Recalc(-1, 0, 0);
                piece->DeleteSpecial(line, 0);
                piece->Recalc(-1, 1, 0);
            }
            InvalidateBoard();
            ClearPointMarkers();
            undo->CancelStep();
            return;
        }
    }
    ClearPointMarkers();
    if (!line) {
        // Too short to be a line: no step is left behind.
        undo->CancelStep();
        return;
    }
    // The new line is the piece's one selected object.
    DeselectWholePiece(*piece);
    line->Select(1, nullptr);
    line->Invalidate();
    SetStatusPaneTextId(LineAddedStatus);
    RebuildPieceGroup(index, 0);
    Design().DocumentModified = 1;
    undo->EndStepIfOpen();
}

}  // namespace

void AddLineClick(unsigned flags, int x, int y)
{
    if (ToolModeState().ToolSubState == AddLineEndStep)
        SecondClick(flags, x, y);
    else
        FirstClick(flags, x, y);
}

// Uses up the tool path's start and releases the mouse on every way out. Returns null when there
// is no piece or path, or when the line is too short.
CspLine* CreateInternalLine(double x, double y, int code)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || !ToolDispatchState().ToolPath) {
        platform::Window::ReleaseCapture();
        return nullptr;
    }
    // Read before the preview is cleared, so nothing below depends on the path any more.
    const double sx = ToolDispatchState().ToolPath->GetX(0), sy = ToolDispatchState().ToolPath->GetY(0);
    ClearToolPreview(0);
    CspLine* added = nullptr;
    // The length must exceed the tolerance: with a tolerance of 0.5, a line from (0, 0) to (0.3,
    // 0.4) is exactly 0.5 long and is not made.
    if (std::hypot(x - sx, y - sy) > Design().Tolerance) {
        // The same ends at every size.
        CGradedValueArray x1, y1, x2, y2;
        // Index 0 is filled even when there are no sizes.
        for (int i = std::max(1, Design().SizeCount) - 1; i >= 0; --i) {
            x1[i] = sx;
            y1[i] = sy;
            x2[i] = x;
            y2[i] = y;
        }
        CspLine line(x1, y1, x2, y2, nullptr, code, "", -1, "");
        // The local line ends with this block, so the pointer to keep is the one AddSpecial
        // returns.
        added = static_cast<CspLine*>(piece->AddSpecial(&line, 0, 0, 0, 0));
        piece->Recalc(-1, 1, 0);
        if (added)
            added->Invalidate();
    }
    platform::Window::ReleaseCapture();
    return added;
}

// Returns 1 after OK and 0 without a line or on cancel. The line is selected before the dialog
// opens and stays selected when it is cancelled.
int EditInternalLine(Celement* piece, CspLine* line)
{
    if (!piece || !line)
        return 0;
    const int base = Design().BaseSizeIndex;
    const CDoubleLine ends = line->GetLine(base);
    Cspecial_list::DeselectAll(piece->GetFirstSpecial(), base);
    line->Select(1, nullptr);
    RefreshGradeDialogBar();
    CInternalLineParams params;
    params.code = line->GetCode();
    params.endOffset = Cpoint_type(ends.x2 - ends.x1, ends.y2 - ends.y1);
    params.start = Cpoint_type(ends.x1, ends.y1);
    CLineEditDlg dialog(params, BoardViewState().BoardWindow);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    const CPieceArray* array = Design().PieceArray.get();
    const int index = array ? array->IndexOfExact(piece) : -1;
    CUndoManager* undo = GetUndoManager();
    // A new line's tool step takes the dialog's changes too: one undo takes both back.
    const bool ownStep = index >= 0 && !undo->IsStepOpen();
    if (ownStep) {
        undo->BeginStep(EditLineStepName, 1);
        undo->SavePiece(index, 0);
    }
    Design().DocumentModified = 1;
    piece->Recalc(-1, 0, 0);
    RememberInternalLineMode(params.code);
    line->SetAttributeCode(params.code);
    // The dialog holds the end relative to the start: a start of (10, 20) with an offset of (30,
    // 50) puts the end at (40, 70). This comes before the copying, so the copies have the new end
    // too.
    line->End(2).SetX(params.start.x + params.endOffset.x);
    line->End(2).SetY(params.start.y + params.endOffset.y);
    // The count includes the line itself: 3 copies with an offset of (5, 0) add two clones, moved
    // by 5 and 10. A count of 1 or less adds none.
    for (int i = 1; i < params.copies; ++i) {
        Cspecial_list* copy = line->Clone(0);
        copy->Move(i * params.copyOffset.x, i * params.copyOffset.y, -1, 0);
        piece->AddSpecial(copy, 0, 0, 0, 0);
        // The clone remains this function's own after AddSpecial and has to be freed here.
        delete copy;
    }
    // A piece outside the array is still changed, but without a group to rebuild or an undo step.
    if (index >= 0) {
        RebuildPieceGroup(index, 0);
        if (ownStep)
            undo->EndStep();
    }
    piece->Recalc(-1, 1, 0);
    return 1;
}

void InstallInternalLineTool()
{
    ToolHandlers().click[ToolModeAddLine] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            AddLineClick(flags, x, y);
    };
    // A double click on a selected line opens its dialog.
    auto before = BoardHooks().EditElement;
    // The earlier handler is kept in the closure and still gets the other kinds of object. A line
    // counts as handled even when its dialog is cancelled.
    BoardHooks().EditElement = [before](Celement& piece, Cspecial_list& element) {
        if (element.GetSpecialKind() != SpecialKindLine)
            return before ? before(piece, element) : false;
        EditInternalLine(&piece, static_cast<CspLine*>(&element));
        return true;
    };
}
