#include "laymor/marker/UndoSnapshots.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <tuple>

#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/StyleMaintenance.h"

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

// The items of one table by a hash of what IsSameItemState compares exactly, so that
// finding a partner looks at a few candidates instead of the whole table. The buckets
// are chains through two arrays: building the index allocates twice, not per item.
std::size_t StateHash(const PlacedItem& item, bool bundles)
{
    std::size_t h = std::hash<const void*>()(item.piece);
    const BoardRect& r = item.boardRect;
    for (std::int32_t v :
         {item.flags, bundles ? item.bundle : 0, item.transform.flipped, r.left, r.top, r.right, r.bottom})
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<std::uint32_t>(v));
    return h ^ (h >> 29);
}

class PartnerIndex {
public:
    PartnerIndex(const PlacedItem* items, int count)
        : items_(items), bundles_((Marker().MarkerDisplayFlags & kShowBundleNumbers) != 0)
    {
        std::size_t buckets = 16;
        while (buckets < 2 * static_cast<std::size_t>(count))
            buckets *= 2;
        mask_ = buckets - 1;
        head_.assign(buckets, -1);
        next_.resize(static_cast<std::size_t>(count));
        // Filled from the end so that each chain lists its items in table order.
        for (int i = count; i-- > 0;) {
            const std::size_t b = StateHash(items[i], bundles_) & mask_;
            next_[static_cast<std::size_t>(i)] = head_[b];
            head_[b] = i;
        }
    }
    bool HasPartner(const PlacedItem& item) const
    {
        for (int j = head_[StateHash(item, bundles_) & mask_]; j >= 0; j = next_[static_cast<std::size_t>(j)])
            if (IsSameItemState(&item, &items_[j]))
                return true;
        return false;
    }

private:
    const PlacedItem* items_;
    bool bundles_;
    std::size_t mask_ = 0;
    std::vector<int> head_;
    std::vector<int> next_;
};

int Layers(const PlacedItem& item) { return std::max(item.layers, 0); }
int Fold(const PlacedItem& item) { return item.foldCode < 1 ? 0 : item.foldCode; }

// Pieces whose placements differ between the snapshot and the live table: each snapshot
// item takes an unpaired live item of the same piece, plies and fold, so a piece changed
// exactly when some (piece, plies, fold) occurs a different number of times in the two.
std::vector<PieceRecord*> ChangedPieces(const PlacedItem* snapshot, int snapshotCount, const PlacedItem* live,
                                        int liveCount)
{
    using Key = std::tuple<PieceRecord*, int, int>;
    auto keys = [](const PlacedItem* items, int count) {
        std::vector<Key> out;
        out.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            out.emplace_back(items[i].piece, Layers(items[i]), Fold(items[i]));
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<Key> a = keys(snapshot, snapshotCount);
    const std::vector<Key> b = keys(live, liveCount);
    std::vector<PieceRecord*> changed;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i] < b[j]))
            changed.push_back(std::get<0>(a[i++]));
        else if (i == a.size() || b[j] < a[i])
            changed.push_back(std::get<0>(b[j++]));
        else {
            ++i;
            ++j;
        }
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

bool SameCutChain(const CutSegment& a, const CutSegment& b)
{
    const CutSegment* x = &a;
    const CutSegment* y = &b;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
        if (x->start != y->start || x->count != y->count || x->tool != y->tool)
            return false;
    return x == nullptr && y == nullptr;
}

using NestClasses = std::vector<std::pair<const PieceRecord*, std::int32_t>>;

