/*
 * Builds a new piece from clicks along existing contours. The click handler turns a press into a
 * contour point, either one near it or a temporary one put into the nearest segment. The first
 * press copies that contour as the traced piece; later ones move the trace end, kept in the shared
 * PickedPoint, and splice in a stretch of the pressed contour where needed. Temporary points leave
 * their source once the press has used them. A press that hits nothing hands the piece to the
 * design, or cancels the undo step when no trace is running.
 */
#include "patrona/edittools/TraceSegmentsTool.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/geomops/TraceSplice.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

CTraceSegmentsState& TraceSegmentsState()
{
    static CTraceSegmentsState state;
    return state;
}

namespace {

constexpr int Tracing = 7;
constexpr unsigned TraceStepName = 60049;
constexpr int SegmentPixels = 10;

// The contour point a press came down to. With internal null the point lies on the outline of
// piece, otherwise on that internal contour of it.
struct CPress {
    CContourPoint* point = nullptr;
    Celement* piece = nullptr;
    CspContour* internal = nullptr;
};

CspContour* InternalOf(Celement& piece, const Ccont* contour)
{
    for (CspContour* c : InternalContoursOf(piece))
        if (&c->Contour() == contour)
            return c;
    return nullptr;
}

// Takes the points that InsertOnSegment added out of their source contours again. Points are found
// by address, since an index kept from the insertion could have shifted.
void RemoveTemporaryPoints()
{
    for (const CTemporaryPoint& t : TraceSegmentsState().TemporaryPoints) {
        if (PieceIndexOf(t.piece) < 0)
            continue;
        if (t.internal) {
            const Ccont& points = t.internal->Contour();
            for (int i = 0; i < points.GetPointCount(); ++i)
                if (points.GetPointAt(i) == t.point) {
                    t.internal->DeletePoint(i, true);
                    break;
                }
        } else if (ContourHasPoint(*t.piece, t.point)) {
            t.piece->RemovePoint(t.point, 1, 0, 0, 0);
        }
        t.piece->Recalc(-1, 1, 0);
    }
    TraceSegmentsState().TemporaryPoints.clear();
}

// The contour segment nearest the press over the pieces on the board and their shown
// internal contours, within 10 pixels; a point is put in there.
bool InsertOnSegment(const Cpoint_type& w, CPress& press)
{
    CPieceArray* array = Design().PieceArray.get();
    const double limit = PixelsAlongX(SegmentPixels);
    // The reach shrinks with each hit. An outline wins at an equal distance, an internal contour
    // needs a strictly smaller one: with both 6 pixels away, the outline is taken.
    double best = limit;
    int bestSegment = -1;
    Celement* bestPiece = nullptr;
    CspContour* bestInternal = nullptr;
    for (int i = 0; array && i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (!piece || !piece->IsOnBoard())
            continue;
        double distance = 0, fraction = 0;
        int segment = NearestChord(*piece, w.x, w.y, distance, fraction);
        if (segment >= 0 && distance <= best) {
            best = distance;
            bestSegment = segment;
            bestPiece = piece;
            bestInternal = nullptr;
        }
        for (CspContour* c : InternalContoursOf(*piece)) {
            if (!c->IsVisible())
                continue;
            segment = NearestChord(c->Contour(), w.x, w.y, distance, fraction);
            if (segment >= 0 && distance < best) {
                best = distance;
                bestSegment = segment;
                bestPiece = piece;
                bestInternal = c;
            }
        }
    }
    if (!bestPiece)
        return false;
    GetUndoManager()->SavePiece(PieceIndexOf(bestPiece), 0);
    CContourPoint* point = nullptr;
    if (bestInternal) {
        // The number counts from one, so 3 is the point at index 2; anything below 1 is taken as
        // no point added.
        const int number = bestInternal->AddPointNear(w.x, w.y, true, false, true);
        point = number >= 1 ? bestInternal->GetPointAt(number - 1) : nullptr;
    } else {
        // On the segment where the press is nearest it, not off the outline at the press.
        Cpoint_type at = w;
        // The segment number is also the index of the point it starts from, so it serves for the
        // projection and for the insertion. Without a usable size path the press position itself
        // is used.
        if (CContourPath* path = bestPiece->GetSizePath(Design().BaseSizeIndex); path && path->GetCount() > 1)
            at = path->ProjectOnSegment(bestSegment, w.x, w.y);
        point = InsertPiecePoint(*bestPiece, bestPiece->GetPointAt(bestSegment), at.x, at.y);
    }
    if (!point)
        return false;
    TraceSegmentsState().TemporaryPoints.push_back({bestPiece, bestInternal, point});
    press = {point, bestPiece, bestInternal};
    return true;
}

CContourPath* OutlinePath(Celement& piece)
{
    CContourPath* path =
        RubberBand(piece, piece.GetFirstPoint(), piece.GetFirstPoint(), PickResults().PickedSize);
    return path;
}

void MarkTraceEnd()
{
    if (PickResults().PickedPoint)
        AddPointMarker(PickResults().PickedPoint->GetX(), PickResults().PickedPoint->GetY());
}

// Elements of these three kinds are neither kept on the traced piece nor copied to it. FinishTrace
// rebuilds the base line for the final outline.
bool Traceable(const Cspecial_list& s)
{
    const int kind = s.GetSpecialKind();
    return kind != SpecialKindBaseLine && kind != SpecialKindFixedDim && kind != SpecialKindBlockDim;
}

// The internal elements of the traced piece: those inside the new outline stay, and
// from a source piece its elements inside the outline are copied in.
void RebuildTracedInternals(Celement* source)
{
    // The test uses the closed outline at the base size, as it is after the splice, and the
    // element's anchor alone. An element whose anchor lies inside stays even when other parts of
    // it reach outside.
    CContourPath outline(TraceSegmentsState().TracedPiece, TraceSegmentsState().TracedPiece->GetFirstPoint(),
                         TraceSegmentsState().TracedPiece->GetFirstPoint(), Design().BaseSizeIndex);
    const double tolerance = Design().Tolerance;
    auto inside = [&](Cspecial_list& s) {
        const Cpoint_type a = InternalAnchor(s);
        return outline.ContainsPoint(a.x, a.y, tolerance, tolerance) == 1;
    };
    auto& copied = TraceSegmentsState().CopiedInternals;
    for (Cspecial_list* s = TraceSegmentsState().TracedPiece->GetFirstSpecial(); s;) {
        if (Traceable(*s) && inside(*s)) {
            s = s->GetNextSpecial();
            continue;
        }
        // The pair goes along with the copy. Left in the list, it would hold a deleted pointer and
        // keep the source element from being copied again at a later press.
        std::erase_if(copied, [s](const auto& c) { return c.second == s; });
        s = TraceSegmentsState().TracedPiece->DeleteSpecial(s, 0);
    }
    if (!source || source == TraceSegmentsState().TracedPiece)
        return;
    // An element copied in at an earlier press and kept is not copied again.
    for (Cspecial_list* s = source->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        const bool held =
            std::any_of(copied.begin(), copied.end(), [s](const auto& c) { return c.first == s; });
        if (held || !Traceable(*s) || !inside(*s))
            continue;
        if (const Cspecial_list* copy = CopySpecialToPiece(*s, *TraceSegmentsState().TracedPiece))
            copied.emplace_back(s, copy);
    }
}

// Starts from a full copy of the pressed contour, which later presses re-route; index is the
// pressed point's place in that copy. The copy must be made before RemoveTemporaryPoints, so that
// a point put in for this press stays in the traced piece and leaves only the source.
void FirstPress(const CPress& press)
{
    MovePointState().PickedPiece = press.piece;
    delete TraceSegmentsState().TracedPiece;
    TraceSegmentsState().TracedPiece = nullptr;
    TraceSegmentsState().CopiedInternals.clear();
    int index = 0;
    if (press.internal) {
        TraceSegmentsState().TracedPiece = CreateNewPiece(0);
        if (!TraceSegmentsState().TracedPiece)
            return;
        const Ccont& points = press.internal->Contour();
        for (int i = 0; i < points.GetPointCount(); ++i) {
            // Each copy goes in behind the one before: the place is -1 for the first point, then
            // 0, 1 and so on, which keeps the contour's order.
            TraceSegmentsState().TracedPiece->InsertPointCopyAt(i - 1, *points.GetPointAt(i), 1);
            if (points.GetPointAt(i) == press.point)
                index = i;
        }
        TraceSegmentsState().TracedPiece->SetClosed(1);
        MovePointState().PickedPiece = TraceSegmentsState().TracedPiece;
    } else {
        TraceSegmentsState().TracedPiece = new Celement(*press.piece, 1, nullptr, 0);
        index = press.point->GetIndex();
        // The copy holds the source's internal elements in their order.
        const Cspecial_list* from = press.piece->GetFirstSpecial();
        // Both lists are walked in step, and the pairing stops at the first difference in kind.
        // The pairs keep later presses on the same source from copying these elements twice.
        for (const Cspecial_list* to = TraceSegmentsState().TracedPiece->GetFirstSpecial();
             from && to && from->GetSpecialKind() == to->GetSpecialKind();
             from = from->GetNextSpecial(), to = to->GetNextSpecial())
            TraceSegmentsState().CopiedInternals.emplace_back(from, to);
    }
    PickResults().PickedPoint = TraceSegmentsState().TracedPiece->GetPointAt(index);
    ToolDispatchState().ToolPath = OutlinePath(*TraceSegmentsState().TracedPiece);
    MarkTraceEnd();
    RemoveTemporaryPoints();
    SetStatusPaneTextId(60221);
    ToolModeState().ToolSubState = Tracing;
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
}

// The traced piece's point at the base position of `at`, or null.
CContourPoint* TracedPointAt(Celement& traced, const CContourPoint& at)
{
    // Base positions are compared because the traced piece holds copies, whose addresses differ
    // from the source's. Of several points within the tolerance, the first in outline order is
    // taken.
    for (int i = 0; i < traced.GetPointCount(); ++i)
        if (Distance(BasePosition(*traced.GetPointAt(i)), BasePosition(at)) <= Design().Tolerance)
            return traced.GetPointAt(i);
    return nullptr;
}

// A press on a stretch the traced outline already runs along (its own source piece, or a
// contour lying on it): the segment of the source round the pressed point joins two
// neighbouring points of the traced piece. The pressed point is put in there and the trace
// ends on it; the outline keeps its course. Splicing a contour into an outline it lies on
// would cross it everywhere and double its points and notches. Null when the press is
// elsewhere.
CContourPoint* PutOnTracedOutline(Celement& traced, const CPress& press)
{
    const Ccont& source =
        press.internal ? press.internal->Contour() : static_cast<const Ccont&>(*press.piece);
    const int n = source.GetPointCount();
    const int i = press.point->GetIndex();
    // The end points of an open contour have a neighbour on one side only and are refused.
    // Elsewhere the indexes wrap: with 8 points and i = 0 the neighbours are 7 and 1.
    if (n < 2 || i < 0 || (press.internal && !press.internal->IsClosed() && (i == 0 || i == n - 1)))
        return nullptr;
    CContourPoint* before = TracedPointAt(traced, *source.GetPointAt((i + n - 1) % n));
    CContourPoint* after = TracedPointAt(traced, *source.GetPointAt((i + 1) % n));
    if (!before || !after || before == after)
        return nullptr;
    // The traced outline may run with the source or against it, so both orders are tried. The
    // point goes in after the neighbour that comes first on the traced outline.
    if (traced.GetNextPoint(before) == after)
        return traced.InsertPoint(*press.point, before, 1, 1);
    if (traced.GetNextPoint(after) == before)
        return traced.InsertPoint(*press.point, after, 1, 1);
    // Points an earlier press put on the source's segments round the pressed point (straight
    // or curved) lie between the two on the traced outline: the pressed point goes in after
    // the last of them that lies before it along the source, in the direction the traced
    // outline runs from one to the other.
    CContourPath path(&source, source.GetPointAt(0),
                      source.IsClosed() ? source.GetPointAt(0) : source.GetPointAt(n - 1),
                      Design().BaseSizeIndex);
    // The test below compares segment numbers with point indexes, which needs a path with one
    // entry for each source point.
    if (path.GetCount() != n)
        return nullptr;
    const int segmentBefore = (i + n - 1) % n;
    // The side of the pressed point a traced point lies on along the source: -1 before it,
    // 1 after it, 0 off the two segments round it.
    auto side = [&](const CContourPoint& q) {
        const Cpoint_type at = BasePosition(q);
        int segment = -1;
        if (path.NearestPoint(at.x, at.y, &segment) > Design().Tolerance)
            return 0;
        return segment == segmentBefore ? -1 : segment == i ? 1 : 0;
    };
    // Walks from one neighbour towards the other up to the first point beyond the pressed one.
    // With before, A, B, after on the traced outline, A on side -1 and B on side 1, it steps over
    // A, meets B and puts the point in after A. The second round covers an outline running against
    // the source, with the signs swapped.
    for (const auto& [from, to, first] : {std::tuple{before, after, -1}, std::tuple{after, before, 1}}) {
        CContourPoint* q = from;
        for (int steps = 0; q != to && steps < traced.GetPointCount(); ++steps) {
            CContourPoint* next = traced.GetNextPoint(q);
            // The far neighbour counts as beyond the pressed point, so the walk has a place to
            // insert even when the points between all lie before it. A point on side 0 means the
            // outline takes another course, and this direction is given up.
            const int nextSide = next == to ? -first : side(*next);
            if (nextSide == 0)
                break;
            if (nextSide != first)
                return traced.InsertPoint(*press.point, q, 1, 1);
            q = next;
        }
    }
    return nullptr;
}

// Tries three cases in order: a point the traced piece already has there, a press on a stretch it
// already runs along, and a splice. The first two keep the outline's course, so only the splice
// has to sort the internal elements again.
void FurtherPress(unsigned flags, const CPress& press)
{
    ClearPointMarkers();
    CContourPoint* own = nullptr;
    // Ctrl skips this search as it does in TraceSegmentsTool, so a press beside an existing point
    // can still end on a new one.
    if (!(flags & platform::MK_CONTROL)) {
        int size = 0;
        double distance = 0;
        own = TraceSegmentsState().TracedPiece->FindPointNear(press.point->GetX(), press.point->GetY(), size,
                                                              nullptr, distance, 2, -1, 1, 0, nullptr, 0);
    }
    if (own) {
        PickResults().PickedPoint = own;
    } else if (CContourPoint* on = PutOnTracedOutline(*TraceSegmentsState().TracedPiece, press)) {
        TraceSegmentsState().TracedPiece->InvalidatePaths();
        ClearToolPreview(0);
        ToolDispatchState().ToolPath = OutlinePath(*TraceSegmentsState().TracedPiece);
        PickResults().PickedPoint = on;
    } else {
        ClearToolPreview(0);
        MovePointState().PickedPiece = press.piece;
        Ccont& source = press.internal ? press.internal->Contour() : static_cast<Ccont&>(*press.piece);
        CContourPoint* clicked = press.point;
        SpliceTracedStretch(*TraceSegmentsState().TracedPiece, PickResults().PickedPoint, source, clicked);
        // The trace end moves only to a point that the traced piece itself holds after the splice,
        // never to one still belonging to the source.
        if (clicked && ContourHasPoint(*TraceSegmentsState().TracedPiece, clicked))
            PickResults().PickedPoint = clicked;
        TraceSegmentsState().TracedPiece->InvalidatePaths();
        ToolDispatchState().ToolPath = OutlinePath(*TraceSegmentsState().TracedPiece);
        RebuildTracedInternals(press.internal ? nullptr : press.piece);
    }
    MarkTraceEnd();
    RemoveTemporaryPoints();
    SetStatusPaneTextId(60218);
}

void FinishTrace()
{
    RemoveTemporaryPoints();
    ClearPointMarkers();
    Celement* piece = TraceSegmentsState().TracedPiece;
    // The state lets go of the piece before the design's array takes it; otherwise a later cancel
    // or reset would delete a piece the design holds.
    TraceSegmentsState().TracedPiece = nullptr;
    TraceSegmentsState().CopiedInternals.clear();
    piece->EnsureClockwise(0);
    RebuildBaseLine(*piece);
    ClearToolPreview(0);
    piece->CopySeamPartner(nullptr, 0);
    piece->SetQuantity(1);
    CPieceArray* array = Design().PieceArray.get();
    const int index = array->AddPiece(piece);
    GetUndoManager()->SavePiece(index, 2, piece);
    // The hold set at the first press ends before AutoReseamOn is asked. The new seam is built
    // before the step ends, so it belongs to the same undo step as the piece.
    ResumeAutoReseam();
    if (AutoReseamOn())
        ReseamPiece(piece, -1, 0);
    GetUndoManager()->EndStep();
    NoteDesignChanged(kDesignGradedNestChanged);
    piece->SetOnBoard(0);
    MovePointState().PickedPiece = nullptr;
    PickResults().PickedPoint = nullptr;
    Design().DocumentModified = 1;
    NoteDesignChanged(kDesignPiecesBarChanged);
    platform::Window::ReleaseCapture();
    ToolModeState().ToolSubState = 0;
}

}  // namespace

