/*
 * Shifts a run of points on a piece's outline, or on one of its internal contours, by one
 * displacement, over a series of presses. ToolSubState decides which handler takes a press:
 * FirstPress chooses the start, the shared EndRangePick the end, HandlePress grabs a point of the
 * run and Drop commits the move. Shift at the first press can skip the middle steps and start the
 * drag at once. PickedContour tells the internal path from the outline path, so it is cleared at
 * the first press and when a drop ends. Between presses the run is kept in MovePointState as step
 * counts from an anchor.
 */
#include "patrona/edittools/MoveParallelTool.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/MoveProportionalTool.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

constexpr unsigned MoveStepName = 60041;
// These three are values of ToolSubState, which is 0 while no run is being chosen. Dragging is
// also the index of the mouse-move handler installed below.
constexpr int RunStartChosen = 45;
constexpr int WaitingForHandle = 24;
constexpr int Dragging = 22;
constexpr int FirstEndPrompt = 28796;
constexpr int DragHint = 28833;
constexpr int ToolPrompt = 28787;
constexpr int DialogPrompt = 60248;
constexpr int DialogCaption = 28794;
constexpr uint32_t OutlineAllPoints = 0x800000;
// Tested with a plain "and", so either of the two bits is enough for outline points to be picked;
// the same goes for the contour mask.
constexpr uint32_t OutlinePointsShown = 0x800000 | 0x1000000;
constexpr uint32_t ContourPointsShown = 0x10000000 | 0x20000000;

// The Move Parallel tool's state: the drop values of a run on an internal contour
// (0-based; -1 or the count: open).
struct CMoveParallelState {
    // Absolute indices for MoveContourParallel, set at the handle press and read at the drop. The
    // offsets in MovePointState describe the same run but count from its anchor and serve the
    // rubber band, so the two sets are not interchangeable.
    int dropStart = 0, dropEnd = 0, dropInnerStart = 0, dropInnerEnd = 0;
};
CMoveParallelState& MoveParallelState()
{
    static CMoveParallelState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, MoveParallelState);

// The handle press on an internal contour's run: anchors and inner points, the rubber band.
void StartInternalDrag(CspContour& c, const CContourRun& run)
{
    const Ccont& points = c.Contour();
    const int n = points.GetPointCount();
    // The run comes in with 1-based numbers, hence the "- 1" on each index below. If both ends are
    // open, the end values become -1 like the start values; if only the end is open, b and i2 keep
    // their own numbers.
    const bool bothOpen = run.whole || (run.openStart && run.openEnd);
    MoveParallelState().dropStart = run.openStart ? -1 : run.a - 1;
    MoveParallelState().dropEnd = bothOpen ? -1 : run.b - 1;
    MoveParallelState().dropInnerStart = run.openStart ? -1 : run.i1 - 1;
    MoveParallelState().dropInnerEnd = bothOpen ? -1 : run.i2 - 1;
    // A run on a closed contour may pass the last point, which makes the plain difference
    // negative. With 10 points, a = 9 and b = 3 the difference is -6, and adding 10 gives the 4
    // steps from 9 to 3.
    auto wrap = [n](int v) { return v < 0 ? v + n : v; };
    MovePointState().RangeStartOffset = run.openStart ? -1 : 0;
    MovePointState().RangeEndOffset = bothOpen ? -1 : wrap(run.b - run.a);
    MovePointState().PickedPointOffset = wrap(run.k - run.a);
    MovePointState().InnerStartOffset = run.openStart ? -1 : wrap(run.i1 - run.a);
    MovePointState().InnerEndOffset = bothOpen ? -1 : wrap(run.i2 - run.a);
    const int base = Design().BaseSizeIndex;
    ClearToolPreview(1);
    // The clamp keeps the index at n - 1 or below when b lies past the last point. The band is
    // built at the base size, which is why PickedSize is set to it: Drop measures the handle at
    // that size.
    ToolDispatchState().ToolPath =
        RubberBand(points, points.GetPointAt(run.a - 1), points.GetPointAt(std::min(run.b, n) - 1), base);
    PickResults().PickedSize = base;
    PickResults().PickedPoint = points.GetPointAt(run.k - 1);
    ToolModeState().ToolSubState = Dragging;
}