// The nest classes of the records in the piece table, in the order of the records' addresses.
NestClasses NestClassesOfTable()
{
    const PieceTable& table = Marker().Pieces;
    NestClasses classes;
    classes.reserve(static_cast<std::size_t>(table.count));
    for (int i = 0; i < table.count; ++i)
        if (const PieceRecord* piece = table.handles[static_cast<std::size_t>(i)])
            classes.emplace_back(piece, piece->nestClass);
    std::sort(classes.begin(), classes.end(),
              [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    return classes;
}

// Where a record's class is saved, whether freed since or not; classes.end() when not.
template <class Classes>
auto HeldNestClass(Classes& classes, const PieceRecord* piece)
{
    const auto at =
        std::lower_bound(classes.begin(), classes.end(), piece,
                         [](const auto& held, const PieceRecord* p) { return std::less<>()(held.first, p); });
    return at != classes.end() && at->first == piece ? at : classes.end();
}

// The class saved for a record, or none when the snapshot holds none for it (made or freed
// since).
std::optional<std::int32_t> SavedNestClass(const UndoEntry& entry, const PieceRecord* piece)
{
    const NestClasses& classes = entry.nestClasses;
    const auto at = HeldNestClass(classes, piece);
    if (at == classes.end() || at->second == kForgottenNestClass)
        return std::nullopt;
    return at->second;
}

// Whether the records of the piece table have the nest classes the snapshot saved for them.
bool SameNestClasses(const UndoEntry& entry)
{
    const PieceTable& table = Marker().Pieces;
    for (int i = 0; i < table.count; ++i)
        if (const PieceRecord* piece = table.handles[static_cast<std::size_t>(i)])
            if (const auto saved = SavedNestClass(entry, piece); saved && *saved != piece->nestClass)
                return false;
    return true;
}

void RestoreNestClasses(const UndoEntry& entry)
{
    const PieceTable& table = Marker().Pieces;
    for (int i = 0; i < table.count; ++i)
        if (PieceRecord* piece = table.handles[static_cast<std::size_t>(i)])
            if (const auto saved = SavedNestClass(entry, piece))
                piece->nestClass = *saved;
}

// The placements are the same as the marker file holds them: where the items lie to the last
// digit too, which a shift too small for the board's pixels changes alone.
bool SamePlacement(const PlacedItem& a, const PlacedItem& b)
{
    const PlacementTransform& s = a.transform;
    const PlacementTransform& t = b.transform;
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY && s.dx == t.dx &&
           s.dy == t.dy && s.mirrorY == t.mirrorY && s.angle == t.angle && a.bundle == b.bundle &&
           SameCutChain(a.cutChain, b.cutChain);
}

bool PlacedByLiveItem(const PieceRecord* piece)
{
    const PlacedItemTable& table = Marker().Items;
    for (int i = 0; i < table.count; ++i)
        if (table.items[static_cast<std::size_t>(i)].piece == piece)
            return true;
    return false;
}

// Whether a record of the piece table or the removed-piece list, a composite too, is of the
// style: deleting the style would delete it.
bool AnyRecordOfStyle(int styleIndex)
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i)
        if (const PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
            piece != nullptr && piece->styleIndex == styleIndex)
            return true;
    for (int i = 0; i < m.RemovedPieces.count; ++i)
        if (const PieceRecord* piece = m.RemovedPieces.handles[static_cast<std::size_t>(i)];
            piece != nullptr && piece->styleIndex == styleIndex)
            return true;
    return false;
}

// The record appended last moves to the place (within the table), those from there on one up.
void MovePieceToPlace(PieceTable& table, int place)
{
    const int at = std::clamp(place, 0, table.count - 1);
    std::rotate(table.handles.begin() + at, table.handles.begin() + table.count - 1,
                table.handles.begin() + table.count);
}

// Undoing the step after the entry: the block sizes it registered leave the block style, and
// the style leaves the table when the step made it and no record is of it any more (styles
// made after it move down one; a redo puts it back in its place).
void TakeOutStepStyle(UndoEntry& entry)
{
    const int index = FindBlockStyle();
    if (entry.blockStyle.empty() || index < 0)
        return;
    if (entry.blockSizesBefore < 0 && !AnyRecordOfStyle(index)) {
        DeleteStyleEntry(index, 0);
        entry.blockStyleAt = index;
        return;
    }
    StyleEntry& style = Marker().Styles.styles[static_cast<std::size_t>(index)];
    const int keep = std::clamp(entry.blockSizesBefore, 0, style.sizeCount);
    std::fill(style.sizes + keep, style.sizes + style.sizeCount, SizeEntry{});
    style.sizeCount = keep;
}

// Redoing it: the sizes come back (and the style, where it stood when it went), and the
// step's block records are of that style again.
void PutBackStepStyle(UndoEntry& entry)
{
    if (entry.blockStyle.empty())
        return;
    const StyleEntry& saved = entry.blockStyle.front();
    StyleTable& styles = Marker().Styles;
    int index = FindBlockStyle();
    if (index < 0) {
        const int at = entry.blockStyleAt < 0 ? styles.count : std::min(entry.blockStyleAt, styles.count);
        if (!InsertStyleEntry(at, saved))
            return;
        index = at;
    } else {
        StyleEntry& style = styles.styles[static_cast<std::size_t>(index)];
        for (int k = style.sizeCount; k < saved.sizeCount; ++k)
            style.sizes[k] = saved.sizes[k];
        style.sizeCount = std::max(style.sizeCount, saved.sizeCount);
    }
    entry.blockStyleAt = -1;
    for (PieceRecord* piece : entry.stepPieces)
        if (piece->isBlock)
            piece->styleIndex = index;
}

