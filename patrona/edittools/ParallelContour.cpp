#include "patrona/edittools/ParallelContour.h"

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/InternalContourDlg.h"
#include "patrona/dialogs/ParallelContourDlg.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

constexpr int UndoCommandId = 8212;

// The run from a forward to b (once round when they are one) at the base size as an open
// path, a point left out where it lies on the one before; the ends are corners. flags[i]
// is 1 where the run's point is not a grade point.
std::unique_ptr<CContourPath> RunPath(Celement& piece, CContourPoint* a, CContourPoint* b,
                                      std::vector<int>& flags)
{
    std::vector<double> xs{a->GetX()}, ys{a->GetY()};
    std::vector<int> curves{0};
    flags.assign(1, a->IsGradePoint() ? 0 : 1);
    const int n = piece.GetPointCount();
    int steps = 0;
    for (CContourPoint* p = piece.GetNextPoint(a); p && steps <= n; p = piece.GetNextPoint(p), ++steps) {
        if (p->GetX() != xs.back() || p->GetY() != ys.back()) {
            xs.push_back(p->GetX());
            ys.push_back(p->GetY());
            curves.push_back(p->IsCurvePoint());
            flags.push_back(p->IsGradePoint() ? 0 : 1);
        }
        if (p == b)
            break;
    }
    curves.back() = 0;
    return CContourPath::FromWorld(xs, ys, a == b ? 1 : 0, curves.data());
}

struct Crossing {
    double x, y;
    int segment;   // of the parallel
    double along;  // from that segment's first point
};

std::vector<Crossing> OutlineCrossings(CContourPath& outline, CContourPath& path)
{
    std::vector<Crossing> out;
    CPathIntersection* chain = outline.Intersect(path);
    for (CPathIntersection* r = chain; r; r = r->Next()) {
        const int s = r->GetSegmentIndex();
        if (s < 0 || s >= path.GetCount())
            continue;
        out.push_back(
            {r->GetX(), r->GetY(), s, std::hypot(r->GetX() - path.GetX(s), r->GetY() - path.GetY(s))});
    }
    if (chain)
        chain->DeleteChain();
    return out;
}

// The crossing on the segment that keeps most of the parallel: the farthest along it
// (farthest) or the nearest to its start.
const Crossing* CrossingOn(const std::vector<Crossing>& crossings, int segment, bool farthest)
{
    const Crossing* best = nullptr;
    for (const Crossing& c : crossings)
        if (c.segment == segment && (!best || (farthest ? c.along > best->along : c.along < best->along)))
            best = &c;
    return best;
}

bool Inside(CContourPath& outline, CContourPath& path, int i)
{
    return outline.ContainsPoint(path.GetX(i), path.GetY(i), 0.0, 0.0) == 1;
}

void MoveTo(CContourPath& path, int i, double x, double y)
{
    path.SetXY(x, y, i);
    path.SetCurvePoint(i, 0);
}

// The end of the parallel cut back onto the outline where it leaves the piece last.
void TrimEnd(CContourPath& outline, CContourPath& path, std::vector<int>& flags,
             const std::vector<Crossing>& crossings)
{
    const int n = path.GetCount();
    int k = n - 1;
    while (k >= 0 && !Inside(outline, path, k))
        --k;
    if (k <= 0)
        return;
    for (int j = n - 2; j >= k; --j)
        if (const Crossing* c = CrossingOn(crossings, j, true)) {
            while (path.GetCount() > j + 2)
                path.RemoveLastPoint();
            flags.resize(static_cast<size_t>(j + 2));
            MoveTo(path, j + 1, c->x, c->y);
            flags[static_cast<size_t>(j + 1)] = 0;
            return;
        }
}

// The start cut back onto the outline where the parallel enters the piece first.
void TrimStart(CContourPath& outline, CContourPath& path, std::vector<int>& flags,
               const std::vector<Crossing>& crossings)
{
    const int n = path.GetCount();
    int k = 0;
    while (k < n && !Inside(outline, path, k))
        ++k;
    if (k >= n)
        return;
    for (int j = 0; j < k; ++j)
        if (const Crossing* c = CrossingOn(crossings, j, false)) {
            for (int i = 0; i < j; ++i)
                path.RemoveFirstPoint();
            flags.erase(flags.begin(), flags.begin() + j);
            MoveTo(path, 0, c->x, c->y);
            flags[0] = 0;
            return;
        }
}

