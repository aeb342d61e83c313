#include "patrona/edittools/AddPointTool.h"

#include <cmath>
#include <vector>

#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

constexpr unsigned ShiftFlag = 4;
constexpr unsigned AddPointStep = 60050;
constexpr int CoincidenceQuestion = 60507;
constexpr int IdYes = 6;
constexpr uint32_t OutlinePointsShown = 0x800000 | 0x1000000;
constexpr uint32_t AllOutlinePointsShown = 0x800000;

CAddPointHooks& Hooks()
{
    static CAddPointHooks hooks;
    return hooks;
}

// Straight length between consecutive points from `from` to `to` (forwards, wrapping)
// at a size of one size set.
double PolylineLength(const Ccont& contour, int from, int to, int size, bool secondSet)
{
    const int n = contour.GetPointCount();
    double length = 0.0;
    for (int i = from; i != to; i = (i + 1) % n) {
        double ax = 0, ay = 0, bx = 0, by = 0;
        contour.GetPointAt(i)->GetXYAtSize(size, &ax, &ay, nullptr, secondSet);
        contour.GetPointAt((i + 1) % n)->GetXYAtSize(size, &bx, &by, nullptr, secondSet);
        length += std::hypot(bx - ax, by - ay);
    }
    return length;
}

double BaseLength(const Ccont& contour, int from, int to)
{
    return PolylineLength(contour, from, to, Design().BaseSizeIndex, false);
}

}  // namespace

CAddPointHooks& AddPointHooks() { return Hooks(); }

void MoveNotchToPoint(Ccont& contour, CContourPoint& newPoint, CContourPoint& oldPoint, Cnotch& notch,
                      int forwards)
{
    CNotchArray& from = oldPoint.GetNotches();
    for (int i = 0; i < from.GetSize(); ++i) {
        if (from.GetAt(i) == &notch) {
            from.RemoveAt(i);
            break;
        }
    }
    newPoint.GetNotches().Add(&notch);
    const int oldIndex = oldPoint.GetIndex(), newIndex = newPoint.GetIndex();
    const CDesignContext& design = Design();
    for (int set = 0; set < 2; ++set) {
        const bool second = set == 1;
        if (second && !design.SecondSizeSetEnabled)
            break;
        const int sizes = second ? design.SecondSetSizeCount : design.SizeCount;
        CGradedValueArray& distance = notch.Shape(second).PointDistance;
        for (int s = 0; s < sizes && s < distance.GetSize(); ++s) {
            if (forwards)
                distance.ElementAt(s) -= PolylineLength(contour, oldIndex, newIndex, s, second);
            else
                distance.ElementAt(s) += PolylineLength(contour, newIndex, oldIndex, s, second);
        }
    }
}

void ReassignNotchesToNewPoint(Ccont& contour, CContourPoint& point)
{
    const int n = contour.GetPointCount();
    const int i = point.GetIndex();
    if (n < 2 || i < 0)
        return;
    const int base = Design().BaseSizeIndex;
    const double tolerance = Design().Tolerance;
    auto distanceOf = [&](Cnotch* notch) -> double& { return notch->Shape(false).PointDistance.ElementAt(base); };
    // The notches of one point, copied first: moving one changes the list.
    auto notchesOf = [](CContourPoint* p) {
        std::vector<Cnotch*> list;
        for (int k = 0; k < p->GetNotches().GetSize(); ++k)
            list.push_back(p->GetNotches().GetAt(k));
        return list;
    };
    if (contour.IsClosed()) {
        double perimeter = 0.0;
        for (int k = 0; k < n; ++k)
            perimeter += BaseLength(contour, k, (k + 1) % n);
        double walked = 0.0;
        // Backwards from the point before the new one round to the point after it.
        for (int step = 1; step < n; ++step) {
            const int k = ((i - step) % n + n) % n;
            walked += BaseLength(contour, k, (k + 1) % n);
            CContourPoint* p = contour.GetPointAt(k);
            for (Cnotch* notch : notchesOf(p)) {
                double& d = distanceOf(notch);
                while (d > perimeter && perimeter > 0.0)
                    d -= perimeter;
                while (d <= -perimeter && perimeter > 0.0)
                    d += perimeter;
                if (d > walked + tolerance)
                    MoveNotchToPoint(contour, point, *p, *notch, 1);
                else if (d < walked - perimeter)
                    MoveNotchToPoint(contour, point, *p, *notch, 0);
            }
        }
        return;
    }
    double walked = 0.0;
    for (int k = i - 1; k >= 0; --k) {
        walked += BaseLength(contour, k, k + 1);
        CContourPoint* p = contour.GetPointAt(k);
        for (Cnotch* notch : notchesOf(p))
            if (distanceOf(notch) > walked + tolerance)
                MoveNotchToPoint(contour, point, *p, *notch, 1);
    }
    walked = 0.0;
    for (int k = i + 1; k < n; ++k) {
        walked += BaseLength(contour, k - 1, k);
        CContourPoint* p = contour.GetPointAt(k);
        for (Cnotch* notch : notchesOf(p))
            if (distanceOf(notch) < -(walked + tolerance))
                MoveNotchToPoint(contour, point, *p, *notch, 0);
    }
}

