/*
 * Turns a run of outline points, part of an internal contour or a whole piece about a centre the
 * user presses. RotateSegmentTool sends each press to the handler for the current ToolSubState:
 * centre, part, then handle, with the part's drag ended by a mouse release, and a last press that
 * drops the turn. A whole turn goes from the centre press straight to turning. Until the drop,
 * mouse moves turn only preview paths; Drop then asks for the angle and changes the piece inside
 * one undo step. The handlers share the centre in RotateSegmentState and the picks and run offsets
 * in MovePointState, PickResults and SelectToolState.
 */
#include "patrona/edittools/RotateSegmentTool.h"

#include <cmath>
#include <numbers>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/edittools/Walking.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

CRotateSegmentState& RotateSegmentState()
{
    static CRotateSegmentState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, RotateSegmentState);

namespace {

// Values of ToolSubState, where 0 waits for the centre. The numbers do not follow the order of the
// steps: a run goes 0, 19, 20, 24, 18 and a whole turn 0, 26.
enum Step : int {
    WaitPart = 19,
    SelectDrag = 20,
    WaitHandle = 24,
    Turning = 18,
    TurningWhole = 26,
};
constexpr unsigned RotateStepName = 60010;
constexpr int CentrePrompt = 28834;
constexpr int DragPrompt = 28835;
constexpr int HandlePrompt = 28836;
constexpr int TurnPrompt = 28837;
constexpr int DialogPrompt = 60243;
constexpr int AngleCaption = 28795;
constexpr double TwoPi = 2.0 * std::numbers::pi;

Cpoint_type WorldOf(int x, int y)
{
    return {BoardViewState().ViewTransform.DeviceToWorldX(x),
            BoardViewState().ViewTransform.DeviceToWorldY(y)};
}

// The press snapped as the tools do: a point of the current piece (not with Ctrl), an
// intersection, a line.
bool SnapCentre(unsigned flags, Celement* piece, Cpoint_type& w)
{
    // The pick writes to a copy, so a miss leaves w at the press for the snaps that follow.
    if (piece && !(flags & platform::MK_CONTROL)) {
        Cpoint_type position = w;
        int size = 0;
        if (piece->PickAt(w.x, w.y, &position, 0xFF, size, 0)) {
            w = position;
            return true;
        }
    }
    // Intersections are tried before lines: a crossing lies on lines as well, so the line snap
    // could otherwise take the press first.
    if (PieceSnapSettings().SnapToContoursIntersections &&
        SnapToContourIntersections(w.x, w.y, SnapTolerance(), 0, -1, nullptr, 0, 1))
        return true;
    int pieceIndex = -1, segment = -1;
    return PieceSnapSettings().SnapToContoursLines &&
           SnapToContourLines(w.x, w.y, SnapTolerance(), &pieceIndex, &segment, nullptr, 0, 0, 1);
}

void MarkCentre(const Cpoint_type& c)
{
    ClearPointMarkers();
    RotateSegmentState().RotationCentre = c;
    AddPointMarker(c.x, c.y);
}

// A null path passes straight through. Without a board window the path still exists but its
// drawing is off.
CContourPath* LivePath(CContourPath* path)
{
    if (path) {
        path->SetLiveWindow(BoardViewState().BoardWindow);
        path->SetDrawEnabled(BoardViewState().BoardWindow != nullptr);
    }
    return path;
}

// The run of an internal contour's selection: the point before it (-1 open) and after it
// (the count when open, -1 when the run is the whole contour).
void ContourRun(const CspContour& contour, int& before, int& after)
{
    const int n = contour.GetPointCount();
    const int s = contour.GetSelection();
    // A selection of 1 or more is a single point numbered from 1, so it becomes a run of one.
    // Otherwise the range ends are used, also brought down to count from 0.
    int first = s >= 1 ? s - 1 : contour.GetRangeStart() - 1,
        last = s >= 1 ? s - 1 : contour.GetRangeEnd() - 1;
    // Besides -2, a range whose two ends are the same point counts as the whole contour.
    if (s == -2 || (s == -1 && first == last) || n == 0) {
        before = -1;
        after = -1;
        return;
    }
    // A closed run may pass the last point. With 6 points and a run from 4 to 1, count is 4
    // (points 4, 5, 0, 1), before is 3 and after is 2.
    if (contour.IsClosed()) {
        const int count = CContourPath::Wrap(last - first, n) + 1;
        before = count >= n ? -1 : (first - 1 + n) % n;
        after = count >= n ? -1 : (last + 1) % n;
        return;
    }
    before = first - 1;
    after = last + 1;
    // An open run of all 5 points has before -1 and after 5. Setting after to -1 gives it the same
    // mark as a whole closed contour, which is what the callers test.
    if (before < 0 && after >= n)
        after = -1;
}

// Prepares a turn of the whole piece, or of an internal contour that has a selection, without
// separate part and handle presses. It picks the handle itself and ends in TurningWhole, so the
// next press drops.
void StartWhole(unsigned flags, int x, int y, Celement& piece)
{
    const int base = Design().BaseSizeIndex;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    // A third of the bounding box's diagonal: a box of 300 by 400 gives 500 / 3, about 166.7.
    // Outline points nearer to the centre than this are passed over as handles, since close to the
    // centre a small mouse move means a large angle.
    const double t = std::hypot(x1 - x0, y1 - y0) / 3.0;
    Cpoint_type centre = WorldOf(x, y);
    if (!SnapCentre(flags, &piece, centre))
        centre = {(x0 + x1) / 2, (y0 + y1) / 2};
    PickResults().PickedSize = base;
    SelectToolState().PickedContour = nullptr;
    if (!piece.IsTemplate())
        for (CspContour* contour : InternalContoursOf(piece))
            if (contour->GetSelection() != 0) {
                SelectToolState().PickedContour = contour;
                break;
            }
    MovePointState().PickedPiece = &piece;
    Cpoint_type handle;
    if (CspContour* contour = SelectToolState().PickedContour) {
        // The selection and its range are read before DeselectAll and put back after it, so that
        // just this contour ends up selected.
        const int selection = contour->GetSelection();
        const int a = contour->GetRangeStart(), b = contour->GetRangeEnd();
        Cspecial_list::DeselectAll(piece.GetFirstSpecial(), base);
        contour->SetSelection(selection, false);
        if (selection == -1)
            contour->SelectRange(a, b);
        // A contour replaces the pressed centre with its own: the middle of its extents for a
        // range or the whole, the anchor for a single point.
        if (selection < 0) {
            double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
            contour->GetExtents(base, cx0, cy0, cx1, cy1);
            centre = {(cx0 + cx1) / 2, (cy0 + cy1) / 2};
        } else {
            contour->GetAnchor(centre, base, 0);
        }
        int farthest = 0;
        // Starting below zero lets the first point win even at distance 0, so a contour with one
        // point still gets a handle.
        double far = -1;
        for (int i = 0; i < contour->GetPointCount(); ++i) {
            const Cpoint_type p = contour->GetPointAtSize(i, base);
            if (const double d = std::hypot(p.x - centre.x, p.y - centre.y); d > far) {
                far = d;
                farthest = i;
            }
        }
        handle = contour->GetPointAtSize(farthest, base);
        ToolDispatchState().ToolPath = LivePath(contour->CreateOutline(base));
        // The offset is used as an index into ToolPath. A range end of -1 tells the preview and
        // the commit that everything turns.
        MovePointState().PickedPointOffset = farthest;
        MovePointState().RangeStartOffset = 0;
        MovePointState().RangeEndOffset = -1;
    } else {
        BuildPieceDragOutlines(piece);
        // Drop and ApplyPieceTurn read the run back from these two marks, so they must span the
        // whole outline.
        piece.SetMarkedPointA(piece.GetFirstPoint());
        piece.SetMarkedPointB(piece.GetLastPoint());
        SelectContourPointRange(piece.GetFirstPoint(), piece.GetLastPoint());
        piece.SetMarkedPointA(piece.GetFirstPoint());
        piece.SetMarkedPointB(piece.GetLastPoint());
        ToolDispatchState().ToolPath =
            RubberBand(piece, piece.GetFirstPoint(), piece.GetFirstPoint(), PickResults().PickedSize);
        MovePointState().RangeStartOffset = 0;
        MovePointState().RangeEndOffset = -1;
        MovePointState().PickedPointOffset = 0;
        // The first point stays the handle when no point is far enough from the centre.
        PickResults().PickedPoint = piece.GetFirstPoint();
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            CContourPoint* p = piece.GetPointAt(i);
            if (std::hypot(p->GetX() - centre.x, p->GetY() - centre.y) >= t) {
                PickResults().PickedPoint = p;
                MovePointState().PickedPointOffset = i;
                break;
            }
        }
        PickResults().PickedPoint->GetXYAtSize(PickResults().PickedSize, &handle.x, &handle.y);
    }
    MarkCentre(centre);
    // The preview aims the handle at the mouse, so the cursor is put on the handle first;
    // otherwise the first move would make the outline jump.
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(handle.x),
                          BoardViewState().ViewTransform.WorldToDeviceY(handle.y));
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ToolModeState().ToolSubState = TurningWhole;
    MovePointState().FirstMoveHint = 1;
}

