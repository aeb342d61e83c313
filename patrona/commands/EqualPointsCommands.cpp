/*
 * Makes and deletes sets of points that share one spot of the current piece. The selection gives
 * the spot, the candidates there are counted, and the set is then created and the piece group
 * rebuilt inside one undo step. Creation comes in two halves joined by a spot record: the first
 * opens the undo step and may add a grade point to the outline, and the second must follow a
 * successful first, since it closes or drops that step. Both work on the design, the linked list
 * of sets and the undo manager, which are shared with the rest of the program.
 */
#include "patrona/commands/EqualPointsCommands.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

bool Near(double ax, double ay, double bx, double by, double limit)
{
    // The limit is inclusive: a point exactly at the tolerance still counts as lying on the spot.
    return Distance(ax, ay, bx, by) <= limit;
}

bool SnapToLinesOn()
{
    // Read at each call, so a changed setting takes effect at the next count; without an entry
    // snapping is on.
    return platform::GetProfileInt(platform::kVelmoraIni, "Patrona", "SnapToContoursLines", 1) != 0;
}

CPointPosition* ButtonPosition(Cspecial_list& special)
{
    // The first position collected stands for the whole button. Callers have to test for null, as
    // a button may yield none.
    std::vector<CPointPosition*> positions;
    special.CollectPositions(positions, 0);
    return positions.empty() ? nullptr : positions.front();
}

}  // namespace

namespace {

// The selected spot of a piece: its first picked contour point (the seam tool's, else the
// one the select tool selected), else the first selected internal-contour point or button;
// null when there is none.
CPointPosition* SelectedSpot(Celement& piece)
{
    if (CContourPoint* picked = piece.GetPickedRangeStart())
        return picked;
    if (CContourPoint* selected = piece.GetMarkedPointA())
        return selected;
    // The first match in list order wins. For a contour the selection is a point number from 1,
    // while for a button it only tells that the button is selected. An item that yields no
    // position does not end the search.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSelection() <= 0)
            continue;
        if (auto* contour = dynamic_cast<CspContour*>(s)) {
            if (CContourPoint* point = contour->GetPointAt(s->GetSelection() - 1))
                return point;
        } else if (dynamic_cast<CspButton*>(s)) {
            if (CPointPosition* position = ButtonPosition(*s))
                return position;
        }
    }
    return nullptr;
}

}  // namespace

// All three pointers must be valid. The piece is stored before the spot is looked for, so a result
// of 0 can leave it set while x and y are untouched; callers must go by the return value.
int GetSelectedEqualPointPosition(double* x, double* y, Celement** piece)
{
    const int index = Design().CurrentPieceIndex;
    if (index < 0 || index >= Design().PieceArray->GetCount(0))
        return 0;
    Celement* p = Design().PieceArray->GetAt(index);
    if (!p || p->IsTemplate())
        return 0;
    *piece = p;
    const CPointPosition* spot = SelectedSpot(*p);
    if (!spot)
        return 0;
    *x = spot->GetX();
    *y = spot->GetY();
    return 1;
}

int GetSelectedMarkedPosition(CPointPosition** out)
{
    if (out)
        *out = nullptr;
    Celement* piece = GetCurrentPiece();
    // Quantities of 0 and below -1 are refused, while -1 and positive ones pass.
    // CanCreateEqualPoints applies the same limits.
    if (!piece || piece->IsTemplate() || piece->GetQuantity() == 0 || piece->GetQuantity() < -1)
        return 0;
    CPointPosition* spot = SelectedSpot(*piece);
    if (!spot || !spot->IsMarked())
        return 0;
    if (out)
        *out = spot;
    return 1;
}

