// Finishing a trace: the traced outline closed at the crossing of its ends, cleaned and
// added to the design as one undo step, with copies of the internal objects of the other
// pieces that lie inside it.
#include <cmath>
#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/BuildPieceMake.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/edittools/TracePiecesTool.h"
#include "patrona/edittools/TraceScratch.h"
#include "patrona/grading/GradeBetween.h"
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

namespace {

constexpr unsigned FinishStep = 60083;

// Dereferences without a test, so a scratch piece must exist; ScratchPath and RefreshToolPath,
// which may run without one, check the pointer first.
Celement& Scratch() { return *ToolDispatchState().ToolScratchPiece; }
bool Near(const CContourPoint* p, double x, double y)
{
    return Distance(p->GetX(), p->GetY(), x, y) < Design().Tolerance;
}

// Trims the ends of an open trace back to the crossing of its last run, carried forward,
// with its first part, carried backward, and closes it there.
void CloseAtCrossing()
{
    int n = Scratch().GetPointCount();
    // The search for the last plain grade corner leaves out the end point and does not accept
    // index 0. When it finds none, the point before the end is made that corner, and the last run
    // is then a single segment.
    int a = n - 2;
    while (a > 0 && !(Scratch().GetPointAt(a)->IsGradePoint() && !Scratch().GetPointAt(a)->IsCurve()))
        --a;
    if (a <= 0) {
        a = n - 2;
        Scratch().GetPointAt(a)->SetGradePoint(1);
        Scratch().GetPointAt(a)->SetCurve(0);
    }
    // Both paths contain corner a. backward gains its far point at index 0, so its segment j runs
    // from trace point j - 1 to j; forward keeps its order, and its segment i starts at trace
    // point a + i.
    CTracePath forward, backward;
    if (!ExtendPathEnd(ScratchPath(a, n - 1), false, forward, nullptr) ||
        !ExtendPathEnd(ScratchPath(0, a), true, backward, nullptr))
        return;
    const CContourPoint* pa = Scratch().GetPointAt(a);
    const CContourPoint* pl = Scratch().GetPointAt(n - 1);
    const std::vector<CJunction> crossings = PathCrossings(forward, backward);
    const CJunction* chosen = nullptr;
    for (size_t i = 0; i < crossings.size(); ++i) {
        const CJunction& c = crossings[i];
        // The two paths share corner a and so meet there; closing at that place would leave out
        // the whole last run. Of the other crossings, the one nearest the trace's last point wins.
        if (Near(pa, c.x, c.y))
            continue;
        if (!chosen || Distance(c.x, c.y, pl->GetX(), pl->GetY()) <
                           Distance(chosen->x, chosen->y, pl->GetX(), pl->GetY()))
            chosen = &c;
    }
    if (!chosen)
        return;
    const CJunction c = *chosen;
    // Both counts are taken before any point goes. With six points and a = 3, forward holds points
    // 3, 4, 5 and the far one: a crossing on its segment 1 gives 4 - 1 - 2 = 1, so point 5 goes,
    // and one on the extension, segment 2, gives 0. At the start, newSegment 0 is the extension
    // and drops nothing, while 1 drops point 0.
    const int fromEnd = forward.Count() - c.traceSegment - 2;
    const int fromStart = c.newSegment;
    for (int k = 0; k < fromEnd && Scratch().GetPointCount() > 0; ++k)
        RemoveScratchPoint(Scratch().GetPointCount() - 1);
    for (int k = 0; k < fromStart && Scratch().GetPointCount() > 0; ++k)
        RemoveScratchPoint(0);
    n = Scratch().GetPointCount();
    bool closing = false;
    // The crossing becomes a corner of its own unless the trimmed trace already starts or ends
    // there; a second point at that place would add a segment shorter than the tolerance.
    if (n > 0 && !Near(Scratch().GetFirstPoint(), c.x, c.y) && !Near(Scratch().GetLastPoint(), c.x, c.y)) {
        AppendScratchPoint(c.x, c.y, 0, 1);
        closing = true;
    }
    if ((fromEnd > 0 || fromStart > 0) && !closing && n > 0) {
        Scratch().GetFirstPoint()->SetGradePoint(1);
        Scratch().GetFirstPoint()->SetCurve(0);
    }
}

bool StrictlyInside(CContourPath& outline, double x, double y)
{
    // Just a result of 1 counts as inside; any other answer of ContainsPoint leaves the object
    // out.
    return outline.ContainsPoint(x, y, 0.0, Design().Tolerance) == 1;
}

// Runs after made has joined the piece array, hence the test that skips made itself. Contours have
// to pass InternalContourInside; the other kinds are judged by their anchor at the base size
// alone, so an object anchored inside is copied even where the rest of it reaches over the
// outline.
void CopyTracedInternals(Celement& made)
{
    CContourPath outline(&made, made.GetFirstPoint(), made.GetFirstPoint(), Design().BaseSizeIndex);
    CPieceArray* array = Design().PieceArray.get();
    const int base = Design().BaseSizeIndex;
    for (int p = 0; array && p < array->GetSize(); ++p) {
        Celement* other = array->GetAt(p);
        if (!other || other == &made || !other->IsOnBoard())
            continue;
        for (Cspecial_list* s = other->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
            const int kind = s->GetSpecialKind();
            if (kind == SpecialKindBaseLine || kind == SpecialKindFixedDim || kind == SpecialKindBlockDim)
                continue;
            bool inside = false;
            if (auto* contour = dynamic_cast<CspContour*>(s)) {
                inside = InternalContourInside(*contour, outline);
            } else {
                Cpoint_type anchor;
                s->GetAnchor(anchor, base, 0);
                inside = StrictlyInside(outline, anchor.x, anchor.y);
            }
            if (inside) {
                std::unique_ptr<Cspecial_list> clone(s->Clone(0));
                made.AddSpecial(clone.get(), 0, 0, 0, 0);
            }
        }
    }
}

}  // namespace

