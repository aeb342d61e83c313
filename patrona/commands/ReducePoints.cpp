// Point reduction over pieces, internal contours and selected ranges.

#include "patrona/commands/ReducePoints.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/EqualSegmentCompare.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"

// Thins out contour points by curve fitting, or deletes short internal contours, over a chosen
// scope. ReducePointsInScope is the entry: it first lifts the shared settings to their lower
// limits, then sends the contour and range scopes to ReduceInternals and the piece scopes to
// ReducePieceSet. Both paths save a piece for undo before touching it and read their tolerances
// from the one static settings object, so the clamping has to come first. The two range predicates
// tell whether a selection qualifies for reduction.
CReduceSettings& ReduceSettings()
{
    static CReduceSettings state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, ReduceSettings);

namespace {

bool InScope(const Celement& piece, int index, int scope)
{
    // The index matters only to the current-piece scope; the others ask the piece itself. The two
    // internal scopes fall to default and match no piece.
    switch (scope) {
    case ReduceAllPieces: return true;
    case ReduceOnBoard: return piece.IsOnBoard() != 0;
    case ReduceListSelected: return piece.IsSelected() != 0;
    case ReduceCurrentPiece: return index == GetCurrentPieceIndex();
    default: return false;
    }
}

// The first internal contour with a selection, when that selection is a range.
CspContour* RangeSelectedContour(Celement& piece)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSelection() == 0)
            continue;
        // A selected element of another kind is passed over and does not end the search.
        auto* contour = dynamic_cast<CspContour*>(s);
        if (!contour)
            continue;
        // Only -1 marks a range. A contour with another nonzero selection ends the search with
        // null, so a range on a later contour is not reached.
        return contour->GetSelection() == -1 ? contour : nullptr;
    }
    return nullptr;
}

bool CornerAt(const CspContour& contour, int oneBased)
{
    // Range ends are numbered from 1 while GetPointAt counts from 0: with 5 points, 5 reads index
    // 4, and 0 or 6 is refused before the point is accessed.
    return oneBased >= 1 && oneBased <= contour.GetPointCount() &&
           !contour.Contour().GetPointAt(oneBased - 1)->IsCurve();
}

// One piece reduced over its whole outline, or cleared of its short internal contours.
bool ReduceWholePiece(Celement& piece, int mayRemoveGradePoints, int deleteShort, int reseamFlags)
{
    if (deleteShort) {
        // Returning here skips the re-seam, the recalculation and the modified mark, so a piece
        // without short contours stays as it was. The smoothing branch has no such test and always
        // counts as a change.
        if (!RemoveShortInternalContours(piece, ReduceSettings().ReduceMinimalLine))
            return false;
    } else {
        piece.SmoothRange(ReduceSettings().ReduceTolerance, mayRemoveGradePoints,
                          ReduceSettings().ReduceMinimalLine, nullptr, nullptr);
    }
    if (reseamFlags)
        ReseamPiece(&piece, reseamFlags, 0);
    piece.Recalc(-1, 1);
    Design().DocumentModified = 1;
    return true;
}

bool ReducePieceSet(int scope, int mayRemoveGradePoints, int deleteShort)
{
    CPieceArray& pieces = *Design().PieceArray;
    CUndoManager& undo = *GetUndoManager();
    // Each piece is re-seamed once after its reduction, not on every step of it.
    const int reseam = AutoReseamFlags();
    // The flags are read before re-seaming is suspended. A return added between here and
    // ResumeAutoReseam would skip the resume.
    SuspendAutoReseam();
    bool changed = false;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece || piece->IsTemplate() || !InScope(*piece, i, scope))
            continue;
        undo.SavePiece(i, 0);
        // The call stands left of the || so that it runs for each piece taken; with changed first,
        // the reduction would stop after the first success.
        changed = ReduceWholePiece(*piece, mayRemoveGradePoints, deleteShort, reseam) || changed;
    }
    ResumeAutoReseam();
    if (scope == ReduceCurrentPiece) {
        if (changed)
            RebuildPieceGroup(GetCurrentPieceIndex(), 0);
        return changed;
    }
    // A second pass, so that equal segments are propagated only when the whole scope has its
    // reduced outlines. Pieces of quantity 0 were reduced above but are skipped here.
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (Celement* piece = pieces.GetAt(i);
            piece && !piece->IsTemplate() && piece->GetQuantity() != 0 && InScope(*piece, i, scope))
            PropagateEqualSegments(i, 0);
    return changed;
}

