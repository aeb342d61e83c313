/*
 * Builds one outline from runs that the user clicks one after another. TracePiecesToolClick picks
 * a run; FirstClick starts the scratch piece from it, and for later runs FindRunJunction searches
 * for the meeting place and ApplyJunction trims the trace and appends the run. The scratch piece
 * and its preview live in ToolDispatchState, the facts about the latest pick in TraceSourceState,
 * and what has to last between clicks in TracePiecesState. A trace ends through FinishTrace or
 * AbandonTrace, and either way the hold on automatic re-seaming is given back.
 */
#include "patrona/edittools/TracePiecesTool.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/TraceSource.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/edittools/FoldOutTool.h"
#include "patrona/edittools/TraceScratch.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

CTracePiecesState& TracePiecesState()
{
    static CTracePiecesState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, TracePiecesState);

namespace {

constexpr int CloseQuestion = 58528;
constexpr int IdYes = 6;
constexpr int IdNo = 7;

bool Near(double ax, double ay, double bx, double by)
{
    return Distance(ax, ay, bx, by) < Design().Tolerance;
}
// A null reference counts as not near, so grade references that were not set can be passed as they
// are.
bool NearPoint(const CPointPosition* p, double x, double y) { return p && Near(p->GetX(), p->GetY(), x, y); }

Celement& Scratch() { return *ToolDispatchState().ToolScratchPiece; }

CTracePath FromPickedPath(const CContourPath& path, const std::vector<int>& grades)
{
    CTracePath out;
    for (int i = 0; i < path.GetCount(); ++i)
        out.Add(path.GetX(i), path.GetY(i), path.IsCurveAt(i),
                i < static_cast<int>(grades.size()) ? grades[static_cast<size_t>(i)] : 0);
    return out;
}

// The outline point of the traced piece lying at the place, or null.
CContourPoint* SourcePointAt(double x, double y)
{
    if (!TraceSourceState().piece)
        return nullptr;
    for (int i = 0; i < TraceSourceState().piece->GetPointCount(); ++i) {
        CContourPoint* p = TraceSourceState().piece->GetPointAt(i);
        if (Near(p->GetX(), p->GetY(), x, y))
            return p;
    }
    return nullptr;
}

// The name and seam data a new trace point takes from what it was traced from.
void TakeSourceAttributes(CContourPoint& made, double x, double y)
{
    // A contour source gives a name where one of its points lies at the place, and no seam data;
    // the new point's seam fields stay as they were.
    if (TraceSourceState().contour) {
        for (int i = 0; i < TraceSourceState().contour->GetPointCount(); ++i)
            if (Near(TraceSourceState().contour->GetPointAt(i)->GetX(),
                     TraceSourceState().contour->GetPointAt(i)->GetY(), x, y))
                made.SetName(TraceSourceState().contour->GetPointAt(i)->GetName());
        return;
    }
    if (!TraceSourceState().piece)
        return;
    const CContourPoint* onPoint = SourcePointAt(x, y);
    const CContourPoint* seam = nullptr;
    if (onPoint) {
        made.SetName(onPoint->GetName());
        // Seam data on a point describes the segment from it to the next point of the outline.
        // With an outline A-B-C traced backward, the segment that leaves B runs to A and its data
        // is held by A, so the new point at B takes A's.
        seam = TraceSourceState().forward ? onPoint : TraceSourceState().piece->GetPrevPoint(onPoint);
    } else {
        double d = 0.0;
        // Between two outline points, the segment's start point holds the seam data for either
        // direction. The new point gets no name.
        const int segment = NearestOutlineSegment(*TraceSourceState().piece, x, y, d);
        seam = segment >= 0 ? TraceSourceState().piece->GetPointAt(segment) : nullptr;
    }
    if (!seam)
        return;
    double first = seam->GetSeamWidth(), second = seam->GetSecondSeamWidth();
    int type = seam->GetCornerType();
    if (!TraceSourceState().forward) {
        // The corner type is mirrored with the first width as the source holds it, so this comes
        // before the swap; ReverseTrace passes the unswapped width as well.
        type = MirrorSeamCornerType(type, first);
        if (seam->GetSeamOption() && seam->HasSecondSeamWidth())
            std::swap(first, second);
    }
    made.SetSeamWidth(first);
    made.SetSecondSeamWidth(second);
    made.SetCornerParam(seam->GetCornerParam());
    made.SetSeamOption(seam->GetSeamOption());
    made.SetHasSecondSeamWidth(seam->HasSecondSeamWidth());
    made.SetCornerType(type);
}

void ClearSeamData(CContourPoint& p)
{
    p.SetSeamWidth(0.0);
    p.SetSecondSeamWidth(0.0);
    p.SetCornerParam(0.0);
    p.SetSeamOption(0);
    p.SetHasSecondSeamWidth(0);
    p.SetCornerType(0);
}

// Copies the per-size positions of a run end when the point lies on it; true then.
bool TakeRunEndGrading(CContourPoint& p)
{
    for (const CContourPoint* end : {TraceSourceState().runStart, TraceSourceState().runEnd}) {
        if (end && Near(end->GetX(), end->GetY(), p.GetX(), p.GetY())) {
            CGradedValueArray xs, ys;
            end->GetPositionsPerSize(xs, ys);
            // The point may lie up to the tolerance away from the run end. Its own place is kept
            // at the base size, so that taking over the grading does not move the traced outline.
            xs.SetAt(Design().BaseSizeIndex, p.GetX());
            ys.SetAt(Design().BaseSizeIndex, p.GetY());
            p.SetPositionsPerSize(xs, ys);
            return true;
        }
    }
    return false;
}

void ShowEndMarkers()
{
    ClearPointMarkers();
    const int n = Scratch().GetPointCount();
    if (n == 0)
        return;
    AddPointMarker(Scratch().GetPointAt(0)->GetX(), Scratch().GetPointAt(0)->GetY());
    if (n > 1)
        AddPointMarker(Scratch().GetPointAt(n - 1)->GetX(), Scratch().GetPointAt(n - 1)->GetY());
}

void FirstClick(std::unique_ptr<CContourPath> picked, const std::vector<int>& grades, double cx, double cy)
{
    // While this flag is set, the trace is a single run that may still be turned round. The click
    // kept with it later tells FindRunJunction which part of the run the user pointed at.
    TracePiecesState().TraceFirstRunOnly = 1;
    TracePiecesState().TraceFirstClickX = cx;
    TracePiecesState().TraceFirstClickY = cy;
    TracePiecesState().TraceStartGradeRef = TraceSourceState().runStartGrade;
    TracePiecesState().TraceEndGradeRef = TraceSourceState().runEndGrade;
    const CTracePath run = FromPickedPath(*picked, grades);
    delete ToolDispatchState().ToolScratchPiece;
    ToolDispatchState().ToolScratchPiece = new Celement();
    // A new trace may start while the hold of an earlier one still stands; the flag keeps it from
    // suspending twice against the single resume in ReleaseTraceReseam.
    if (!TracePiecesState().TraceHoldsReseam) {
        SuspendAutoReseam();
        TracePiecesState().TraceHoldsReseam = 1;
    }
    if (TraceSourceState().grainPiece)
        Scratch().SetGrainLine(TraceSourceState().grainPiece->GetGrainLine());
    for (int i = 0; i < run.Count(); ++i)
        TakeSourceAttributes(*AppendScratchPoint(run.x[i], run.y[i], run.curve[i], run.grade[i]), run.x[i],
                             run.y[i]);
    // Repeated end points go first, so that the corner flags and the grading below land on the one
    // end point that stays.
    while (Scratch().GetPointCount() > 1) {
        const int n = Scratch().GetPointCount();
        const CContourPoint* last = Scratch().GetPointAt(n - 1);
        const CContourPoint* before = Scratch().GetPointAt(n - 2);
        if (!Near(last->GetX(), last->GetY(), before->GetX(), before->GetY()))
            break;
        RemoveScratchPoint(n - 1);
    }
    CContourPoint* first = Scratch().GetFirstPoint();
    CContourPoint* last = Scratch().GetLastPoint();
    // Both ends become corners and take their per-size positions before GradeBetweenPoints, which
    // works between these two points.
    for (CContourPoint* end : {first, last}) {
        end->SetGradePoint(1);
        end->SetCurve(0);
        TakeRunEndGrading(*end);
    }
    if (first != last)
        GradeBetweenPoints(Scratch(), first, last);
    ReattachNotches(&Scratch(), &TraceNotchList(), Design().Tolerance, false, true, true);
    RefreshToolPath(0);
    ClearPointMarkers();
    AddPointMarker(first->GetX(), first->GetY());
    // With this state, a preview and a scratch piece in place, the next picked run goes to
    // LaterClick.
    ToolModeState().ToolSubState = TraceUnderWay;
}

// The last grade corner before the trace's end (the first point when none).
int GradeCornerBeforeEnd()
{
    for (int i = Scratch().GetPointCount() - 2; i > 0; --i)
        if (Scratch().GetPointAt(i)->IsGradePoint() && !Scratch().GetPointAt(i)->IsCurve())
            return i;
    return 0;
}

// Unless reverseTrace is set, junction.traceSegment counts from the corner that
// GradeCornerBeforeEnd gives, not from the first trace point. In run, segment 0 is the added one,
// so newSegment 1 starts at the run's first real point.
struct CFound {
    CJunction junction;
    CTracePath run;  // the run's variant with its extension point first
    int skipped = 0;
    bool reversed = false;
    bool reverseTrace = false;  // the run continues from the trace's start
};

// The junction of the new run with the trace, by the attempts in turn; empty when none.
std::optional<CFound> FindRunJunction(const CTracePath& n, double cx, double cy, CNotchArray& heldNotches)
{
    // Just the stretch from the last grade corner to the end is searched at first, so a new run
    // that also crosses an earlier part of the trace is not joined there.
    int r = GradeCornerBeforeEnd();
    const int last = Scratch().GetPointCount() - 1;
    CTracePath s = ScratchPath(r, last), o;
    double rx = cx, ry = cy;
    // For a first run, the trace's notches are in heldNotches on each way out of this function, so
    // the caller has to reattach them whether a junction was found or not.
    if (TracePiecesState().TraceFirstRunOnly) {
        // The first run may have to be turned round to meet the new one at its end.
        DetachAllNotches(&Scratch(), &heldNotches, true);
        const std::vector<CJunction> crossings = PathCrossings(s, n);
        if (const CJunction* c = NearestJunction(crossings, cx, cy)) {
            const CContourPoint* rp = Scratch().GetPointAt(r);
            // The trace is trimmed at its end, so the part with the first click has to lie before
            // the junction. With the run from (0,0) to (10,0), the junction at (3,0), the first
            // click at (8,0) and this click at (3,6), the product is 3 * 5 + 6 * 0 = 15 and the
            // run is turned. A first click at (1,0) gives 3 * -2 = -6 and it stays.
            if (Near(c->x, c->y, rp->GetX(), rp->GetY()) ||
                (cx - rp->GetX()) * (TracePiecesState().TraceFirstClickX - c->x) +
                        (cy - rp->GetY()) * (TracePiecesState().TraceFirstClickY - c->y) >
                    0) {
                ReverseTrace();
                // ReverseTrace rewrites the points, so the corner and the path are taken anew;
                // last still holds because the count is unchanged. From here the nearest junction
                // is measured from the trace's end, not from the click.
                r = GradeCornerBeforeEnd();
                s = ScratchPath(r, last);
                rx = Scratch().GetLastPoint()->GetX();
                ry = Scratch().GetLastPoint()->GetY();
            }
        }
    }
    if (!ExtendPathEnd(s, false, o, nullptr))
        return std::nullopt;
    const double ex = s.x.back(), ey = s.y.back();
    CFound found;
    // The run is tried as picked and then reversed. A direction is passed over when the run would
    // join at its own far end. As picked, it is also passed over when the click lies behind the
    // junction, because the clicked part would be lost; the reversed attempt does not make that
    // test.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const CTracePath variant = attempt == 0 ? n : ReversePath(n);
        if (!ExtendPathEnd(variant, true, found.run, &found.skipped))
            return std::nullopt;
        std::vector<CJunction> candidates = FindJunctions(o, found.run);
        if (IsJunctionAtTraceEnd(candidates, found.run.x.back(), found.run.y.back(), ex, ey))
            continue;
        const CJunction* j = PickJunction(candidates, rx, ry, ex, ey);
        if (!j || (attempt == 0 && IsClickBehindJunction(*j, found.run, cx, cy)))
            continue;
        found.junction = *j;
        found.reversed = attempt == 1;
        return found;
    }
    if (TracePiecesState().TraceFirstRunOnly) {
        // The new run may continue from the trace's start instead.
        CTracePath whole = ScratchPath(0, last), start;
        // Here the whole trace is extended backward from its first point, and the crossing nearest
        // that point is taken. ApplyJunction then turns the trace round, so that its start becomes
        // the end the run is added to.
        if (ExtendPathEnd(whole, true, start, nullptr) && ExtendPathEnd(n, true, found.run, &found.skipped)) {
            std::vector<CJunction> candidates = PathCrossings(start, found.run);
            if (!AllJunctionsAtPoint(candidates, n.x.back(), n.y.back())) {
                const CJunction* j = NearestJunction(candidates, whole.x[0], whole.y[0]);
                if (j && !IsClickBehindJunction(*j, found.run, cx, cy)) {
                    found.junction = *j;
                    found.reverseTrace = true;
                    return found;
                }
            }
        }
    }
    // A run that does not reach the trace: joined through a connector at the trace end.
    found.run = ConnectPathThrough(n, ex, ey);
    found.skipped = 0;
    // The connector has the trace end at its middle, so it normally crosses the trace there, and
    // measuring from ex, ey favours that crossing. When no usable one is left, the click adds
    // nothing.
    std::vector<CJunction> candidates = PathCrossings(o, found.run);
    if (AllJunctionsAtPoint(candidates, n.x[0], n.y[0]))
        return std::nullopt;
    const CJunction* j = NearestJunction(candidates, ex, ey);
    if (!j || IsClickBehindJunction(*j, found.run, cx, cy))
        return std::nullopt;
    found.junction = *j;
    found.reversed = false;
    return found;
}

