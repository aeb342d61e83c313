// Point edits and whole-piece transforms of a piece: removing points, choosing the first
// point, moving or dragging a stretch at one size, and moving, turning and scaling the
// piece with everything it carries (grading, notches, attached objects, internal
// objects, grain line, extra values, bounds, the linked piece).

#include <cmath>
#include <vector>

#include "datrix/LineArray.h"
#include "datrix/PointType.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// A per-size table of n entries, all 0 but one.
CGradedValueArray OneSizeTable(int n, int size, double value)
{
    CGradedValueArray t;
    t.SetCount(n);
    for (int i = 0; i < n; ++i)
        t[i] = 0.0;
    // A size outside 0..n-1 leaves every entry 0. MoveRangeAtSize passes -1 this way to get a
    // table that moves nothing in the second size set.
    if (size >= 0 && size < n)
        t[size] = value;
    return t;
}

CGradedValueArray FilledTable(int n, double value)
{
    CGradedValueArray t;
    t.SetCount(n);
    for (int i = 0; i < n; ++i)
        t[i] = value;
    return t;
}

// The points from first to last inclusive, walking forward (at most one round).
std::vector<CContourPoint*> Stretch(const Ccont& contour, CContourPoint* first, CContourPoint* last)
{
    // The walk is bounded by the point count, so a `last` that is never met yields one full round
    // rather than an endless loop. With first equal to last the result is that one point.
    std::vector<CContourPoint*> out;
    const int n = contour.GetPointCount();
    CContourPoint* p = first;
    for (int i = 0; p && i < n; ++i) {
        out.push_back(p);
        if (p == last)
            break;
        p = contour.GetNextPoint(p);
    }
    return out;
}

// Moves one point's notches and attached objects by (dx, dy) at every size.
void MoveCarried(CContourPoint& p, double dx, double dy)
{
    // Notches take tables for both size sets, so the same shift is filled into each entry of both.
    // A caller that changes only the contour point would leave these behind, because they hold
    // positions of their own.
    const CDesignContext& d = Design();
    const CGradedValueArray x = FilledTable(d.SizeCount, dx), y = FilledTable(d.SizeCount, dy);
    const CGradedValueArray x2 = FilledTable(d.SecondSetSizeCount, dx),
                            y2 = FilledTable(d.SecondSetSizeCount, dy);
    for (Cnotch* notch : p.GetNotches())
        notch->Translate(x, y, x2, y2);
    for (CAttachedObject* o = p.GetFirstAttached(); o; o = o->GetNextAttached())
        o->MoveBy(dx, dy, -1, 0);
}

void ReplaceNotches(Celement& piece) { ReplaceNotchesAfterEdit(piece); }

}  // namespace

// Carries P along when anchor M moves to (mx2, my2) while N and F stay put: P gets k times M's
// shift, with k the ratio of the distances of P and M from the line N-F. With N (0,0), F (10,0), M
// (5,4) and P (2,2), k is 2/4 = 0.5, so moving M by (0,2) puts P at (2,3).
void MapPointBetweenAnchors(double nx, double ny, double mx, double my, double mx2, double my2, double px,
                            double py, double& outX, double& outY, double fx, double fy)
{
    const double tol = CurrentTolerance();
    // k stays 0 when N and F are closer than the tolerance, or when M falls on one of them, since
    // no ratio can be formed then. P is returned where it was.
    double k = 0.0;
    if (std::hypot(fx - nx, fy - ny) >= tol) {
        double sx = mx, sy = my, qx = px, qy = py;
        ProjectPointOnLineThrough(nx, ny, fx, fy, &sx, &sy);
        ProjectPointOnLineThrough(nx, ny, fx, fy, &qx, &qy);
        const double off = std::hypot(mx - sx, my - sy);
        if (off >= tol) {
            k = std::hypot(px - qx, py - qy) / off;
            // The side of the line: the sign of the cross product with N -> F.
            const double sideM = (fx - nx) * (my - ny) - (fy - ny) * (mx - nx);
            const double sideX = (fx - nx) * (py - ny) - (fy - ny) * (px - nx);
            // Distances carry no sign, so a P on the other side of the line from M needs a
            // negative factor and moves against M's shift.
            if (sideM * sideX < 0)
                k = -k;
        } else {
            // M lies on the line, so its height gives no ratio and distances from the fixed ends
            // are used instead. With N at 0, F at 10, M at 4 and P at 7 along the line, P is on
            // F's side and k is 3/6 = 0.5. It falls to 0 at F and at N, which keeps both ends in
            // place.
            const double sn = std::hypot(sx - nx, sy - ny), sf = std::hypot(sx - fx, sy - fy);
            if (sn >= tol && sf >= tol) {
                const bool towardsF = (qx - sx) * (fx - sx) + (qy - sy) * (fy - sy) > 0;
                k = towardsF ? std::hypot(px - fx, py - fy) / sf : std::hypot(px - nx, py - ny) / sn;
            }
        }
    }
    outX = px + k * (mx2 - mx);
    outY = py + k * (my2 - my);
}

