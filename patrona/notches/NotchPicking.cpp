/*
 * Finds notches and contour points near a position on the board, and deselects, deletes, counts or
 * moves selected notches. The hit tests map stored world positions to device pixels and compare
 * squared distances with a limit that shrinks at each better hit. PickNotch takes device
 * coordinates and updates both the selection and the shared NotchPickState, whose sizeInUse starts
 * its next search; PickContourPointOrNotch and HitTestPieces take world coordinates and leave the
 * selection alone. A notch's Selected flag and its internal contour's SelectedNotch and selected
 * point describe one choice, so code that changes one must keep the others in step.
 */
#include "patrona/notches/NotchPicking.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {

// Positions farther than this from the click (in pixels, either way) are never hit.
constexpr double FarPixels = 16383.0;
constexpr int DefaultSnapPixels = 5;

int SnapPixels()
{
    // An unset hook and a result of 0 or less both give the default, so the squared limits built
    // from this value stay above zero.
    const int p = ModelHooks().PickMarginPixels ? ModelHooks().PickMarginPixels() : DefaultSnapPixels;
    return p > 0 ? p : DefaultSnapPixels;
}

// Sizes in search order: start first, then the table order without it; shown sizes only.
std::vector<int> SearchOrder(int start)
{
    const CDesignContext& design = Design();
    std::vector<int> order;
    auto shown = [&](int s) { return design.SizeTable[s].IsEnabled() != 0; };
    // A start that is out of range or not shown is left out, and the order is then plain table
    // order. With sizes 0, 2 and 3 shown, start 2 gives 2, 0, 3. The order decides ties, because a
    // later size must be strictly nearer to replace an earlier one.
    if (start >= 0 && start < design.SizeCount && shown(start))
        order.push_back(start);
    for (int s = 0; s < design.SizeCount; ++s)
        if (s != start && shown(s))
            order.push_back(s);
    return order;
}

// The squared device distance, or infinity beyond the far window.
double Distance2(const CDeviceMapping& view, double x, double y, double px, double py)
{
    // The distance is measured in pixels, so the pick radius looks the same at any zoom. Infinity
    // fails every "less than the limit" test, which is how far positions drop out without a
    // special case in the callers.
    const double dx = view.WorldToDeviceXd(x) - px, dy = view.WorldToDeviceYd(y) - py;
    if (std::fabs(dx) > FarPixels || std::fabs(dy) > FarPixels)
        return std::numeric_limits<double>::infinity();
    return dx * dx + dy * dy;
}

std::vector<Ccont*> ContoursOf(Celement& piece, bool withInternal, std::vector<CspContour*>* owners)
{
    // The outline comes first and has a null owner. owners gets one entry per contour in the same
    // order, so the two vectors can be read with one index. Hidden internal contours are left out.
    std::vector<Ccont*> out{&piece};
    if (owners)
        owners->push_back(nullptr);
    if (withInternal)
        for (CspContour* c : InternalContoursOf(piece)) {
            if (!c->IsVisible())
                continue;
            out.push_back(&c->Contour());
            if (owners)
                owners->push_back(c);
        }
    return out;
}

}  // namespace

CNotchPickState& NotchPickState()
{
    static CNotchPickState state;
    return state;
}

CNotchPickHooks& NotchPickHooks()
{
    static CNotchPickHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CNotchPickHooks, NotchPickHooks, ShowPickedPoint);

void ResetNotchPickState()
{
    // Assigning fresh values also drops selectedPoint, so no pointer to a contour point outlives
    // the reset.
    NotchPickState() = CNotchPickState();
    NotchPickHooks() = CNotchPickHooks();
}
VELMORA_STATE_RESET(Shell, ResetNotchPickState);

