/*
 * Exchanges one piece for another on the marker, takes a piece's items off it, and moves
 * composites to another style. A replacement keeps the centre of each item's box: the centre is
 * noted, the piece pointer and transform are changed, and the item is moved back onto it.
 * Components inside composites get the same treatment through their offsets. The functions that
 * lock the pieces restore the earlier lock state on leaving, and change notices for replaced or
 * removed items are held back while nesting is busy.
 */
#include "laymor/marker/PieceReplacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/SelectionRules.h"

namespace laymor {

namespace {

constexpr double kEps = 0.001;

// The centre of the piece's extreme points under the component's transform.
void ComponentCentre(const PieceRecord* piece, const PlacementTransform& transform, double* cx, double* cy)
{
    // Works on copies because the placement is applied to the points in place; the stored outline
    // must stay as it is.
    std::vector<InterfacePoint> points(piece->points.begin(), piece->points.begin() + piece->pointCount);
    PlacementTransform t = transform;
    ApplyPlacementToPoints(points.data(), static_cast<int>(points.size()), &t, 0);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const InterfacePoint& q = points[k];
        // The first point seeds the extremes, otherwise the origin would count as part of the
        // outline. Without points the centre is (0, 0).
        if (k == 0)
            minX = maxX = q.x, minY = maxY = q.y;
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    *cx = (minX + maxX) / 2;
    *cy = (minY + maxY) / 2;
}

void Turn(PlacementTransform& t, double rotation, bool mirror)
{
    if (mirror) {
        // The sign follows the mirror argument, not the flip already set. In degrees, angle 30
        // with rotation 90 becomes 120 unmirrored, or -60 with flipped toggled.
        t.flipped = t.flipped ? 0 : 1;
        t.angle -= rotation;
    } else {
        t.angle += rotation;
    }
}

}  // namespace

int ReplacePieceOnMarker(int oldIndex, int newIndex, double rotation, bool mirror, bool refresh,
                         bool inComposites)
{
    MarkerState& m = Marker();
    // Replacing a piece by itself is accepted if it is turned or mirrored; without either there is
    // nothing to do. An empty marker also returns here, before any composite is touched.
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= m.Pieces.count || newIndex >= m.Pieces.count ||
        m.Items.count == 0 || (oldIndex == newIndex && !mirror && std::fabs(rotation) < kEps))
        return 0;
    const int wasLocked = LockAllPieces();
    PieceRecord* oldPiece = PieceAt(oldIndex);
    PieceRecord* newPiece = PieceAt(newIndex);
    if (IsComposite(oldPiece) || IsComposite(newPiece)) {
        // Pieces that were locked on entry stay locked; only a lock made by this call is undone.
        if (!wasLocked)
            UnlockAllPieces();
        return 0;
    }
    MarkerDisplayHooks& hooks = DisplayHooks();
    CallDisplay(hooks.ShowWaitCursor, true);
    int count = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (item.piece != oldPiece)
            continue;
        // Taken from the old box, before UpdateItemBounds computes the new one.
        const double cx = (item.minX + item.maxX) / 2, cy = (item.minY + item.maxY) / 2;
        FreeCutChain(&item.cutChain);
        item.piece = newPiece;
        Turn(item.transform, rotation, mirror);
        item.flags = 0;
        UpdateItemBounds(i, 0);
        // The old cut chain is already freed, so after a successful move a fresh one is built from
        // the new piece. Only such items are counted.
        if (MoveItemTo(i, cx, cy, 0, 0, -1)) {
            item.cutChain = CutSegment{};
            InitItemCutChain(item, newPiece);
            ++count;
        }
    }
    if (refresh && count > 0 && m.NestingBusyState == 0) {
        NoteMarkerChanged(kMarkerPieceEntryChanged, oldIndex);
        NoteMarkerChanged(kMarkerPieceEntryChanged, newIndex);
        NoteBoardChanged();
    }
    if (inComposites) {
        for (int k = 0; k < m.Pieces.count; ++k) {
            PieceRecord* composite = PieceAt(k);
            if (!IsComposite(composite) || !HasEntries(composite->components))
                continue;
            bool changed = false;
            for (ComponentEntry& entry : *composite->components) {
                if (entry.piece != oldPiece)
                    continue;
                double ox = 0, oy = 0, nx = 0, ny = 0;
                // Measured with the old piece and old transform, so it has to come before both are
                // changed.
                ComponentCentre(oldPiece, entry.transform, &ox, &oy);
                entry.piece = newPiece;
                Turn(entry.transform, rotation, mirror);
                ComponentCentre(newPiece, entry.transform, &nx, &ny);
                // Shifts the component by the difference of the centres. An old centre of (10, 4)
                // and a new one of (12, 3) change dx by -2 and dy by +1; mirrorY moves along with
                // dy.
                entry.transform.dx += ox - nx;
                entry.transform.dy += oy - ny;
                entry.transform.mirrorY += oy - ny;
                changed = true;
            }
            if (changed && refresh) {
                NoteMarkerChanged(kMarkerPieceEntryChanged, k);
                ++count;
            }
        }
    }
    if (!wasLocked)
        UnlockAllPieces();
    m.MarkerModified = 1;
    CallDisplay(hooks.ShowWaitCursor, false);
    return count;
}