// Walking from `from` in both directions a step at a time (the given direction first):
// true when that direction reaches the target first.
bool ReachesFirst(const Ccont& contour, const CContourPoint* from, const CContourPoint* target, bool forward)
{
    const CContourPoint* f = from;
    const CContourPoint* g = from;
    for (int i = 0; i < contour.GetPointCount() && f && g; ++i) {
        f = forward ? contour.GetNextPoint(f) : contour.GetPrevPoint(f);
        if (f == target)
            return true;
        g = forward ? contour.GetPrevPoint(g) : contour.GetNextPoint(g);
        if (g == target)
            return false;
    }
    return false;
}

// A point of the outline where (x, y) falls on its nearest segment, or the point already
// there.
CContourPoint* OutlinePointAt(Celement& piece, double x, double y)
{
    CContourPath* outline = piece.GetSizePath(Design().BaseSizeIndex);
    if (!outline || outline->GetCount() != piece.GetPointCount())
        return nullptr;
    int segment = -1;
    outline->NearestPoint(x, y, &segment, &x, &y, 0);
    CContourPoint* after = piece.GetPointAt(CContourPath::Wrap(segment, piece.GetPointCount()));
    PointInsertOptions o;
    o.reuseExisting = true;
    o.keepNotches = true;
    o.project = true;
    return InsertPiecePoint(after, x, y, &piece, o);
}

Cpoint_type BaseOf(const CContourPoint* p) { return {p->GetX(), p->GetY()}; }

// One end of the parallel anchored on the outline next to the run's end point `end`:
// the end segment meets the line of the outline's edge beyond `end`; a contour point goes
// in there. atEnd: the last end (the edge after `end`), else the first (the edge before).
// Returns the outline point the end now stands on.
CContourPoint* AnchorEnd(Celement& piece, CContourPath& path, std::vector<int>& flags, CContourPoint* end,
                         double d, bool atEnd)
{
    const int n = path.GetCount();
    const int last = atEnd ? n - 1 : 0;
    const int inner = atEnd ? n - 2 : 1;
    const CContourPoint* beyond = atEnd ? piece.GetNextPoint(end) : piece.GetPrevPoint(end);
    Cpoint_type e(path.GetX(last), path.GetY(last));
    Cpoint_type hit = e;
    bool crossed = false;
    if (beyond &&
        IntersectLines(end->GetX(), end->GetY(), beyond->GetX(), beyond->GetY(), path.GetX(inner),
                       path.GetY(inner), path.GetX(last), path.GetY(last), &hit.x, &hit.y) &&
        std::isfinite(hit.x) && std::isfinite(hit.y)) {
        e = hit;
        crossed = true;
    }
    CContourPoint* q = OutlinePointAt(piece, e.x, e.y);
    int at = last;
    const CContourPoint* neighbour = atEnd ? piece.GetNextPoint(end) : piece.GetPrevPoint(end);
    if (q && q != end && q != neighbour && ReachesFirst(piece, q, end, atEnd)) {
        // The anchor fell inside the run: the parallel goes on to the run's end itself.
        path.SetCurvePoint(last, 0);
        if (atEnd) {
            path.AppendPoint(end->GetX(), end->GetY());
            flags.push_back(1);
            at = path.GetCount() - 1;
        } else {
            path.InsertPoint(end->GetX(), end->GetY(), 0, 0);
            flags.insert(flags.begin(), 1);
            at = 0;
        }
        q = end;
    }
    const Cpoint_type to = d >= 0 ? (crossed ? hit : BaseOf(end)) : (q ? BaseOf(q) : e);
    MoveTo(path, at, to.x, to.y);
    return q ? q : end;
}

// The closing corner of a whole outline's parallel: the first and last segments meet
// and the last point goes.
void CloseAtCorner(CContourPath& path, std::vector<int>& flags)
{
    const int n = path.GetCount();
    double x = 0.0, y = 0.0;
    if (!IntersectLines(path.GetX(0), path.GetY(0), path.GetX(1), path.GetY(1), path.GetX(n - 2),
                        path.GetY(n - 2), path.GetX(n - 1), path.GetY(n - 1), &x, &y) ||
        !std::isfinite(x) || !std::isfinite(y))
        return;
    path.SetXY(x, y, 0);
    path.RemoveLastPoint();
    flags.pop_back();
}

