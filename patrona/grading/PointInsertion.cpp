/*
 * Inserts points into outlines and internal contours, removes runs of points and mirrors the
 * selection. Both insertions start in PlanInsert, which settles the segment, may return an
 * existing point instead, builds the new point and stores notch values while the old shape still
 * stands. They then insert, regrade and shift dimensions, and only after that turn the stored
 * values back into notch places. The cursor, device-point and distance forms work out a position
 * and options and hand over to these insertions. Positions are taken at Design().BaseSizeIndex;
 * the other sizes follow through the regrade.
 */
#include "patrona/grading/PointInsertion.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// False for a null p, so PlanInsert can pass a follower that may not exist.
bool Within(const CContourPoint* p, double x, double y)
{
    return p && CompareWithTolerance(std::hypot(p->GetX() - x, p->GetY() - y), 0.0) == 0;
}

// The new point before it goes in: a plain copy of after at the base position, flagged.
std::unique_ptr<CContourPoint> MakePoint(Ccont& contour, CContourPoint* after, double x, double y,
                                         const PointInsertOptions& o, CContourPoint*& next)
{
    // The copy brings the steps of after along, so before the regrade the new point grades as
    // after does. What must not be duplicated (mark, name, rule numbers) is cleared next.
    auto point = std::make_unique<CContourPoint>(*after, 1, 1);
    point->SetMarked(0);
    point->SetName("");
    point->SetRuleNo1(0);
    point->SetRuleNo2(0);
    next = contour.GetNextPoint(after);
    const CContourPoint* rangeLast = contour.GetMarkedPointB();
    // The range's last point wins over the curve and gradePoint options; they count only when it
    // is not asked for or no range end is marked.
    if (o.fromRangeEnd && rangeLast) {
        point->SetGradePoint(rangeLast->IsGradePoint());
        point->SetCurve(rangeLast->IsCurve());
    } else {
        point->SetGradePoint(o.gradePoint ? 1 : 0);
        point->SetCurve(o.curve ? 1 : 0);
    }
    double px = x, py = y;
    // Without a base-size path of at least two points, (x, y) stays as given even though a
    // projection was asked for.
    if (o.project && !o.exactPosition) {
        if (CContourPath* path = contour.GetSizePath(Design().BaseSizeIndex); path && path->GetCount() > 1) {
            const Cpoint_type on = path->ProjectOnSegment(after->GetIndex(), x, y);
            px = on.x, py = on.y;
        }
        // A projected point lies on the segment, so it takes the segment's kind: curve when either
        // end is one. This replaces the flag chosen above, including one from the range end; with
        // exactPosition that flag stands.
        point->SetCurve(after->IsCurve() || (next && next->IsCurve()) ? 1 : 0);
    }
    // Only the base moves here: the steps copied from after stand until the regrade.
    point->SetX(px);
    point->SetY(py);
    point->SetSelected(1);
    point->SetSeamWidth(after->GetSeamWidth());
    point->SetCornerType(after->GetCornerType());
    return point;
}

// Spreads the grading anew between the grade points on either side of the point. Nothing happens
// when one of them is missing or the search backwards yields the point itself.
void RegradeAround(Ccont& contour, CContourPoint* point)
{
    CContourPoint* before = contour.PrevGradePoint(point);
    CContourPoint* afterGrade = contour.NextGradePoint(point);
    if (before && afterGrade && before != point)
        GradeBetweenPoints(contour, before, afterGrade);
}

}  // namespace

