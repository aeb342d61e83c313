/*
 * Turns a typed distance into a new notch or contour point measured from the selection.
 * OnPointAtDistance opens the undo step, lets the dialog collect the choices and hands them to
 * PlaceNotchAtDistance or to AddPointRelativeToSelection. For a notch, PlaceNotchAtDistance finds
 * the starting point and adds the length already used up by a selected notch, then
 * AddNotchAtDistance walks the contour and creates the new one. That notch is left selected, which
 * is how the next run knows where to continue.
 */
#include "patrona/commands/PointAtDistance.h"

#include <cmath>
#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/CommandWindows.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/ui.h"

namespace {

constexpr unsigned PointAtDistanceStep = 60008;
constexpr int ClashQuestion = 60507;
constexpr int IdYes = 6;
// Typed values up to this size add no contour point. The notch branch does not use it.
constexpr double Negligible = 0.001;

// The base-size walk along the contour's segments from point: the point that starts the
// segment where it ends and the distance left within that segment.
CContourPoint* WalkFrom(Ccont& contour, CContourPoint* point, double distance, double& remainder)
{
    // A piece brings its own walk; the loop below serves the other contours.
    if (auto* piece = dynamic_cast<Celement*>(&contour)) {
        Cpoint_type at;
        return piece->PointAtDistanceFrom(point, Design().BaseSizeIndex, distance, remainder, at);
    }
    const int n = contour.GetPointCount();
    const bool closed = contour.IsClosed() != 0;
    int k = point->GetIndex();
    double left = distance;
    // Forward, whole edges are used up until the rest fits into one; backward, edges are added
    // until the rest is no longer negative. With edges of 10, a distance of 25 from point 2 gives
    // point 4 and remainder 5, and -3 gives point 1 and remainder 7. The guard allows several
    // rounds of a closed contour and ends the walk when edges have no length.
    for (int guard = 0; guard < 4 * n + 4; ++guard) {
        if (left >= 0.0) {
            if (!closed && k >= n - 1)
                break;
            const CContourPoint* q = contour.GetPointAt((k + 1) % n);
            const double length = std::hypot(q->GetX() - contour.GetPointAt(k)->GetX(),
                                             q->GetY() - contour.GetPointAt(k)->GetY());
            // Strictly less, so a distance equal to the edge gives the next point with remainder 0
            // and not this point with a full edge.
            if (left < length) {
                remainder = left;
                return contour.GetPointAt(k);
            }
            left -= length;
            k = (k + 1) % n;
        } else {
            if (!closed && k == 0)
                break;
            const int j = (k - 1 + n) % n;
            const double length = std::hypot(contour.GetPointAt(k)->GetX() - contour.GetPointAt(j)->GetX(),
                                             contour.GetPointAt(k)->GetY() - contour.GetPointAt(j)->GetY());
            left += length;
            k = j;
            if (left >= 0.0) {
                remainder = left;
                return contour.GetPointAt(k);
            }
        }
    }
    // Reached when an open contour ends before the distance does, or when the guard runs out: the
    // answer is the point reached, with nothing left over.
    remainder = 0.0;
    return contour.GetPointAt(k);
}

// The length along the contour's base-size path from point that a notch's stored offset
// from it stands for.
double NotchLengthFrom(Ccont& contour, CContourPoint* point, const Cnotch& notch)
{
    const int base = Design().BaseSizeIndex;
    CContourPath path(&contour, point, point, base);
    return path.LocateDistance(0, notch.FirstSetShape.PointDistance.GetAt(base));
}

}  // namespace

void CPointAtDistanceDlg::ChooseNotch()
{
    Notch = true;
    AlongContour = true;
}

// AlongContour is not touched, so coming back from the notch choice starts with the distance along
// the contour.
void CPointAtDistanceDlg::ChoosePoint() { Notch = false; }

void CPointAtDistanceDlg::ChooseOffset()
{
    if (!Notch)
        AlongContour = false;
}

Cnotch* AddNotchAtDistance(Ccont& contour, CContourPoint* point, double distance)
{
    if (!point || contour.GetPointCount() < 2)
        return nullptr;
    double r = 0.0;
    CContourPoint* p = WalkFrom(contour, point, distance, r);
    if (!p)
        return nullptr;
    const CContourPoint* q = contour.GetNextPoint(p);
    const double c = std::hypot(q->GetX() - p->GetX(), q->GetY() - p->GetY());
    double x = p->GetX(), y = p->GetY();
    // An edge without length would divide by zero, so the notch then goes on the point itself.
    // Otherwise the remainder is taken as a share of the edge: 4 along an edge from (0, 0) to (10,
    // 0) gives (4, 0).
    if (CompareWithTolerance(c, 0.0) != 0) {
        x += (q->GetX() - p->GetX()) * r / c;
        y += (q->GetY() - p->GetY()) * r / c;
    }
    Cnotch* made = CreateNotchWithSettings(contour, p, x, y);
    if (!made)
        return nullptr;
    // The clash test reads the position the created notch really has, so it can only run after the
    // creation. The same pass over all points finds the one that holds the new notch, which
    // DeleteNotch needs if the user declines.
    const int base = Design().BaseSizeIndex;
    const double mx = made->FirstSetShape.BaseX.GetAt(base), my = made->FirstSetShape.BaseY.GetAt(base);
    CContourPoint* holder = nullptr;
    bool clash = false;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* at = contour.GetPointAt(i);
        for (Cnotch* other : at->GetNotches()) {
            if (other == made) {
                holder = at;
                continue;
            }
            if (std::hypot(other->FirstSetShape.BaseX.GetAt(base) - mx,
                           other->FirstSetShape.BaseY.GetAt(base) - my) < Design().Tolerance)
                clash = true;
        }
    }
    // The question comes at most once, however many notches lie within the tolerance.
    if (clash && AskQuestion(ClashQuestion, IdYes) != IdYes) {
        DeleteNotch(made, holder);
        return nullptr;
    }
    return made;
}

