/*
 * Makes pleats by changing a piece's contour in place, size by size. InsertPleat finds where a
 * line offset from the fold line crosses the half that stays, mirrors the stretch between fold and
 * crossing twice to get the underlay, shifts and turns the other half to the underlay's far edge,
 * and then inserts the computed points. InsertPleatPair and InsertPleatOneSide build on it, add
 * the fold axes and tidy the contour last. CContourSnapshot puts the contour back when an edit
 * fails halfway.
 */
#include "patrona/piece/Pleat.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/notches/NotchPlacement.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

Cpoint_type Mirrored(const Cpoint_type& p, const Cpoint_type& a, const Cpoint_type& b)
{
    Cpoint_type out;
    MirrorPointOverLine(a.x, a.y, b.x, b.y, p.x, p.y, &out.x, &out.y);
    return out;
}

// The whole contour of a piece as it was, to put back in place: the same point objects in
// the same order with their grading and flags, their notches with their shapes, and their
// attached objects with their spans. Points and objects made since are deleted.
class CContourSnapshot {
public:
    // Keeps pointers to the points, notches and attached objects beside copies of their values, so
    // it stays usable only while those objects live: an edit made under it may delete what it
    // added itself, but nothing that was there before.
    explicit CContourSnapshot(Celement& piece) : piece(piece)
    {
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            CContourPoint* p = piece.GetPointAt(i);
            Entry e{p, std::make_unique<CPointPosition>(*p), {}, {}};
            for (Cnotch* n : p->GetNotches()) {
                NotchState state{n, {}, {}};
                state.first.CopyFrom(n->FirstSetShape);
                state.second.CopyFrom(n->SecondSetShape);
                e.notches.push_back(std::move(state));
            }
            for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
                e.attached.push_back({o, o->GetSpan()});
            entries.push_back(std::move(e));
        }
    }
    void Restore()
    {
        // Points are told apart by address, so one that was moved or regraded still counts as old.
        auto known = [this](const CContourPoint* p) {
            for (const Entry& e : entries)
                if (e.point == p)
                    return true;
            return false;
        };
        // Notches and attached objects leave every point first, so that removing the new
        // points neither deletes nor shortens anything that stays.
        std::vector<Cnotch*> kept;
        std::vector<CAttachedObject*> keptObjects;
        for (const Entry& e : entries) {
            for (const NotchState& n : e.notches)
                kept.push_back(n.notch);
            for (const auto& [o, span] : e.attached)
                keptObjects.push_back(o);
        }
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            CContourPoint* p = piece.GetPointAt(i);
            CNotchArray& notches = p->GetNotches();
            // Runs backwards because RemoveAt shifts the later notches down.
            for (int k = notches.GetSize() - 1; k >= 0; --k)
                if (std::find(kept.begin(), kept.end(), notches.GetAt(k)) != kept.end())
                    notches.RemoveAt(k);
            for (CAttachedObject* o = p->GetFirstAttached(); o;) {
                // The successor is read before the object leaves the list and is perhaps deleted.
                CAttachedObject* next = o->GetNextAttached();
                o->Unlink();
                if (std::find(keptObjects.begin(), keptObjects.end(), o) == keptObjects.end())
                    delete o;
                o = next;
            }
            p->SetFirstAttached(nullptr);
        }
        // Walks from the end so that a removal does not shift the indices still to come. The
        // qualified call runs the Ccont version of RemovePoint and bypasses any override in
        // Celement.
        for (int i = piece.GetPointCount() - 1; i >= 0; --i)
            if (!known(piece.GetPointAt(i)))
                piece.Ccont::RemovePoint(piece.GetPointAt(i), 0, 1, 0);
        std::vector<CContourPoint*> order;
        for (Entry& e : entries) {
            CContourPoint* p = e.point;
            order.push_back(p);
            p->CPointPosition::CopyFrom(*e.position);
            for (NotchState& n : e.notches) {
                n.notch->FirstSetShape.CopyFrom(n.first);
                n.notch->SecondSetShape.CopyFrom(n.second);
                p->GetNotches().Add(n.notch);
            }
            CAttachedObject* last = nullptr;
            for (const auto& [o, span] : e.attached) {
                o->SetSpan(span);
                if (last)
                    o->InsertAfter(last);
                else
                    p->SetFirstAttached(o);
                last = o;
            }
        }
        // Removing the new points does not bring back a changed order, so the points are all
        // detached and put in again from index 0 in the saved order.
        piece.DetachAllPoints();
        piece.InsertPointsAt(0, order);
        piece.InvalidatePaths();
    }

