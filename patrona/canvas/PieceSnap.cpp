/*
 * Turns a point on the board into the piece it means or into a snapped position. Pixel distances
 * go through the view transform to become world tolerances, so one mouse distance spans less of
 * the design when the view is zoomed in. SnapClickPoint chains the three snaps: piece points
 * through Celement::PickAt, then curve crossings, then contours, and stops at the first success.
 * The searches keep a best distance that starts at the tolerance and replace the caller's
 * coordinates when something nearer was found. The current piece index, the design and the snap
 * settings are shared state, which ActivatePiece and LimitIntersectionSnapping change for later
 * calls.
 */
#include "patrona/canvas/PieceSnap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "platform/ui.h"
#include "patrona/internals/ArcSpecial.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/PlaneGeometry.h"
#include "misc/Point.h"
#include "platform/StateReset.h"

CPieceSnapSettings& PieceSnapSettings()
{
    // Built on the first call and handed out by reference, so a write through one caller's
    // reference is seen by the next snap.
    static CPieceSnapSettings state;
    return state;
}

namespace {

// Null without a piece array; callers test the result before they use the piece.
Celement* CurrentPiece()
{
    CPieceArray* array = Design().PieceArray.get();
    return array ? array->GetAt(GetCurrentPieceIndex()) : nullptr;
}

// Contour picking and snapping work on this one size, whereas HitTestPieceSizes goes through the
// enabled sizes.
CContourPath* BasePath(Celement& piece) { return piece.GetSizePath(Design().BaseSizeIndex); }

// The piece's world bounds joined with its base-size path's own: the stored bounds wait
// for the next recalculation, the path's follow every edit.
void PieceBox(Celement& piece, double& x0, double& y0, double& x1, double& y1)
{
    piece.GetWorldBounds(x0, y0, x1, y1);
    CContourPath* path = BasePath(piece);
    // Without path points there is nothing to join, and the stored bounds stand as they are.
    if (!path || path->GetCount() <= 0)
        return;
    double px0, py0, px1, py1;
    path->GetBounds(px0, py0, px1, py1);
    // An inverted or single-point stored box counts as not yet computed and is replaced, not
    // joined. With stored bounds of 0, 0, 0, 0 and a path from 50 to 80 along x, joining would
    // stretch the box to 0..80 and let in points far from the piece; replacing gives 50..80. A box
    // that is flat on one axis alone is still joined.
    if (x1 < x0 || y1 < y0 || (x0 == x1 && y0 == y1)) {
        x0 = px0, y0 = py0, x1 = px1, y1 = py1;
        return;
    }
    x0 = std::fmin(x0, px0), y0 = std::fmin(y0, py0), x1 = std::fmax(x1, px1), y1 = std::fmax(y1, py1);
}

// A curve the intersection snap pairs: its path pieces (owned) and the piece it belongs to.
struct SnapCurve {
    // Copying the struct copies the pointer alone, so exactly one copy may pass the list to
    // FreePathPieceList. Null stands for a curve that has nothing to cross.
    CPathPieceNode* pieces = nullptr;
    int piece = -1;
    // Set for the current piece's contour when the caller skips it; read while the candidate
    // curves are paired.
    int isCurrentContour = 0;
    int isAxis = 0;
    int isElement = 0;
};

}  // namespace

void ResetPieceSnap() { PieceSnapSettings() = {}; }
VELMORA_STATE_RESET(Drawing, ResetPieceSnap);

// Clamps what the hook returns: 0 becomes 1 and 250 becomes 100. The lower limit matters in
// SnapDevicePointToPiece, which refuses offsets of this size or more: a radius of 0 would refuse
// even an exact hit.
int SnapPixels()
{
    const int pixels = CallHook(ModelHooks().PickMarginPixels, 5);
    return pixels < 1 ? 1 : pixels > 100 ? 100 : pixels;
}

double SnapTolerance()
{
    const int p = SnapPixels();
    // Subtracting the transform of pixel 0 removes the view's scroll offset and leaves a length;
    // hypot also drops the sign of an axis that runs the other way. At 0.2 units a pixel, 5 pixels
    // give 1 by 1 and a tolerance of about 1.41.
    return std::hypot(
        BoardViewState().ViewTransform.DeviceToWorldX(p) - BoardViewState().ViewTransform.DeviceToWorldX(0),
        BoardViewState().ViewTransform.DeviceToWorldY(p) - BoardViewState().ViewTransform.DeviceToWorldY(0));
}