// f must come from FindRunJunction with the trace unchanged since, because its segment indexes are
// applied to the scratch points as they stand. The order matters: turn and trim the trace, place
// the junction point, append the run, then grade, reattach the notches and settle the grade
// references.
void ApplyJunction(const CFound& f, CNotchArray& heldNotches)
{
    if (f.reverseTrace)
        ReverseTrace();
    int last = Scratch().GetPointCount() - 1;
    const int r = f.reverseTrace ? last : GradeCornerBeforeEnd();
    CContourPoint* end = Scratch().GetPointAt(last);
    end->SetGradePoint(1);
    // Trace points beyond the start of the trace segment the junction lies on go.
    if (!f.reverseTrace) {
        // With the corner at index 2, the end at 5 and the junction on segment 1, keep is 3 and
        // points 5 and 4 go. On the extension, segment 3, keep is 5 and nothing goes.
        const int keep = r + f.junction.traceSegment;
        while (last > keep && last > 0)
            RemoveScratchPoint(last--);
    }
    // Flipped before any attributes are taken, because TakeSourceAttributes reads the direction to
    // choose the seam segment and to decide on mirroring.
    if (f.reversed)
        TraceSourceState().forward = !TraceSourceState().forward;
    const double jx = f.junction.x, jy = f.junction.y;
    CContourPoint* tail = Scratch().GetLastPoint();
    if (!Near(tail->GetX(), tail->GetY(), jx, jy)) {
        CContourPoint* made = AppendScratchPoint(jx, jy, 0, 1);
        TakeSourceAttributes(*made, jx, jy);
        TakeRunEndGrading(*made);
    } else {
        // The segment that leaves this point now belongs to the new run, so its old seam data
        // gives way: to the source's data where the source has a point here, or to zeros at a run
        // end picked without a piece. Otherwise just the curve flag is cleared.
        tail->SetGradePoint(1);
        const bool onRunEnd =
            NearPoint(TraceSourceState().runStart, jx, jy) || NearPoint(TraceSourceState().runEnd, jx, jy);
        if (TraceSourceState().piece && (onRunEnd || SourcePointAt(jx, jy))) {
            TakeSourceAttributes(*tail, jx, jy);
        } else if (onRunEnd) {
            ClearSeamData(*tail);
        } else {
            tail->SetCurve(0);
        }
    }
    // The run after the junction: its points past the junction's segment follow it.
    const int firstOfRun = f.junction.newSegment + 1;
    for (int i = std::max(firstOfRun, 1); i < f.run.Count(); ++i) {
        const bool lastPoint = i == f.run.Count() - 1;
        CContourPoint* t = Scratch().GetLastPoint();
        // A run point within the tolerance of the current last point is left out, which avoids
        // doubled points where the run starts at the junction.
        if (!(Distance(t->GetX(), t->GetY(), f.run.x[i], f.run.y[i]) > Design().Tolerance))
            continue;
        CContourPoint* made = AppendScratchPoint(f.run.x[i], f.run.y[i], lastPoint ? 0 : f.run.curve[i], 0);
        TakeSourceAttributes(*made, f.run.x[i], f.run.y[i]);
        // TakeRunEndGrading stands first in the condition so that it is also called for the last
        // point, which becomes a grade point whatever it returns.
        made->SetGradePoint(TakeRunEndGrading(*made) || lastPoint ? 1 : 0);
    }
    GradeIntermediatePoints(Scratch(), 0);
    ReattachNotches(&Scratch(), &TraceNotchList(), Design().Tolerance, false, true, true);
    ShowEndMarkers();
    // FindRunJunction detached these notches under the same flag, so the flag may be cleared only
    // after they are back on the trace.
    if (TracePiecesState().TraceFirstRunOnly) {
        ReattachNotches(&Scratch(), &heldNotches, Design().Tolerance, false, true, true);
        TracePiecesState().TraceFirstRunOnly = 0;
    }
    const CContourPoint* first = Scratch().GetFirstPoint();
    const CContourPoint* lastPoint = Scratch().GetLastPoint();
    // Turning the trace round can bring its old end to the front, so a start reference that no
    // longer lies on the first point is replaced by the first candidate that does, or stays null.
    if (!NearPoint(TracePiecesState().TraceStartGradeRef, first->GetX(), first->GetY())) {
        CPointPosition* candidates[] = {TracePiecesState().TraceEndGradeRef, TraceSourceState().runStartGrade,
                                        TraceSourceState().runEndGrade};
        TracePiecesState().TraceStartGradeRef = nullptr;
        for (CPointPosition* c : candidates)
            if (!TracePiecesState().TraceStartGradeRef && NearPoint(c, first->GetX(), first->GetY()))
                TracePiecesState().TraceStartGradeRef = c;
    }
    // The start reference is settled first and leads this list. A trace that has come back to its
    // start therefore gets the same reference at both ends, which is what FinishTrace looks for
    // when it closes a curve smoothly.
    CPointPosition* candidates[] = {TracePiecesState().TraceStartGradeRef,
                                    TracePiecesState().TraceEndGradeRef, TraceSourceState().runStartGrade,
                                    TraceSourceState().runEndGrade};
    CPointPosition* endRef = nullptr;
    for (CPointPosition* c : candidates)
        if (!endRef && NearPoint(c, lastPoint->GetX(), lastPoint->GetY()))
            endRef = c;
    TracePiecesState().TraceEndGradeRef = endRef;
}

