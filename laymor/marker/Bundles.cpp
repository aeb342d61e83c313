#include "laymor/marker/Bundles.h"

#include <cmath>
#include <cstdlib>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "misc/Point.h"

namespace laymor {

namespace {

// Up to a right angle and a tolerance counts as upright.
constexpr double kUprightLimit = 1.5717963267948964;

bool IsUpright(const PlacedItem& item, int oppositeMode)
{
    const bool mirrored = oppositeMode < 0 && item.transform.flipped != 0;
    const bool straight = std::fabs(tfNormAngle(item.transform.angle)) < kUprightLimit;
    return mirrored != straight;
}

int ItemPlies(const PlacedItem& item, int fabricLayers)
{
    return item.layers >= 1 && item.layers <= fabricLayers - 1 ? item.layers : fabricLayers;
}

}  // namespace

int ComputeItemBundleNumber(const PieceRecord* piece, int itemIndex)
{
    const MarkerState& m = Marker();
    const PlacedItem* target = ItemAt(itemIndex);
    if (target == nullptr)
        return 0;
    const int turnedBundles = GetRotatedBundleCount(piece);
    const int oppositeMode = GetOppositePieceMode(piece);
    const int fabricLayers = std::max(m.FabricLayers, 1);
    const bool targetUpright = turnedBundles != 0 && IsUpright(*target, oppositeMode);

    int sum = 0;
    for (int i = 0; i < itemIndex; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece != piece || GetItemOutsideSide(i) != 0)
            continue;
        if (oppositeMode != 0 && (item.transform.flipped != 0) != (target->transform.flipped != 0))
            continue;
        if (turnedBundles > 0 && IsUpright(item, oppositeMode) != targetUpright)
            continue;
        sum += ItemPlies(item, fabricLayers) / GetFoldFactor(i);
    }
    if (oppositeMode != 0)
        sum *= 2;
    const int perGarment = piece != nullptr && piece->quantityPerGarment >= 2 ? piece->quantityPerGarment : 1;
    sum /= perGarment;

    const SizeEntry* size = GetPieceSizeEntry(piece);
    const int bundles = size != nullptr ? size->bundles : 0;
    if (turnedBundles > 0 && bundles - turnedBundles > 0) {
        const int upright = bundles - turnedBundles;
        if (targetUpright)
            return sum / upright * bundles + sum % upright;
        return upright + sum / turnedBundles * bundles + sum % turnedBundles;
    }
    return sum;
}

void UpdateItemBundleNumbers()
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        item.bundle = ComputeItemBundleNumber(item.piece, i);
    }
}

}  // namespace laymor
