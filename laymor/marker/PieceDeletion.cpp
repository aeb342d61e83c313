/*
 * Removes records from the marker's piece table together with what still points at them. A
 * deletion takes the placed items first, then the table slot, then the record itself, and last the
 * entries that composites hold of it, which may make further composites go. Taking out selected
 * composites follows the same start but hands the records to the caller unfreed. The work is done
 * on the one global marker state, with the pieces unlocked before the table changes. While
 * NestingBusyState is nonzero, the question about other sizes and the stale-window notes are
 * skipped.
 */
#include "laymor/marker/PieceDeletion.h"

#include <algorithm>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/marker/UndoSnapshots.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace laymor {

// Only handles move, and the record stays alive for the caller to free or keep. With 4 pieces and
// index 1, slots 2 and 3 move to 1 and 2, the count becomes 3 and slot 3 is nulled. The index must
// be a valid one, since the count drops in any case.
void ClosePieceTableGap(int index)
{
    PieceTable& table = Marker().Pieces;
    for (int i = index; i + 1 < table.count; ++i)
        table.handles[static_cast<std::size_t>(i)] = table.handles[static_cast<std::size_t>(i + 1)];
    --table.count;
    table.handles[static_cast<std::size_t>(table.count)] = nullptr;
    NoteMarkerChanged(kMarkerPieceBarChanged);
}

namespace {

// Removes the items placing a record that leaves the table, so that none is left dangling.
void RemoveItemsOf(const PieceRecord* piece)
{
    const PlacedItemTable& items = Marker().Items;
    // Runs from the end so that entries closing up behind a removed item are not skipped.
    for (int i = items.count - 1; i >= 0; --i)
        if (items.items[static_cast<std::size_t>(i)].piece == piece)
            RemovePlacedItem(i, Marker().NestingBusyState == 0);
}

// Decides whether the question about other sizes makes sense: the style must exist and have at
// least two sizes, and a different record with the same piece number and style must be in the
// table.
bool AnotherSizeExists(const PieceRecord* piece)
{
    const MarkerState& m = Marker();
    if (piece->styleIndex < 0 || piece->styleIndex >= m.Styles.count ||
        m.Styles.styles[static_cast<std::size_t>(piece->styleIndex)].sizeCount < 2)
        return false;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* other = PieceAt(i);
        if (other != nullptr && other != piece && other->pieceNumber == piece->pieceNumber &&
            other->styleIndex == piece->styleIndex)
            return true;
    }
    return false;
}

// Takes the deleted handle out of every composite; composites left with fewer than two
// components (or holding a deleted block) go.
void UpdateComposites(const PieceRecord* deleted, bool wasBlock)
{
    MarkerState& m = Marker();
    // Runs downwards because RemoveCompositePiece closes the gap at i, which leaves the lower
    // indices still to be visited unchanged.
    for (int i = m.Pieces.count - 1; i >= 0; --i) {
        PieceRecord* composite = PieceAt(i);
        if (composite == nullptr || composite->componentCount == 0)
            continue;
        ComponentBlock* list = composite->components;
        // A record that counts components but has no list is treated as holding the piece, so it
        // goes at the next deletion.
        bool holds = list == nullptr;
        if (list != nullptr)
            holds = std::any_of(list->begin(), list->end(),
                                [&](const ComponentEntry& entry) { return entry.piece == deleted; });
        if (!holds)
            continue;
        bool goes = list == nullptr || wasBlock;
        if (!goes) {
            // Every entry of the handle goes, also repeated ones. A composite of A, B and C
            // survives losing B with two entries left, while one of A, A and B drops to one entry
            // and is removed.
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [&](const ComponentEntry& entry) { return entry.piece == deleted; }),
                        list->end());
            composite->componentCount = static_cast<int>(list->size());
            goes = composite->componentCount < 2;
        }
        // Clean-up is off here, so this removal does not start a nested search for unused blocks
        // while the loop is running.
        if (goes)
            RemoveCompositePiece(i, 0);
    }
}

// A composite with a single component does not count as a holder, so a block that only such a
// composite uses is reported as free.
bool IsHeldByComposite(const PieceRecord* block)
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* composite = PieceAt(i);
        if (composite == nullptr || composite->componentCount <= 1 || !HasEntries(composite->components))
            continue;
        for (const ComponentEntry& entry : *composite->components)
            if (entry.piece == block)
                return true;
    }
    return false;
}

}  // namespace

int RemoveUnusedBlockPieces(int redraw)
{
    // The earlier lock state is remembered so that it can be put back at the end, as the deletions
    // below unlock the pieces.
    const int wasLocked = LockAllPieces();
    MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count;) {
        const PieceRecord* piece = PieceAt(i);
        if (piece != nullptr && piece->isBlock && !IsHeldByComposite(piece)) {
            UnlockAllPieces();
            // Answer 0 deletes just this block without a question. The index is not advanced,
            // because the following record has moved into its slot.
            DeletePieceRecord(i, redraw, 0, 0);
            LockAllPieces();
        } else {
            ++i;
        }
    }
    RemoveUnusedStyles(1);
    if (!wasLocked)
        UnlockAllPieces();
    return 0;
}