void AddPointTool(unsigned flags, int x, int y)
{
    const double radius = ToolPickDistance();
    const int picked = PickPieceAt(x, y, 1);
    if (picked >= 0 && picked != GetCurrentPieceIndex()) {
        if (ModelHooks().ActivatePiece)
            ModelHooks().ActivatePiece(picked);
        else
            SetCurrentPieceIndex(picked);
    }
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    const double px = ViewTransform.DeviceToWorldX(x), py = ViewTransform.DeviceToWorldY(y);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(AddPointStep, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0, 0);
    double distance = 0.0, t = 0.0;
    const int segment = NearestChord(*piece, px, py, distance, t);
    const uint32_t show = Design().ShowModePiece;
    // Off the outline in the on-segment variant, hidden points, or no segment: nothing.
    if (segment < 0 || (OnSegmentFlag && !(distance < radius)) || !(show & OutlinePointsShown)) {
        undo->CancelStep();
        return;
    }
    // The new point takes the flags of the selected point.
    int grade = 1, curve = 0;
    for (int k = 0; k < piece->GetPointCount(); ++k) {
        if (piece->GetPointAt(k)->IsSelected()) {
            grade = piece->GetPointAt(k)->IsGradePoint();
            curve = piece->GetPointAt(k)->IsCurve();
        }
    }
    if ((flags & ShiftFlag) || !(show & AllOutlinePointsShown))
        grade = 1;
    const int n = piece->GetPointCount();
    const CContourPoint& a = *piece->GetPointAt(segment);
    const CContourPoint& b = *piece->GetPointAt((segment + 1) % n);
    CContourPoint made(px, py, 0, 0);
    made.SyncSizes();
    // Graded along the segment: each size between the ends' positions at that size.
    for (int s = 0; s < Design().SizeCount; ++s) {
        if (s == Design().BaseSizeIndex)
            continue;
        double ax = 0, ay = 0, bx = 0, by = 0;
        a.GetXYAtSize(s, &ax, &ay);
        b.GetXYAtSize(s, &bx, &by);
        made.SetXYAtSize(s, ax + t * (bx - ax) + (px - (a.GetX() + t * (b.GetX() - a.GetX()))),
                         ay + t * (by - ay) + (py - (a.GetY() + t * (b.GetY() - a.GetY()))));
    }
    made.SetGradePoint(grade);
    made.SetCurve(curve);
    CContourPoint* point = piece->InsertPointCopyAt(segment, made, 1);
    if (!point) {
        undo->CancelStep();
        return;
    }
    for (int k = 0; k < piece->GetPointCount(); ++k)
        piece->GetPointAt(k)->SetSelected(0);
    point->SetSelected(1);
    bool refused = Hooks().EditNewPoint && !Hooks().EditNewPoint(*point);
    if (!refused) {
        for (int k = 0; k < piece->GetPointCount(); ++k) {
            const CContourPoint* other = piece->GetPointAt(k);
            if (other != point &&
                std::hypot(other->GetX() - point->GetX(), other->GetY() - point->GetY()) < Design().Tolerance) {
                refused = AskQuestion(CoincidenceQuestion, IdYes) != IdYes;
                break;
            }
        }
    }
    if (refused) {
        piece->RemovePoint(point, 1, 0, 0);
    } else {
        if (point->IsGradePoint())
            ReassignNotchesToNewPoint(*piece, *point);
        Design().DocumentModified = 1;
    }
    piece->InvalidatePaths();
    piece->Recalc(-1, 1, 0);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
}

void InstallAddPointTool()
{
    ToolHandlers().click[ToolModeAddPoint] = [](unsigned flags, int x, int y, int) { AddPointTool(flags, x, y); };
}

void ResetAddPointTool() { Hooks() = CAddPointHooks{}; }
