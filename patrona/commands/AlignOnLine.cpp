// Aligning the selection on a line.

#include "patrona/commands/AlignOnLine.h"

#include <cmath>
#include <numbers>

#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/AlignDlg.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SinglePointSpecial.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/ui.h"

namespace {

enum : int { UndoAlignOnLine = 60033 };
constexpr double LineLength = 100.0;

int SelectedPointCount(const Celement& piece)
{
    // Counts over the whole outline, marked or not; AlignOnLineEnabled needs the exact difference
    // between none, one and several selected points.
    int n = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        n += piece.GetPointAt(i)->IsSelected() ? 1 : 0;
    return n;
}

// The first selected internal contour of the piece.
CspContour* SelectedInternalContour(const Celement& piece)
{
    // The cast skips elements that are no contours, and the first hit in list order wins: with two
    // contours selected, the later one is left alone.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* c = dynamic_cast<CspContour*>(s); c && c->GetSelection() != 0)
            return c;
    return nullptr;
}

// A null contour answers false, so the result of SelectedInternalContour can be passed without a
// check. A range whose two ends are the same point does not count, because one point gives no
// direction.
bool IsRange(const CspContour* c)
{
    return c && c->GetSelection() == -1 && c->GetRangeStart() != c->GetRangeEnd();
}

// The first and last selected outline points of the piece's range.
bool PieceRange(const Celement& piece, CContourPoint*& first, CContourPoint*& last)
{
    // The marked points are tried first because they keep the direction of a range that runs over
    // the start of the outline. With points 8, 9, 0, 1 and 2 selected out of ten, marks on 8 and 2
    // give the range 8 to 2, while the index scan below would give 0 to 9.
    first = piece.GetMarkedPointA();
    last = piece.GetMarkedPointB();
    if (first && last && first != last && first->IsSelected() && last->IsSelected())
        return true;
    first = last = nullptr;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (CContourPoint* p = piece.GetPointAt(i); p->IsSelected()) {
            if (!first)
                first = p;
            last = p;
        }
    return first && last && first != last;
}

// One pass keeps the four extreme elements in x and y, and the wider of the two spreads then
// decides which pair is returned. Both outputs are null and the result is 0 when fewer than two
// elements qualify.
int FindExtremes(Celement* piece, int kind, Cspecial_list*& first, Cspecial_list*& last)
{
    first = last = nullptr;
    if (!piece)
        return 0;
    Cspecial_list *minX = nullptr, *maxX = nullptr, *minY = nullptr, *maxY = nullptr;
    Cpoint_type lowX, highX, lowY, highY;
    int count = 0;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSpecialKind() != kind || s->GetSelection() == 0)
            continue;
        auto* single = dynamic_cast<CspSinglePoint*>(s);
        if (!single)
            continue;
        const Cpoint_type p = BasePosition(single->Position());
        // The first element seeds all four extremes, so the comparisons below never read the low
        // and high points before they are set.
        if (count++ == 0) {
            minX = maxX = minY = maxY = s;
            lowX = highX = lowY = highY = p;
            continue;
        }
        // Equal coordinates are decided by the other axis, low ends taking the smaller value and
        // high ends the larger, so the pair does not depend on list order. Of (1, 4) and (3, 4),
        // the second is the top one.
        if (p.x < lowX.x || (p.x == lowX.x && p.y < lowX.y))
            minX = s, lowX = p;
        if (p.x > highX.x || (p.x == highX.x && p.y > highX.y))
            maxX = s, highX = p;
        if (p.y < lowY.y || (p.y == lowY.y && p.x < lowY.x))
            minY = s, lowY = p;
        if (p.y > highY.y || (p.y == highY.y && p.x > highY.x))
            maxY = s, highY = p;
    }
    if (count < 2)
        return 0;
    // For (0, 0), (3, 4) and (1, 2) the spread is 4 along y and 3 along x, so the ends are (0, 0)
    // and (3, 4), ordered from low y to high y. Equal spreads go by y.
    if (highY.y - lowY.y >= highX.x - lowX.x) {
        first = minY;
        last = maxY;
    } else {
        first = minX;
        last = maxX;
    }
    return 1;
}

// The selection kind: an internal contour, the outline range, buttons, circles.
struct AlignSelectionKind {
    CspContour* contour = nullptr;
    CContourPoint* first = nullptr;
    CContourPoint* last = nullptr;
    Cspecial_list* pairFirst = nullptr;
    Cspecial_list* pairLast = nullptr;
    int pairKind = 0;
};

