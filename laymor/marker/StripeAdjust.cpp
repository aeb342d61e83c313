/*
 * Moves the selected items so that they meet the stripes, opens the stripe relation dialog and
 * lists the notches on an outline edge. AdjustSelectionToStripes takes candidate offsets from the
 * first usable selected item; ApplyStripeOffsets tries them on the whole selection by moving the
 * real items, and moves them back when they overlap. The same tolerance of 0.001 decides whether a
 * stripe step exists, whether a place is inside the nesting window and whether a notch sits on a
 * corner.
 */
#include "laymor/marker/StripeAdjust.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/SelectionFitting.h"
#include "laymor/placement/StripeMatching.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

bool HorizontalStripes() { return Marker().Stripes.yStep >= kTolerance; }
bool VerticalStripes() { return Marker().Stripes.xStep >= kTolerance; }

bool IsSelectedPlaced(int i)
{
    const PlacedItem* item = ItemAt(i);
    return item != nullptr && (item->flags & ItemSelected) && item->piece != nullptr;
}

}  // namespace

int SelectionIsFree() { return NudgeSelectedFree(-1, 0); }

int AdjustSelectionToStripes()
{
    MarkerState& m = Marker();
    if (m.NestingBusyState != 0 || (!HorizontalStripes() && !VerticalStripes()))
        return 0;
    bool any = false;
    for (int i = 0; i < m.Items.count && !any; ++i)
        any = IsSelectedPlaced(i);
    if (!any)
        return 0;
    MarkerDisplayHooks& hooks = DisplayHooks();
    UpdateItemBundleNumbers();
    CallDisplay(hooks.UpdateBoardTransform);
    for (int i = 0; i < m.Items.count; ++i) {
        if (!IsSelectedPlaced(i) || GetItemOutsideSide(i) != 0)
            continue;
        double candidates[kStripeCandidates][2] = {};
        if (!ComputeItemStripeMatch(candidates, i, 1, 0))
            continue;
        // Taken only once a match exists, so a selection without candidates leaves no undo level
        // behind.
        PushUndoSnapshot(1);
        ApplyStripeOffsets(candidates, 1);
        NoteBoardChanged();  // the mirror images of folded items too
        // 1 means that candidates were tried, also when ApplyStripeOffsets left the selection
        // where it was.
        return 1;
    }
    return 0;
}

// Takes the first candidate, in the given order, that is inside the window and free. Failing that,
// it goes to the first one inside the window, slides along the stripes if they run one way only,
// and goes all the way back if the selection then leaves the window or overlaps after lying free.
int ApplyStripeOffsets(const double (*offsets)[2], int redraw)
{
    MarkerState& m = Marker();
    double x0, y0, x1, y1;
    if (offsets == nullptr || GetSelectionExtentsWithNotches(&x0, &y0, &x1, &y1) == 0)
        return 1;
    // Gathered with the same test and in the same order as in the redraw loop below, which pairs
    // them by counting; selection and item order must not change in between.
    std::vector<BoardRect> before;
    for (int i = 0; i < m.Items.count; ++i)
        if (IsSelectedPlaced(i))
            before.push_back(ItemAt(i)->boardRect);
    const NestingWindowValues& w = m.NestingWindow;
    const auto inWindow = [&w](double a0, double b0, double a1, double b1) {
        return a0 >= w.x0 - kTolerance && b0 >= w.y0 - kTolerance && a1 <= w.x1 + kTolerance &&
               b1 <= w.y1 + kTolerance;
    };
    const bool wasFree = SelectionIsFree() != 0;
    double chosenX = 0.0, chosenY = 0.0;
    bool taken = false;
    int result = 0;
    int firstInside = -1;
    for (int k = 0; k < kStripeCandidates && !taken; ++k) {
        const double dx = offsets[k][0], dy = offsets[k][1];
        // The extents are those from before the loop, which holds because a failed candidate is
        // moved back. In a window ending at 100, a selection reaching 95 may go 5 to the right but
        // not 6.
        if (!inWindow(x0 + dx, y0 + dy, x1 + dx, y1 + dy))
            continue;
        if (firstInside < 0)
            firstInside = k;
        MoveSelectedItems(dx, dy);
        if (SelectionIsFree()) {
            taken = true;
            result = 1;
            chosenX = dx;
            chosenY = dy;
        } else {
            MoveSelectedItems(-dx, -dy);
        }
    }
    if (!taken && firstInside < 0) {
        result = wasFree ? 1 : 0;
    } else if (!taken) {
        chosenX = offsets[firstInside][0];
        chosenY = offsets[firstInside][1];
        MoveSelectedItems(chosenX, chosenY);
        const bool horizontal = HorizontalStripes(), vertical = VerticalStripes();
        if (horizontal != vertical) {
            // One direction only: slide along the stripes to free fabric.
            double ux, uy;
            if (horizontal) {
                // An angle of 0 gives the direction (1, 0) here and (0, 1) for vertical stripes,
                // so the slide keeps the distance to the stripes.
                ux = std::cos(m.Stripes.angleFromHorizontal);
                uy = std::sin(m.Stripes.angleFromHorizontal);
            } else {
                ux = std::sin(-m.Stripes.angleFromVertical);
                uy = std::cos(-m.Stripes.angleFromVertical);
            }
            double moved = SlideSelectionByRegions(ux, uy, 5);
            if (moved <= 0.0) {
                ux = -ux;
                uy = -uy;
                moved = SlideSelectionByRegions(ux, uy, 5);
            }
            // The slide is added to the offset so that the move back below undoes both.
            if (moved > 0.0) {
                chosenX += moved * ux;
                chosenY += moved * uy;
            }
        }
        result = SelectionIsFree();
        // The stripes never take a piece off the fabric, nor a free piece onto another one.
        double a0, b0, a1, b1;
        GetSelectionExtentsWithNotches(&a0, &b0, &a1, &b1);
        if (!inWindow(a0, b0, a1, b1) || (wasFree && result == 0)) {
            MoveSelectedItems(-chosenX, -chosenY);
            chosenX = chosenY = 0.0;
            result = wasFree ? 1 : 0;
        }
    }
    if (redraw && (std::fabs(chosenX) > kTolerance || std::fabs(chosenY) > kTolerance)) {
        std::size_t k = 0;
        for (int i = 0; i < m.Items.count; ++i) {
            if (!IsSelectedPlaced(i))
                continue;
            PlacedItem& item = *ItemAt(i);
            item.flags &= ~ItemLegalIntersection;
            const BoardRect& old = before[k++];
            // One rectangle spans the old and the new place, so the old one is repainted too.
            NoteBoardChanged(BoardRect{
                std::min(old.left, item.boardRect.left), std::min(old.top, item.boardRect.top),
                std::max(old.right, item.boardRect.right), std::max(old.bottom, item.boardRect.bottom)});
        }
    }
    return result;
}

