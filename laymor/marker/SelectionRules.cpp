/*
 * Answers small questions about placed items for the other marker tools by reading the shared
 * marker state. Nothing here changes an item or a piece: results go to the outputs, and the
 * refresh only files change notes. Item indexes are positions in the marker's item list.
 */
#include "laymor/marker/SelectionRules.h"

#include <algorithm>
#include <cstdlib>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"

namespace laymor {

bool IsPlainPiece(const PieceRecord* piece)
{
    return piece != nullptr && !IsComposite(piece) && piece->isBlock == 0 && piece->styleIndex >= 0 &&
           piece->sizeIndex >= 0;
}

// With FabricLayers 2, bundles 4 and 5 belong together but 4 and 6 do not, although 5 and 6 do:
// the rule does not chain.
bool InSameBundle(int bundleA, int bundleB) { return std::abs(bundleA - bundleB) < Marker().FabricLayers; }

bool IsItemConsidered(int index)
{
    const PlacedItem* item = ItemAt(index);
    return item != nullptr && item->piece != nullptr && FindPieceIndex(item->piece) >= 0 &&
           GetItemOutsideSide(index) == 0;
}

int GetSelectionFoldExtents(double* minX, double* minY, double* maxX, double* maxY)
{
    const MarkerState& m = Marker();
    int n = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!IsItemSelected(*ItemAt(i)))
            continue;
        const double l = GetItemLeft(i), b = GetItemBottom(i), r = GetItemRight(i), t = GetItemTop(i);
        if (n++ == 0) {
            *minX = l, *minY = b, *maxX = r, *maxY = t;
        } else {
            *minX = std::min(*minX, l), *minY = std::min(*minY, b);
            *maxX = std::max(*maxX, r), *maxY = std::max(*maxY, t);
        }
    }
    return n;
}

void FoldedCentre(int index, double* x, double* y)
{
    const MarkerState& m = Marker();
    if (IsFoldedDown(index))
        *y = 0;
    else if (IsFoldedUp(index))
        *y = m.MarkerWidth;
    // Tested apart from up and down, so an item folded both ways is centred on the corner.
    if (IsFoldedLeft(index))
        *x = 0;
    else if (IsFoldedRight(index))
        *x = m.MarkerLength;
}

void RefreshStatusAndUsedLength()
{
    if (Marker().NestingBusyState != 0)
        return;
    NoteMarkerChanged(kMarkerStatusChanged);
    NoteMarkerChanged(kMarkerUsedLengthChanged);
}

}  // namespace laymor