bool DeselectPieceNotches(Celement* piece, bool noRedraw)
{
    if (!piece)
        piece = GetCurrentPiece();
    if (!piece)
        return false;
    bool any = false;
    // Done for hidden contours too. The contours' own point selection is not touched here.
    for (CspContour* c : InternalContoursOf(*piece))
        c->SelectedNotch = nullptr;
    std::vector<Ccont*> contours = ContoursOf(*piece, true, nullptr);
    // ContoursOf leaves hidden contours out, so they are added here, each contour once. Otherwise
    // a notch on a hidden contour would keep its flag and show up selected when the contour is
    // shown again.
    for (CspContour* c : InternalContoursOf(*piece))
        if (!c->IsVisible())
            contours.push_back(&c->Contour());
    for (Ccont* contour : contours)
        for (int i = 0; i < contour->GetPointCount(); ++i)
            for (Cnotch* notch : contour->GetPointAt(i)->GetNotches())
                if (notch->Selected) {
                    notch->Selected = 0;
                    any = true;
                    if (!noRedraw)
                        InvalidateNotch(*notch, Design().BaseSizeIndex);
                }
    return any;
}

// Works in two stages: a search over the outline and the visible internal contours for the nearest
// end point, then the selection change for the notch found. With queryOnly it returns between the
// two and changes neither the selection nor the pick state.
bool PickNotch(Celement* piece, int deviceX, int deviceY, bool toggle, int* outSize, bool queryOnly,
               double* outDistance, Cnotch** outNotch, CspContour** outContour)
{
    if (!piece)
        piece = GetCurrentPiece();
    CNotchPickState& state = NotchPickState();
    if (!piece)
        return false;
    const CDeviceMapping& view = BoardMapping();
    const int snap = SnapPixels();
    // The limit is squared and the test strict: with a margin of 5 it starts at 25, so an end
    // point 3 and 3 pixels away (18) is hit and one 3 and 4 away (25) is not.
    double best = static_cast<double>(snap) * snap;
    Cnotch* found = nullptr;
    CContourPoint* foundPoint = nullptr;
    CspContour* foundContour = nullptr;
    int foundSize = -1;
    std::vector<CspContour*> owners;
    const std::vector<Ccont*> contours = ContoursOf(*piece, true, &owners);
    const std::vector<int> order = SearchOrder(state.sizeInUse);
    for (size_t k = 0; k < contours.size(); ++k) {
        // A plain pick drops the old selection while it searches, so a click that hits no notch
        // deselects as well. Query and toggle must leave it: toggle still needs the old state
        // further down.
        if (owners[k] && !queryOnly && !toggle)
            owners[k]->SelectedNotch = nullptr;
        Ccont& contour = *contours[k];
        for (int i = 0; i < contour.GetPointCount(); ++i)
            for (Cnotch* notch : contour.GetPointAt(i)->GetNotches()) {
                if (!notch->IsShown())
                    continue;
                if (!queryOnly && !toggle && notch->Selected) {
                    notch->Selected = 0;
                    InvalidateNotch(*notch, Design().BaseSizeIndex);
                }
                for (int s : order) {
                    const double d2 = Distance2(view, notch->FirstSetShape.EndX.GetAt(s),
                                                notch->FirstSetShape.EndY.GetAt(s), deviceX, deviceY);
                    if (d2 < best) {
                        best = d2;
                        found = notch;
                        foundPoint = contour.GetPointAt(i);
                        foundContour = owners[k];
                        foundSize = s;
                    }
                }
            }
    }
    // The outputs are written only on a hit. The distance is in world units, unlike the pixel
    // distance used for the search, and is taken in the size that was hit.
    if (queryOnly) {
        if (found) {
            if (outSize)
                *outSize = foundSize;
            if (outNotch)
                *outNotch = found;
            if (outContour)
                *outContour = foundContour;
            if (outDistance) {
                const Cpoint_type click = view.DeviceToWorld(deviceX, deviceY);
                *outDistance = std::hypot(click.x - found->FirstSetShape.EndX.GetAt(foundSize),
                                          click.y - found->FirstSetShape.EndY.GetAt(foundSize));
            }
        }
        return found != nullptr;
    }
    if (!found) {
        state.notchSelected = false;
        return false;
    }
    // An internal contour has room for one SelectedNotch, so its other notches lose their flag
    // before the toggle. On the outline the other selected notches stay, which lets toggling build
    // up a multiple selection.
    if (toggle) {
        if (foundContour)
            for (int i = 0; i < foundContour->GetPointCount(); ++i)
                for (Cnotch* other : foundContour->GetPointAt(i)->GetNotches())
                    if (other != found)
                        other->Selected = 0;
        found->Selected = found->Selected ? 0 : 1;
    } else {
        found->Selected = 1;
    }
    // The rest of the piece is deselected: points, then the other internal elements.
    for (int i = 0; i < piece->GetPointCount(); ++i)
        piece->GetPointAt(i)->SetSelected(0);
    // The contour of the found notch is passed over because its selection is set just below; the
    // toggle check there still needs its old SelectedNotch.
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s != foundContour)
            s->SetSelection(0);
    if (foundContour) {
        // Toggling the contour's current notch clears its point and its notch together. In the
        // other cases the point is stored as its index + 1, since 0 means no selection: index 4
        // becomes 5.
        if (toggle && foundContour->SelectedNotch == found) {
            foundContour->SelectPoint(0);
            foundContour->SelectedNotch = nullptr;
        } else {
            foundContour->SelectPoint(foundPoint->GetIndex() + 1);
            foundContour->SelectedNotch = found;
        }
    }
    // The size hit is remembered, so the next pick tries it first and stays in that size when end
    // points of several sizes coincide.
    state.sizeInUse = foundSize;
    InvalidateNotch(*found, Design().BaseSizeIndex);
    state.selectedPoint = foundPoint;
    CallHook(NotchPickHooks().ShowPickedPoint, found->FirstSetShape.EndX.GetAt(foundSize),
             found->FirstSetShape.EndY.GetAt(foundSize));
    state.notchSelected = found->Selected != 0;
    if (outSize)
        *outSize = foundSize;
    if (outNotch)
        *outNotch = found;
    if (outContour)
        *outContour = foundContour;
    return true;
}

