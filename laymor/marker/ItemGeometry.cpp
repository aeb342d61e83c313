/*
 * Keeps the geometry of placed items consistent: the transform, the bounding box in marker units
 * and the rectangle on screen. Moves shift all three together, while changes of shape or angle go
 * through UpdateItemBounds or GetPlacedOutline, which derive the box from the piece's outline and
 * then refresh the rectangle. Right angles take a short path that places just four extreme points;
 * other angles need the whole outline. The box functions may also write into the transform they
 * are given, so it is not a plain input.
 */
#include "laymor/marker/ItemGeometry.h"

#include <cmath>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// A buffer counts as empty only when it has neither a direction nor a size above the tolerance.
bool BufferIsEmpty(const PieceRecord* piece)
{
    return piece->bufferCode == DirNone && std::fabs(piece->bufferSize) <= kTolerance;
}

// The item's piece as the table holds it; null when the handle is not in the table.
const PieceRecord* ItemPiece(const PlacedItem& item)
{
    int index = FindPieceIndex(item.piece);
    return index >= 0 ? LockedPiece(index) : nullptr;
}

// The box of a piece's four extreme points under a right-angle placement; writes the
// normalised angle and the new axis into the placement.
void RightAngleExtents(const PieceRecord* piece, PlacementTransform& t, double* minX, double* minY,
                       double* maxX, double* maxY)
{
    const int n = piece->pointCount;
    double xs[4], ys[4];
    // Turning by a multiple of 90 degrees maps the extreme points onto extreme points, so these
    // four give the same box as the whole outline.
    const std::int32_t indices[4] = {piece->minXIndex, piece->minYIndex, piece->maxXIndex, piece->maxYIndex};
    for (int k = 0; k < 4; ++k) {
        int i = indices[k];
        // An index outside the outline falls back to point 0. The caller must make sure that the
        // piece has points.
        if (i < 0 || i >= n)
            i = 0;
        xs[k] = piece->points[static_cast<std::size_t>(i)].x;
        ys[k] = piece->points[static_cast<std::size_t>(i)].y;
    }
    // The box is measured unmirrored, because the mirror axis is only derived from it below.
    // Mirroring about the box's own middle leaves the box unchanged: from 2 to 6 the axis is 4.
    // The flag is put back afterwards.
    std::int32_t flipped = t.flipped;
    t.flipped = 0;
    t.angle = tfNormAngle(t.angle);
    ApplyPlacement(xs, ys, 4, &t, 0);
    tfMinMax(4, xs, minX, maxX);
    tfMinMax(4, ys, minY, maxY);
    t.flipped = flipped;
    t.mirrorY = (*minY + *maxY) / 2.0;
}

}  // namespace

// True for all multiples of 90 degrees, 0 included. Both ends of the remainder are tested, since
// an angle slightly too small leaves almost a full quarter: pi - 0.0005 leaves pi/2 - 0.0005.
bool IsRightAngle(double angle)
{
    double r = std::fmod(std::fabs(angle), M_PI / 2.0);
    return r <= kTolerance || M_PI / 2.0 - r <= kTolerance;
}

// Shifts the stored values without looking at the outline, so the box must already be right. The
// horizontal mirror axis moves with dy; left behind, it would mirror a flipped item about its old
// position.
void MoveItem(int index, double dx, double dy)
{
    PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return;
    item->transform.dx += dx;
    item->minX += dx;
    item->maxX += dx;
    item->transform.dy += dy;
    item->transform.mirrorY += dy;
    item->minY += dy;
    item->maxY += dy;
    UpdateItemScreenRect(index);
}

int MoveItemAndRetest(int index, int byOutline, double dx, double dy, int retest)
{
    PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return 0;
    MarkerState& m = Marker();
    // Copied before the move, which overwrites it: both the area left and the area entered must be
    // redrawn.
    const BoardRect before = item->boardRect;
    if (byOutline) {
        item->transform.dx += dx;
        item->transform.dy += dy;
        if (PieceRecord* scratch = AllocScratchPiece()) {
            // The placed outline itself is not used here; the call is made because it rewrites the
            // item's box and screen rectangle.
            GetPlacedOutline(scratch, index, 0);
            ReleaseScratchPiece();
        }
    } else {
        MoveItem(index, dx, dy);
    }
    if (m.NestingBusyState == 0) {
        NoteBoardChanged(before);
        NoteBoardChanged(ItemAt(index)->boardRect);
        // Only a move along the marker's length can change the length used.
        if (std::fabs(dx) > kTolerance)
            NoteMarkerChanged(kMarkerUsedLengthChanged);
    }
    if (retest)
        TestItemOverlap(index, 1);
    m.MarkerModified = 1;
    return 1;
}