void TraceSegmentsTool(unsigned flags, int x, int y, int /*kind*/)
{
    CUndoManager* undo = GetUndoManager();
    // Only the press that opens a trace begins the step and holds re-seaming off; both last over
    // the further presses.
    if (ToolModeState().ToolSubState == 0) {
        MovePointState().PickedPiece = nullptr;
        undo->BeginStep(TraceStepName, 1);
        SuspendAutoReseam();
    }
    const Cpoint_type w(BoardViewState().ViewTransform.DeviceToWorldX(x),
                        BoardViewState().ViewTransform.DeviceToWorldY(y));
    CPress press;
    if (!(flags & platform::MK_CONTROL)) {
        int size = 0;
        Ccont* contour = nullptr;
        press.point = FindPointNearAnyPiece(w.x, w.y, size, &press.piece, 0, 1, &contour, 1);
        if (press.point && contour)
            press.internal = InternalOf(*press.piece, contour);
    }
    if (!press.point && !InsertOnSegment(w, press)) {
        SetStatusPaneTextId(60219);
        if (ToolModeState().ToolSubState == Tracing && TraceSegmentsState().TracedPiece) {
            SetStatusPaneTextId(60220);
            FinishTrace();
        } else {
            // There is no trace to finish, so the step this press has just opened is dropped and
            // the next press starts afresh.
            undo->CancelStep();
            ResumeAutoReseam();
            ToolModeState().ToolSubState = 0;
        }
        return;
    }
    PickResults().PickedSize = Design().BaseSizeIndex;
    if (!MovePointState().PickedPiece || !TraceSegmentsState().TracedPiece)
        FirstPress(press);
    else
        FurtherPress(flags, press);
}

void InstallTraceSegmentsTool()
{
    ToolHandlers().click[ToolModeTraceSegments] = [](unsigned flags, int x, int y, int) {
        TraceSegmentsTool(flags, x, y, 0);
    };
    // The hook acts only in this tool's own mode. The tool still owns the traced piece here, so it
    // deletes it and clears the pairs, which point to that piece's elements.
    ChainCancelStep([] {
        if (ToolModeState().ToolMode != ToolModeTraceSegments)
            return;
        RemoveTemporaryPoints();
        ClearPointMarkers();
        delete TraceSegmentsState().TracedPiece;
        TraceSegmentsState().TracedPiece = nullptr;
        TraceSegmentsState().CopiedInternals.clear();
        MovePointState().PickedPiece = nullptr;
        ResumeAutoReseam();
    });
}

void ResetTraceSegmentsTool()
{
    // The piece must go before the state is overwritten, as the assignment would lose the pointer
    // that owns it.
    delete TraceSegmentsState().TracedPiece;
    TraceSegmentsState() = {};
}