int RemovePieceFromMarker(int pieceIndex, bool refresh)
{
    MarkerState& m = Marker();
    const PieceRecord* piece = PieceAt(pieceIndex);
    int removed = 0;
    // Runs from the end because a removal shifts later items down, which would make a forward loop
    // skip some. A null piece ends the loop at once and gives 0.
    for (int i = m.Items.count - 1; piece != nullptr && i >= 0; --i)
        if (ItemAt(i)->piece == piece) {
            RemovePlacedItem(i, refresh ? 1 : 0);
            ++removed;
        }
    if (refresh && removed > 0 && m.NestingBusyState == 0) {
        NoteMarkerChanged(kMarkerUsedLengthChanged);
        NoteMarkerChanged(kMarkerPieceEntryChanged, pieceIndex);
    }
    m.MarkerModified = 1;
    return removed;
}

void MoveCompositesToStyle(int oldStyle, int newStyle)
{
    MarkerState& m = Marker();
    if (oldStyle < 0 || newStyle < 0 || oldStyle == newStyle)
        return;
    const int wasLocked = LockAllPieces();
    for (int k = 0; k < m.Pieces.count; ++k) {
        PieceRecord* c = PieceAt(k);
        if (!IsComposite(c) || c->styleIndex != oldStyle || !HasEntries(c->components))
            continue;
        bool found = false;
        for (const ComponentEntry& entry : *c->components)
            if (FindPieceIndex(entry.piece) >= 0 && entry.piece->styleIndex == newStyle) {
                found = true;
                break;
            }
        if (!found)
            continue;
        const int p = c->pieceNumber;
        // Both numbers are fixed before the composite changes: p still finds its other sizes, and
        // q is one above the highest number in the new style.
        const int q = NextPieceNumber(newStyle);
        NoteMarkerChanged(kMarkerPieceEntryChanged, k);
        c->styleIndex = newStyle;
        c->pieceNumber = q;
        for (int j = 0; j < m.Pieces.count; ++j) {
            PieceRecord* other = PieceAt(j);
            // Records with the same old style and number follow, so they still count as one piece.
            // If number 4 of style 0 moves to style 1, whose highest is 6, they all become number
            // 7 there. The outer loop then skips them, as their style has changed.
            if (other != c && other->styleIndex == oldStyle && other->pieceNumber == p)
                other->styleIndex = newStyle, other->pieceNumber = q;
        }
    }
    if (!wasLocked)
        UnlockAllPieces();
}

}  // namespace laymor