// A press on a piece makes it the current one before anything else, and a press beside the pieces
// keeps the current piece. A template, or a press with kind 1, goes to the whole turn if the piece
// has points.
void PressCentre(unsigned flags, int x, int y, int kind)
{
    const int under = PickPieceAt(x, y, 0);
    Cpoint_type centre = WorldOf(x, y);
    if (under >= 0)
        ActivatePiece(under, 1, 0, 0);
    Celement* piece = GetCurrentPiece();
    if (piece && (kind == 1 || piece->IsTemplate()) && piece->GetPointCount() > 0) {
        StartWhole(flags, x, y, *piece);
        return;
    }
    if (piece)
        SnapCentre(flags, piece, centre);
    MarkCentre(centre);
    ToolModeState().ToolSubState = WaitPart;
    SetStatusPaneTextId(CentrePrompt);
}

// Tries the outline first, then an internal contour that holds a selection. If neither is found
// the step stays WaitPart and the user can press again.
void PressPart(unsigned flags, int x, int y)
{
    if (SelectAtPoint((flags & platform::MK_SHIFT) != 0, (flags & platform::MK_CONTROL) != 0, x, y, 1, 1, 1,
                      1, 0)) {
        ToolModeState().ToolSubState = SelectDrag;
        SelectToolState().PickedContour = nullptr;
        SetStatusPaneTextId(DragPrompt);
        return;
    }
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    for (CspContour* contour : InternalContoursOf(*piece)) {
        // -2 is skipped along with 0 because Drop leaves a turned contour at -2, and it must not
        // be taken for a new pick.
        const int s = contour->GetSelection();
        if (s == 0 || s == -2)
            continue;
        SelectToolState().PickedContour = contour;
        ToolModeState().ToolSubState = SelectDrag;
        SetStatusPaneTextId(DragPrompt);
        Cpoint_type anchor;
        contour->GetAnchor(anchor, Design().BaseSizeIndex, 0);
        ClearToolPreview(1);
        StartToolPathAtWorld(anchor.x, anchor.y);
        return;
    }
}

