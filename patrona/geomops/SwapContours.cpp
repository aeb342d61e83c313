// Swapping a stretch of a closed contour with a stretch of an open internal contour:
// the join crossings, the exchange and the notch upkeep it needs.

#include "patrona/geomops/SwapContours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace {

// Length of every straight prolongation, in the coordinate units of the points. The prolonged line
// is a finite segment, so a crossing farther out than this is not found.
constexpr double Far = 50000.0;

double Tol() { return Design().Tolerance; }

// The point `Far` beyond `from` on the line from `away` through `from`.
Cpoint_type Beyond(const CContourPoint* from, const CContourPoint* away)
{
    // The offset is divided by its own length, so the two points must not coincide; callers pick a
    // point at a minimum distance first. From (10, 0) away from (4, 0) the offset (6, 0) has
    // length 6, and the result is (50010, 0).
    const double dx = from->GetX() - away->GetX(), dy = from->GetY() - away->GetY();
    const double length = std::hypot(dx, dy);
    return {from->GetX() + Far * dx / length, from->GetY() + Far * dy / length};
}

// B's stretch from its lower to its higher end, prolonged straight at both ends.
std::unique_ptr<CContourPath> ProlongedB(const CSwapState& s)
{
    const Ccont& b = *s.contourB;
    const int lo = std::min(s.bStart->GetIndex(), s.bEnd->GetIndex());
    const int hi = std::max(s.bStart->GetIndex(), s.bEnd->GetIndex());
    std::vector<double> xs, ys;
    std::vector<int> curves;
    const CContourPoint* first = b.GetPointAt(lo);
    const CContourPoint* last = b.GetPointAt(hi);
    // With no point of the stretch far enough from an end, that end is not prolonged
    // (a segment of no length keeps the indices in step).
    const CContourPoint* awayFirst = nullptr;
    // Points within tolerance of the end are skipped: they would give no usable direction, or a
    // division by zero in Beyond.
    for (int i = lo + 1; i <= hi && !awayFirst; ++i)
        if (BaseDistance(*b.GetPointAt(i), *first) > Tol())
            awayFirst = b.GetPointAt(i);
    const CContourPoint* awayLast = nullptr;
    for (int i = hi - 1; i >= lo && !awayLast; --i)
        if (BaseDistance(*b.GetPointAt(i), *last) > Tol())
            awayLast = b.GetPointAt(i);
    const Cpoint_type before =
        awayFirst ? Beyond(first, awayFirst) : Cpoint_type(first->GetX(), first->GetY());
    const Cpoint_type after = awayLast ? Beyond(last, awayLast) : Cpoint_type(last->GetX(), last->GetY());
    // This extra leading point fixes the numbering that the crossing indices rely on: segment 0 is
    // the prolongation before the stretch, and segment k from 1 on starts at B's index lo + k - 1.
    // With lo = 3 and hi = 6, segment 2 runs from point 4 to point 5, and segment 4 is the
    // prolongation after point 6.
    xs.push_back(before.x);
    ys.push_back(before.y);
    curves.push_back(0);
    for (int i = lo; i <= hi; ++i) {
        xs.push_back(b.GetPointAt(i)->GetX());
        ys.push_back(b.GetPointAt(i)->GetY());
        // Both ends go in as corners whatever they are in B, since a straight prolongation meets
        // the stretch there.
        curves.push_back(i == lo || i == hi ? 0 : b.GetPointAt(i)->IsCurvePoint());
    }
    xs.push_back(after.x);
    ys.push_back(after.y);
    curves.push_back(0);
    return CContourPath::FromWorld(xs, ys, 0, curves.data());
}

// The crossing of the line from `end` (beyond A's stretch, away from `neighbour`) with
// the prolonged B that lies first along B; false when there is none.
bool JoinCrossing(CContourPath& prolonged, const CContourPoint* end, const CContourPoint* neighbour,
                  CSwapCrossing& out, int& segment)
{
    const Cpoint_type far = Beyond(end, neighbour);
    const double xs[2] = {end->GetX(), far.x};
    const double ys[2] = {end->GetY(), far.y};
    auto line = CContourPath::FromWorld(xs, ys, 0);
    CPathIntersection* chain = line->Intersect(prolonged);
    bool found = false;
    for (CPathIntersection* c = chain; c; c = c->Next()) {
        // Segment number plus position on the segment gives one value that orders crossings along
        // the prolonged B: 0.25 on segment 2 is 2.25 and comes before 3.1. On equal values the
        // crossing met first stays. With no crossing `out` is left untouched, so its index remains
        // -2.
        const double param = c->GetSegmentIndex() + c->GetParamB();
        if (!found || param < out.param) {
            out.x = c->GetX();
            out.y = c->GetY();
            out.param = param;
            segment = c->GetSegmentIndex();
            found = true;
        }
    }
    // The chain belongs to this function once Intersect returns it; the chosen values have been
    // copied out by now.
    if (chain)
        chain->DeleteChain();
    return found;
}

