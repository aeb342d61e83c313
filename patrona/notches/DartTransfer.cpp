/*
 * Moves a share of one dart's opening to another place on the outline by turning the section
 * between the two darts about the first dart's point. TransferDart records that point for each
 * size, strips both darts to bare legs, and swaps the two sides if needed so that the turning
 * section always runs forward from l to c. It then works out an angle per size, evens unequal
 * legs, and turns the points with their notches, attached objects and enclosed internal elements.
 * Middle points are put back last, and a dart that has closed goes with its point.
 */
#include "patrona/notches/DartTransfer.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Per-size values of both size sets.
struct SetTables {
    // One slot per size in each set; Of lets the callers treat both sets in the same loop.
    CGradedValueArray first, second;
    CGradedValueArray& Of(bool secondSet) { return secondSet ? second : first; }
};

struct SizeSlot {
    int size;
    bool secondSet;
};

std::vector<SizeSlot> AllSizes()
{
    const CDesignContext& design = Design();
    std::vector<SizeSlot> slots;
    for (int i = 0; i < design.SizeCount; ++i)
        slots.push_back({i, false});
    if (design.SecondSizeSetEnabled)
        for (int i = 0; i < design.SecondSetSizeCount; ++i)
            slots.push_back({i, true});
    return slots;
}

// Rewrites a point's absolute position in every size of both sets.
void MapPositions(CPointPosition& point, const std::function<Cpoint_type(SizeSlot, Cpoint_type)>& map)
{
    const CDesignContext& design = Design();
    CGradedValueArray xs, ys;
    point.GetPositionsPerSize(xs, ys);
    for (int i = 0; i < design.SizeCount; ++i) {
        // The map sees the positions as they were read; the point itself changes only when the
        // whole set is written back.
        const Cpoint_type q = map({i, false}, {xs.GetAt(i), ys.GetAt(i)});
        xs.SetAt(i, q.x);
        ys.SetAt(i, q.y);
    }
    point.SetPositionsPerSize(xs, ys);
    if (!design.SecondSizeSetEnabled)
        return;
    point.GetPositionsPerSizeSecondSet(xs, ys);
    for (int i = 0; i < design.SecondSetSizeCount; ++i) {
        const Cpoint_type q = map({i, true}, {xs.GetAt(i), ys.GetAt(i)});
        xs.SetAt(i, q.x);
        ys.SetAt(i, q.y);
    }
    point.SetPositionsPerSizeSecondSet(xs, ys);
}

double Angle(const Cpoint_type& from, const Cpoint_type& to)
{
    return std::atan2(to.y - from.y, to.x - from.x);
}

// A copy of `after` (its grading, without its notches and attached objects) inserted right
// behind it.
CContourPoint* InsertBareCopy(Celement& piece, CContourPoint* after)
{
    const CContourPoint bare(*after, 1, 1);
    return piece.InsertPoint(bare, after, 1, 1);
}

// The same with curve 0 and the given grade flag.
CContourPoint* InsertCopyAfter(Celement& piece, CContourPoint* after, int grade)
{
    CContourPoint* copy = InsertBareCopy(piece, after);
    copy->SetCurve(0);
    copy->SetGradePoint(grade);
    return copy;
}

void RemoveBetween(Celement& piece, CContourPoint* from, CContourPoint* to)
{
    // The second test ends the loop when from is the last point left, so a missing target can't
    // make it run forever.
    while (piece.GetNextPoint(from) != to && piece.GetNextPoint(from) != from)
        piece.RemovePoint(piece.GetNextPoint(from), 1, 1, 0, 1);
}

// The leg end `leg` moved along its leg to the length of the leg to `keep`, leaving a
// copy at its old place.
void EqualizeLeg(Celement& piece, CContourPoint* keep, CContourPoint* leg, SetTables& dx, SetTables& dy)
{
    // The copy takes the old place right behind leg, so the outline still passes through it after
    // leg has moved.
    InsertCopyAfter(piece, leg, leg->IsGradePoint());
    MapPositions(*leg, [&](SizeSlot s, Cpoint_type q) {
        const Cpoint_type d{dx.Of(s.secondSet).GetAt(s.size), dy.Of(s.secondSet).GetAt(s.size)};
        const Cpoint_type k = PositionAt(*keep, s.size, s.secondSet);
        const double r = Distance(d, q);
        // A leg end lying on the dart point has no direction to move along.
        if (r <= 0.001)
            return q;
        // With the dart point at (0, 0), the kept leg 5 long and this end at (0, 4), f is 1.25 and
        // the end moves to (0, 5).
        const double f = Distance(d, k) / r;
        return Cpoint_type{d.x + (q.x - d.x) * f, d.y + (q.y - d.y) * f};
    });
}