// The order of the tests is the order of precedence: contour, outline range, buttons, circles. A
// selected internal contour ends the search even without a range, so buttons selected beside it
// are ignored. Buttons and circles are never mixed; pairKind records which of them was found, and
// AlignSelection filters by it.
AlignSelectionKind FindSelectionKind(Celement* piece)
{
    AlignSelectionKind k;
    k.contour = SelectedInternalContour(*piece);
    if (k.contour)
        return k;
    if (PieceRange(*piece, k.first, k.last))
        return k;
    if (FindExtremeSelectedButtons(piece, k.pairFirst, k.pairLast))
        k.pairKind = SpecialKindButton;
    else if (FindExtremeSelectedCircles(piece, k.pairFirst, k.pairLast))
        k.pairKind = SpecialKindCircle;
    return k;
}

double Direction(const Cpoint_type& a, const Cpoint_type& b) { return std::atan2(b.y - a.y, b.x - a.x); }

// The directions and straightness of a range of points s..e (indexes, forward, wrapping).
template <class PointAt>
void RangeSetup(int n, int s, int e, PointAt at, CAlignSetup& setup)
{
    const double tol = Design().Tolerance;
    const Cpoint_type ps = at(s), pe = at(e);
    setup.angleForward = 0.0;
    // Neighbours closer than the tolerance to the start are stepped over, since the direction to a
    // coinciding point means nothing. The guard ends the search after n steps when all points
    // coincide, and the angle then stays 0.
    for (int i = (s + 1) % n, guard = 0; guard < n; ++guard, i = (i + 1) % n)
        if (!(Distance(ps, at(i)) < tol)) {
            setup.angleForward = Direction(ps, at(i));
            break;
        }
    setup.angleBackward = 0.0;
    // The same search walking backward from the end; adding n before the modulo keeps the index
    // from going negative at 0.
    for (int i = (e - 1 + n) % n, guard = 0; guard < n; ++guard, i = (i - 1 + n) % n)
        if (!(Distance(pe, at(i)) < tol)) {
            setup.angleBackward = Direction(pe, at(i));
            break;
        }
    setup.straight = true;
    // Without a distance between the ends there is no chord to compare with, so the range counts
    // as straight and no straightening angle is offered.
    if (Distance(ps, pe) > tol) {
        const double chord = Direction(ps, pe);
        for (int i = (s + 1) % n, guard = 0; i != e && guard < n; ++guard, i = (i + 1) % n) {
            const Cpoint_type p = at(i);
            if (Distance(ps, p) < tol)
                continue;
            // The remainder brings the difference into -pi to pi, so directions on both sides of
            // the half turn compare as near: 3.14 and -3.14 differ by 6.28, which becomes about
            // -0.003 and passes the limit of 0.01 radians.
            if (std::fabs(std::remainder(Direction(ps, p) - chord, 2.0 * std::numbers::pi)) > 0.01) {
                setup.straight = false;
                break;
            }
        }
        setup.hasStraighten = true;
        setup.straightenAngle = chord;
    }
}

// The projection helper wants two points of the line, so the angle is turned into a second one
// LineLength away from the anchor: for the anchor (10, 20) and angle 0 that is (110, 20).
void Project(CPointPosition& p, const Cpoint_type& anchor, double angle)
{
    double x = p.GetX(), y = p.GetY();
    ProjectPointOnLineThrough(anchor.x, anchor.y, anchor.x + LineLength * std::cos(angle),
                              anchor.y + LineLength * std::sin(angle), &x, &y);
    p.SetX(x);
    p.SetY(y);
}

}  // namespace

int FindExtremeSelectedButtons(Celement* piece, Cspecial_list*& first, Cspecial_list*& last)
{
    return FindExtremes(piece, SpecialKindButton, first, last);
}

int FindExtremeSelectedCircles(Celement* piece, Cspecial_list*& first, Cspecial_list*& last)
{
    return FindExtremes(piece, SpecialKindCircle, first, last);
}

