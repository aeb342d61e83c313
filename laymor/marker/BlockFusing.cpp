/*
 * Builds a block outline round the selected items and joins the items and the block into one
 * composite. BlockFuseSelection checks the selection, settles whether to cover one size or all,
 * and calls MakeBlockForSelection once per size. That function builds the block record, places it
 * as a selected item and has the composite made from the selection. All of this works on the
 * shared marker state, so the item flags, the item list and the piece table must be put back on
 * failure. The last two functions answer the reverse question, which placed block an item lies in.
 */
#include "laymor/marker/BlockFusing.h"

#include "laymor/placement/BlockFuse.h"
#include "laymor/placement/OutlineUnion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Composites.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/SelectionRules.h"
#include "laymor/marker/SizeSubstitution.h"
#include "misc/Point.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace laymor {

namespace {

constexpr double kEps = 0.001;

bool AnySelected()
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        if (IsItemSelected(*ItemAt(i)))
            return true;
    return false;
}

// Passes null through, so a failed block maker can be wrapped directly and the caller still sees
// the failure.
PieceRecord* Labelled(PieceRecord* block)
{
    if (block != nullptr)
        FitPieceLabel(block);
    return block;
}

// Takes a block record back out of the table and frees it.
void DropBlockRecord(PieceRecord* block)
{
    PieceTable& table = Marker().Pieces;
    const int index = FindPieceIndex(block);
    if (index < 0)
        return;
    // The lock state is read before unlocking, so that it can be restored once the gap is closed
    // and the record freed.
    const int wasLocked = table.locked;
    UnlockAllPieces();
    ClosePieceTableGap(index);
    FreePieceRecord(block, 1);
    if (wasLocked)
        LockAllPieces();
}

}  // namespace

double BlockFuseMargin()
{
    const MarkerState& m = Marker();
    // The wider of the two clearances wins. With a buffer of 0.1, a tolerance of 0.05 and a gap of
    // 0.1, the sum 0.151 is used; a buffer of 0.2 would win instead. The single piece gap is added
    // on top of either.
    double margin = std::max(m.BlockBuffer, m.FlatteningTolerance + m.PieceGap + kEps);
    if (m.SinglePieceGapOn)
        margin += m.SinglePieceGap;
    return margin;
}

// Returns null when nothing is selected or the piece table is nearly full. The pieces are locked
// while extents are read, and unlocked again only if they were not locked on entry.
PieceRecord* MakeRectangularBlock(double margin)
{
    const MarkerState& m = Marker();
    if (m.Pieces.count >= kMaxPieces - 1)
        return nullptr;
    const int wasLocked = LockAllPieces();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!IsItemSelected(*ItemAt(i)))
            continue;
        double l, b, r, t;
        GetItemExtentsWithNotches(i, &l, &b, &r, &t);
        // The first selected item sets the box, so the initial zeros never pull it towards the
        // origin.
        if (!any)
            minX = l, minY = b, maxX = r, maxY = t;
        minX = std::min(minX, l), minY = std::min(minY, b);
        maxX = std::max(maxX, r), maxY = std::max(maxY, t);
        any = true;
    }
    PieceRecord* block = nullptr;
    if (any) {
        // Items spanning 0 to 10 by 0 to 4 with a margin of 0.5 give a block from -0.5 to 10.5 by
        // -0.5 to 4.5.
        const InterfacePoint outline[4] = {{minX - margin, minY - margin},
                                           {minX - margin, maxY + margin},
                                           {maxX + margin, maxY + margin},
                                           {maxX + margin, minY - margin}};
        block = Labelled(AddBlockPiece(outline, 4));
    }
    if (!wasLocked)
        UnlockAllPieces();
    return block;
}

PieceRecord* MakeSolutionBlock(double margin)
{
    return Labelled(MakeThriftyBlock(margin > kEps ? margin : 0.0));
}