// Ends the drag that chose the part. On an internal contour the point nearest the release extends
// the selection; an outline run is finished by FinishSelectionDrag.
void ReleasePart(int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (CspContour* contour = PickedContourOf(piece)) {
        const Cpoint_type w = WorldOf(x, y);
        int best = -1;
        // The snap distance is turned from pixels into board units, to be comparable with the
        // distances below. A release farther from the contour's points leaves the selection as it
        // was.
        double bestDistance = PixelsAlongX(SnapPixels());
        for (int i = 0; i < contour->GetPointCount(); ++i) {
            const Cpoint_type p = contour->GetPointAtSize(i, Design().BaseSizeIndex);
            if (const double d = std::hypot(p.x - w.x, p.y - w.y); d <= bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        // best counts from 0 and selections from 1. Releasing on the point already selected keeps
        // the single point.
        if (best >= 0 && best + 1 != contour->GetSelection())
            contour->SetSelection(best + 1, true);
        platform::Window::ReleaseCapture();
        ClearToolPreview(0);
    } else {
        FinishSelectionDrag(x, y);
    }
    ToolModeState().ToolSubState = WaitHandle;
    SetStatusPaneTextId(HandlePrompt);
}

// Accepts only a handle inside the chosen run. Another press returns early and leaves the step at
// WaitHandle, so the user can try again.
void PressHandle(int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    MovePointState().PickedPiece = piece;
    const int base = Design().BaseSizeIndex;
    const Cpoint_type w = WorldOf(x, y);
    if (CspContour* contour = PickedContourOf(piece)) {
        Cpoint_type out;
        int number = 0;
        contour->HitTestPoint(out, base, w, number);
        if (number < 1 || !contour->IsPointSelected(number))
            return;
        ClearToolPreview(1);
        ToolDispatchState().ToolPath = LivePath(contour->CreateOutline(base));
        MovePointState().PickedPointOffset = number - 1;
        ContourRun(*contour, MovePointState().RangeStartOffset, MovePointState().RangeEndOffset);
    } else {
        int size = 0;
        double distance = 0;
        CContourPoint* p = piece->FindPointNear(w.x, w.y, size, nullptr, distance, 0, -1, 0, 0, nullptr, 0);
        CContourPoint* first = piece->GetMarkedPointA();
        CContourPoint* last = piece->GetMarkedPointB();
        if (!p || !first || !last)
            return;
        const int n = piece->GetPointCount();
        const int offset = CountStepsTo(p, first, piece->GetNextPoint(last), *piece);
        // When the run is the whole outline, the point after last is first itself, so a negative
        // count does not rule the handle out.
        if (offset < 0 && !(first == piece->GetNextPoint(last)))
            return;
        PickResults().PickedSize = size;
        PickResults().PickedPoint = p;
        ClearToolPreview(1);
        // Adding n before the remainder handles a run across the outline's start: with n 10, first
        // 8 and last 1, the run has 4 points.
        const int runCount = (last->GetIndex() - first->GetIndex() + n) % n + 1;
        if (runCount >= n) {
            ToolDispatchState().ToolPath = RubberBand(*piece, first, first, PickResults().PickedSize);
            MovePointState().RangeStartOffset = 0;
            MovePointState().RangeEndOffset = -1;
            MovePointState().PickedPointOffset = (p->GetIndex() - first->GetIndex() + n) % n;
        } else {
            // The band includes the fixed neighbour on each side. For that run of 4 it goes from
            // point 7 to point 2, with the moving points at offsets 1 to 4 and the end at 5;
            // handle 9 gets offset (9 - 7 + 10) % 10 = 2.
            CContourPoint* before = piece->GetPrevPoint(first);
            ToolDispatchState().ToolPath =
                RubberBand(*piece, before, piece->GetNextPoint(last), PickResults().PickedSize);
            MovePointState().RangeStartOffset = 0;
            MovePointState().RangeEndOffset = runCount + 1;
            MovePointState().PickedPointOffset = (p->GetIndex() - before->GetIndex() + n) % n;
        }
        double px = 0, py = 0;
        p->GetXYAtSize(PickResults().PickedSize, &px, &py);
        SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(px),
                              BoardViewState().ViewTransform.WorldToDeviceY(py));
        if (BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->SetCapture();
    }
    SetStatusPaneTextId(TurnPrompt);
    ToolModeState().ToolSubState = Turning;
    MovePointState().FirstMoveHint = 1;
}

// Turns the rubber band's moving points (and the dragged outlines of a whole turn) so
// that the handle points at the mouse.
void TurnPreview(int x, int y)
{
    if (!ToolDispatchState().ToolPath || ToolDispatchState().ToolPath->GetCount() == 0)
        return;
    const int n = ToolDispatchState().ToolPath->GetCount();
    const int handle = CContourPath::Wrap(MovePointState().PickedPointOffset, n);
    // The handle is read from the path, which earlier moves have already turned, so the angle is
    // just the step since the last move. With the handle at 30 degrees, a mouse at 50 turns by 20,
    // and a next one at 55 by 5.
    const Cpoint_type h(ToolDispatchState().ToolPath->GetX(handle),
                        ToolDispatchState().ToolPath->GetY(handle));
    const double angle = TurnAngle(RotateSegmentState().RotationCentre, h, WorldOf(x, y));
    if (angle == 0.0)
        return;
    auto turn = [&](CContourPath& path, int first, int last) {
        path.DrawWholeLive();
        for (int i = first; i <= last; ++i) {
            const Cpoint_type p =
                RotatePointAbout(angle, RotateSegmentState().RotationCentre.x,
                                 RotateSegmentState().RotationCentre.y, path.GetX(i), path.GetY(i));
            path.SetXY(p.x, p.y, i);
        }
        path.DropCurvePieces();
        path.DrawWholeLive();
    };
    // StartWhole marks a full turn with 0 and -1, ContourRun with -1 and -1; both are caught here.
    const bool all = MovePointState().RangeEndOffset < 0 && MovePointState().RangeStartOffset <= 0;
    if (all) {
        turn(*ToolDispatchState().ToolPath, 0, n - 1);
    } else {
        // The offsets name the fixed neighbours, so the turn covers what lies between them: 0 and
        // 5 turn points 1 to 4. An open run from the first point has -1 and so starts at 0.
        const int first = MovePointState().RangeStartOffset + 1,
                  last = std::min(MovePointState().RangeEndOffset, n) - 1;
        if (first <= last)
            turn(*ToolDispatchState().ToolPath, first, last);
    }
    if (ToolModeState().ToolSubState == TurningWhole)
        for (CContourPath* path : PieceToolState().DragOutlineList)
            turn(*path, 0, path->GetCount() - 1);
}

// The angle dialog with the chord the handle travels about the centre; false when
// cancelled.
bool AskTurnAngle(const Cpoint_type& handle, double& degrees)
{
    // degrees goes in as the proposed angle and is overwritten only on OK.
    CAngleChordDlg dialog(RotateSegmentState().RotationCentre.x, RotateSegmentState().RotationCentre.y,
                          handle.x, handle.y, nullptr, LoadResText(AngleCaption, "Rotate"), degrees);
    if (dialog.DoModal() != platform::IDOK)
        return false;
    degrees = dialog.Angle();
    return true;
}

void ApplyContourTurn(Celement& piece, CspContour& contour, double angle)
{
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(RotateStepName, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    contour.Invalidate();
    // A whole turn may arrive as 0 and -1, so RotateRun gets the plain pair -1, -1 instead of the
    // stored offsets.
    if (MovePointState().RangeEndOffset < 0)
        contour.RotateRun(angle, RotateSegmentState().RotationCentre.x, RotateSegmentState().RotationCentre.y,
                          -1, -1);
    else
        contour.RotateRun(angle, RotateSegmentState().RotationCentre.x, RotateSegmentState().RotationCentre.y,
                          MovePointState().RangeStartOffset, MovePointState().RangeEndOffset);
    contour.InvalidateCaches();
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
    Design().DocumentModified = 1;
    piece.Recalc(-1, 1, 0);
}

// Needs both marked points set, which Drop checks beforehand. The piece is saved before the
// rotation so that undo gets the old shape. whole tells a turn begun by StartWhole from a run,
// which may itself cover the entire outline.
void ApplyPieceTurn(Celement& piece, double angle, bool whole)
{
    CUndoManager* undo = GetUndoManager();
    const int index = PieceIndexOf(&piece);
    undo->BeginStep(RotateStepName, 1);
    undo->SavePiece(index, 0);
    piece.Recalc(-1, 0, 0);
    CContourPoint* first = piece.GetMarkedPointA();
    CContourPoint* last = piece.GetMarkedPointB();
    const int n = piece.GetPointCount();
    const bool wholeRun = (last->GetIndex() - first->GetIndex() + n) % n + 1 >= n;
    // While the graded nest is shown, its sizes turn along with the piece.
    const bool nested = (GetDisplayModeFlags() & 3) == 3;
    if (nested)
        piece.GetNestData().angle += angle;
    piece.Rotate(angle, RotateSegmentState().RotationCentre.x, RotateSegmentState().RotationCentre.y, first,
                 last, -1, whole ? 1 : 0, whole ? 0 : 1);
    // Grid snapping is left out while the nest is shown.
    if (!nested && IsSnapGridActive())
        SnapPieceToGrid(index);
    // A run that leaves some points behind changes the outline's shape, so the seam is rebuilt; a
    // turn of every point keeps it.
    if (!wholeRun)
        ReseamAfterEdit(piece);
    if (!whole)
        RebuildPieceGroup(index, 0);
    undo->EndStep();
    piece.Recalc(-1, 1, 0);
    Design().DocumentModified = 1;
    NoteDesignChanged(kDesignGradedNestChanged);
    EndWalkPairingOnTurn(piece);
}

// Ends the gesture for both kinds of turn. The previews go before the dialog opens, and the
// tidying at the end runs whether the user accepts or cancels.
void Drop(unsigned flags, int x, int y)
{
    const bool whole = ToolModeState().ToolSubState == TurningWhole;
    Celement* piece = MovePointState().PickedPiece;
    CspContour* contour = PickedContourOf(piece);
    // The handle first: the snap below publishes its own pick in PickedPoint.
    Cpoint_type h;
    if (contour)
        h = contour->GetPointAtSize(MovePointState().PickedPointOffset, Design().BaseSizeIndex);
    else if (PickResults().PickedPoint)
        PickResults().PickedPoint->GetXYAtSize(PickResults().PickedSize, &h.x, &h.y);
    Cpoint_type drop = WorldOf(x, y);
    const bool snapped = SnapClickPoint(flags, drop.x, drop.y) != 0;
    // Here the handle comes from the piece itself, not the turned preview, so this is the full
    // turn from the old position.
    const double proposed = TurnAngle(RotateSegmentState().RotationCentre, h, drop);
    platform::Window::ReleaseCapture();
    ClearToolPreview(1);
    ClearDragOutlines();
    SetStatusPaneTextId(DialogPrompt);
    const bool canAsk = contour || (piece && piece->GetMarkedPointA() && piece->GetMarkedPointB());
    const double proposedDegrees = proposed * 180.0 / std::numbers::pi;
    double degrees = proposedDegrees;
    if (canAsk && piece && AskTurnAngle(h, degrees)) {
        // The dialog shows the angle within half a turn either way and to a tenth.
        double angle = degrees;
        // A snapped drop keeps its exact angle if the user left the rounded value alone: 33.37
        // shown as 33.4 differs by 0.03 and turns by 33.37. The difference is folded into half
        // turns first, so 350 shown as -10 also matches.
        if (std::fabs(AngleIntoHalfTurns(degrees - proposedDegrees)) < 0.1 && snapped)
            angle = proposedDegrees;
        if (angle < 0)
            angle += 360.0;
        // An angle within the tolerance of 0 or 360 changes nothing, so no undo step is made.
        if (std::fabs(angle) > Design().Tolerance && std::fabs(angle - 360.0) > Design().Tolerance) {
            // The old value is put back afterwards, so the setting holds just for this edit.
            const int keep = KeepRuleLinks();
            KeepRuleLinks() = 1;
            const double radians = angle * std::numbers::pi / 180.0;
            if (contour)
                ApplyContourTurn(*piece, *contour, radians);
            else
                ApplyPieceTurn(*piece, radians, whole);
            KeepRuleLinks() = keep;
        }
    }
    if (contour) {
        contour->SetSelection(-2, false);
        piece->Recalc(-1, 1, 0);
        SelectToolState().PickedContour = nullptr;
    } else if (piece && PieceIndexOf(piece) >= 0) {
        // The index test makes sure the piece is still in the piece array before its points are
        // deselected.
        DeselectAllContourPoints(0, piece);
    }
    SetStatusPaneTextId(CentrePrompt);
    ClearToolPreview(0);
    // A whole turn is a single action and gives the previous tool back. After a run the centre and
    // its marker stay, and the next part can be turned about the same point.
    if (whole) {
        ClearPointMarkers();
        ToolModeState().ToolSubState = 0;
        RestoreToolMode();
        MovePointState().PickedPiece = nullptr;
    } else {
        ToolModeState().ToolSubState = WaitPart;
    }
}

}  // namespace

// Gives the turn in radians from 0 up to but not including a full turn: from 90 degrees to 0 is
// -90, returned as 270. It is 0 when either point lies on the centre, where no direction exists.
// The second loop also catches a tiny negative angle that rounds to a full turn when TwoPi is
// added.
double TurnAngle(const Cpoint_type& centre, const Cpoint_type& from, const Cpoint_type& to)
{
    const double ax = from.x - centre.x, ay = from.y - centre.y, bx = to.x - centre.x, by = to.y - centre.y;
    if (std::hypot(ax, ay) == 0.0 || std::hypot(bx, by) == 0.0)
        return 0.0;
    double a = std::atan2(by, bx) - std::atan2(ay, ax);
    while (a < 0)
        a += TwoPi;
    while (a >= TwoPi)
        a -= TwoPi;
    return a;
}

void RotateSegmentTool(unsigned flags, int x, int y, int kind)
{
    switch (ToolModeState().ToolSubState) {
    case 0: PressCentre(flags, x, y, kind); break;
    case WaitPart: PressPart(flags, x, y); break;
    case WaitHandle: PressHandle(x, y); break;
    case Turning:
    case TurningWhole: Drop(flags, x, y); break;
    // SelectDrag lands here: that step is ended by the release handler, not by a press.
    default: break;
    }
}

void InstallRotateSegmentTool()
{
    ToolHandlers().click[ToolModeRotateSegment] = [](unsigned flags, int x, int y, int finish) {
        RotateSegmentTool(flags, x, y, finish);
    };
    // Handlers are chained by step number, and other tools may use the same numbers, so each one
    // checks the tool mode first.
    for (int step : {Turning, TurningWhole})
        ChainBoardMove(step, [](unsigned, int x, int y) {
            if (ToolModeState().ToolMode != ToolModeRotateSegment)
                return;
            if (MovePointState().FirstMoveHint) {
                // The prompt is set on the first move only, then the flag is cleared.
                SetStatusPaneTextId(TurnPrompt);
                MovePointState().FirstMoveHint = 0;
            }
            TurnPreview(x, y);
        });
    ChainBoardRelease(SelectDrag, [](unsigned, int x, int y) {
        if (ToolModeState().ToolMode == ToolModeRotateSegment)
            ReleasePart(x, y);
    });
    // Cancelling also drops the picked contour and piece, so that a later turn does not start from
    // old pointers.
    ChainCancelStep([] {
        if (ToolModeState().ToolMode != ToolModeRotateSegment)
            return;
        ClearDragOutlines();
        ClearPointMarkers();
        SelectToolState().PickedContour = nullptr;
        MovePointState().PickedPiece = nullptr;
    });
}