private:
    struct NotchState {
        Cnotch* notch;
        CNotchShape first, second;
    };
    struct Entry {
        CContourPoint* point;
        std::unique_ptr<CPointPosition> position;
        std::vector<NotchState> notches;
        std::vector<std::pair<CAttachedObject*, int>> attached;
    };
    Celement& piece;
    std::vector<Entry> entries;
};

// Moves the notches of `from` to its next point, their offsets shortened by the segment
// between in every size.
void MoveNotchesToNext(Celement& piece, CContourPoint& from)
{
    CContourPoint* to = piece.GetNextPoint(&from);
    CNotchArray& notches = from.GetNotches();
    const CDesignContext& d = Design();
    while (notches.GetSize() > 0) {
        Cnotch* notch = notches.GetAt(0);
        notches.RemoveAt(0);
        for (int s = 0; s < d.SizeCount; ++s) {
            CContourPath* path = piece.GetSizePath(s);
            // The notch stays in place while its reference point changes: 3 past the old point,
            // with the next one 5 further on, becomes 3 - 5 = -2. A size without a path keeps its
            // offset.
            notch->FirstSetShape.PointDistance[s] -= path ? path->GetSegmentLength(to->GetIndex()) : 0.0;
        }
        to->GetNotches().Add(notch);
    }
}

// A support point halfway along the contour between two points (base size), which keeps
// a curve's shape when the points round it change.
CContourPoint* InsertHalfway(Celement& piece, CContourPoint* from, CContourPoint* to)
{
    const int base = Design().BaseSizeIndex;
    const double half = piece.LengthBetweenPoints(base, from, to, 0) / 2.0;
    double remainder = 0.0;
    Cpoint_type at;
    CContourPoint* segment = piece.PointAtDistanceFrom(from, base, half, remainder, at);
    // A remainder within tolerance means that the halfway spot falls on an existing point, so no
    // second one is put on top of it.
    if (!segment || remainder <= Design().Tolerance)
        return nullptr;
    return InsertPiecePoint(piece, segment, at.x, at.y);
}

// The line parallel to the fold line from P1 to P2 at a size, depth x off P1 and b off P2
// (a quarter turn clockwise from the fold direction).
struct COffsetLine {
    const CContourPoint* p1;
    const CContourPoint* p2;
    double x, b;
    void At(int size, Cpoint_type& a2, Cpoint_type& b2) const
    {
        const Cpoint_type a = PositionAt(*p1, size), bb = PositionAt(*p2, size);
        // For a fold from (0, 0) to (0, 10) the normal is (10, 0), so depths 2 and 4 give the
        // points (2, 0) and (4, 10). The length must not be zero; InsertPleat checks that for
        // every size beforehand.
        const double vx = bb.y - a.y, vy = a.x - bb.x, l = std::hypot(vx, vy);
        a2 = Cpoint_type(a.x + vx * x / l, a.y + vy * x / l);
        b2 = Cpoint_type(bb.x + vx * b / l, bb.y + vy * b / l);
    }
};

