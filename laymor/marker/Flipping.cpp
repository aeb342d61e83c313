/*
 * Reflects the selected placed items and reports which of them would not allow it. The flip runs
 * in two stages: the refusals and the common box of the selection are settled while nothing has
 * changed, then the items are turned over and shifted one by one. The refusal test tries the same
 * flip and angle that the flip itself sets, so the two must be kept in step. Both work on the
 * shared marker state, and repainting, recounting and overlap tests follow only when a redraw is
 * asked for.
 */
#include "laymor/marker/Flipping.h"

#include <algorithm>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/StripeAdjust.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Selected(const PlacedItem& item) { return (item.flags & ItemSelected) != 0; }

// With first set, a holds nothing yet and b is taken as it is, so a's starting value does not join
// the union.
BoardRect Unite(const BoardRect& a, const BoardRect& b, bool first)
{
    if (first)
        return b;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

int RefusedFlipItem(int vertical)
{
    const MarkerState& m = Marker();
    if (!m.LimitRotation && m.NestingBusyState == 0)
        return -1;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!Selected(item) || item.piece == nullptr || GetItemOutsideSide(i) != 0)
            continue;
        // Mirroring is top to bottom, applied after the turn; a left to right flip is that
        // mirroring plus a half turn, hence the added kPi.
        const double angle = vertical ? item.transform.angle : item.transform.angle + kPi;
        if (!PlacementAllowedForItemPiece(i, !item.transform.flipped, angle, 0))
            return i;
    }
    return -1;
}

int FlipSelectedItems(int vertical, int check, int redraw, int inPlace)
{
    MarkerState& m = Marker();
    int selected = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!Selected(item))
            continue;
        if (IsCornerFolded(i))
            return 0;
        ++selected;
    }
    if (selected == 0)
        return 0;
    if (selected > 1)
        for (int i = 0; i < m.Items.count; ++i) {
            if (!Selected(*ItemAt(i)))
                continue;
            if (vertical ? (IsFoldedUp(i) || IsFoldedDown(i)) : (IsFoldedLeft(i) || IsFoldedRight(i)))
                return 0;
        }
    if (check && RefusedFlipItem(vertical) >= 0)
        return 0;
    // The box starts inside out, so the first selected item sets all four sides.
    double boxMinX = m.MarkerLength, boxMaxX = 0.0, boxMinY = m.MarkerWidth, boxMaxY = 0.0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!Selected(item))
            continue;
        boxMinX = std::min<double>(boxMinX, item.minX);
        boxMaxX = std::max<double>(boxMaxX, item.maxX);
        boxMinY = std::min<double>(boxMinY, item.minY);
        boxMaxY = std::max<double>(boxMaxY, item.maxY);
    }
    MarkerDisplayHooks& hooks = DisplayHooks();
    CallDisplay(hooks.UpdateBoardTransform);
    BoardRect repaint;
    bool none = true;
    PieceRecord* scratch = AllocScratchPiece();
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (!Selected(item) || item.piece == nullptr)
            continue;
        const bool topBottom = vertical != 0;
        // Taken before the transform changes, since the shift below is worked out against the
        // bounds as they stand afterwards.
        const double x0 = topBottom && !inPlace ? item.maxX : (item.minX + item.maxX) / 2.0;
        const double y0 = topBottom || inPlace ? (item.minY + item.maxY) / 2.0 : item.maxY;
        if (redraw) {
            repaint = Unite(repaint, item.boardRect, none);
            none = false;
        }
        item.flags &= ~ItemLegalIntersection;
        item.transform.flipped = !item.transform.flipped;
        if (!topBottom)
            item.transform.angle += kPi;
        if (scratch != nullptr)
            GetPlacedOutline(scratch, i, 0);
        const PieceRecord* outline = item.piece->netOutline != nullptr ? item.piece->netOutline : item.piece;
        ReverseCutChain(&item.cutChain, outline->pointCount);
        const double cx = (item.minX + item.maxX) / 2.0;
        const double cy = (item.minY + item.maxY) / 2.0;
        double dx, dy;
        if (inPlace) {
            dx = x0 - cx;
            dy = y0 - cy;
        } else if (topBottom) {
            dx = x0 - item.maxX;
            // Within the common box the item's centre is mirrored: with a box from 0 to 100 and a
            // centre at 20, the new centre is 80, so dy is 100 - (20 + 20) = 60. Along the length
            // the right edge is kept.
            dy = (boxMinY + boxMaxY) - (y0 + cy);
        } else {
            dx = (boxMinX + boxMaxX) - (cx + x0);
            dy = y0 - item.maxY;
        }
        MoveItem(i, dx, dy);
        // The item's old place joined the area before the move and its new place joins now, so
        // both are repainted.
        if (redraw)
            repaint = Unite(repaint, ItemAt(i)->boardRect, false);
    }
    if (scratch != nullptr)
        ReleaseScratchPiece();
    if (redraw) {
        CountAllPlacedInstances(0);
        if (!none)
            NoteBoardChanged(repaint);
        if (m.StripeAdjust && m.NestingBusyState == 0)
            AdjustSelectionToStripes();
        // Tested only after all the moves and the stripe adjustment, so no item is compared with a
        // place that another is about to leave.
        for (int i = 0; i < m.Items.count; ++i)
            if (Selected(*ItemAt(i)))
                TestItemOverlap(i, 1);
        UpdateItemBundleNumbers();
        NoteMarkerChanged(kMarkerStatusChanged);
        NoteMarkerChanged(kMarkerUsedLengthChanged);
    }
    m.MarkerModified = 1;
    return 1;
}

}  // namespace laymor
