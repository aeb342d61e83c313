/*
 * Moves a point of a piece outline or of an internal contour with two presses: the first selects
 * or inserts the point and starts a rubber-band path, the second works out the displacement,
 * applies it and regrades the neighbours. When plain points are hidden, the drag covers the run
 * between two grade points and the points of the run follow the picked one. ToolSubState carries
 * control from press to press, while MovePointState, PickResults and SelectToolState carry the
 * picked piece, point, size and contour. The undo step opened by the first press stays open until
 * the drop ends or cancels it, so both halves must run in that order. The finishing functions take
 * their input from that shared state, so a caller must fill it first.
 */
#include "patrona/edittools/MovePointTool.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

constexpr unsigned MoveStepName = 60044;
// These two ToolSubState values also index BoardMouseHooks().move, so the drag handlers registered
// at the end must use the same numbers as the presses that set them.
constexpr int SingleDrag = 3;
constexpr int RangeDrag = 6;
constexpr int UndoCommand = 8212;
constexpr int MovePointPrompt = 28769;
constexpr int RangeHint = 28833;
constexpr int RangeDialogPrompt = 60228;
constexpr int GradeCaption = 28797;
constexpr int MoveCaption = 58533;
constexpr int RangeCaption = 28792;
// Bits of ShowModePiece. Either outline bit makes outline points movable, but only the all-points
// bits let a plain point move without its plain neighbours following.
constexpr uint32_t OutlineGradePoints = 0x1000000;
constexpr uint32_t OutlineAllPoints = 0x800000;
constexpr uint32_t ContourPointsShown = 0x10000000 | 0x20000000;
constexpr uint32_t ContourAllPoints = 0x10000000;

CMovePointHooks& Hooks()
{
    // A static inside the function exists from the first call on, so hooks can be registered
    // during start-up whatever the order of initialisation.
    static CMovePointHooks hooks;
    return hooks;
}

uint32_t Show() { return Design().ShowModePiece; }
bool OutlinePointsShown() { return (Show() & (OutlineGradePoints | OutlineAllPoints)) != 0; }
// The drop position of a point: the press snapped onto a point of a piece (unless Ctrl;
// the selected points of the current piece are no targets), else onto an intersection,
// else onto a line. includeCurrent keeps the current piece's outline a line target.
bool SnapDrop(unsigned flags, double& x, double& y, int includeCurrent, int pointMode = 4)
{
    // PickedSize belongs to the first press: the displacement is measured and graded at that size,
    // so the snap search must not leave another one behind.
    const int keptSize = PickResults().PickedSize;
    bool snapped = false;
    // Ctrl switches off snapping to points only. Intersections and lines are still tried below if
    // their settings are on.
    if (!(flags & platform::MK_CONTROL)) {
        Cpoint_type position(x, y);
        int size = 0;
        if (SnapToPiecePoint(x, y, &position, 0xFF, &size, pointMode)) {
            x = position.x;
            y = position.y;
            snapped = true;
        }
    }
    PickResults().PickedSize = keptSize;
    const double tolerance = SnapTolerance();
    // Intersections come before lines because an intersection also lies on a line, and a line hit
    // taken first would hide it.
    if (!snapped && PieceSnapSettings().SnapToContoursIntersections)
        snapped = SnapToContourIntersections(x, y, tolerance, 0, -1, nullptr, 1, includeCurrent) != 0;
    if (!snapped && PieceSnapSettings().SnapToContoursLines) {
        int piece = -1, segment = -1;
        Cspecial_list* element = nullptr;
        snapped = SnapToContourLines(x, y, tolerance, &piece, &segment, &element, 0, 1, includeCurrent) != 0;
    }
    return snapped;
}

// The coordinate dialog when Alt forces it or the skip setting is off: false when it was
// cancelled.
bool AskDisplacement(double& dx, double& dy, int captionId, bool forced)
{
    // Returning true leaves dx and dy as they came in, so the move goes on with the displacement
    // of the drop itself. The same holds when no dialog is installed.
    if (!forced && PlacementSwitches().SkipCoordinateDialog)
        return true;
    if (!Hooks().CoordinateDialog)
        return true;
    // The point moved lies within the current piece's reach.
    Cpoint_type reach(0.0, 0.0);
    const Celement* piece = GetCurrentPiece();
    if (piece)
        GrowPieceReach(*piece, reach.x, reach.y);
    // Only a result of 1 accepts the values. The reach is passed as null when there is no current
    // piece.
    return Hooks().CoordinateDialog(dx, dy, captionId, piece ? &reach : nullptr) == 1;
}

// A dropped piece point asks through the placement sheet from its master point (mx, my).
bool AskDisplacement(double& dx, double& dy, int captionId, bool forced, double mx, double my)
{
    if (!forced && PlacementSwitches().SkipCoordinateDialog)
        return true;
    if (Hooks().PlacementSheet)
        return Hooks().PlacementSheet(dx, dy, captionId, mx, my) == 1;
    // The skip setting has already been tested above, so the plain dialog is called as forced and
    // does not test it again.
    return AskDisplacement(dx, dy, captionId, true);
}

// A negative index stands for the current piece. Without a piece array the result is null even
// then, so callers must test it.
Celement* PieceAt(int index)
{
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return nullptr;
    return index < 0 ? GetCurrentPiece() : array->GetAt(index);
}

// A move that ends without a change: an inserted point goes again through Undo, nothing
// of the step left to redo.
void EndMoveCancelled()
{
    // Both ways act only on a step that is still open, so a call after the step has ended does
    // nothing.
    CUndoManager* undo = GetUndoManager();
    if (MovePointState().PointInserted) {
        if (undo && undo->IsStepOpen())
            undo->TakeBackStep([] { CallHook(ToolHandlers().mainCommand, UndoCommand); });
    } else if (undo && undo->IsStepOpen()) {
        undo->CancelStep();
    }
}

