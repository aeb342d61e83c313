// The workers of the relative point dialog: filling its record from a point of the current
// piece or of an internal contour, and applying what the user chose.

#include <algorithm>
#include <cmath>
#include <vector>

#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/types.h"

namespace {

constexpr int OntoAnotherPointQuestion = 60507;

// The first grade point walking from `from` (inclusive) by step, stopping at `stop`.
int GradeNeighbour(const Ccont& contour, int from, int stop, int step)
{
    // The guard ends the walk after one full turn even if neither a grade point nor `stop` turns
    // up. `stop` is returned whether or not it is a grade point, so the result may be an ordinary
    // point.
    const int n = contour.GetPointCount();
    int i = from;
    for (int guard = 0; guard < n; ++guard) {
        if (contour.GetPointAt(i)->IsGradePoint() || i == stop)
            return i;
        i = CContourPath::Wrap(i + step, n);
    }
    return from;
}

// Contour indices of the two adjacent points and of the nearest grade points on each side. They
// hold only while no point is inserted or removed before them, so they are worked out again after
// such an edit.
struct CNeighbours {
    int prev = 0, next = 0, prevGrade = 0, nextGrade = 0;
};

// Wraps round the contour: with 5 points and i = 0, prev is 4 and next is 1. Each grade walk
// starts at one neighbour and stops at the other, so it can visit all the other points but never i
// itself. The contour must have points, since the count is the divisor.
CNeighbours Neighbours(const Ccont& contour, int i)
{
    const int n = contour.GetPointCount();
    CNeighbours r;
    r.prev = (i + n - 1) % n;
    r.next = (i + 1) % n;
    r.prevGrade = GradeNeighbour(contour, r.prev, r.next, -1);
    r.nextGrade = GradeNeighbour(contour, r.next, r.prev, 1);
    return r;
}

void FillDistances(CContourPath& path, int i, const CNeighbours& nb, RelativePointData& data)
{
    // Lengths run along the contour, not straight across. The value put in fromPrev is also the
    // baseline that the callers compare with the dialog's answer to see whether the point was
    // moved.
    data.fromPrev = path.LengthBetween(nb.prev, i);
    data.toNext = path.LengthBetween(i, nb.next);
    data.fromPrevGrade = path.LengthBetween(nb.prevGrade, i);
    data.toNextGrade = path.LengthBetween(i, nb.nextGrade);
}

bool NearAnotherPoint(const Celement& piece, const CContourPoint* self, double x, double y)
{
    const CDesignContext& d = Design();
    for (int k = 0; k < piece.GetPointCount(); ++k) {
        const CContourPoint* q = piece.GetPointAt(k);
        // The point is told from its neighbours by address, so a target equal to its own old place
        // does not count as a hit.
        if (q == self)
            continue;
        double qx = 0.0, qy = 0.0;
        q->GetXYAtSize(d.BaseSizeIndex, &qx, &qy);
        if (std::hypot(qx - x, qy - y) < d.Tolerance)
            return true;
    }
    return false;
}

// Regrading round the point, notches placed again, the cut line and the redraw.
void FinishPieceEdit(Celement& piece, CContourPoint* p, bool notchRange, CContourPoint* from,
                     CContourPoint* to)
{
    piece.InvalidatePaths();
    if (p) {
        // The indices are looked up afresh, because a move along the contour may have put the
        // point back at another index. With no single point, as when several selected points were
        // shifted, this regrading is left out.
        const CNeighbours nb = Neighbours(piece, p->GetIndex());
        CContourPoint* prevGrade = piece.GetPointAt(nb.prevGrade);
        CContourPoint* nextGrade = piece.GetPointAt(nb.nextGrade);
        // A grade point divides its surroundings into two stretches, each graded on its own. An
        // ordinary point lies inside one stretch, which is graded as a whole from grade point to
        // grade point.
        if (p->IsGradePoint()) {
            GradeBetweenPoints(piece, prevGrade, p);
            GradeBetweenPoints(piece, p, nextGrade);
        } else {
            GradeBetweenPoints(piece, prevGrade, nextGrade);
        }
    }
    // Only a range found before the move is placed again, from the parameters stored at that time;
    // it comes after the regrading because the notches follow the new shape.
    if (notchRange)
        PlaceNotchesPerSize(piece, from, to);
    UpdateContourNotches(piece, 0);
    if (AutoReseamFlags())
        ReseamPiece(&piece, -1, 0);
    piece.Recalc(-1, 1);
}

// The piece's farthest reach from the origin along each axis in any size, its internal
// contours inside its outline: no point of it moved lies farther out before the move.
void PieceReach(Celement& piece, RelativePointData& data)
{
    for (int s = 0; s < Design().SizeCount; ++s)
        if (CContourPath* path = piece.GetSizePath(s)) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            path->GetBounds(x0, y0, x1, y1);
            // The larger absolute value of both bounds counts: a path from x = -30 to x = 20 needs
            // a reach of at least 30. Sizes without a path add nothing.
            data.reachX = std::max({data.reachX, std::fabs(x0), std::fabs(x1)});
            data.reachY = std::max({data.reachY, std::fabs(y0), std::fabs(y1)});
        }
}

}  // namespace