int CountCoincidentPoints(Celement& piece, double x, double y, int* onOutline)
{
    const double tol = Design().Tolerance;
    int count = 0;
    bool outline = false;
    // The outline adds at most 1 however many of its points lie here, and each internal contour
    // below does the same through its break. One outline grade point, two points of one contour
    // and one button therefore give 3.
    for (int i = 0; i < piece.GetPointCount() && !outline; ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        outline = p->IsGradePoint() && !p->IsMarked() && Near(p->GetX(), p->GetY(), x, y, tol);
    }
    count += outline ? 1 : 0;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!s->IsVisible())
            continue;
        if (auto* button = dynamic_cast<CspButton*>(s)) {
            const CPointPosition* position = ButtonPosition(*s);
            // A button is hit anywhere within its radius plus the tolerance, not just at its
            // centre: with radius 5, a spot 4 away counts.
            if (position && !position->IsMarked() &&
                std::hypot(position->GetX() - x, position->GetY() - y) < button->GetRadius() + tol)
                ++count;
        } else if (auto* contour = dynamic_cast<CspContour*>(s)) {
            for (int i = 0; i < contour->GetPointCount(); ++i) {
                const CContourPoint* p = contour->GetPointAt(i);
                if (p->IsGradePoint() && !p->IsMarked() && Near(p->GetX(), p->GetY(), x, y, tol)) {
                    ++count;
                    break;
                }
            }
        }
    }
    if (onOutline) {
        *onOutline = 0;
        // Reported only when the outline has not been counted already, so a caller can add 1 for
        // it without counting it twice.
        if (!outline && SnapToLinesOn())
            if (CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex))
                *onOutline = path->NearestPoint(x, y, nullptr, nullptr, nullptr, 0) <= tol ? 1 : 0;
    }
    return count;
}

int HasEqualPointSetAt(Celement& piece, double x, double y)
{
    const Celement* partner = piece.GetLinkedPiece();
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next) {
        // Sets of the linked piece count as well as those of the piece itself.
        if (set->PieceId != piece.GetId() && !(partner && set->PieceId == partner->GetId()))
            continue;
        // Member positions are resolved before they are read. A member may still have none, so the
        // first one with a position stands for the set's place.
        ResolveEqualPointSet(*set, piece);
        const CEqualPoint* first = set->Members;
        while (first && !first->Position)
            first = first->Next;
        if (first && Near(first->Position->GetX(), first->Position->GetY(), x, y, Design().Tolerance))
            return 1;
    }
    return 0;
}

int CanCreateEqualPoints()
{
    double x = 0, y = 0;
    Celement* piece = nullptr;
    if (!GetSelectedEqualPointPosition(&x, &y, &piece))
        return 0;
    const int quantity = piece->GetQuantity();
    if (quantity == 0 || quantity < -1 || HasEqualPointSetAt(*piece, x, y))
        return 0;
    int onOutline = 0;
    const int count = CountCoincidentPoints(*piece, x, y, &onOutline);
    // A set needs two members. Two candidates are enough, and so is one if the outline passes the
    // spot, because a grade point can be made there as the second.
    return count > 1 || (count == 1 && onOutline) ? 1 : 0;
}

// Once this returns true the undo step is open, even if the count is too low, so
// FinishEqualPointsCreate has to be called. On false no step was begun.
bool OpenEqualPointsCreate(CEqualPointsSpot& spot)
{
    spot.pieceIndex = Design().CurrentPieceIndex;
    if (!GetSelectedEqualPointPosition(&spot.x, &spot.y, &spot.piece))
        return false;
    Celement* piece = spot.piece;
    const double x = spot.x, y = spot.y;
    int onOutline = 0;
    spot.count = CountCoincidentPoints(*piece, x, y, &onOutline);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(EqualPointsStepStringId), 1);
    // Saved before the outline can change, so that the step can bring the piece back without the
    // new grade point.
    undo->SavePiece(spot.pieceIndex, 0, nullptr);
    if (onOutline) {
        const int answer = CallHook(
            ModelHooks().AppMessageBox, static_cast<int>(platform::IDNO),
            LoadResText(EqualPointsInsertQuestionStringId,
                        "Make a contour grade point at this place of the outline?"),
            static_cast<int>(platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_TASKMODAL));
        if (answer == platform::IDYES) {
            double distance = 0.0;
            CContourPoint* point = piece->NearestContourPoint(x, y, distance, nullptr, 0);
            // A contour point already within tolerance is turned into the grade point instead of
            // placing a second one on top of it.
            if (!point || !Near(point->GetX(), point->GetY(), x, y, Design().Tolerance)) {
                // Automatic reseaming is held off during the insertion and its flags are restored
                // straight after. The seam is then built once for the whole piece, if it was on at
                // all.
                int& reseam = AutoReseamFlags();
                const int saved = reseam;
                reseam = 0;
                point = InsertPiecePoint(*piece, point, x, y);
                reseam = saved;
                if (saved)
                    ReseamPiece(piece, -1, 0);
            }
            if (point) {
                spot.madeGradePoint = true;
                point->SetGradePoint(1);
                point->SetMarked(0);
                // The new point takes on the curve flag when a neighbour on either side is a curve
                // point, so it does not break a curve it was put into.
                if (piece->GetNextPoint(point)->IsCurvePoint() || piece->GetPrevPoint(point)->IsCurvePoint())
                    point->SetCurve(1);
                // The made point is now a candidate too: one internal point on the outline goes
                // from 1 to 2 and passes the test in FinishEqualPointsCreate.
                ++spot.count;
            }
        }
    }
    return true;
}

