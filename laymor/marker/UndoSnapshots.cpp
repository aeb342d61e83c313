#include "laymor/marker/UndoSnapshots.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <tuple>
#include <unordered_map>

#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"

namespace laymor {

namespace {

constexpr double kAngleTolerance = 0.001;
constexpr std::int32_t kShowBundleNumbers = 0x80;

bool SameRect(const BoardRect& a, const BoardRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Intersect(const BoardRect& a, const BoardRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The items of one table by what IsSameItemState compares exactly, so that finding a
// partner looks at a few candidates instead of the whole table.
struct StateKey {
    const PieceRecord* piece;
    std::int32_t flags, bundle, flipped;
    BoardRect rect;
    bool operator==(const StateKey& o) const
    {
        return piece == o.piece && flags == o.flags && bundle == o.bundle && flipped == o.flipped &&
               SameRect(rect, o.rect);
    }
};

struct StateKeyHash {
    std::size_t operator()(const StateKey& k) const
    {
        std::size_t h = std::hash<const void*>()(k.piece);
        for (std::int32_t v :
             {k.flags, k.bundle, k.flipped, k.rect.left, k.rect.top, k.rect.right, k.rect.bottom})
            h = h * 1000003u ^ static_cast<std::size_t>(v);
        return h;
    }
};

StateKey KeyOf(const PlacedItem& item)
{
    const bool bundles = (Marker().MarkerDisplayFlags & kShowBundleNumbers) != 0;
    return {item.piece, item.flags, bundles ? item.bundle : 0, item.transform.flipped, item.boardRect};
}

class PartnerIndex {
public:
    PartnerIndex(const PlacedItem* items, int count) : items_(items)
    {
        index_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            index_.emplace(KeyOf(items[i]), i);
    }
    bool HasPartner(const PlacedItem& item) const
    {
        auto [first, last] = index_.equal_range(KeyOf(item));
        for (auto it = first; it != last; ++it)
            if (IsSameItemState(&item, &items_[it->second]))
                return true;
        return false;
    }

private:
    const PlacedItem* items_;
    std::unordered_multimap<StateKey, int, StateKeyHash> index_;
};

int Layers(const PlacedItem& item) { return std::max(item.layers, 0); }
int Fold(const PlacedItem& item) { return item.foldCode < 1 ? 0 : item.foldCode; }

// Pieces whose placements differ between the snapshot and the live table: each snapshot
// item takes the first unpaired live item of the same piece, plies and fold.
std::vector<PieceRecord*> ChangedPieces(const PlacedItem* snapshot, int snapshotCount, const PlacedItem* live,
                                        int liveCount)
{
    using Key = std::tuple<const PieceRecord*, int, int>;
    std::map<Key, std::deque<int>> unpaired;
    for (int j = 0; j < liveCount; ++j)
        unpaired[Key{live[j].piece, Layers(live[j]), Fold(live[j])}].push_back(j);
    std::vector<PieceRecord*> changed;
    for (int i = 0; i < snapshotCount; ++i) {
        auto found = unpaired.find(Key{snapshot[i].piece, Layers(snapshot[i]), Fold(snapshot[i])});
        if (found == unpaired.end() || found->second.empty())
            changed.push_back(snapshot[i].piece);
        else
            found->second.pop_front();
    }
    for (const auto& [key, rest] : unpaired)
        for (int j : rest)
            changed.push_back(live[j].piece);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

}  // namespace

UndoStack& Undo()
{
    static UndoStack stack;
    return stack;
}

int IsSameItemState(const PlacedItem* a, const PlacedItem* b)
{
    if (a == b)
        return 1;
    if (a == nullptr || b == nullptr)
        return 0;
    if (a->piece != b->piece || a->flags != b->flags)
        return 0;
    if ((Marker().MarkerDisplayFlags & kShowBundleNumbers) && a->bundle != b->bundle)
        return 0;
    return SameRect(a->boardRect, b->boardRect) && a->transform.flipped == b->transform.flipped &&
           std::fabs(a->transform.angle - b->transform.angle) < kAngleTolerance;
}

int MergeFirstOverlappingRects(std::vector<BoardRect>& rects, int& count)
{
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            BoardRect& a = rects[static_cast<std::size_t>(i)];
            const BoardRect& b = rects[static_cast<std::size_t>(j)];
            if (!Intersect(a, b))
                continue;
            a = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
            rects.erase(rects.begin() + j);
            --count;
            return 1;
        }
    return 0;
}

int MergeAllOverlappingRects(std::vector<BoardRect>& rects, int& count)
{
    // Merges pair by pair in the order MergeFirstOverlappingRects takes them, without
    // searching from the start each time: the rectangles before `a` meet none of the others.
    int merges = 0;
    auto merge = [&](int keep, int drop) {
        BoardRect& k = rects[static_cast<std::size_t>(keep)];
        const BoardRect& d = rects[static_cast<std::size_t>(drop)];
        k = {std::min(k.left, d.left), std::min(k.top, d.top), std::max(k.right, d.right),
             std::max(k.bottom, d.bottom)};
        rects.erase(rects.begin() + drop);
        --count;
        ++merges;
    };
    bool grown = false;  // rects[a] grew: it may meet one before it now
    for (int a = 0; a < count;) {
        int earlier = -1;
        for (int k = 0; grown && k < a && earlier < 0; ++k)
            if (Intersect(rects[static_cast<std::size_t>(k)], rects[static_cast<std::size_t>(a)]))
                earlier = k;
        if (earlier >= 0) {
            merge(earlier, a);
            a = earlier;
            continue;  // still grown
        }
        int later = -1;
        for (int b = a + 1; b < count && later < 0; ++b)
            if (Intersect(rects[static_cast<std::size_t>(a)], rects[static_cast<std::size_t>(b)]))
                later = b;
        if (later >= 0) {
            merge(a, later);
            grown = true;
        } else {
            ++a;
            grown = false;
        }
    }
    return merges;
}

int PushUndoSnapshot(int skipIfUnchanged)
{
    UndoStack& stack = Undo();
    const PlacedItemTable& table = Marker().Items;
    while (stack.current + 1 < stack.size)
        DropUndoSnapshot(stack.size - 1);
    if (skipIfUnchanged && stack.size > 0) {
        const UndoEntry& top = stack.entries[static_cast<std::size_t>(stack.size - 1)];
        bool same = top.itemCount == table.count;
        for (int i = 0; same && i < table.count; ++i)
            same = IsSameItemState(&(*top.items)[static_cast<std::size_t>(i)],
                                   &table.items[static_cast<std::size_t>(i)]) != 0;
        if (same)
            return 0;
    }
    while (stack.size > kUndoLevels - 1)
        DropUndoSnapshot(0);
    auto* items = new (std::nothrow) std::vector<PlacedItem>();
    if (items == nullptr)
        return 0;
    try {
        items->assign(table.items.begin(), table.items.begin() + table.count);
    } catch (const std::bad_alloc&) {
        delete items;
        return 0;
    }
    for (PlacedItem& item : *items)
        DuplicateCutChain(&item.cutChain, nullptr);
    stack.entries[static_cast<std::size_t>(stack.size)] = {table.count, items};
    stack.current = stack.size;
    ++stack.size;
    return 1;
}

void RestoreUndoSnapshot(int apply, int repaint, int recount, int backwards)
{
    UndoStack& stack = Undo();
    const int target = backwards ? stack.current - 1 : stack.current + 1;
    if (target < 0 || target >= stack.size)
        return;
    if (apply) {
        MarkerState& m = Marker();
        PlacedItemTable& table = m.Items;
        const UndoEntry& entry = stack.entries[static_cast<std::size_t>(target)];
        const PlacedItem* saved = entry.items->data();
        const PlacedItem* live = table.items.data();
        std::vector<BoardRect> rects;
        bool rectsMade = false;
        if (repaint) {
            try {
                rects.reserve(static_cast<std::size_t>(table.count + entry.itemCount));
                rectsMade = true;
            } catch (const std::bad_alloc&) {}
            if (rectsMade) {
                const PartnerIndex liveIndex(live, table.count);
                const PartnerIndex savedIndex(saved, entry.itemCount);
                for (int i = 0; i < entry.itemCount; ++i)
                    if (!liveIndex.HasPartner(saved[i]))
                        rects.push_back(saved[i].boardRect);
                for (int i = 0; i < table.count; ++i)
                    if (!savedIndex.HasPartner(live[i]))
                        rects.push_back(live[i].boardRect);
            }
            int count = static_cast<int>(rects.size());
            MergeAllOverlappingRects(rects, count);
        }
        std::vector<PieceRecord*> changed;
        if (recount)
            changed = ChangedPieces(saved, entry.itemCount, live, table.count);
        for (int i = 0; i < table.count; ++i)
            FreeCutChain(&table.items[static_cast<std::size_t>(i)].cutChain);
        std::fill(table.items.begin(), table.items.begin() + table.count, PlacedItem{});
        std::copy(saved, saved + entry.itemCount, table.items.begin());
        table.count = entry.itemCount;
        for (int i = 0; i < table.count; ++i)
            DuplicateCutChain(&table.items[static_cast<std::size_t>(i)].cutChain, nullptr);
        MarkerDisplayHooks& hooks = DisplayHooks();
        std::vector<PieceRecord*> inTable;
        std::vector<int> indices;
        for (PieceRecord* piece : changed) {
            int index = FindPieceIndex(piece);
            if (index >= 0) {
                inTable.push_back(piece);
                indices.push_back(index);
            }
        }
        CountPlacedInstancesOf(inTable);
        for (int index : indices)
            CallDisplay(hooks.RepaintPieceBarEntry, index);
        CallDisplay(hooks.RefreshItemScreenRects);
        if (repaint) {
            if (rectsMade)
                for (const BoardRect& rect : rects)
                    CallDisplay(hooks.InvalidateBoardRect, rect);
            else
                CallDisplay(hooks.InvalidateBoard);
            if (m.NestingBusyState == 0) {
                CallDisplay(hooks.UpdateStatusLine);
                CallDisplay(hooks.UpdateUsedLengthLine, 0.0);
            }
            CallDisplay(hooks.UpdateBoard);
        }
    }
    stack.current = target;
    if (!(apply && repaint && recount))
        DropUndoSnapshot(target);
}

void DropUndoSnapshot(int index)
{
    UndoStack& stack = Undo();
    if (index < 0 || index >= stack.size)
        return;
    if (index <= stack.current)
        --stack.current;
    UndoEntry& entry = stack.entries[static_cast<std::size_t>(index)];
    if (entry.items != nullptr)
        for (std::size_t i = entry.items->size(); i-- > 0;)
            FreeCutChain(&(*entry.items)[i].cutChain);
    delete entry.items;
    for (int i = index; i + 1 < stack.size; ++i)
        stack.entries[static_cast<std::size_t>(i)] = stack.entries[static_cast<std::size_t>(i + 1)];
    --stack.size;
    stack.entries[static_cast<std::size_t>(stack.size)] = UndoEntry{};
}

void ClearUndoStack()
{
    UndoStack& stack = Undo();
    while (stack.size > 0)
        DropUndoSnapshot(stack.size - 1);
    stack.current = -1;
}

int CanUndoMarkerAction() { return Undo().current >= 0; }
int CanRedoMarkerAction() { return Undo().current < Undo().size - 1; }

int UndoMarkerAction()
{
    if (Marker().NestingBusyState != 0 || !CanUndoMarkerAction())
        return 0;
    UndoStack& stack = Undo();
    if (stack.current >= stack.size - 1)
        PushUndoSnapshot(1);
    RestoreUndoSnapshot(1, 1, 1, 1);
    return 1;
}

int RedoMarkerAction()
{
    if (Marker().NestingBusyState != 0 || !CanRedoMarkerAction())
        return 0;
    RestoreUndoSnapshot(1, 1, 1, 0);
    return 1;
}

}  // namespace laymor
