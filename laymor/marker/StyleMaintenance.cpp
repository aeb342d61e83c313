/*
 * Keeps the style table without gaps and the style indexes of the piece records in step with it.
 * Records refer to a style by its position, so inserting or deleting one also moves the indexes of
 * the pieces in the table and in the removed list. RemoveUnusedStyles lets IsStyleUsed choose what
 * DeleteStyleEntry takes out and spares the block style, which RegisterBlockPiece creates on
 * demand and gives one size per block.
 */
#include "laymor/marker/StyleMaintenance.h"

#include <cstring>
#include <string>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"

namespace laymor {

namespace {

// The style index after style s left a table of `count` styles.
int Renumbered(int styleIndex, int s, int count)
{
    // After style 2 of 5 has gone, 1 stays, 3 becomes 2 and 4 becomes 3. An index past the table
    // falls back to 0: 5 becomes 4, which is not below the new count of 4.
    if (styleIndex <= s)
        return styleIndex;
    --styleIndex;
    return styleIndex < count ? styleIndex : 0;
}

}  // namespace

// Composites in the table do not count as a use, so a style only they refer to can go; in the
// removed list they do count.
int IsStyleUsed(int styleIndex, int includeRemoved)
{
    const int wasLocked = LockAllPieces();
    const MarkerState& m = Marker();
    int used = 0;
    for (int i = 0; i < m.Pieces.count && !used; ++i) {
        const PieceRecord* piece = LockedPiece(i);
        used = piece != nullptr && !IsComposite(piece) && piece->styleIndex == styleIndex;
    }
    for (int i = 0; includeRemoved && i < m.RemovedPieces.count && !used; ++i) {
        const PieceRecord* piece = m.RemovedPieces.handles[static_cast<std::size_t>(i)];
        used = piece != nullptr && piece->styleIndex == styleIndex;
    }
    if (!wasLocked)
        UnlockAllPieces();
    return used;
}

void DeleteStyleEntry(int s, int redraw)
{
    MarkerState& m = Marker();
    const int wasLocked = LockAllPieces();
    StyleTable& styles = m.Styles;
    if (s >= 0 && s < styles.count) {
        for (int i = s; i + 1 < styles.count; ++i)
            styles.styles[static_cast<std::size_t>(i)] = styles.styles[static_cast<std::size_t>(i + 1)];
        --styles.count;
        styles.styles[static_cast<std::size_t>(styles.count)] = StyleEntry{};
    }
    // A deletion may take composites elsewhere in the table with it: search from the start.
    int deleted = 0;
    // Must run before the renumbering below: once the pieces of style s + 1 carry s, they would
    // match here and be deleted too.
    for (int i = 0; i < m.Pieces.count;) {
        const PieceRecord* piece = PieceAt(i);
        if (piece != nullptr && piece->styleIndex == s) {
            UnlockAllPieces();
            DeletePieceRecord(i, 0, 0, 0);
            LockAllPieces();
            ++deleted;
            i = 0;
        } else {
            ++i;
        }
    }
    for (int i = 0; i < m.Pieces.count; ++i)
        if (PieceRecord* piece = PieceAt(i))
            piece->styleIndex = Renumbered(piece->styleIndex, s, styles.count);
    RemovedPieceList& removed = m.RemovedPieces;
    int kept = 0;
    for (int i = 0; i < removed.count; ++i) {
        PieceRecord* piece = removed.handles[static_cast<std::size_t>(i)];
        // Removed pieces of the style are freed and the rest close up; the slots left over are
        // cleared so that no handle stands in the list twice.
        if (piece == nullptr || piece->styleIndex == s) {
            FreePieceRecord(piece, 1);
            continue;
        }
        piece->styleIndex = Renumbered(piece->styleIndex, s, styles.count);
        removed.handles[static_cast<std::size_t>(kept++)] = piece;
    }
    for (int i = kept; i < removed.count; ++i)
        removed.handles[static_cast<std::size_t>(i)] = nullptr;
    removed.count = kept;
    NoteMarkerChanged(kMarkerPieceBarChanged);
    if (redraw && deleted > 0) {
        RecomputeMaxPieceExtents();
        if (m.NestingBusyState == 0)
            NoteMarkerWindowsStale(1, 0, 0);
    }
    if (!wasLocked)
        UnlockAllPieces();
}

bool InsertStyleEntry(int s, const StyleEntry& style)
{
    MarkerState& m = Marker();
    StyleTable& styles = m.Styles;
    if (styles.count >= kMaxStyles - 1 || s < 0 || s > styles.count)
        return false;
    const int wasLocked = LockAllPieces();
    // Runs from the top down so that each entry is copied before it is overwritten. With s equal
    // to the count nothing moves and the style is appended.
    for (int i = styles.count; i > s; --i)
        styles.styles[static_cast<std::size_t>(i)] = styles.styles[static_cast<std::size_t>(i - 1)];
    styles.styles[static_cast<std::size_t>(s)] = style;
    ++styles.count;
    const auto moveUp = [s](PieceRecord* piece) {
        if (piece != nullptr && piece->styleIndex >= s)
            ++piece->styleIndex;
    };
    for (int i = 0; i < m.Pieces.count; ++i)
        moveUp(PieceAt(i));
    for (int i = 0; i < m.RemovedPieces.count; ++i)
        moveUp(m.RemovedPieces.handles[static_cast<std::size_t>(i)]);
    NoteMarkerChanged(kMarkerPieceBarChanged);
    if (!wasLocked)
        UnlockAllPieces();
    return true;
}

void RemoveUnusedStyles(int includeRemoved)
{
    const int wasLocked = LockAllPieces();
    const StyleTable& styles = Marker().Styles;
    for (int s = 0; s < styles.count;) {
        // After a deletion s stays, because the next style has moved into its place. With
        // includeRemoved 0, a style used only by removed pieces goes and DeleteStyleEntry frees
        // those records.
        if (std::strcmp(styles.styles[static_cast<std::size_t>(s)].name, kBlockStyleName) != 0 &&
            !IsStyleUsed(s, includeRemoved))
            DeleteStyleEntry(s, 1);
        else
            ++s;
    }
    if (!wasLocked)
        UnlockAllPieces();
}

int FindBlockStyle()
{
    const StyleTable& styles = Marker().Styles;
    int index = -1;
    for (int i = 0; i < styles.count; ++i)
        if (std::strcmp(styles.styles[static_cast<std::size_t>(i)].name, kBlockStyleName) == 0)
            index = i;
    return index;
}

// Each block gets a size of its own: with 2 sizes present, the next is named "# 3" and has index
// 2. When the styles or sizes are full it returns 0 and leaves the record as it was.
int RegisterBlockPiece(PieceRecord* record)
{
    if (record == nullptr)
        return 0;
    StyleTable& styles = Marker().Styles;
    int index = FindBlockStyle();
    if (index < 0) {
        if (styles.count >= kMaxStyles - 1)
            return 0;
        index = styles.count++;
        StyleEntry& fresh = styles.styles[static_cast<std::size_t>(index)];
        fresh = StyleEntry{};
        SetField(fresh.name, kBlockStyleName);
        SetField(fresh.path, "*");
    }
    StyleEntry& style = styles.styles[static_cast<std::size_t>(index)];
    if (style.sizeCount >= kMaxSizesPerStyle)
        return 0;
    SizeEntry& size = style.sizes[style.sizeCount];
    size = SizeEntry{};
    SetField(size.name, "# " + std::to_string(style.sizeCount + 1));
    record->styleIndex = index;
    record->sizeIndex = style.sizeCount++;
    return 1;
}

}  // namespace laymor