void TakeOutSelectedComposites(std::vector<std::pair<PieceRecord*, int>>& out)
{
    MarkerState& m = Marker();
    const int wasLocked = LockAllPieces();
    // Locking first and unlocking at once is how the earlier state is learnt; the table is then
    // changed unlocked.
    UnlockAllPieces();
    // The index stored is the place at the moment of removal. Composites at 5 and 2 are taken as
    // 5, then 2, so putting them back in reverse order gives each its old place.
    const auto takeOut = [&](int index) {
        PieceRecord* piece = PieceAt(index);
        RemoveItemsOf(piece);
        ClosePieceTableGap(index);
        out.emplace_back(piece, index);
    };
    for (int i = m.Pieces.count - 1; i >= 0; --i) {
        const PieceRecord* piece = PieceAt(i);
        if (piece != nullptr && piece->selected && HasEntries(piece->components))
            takeOut(i);
    }
    for (int i = 0; i < m.Pieces.count;) {
        const PieceRecord* block = PieceAt(i);
        if (block == nullptr || !block->isBlock || IsHeldByComposite(block)) {
            ++i;
            continue;
        }
        // The block is unheld, so the composites found here have one component at most by count.
        // They leave before the block, so that none remains in the table pointing at it.
        for (int j = m.Pieces.count - 1; j >= 0; --j) {
            const PieceRecord* holder = PieceAt(j);
            if (holder != nullptr && holder != block && HasEntries(holder->components) &&
                std::any_of(holder->components->begin(), holder->components->end(),
                            [block](const ComponentEntry& entry) { return entry.piece == block; }))
                takeOut(j);
        }
        // Looked up again, since holders taken out from lower slots have shifted the block down.
        takeOut(FindPieceIndex(block));
        SelectOnlyItem(-1);
        // Removing a block and its holders can free other blocks already passed, so the search
        // starts over.
        i = 0;
    }
    if (wasLocked)
        LockAllPieces();
    if (!out.empty()) {
        if (m.NestingBusyState == 0)
            NoteMarkerWindowsStale(-1, 0, 1);
        NoteMarkerChanged(kMarkerPieceBarChanged);
    }
}

void RemoveCompositePiece(int index, int cleanUp)
{
    PieceRecord* composite = PieceAt(index);
    if (composite == nullptr)
        return;
    UnlockAllPieces();
    // Items go while the record still exists, and the handle leaves the table before the record is
    // freed.
    RemoveItemsOf(composite);
    ClosePieceTableGap(index);
    FreePieceRecord(composite, 1);  // the list only: the components are pieces of their own
    if (cleanUp) {
        RemoveUnusedBlockPieces(0);
        if (Marker().NestingBusyState == 0)
            NoteMarkerWindowsStale(-1, 0, 1);
    }
    NoteMarkerChanged(kMarkerPieceBarChanged);
}

int DeletePieceRecord(int index, int redraw, int answer, int keepRemoved)
{
    MarkerState& m = Marker();
    UnlockAllPieces();
    PieceRecord* piece = PieceAt(index);
    if (index < 0 || piece == nullptr)
        return answer;
    // These values are copied now because the record may be freed before the composites and the
    // other sizes are searched.
    const bool isBlock = piece->isBlock != 0;
    const int pieceNumber = piece->pieceNumber;
    const int styleIndex = piece->styleIndex;
    // A negative answer leads to the question only for a non-block piece with another size and no
    // nesting running. Otherwise zero or negative becomes IDNO, and a block gets IDNO whatever was
    // passed, so it never spreads to other sizes.
    if (answer < 0 && !isBlock && AnotherSizeExists(piece) && m.NestingBusyState == 0)
        answer = platform::ShowMessage(kAllOtherSizesQuestion, kMarkerSettingsSection,
                                       platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    else if (answer <= 0 || isBlock)
        answer = platform::IDNO;
    if (answer == platform::IDCANCEL)
        return answer;

    // Nothing has been changed up to here, so a cancelled deletion keeps the undo stack.
    ClearUndoStack();
    RemoveItemsOf(piece);
    SelectOnlyItem(-1);
    ClosePieceTableGap(index);
    // The handle is only compared from here on: the composites drop their entries of it.
    const PieceRecord* deleted = piece;
    // Blocks, composites and pieces that find the removed list full are freed even when
    // keepRemoved is set.
    if (keepRemoved && m.RemovedPieces.count < kMaxPieces && !isBlock && !IsComposite(piece))
        m.RemovedPieces.handles[static_cast<std::size_t>(m.RemovedPieces.count++)] = piece;
    else
        FreePieceRecord(piece, 1);  // a composite's list goes, its components stay
    UpdateComposites(deleted, isBlock);

    // Each deletion may take composites with it, so the search starts again each time.
    for (int i = 0; answer == platform::IDYES && i < m.Pieces.count;) {
        const PieceRecord* other = PieceAt(i);
        if (other != nullptr && other->pieceNumber == pieceNumber && other->styleIndex == styleIndex) {
            // Answer 0 keeps the nested call to one piece, so it neither asks nor searches the
            // sizes itself, and redraw 0 leaves the refresh to the outer call.
            DeletePieceRecord(i, 0, 0, keepRemoved);
            i = 0;
        } else {
            ++i;
        }
    }
    if (redraw && m.NestingBusyState == 0) {
        NoteMarkerWindowsStale(-1, -1, 1);
        NoteMarkerChanged(kMarkerStatusChanged);
        NoteMarkerChanged(kMarkerUsedLengthChanged);
    }
    NoteMarkerChanged(kMarkerPieceBarChanged);
    m.MarkerModified = 1;
    return answer;
}

}  // namespace laymor