// Places the low side, centre or high side of the item (anchor negative, zero, positive) at the
// target, separately for x and y. Returns 0 without moving when the item or its bounds are
// unavailable, or when mode 9 meets a limit.
int MoveItemTo(int index, double x, double y, int xAnchor, int yAnchor, int boundsMode)
{
    const MarkerState& m = Marker();
    if (ItemAt(index) == nullptr || !UpdateItemBounds(index, 0))
        return 0;
    const PlacedItem& item = *ItemAt(index);
    // An item may pass a limit by this much before it is pulled back: a width of 1200 allows 10.
    const double t = std::fmax(m.MarkerWidth / 120.0, kTolerance);
    // Mode 0 keeps the item inside the nesting window; a negative mode does so only while no
    // outside side is reported for it. Other modes use the whole marker.
    bool inWindow = boundsMode == 0 || (boundsMode < 0 && GetItemOutsideSide(index) == 0);
    const double lowX = inWindow ? m.NestingWindow.x0 : 0.0,
                 highX = inWindow ? m.NestingWindow.x1 : m.MarkerLength;
    const double lowY = inWindow ? m.NestingWindow.y0 : 0.0,
                 highY = inWindow ? m.NestingWindow.y1 : m.MarkerWidth;
    // The offset along one axis: the anchor to the target, then back inside the limits.
    auto offset = [&](double lo, double hi, double target, int anchor, bool foldedLow, bool foldedHigh,
                      double edge, double limitLow, double limitHigh, double* d) {
        const double centre = (lo + hi) / 2.0;
        // A folded item ignores target and limits: its centre is put on the fold edge, 0 here or
        // the marker's far edge below.
        if (foldedLow) {
            *d = -centre;
            return true;
        }
        if (foldedHigh) {
            *d = edge - centre;
            return true;
        }
        *d = target - (anchor < 0 ? lo : anchor > 0 ? hi : centre);
        // With limits 0 to 100 and slack 5, an item from 10 to 30 sent with its low side to 95
        // would end at 115, so it is set to 80 to 100. The low limit is tested afterwards and wins
        // for an item longer than the range.
        if (hi + *d > limitHigh + t) {
            if (boundsMode == 9)
                return false;
            *d = limitHigh - hi;
        }
        if (lo + *d < limitLow - t) {
            if (boundsMode == 9)
                return false;
            *d = limitLow - lo;
        }
        return true;
    };
    double dx = 0.0, dy = 0.0;
    // Both offsets are found before anything moves, so a refusal on one axis leaves the item's
    // position alone.
    if (!offset(item.minX, item.maxX, x, xAnchor, IsFoldedLeft(index) != 0, IsFoldedRight(index) != 0,
                m.MarkerLength, lowX, highX, &dx) ||
        !offset(item.minY, item.maxY, y, yAnchor, IsFoldedDown(index) != 0, IsFoldedUp(index) != 0,
                m.MarkerWidth, lowY, highY, &dy))
        return 0;
    MoveItem(index, dx, dy);
    return 1;
}

void MoveSelectedItems(double dx, double dy)
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!(item.flags & ItemSelected))
            continue;
        // The check runs over the whole selection before any item moves, so this return leaves all
        // of them in place.
        if (GetFoldFactor(i) > 2)
            return;  // a corner-folded item keeps both of its edges
        // One item folded at a side edge stops the x movement of the whole selection, which keeps
        // the items' positions relative to each other.
        if (item.foldCode == DirLeft || item.foldCode == DirRight)
            dx = 0.0;
        if (item.foldCode == DirUp || item.foldCode == DirDown)
            dy = 0.0;
    }
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].flags & ItemSelected)
            MoveItem(i, dx, dy);
}