namespace {

// What both insertions share before the point goes in: the segment, a reused point, the
// new point and the stored notch range.
struct InsertPlan {
    // The segment start really used; with nearestSegment it can differ from the caller's.
    CContourPoint* after = nullptr;
    CContourPoint* reused = nullptr;
    // Null means nothing is to be inserted: the result is then reused, which is itself null when
    // no segment start was given or found.
    std::unique_ptr<CContourPoint> made;
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    // Placing must depend on this flag: without it from and to may be null, which
    // PlaceNotchesPerSize reads as the first point, not as no range.
    bool stored = false;
};

// Adds no point to the contour. Reuse is decided before the notch values are stored, so a reused
// point leaves the notches untouched.
InsertPlan PlanInsert(Ccont& contour, CContourPoint* after, double x, double y, const PointInsertOptions& o)
{
    InsertPlan plan;
    if (o.nearestSegment) {
        double d = 0.0;
        // When no nearest point is found, the caller's after is kept.
        if (CContourPoint* nearest = contour.NearestContourPoint(x, y, d, nullptr, 0))
            after = nearest;
    }
    plan.after = after;
    if (!after)
        return plan;
    if (o.reuseExisting) {
        // The segment start is tested first, so it is the one returned when both ends lie within
        // the tolerance.
        if (Within(after, x, y)) {
            plan.reused = after;
            return plan;
        }
        if (CContourPoint* next = contour.GetNextPoint(after); Within(next, x, y)) {
            plan.reused = next;
            return plan;
        }
    }
    CContourPoint* next = nullptr;
    plan.made = MakePoint(contour, after, x, y, o, next);
    // The values describe places on the present path, so they have to be taken before the new
    // point splits a segment.
    if (o.keepNotches &&
        FindNotchRange(contour, contour.GetMarkedPointA(), contour.GetMarkedPointB(), plan.from, plan.to)) {
        StoreNotchParameters(contour, plan.from, plan.to, false);
        plan.stored = true;
    }
    return plan;
}

// Needs the point's index in the contour, so it can run only after the insertion.
void ShiftDimensions(Celement* piece, const CContourPoint* point)
{
    // Null comes from InsertInternalContourPoint when its contour is not a piece.
    if (!piece)
        return;
    ShiftBlockDimensionsAfterInsert(point->GetIndex(), piece);
    ShiftFixedDimensionsAfterInsert(point->GetIndex(), piece);
}

}  // namespace

CContourPoint* InsertPiecePoint(CContourPoint* after, double x, double y, Celement* piece,
                                const PointInsertOptions& o)
{
    if (!piece)
        piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    InsertPlan plan = PlanInsert(*piece, after, x, y, o);
    // A reused point returns here, before any regrade, re-seam or setting of DocumentModified.
    if (!plan.made)
        return plan.reused;
    // The plan keeps ownership of made and frees it on return, so from here on only the pointer
    // handed back by the piece may be used.
    CContourPoint* point = piece->InsertPoint(*plan.made, plan.after, 1, 0);
    if (!point)
        return nullptr;
    // Paths built before the insertion lack the new point, and the steps below need them fresh.
    piece->InvalidatePaths();
    if (!o.noRegrade)
        RegradeAround(*piece, point);
    piece->WidenAttachedSpans(point, 1, 0, nullptr);
    ShiftDimensions(piece, point);
    if (plan.stored) {
        // Comes after the regrade because each notch is placed on the final path of its size; done
        // earlier, the regrade would move the contour away from under it.
        PlaceNotchesPerSize(*piece, plan.from, plan.to, false);
        RegradeNotches(*piece, nullptr, nullptr, 1, 0);
    }
    Design().DocumentModified = 1;
    ReseamAfterEdit(*piece);
    return point;
}

// Follows the same order as InsertPiecePoint, but attached axes grow instead of spans, and neither
// the seam nor DocumentModified is touched.
CContourPoint* InsertInternalContourPoint(CContourPoint* after, double x, double y, Ccont* contour,
                                          const PointInsertOptions& o)
{
    if (!contour)
        return nullptr;
    InsertPlan plan = PlanInsert(*contour, after, x, y, o);
    if (!plan.made)
        return plan.reused;
    // Goes in by the index of plan.after, which may not be the caller's after.
    CContourPoint* point = contour->InsertPointCopyAt(plan.after->GetIndex(), *plan.made, 1);
    if (!point)
        return nullptr;
    contour->InvalidatePaths();
    if (!o.noRegrade)
        RegradeAround(*contour, point);
    GrowAxesAtInsertedPoint(*point, *contour);
    ShiftDimensions(dynamic_cast<Celement*>(contour), point);
    if (plan.stored)
        PlaceNotchesPerSize(*contour, plan.from, plan.to, false);
    return point;
}

