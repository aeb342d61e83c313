/*
 * Copies placed items by appending duplicates to the marker's item table, moving them by an offset
 * and giving them a cut path of their own. The sources are the first n entries, n being read
 * before the first append, so a loop over the sources never meets a copy. Where a tight step is
 * wanted, the first copies are selected, shot against what is already placed, and the distance
 * measured is repeated without further shots. A ToolRun is made before the first append and holds
 * the piece lock until the function returns. Same-size copies of negative fold codes are
 * renumbered away from their sources.
 */
#include "laymor/marker/MarkerDuplication.h"

#include "laymor/internals/BumpLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/SelectionRules.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace laymor {

namespace {

constexpr double kEps = 0.001;

// Locks the pieces for the operation and shows the wait cursor; undone at its end.
class ToolRun {
public:
    ToolRun() : wasLocked_(LockAllPieces()) { CallDisplay(DisplayHooks().ShowWaitCursor, true); }
    // The lock is released only if this object took it, so a run started inside an already locked
    // operation leaves the outer lock in place.
    ~ToolRun()
    {
        if (!wasLocked_)
            UnlockAllPieces();
        CallDisplay(DisplayHooks().ShowWaitCursor, false);
    }
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

private:
    int wasLocked_;
};

// Appends a copy of the item without its cut chain (so that dropping it frees nothing of
// the source's); its index, -1 when the table is full.
int AppendBareCopy(int source)
{
    // The bound is one short of kMaxPlacedItems, so the callers' loops, which test the full
    // maximum, still have to handle -1.
    if (Marker().Items.count >= kMaxPlacedItems - 1)
        return -1;
    PlacedItem copy = *ItemAt(source);
    copy.cutChain = CutSegment{};
    return AppendPlacedItem(copy);
}

// The copy keeps the source's cut path, in blocks of its own.
void GiveCutChainOf(int copy, int source)
{
    PlacedItem& item = *ItemAt(copy);
    // The assignment makes both items point to the same chain for a moment; DuplicateCutChain then
    // replaces the copy's with blocks of its own. Without it, removing one item would free the
    // other's path.
    item.cutChain = ItemAt(source)->cutChain;
    DuplicateCutChain(&item.cutChain, nullptr);
}

// Takes back the copy just appended. It must be called before anything else is appended, since it
// goes by position, and before GiveCutChainOf, while the copy still has an empty chain.
void DropLastItem() { RemovePlacedItem(Marker().Items.count - 1, 0); }

// Whether the marker may hold one more placement of the item's piece in the item's
// orientation, by the placement counts (brought up to date when the operation starts and
// kept so by CountCopy).
bool MayPlaceOneMore(int item)
{
    const PlacedItem& placed = *ItemAt(item);
    // A piece that is no longer in the piece table, or a null one, may not be placed again.
    if (FindPieceIndex(placed.piece) < 0)
        return false;
    return PlacementAllowed(placed.piece, -1, placed.transform.flipped, placed.transform.angle, 0) != 0;
}

// Adds a new copy to its piece's placement counts (as counting all items would).
void CountCopy(int item)
{
    // The counts change at once rather than at the end, so that the next MayPlaceOneMore in the
    // same loop already sees this copy.
    const PlacedItem& placed = *ItemAt(item);
    PieceRecord* piece = placed.piece;
    if (piece == nullptr || IsComposite(piece) || GetItemOutsideSide(item) != 0)
        return;
    // One item can stand for several pieces: with n = 2, an item both flipped and turned raises
    // all four counts by 2.
    const int n = GetItemPieceCount(item);
    const bool flipped = placed.transform.flipped != 0;
    const bool turned = IsTurnedAngle(placed.transform.angle) != 0;
    piece->placedCount += n;
    piece->placedFlipped += flipped ? n : 0;
    piece->placedRotated += turned ? n : 0;
    piece->placedRotatedFlipped += turned && flipped ? n : 0;
}

// Reports the item's present board rectangle for repainting, except while nesting is busy. An item
// about to be removed has to be reported first, while its index is still valid.
void Invalidate(int index)
{
    if (Marker().NestingBusyState == 0)
        NoteBoardChanged(ItemAt(index)->boardRect);
}

// Gives the negative number to add to negative fold codes so that the copies' groups meet no
// existing one. With the smallest code at -3 the step is -4, and -1 to -3 become -5 to -7; twice
// the step gives -9 to -11, again apart. Codes of zero or more are no groups here and the callers
// leave them alone.
int RenumberingStep()
{
    const MarkerState& m = Marker();
    int smallest = 0;
    for (int i = 0; i < m.Items.count; ++i)
        smallest = std::min<int>(smallest, ItemAt(i)->foldCode);
    return std::min(-1, smallest - 1);
}

// Block items among the items from `from` on whose group no other (non-block) item carries.
void RemoveOrphanBlockItems(int from)
{
    MarkerState& m = Marker();
    // Runs from the end so that a removal shifts only items already looked at.
    for (int i = m.Items.count - 1; i >= from; --i) {
        const PlacedItem& block = *ItemAt(i);
        if (!IsBlockItem(block) || block.foldCode >= 0)
            continue;
        bool carried = false;
        // The search covers the whole table, not just the items from `from` on; a block item does
        // not count as a carrier, so two blocks cannot keep each other.
        for (int j = 0; j < m.Items.count && !carried; ++j)
            carried = j != i && !IsBlockItem(*ItemAt(j)) && ItemAt(j)->foldCode == block.foldCode;
        if (!carried) {
            Invalidate(i);
            RemovePlacedItem(i, 0);
        }
    }
}

// Moves the selection back inside the marker where it sticks out.
void KeepSelectionInMarker()
{
    const MarkerState& m = Marker();
    double minX, minY, maxX, maxY;
    if (GetSelectionFoldExtents(&minX, &minY, &maxX, &maxY) == 0)
        return;
    double dx = 0, dy = 0;
    // The right side is corrected first and the left side last, so the left wins when the
    // selection is longer than the marker. With a length of 100 and a selection from 5 to 110, dx
    // is first -10, then -5, leaving it from 0 to 105. The width is handled the same way.
    if (maxX > m.MarkerLength)
        dx = m.MarkerLength - maxX;
    if (minX + dx < 0)
        dx = -minX;
    if (maxY > m.MarkerWidth)
        dy = m.MarkerWidth - maxY;
    if (minY + dy < 0)
        dy = -minY;
    if (std::fabs(dx) > kEps || std::fabs(dy) > kEps)
        MoveSelectedItems(dx, dy);
}

// Shoots the selected copies left (side 1) or down (side 4) as one block until they touch;
// the distance they went. A shot that also moved them across its direction is taken back
// (the steps that follow repeat straight moves only): 0 then.
double ShootCopiesStraight(int side)
{
    const MarkerState& m = Marker();
    int first = -1;
    for (int i = 0; i < m.Items.count && first < 0; ++i)
        if (IsItemSelected(*ItemAt(i)))
            first = i;
    if (first < 0)
        return 0.0;
    // The selection moves as a block, so the first selected item's corner before and after the
    // shot gives the move of all of them.
    const double x = ItemAt(first)->minX, y = ItemAt(first)->minY;
    ShootSelectionToSide(side);
    const double dx = ItemAt(first)->minX - x, dy = ItemAt(first)->minY - y;
    // Left and down are negative moves, so the sign is turned: a shot left from 100.5 to 95.5
    // gives 5 along.
    const double along = side == 4 ? -dy : -dx, across = side == 4 ? dx : dy;
    // A shot that went backwards is undone as well, so the result is never negative and a caller
    // can subtract it from its step.
    if (std::fabs(across) > kEps || along < 0.0) {
        MoveSelectedItems(-dx, -dy);
        return 0.0;
    }
    return along;
}

void RefreshAfterCopies()
{
    if (Marker().NestingBusyState == 0)
        NoteMarkerWindowsStale(1, 1, 1);
}

}  // namespace