void InternalHandlePress(CspContour& c, int x, int y)
{
    CContourRun run;
    if (FindContourRun(c, x, y, run))
        StartInternalDrag(c, run);
}

// Shift on an internal contour's single selected point: the run from the grade point
// before it to the grade point after it, taken at once with the point as handle.
void TakeInternalRunAtOnce(CspContour& c)
{
    const Ccont& points = c.Contour();
    const int n = points.GetPointCount();
    const int k = c.GetSelection();
    int grades = 0;
    for (int i = 0; i < n; ++i)
        grades += points.GetPointAt(i)->IsGradePoint() != 0;
    // GetSelection is used as a 1-based number here. With fewer than two grade points there is no
    // run to bound, and nothing is taken.
    if (k < 1 || k > n || grades < 2)
        return;
    const bool closed = points.IsClosed() != 0;
    auto grade = [&](int number) { return points.GetPointAt(number - 1)->IsGradePoint() != 0; };
    // Walks from the point to the next grade point one way; an open contour stops at its end.
    auto walk = [&](int step) {
        // The walk starts beside the point, so a selected grade point does not end it. At most n
        // steps are made, and on an open contour with no grade point that way the end point is
        // returned, which is the point itself if it is already the end.
        int at = k;
        for (int i = 0; i < n; ++i) {
            int next = at + step;
            if (next < 1 || next > n) {
                if (!closed)
                    break;
                next = next < 1 ? n : 1;
            }
            at = next;
            if (at == k || grade(at))
                break;
        }
        return at;
    };
    // With 6 points, grade points 1 and 4 and the selection on 1, the walk back goes 6, 5, 4 and
    // the walk forward 2, 3, 4. Both give 4, so a closed contour is taken whole.
    const int s = walk(-1), e = walk(1);
    // A closed contour whose walk comes round to the point is taken whole.
    const bool whole = closed && (s == k || e == k || s == e);
    CContourRun run;
    ContourRunAnchors(c, k, s, e, true, whole, run);
    StartInternalDrag(c, run);
}

// Decides whether a run may be held by its direct neighbours or has to reach out to grade points.
bool AllPointsShown() { return (Design().ShowModePiece & OutlineAllPoints) != 0; }