// Every grade point of the new contour takes the grading of the outline's grade points
// in order, from the start source; its last point takes the end source's.
void CopyRunGrading(Celement& piece, CspContour& made, CContourPoint* a, CContourPoint* b,
                    CContourPoint* startSource, CContourPoint* endSource)
{
    CContourPoint* source = a;
    bool first = true;
    const int m = made.GetPointCount();
    for (int j = 0; j < m; ++j) {
        CContourPoint* to = made.GetPointAt(j);
        if (!to->IsGradePoint())
            continue;
        CopyGradeSteps(*to, first ? *startSource : j == m - 1 ? *endSource : *source);
        first = false;
        if (source == b)
            continue;
        int steps = 0;
        do
            source = piece.GetNextPoint(source);
        while (source != a && source != b && !source->IsGradePoint() && ++steps <= piece.GetPointCount());
    }
}

Celement* UsablePiece()
{
    Celement* piece = GetCurrentPiece();
    return piece && !piece->IsTemplate() ? piece : nullptr;
}

// 1 when the run from a to b is a single edge.
bool IsSingleEdge(const Celement& piece, const CContourPoint* a, const CContourPoint* b)
{
    return a != b && piece.GetNextPoint(a) == b;
}

// The two-point run's parallel keeps only its ends.
void DropMiddleOfSingleEdge(const Celement& piece, const CContourPoint* a, const CContourPoint* b,
                            CspContour* made)
{
    if (made && IsSingleEdge(piece, a, b) && made->GetPointCount() == 3)
        made->DeletePoint(1, true);
}

void FinishStep(Celement& piece)
{
    Design().DocumentModified = 1;
    piece.Recalc(-1, 1);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    GetUndoManager()->EndStep();
}

}  // namespace

CspContour* CreateParallelContour(Celement* piece, CContourPoint* a, CContourPoint* b, int cut,
                                  int* copyGradingOut)
{
    auto holds = [piece](const CContourPoint* p) {
        return p && p->GetIndex() >= 0 && p->GetIndex() < piece->GetPointCount() &&
               piece->GetPointAt(p->GetIndex()) == p;
    };
    if (!piece || piece->GetPointCount() < 2 || !holds(a) || !holds(b))
        return nullptr;
    std::vector<int> flags;
    std::unique_ptr<CContourPath> path = RunPath(*piece, a, b, flags);
    if (!path || path->GetCount() < 2)
        return nullptr;  // a run of one place has no direction to move along
    const int mode = a == b ? CParallelContourDlg::WholeContour
                     : cut  ? CParallelContourDlg::CutPiece
                            : CParallelContourDlg::AddContour;
    CParallelContourDlg dialog(piece, a, mode);
    if (dialog.DoModal() != platform::IDOK)
        return nullptr;
    if (copyGradingOut)
        *copyGradingOut = dialog.IsCopyGrading();
    if (const CPieceArray* array = Design().PieceArray.get())
        if (const int index = array->IndexOfExact(piece); index >= 0)
            GetUndoManager()->SavePiece(index, 0);
    const double d = dialog.GetOffset();
    const int trimStart = dialog.IsTrimStart(), trimEnd = dialog.IsTrimEnd();

    ClearToolPreview(0);
    if (mode != CParallelContourDlg::WholeContour) {
        flags.front() = 1;
        flags.back() = 1;
    }
    path->OffsetClosed(d, &flags);
    if (!cut && a == b && !trimStart && !trimEnd && path->GetCount() > 3)
        CloseAtCorner(*path, flags);

    const int base = Design().BaseSizeIndex;
    if (path->GetCount() > 1 && (trimStart || trimEnd)) {
        if (CContourPath* outline = piece->GetSizePath(base)) {
            const std::vector<Crossing> crossings = OutlineCrossings(*outline, *path);
            if (trimEnd)
                TrimEnd(*outline, *path, flags, crossings);
            if (trimStart && path->GetCount() > 1)
                TrimStart(*outline, *path, flags, crossings);
        }
    }
    CContourPoint* endSource = b;
    CContourPoint* startSource = a;
    if (trimEnd && path->GetCount() > 1)
        endSource = AnchorEnd(*piece, *path, flags, b, d, true);
    if (trimStart && path->GetCount() > 1)
        startSource = AnchorEnd(*piece, *path, flags, a, d, false);
    if (path->GetCount() == 2) {
        path->InsertPoint((path->GetX(0) + path->GetX(1)) / 2, (path->GetY(0) + path->GetY(1)) / 2, 1, 1);
        flags.insert(flags.begin() + 1, 1);
    }
    if (mode != CParallelContourDlg::WholeContour && !flags.empty()) {
        flags.front() = 0;
        flags.back() = 0;
    }

    CContourPath* paths[1] = {path.get()};
    CspContour made(std::span<CContourPath* const>(paths, 1), flags.data());
    if (made.GetPointCount() == 0)
        return nullptr;
    if (const int sizes = made.GetPointAt(0)->GetSizeCount(); sizes < Design().SizeCount)
        made.AddSizes(Design().SizeCount - sizes);
    if (dialog.IsCopyGrading()) {
        CopyRunGrading(*piece, made, a, b, startSource, endSource);
        // The points between grade points follow them in every size.
        made.GradeIntermediatePoints();
    }

    auto* added = dynamic_cast<CspContour*>(piece->AddSpecial(&made, 0, 0, 0, 0));
    path.reset();
    ClearToolPreview(0);
    if (added && !added->IsClosed() && added->GetPointCount() > 0) {
        added->SetCurvePoint(0, false);
        added->SetCurvePoint(added->GetPointCount() - 1, false);
    }
    if (added)
        added->InvalidateCaches();
    InvalidateBoard();
    return added;
}

