#include "laymor/marker/UndoSnapshots.h"

#include <algorithm>
#include <cmath>
#include <new>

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

bool HasPartner(const PlacedItem& item, const PlacedItem* others, int count)
{
    for (int i = 0; i < count; ++i)
        if (IsSameItemState(&item, &others[i]))
            return true;
    return false;
}

int Layers(const PlacedItem& item) { return std::max(item.layers, 0); }
int Fold(const PlacedItem& item) { return item.foldCode < 1 ? 0 : item.foldCode; }

// Pieces whose placements differ between the snapshot and the live table.
std::vector<PieceRecord*> ChangedPieces(const PlacedItem* snapshot, int snapshotCount, const PlacedItem* live,
                                        int liveCount)
{
    std::vector<char> paired(static_cast<std::size_t>(liveCount), 0);
    std::vector<PieceRecord*> changed;
    for (int i = 0; i < snapshotCount; ++i) {
        const PlacedItem& s = snapshot[i];
        bool found = false;
        for (int j = 0; j < liveCount && !found; ++j) {
            const PlacedItem& l = live[j];
            if (!paired[static_cast<std::size_t>(j)] && l.piece == s.piece && Layers(l) == Layers(s) &&
                Fold(l) == Fold(s)) {
                paired[static_cast<std::size_t>(j)] = 1;
                found = true;
            }
        }
        if (!found)
            changed.push_back(s.piece);
    }
    for (int j = 0; j < liveCount; ++j)
        if (!paired[static_cast<std::size_t>(j)])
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
            for (int i = 0; rectsMade && i < entry.itemCount; ++i)
                if (!HasPartner(saved[i], live, table.count))
                    rects.push_back(saved[i].boardRect);
            for (int i = 0; rectsMade && i < table.count; ++i)
                if (!HasPartner(live[i], saved, entry.itemCount))
                    rects.push_back(live[i].boardRect);
            int count = static_cast<int>(rects.size());
            while (MergeFirstOverlappingRects(rects, count)) {}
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
        for (PieceRecord* piece : changed) {
            int index = FindPieceIndex(piece);
            if (index < 0)
                continue;
            CountPlacedInstances(index);
            CallDisplay(hooks.RepaintPieceBarEntry, index);
        }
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
