/*
 * Runs the Move Proportional tool as a chain of presses, with ToolSubState deciding which handler
 * takes the next one: FirstPress, EndRangePick, HandlePress, Drop, then back to 0. An outline run
 * lives in the piece's marked points, while an internal contour run lives in the contour's own
 * selection, and a non-null PickedContour sends the later presses down the contour path. The
 * handle press works out the two anchors and leaves them, with the handle, in MovePointState,
 * PickResults and MoveProportionalState. Drop relies on those values and hands the geometry to
 * FinishRangeMove inside one undo step.
 */
#include "patrona/edittools/MoveProportionalTool.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/beep.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

CMoveProportionalState& MoveProportionalState()
{
    static CMoveProportionalState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, MoveProportionalState);

namespace {

constexpr unsigned MoveStepName = 60043;
constexpr int RunStartChosen = 45;
constexpr int WaitingForHandle = 24;
constexpr int Dragging = 6;
constexpr int FirstEndPrompt = 28796;
constexpr int PieceRunPrompt = 60205;
constexpr int RunPrompt = 60213;
constexpr int ToolPrompt = 28764;
constexpr uint32_t OutlineAllPoints = 0x800000;
// Tested with a plain &, so either bit is enough to start on the outline. When OutlineAllPoints is
// the bit missing, HandlePress widens the anchors to grade points.
constexpr uint32_t OutlinePointsShown = 0x800000 | 0x1000000;
constexpr uint32_t ContourPointsShown = 0x10000000 | 0x20000000;

// The number of points from `from` forward to `to`, both included.
int RunLength(const Celement& piece, const CContourPoint* from, const CContourPoint* to)
{
    // A negative step count means that no run exists and gives 0. Otherwise the start point is
    // added, so two steps make a run of three points and a single point gives 1.
    const int steps = CountStepsTo(to, from, nullptr, piece);
    return steps < 0 ? 0 : steps + 1;
}

int GradePointCount(const Ccont& points)
{
    int n = 0;
    for (int i = 0; i < points.GetPointCount(); ++i)
        n += points.GetPointAt(i)->IsGradePoint() != 0;
    return n;
}

// k is 1-based. A selection of 1 or more names a single point, -1 means that the range start and
// end apply, and other values select nothing.
bool ContourPointSelected(const CspContour& contour, int k)
{
    const int sel = contour.GetSelection();
    if (sel >= 1)
        return k == sel;
    if (sel != -1)
        return false;
    const int a = contour.GetRangeStart(), b = contour.GetRangeEnd();
    if (a <= b)
        return k >= a && k <= b;
    // A start above the end is a range across the closing point, valid on a closed contour only:
    // with 8 points and the range 7..2, the points 7, 8, 1 and 2 are selected.
    return contour.Contour().IsClosed() && (k >= a || k <= b);
}

}  // namespace

// Both distances are counted forward from marked point A, so a run across the outline's first
// point works too. With 10 points, A at index 8 and B at 1, the end is 3 steps away; index 0 is 2
// steps away and inside, index 5 is 7 steps away and outside.
bool IsPointInRun(const Celement& piece, const CContourPoint* point)
{
    const CContourPoint* a = piece.GetMarkedPointA();
    const CContourPoint* b = piece.GetMarkedPointB();
    if (!a || !b)
        return false;
    const int toPoint = CountStepsTo(point, a, nullptr, piece);
    const int toEnd = CountStepsTo(b, a, nullptr, piece);
    return toPoint >= 0 && toEnd >= 0 && toPoint <= toEnd;
}

CspContour* StartContourRunPick(Celement& piece)
{
    CspContour* contour = nullptr;
    // The cast gives null for a selected special that is not an internal contour, and the search
    // then goes on. Selections 0 and -2 are passed over. No tool state changes unless a contour is
    // found.
    for (Cspecial_list* sp = piece.GetFirstSpecial(); sp && !contour; sp = sp->GetNextSpecial())
        if (sp->GetSelection() != 0 && sp->GetSelection() != -2)
            contour = dynamic_cast<CspContour*>(sp);
    if (!contour)
        return nullptr;
    SelectToolState().PickedContour = contour;
    ToolModeState().ToolSubState = RunStartChosen;
    SetStatusPaneTextId(FirstEndPrompt);
    Cpoint_type anchor;
    contour->GetAnchor(anchor, Design().BaseSizeIndex, 0);
    StartToolPathAtWorld(anchor.x, anchor.y);
    return contour;
}

