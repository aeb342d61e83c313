/*
 * Numbers each placed item by the plies that earlier items of the same piece record take up, so
 * the number depends on table order. The full update walks the table once with running sums for
 * each record, while the single-item function sums afresh; both use the same two helpers and so
 * agree. Items lying outside the marker add no plies but are still given a number.
 */
#include "laymor/marker/Bundles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "misc/Point.h"

namespace laymor {

namespace {

// Up to a right angle and a tolerance counts as upright.
constexpr double kUprightLimit = 1.5717963267948964;

// When the opposite mode is negative, mirroring reverses the answer: a mirrored item at angle 0
// counts as turned, and one at half a turn counts as upright.
bool IsUpright(const PlacedItem& item, int oppositeMode)
{
    const bool mirrored = oppositeMode < 0 && item.transform.flipped != 0;
    const bool straight = std::fabs(tfNormAngle(item.transform.angle)) < kUprightLimit;
    return mirrored != straight;
}

int ItemPlies(const PlacedItem& item, int fabricLayers)
{
    // A layer count outside 1 to fabricLayers - 1 means the full spread: with 8 layers, 3 stays 3,
    // while 0 and 9 both give 8.
    return item.layers >= 1 && item.layers <= fabricLayers - 1 ? item.layers : fabricLayers;
}

}  // namespace

namespace {

// Earlier items of one record, summed by side (mirrored or not) and by upright or turned.
struct PlySums {
    // First index 1 for mirrored, second index 1 for upright.
    int sums[2][2] = {};
};

int ItemShare(int index, int fabricLayers)
{
    const PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(index)];
    return ItemPlies(item, fabricLayers) / GetFoldFactor(index);
}

// The item's number from the plies of the earlier items it counts with.
int BundleNumberFrom(const PieceRecord* piece, const PlacedItem& target, const PlySums& earlier)
{
    const int turnedBundles = GetRotatedBundleCount(piece);
    const int oppositeMode = GetOppositePieceMode(piece);
    const bool targetUpright = turnedBundles != 0 && IsUpright(target, oppositeMode);
    const int side = target.transform.flipped != 0 ? 1 : 0;
    int sum = 0;
    for (int s = 0; s < 2; ++s) {
        if (oppositeMode != 0 && s != side)
            continue;
        for (int u = 0; u < 2; ++u) {
            if (turnedBundles > 0 && (u == 1) != targetUpright)
                continue;
            sum += earlier.sums[s][u];
        }
    }
    // Only the target's own side was summed, so it is doubled to stand for both sides before the
    // division by the quantity. With 2 per garment and one earlier item of 8 plies on this side, 8
    // * 2 / 2 gives 8.
    if (oppositeMode != 0)
        sum *= 2;
    const int perGarment = piece != nullptr && piece->quantityPerGarment >= 2 ? piece->quantityPerGarment : 1;
    sum /= perGarment;

    const SizeEntry* size = GetPieceSizeEntry(piece);
    const int bundles = size != nullptr ? size->bundles : 0;
    // Each run of bundles gives its first numbers to upright items and the rest to turned ones.
    // With 10 bundles of which 4 are turned, an upright sum of 8 gives 8 / 6 * 10 + 2 = 12, and a
    // turned sum of 5 gives 6 + 10 + 1 = 17. The condition also keeps both divisors above zero.
    if (turnedBundles > 0 && bundles - turnedBundles > 0) {
        const int upright = bundles - turnedBundles;
        if (targetUpright)
            return sum / upright * bundles + sum % upright;
        return upright + sum / turnedBundles * bundles + sum % turnedBundles;
    }
    return sum;
}

void AddItem(PlySums& sums, const PieceRecord* piece, int index, int fabricLayers)
{
    if (GetItemOutsideSide(index) != 0)
        return;
    const PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(index)];
    const int upright = IsUpright(item, GetOppositePieceMode(piece)) ? 1 : 0;
    sums.sums[item.transform.flipped != 0 ? 1 : 0][upright] += ItemShare(index, fabricLayers);
}

}  // namespace

int ComputeItemBundleNumber(const PieceRecord* piece, int itemIndex)
{
    const MarkerState& m = Marker();
    const PlacedItem* target = ItemAt(itemIndex);
    if (target == nullptr)
        return 0;
    const int fabricLayers = std::max(m.FabricLayers, 1);
    PlySums earlier;
    for (int i = 0; i < itemIndex; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].piece == piece)
            AddItem(earlier, piece, i, fabricLayers);
    return BundleNumberFrom(piece, *target, earlier);
}

void UpdateItemBundleNumbers()
{
    // One pass: each record's earlier items are summed as the table is walked.
    MarkerState& m = Marker();
    const int fabricLayers = std::max(m.FabricLayers, 1);
    std::unordered_map<const PieceRecord*, PlySums> earlier;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        PlySums& sums = earlier[item.piece];
        // The number is taken before the item's own plies are added; the other order would make
        // the item count itself.
        item.bundle = BundleNumberFrom(item.piece, item, sums);
        AddItem(sums, item.piece, i, fabricLayers);
    }
}

}  // namespace laymor