// ---- point edits ------------------------------------------------------------------------

void Celement::RemovePoint(CContourPoint* point, int carry, int bulk, int further, int noRecalc)
{
    if (!point)
        return;
    // The reseam runs after each removal, whatever `bulk` and `noRecalc` say. Callers that want to
    // put it off use RemovePointNoReseam.
    RemovePointNoReseam(point, carry, bulk, further, noRecalc);
    ReseamAfterEdit(*this);
}

void Celement::RemovePointNoReseam(CContourPoint* point, int carry, int bulk, int further, int noRecalc)
{
    if (!point)
        return;
    if (!bulk && !noRecalc)
        Recalc(-1, 0);
    // The index is taken while the point is still on the contour, because the dimension updates
    // below need the position it had before the removal.
    const int removed = point->GetIndex();
    Ccont::RemovePoint(point, carry, bulk, further);
    closed = 1;
    InvalidatePaths();
    if (removed >= 0) {
        UpdateBlockDimensionsAfterDelete(removed, this, 0);
        UpdateFixedDimensionsAfterDelete(removed, this, 0);
    }
    // The second Recalc pairs with the one before the removal and is left out once the contour is
    // empty.
    if (!bulk && GetPointCount() > 0 && !noRecalc)
        Recalc(-1, 1);
}

void Celement::RemoveAllPoints()
{
    Recalc(-1, 0);
    // The old count is kept because the loop runs the contour down to zero, while the map below
    // needs one entry for each former point.
    const int n = GetPointCount();
    // No re-seaming on the way: the piece is going.
    while (GetPointCount() > 0)
        Ccont::RemovePoint(GetPointAt(0), 0, 1, 0);
    // In this map the position is the old point index and the value the new one; -1 throughout
    // says that no old index has a successor.
    if (n > 0)
        RemapSpecialPointRefs(*this, std::vector<int>(static_cast<size_t>(n), -1));
    InvalidatePaths();
}

void Celement::SetFirstPoint(CContourPoint* point)
{
    const int n = GetPointCount();
    // A point that is already first needs no work. The last test rejects a point whose index is in
    // range here but which belongs to another contour.
    if (!point || point->GetIndex() <= 0 || point->GetIndex() >= n || GetPointAt(point->GetIndex()) != point)
        return;
    const int first = point->GetIndex();
    std::vector<CContourPoint*> order;
    std::vector<int> map(static_cast<size_t>(n));
    order.reserve(static_cast<size_t>(n));
    // The new order is collected before the points are detached, since afterwards they can no
    // longer be reached by index.
    for (int i = 0; i < n; ++i)
        order.push_back(GetPointAt((first + i) % n));
    // Maps each old index to its new one, adding n so that the remainder never goes negative. With
    // n = 5 and first = 2, the old indices 0, 1, 2, 3, 4 become 3, 4, 0, 1, 2.
    for (int i = 0; i < n; ++i)
        map[static_cast<size_t>(i)] = (i - first + n) % n;
    RemapSpecialPointRefs(*this, map);
    DetachAllPoints();
    InsertPointsAt(0, order);
    InvalidatePaths();
    Recalc(-1, 0);
}