bool FindContourRun(const CspContour& c, int x, int y, CContourRun& run)
{
    const int n = c.GetPointCount();
    Cpoint_type out;
    int k = 0;
    const_cast<CspContour&>(c).HitTestPoint(out, Design().BaseSizeIndex,
                                            Cpoint_type(BoardViewState().ViewTransform.DeviceToWorldX(x),
                                                        BoardViewState().ViewTransform.DeviceToWorldY(y)),
                                            k);
    // The distance from the press to the point found is not tested here, unlike in EndRangePick;
    // only the point's number and its being selected count.
    if (k < 1 || k > n || !ContourPointSelected(c, k))
        return false;
    const int sel = c.GetSelection();
    // A range that starts and ends on the same point stands for the whole contour; a single
    // selected point is reported by a selection of 1 or more instead.
    const bool whole = sel == -1 && c.GetRangeStart() == c.GetRangeEnd();
    ContourRunAnchors(c, k, sel >= 1 ? sel : c.GetRangeStart(), sel >= 1 ? sel : c.GetRangeEnd(), sel >= 1,
                      whole, run);
    return true;
}

// Works in 1-based point numbers throughout. On a closed contour of 8 points with grade points 1,
// 4 and 6 and the run 1..2, the inner points are 8 and 3; where widening applies, the anchors go
// on to 6 and 4.
void ContourRunAnchors(const CspContour& c, int k, int s, int e, bool singlePoint, bool whole,
                       CContourRun& run)
{
    const Ccont& points = c.Contour();
    const int n = points.GetPointCount();
    const bool closed = points.IsClosed() != 0;
    auto grade = [&](int number) { return points.GetPointAt(number - 1)->IsGradePoint() != 0; };
    run = CContourRun{};
    run.k = k;
    int a = s - 1, b = e + 1;
    // Number 0 lies before the first point: a closed contour wraps to n, an open one keeps 1 and
    // notes that there is no anchor on that side.
    if (a == 0) {
        if (closed)
            a = n;
        else
            a = 1, run.openStart = true;
    }
    // On an open contour b stays at n + 1, which names no point and serves as the mark of an open
    // end below.
    if (b == n + 1 && closed)
        b = 1;
    // Taken before the widening, so that i1 and i2 keep the places directly beside the run.
    run.i1 = a;
    run.i2 = b;
    // With fewer than two grade points there are no two distinct grade anchors to widen to. A
    // single point is widened even while the 0x10000000 display bit is set; a longer run only when
    // it is clear.
    if (GradePointCount(points) >= 2 && (singlePoint || !(Design().ShowModePiece & 0x10000000))) {
        // Stopping at b keeps the walk from circling a closed contour for ever. On an open contour
        // it stops at point 1, which then serves as an anchor even if it is not a grade point.
        while (!run.openStart && a != b && !grade(a)) {
            if (--a < 1) {
                if (!closed) {
                    a = 1;
                    break;
                }
                a = n;
            }
        }
        // The n + 1 test must come first, because grade() would otherwise ask for a point that
        // does not exist.
        while (b != n + 1 && b != a && !grade(b)) {
            if (++b > n) {
                if (!closed) {
                    b = n;
                    break;
                }
                b = 1;
            }
        }
    }
    run.whole = whole;
    if (run.whole) {
        a = b = run.i1 = run.i2 = 1;
        run.openStart = run.openEnd = true;
    } else {
        // Only a run that reached the last point still has b at n + 1; a walk that merely ran out
        // of grade points ended at n and keeps that point as a fixed anchor.
        run.openEnd = b == n + 1 && !closed;
    }
    run.a = a;
    run.b = b;
}

