// Scaling pieces, internal elements and stretches.

#include "patrona/commands/ScalePieces.h"

#include <cmath>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/EqualSegmentCompare.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "platform/StateReset.h"

// Resizes geometry by a percentage per axis, where 0 keeps the size and 10 multiplies by 1.1. The
// three piece-set functions pass a filter to ScalePieceSet, which scales each matching piece with
// its cut line and then adjusts the view and the equal segments. The current piece, the selected
// internal elements and the selected stretch have functions of their own, which end by rebuilding
// the piece group and recalculating. Only the last two of these save the piece for undo here; for
// the other scaling functions that is up to the caller.
CScalePercents& ScalePercents()
{
    static CScalePercents percents;
    return percents;
}
VELMORA_STATE_STRUCT(Tools, ScalePercents);

namespace {

CPieceArray& Pieces() { return *Design().PieceArray; }

void ScaleLinkedPieces(Celement& piece, double px, double py, int keepGrading, int seam)
{
    // The walk follows the links until it meets null, so the chain must never lead back to itself.
    for (Celement* linked = piece.GetLinkedPiece(); linked; linked = linked->GetLinkedPiece())
        linked->ScaleXY(px, py, keepGrading, seam);
}

// The set's pieces scaled one by one, with their cut lines, then the view and the
// equal-segment sets brought along.
template <class Take>
void ScalePieceSet(double px, double py, int keepGrading, int seam, bool offBoardPreviews, const Take& take)
{
    CPieceArray& pieces = Pieces();
    const int flags = AutoReseamFlags();
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece || !take(*piece))
            continue;
        piece->ScaleXY(px, py, keepGrading, seam);
        // Only ScaleAllPieces asks for this. It comes after ScaleXY so that the preview is made
        // from the scaled outline.
        if (offBoardPreviews && !piece->IsOnBoard())
            piece->UpdatePreviewPath();
        InvalidatePieceBarCell(i);
        // One of the two branches deals with the cut line: ReseamPiece when automatic re-seaming
        // is on, otherwise the same percentages applied to the linked pieces.
        if (flags)
            ReseamPiece(piece, flags, 0);
        else
            ScaleLinkedPieces(*piece, px, py, keepGrading, seam);
        piece->Recalc(-1, 1);
    }
    ScaleViewForPieces(px, py);
    // A pass of its own, so that equal segments are propagated only after the whole set has been
    // scaled. Pieces of quantity 0 are scaled above but skipped here.
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (Celement* piece = pieces.GetAt(i); piece && piece->GetQuantity() != 0 && take(*piece))
            PropagateEqualSegments(i, 0);
    UpdateDocumentExtents();
    InvalidateBoard();
}

// The points strictly between a and b, following the contour (wrapping).
std::vector<CContourPoint*> Between(Ccont& contour, int a, int b)
{
    std::vector<CContourPoint*> inner;
    const int n = contour.GetPointCount();
    // With n = 6, a = 4 and b = 1 this collects 5 and 0; when b directly follows a the list stays
    // empty. The guard ends the walk after n steps should b never be met.
    for (int i = (a + 1) % n, guard = 0; i != b && guard < n; i = (i + 1) % n, ++guard)
        inner.push_back(contour.GetPointAt(i));
    return inner;
}

void ScaleDeltas(CPointPositionData& data, int count, int skip, double fx, double fy)
{
    // skip names the one size whose deltas stay as they are; -1 matches no size, so all of them
    // are scaled.
    for (int s = 0; s < count; ++s)
        if (s != skip) {
            data.SetDX(s, data.GetDX(s) * fx);
            data.SetDY(s, data.GetDY(s) * fy);
        }
}

}  // namespace

void ScaleAllPieces(double xPercent, double yPercent, int keepGrading, int seam)
{
    ScalePieceSet(xPercent, yPercent, keepGrading, seam, true, [](const Celement&) { return true; });
}