double PixelsAlongX(int pixels)
{
    // The absolute value keeps the length positive should device and world x run in opposite
    // directions.
    return std::fabs(BoardViewState().ViewTransform.DeviceToWorldX(pixels) -
                     BoardViewState().ViewTransform.DeviceToWorldX(0));
}

// The edges of the widened box count as near: with a margin of 2, a box from 10 to 50 accepts 8
// and 52. This is a cheap rejection before curve work and says nothing about the distance to the
// contour.
int IsNearPieceBounds(double x, double y, Celement& piece, double margin)
{
    double x0, y0, x1, y1;
    PieceBox(piece, x0, y0, x1, y1);
    return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
}

double DistanceToPieceContour(double x, double y, Celement& piece)
{
    CContourPath* path = BasePath(piece);
    // A piece without a base-size path gets a huge distance, so it loses every comparison with a
    // real one.
    return path ? path->NearestPoint(x, y) : 1e300;
}

int HitTestPieceSizes(double x, double y, Celement& piece, double radius, double chordStep)
{
    const CDesignContext& d = Design();
    // Neither length may fall below the design's tolerance, which could otherwise happen at high
    // zoom, where a few pixels cover very little of the design.
    radius = std::fmax(radius, d.Tolerance);
    chordStep = std::fmax(chordStep, d.Tolerance);
    if (!IsNearPieceBounds(x, y, piece, radius))
        return 0;
    for (int s = 0; s < d.SizeCount; ++s) {
        if (!d.SizeTable[s].IsEnabled())
            continue;
        CContourPath* path = piece.GetSizePath(s);
        // The first enabled size that reports a hit decides the answer; later sizes are not asked.
        if (const int hit = path ? path->ContainsPoint(x, y, chordStep, radius) : 0)
            return hit;
    }
    return 0;
}

int HitTestContour(double x, double y, Celement& piece)
{
    // The chord step is 20 pixels long in world units, so the curve is followed more finely as the
    // view zooms in.
    CContourPath* path = BasePath(piece);
    return path ? path->ContainsPoint(x, y, PixelsAlongX(20), -1) : 0;
}

int FindPieceAtWorldPoint(double x, double y, int withoutTemplate)
{
    CPieceArray* array = Design().PieceArray.get();
    Celement* current = CurrentPiece();
    if (!array || !current)
        return -1;
    const int currentIndex = GetCurrentPieceIndex();
    const double r1 = PixelsAlongX(SnapPixels()), r2 = PixelsAlongX(20);
    // In this mode no other piece can be returned: the answer is the current index or -1. A
    // template is refused only when the caller asks for pieces without it.
    if (ToolDispatchState().CurrentPieceOnly) {
        const bool allowed = current->IsOnBoard() && (!current->IsTemplate() || !withoutTemplate);
        return allowed && HitTestPieceSizes(x, y, *current, r1, r2) ? currentIndex : -1;
    }
    const int hit = HitTestPieceSizes(x, y, *current, r1, r2);
    if (hit == 2)
        return currentIndex;
    int candidate = -1;
    double best = 999999.0;
    // Inside the current piece but off its contours. If its base contour is within r1 the piece
    // keeps the click; otherwise it stays the candidate, and another piece must bring its contour
    // nearer than r1 to take over. With r1 at 2 and the current contour 30 away, a small piece
    // lying on top wins at 1.5 but not at 3.
    if (hit == 1) {
        if (DistanceToPieceContour(x, y, *current) < r1)
            return currentIndex;
        candidate = currentIndex;
        best = r1;
    }
    const int count = array->GetCount(withoutTemplate);
    for (int i = 0; i < count; ++i) {
        Celement* piece = array->GetAt(i);
        // The current piece comes round again here. After a hit of 1 that changes nothing, since
        // its distance is at least r1 and so cannot beat best.
        if (!piece || !piece->IsOnBoard() || !IsNearPieceBounds(x, y, *piece, r1))
            continue;
        const double d = DistanceToPieceContour(x, y, *piece);
        // Without a candidate, the first piece whose widened bounds hold the point is taken
        // whatever its contour distance; from then on a piece has to be strictly nearer.
        if (candidate < 0 || d < best) {
            candidate = i;
            best = d;
        }
    }
    return candidate;
}