// Both indexes are inclusive. to may lie past the last point, but from must not be negative. An
// empty trace or a missing scratch piece gives an empty path.
CTracePath ScratchPath(int from, int to)
{
    CTracePath out;
    for (int i = from; ToolDispatchState().ToolScratchPiece && i <= to && i < Scratch().GetPointCount();
         ++i) {
        const CContourPoint* p = Scratch().GetPointAt(i);
        out.Add(p->GetX(), p->GetY(), p->IsCurve(), p->IsGradePoint());
    }
    return out;
}

CContourPoint* AppendScratchPoint(double x, double y, int curve, int grade)
{
    CContourPoint* p = Scratch().AppendNewPoint(x, y);
    p->SyncSizes();
    p->SetCurve(curve);
    p->SetGradePoint(grade);
    Scratch().InvalidatePaths();
    return p;
}

void RemoveScratchPoint(int index)
{
    if (index < 0 || index >= Scratch().GetPointCount())
        return;
    Scratch().RemovePoint(Scratch().GetPointAt(index), 0, 0, 0);
    Scratch().InvalidatePaths();
}

// ToolPath is an owning raw pointer: the old path is deleted here and the new one released into
// it. Call this after a change to the scratch points, because the finishing click is accepted by
// ToolPathPointCount, which is counted here.
void RefreshToolPath(int closed)
{
    delete ToolDispatchState().ToolPath;
    ToolDispatchState().ToolPath = nullptr;
    ToolDispatchState().ToolPathPointCount = 0;
    if (!ToolDispatchState().ToolScratchPiece)
        return;
    const CTracePath all = ScratchPath(0, Scratch().GetPointCount() - 1);
    CPathOptions options;
    options.liveWindow = BoardViewState().BoardWindow;
    options.drawEnabled = BoardViewState().BoardWindow != nullptr;
    ToolDispatchState().ToolPath =
        CContourPath::FromWorld(all.x, all.y, closed, all.curve.data(), nullptr, options).release();
    ToolDispatchState().ToolPathPointCount = all.Count();
}

void FinishTrace()
{
    if (!ToolDispatchState().ToolPath || !ToolDispatchState().ToolScratchPiece)
        return;
    Celement& s = Scratch();
    // CloseAtCrossing may remove this point, so the code after the branches asks the piece for its
    // first point again.
    const CContourPoint* first = s.GetFirstPoint();
    if (s.GetPointCount() > 1 && Near(s.GetLastPoint(), first->GetX(), first->GetY())) {
        RemoveScratchPoint(s.GetPointCount() - 1);
        while (s.GetPointCount() > 2 && Near(s.GetLastPoint(), first->GetX(), first->GetY()))
            RemoveScratchPoint(s.GetPointCount() - 1);
    } else if (s.GetPointCount() > 2) {
        CloseAtCrossing();
    }
    // Two points enclose nothing. The trace stays under way with its shortened preview, and
    // leaving here, before BeginStep, means that no undo step is left open.
    if (s.GetPointCount() <= 2) {
        RefreshToolPath(0);
        return;
    }
    // A trace round a closed curve that ends where it began closes smoothly.
    if (TracePiecesState().TraceStartGradeRef &&
        TracePiecesState().TraceStartGradeRef == TracePiecesState().TraceEndGradeRef &&
        static_cast<CContourPoint*>(TracePiecesState().TraceStartGradeRef)->IsCurve() &&
        Near(s.GetFirstPoint(), TracePiecesState().TraceStartGradeRef->GetX(),
             TracePiecesState().TraceStartGradeRef->GetY()))
        s.GetFirstPoint()->SetCurve(1);
    platform::Window::ReleaseCapture();
    ToolModeState().ToolSubState = 0;
    // Has to come before ToolScratchPiece is set to null below, because without a scratch piece
    // RefreshToolPath just deletes the preview.
    RefreshToolPath(1);
    ClearPointMarkers();

    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(FinishStep, 1);
    Celement* made = ToolDispatchState().ToolScratchPiece;
    ToolDispatchState().ToolScratchPiece = nullptr;  // the design owns it from here
    made->SetClosed(1);
    // The outline is cleaned and given its direction before the base line, the grading, the
    // preview path and the extents are worked out from it.
    made->RemoveCollinearPoints(Design().Tolerance, 0, 1, 0);
    made->EnsureClockwise(0);
    RebuildBaseLine(*made);
    GradeIntermediatePoints(*made, 0);
    made->UpdatePreviewPath();
    made->CopySeamPartner(nullptr, 0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    made->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    made->SetWorldBounds(x0, y0, x1, y1);
    const int index = Design().PieceArray->AddPiece(made);
    CopyTracedInternals(*made);
    made->SetOnBoard(1, 0);
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    ActivatePiece(index, 1, 0, 0);
    // The hold taken at the first click ends before the setting is read, so the new piece is not
    // re-seamed under the trace's own suspension.
    ReleaseTraceReseam();
    if (AutoReseamOn())
        ReseamPiece(made, -1, 0);
    made->Recalc(-1, 1, 0);
    Design().DocumentModified = 1;
    ToolModeState().ToolSubState = 0;
    ClearToolPreview(0);
    InvalidateBoard();
    undo->EndStep();
    NoteDesignChanged(kDesignGradedNestChanged);
    TracePiecesState().TraceFirstRunOnly = 0;
    TracePiecesState().TraceStartGradeRef = TracePiecesState().TraceEndGradeRef = nullptr;
}