namespace {

// The handle press on an internal contour's run: the values the drop needs, the rubber
// band from anchor to anchor.
void InternalHandlePress(int x, int y)
{
    CspContour* c = PickedContourOf(GetCurrentPiece());
    CContourRun run;
    if (!c || !FindContourRun(*c, x, y, run))
        return;
    const Ccont& points = c->Contour();
    const int n = points.GetPointCount();
    // These are 0-based contour indices kept for Drop. The MovePointState offsets set below count
    // from the start of the rubber band instead, so the two sets must not be mixed.
    MoveProportionalState().dropHandle = run.k - 1;
    MoveProportionalState().dropStart = run.openStart ? -1 : run.a - 1;
    // Open at the end alone gives the point count, since b is n + 1; open at both ends gives -1.
    MoveProportionalState().dropEnd = run.whole || (run.openStart && run.openEnd) ? -1 : run.b - 1;
    // Turns a difference of point numbers into forward steps: with 8 points, a = 6, b = 4 and k =
    // 1, the end lies 6 steps and the handle 3 steps from the anchor.
    auto wrap = [n](int v) { return v < 0 ? v + n : v; };
    MovePointState().RangeStartOffset = run.openStart ? -1 : 0;
    MovePointState().RangeEndOffset = MoveProportionalState().dropEnd == -1 ? -1 : wrap(run.b - run.a);
    MovePointState().PickedPointOffset = wrap(run.k - run.a);
    ClearToolPreview(1);
    const int base = Design().BaseSizeIndex;
    // b can be n + 1 on an open end, so the band is stopped at the last real point.
    ToolDispatchState().ToolPath =
        RubberBand(points, points.GetPointAt(run.a - 1), points.GetPointAt(std::min(run.b, n) - 1), base);
    PickResults().PickedSize = base;
    ToolModeState().ToolSubState = Dragging;
    MovePointState().FirstMoveHint = 1;
}

void FirstPress(unsigned flags, int x, int y)
{
    SelectToolState().PickedContour = nullptr;
    const int picked = SelectAtPoint(0, 0, x, y, 1, 1, 1, 1, 1);
    Celement* piece = GetCurrentPiece();
    if (picked) {
        if (!piece || piece->IsTemplate() || !(Design().ShowModePiece & OutlinePointsShown)) {
            platform::Window::ReleaseCapture();
            ClearToolPreview(0);
            return;
        }
        // Must be set before EndRangePick is called below, since that call either moves the state
        // on or puts it back to 0.
        ToolModeState().ToolSubState = RunStartChosen;
        SetStatusPaneTextId(FirstEndPrompt);
        MoveProportionalState().PieceRangePick = 1;
        // With Shift the same press also ends the choice, which leaves the pressed point as the
        // whole run.
        if (flags & platform::MK_SHIFT) {
            MovePointState().PickedPiece = piece;
            EndRangePick(flags, x, y, SnapTolerance());
        }
        return;
    }
    // No outline point: a run on the internal contour with a selection.
    platform::Window::ReleaseCapture();
    ClearToolPreview(0);
    SelectToolState().PickedContour = nullptr;
    if (!piece || piece->IsTemplate() || !(Design().ShowModePiece & ContourPointsShown))
        return;
    MovePointState().PickedPiece = piece;
    CspContour* contour = StartContourRunPick(*piece);
    if (!contour)
        return;
    // A single selected point needs no second end, so this press is tried directly as the handle
    // press. If it does not find the selected point, the tool stays waiting for a handle.
    if ((flags & platform::MK_SHIFT) && GradePointCount(contour->Contour()) >= 2 &&
        contour->GetSelection() >= 1) {
        ToolModeState().ToolSubState = WaitingForHandle;
        InternalHandlePress(x, y);
    }
}

// The press on the handle: the anchors outside the run, widened to grade points while the
// plain points are hidden; the rubber band from anchor to anchor.
void HandlePress(int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    if (SelectToolState().PickedContour) {
        InternalHandlePress(x, y);
        return;
    }
    MovePointState().PickedPiece = piece;
    double distance = 0;
    CContourPoint* h = piece->FindPointNear(
        BoardViewState().ViewTransform.DeviceToWorldX(x), BoardViewState().ViewTransform.DeviceToWorldY(y),
        PickResults().PickedSize, nullptr, distance, 0, -1, 0, 0, nullptr, 0);
    // A press off the run changes no sub-state, so the tool goes on waiting for a handle.
    if (!h || !IsPointInRun(*piece, h))
        return;
    CContourPoint* a = piece->GetMarkedPointA();
    CContourPoint* b = piece->GetMarkedPointB();
    CContourPoint *s = nullptr, *e = nullptr;
    // A single point is anchored at the grade points around it, or at its direct neighbours when
    // either grade point is missing. A longer run starts from the points just outside it.
    if (a == b) {
        if (BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->SetCapture();
        s = piece->PrevGradePoint(h);
        e = piece->NextGradePoint(h);
        if (!s || !e) {
            s = piece->GetPrevPoint(h);
            e = piece->GetNextPoint(h);
        }
    } else {
        s = piece->GetPrevPoint(a);
        e = piece->GetNextPoint(b);
    }
    // With 10 points, grade points 0, 4 and 8 and the run 5..6, the anchors 4 and 7 become 4 and
    // 8, so the hidden point 7 follows the move. If 0 were the only grade point, both walks would
    // meet there and 4 and 7 would be kept, because the anchors have to be two different points.
    if (!(Design().ShowModePiece & OutlineAllPoints)) {
        CContourPoint *ws = s, *we = e;
        while (ws != we && !ws->IsGradePoint())
            ws = piece->GetPrevPoint(ws);
        while (we != ws && !we->IsGradePoint())
            we = piece->GetNextPoint(we);
        if (ws != we) {
            s = ws;
            e = we;
        }
    }
    // The anchors stay put while the handle moves, so neither may be the handle itself.
    if (s == h)
        s = piece->GetPrevPoint(h);
    if (e == h)
        e = piece->GetNextPoint(h);
    // The selection changes here from the run to its anchors, because FinishRangeMove moves what
    // lies between the selected point and the range end. The IsPointInRun test above therefore has
    // to come first.
    SelectContourPointRange(s, e);
    PickResults().PickedPoint = h;
    ClearToolPreview(1);
    ToolDispatchState().ToolPath = RubberBand(*piece, s, e, PickResults().PickedSize);
    // For an outline, RangeStartOffset holds the handle's distance from the start anchor; for a
    // contour, InternalHandlePress puts the handle in PickedPointOffset instead. With anchors 4
    // and 8 and handle 5, the offsets are 1 and 4.
    MovePointState().RangeStartOffset = CountStepsTo(h, s, nullptr, *piece);
    MovePointState().RangeEndOffset = CountStepsTo(e, s, nullptr, *piece);
    ToolModeState().ToolSubState = Dragging;
    MovePointState().FirstMoveHint = 1;
}

void Drop(unsigned flags, int x, int y)
{
    platform::Window::ReleaseCapture();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(MoveStepName, 1);
    CContourPoint* handle = PickResults().PickedPoint;
    // The rubber band offsets that served the drag give way to the contour indices saved at the
    // handle press, which must be in place before FinishRangeMove runs.
    if (SelectToolState().PickedContour) {
        MovePointState().PickedPointOffset = MoveProportionalState().dropHandle;
        MovePointState().RangeStartOffset = MoveProportionalState().dropStart;
        MovePointState().RangeEndOffset = MoveProportionalState().dropEnd;
        CspContour* contour = PickedContourOf(GetCurrentPiece());
        // The contour may have gone or lost points since the handle press; the handle is then null
        // and the group is rebuilt with id 0.
        handle = contour && MoveProportionalState().dropHandle < contour->GetPointCount()
                     ? contour->Contour().GetPointAt(MoveProportionalState().dropHandle)
                     : nullptr;
    }
    // The group is rebuilt while the undo step is still open. A drop that changed nothing cancels
    // the step, and both outcomes go through the same return to the idle state.
    if (FinishRangeMove(x, y, flags)) {
        RebuildPieceGroup(GetCurrentPieceIndex(), handle ? handle->GetId() : 0);
        undo->EndStep();
        NoteDesignChanged(kDesignGradedNestChanged);
    } else {
        undo->CancelStep();
    }
    SelectToolState().PickedContour = nullptr;
    SetStatusPaneTextId(ToolPrompt);
    ClearToolPreview(0);
    ToolModeState().ToolSubState = 0;
    MovePointState().PickedPiece = nullptr;
}

}  // namespace

// Ends in WaitingForHandle when the run is accepted and in sub-state 0 when it is refused.
// PickedContour decides whether the contour or the outline is meant.
void EndRangePick(unsigned flags, int x, int y, double tolerance)
{
    if (SelectToolState().PickedContour) {
        CspContour* c = PickedContourOf(GetCurrentPiece());
        if (!c) {
            ToolModeState().ToolSubState = 0;
            SelectToolState().PickedContour = nullptr;
            ClearToolPreview(0);
            return;
        }
        const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                     wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
        Cpoint_type out;
        int k = 0;
        c->HitTestPoint(out, Design().BaseSizeIndex, Cpoint_type(wx, wy), k);
        // Only a press within the tolerance extends the selection to the point found; a press
        // elsewhere accepts the selection as it stands.
        if (k >= 1 && std::hypot(out.x - wx, out.y - wy) <= tolerance)
            c->SetSelection(k, true);
        c->Invalidate();
        ClearToolPreview(0);
        const int sel = c->GetSelection();
        if (c->GetPointCount() <= 2 || (sel < 1 && sel != -1)) {
            ToolModeState().ToolSubState = 0;
            platform::Beep();
            SelectToolState().PickedContour = nullptr;
            return;
        }
        ToolModeState().ToolSubState = WaitingForHandle;
        SetStatusPaneTextId(MoveProportionalState().PieceRangePick ? PieceRunPrompt : RunPrompt);
        // The press goes to the handler of the current tool mode, which need not be this tool. The
        // sub-state is already WaitingForHandle by then, so the handler takes the press as the
        // handle rather than as another end of the run.
        if (sel >= 1 && ToolModeState().ToolMode >= 1 && ToolModeState().ToolMode <= ToolModeCount &&
            ToolHandlers().click[ToolModeState().ToolMode])
            ToolHandlers().click[ToolModeState().ToolMode](flags, x, y, 0);
        return;
    }
    FinishSelectionDrag(x, y);
    Celement* piece = GetCurrentPiece();
    const CContourPoint* a = piece ? piece->GetMarkedPointA() : nullptr;
    const CContourPoint* b = piece ? piece->GetMarkedPointB() : nullptr;
    // Without a piece or either marked point the run is 0, so the test below stops before it uses
    // a null piece.
    const int run = piece && a && b ? RunLength(*piece, a, b) : 0;
    // The two anchors need two points outside the run: on a 10-point outline a run of 8 is
    // accepted and one of 9 is refused.
    if (run < 1 || piece->GetPointCount() - run < 2) {
        ToolModeState().ToolSubState = 0;
        platform::Beep();
        SelectToolState().PickedContour = nullptr;
        return;
    }
    ToolModeState().ToolSubState = WaitingForHandle;
    SetStatusPaneTextId(MoveProportionalState().PieceRangePick ? PieceRunPrompt : RunPrompt);
    // A single point is its own handle: the same press goes on to the running tool.
    if (run == 1 && ToolModeState().ToolMode >= 1 && ToolModeState().ToolMode <= ToolModeCount &&
        ToolHandlers().click[ToolModeState().ToolMode])
        ToolHandlers().click[ToolModeState().ToolMode](flags, x, y, 0);
}

void MoveProportionalTool(unsigned flags, int x, int y, int /*kind*/)
{
    switch (ToolModeState().ToolSubState) {
    case 0: FirstPress(flags, x, y); break;
    case RunStartChosen: EndRangePick(flags, x, y, SnapTolerance()); break;
    case WaitingForHandle: HandlePress(x, y); break;
    case Dragging: Drop(flags, x, y); break;
    // Other sub-states, such as one set by another tool, are ignored.
    default: break;
    }
}

void InstallMoveProportionalTool()
{
    ToolHandlers().click[ToolModeMoveProportional] = [](unsigned flags, int x, int y, int finish) {
        // Calls with a nonzero finish argument do nothing here; the drop comes from an ordinary
        // press in the Dragging state.
        if (!finish)
            MoveProportionalTool(flags, x, y, 0);
    };
}