// Returns 1 and writes the composite's number to group, or returns 0 with group unchanged. With
// fuse set, the block only helps to form the composite and is then removed; otherwise it stays as
// the last item appended here.
int MakeBlockForSelection(int kind, int redraw, int* group, int fuse)
{
    MarkerState& m = Marker();
    MarkerDisplayHooks& hooks = DisplayHooks();
    if (m.Items.count >= kMaxPlacedItems || m.Pieces.count >= kMaxPieces - 1)
        return 0;
    // A folded item keeps its fold edge and stays out of the group: the block is drawn round
    // the items that join it, so that it covers no piece outside the group.
    std::vector<int> folded;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (IsItemSelected(item) && item.piece != nullptr && item.foldCode >= 1) {
            item.flags &= ~ItemSelected;
            folded.push_back(i);
        }
    }
    // Each failure exit below has to call this, or the folded items would silently lose their
    // selection. On success they stay deselected.
    const auto reselectFolded = [&folded] {
        for (int i : folded)
            ItemAt(i)->flags |= ItemSelected;
    };
    const double margin = BlockFuseMargin();
    PieceRecord* block = nullptr;
    // Any kind other than rectangle or thrifty tries the union outline first and falls back to the
    // solution block when no union can be made.
    if (kind == BlockRectangle)
        block = MakeRectangularBlock(margin);
    else if (kind == BlockThrifty)
        block = MakeSolutionBlock(margin);
    else if ((block = Labelled(MakeUnionBlock(margin))) == nullptr)
        block = MakeSolutionBlock(margin);
    if (block == nullptr) {
        reselectFolded();
        return 0;
    }
    if (!fuse) {
        if (!m.ViewBlocks) {
            block->pieceNumber = -1;
        } else {
            const int index = FindPieceIndex(block);
            NoteMarkerChanged(kMarkerPieceBarChanged);
            NoteMarkerChanged(kMarkerPieceEntryChanged, index);
        }
    }
    PlacedItem item;
    item.piece = block;
    // The block must be selected, because the composite is made from the selection.
    item.flags = ItemSelected | ItemIsBlock;
    const int blockItem = AppendPlacedItem(item);
    if (blockItem < 0) {
        DropBlockRecord(block);
        reselectFolded();
        return 0;
    }
    CallDisplay(hooks.UpdateBoardTransform);
    UpdateItemBounds(blockItem, 0);
    const int number = MakeCompositeFromSelection(*group, fuse);
    if (number < 0 || fuse) {
        // The item goes before its record, since the item points to that record.
        RemovePlacedItem(blockItem, 0);
        DropBlockRecord(block);
        if (number < 0) {
            reselectFolded();
            return 0;
        }
    }
    for (int i : folded)
        NoteBoardChanged(ItemAt(i)->boardRect);
    *group = number;
    // The loop over sizes passes redraw as 0 and refreshes once at its end.
    if (redraw && m.NestingBusyState == 0) {
        if (!fuse)
            NoteBoardChanged(ItemAt(blockItem)->boardRect);
        RefreshStatusAndUsedLength();
    }
    return 1;
}