// Lets the user move one point along the contour or by an offset, or shift all selected points by
// an offset when no single point is settled. It returns 0 when the dialog is cancelled, when the
// new place cannot be found or when the user declines to put the point onto another along the
// contour; otherwise 1, even if nothing moved.
int EditPointPosition(CContourPoint* point, int initialAlong, int alongLocked, CContourPoint** outPoint,
                      int flagsEditable, int deferGrade)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->GetPointCount() < 2)
        return 0;
    CDesignContext& d = Design();
    std::vector<CContourPoint*> selected;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        if (piece->GetPointAt(i)->IsSelected())
            selected.push_back(piece->GetPointAt(i));
    // Exactly one selected point is handled as if the caller had passed it. With several, `point`
    // stays null and the offset branch moves the whole selection.
    if (!point && selected.size() == 1)
        point = selected.front();

    RelativePointData data;
    PieceReach(*piece, data);
    int rememberedGrade = 0;
    CNeighbours nb;
    double keptFromPrev = 0.0;
    if (point) {
        rememberedGrade = point->IsGradePoint();
        // With deferGrade the point counts as an ordinary one during the edit; its real grade
        // state is kept in rememberedGrade.
        if (deferGrade)
            point->SetGradePoint(0);
        nb = Neighbours(*piece, point->GetIndex());
        if (CContourPath* path = piece->GetSizePath(d.BaseSizeIndex))
            FillDistances(*path, point->GetIndex(), nb, data);
        keptFromPrev = data.fromPrev;
        data.alongContour = 1;
        data.initialAlong = initialAlong;
        data.alongLocked = alongLocked;
        data.flagsEditable = flagsEditable;
        data.gradePoint = rememberedGrade;
        data.curvePoint = point->IsCurve();
    }
    CRelativePointDlg dialog(data, nullptr);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    // The user's choice is set aside and 0 goes into the record, so the flag step below writes 0
    // and FinishPieceEdit grades the whole stretch across the point. The chosen state is put on
    // the point at the very end.
    if (point && deferGrade) {
        rememberedGrade = data.gradePoint;
        data.gradePoint = 0;
    }

    bool notchRange = false;
    CContourPoint *from = nullptr, *to = nullptr;
    // Has to run before any coordinate changes, so that the stored notch parameters describe the
    // old shape. The range it finds is handed to FinishPieceEdit.
    auto storeNotches = [&](CContourPoint* first, CContourPoint* last) {
        notchRange = FindNotchRange(*piece, first, last, from, to);
        if (notchRange)
            StoreNotchParameters(*piece, from, to);
    };
    // An untouched distance counts as no move, so merely confirming the dialog does not shift the
    // point by rounding.
    if (point && data.alongContour && std::fabs(data.fromPrev - keptFromPrev) > 1e-12) {
        piece->Recalc(-1, 0);
        CContourPoint* prev = piece->GetPointAt(nb.prev);
        double remainder = 0.0;
        Cpoint_type target;
        // Say the previous point lies 40 before this one and the next 30 after it. A distance of
        // 55 lands 15 past the point, on the segment it starts itself, so new coordinates are
        // enough. A distance of 25 or 85 lands on a segment that starts at another point, and the
        // point has to be inserted again there.
        CContourPoint* segmentStart =
            piece->PointAtDistanceFrom(prev, d.BaseSizeIndex, data.fromPrev, remainder, target);
        if (!segmentStart)
            return 0;
        // Asked before any coordinate is written, so a refusal leaves the point in its place.
        if (NearAnotherPoint(*piece, point, target.x, target.y) &&
            AskQuestion(OntoAnotherPointQuestion, "The point comes to lie on another point. Go on?") !=
                platform::IDYES)
            return 0;
        storeNotches(piece->GetPointAt(nb.prevGrade), piece->GetPointAt(nb.nextGrade));
        point->SetX(target.x);
        point->SetY(target.y);
        // The new coordinates are set first so that the copy carries them, and the copy is made
        // before its source is removed. From here on `point` means the copy; a caller still
        // holding the old pointer must take the new one from outPoint.
        if (segmentStart != point) {
            CContourPoint* copy = piece->InsertPoint(*point, segmentStart, 0, 1);
            piece->RemovePoint(point, 1, 0, 0, 1);
            point = copy;
        }
        d.DocumentModified = 1;
    } else if (!data.alongContour) {
        // Here a refusal only clears the offset and the function goes on, unlike the move along
        // the contour, which returns. A point at (120, 40) with offset (5, -2) is tested at (125,
        // 38).
        if (point && (data.offsetX != 0.0 || data.offsetY != 0.0) &&
            NearAnotherPoint(*piece, point, point->GetX() + data.offsetX, point->GetY() + data.offsetY) &&
            AskQuestion(OntoAnotherPointQuestion, "The point comes to lie on another point. Go on?") !=
                platform::IDYES)
            data.offsetX = data.offsetY = 0.0;
        if (data.offsetX != 0.0 || data.offsetY != 0.0) {
            d.DocumentModified = 1;
            piece->Recalc(-1, 0);
            std::vector<CContourPoint*> moved = point ? std::vector<CContourPoint*>{point} : selected;
            // The selection was gathered in index order, so its front and back span all the moved
            // points.
            if (!moved.empty())
                storeNotches(moved.front(), moved.back());
            for (CContourPoint* p : moved) {
                p->SetX(p->GetX() + data.offsetX);
                p->SetY(p->GetY() + data.offsetY);
            }
        }
    }
    if (point && d.DocumentModified && flagsEditable) {
        point->SetGradePoint(data.gradePoint);
        point->SetCurve(data.curvePoint);
    }
    if (d.DocumentModified) {
        if (outPoint)
            *outPoint = point;
        FinishPieceEdit(*piece, point, notchRange, from, to);
    }
    if (point && deferGrade)
        point->SetGradePoint(rememberedGrade);
    return 1;
}

