/*
 * Answers questions about placed items by their table index and takes items off the marker. The
 * fold queries read one code, and the edge getters use them to put the marker's edge in place of
 * an item's own bound. Removal keeps the table dense by moving later items down a slot, so an
 * index held across RemovePlacedItem may name another item afterwards. Each item owns the nodes
 * behind the head of its cut chain: InitItemCutChain makes them, and removal frees them before the
 * slot is overwritten.
 */
#include "laymor/marker/PlacedItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/AreaQueries.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

int FoldCode(int index)
{
    const PlacedItem* item = ItemAt(index);
    // A missing item reads as 0, no fold. Negative codes mark groups, so a test for a fold must
    // ask for > 0 or a given side, not for nonzero.
    return item != nullptr ? item->foldCode : 0;
}

}  // namespace

int IsFoldedLeft(int index)
{
    int c = FoldCode(index);
    return c == DirLeft || c == DirLeftUp || c == DirLeftDown;
}

int IsFoldedRight(int index)
{
    int c = FoldCode(index);
    return c == DirRight || c == DirRightUp || c == DirRightDown;
}

int IsFoldedDown(int index)
{
    int c = FoldCode(index);
    return c == DirDown || c == DirLeftDown || c == DirRightDown;
}

int IsFoldedUp(int index)
{
    int c = FoldCode(index);
    return c == DirUp || c == DirLeftUp || c == DirRightUp;
}

int IsCornerFolded(int index)
{
    int c = FoldCode(index);
    // Relies on the four corner codes being consecutive, 211 to 214, in DirectionCode.
    return c >= DirLeftUp && c <= DirRightDown;
}

int GetFoldFactor(int index)
{
    if (IsCornerFolded(index))
        return 4;
    // A group's negative code counts as unfolded and gives 1, as does a missing item.
    return FoldCode(index) <= 0 ? 1 : 2;
}

double GetItemLeft(int index)
{
    const PlacedItem* item = ItemAt(index);
    // The start edge of the marker is 0, which is also the answer for a missing item, so callers
    // cannot tell the two apart.
    return item == nullptr || IsFoldedLeft(index) ? 0.0 : item->minX;
}

double GetItemBottom(int index)
{
    const PlacedItem* item = ItemAt(index);
    return item == nullptr || IsFoldedDown(index) ? 0.0 : item->minY;
}

double GetItemRight(int index)
{
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return 0.0;
    return IsFoldedRight(index) ? Marker().MarkerLength : item->maxX;
}

double GetItemTop(int index)
{
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return 0.0;
    return IsFoldedUp(index) ? Marker().MarkerWidth : item->maxY;
}

bool AnyHoleItem()
{
    for (int i = 0; i < Marker().Items.count; ++i)
        if (ItemAt(i)->flags & ItemIsBlock)
            return true;
    return false;
}

int GetItemOutsideSide(int index)
{
    const PlacedItem* item = ItemAt(index);
    const NestingWindowValues& w = Marker().NestingWindow;
    if (item == nullptr || !w.active)
        return 0;
    // The order of the tests decides for an item beyond two sides: left and below gives 1. The
    // comparisons are strict, so maxX equal to x0 still touches the window.
    if (item->maxX < w.x0)
        return 1;
    if (item->maxY < w.y0)
        return 2;
    if (item->minX > w.x1)
        return 3;
    if (item->minY > w.y1)
        return 4;
    return 0;
}

bool IsItemEdgeBound(const PlacedItem& item) { return (item.flags & ItemIsBlock) || item.foldCode > 0; }

int GetItemOffMarkerStart(int index, double* by)
{
    // A piece reaching less than this beyond the start or the bottom edge is moved back.
    constexpr double kFitSlack = 1.0;
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return 0;
    const bool edgeBound = IsItemEdgeBound(*item);
    const double x = edgeBound ? item->maxX : item->minX;
    const double y = edgeBound ? item->maxY : item->minY;
    const double limit = edgeBound ? 0.0 : -kFitSlack;
    // The start is tested first and wins when both edges are passed. With y on the marker, an
    // unfolded piece with minX = -2.5 gives 1 and a distance of 2.5; with minX = -1.0 it gives 0
    // and `by` is not written.
    const int side = x < limit ? 1 : y < limit ? 2 : 0;
    if (side != 0 && by != nullptr)
        *by = side == 1 ? -x : -y;
    return side;
}

int RemoveItemsOutsideWindow()
{
    MarkerState& m = Marker();
    if (!m.NestingWindow.active)
        return 0;
    int removed = 0;
    // Runs from the end because RemovePlacedItem moves later items down; going forward would skip
    // the item that lands in the freed slot.
    for (int i = m.Items.count - 1; i >= 0; --i) {
        if (GetItemOutsideSide(i) != 0) {
            RemovePlacedItem(i, 1);
            ++removed;
        }
    }
    if (removed > 0) {
        m.MarkerModified = 1;
        NoteBoardChanged();
        UpdateItemBundleNumbers();
        NoteMarkerChanged(kMarkerStatusChanged);
        NoteMarkerChanged(kMarkerUsedLengthChanged);
    }
    return removed;
}

