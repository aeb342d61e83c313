// Clean-up of degenerate contour points and smoothing of a stretch into a Hermite curve
// with fewer points, keeping grading, notches, attached objects and seams consistent.

#include <cmath>
#include <vector>

#include "algolum/AlgoLum.h"
#include "patrona/grading/ContourPointGrading.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/piece/SmoothKeep.h"

namespace {

enum SmoothKind { KindRemovable = 0, KindSmooth = 1, KindCorner = 2 };

// Hangs the attached objects of `from` on its previous point `to`; a backward span then
// starts one step nearer its end.
void MoveAttachedToPrevious(CContourPoint& from, CContourPoint& to)
{
    CAttachedObject* chain = from.GetFirstAttached();
    if (!chain)
        return;
    for (CAttachedObject* o = chain; o; o = o->GetNextAttached())
        if (o->GetSpan() < 0)
            o->SetSpan(o->GetSpan() + 1);
    from.SetFirstAttached(nullptr);
    std::vector<CAttachedObject*> moving;
    for (CAttachedObject* o = chain; o; o = o->GetNextAttached())
        moving.push_back(o);
    CAttachedObject* tail = to.GetFirstAttached();
    while (tail && tail->GetNextAttached())
        tail = tail->GetNextAttached();
    for (CAttachedObject* o : moving) {
        if (tail)
            o->InsertAfter(tail);
        else
            to.SetFirstAttached(o)->GetFirstAttached()->Unlink();
        tail = o;
    }
}

void TakeSeam(CContourPoint& to, const CContourPoint& from)
{
    SetSeamValues(to, from.GetSeamWidth(), from.GetCornerParam(), from.GetSeamFlag(),
                  from.HasSecondSeamWidth(), from.GetSecondSeamWidth());
    to.SetCornerType(from.GetCornerType());
}

bool Kept(const CContourPoint& p, int includeGrade) { return p.IsGradePoint() && !includeGrade; }

// Objects whose hold on the contour counts points: darts and axes on any point, block and
// fixed dimensions among the internal elements.
bool HasPointBoundObjects(const Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i)->GetFirstAttached())
            return true;
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (dynamic_cast<const CspBlockDim*>(s) || dynamic_cast<const CspFixedDim*>(s))
            return true;
    return false;
}

}  // namespace

void Celement::RemoveCollinearPoints(double tolerance, int includeGrade, int keepSeam, int baseOnly)
{
    if (isTemplate)
        return;
    const CDesignContext& d = Design();
    const double tol = tolerance < 0.001 ? d.Tolerance : tolerance;
    std::vector<int> sizes;
    if (baseOnly)
        sizes.push_back(d.BaseSizeIndex);
    else
        for (int s = 0; s < d.SizeCount; ++s)
            sizes.push_back(s);

    for (bool changed = true; changed;) {
        changed = false;
        CContourPoint* first = GetFirstPoint();
        CContourPoint* p = first;
        for (int steps = 0, limit = GetPointCount(); p && steps < limit; ++steps) {
            if (GetPointCount() < 3)
                break;
            CContourPoint* m = GetNextPoint(p);
            CContourPoint* n = GetNextPoint(m);
            bool mRemoved = false;
            CContourPoint* follow = nullptr;  // set when P itself went
            for (int size : sizes) {
                // M is read only while it exists: once gone, the later sizes look at P and N alone.
                const Cpoint_type a = PositionAt(*p, size), c = PositionAt(*n, size);
                if (!mRemoved && !Kept(*m, includeGrade)) {
                    const Cpoint_type b = PositionAt(*m, size);
                    const bool nearLine =
                        Distance(a, b) < tol || DistancePointLine(a.x, a.y, b.x, b.y, c.x, c.y) < tol;
                    const bool doublesBack = IsPointOnSegment(a.x, a.y, b.x, b.y, c.x, c.y, tol) ||
                                             IsPointOnSegment(c.x, c.y, b.x, b.y, a.x, a.y, tol);
                    if ((nearLine && doublesBack) || Distance(a, b) < tol) {
                        MoveAttachedToPrevious(*m, *p);
                        const bool nearerP = Distance(b, a) <= Distance(b, c);
                        if (HasSeam(*m) && nearerP)
                            TakeSeam(*p, *m);
                        CContourPoint* nearer = nearerP ? p : n;
                        if (m->IsGradePoint())
                            nearer->SetGradePoint(1);
                        if (!m->IsCurve())
                            nearer->SetCurve(0);
                        RemovePointNoReseam(m, 0, 0, 0, 0);
                        mRemoved = changed = true;
                    }
                }
                if (Distance(a, c) < tol && p != n) {
                    if (p->IsCurve() && !Kept(*p, includeGrade)) {
                        CContourPoint* before = GetPrevPoint(p);
                        MoveAttachedToPrevious(*p, *before);
                        if (HasSeam(*p) && !keepSeam)
                            TakeSeam(*before, *p);
                        follow = GetNextPoint(p);
                        if (p == first)
                            first = follow;
                        RemovePointNoReseam(p, 1, 0, 0, 0);
                        changed = true;
                    } else if (!Kept(*n, includeGrade)) {
                        CContourPoint* before = GetPrevPoint(n);
                        MoveAttachedToPrevious(*n, *before);
                        before->SetCurve(0);
                        if (HasSeam(*n))
                            TakeSeam(*before, *n);
                        if (n == first)
                            first = GetNextPoint(n);
                        RemovePointNoReseam(n, 1, 0, 0, 0);
                        changed = true;
                    }
                    break;
                }
            }
            p = follow ? follow : GetNextPoint(p);
            if (p == first)
                break;
        }
    }
    ReseamAfterEdit(*this);
}