// The dart from start to end gets one middle point: the middle of its mouth, or the tip of
// the cap folded over its end leg.
void PlaceMiddle(Celement& piece, CContourPoint* start, CContourPoint* end, Cmatper& dart, int mode,
                 SetTables& dx, SetTables& dy)
{
    CContourPoint* beyond = piece.GetNextPoint(end);
    // Start and end must be neighbours here: the copy lands between them, which is why the offset
    // becomes 2.
    CContourPoint* middle = InsertCopyAfter(piece, start, mode == 2 ? 1 : 0);
    MapPositions(*middle, [&](SizeSlot s, Cpoint_type) {
        const Cpoint_type d{dx.Of(s.secondSet).GetAt(s.size), dy.Of(s.secondSet).GetAt(s.size)};
        const Cpoint_type a = PositionAt(*start, s.size, s.secondSet),
                          e = PositionAt(*end, s.size, s.secondSet);
        const Cpoint_type m{(a.x + e.x) / 2.0, (a.y + e.y) / 2.0};
        return mode == 2 ? DartCapTip(d, m, e, PositionAt(*beyond, s.size, s.secondSet)) : m;
    });
    dart.SetPointOffset(2);
}

}  // namespace

Cmatper* TransferDart(Celement* piece, CContourPoint* a, Cmatper* b, CContourPoint* c, Cmatper* d,
                      double share, CContourPoint* p)
{
    if (!piece || !a || !c || !p || !b || a == c)
        return d;
    // A share of 25 becomes 0.25. Close to 0 without a target dart there is nothing to move; with
    // one, the call still has work, because the target's opening then goes over to the source.
    double h = std::clamp(share / 100.0, 0.0, 1.0);
    if (h < 0.001 && !d)
        return d;
    const CDesignContext& design = Design();
    const double tolerance = design.Tolerance;
    const int base = design.BaseSizeIndex;
    const int ia = a->GetIndex(), ic = c->GetIndex(), ip = p->GetIndex();
    // Tells whether p lies on the way forward from a to c, which picks the side that turns. With a
    // at 2 and c at 6, p at 4 is forward and p at 8 isn't; with a at 8 and c at 3 the way wraps,
    // so 1 is forward and 5 isn't. The indices are read before points come and go.
    const bool forward = (ia < ip && ip <= ic) || (ic < ia && (ic >= ip || ip > ia));

    CContourPoint* l = b->FindEndPoint(*piece, *a);
    if (!l || l == a)
        return d;
    int mode = 1;
    // A single point between the legs that stands off the mouth line at the base size is a folded
    // cap; on the line it is a plain middle. The choice is kept for rebuilding later, since the
    // point is about to be removed.
    if (b->GetPointOffset() != 0 && piece->GetNextPoint(a) == piece->GetPrevPoint(l)) {
        const Cpoint_type s = PositionAt(*a, base), e = PositionAt(*l, base);
        const Cpoint_type t = PositionAt(*piece->GetNextPoint(a), base);
        if (DistancePointSegment(s.x, s.y, e.x, e.y, t.x, t.y) > tolerance)
            mode = 2;
    }
    // The dart point in every size, taken before anything moves.
    SetTables dx, dy;
    // This point is the pivot for both darts, so the tables serve all the turning below.
    for (SizeSlot s : AllSizes()) {
        double x = 0, y = 0;
        b->GetPosition(x, y, s.size, s.secondSet ? 1 : 0);
        dx.Of(s.secondSet).SetAt(s.size, x);
        dy.Of(s.secondSet).SetAt(s.size, y);
    }

    RemoveBetween(*piece, a, l);
    b->SetPointOffset(1);
    CContourPoint* o = nullptr;
    const bool created = d == nullptr;
    if (d) {
        o = d->FindEndPoint(*piece, *c);
        if (!o || o == c)
            return d;
        RemoveBetween(*piece, c, o);
        d->SetPointOffset(1);
    } else {
        // The new dart starts closed: o lies on c, and the turn opens the gap between them.
        o = InsertBareCopy(*piece, c);
        d = new Cmatper(*b, c->GetFirstAttached());
        d->SetPointOffset(1);
        c->SetFirstAttached(d);
        CNotchArray& notches = c->GetNotches();
        // Counting down keeps the remaining indices right while notches are removed.
        for (int i = notches.GetSize() - 1; i >= 0; --i)
            DeleteNotch(notches[i], c);
    }
    a->SetCurve(0);
    a->SetGradePoint(1);
    c->SetGradePoint(1);
    l->SetGradePoint(a->IsGradePoint());
    l->SetCurve(0);
    c->SetCurve(0);
    o->SetGradePoint(c->IsGradePoint());
    o->SetCurve(0);
    ReplacePieceNotches(*piece, 1, 0);

    // When p lies on the other side, the darts trade roles so that the run from l forward to c is
    // the part to turn. The share turns round with them: 0.3 becomes 0.7.
    if (!forward) {
        std::swap(a, c);
        std::swap(b, d);
        std::swap(l, o);
        h = 1.0 - h;
    }
    // Turning angle per size: the source closes by h of its opening, the target opens by it.
    SetTables angle;
    bool sourceUnequal = false, targetUnequal = false;
    for (SizeSlot s : AllSizes()) {
        const Cpoint_type D{dx.Of(s.secondSet).GetAt(s.size), dy.Of(s.secondSet).GetAt(s.size)};
        const Cpoint_type A = PositionAt(*a, s.size, s.secondSet), L = PositionAt(*l, s.size, s.secondSet);
        const Cpoint_type C = PositionAt(*c, s.size, s.secondSet), O = PositionAt(*o, s.size, s.secondSet);
        sourceUnequal = sourceUnequal || std::fabs(Distance(A, D) - Distance(L, D)) > tolerance;
        targetUnequal = targetUnequal || std::fabs(Distance(C, D) - Distance(O, D)) > tolerance;
        // With A at -170 degrees and L at 170 the raw difference is -340, which becomes an opening
        // of 20. The slack of 0.001 keeps a closed dart with a slight rounding error from reading
        // as a full turn.
        double vs = Angle(D, A) - Angle(D, L);
        if (vs < -0.001)
            vs += kTwoPi;
        if (vs >= kTwoPi)
            vs -= kTwoPi;
        double vt = 0.0;
        // A target just made has C on O, so its opening stays 0. After a swap the new dart is the
        // source instead, and C and O are the legs of the given dart, which need measuring.
        if (!created || !forward) {
            vt = Angle(D, C) - Angle(D, O);
            if (vt < 0.001)
                vt += kTwoPi;
            if (vt >= kTwoPi)
                vt -= kTwoPi;
        }
        // The total opening is split by h. With vs = 20, vt = 10 and h = 0.4 the turn is 8 - 6 = 2
        // degrees, leaving the source 18 and the target 12, that is 0.6 and 0.4 of 30.
        angle.Of(s.secondSet).SetAt(s.size, h * vs - (1.0 - h) * vt);
    }
    // A leg end moves along its own leg, so the angles worked out above still hold.
    if (sourceUnequal)
        EqualizeLeg(*piece, a, l, dx, dy);
    if (targetUnequal)
        EqualizeLeg(*piece, c, o, dx, dy);

    // Internal elements inside the turning section (closed through the dart point) turn too.
    CContourPath region(piece, l, c, base);
    region.AppendPoint(dx.first.GetAt(base), dy.first.GetAt(base), 0, 0, 1);
    const double* an = angle.first.GetData();
    const double* an2 = angle.second.GetData();
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        const int kind = s->GetSpecialKind();
        if (kind == SpecialKindFixedDim || kind == SpecialKindBlockDim)
            continue;
        Cpoint_type anchor{};
        s->GetAnchor(anchor, base, 0);
        // The base-size anchor decides for the whole element, which then turns in each size or in
        // none.
        if (region.ContainsPoint(anchor.x, anchor.y, 0.0, 0.0) != 0)
            s->RotatePerSize(an, an2, dx.first.GetData(), dy.first.GetData(), dx.second.GetData(),
                             dy.second.GetData());
    }
    auto span = [](const CGradedValueArray& t) {
        return std::span<const double>(t.GetData(), size_t(t.GetCount()));
    };
    // Stops before o, so l up to c turn while a and o stand still.
    for (CContourPoint* q = l; q != o; q = piece->GetNextPoint(q)) {
        q->CPointPosition::RotatePerSize(an, an2, dx.first.GetData(), dy.first.GetData(), dx.second.GetData(),
                                         dy.second.GetData());
        for (Cnotch* notch : q->GetNotches())
            notch->Rotate(angle.first, angle.second, dx.first, dy.first, dx.second, dy.second);
        for (CAttachedObject* obj = q->GetFirstAttached(); obj; obj = obj->GetNextAttached())
            if (obj != d)
                obj->RotatePerSize(span(angle.first), span(angle.second), span(dx.first), span(dy.first),
                                   span(dx.second), span(dy.second));
    }
    piece->InvalidatePaths();

    // The dart at the call's target point: null once it is closed and removed.
    Cmatper* result = forward ? d : b;
    // Runs after the turn, because the middle is worked out from where the leg ends now stand.
    if (h >= 0.001) {
        PlaceMiddle(*piece, c, o, *d, mode, dx, dy);
        // The source is fully closed and a has met l, so a goes together with the dart hanging on
        // it. After a swap that dart is the one the caller would get back, hence the null.
        if (h > 0.999) {
            if (result == b)
                result = nullptr;
            piece->RemovePoint(a, 1, 1, 0, 1);
        } else {
            PlaceMiddle(*piece, a, l, *b, mode, dx, dy);
        }
    } else {
        if (result == d)
            result = nullptr;
        // The reverse case: the target has closed, c lies on o, and c goes with its dart.
        piece->RemovePoint(c, 1, 1, 0, 1);
    }
    piece->InvalidatePaths();
    return result;
}