bool DeleteSelectedNotchesOfPoint(CContourPoint* point)
{
    if (!point)
        return false;
    bool any = false;
    // Runs from the back because DeleteNotch takes entries out of this array. Going forward,
    // removing entry 1 would move entry 2 into its place and the loop would step over it.
    for (int k = point->GetNotches().GetSize() - 1; k >= 0; --k) {
        Cnotch* notch = point->GetNotches().GetAt(k);
        if (!notch->Selected)
            continue;
        InvalidateNotchAllSizes(*notch);
        if (NotchPickState().selectedPoint == point)
            NotchPickState().selectedPoint = nullptr;
        DeleteNotch(notch, point);
        any = true;
    }
    return any;
}

int CountSelectedNotches()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    int count = 0;
    // A result of 2 means two or more: with three selected notches both loops stop at the second.
    for (int i = 0; i < piece->GetPointCount() && count <= 1; ++i)
        for (const Cnotch* notch : piece->GetPointAt(i)->GetNotches())
            if (notch->Selected && ++count > 1)
                break;
    // Reached only when no notch on the outline is selected. Both a selected point and a
    // SelectedNotch are required, as in FindSelectedNotches.
    if (count == 0)
        for (CspContour* c : InternalContoursOf(*piece))
            if (c->GetSelection() > 0 && c->SelectedNotch)
                return -1;
    return count;
}