void RemovePlacedItem(int index, int invalidate)
{
    PlacedItemTable& table = Marker().Items;
    if (index < 0 || index >= table.count)
        return;
    PlacedItem& item = table.items[static_cast<std::size_t>(index)];
    // Copied now because the shift below overwrites the slot; after it, `item` refers to the
    // following item.
    BoardRect former = item.boardRect;
    // Has to precede the shift, which would overwrite the pointer to these nodes.
    FreeCutChain(&item.cutChain);
    for (int i = index; i + 1 < table.count; ++i)
        table.items[static_cast<std::size_t>(i)] = table.items[static_cast<std::size_t>(i + 1)];
    --table.count;
    // After a shift this slot still holds a copy of the last item, whose chain head leads to the
    // same nodes as the one moved down. Clearing it leaves a single owner; otherwise a later free
    // would delete those nodes twice.
    table.items[static_cast<std::size_t>(table.count)] = PlacedItem{};
    ++table.rectChanges;
    NoteMarkerChanged();
    if (invalidate)
        NoteBoardChanged(former);
}

void RemoveItemsFrom(int first)
{
    PlacedItemTable& table = Marker().Items;
    if (first < 0 || first >= table.count)
        return;
    // The whole tail goes, so nothing is shifted. Apart from rectChanges no change is reported
    // from here, unlike in RemovePlacedItem.
    for (int i = first; i < table.count; ++i) {
        PlacedItem& item = table.items[static_cast<std::size_t>(i)];
        FreeCutChain(&item.cutChain);
        item = PlacedItem{};
    }
    table.count = first;
    ++table.rectChanges;
}

void InitItemCutChain(PlacedItem& item, const PieceRecord* piece)
{
    if (piece == nullptr)
        return;
    // The assignment copies the head and shares the nodes behind it until DuplicateCutChain gives
    // the item its own. Any chain the item already owns must be freed beforehand, since its head
    // is overwritten.
    item.cutChain = piece->cutChain;
    DuplicateCutChain(&item.cutChain, nullptr);
    if (!item.transform.flipped)
        return;
    int n = piece->pointCount;
    const PieceRecord* net = piece->netOutline;
    // The starts are reversed by the point count of the net outline when the piece has one
    // together with a buffer, otherwise by that of the piece itself.
    if (net != nullptr && (piece->bufferCode != DirNone || std::fabs(piece->bufferSize) > kTolerance))
        n = net->pointCount;
    if (n >= 1)
        ReverseCutChain(&item.cutChain, n);
}

// Collects the occupied stretches, merges them and returns what lies between. From 0 to 100 with
// items at 10-30, 25-50 and 70-90, the merge gives 10-50 and 70-90, leaving 0-10, 50-70 and
// 90-100; with a MinimumCutGap of 15 only 50-70 remains, as gaps[0] = 70 and gaps[1] = 50. A
// result of 0 means no gap is wide enough; -1 means no stretch was found or the range is too
// short.
int FindFreeGaps(double* gaps, double line, double low, double high, int vertical)
{
    if (high - low < kTolerance)
        return -1;
    const MarkerState& m = Marker();
    std::vector<Interval> stretches;
    for (int i = 0; i < m.Items.count; ++i) {
        Interval span;
        if (GetItemLineInterval(&span, line, low, high, i, vertical) != 2)
            continue;
        span.lo = std::max(span.lo, low);
        span.hi = std::min(span.hi, high);
        if (span.hi - span.lo > kTolerance)
            stretches.push_back(span);
    }
    if (stretches.empty())
        return -1;
    // The merge compares each stretch with the last merged one only, so it needs them in ascending
    // order of their lower ends.
    std::sort(stretches.begin(), stretches.end(),
              [](const Interval& a, const Interval& b) { return CompareIntervals(a, b) < 0; });
    std::vector<Interval> merged;
    for (const Interval& s : stretches) {
        if (!merged.empty() && s.lo <= merged.back().hi + kTolerance)
            merged.back().hi = std::max(merged.back().hi, s.hi);
        else
            merged.push_back(s);
    }
    std::vector<Interval> free;
    if (merged.front().lo > low + kTolerance)
        free.push_back({low, merged.front().lo});
    for (std::size_t i = 1; i < merged.size(); ++i)
        free.push_back({merged[i - 1].hi, merged[i].lo});
    if (merged.back().hi < high - kTolerance)
        free.push_back({merged.back().hi, high});
    int count = 0;
    for (const Interval& gap : free) {
        if (gap.hi - gap.lo <= m.MinimumCutGap)
            continue;
        gaps[2 * count] = gap.hi;
        gaps[2 * count + 1] = gap.lo;
        ++count;
    }
    return count;
}

int FindEnclosingHoleItem(int index)
{
    const MarkerState& m = Marker();
    if (index < 0 || index >= m.Items.count)
        return -1;
    const PlacedItem& item = m.Items.items[static_cast<std::size_t>(index)];
    // Coinciding edges count as enclosed. Among several matches the first in the table is
    // returned, not the smallest. The item itself is skipped, as a block's box would otherwise
    // hold itself.
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& hole = m.Items.items[static_cast<std::size_t>(i)];
        if (i != index && (hole.flags & ItemIsBlock) && hole.minX <= item.minX && hole.minY <= item.minY &&
            hole.maxX >= item.maxX && hole.maxY >= item.maxY)
            return i;
    }
    return -1;
}

}  // namespace laymor