// Undoing the step after the entry: its records leave the piece table, held by the entry.
void TakeOutStepPieces(UndoEntry& entry)
{
    if (entry.piecesOut || (entry.stepPieces.empty() && entry.blockStyle.empty()))
        return;
    PieceTable& table = Marker().Pieces;
    const int wasLocked = table.locked;
    UnlockAllPieces();
    // Each goes with the place it had, the later places first so that the earlier stay.
    std::vector<std::pair<int, PieceRecord*>> out;
    for (PieceRecord* piece : entry.stepPieces)
        if (const int index = FindPieceIndex(piece); index >= 0 && !PlacedByLiveItem(piece))
            out.emplace_back(index, piece);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& held : out)
        ClosePieceTableGap(held.first);
    std::reverse(out.begin(), out.end());
    if (wasLocked)
        LockAllPieces();
    // A record an item still places keeps its size in the style.
    if (out.size() == entry.stepPieces.size())
        TakeOutStepStyle(entry);
    entry.stepPieces.clear();
    entry.stepPlaces.clear();
    for (const auto& [place, piece] : out) {
        entry.stepPieces.push_back(piece);
        entry.stepPlaces.push_back(place);
    }
    entry.piecesOut = true;
    NoteMarkerChanged(kMarkerPieceBarChanged);
}

// Redoing the step: they come back to their places, first to last.
void PutBackStepPieces(UndoEntry& entry)
{
    if (!entry.piecesOut)
        return;
    PieceTable& table = Marker().Pieces;
    const int wasLocked = table.locked;
    UnlockAllPieces();
    std::vector<PieceRecord*> back, pieces = std::move(entry.stepPieces);
    const std::vector<int> places = std::move(entry.stepPlaces);
    entry.stepPieces.clear();
    entry.stepPlaces.clear();
    entry.piecesOut = false;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (!AppendPiece(pieces[k])) {
            FreePieceRecord(pieces[k], 1);
            continue;
        }
        if (k < places.size())
            MovePieceToPlace(table, places[k]);
        back.push_back(pieces[k]);
    }
    if (wasLocked)
        LockAllPieces();
    // Kept: undoing the step once more takes them out again.
    entry.stepPieces = std::move(back);
    PutBackStepStyle(entry);
    NoteMarkerChanged(kMarkerPieceBarChanged);
}

void FreeStepPieces(UndoEntry& entry)
{
    std::vector<PieceRecord*> pieces = std::move(entry.stepPieces);
    entry.stepPieces.clear();
    entry.stepPlaces.clear();
    entry.blockStyle.clear();
    entry.blockSizesBefore = 0;
    entry.blockStyleAt = -1;
    const bool out = entry.piecesOut;
    entry.piecesOut = false;
    if (out)
        for (PieceRecord*& piece : pieces)
            FreePieceRecord(piece, 1);
}

// Undoing a step that took records out: they go back to their places, first to last.
void PutBackRemovedPieces(UndoEntry& entry)
{
    if (!entry.removedOut)
        return;
    PieceTable& table = Marker().Pieces;
    const int wasLocked = table.locked;
    UnlockAllPieces();
    std::vector<std::pair<PieceRecord*, int>> back;
    for (auto it = entry.removedPieces.rbegin(); it != entry.removedPieces.rend(); ++it) {
        if (!AppendPiece(it->first)) {
            FreePieceRecord(it->first, 1);
            continue;
        }
        MovePieceToPlace(table, it->second);
        back.push_back(*it);
    }
    std::reverse(back.begin(), back.end());
    if (wasLocked)
        LockAllPieces();
    entry.removedPieces = std::move(back);
    entry.removedOut = false;
    NoteMarkerChanged(kMarkerPieceBarChanged);
}

// Redoing it: they leave the table again.
void TakeOutRemovedPieces(UndoEntry& entry)
{
    if (entry.removedOut || entry.removedPieces.empty())
        return;
    PieceTable& table = Marker().Pieces;
    const int wasLocked = table.locked;
    UnlockAllPieces();
    std::vector<std::pair<PieceRecord*, int>> out;
    for (auto& [piece, place] : entry.removedPieces) {
        const int index = FindPieceIndex(piece);
        if (index < 0 || PlacedByLiveItem(piece))
            continue;
        ClosePieceTableGap(index);
        out.emplace_back(piece, index);
    }
    if (wasLocked)
        LockAllPieces();
    entry.removedPieces = std::move(out);
    entry.removedOut = true;
    NoteMarkerChanged(kMarkerPieceBarChanged);
}

// The entry goes: records out of the table are nobody's any more; those in it are the
// table's.
void FreeRemovedPieces(UndoEntry& entry)
{
    std::vector<std::pair<PieceRecord*, int>> pieces = std::move(entry.removedPieces);
    entry.removedPieces.clear();
    const bool out = entry.removedOut;
    entry.removedOut = false;
    if (out)
        for (auto& held : pieces)
            FreePieceRecord(held.first, 1);
}

}  // namespace

