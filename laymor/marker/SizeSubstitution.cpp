/*
 * Exchanges placed pieces for the same pieces in another size of their style, and carries
 * selections between the marker's items and the piece bar. SubstituteSize has the selection
 * reduced to one style and size, lets FindSubstituteSize pick a size that has pieces, and gives
 * each item the counterpart with its piece number. Work on a whole bundle renews the bundle
 * numbers first, since it compares them. A selection is kept in two places, a flag on the item and
 * a field on the piece record; SyncItemSelection brings the flag in line with the field.
 */
#include "laymor/marker/SizeSubstitution.h"

#include <algorithm>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/ContourRefit.h"
#include "laymor/marker/ItemCentres.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/SelectionRules.h"
#include "laymor/marker/UndoSnapshots.h"

namespace laymor {

namespace {

// An index outside the style table counts as 0 sizes, so the -1 of an unresolved selection can be
// passed in.
int StyleSizeCount(int style)
{
    const StyleTable& styles = Marker().Styles;
    return style >= 0 && style < styles.count ? styles.styles[static_cast<std::size_t>(style)].sizeCount : 0;
}

// The first plain piece of the style and size with the piece number.
PieceRecord* FindSizeCounterpart(int style, int size, int pieceNumber)
{
    const MarkerState& m = Marker();
    for (int k = 0; k < m.Pieces.count; ++k) {
        PieceRecord* p = PieceAt(k);
        if (IsPlainPiece(p) && p->styleIndex == style && p->sizeIndex == size &&
            p->pieceNumber == pieceNumber)
            return p;
    }
    return nullptr;
}

void Repaint(int index)
{
    if (Marker().NestingBusyState == 0)
        NoteBoardChanged(ItemAt(index)->boardRect);
}

}  // namespace

// The first considered item sets the values and the others are held against it, not against each
// other: with 2 plies and a first bundle of 5, bundles 4 and 6 both pass. A negative bundle on the
// first item fails even without oneBundle.
int GetSelectionBundle(int* style, int* size, int* bundle, int oneBundle)
{
    const MarkerState& m = Marker();
    *style = *size = *bundle = -1;
    bool first = true;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!IsItemSelected(item) || !IsItemConsidered(i))
            continue;
        const PieceRecord* p = item.piece;
        if (first) {
            *style = p->styleIndex, *size = p->sizeIndex, *bundle = item.bundle;
            first = false;
            continue;
        }
        if (p->styleIndex != *style || p->sizeIndex != *size ||
            (oneBundle && !InSameBundle(item.bundle, *bundle))) {
            *style = *size = *bundle = -1;
            return 0;
        }
    }
    if (first || *style < 0 || *size < 0 || *bundle < 0) {
        *style = *size = *bundle = -1;
        return 0;
    }
    return 1;
}

int IsSizePresent(int style, int size)
{
    const MarkerState& m = Marker();
    for (int k = 0; k < m.Pieces.count; ++k) {
        const PieceRecord* p = PieceAt(k);
        if (IsPlainPiece(p) && p->styleIndex == style && p->sizeIndex == size)
            return 1;
    }
    return 0;
}

int HasMultiSizeStyle()
{
    const StyleTable& styles = Marker().Styles;
    for (int s = 0; s < styles.count; ++s)
        if (styles.styles[static_cast<std::size_t>(s)].sizeCount > 1)
            return 1;
    return 0;
}

// A negative target asks for the next size, wrapping round: with 4 sizes and size 2 selected it
// tries 3, 0 and 1 and takes the first that has a plain piece. A target that is the current size,
// past the last one or without pieces gives -1, and no other size is tried.
int FindSubstituteSize(int* style, int* size, int* bundle, int oneBundle, int target)
{
    GetSelectionBundle(style, size, bundle, oneBundle);
    const int sizes = StyleSizeCount(*style);
    if (*style < 0 || *size < 0 || target == *size || sizes < 2 || target >= sizes)
        return -1;
    if (target >= 0)
        return IsSizePresent(*style, target) ? target : -1;
    for (int s = (*size + 1) % sizes; s != *size; s = (s + 1) % sizes)
        if (IsSizePresent(*style, s))
            return s;
    return -1;
}

int QuerySubstituteSize(int oneBundle)
{
    if (Marker().Items.count == 0 || !HasMultiSizeStyle())
        return -1;
    int style = -1, size = -1, bundle = -1;
    return FindSubstituteSize(&style, &size, &bundle, oneBundle, -1);
}