int SnapToPiecePoint(double x, double y, Cpoint_type* position, int flags, int* size, int mode)
{
    CPieceArray* array = Design().PieceArray.get();
    Celement* current = CurrentPiece();
    if (!array || !current)
        return 0;
    int sizeOut = 0;
    // PickAt needs a size to write to, so a null argument is replaced by a local that is dropped
    // on return.
    int& sizeRef = size ? *size : sizeOut;
    const double t = SnapTolerance();
    double x0, y0, x1, y1;
    PieceBox(*current, x0, y0, x1, y1);
    // The current piece is asked first, and its hit ends the search even if a point of another
    // piece lies closer.
    if (x > x0 - t && x < x1 + t && y > y0 - t && y < y1 + t &&
        current->PickAt(x, y, position, flags, sizeRef, mode))
        return 1;
    // The others follow in array order and the first hit wins; distances between pieces are not
    // compared.
    for (int i = 0; i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (!piece || piece == current || !piece->IsOnBoard() || !IsNearPieceBounds(x, y, *piece, t))
            continue;
        if (piece->PickAt(x, y, position, flags, sizeRef, mode))
            return 1;
    }
    return 0;
}

int SnapDevicePointToPiece(int& x, int& y, Celement& piece, int flags, double* worldX, double* worldY,
                           int mode)
{
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    // Starts at the clicked point, so the world outputs hold a defined position even if PickAt
    // finds nothing.
    Cpoint_type position(wx, wy);
    int size = 0;
    const int hit = piece.PickAt(wx, wy, &position, flags, size, mode);
    // Written before the hit is tested: the caller gets world values on a return of 0 too, while x
    // and y change on success alone.
    if (worldX)
        *worldX = position.x;
    if (worldY)
        *worldY = position.y;
    if (!hit)
        return 0;
    const int sx = BoardViewState().ViewTransform.WorldToDeviceX(position.x),
              sy = BoardViewState().ViewTransform.WorldToDeviceY(position.y);
    const int pixels = SnapPixels();
    // PickAt works in world units, so its result is measured again in pixels, on each axis
    // separately. With a radius of 5, an offset of 4 and 4 passes although its diagonal is about
    // 5.7, and an offset of 5 and 0 is refused.
    if (std::abs(x - sx) >= pixels || std::abs(y - sy) >= pixels)
        return 0;
    x = sx;
    y = sy;
    return 1;
}