Cnotch* PlaceNotchAtDistance(double distance)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    // A selected point on an internal contour takes precedence over the outline. Its number counts
    // from 1, hence the - 1.
    if (CspContour* contour = FindSelectedContourSpecial(); contour && contour->GetSelection() > 0) {
        CContourPoint* start = contour->GetPointAt((contour->GetSelection() - 1) % contour->GetPointCount());
        double extra = 0.0;
        if (Cnotch* last = contour->SelectedNotch) {
            // The distance always runs from the starting point, so the last notch's own length is
            // added: a notch at 5 and a typed 3 give 8. It is worked out before the selection is
            // cleared.
            extra = NotchLengthFrom(contour->Contour(), start, *last);
            DeselectPieceNotches(piece, true);
            for (CspContour* c : InternalContoursOf(*piece))
                c->SelectedNotch = nullptr;
        } else {
            DeselectAllContourPoints(1, piece);
        }
        Cnotch* made = AddNotchAtDistance(contour->Contour(), start, distance + extra);
        // A failed placement stores null here, so the contour is then left without a selected
        // notch.
        contour->SelectedNotch = made;
        return made;
    }
    CContourPoint* selected = nullptr;
    for (int i = 0; i < piece->GetPointCount() && !selected; ++i)
        if (piece->GetPointAt(i)->IsSelected())
            selected = piece->GetPointAt(i);
    double extra = 0.0;
    if (selected) {
        DeselectAllContourPoints(1, piece);
    } else {
        // Without a selected point the chain goes on from the selected notch; the point that holds
        // it becomes the start, because its offset is counted from there.
        CContourPoint* holder = nullptr;
        Cnotch* last = FindSelectedNotches(&holder, nullptr, nullptr, nullptr, nullptr);
        if (!last || !holder)
            return nullptr;
        selected = holder;
        extra = NotchLengthFrom(*piece, holder, *last);
        DeselectPieceNotches(piece, true);
    }
    Cnotch* made = AddNotchAtDistance(*piece, selected, distance + extra);
    // The points were deselected above, so the next run finds this notch and continues from it.
    if (made)
        made->Selected = 1;
    return made;
}

bool OnUpdatePointAtDistance()
{
    const Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return false;
    // Exactly one selected outline point or exactly one selected notch gives a clear start;
    // failing both, a selected point on an internal contour will do.
    if (piece->CountSelectedPoints(0) == 1 || CountSelectedNotches() == 1)
        return true;
    const CspContour* contour = FindSelectedContourSpecial();
    return contour && contour->GetSelection() > 0;
}

void OnPointAtDistance()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    // The step is opened before the dialog, so a cancelled dialog passes through the same
    // cancelling exit as a run that placed nothing.
    undo->BeginStep(PointAtDistanceStep, 1);
    undo->SavePiece(index, 0);
    CPointAtDistanceDlg dialog;
    bool changed = false;
    if (RunPointAtDistanceWindow(dialog)) {
        piece->Recalc(-1, 0, 0);
        const double a = dialog.First, b = dialog.AlongContour ? 0.0 : dialog.Second;
        if (!dialog.Notch) {
            if (std::fabs(a) > Negligible || std::fabs(b) > Negligible)
                changed = AddPointRelativeToSelection(dialog.AlongContour, a, b);
        } else if (Cnotch* notch = PlaceNotchAtDistance(a)) {
            changed = true;
            uint32_t& shown = Design().ShowModeInternal;
            // The tens digit of the mode code picks the display bit of the notch's kind: code 140
            // gives 4 and so 0x4000. A digit outside the list gives no bit.
            const int d = notch->ModeCode / 10 % 10;
            const uint32_t kindBit = d == 0   ? 0x2000
                                     : d == 1 ? 0x1000
                                     : d == 4 ? 0x4000
                                     : d == 9 ? 0x40000
                                              : 0;
            // Read before the bits are set, or the notch would always seem to have been visible.
            // Only when its kind was hidden do all pieces need recalculating.
            const bool wasShown = kindBit && (shown & 0x2) && (shown & kindBit);
            shown |= 0x2 | kindBit;
            if (!wasShown && Design().PieceArray) {
                Design().PieceArray->RecalcAll(1);
                InvalidateBoard();
            }
        }
        piece->Recalc(-1, 1, 0);
    }
    // A run that placed nothing leaves no step behind.
    if (!changed) {
        undo->CancelStep();
        return;
    }
    Design().DocumentModified = 1;
    // The group is rebuilt while the step is still open.
    RebuildPieceGroup(index, 0);
    undo->EndStep();
}