double GetFreeStartX()
{
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    double e = 0.0;
    // Items with an outside side do not take up length here.
    for (int i = 0; i < m.Items.count; ++i)
        if (GetItemOutsideSide(i) == 0)
            e = std::max<double>(e, ItemAt(i)->maxX);
    e = std::max(std::min(e, m.MarkerLength), w.x0);
    // A remainder no wider than the piece gap counts as none: with x1 at 500 and a gap of 0.5, an
    // end at 499.7 returns 500, which leaves a free width of zero.
    if (e > w.x1 - m.PieceGap)
        e = w.x1;
    return e;
}

// Repeats all items pass by pass. The first pass finds the repeat distance e with a shot; pass k
// then puts its copies at k times e from the sources, after the user has agreed to each further
// pass.
int DuplicateMarker()
{
    MarkerState& m = Marker();
    MarkerDisplayHooks& hooks = DisplayHooks();
    if (m.Items.count == 0)
        return 0;
    const NestingWindowValues& w = m.NestingWindow;
    ToolRun run;
    CallDisplay(hooks.UpdateBoardTransform);
    // Both start from the opposite end of the window, so that the first item replaces them. The
    // old selection is cleared in the same loop because the shot must move the copies alone.
    double smallestMinX = w.x1, largestMaxX = w.x0;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (IsItemSelected(item)) {
            item.flags &= ~ItemSelected;
            Invalidate(i);
        }
        smallestMinX = std::min<double>(smallestMinX, item.minX);
        largestMaxX = std::max<double>(largestMaxX, item.maxX);
    }
    const int g = RenumberingStep();
    const int n = m.Items.count;
    CountAllPlacedInstances(0);
    // The first pass starts just clear of the marker's end (the shot then brings it back),
    // never touching it: a shot does not see what the moving pieces already touch.
    double shift = largestMaxX - smallestMinX + m.PieceGap + kEps;
    double e = 0.0;
    bool complete = true;
    bool overOrdered = false, pastEnd = false;
    for (int pass = 1;; ++pass) {
        complete = true;
        int firstCopy = -1, firstSource = -1, copied = 0;
        for (int i = 0; i < n; ++i) {
            // Items folded at the left or right are not repeated along the length, and leaving one
            // out makes the pass incomplete, which ends the loop after it.
            if (m.Items.count >= kMaxPlacedItems || IsFoldedLeft(i) || IsFoldedRight(i)) {
                complete = false;
                continue;
            }
            // Asked before the append, while the counts cover just the items already accepted.
            const bool allowed = MayPlaceOneMore(i);
            const int c = AppendBareCopy(i);
            if (c < 0) {
                complete = false;
                continue;
            }
            MoveItem(c, shift, 0);
            // The right end can be tested only after the move. A refused copy is dropped here,
            // before it has a cut chain or is counted.
            if (ItemAt(c)->maxX > w.x1 || !allowed) {
                overOrdered = overOrdered || !allowed;
                pastEnd = pastEnd || allowed;
                complete = false;
                DropLastItem();
                continue;
            }
            PlacedItem& copy = *ItemAt(c);
            if (pass == 1 && firstCopy < 0)
                firstCopy = c, firstSource = i;
            // First-pass copies are selected so that the shot takes them as one block. Later
            // copies already stand at the measured distance and stay unselected.
            copy.flags = pass == 1 ? copy.flags | ItemSelected : copy.flags & ~ItemSelected;
            GiveCutChainOf(c, i);
            // The multiple of g keeps the passes' groups apart from each other as well as from the
            // sources.
            if (copy.foldCode < 0)
                copy.foldCode += g * pass;
            CountCopy(c);
            ++copied;
        }
        // The pass's copies tested for overlaps and given bundle numbers in one sweep each.
        if (copied > 0) {
            DetectIntersections(m.Items.count - copied, 0, 0);
            UpdateItemBundleNumbers();
        }
        if (pass == 1) {
            if (copied == 0) {
                // A command that does nothing says why: a copy that may be placed but finds no
                // room names the length, else every copy was past its ordered quantity.
                if (overOrdered || pastEnd)
                    platform::ShowMessage(pastEnd ? kDuplicationNoRoom : kDuplicationQuantityPlaced,
                                          kMarkerSettingsSection,
                                          platform::MB_OK | platform::MB_ICONINFORMATION);
                break;
            }
            ShootCopiesStraight(1);
            for (int k = n; k < m.Items.count; ++k)
                ItemAt(k)->flags &= ~ItemSelected;
            // The repeat distance is read from one copy and its own source, after the shot. With
            // items from 0 to 100 and a gap of 0.5 the copies start 100.501 away; if the shot
            // brings them back 5, e becomes 95.502, the extra 0.001 keeping later copies from
            // touching.
            e = ItemAt(firstCopy)->maxX - ItemAt(firstSource)->maxX + kEps;
            shift = e;
        }
        // An incomplete pass may have copied a block item but none of its members.
        if (!complete)
            RemoveOrphanBlockItems(n);
        RefreshAfterCopies();
        RefreshStatusAndUsedLength();
        // After the first pass shift equals e, so this makes it 2e for the second pass, 3e for the
        // third, and so on.
        shift += e;
        // No question is asked when even the leftmost item would start beyond the window.
        if (!complete || smallestMinX + shift > w.x1)
            break;
        if (platform::ShowMessage(kContinueDuplicationQuestion, kMarkerSettingsSection,
                                  platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            break;
    }
    // The result describes the last pass made: copies from earlier passes stay in the marker even
    // when a later incomplete pass makes this 0.
    return complete && m.Items.count > n ? 1 : 0;
}

// Tries the place above the selection first and the free length to its right second; when neither
// fits it returns before anything is changed.
void DuplicateSelection(bool checkAllowance)
{
    MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    double minX, minY, maxX, maxY;
    if (GetSelectionExtentsWithNotches(&minX, &minY, &maxX, &maxY) == 0)
        return;
    bool foldedSide = false, foldedUpDown = false;
    const int n = m.Items.count;
    for (int i = 0; i < n; ++i)
        if (IsItemSelected(*ItemAt(i))) {
            // A folded item keeps its fold side: a left or right fold rules out a move along the
            // length, an up or down fold a move across it.
            foldedSide = foldedSide || IsFoldedLeft(i) || IsFoldedRight(i);
            foldedUpDown = foldedUpDown || IsFoldedUp(i) || IsFoldedDown(i);
        }
    double dx = 0.0, dy = 0.0;
    // 2 * maxY - minY is the top edge of a copy set directly on the selection. From there the top
    // is raised over every unselected item that shares part of the selection's length. With the
    // selection from 10 to 30, an item reaching 60 and y1 at 100, the height 20 is less than 40,
    // so dy is 50 and the copy lies from 60 to 80.
    if (2 * maxY - minY < w.y1 && !foldedUpDown) {
        double top = maxY;
        for (int i = 0; i < n; ++i) {
            const PlacedItem& item = *ItemAt(i);
            if (!IsItemSelected(item) && item.maxY > top && item.maxX > minX && item.minX < maxX)
                top = item.maxY;
        }
        if (maxY - minY < w.y1 - top)
            dy = top - minY;
    }
    // Reached with dy still zero when there was no room above. The copy keeps its height in the
    // marker and starts where the free length begins.
    if (dy < kEps && !foldedSide) {
        const double e = GetFreeStartX();
        if (maxX - minX <= w.x1 - e)
            dx = e - minX;
    }
    if (dx <= kEps && dy <= kEps)
        return;
    ToolRun run;
    CountAllPlacedInstances(0);
    // A copy of a fixed group is a group of its own: it must not move with its source.
    const int g = RenumberingStep();
    int copied = 0;
    for (int i = 0; i < n && m.Items.count < kMaxPlacedItems; ++i) {
        if (!IsItemSelected(*ItemAt(i)))
            continue;
        // Tested item by item: with two selected items of one piece and a single placement left,
        // the first is copied and the second passed over.
        if (checkAllowance && !MayPlaceOneMore(i))
            continue;
        const int c = AppendBareCopy(i);
        if (c < 0)
            break;
        PlacedItem& copy = *ItemAt(c);
        // The mask also drops the selected flag inherited from the source.
        copy.flags &= ItemIsBlock;  // a block's copy is a block still
        if (copy.foldCode < 0)
            copy.foldCode += g;
        GiveCutChainOf(c, i);
        MoveItem(c, dx, dy);
        copy.bundle = ComputeItemBundleNumber(copy.piece, c);
        CountCopy(c);
        Invalidate(c);
        ++copied;
    }
    if (copied == 0)
        return;
    RefreshAfterCopies();
    SelectOnlyItem(-1);
    UpdateItemBundleNumbers();
    RefreshStatusAndUsedLength();
    m.MarkerModified = 1;
}

// Fills a grid of cells in which column 0, row 0 is the selection itself, so 3 columns by 2 rows
// add five cells. An automatic step starts as box plus gap and is tightened once by a shot, before
// the cells that follow use it.
void MakeMarkerArray(int columns, int rows, double xStep, double yStep, bool columnsFirst,
                     bool overflowAllowed, bool redraw, bool rollBackOnFailure)
{
    MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    double minX, minY, maxX, maxY;
    if (GetSelectionFoldExtents(&minX, &minY, &maxX, &maxY) == 0)
        return;
    const int n = m.Items.count;
    const bool autoX = std::fabs(xStep) < kEps, autoY = std::fabs(yStep) < kEps;
    for (int i = 0; i < n; ++i)
        if (IsItemSelected(*ItemAt(i))) {
            // A folded item cannot leave its fold line, so the grid shrinks to one column or one
            // row.
            if (IsFoldedLeft(i) || IsFoldedRight(i))
                columns = 1;
            if (IsFoldedUp(i) || IsFoldedDown(i))
                rows = 1;
        }
    // Counts the cells whose whole box stays in the window, the source included. With step 30 and
    // 100 free to the right, trunc(3.33) + 1 gives 4; with step -30 and -70 to the left,
    // trunc(2.33) + 1 gives 3. A step near zero sets no limit.
    auto limit = [](double step, double high, double low) {
        if (step > kEps)
            return static_cast<int>(std::trunc(high / step)) + 1;
        if (step < -kEps)
            return static_cast<int>(std::trunc(low / step)) + 1;
        return 1 << 30;
    };
    columns = std::min(columns, limit(xStep, w.x1 - maxX, w.x0 - minX));
    rows = std::min(rows, limit(yStep, w.y1 - maxY, w.y0 - minY));
    if (columns < 2 && rows < 2)
        return;
    ToolRun run;
    CallDisplay(DisplayHooks().UpdateBoardTransform);
    // Set after the limits were taken, so an automatic step does not cut the counts until it is
    // tight.
    if (autoX)
        xStep = (maxX - minX) + m.PieceGap;
    if (autoY)
        yStep = (maxY - minY) + m.PieceGap;
    // Remembers the sources, because the selected flag is needed from here on to mark the copies a
    // shot shall move.
    std::vector<char> source(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        PlacedItem& item = *ItemAt(i);
        source[static_cast<std::size_t>(i)] = IsItemSelected(item) && item.piece != nullptr;
        item.flags &= ~ItemSelected;
    }
    int g = RenumberingStep();
    CountAllPlacedInstances(0);
    // Cleared by a refused placement or an abandoned cell. Only the outer loops read it, so the
    // column or row in hand is still gone through.
    bool keepGoing = true;

    // One cell: the copies of the sources moved by the cell's offset; the number added.
    auto visit = [&](int c, int r) {
        const double dx = c * xStep, dy = r * yStep;
        const int cellStart = m.Items.count;
        // Removes this cell's copies from the end and counts afresh, since CountCopy had already
        // added them. Earlier cells stay.
        auto abandon = [&] {
            for (int k = m.Items.count - 1; k >= cellStart; --k)
                RemovePlacedItem(k, 0);
            CountAllPlacedInstances(0);
            keepGoing = false;
        };
        for (int k = 0; k < n && m.Items.count < kMaxPlacedItems; ++k) {
            if (!source[static_cast<std::size_t>(k)])
                continue;
            const PlacedItem& s = *ItemAt(k);
            const double t = columnsFirst ? kEps : 0.0;
            // Each source is tested by itself: without roll back, a cell at the edge keeps those
            // copies that fit.
            if (s.minX + dx < w.x0 - t || s.minY + dy < w.y0 - t || s.maxX + dx > w.x1 + t ||
                s.maxY + dy > w.y1 + t) {
                if (rollBackOnFailure) {
                    abandon();
                    return 0;
                }
                continue;
            }
            if (!overflowAllowed && !MayPlaceOneMore(k)) {
                keepGoing = false;
                if (rollBackOnFailure) {
                    abandon();
                    return 0;
                }
                continue;
            }
            const int copy = AppendBareCopy(k);
            if (copy < 0)
                break;
            // Marks what the coming shot moves. Going by columns, that is first the one cell above
            // the source, for yStep, and then the whole of column 1, for xStep; going by rows, the
            // two change roles.
            const bool selected = columnsFirst ? (autoX && c == 1) || (autoY && c == 0 && r == 1)
                                               : (autoY && r == 1) || (autoX && r == 0 && c == 1);
            PlacedItem& item = *ItemAt(copy);
            item.flags = selected ? item.flags | ItemSelected : item.flags & ~ItemSelected;
            GiveCutChainOf(copy, k);
            // The copies of a cell form groups of their own (the sources keep theirs, so a
            // group selected without its block stays with its block).
            if (item.foldCode < 0)
                item.foldCode += g;
            MoveItem(copy, dx, dy);
            if (redraw)
                item.bundle = ComputeItemBundleNumber(item.piece, copy);
            CountCopy(copy);
        }
        g -= 1;
        return m.Items.count - cellStart;
    };
    auto deselectCopies = [&] {
        for (int k = n; k < m.Items.count; ++k)
            ItemAt(k)->flags &= ~ItemSelected;
    };
    // A step given by the caller counts as tight from the start and is never shot.
    bool xTight = !autoX, yTight = !autoY;
    // Shortens the step by the distance shot: 40.5 less a shot of 3 is 37.5. The flag is set even
    // when nothing was added, so there is one attempt only.
    auto tightenX = [&](int added) {
        xTight = true;
        if (added <= 0)
            return;
        xStep -= ShootCopiesStraight(1);
        deselectCopies();
        // Measured from minX, so with 200 to the window's end and a step of 37.5 the limit is 5 +
        // 1 = 6 columns. The last may stick out in part; visit then refuses the copies that do.
        if (xStep > kEps)
            columns = std::min(columns, static_cast<int>(std::trunc((w.x1 - minX) / xStep)) + 1);
    };
    auto tightenY = [&](int added) {
        yTight = true;
        if (added <= 0)
            return;
        yStep -= ShootCopiesStraight(4);
        deselectCopies();
        if (yStep > kEps)
            rows = std::min(rows, static_cast<int>(std::trunc((w.y1 - minY) / yStep)) + 1);
    };
    // Once the marker holds all the items a copy may join (AppendBareCopy's bound), no later
    // cell takes one: the counts typed may reach millions of cells on a fine step, each
    // passing over every source.
    auto room = [&] { return m.Items.count < kMaxPlacedItems - 1; };
    if (columnsFirst) {
        for (int c = 0; c < columns && (c == 0 || keepGoing) && room(); ++c) {
            int columnAdded = 0;
            for (int r = 0; r < rows && room(); ++r) {
                if (c == 0 && r == 0)
                    continue;
                const int added = visit(c, r);
                columnAdded += added;
                // Done right after the first cell above the source, so that rows from 2 on, and
                // all later columns, use the tight step.
                if (!yTight && c == 0 && r == 1)
                    tightenY(added);
            }
            // Waits for the full column, as its highest or widest copy may be the one that stops
            // the shot.
            if (!xTight && c == 1)
                tightenX(columnAdded);
        }
    } else {
        for (int r = 0; r < rows && (r == 0 || keepGoing) && room(); ++r) {
            int rowAdded = 0;
            for (int c = 0; c < columns && room(); ++c) {
                if (c == 0 && r == 0)
                    continue;
                const int added = visit(c, r);
                rowAdded += added;
                if (!xTight && r == 0 && c == 1)
                    tightenX(added);
            }
            if (!yTight && r == 1)
                tightenY(rowAdded);
        }
    }
    if (redraw && m.NestingBusyState == 0) {
        NoteBoardChanged();
        RefreshStatusAndUsedLength();
    }
    m.MarkerModified = 1;
}

// Items whose piece is null or not in the piece table are passed over, so they neither set the
// style and size nor make them mixed.
bool GetSelectionStyleAndSize(int* styleIndex, int* sizeIndex)
{
    const MarkerState& m = Marker();
    int style = -1, size = -1;
    bool first = true;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!IsItemSelected(item) || item.piece == nullptr || FindPieceIndex(item.piece) < 0)
            continue;
        if (first) {
            style = item.piece->styleIndex, size = item.piece->sizeIndex;
            first = false;
        } else if (item.piece->styleIndex != style || item.piece->sizeIndex != size) {
            style = size = -2;
            break;
        }
    }
    if (styleIndex != nullptr)
        *styleIndex = style;
    if (sizeIndex != nullptr)
        *sizeIndex = size;
    return style >= 0 && size >= 0;
}