bool ReduceInternals(int scope, int mayRemoveGradePoints)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return false;
    const int index = GetCurrentPieceIndex();
    GetUndoManager()->SavePiece(index, 0);
    bool reduced = false;
    if (scope == ReduceInternalContours) {
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* contour = dynamic_cast<CspContour*>(s)) {
                // -1 for both ends stands where the range branch passes point indices; the
                // contour's own selection is not looked at.
                contour->SmoothRange(ReduceSettings().ReduceTolerance, mayRemoveGradePoints != 0,
                                     ReduceSettings().ReduceMinimalLine, -1, -1);
                reduced = true;
            }
    } else if (CspContour* contour = RangeSelectedContour(*piece)) {
        // Range numbers start at 1 and are passed as indices, so a range from 3 to 7 goes in as 2
        // and 6.
        contour->SmoothRange(ReduceSettings().ReduceTolerance, mayRemoveGradePoints != 0,
                             ReduceSettings().ReduceMinimalLine, contour->GetRangeStart() - 1,
                             contour->GetRangeEnd() - 1);
        reduced = true;
    } else if (PieceRangeUsable(*piece)) {
        // Reached only when no internal contour supplies the range: an internal range takes
        // precedence over the marked points of the outline.
        piece->SmoothRange(ReduceSettings().ReduceTolerance, mayRemoveGradePoints,
                           ReduceSettings().ReduceMinimalLine, piece->GetMarkedPointA(),
                           piece->GetMarkedPointB());
        reduced = true;
    }
    if (!reduced)
        return false;
    RebuildPieceGroup(index, 0);
    piece->Recalc(-1, 1);
    Design().DocumentModified = 1;
    return true;
}

}  // namespace

bool PieceRangeUsable(const Celement& piece)
{
    const CContourPoint* a = piece.GetMarkedPointA();
    const CContourPoint* b = piece.GetMarkedPointB();
    return a && b && a != b && !a->IsCurve() && !b->IsCurve();
}

bool InternalRangeUsable(Celement& piece)
{
    const CspContour* contour = RangeSelectedContour(piece);
    return contour && CornerAt(*contour, contour->GetRangeStart()) &&
           CornerAt(*contour, contour->GetRangeEnd());
}

bool RemoveShortInternalContours(Celement& piece, double minimalLength)
{
    const CDesignContext& d = Design();
    // ReducePointsInScope has already raised its setting to this tolerance, so the test matters to
    // callers that pass a length of their own.
    if (minimalLength < d.Tolerance)
        return false;
    bool deleted = false;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s;) {
        auto* contour = dynamic_cast<CspContour*>(s);
        if (!contour) {
            s = s->GetNextSpecial();
            continue;
        }
        const Ccont& points = contour->Contour();
        const int n = points.GetPointCount();
        double length = 0.0;
        // A closed contour has one more segment, from the last point back to the first: 4 points
        // give 4 segments closed and 3 open.
        const int segments = contour->IsClosed() ? n : n - 1;
        // Adding stops once the minimum is reached, so length is the full length only for short
        // contours. The n >= 2 test also keeps the % n below from dividing by zero.
        for (int i = 0; n >= 2 && i < segments && length < minimalLength; ++i) {
            const CContourPoint* p = points.GetPointAt(i);
            const CContourPoint* q = points.GetPointAt((i + 1) % n);
            length += std::hypot(q->GetX() - p->GetX(), q->GetY() - p->GetY());
        }
        if (n >= 2 && length >= minimalLength) {
            s = s->GetNextSpecial();
            continue;
        }
        s->Invalidate();
        // The walk goes on from what DeleteSpecial returns, because s must not be used after its
        // deletion; for the same reason Invalidate comes first.
        s = piece.DeleteSpecial(s, 0);
        deleted = true;
    }
    return deleted;
}

bool ReducePointsInScope(int scope, int mayRemoveGradePoints, int deleteShort)
{
    const double tol = Design().Tolerance;
    // The raised values are written back and stay for the next run. With a design tolerance of
    // 0.05 the minimal line becomes at least 0.05 and the fitting tolerance at least 0.001.
    ReduceSettings().ReduceMinimalLine = std::max(ReduceSettings().ReduceMinimalLine, tol);
    ReduceSettings().ReduceTolerance = std::max(ReduceSettings().ReduceTolerance, tol / 50.0);
    if (scope == ReduceInternalContours || scope == ReduceSelectedRange)
        return deleteShort ? false : ReduceInternals(scope, mayRemoveGradePoints);
    return ReducePieceSet(scope, mayRemoveGradePoints, deleteShort);
}