// The first point walking from `from` (backwards or forwards) that lies farther than
// 0.001 from it.
const CContourPoint* FarNeighbour(const Ccont& contour, const CContourPoint* from, bool forward)
{
    // The walk is limited to the contour's point count, so a contour whose points all lie within
    // 0.001 of `from` ends with null instead of going round for ever.
    const CContourPoint* p = from;
    for (int k = 0; k < contour.GetPointCount(); ++k) {
        p = forward ? contour.GetNextPoint(p) : contour.GetPrevPoint(p);
        if (BaseDistance(*p, *from) > 0.001)
            return p;
    }
    return nullptr;
}

// A copy of B's point `model` (without attached objects and notches) at the crossing,
// inserted at `index`.
CContourPoint* InsertCrossingPoint(Ccont& b, const CContourPoint* model, int index, const CSwapCrossing& at)
{
    auto* p = new CContourPoint(*model, 1, 1);
    // The offset is taken once, before the point moves, and added at every size, so the new point
    // keeps the model's differences between sizes. A model at x 10 with 12 at another size, cut at
    // 15, becomes 15 and 17.
    const double dx = at.x - p->GetX(), dy = at.y - p->GetY();
    for (int s = 0; s < Design().SizeCount; ++s)
        p->SetXYAtSize(s, p->GetXAtSize(s) + dx, p->GetYAtSize(s) + dy);
    b.InsertPointsAt(index, {p});
    b.InvalidatePaths();
    return p;
}

// The crossing as a new point of B after B's point `after` (on the prolongation before
// the stretch, or past B's points: at the low index); it becomes an end of the stretch.
CContourPoint* CutEnd(Ccont& b, int index, int after, int lowIndex, const CSwapCrossing& at)
{
    const int n = b.GetPointCount();
    if (index == -1 || index >= n || after < 0 || after >= n)
        return InsertCrossingPoint(b, b.GetPointAt(0), lowIndex, at);
    return InsertCrossingPoint(b, b.GetPointAt(after), after + 1, at);
}

// A copy of the point that keeps its source's id (a corner when asked).
CContourPoint* TwinOf(const CContourPoint* source, bool corner)
{
    // The id is set explicitly, so the point arriving in the other contour carries the same id as
    // the source that is removed there later.
    auto* p = new CContourPoint(*source, 1, 0);
    p->SetId(source->GetId());
    if (corner)
        p->SetCurve(0);
    return p;
}

void RemovePoints(Ccont& contour, const std::vector<CContourPoint*>& points)
{
    // Takes pointers rather than indices because each removal shifts the indices of the points
    // behind it.
    for (CContourPoint* p : points)
        contour.RemovePoint(p, 0, 1, 0);
}

// The points from `from` to `to`, both included, forwards or backwards.
std::vector<CContourPoint*> Stretch(const Ccont& c, CContourPoint* from, CContourPoint* to, bool forward)
{
    // With `from` equal to `to` the result is that single point. The size limit ends the walk when
    // `to` is never met.
    std::vector<CContourPoint*> out{from};
    for (CContourPoint* p = from; p != to && static_cast<int>(out.size()) <= c.GetPointCount();) {
        p = forward ? c.GetNextPoint(p) : c.GetPrevPoint(p);
        out.push_back(p);
    }
    return out;
}

// The part of B left out of its stretch made into an internal contour of the piece.
void KeepAsInternalContour(Celement& piece, const CspContour& b, int firstKept, int lastKept,
                           bool clearLastNotches)
{
    // Works on a copy of the whole of B, so B itself is unchanged and the caller removes the
    // points afterwards. Both bounds are kept, so the new contour still touches the stretch at the
    // shared end.
    CspContour copy(b);
    Ccont& c = copy.Contour();
    // Runs backwards so that a removal does not shift the indices still to be visited.
    for (int i = c.GetPointCount() - 1; i >= 0; --i)
        if (i > lastKept || i < firstKept)
            c.RemovePoint(c.GetPointAt(i), 0, 1, 0);
    if (clearLastNotches && c.GetPointCount() > 0)
        c.GetLastPoint()->DeleteNotches();
    // Trimming the copy moved its ends, so notches that now lie beyond them are dropped before the
    // rest are updated.
    RemoveOutOfRangeNotches(c);
    UpdateContourNotches(c, 0);
    piece.AddSpecial(&copy, 0, 0, 0, 1);
}

