// Turning a piece and finding the direction of a selection.

#include "patrona/commands/RotatePiece.h"

#include <cmath>
#include <numbers>

#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/Walking.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/piece/PlacementGroups.h"

namespace {

// Rotates a piece, or parts of it, about the middle of its extents, and derives an angle from what
// is selected. RotatePieceByDegrees wraps RotatePiece with the undo record, the rule-link flag and
// the group rebuild. RotatePiece computes one centre and turns both the piece and its linked piece
// about it, which keeps the two in register. Both functions refuse a too small angle before doing
// anything else, so a refused turn leaves no undo record. GetSelectionDirection changes no
// geometry and reports the first selection it finds in a fixed order.
Cpoint_type Turn(double angle, double cx, double cy, double x, double y)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // A quarter turn about the origin (c = 0, s = 1) takes (1, 0) to (0, 1).
    return {cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c};
}

void TurnLabel(Celement& piece, double angle, double cx, double cy)
{
    double label[4];
    std::copy(piece.GetExtraValues(), piece.GetExtraValues() + 4, label);
    // Slot 0 is only tested: at 0.001 or less the values stay untouched. Slots 1 and 2 turn as a
    // position, and slot 3 has the angle added.
    if (label[0] <= 0.001)
        return;
    const Cpoint_type c = Turn(angle, cx, cy, label[1], label[2]);
    label[1] = c.x;
    label[2] = c.y;
    label[3] += angle;
    piece.SetExtraValues(label);
}

void TurnGrainLine(Celement& piece, double angle, double cx, double cy)
{
    CDoubleLine g = piece.GetGrainLine();
    // Both ends are turned from the unchanged copy before the line is set back.
    const Cpoint_type a = Turn(angle, cx, cy, g.x1, g.y1), b = Turn(angle, cx, cy, g.x2, g.y2);
    piece.SetGrainLine({a.x, a.y, b.x, b.y});
}

// One piece of the pair (the piece or its cut-line piece), about the given centre.
void TurnOne(Celement& piece, double angle, int kind, double cx, double cy)
{
    if (kind == RotateWholePiece) {
        // The contour at every size with grading angles, notches, axes and darts, the
        // label, the internal elements and the grain line; the cut-line piece comes along
        // about the same centre.
        piece.Rotate(angle, cx, cy, nullptr, nullptr, -1, 1, 0);
    } else if (kind == RotateAgainstBaseLine) {
        // The base line may be missing; the label and the grain line turn regardless.
        if (Cspecial_list* base = piece.FindBaseLine())
            base->Rotate(angle, cx, cy, -1, 0, 0, 0);
        TurnLabel(piece, angle, cx, cy);
        TurnGrainLine(piece, angle, cx, cy);
    } else {
        // Base lines are left out even when selected; RotateAgainstBaseLine is the kind that turns
        // one without the outline.
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSelection() != 0 && !dynamic_cast<CspBaseLine*>(s))
                s->Rotate(angle, cx, cy, -1, 0, 0, 0);
    }
    if (kind != RotateSelectedInternals)
        GradeIntermediatePoints(piece, 1);
    piece.InvalidatePaths();
}

// The outline refuses turns below a thousandth of a radian (Celement::Rotate); the base
// line, label and grain line must not turn without it.
bool TurnsAtAll(double angle) { return std::fabs(angle) >= 0.001; }

Cpoint_type FirstPointOf(const Celement& piece)
{
    const CContourPoint* p = piece.GetFirstPoint();
    return p ? Cpoint_type(p->GetX(), p->GetY()) : Cpoint_type();
}

bool Direction(double x1, double y1, double x2, double y2, double& angle)
{
    // Ends closer than 0.001 give no dependable direction, and angle then keeps the caller's
    // value. From (0, 0) to (0, 2) the result is pi/2; results lie between -pi and pi.
    if (std::hypot(x2 - x1, y2 - y1) < 0.001)
        return false;
    angle = std::atan2(y2 - y1, x2 - x1);
    return true;
}

bool ContourDirection(CspContour& contour, double& angle)
{
    const int n = contour.GetPointCount();
    if (n < 2)
        return false;
    // Without a range the direction runs from the first point to the last: 5 points give indices 0
    // and 4. A negative selection narrows this through SelectedContourRange, and its failure means
    // there is no direction.
    int first = 1, last = n;
    if (contour.GetSelection() < 0 && !SelectedContourRange(contour, first, last))
        return false;
    double x1, y1, x2, y2;
    contour.GetPointBaseXY(first - 1, &x1, &y1);
    contour.GetPointBaseXY(last - 1, &x2, &y2);
    return Direction(x1, y1, x2, y2, angle);
}

}  // namespace