void Celement::MoveRangeAtSize(CContourPoint* first, CContourPoint* last, int size, double dx, double dy,
                               int notches)
{
    const CDesignContext& d = Design();
    // Only a size of the first set is accepted; a negative size does not mean all sizes here, as
    // it does in Rotate.
    if (!first || !last || first->GetIndex() < 0 || size < 0 || size >= d.SizeCount)
        return;
    Recalc(-1, 0);
    const int base = d.BaseSizeIndex;
    const CGradedValueArray tx = OneSizeTable(d.SizeCount, size, dx),
                            ty = OneSizeTable(d.SizeCount, size, dy);
    const CGradedValueArray none2 = OneSizeTable(d.SecondSetSizeCount, -1, 0.0);
    for (CContourPoint* p : Stretch(*this, first, last)) {
        // Grade values are steps from the neighbouring size nearer the base, so a moved base would
        // drag all sizes along. Taking the shift off the first step on either side keeps the other
        // sizes where they were.
        if (size == base) {
            p->SetX(p->GetX() + dx);
            p->SetY(p->GetY() + dy);
            for (int s : {base - 1, base + 1})
                if (s >= 0 && s < d.SizeCount) {
                    p->SetDX(s, p->GetDX(s) - dx);
                    p->SetDY(s, p->GetDY(s) - dy);
                }
        } else {
            p->SetDX(size, p->GetDX(size) + dx);
            p->SetDY(size, p->GetDY(size) + dy);
            // The next size outward is stepped from the one just moved, so its step gives the
            // shift back. With base at 0 and steps of 5 and 5, the sizes stand at 5 and 10; moving
            // the first by 1 makes the steps 6 and 4, and the second stays at 10.
            const int further = size > base ? size + 1 : size - 1;
            if (further >= 0 && further < d.SizeCount) {
                p->SetDX(further, p->GetDX(further) - dx);
                p->SetDY(further, p->GetDY(further) - dy);
            }
        }
        for (Cnotch* notch : p->GetNotches())
            notch->Translate(tx, ty, none2, none2);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            o->MoveBy(dx, dy, size, 0);
    }
    InvalidatePaths();
    if (notches)
        ReplaceNotches(*this);
    Recalc(-1, 1);
}

void Celement::DragRangeProportionally(CContourPoint* first, CContourPoint* last, double dx, double dy,
                                       CContourPoint* m1, CContourPoint* m2, int notches)
{
    if (!first || !last || !m1 || !m2 || first->GetIndex() < 0)
        return;
    Recalc(-1, 0);
    // The neighbours just outside the stretch act as fixed anchors: points before m1 are mapped
    // between `before` and m1, points after m2 between m2 and `after`, and those from m1 to m2
    // move by the full shift.
    const CContourPoint* before = GetPrevPoint(first);
    const CContourPoint* after = GetNextPoint(last);
    // Anchor positions are copied before the loop because it moves m1 and m2 themselves, and later
    // points must still be measured against the old shape.
    const double ax = before->GetX(), ay = before->GetY(), bx = after->GetX(), by = after->GetY();
    const double m1x = m1->GetX(), m1y = m1->GetY(), m2x = m2->GetX(), m2y = m2->GetY();
    int phase = 0;  // 0 before m1, 1 from m1 to m2, 2 after m2
    for (CContourPoint* p : Stretch(*this, first, last)) {
        // The phase changes before m1 is mapped but after m2 has been, so both take the full
        // shift.
        if (p == m1)
            phase = 1;
        double nx = p->GetX() + dx, ny = p->GetY() + dy;
        if (phase == 0)
            MapPointBetweenAnchors(ax, ay, m1x, m1y, m1x + dx, m1y + dy, p->GetX(), p->GetY(), nx, ny, bx,
                                   by);
        else if (phase == 2)
            MapPointBetweenAnchors(bx, by, m2x, m2y, m2x + dx, m2y + dy, p->GetX(), p->GetY(), nx, ny, ax,
                                   ay);
        // The carried objects go first, as their shift is the difference from the point's old
        // position, which the next two lines overwrite.
        MoveCarried(*p, nx - p->GetX(), ny - p->GetY());
        p->SetX(nx);
        p->SetY(ny);
        if (p == m2)
            phase = 2;
    }
    InvalidatePaths();
    if (notches)
        ReplaceNotches(*this);
    Recalc(-1, 1);
}

