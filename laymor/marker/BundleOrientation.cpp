/*
 * Turns placed items about the centre of their box, to the angle of a bundle-mate or by one tilt
 * step, and settles each at its new place. Both paths run the same sequence: set the transform,
 * refresh the bounds, shift the box back to its centre and inside the limits, test overlap,
 * repaint. The whole-marker pass refreshes the bundle numbers first, because each leader finds its
 * mates by the numbers stored in the items. All of it works on the live item table, where the
 * position of an item also decides who leads.
 */
#include "laymor/marker/BundleOrientation.h"

#include <algorithm>
#include <cmath>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/SelectionRules.h"
#include "laymor/marker/UndoSnapshots.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kEps = 0.001;
constexpr double kPi = 3.14159265358979323846;

// The shift that keeps [low + d, high + d] inside [from, to], the lower bound first.
double KeepWithin(double d, double low, double high, double from, double to)
{
    if (low + d < from)
        d = from - low;
    // Tested last, so the upper bound wins when the box is longer than the range: a box from 0 to
    // 12 in a range of 0 to 10 gets a shift of -2 and hangs over the lower end.
    if (high + d > to)
        d = to - high;
    return d;
}

void RepaintItem(int index, const BoardRect& before, int repaintMode)
{
    if (repaintMode == 0 || Marker().NestingBusyState != 0)
        return;
    MarkerDisplayHooks& hooks = DisplayHooks();
    NoteBoardChanged(before);
    NoteBoardChanged(ItemAt(index)->boardRect);
    if (repaintMode < 0)
        CallDisplay(hooks.FlashRect, ItemAt(index)->boardRect, 2);
}

}  // namespace

int UnifyOrientationWithItem(int r, int repaintMode, int fromStart)
{
    MarkerState& m = Marker();
    const PlacedItem* leader = ItemAt(r);
    if (leader == nullptr || IsBlockItem(*leader) || leader->piece == nullptr ||
        FindPieceIndex(leader->piece) < 0)
        return 0;
    // The earlier lock state is kept so that the end of the function releases the lock only if
    // this call took it; a caller that already held it still holds it afterwards.
    const int wasLocked = LockAllPieces();
    int changed = 0;
    if (leader->piece->styleIndex >= 0 && leader->piece->sizeIndex >= 0) {
        const double angle = leader->transform.angle;
        // With fromStart clear only later items follow, so an item never turns one that stands
        // before it in the table.
        for (int j = fromStart ? 0 : r + 1; j < m.Items.count; ++j) {
            PlacedItem& item = *ItemAt(j);
            if (j == r || GetItemOutsideSide(j) != 0 || IsBlockItem(item) || item.piece == nullptr ||
                !InSameBundle(item.bundle, leader->bundle) ||
                std::fabs(item.transform.angle - angle) < kEps || !IsSameStyleSize(item.piece, leader->piece))
                continue;
            int flip = item.transform.flipped;
            // While rotation is limited or nesting is busy, the new angle is tried with the item's
            // own side first and then mirrored; an item refused both ways keeps its old transform.
            // Otherwise the angle is taken without asking.
            if (m.LimitRotation || m.NestingBusyState) {
                if (!PlacementAllowed(item.piece, j, flip, angle, 0)) {
                    flip = flip ? 0 : 1;
                    if (!PlacementAllowed(item.piece, j, flip, angle, 0))
                        continue;
                }
            }
            // The old rectangle and centre are read before the transform changes, since the
            // refreshed bounds overwrite them; the repaint needs the old rectangle to redraw the
            // place that was left.
            const BoardRect before = item.boardRect;
            const double cx = (item.minX + item.maxX) / 2, cy = (item.minY + item.maxY) / 2;
            item.transform.angle = angle;
            item.transform.flipped = flip;
            UpdateItemBounds(j, 0);
            double ty = cy, tx = cx;
            FoldedCentre(j, &tx, &ty);
            double dy = ty - (item.minY + item.maxY) / 2;
            double dx = tx - (item.minX + item.maxX) / 2;
            // An item folded over an edge has to go on crossing it, so the limit is dropped for
            // that axis alone; the other axis still holds it on the marker.
            if (!IsFoldedDown(j) && !IsFoldedUp(j))
                dy = KeepWithin(dy, item.minY, item.maxY, 0, m.MarkerWidth);
            if (!IsFoldedLeft(j) && !IsFoldedRight(j))
                dx = KeepWithin(dx, item.minX, item.maxX, 0, m.MarkerLength);
            MoveItem(j, dx, dy);
            TestItemOverlap(j, 0);
            RepaintItem(j, before, repaintMode);
            ++changed;
        }
    }
    if (!wasLocked)
        UnlockAllPieces();
    return changed;
}