int BlockFuseSelection(int kind, int fuse)
{
    MarkerState& m = Marker();
    if (!AnySelected())
        return 0;
    for (int i = 0; i < m.Items.count; ++i)
        if (IsItemSelected(*ItemAt(i)) && IsBlockItem(*ItemAt(i)))
            return 0;
    int style = -1, size = -1, bundle = -1;
    GetSelectionBundle(&style, &size, &bundle, 0);
    if (style < 0 || size < 0) {
        // Not one size: GetSelectionBundle also wants a known bundle; the style and size alone decide.
        const PlacedItem* first = nullptr;
        bool mixed = false;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = *ItemAt(i);
            if (!IsItemSelected(item) || !IsItemConsidered(i))
                continue;
            if (first == nullptr)
                first = &item;
            else if (!IsSameStyleSize(first->piece, item.piece))
                mixed = true;
        }
        if (first != nullptr && !mixed)
            style = first->piece->styleIndex, size = first->piece->sizeIndex;
    }
    // Stays 0 when the selection is not of one style and size; the question is then skipped and a
    // single block is made.
    const int sizes = style >= 0 && size >= 0 && style < m.Styles.count
                          ? m.Styles.styles[static_cast<std::size_t>(style)].sizeCount
                          : 0;
    int answer = platform::IDNO;
    if (sizes >= 2)
        answer = platform::ShowMessage(kAllOtherSizesQuestion, kMarkerSettingsSection,
                                       platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (answer == platform::IDCANCEL)
        return 0;
    int group = -1;
    if (answer != platform::IDYES)
        return MakeBlockForSelection(kind, 1, &group, fuse);

    const int firstNew = m.Pieces.count;
    int made = 0, earlierPieces = 0;
    bool kept = false;
    PlacedItem keptItem;
    {
        SavedItems saved;
        // Starts at the current size and wraps round. With four sizes and size 2 current, the
        // order is 2, 3, 0, 1; sizes that cannot be substituted are skipped, and coming back to 2
        // ends the loop.
        for (int s = size;;) {
            if (!MakeBlockForSelection(kind, 0, &group, fuse))
                break;
            ++made;
            if (!fuse) {
                const int last = m.Items.count - 1;
                // Only the current size's block item is kept for the marker. Each round's block
                // item is removed before the next size is substituted.
                if (s == size) {
                    keptItem = *ItemAt(last);
                    ItemAt(last)->cutChain.next = nullptr;  // kept aside with it
                    kept = true;
                }
                RemovePlacedItem(last, 0);
            }
            // Without fuse a size adds two records, the block and the composite; with fuse the
            // block record is dropped and one remains.
            if (s < size)
                earlierPieces += fuse ? 1 : 2;
            if (group <= 0)
                break;
            bool substituted = false;
            while (!substituted) {
                s = (s + 1) % sizes;
                if (s == size)
                    break;
                substituted = SubstituteSize(0, s, 1) > 0;
            }
            if (!substituted)
                break;
        }
        saved.PutBack();
    }
    if (kept) {
        // The kept block is appended only after the saved items are back in the list.
        const int index = AppendPlacedItem(keptItem);
        if (index >= 0)
            UpdateItemBounds(index, 0);
    }
    FixItemsOnMarker(-1);
    if (kept && m.NestingBusyState == 0)
        NoteBoardChanged(ItemAt(m.Items.count - 1)->boardRect);
    RefreshStatusAndUsedLength();
    // The pieces of the sizes before the current one were made last: they go first.
    PieceTable& table = m.Pieces;
    // Four fused sizes made as 2, 3, 0, 1 have two earlier pieces, and the rotation leaves them as
    // 0, 1, 2, 3. The locked pointers run parallel to the handles and must follow the same order.
    if (earlierPieces > 0 && earlierPieces < table.count - firstNew) {
        auto first = table.handles.begin() + firstNew;
        auto last = table.handles.begin() + table.count;
        std::rotate(first, last - earlierPieces, last);
        if (table.locked)
            std::copy(first, last, table.lockedPointers.begin() + firstNew);
    }
    return made > 0 ? 1 : 0;
}

// Tests from cheap to costly: the bounds first, then whether the block fills its box, and last the
// item's outline points against the block's outline.
int IsItemInsideBlock(int item, int blockItem)
{
    const PlacedItem* it = ItemAt(item);
    const PlacedItem* block = ItemAt(blockItem);
    if (it == nullptr || block == nullptr || block->piece == nullptr || it->piece == nullptr)
        return 0;
    if (GetItemLeft(item) < block->minX - kEps || GetItemBottom(item) < block->minY - kEps ||
        GetItemRight(item) > block->maxX + kEps || GetItemTop(item) > block->maxY + kEps)
        return 0;
    // A block filling at least 99 percent of its box counts as a rectangle, so the bounds test is
    // enough: for a 10 by 4 box, an area of 39.6 or more.
    const double boxArea = (block->maxX - block->minX) * (block->maxY - block->minY);
    if (boxArea * 0.99 <= std::fabs(block->piece->area))
        return 1;
    // The block's outline where the block lies now: a block moved or turned with its pieces
    // since it was fused no longer lies where its record's points do.
    ScratchPiece blockOutline, scratch;
    // Without a usable block outline the bounds test decides, and the item counts as inside. The
    // same holds below when the item's own outline cannot be placed.
    if (blockOutline.get() == nullptr || scratch.get() == nullptr ||
        !GetPlacedOutline(blockOutline.get(), blockItem, 0) || blockOutline.get()->pointCount < 3)
        return 1;
    const PieceRecord& outline = *blockOutline.get();
    PieceRecord& placed = *scratch.get();
    int inside = 1;
    if (GetPlacedOutline(&placed, item, 0))
        for (int k = 0; k < placed.pointCount && inside; ++k) {
            const InterfacePoint& p = placed.points[static_cast<std::size_t>(k)];
            inside = tfPolIntPoint(outline.pointCount, outline.Points(), p.x, p.y) != 0;
        }
    return inside;
}

// Returns the first match in list order, or -1 if there is none. An item is never tested against
// itself.
int FindEnclosingBlockItem(int item)
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        if (i != item && IsBlockItem(*ItemAt(i)) && IsItemInsideBlock(item, i))
            return i;
    return -1;
}

}  // namespace laymor