int SnapToContourLines(double& x, double& y, double tolerance, int* pieceIndex, int* segment,
                       Cspecial_list** element, int onlyThisElement, int skip, int includeCurrent)
{
    CPieceArray* array = Design().PieceArray.get();
    if (!pieceIndex || !array)
        return 0;
    // An index past the end, such as one kept from a larger design, is treated as -1 and searches
    // the whole array.
    if (*pieceIndex >= array->GetSize())
        *pieceIndex = -1;
    const int first = *pieceIndex < 0 ? 0 : *pieceIndex;
    const int last = *pieceIndex < 0 ? array->GetSize() - 1 : *pieceIndex;
    const int current = GetCurrentPieceIndex();
    // One best distance runs through the three searches below, and the comparisons are strict. At
    // equal distance a contour therefore beats an internal element, and an element beats an axis.
    double best = tolerance, bestX = 0, bestY = 0;
    int winner = -1, winnerSegment = -1;
    Cspecial_list* winnerElement = nullptr;
    if (!onlyThisElement)
        for (int i = first; i <= last; ++i) {
            Celement* piece = array->GetAt(i);
            if (!piece || !piece->IsOnBoard() || !IsNearPieceBounds(x, y, *piece, tolerance))
                continue;
            // Leaves out the current piece's own contour when the caller asks to skip;
            // includeCurrent overrides that.
            if (i == current && skip && !includeCurrent)
                continue;
            CContourPath* path = BasePath(*piece);
            int seg = -1;
            double fx = x, fy = y;
            const double d = path ? path->NearestPoint(x, y, &seg, &fx, &fy) : 1e300;
            if (d < best) {
                best = d, bestX = fx, bestY = fy, winner = i, winnerSegment = seg;
            }
        }
    // Internal lines, circles and contours of the pieces, when the caller asks for elements.
    if (element)
        for (int i = first; i <= last; ++i) {
            Celement* piece = array->GetAt(i);
            if (!piece || !piece->IsOnBoard())
                continue;
            // No bounds test is made here, so elements are measured however far away their piece's
            // box is.
            for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
                // With skip, selected elements are passed over. For onlyThisElement, *element must
                // hold the wanted element on entry, since it is compared before being overwritten.
                if ((skip && s->GetSelection() != 0) || (onlyThisElement && s != *element))
                    continue;
                int seg = -1;
                // An element that matches none of the kinds below keeps 1e300 and so cannot win.
                double fx = x, fy = y, d = 1e300;
                if (dynamic_cast<const CspLine*>(s)) {
                    d = NearestPointOnLineSpecial(*s, -1, x, y, &fx, &fy);
                } else if (dynamic_cast<const CspCircle*>(s)) {
                    d = NearestPointOnCircleSpecial(*s, -1, x, y, &fx, &fy);
                } else if (Ccont* contour = ContourOfSpecial(*s)) {
                    // A contour of fewer than two points has no line to snap to.
                    CContourPath* path = contour->GetPointCount() >= 2
                                             ? contour->GetSizePath(Design().BaseSizeIndex)
                                             : nullptr;
                    if (path)
                        d = path->NearestPoint(x, y, &seg, &fx, &fy);
                }
                if (d < best) {
                    best = d, bestX = fx, bestY = fy, winner = i, winnerSegment = seg;
                    winnerElement = s;
                }
            }
        }
    // Axes of the contour points, when the caller asks for elements.
    if (element)
        for (int i = first; i <= last; ++i) {
            Celement* piece = array->GetAt(i);
            if (!piece || !piece->IsOnBoard())
                continue;
            for (int k = 0; k < piece->GetPointCount(); ++k) {
                const CContourPoint* point = piece->GetPointAt(k);
                if (skip && point->IsSelected())
                    continue;
                for (const CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached()) {
                    const auto* axis = dynamic_cast<const Caxe*>(o);
                    const CContourPoint* end = axis ? axis->GetEndPoint(*point, *piece) : nullptr;
                    // An axis is left out when skipping if the point at either end is selected:
                    // the start is tested above, the far end here.
                    if (!end || (skip && end->IsSelected()))
                        continue;
                    double fx = x, fy = y;
                    const double d =
                        axis->NearestPointOnAxis(x, y, Design().BaseSizeIndex, *piece, *point, &fx, &fy);
                    if (d < best) {
                        best = d, bestX = fx, bestY = fy, winner = i, winnerSegment = -1;
                        // Clears an element that was winning until now; otherwise the caller would
                        // get that element together with the axis's position.
                        winnerElement = nullptr;
                    }
                }
            }
        }
    // On failure the point, segment and element are untouched, though an index past the end has
    // already become -1.
    if (winner < 0)
        return 0;
    x = bestX;
    y = bestY;
    *pieceIndex = winner;
    if (element)
        *element = winnerElement;
    if (segment)
        *segment = winnerSegment;
    return 1;
}