// ---- moving, turning, scaling -----------------------------------------------------------

void Celement::Move(double dx, double dy, int noRedraw)
{
    if (!noRedraw)
        Recalc(-1, 0);
    InvalidatePaths();
    Cspecial_list::MoveAll(specials, dx, dy, -1);
    for (CContourPoint* p : points) {
        // Only the base position is changed. The other sizes are stored as steps from it and
        // follow by themselves.
        p->SetX(p->GetX() + dx);
        p->SetY(p->GetY() + dy);
        MoveCarried(*p, dx, dy);
    }
    grainLine.x1 += dx;
    grainLine.y1 += dy;
    grainLine.x2 += dx;
    grainLine.y2 += dy;
    // The extra values count as present only when entry 0 is above 0.001. Entries 1 and 2 are then
    // a point that has to travel with the piece.
    if (extraValues[0] > 0.001) {
        extraValues[1] += dx;
        extraValues[2] += dy;
    }
    bounds[0] += dx;
    bounds[1] += dy;
    bounds[2] += dx;
    bounds[3] += dy;
    UpdateDeviceRect();
    if (!noRedraw)
        Recalc(-1, 0);
    // The linked piece gets the same shift through the same method, so its own grain line, bounds
    // and internal objects move too.
    if (Celement* linked = GetLinkedPiece())
        linked->Move(dx, dy, noRedraw);
    if (lines)
        lines->Move(CPointType(dx, dy, 0));
}

void Celement::MovePerSize(const CGradedValueArray& dx, const CGradedValueArray& dy,
                           const CGradedValueArray& dx2, const CGradedValueArray& dy2, int notches,
                           int attachments, int noRedraw)
{
    if (!noRedraw)
        Recalc(-1, 0);
    const int base = Design().BaseSizeIndex;
    // The grain line, extra values and bounds exist once, not per size, so they follow the base
    // size's shift. The tables therefore need an entry at the base index.
    const double bx = dx.GetAt(base), by = dy.GetAt(base);
    grainLine.x1 += bx;
    grainLine.y1 += by;
    grainLine.x2 += bx;
    grainLine.y2 += by;
    if (extraValues[0] > 0.001) {
        extraValues[1] += bx;
        extraValues[2] += by;
    }
    bounds[0] += bx;
    bounds[1] += by;
    bounds[2] += bx;
    bounds[3] += by;
    UpdateDeviceRect();
    for (CContourPoint* p : points) {
        // The tables are passed as bare pointers without their counts, so each must cover all
        // sizes of its set.
        p->ShiftPerSize(dx.GetData(), dy.GetData(), dx2.GetData(), dy2.GetData());
        if (notches)
            for (Cnotch* notch : p->GetNotches())
                notch->Translate(dx, dy, dx2, dy2);
        if (attachments)
            for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
                o->ShiftPerSize({dx.GetData(), size_t(dx.GetCount())}, {dy.GetData(), size_t(dy.GetCount())},
                                {dx2.GetData(), size_t(dx2.GetCount())},
                                {dy2.GetData(), size_t(dy2.GetCount())});
    }
    // The `attachments` flag decides about the piece's internal objects as well as the objects
    // attached to points. With 0 both stay behind while the contour moves.
    if (attachments)
        for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
            s->ShiftPerSize(dx.GetData(), dy.GetData(), dx2.GetData(), dy2.GetData());
    InvalidatePaths();
    // The linked piece is called with noRedraw set to 1, so it makes no Recalc of its own here.
    if (Celement* linked = GetLinkedPiece())
        linked->MovePerSize(dx, dy, dx2, dy2, notches, attachments, 1);
    if (!noRedraw)
        Recalc(-1, 1);
}