CContourPoint* AddPointAtCursor(double x, double y, bool project, Celement* piece, bool fromRangeEnd,
                                bool curve, bool gradePoint)
{
    if (!piece)
        piece = GetCurrentPiece();
    if (!piece || piece->GetPointCount() == 0)
        return nullptr;
    double d = 0.0;
    // The segment is found here, so nearestSegment can stay off in the options.
    CContourPoint* after = piece->NearestContourPoint(x, y, d, nullptr, 0);
    if (!after)
        return nullptr;
    PointInsertOptions o;
    o.project = project;
    o.keepNotches = true;
    o.fromRangeEnd = fromRangeEnd;
    o.curve = curve;
    o.gradePoint = gradePoint;
    CContourPoint* point = InsertPiecePoint(after, x, y, piece, o);
    // Runs even when the insertion gave null.
    piece->Recalc(-1, 1);
    return point;
}

CContourPoint* InsertPiecePoint(const CDeviceMapping& view, CContourPoint* after, int x, int y,
                                Celement* piece, PointInsertOptions options)
{
    // options is a by-value copy, so the caller's own options keep their exactPosition.
    options.exactPosition = true;
    const Cpoint_type at = view.DeviceToWorld(x, y);
    return InsertPiecePoint(after, at.x, at.y, piece, options);
}

CContourPoint* InsertInternalContourPoint(const CDeviceMapping& view, CContourPoint* after, int x, int y,
                                          Ccont* contour, PointInsertOptions options)
{
    options.exactPosition = true;
    const Cpoint_type at = view.DeviceToWorld(x, y);
    return InsertInternalContourPoint(after, at.x, at.y, contour, options);
}

CContourPoint* AddPointAtCursor(const CDeviceMapping& view, int x, int y, bool project, Celement* piece,
                                bool fromRangeEnd, bool curve, bool gradePoint)
{
    // Unlike the two insertions above, exactPosition is not set, so project still moves the point
    // onto the segment.
    const Cpoint_type at = view.DeviceToWorld(x, y);
    return AddPointAtCursor(at.x, at.y, project, piece, fromRangeEnd, curve, gradePoint);
}

Cpoint_type PositionAtDistance(Celement* piece, CContourPoint* from, double distance)
{
    // Also the result when piece or from is null, so (0, 0) alone does not tell a caller that a
    // position was found.
    Cpoint_type position(0, 0);
    double remainder = 0.0;
    if (piece && from)
        piece->PointAtDistanceFrom(from, Design().BaseSizeIndex, distance, remainder, position);
    return position;
}

CContourPoint* InsertPointAtDistance(Celement* piece, CContourPoint* from, double distance)
{
    if (!piece || !from)
        return nullptr;
    Cpoint_type position(0, 0);
    double remainder = 0.0;
    CContourPoint* reached =
        piece->PointAtDistanceFrom(from, Design().BaseSizeIndex, distance, remainder, position);
    if (!reached)
        return nullptr;
    // No remainder means the walk stopped on a point; inserting there would make a zero-length
    // segment.
    if (CompareWithTolerance(remainder, 0.0) == 0)
        return reached;
    PointInsertOptions o;
    o.project = true;
    // The walk already gives a position on the outline, so it is used as it is and not projected
    // again.
    o.exactPosition = true;
    o.fromRangeEnd = true;
    return InsertPiecePoint(reached, position.x, position.y, piece, o);
}