void LaterClick(std::unique_ptr<CContourPath> picked, const std::vector<int>& grades, double cx, double cy)
{
    const CTracePath n = FromPickedPath(*picked, grades);
    CNotchArray held;
    const std::optional<CFound> found = FindRunJunction(n, cx, cy, held);
    // Without a junction the trace keeps its points, though FindRunJunction may have turned it
    // round. Its own notches go back, those of the refused run are dropped, and TraceFirstRunOnly
    // stays as it was, so the next click gets the same attempts.
    if (!found) {
        ReattachNotches(&Scratch(), &held, Design().Tolerance, false, true, true);
        TraceNotchList().DeleteAll();
        RefreshToolPath(0);
        return;
    }
    ApplyJunction(*found, held);
    RefreshToolPath(0);
}

}  // namespace

// Ends the trace without touching the design or the undo list. The references and flags are reset
// so that the next trace does not start from this one's data.
void AbandonTrace()
{
    ToolModeState().ToolSubState = 0;
    ClearToolPreview(0);
    ClearPointMarkers();
    platform::Window::ReleaseCapture();
    TraceNotchList().DeleteAll();
    TracePiecesState().TraceFirstRunOnly = 0;
    TracePiecesState().TraceStartGradeRef = TracePiecesState().TraceEndGradeRef = nullptr;
    ReleaseTraceReseam();
}