int RotatePiece(Celement* piece, double angle, int kind, int quiet)
{
    if (!piece || !TurnsAtAll(angle))
        return 0;
    CDesignContext& d = Design();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece->GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    // The centre is taken before anything turns, since the extents change with the turn. Computing
    // another one for the linked piece would shift it against this one.
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    const Cpoint_type first0 = FirstPointOf(*piece);
    if (!quiet)
        piece->Recalc(-1, 0);
    TurnOne(*piece, angle, kind, cx, cy);
    if (Celement* linked = piece->GetLinkedPiece()) {
        // The whole-piece turn in TurnOne has already taken the linked piece along, so calling
        // TurnOne here would turn it twice; only its grading is left to do.
        if (kind == RotateWholePiece)
            GradeIntermediatePoints(*linked, 1);
        else
            TurnOne(*linked, angle, kind, cx, cy);
        if (!quiet)
            linked->Recalc(-1, 1);
    }
    if (quiet)
        return 1;
    piece->Recalc(-1, 1);
    // A piece that is not in the array gets -1 and goes without the bar update and the snapping.
    const int index = d.PieceArray ? d.PieceArray->IndexOf(piece) : -1;
    if (kind != RotateSelectedInternals)
        EndWalkPairingOnTurn(*piece);
    if (kind != RotateAgainstBaseLine && index >= 0)
        InvalidatePieceBarCell(index);
    // On the skewed snap grid the piece lands on the grid; the hidden members of its
    // placement group follow its first point.
    const bool nested = (CallHook(GradingCommandHooks().GetDisplayModeFlags, 0) & 3) == 3;
    // nested needs both low bits of the display flags: 3 and 7 set it, 1 and 2 do not. When it is
    // set, the snapping is left out.
    if (kind != RotateSelectedInternals && !nested && index >= 0 && IsSnapGridActive()) {
        SnapPieceToGrid(index);
        // The difference is taken after the snap, so it holds the first point's movement from the
        // turn and from the grid together.
        MoveHiddenGroupMembers(*piece, FirstPointOf(*piece) - first0, kind == RotateAgainstBaseLine);
    }
    return 1;
}

int RotatePieceByDegrees(double degrees, int kind, int pieceIndex)
{
    CDesignContext& d = Design();
    if (pieceIndex < 0)
        pieceIndex = d.CurrentPieceIndex;
    Celement* piece = d.PieceArray ? d.PieceArray->GetAt(pieceIndex) : nullptr;
    // 90 degrees gives about 1.571. 0.05 degrees gives about 0.00087, which is below the limit, so
    // the function returns before anything is recorded.
    const double angle = degrees * std::numbers::pi / 180.0;
    if (!piece || !TurnsAtAll(angle))
        return 0;
    if (CUndoManager* undo = GetUndoManager())
        undo->SavePiece(pieceIndex, 0);
    const int keep = KeepRuleLinks();
    // The flag is shared, so its former value is put back after the turn; a return added in
    // between would leave it at 1.
    KeepRuleLinks() = 1;
    RotatePiece(piece, angle, kind, 0);
    KeepRuleLinks() = keep;
    if (kind != RotateWholePiece)
        RebuildPieceGroup(pieceIndex, 0);
    d.DocumentModified = 1;
    return 1;
}

int GetSelectionDirection(double& angle)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    const int base = Design().BaseSizeIndex;
    // Once a first marked point exists, the outline's answer is final: a missing or identical
    // second point gives 0 without a look at notches or internal elements.
    if (const CContourPoint* a = piece->GetMarkedPointA()) {
        const CContourPoint* b = piece->GetMarkedPointB();
        return b && b != a && Direction(a->GetX(), a->GetY(), b->GetX(), b->GetY(), angle) ? 1 : 0;
    }
    // The first selected object in contour order decides. At one point the attached objects are
    // asked before the notches.
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (!o->IsSelected())
                continue;
            // An axis is measured from its contour point to its end point; other attached objects
            // report their two ends at the base size.
            if (auto* axis = dynamic_cast<Caxe*>(o)) {
                const CContourPoint* end = axis->GetEndPoint(*p, *piece);
                return end && Direction(p->GetX(), p->GetY(), end->GetX(), end->GetY(), angle) ? 1 : 0;
            }
            double x1, y1, x2, y2;
            return o->GetEndPositions(base, x1, y1, x2, y2, *piece, *p) && Direction(x1, y1, x2, y2, angle)
                       ? 1
                       : 0;
        }
        for (Cnotch* notch : p->GetNotches())
            if (notch->Selected) {
                const CNotchShape& s = *notch->GetFirstSetShape();
                return Direction(s.BaseX.GetAt(base), s.BaseY.GetAt(base), s.EndX.GetAt(base),
                                 s.EndY.GetAt(base), angle)
                           ? 1
                           : 0;
            }
    }
    // A selected element that is neither a base line nor a contour is passed over, and the search
    // goes on.
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSelection() == 0)
            continue;
        if (auto* line = dynamic_cast<CspBaseLine*>(s)) {
            const Cpoint_type a = line->EndAt(1, base), b = line->EndAt(2, base);
            return Direction(a.x, a.y, b.x, b.y, angle) ? 1 : 0;
        }
        if (auto* contour = dynamic_cast<CspContour*>(s))
            return ContourDirection(*contour, angle) ? 1 : 0;
    }
    return 0;
}