// Chooses between the piece and its net outline. The net outline needs a buffer that is not empty,
// and is used on request or, with buffer code -200, while the item is not selected. The result
// points into the piece's own data and may be null.
const PieceRecord* ItemOutlineRecord(int index, int netWanted)
{
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return nullptr;
    const PieceRecord* piece = ItemPiece(*item);
    if (piece == nullptr)
        return nullptr;
    if (piece->netOutline != nullptr && !BufferIsEmpty(piece) &&
        (netWanted || (piece->bufferCode == -200 && !(item->flags & ItemSelected))))
        return piece->netOutline;
    return piece;
}

// Gives the caller a copy that can be transformed without touching the shared piece.
int GetItemPieceCopy(PieceRecord* destination, int index, int netWanted)
{
    if (destination == nullptr || index < 0)
        return 0;
    const PieceRecord* record = ItemOutlineRecord(index, netWanted);
    if (record == nullptr)
        return 0;
    return CopyPieceRecord(destination, record);
}

int GetPlacedOutline(PieceRecord* destination, int index, int netWanted)
{
    if (!GetItemPieceCopy(destination, index, netWanted))
        return 0;
    PlacedItem* item = ItemAt(index);
    TransformPieceRecord(destination, &item->transform, netWanted ? 0 : 1);
    // The item's box describes its normal outline, so a request for the net outline leaves it as
    // it was.
    if (!netWanted) {
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        GetPieceBounds(destination, &x0, &y0, &x1, &y1);
        SetItemBounds(*item, x0, y0, x1, y1);
        UpdateItemScreenRect(index);
    }
    return 1;
}

// Recomputes the item's box from its piece and transform; returns 0 when the item, its piece or
// the needed points are missing.
int UpdateItemBounds(int index, int netWanted)
{
    PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return 0;
    const PieceRecord* piece = ItemPiece(*item);
    if (piece == nullptr)
        return 0;
    if (!IsRightAngle(item->transform.angle)) {
        // The box of the placed outline, from the record's points where they lie.
        const PieceRecord* record = ItemOutlineRecord(index, netWanted);
        if (record == nullptr)
            return 0;
        double x0, y0, x1, y1;
        PlacedOutlineBox(record, &item->transform, netWanted ? 0 : 1, &x0, &y0, &x1, &y1);
        if (!netWanted) {
            item->minX = x0;
            item->minY = y0;
            item->maxX = x1;
            item->maxY = y1;
            UpdateItemScreenRect(index);
        }
        return 1;
    }
    if (piece->pointCount <= 0)
        return 0;
    const PieceRecord* record = piece;
    if (piece->netOutline != nullptr && piece->bufferCode == -200 && !(item->flags & ItemSelected))
        record = piece->netOutline;
    // A net outline without points is replaced by the piece, which was found to have some above.
    if (record->pointCount <= 0)
        record = piece;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    // This also stores the normalised angle and the new mirror axis in the item's transform.
    RightAngleExtents(record, item->transform, &x0, &y0, &x1, &y1);
    SetItemBounds(*item, x0, y0, x1, y1);
    MarkerDisplayHooks& hooks = DisplayHooks();
    // The hook may be unset, so it is tested before the call. The board transform is left alone
    // during printing and nesting, and otherwise updated before the item's screen rectangle is
    // computed.
    bool printing = hooks.PrintingInProgress && hooks.PrintingInProgress();
    if (!printing && Marker().NestingBusyState == 0)
        CallDisplay(hooks.UpdateBoardTransform);
    UpdateItemScreenRect(index);
    return 1;
}

void GetPlacedPieceExtents(const PieceRecord* piece, PlacementTransform* placement, double* minX,
                           double* minY, double* maxX, double* maxY)
{
    if (piece == nullptr) {
        *minX = *minY = *maxX = *maxY = 0.0;
        return;
    }
    if (placement == nullptr) {
        GetPieceBounds(piece, minX, minY, maxX, maxY);
        return;
    }
    if (piece->pointCount <= 0) {
        *minX = *minY = *maxX = *maxY = 0.0;
        return;
    }
    if (IsRightAngle(placement->angle)) {
        // At a right angle the caller's placement is changed: its angle is normalised and its
        // mirror axis set. At other angles a copy is passed on.
        RightAngleExtents(piece, *placement, minX, minY, maxX, maxY);
        return;
    }
    PlacementTransform t = *placement;
    PlacedOutlineBox(piece, &t, 1, minX, minY, maxX, maxY);
}