// May be called when nothing is held: the flag limits the resume to a hold that FirstClick took,
// and clearing it makes a second call do nothing.
void ReleaseTraceReseam()
{
    if (TracePiecesState().TraceHoldsReseam)
        ResumeAutoReseam();
    TracePiecesState().TraceHoldsReseam = 0;
}

void ReverseTrace()
{
    Celement& s = Scratch();
    const int n = s.GetPointCount();
    if (n < 2)
        return;
    struct CPointData {
        int curve, grade;
        CGradedValueArray xs, ys, xs2, ys2;
        double width, second, param;
        int option, hasSecond, type;
    };
    // The values are all read out before any are written, because the points stay in place and
    // just exchange their contents; writing directly would overwrite the second half before it was
    // read.
    std::vector<CPointData> data(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const CContourPoint* p = s.GetPointAt(k);
        CPointData& d = data[static_cast<size_t>(k)];
        d.curve = p->IsCurve();
        d.grade = p->IsGradePoint();
        p->GetPositionsPerSize(d.xs, d.ys);
        p->GetPositionsPerSizeSecondSet(d.xs2, d.ys2);
        d.width = p->GetSeamWidth();
        d.second = p->GetSecondSeamWidth();
        d.param = p->GetCornerParam();
        d.option = p->GetSeamOption();
        d.hasSecond = p->HasSecondSeamWidth();
        d.type = p->GetCornerType();
    }
    for (int k = 0; k < n; ++k) {
        CContourPoint* p = s.GetPointAt(k);
        const CPointData& g = data[static_cast<size_t>(n - 1 - k)];
        // Seam data belongs to the segment after a point, so reversing shifts it by one against
        // the positions. With four points, new point 0 takes the position of old point 3 and the
        // seam of old point 2, which held the segment from 2 to 3. For the last new point the
        // index is -1, which Wrap brings back into the range.
        const CPointData& seam = data[static_cast<size_t>(CContourPath::Wrap(n - 2 - k, n))];
        p->SetCurve(g.curve);
        p->SetGradePoint(g.grade);
        p->SetPositionsPerSize(g.xs, g.ys);
        if (Design().SecondSizeSetEnabled)
            p->SetPositionsPerSizeSecondSet(g.xs2, g.ys2);
        const bool swap = seam.option && seam.hasSecond;
        p->SetSeamWidth(swap ? seam.second : seam.width);
        p->SetSecondSeamWidth(swap ? seam.width : seam.second);
        p->SetCornerParam(seam.param);
        p->SetSeamOption(seam.option);
        p->SetHasSecondSeamWidth(seam.hasSecond);
        p->SetCornerType(MirrorSeamCornerType(seam.type, seam.width));
    }
    s.InvalidatePaths();
    RefreshToolPath(0);
    ClearPointMarkers();
    AddPointMarker(s.GetFirstPoint()->GetX(), s.GetFirstPoint()->GetY());
}