// Resets what one move leaves behind, after a drop as well as after a cancel. The range offsets
// and indices stay, since a press that starts a range drag writes them again; ToolSubState and the
// preview are left to the callers.
void ClearMoveState()
{
    MovePointState().InternalPointMove = 0;
    MovePointState().PointInserted = 0;
    MovePointState().PickedPiece = nullptr;
    ToolDispatchState().ToolKeepUndoStep = 0;
}

// Walks from the point over non-grade points to the first grade point (backwards or
// forwards); the point itself when the walk comes back to it.
CContourPoint* GradeAnchor(const Celement& piece, CContourPoint* point, int forward, int& steps)
{
    steps = 0;
    CContourPoint* q = point;
    // The walk moves before it tests, so a start point that is itself a grade point is not
    // returned at once. With grade points at 2 and 8, a backward walk from 5 returns point 2 after
    // 3 steps.
    do {
        q = forward ? piece.GetNextPoint(q) : piece.GetPrevPoint(q);
        ++steps;
    } while (q != point && !q->IsGradePoint());
    return q;
}

int StepsBetween(const Celement& piece, const CContourPoint* from, const CContourPoint* to)
{
    int n = 0;
    // Counts forward only, wrapping round the outline. The limit ends the loop when the target is
    // not on the piece, and equal ends give 0, which a range over the whole outline has to
    // replace.
    for (const CContourPoint* q = from; q != to && n <= piece.GetPointCount(); q = piece.GetNextPoint(q))
        ++n;
    return n;
}

// Inserts a point on the current piece's outline under the press when line snapping
// finds it there; null otherwise.
CContourPoint* InsertOnOutline(Celement& piece, int index, int x, int y)
{
    double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
           wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    Cpoint_type position(wx, wy);
    int size = 0;
    // A point of this piece near the press gives the position first, an intersection second. The
    // line search that follows then starts from that place instead of the raw mouse position.
    if (piece.PickAt(wx, wy, &position, 0xFF, size, 0)) {
        wx = position.x;
        wy = position.y;
    } else if (PieceSnapSettings().SnapToContoursIntersections) {
        SnapToContourIntersections(wx, wy, SnapTolerance(), 0, -1, nullptr, 0, 1);
    }
    // The wanted piece goes in and the piece found comes out. A hit on a neighbouring piece is
    // refused, and the segment must be a valid point index because it names the point handed to
    // the insertion.
    int pieceIndex = index, segment = -1;
    if (!SnapToContourLines(wx, wy, SnapTolerance(), &pieceIndex, &segment, nullptr, 0, 0, 1) ||
        pieceIndex != index || segment < 0 || segment >= piece.GetPointCount())
        return nullptr;
    // The piece is saved before the insertion, so undo brings back the outline without the new
    // point. This needs the step that the first press has already opened.
    GetUndoManager()->SavePiece(index, 0);
    CContourPoint* point = InsertPiecePoint(piece, piece.GetPointAt(segment), wx, wy);
    if (point) {
        // Tells a cancelled drop that the piece has already changed, so the step has to be taken
        // back through Undo and not merely cancelled.
        MovePointState().PointInserted = 1;
        ToolDispatchState().ToolKeepUndoStep = 1;
        // From here on the drag is drawn and measured at the base size, whatever size the press
        // had picked.
        PickResults().PickedSize = Design().BaseSizeIndex;
    }
    return point;
}

// The first press on a point of an internal contour with a selected point.
void StartInternalMove(Celement& piece, int index, CspContour& contour, int x, int y)
{
    const int grade = GradeEditActive();
    // The selection counts from 1, while point indices count from 0, hence the s - 1 throughout.
    int s = contour.GetSelection();
    // A contour may hold fewer sizes than the design. A picked size 5 on a contour with 3 sizes
    // becomes 2, and a contour with no sizes gives 0.
    const int h = std::min(PickResults().PickedSize, std::max(0, contour.GetSizeCount() - 1));
    GetUndoManager()->BeginStep(MoveStepName, 1);
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    double px = 0, py = 0;
    contour.GetPointXYAtSize(s - 1, h, &px, &py);
    // A press farther from the selected point than the tolerance asks for a new point there. Grade
    // editing skips this, because it moves existing grade points only.
    if (!grade && std::hypot(px - wx, py - wy) > SnapTolerance()) {
        GetUndoManager()->SavePiece(index, 0);
        const int added = contour.AddPointNear(wx, wy, true, false, true);
        // AddPointNear returns a position counted from 1. With anything lower nothing was
        // inserted, and the point selected before is the one that moves.
        if (added >= 1) {
            contour.SetSelection(added, false);
            // The new point is made a plain point, so it can follow its neighbours and does not
            // count as an anchor in the walks below.
            contour.Contour().GetPointAt(added - 1)->SetGradePoint(0);
            s = added;
            MovePointState().PointInserted = 1;
            ToolDispatchState().ToolKeepUndoStep = 1;
            SetCursorToBoardPoint(x, y);
        }
    }
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    MovePointState().InternalPointMove = 1;
    // The drop looks the piece up again by this pointer, and the contour by PickedContour, so both
    // must be set before the drag starts.
    MovePointState().PickedPiece = &piece;
    SelectToolState().PickedContour = &contour;
    const Ccont& points = contour.Contour();
    const int n = points.GetPointCount();
    const bool closed = points.IsClosed() != 0;
    // The path runs from neighbour m to neighbour o, and MoveAnchorIndex is the place of the
    // moving point within it. On a closed contour of 6 points with s = 1, m is 5, o is 1 and the
    // place is 1. The first point of an open contour has no neighbour before it, so the path
    // starts at the point itself and the place is 0.
    int m = s - 1, o = s - 1;
    MovePointState().MoveAnchorIndex = 0;
    if (closed || m > 0) {
        m = (m - 1 + n) % n;
        MovePointState().MoveAnchorIndex = 1;
    }
    if (closed || o < n - 1)
        o = (o + 1) % n;
    PickResults().PickedPoint = points.GetPointAt(s - 1);
    ClearToolPreview(1);
    // With the plain points of internal contours hidden, they follow up to the grade
    // points on both sides (a grade neighbour is its own anchor).
    if (!(Show() & ContourAllPoints) && !grade && n > 2) {
        // Each walk stops at a grade point, at the picked point after a full turn, or at the end
        // of an open contour even if that end is a plain point.
        const int picked = s - 1;
        while (!points.GetPointAt(m)->IsGradePoint() && m != picked && (closed || m >= 1))
            m = (m - 1 + n) % n;
        while (!points.GetPointAt(o)->IsGradePoint() && o != picked && (closed || o < n - 1))
            o = (o + 1) % n;
        if (m != picked || o != picked) {
            MovePointState().InternalRangeStart = m;
            MovePointState().InternalRangeEnd = o;
            // Offsets count along the path from m, across the wrap. With 10 points, picked 1, m =
            // 8 and o = 4, the picked offset is (1 - 8 + 10) % 10 = 3 and the end offset is 6.
            // DropRange turns them back into contour indices.
            MovePointState().PickedPointOffset = (picked - m + n) % n;
            MovePointState().RangeStartOffset = MovePointState().PickedPointOffset;
            MovePointState().RangeEndOffset = (o - m + n) % n;
            // Drawn at the base size, because a range move of a contour works on base coordinates.
            ToolDispatchState().ToolPath =
                RubberBand(points, points.GetPointAt(m), points.GetPointAt(o), Design().BaseSizeIndex);
            ToolModeState().ToolSubState = RangeDrag;
            MovePointState().FirstMoveHint = 1;
            return;
        }
    }
    ToolDispatchState().ToolPath = RubberBand(points, points.GetPointAt(m), points.GetPointAt(o), h);
    ToolModeState().ToolSubState = SingleDrag;
}