// For a single piece the box is filled in either way, and the result tells whether it counts: with
// remainingOnly, a quantity of 2 and 2 placed gives 0. For a piece with components the boxes of
// its parts are joined.
int GetPieceExtents(const PieceRecord* piece, double* minX, double* minY, double* maxX, double* maxY,
                    int remainingOnly)
{
    if (piece == nullptr)
        return 0;
    if (piece->componentCount == 0 || !HasEntries(piece->components)) {
        GetPieceBounds(piece, minX, minY, maxX, maxY);
        return remainingOnly && piece->placedCount >= piece->quantity ? 0 : 1;
    }
    *minX = *minY = 1e35;
    *maxX = *maxY = -1e35;
    int contributed = 0;
    for (ComponentEntry& component : *piece->components) {
        int index = FindPieceIndex(component.piece);
        const PieceRecord* part = index >= 0 ? LockedPiece(index) : nullptr;
        // Parts missing from the table and, on request, parts with none remaining add nothing to
        // the box.
        if (part == nullptr)
            continue;
        if (remainingOnly && GetRemainingCount(part) <= 0)
            continue;
        double x0, y0, x1, y1;
        GetPlacedPieceExtents(part, &component.transform, &x0, &y0, &x1, &y1);
        *minX = std::fmin(*minX, x0);
        *minY = std::fmin(*minY, y0);
        *maxX = std::fmax(*maxX, x1);
        *maxY = std::fmax(*maxY, y1);
        ++contributed;
    }
    // When no part contributed, the box is still inside out (1e35 to -1e35), so the result must be
    // checked before the box is used.
    return contributed > 0 ? 1 : 0;
}

// An index that matches no item, such as -1, clears the selection. Only items whose state changes
// are redrawn.
void SelectOnlyItem(int index)
{
    MarkerState& m = Marker();
    bool lost = false;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        bool was = (item.flags & ItemSelected) != 0;
        bool wanted = i == index;
        if (was == wanted)
            continue;
        if (wanted)
            item.flags |= ItemSelected;
        else
            item.flags &= ~ItemSelected;
        // Items already in the wanted state were skipped, so a set flag here means that this item
        // has just been deselected.
        lost = lost || was;
        NoteBoardChanged(item.boardRect);
    }
    if (lost)
        CallDisplay(DisplayHooks().SetFlipToggle, 1);
}

void UpdateItemScreenRect(int index)
{
    PlacedItem* item = ItemAt(index);
    MarkerDisplayHooks& hooks = DisplayHooks();
    // Without the conversion hooks there is no screen to map to, and the old rectangle stays.
    if (item == nullptr || !hooks.WorldToScreenX || !hooks.WorldToScreenY)
        return;
    const MarkerState& m = Marker();
    // The box covers the outline only; the margin leaves room for notches, which may stand out
    // from it. A depth of 0.5 and a tolerance of 0.01 give 1.01.
    double margin = 2.0 * m.DefaultNotchDepth + m.FlatteningTolerance;
    // The top comes from maxY because marker y runs upwards and screen y downwards. Three more
    // pixels are added on each side.
    const BoardRect r{
        hooks.WorldToScreenX(item->minX - margin) - 3, hooks.WorldToScreenY(item->maxY + margin) - 3,
        hooks.WorldToScreenX(item->maxX + margin) + 3, hooks.WorldToScreenY(item->minY - margin) + 3};
    BoardRect& kept = item->boardRect;
    // An unchanged rectangle raises no notice, so repeated updates of an item at rest cost little.
    if (r.left == kept.left && r.top == kept.top && r.right == kept.right && r.bottom == kept.bottom)
        return;
    kept = r;
    NoteItemRectsChanged();
}

}  // namespace laymor