void ScaleSelectedPieces(double xPercent, double yPercent, int keepGrading, int seam)
{
    ScalePieceSet(xPercent, yPercent, keepGrading, seam, false,
                  [](const Celement& p) { return p.IsSelected() != 0; });
}

void ScaleOnBoardPieces(double xPercent, double yPercent, int keepGrading, int seam)
{
    ScalePieceSet(xPercent, yPercent, keepGrading, seam, false,
                  [](const Celement& p) { return p.IsOnBoard() != 0; });
}

void ScaleViewForPieces(double xPercent, double yPercent)
{
    const double fx = 1.0 + xPercent / 100.0, fy = 1.0 + yPercent / 100.0;
    // A box holds x values at 0 and 2 and y values at 1 and 3. Plain multiplication scales it
    // about the world origin, as it does the pieces.
    auto scale = [&](double* box) {
        box[0] *= fx;
        box[2] *= fx;
        box[1] *= fy;
        box[3] *= fy;
    };
    // The entry before the history index is scaled, or entry 0 when the index is 0: index 3 scales
    // entry 2. Other entries keep their values.
    scale(ZoomState().ZoomHistory[ZoomState().ZoomHistoryIndex > 0 ? ZoomState().ZoomHistoryIndex - 1 : 0]);
    scale(BoardViewState().BoardWorldWindow);
    scale(BoardState().DocumentExtents);
    ApplyViewWindow();
}

void ScaleCurrentPiece(double xPercent, double yPercent, int keepGrading, int seam)
{
    Celement* piece = GetCurrentPiece();
    // A piece without points must leave here, because point 0 is read below without a test.
    if (!piece || piece->GetPointCount() == 0)
        return;
    const int index = GetCurrentPieceIndex();
    piece->Recalc(-1, 0);
    double x0 = 0.0, y0 = 0.0;
    // The position before scaling is kept so that the piece can be moved back: if the point goes
    // from (10, 20) to (11, 22), the later move is (-1, -2).
    piece->GetPointAt(0)->GetXYAtSize(0, &x0, &y0);
    piece->ScaleXY(xPercent, yPercent, keepGrading, seam);
    InvalidatePieceBarCell(index);
    const int flags = AutoReseamFlags();
    if (flags == 0) {
        ScaleLinkedPieces(*piece, xPercent, yPercent, keepGrading, seam);
    } else {
        // With re-seaming on, the linked pieces are scaled only if the notch flag is set without
        // the rebuild flag, and this happens before ReseamPiece runs.
        if (!(flags & AutoReseamRebuild) && (flags & AutoReseamNotches))
            ScaleLinkedPieces(*piece, xPercent, yPercent, keepGrading, seam);
        ReseamPiece(piece, flags, 0);
    }
    double x1 = 0.0, y1 = 0.0;
    // Read after both the scaling and the re-seaming, so the move makes up for the whole shift of
    // the point.
    piece->GetPointAt(0)->GetXYAtSize(0, &x1, &y1);
    piece->Move(x0 - x1, y0 - y1, 1);
    NoteDesignChanged(kDesignGradedNestChanged);
    RebuildPieceGroup(index, 0);
    piece->Recalc(-1, 1);
}

int ScaleSelectedInternals(double xPercent, double yPercent, int keepGrading)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    const int index = GetCurrentPieceIndex();
    GetUndoManager()->SavePiece(index, 0);
    piece->Recalc(-1, 0);
    const double fx = 1.0 + xPercent / 100.0, fy = 1.0 + yPercent / 100.0;
    int scaled = 0;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        // The two dimension kinds are neither scaled nor counted, so a selection of dimensions
        // alone returns 0.
        if (s->GetSelection() == 0 || s->GetSpecialKind() == SpecialKindFixedDim ||
            s->GetSpecialKind() == SpecialKindBlockDim)
            continue;
        auto* contour = dynamic_cast<CspContour*>(s);
        // Notch parameters are stored from the old shape, and PlaceNotchesPerSize sets the notches
        // on the new one. The geometry change has to stay between these two calls.
        if (contour)
            StoreNotchParameters(contour->Contour(), nullptr, nullptr);
        s->ScaleBy(fx, fy, keepGrading);
        if (contour)
            PlaceNotchesPerSize(contour->Contour(), nullptr, nullptr);
        ++scaled;
    }
    Design().DocumentModified = 1;
    RebuildPieceGroup(index, 0);
    piece->Recalc(-1, 1);
    return scaled;
}