void FirstPress(unsigned flags, int x, int y)
{
    MovePointState().PointInserted = 0;
    // A press on empty board is still accepted when there is a current piece. A press on another
    // piece makes that one current before the selection runs.
    const int under = PickPieceAt(x, y, 1);
    if (under < 0 && !GetCurrentPiece())
        return;
    if (under >= 0 && under != GetCurrentPieceIndex())
        ActivatePiece(under, 1, 0, 0);
    // A contour left from an earlier move would turn an outline move into an internal one.
    // StartInternalMove sets it again when a contour point is hit.
    SelectToolState().PickedContour = nullptr;
    // The selection code decides what was hit. The rest of this function reads the result back
    // from the selected points, so it must run first.
    SelectAtPoint(0, 0, x, y, ToolDispatchState().SnapTargets.points, ToolDispatchState().SnapTargets.notches,
                  ToolDispatchState().SnapTargets.internals, ToolDispatchState().SnapTargets.free, 0);
    FinishSelectionDrag(x, y);
    // Fetched again because activation and selection may have changed the current piece.
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    const int index = GetCurrentPieceIndex();
    const int grade = GradeEditActive();
    // Grade editing accepts grade points only, and no outline point can be moved while outline
    // points are hidden.
    auto usable = [&](CContourPoint* p) {
        return p && (!grade || p->IsGradePoint()) && OutlinePointsShown();
    };
    // The marked point can be left from earlier work, so it counts only if this press left it
    // selected.
    CContourPoint* candidate = piece->GetMarkedPointA();
    if (candidate && !candidate->IsSelected())
        candidate = nullptr;
    if (!usable(candidate))
        candidate = nullptr;
    if (!candidate && piece->GetFirstSpecial() && (Show() & ContourPointsShown)) {
        // The outline has priority, and contours are searched only when it gave no point. The
        // first contour with a usable selected point takes over the whole press and opens its own
        // undo step.
        for (CspContour* contour : InternalContoursOf(*piece)) {
            const int s = contour->GetSelection();
            if (s < 1 || s > contour->GetPointCount())
                continue;
            if (grade && !contour->Contour().GetPointAt(s - 1)->IsGradePoint())
                continue;
            StartInternalMove(*piece, index, *contour, x, y);
            return;
        }
        candidate = PickPointAt(x, y, PickResults().PickedSize, 0, 0, nullptr);
        if (!usable(candidate))
            candidate = nullptr;
    }
    MovePointState().MoveAnchorIndex = 1;
    // The step must be open before a point is inserted, since the insertion saves the piece into
    // it. If no point comes out, the step is cancelled again.
    GetUndoManager()->BeginStep(MoveStepName, 1);
    if (!candidate && !grade && !(flags & platform::MK_CONTROL) && PieceSnapSettings().SnapToContoursLines &&
        OutlinePointsShown())
        candidate = InsertOnOutline(*piece, index, x, y);
    if (!candidate) {
        GetUndoManager()->CancelStep();
        return;
    }
    // Both marks on the same point mean a single move. A range replaces them with its two anchors
    // further down.
    piece->SetMarkedPointA(candidate);
    piece->SetMarkedPointB(candidate);
    MovePointState().PickedPiece = piece;
    PickResults().PickedPoint = candidate;
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ClearToolPreview(1);
    CContourPoint* prev = piece->GetPrevPoint(candidate);
    CContourPoint* next = piece->GetNextPoint(candidate);
    // With plain points hidden, a plain neighbour would stay behind unseen, so the run up to the
    // next grade points is dragged instead. If both neighbours are grade points, a single drag is
    // enough.
    if (!grade && !(Show() & OutlineAllPoints) && (!prev->IsGradePoint() || !next->IsGradePoint())) {
        int back = 0, forth = 0;
        CContourPoint* start = GradeAnchor(*piece, candidate, 0, back);
        CContourPoint* end = GradeAnchor(*piece, candidate, 1, forth);
        // A walk that returns to the point itself found no other grade point. There is no anchor
        // to hold the run then, and the point moves alone.
        if (start != candidate && end != candidate) {
            piece->SetMarkedPointA(start);
            piece->SetMarkedPointB(end);
            // RangeStartOffset is the place of the dragged point in the path, not of the path's
            // start. On an outline of 12 points with start 10, candidate 1 and end 4, it is 3 and
            // RangeEndOffset is 6.
            MovePointState().RangeStartOffset = StepsBetween(*piece, start, candidate);
            MovePointState().RangeEndOffset = StepsBetween(*piece, start, end);
            // With a single grade point the path goes round the whole outline back to it, where
            // the step count would give 0.
            if (start == end)
                MovePointState().RangeEndOffset = piece->GetPointCount();
            ToolDispatchState().ToolPath = RubberBand(*piece, start, end, PickResults().PickedSize);
            ToolModeState().ToolSubState = RangeDrag;
            MovePointState().FirstMoveHint = 1;
            return;
        }
    }
    ToolDispatchState().ToolPath = RubberBand(*piece, prev, next, PickResults().PickedSize);
    ToolModeState().ToolSubState = SingleDrag;
}

