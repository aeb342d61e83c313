/*
 * Counts how many pieces the placed items yield and compares that with the quantities asked for.
 * An item counts for its plies divided by its fold factor, and the counting functions store four
 * tallies in each piece record: placed, flipped, rotated and both. Completion, garment counts and
 * quantity updates read these stored tallies, so a recount must come first after items or plies
 * change. The rest works out leftover plies per orientation group and the marker's length, area
 * and efficiency straight from the items.
 */
#include "laymor/marker/Counting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "misc/Point.h"

namespace laymor {

namespace {

// Widths and lengths below this are treated as nothing, which keeps them from being used as
// divisors.
constexpr double kTolerance = 0.001;
constexpr int kOppositeUpDown = 0x4;
constexpr int kOppositeLeftRight = 0x8;

// Rounds up: 7 over 2 gives (7 + 1) / 2 = 4. The sum is formed in 64 bits so that a value near the
// int's end does not wrap, and a divisor of 0 or less returns the value undivided.
int CeilDiv(int a, int b) { return b > 0 ? static_cast<int>((std::int64_t{a} + b - 1) / b) : a; }

// Counts of placed pieces add up to at most the int's end: a marker's ply count may be
// anything a file or a batch gave it, and a few placements of one near the end would pass it.
void AddCount(int& total, int n)
{
    total = static_cast<int>(std::clamp<std::int64_t>(
        std::int64_t{total} + n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The quantity split into plain, opposite, turned and turned-opposite groups.
void SplitIntoGroups(const PieceRecord* piece, int quantity, int groups[4])
{
    groups[0] = quantity;
    groups[1] = groups[2] = groups[3] = 0;
    if (GetOppositePieceMode(piece) != 0) {
        // An odd piece stays in the plain group: 7 becomes 4 plain and 3 opposite.
        groups[1] = quantity / 2;
        groups[0] = quantity - groups[1];
    }
    int r = GetRotatedBundleCount(piece);
    const SizeEntry* size = GetPieceSizeEntry(piece);
    // A result of -1 from the rotated count also ends here, leaving both turned groups empty.
    if (r <= 0 || size == nullptr || size->bundles <= 0)
        return;
    // The turned part of a group in proportion to the turned bundles, rounded down: 4 pieces with
    // 1 of 2 bundles turned give 2, and 3 pieces give 1.
    auto share = [&](int g) { return r >= size->bundles ? g : g * r / size->bundles; };
    // For the left-right kind the groups swap when turned: plain pieces go to the turned-opposite
    // group, and opposite ones to the turned group. A quantity of 7 with 1 of 2 bundles turned
    // ends as 2, 2, 1, 2 instead of 2, 2, 2, 1.
    bool crossed = (piece->flags & kOppositeLeftRight) != 0 && piece->rotationAllowance <= 1;
    int plainTo = crossed ? 3 : 2;
    int oppositeTo = crossed ? 2 : 3;
    int fromPlain = share(groups[0]);
    int fromOpposite = share(groups[1]);
    groups[0] -= fromPlain;
    groups[plainTo] += fromPlain;
    groups[1] -= fromOpposite;
    groups[oppositeTo] += fromOpposite;
}

// Writes the corrected value back to the marker, so calling it can change shared state. Callers
// divide by the result and rely on its being at least 1.
int ClampFabricLayers()
{
    MarkerState& m = Marker();
    if (m.FabricLayers < 1)
        m.FabricLayers = 1;
    return m.FabricLayers;
}

}  // namespace

// Gives a pointer into the marker's own table, or null for a null piece or a style or size index
// out of range. Callers have to test for null.
const SizeEntry* GetPieceSizeEntry(const PieceRecord* piece)
{
    const StyleTable& styles = Marker().Styles;
    if (piece == nullptr || piece->styleIndex < 0 || piece->styleIndex >= styles.count)
        return nullptr;
    const StyleEntry& style = styles.styles[static_cast<std::size_t>(piece->styleIndex)];
    if (piece->sizeIndex < 0 || piece->sizeIndex >= style.sizeCount)
        return nullptr;
    return &style.sizes[piece->sizeIndex];
}

// Yields -1 for left-right, 1 for up-down and 0 for neither. Left-right is tested first and wins
// when both bits are set.
int GetOppositeAttribute(const PieceRecord* piece)
{
    if (piece == nullptr || Marker().GarmentEdition == 0)
        return 0;
    if (piece->flags & kOppositeLeftRight)
        return -1;
    return (piece->flags & kOppositeUpDown) ? 1 : 0;
}

// A piece with a flip allowance reports 0 here, whatever its opposite bits say, so it is not split
// into pairs.
int GetOppositePieceMode(const PieceRecord* piece)
{
    if (piece == nullptr || piece->flipAllowance != 0)
        return 0;
    return GetOppositeAttribute(piece);
}

// In contrast to the mode above, a flip allowance counts as a yes here.
int HasFlipOrOpposite(const PieceRecord* piece)
{
    return piece != nullptr && (piece->flipAllowance != 0 || GetOppositeAttribute(piece) != 0);
}

// A positive result is a number of bundles, with the sign of the stored value dropped. -1 is no
// count but marks a left-right piece without one, so callers test for greater than 0.
int GetRotatedBundleCount(const PieceRecord* piece)
{
    if (piece == nullptr || piece->rotationAllowance > 1)
        return 0;
    const SizeEntry* size = GetPieceSizeEntry(piece);
    if (size != nullptr && size->bundles > 0 && size->rotatedBundles != 0)
        return std::abs(size->rotatedBundles);
    return (piece->flags & kOppositeLeftRight) ? -1 : 0;
}

int HasTurnedPlacements(const PieceRecord* piece)
{
    if (piece == nullptr)
        return 0;
    if (piece->rotationAllowance > 1 || piece->flipAllowance == 2 || (piece->flags & kOppositeLeftRight))
        return 1;
    const SizeEntry* size = GetPieceSizeEntry(piece);
    // Any stored rotated bundles count here, even when the size has no bundles at all.
    return size != nullptr && size->rotatedBundles != 0;
}

int GetItemPieceCount(int index)
{
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return 0;
    int plies = Marker().FabricLayers;
    // A layer value from 1 to plies - 1 is a partial placement; anything else stands for all
    // plies. With 10 plies and a fold factor of 2, layers 0 gives 5 pieces, and layers 5 gives 3,
    // as the half is rounded up.
    int layers = item->layers >= 1 && item->layers <= plies - 1 ? item->layers : plies;
    return CeilDiv(layers, GetFoldFactor(index));
}

// The limit is strict, so an exact quarter turn does not count as turned.
int IsTurnedAngle(double angle) { return std::fabs(tfNormAngle(angle)) > M_PI / 2.0; }

// Goes through all items for one piece, matching by record address. skipItem leaves one item out,
// and -1 leaves out none.
PlacedCounts CountPlacements(const PieceRecord* piece, int skipItem)
{
    PlacedCounts counts;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (i == skipItem || item.piece != piece || GetItemOutsideSide(i) != 0)
            continue;
        int n = GetItemPieceCount(i);
        bool flipped = item.transform.flipped != 0;
        bool turned = IsTurnedAngle(item.transform.angle) != 0;
        AddCount(counts.placed, n);
        AddCount(counts.flipped, flipped ? n : 0);
        AddCount(counts.rotated, turned ? n : 0);
        // An item that is both turned and flipped enters all four tallies. The tallies therefore
        // overlap, and readers must subtract to get separate groups.
        AddCount(counts.rotatedFlipped, turned && flipped ? n : 0);
    }
    return counts;
}

int CountPlacedInstances(int pieceIndex)
{
    if (pieceIndex < 0)
        return 0;
    PieceRecord* piece = PieceAt(pieceIndex);
    if (piece == nullptr)
        return 0;
    PlacedCounts counts;
    // A composite piece keeps tallies of zero, since its items are not counted here.
    if (!IsComposite(piece))
        counts = CountPlacements(piece, -1);
    // The tallies are stored before the remaining count is asked of the same record.
    piece->placedCount = counts.placed;
    piece->placedFlipped = counts.flipped;
    piece->placedRotated = counts.rotated;
    piece->placedRotatedFlipped = counts.rotatedFlipped;
    return GetRemainingCount(piece);
}

// Makes one pass over the items for the whole list: 50 pieces and 1000 items take 1000 steps
// instead of 50000. The set also keeps a piece listed twice from being counted twice.
void CountPlacedInstancesOf(const std::vector<PieceRecord*>& pieces)
{
    std::unordered_set<const PieceRecord*> counted;
    for (PieceRecord* piece : pieces) {
        if (piece == nullptr)
            continue;
        // All tallies have to be cleared before the item loop, which adds to them directly.
        piece->placedCount = piece->placedFlipped = piece->placedRotated = piece->placedRotatedFlipped = 0;
        if (!IsComposite(piece))
            counted.insert(piece);
    }
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (counted.count(item.piece) == 0 || GetItemOutsideSide(i) != 0)
            continue;
        PieceRecord* piece = item.piece;
        const int n = GetItemPieceCount(i);
        const bool flipped = item.transform.flipped != 0;
        const bool turned = IsTurnedAngle(item.transform.angle) != 0;
        AddCount(piece->placedCount, n);
        AddCount(piece->placedFlipped, flipped ? n : 0);
        AddCount(piece->placedRotated, turned ? n : 0);
        AddCount(piece->placedRotatedFlipped, turned && flipped ? n : 0);
    }
}

void CountAllPlacedInstances(int refresh)
{
    // Remembers the earlier lock state, so that a caller who already holds the lock still holds it
    // afterwards.
    int wasLocked = LockAllPieces();
    const int count = Marker().Pieces.count;
    for (int i = 0; i < count; ++i)
        if (!IsComposite(PieceAt(i)))
            CountPlacedInstances(i);
    // Composites follow in a second pass, when the tallies of all other pieces are up to date.
    for (int i = 0; i < count; ++i)
        if (IsComposite(PieceAt(i)))
            CountPlacedInstances(i);
    if (!wasLocked)
        UnlockAllPieces();
    if (refresh)
        NoteMarkerChanged(kMarkerStatusChanged);
}

void SetQuantityToPlaced(int first, int last, int style, int size)
{
    // The range includes last, and a negative first starts at 0. A negative style takes all pieces
    // and ignores the size.
    for (int i = std::max(first, 0); i <= last; ++i) {
        PieceRecord* piece = PieceAt(i);
        if (piece == nullptr)
            continue;
        if (style < 0 || (piece->styleIndex == style && (size < 0 || piece->sizeIndex == size)))
            piece->quantity = piece->placedCount;
    }
}

void NormalizeItemLayers(int refresh)
{
    MarkerState& m = Marker();
    int plies = ClampFabricLayers();
    bool changed = false;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        // A layer value that reaches the ply count means all plies and is stored as 0. Left at 4
        // with 4 plies, it would turn into a partial placement once the plies rose to 6.
        if (item.layers >= plies) {
            item.layers = 0;
            changed = true;
        }
    }
    if (changed)
        CountAllPlacedInstances(refresh);
}

// Gives the largest number of plies left unused by the last placement of a group. For 10 plain
// pieces on 4 plies the rest is 2, so 2 plies are spare. Split into 5 and 5, each group has a rest
// of 1 and the result is 3.
int GetRemainderPlies(const PieceRecord* piece)
{
    int plies = ClampFabricLayers();
    if (plies < 2 || piece == nullptr || piece->quantity <= 0 || piece->isBlock || IsComposite(piece))
        return 0;
    int groups[4];
    SplitIntoGroups(piece, piece->quantity, groups);
    int result = 0;
    for (int g : groups) {
        int rest = g % plies;
        if (rest != 0)
            result = std::max(result, plies - rest);
    }
    return result;
}

int GetPlacementsNeeded(const PieceRecord* piece)
{
    if (piece == nullptr || piece->isBlock || IsComposite(piece))
        return 0;
    int plies = ClampFabricLayers();
    // Ten plain pieces on 4 plies need 10 / 4 = 2 full placements and one more for the rest, 3 in
    // all.
    return piece->quantity / plies + (GetRemainderPlies(piece) > 0 ? 1 : 0);
}

int SumRemainderPlies(int plies, int style, int size, int pieceNumber)
{
    if (plies < 2)
        return 0;
    MarkerState& m = Marker();
    const int saved = m.FabricLayers;
    // The remainder function reads the ply count from the marker, so the trial value is set there
    // for the loop and the former value put back before returning. A new exit in between would
    // have to restore it as well.
    m.FabricLayers = plies;
    int sum = 0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        if (piece == nullptr || (style >= 0 && piece->styleIndex != style) ||
            (size >= 0 && piece->sizeIndex != size) ||
            (pieceNumber >= 0 && piece->pieceNumber != pieceNumber))
            continue;
        sum += GetRemainderPlies(piece);
    }
    m.FabricLayers = saved;
    return sum;
}