void Celement::RotatePerSize(const CGradedValueArray& angle, const CGradedValueArray& angle2,
                             const CGradedValueArray& cx, const CGradedValueArray& cy,
                             const CGradedValueArray& cx2, const CGradedValueArray& cy2, int notches,
                             int attachments, int noRedraw)
{
    if (!noRedraw)
        Recalc(-1, 0);
    const int base = Design().BaseSizeIndex;
    // The items stored once for the piece turn by the base size's angle about the base size's
    // centre, while points, notches and objects use the entry of each size.
    const double a = angle.GetAt(base), ox = cx.GetAt(base), oy = cy.GetAt(base);
    const Cpoint_type g1 = RotatePointAbout(a, ox, oy, grainLine.x1, grainLine.y1);
    const Cpoint_type g2 = RotatePointAbout(a, ox, oy, grainLine.x2, grainLine.y2);
    grainLine = {g1.x, g1.y, g2.x, g2.y};
    if (extraValues[0] > 0.001) {
        const Cpoint_type e = RotatePointAbout(a, ox, oy, extraValues[1], extraValues[2]);
        extraValues[1] = e.x;
        extraValues[2] = e.y;
        // Entry 3 is an angle, so it grows by the turn, whereas entries 1 and 2 are turned as a
        // point.
        extraValues[3] += a;
    }
    auto sp = [](const CGradedValueArray& t) {
        return std::span<const double>(t.GetData(), size_t(t.GetCount()));
    };
    for (CContourPoint* p : points) {
        p->CPointPosition::RotatePerSize(angle.GetData(), angle2.GetData(), cx.GetData(), cy.GetData(),
                                         cx2.GetData(), cy2.GetData());
        if (notches)
            for (Cnotch* notch : p->GetNotches())
                notch->Rotate(angle, angle2, cx, cy, cx2, cy2);
        if (attachments)
            for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
                o->RotatePerSize(sp(angle), sp(angle2), sp(cx), sp(cy), sp(cx2), sp(cy2));
    }
    if (attachments)
        for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
            s->RotatePerSize(angle.GetData(), angle2.GetData(), cx.GetData(), cy.GetData(), cx2.GetData(),
                             cy2.GetData());
    InvalidatePaths();
    if (Celement* linked = GetLinkedPiece())
        linked->RotatePerSize(angle, angle2, cx, cy, cx2, cy2, notches, attachments, 1);
    if (!noRedraw)
        Recalc(-1, 1);
}

void Celement::Rotate(double angle, double cx, double cy, CContourPoint* first, CContourPoint* last, int size,
                      int internals, int stretch)
{
    if (std::fabs(angle) < 0.001 || GetPointCount() == 0)
        return;
    // If either end is missing, the other is ignored too and the whole contour is turned.
    if (!first || !last) {
        first = GetFirstPoint();
        last = GetLastPoint();
    }
    // The stretch is the whole contour when its end is directly followed by its start, wherever it
    // begins. The grain line, extra values and linked piece turn only in that case, as they belong
    // to no single stretch.
    const bool whole = first == GetNextPoint(last);
    Recalc(-1, 0);
    if (whole && extraValues[0] > 0.001) {
        const Cpoint_type e = RotatePointAbout(angle, cx, cy, extraValues[1], extraValues[2]);
        extraValues[1] = e.x;
        extraValues[2] = e.y;
        extraValues[3] += angle;
    }
    // Internal objects turn whenever `internals` is set, even for a partial stretch; the grain
    // line also needs the whole contour.
    if (internals && specials) {
        for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
            s->Rotate(angle, cx, cy, size, 0, 0, 0);
    }
    if (internals && whole) {
        const Cpoint_type g1 = RotatePointAbout(angle, cx, cy, grainLine.x1, grainLine.y1);
        const Cpoint_type g2 = RotatePointAbout(angle, cx, cy, grainLine.x2, grainLine.y2);
        grainLine = {g1.x, g1.y, g2.x, g2.y};
    }
    const CDesignContext& d = Design();
    for (CContourPoint* p : Stretch(*this, first, last)) {
        // All sizes turn the grade angles of both sets as well.
        p->CPointPosition::Rotate(angle, cx, cy, size);
        if (size == d.BaseSizeIndex)
            p->SetGradeAngle(p->GetGradeAngle() + angle);
        // A partial turn with `stretch` skips the notches here because they are placed anew on the
        // changed contour after the loop. Otherwise they turn rigidly with their points.
        if (whole || !stretch) {
            // A negative size means all sizes and fills both sets with the angle. A given size
            // belongs to the first set, so only its entry is nonzero and the second set gets angle
            // 0.
            const CGradedValueArray a =
                size < 0 ? FilledTable(d.SizeCount, angle) : OneSizeTable(d.SizeCount, size, angle);
            const CGradedValueArray a2 = FilledTable(d.SecondSetSizeCount, size < 0 ? angle : 0.0);
            const CGradedValueArray x = FilledTable(d.SizeCount, cx), y = FilledTable(d.SizeCount, cy);
            const CGradedValueArray x2 = FilledTable(d.SecondSetSizeCount, cx),
                                    y2 = FilledTable(d.SecondSetSizeCount, cy);
            for (Cnotch* notch : p->GetNotches())
                notch->Rotate(a, a2, x, y, x2, y2);
        }
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            o->Rotate(angle, cx, cy, size, 0);
    }
    InvalidatePaths();
    if (!whole && stretch) {
        ReplaceNotches(*this);
        Recalc(-1, 1);
    }
    if (whole)
        if (Celement* linked = GetLinkedPiece()) {
            // The linked piece is given its own first and last points, which makes this a whole
            // turn there as well.
            linked->Rotate(angle, cx, cy, linked->GetFirstPoint(), linked->GetLastPoint(), size, internals,
                           stretch);
            linked->Recalc(-1, 0);
        }
    if (!internals)
        EnsureClockwise(0);
}