bool IsParallelContourCommandEnabled() { return UsablePiece() != nullptr; }

bool RunParallelContourCommand()
{
    Celement* piece = UsablePiece();
    if (!piece)
        return false;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(ParallelContourStepStringId), 1);
    CspContour* made = nullptr;
    if (auto* selected = dynamic_cast<CspContour*>(FindCurrentSelectedSpecial(2))) {
        made = OffsetCopyInternalContour(selected, piece);
    } else {
        if (!piece->GetMarkedPointA()) {
            piece->SetMarkedPointA(piece->GetFirstPoint());
            piece->SetMarkedPointB(piece->GetFirstPoint());
        }
        CContourPoint* a = piece->GetMarkedPointA();
        CContourPoint* b = piece->GetMarkedPointB() ? piece->GetMarkedPointB() : a;
        made = CreateParallelContour(piece, a, b, 0, nullptr);
        DropMiddleOfSingleEdge(*piece, a, b, made);
    }
    if (!made) {
        undo->CancelStep();
        return false;
    }
    FinishStep(*piece);
    return true;
}

bool IsParallelCutCommandEnabled()
{
    const Celement* piece = UsablePiece();
    if (!piece)
        return false;
    int selected = 0;
    for (int i = 0; i < piece->GetPointCount() && selected < 2; ++i)
        selected += piece->GetPointAt(i)->IsSelected() ? 1 : 0;
    return selected > 1;
}

bool RunParallelCutCommand(const SplitAlongContour& split)
{
    Celement* piece = UsablePiece();
    if (!piece || !split || !piece->GetMarkedPointA())
        return false;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(ParallelCutStepStringId), 1);
    undo->SaveEqualSegments();
    undo->SaveEqualPoints();
    CContourPoint* a = piece->GetMarkedPointA();
    CContourPoint* b = piece->GetMarkedPointB() ? piece->GetMarkedPointB() : a;
    int copyGrading = 0;
    CspContour* made = CreateParallelContour(piece, a, b, 1, &copyGrading);
    DropMiddleOfSingleEdge(*piece, a, b, made);
    if (!made) {
        undo->CancelStep();
        return false;
    }
    if (!split(piece, made, copyGrading ? 2 : 1)) {
        // The parallel and the points it anchored on are in the piece already: the step
        // is closed and taken back whole.
        undo->EndStep();
        if (ToolHandlers().mainCommand) {
            const int redoBefore = undo->GetRedoStack().GetSize();
            ToolHandlers().mainCommand(UndoCommandId);
            if (undo->GetRedoStack().GetSize() > redoBefore)
                undo->DropNewestRedoStep();
        } else {
            undo->TakeBackStep();
        }
        return false;
    }
    FinishStep(*piece);
    return true;
}