// The crossing of the offset line with the contour from `from` to `to`, as a point of the
// contour (inserted when the crossing lies between points: in every size where that size's
// offset line crosses the segment, so that each size gets its own depth).
CContourPoint* CrossingPoint(Celement& piece, const COffsetLine& line, CContourPoint* from, CContourPoint* to,
                             int last, bool& inserted)
{
    inserted = false;
    double x = 0, y = 0;
    const int base = Design().BaseSizeIndex;
    Cpoint_type a, b;
    line.At(base, a, b);
    // The base size alone decides which segment is crossed; the other sizes get their own crossing
    // with that same segment.
    CContourPoint* s =
        piece.FindLineIntersection(a.x, a.y, b.x, b.y, x, y, base, from, to, 0, last, nullptr, nullptr, 0);
    if (!s)
        return nullptr;
    const double tol = Design().Tolerance;
    // A crossing at an end of the segment uses the existing point, and inserted stays false so
    // that the caller does not remove it afterwards.
    if (std::hypot(s->GetX() - x, s->GetY() - y) < tol)
        return s;
    CContourPoint* next = piece.GetNextPoint(s);
    if (std::hypot(next->GetX() - x, next->GetY() - y) < tol)
        return next;
    CContourPoint* point = InsertPiecePoint(piece, s, x, y);
    for (int m = 0; m < Design().SizeCount; ++m) {
        if (m == base)
            continue;
        Cpoint_type am, bm;
        line.At(m, am, bm);
        // Both ends were fetched before the insertion, so the line is cut with the whole former
        // segment. If a size has no crossing there, the point keeps the position it got on
        // insertion.
        const Cpoint_type p = PositionAt(*s, m), q = PositionAt(*next, m);
        double cx = 0, cy = 0;
        if (IntersectLines(am.x, am.y, bm.x, bm.y, p.x, p.y, q.x, q.y, &cx, &cy))
            point->SetXYAtSize(m, cx, cy);
    }
    inserted = true;
    return point;
}

// Counts forward along the closed contour, past the last index if need be: with 10 points, index 8
// to index 2 gives (2 - 8 + 10) % 10 = 4. Equal points give 0, not a full round.
int Steps(const Celement& piece, const CContourPoint* from, const CContourPoint* to)
{
    const int n = piece.GetPointCount();
    return (to->GetIndex() - from->GetIndex() + n) % n;
}

// Inserts new points after `after` at the records' positions, in order; returns them.
std::vector<CContourPoint*> InsertRecords(Celement& piece, CContourPoint* after,
                                          const std::vector<CPerSizeCoords>& records,
                                          const std::vector<int>& order, const std::vector<int>& curves)
{
    const CDesignContext& d = Design();
    std::vector<CContourPoint*> made;
    for (int k : order) {
        const CPerSizeCoords& r = records[size_t(k)];
        CContourPoint model(r.x[size_t(d.BaseSizeIndex)], r.y[size_t(d.BaseSizeIndex)], 0, 0);
        model.SetGradePoint(1);
        // The index is asked for anew each time because every insertion shifts the points behind
        // it.
        CContourPoint* point = piece.InsertPointCopyAt(after->GetIndex(), model, 1);
        point->SyncSizes();
        CGradedValueArray xs, ys;
        for (int s = 0; s < d.SizeCount; ++s) {
            xs.SetAt(s, r.x[size_t(s)]);
            ys.SetAt(s, r.y[size_t(s)]);
        }
        point->SetPositionsPerSize(xs, ys);
        point->SetCurve(curves[size_t(k)]);
        piece.WidenAttachedSpans(point, 1, 0, nullptr);
        piece.InvalidatePaths();
        made.push_back(point);
        after = point;
    }
    return made;
}

// Curve flags of n points walked from `start` (back or forward), mirrored into a list of
// 2n + 1 entries with the first and the middle entry corners.
std::vector<int> SymmetricCurveFlags(const Celement& piece, CContourPoint* start, int n, bool backward)
{
    std::vector<int> flags(size_t(2 * n + 1), 0);
    const CContourPoint* p = start;
    // For n = 3 the walk fills entries 3, 4 and 5; then entry 2 copies 4 and entry 1 copies 5.
    // Entry 3 is the image of the crossing and entry 0 the moved fold end. The last entry stays 0.
    for (int j = 0; j < n; ++j) {
        flags[size_t(n + j)] = p->IsCurve();
        p = backward ? piece.GetPrevPoint(p) : piece.GetNextPoint(p);
    }
    for (int k = 1; k < n; ++k)
        flags[size_t(k)] = flags[size_t(2 * n - k)];
    flags[0] = 0;
    flags[size_t(n)] = 0;
    return flags;
}

}  // namespace

