/*
 * Builds composite pieces from the selected items and ties items into fixed groups. For all sizes,
 * Keep changes the live item table to one size after another, makes a composite from each, and
 * then puts a saved copy of the table back. The foldCode of an item serves two purposes: 1 and
 * above marks a fold, 0 a free item, and a negative value names the fixed group it belongs to. New
 * pieces go to the end of the piece table, and the final sorting by size relies on that.
 */
#include "laymor/marker/Composites.h"

#include "laymor/nesting/EngineNesting.h"
#include "laymor/placement/CompositeGeometry.h"

#include <algorithm>
#include <new>
#include <vector>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/SizeSubstitution.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace laymor {

namespace {

bool Selected(const PlacedItem& item) { return (item.flags & ItemSelected) != 0; }

// The style and size every selected item's piece shares, or false.
bool SelectionStyleSize(int* style, int* size)
{
    // Both outputs may have been written even when the result is false, so they count only after
    // true.
    const MarkerState& m = Marker();
    bool first = true;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!Selected(item) || item.piece == nullptr)
            continue;
        if (first) {
            *style = item.piece->styleIndex;
            *size = item.piece->sizeIndex;
            first = false;
        } else if (item.piece->styleIndex != *style || item.piece->sizeIndex != *size) {
            return false;
        }
    }
    return !first && *style >= 0 && *size >= 0;
}

}  // namespace

SavedItems::SavedItems()
{
    const PlacedItemTable& table = Marker().Items;
    items_.assign(table.items.begin(), table.items.begin() + table.count);
    // The plain copy still points at the table's cut chains; each item gets its own, so that
    // changing or freeing the live ones leaves the saved ones whole.
    for (PlacedItem& item : items_)
        DuplicateCutChain(&item.cutChain, nullptr);
}

SavedItems::~SavedItems()
{
    for (PlacedItem& item : items_)
        FreeCutChain(&item.cutChain);
}

// Good for one call only: it hands the chains over and empties the copy, so a second call would
// clear the table.
void SavedItems::PutBack()
{
    PlacedItemTable& table = Marker().Items;
    for (int i = 0; i < table.count; ++i) {
        // The live chain is freed before its item is overwritten, or its nodes would be lost.
        FreeCutChain(&table.items[static_cast<std::size_t>(i)].cutChain);
        table.items[static_cast<std::size_t>(i)] = PlacedItem{};
    }
    std::copy(items_.begin(), items_.end(), table.items.begin());
    table.count = static_cast<int>(items_.size());
    ++table.rectChanges;
    NoteMarkerChanged();
    for (PlacedItem& item : items_)
        item.cutChain.next = nullptr;  // the table owns them now
    items_.clear();
}

// A null array only counts, so a caller can learn the size first; otherwise the array must have
// room for every selected item that has a piece.
int CopySelectionToComponents(ComponentEntry* entries)
{
    const MarkerState& m = Marker();
    int n = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!Selected(item) || item.piece == nullptr)
            continue;
        if (entries != nullptr)
            entries[n] = {item.transform, item.piece};
        ++n;
    }
    return n;
}

int MakeCompositeFromSelection(int pieceNumber, int flatten)
{
    MarkerState& m = Marker();
    int count = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (!Selected(item) || item.piece == nullptr)
            continue;
        if (item.foldCode >= 1) {
            // Folded items are deselected, not just passed over, because the component copy and
            // the grouping further down go by the selection again. They stay deselected even when
            // the call then returns -1.
            item.flags &= ~ItemSelected;
            NoteBoardChanged(item.boardRect);
        } else {
            ++count;
        }
    }
    // The table holds fewer than kMaxPieces records: a full one takes no composite.
    if (count < 2 || m.Pieces.count >= kMaxPieces)
        return -1;
    PieceRecord* composite = NewPieceRecord();
    auto* components = composite != nullptr ? new (std::nothrow) ComponentBlock() : nullptr;
    if (components == nullptr) {
        FreePieceRecord(composite, 1);
        return -1;
    }
    try {
        components->resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        delete components;
        FreePieceRecord(composite, 1);
        return -1;
    }
    InitPieceRecord(composite, 0);
    composite->components = components;
    composite->componentCount = CopySelectionToComponents(components->data());
    components->resize(static_cast<std::size_t>(composite->componentCount));
    RebuildCompositeOutline(composite);
    DeriveCompositeAttributes(composite, components, true);
    // A composite without one style or size is filed under index 0 for whichever is missing, and
    // the number passed in is dropped. The indexes are set first because the new number is asked
    // for with the record itself: style -1 with size 3 becomes style 0, size 3.
    if (composite->styleIndex < 0 || composite->sizeIndex < 0) {
        composite->styleIndex = std::max(composite->styleIndex, 0);
        composite->sizeIndex = std::max(composite->sizeIndex, 0);
        pieceNumber = NextPieceNumberOf(composite);
    } else if (pieceNumber < 0) {
        pieceNumber = NextPieceNumberOf(composite);
    }
    composite->pieceNumber = pieceNumber;
    PieceRecord* result = composite;
    bool flat = false;
    if (flatten) {
        // If flattening yields no piece, the composite itself goes into the table, so the command
        // still gives a result.
        if (PieceRecord* plain = CompositeToContourPiece(composite)) {
            plain->pieceNumber = pieceNumber;
            FreePieceRecord(composite, 1);
            result = plain;
            flat = true;
        }
    }
    if (!flat)
        ShrinkPieceRecord(result);
    UpdateMaxPieceExtents(result);
    if (!AppendPiece(result)) {
        FreePieceRecord(result, 1);
        return -1;
    }
    const int index = m.Pieces.count - 1;
    NoteMarkerChanged(kMarkerPieceBarChanged);
    SelectOnlyPiece(index, 1);
    NoteMarkerWindowsStale(1, flat ? 1 : 0, 1);
    SetNestingWorldStale(1);
    // The placed items are not replaced by the new piece; they stay on the marker as one fixed
    // group.
    FixItemsOnMarker(-1);
    m.MarkerModified = 1;
    return pieceNumber;
}

