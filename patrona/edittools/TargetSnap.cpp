/*
 * Turns a board click into a tool end by trying targets in a fixed order, so that an earlier kind
 * of hit hides the later ones: contour points and notches, internal elements, axes and darts,
 * crossings and lines, then guides. The result carries plain pointers into the design besides the
 * position. ForgetVanishedPicks checks those pointers by comparing addresses and has to run before
 * EndPositionsPerSize if the design may have changed since the click, because the latter reads
 * through them to follow the grading.
 */
#include "patrona/edittools/TargetSnap.h"

#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"

CTargetSnapState& TargetSnapState()
{
    static CTargetSnapState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, TargetSnapState);

namespace {

constexpr unsigned ControlKey = 8;
constexpr int AllTargets = 0xFF;

// The contour point of an internal contour that a graded position picked on it stands for.
CContourPoint* ContourPointOf(CspContour& contour, const CPointPosition* position)
{
    // The position is compared by address with the contour's own points; null comes back when the
    // pick was not made on one of them.
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (contour.GetPointAt(i) == position)
            return contour.GetPointAt(i);
    return nullptr;
}

// An internal element, then an axis or dart, of the current piece.
void SnapToPieceObjects(CTargetPick& pick)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    // A hit on an internal element ends the search, so an axis or dart at the same place is not
    // tried. An element that is not an internal contour gives its position and size but leaves the
    // pointers null.
    if (ToolDispatchState().SnapTargets.internals) {
        CSpecialPick special;
        special.point = pick.point;
        special.piece = piece;
        if (Cspecial_list* found = PickSpecialPointAllSizes(special)) {
            pick.point = special.outPoint;
            pick.size = special.outSize;
            pick.snapped = true;
            if (auto* contour = dynamic_cast<CspContour*>(found)) {
                pick.internalContour = contour;
                pick.contourPoint = ContourPointOf(*contour, PickResults().PickedPosition);
                pick.pieceIndex = GetCurrentPieceIndex();
            }
            return;
        }
    }
    if (ToolDispatchState().SnapTargets.free) {
        Cpoint_type at = pick.point;
        int size = -1;
        if (PickAttachedObjectAt(pick.point.x, pick.point.y, piece, &at, nullptr, &size, 0, false)) {
            pick.point = at;
            pick.size = size;
            pick.snapped = true;
        }
    }
}

}  // namespace

bool SnapToNotchOrPoint(CTargetPick& pick)
{
    // The pick is written only after all tests have passed, so a false result leaves the caller's
    // pick as it was.
    if (!ToolDispatchState().SnapTargets.points && !ToolDispatchState().SnapTargets.notches)
        return false;
    Cpoint_type at = pick.point;
    CContourPoint* point = nullptr;
    CspContour* contour = nullptr;
    int size = -1, piece = -1;
    Cnotch* notch = HitTestPieces(pick.point.x, pick.point.y, &at, &point, &size, &piece,
                                  ToolDispatchState().SnapTargets.internals ? &contour : nullptr);
    // The kind that was hit decides which target must be on. With points on and notches off, a hit
    // on a notch is refused although its owner point is known.
    if (!point || (notch && !ToolDispatchState().SnapTargets.notches) ||
        (!notch && !ToolDispatchState().SnapTargets.points))
        return false;
    pick.point = at;
    pick.contourPoint = point;
    pick.notch = notch;
    pick.internalContour = contour;
    pick.size = size;
    pick.pieceIndex = piece;
    return true;
}

bool SnapToCrossingsOrLines(Cpoint_type& point)
{
    // The searches work on copies of the coordinates, and the caller's point changes only on
    // success. Lines are searched only when no crossing was found or crossings are off.
    const double t = SnapTolerance();
    double x = point.x, y = point.y;
    int piece = -1;
    if ((PieceSnapSettings().SnapToContoursIntersections &&
         SnapToContourIntersections(x, y, t, 0, -1, nullptr, 0, 1)) ||
        (PieceSnapSettings().SnapToContoursLines &&
         SnapToContourLines(x, y, t, &piece, nullptr, nullptr, 0, 0, 1))) {
        point = Cpoint_type(x, y);
        return true;
    }
    return false;
}