int InsertPleat(CContourPoint* p1, CContourPoint* p2, Celement& piece, double x, double b,
                CPleatResult& result)
{
    const CDesignContext& d = Design();
    const double tol = d.Tolerance;
    // With neighbouring points one of the two halves would have no contour point between the fold
    // ends.
    if (!p1 || !p2 || p1 == p2 || piece.GetNextPoint(p1) == p2 || piece.GetNextPoint(p2) == p1)
        return 0;
    // Every size needs a fold line of some length: checked before anything changes.
    for (int m = 0; m < d.SizeCount; ++m) {
        const Cpoint_type a = PositionAt(*p1, m), c = PositionAt(*p2, m);
        if (CompareWithTolerance(std::hypot(c.x - a.x, c.y - a.y), 0.0) == 0)
            return 0;
    }
    // Taken after the checks and before the first change, so that both failure exits below can put
    // the contour back.
    CContourSnapshot before(piece);
    // New points are about to go in next to P1 and P2, so notches measured from these are handed
    // on first, while the paths still describe the contour without the pleat.
    MoveNotchesToNext(piece, *p1);
    MoveNotchesToNext(piece, *p2);
    result = {};
    result.innerFoldP1 = p1;
    result.innerFoldP2 = p2;
    result.movedP2 = p2;

    const int base = d.BaseSizeIndex;
    const COffsetLine line{p1, p2, x, b};

    CContourPoint* c = p2;
    bool cInserted = false;
    // A depth within tolerance makes no underlay at this end: c stays at P2, E becomes 0 and the
    // other half only turns about P2. A negative depth puts the line on the other side of the
    // fold.
    if (std::fabs(b) >= tol) {
        c = CrossingPoint(piece, line, p2, p1, 0, cInserted);
        if (!c) {
            before.Restore();
            return 0;
        }
        if (c != p2 && c->IsCurve())
            InsertHalfway(piece, p2, c);
    }
    CContourPoint* dPoint = p1;
    bool dInserted = false;
    if (std::fabs(x) >= tol) {
        // The search starts behind C because the offset line crosses the contour at C as well, and
        // that crossing must not be found again.
        dPoint = CrossingPoint(piece, line, piece.GetNextPoint(c), p1, 1, dInserted);
        if (!dPoint) {
            before.Restore();
            return 0;
        }
        if (dPoint != p1 && dPoint->IsCurve())
            InsertHalfway(piece, dPoint, p1);
    }
    // From here on nothing can fail.
    const int E = c == p2 ? 0 : Steps(piece, p2, c);
    const int F = dPoint == p1 ? 0 : Steps(piece, dPoint, p1);
    const std::vector<int> curveC = SymmetricCurveFlags(piece, c, E, true);
    const std::vector<int> curveD = SymmetricCurveFlags(piece, dPoint, F, false);
    std::vector<CPerSizeCoords> lc(size_t(2 * E + 1)), ld(size_t(2 * F + 1));
    for (auto* list : {&lc, &ld})
        for (CPerSizeCoords& r : *list) {
            r.x.assign(size_t(d.SizeCount + 1), 0.0);
            r.y.assign(size_t(d.SizeCount + 1), 0.0);
        }
    // Collected before the underlay goes in, so the list holds just the points that move.
    std::vector<CContourPoint*> spread;
    for (CContourPoint* p = piece.GetNextPoint(p1); p != p2; p = piece.GetNextPoint(p))
        spread.push_back(p);

    for (int m = 0; m < d.SizeCount; ++m) {
        const Cpoint_type a = PositionAt(*p1, m), bb = PositionAt(*p2, m);
        const double lx = std::hypot(bb.y - a.y, a.x - bb.x);
        // The second mirror line is turned by theta against the fold line, and two mirrorings
        // across lines at that angle amount to a turn of 2 * theta. Depths 2 and 4 on a fold 10
        // long give atan2(2, 10), about 0.197, and a turn of about 0.395; equal depths give none.
        const double theta = std::atan2(b - x, lx);
        auto set = [m](CPerSizeCoords& r, const Cpoint_type& p) {
            r.x[size_t(m)] = p.x;
            r.y[size_t(m)] = p.y;
        };
        auto get = [m](const CPerSizeCoords& r) { return Cpoint_type(r.x[size_t(m)], r.y[size_t(m)]); };
        // P2's side: the stretch from C back to the point after P2, mirrored twice.
        const CContourPoint* p = c;
        for (int j = 0; j < E; ++j, p = piece.GetPrevPoint(p))
            set(lc[size_t(E + j)], Mirrored(PositionAt(*p, m), a, bb));
        Cpoint_type o = E > 0 ? get(lc[size_t(E)]) : bb;
        Cpoint_type r = RotateVector(Cpoint_type(a.x - bb.x, a.y - bb.y), theta);
        r = Cpoint_type(o.x + r.x, o.y + r.y);
        // With depth 2 at both ends and a fold from (0, 0) to (0, 10), C at (2, 10) goes to (-2,
        // 10), and P2 mirrored across the parallel through that point lands on (-4, 10): twice the
        // depth away.
        for (int k = 1; k < E; ++k)
            set(lc[size_t(k)], Mirrored(get(lc[size_t(2 * E - k)]), r, o));
        set(lc[0], Mirrored(bb, r, o));
        // P1's side, the roles of A and B exchanged.
        p = dPoint;
        for (int j = 0; j < F; ++j, p = piece.GetNextPoint(p))
            set(ld[size_t(F + j)], Mirrored(PositionAt(*p, m), a, bb));
        o = F > 0 ? get(ld[size_t(F)]) : a;
        r = RotateVector(Cpoint_type(bb.x - a.x, bb.y - a.y), theta);
        r = Cpoint_type(o.x + r.x, o.y + r.y);
        for (int k = 1; k < F; ++k)
            set(ld[size_t(k)], Mirrored(get(ld[size_t(2 * F - k)]), r, o));
        set(ld[0], Mirrored(a, r, o));

        // The spread half moves to the moved P2 and turns by twice the angle about it.
        if (!spread.empty()) {
            const Cpoint_type moved = get(lc[0]);
            const double dx = moved.x - bb.x, dy = moved.y - bb.y;
            piece.MoveRangeAtSize(spread.front(), spread.back(), m, dx, dy, 0);
            // Internal elements are sorted by the fold line as read at the top of the loop; P1 and
            // P2 themselves do not move.
            for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
                if (s->IsLeftOfLine(a, bb, m)) {
                    s->Move(dx, dy, m, 0);
                    s->Rotate(2 * theta, moved.x, moved.y, m, 0, 0, 0);
                }
            if (std::fabs(2 * theta) >= 1e-12)
                for (CContourPoint* q : spread) {
                    q->CPointPosition::Rotate(2 * theta, moved.x, moved.y, m);
                    // The grade angle is one value for the whole point, so it turns once, with the
                    // base size.
                    if (m == base)
                        q->SetGradeAngle(q->GetGradeAngle() + 2 * theta);
                    for (CAttachedObject* o2 = q->GetFirstAttached(); o2; o2 = o2->GetNextAttached())
                        o2->Rotate(2 * theta, moved.x, moved.y, m, 0);
                }
        }
    }

    std::vector<int> order;
    for (int k = 0; k < 2 * E; ++k)
        order.push_back(k);
    // These go in before P2: the moved P2 first, then out to the inner fold at entry E and back
    // towards P2. Entry 2E would be P2 itself and is left out.
    const std::vector<CContourPoint*> madeC = InsertRecords(piece, piece.GetPrevPoint(p2), lc, order, curveC);
    if (E > 0) {
        result.movedP2 = madeC[0];
        result.innerFoldP2 = madeC[size_t(E)];
    }
    p2->SetCurve(0);
    order.clear();
    // Behind P1 the records run the other way, so entry F is made at index F - 1 and the moved P1
    // last. For F = 2 the order is 3, 2, 1, 0, with the inner fold second.
    for (int k = 2 * F - 1; k >= 0; --k)
        order.push_back(k);
    const std::vector<CContourPoint*> madeD = InsertRecords(piece, p1, ld, order, curveD);
    if (F > 0) {
        result.innerFoldP1 = madeD[size_t(F - 1)];
        result.movedP1 = madeD.back();
    } else {
        result.movedP1 = p1;
    }
    p1->SetCurve(0);
    // Inserted crossings served as sources for the mirroring, and their images are in the contour
    // by now. A crossing that was already a contour point stays.
    if (cInserted)
        piece.RemovePoint(c, 0, 1, 0, 1);
    if (dInserted)
        piece.RemovePoint(dPoint, 0, 1, 0, 1);
    piece.InvalidatePaths();
    ReplaceNotchesAfterEdit(piece);
    piece.Recalc(-1, 1);
    return 1;
}