// Looks up, for each selected item, the piece with the same number in the wanted style and size,
// and places it at the source's relative position after the used length.
int CopySelectionInSize(int sizeIndex, int styleIndex)
{
    MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    if (sizeIndex < 0)
        return 0;
    if (styleIndex < 0) {
        // This also gives -2 when only the sizes differ, so a selection of mixed sizes needs the
        // style from the caller.
        GetSelectionStyleAndSize(&styleIndex, nullptr);
        if (styleIndex < 0)
            return 0;
    }
    if (styleIndex >= m.Styles.count ||
        sizeIndex >= m.Styles.styles[static_cast<std::size_t>(styleIndex)].sizeCount)
        return 0;
    double minX, minY, maxX, maxY;
    if (GetSelectionFoldExtents(&minX, &minY, &maxX, &maxY) == 0)
        return 0;
    ToolRun run;
    double start = GetMarkerUsedLength(1);
    const double width = maxX - minX;
    // The start moves on to the next bump line only if the selection's present width still ends
    // before x1 from there.
    if (width < w.x1 - start) {
        const double line = BumpLines().NearestVerticalRight(start, true);
        if (line > start && line + width < w.x1)
            start = line;
    }
    const int n = m.Items.count;
    int added = 0;
    for (int i = 0; i < n && m.Items.count < kMaxPlacedItems; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!IsItemSelected(item) || item.piece == nullptr || FindPieceIndex(item.piece) < 0)
            continue;
        for (int k = 0; k < m.Pieces.count; ++k) {
            PieceRecord* p = PieceAt(k);
            if (p == nullptr || p->styleIndex != styleIndex || p->sizeIndex != sizeIndex ||
                p->pieceNumber != item.piece->pieceNumber)
                continue;
            const int c = AppendBareCopy(i);
            if (c < 0)
                break;
            PlacedItem& copy = *ItemAt(c);
            copy.piece = p;
            // The copy still has the source's box, and the centring below needs the new piece's.
            // If the box cannot be made, the copy is dropped and the search goes on.
            if (!UpdateItemBounds(c, 0)) {
                DropLastItem();
                continue;
            }
            // Centres are matched because the two sizes differ in extent. A source from 10 to 30
            // in a selection starting at 10, with start at 200, puts the copy's centre at 20 + 190
            // = 210.
            const PlacedItem& src = *ItemAt(i);
            const double cx = (src.minX + src.maxX) / 2 + (start - minX), cy = (src.minY + src.maxY) / 2;
            MoveItem(c, cx - (copy.minX + copy.maxX) / 2, cy - (copy.minY + copy.maxY) / 2);
            // The path is built from the new piece; the source's would have the wrong size.
            InitItemCutChain(copy, p);
            ++added;
            break;
        }
    }
    if (added == 0)
        return 0;
    // The copies inherited the selected flag, so clearing the sources leaves just the copies
    // selected for KeepSelectionInMarker to move.
    for (int i = 0; i < n; ++i)
        ItemAt(i)->flags &= ~ItemSelected;
    KeepSelectionInMarker();
    RefreshAfterCopies();
    UpdateItemBundleNumbers();
    for (int k = n; k < m.Items.count; ++k)
        Invalidate(k);
    RefreshStatusAndUsedLength();
    m.MarkerModified = 1;
    return added;
}

}  // namespace laymor
