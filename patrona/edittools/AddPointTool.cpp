#include "patrona/edittools/AddPointTool.h"

#include <cmath>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

constexpr unsigned ShiftFlag = 4;
constexpr unsigned CtrlFlag = 8;
constexpr unsigned AddPointStep = 60050;
constexpr int CoincidenceQuestion = 60507;
constexpr int IdYes = 6;
constexpr uint32_t OutlinePointsShown = 0x800000 | 0x1000000;
constexpr uint32_t AllOutlinePointsShown = 0x800000;
constexpr uint32_t ContourPointsShown = 0x10000000 | 0x20000000;
constexpr uint32_t AllContourPointsShown = 0x10000000;

// Straight length between consecutive points from `from` to `to` (forwards, wrapping)
// at a size of one size set.
double PolylineLength(const Ccont& contour, int from, int to, int size, bool secondSet)
{
    const int n = contour.GetPointCount();
    double length = 0.0;
    for (int i = from; i != to; i = (i + 1) % n) {
        length += DistanceAtSize(*contour.GetPointAt(i), *contour.GetPointAt((i + 1) % n), size, secondSet);
    }
    return length;
}

double BaseLength(const Ccont& contour, int from, int to)
{
    return PolylineLength(contour, from, to, Design().BaseSizeIndex, false);
}

// The nearest approach of the contour to the place over all sizes.
double ContourDistance(const CspContour& contour, double x, double y)
{
    double best = contour.DistanceTo(x, y, Design().BaseSizeIndex);
    for (int s = 0; s < contour.GetSizeCount(); ++s)
        best = std::fmin(best, contour.DistanceTo(x, y, s));
    return best;
}

// The internal contour that takes the point, or null for the outline. On the segment,
// the nearest contour within the radius, unless it has no selection yet and the outline
// is within the radius too; it then becomes the piece's only selected object. Otherwise
// the selected internal contour.
CspContour* PickTargetContour(Celement& piece, double x, double y, double radius, double outlineDistance)
{
    if (!ToolButtonState().OnSegmentFlag)
        return dynamic_cast<CspContour*>(Cspecial_list::FindSelected(piece.GetFirstSpecial(), 2));
    CspContour* nearest = nullptr;
    double nearestDistance = radius;
    for (CspContour* c : InternalContoursOf(piece)) {
        const double d = ContourDistance(*c, x, y);
        if (d < radius && c->GetSelection())
            return c;
        if (d < nearestDistance) {
            nearest = c;
            nearestDistance = d;
        }
    }
    if (!nearest || outlineDistance < radius)
        return nullptr;
    Cspecial_list::DeselectAll(piece.GetFirstSpecial(), Design().BaseSizeIndex);
    for (int k = 0; k < piece.GetPointCount(); ++k)
        piece.GetPointAt(k)->SetSelected(0);
    nearest->Select(1, nullptr);
    return nearest;
}

// Any other point of the contour at the point's place.
bool HasPointAt(const Ccont& contour, const CContourPoint& point)
{
    for (int k = 0; k < contour.GetPointCount(); ++k) {
        const CContourPoint* other = contour.GetPointAt(k);
        if (other != &point &&
            std::hypot(other->GetX() - point.GetX(), other->GetY() - point.GetY()) < Design().Tolerance)
            return true;
    }
    return false;
}

// The point dialog opens for a new point with Alt held or while the coordinate dialogs
// are not skipped.
bool NewPointDialogShown() { return AltHeld() || !PlacementSwitches().SkipCoordinateDialog; }

// The coincidence question for the new point: false when the user refused it.
bool ConfirmPlace(const Ccont& contour, const CContourPoint& point)
{
    return !HasPointAt(contour, point) || AskQuestion(CoincidenceQuestion, IdYes) == IdYes;
}

// Inserts the point into an internal contour of the piece, within the open undo step.
void AddPointToContour(Celement& piece, CspContour& contour, unsigned flags, double x, double y)
{
    CUndoManager* undo = GetUndoManager();
    const uint32_t show = Design().ShowModePiece;
    if (!(show & ContourPointsShown)) {
        undo->CancelStep();
        return;
    }
    // The flags of the selected point (the first point when a range or nothing is).
    const int n = contour.GetPointCount();
    const int selection = contour.GetSelection();
    const CContourPoint* selected =
        n > 0 ? contour.GetPointAt(selection > 0 && selection <= n ? selection - 1 : 0) : nullptr;
    int grade = 1;
    if (!(flags & ShiftFlag) && (show & AllContourPointsShown) && selected)
        grade = selected->IsGradePoint();
    const int curve = selected ? selected->IsCurve() : 0;
    const int number = contour.AddPointNear(x, y, ToolButtonState().OnSegmentFlag != 0, grade != 0, false);
    if (number <= 0 || contour.GetPointCount() == n) {
        // On an existing point (or no segment): it is selected, nothing else changes.
        if (number > 0)
            contour.SetSelection(number);
        undo->CancelStep();
        return;
    }
    CContourPoint* point = contour.GetPointAt(number - 1);
    point->SetGradePoint(grade);
    point->SetCurve(curve);
    contour.SetSelection(number);
    // The dialog may put the point elsewhere on the contour: it stays the selected one.
    bool accepted = !NewPointDialogShown() || EditInternalPointPosition(&contour, 1, 0, 1, 1);
    int index = number - 1;
    if (accepted && contour.GetSelection() >= 1 && contour.GetSelection() <= contour.GetPointCount())
        index = contour.GetSelection() - 1;
    point = contour.GetPointAt(index);
    accepted = accepted && ConfirmPlace(contour.Contour(), *point);
    if (!accepted) {
        contour.DeletePoint(index, true);
        contour.SetSelection(-2);
    } else {
        if (point->IsGradePoint())
            ReassignNotchesToNewPoint(contour.Contour(), *point);
        Design().DocumentModified = 1;
    }
    contour.UpdateContourNotches();
    if (contour.IsClosed() && !contour.Contour().IsClockwise())
        contour.ReverseDirection();
    contour.InvalidateCaches();
    piece.Recalc(-1, 1, 0);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
}