// The press on the handle H of the run (or the Shift press that took the run at once):
// anchors beyond the run, the rubber band from anchor to anchor, the drag starts.
void StartDrag(Celement& piece, CContourPoint* h)
{
    CContourPoint* first = piece.GetMarkedPointA();
    CContourPoint* last = piece.GetMarkedPointB();
    // A single marked point grows to the points strictly between the grade points round the
    // handle. With grade points 5 and 13 and the handle on 8 the run becomes 6 to 12, leaving the
    // grade points outside it as anchors.
    if (first == last && AllPointsShown()) {
        if (BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->SetCapture();
        CContourPoint* before = piece.PrevGradePoint(h);
        CContourPoint* after = piece.NextGradePoint(h);
        first = before ? piece.GetNextPoint(before) : first;
        last = after ? piece.GetPrevPoint(after) : last;
        SelectContourPointRange(first, last);
    }
    // A run over the whole outline has nothing to follow it.
    if (piece.GetNextPoint(last) == first)
        return;
    CContourPoint* i1 = piece.GetPrevPoint(first);
    CContourPoint* i2 = piece.GetNextPoint(last);
    CContourPoint *a = i1, *b = i2;
    // When only some points are shown, the anchors move outward to the nearest grade points. Each
    // walk stops if it meets the other anchor; should they meet, the direct neighbours stay the
    // anchors.
    if (!AllPointsShown()) {
        CContourPoint *wa = a, *wb = b;
        while (wa != wb && !wa->IsGradePoint())
            wa = piece.GetPrevPoint(wa);
        while (wb != wa && !wb->IsGradePoint())
            wb = piece.GetNextPoint(wb);
        if (wa != wb) {
            a = wa;
            b = wb;
        }
    }
    // The marked range now covers everything between the anchors, not just the run, and Drop has
    // to work its way back. With a run of 8 to 10 and grade points 5 and 13, i1 is 7, i2 is 11 and
    // the marked range is 6 to 12.
    SelectContourPointRange(piece.GetNextPoint(a), piece.GetPrevPoint(b));
    ClearToolPreview(1);
    ToolDispatchState().ToolPath = RubberBand(piece, a, b, PickResults().PickedSize);
    SetStatusPaneTextId(DragHint);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    MovePointState().PickedPiece = &piece;
    PickResults().PickedPoint = h;
    // On the outline this holds the handle's steps from anchor a, whereas on an internal contour
    // the same field marks the start of the run and PickedPointOffset holds the handle.
    MovePointState().RangeStartOffset = CountStepsTo(h, a, nullptr, piece);
    MovePointState().RangeEndOffset = CountStepsTo(b, a, nullptr, piece);
    MovePointState().InnerStartOffset = CountStepsTo(i1, a, nullptr, piece);
    MovePointState().InnerEndOffset = CountStepsTo(i2, a, nullptr, piece);
    ToolModeState().ToolSubState = Dragging;
}

void FirstPress(unsigned flags, int x, int y)
{
    SelectToolState().PickedContour = nullptr;
    const int picked = SelectAtPoint(0, 0, x, y, 1, 1, 1, 1, 1);
    Celement* piece = GetCurrentPiece();
    if (!picked) {
        // No outline point: a run on the internal contour with a selection.
        SelectToolState().PickedContour = nullptr;
        platform::Window::ReleaseCapture();
        ClearToolPreview(0);
        // Without an outline point the press can still start a run on an internal contour,
        // provided the piece is no template and contour points are shown.
        if (piece && !piece->IsTemplate() && (Design().ShowModePiece & ContourPointsShown)) {
            MoveProportionalState().PieceRangePick = 0;
            MovePointState().PickedPiece = piece;
            if (CspContour* contour = StartContourRunPick(*piece); contour && (flags & platform::MK_SHIFT))
                TakeInternalRunAtOnce(*contour);
        }
        return;
    }
    if (!piece || piece->IsTemplate() || !(Design().ShowModePiece & OutlinePointsShown)) {
        platform::Window::ReleaseCapture();
        ClearToolPreview(0);
        return;
    }
    MoveProportionalState().PieceRangePick = 0;
    ToolModeState().ToolSubState = RunStartChosen;
    if (!(flags & platform::MK_SHIFT)) {
        SetStatusPaneTextId(FirstEndPrompt);
        return;
    }
    // Shift: the run between the grade points round the pressed point.
    FinishSelectionDrag(x, y);
    CContourPoint* h = piece->GetMarkedPointA();
    if (!h) {
        ToolModeState().ToolSubState = 0;
        return;
    }
    CContourPoint* before = piece->PrevGradePoint(h);
    CContourPoint* after = piece->NextGradePoint(h);
    CContourPoint* first = before ? before : h;
    CContourPoint* last = after ? after : h;
    // Both ends coincide when the outline has a single grade point. With points 1 to 20 and the
    // only grade point at 5, the run becomes 6 to 4, passing through 20 and 1.
    if (first == last && AllPointsShown()) {
        first = piece->GetNextPoint(first);
        last = piece->GetPrevPoint(last);
    }
    ToolModeState().ToolSubState = WaitingForHandle;
    if (first == last || piece->GetNextPoint(last) == first) {
        ToolModeState().ToolSubState = 0;
        return;
    }
    SelectContourPointRange(first, last);
    StartDrag(*piece, h);
    // Puts the cursor on the handle, so the drag starts from the point and not from where the
    // press landed.
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(h->GetX()),
                          BoardViewState().ViewTransform.WorldToDeviceY(h->GetY()));
}