void DropSingle(unsigned flags, int x, int y)
{
    platform::Window::ReleaseCapture();
    CPieceArray* array = Design().PieceArray.get();
    // The piece is looked up again because the array may have changed between the two presses. A
    // piece no longer in it gives -1, and the move ends as cancelled.
    const int index = array ? array->IndexOfExact(MovePointState().PickedPiece) : -1;
    int done = 0;
    // Copied before finishing, because the picking done while snapping can write to PickedPoint.
    CContourPoint* moved = PickResults().PickedPoint;
    if (index >= 0) {
        if (MovePointState().InternalPointMove) {
            // The point picked by the first press moves, even when the selection has gone
            // to a range or elsewhere meanwhile.
            MovePointState().MoveAnchorIndex = -1;
            // During the drag MoveAnchorIndex was a place in the path; the finishing function
            // needs an index in the contour. If the point is no longer there it stays -1 and the
            // drop is cancelled.
            CspContour* contour = PickedContourOf(MovePointState().PickedPiece);
            const Ccont* points = contour ? &contour->Contour() : nullptr;
            for (int i = 0; points && i < points->GetPointCount(); ++i)
                if (points->GetPointAt(i) == moved)
                    MovePointState().MoveAnchorIndex = i;
            done = MovePointState().MoveAnchorIndex >= 0 && FinishInternalPointMove(flags, x, y, 1, index);
        } else {
            done = FinishPointMove(flags, x, y, 1, index);
        }
    }
    if (done) {
        // The group is rebuilt while the step is still open, so its changes are undone together
        // with the move.
        RebuildPieceGroup(index, moved ? moved->GetId() : 0);
        GetUndoManager()->EndStep();
        if (!MovePointState().InternalPointMove)
            NoteDesignChanged(kDesignGradedNestChanged);
    } else {
        EndMoveCancelled();
    }
    ClearToolPreview(0);
    ToolModeState().ToolSubState = 0;
    ClearMoveState();
}

void DropRange(unsigned flags, int x, int y)
{
    platform::Window::ReleaseCapture();
    if (MovePointState().InternalPointMove) {
        CspContour* contour = PickedContourOf(GetCurrentPiece());
        const int n = contour ? contour->GetPointCount() : 0;
        // From a path offset to a contour index: range start 8 and offset 3 on 10 points give (8 +
        // 3) % 10 = 1. FinishRangeMove expects indices for contours, whereas an outline range goes
        // by the marked points.
        MovePointState().PickedPointOffset =
            n > 0 ? (MovePointState().InternalRangeStart + MovePointState().PickedPointOffset) % n : 0;
        MovePointState().RangeStartOffset = MovePointState().InternalRangeStart;
        MovePointState().RangeEndOffset = MovePointState().InternalRangeEnd;
    } else {
        SelectToolState().PickedContour = nullptr;
    }
    if (FinishRangeMove(x, y, flags)) {
        RebuildPieceGroup(GetCurrentPieceIndex(), 0);
        GetUndoManager()->EndStep();
        NoteDesignChanged(kDesignGradedNestChanged);
    } else {
        EndMoveCancelled();
    }
    // The drag and the dialog put their own texts in the status pane, so the tool's prompt is
    // restored whichever way the drop ended.
    SetStatusPaneTextId(MovePointPrompt);
    ClearToolPreview(0);
    ToolModeState().ToolSubState = 0;
    ClearMoveState();
}

}  // namespace

CMovePointState& MovePointState()
{
    static CMovePointState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, MovePointState);

CMovePointHooks& MovePointHooks() { return Hooks(); }
VELMORA_HOOK_TABLE(CMovePointHooks, MovePointHooks, CoordinateDialog, PlacementSheet);

bool AltHeld() { return (platform::HeldKeyModifiers() & platform::MK_ALT) != 0; }

// The remembered contour is returned only if the piece still holds it. The pointer is compared and
// not followed, so one left from a deleted contour does no harm here.
CspContour* PickedContourOf(const Celement* piece)
{
    if (!piece || !SelectToolState().PickedContour)
        return nullptr;
    for (CspContour* c : InternalContoursOf(*piece))
        if (c == SelectToolState().PickedContour)
            return c;
    return nullptr;
}

// The path is allocated with new, and the callers here store it in ToolPath. Without a board
// window it is still built, but with drawing switched off.
CContourPath* RubberBand(const Ccont& contour, const CContourPoint* from, const CContourPoint* to, int size)
{
    CPathOptions options;
    options.liveWindow = BoardViewState().BoardWindow;
    options.drawEnabled = BoardViewState().BoardWindow != nullptr;
    return new CContourPath(&contour, from, to, size, options);
}