// outNotch and outPoint must not be null, as both are written before any check. A valid point with
// a notchIndex out of range still gives the point, with a null notch.
void GetNotchByIndex(Cnotch** outNotch, CContourPoint** outPoint, int pointIndex, int notchIndex,
                     int pieceIndex, bool byPieceIndex, Ccont* contour)
{
    *outNotch = nullptr;
    *outPoint = nullptr;
    const CDesignContext& design = Design();
    if (byPieceIndex && design.PieceArray && pieceIndex >= 0 && pieceIndex < design.PieceArray->GetSize())
        contour = design.PieceArray->GetAt(pieceIndex);
    if (!contour || pointIndex < 0 || pointIndex >= contour->GetPointCount())
        return;
    CContourPoint* point = contour->GetPointAt(pointIndex);
    *outPoint = point;
    if (notchIndex >= 0 && notchIndex < point->GetNotches().GetSize())
        *outNotch = point->GetNotches().GetAt(notchIndex);
}

// Points are tried first and then notches against the limit the points left. A null result with
// outPoint set is a hit on a bare point; only both null is a miss. When a notch wins, outPoint is
// the point it hangs on.
Cnotch* PickContourPointOrNotch(Ccont* contour, double x, double y, Cpoint_type* outPosition,
                                CContourPoint** outPoint, int* outSize)
{
    if (outPoint)
        *outPoint = nullptr;
    if (!contour || contour->GetPointCount() == 0)
        return nullptr;
    const CDeviceMapping& view = BoardMapping();
    const int snap = SnapPixels();
    const CDesignContext& design = Design();
    const std::vector<int> order = SearchOrder(design.BaseSizeIndex);
    // The extent over every size, widened by the margin.
    const double margin = 1.5 * std::fabs(view.DeviceToWorldX(snap) - view.DeviceToWorldX(0));
    // The extent starts inside out so that the first position sets all four sides. With no sizes
    // it stays that way, and the test below rejects any click.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < contour->GetPointCount(); ++i)
        for (int s = 0; s < design.SizeCount; ++s) {
            double px = 0, py = 0;
            contour->GetPointAt(i)->GetXYAtSize(s, &px, &py, nullptr, false);
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    if (x < x0 - margin || x > x1 + margin || y < y0 - margin || y > y1 + margin)
        return nullptr;
    const double cx = view.WorldToDeviceXd(x), cy = view.WorldToDeviceYd(y);
    // For a margin of 5 this is 50, a radius of about 7.1 pixels. The 1.5 in the extent margin
    // makes 7.5 on the x scale, a little more than that radius.
    double limit = 2.0 * snap * snap;
    CContourPoint* bestPoint = nullptr;
    Cnotch* bestNotch = nullptr;
    Cpoint_type position(0, 0);
    int bestSize = -1;
    for (int i = 0; i < contour->GetPointCount(); ++i)
        for (int s : order) {
            double px = 0, py = 0;
            contour->GetPointAt(i)->GetXYAtSize(s, &px, &py, nullptr, false);
            const double d2 = Distance2(view, px, py, cx, cy);
            if (d2 < limit) {
                limit = d2;
                bestPoint = contour->GetPointAt(i);
                position = {px, py};
                bestSize = s;
            }
        }
    // Lowering the limit gives the point its preference. A point at 9 leaves 8, so a notch at 8.5
    // loses and one at 7.9 wins. A point closer than one pixel leaves a negative limit, which no
    // notch can beat.
    if (bestPoint)
        limit -= 1.0;
    for (int i = 0; i < contour->GetPointCount(); ++i)
        for (Cnotch* notch : contour->GetPointAt(i)->GetNotches())
            for (int s : order) {
                const CNotchShape& shape = notch->FirstSetShape;
                // Either end of the notch counts as a hit, the base on the contour or the end
                // point, whichever is nearer in that size.
                const double d2 =
                    std::min(Distance2(view, shape.BaseX.GetAt(s), shape.BaseY.GetAt(s), cx, cy),
                             Distance2(view, shape.EndX.GetAt(s), shape.EndY.GetAt(s), cx, cy));
                if (d2 < limit) {
                    limit = d2;
                    bestNotch = notch;
                    bestPoint = contour->GetPointAt(i);
                    // The base is reported even when the end point was the nearer one, so the
                    // caller gets a position at the notch's foot.
                    position = {shape.BaseX.GetAt(s), shape.BaseY.GetAt(s)};
                    bestSize = s;
                }
            }
    if (outPoint)
        *outPoint = bestPoint;
    // On a miss outPosition and outSize keep what the caller had in them; only outPoint is
    // cleared.
    if (outPosition && bestPoint)
        *outPosition = position;
    if (outSize && bestPoint)
        *outSize = bestSize;
    return bestNotch;
}

Cnotch* HitTestPieces(double x, double y, Cpoint_type* outPosition, CContourPoint** outPoint, int* outSize,
                      int* outPieceIndex, CspContour** outContour)
{
    if (outPoint)
        *outPoint = nullptr;
    const CDesignContext& design = Design();
    Celement* current = GetCurrentPiece();
    if (!current || !design.PieceArray)
        return nullptr;
    // The current piece goes first and the first piece with a hit ends the search, so it wins
    // where pieces overlap, even if another piece has a nearer point.
    std::vector<int> order{design.CurrentPieceIndex};
    for (int i = 0; i < design.PieceArray->GetSize(); ++i)
        if (i != design.CurrentPieceIndex && design.PieceArray->GetAt(i) &&
            design.PieceArray->GetAt(i)->IsOnBoard())
            order.push_back(i);
    for (int index : order) {
        Celement* piece = design.PieceArray->GetAt(index);
        CContourPoint* point = nullptr;
        Cnotch* notch = PickContourPointOrNotch(piece, x, y, outPosition, &point, outSize);
        CspContour* inContour = nullptr;
        // Internal contours are tried only when the piece's outline gave neither a notch nor a
        // point, and here too the first hit wins over a nearer one further on.
        if (!notch && !point && outContour)
            for (CspContour* c : InternalContoursOf(*piece)) {
                notch = PickContourPointOrNotch(&c->Contour(), x, y, outPosition, &point, outSize);
                if (notch || point) {
                    inContour = c;
                    break;
                }
            }
        // The piece index and contour are written only here, so after a miss they hold the
        // caller's old values. outContour becomes null for a hit on the outline.
        if (notch || point) {
            if (outPoint)
                *outPoint = point;
            if (outPieceIndex)
                *outPieceIndex = index;
            if (outContour)
                *outContour = inContour;
            return notch;
        }
    }
    return nullptr;
}

// Works on the outline's notches in the base size only; notches of internal contours are not
// visited.
void MoveSelectedNotches(double delta)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    const int base = Design().BaseSizeIndex;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* point = piece->GetPointAt(i);
        const CContourPoint* next = piece->GetNextPoint(point);
        // The straight distance to the next point in the base size. It stays 0 when there is no
        // next point.
        double chord = 0.0;
        if (next) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            point->GetXYAtSize(base, &ax, &ay, nullptr, false);
            next->GetXYAtSize(base, &bx, &by, nullptr, false);
            chord = std::hypot(bx - ax, by - ay);
        }
        for (Cnotch* notch : point->GetNotches()) {
            if (!notch->Selected)
                continue;
            // Redrawn before and after the reshape, so that both the old place and the new one are
            // covered.
            InvalidateNotch(*notch, base);
            double d = notch->FirstSetShape.PointDistance.GetAt(base) + delta;
            // Snapping makes the distance exactly 0 or the chord, so small rounding differences do
            // not leave a notch just beside a point. A distance beyond either end is not limited
            // here and goes to ReshapeAtSize as it is: distance 2 with delta -3 passes -1.
            if (CompareWithTolerance(d, chord) == 0)
                d = chord;
            else if (CompareWithTolerance(d, 0.0) == 0)
                d = 0.0;
            notch->ReshapeAtSize(*point, base, *piece, d, 1, false);
            InvalidateNotch(*notch, base);
        }
    }
}