namespace {

// Ends that are unset or the same point get no axis.
void MarkFold(Celement& piece, CContourPoint* from, CContourPoint* to)
{
    if (from && to && from != to)
        CreateAxisBetween(from, to, piece);
}

// Comes last because the cleaning may remove points, and the second pleat of a pair starts from
// points that the first one returned.
void FinishPleats(Celement& piece)
{
    piece.RemoveCollinearPoints(Design().Tolerance, 1, 0, 0);
    GradeIntermediatePoints(piece, 0);
}

}  // namespace

int InsertPleatPair(CContourPoint* p1, CContourPoint* p2, Celement& piece, double w1, double w2)
{
    // The second pleat of the pair may fail after the first was made: then both go.
    CContourSnapshot before(piece);
    CPleatResult first;
    if (!InsertPleat(p1, p2, piece, w1, w2, first))
        return 0;
    MarkFold(piece, first.movedP1, first.movedP2);
    MarkFold(piece, p1, p2);
    MarkFold(piece, first.innerFoldP1, first.innerFoldP2);
    CPleatResult second;
    // Ends and depths are swapped together, so w1 still belongs to P1's end. Running forward from
    // the moved P2 to the moved P1, this pleat spreads the half that stood still in the first one,
    // along with the first underlay.
    if (!InsertPleat(first.movedP2, first.movedP1, piece, w2, w1, second)) {
        before.Restore();
        return 0;
    }
    MarkFold(piece, second.movedP1, second.movedP2);
    MarkFold(piece, second.innerFoldP1, second.innerFoldP2);
    FinishPleats(piece);
    return 1;
}

int InsertPleatOneSide(CContourPoint* p1, CContourPoint* p2, Celement& piece, double w1, double w2, int side)
{
    // One depth may be zero, which gives a pleat running out to nothing at that end.
    if (w1 < 0.001 && w2 < 0.001)
        return 0;
    CPleatResult result;
    // The side decides which half is spread, since InsertPleat moves the points running forward
    // from its first argument to its second; each depth goes with its point.
    const int ok =
        side ? InsertPleat(p1, p2, piece, w1, w2, result) : InsertPleat(p2, p1, piece, w2, w1, result);
    if (!ok)
        return 0;
    MarkFold(piece, result.movedP1, result.movedP2);
    MarkFold(piece, side ? p1 : p2, side ? p2 : p1);
    MarkFold(piece, result.innerFoldP1, result.innerFoldP2);
    FinishPleats(piece);
    return 1;
}