CTargetPick SnapToTargets(unsigned flags, int x, int y)
{
    CTargetPick pick;
    // The unsnapped world position is kept because the guides are tested against it at the end,
    // not against the grid point.
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    pick.point = SnapPointToGrid(wx, wy);
    if (ToolDispatchState().SnapTargets.points) {
        // Only for making the piece under the cursor current.
        int size = 0;
        PickPointAt(x, y, size, 0, 0, nullptr);
    }
    const bool control = (flags & ControlKey) != 0;
    if (!control) {
        Cpoint_type at = pick.point;
        int size = -1;
        // This moves the position alone. What lies there is identified by the tests below, which
        // start from the moved point and fill in the pointers.
        if (SnapToPiecePoint(pick.point.x, pick.point.y, &at, AllTargets, &size, 0))
            pick.point = at;
        // With points on and notches off the point is picked in board pixels, so the world
        // position is mapped back first; its place is then read in the size the pick reported.
        if (ToolDispatchState().SnapTargets.points && !ToolDispatchState().SnapTargets.notches) {
            int found = -1;
            const int dx = BoardViewState().ViewTransform.WorldToDeviceX(pick.point.x);
            const int dy = BoardViewState().ViewTransform.WorldToDeviceY(pick.point.y);
            if (CContourPoint* p = PickPointAt(dx, dy, found, 0, 1, nullptr)) {
                double px = 0, py = 0;
                p->GetXYAtSize(found, &px, &py);
                pick.point = Cpoint_type(px, py);
                pick.contourPoint = p;
                pick.size = found;
                pick.pieceIndex = GetCurrentPieceIndex();
            }
        } else {
            SnapToNotchOrPoint(pick);
        }
    }
    if (pick.contourPoint) {
        pick.snapped = true;
        return pick;
    }
    if (!control)
        SnapToPieceObjects(pick);
    if (pick.snapped)
        return pick;
    if (SnapToCrossingsOrLines(pick.point)) {
        pick.snapped = true;
        return pick;
    }
    Cpoint_type guided;
    if (BoardGuides().SnapPoint(Cpoint_type(wx, wy), guided)) {
        pick.point = guided;
        pick.snapped = true;
    }
    return pick;
}

namespace {

// The recorded point may no longer exist, so it is compared and never read through; notches are
// read from the contour's own point.
bool HoldsPick(const Ccont& contour, const CTargetPick& end)
{
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        const CContourPoint* p = contour.GetPointAt(i);
        if (p != end.contourPoint)
            continue;
        if (!end.notch)
            return true;
        for (int k = 0; k < p->GetNotches().GetCount(); ++k)
            if (p->GetNotches().GetAt(k) == end.notch)
                return true;
        return false;
    }
    return false;
}

}  // namespace

void ForgetVanishedPicks(CTargetPick& end)
{
    if (!end.contourPoint && !end.internalContour)
        return;
    const CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i) {
        const Celement* piece = array->GetAt(i);
        if (!piece)
            continue;
        const std::vector<CspContour*> contours = InternalContoursOf(*piece);
        // Without a recorded internal contour this starts out true, and the pick is then looked
        // for on the outline of the piece itself.
        bool contourFound = !end.internalContour;
        for (CspContour* c : contours)
            if (c == end.internalContour) {
                contourFound = true;
                if (!end.contourPoint || HoldsPick(c->Contour(), end))
                    return;
            }
        if (contourFound && !end.internalContour && HoldsPick(*piece, end))
            return;
    }
    // Position, size and the snapped flag stay; with the pointers gone, EndPositionsPerSize gives
    // the same position in all sizes.
    end.contourPoint = nullptr;
    end.notch = nullptr;
    end.internalContour = nullptr;
    end.pieceIndex = -1;
}

void EndPositionsPerSize(const CTargetPick& end, bool endAtBase, std::vector<double>& xs,
                         std::vector<double>& ys)
{
    const CDesignContext& design = Design();
    const int n = design.SizeCount;
    // All sizes start at the end itself, which is what the skipped base size keeps. With three
    // sizes, base 1 and endAtBase, entries 0 and 2 are replaced and entry 1 stays.
    xs.assign(static_cast<size_t>(n), end.point.x);
    ys.assign(static_cast<size_t>(n), end.point.y);
    for (int s = 0; s < n; ++s) {
        if (endAtBase && s == design.BaseSizeIndex)
            continue;
        double x = end.point.x, y = end.point.y;
        // A size beyond the notch's stored positions falls back to the contour point that owns the
        // notch.
        if (end.notch && s < end.notch->FirstSetShape.BaseX.GetCount()) {
            x = end.notch->FirstSetShape.BaseX.GetAt(s);
            y = end.notch->FirstSetShape.BaseY.GetAt(s);
        } else if (end.contourPoint) {
            end.contourPoint->GetXYAtSize(s, &x, &y);
        }
        xs[static_cast<size_t>(s)] = x;
        ys[static_cast<size_t>(s)] = y;
    }
}