int GetMarkerCompletion(int* required, int* overPlaced, int* placed)
{
    // The sums run wide: quantities near the int range on two pieces would otherwise wrap
    // to a negative total (shown as none, and the marker taken for complete). Each total
    // handed out is held to the int range, the largest count there is.
    std::int64_t need = 0;
    std::int64_t over = 0;
    std::int64_t done = 0;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        // Blocks and composites take no part in any of the totals.
        if (piece == nullptr || piece->isBlock || IsComposite(piece))
            continue;
        need += piece->quantity;
        done += piece->placedCount;
        const std::int64_t remaining = GetRemainingCount(piece);
        over += remaining < 0 ? -remaining : 0;
    }
    const auto held = [](std::int64_t v) {
        return static_cast<int>(
            std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    if (required != nullptr)
        *required = held(need);
    if (overPlaced != nullptr)
        *overPlaced = held(over);
    if (placed != nullptr)
        *placed = held(done);
    // Surplus on one piece must not hide a shortage on another. With 5 needed of each of two
    // pieces and 7 and 3 placed, 10 - 2 = 8 is less than 10, so the marker is not complete.
    return done - over >= need;
}

int GetCompleteGarmentCount(const PieceRecord* piece)
{
    if (piece == nullptr || piece->placedCount < piece->quantityPerGarment)
        return 0;
    const int q = piece->quantityPerGarment;
    // With at most one piece per garment, each placed piece makes a garment.
    if (q <= 1)
        return piece->placedCount;
    const int P = piece->placedCount, F = piece->placedFlipped, R = piece->placedRotated,
              RF = piece->placedRotatedFlipped;
    const int mode = GetOppositePieceMode(piece);
    // Undoes the overlap of the tallies: 10 placed, 4 flipped, 3 rotated and 1 both leave 4 plain,
    // 2 only turned, 3 only flipped and 1 both.
    const int plain = P - F - R + RF;
    const int turned = R - RF;
    // Picks the partners that complete a pair. For the left-right mode the partner of an unturned
    // piece is turned and flipped, otherwise it is only flipped.
    const int f = mode == -1 ? RF : F - RF;
    const int l = mode == -1 ? F - RF : RF;
    // With turned bundles, a garment may not mix the two directions, so each is divided alone: 3
    // and 3 pieces at 2 per garment make 1 + 1 = 2 garments, not 3.
    if (GetRotatedBundleCount(piece) > 0) {
        if (mode == 0)
            return (plain + f) / q + (turned + l) / q;
        // The scarcer side limits the pairs: 4 plain and 3 partners at 2 per garment give 2 * 3 /
        // 2 = 3.
        return 2 * std::min(plain, f) / q + 2 * std::min(turned, l) / q;
    }
    if (mode == 0)
        return (plain + f + turned + l) / q;
    return 2 * std::min(plain + turned, f + l) / q;
}

void GetMarkerStatistics(double* usedLength, double* width, double* placedArea, double* efficiency,
                         double* cutLength, int withNotches)
{
    double used = 0.0, area = 0.0, rating = 0.0, cut = 0.0;
    const double w = GetWorkingWidth();
    const MarkerState& m = Marker();
    // Without items, a usable width or a defined marker, the results stay zero, apart from the
    // width.
    if (m.Items.count > 0 && w >= kTolerance && IsMarkerDefined()) {
        const int plies = m.FabricLayers;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            if (GetItemOutsideSide(i) != 0 || FindPieceIndex(item.piece) < 0)
                continue;
            double right = 0.0;
            if (withNotches) {
                double x0 = 0.0, y0 = 0.0, y1 = 0.0;
                GetItemExtentsWithNotches(i, &x0, &y0, &right, &y1);
            } else {
                right = GetItemRight(i);
            }
            // Comes before the block test, so a block extends the used length though it adds no
            // area or cut length.
            used = std::max(used, right);
            if (item.flags & ItemIsBlock)
                continue;
            const PieceRecord* record = item.piece;
            if (record->netOutline != nullptr && record->bufferCode != DirNone)
                record = record->netOutline;
            // A partial placement counts by its share of the plies: 2 of 8 plies give 0.25, so an
            // area of 100 adds 25, or 12.5 with a fold factor of 2. The cut length below is not
            // scaled.
            double share = item.layers >= 1 && item.layers <= plies - 1 ? double(item.layers) / plies : 1.0;
            area += record->area * share / GetFoldFactor(i);
            cut += withNotches ? GetCutLength(record, &item.cutChain) : record->perimeter;
        }
        // Lengths are then measured from the window's left side: a right end at 50 and a start at
        // 10 give 40.
        if (m.NestingWindow.active)
            used -= m.NestingWindow.x0;
        if (used >= kTolerance) {
            double length = m.GarmentEdition == 0 ? GetWorkingLength() : used;
            // A fraction, not a percentage: an area of 80 on a width of 10 and a length of 10
            // gives 0.8.
            rating = length >= kTolerance ? area / w / length : 0.0;
        } else {
            used = area = cut = 0.0;
        }
    }
    // Each result is optional; a null pointer leaves it out.
    if (usedLength != nullptr)
        *usedLength = used;
    if (width != nullptr)
        *width = w;
    if (placedArea != nullptr)
        *placedArea = area;
    if (efficiency != nullptr)
        *efficiency = rating;
    if (cutLength != nullptr)
        *cutLength = cut;
}

}  // namespace laymor