void GradeNonGradePoints(Ccont& contour, Celement* piece, CspContour* owner)
{
    // An internal contour grades only itself; without an owner the whole piece is graded. The
    // cached paths are dropped in either case.
    if (owner)
        owner->GradeIntermediatePoints();
    else if (piece)
        GradeIntermediatePoints(*piece, 1);
    contour.InvalidatePaths();
}

}  // namespace

CSwapState& SwapState()
{
    // One state for the whole program, created at the first call.
    static CSwapState state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, SwapState);

void ComputeSwapJoinCrossings(CSwapState& s)
{
    // Old results are cleared before the check, so an incomplete selection leaves no crossing from
    // an earlier one: both indices go back to -2.
    s.previewA.reset();
    s.previewB.reset();
    s.startCrossingPoint = s.endCrossingPoint = nullptr;
    s.startCrossing = CSwapCrossing();
    s.endCrossing = CSwapCrossing();
    if (!s.contourA || !s.contourB || !s.aStart || !s.aEnd || !s.bStart || !s.bEnd)
        return;
    Ccont& b = *s.contourB;
    s.lowIndex = std::min(s.bStart->GetIndex(), s.bEnd->GetIndex());
    auto prolonged = ProlongedB(s);
    const int n = b.GetPointCount();
    auto pointAt = [&](int index) { return b.GetPointAt(index >= 0 && index < n ? index : s.lowIndex); };
    // A stretch of one point has no direction to prolong, so it gets no crossings, though lowIndex
    // is already set.
    if (s.bStart == s.bEnd)
        return;
    int segment = 0;
    // Ends already together within tolerance need no cut. Otherwise the neighbour is searched
    // outside A's stretch, backwards from its start, so the line carries on the remaining part of
    // A past aStart.
    if (BaseDistance(*s.bStart, *s.aStart) > Tol())
        if (const CContourPoint* q = FarNeighbour(*s.contourA, s.aStart, false);
            q && JoinCrossing(*prolonged, s.aStart, q, s.startCrossing, segment)) {
            // The start stores the index of the point that ends the crossed segment, while the end
            // crossing below stores the one that begins it. With lowIndex 3 and segment 2, between
            // points 4 and 5, the start gets 5 and the end gets 4. SwapContourStretches evens this
            // out by passing index - 1 as the start's `after`.
            s.startCrossing.index = segment == 0 ? -1 : segment + s.lowIndex;
            s.startCrossingPoint = pointAt(s.startCrossing.index);
        }
    if (BaseDistance(*s.bEnd, *s.aEnd) > Tol())
        if (const CContourPoint* q = FarNeighbour(*s.contourA, s.aEnd, true);
            q && JoinCrossing(*prolonged, s.aEnd, q, s.endCrossing, segment)) {
            s.endCrossing.index = segment == 0 ? -1 : segment + s.lowIndex - 1;
            s.endCrossingPoint = pointAt(s.endCrossing.index);
        }
}