// With fewer than two sizes there is nothing to grade, so the edit mode is ignored and a move
// changes the base position.
int GradeEditActive() { return MovePointState().GradeEditMode && Design().SizeCount >= 2; }

void MovePointTool(unsigned flags, int x, int y, int /*kind*/)
{
    switch (ToolModeState().ToolSubState) {
    case 0: FirstPress(flags, x, y); break;
    case SingleDrag: DropSingle(flags, x, y); break;
    case RangeDrag: DropRange(flags, x, y); break;
    default: break;
    }
}

int FinishPointMove(unsigned flags, int x, int y, int /*snapMode*/, int pieceIndex)
{
    Celement* piece = PieceAt(pieceIndex);
    CContourPoint* q = PickResults().PickedPoint;
    // The point may have left the piece since it was picked, so membership is checked before it is
    // used.
    if (!piece || piece->IsTemplate() || !q || !ContourHasPoint(*piece, q))
        return 0;
    const int index = pieceIndex < 0 ? GetCurrentPieceIndex() : pieceIndex;
    if (CContourPoint* old = piece->GetMarkedPointA())
        old->SetSelected(0);
    piece->SetMarkedPointA(q);
    piece->SetMarkedPointB(q);
    q->SetSelected(1);
    const int grade = GradeEditActive();
    double rx = 0, ry = 0;
    // The displacement is measured from the point at the picked size, which is where the user saw
    // it, and not from its base position.
    q->GetXYAtSize(PickResults().PickedSize, &rx, &ry);
    // The grid gives the first position. A snap onto a point, intersection or line then replaces
    // it, so pieces win over the grid.
    const Cpoint_type drop = SnapPointToGrid(BoardViewState().ViewTransform.DeviceToWorldX(x),
                                             BoardViewState().ViewTransform.DeviceToWorldY(y));
    double dx = drop.x, dy = drop.y;
    SnapDrop(flags, dx, dy, 0);
    dx -= rx;
    dy -= ry;
    // In grade editing Alt selects the smaller sizes, so there it must not also force the dialog.
    const bool forced = AltHeld() && !grade;
    const bool asked = AskDisplacement(dx, dy, grade ? GradeCaption : MoveCaption, forced, rx, ry);
    ClearPointMarkers();
    if (!asked)
        return 0;

    // Saved only after the dialog was accepted, and before the first change to the outline.
    GetUndoManager()->SavePiece(index, 0);
    CContourPoint *from = nullptr, *to = nullptr;
    // Notch places are stored while the outline still has its old shape, and set again per size
    // once the point and its grading are final. Storing them after the move would record the new
    // shape.
    const bool notches = FindNotchRange(*piece, q, q, from, to);
    piece->Recalc(-1, 0, 0);
    if (notches)
        StoreNotchParameters(*piece, from, to);
    if (grade) {
        CContourPoint* partner = nullptr;
        if (FindEqualSegmentPartner(*piece, *q, partner) && partner) {
            const double ux = partner->GetX() - q->GetX(), uy = partner->GetY() - q->GetY();
            const double len = std::hypot(ux, uy);
            // Only the part of the displacement along the line to the partner is kept. With the
            // partner at (30, 40) from the point and a displacement of (10, 0), along is 300 / 50
            // = 6 and the result is (3.6, 4.8). The length test avoids dividing by almost zero.
            if (len > Design().Tolerance) {
                const double along = (dx * ux + dy * uy) / len;
                dx = along * ux / len;
                dy = along * uy / len;
            }
        }
        CGradedValueArray xs, ys;
        q->GetPositionsPerSize(xs, ys);
        const bool shift = flags & platform::MK_SHIFT, alt = AltHeld();
        for (int s = 0; s < Design().SizeCount; ++s) {
            const bool picked = s == PickResults().PickedSize;
            const bool enabled = Design().SizeTable[s].IsEnabled();
            // The picked size moves even if it is disabled. With size 2 picked out of 0 to 4,
            // Shift adds 3 and 4, Alt adds 0 and 1, and both keys together cover all five, leaving
            // out disabled ones.
            if (picked || (shift && s > PickResults().PickedSize && enabled) ||
                (alt && s < PickResults().PickedSize && enabled)) {
                xs[s] += dx;
                ys[s] += dy;
            }
        }
        q->SetPositionsPerSize(xs, ys);
    } else {
        q->SetX(q->GetX() + dx);
        q->SetY(q->GetY() + dy);
    }
    piece->InvalidatePaths();
    CContourPoint* before = piece->PrevGradePoint(q);
    CContourPoint* after = piece->NextGradePoint(q);
    // A moved grade point changes the runs on both of its sides. A plain point lies inside one
    // run, which is regraded from grade point to grade point across it.
    if (q->IsGradePoint()) {
        if (before)
            GradeBetweenPoints(*piece, before, q);
        if (after)
            GradeBetweenPoints(*piece, q, after);
    } else if (before && after) {
        GradeBetweenPoints(*piece, before, after);
    }
    CallHook(PointSelectionHooks().ShowPointGrading, *q);
    if (notches)
        PlaceNotchesPerSize(*piece, from, to);
    // Moving a point across the outline can reverse its direction, so the direction is settled
    // before the seam is rebuilt from it.
    piece->EnsureClockwise(0);
    Design().DocumentModified = 1;
    ReseamAfterEdit(*piece);
    piece->Recalc(-1, 1, 0);
    return 1;
}

int FinishInternalPointMove(unsigned flags, int x, int y, int snapMode, int pieceIndex)
{
    const Cpoint_type drop = SnapPointToGrid(BoardViewState().ViewTransform.DeviceToWorldX(x),
                                             BoardViewState().ViewTransform.DeviceToWorldY(y));
    return FinishInternalPointMoveAt(flags, drop.x, drop.y, snapMode, pieceIndex);
}