void Celement::SmoothRange(double tolerance, int includeGrade, double minDistance, CContourPoint* first,
                           CContourPoint* last, double keepWithin)
{
    if (isTemplate || GetPointCount() == 0)
        return;
    if (!first)
        first = GetFirstPoint();
    if (!last)
        last = GetFirstPoint();
    // Without notches there is nothing to store and to place again (both would measure
    // every segment of every size).
    bool notched = false;
    for (int i = 0; i < GetPointCount() && !notched; ++i)
        notched = GetPointAt(i)->GetNotches().GetSize() > 0;
    if (notched)
        StoreNotchParameters(*this, nullptr, nullptr);
    Recalc(-1, 0);
    const int firstCurve = first->IsCurve(), firstGrade = first->IsGradePoint();
    const int lastCurve = last->IsCurve(), lastGrade = last->IsGradePoint();

    // The stretch: first to last inclusive, the whole contour when they are one point.
    std::vector<CContourPoint*> stretch;
    for (CContourPoint* p = first;;) {
        stretch.push_back(p);
        p = GetNextPoint(p);
        if (p == first || (p == last && first != last)) {
            if (p == last && first != last)
                stretch.push_back(p);
            break;
        }
    }
    const int k = static_cast<int>(stretch.size());
    if (k <= 2) {
        Recalc(-1, 1);
        return;
    }
    std::vector<InterfacePoint> pts(static_cast<size_t>(k));
    std::vector<int> kinds(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) {
        pts[size_t(i)] = {stretch[size_t(i)]->GetX(), stretch[size_t(i)]->GetY()};
        kinds[size_t(i)] = stretch[size_t(i)]->IsCurve() ? KindSmooth : KindCorner;
    }
    try {
        PtsToHermite(pts.data(), k, tolerance, kinds.data());
    } catch (AlgoException) {
        // A stretch the curve library refuses (points not finite, a bad tolerance) is
        // left exactly as it was.
        Recalc(-1, 1);
        return;
    }

    // A whole ring is fitted as one stretch from its first point, so its last point came
    // out a corner as a stretch end; it is no end of the contour.
    if (first == last && stretch.back()->IsCurve() && kinds[size_t(k - 1)] == KindCorner)
        kinds[size_t(k - 1)] = KindSmooth;

    // A smooth node drawn as a corner stays a corner where its neighbouring nodes lie at
    // very different distances.
    std::vector<int> nodes;
    for (int i = 0; i < k; ++i)
        if (kinds[size_t(i)] != KindRemovable)
            nodes.push_back(i);
    for (size_t j = 1; j + 1 < nodes.size(); ++j) {
        const int i = nodes[j];
        if (kinds[size_t(i)] != KindSmooth || stretch[size_t(i)]->IsCurve())
            continue;
        const double before = Distance(pts[size_t(nodes[j - 1])], pts[size_t(i)]);
        const double after = Distance(pts[size_t(nodes[j + 1])], pts[size_t(i)]);
        if (before > 3 * after || after > 3 * before)
            kinds[size_t(i)] = KindCorner;
    }

    // Thin out nodes closer than the minimum distance to the current node.
    if (!nodes.empty()) {
        int current = nodes[0];
        bool droppedCorner = false;
        for (size_t j = 1; j < nodes.size(); ++j) {
            const int i = nodes[j];
            if (Kept(*stretch[size_t(i)], includeGrade))
                continue;
            const double dist = Distance(pts[size_t(current)], pts[size_t(i)]);
            if (dist < minDistance) {
                droppedCorner = droppedCorner || kinds[size_t(i)] == KindCorner;
                kinds[size_t(i)] = KindRemovable;
                continue;
            }
            if (kinds[size_t(current)] != KindCorner && droppedCorner && kinds[size_t(i)] == KindSmooth)
                kinds[size_t(i)] = KindCorner;
            current = i;
            droppedCorner = false;
        }
    }

    // Curve points that sample the curves exactly (a keepWithin of their own): the
    // contour's own curve through the points that stay decides which of them it still
    // needs, not the fit's spline, so that a drawing of a design's curves comes back to the
    // design's points.
    if (keepWithin > 0)
        for (int i = 0; i < k; ++i)
            if (stretch[size_t(i)]->IsCurve() && !Kept(*stretch[size_t(i)], includeGrade))
                kinds[size_t(i)] = KindRemovable;

    // The fit let points go by its own spline in the base size: what the contour then draws
    // in every size is to pass within the tolerance of each of them.
    std::vector<char> staying(size_t(k), 0);
    for (int i = 0; i < k; ++i) {
        const CContourPoint* p = stretch[size_t(i)];
        staying[size_t(i)] = Kept(*p, includeGrade) || p->GetNotches().GetSize() > 0 ||
                             p->GetFirstAttached() || p == first || p == last;
    }
    KeepPointsTheCurveMisses(*this, stretch, kinds, staying, first != last,
                             keepWithin > 0 ? keepWithin : tolerance);

    // The points go in stretch order. Where nothing on the piece depends on the order of
    // the removals, they are gathered and taken out together; a removal that re-places
    // the notches of the point before it first takes out those gathered.
    const bool gathering = !HasPointBoundObjects(*this);
    std::vector<CContourPoint*> gathered;
    auto takeGathered = [&] {
        RemovePlainPoints(gathered);
        gathered.clear();
    };
    CContourPoint* lastKept = nullptr;
    for (int i = 0; i < k; ++i) {
        CContourPoint* p = stretch[size_t(i)];
        if (kinds[size_t(i)] == KindRemovable) {
            if (GetPointCount() - int(gathered.size()) <= 3 || Kept(*p, includeGrade) ||
                p->GetNotches().GetSize() > 0 || p->GetFirstAttached() || p == first || p == last) {
                lastKept = p;
                continue;  // stays with its own curve flag
            }
            if (gathering && lastKept && lastKept->GetNotches().GetSize() == 0) {
                gathered.push_back(p);
                continue;
            }
            takeGathered();
            RemovePointNoReseam(p, 1, 0, 0, 1);
            continue;
        }
        lastKept = p;
        if (!(p->IsGradePoint() && kinds[size_t(i)] == KindSmooth))
            p->SetCurve(kinds[size_t(i)] == KindSmooth ? 1 : 0);
    }
    takeGathered();
    if (first != last) {
        first->SetCurve(firstCurve);
        first->SetGradePoint(firstGrade);
        last->SetCurve(lastCurve);
        last->SetGradePoint(lastGrade);
    }
    InvalidatePaths();
    if (notched)
        PlaceNotchesPerSize(*this, nullptr, nullptr);
    ReseamAfterEdit(*this);
    Recalc(-1, 1);
}