void RemovePointsBetween(CContourPoint* a, CContourPoint* b, Ccont* contour, bool recalcAfter)
{
    if (!a || !b || !contour)
        return;
    // A piece is brought up to date (and re-seamed) once around the whole run, not at every
    // point.
    auto* piece = dynamic_cast<Celement*>(contour);
    if (piece)
        piece->Recalc(-1, 0);
    bool removed = false;
    // A reference to shared flags: zero holds back re-seaming during the loop, and the saved value
    // must be put back on the way out.
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    reseam = 0;
    // Always takes the follower of a, so with points 1 to 6, a = 2 and b = 5, it removes 3 and
    // then 4. It stops at an open end, at b, or on coming round to a. The guard ends the loop even
    // if a removal leaves its point in place.
    for (int guard = contour->GetPointCount(); guard > 0; --guard) {
        CContourPoint* next = contour->GetNextPoint(a);
        if (!next || next == b || next == a)
            break;
        if (piece)
            piece->RemovePoint(next, 0, 0, 0, 1);
        else
            contour->RemovePoint(next, 0, 0, 0);
        removed = true;
    }
    // Restored before ReseamAfterEdit, which thus runs under the caller's flags.
    reseam = savedReseam;
    if (piece && removed && recalcAfter) {
        ReseamAfterEdit(*piece);
        if (piece->GetPointCount() > 0)
            piece->Recalc(-1, 1);
    } else if (piece && removed) {
        // With the recalculation left to the caller, the outdated paths still have to go.
        piece->InvalidatePaths();
    }
    // Happens even when no point lay between a and b.
    a->DeleteNotches();
}

void MirrorSelectionInPlace(int axis)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    bool any = false;
    for (CspContour* c : InternalContoursOf(*piece))
        if (c->GetSelection() != 0) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            c->GetExtents(Design().BaseSizeIndex, x0, y0, x1, y1);
            // The centre is the middle of the base-size extents: with x from 10 to 30 and axis 0
            // it is 20, so a point at 12 lands at 28.
            c->Mirror(axis, (x0 + x1) / 2.0, (y0 + y1) / 2.0);
            any = true;
        }
    // The piece itself is mirrored only when no internal contour was selected.
    if (!any)
        piece->Mirror(axis, 0);
    piece->Recalc(-1, 1);
}

namespace {

// The base-size position `distance` along a contour's straight segments from point i (the
// distance from the point counted in); remaining 0 when the walk ends on a point.
Cpoint_type WalkAlong(const Ccont& contour, int i, double distance, double& remaining)
{
    // With points at x = 0, 10 and 30, a walk of 15 from the first uses up 10, then goes 5 of the
    // next 20 (t = 0.25) to x = 15, remaining 5. A walk of 10 ends on the second point, remaining
    // 0.
    const int n = contour.GetPointCount();
    const int base = Design().BaseSizeIndex;
    // Indices are wrapped here, so the walk may run past either end of a closed contour.
    auto at = [&](int k) {
        double x = 0, y = 0;
        contour.GetPointAt(CContourPath::Wrap(k, n))->GetXYAtSize(base, &x, &y, nullptr, false);
        return Cpoint_type(x, y);
    };
    Cpoint_type p = at(i);
    const int step = distance < 0 ? -1 : 1;
    double left = std::fabs(distance);
    remaining = 0.0;
    // At most n segments, one lap of a closed contour; a longer distance ends on a point with
    // remaining 0.
    for (int k = 0; k < n && left > 0.0; ++k) {
        const int j = i + step;
        // An open contour ends the walk at its last point in that direction, also with remaining
        // 0, which the caller takes as landing on a point.
        if (!contour.IsClosed() && (j < 0 || j >= n))
            break;
        const Cpoint_type q = at(j);
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        // left is above 0 here, so length is too and the division is sound; zero-length segments
        // are simply stepped over.
        if (left < length) {
            remaining = left;
            const double t = left / length;
            return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        }
        left -= length;
        p = q;
        i = j;
    }
    return p;
}

}  // namespace