void TracePiecesToolClick(unsigned /*flags*/, int x, int y)
{
    const double cx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 cy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    // These points live on the stack and are lent to TraceSourceState for this click.
    // TakeRunEndGrading and ApplyJunction read the run's ends through the pointers, so these must
    // stay set until the click has been handled.
    CContourPoint workStart, workEnd;
    workStart.SetCurve(0);
    workEnd.SetCurve(0);
    TraceSourceState().runStart = &workStart;
    TraceSourceState().runEnd = &workEnd;
    std::vector<int> grades;
    std::unique_ptr<CContourPath> picked(PickTraceSource(cx, cy, grades));
    if (!picked) {
        // With no run picked, a trace under way stays as it is and just the notch list is emptied.
        TraceNotchList().DeleteAll();
    } else if (ToolModeState().ToolSubState != TraceUnderWay || !ToolDispatchState().ToolPath ||
               !ToolDispatchState().ToolScratchPiece) {
        FirstClick(std::move(picked), grades, cx, cy);
    } else {
        LaterClick(std::move(picked), grades, cx, cy);
        const int n = Scratch().GetPointCount();
        const CContourPoint* first = Scratch().GetFirstPoint();
        const CContourPoint* last = Scratch().GetLastPoint();
        // Closing is offered once the ends lie within picking distance, provided the trace has at
        // least four points.
        if (n > 3 &&
            Distance(first->GetX(), first->GetY(), last->GetX(), last->GetY()) < ToolPickDistance()) {
            // Yes finishes the trace, No leaves it open for more clicks, and any other answer
            // abandons it.
            const int answer = AskQuestion(CloseQuestion, IdNo);
            if (answer == IdYes)
                FinishTrace();
            else if (answer != IdNo)
                AbandonTrace();
        }
    }
    // The work points die with this click.
    TraceSourceState().runStart = TraceSourceState().runEnd = nullptr;
}