int SubstituteSize(int mode, int target, int replaceByContour)
{
    MarkerState& m = Marker();
    if (m.Items.count == 0 || !HasMultiSizeStyle())
        return 0;
    const int wasLocked = LockAllPieces();
    // The returns from here on go through this, which unlocks only if the table was not locked on
    // entry, so a caller's lock stays held.
    auto finish = [wasLocked](int result) {
        if (!wasLocked)
            UnlockAllPieces();
        return result;
    };
    if (mode == 1)
        UpdateItemBundleNumbers();
    int style = -1, size = -1, bundle = -1;
    int newSize = FindSubstituteSize(&style, &size, &bundle, mode == 1, target);
    if (newSize < 0)
        return finish(0);

    const NestingWindowValues& w = m.NestingWindow;
    double shift = 0.0;
    // Copies start where the rightmost item ends but stay in the window, measured by the old size.
    // In a window from 0 to 100 with items up to 90 and a selection from 10 to 30, shift is 80;
    // that would reach 110, so it becomes 70 and the copies land at 80 to 100.
    if (mode == -1) {
        double t = w.x0, v = w.x1, u = w.x0;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = *ItemAt(i);
            t = std::max<double>(t, item.maxX);
            if (!IsItemSelected(item))
                continue;
            // FoldedCentre would put such a copy back on its edge and cancel the shift, so the
            // call gives up before an item is changed.
            if (IsFoldedLeft(i) || IsFoldedRight(i))
                return finish(0);
            v = std::min<double>(v, item.minX);
            u = std::max<double>(u, item.maxX);
        }
        shift = t - v;
        if (u + shift > w.x1)
            shift = w.x1 - u;
        shift = std::max(shift, 0.0);
    }

    // The items considered: the whole bundle (mode 1) or the selected items of the size.
    std::vector<int> considered;
    // Mode 1 also takes in unselected items, so the old flags are kept to restore the selection
    // exactly if nothing is exchanged.
    std::vector<int> wasSelected;
    const int n = m.Items.count;
    for (int i = 0; i < n; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!IsItemConsidered(i) || item.piece->styleIndex != style || item.piece->sizeIndex != size)
            continue;
        if (mode == 1 ? InSameBundle(item.bundle, bundle) : IsItemSelected(item))
            considered.push_back(i), wasSelected.push_back(item.flags & ItemSelected);
    }
    PushUndoSnapshot(0);

    const int sizes = StyleSizeCount(style);
    int count = 0;
    // If no item has a counterpart in the first size, the next present size is tried until the
    // search is back at the current one. An explicit target gets a single pass, and with 2 sizes
    // there is no third to try.
    for (int trial = newSize;;) {
        for (int i : considered) {
            if (m.Items.count >= kMaxPlacedItems && mode == -1)
                break;
            PlacedItem* source = ItemAt(i);
            source->flags &= ~ItemSelected;
            PieceRecord* counterpart = FindSizeCounterpart(style, trial, source->piece->pieceNumber);
            if (counterpart == nullptr)
                continue;
            const double cx = (source->minX + source->maxX) / 2, cy = (source->minY + source->maxY) / 2;
            int j = i;
            if (mode == -1) {
                PlacedItem copy = *source;
                // The copy must not share the source's cut chain, so it starts with an empty one;
                // in place, the old chain is freed instead.
                copy.cutChain = CutSegment{};
                j = AppendPlacedItem(copy);
                if (j < 0)
                    break;
            } else {
                FreeCutChain(&source->cutChain);
            }
            PlacedItem& item = *ItemAt(j);
            item.piece = counterpart;
            // The new piece has another box, so the bounds are renewed before the move that brings
            // its centre to the old one. If the centre was 50 and is now 53, the item moves by -3.
            UpdateItemBounds(j, 0);
            double tx = cx + shift, ty = cy;
            FoldedCentre(j, &tx, &ty);
            MoveItem(j, tx - (item.minX + item.maxX) / 2, ty - (item.minY + item.maxY) / 2);
            // A larger size at an edge stays on the sheet: sticking out, the marker's opening
            // would take it off.
            KeepItemOnMarker(j);
            item.cutChain = CutSegment{};
            InitItemCutChain(item, counterpart);
            item.bundle = -1;
            item.flags |= ItemSelected;
            ++count;
        }
        if (count > 0 || target >= 0 || sizes < 3)
            break;
        do
            trial = (trial + 1) % sizes;
        while (trial != size && !IsSizePresent(style, trial));
        if (trial == size)
            break;
    }
    if (count == 0) {
        // Nothing changed: the selection stands as it was.
        for (std::size_t k = 0; k < considered.size(); ++k)
            ItemAt(considered[k])->flags |= wasSelected[k];
        return finish(0);
    }
    if (replaceByContour)
        RefitSelectionByContour();
    if (m.NestingBusyState == 0)
        NoteMarkerWindowsStale(1, 1, 1);
    UpdateItemBundleNumbers();
    RefreshStatusAndUsedLength();
    m.MarkerModified = 1;
    return finish(count);
}

void SelectWholeBundle()
{
    MarkerState& m = Marker();
    UpdateItemBundleNumbers();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& seed = *ItemAt(i);
        if (!IsItemSelected(seed) || !IsItemConsidered(i) || seed.piece->styleIndex < 0 ||
            seed.piece->sizeIndex < 0)
            continue;
        for (int j = 0; j < m.Items.count; ++j) {
            PlacedItem& other = *ItemAt(j);
            if (IsItemSelected(other) || !IsItemConsidered(j) || !IsSameStyleSize(other.piece, seed.piece) ||
                !InSameBundle(other.bundle, seed.bundle))
                continue;
            other.flags |= ItemSelected;
            Repaint(j);
        }
    }
}

void SyncItemSelection()
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (item.piece == nullptr || FindPieceIndex(item.piece) < 0)
            continue;
        const bool wanted = item.piece->selected != 0;
        if (wanted == IsItemSelected(item))
            continue;
        // The flag is known to differ here, so the toggle gives the wanted state.
        item.flags ^= ItemSelected;
        Repaint(i);
    }
}

// A composite, block or null piece gives its index back with nothing marked. After -2, a second
// call with the same index finds the others marked and returns the index.
int SelectSizeForPlacing(int pieceIndex)
{
    if (pieceIndex < 0)
        return -1;
    const PieceRecord* piece = PieceAt(pieceIndex);
    if (!IsPlainPiece(piece))
        return pieceIndex;
    bool marked = false;
    const MarkerState& m = Marker();
    for (int k = 0; k < m.Pieces.count; ++k) {
        PieceRecord* p = PieceAt(k);
        if (k != pieceIndex && IsPlainPiece(p) && IsSameStyleSize(p, piece) && p->selected <= 0) {
            p->selected = 1;
            NoteMarkerChanged(kMarkerPieceEntryChanged, k);
            marked = true;
        }
    }
    return marked ? -2 : pieceIndex;
}

}  // namespace laymor
