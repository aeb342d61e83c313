#include "patrona/grading/PointInsertion.h"

#include <cmath>
#include <memory>

#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

bool Within(const CContourPoint* p, double x, double y)
{
    return p && CompareWithTolerance(std::hypot(p->GetX() - x, p->GetY() - y), 0.0) == 0;
}

// The new point before it goes in: a plain copy of after at the base position, flagged.
std::unique_ptr<CContourPoint> MakePoint(Ccont& contour, CContourPoint* after, double x, double y,
                                         const PointInsertOptions& o, CContourPoint*& next)
{
    auto point = std::make_unique<CContourPoint>(*after, 1, 1);
    point->SetMarked(0);
    point->SetName("");
    point->SetRuleNo1(0);
    point->SetRuleNo2(0);
    next = contour.GetNextPoint(after);
    const CContourPoint* rangeLast = contour.GetMarkedPointB();
    if (o.fromRangeEnd && rangeLast) {
        point->SetGradePoint(rangeLast->IsGradePoint());
        point->SetCurve(rangeLast->IsCurve());
    } else {
        point->SetGradePoint(o.gradePoint ? 1 : 0);
        point->SetCurve(o.curve ? 1 : 0);
    }
    double px = x, py = y;
    if (o.project && !o.exactPosition) {
        if (CContourPath* path = contour.GetSizePath(Design().BaseSizeIndex); path && path->GetCount() > 1) {
            const Cpoint_type on = path->ProjectOnSegment(after->GetIndex(), x, y);
            px = on.x, py = on.y;
        }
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

void RegradeAround(Ccont& contour, CContourPoint* point)
{
    CContourPoint* before = contour.PrevGradePoint(point);
    CContourPoint* afterGrade = contour.NextGradePoint(point);
    if (before && afterGrade && before != point)
        GradeBetweenPoints(contour, before, afterGrade);
}

}  // namespace

CContourPoint* InsertPiecePoint(CContourPoint* after, double x, double y, Celement* piece,
                                const PointInsertOptions& o)
{
    if (!piece)
        piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    if (o.nearestSegment) {
        double d = 0.0;
        if (CContourPoint* nearest = piece->NearestContourPoint(x, y, d, nullptr, 0))
            after = nearest;
    }
    if (!after)
        return nullptr;
    if (o.reuseExisting) {
        if (Within(after, x, y))
            return after;
        if (CContourPoint* next = piece->GetNextPoint(after); Within(next, x, y))
            return next;
    }
    CContourPoint* next = nullptr;
    std::unique_ptr<CContourPoint> made = MakePoint(*piece, after, x, y, o, next);
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    bool stored = false;
    if (o.keepNotches &&
        FindNotchRange(*piece, piece->GetMarkedPointA(), piece->GetMarkedPointB(), from, to)) {
        StoreNotchParameters(*piece, from, to, false);
        stored = true;
    }
    CContourPoint* point = piece->InsertPoint(*made, after, 1, 0);
    if (!point)
        return nullptr;
    piece->InvalidatePaths();
    if (!o.noRegrade)
        RegradeAround(*piece, point);
    piece->WidenAttachedSpans(point, 1, 0, nullptr);
    ShiftBlockDimensionsAfterInsert(point->GetIndex(), piece);
    ShiftFixedDimensionsAfterInsert(point->GetIndex(), piece);
    if (stored) {
        PlaceNotchesPerSize(*piece, from, to, false);
        RegradeNotches(*piece, nullptr, nullptr, 1, 0);
    }
    Design().DocumentModified = 1;
    CallHook(GradeBetweenHooks().ReseamIfAuto, *piece);
    return point;
}

CContourPoint* InsertInternalContourPoint(CContourPoint* after, double x, double y, Ccont* contour,
                                          const PointInsertOptions& o)
{
    if (!contour)
        return nullptr;
    if (o.nearestSegment) {
        double d = 0.0;
        if (CContourPoint* nearest = contour->NearestContourPoint(x, y, d, nullptr, 0))
            after = nearest;
    }
    if (!after)
        return nullptr;
    if (o.reuseExisting) {
        if (Within(after, x, y))
            return after;
        if (CContourPoint* next = contour->GetNextPoint(after); Within(next, x, y))
            return next;
    }
    CContourPoint* next = nullptr;
    std::unique_ptr<CContourPoint> made = MakePoint(*contour, after, x, y, o, next);
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    bool stored = false;
    if (o.keepNotches && FindNotchRange(*contour, contour->GetMarkedPointA(), contour->GetMarkedPointB(), from, to)) {
        StoreNotchParameters(*contour, from, to, false);
        stored = true;
    }
    CContourPoint* point = contour->InsertPointCopyAt(after->GetIndex(), *made, 1);
    if (!point)
        return nullptr;
    contour->InvalidatePaths();
    if (!o.noRegrade)
        RegradeAround(*contour, point);
    GrowAxesAtInsertedPoint(*point, *contour);
    if (auto* piece = dynamic_cast<Celement*>(contour)) {
        ShiftBlockDimensionsAfterInsert(point->GetIndex(), piece);
        ShiftFixedDimensionsAfterInsert(point->GetIndex(), piece);
    }
    if (stored)
        PlaceNotchesPerSize(*contour, from, to, false);
    return point;
}

CContourPoint* AddPointAtCursor(double x, double y, bool project, Celement* piece, bool fromRangeEnd, bool curve,
                                bool gradePoint)
{
    if (!piece)
        piece = GetCurrentPiece();
    if (!piece || piece->GetPointCount() == 0)
        return nullptr;
    double d = 0.0;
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
    piece->Recalc(-1, 1);
    return point;
}

Cpoint_type PositionAtDistance(Celement* piece, CContourPoint* from, double distance)
{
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
    CContourPoint* reached = piece->PointAtDistanceFrom(from, Design().BaseSizeIndex, distance, remainder, position);
    if (!reached)
        return nullptr;
    if (CompareWithTolerance(remainder, 0.0) == 0)
        return reached;
    PointInsertOptions o;
    o.project = true;
    o.exactPosition = true;
    o.fromRangeEnd = true;
    return InsertPiecePoint(reached, position.x, position.y, piece, o);
}

void RemovePointsBetween(CContourPoint* a, CContourPoint* b, Ccont* contour)
{
    if (!a || !b || !contour)
        return;
    for (int guard = contour->GetPointCount(); guard > 0; --guard) {
        CContourPoint* next = contour->GetNextPoint(a);
        if (!next || next == b || next == a)
            break;
        if (auto* piece = dynamic_cast<Celement*>(contour))
            piece->RemovePoint(next, 0, 0, 0, 0);
        else
            contour->RemovePoint(next, 0, 0, 0);
    }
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
            c->Mirror(axis, (x0 + x1) / 2.0, (y0 + y1) / 2.0);
            any = true;
        }
    if (!any)
        piece->Mirror(axis, 0);
    piece->Recalc(-1, 1);
}