int FinishInternalPointMoveAt(unsigned flags, double wx, double wy, int /*snapMode*/, int pieceIndex)
{
    Celement* piece = PieceAt(pieceIndex);
    if (!piece)
        return 0;
    const int index = pieceIndex < 0 ? GetCurrentPieceIndex() : pieceIndex;
    // Here the save comes before the dialog. A refusal returns 0, and the caller then has to close
    // the step as cancelled.
    GetUndoManager()->SavePiece(index, 0);
    // Unlike an outline point, an internal point may snap onto the outline of its own piece.
    SnapDrop(flags, wx, wy, 1);
    CspContour* contour = PickedContourOf(piece);
    // With no picked contour on this piece nothing is moved, yet the result is 1 and the caller
    // treats it as a finished move.
    if (!contour) {
        piece->Recalc(-1, 1, 0);
        return 1;
    }
    // An index in the contour counted from 0, not the place in the rubber-band path that the same
    // field holds during the drag.
    const int i = MovePointState().MoveAnchorIndex;
    Ccont& points = contour->Contour();
    if (i < 0 || i >= points.GetPointCount())
        return 0;
    const int h = std::min(PickResults().PickedSize, std::max(0, contour->GetSizeCount() - 1));
    const int grade = GradeEditActive();
    double px = 0, py = 0;
    contour->GetPointXYAtSize(i, h, &px, &py);
    double dx = wx - px, dy = wy - py;
    if (!AskDisplacement(dx, dy, grade ? GradeCaption : MoveCaption, AltHeld() && !grade))
        return 0;
    bool notches = false;
    for (int k = 0; k < points.GetPointCount() && !notches; ++k)
        notches = points.GetPointAt(k)->GetNotches().GetSize() > 0;
    if (notches)
        StoreNotchParameters(points, nullptr, nullptr);
    CContourPoint* point = points.GetPointAt(i);
    if (grade) {
        const bool shift = flags & platform::MK_SHIFT, alt = AltHeld();
        // Bounded by both counts, because a contour may have fewer sizes than the design. Shift
        // and Alt choose the sizes as for an outline point.
        for (int s = 0; s < std::min(Design().SizeCount, contour->GetSizeCount()); ++s) {
            const bool enabled = Design().SizeTable[s].IsEnabled();
            if (s == h || (shift && s > h && enabled) || (alt && s < h && enabled)) {
                double sx = 0, sy = 0;
                point->GetXYAtSize(s, &sx, &sy);
                point->SetXYAtSize(s, sx + dx, sy + dy);
            }
        }
    } else {
        contour->SetPointBaseXY(i, point->GetX() + dx, point->GetY() + dy);
    }
    contour->GradeRunAfter(i);
    if (notches)
        PlaceNotchesPerSize(points, nullptr, nullptr);
    if (!contour->IsClockwise())
        contour->AdjustAfterMirror();
    Design().DocumentModified = 1;
    piece->Recalc(-1, 0, 0);
    piece->Recalc(-1, 1, 0);
    return 1;
}

void MoveOutlineRange(Ccont& piece, CContourPoint* s, CContourPoint* e, CContourPoint* p, double p1x,
                      double p1y, int mapping)
{
    // Anchors and the old position of p are copied first, since the loops below overwrite
    // coordinates while they still need the old ones.
    const double sx = s->GetX(), sy = s->GetY(), ex = e->GetX(), ey = e->GetY();
    const Cpoint_type p0(p->GetX(), p->GetY()), p1(p1x, p1y);
    if (!mapping && s != e) {
        // The cross product grows with the distance from the chord between the anchors. For a
        // chord (0,0) to (10,0) and p at (5,2), d0 is 20. A point at (7,5) gives 50, over 2 * 20,
        // and one at (3,-1) gives -10, on the other side. One such point switches the whole range
        // to turning about an anchor.
        const double d0 = Cross(ex - sx, ey - sy, p0.x - sx, p0.y - sy);
        for (CContourPoint* z = piece.GetNextPoint(s); z != e && !mapping; z = piece.GetNextPoint(z)) {
            if (z == p)
                continue;
            const double d = Cross(ex - sx, ey - sy, z->GetX() - sx, z->GetY() - sy);
            mapping = (d0 >= 0 && (d < 0 || d > 2 * d0)) || (d0 < 0 && (d >= 0 || d < 2 * d0));
        }
    }
    // A single anchor holds a closed outline: the other points turn and stretch about it, and p
    // lands exactly on its target.
    if (s == e) {
        for (CContourPoint* z = piece.GetNextPoint(s); z != s; z = piece.GetNextPoint(z)) {
            const Cpoint_type to =
                z == p ? p1
                       : MapPointToNewBase(Cpoint_type(sx, sy), p0, p1, Cpoint_type(z->GetX(), z->GetY()));
            z->SetX(to.x);
            z->SetY(to.y);
        }
        return;
    }
    bool afterPicked = false;
    for (CContourPoint* z = piece.GetNextPoint(s); z != e; z = piece.GetNextPoint(z)) {
        if (z == p) {
            z->SetX(p1.x);
            z->SetY(p1.y);
            afterPicked = true;
            continue;
        }
        double nx = z->GetX(), ny = z->GetY();
        if (mapping) {
            // Points before the picked one hang on the start anchor, those after it on the end
            // anchor, so both anchors stay in place.
            const Cpoint_type base = afterPicked ? Cpoint_type(ex, ey) : Cpoint_type(sx, sy);
            const Cpoint_type to = MapPointToNewBase(base, p0, p1, Cpoint_type(nx, ny));
            nx = to.x;
            ny = to.y;
        } else {
            MapPointBetweenAnchors(sx, sy, p0.x, p0.y, p1.x, p1.y, z->GetX(), z->GetY(), nx, ny, ex, ey);
        }
        z->SetX(nx);
        z->SetY(ny);
    }
}

