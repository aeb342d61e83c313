/*
 * Puts placed items back on their former centres after their piece has changed shape, and pushes
 * items that stick out back onto the marker. The usual order is to save the centres, change the
 * piece, then restore; the saved list is indexed by item number, so the item table must not be
 * reordered in between. Each move is the difference of two box centres, limited per axis by the
 * marker's edges, and is carried out by MoveItem.
 */
#include "laymor/marker/ItemCentres.h"

#include <algorithm>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"

namespace laymor {

namespace {

InterfacePoint CentreOf(const PlacedItem& item)
{
    return {(item.minX + item.maxX) / 2, (item.minY + item.maxY) / 2};
}

// The move limited so that the item stays on the marker, unless it is folded at that edge.
double Limited(double d, double low, double high, double limit, bool folded)
{
    // A folded item extends over its edge by design, so its move is not limited.
    if (folded)
        return d;
    // With bounds 3 to 8 and a limit of 10, a move of -5 becomes -3 and a move of 4 becomes 2. The
    // low edge is tested first, so it wins for an item larger than the marker.
    if (low + d < 0.0)
        return -low;
    if (high + d > limit)
        return limit - high;
    return d;
}

}  // namespace

std::vector<InterfacePoint> SaveItemCenters()
{
    MarkerState& m = Marker();
    std::vector<InterfacePoint> centres(static_cast<std::size_t>(std::max(m.Items.count, 0)));
    for (int i = 0; i < m.Items.count; ++i) {
        UpdateItemBounds(i, 1);
        centres[static_cast<std::size_t>(i)] = CentreOf(*ItemAt(i));
        UpdateItemBounds(i, 0);
    }
    return centres;
}

int KeepItemCenters(int pieceIndex, const std::vector<InterfacePoint>* centres, int selectedOnly, int redraw)
{
    MarkerState& m = Marker();
    if (pieceIndex < 0 || pieceIndex >= m.Pieces.count)
        return 0;
    const PieceRecord* piece = PieceAt(pieceIndex);
    std::vector<int> items;
    // Items are matched by their piece pointer, so every placed copy of the record is found.
    for (int i = 0; i < m.Items.count; ++i)
        if (ItemAt(i) != nullptr && ItemAt(i)->piece == piece)
            items.push_back(i);
    return KeepItemCenters(items, centres, selectedOnly, redraw);
}

int KeepItemCenters(const std::vector<int>& items, const std::vector<InterfacePoint>* centres,
                    int selectedOnly, int redraw)
{
    MarkerState& m = Marker();
    int handled = 0;
    for (int i : items) {
        PlacedItem* item = ItemAt(i);
        if (item == nullptr || (selectedOnly && !(item->flags & ItemSelected)))
            continue;
        double dx = 0.0, dy = 0.0;
        // Items numbered beyond the saved list take the other branch, as if no centres had been
        // given.
        if (centres != nullptr && static_cast<std::size_t>(i) < centres->size()) {
            UpdateItemBounds(i, 1);
            const InterfacePoint now = CentreOf(*item);
            dx = (*centres)[static_cast<std::size_t>(i)].x - now.x;
            dy = (*centres)[static_cast<std::size_t>(i)].y - now.y;
            UpdateItemBounds(i, 0);
        } else {
            // The old centre must be read before the bounds are recomputed, since that overwrites
            // it.
            const InterfacePoint before = CentreOf(*item);
            UpdateItemBounds(i, 0);
            const InterfacePoint after = CentreOf(*item);
            dx = before.x - after.x;
            dy = before.y - after.y;
        }
        // Limits are tested against the recomputed bounds. A fold at the left or right edge frees
        // only x, one at the lower or upper edge only y.
        dy = Limited(dy, item->minY, item->maxY, m.MarkerWidth, IsFoldedDown(i) || IsFoldedUp(i));
        dx = Limited(dx, item->minX, item->maxX, m.MarkerLength, IsFoldedLeft(i) || IsFoldedRight(i));
        MoveItem(i, dx, dy);
        // Counts items processed, even when their move was zero.
        ++handled;
    }
    if (handled > 0 && redraw) {
        NoteBoardChanged();
        NoteMarkerChanged(kMarkerStatusChanged);
    }
    return handled > 0 ? 1 : 0;
}

int KeepItemOnMarker(int i)
{
    const MarkerState& m = Marker();
    PlacedItem* item = ItemAt(i);
    if (item == nullptr)
        return 0;
    // A requested move of zero leaves only the correction: a top at 10.5 on a width of 10 gives
    // -0.5. The stored bounds are used as they are, so they must be current.
    const double dy = Limited(0.0, item->minY, item->maxY, m.MarkerWidth, IsFoldedDown(i) || IsFoldedUp(i));
    const double dx =
        Limited(0.0, item->minX, item->maxX, m.MarkerLength, IsFoldedLeft(i) || IsFoldedRight(i));
    if (dx == 0.0 && dy == 0.0)
        return 0;
    MoveItem(i, dx, dy);
    return 1;
}

std::vector<std::vector<int>> ItemsByPiece()
{
    const MarkerState& m = Marker();
    std::vector<std::vector<int>> byPiece(static_cast<std::size_t>(std::max(m.Pieces.count, 0)));
    for (int i = 0; i < m.Items.count; ++i) {
        // Items whose piece is not in the table are left out. The lists hold item numbers in
        // ascending order and go stale once either table changes.
        const int index = FindPieceIndex(m.Items.items[static_cast<std::size_t>(i)].piece);
        if (index >= 0 && index < m.Pieces.count)
            byPiece[static_cast<std::size_t>(index)].push_back(i);
    }
    return byPiece;
}

}  // namespace laymor