int UnifyBundleOrientation(int repaintMode, int selectedOnly)
{
    MarkerState& m = Marker();
    UpdateItemBundleNumbers();
    int changed = 0;
    // Selected items lead first and search the whole table, so their angle reaches mates that
    // stand before them as well.
    for (int i = 0; i < m.Items.count; ++i)
        if (IsItemSelected(*ItemAt(i)) && GetItemOutsideSide(i) == 0)
            changed += UnifyOrientationWithItem(i, repaintMode, 1);
    if (!selectedOnly)
        for (int i = 0; i < m.Items.count; ++i)
            if (!IsItemSelected(*ItemAt(i)) && GetItemOutsideSide(i) == 0)
                changed += UnifyOrientationWithItem(i, repaintMode, 0);
    if (changed > 0)
        m.MarkerModified = 1;
    return changed;
}

int TiltSelectedItem(int decrease, int* refusedByOrder)
{
    if (refusedByOrder != nullptr)
        *refusedByOrder = 0;
    MarkerState& m = Marker();
    if (m.Items.count == 0 || m.NestingBusyState != 0 || m.TiltStep < kEps)
        return 0;
    int index = -1;
    for (int i = 0; i < m.Items.count; ++i)
        if (IsItemSelected(*ItemAt(i))) {
            // A second selected item ends the call with nothing changed, as a tilt applies to
            // exactly one piece.
            if (index >= 0)
                return 0;
            index = i;
        }
    PlacedItem* item = ItemAt(index);
    if (item == nullptr || item->piece == nullptr || item->foldCode >= 1)
        return 0;
    const double step = m.TiltStep * kPi / 180.0;
    const double angle = tfNormAngle(item->transform.angle + (decrease ? -step : step));
    const int allowance = GetRotatedBundleCount(item->piece) != 0 ? 2 : item->piece->rotationAllowance;
    // The small tolerance admits a tilt that lands on the maximum itself in spite of rounding.
    if (!(std::fabs(GetTiltResidual(angle, allowance)) < item->piece->maxTilt + kEps)) {
        if (refusedByOrder != nullptr)
            *refusedByOrder = 1;
        return 0;
    }
    // Taken after the last refusal and before the first change, so a refused tilt leaves no undo
    // step behind.
    PushUndoSnapshot(0);
    const BoardRect before = item->boardRect;
    const double cx = (item->minX + item->maxX) / 2, cy = (item->minY + item->maxY) / 2;
    item->transform.angle = angle;
    UpdateItemBounds(index, 0);
    const NestingWindowValues& w = m.NestingWindow;
    auto limit = [](double d, double low, double high, double from, double to) {
        if (high + d > to)
            d = to - high;
        // Tested last, so here the lower bound wins, the reverse of KeepWithin: a box from 0 to 12
        // in a range of 0 to 10 ends with a shift of 0 and hangs over the upper end.
        if (low + d < from)
            d = from - low;
        return d;
    };
    const double dx = limit(cx - (item->minX + item->maxX) / 2, item->minX, item->maxX, w.x0, w.x1);
    const double dy = limit(cy - (item->minY + item->maxY) / 2, item->minY, item->maxY, w.y0, w.y1);
    MoveItem(index, dx, dy);
    TestItemOverlap(index, 0);
    RepaintItem(index, before, 1);
    RefreshStatusAndUsedLength();
    m.MarkerModified = 1;
    return 1;
}

}  // namespace laymor