void Celement::ScaleByPercent(double percent)
{
    // The percentage is a change, not a target: 10 gives a factor of 1.1 and -50 gives 0.5.
    // Coordinates are multiplied directly, so the scaling is about the origin and a piece lying
    // away from it also shifts.
    const double f = 1.0 + percent / 100.0;
    const CDesignContext& d = Design();
    if (extraValues[0] > 0.001) {
        extraValues[0] *= f;
        extraValues[1] *= f;
        extraValues[2] *= f;
    }
    for (CContourPoint* p : points) {
        p->SetX(p->GetX() * f);
        p->SetY(p->GetY() * f);
        for (int s = 0; s < d.SizeCount; ++s) {
            // The grade steps take the same factor as the base position, which makes every size
            // scale alike. With base x 100, step 5 and factor 1.1, the next size goes from 105 to
            // 110 + 5.5 = 115.5.
            p->SetDX(s, p->GetDX(s) * f);
            p->SetDY(s, p->GetDY(s) * f);
        }
        if (d.SecondSizeSetEnabled) {
            CPointPositionData& second = p->GetSecondSetData();
            for (int s = 0; s < d.SecondSetSizeCount; ++s) {
                second.SetDX(s, second.GetDX(s) * f);
                second.SetDY(s, second.GetDY(s) * f);
            }
        }
        p->SetSeamWidth(p->GetSeamWidth() * f);
    }
    bufferWidth *= f;
    for (CContourPoint* p : points) {
        for (Cnotch* notch : p->GetNotches())
            for (bool second : {false, true}) {
                CNotchShape& shape = notch->Shape(second);
                // Each table is walked by its own count, because the two shapes of a notch belong
                // to different size sets. Positions and distance scale together so that the notch
                // keeps its place on the enlarged contour.
                for (CGradedValueArray* t :
                     {&shape.BaseX, &shape.BaseY, &shape.EndX, &shape.EndY, &shape.PointDistance})
                    for (int i = 0; i < t->GetCount(); ++i)
                        (*t)[i] *= f;
            }
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            o->ScaleUniform(f);
    }
    for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
        s->Scale(f, f, 0);
    InvalidatePaths();
    Design().DocumentModified = 1;
}