int SnapToContourIntersections(double& x, double& y, double tolerance, int onePartner, int partnerPiece,
                               Cspecial_list* partner, int skip, int includeCurrent)
{
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return 0;
    const int current = GetCurrentPieceIndex();
    const int size = Design().BaseSizeIndex;
    // Checks the index range as well, so a partnerPiece of -1 gives null instead of reaching the
    // array. It reads x and y by reference, so these must hold the clicked point until the search
    // is over.
    auto nearPiece = [&](int index) -> Celement* {
        Celement* piece = index >= 0 && index < array->GetSize() ? array->GetAt(index) : nullptr;
        return piece && piece->IsOnBoard() && IsNearPieceBounds(x, y, *piece, tolerance) ? piece : nullptr;
    };
    auto contourOf = [&](int index) {
        SnapCurve curve;
        Celement* piece = nearPiece(index);
        CContourPath* path = piece ? BasePath(*piece) : nullptr;
        if (path)
            curve.pieces = path->BuildPieceList();
        curve.piece = index;
        curve.isCurrentContour = index == current && skip && !includeCurrent;
        return curve;
    };
    auto elementOf = [&](int index, const Cspecial_list& s) {
        SnapCurve curve;
        curve.piece = index;
        curve.isElement = 1;
        if (dynamic_cast<const CspLine*>(&s)) {
            Cpoint_type a, b;
            // An element may hold fewer sizes than the design, in which case its last one is used:
            // base size 5 on an element with 3 sizes reads size 2.
            s.GetPointPosition(a, std::min(size, s.GetSizeCount() - 1), 1);
            s.GetPointPosition(b, std::min(size, s.GetSizeCount() - 1), 2);
            curve.pieces = PushPathPiece(nullptr, new CPathPiece(0, a.x, a.y, b.x, b.y, 0.0));
        } else if (const auto* circle = dynamic_cast<const CspCircle*>(&s)) {
            Cpoint_type c;
            circle->GetAnchor(c, std::min(size, s.GetSizeCount() - 1), 0);
            const double r = std::fabs(circle->GetRadius());
            // A circle with next to no radius gets no pieces and drops out; otherwise one full
            // turn of arc stands for it.
            if (r > 0.001)
                curve.pieces = PushArcPieces(nullptr, 0, c.x, c.y, r, 0.0, 2.0 * std::numbers::pi);
        } else if (const auto* arc = dynamic_cast<const CspArc*>(&s)) {
            if (std::fabs(arc->GetRadius()) > 0.001)
                curve.pieces = arc->GetPathPieces(size);
        } else if (Ccont* contour = ContourOfSpecial(const_cast<Cspecial_list&>(s))) {
            if (CContourPath* path = contour->GetPointCount() >= 2 ? contour->GetSizePath(size) : nullptr)
                curve.pieces = path->BuildPieceList();
        }
        return curve;
    };
    // Candidate curves of the pieces near the point, in array order: the axes of each, its
    // internal elements in chain order, last its contour.
    std::vector<SnapCurve> curves;
    // Dropping a curve without pieces leaks nothing, because its pointer is null. A kept copy
    // hands the list to the vector, which is freed at the end.
    auto keep = [&curves](const SnapCurve& c) {
        if (c.pieces)
            curves.push_back(c);
    };
    // The board's guides first, as far as they cross the view: a point snaps onto their
    // crossings with each other and with the pieces' curves as well.
    if (!onePartner)
        for (const CBoardGuide& guide : BoardGuides().GetAll()) {
            // The piece index stays -1, so a guide is never taken for a curve of some piece.
            SnapCurve c;
            c.pieces = CreateGuidePathPiece(guide);
            keep(c);
        }
    if (!onePartner)
        for (int i = 0; i < array->GetSize(); ++i) {
            Celement* piece = nearPiece(i);
            if (!piece)
                continue;
            for (int k = 0; k < piece->GetPointCount(); ++k) {
                const CContourPoint* point = piece->GetPointAt(k);
                for (const CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached())
                    if (const auto* axis = dynamic_cast<const Caxe*>(o)) {
                        SnapCurve c;
                        c.pieces = axis->MakePathPieces(size, *point, *piece);
                        c.piece = i;
                        c.isAxis = 1;
                        keep(c);
                    }
            }
            for (const Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
                if (!(skip && s->GetSelection() != 0))
                    keep(elementOf(i, *s));
            keep(contourOf(i));
        }
    double best = tolerance, bestX = 0, bestY = 0;
    bool found = false;
    // Compares the crossings of two curves with the best so far, which carries over from pair to
    // pair, then deletes the chain it was given. The curves' own piece lists stay with the caller.
    auto pair = [&](const SnapCurve& a, const SnapCurve& b) {
        CPathIntersection* chain = IntersectPieceListsNear(a.pieces, b.pieces, x, y, tolerance);
        for (CPathIntersection* r = chain; r; r = r->Next()) {
            const double d = std::hypot(r->GetX() - x, r->GetY() - y);
            if (d < best) {
                best = d, bestX = r->GetX(), bestY = r->GetY(), found = true;
            }
        }
        if (chain)
            chain->DeleteChain();
    };
    if (onePartner) {
        // The fixed partner: the given element of the piece, or its contour; every curve
        // of the pieces near the point meets it.
        SnapCurve b = partner ? (nearPiece(partnerPiece) ? elementOf(partnerPiece, *partner) : SnapCurve{})
                              : contourOf(partnerPiece);
        if (b.pieces) {
            for (int i = 0; i < array->GetSize(); ++i) {
                Celement* piece = nearPiece(i);
                if (!piece)
                    continue;
                std::vector<SnapCurve> own;
                for (const Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
                    if (s != partner)
                        if (SnapCurve c = elementOf(i, *s); c.pieces)
                            own.push_back(c);
                // A contour partner must not be crossed with itself, so its piece gives only its
                // internal elements. When the partner is an element, the contour of its own piece
                // takes part as well.
                if (partner || i != partnerPiece)
                    if (SnapCurve c = contourOf(i); c.pieces)
                        own.push_back(c);
                for (SnapCurve& a : own) {
                    pair(a, b);
                    // These lists never enter the shared vector and are released right after use;
                    // the partner's list must last until the last piece is done.
                    FreePathPieceList(a.pieces);
                }
            }
            FreePathPieceList(b.pieces);
        }
    } else {
        // Starting j after i meets each pair once and never a curve with itself. The work grows
        // with the square of the count: 100 curves can mean 4950 pairs, which is why
        // LimitIntersectionSnapping turns this search off for large designs.
        for (size_t i = 0; i < curves.size(); ++i) {
            if (curves[i].isCurrentContour)
                break;
            for (size_t j = i + 1; j < curves.size(); ++j) {
                const SnapCurve &a = curves[i], &b = curves[j];
                if (b.isCurrentContour)
                    break;
                // A contour never meets its own axes: they start on it.
                const bool ownAxis = a.piece == b.piece && ((a.isAxis && !b.isAxis && !b.isElement) ||
                                                            (b.isAxis && !a.isAxis && !a.isElement));
                // Two guides share the index -1, but neither is an axis, so their crossing is
                // still tried.
                if (!ownAxis)
                    pair(a, b);
            }
        }
    }
    for (SnapCurve& c : curves)
        FreePathPieceList(c.pieces);
    if (!found)
        return 0;
    // Moved only now, because the lambdas above measure from x and y; an earlier write would shift
    // the centre of the search.
    x = bestX;
    y = bestY;
    return 1;
}

int SnapClickPoint(unsigned flags, double& x, double& y, Celement* onlyPiece)
{
    // The flag suppresses the point pick alone; crossings and contours can still catch the click.
    if (!(flags & 8)) {
        // PickAt writes to this copy, so a miss leaves x and y as clicked for the next two snaps.
        Cpoint_type position(x, y);
        int size = 0;
        if (onlyPiece ? onlyPiece->PickAt(x, y, &position, 0xFF, size, 0)
                      : SnapToPiecePoint(x, y, &position, 0xFF, &size, 0)) {
            x = position.x;
            y = position.y;
            return 1;
        }
    }
    const double t = SnapTolerance();
    if (PieceSnapSettings().SnapToContoursIntersections &&
        SnapToContourIntersections(x, y, t, 0, -1, nullptr, 0, 1))
        return 1;
    // -1 searches the whole array, and the null element limits this snap to piece contours,
    // without internal elements or axes. onlyPiece has no effect from the crossings onward, so the
    // point may land on another piece.
    int piece = -1;
    return PieceSnapSettings().SnapToContoursLines &&
           SnapToContourLines(x, y, t, &piece, nullptr, nullptr, 0, 0, 1);
}

int ActivatePiece(int index, int redraw, int, int)
{
    const int old = GetCurrentPieceIndex();
    // The previous index is returned in either case, so a caller can tell a change by comparing it
    // with the index it passed.
    if (index == old)
        return old;
    CPieceArray* array = Design().PieceArray.get();
    Celement* oldPiece = array ? array->GetAt(old) : nullptr;
    // The old piece is tidied up before the index moves on, while it is still the current one.
    if (oldPiece) {
        ReplacePieceNotches(*oldPiece, 0, 0);
        UnselectAttachedObjects(oldPiece, 0);
        DeselectAllContourPoints(1, oldPiece);
        Cspecial_list::DeselectAll(oldPiece->GetFirstSpecial(), Design().BaseSizeIndex);
    }
    SetCurrentPieceIndex(index);
    // Both the piece left and the piece entered are reported, because both cells of the pieces bar
    // change; -1 on either side is skipped. The board is reported only for a piece that is on it.
    for (const int i : {old, index}) {
        if (i < 0)
            continue;
        NoteDesignChanged(kDesignPiecesBarCellChanged, i);
        Celement* piece = array ? array->GetAt(i) : nullptr;
        if (redraw && piece && piece->IsOnBoard())
            NoteDesignChanged(kDesignBoardChanged);
    }
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    return old;
}

double NearestPointOnLineSpecial(const Cspecial_list& line, int size, double x, double y, double* outX,
                                 double* outY)
{
    if (size < 0)
        size = Design().BaseSizeIndex;
    // The outer max makes the lower limit win: size 7 of an element with 3 sizes becomes 2, and an
    // element reporting no sizes gives 0 instead of -1.
    size = std::max(0, std::min(size, line.GetSizeCount() - 1));
    Cpoint_type a, b;
    line.GetPointPosition(a, size, 1);
    line.GetPointPosition(b, size, 2);
    return NearestOnSegment(a.x, a.y, b.x, b.y, x, y, outX, outY);
}

double NearestPointOnCircleSpecial(const Cspecial_list& circle, int size, double x, double y, double* outX,
                                   double* outY)
{
    if (size < 0)
        size = Design().BaseSizeIndex;
    size = std::max(0, std::min(size, circle.GetSizeCount() - 1));
    Cpoint_type centre;
    circle.GetAnchor(centre, size, 0);
    const auto* c = dynamic_cast<const CspCircle*>(&circle);
    // An element that is not a circle gets radius 0, which makes its anchor the nearest point.
    const double r = c ? std::fabs(c->GetRadius()) : 0.0;
    const double d = std::hypot(x - centre.x, y - centre.y);
    // At the centre there is no direction to follow and the division below would be by almost
    // zero, so the rightmost point of the circle is used. Elsewhere the point is moved along the
    // ray from the centre: for centre (10, 10), radius 5 and point (16, 18), d is 10, the nearest
    // point is (13, 14) and the distance is 5.
    double fx = centre.x + r, fy = centre.y;
    if (d > 0.001) {
        fx = centre.x + r * (x - centre.x) / d;
        fy = centre.y + r * (y - centre.y) / d;
    }
    if (outX)
        *outX = fx;
    if (outY)
        *outY = fy;
    return std::hypot(fx - x, fy - y);
}

namespace {

constexpr int CountedContoursPerPiece = 100;
constexpr int MostContoursOfASmallDesign = 299;

// Adds up one outline and the internal contours of each piece, whether or not the piece is on the
// board; internal lines and circles are not counted. 150 pieces with one internal contour each
// make 300 and count as large, while 149 make 298 and do not.
bool IsLargeDesign()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces)
        return false;
    int total = 0;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        const Celement* piece = pieces->GetAt(i);
        if (!piece)
            continue;
        int internals = 0;
        // Counting stops at the limit, since a piece that reaches it settles the answer by itself
        // and the rest of its chain need not be walked.
        for (const Cspecial_list* s = piece->GetFirstSpecial(); s && internals < CountedContoursPerPiece;
             s = s->GetNextSpecial())
            internals += s->GetSpecialKind() == SpecialKindContour ? 1 : 0;
        if (internals >= CountedContoursPerPiece)
            return true;
        total += 1 + internals;
    }
    return total > MostContoursOfASmallDesign;
}

}  // namespace

// Writes the setting that SnapClickPoint reads. With onlyOff set, a small design leaves the
// present choice alone; with 0 it turns the snap on even if it had been switched off before.
void LimitIntersectionSnapping(int onlyOff)
{
    const bool large = IsLargeDesign();
    if (large)
        PieceSnapSettings().SnapToContoursIntersections = 0;
    else if (!onlyOff)
        PieceSnapSettings().SnapToContoursIntersections = 1;
}