void SwapContourStretches()
{
    CSwapState& s = SwapState();
    if (!s.piece || !s.contourA || !s.contourB || !s.ownerB || !s.aStart || !s.aEnd || !s.bStart || !s.bEnd)
        return;
    const int mode =
        platform::GetProfileInt(platform::kVelmoraIni, NotchSettingsSection(), "SwapContourSegmentMode", 2);
    Ccont& a = *s.contourA;
    Ccont& b = *s.contourB;
    // An end that is not cut becomes a grade point before the notches move to grade points.
    // ReverseStretchNotches also does nothing unless both ends are grade points.
    if (!s.cutStart)
        s.bStart->SetGradePoint(1);
    if (!s.cutEnd)
        s.bEnd->SetGradePoint(1);
    b.MoveNotchesToGradePoints(0, 0, -1, -1, -1, 0);

    // Join crossings become the stretch's new ends.
    const bool startCut = s.cutStart && s.startCrossing.index >= -1;
    if (startCut)
        s.bStart = CutEnd(b, s.startCrossing.index, s.startCrossing.index - 1, s.lowIndex, s.startCrossing);
    if (s.cutEnd && s.endCrossing.index >= -1) {
        int index = s.endCrossing.index;
        if (startCut && (s.startCrossing.index < index ||
                         (s.startCrossing.index == index + 1 && s.endCrossing.param > s.startCrossing.param)))
            ++index;
        s.bEnd = CutEnd(b, index, index, s.lowIndex, s.endCrossing);
    }
    // Read only after the cuts, which may have replaced either end and shifted indices.
    const bool reversed = s.bEnd->GetIndex() < s.bStart->GetIndex();

    // The parts of B outside its stretch.
    if (mode == 1 || mode == 2) {
        CContourPoint* f = reversed ? s.bEnd : s.bStart;
        CContourPoint* l = reversed ? s.bStart : s.bEnd;
        if (f != l && f != b.GetFirstPoint()) {
            // The copy must be taken before the removal below. It drops the notches of the shared
            // point, which stay with the stretch in B.
            if (mode == 2)
                KeepAsInternalContour(*s.piece, *s.ownerB, 0, f->GetIndex(), true);
            // Point f itself stays: with f at index 3, points 0, 1 and 2 go and f becomes the
            // first point.
            RemovePoints(b, std::vector<CContourPoint*>(&b.ElementAt(0), &b.ElementAt(0) + f->GetIndex()));
        }
        // A one-point stretch on B's first point leaves B whole. On index 2 of five points only
        // points 3 and 4 are split off, as the branch above needs two different ends.
        if (!(f == l && f->GetIndex() == 0) && l != b.GetLastPoint()) {
            if (mode == 2)
                KeepAsInternalContour(*s.piece, *s.ownerB, l->GetIndex(), b.GetPointCount() - 1, false);
            if (l != b.GetFirstPoint()) {
                // Here the shared point's notches go with the split-off part, copied just before,
                // so they are deleted from the stretch's end.
                l->DeleteAttached();
                l->DeleteNotches();
                std::vector<CContourPoint*> after;
                for (int i = l->GetIndex() + 1; i < b.GetPointCount(); ++i)
                    after.push_back(b.GetPointAt(i));
                RemovePoints(b, after);
            }
        }
    }
    if (reversed)
        ReverseStretchNotches(b, s.bEnd, s.bStart);

    // The exchange.
    s.aEnd->DeleteNotches();
    // The crossing was found on a straight line through this neighbour, so it is made a corner to
    // let A run straight to the cut.
    if (s.cutStart)
        a.GetPrevPoint(s.aStart)->SetCurve(0);
    if (s.cutEnd)
        a.GetNextPoint(s.aEnd)->SetCurve(0);
    // Listed from bStart to bEnd, hence in A's direction even when B runs the other way. Both
    // stretches are collected before anything is inserted.
    const std::vector<CContourPoint*> stretchB = Stretch(b, s.bStart, s.bEnd, !reversed);
    const std::vector<CContourPoint*> stretchA = Stretch(a, s.aStart, s.aEnd, true);
    std::vector<CContourPoint*> intoA;
    for (CContourPoint* p : stretchB)
        intoA.push_back(TwinOf(p, (p == s.bEnd && !s.cutEnd) || (p == s.bStart && !s.cutStart)));
    a.InsertPointsAt(s.aStart->GetIndex(), intoA);
    std::vector<CContourPoint*> intoB;
    for (CContourPoint* p : stretchA)
        intoB.push_back(TwinOf(p, p == s.aStart || p == s.aEnd));
    // B receives A's points in its own index order at the lower end of its stretch. If B's stretch
    // ran from index 5 to 2, A gets 5, 4, 3, 2 and B gets A's points last to first at index 2.
    if (reversed) {
        std::reverse(intoB.begin(), intoB.end());
        b.InsertPointsAt(s.bEnd->GetIndex(), intoB);
    } else {
        b.InsertPointsAt(s.bStart->GetIndex(), intoB);
    }
    // The old points go last because aStart and B's lower end gave the insertion indices, and the
    // twins were copied from them.
    RemovePoints(a, stretchA);
    RemovePoints(b, stretchB);

    // Finish: grading, notches, direction.
    Celement* pieceA = s.ownerA ? nullptr : s.piece;
    GradeNonGradePoints(a, pieceA, s.ownerA);
    if (reversed && mode != 0)
        b.RehangNotchesAfterReverse();
    // The open contour B now has another length, so distances of its notches can reach past its
    // ends.
    RemoveOutOfRangeNotches(b);
    UpdateContourNotches(a, 0);
    GradeNonGradePoints(b, nullptr, s.ownerB);
    UpdateContourNotches(b, 0);
    if (!s.ownerA)
        s.piece->EnsureClockwise(0);
    else if (!s.ownerA->IsClockwise())
        s.ownerA->AdjustAfterMirror();
    // These points have left their contours. Clearing them makes a repeated call return at the
    // first check until new ends are chosen.
    s.aStart = s.aEnd = s.bStart = s.bEnd = nullptr;
}