unsigned& UndoSerialCounter()
{
    static unsigned next = 1;
    return next;
}

UndoStack& Undo()
{
    // Never destroyed: records freed while the program ends still ask it about their steps.
    static UndoStack& stack = *new UndoStack;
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

namespace {

// Whether a snapshot holds the placed items as they are now, their folds, fixed groups and
// plies too, and the nest classes of the pieces; with `selectionToo` false, which of them are
// selected is not looked at. With `exact`, the items are as the marker file holds them; else
// as the board shows them (IsSameItemState), where a shift too small to change an item's
// board rectangle is none.
bool SnapshotIsTheTable(int index, bool selectionToo, bool exact = true)
{
    const UndoStack& stack = Undo();
    const PlacedItemTable& table = Marker().Items;
    if (index < 0 || index >= stack.size)
        return false;
    const UndoEntry& top = stack.entries[static_cast<std::size_t>(index)];
    bool same = top.itemCount == table.count && SameNestClasses(top);
    for (int i = 0; same && i < table.count; ++i) {
        const PlacedItem& saved = (*top.items)[static_cast<std::size_t>(i)];
        const PlacedItem& now = table.items[static_cast<std::size_t>(i)];
        if (saved.foldCode != now.foldCode || saved.layers != now.layers ||
            (exact && !SamePlacement(saved, now))) {
            same = false;
        } else if (selectionToo) {
            same = IsSameItemState(&saved, &now) != 0;
        } else {
            PlacedItem live = now;
            live.flags = (live.flags & ~ItemSelected) | (saved.flags & ItemSelected);
            same = IsSameItemState(&saved, &live) != 0;
        }
    }
    return same;
}

// Whether the snapshot holds the placed items as the marker file holds them, which of them are
// selected or marked as overlapping aside (a click on a piece marks its overlaps anew).
bool SnapshotHoldsThePlacement(const UndoEntry& entry)
{
    const PlacedItemTable& table = Marker().Items;
    if (entry.items == nullptr || entry.itemCount != table.count || !SameNestClasses(entry))
        return false;
    constexpr std::int32_t marks = ItemSelected | ItemOverlaps;
    for (int i = 0; i < table.count; ++i) {
        const PlacedItem& saved = (*entry.items)[static_cast<std::size_t>(i)];
        const PlacedItem& now = table.items[static_cast<std::size_t>(i)];
        if (saved.piece != now.piece || (saved.flags & ~marks) != (now.flags & ~marks) ||
            saved.foldCode != now.foldCode || saved.layers != now.layers || !SamePlacement(saved, now) ||
            saved.transform.flipped != now.transform.flipped)
            return false;
    }
    return true;
}

// The live items copied, each with a cut chain of its own; null when memory ran out.
std::vector<PlacedItem>* CopyOfLiveItems()
{
    const PlacedItemTable& table = Marker().Items;
    auto* items = new (std::nothrow) std::vector<PlacedItem>();
    if (items == nullptr)
        return nullptr;
    try {
        items->assign(table.items.begin(), table.items.begin() + table.count);
    } catch (const std::bad_alloc&) {
        delete items;
        return nullptr;
    }
    for (PlacedItem& item : *items)
        DuplicateCutChain(&item.cutChain, nullptr);
    return items;
}

void FreeSnapshotItems(UndoEntry& entry)
{
    if (entry.items != nullptr)
        for (std::size_t i = entry.items->size(); i-- > 0;)
            FreeCutChain(&(*entry.items)[i].cutChain);
    delete entry.items;
    entry.items = nullptr;
}

bool TopSnapshotIsTheTable(bool selectionToo, bool exact = true)
{
    return SnapshotIsTheTable(Undo().size - 1, selectionToo, exact);
}

// The snapshot after a step goes: the step cannot be redone, and records it made that its
// undo took out are freed. Records the step took out stay with the snapshot before it,
// which may still be undone to; records put back belong to the table alone.
void ReleaseStepAfter(UndoEntry& before)
{
    FreeStepPieces(before);
    if (!before.removedOut)
        before.removedPieces.clear();
}

void FreeEntry(UndoEntry& entry)
{
    FreeStepPieces(entry);
    FreeRemovedPieces(entry);
    FreeSnapshotItems(entry);
    entry = UndoEntry{};
}

// A step stands: the redo steps set aside go, top first, as DropUndoSnapshot drops them.
void FreeSetAside()
{
    UndoStack& stack = Undo();
    if (stack.setAsideAbove < 0)
        return;
    std::vector<UndoEntry> aside = std::move(stack.setAside);
    UndoEntry links = std::move(stack.setAsideLinks);
    stack.setAside.clear();
    stack.setAsideLinks = UndoEntry{};
    stack.setAsideAbove = -1;
    for (std::size_t j = aside.size(); j-- > 0;) {
        ReleaseStepAfter(j > 0 ? aside[j - 1] : links);
        FreeEntry(aside[j]);
    }
}

// Before a push: the snapshots above the current one leave the stack, with the records of
// the step up to them, and wait until the command shows whether it makes a step.
void SetAsideRedo()
{
    UndoStack& stack = Undo();
    FreeSetAside();
    const int above = stack.current;
    bool room = above >= 0;
    if (room) {
        try {
            stack.setAside.reserve(static_cast<std::size_t>(stack.size - above - 1));
        } catch (const std::bad_alloc&) {
            room = false;
        }
    }
    if (!room) {
        while (stack.current + 1 < stack.size)
            DropUndoSnapshot(stack.size - 1);
        return;
    }
    for (int i = above + 1; i < stack.size; ++i) {
        stack.setAside.push_back(std::move(stack.entries[static_cast<std::size_t>(i)]));
        stack.entries[static_cast<std::size_t>(i)] = UndoEntry{};
    }
    UndoEntry& base = stack.entries[static_cast<std::size_t>(above)];
    stack.setAsideLinks.stepPieces = std::move(base.stepPieces);
    base.stepPieces.clear();
    stack.setAsideLinks.piecesOut = std::exchange(base.piecesOut, false);
    stack.setAsideLinks.stepPlaces = std::move(base.stepPlaces);
    base.stepPlaces.clear();
    stack.setAsideLinks.blockStyle = std::move(base.blockStyle);
    base.blockStyle.clear();
    stack.setAsideLinks.blockSizesBefore = std::exchange(base.blockSizesBefore, 0);
    stack.setAsideLinks.blockStyleAt = std::exchange(base.blockStyleAt, -1);
    if (!base.removedOut) {
        stack.setAsideLinks.removedPieces = std::move(base.removedPieces);
        base.removedPieces.clear();
    }
    stack.size = above + 1;
    stack.setAsideAbove = above;
}

// The redo steps set aside still follow the marker while nothing but snapshots of the placed
// items as they were then has been pushed (no undo or redo, no snapshot below them dropped:
// those free them). They come back, when `giveBack`, once the stack is down to the snapshot
// they stood above again; a change of the placed items frees them.
void SettleSetAside(bool giveBack)
{
    UndoStack& stack = Undo();
    const int above = stack.setAsideAbove;
    if (above < 0)
        return;
    if (stack.current != stack.size - 1 || !SnapshotIsTheTable(above, false)) {
        FreeSetAside();
        return;
    }
    UndoEntry& base = stack.entries[static_cast<std::size_t>(above)];
    const UndoEntry& links = stack.setAsideLinks;
    if (!giveBack || stack.size != above + 1 || !base.stepPieces.empty() || !base.blockStyle.empty() ||
        (!links.removedPieces.empty() && !base.removedPieces.empty()))
        return;
    const std::size_t count = stack.setAside.size();
    if (static_cast<std::size_t>(stack.size) + count > stack.entries.size()) {
        FreeSetAside();
        return;
    }
    for (std::size_t j = 0; j < count; ++j)
        stack.entries[static_cast<std::size_t>(stack.size) + j] = std::move(stack.setAside[j]);
    stack.size += static_cast<int>(count);
    base.stepPieces = std::move(stack.setAsideLinks.stepPieces);
    base.piecesOut = stack.setAsideLinks.piecesOut;
    base.stepPlaces = std::move(stack.setAsideLinks.stepPlaces);
    base.blockStyle = std::move(stack.setAsideLinks.blockStyle);
    base.blockSizesBefore = stack.setAsideLinks.blockSizesBefore;
    base.blockStyleAt = stack.setAsideLinks.blockStyleAt;
    if (!stack.setAsideLinks.removedPieces.empty()) {
        base.removedPieces = std::move(stack.setAsideLinks.removedPieces);
        base.removedOut = false;
    }
    stack.setAside.clear();
    stack.setAsideLinks = UndoEntry{};
    stack.setAsideAbove = -1;
}

}  // namespace

void DropStepIfUnchanged(int pushed)
{
    // A run the command started has its change still to come; a step that would only select
    // again what was selected is none.
    UndoStack& stack = Undo();
    const bool idle = Marker().NestingBusyState == 0;
    if (idle && stack.size > 0 && stack.current == stack.size - 1) {
        if (TopSnapshotIsTheTable(false)) {
            // A snapshot of the step before that served this command stays that step's.
            if (pushed && !stack.entries[static_cast<std::size_t>(stack.size - 1)].afterStep)
                DropUndoSnapshot(stack.size - 1);
        } else if (TopSnapshotIsTheTable(false, false)) {
            // A change the board does not show (the push may have been skipped for it): the
            // next command's push must not take the marker for the one the snapshot holds.
            stack.entries[static_cast<std::size_t>(stack.size - 1)].unseenStep = true;
        }
    }
    if (idle)
        SettleSetAside(true);
    else
        FreeSetAside();
}

void DropRunStepIfUnchanged()
{
    UndoStack& stack = Undo();
    if (Marker().NestingBusyState != 0)
        return;
    if (stack.size > 0 && stack.current == stack.size - 1) {
        const UndoEntry& top = stack.entries[static_cast<std::size_t>(stack.size - 1)];
        if (!top.afterStep && SnapshotHoldsThePlacement(top))
            DropUndoSnapshot(stack.size - 1);
    }
    SettleSetAside(true);
}

namespace {

// PushUndoSnapshot, with `exact`: skipped only when the top snapshot holds the items as the
// marker file holds them (so too after a step the board did not show); with `mayServe`, a top
// snapshot of the marker after the step below it serves (UndoEntry::afterStep), made to hold
// the items as they are now.
int SaveSnapshot(int skipIfUnchanged, bool exact, bool mayServe)
{
    // A nesting run is one step: its start saved the marker before it, and the steps it
    // takes on the way (a column, a piece) would each be undone alone and push that start
    // off the stack.
    const int busy = Marker().NestingBusyState;
    if (busy == 1 || busy == 2 || busy == 5)
        return 0;
    UndoStack& stack = Undo();
    const PlacedItemTable& table = Marker().Items;
    SettleSetAside(false);
    if (stack.current + 1 < stack.size)
        SetAsideRedo();
    if (skipIfUnchanged &&
        TopSnapshotIsTheTable(
            true,
            exact || (stack.size > 0 && stack.entries[static_cast<std::size_t>(stack.size - 1)].unseenStep)))
        return 0;
    NestClasses classes;
    try {
        classes = NestClassesOfTable();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (mayServe && stack.size > 0 && stack.current == stack.size - 1) {
        UndoEntry& top = stack.entries[static_cast<std::size_t>(stack.size - 1)];
        if (top.afterStep && SnapshotHoldsThePlacement(top)) {
            std::vector<PlacedItem>* items = CopyOfLiveItems();
            if (items == nullptr)
                return 0;
            FreeSnapshotItems(top);
            top.items = items;
            top.itemCount = table.count;
            top.nestClasses = std::move(classes);
            top.unseenStep = false;
            top.serial = UndoSerialCounter()++;
            return 1;
        }
    }
    while (stack.size > kUndoLevels - 1)
        DropUndoSnapshot(0);
    std::vector<PlacedItem>* items = CopyOfLiveItems();
    if (items == nullptr)
        return 0;
    UndoEntry& entry = stack.entries[static_cast<std::size_t>(stack.size)];
    entry = UndoEntry{};
    entry.itemCount = table.count;
    entry.items = items;
    entry.nestClasses = std::move(classes);
    entry.serial = UndoSerialCounter()++;
    stack.current = stack.size;
    ++stack.size;
    return 1;
}

}  // namespace

int PushUndoSnapshot(int skipIfUnchanged) { return SaveSnapshot(skipIfUnchanged, false, true); }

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
        // The items that come back are repainted where the present view shows them, not
        // where the view of their snapshot did.
        std::vector<int> returning;
        bool rectsMade = false;
        if (repaint) {
            try {
                rects.reserve(static_cast<std::size_t>(table.count + entry.itemCount));
                returning.reserve(static_cast<std::size_t>(entry.itemCount));
                rectsMade = true;
            } catch (const std::bad_alloc&) {}
            if (rectsMade) {
                const PartnerIndex liveIndex(live, table.count);
                const PartnerIndex savedIndex(saved, entry.itemCount);
                for (int i = 0; i < entry.itemCount; ++i)
                    if (!liveIndex.HasPartner(saved[i]))
                        returning.push_back(i);
                for (int i = 0; i < table.count; ++i)
                    if (!savedIndex.HasPartner(live[i]))
                        rects.push_back(live[i].boardRect);
            }
        }
        std::vector<PieceRecord*> changed;
        if (recount)
            changed = ChangedPieces(saved, entry.itemCount, live, table.count);
        // A live item whose cut chain equals the one saved at its place keeps its nodes;
        // every other chain is freed and the saved one copied.
        std::vector<CutSegment*> kept(static_cast<std::size_t>(entry.itemCount), nullptr);
        for (int i = 0; i < table.count; ++i) {
            CutSegment& chain = table.items[static_cast<std::size_t>(i)].cutChain;
            if (i < entry.itemCount && chain.next != nullptr && SameCutChain(chain, saved[i].cutChain)) {
                kept[static_cast<std::size_t>(i)] = chain.next;
                chain.next = nullptr;
            } else {
                FreeCutChain(&chain);
            }
        }
        std::fill(table.items.begin(), table.items.begin() + table.count, PlacedItem{});
        std::copy(saved, saved + entry.itemCount, table.items.begin());
        table.count = entry.itemCount;
        ++table.rectChanges;
        RestoreNestClasses(entry);
        NoteMarkerChanged();
        for (int i = 0; i < table.count; ++i) {
            CutSegment& chain = table.items[static_cast<std::size_t>(i)].cutChain;
            if (kept[static_cast<std::size_t>(i)] != nullptr)
                chain.next = kept[static_cast<std::size_t>(i)];
            else
                DuplicateCutChain(&chain, nullptr);
        }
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
            NoteMarkerChanged(kMarkerPieceEntryChanged, index);
        CallDisplay(hooks.RefreshItemScreenRects);
        if (repaint) {
            for (int i : returning)
                rects.push_back(table.items[static_cast<std::size_t>(i)].boardRect);
            int count = static_cast<int>(rects.size());
            MergeAllOverlappingRects(rects, count);
            if (rectsMade)
                for (const BoardRect& rect : rects)
                    NoteBoardChanged(rect);
            else
                NoteBoardChanged();
            if (m.NestingBusyState == 0) {
                NoteMarkerChanged(kMarkerStatusChanged);
                NoteMarkerChanged(kMarkerUsedLengthChanged);
            }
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
    // The redo steps set aside follow the snapshots up to the one they stood above.
    if (index <= stack.setAsideAbove)
        FreeSetAside();
    if (index <= stack.current)
        --stack.current;
    if (index > 0)
        ReleaseStepAfter(stack.entries[static_cast<std::size_t>(index - 1)]);
    FreeEntry(stack.entries[static_cast<std::size_t>(index)]);
    for (int i = index; i + 1 < stack.size; ++i)
        stack.entries[static_cast<std::size_t>(i)] =
            std::move(stack.entries[static_cast<std::size_t>(i + 1)]);
    --stack.size;
    stack.entries[static_cast<std::size_t>(stack.size)] = UndoEntry{};
}

void ClearUndoStack()
{
    UndoStack& stack = Undo();
    FreeSetAside();
    while (stack.size > 0)
        DropUndoSnapshot(stack.size - 1);
    stack.current = -1;
}

int CanUndoMarkerAction()
{
    // Above the first snapshot an undo goes down one; at the first one it can only take back
    // a change made since that snapshot was saved: once an undo has come down to it (a
    // snapshot above it), or with the placed items as it holds them, nothing is left to take.
    const UndoStack& stack = Undo();
    if (stack.current >= 1)
        return 1;
    return stack.current == 0 && stack.size == 1 && !TopSnapshotIsTheTable(false);
}
int CanRedoMarkerAction() { return Undo().current < Undo().size - 1; }

int UndoMarkerAction()
{
    if (Marker().NestingBusyState != 0 || !CanUndoMarkerAction())
        return 0;
    UndoStack& stack = Undo();
    // Redo steps set aside by a command that changed nothing are the steps above this one
    // again; after a change they are gone.
    SettleSetAside(true);
    FreeSetAside();
    // The present is saved to be redone unless the top snapshot holds it to the last digit: a
    // step may have shifted a piece by less than a pixel of the board.
    if (stack.current >= stack.size - 1)
        SaveSnapshot(1, true, false);
    // Records the step took out come back first: the items restored may place them.
    if (stack.current >= 1)
        PutBackRemovedPieces(stack.entries[static_cast<std::size_t>(stack.current - 1)]);
    RestoreUndoSnapshot(1, 1, 1, 1);
    if (stack.current >= 0) {
        TakeOutStepPieces(stack.entries[static_cast<std::size_t>(stack.current)]);
        stack.entries[static_cast<std::size_t>(stack.current)].afterStep = true;
    }
    return 1;
}

int RedoMarkerAction()
{
    if (Marker().NestingBusyState != 0 || !CanRedoMarkerAction())
        return 0;
    UndoStack& stack = Undo();
    if (stack.current >= 0)
        PutBackStepPieces(stack.entries[static_cast<std::size_t>(stack.current)]);
    RestoreUndoSnapshot(1, 1, 1, 0);
    if (stack.current >= 1)
        TakeOutRemovedPieces(stack.entries[static_cast<std::size_t>(stack.current - 1)]);
    if (stack.current >= 0)
        stack.entries[static_cast<std::size_t>(stack.current)].afterStep = true;
    return 1;
}

int BeginRemovingStep() { return PushUndoSnapshot(0); }

void EndRemovingStep(int saved, std::vector<std::pair<PieceRecord*, int>> removed)
{
    UndoStack& stack = Undo();
    if (saved && stack.current >= 0 && stack.current == stack.size - 1 && !removed.empty()) {
        FreeSetAside();
        UndoEntry& entry = stack.entries[static_cast<std::size_t>(stack.current)];
        FreeRemovedPieces(entry);
        entry.removedPieces = std::move(removed);
        entry.removedOut = true;
        // The state after the step is saved at once: the table of items may be the same as
        // before it, and an undo must go back to the snapshot that holds the records.
        // Without it no undo can reach the records: clearing the stack frees them.
        if (!SaveSnapshot(0, false, false))
            ClearUndoStack();
        else
            stack.entries[static_cast<std::size_t>(stack.size - 1)].afterStep = true;
        return;
    }
    if (!removed.empty())
        ClearUndoStack();
    for (auto& held : removed)
        FreePieceRecord(held.first, 1);
}

int BlockStyleSizes()
{
    const int index = FindBlockStyle();
    return index < 0 ? -1 : Marker().Styles.styles[static_cast<std::size_t>(index)].sizeCount;
}

void NoteStepPieces(int firstIndex, int blockSizesBefore)
{
    UndoStack& stack = Undo();
    const PieceTable& table = Marker().Pieces;
    const int blockSizes = BlockStyleSizes();
    const bool styleChanged = blockSizes >= 0 && blockSizes != blockSizesBefore;
    if (stack.current < 0 || stack.current != stack.size - 1 || firstIndex < 0 ||
        (firstIndex >= table.count && !styleChanged))
        return;
    FreeSetAside();
    UndoEntry& entry = stack.entries[static_cast<std::size_t>(stack.current)];
    FreeStepPieces(entry);
    for (int k = firstIndex; k < table.count; ++k)
        entry.stepPieces.push_back(table.handles[static_cast<std::size_t>(k)]);
    if (styleChanged) {
        entry.blockStyle.assign(1, Marker().Styles.styles[static_cast<std::size_t>(FindBlockStyle())]);
        entry.blockSizesBefore = blockSizesBefore;
    }
}

void ForgetStepPiece(const PieceRecord* piece)
{
    const auto forget = [piece](UndoEntry& entry) {
        if (const auto held = HeldNestClass(entry.nestClasses, piece); held != entry.nestClasses.end())
            held->second = kForgottenNestClass;
        std::vector<PieceRecord*>& pieces = entry.stepPieces;
        for (std::size_t k = pieces.size(); k-- > 0;)
            if (pieces[k] == piece) {
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
                if (k < entry.stepPlaces.size())
                    entry.stepPlaces.erase(entry.stepPlaces.begin() + static_cast<std::ptrdiff_t>(k));
            }
        auto& removed = entry.removedPieces;
        removed.erase(std::remove_if(removed.begin(), removed.end(),
                                     [piece](const auto& held) { return held.first == piece; }),
                      removed.end());
    };
    UndoStack& stack = Undo();
    for (int e = 0; e < stack.size; ++e)
        forget(stack.entries[static_cast<std::size_t>(e)]);
    for (UndoEntry& entry : stack.setAside)
        forget(entry);
    forget(stack.setAsideLinks);
}

}  // namespace laymor

namespace laymor {

unsigned NextUndoSerial() { return UndoSerialCounter(); }

void DropSnapshotsSince(unsigned serial)
{
    UndoStack& stack = Undo();
    // A snapshot of the step before that served an operation stays that step's.
    while (stack.size > 0 && stack.entries[static_cast<std::size_t>(stack.size - 1)].serial >= serial &&
           !stack.entries[static_cast<std::size_t>(stack.size - 1)].afterStep)
        DropUndoSnapshot(stack.size - 1);
}

bool RestoreSnapshotPushedAt(unsigned serial)
{
    DropSnapshotsSince(serial + 1);
    UndoStack& stack = Undo();
    const int top = stack.size - 1;
    if (top < 0 || stack.entries[static_cast<std::size_t>(top)].serial != serial)
        return false;
    // Restored forwards from the snapshot below it, with every flag: the snapshot stays.
    stack.current = top - 1;
    RestoreUndoSnapshot(1, 1, 1, 0);
    return true;
}

}  // namespace laymor