void HandlePress(int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    MovePointState().PickedPiece = piece;
    // Once a contour is picked the outline is not searched, even if the press finds no run on that
    // contour.
    if (SelectToolState().PickedContour) {
        if (CspContour* contour = PickedContourOf(piece))
            InternalHandlePress(*contour, x, y);
        return;
    }
    double distance = 0;
    CContourPoint* h = piece->FindPointNear(
        BoardViewState().ViewTransform.DeviceToWorldX(x), BoardViewState().ViewTransform.DeviceToWorldY(y),
        PickResults().PickedSize, nullptr, distance, 0, -1, 0, 0, nullptr, 0);
    // A press away from the run changes no state, and the next press is again tried as a handle.
    if (h && IsPointInRun(*piece, h))
        StartDrag(*piece, h);
}

void Drop(unsigned flags, int x, int y)
{
    Celement* piece = GetCurrentPiece();
    CContourPoint* h = PickResults().PickedPoint;
    // Each way out of the drop ends here, so that the next press starts from sub-state 0 with no
    // piece or contour left over.
    auto end = [] {
        SelectToolState().PickedContour = nullptr;
        ClearToolPreview(0);
        ToolModeState().ToolSubState = 0;
        MovePointState().PickedPiece = nullptr;
    };
    CspContour* contour = PickedContourOf(piece);
    // PickedPoint is a plain pointer kept since the handle press, so it must still belong to the
    // piece or contour before it is read.
    const bool known =
        piece && (contour ? ContourHasPoint(contour->Contour(), h) : ContourHasPoint(*piece, h));
    if (!piece || !h || piece->IsTemplate() || !known) {
        end();
        return;
    }
    SetStatusPaneTextId(ToolPrompt);
    double rx = 0, ry = 0;
    h->GetXYAtSize(PickResults().PickedSize, &rx, &ry);
    double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
           wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    bool snapped = false;
    // Snaps are tried from the most exact to the least: point, intersection, line. Ctrl turns off
    // the point snap alone.
    if (!(flags & platform::MK_CONTROL)) {
        Cpoint_type at(wx, wy);
        int size = 0;
        snapped = SnapToPiecePoint(wx, wy, &at, 0xFF, &size, 0) != 0;
        if (snapped)
            wx = at.x, wy = at.y;
    }
    if (!snapped && PieceSnapSettings().SnapToContoursIntersections)
        snapped = SnapToContourIntersections(wx, wy, SnapTolerance(), 0, -1, nullptr, 0, 1) != 0;
    if (!snapped && PieceSnapSettings().SnapToContoursLines) {
        int pieceIndex = -1, segment = -1;
        Cspecial_list* element = nullptr;
        snapped = SnapToContourLines(wx, wy, SnapTolerance(), &pieceIndex, &segment, &element, 0, 0, 1) != 0;
    }
    double dx = wx - rx, dy = wy - ry;
    const bool forced = AltHeld();
    platform::Window::ReleaseCapture();
    double ax = dx, ay = dy;
    if (forced || !PlacementSwitches().SkipCoordinateDialog) {
        SetStatusPaneTextId(DialogPrompt);
        if (MovePointHooks().CoordinateDialog &&
            MovePointHooks().CoordinateDialog(ax, ay, DialogCaption, nullptr) != 1) {
            end();
            return;
        }
    }
    const double tolerance = Design().Tolerance;
    // A snapped displacement survives small differences in the dialog's values. With a tolerance
    // of 0.01 and a snapped dx of 12.3456, a returned 12.35 is only 0.0044 off and the exact value
    // stays; 12.5 replaces both axes.
    if (!snapped || std::fabs(ax - dx) > tolerance || std::fabs(ay - dy) > tolerance)
        dx = ax, dy = ay;
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    // The step opens after the last point where the user can cancel, so a cancelled drop leaves no
    // undo step. Both branches below must close it themselves.
    undo->BeginStep(MoveStepName, 1);
    undo->SavePiece(index, 0);
    if (contour) {
        Ccont& points = contour->Contour();
        // Notch parameters are stored before the points move and the notches placed again after
        // the paths are invalidated, since they depend on the shape of the contour.
        bool notches = false;
        for (int k = 0; k < points.GetPointCount() && !notches; ++k)
            notches = points.GetPointAt(k)->GetNotches().GetSize() > 0;
        if (notches)
            StoreNotchParameters(points, nullptr, nullptr);
        MoveContourParallel(*contour, MoveParallelState().dropStart, MoveParallelState().dropEnd, dx, dy,
                            MoveParallelState().dropInnerStart, MoveParallelState().dropInnerEnd);
        points.InvalidatePaths();
        if (notches)
            PlaceNotchesPerSize(points, nullptr, nullptr);
        if (!contour->IsClockwise())
            contour->AdjustAfterMirror();
        SelectToolState().PickedContour = nullptr;
        piece->Recalc(-1, 0, 0);
        piece->Recalc(-1, 1, 0);
        SetStatusPaneTextId(ToolPrompt);
        Design().DocumentModified = 1;
        RebuildPieceGroup(index, h->GetId());
        undo->EndStep();
        end();
        return;
    }
    CContourPoint* first = piece->GetMarkedPointA();
    CContourPoint* last = piece->GetMarkedPointB();
    // Finds the run again inside the marked range. For a run of 8 to 10 marked as 6 to 12, i1 is 2
    // steps from the anchor, so the start goes from 6 to 8; b lies 8 and i2 6 steps away, so the
    // end goes from 12 back to 10.
    CContourPoint* runStart = first;
    for (int k = 0; k < MovePointState().InnerStartOffset; ++k)
        runStart = piece->GetNextPoint(runStart);
    CContourPoint* runEnd = last;
    for (int k = 0; k < MovePointState().RangeEndOffset - MovePointState().InnerEndOffset; ++k)
        runEnd = piece->GetPrevPoint(runEnd);
    piece->Recalc(-1, 0, 0);
    CContourPoint *from = nullptr, *to = nullptr;
    const bool notches = FindNotchRange(*piece, first, last, from, to);
    if (notches)
        StoreNotchParameters(*piece, from, to);
    // The run shifts rigidly, the points on either side by their offset from the anchor
    // chord; each point carries its notches, axes and darts along.
    piece->DragRangeProportionally(first, last, dx, dy, runStart, runEnd, 0);
    // Intermediate points are graded from the moved ones before the paths are dropped and the
    // notches placed, so the notches land on the final outline.
    GradeIntermediatePoints(*piece, 1);
    piece->InvalidatePaths();
    if (notches)
        PlaceNotchesPerSize(*piece, from, to);
    piece->EnsureClockwise(0);
    ReseamAfterEdit(*piece);
    piece->Recalc(-1, 1, 0);
    SetStatusPaneTextId(ToolPrompt);
    NoteDesignChanged(kDesignGradedNestChanged);
    Design().DocumentModified = 1;
    RebuildPieceGroup(index, h->GetId());
    undo->EndStep();
    end();
}

}  // namespace