// Does the same for the selected point of an internal contour. The selection counts from 1, so 3
// means index 2, and 0 or less means that nothing is selected.
int EditInternalPointPosition(CspContour* contour, int initialAlong, int alongLocked, int flagsEditable,
                              int deferGrade)
{
    Celement* piece = GetCurrentPiece();
    if (!contour || contour->GetSelection() <= 0 || contour->GetPointCount() < 2)
        return 0;
    CDesignContext& d = Design();
    const int n = contour->GetPointCount();
    const int i = contour->GetSelection() - 1;
    if (i >= n)
        return 0;
    CContourPoint* p = contour->GetPointAt(i);
    int rememberedGrade = p->IsGradePoint();
    if (deferGrade)
        p->SetGradePoint(0);
    RelativePointData data;
    PieceReach(*piece, data);
    CNeighbours nb;
    // The first and last points of an open contour have a neighbour on one side only. Distances to
    // both sides make no sense there, so such a point can only be moved by an offset and its flags
    // are locked.
    const bool end = !contour->IsClosed() && (i == 0 || i == n - 1);
    if (!end) {
        nb = Neighbours(contour->Contour(), i);
        if (CContourPath* path = contour->Contour().GetSizePath(d.BaseSizeIndex))
            FillDistances(*path, i, nb, data);
    }
    const double keptFromPrev = data.fromPrev;
    data.alongContour = 1;
    data.initialAlong = end ? 0 : initialAlong;
    data.alongLocked = end ? 1 : alongLocked;
    data.flagsEditable = end ? 0 : flagsEditable;
    data.gradePoint = rememberedGrade;
    data.curvePoint = p->IsCurve();
    if (end)
        data.alongContour = 0;
    CRelativePointDlg dialog(data, nullptr);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    if (deferGrade) {
        rememberedGrade = data.gradePoint;
        data.gradePoint = 0;
    }
    auto applyFlags = [&](CContourPoint* q) {
        if (q && data.flagsEditable) {
            q->SetGradePoint(data.gradePoint);
            q->SetCurve(data.curvePoint);
        }
    };
    if (data.alongContour && !end && std::fabs(data.fromPrev - keptFromPrev) > 1e-12) {
        CContourPath* path = contour->Contour().GetSizePath(d.BaseSizeIndex);
        if (path) {
            // Measured while the point is still part of the contour, because deleting it changes
            // the path between its neighbours. Its grade state is read before the deletion for the
            // same reason.
            const Cpoint_type target = path->PointAtDistance(nb.prev, data.fromPrev);
            const int grade = p->IsGradePoint();
            contour->DeletePoint(i, false);
            const int made = contour->AddPointNear(target.x, target.y, true, grade != 0, true);
            // AddPointNear gives a position counting from 1, as the selection does, hence the
            // minus one for the index. Without a positive result there is no new point to select
            // or flag.
            if (made > 0) {
                contour->SetSelection(made);
                applyFlags(contour->GetPointAt(made - 1));
            }
            d.DocumentModified = 1;
        }
    } else if (!data.alongContour && (data.offsetX != 0.0 || data.offsetY != 0.0)) {
        d.DocumentModified = 1;
        // The same offset goes to each size, so the differences between sizes stay: x values of
        // 100 and 104 with an offset of 5 become 105 and 109.
        for (int s = 0; s < d.SizeCount; ++s) {
            double x = 0.0, y = 0.0;
            contour->GetPointXYAtSize(i, s, &x, &y);
            contour->SetPointXYAtSize(i, s, x + data.offsetX, y + data.offsetY, false, true);
        }
        applyFlags(p);
    } else if (d.DocumentModified) {
        applyFlags(p);
    }
    if (d.DocumentModified) {
        contour->GradeRunAfter(i);
        if (deferGrade && i < contour->GetPointCount())
            contour->GetPointAt(i)->SetGradePoint(rememberedGrade);
        if (piece)
            piece->Recalc(-1, 1);
    }
    return 1;
}