int ScaleSelectedStretch(double xPercent, double yPercent, int withGrading)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    Ccont* contour = nullptr;
    int a = -1, b = -1;
    // A selected internal element decides alone: if it offers no usable range the result is 0,
    // even when the outline has marked points.
    if (Cspecial_list* selected = FindCurrentSelectedSpecial(0)) {
        auto* inner = dynamic_cast<CspContour*>(selected);
        int first = 0, last = 0;
        if (!inner || inner->GetSelection() == 0 || !SelectedContourRange(*inner, first, last))
            return 0;
        contour = &inner->Contour();
        // The range counts from 1: 2 to 6 becomes indices 1 and 5, and the points at 2, 3 and 4
        // are scaled.
        a = first - 1;
        b = last - 1;
    } else {
        const CContourPoint* start = piece->GetMarkedPointA();
        const CContourPoint* end = piece->GetMarkedPointB();
        if (!start || !end)
            return 0;
        contour = piece;
        a = start->GetIndex();
        b = end->GetIndex();
    }
    // Nothing has been saved or marked as modified up to here, so a refused selection leaves no
    // trace.
    if (a < 0 || b < 0 || a == b)
        return 0;
    CDesignContext& d = Design();
    d.DocumentModified = 1;
    GetUndoManager()->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0);
    StoreNotchParameters(*contour, nullptr, nullptr);
    const CContourPoint* pa = contour->GetPointAt(a);
    const CContourPoint* pb = contour->GetPointAt(b);
    const double fx = 1.0 + xPercent / 100.0, fy = 1.0 + yPercent / 100.0;
    // The two ends are not in this list, so the chord stays fixed while the points between them
    // move, and their order does not affect the result.
    for (CContourPoint* p : Between(*contour, a, b)) {
        double x = 0.0, y = 0.0;
        ScaleSegmentPoint(p->GetX(), p->GetY(), pa->GetX(), pa->GetY(), pb->GetX(), pb->GetY(), fx, fy, x, y);
        p->SetX(x);
        p->SetY(y);
        if (withGrading) {
            // The base size is skipped because its position has just been set directly; the second
            // set has no size to leave out.
            ScaleDeltas(*p, d.SizeCount, d.BaseSizeIndex, fx, fy);
            ScaleDeltas(p->GetSecondSetData(), d.SecondSetSizeCount, -1, fx, fy);
        }
    }
    contour->InvalidatePaths();
    PlaceNotchesPerSize(*contour, nullptr, nullptr);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 1);
    return 1;
}

void ScaleSegmentPoint(double px, double py, double ax, double ay, double bx, double by, double fx, double fy,
                       double& outX, double& outY)
{
    // The middle between the ends serves as the centre when they are closer than 0.001, where
    // dividing by len2 would give a useless or undefined result.
    double cx = (ax + bx) / 2.0, cy = (ay + by) / 2.0;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    if (std::sqrt(len2) >= 0.001) {
        // The centre is the foot of the point on the chord's line; t is not limited to 0..1. With
        // a (0, 0), b (10, 0) and the point (4, 3), t is 0.4 and the foot (4, 0), so fy = 2 gives
        // (4, 6) and fx has no effect.
        const double t = ((px - ax) * dx + (py - ay) * dy) / len2;
        cx = ax + t * dx;
        cy = ay + t * dy;
    }
    outX = cx + (px - cx) * fx;
    outY = cy + (py - cy) * fy;
}