CAlignSetup ComputeAlignSetup(Celement* piece)
{
    CAlignSetup setup;
    if (!piece)
        return setup;
    const AlignSelectionKind k = FindSelectionKind(piece);
    if (k.contour) {
        const Ccont& c = k.contour->Contour();
        const int n = c.GetPointCount();
        // The contour numbers its range from 1 while its points are read from 0. The test below
        // rejects numbers outside the contour, and the setup then keeps its default angles.
        const int s = k.contour->GetRangeStart() - 1, e = k.contour->GetRangeEnd() - 1;
        if (k.contour->GetSelection() == -1 && n > 0 && s >= 0 && s < n && e >= 0 && e < n)
            RangeSetup(
                n, s, e, [&](int i) { return BasePosition(*c.GetPointAt(i)); }, setup);
        // RangeSetup also wraps from a point round to itself; a contour selection that is no real
        // range must not offer straightening.
        setup.hasStraighten = setup.hasStraighten && IsRange(k.contour);
        return setup;
    }
    if (k.first) {
        RangeSetup(
            piece->GetPointCount(), k.first->GetIndex(), k.last->GetIndex(),
            [&](int i) { return BasePosition(*piece->GetPointAt(i)); }, setup);
        return setup;
    }
    if (k.pairFirst) {
        const Cpoint_type a = BasePosition(static_cast<CspSinglePoint*>(k.pairFirst)->Position());
        const Cpoint_type b = BasePosition(static_cast<CspSinglePoint*>(k.pairLast)->Position());
        setup.angleForward = Distance(a, b) < Design().Tolerance ? 0.0 : Direction(a, b);
    }
    // The opposite direction is brought back to at most pi: forward pi/2 gives 3pi/2 and so -pi/2,
    // while forward 0 stays at pi. With no pair selected the two angles are 0 and pi.
    setup.angleBackward = setup.angleForward + std::numbers::pi;
    if (setup.angleBackward > std::numbers::pi)
        setup.angleBackward -= 2.0 * std::numbers::pi;
    return setup;
}

void AlignSelection(double angle, int fromFirst)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    const AlignSelectionKind k = FindSelectionKind(piece);
    piece->Recalc(-1, 0);
    if (k.pairFirst) {
        auto* anchor = static_cast<CspSinglePoint*>(fromFirst ? k.pairFirst : k.pairLast);
        const Cpoint_type p = BasePosition(anchor->Position());
        // All selected elements of the found kind are laid on the line, not just the two extremes;
        // the anchor is skipped and fixes the line.
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s != anchor && s->GetSpecialKind() == k.pairKind && s->GetSelection() != 0)
                if (auto* single = dynamic_cast<CspSinglePoint*>(s))
                    Project(single->Position(), p, angle);
    } else if (k.contour) {
        if (IsRange(k.contour))
            k.contour->AlignRangeOnLine(angle, fromFirst != 0);
    } else if (k.first) {
        CContourPoint* anchor = fromFirst ? k.first : k.last;
        const Cpoint_type p = BasePosition(*anchor);
        // The notch parameters must be stored while the points still stand in their old places;
        // the notches are placed again only after the points have moved and the intermediate
        // points are graded.
        StoreNotchParameters(*piece, nullptr, nullptr);
        // The walk goes once round the outline from the anchor, so it handles a range over the
        // start of the outline as well. Unselected points are passed over and keep their places
        // here.
        for (CContourPoint* q = piece->GetNextPoint(anchor); q && q != anchor; q = piece->GetNextPoint(q))
            if (q->IsSelected())
                Project(*q, p, angle);
        piece->InvalidatePaths();
        GradeIntermediatePoints(*piece, 1);
        PlaceNotchesPerSize(*piece, nullptr, nullptr);
    }
    piece->Recalc(-1, 1);
    Design().DocumentModified = 1;
}

bool AlignOnLineEnabled()
{
    Celement* piece = CurrentEditablePiece();
    if (!piece)
        return false;
    // The tests run in this order on purpose of their results: two outline points are enough, a
    // selected contour then decides alone by its range, and a single selected point rules out
    // buttons and circles.
    if (SelectedPointCount(*piece) >= 2)
        return true;
    CspContour* contour = SelectedInternalContour(*piece);
    if (contour)
        return IsRange(contour);
    if (SelectedPointCount(*piece) > 0)
        return false;
    Cspecial_list *a = nullptr, *b = nullptr;
    return FindExtremeSelectedButtons(piece, a, b) || FindExtremeSelectedCircles(piece, a, b);
}

void RunAlignOnLineCommand()
{
    Celement* piece = CurrentEditablePiece();
    CUndoManager* undo = GetUndoManager();
    if (!piece || !undo)
        return;
    const bool internalRange = IsRange(SelectedInternalContour(*piece));
    // The step is opened and the piece saved before the dialog runs, so each way out from here has
    // to close it: CancelStep when the dialog is not confirmed, EndStep at the end.
    undo->BeginStep(UndoAlignOnLine, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    CAlignDlg dialog(ComputeAlignSetup(piece));
    if (dialog.DoModal() != platform::IDOK) {
        undo->CancelStep();
        return;
    }
    AlignSelection(dialog.Angle(), dialog.FromFirst());
    // Moving a range of an internal contour leaves the outline points alone, so this case skips
    // the automatic seam rebuild.
    if (!internalRange && AutoReseamFlags()) {
        ReseamPiece(piece, -1, 0);
        piece->Recalc(-1, 1);
    }
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
}