// Wraps the finish, key and cancel handlers that are already installed, so the tool installed last
// is asked first and passes on what is not its own. A second call would wrap these handlers again.
void InstallTracePiecesTool()
{
    ToolHandlers().click[ToolModeTracePieces] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            TracePiecesToolClick(flags, x, y);
    };
    auto finish = ToolHandlers().finishClick;
    ToolHandlers().finishClick = [finish](unsigned flags, int x, int y, int kind) {
        // Three path points are needed for an outline. The return value 1 reports the click as
        // handled even when FinishTrace finds too little left to close and keeps the trace going.
        if (ToolModeState().ToolMode == ToolModeTracePieces &&
            ToolModeState().ToolSubState == TraceUnderWay && ToolDispatchState().ToolPathPointCount >= 3) {
            FinishTrace();
            return 1;
        }
        return finish ? finish(flags, x, y, kind) : 0;
    };
    auto keys = ToolHandlers().polylineKey;
    ToolHandlers().polylineKey = [keys](int vk) {
        if (ToolModeState().ToolMode != ToolModeTracePieces)
            return keys ? keys(vk) : 0;
        // In this tool no key goes on to the earlier handler. Delete takes back the last trace
        // point but leaves the final one, and still counts as handled then.
        if (vk != VkDelete || !ToolDispatchState().ToolScratchPiece)
            return 0;
        if (Scratch().GetPointCount() > 1) {
            RemoveScratchPoint(Scratch().GetPointCount() - 1);
            RefreshToolPath(0);
            ShowEndMarkers();
        }
        return 1;
    };
    auto cancel = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [cancel] {
        // The earlier cancel hooks run first. The test afterwards reads CancelledToolState, the
        // state noted for the cancelled step, and not the current ToolSubState.
        CallHook(cancel);
        if (ToolModeState().ToolMode == ToolModeTracePieces &&
            ToolDispatchState().CancelledToolState == TraceUnderWay)
            AbandonTrace();
    };
}