void MoveContourRange(CspContour& contour, int start, int end, double dx, double dy, int picked, int mapping)
{
    Ccont& points = contour.Contour();
    const int n = points.GetPointCount();
    if (picked < 0 || picked >= n)
        return;
    CContourPoint* p = points.GetPointAt(picked);
    const Cpoint_type p0(p->GetX(), p->GetY()), p1(p0.x + dx, p0.y + dy);
    // A negative start, or an end below 0 or at the count, means there is no anchor on that side.
    const bool openStart = start < 0, openEnd = end < 0 || end >= n;
    auto place = [](CContourPoint* z, const Cpoint_type& to) {
        z->SetX(to.x);
        z->SetY(to.y);
    };
    // With no anchor at all nothing holds the contour, so it is shifted as a whole without
    // changing shape.
    if (openStart && openEnd) {
        for (int i = 0; i < n; ++i)
            place(points.GetPointAt(i),
                  Cpoint_type(points.GetPointAt(i)->GetX() + dx, points.GetPointAt(i)->GetY() + dy));
        return;
    }
    if (!openStart && !openEnd) {
        MoveOutlineRange(points, points.GetPointAt(start), points.GetPointAt(end), p, p1.x, p1.y, mapping);
        return;
    }
    // One anchor only: the points on the open side turn and stretch about it with the
    // picked point.
    const int first = openStart ? 0 : start + 1, last = openStart ? end - 1 : n - 1;
    const CContourPoint* anchor = points.GetPointAt(openStart ? end : start);
    const Cpoint_type base(anchor->GetX(), anchor->GetY());
    for (int i = first; i <= last; ++i) {
        CContourPoint* z = points.GetPointAt(i);
        place(z, z == p ? p1 : MapPointToNewBase(base, p0, p1, Cpoint_type(z->GetX(), z->GetY())));
    }
}

void MoveContourParallel(CspContour& contour, int start, int end, double dx, double dy, int innerStart,
                         int innerEnd)
{
    Ccont& points = contour.Contour();
    const int n = points.GetPointCount();
    const bool openStart = start < 0, openEnd = end < 0 || end >= n;
    if (n == 0)
        return;
    // Indices may run past the last point and are wrapped, so a range can cross the start of a
    // closed contour.
    auto at = [&](int i) { return points.GetPointAt(CContourPath::Wrap(i, n)); };
    auto shift = [&](CContourPoint* z, const Cpoint_type& to) {
        z->SetX(to.x);
        z->SetY(to.y);
    };
    if (openStart && openEnd) {
        for (int i = 0; i < n; ++i)
            shift(at(i), Cpoint_type(at(i)->GetX() + dx, at(i)->GetY() + dy));
        return;
    }
    // Contour order: start anchor, followers up to innerStart, the run, innerEnd and the
    // followers up to the end anchor.
    const int runFirst = openStart ? 0 : innerStart + 1;
    const int runLast = openEnd ? n - 1 : innerEnd - 1;
    // The old positions of the run's two ends guide the followers, so they are copied before
    // anything moves.
    const Cpoint_type rs(at(runFirst)->GetX(), at(runFirst)->GetY());
    const Cpoint_type re(at(runLast)->GetX(), at(runLast)->GetY());
    const Cpoint_type d(dx, dy);
    const CContourPoint* anchorA = openStart ? nullptr : at(start);
    const CContourPoint* anchorB = openEnd ? nullptr : at(end);
    const Cpoint_type pa = anchorA ? Cpoint_type(anchorA->GetX(), anchorA->GetY()) : Cpoint_type();
    const Cpoint_type pb = anchorB ? Cpoint_type(anchorB->GetX(), anchorB->GetY()) : Cpoint_type();
    // A follower by the chord between the anchors, or about its own anchor alone when the
    // far side is open.
    auto follow = [&](CContourPoint* z, const Cpoint_type& near, bool haveFar, const Cpoint_type& far,
                      const Cpoint_type& m) {
        const Cpoint_type q(z->GetX(), z->GetY());
        if (!haveFar) {
            shift(z, MapPointToNewBase(near, m, m + d, q));
            return;
        }
        double nx = q.x, ny = q.y;
        MapPointBetweenAnchors(near.x, near.y, m.x, m.y, m.x + dx, m.y + dy, q.x, q.y, nx, ny, far.x, far.y);
        shift(z, Cpoint_type(nx, ny));
    };
    auto steps = [n](int from, int to) { return CContourPath::Wrap(to - from, n); };
    // With 12 points, start 10, innerStart 1, innerEnd 4 and end 6, the followers here are 11, 0
    // and 1, the run is 2 and 3, and the last loop takes 4 and 5. The groups do not overlap, so no
    // point is moved twice.
    if (anchorA)
        for (int k = 1; k <= steps(start, innerStart); ++k)
            follow(at(start + k), pa, anchorB != nullptr, pb, rs);
    for (int k = 0; k <= steps(runFirst, runLast); ++k)
        shift(at(runFirst + k), Cpoint_type(at(runFirst + k)->GetX() + dx, at(runFirst + k)->GetY() + dy));
    if (anchorB)
        for (int k = 0; k < steps(innerEnd, end); ++k)
            follow(at(innerEnd + k), pb, anchorA != nullptr, pa, re);
}

