#include "laymor/marker/ItemCentres.h"

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"

namespace laymor {

std::vector<ItemCentre> SaveItemCenters()
{
    const MarkerState& m = Marker();
    std::vector<ItemCentre> centres(static_cast<std::size_t>(m.Items.count));
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        centres[static_cast<std::size_t>(i)] = {(item.minX + item.maxX) / 2, (item.minY + item.maxY) / 2};
    }
    return centres;
}

int KeepItemCenters(int pieceIndex, const std::vector<ItemCentre>& centres)
{
    MarkerState& m = Marker();
    if (pieceIndex < 0 || pieceIndex >= m.Pieces.count)
        return 0;
    const PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(pieceIndex)];
    std::vector<int> items;
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].piece == piece)
            items.push_back(i);
    return KeepItemCenters(items, centres);
}

int KeepItemCenters(const std::vector<int>& items, const std::vector<ItemCentre>& centres)
{
    MarkerState& m = Marker();
    int repainted = 0;
    for (int i : items) {
        if (i < 0 || i >= m.Items.count || i >= static_cast<int>(centres.size()))
            continue;
        const BoardRect before = m.Items.items[static_cast<std::size_t>(i)].boardRect;
        UpdateItemBounds(i, 0);
        MoveItemTo(i, centres[static_cast<std::size_t>(i)].x, centres[static_cast<std::size_t>(i)].y, 0, 0,
                   1);
        UpdateItemScreenRect(i);
        CallDisplay(DisplayHooks().InvalidateBoardRect, before);
        CallDisplay(DisplayHooks().InvalidateBoardRect, m.Items.items[static_cast<std::size_t>(i)].boardRect);
        repainted = 1;
    }
    return repainted;
}

std::vector<std::vector<int>> ItemsByPiece()
{
    const MarkerState& m = Marker();
    std::vector<std::vector<int>> byPiece(static_cast<std::size_t>(m.Pieces.count));
    for (int i = 0; i < m.Items.count; ++i) {
        const int index = FindPieceIndex(m.Items.items[static_cast<std::size_t>(i)].piece);
        if (index >= 0 && index < m.Pieces.count)
            byPiece[static_cast<std::size_t>(index)].push_back(i);
    }
    return byPiece;
}

}  // namespace laymor