void RelatePieceToStripes()
{
    MarkerState& m = Marker();
    if (!m.StripeAdjust || m.Items.count == 0 || (!HorizontalStripes() && !VerticalStripes()))
        return;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!IsSelectedPlaced(i))
            continue;
        // The lock is held while the dialog hook runs, and the selection shrinks to the one item
        // it is called for.
        const int wasLocked = LockAllPieces();
        SelectOnlyItem(i);
        CallDisplay(DisplayHooks().RelatePieceToStripesDialog, i);
        if (!wasLocked)
            UnlockAllPieces();
        CallDisplay(DisplayHooks().UpdateBoardTransform);
        return;
    }
}

// The last edge closes the outline: with 5 points, edge 4 runs to point 0. Only the notches go
// through the placement, not the edge points, so it must bring them into the outline's
// coordinates.
int CollectEdgeNotches(const PieceRecord* piece, int edgeStart, const InternalBlock* internals,
                       const PlacementTransform* placement, int* indicesOut)
{
    if (piece == nullptr || internals == nullptr || indicesOut == nullptr || piece->pointCount < 2 ||
        edgeStart < 0 || edgeStart >= piece->pointCount)
        return 0;
    const InterfacePoint& s = piece->points[static_cast<std::size_t>(edgeStart)];
    const InterfacePoint& e = piece->points[static_cast<std::size_t>((edgeStart + 1) % piece->pointCount)];
    if (std::hypot(e.x - s.x, e.y - s.y) < kTolerance)
        return 0;
    struct Found {
        double distance;
        int index;
    };
    std::vector<Found> found;
    for (std::size_t k = 0; k < internals->size(); ++k) {
        const InternalObject& object = (*internals)[k];
        if (!IsNotchType(object.kind))
            continue;
        double x = object.x, y = object.y;
        if (placement != nullptr) {
            PlacementTransform t = *placement;
            ApplyPlacement(&x, &y, 1, &t, 0);
        }
        const double fromStart = std::hypot(x - s.x, y - s.y);
        const double fromEnd = std::hypot(x - e.x, y - e.y);
        bool onEdge = fromStart <= kTolerance;
        // A notch on the end point is left to the next edge, which starts there. The products are
        // negative between the ends: on an edge from x 0 to 10, x 4 gives -24 and x 12 gives 24.
        // This only checks the edge's box; the distance to the line decides.
        if (!onEdge && fromStart > kTolerance && fromEnd > kTolerance && (x - s.x) * (x - e.x) < kTolerance &&
            (y - s.y) * (y - e.y) < kTolerance)
            onEdge = tfDistPointLine(s.x, s.y, e.x, e.y, x, y, nullptr, nullptr, nullptr, 0.0) < 0.002;
        if (onEdge)
            found.push_back({fromStart, static_cast<int>(k)});
    }
    // Notches at equal distances keep the order of the internals, and beyond 100 those nearest the
    // start are kept.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.distance < b.distance; });
    const int n = std::min(static_cast<int>(found.size()), kMaxEdgeNotches);
    for (int i = 0; i < n; ++i)
        indicesOut[i] = found[static_cast<std::size_t>(i)].index;
    return n;
}

}  // namespace laymor