int FinishRangeMove(int x, int y, unsigned flags)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate() || (!PickResults().PickedPoint && !SelectToolState().PickedContour))
        return 0;
    // An internal contour's range comes as 0-based indices: RangeStartOffset (-1 open at
    // the start), RangeEndOffset (-1 or the count: open at the end), PickedPointOffset.
    CspContour* contour = PickedContourOf(piece);
    // A picked contour that is no longer on the piece ends the move. Going on would move the
    // outline in its place.
    if (SelectToolState().PickedContour && !contour)
        return 0;
    // From here outline and contour are handled through the same point list. Only the way the
    // range is given differs.
    Ccont& points = contour ? contour->Contour() : *piece;
    const int n = points.GetPointCount();
    CContourPoint* p = PickResults().PickedPoint;
    CContourPoint *s = nullptr, *e = nullptr;
    if (contour) {
        // The end may equal the count, which means open, but the picked point and the start must
        // be real indices or, for the start, negative.
        if (MovePointState().PickedPointOffset < 0 || MovePointState().PickedPointOffset >= n ||
            MovePointState().RangeStartOffset >= n || MovePointState().RangeEndOffset > n)
            return 0;
        p = points.GetPointAt(MovePointState().PickedPointOffset);
    } else {
        s = piece->GetMarkedPointA();
        e = piece->GetMarkedPointB();
        if (!s || !e || !ContourHasPoint(*piece, p))
            return 0;
    }
    // A contour is measured at its base position, while an outline point is measured at the picked
    // size.
    double rx = p->GetX(), ry = p->GetY();
    if (!contour)
        p->GetXYAtSize(PickResults().PickedSize, &rx, &ry);
    double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
           wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    const bool snapped = SnapDrop(flags, wx, wy, 1, 0);
    double dx = wx - rx, dy = wy - ry;
    const bool forced = AltHeld();
    if (forced || !PlacementSwitches().SkipCoordinateDialog)
        SetStatusPaneTextId(RangeDialogPrompt);
    // The dialog works on copies, so the exact snapped displacement is still there to compare with
    // its answer.
    double ax = dx, ay = dy;
    if (!AskDisplacement(ax, ay, RangeCaption, forced))
        return 0;
    // A snapped drop keeps its exact displacement unless the dialog changed it.
    if (!snapped || std::fabs(ax - dx) > Design().Tolerance || std::fabs(ay - dy) > Design().Tolerance) {
        dx = ax;
        dy = ay;
    }
    GetUndoManager()->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0, 0);
    if (contour) {
        bool notches = false;
        for (int k = 0; k < n && !notches; ++k)
            notches = points.GetPointAt(k)->GetNotches().GetSize() > 0;
        if (notches)
            StoreNotchParameters(points, nullptr, nullptr);
        // Shift asks for turning about the anchors even where the shape test would not have chosen
        // it.
        MoveContourRange(*contour, MovePointState().RangeStartOffset, MovePointState().RangeEndOffset, dx, dy,
                         MovePointState().PickedPointOffset, (flags & platform::MK_SHIFT) != 0);
        contour->GradeIntermediatePoints();
        points.InvalidatePaths();
        if (notches)
            PlaceNotchesPerSize(points, nullptr, nullptr);
        if (!contour->IsClockwise())
            contour->AdjustAfterMirror();
        SelectToolState().PickedContour = nullptr;
        piece->Recalc(-1, 1, 0);
        Design().DocumentModified = 1;
        return 1;
    }
    // Notches are looked up for the moved points only, inside the anchors: anchors 3 and 7 give 4
    // to 6. If the anchors are equal or adjacent there is no point between them in that direction,
    // and the start stands for both.
    CContourPoint* first = (s == e || piece->GetNextPoint(s) == e) ? s : piece->GetNextPoint(s);
    CContourPoint* last = (s == e || piece->GetNextPoint(s) == e) ? s : piece->GetPrevPoint(e);
    CContourPoint *from = nullptr, *to = nullptr;
    const bool notches = FindNotchRange(*piece, first, last, from, to);
    if (notches)
        StoreNotchParameters(*piece, from, to);
    // The displacement measured at the picked size is added to the base position. Grading is
    // worked out afterwards for the points in between, so it must follow the move.
    MoveOutlineRange(*piece, s, e, p, p->GetX() + dx, p->GetY() + dy, (flags & platform::MK_SHIFT) != 0);
    GradeIntermediatePoints(*piece, 1);
    piece->InvalidatePaths();
    if (notches)
        PlaceNotchesPerSize(*piece, from, to);
    piece->EnsureClockwise(0);
    ReseamAfterEdit(*piece);
    piece->Recalc(-1, 1, 0);
    Design().DocumentModified = 1;
    return 1;
}

void InstallMovePointTool()
{
    // A click reported with finish set is ignored, so it neither starts nor drops a move.
    ToolHandlers().click[ToolModeMovePoint] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            MovePointTool(flags, x, y, 0);
    };
    // The handler installed before is kept and runs first, then the move state is cleared. The
    // copy is taken before the assignment, otherwise it would call itself.
    auto previous = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [previous] {
        CallHook(previous);
        if (ToolModeState().ToolMode == ToolModeMovePoint)
            ClearMoveState();
    };
    BoardMouseHooks().move[SingleDrag] = [](unsigned, int x, int y) {
        if (ToolModeState().ToolMode == ToolModeMovePoint && ToolDispatchState().ToolPath)
            ToolDispatchState().ToolPath->MovePointDevice(x, y, MovePointState().MoveAnchorIndex, 0);
    };
    BoardMouseHooks().move[RangeDrag] = [](unsigned, int x, int y) {
        if ((ToolModeState().ToolMode != ToolModeMovePoint &&
             ToolModeState().ToolMode != ToolModeMoveProportional) ||
            !ToolDispatchState().ToolPath)
            return;
        // The hint is shown on the first mouse move after the press and not again during the same
        // drag.
        if (MovePointState().FirstMoveHint) {
            SetStatusPaneTextId(RangeHint);
            MovePointState().FirstMoveHint = 0;
        }
        // A run of an internal contour may be open at its ends: its handle alone follows.
        if (ToolModeState().ToolMode == ToolModeMoveProportional && SelectToolState().PickedContour)
            ToolDispatchState().ToolPath->MovePointDevice(x, y, MovePointState().PickedPointOffset, 0);
        else
            ToolDispatchState().ToolPath->DragPointWithSpan(x, y, MovePointState().RangeStartOffset, 0,
                                                            MovePointState().RangeEndOffset, 0, 0);
    };
}