void MoveParallelTool(unsigned flags, int x, int y, int /*kind*/)
{
    switch (ToolModeState().ToolSubState) {
    case 0: FirstPress(flags, x, y); break;
    case RunStartChosen: EndRangePick(flags, x, y, SnapTolerance()); break;
    case WaitingForHandle: HandlePress(x, y); break;
    case Dragging: Drop(flags, x, y); break;
    default: break;
    }
}

void InstallMoveParallelTool()
{
    // Calls that finish a click are ignored; acting on them would let one click advance the tool
    // twice.
    ToolHandlers().click[ToolModeMoveParallel] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            MoveParallelTool(flags, x, y, 0);
    };
    // The slot belongs to a sub-state number and not to a tool, hence the check of the tool mode.
    // Without a rubber band there is nothing to move.
    BoardMouseHooks().move[Dragging] = [](unsigned, int x, int y) {
        if (ToolModeState().ToolMode != ToolModeMoveParallel || !ToolDispatchState().ToolPath)
            return;
        // A run of an internal contour may be open at its ends: its handle alone follows.
        if (SelectToolState().PickedContour)
            ToolDispatchState().ToolPath->MovePointDevice(x, y, MovePointState().PickedPointOffset, 0);
        else
            ToolDispatchState().ToolPath->MoveSpan(
                x, y, MovePointState().RangeStartOffset, MovePointState().InnerStartOffset,
                MovePointState().InnerEndOffset, 0, 0, MovePointState().RangeEndOffset, 0);
    };
}