void KeepGroup(int flatten)
{
    MarkerState& m = Marker();
    int style = -1, size = -1;
    const bool oneSize = SelectionStyleSize(&style, &size) && style < m.Styles.count &&
                         m.Styles.styles[static_cast<std::size_t>(style)].sizeCount >= 2;
    int answer = platform::IDNO;
    if (oneSize)
        answer = platform::ShowMessage(kAllOtherSizesQuestion, kMarkerSettingsSection,
                                       platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (answer == platform::IDCANCEL)
        return;
    if (answer != platform::IDYES) {
        MakeCompositeFromSelection(-1, flatten);
        return;
    }
    // Grouped before the copy is taken, because putting the copy back discards the group codes set
    // during the run.
    FixItemsOnMarker(-1);
    const int firstNew = m.Pieces.count;
    const int sizes = m.Styles.styles[static_cast<std::size_t>(style)].sizeCount;
    {
        SavedItems saved;
        const int wasLocked = LockAllPieces();
        int number = MakeCompositeFromSelection(-1, flatten);
        // The sizes are taken in a circle from the selected one: with 5 sizes and size 2 selected,
        // the first composite is for 2 and the loop goes 3, 4, 0, 1. All share the first number; a
        // size that cannot be substituted is passed over, and a failed composite ends the loop.
        for (int s = (size + 1) % sizes; number >= 0 && s != size; s = (s + 1) % sizes) {
            if (!SubstituteSize(0, s, 1))
                continue;
            if (MakeCompositeFromSelection(number, flatten) < 0)
                break;
        }
        saved.PutBack();
        if (!wasLocked)
            UnlockAllPieces();
    }
    // Made for s0, s0 + 1, ..., last, 0, ..., s0 - 1: those below s0 go first.
    PieceTable& table = m.Pieces;
    auto first = table.handles.begin() + firstNew;
    auto last = table.handles.begin() + table.count;
    // Stability matters, as each half is already in order: 2, 3, 4, 0, 1 becomes 0, 1, 2, 3, 4.
    // Only the handles added by this run are moved.
    std::stable_partition(first, last, [size](const PieceRecord* p) { return p->sizeIndex < size; });
}

void UngroupSelectedPieces(int cleanUp)
{
    MarkerState& m = Marker();
    UnlockAllPieces();
    bool removed = false;
    // Walked from the end, so a removal does not shift the entries still to be visited.
    for (int i = m.Pieces.count - 1; i >= 0; --i) {
        const PieceRecord* piece = PieceAt(i);
        if (piece != nullptr && piece->selected && HasEntries(piece->components)) {
            RemoveCompositePiece(i, 0);
            removed = true;
        }
    }
    if (removed && cleanUp) {
        RemoveUnusedBlockPieces(0);
        NoteMarkerWindowsStale(-1, 0, 1);
    }
}

void FixItemsOnMarker(int mode)
{
    MarkerState& m = Marker();
    if (mode == -1) {
        int group = 0, smallest = 0;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = *ItemAt(i);
            smallest = std::min<int>(smallest, item.foldCode);
            // The first selected item that is already in a group gives its code to the whole
            // selection, so unselected members of that group end up together with it.
            if (group == 0 && Selected(item) && item.foldCode < 0)
                group = item.foldCode;
        }
        // With no group to join, a code below all those in use is taken: with codes 0, -1 and -2
        // present the new group is -3. Folds do not affect this, as the smallest starts at 0.
        if (group == 0)
            group = smallest - 1;
        for (int i = 0; i < m.Items.count; ++i) {
            PlacedItem& item = *ItemAt(i);
            if (Selected(item) && item.foldCode <= 0)
                item.foldCode = group;
        }
        return;
    }
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        // Only negative codes are cleared, which is what leaves the folds alone.
        if (item.foldCode < 0 && (mode == 0 || Selected(item)))
            item.foldCode = 0;
    }
}

}  // namespace laymor