void ReverseStretchNotches(Ccont& contour, CContourPoint* first, CContourPoint* last)
{
    if (!first || !last || first->GetIndex() >= last->GetIndex() || !first->IsGradePoint() ||
        !last->IsGradePoint())
        return;
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    // In the new direction nothing of the stretch follows `last`, except what the first pass hangs
    // on it from the grade point before.
    last->DeleteNotches();
    CContourPoint* p = last;
    while (p != first) {
        CContourPoint* q = contour.PrevGradePoint(p);
        if (!q)
            break;
        CNotchArray& from = q->GetNotches();
        // A notch away from its point now counts from the grade point at the other end of its
        // segment, so it moves from q to p; one at the point itself stays. The index advances only
        // when nothing was removed. The notch object is handed over, not deleted.
        for (int i = 0; i < from.GetSize();) {
            Cnotch* notch = from.GetAt(i);
            if (std::fabs(notch->FirstSetShape.PointDistance.GetAt(base)) > Tol()) {
                from.RemoveAt(i);
                p->GetNotches().Add(notch);
            } else {
                ++i;
            }
        }
        for (Cnotch* notch : p->GetNotches()) {
            // Half a turn, brought back into 0 to 360: 270 becomes 90, and -270 becomes -90 and
            // then 270.
            notch->Angle = std::fmod(notch->Angle + 180.0, 360.0);
            if (notch->Angle < 0.0)
                notch->Angle += 360.0;
            if (std::fabs(notch->FirstSetShape.PointDistance.GetAt(base)) <= Tol())
                continue;
            for (bool second : {false, true}) {
                if (second && !d.SecondSizeSetEnabled)
                    continue;
                CNotchShape& shape = notch->Shape(second);
                const int count = second ? d.SecondSetSizeCount : d.SizeCount;
                for (int size = 0; size < count; ++size) {
                    // The distance is now measured from the other end, with the length taken per
                    // size because grading changes it: 30 on a segment of 100 becomes 70. The
                    // values 2 and 3 change places through 5 minus the value.
                    const double length = GetPolylineLength(&contour, q, p, size, second ? 1 : 0);
                    shape.PointDistance[size] = length - shape.PointDistance.GetAt(size);
                    if (shape.GetAt(size) == 2 || shape.GetAt(size) == 3)
                        shape.SetAt(size, 5 - shape.GetAt(size));
                }
            }
        }
        p = q;
    }
}

void RemoveOutOfRangeNotches(Ccont& contour)
{
    if (contour.IsClosed() || contour.GetPointCount() == 0)
        return;
    const int base = Design().BaseSizeIndex;
    const CContourPoint* first = contour.GetFirstPoint();
    const CContourPoint* last = contour.GetLastPoint();
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        // Distances are signed along the contour from the notch's own point. For a point 30 along
        // a contour of 100 the range is -30 to 70, so -40 is deleted while exactly 70 stays. Only
        // the base size of the first set decides.
        const double before = -GetPolylineLength(&contour, first, p, base, 0);
        const double after = GetPolylineLength(&contour, p, last, base, 0);
        CNotchArray& notches = p->GetNotches();
        for (int k = notches.GetSize() - 1; k >= 0; --k) {
            const double at = notches.GetAt(k)->FirstSetShape.PointDistance.GetAt(base);
            if (at < before || at > after) {
                Cnotch* notch = notches.GetAt(k);
                // RemoveAt only takes the pointer out of the array, so the notch is freed here.
                notches.RemoveAt(k);
                delete notch;
            }
        }
    }
}

std::unique_ptr<CContourPath> BuildStretchPreviewPath(Ccont* contour, CContourPoint* from, CContourPoint* to)
{
    if (!contour || !from || !to || contour->GetPointCount() <= 1)
        return nullptr;
    // An open contour cannot be followed past its end, so its ends are put in index order. A
    // closed one keeps the given direction and may pass the closing point.
    if (!contour->IsClosed() && from->GetIndex() > to->GetIndex())
        std::swap(from, to);
    std::vector<double> xs{from->GetX()}, ys{from->GetY()};
    std::vector<int> curves{0};
    const CContourPoint* p = from;
    for (int k = 0;; ++k) {
        // At most as many steps as there are points: on a closed contour of four, equal ends meet
        // again at the fourth step and give the full ring.
        if (k >= contour->GetPointCount())
            return nullptr;
        p = contour->GetNextPoint(p);
        xs.push_back(p->GetX());
        ys.push_back(p->GetY());
        curves.push_back(p == to ? 0 : p->IsCurvePoint());
        if (p == to)
            break;
    }
    return CContourPath::FromWorld(xs, ys, 0, curves.data());
}