bool AddPointRelativeToSelection(bool alongContour, double a, double b)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    const int base = Design().BaseSizeIndex;
    // 1. An internal contour with a selected point (or its selected notch).
    if (CspContour* c = FindSelectedContourSpecial(); c && c->GetSelection() > 0) {
        // The selection counts from 1: with 5 points, 5 gives index 4 and 6 wraps to 0. The max
        // avoids a modulo by zero on an empty contour.
        const int i = (c->GetSelection() - 1) % std::max(c->GetPointCount(), 1);
        Cpoint_type from = c->GetPointAtSize(i, base);
        double along = a;
        if (Cnotch* notch = c->SelectedNotch) {
            DeselectPieceNotches(piece, true);
            from = {notch->FirstSetShape.BaseX.GetAt(base), notch->FirstSetShape.BaseY.GetAt(base)};
            // The walk starts at the point, not the notch, so the notch's own distance is added:
            // 12 from the point and a = 5 walk 17.
            along = notch->FirstSetShape.PointDistance.GetAt(base) + a;
        }
        double remaining = 0.0;
        Cpoint_type target(from.x + a, from.y + b);
        if (alongContour) {
            target = WalkAlong(c->Contour(), i, along, remaining);
            if (CompareWithTolerance(remaining, 0.0) == 0)
                return false;
        }
        // Done only once the walk has succeeded, so a walk that ends on a point leaves the point
        // selection as it was.
        for (int k = 0; k < c->GetPointCount(); ++k)
            c->GetPointAt(k)->SetSelected(0);
        const int number = c->AddPointNear(target.x, target.y, alongContour, false, true);
        if (number <= 0)
            return false;
        c->SelectPoint(number);
        Design().DocumentModified = 1;
        return true;
    }
    // 2. The first selected point of the piece; 3. its selected notch.
    CContourPoint* point = nullptr;
    for (int k = 0; k < piece->GetPointCount() && !point; ++k)
        if (piece->GetPointAt(k)->IsSelected())
            point = piece->GetPointAt(k);
    double startDistance = 0.0;
    Cpoint_type from(0, 0);
    if (point) {
        // The new point comes in selected from MakePoint, so clearing the old selection leaves it
        // the only one.
        for (int k = 0; k < piece->GetPointCount(); ++k)
            piece->GetPointAt(k)->SetSelected(0);
        point->GetXYAtSize(base, &from.x, &from.y, nullptr, false);
    } else {
        CContourPoint* notchPoint = nullptr;
        Cnotch* notch = FindSelectedNotches(&notchPoint, nullptr, nullptr, nullptr, nullptr);
        if (!notch || !notchPoint)
            return false;
        DeselectPieceNotches(piece, true);
        // From here a notch is handled like a selected point, with its distance as a head start
        // for the walk and its position as the origin of the offset.
        point = notchPoint;
        startDistance = notch->FirstSetShape.PointDistance.GetAt(base);
        from = {notch->FirstSetShape.BaseX.GetAt(base), notch->FirstSetShape.BaseY.GetAt(base)};
    }
    CContourPoint* made = nullptr;
    if (alongContour) {
        Cpoint_type position(0, 0);
        double remainder = 0.0;
        CContourPoint* reached =
            piece->PointAtDistanceFrom(point, base, startDistance + a, remainder, position);
        if (!reached || CompareWithTolerance(remainder, 0.0) == 0)
            return false;
        PointInsertOptions o;
        o.project = true;
        o.keepNotches = true;
        o.exactPosition = true;
        o.fromRangeEnd = true;
        made = InsertPiecePoint(reached, position.x, position.y, piece, o);
    } else {
        // The offset form picks the segment nearest the target, which need not touch the starting
        // point, and leaves the point off the contour if it falls there.
        made = AddPointAtCursor(from.x + a, from.y + b, false, piece, true, false, false);
    }
    if (made)
        Design().DocumentModified = 1;
    return made != nullptr;
}