// A click that picks no point of the piece (or any click with Ctrl) moves onto the
// nearest crossing within the radius, else onto the nearest contour or line: a click
// beside an edge lands on the edge, not a pixel's width off it.
void SnapClick(Celement& piece, int pieceIndex, CspContour* target, unsigned flags, double& x, double& y,
               double radius)
{
    Cpoint_type at(x, y);
    int size = 0;
    if (!(flags & CtrlFlag) && piece.PickAt(x, y, &at, 0xFF, size, 0))
        return;
    if (PieceSnapSettings().SnapToContoursIntersections &&
        SnapToContourIntersections(x, y, radius, target ? 1 : 0, pieceIndex, target, 0, 1))
        return;
    if (PieceSnapSettings().SnapToContoursLines) {
        int anyPiece = -1, segment = -1;
        Cspecial_list* element = nullptr;
        SnapToContourLines(x, y, radius, &anyPiece, &segment, &element, 0, 0, 1);
    }
}

}  // namespace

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
    ForEachNotchDistance(notch, [&](double& distance, int s, bool second) {
        if (forwards)
            distance -= PolylineLength(contour, oldIndex, newIndex, s, second);
        else
            distance += PolylineLength(contour, newIndex, oldIndex, s, second);
    });
}

void ReassignNotchesToNewPoint(Ccont& contour, CContourPoint& point)
{
    const int n = contour.GetPointCount();
    const int i = point.GetIndex();
    if (n < 2 || i < 0)
        return;
    const int base = Design().BaseSizeIndex;
    const double tolerance = Design().Tolerance;
    auto distanceOf = [&](Cnotch* notch) -> double& {
        return notch->Shape(false).PointDistance.ElementAt(base);
    };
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
            const int k = CContourPath::Wrap(i - step, n);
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
    double px = BoardViewState().ViewTransform.DeviceToWorldX(x),
           py = BoardViewState().ViewTransform.DeviceToWorldY(y);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(AddPointStep, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0, 0);
    double distance = 0.0, t = 0.0;
    int segment = NearestChord(*piece, px, py, distance, t);
    CspContour* contour = PickTargetContour(*piece, px, py, radius, segment < 0 ? radius : distance);
    SnapClick(*piece, GetCurrentPieceIndex(), contour, flags, px, py, radius);
    if (contour) {
        if (ToolButtonState().OnSegmentFlag && !(ContourDistance(*contour, px, py) < radius)) {
            undo->CancelStep();
            return;
        }
        AddPointToContour(*piece, *contour, flags, px, py);
        return;
    }
    segment = NearestChord(*piece, px, py, distance, t);
    const uint32_t show = Design().ShowModePiece;
    // Off the outline in the on-segment variant, hidden points, or no segment: nothing.
    if (segment < 0 || (ToolButtonState().OnSegmentFlag && !(distance < radius)) ||
        !(show & OutlinePointsShown)) {
        undo->CancelStep();
        return;
    }
    // On the segment: onto the base-size path there, along its curve when it is one.
    if (ToolButtonState().OnSegmentFlag) {
        if (CContourPath* path = piece->GetSizePath(Design().BaseSizeIndex); path && path->GetCount() > 1) {
            const Cpoint_type on = path->ProjectOnSegment(segment, px, py);
            px = on.x, py = on.y;
            segment = NearestChord(*piece, px, py, distance, t);
        }
    }
    const int n = piece->GetPointCount();
    const CContourPoint& a = *piece->GetPointAt(segment);
    const CContourPoint& b = *piece->GetPointAt((segment + 1) % n);
    // The new point takes the flags of the selected point; with none, a point on a curved
    // segment is a curve point, so that the curve runs on through it without a corner.
    int grade = 1, curve = a.IsCurve() || b.IsCurve() ? 1 : 0;
    for (int k = 0; k < piece->GetPointCount(); ++k) {
        if (piece->GetPointAt(k)->IsSelected()) {
            grade = piece->GetPointAt(k)->IsGradePoint();
            curve = piece->GetPointAt(k)->IsCurve();
        }
    }
    if ((flags & ShiftFlag) || !(show & AllOutlinePointsShown))
        grade = 1;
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
    ShiftBlockDimensionsAfterInsert(point->GetIndex(), piece);
    ShiftFixedDimensionsAfterInsert(point->GetIndex(), piece);
    for (int k = 0; k < piece->GetPointCount(); ++k)
        piece->GetPointAt(k)->SetSelected(0);
    point->SetSelected(1);
    // The dialog may re-create the point further along the outline.
    const bool accepted = (!NewPointDialogShown() ||
                           EditPointPosition(point, ToolButtonState().OnSegmentFlag, 0, &point, 1, 1)) &&
                          ConfirmPlace(*piece, *point);
    if (!accepted) {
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
    ToolHandlers().click[ToolModeAddPoint] = [](unsigned flags, int x, int y, int) {
        AddPointTool(flags, x, y);
    };
}