CEqualPointSet* FinishEqualPointsCreate(const CEqualPointsSpot& spot, CEqualPointSet* after)
{
    CUndoManager* undo = GetUndoManager();
    // TakeBackStep is used when the piece was altered and the change has to be reversed; otherwise
    // CancelStep is enough to drop the step.
    if (spot.count <= 1) {
        // Nothing to make equal with: the grade point made for the set goes again.
        if (spot.madeGradePoint)
            undo->TakeBackStep();
        else
            undo->CancelStep();
        return nullptr;
    }
    // The list of sets is saved before the new one joins it, and the group is rebuilt before the
    // step ends, so that both belong to the same undo.
    undo->SaveEqualPoints();
    CEqualPointSet* set = CreateEqualPointSet(spot.pieceIndex, spot.piece, spot.x, spot.y, after, 0, nullptr);
    Design().DocumentModified = 1;
    RebuildPieceGroup(spot.pieceIndex, 0);
    undo->EndStep();
    return set;
}

void CreateEqualPointsCommand()
{
    CEqualPointsSpot spot;
    if (!OpenEqualPointsCreate(spot))
        return;
    // Finds the tail so that the new set goes last. An empty list leaves null, which puts the set
    // at the head.
    CEqualPointSet* last = EqualPointSets();
    while (last && last->Next)
        last = last->Next;
    FinishEqualPointsCreate(spot, last);
}

void DeleteEqualPointsCommand()
{
    // The comparison below reads member positions, so they are resolved first; a member still
    // without one is passed over.
    ResolveAllEqualPoints();
    const int c = Design().CurrentPieceIndex;
    double x = 0, y = 0;
    Celement* piece = nullptr;
    if (c < 0 || !GetSelectedEqualPointPosition(&x, &y, &piece))
        return;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(EqualPointsStepStringId), 1);
    undo->SavePiece(c, 0, nullptr);
    undo->SaveEqualPoints();
    for (CEqualPointSet* set = EqualPointSets(); set;) {
        // The successor is fetched before the set can be deleted, as its link must not be read
        // afterwards. One member at the spot is enough for the whole set to go.
        CEqualPointSet* next = set->Next;
        bool here = false;
        for (const CEqualPoint* m = set->Members; m && !here; m = m->Next)
            here = m->Position && Near(m->Position->GetX(), m->Position->GetY(), x, y, Design().Tolerance);
        if (here)
            DeleteEqualPointSet(set);
        set = next;
    }
    Design().DocumentModified = 1;
    RebuildPieceGroup(c, 0);
    undo->EndStep();
}

std::string FormatEqualPointSetLabel(const CEqualPointSet& set)
{
    CPieceArray& pieces = *Design().PieceArray;
    const int i = set.PieceIndex;
    if (i < 0 || i >= pieces.GetCount(0))
        return "";
    // n numbers the pieces with a nonzero quantity up to this one, and head is the index of the
    // last of them. With quantities 2, 0, 0, 1 and i = 2, n is 1 and head is 0, so the label shows
    // 1 and then 2 - 0 + 1 = 3 as the place in the group.
    int n = 0, head = 0;
    for (int k = 0; k <= i; ++k)
        if (Celement* p = pieces.GetAt(k); p && p->GetQuantity() != 0) {
            ++n;
            head = k;
        }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4d", n);
    std::string label = buffer;
    const Celement* piece = pieces.GetAt(i);
    if (!piece)
        return label;
    if (!piece->IsOnBoard()) {
        label += " #";
    } else if (piece->GetQuantity() < 1) {
        std::snprintf(buffer, sizeof buffer, " %4d", i - head + 1);
        label += buffer;
    }
    if (!piece->GetName().empty())
        label += "   " + piece->GetName();
    return label;
}