int Celement::ScaleXY(double px, double py, int baseOnly, int seam)
{
    const double fx = 1.0 + px / 100.0, fy = 1.0 + py / 100.0;
    CDesignContext& d = Design();
    // A piece outside the piece array has no index to save under, so the undo step is made only
    // for pieces in the design.
    const int index = d.PieceArray ? d.PieceArray->IndexOf(this) : -1;
    if (index >= 0)
        CallHook(ModelHooks().SavePieceForUndo, index, 0, this);
    // Notch placement is recorded on the unscaled contour and applied again at the end by
    // PlaceNotchesPerSize. Recording it after the points have moved would describe the wrong
    // contour.
    StoreNotchParameters(*this, nullptr, nullptr);
    for (CContourPoint* p : points) {
        p->SetX(p->GetX() * fx);
        p->SetY(p->GetY() * fy);
        // With `baseOnly` the steps stay as they are, so other sizes shift with the base but keep
        // their grading. With base x 100, step 5 and px 10, the next size lands on 115 instead of
        // 115.5.
        if (!baseOnly) {
            for (int s = 0; s < d.SizeCount; ++s) {
                p->SetDX(s, p->GetDX(s) * fx);
                p->SetDY(s, p->GetDY(s) * fy);
            }
            if (d.SecondSizeSetEnabled) {
                CPointPositionData& second = p->GetSecondSetData();
                for (int s = 0; s < d.SecondSetSizeCount; ++s) {
                    second.SetDX(s, second.GetDX(s) * fx);
                    second.SetDY(s, second.GetDY(s) * fy);
                }
            }
        }
        // The seam width is one number per point and cannot follow two factors, so it takes the
        // horizontal one: px 10 and py 50 turn a width of 1 into 1.1.
        if (seam)
            p->SetSeamWidth(p->GetSeamWidth() * fx);
    }
    InvalidatePaths();
    for (CContourPoint* p : points)
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            o->Scale(fx, fy, baseOnly);
    // Only the point in entries 1 and 2 is scaled here. Entry 0 keeps its value, unlike in
    // ScaleByPercent.
    if (extraValues[0] > 0.001) {
        extraValues[1] *= fx;
        extraValues[2] *= fy;
    }
    for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
        s->Scale(fx, fy, baseOnly);
    PlaceNotchesPerSize(*this, nullptr, nullptr);
    d.DocumentModified = 1;
    return 1;
}

CContourPoint* InsertPiecePoint(Celement& piece, CContourPoint* after, double x, double y)
{
    const CDesignContext& d = Design();
    CContourPoint* next = piece.GetNextPoint(after);
    const double chord = std::hypot(next->GetX() - after->GetX(), next->GetY() - after->GetY());
    // The new point's distance from `after` as a share of the chord, used to place it in the other
    // sizes. With neighbours at (0,0) and (10,0) and the point at (4,3), t is 5/10 = 0.5.
    // Coinciding neighbours give 0, which means the position of `after`.
    const double t = chord > 0 ? std::hypot(x - after->GetX(), y - after->GetY()) / chord : 0.0;
    CContourPoint model(x, y, 0, 0);
    // The point starts as a grade point; callers that want its grading derived from its neighbours
    // clear the flag afterwards, as InsertLine does.
    model.SetGradePoint(1);
    model.SetCurve(after->IsCurve() || next->IsCurve() ? 1 : 0);
    CContourPoint* point = piece.InsertPointCopyAt(after->GetIndex(), model, 1);
    point->SyncSizes();
    for (int s = 0; s < d.SizeCount; ++s) {
        // The base size keeps the exact x and y passed in. Other sizes get a point on the straight
        // line between the neighbours, so any offset from the chord is not carried over to them.
        if (s == d.BaseSizeIndex)
            continue;
        double ax, ay, bx, by;
        after->GetXYAtSize(s, &ax, &ay);
        next->GetXYAtSize(s, &bx, &by);
        point->SetXYAtSize(s, ax + (bx - ax) * t, ay + (by - ay) * t);
    }
    // Attached objects store their other end as a number of points ahead, so a span that passes
    // over the new point has to grow by one to reach the same end.
    piece.WidenAttachedSpans(point, 1, 0, nullptr);
    piece.InvalidatePaths();
    // Dimensions refer to points by index, and those behind the new point have moved up by one.
    ShiftBlockDimensionsAfterInsert(point->GetIndex(), &piece);
    ShiftFixedDimensionsAfterInsert(point->GetIndex(), &piece);
    return point;
}
