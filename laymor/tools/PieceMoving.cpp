/*
 * Places copies of bar pieces on the shared marker, folds or nudges selected items, fits loaded
 * items into the marker and renumbers bundles. Folding and nudging check first whether the state
 * allows the edit and otherwise return with nothing changed; then they move items through
 * MoveItem, test overlaps and report the board areas to repaint. The order matters there: overlap
 * tests and repaint rectangles need the new positions. Items are addressed by their index in
 * Marker().Items, so a loop that removes items has to adjust its index.
 */
#include "laymor/tools/PieceMoving.h"

#include "laymor/tools/BoardMoves.h"
#include "laymor/tools/BoardTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/tools/ToolHooks.h"
#include "platform/CallHook.h"
#include "platform/heldkeys.h"

namespace laymor {

namespace {

// Tolerance in marker units (cm) for comparing positions, steps and lengths; smaller differences
// count as none.
constexpr double kTol = 0.001;
// Board operations during which the arrow keys do not move pieces (a drag, a lever, a
// rubber band, a line drag).
constexpr int kBusyOperations[] = {11, 14, 16, 22};
// The display bit that shows bundle codes on the labels.
constexpr std::uint32_t kShowBundleCodes = 0x80u;

// With no hook installed the answer is false, so editing stays possible.
bool BatchRuns() { return platform::CallHook(BoardToolHooks().BatchRunning, false); }

// A corner direction touches two edges: DirLeftUp is true for both TouchesLeft and TouchesUp,
// which lets folding treat each axis by itself.
bool TouchesLeft(int d) { return d == DirLeft || d == DirLeftUp || d == DirLeftDown; }
bool TouchesRight(int d) { return d == DirRight || d == DirRightUp || d == DirRightDown; }
bool TouchesDown(int d) { return d == DirDown || d == DirLeftDown || d == DirRightDown; }
bool TouchesUp(int d) { return d == DirUp || d == DirLeftUp || d == DirRightUp; }

// The smallest rectangle around both, used to repaint the place an item left together with the one
// it reached.
BoardRect Union(const BoardRect& a, const BoardRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool SameRect(const BoardRect& a, const BoardRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void RefreshAfterChange()
{
    NoteMarkerChanged(kMarkerStatusChanged);
    NoteMarkerChanged(kMarkerUsedLengthChanged);
}

// Whether an item lies inside the marker (a piece parked beside it does not move with the
// arrow keys).
bool InsideMarker(int i)
{
    const MarkerState& m = Marker();
    const PlacedItem& item = *ItemAt(i);
    // The comparisons are strict and need only a partial overlap: an item from x = -5 to 3 is
    // inside, one from -5 to 0 is not. A piece folded over an edge therefore still counts.
    return item.maxX > 0.0 && item.maxY > 0.0 && item.minX < m.MarkerLength && item.minY < m.MarkerWidth;
}

}  // namespace

int PlaceSelectedPieces(int mode, int fold, int flags)
{
    MarkerState& m = Marker();
    if (!IsMarkerDefined() || m.NestingBusyState != 0 || BatchRuns() ||
        MarkerPaint().BoardToolMode == kCutPlotOrderToolMode)
        return 0;
    // The earlier lock state is kept so that the end releases the lock only if this call took it;
    // a caller's own lock survives.
    const int wasLocked = LockAllPieces();
    std::vector<int> chosen;
    for (int i = 0; i < m.Pieces.count; ++i)
        if (const PieceRecord* piece = LockedPiece(i); piece != nullptr && piece->selected > 0)
            chosen.push_back(i);
    // Large pieces go first while there is still room; equal areas keep their order in the bar.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](int a, int b) { return LockedPiece(a)->area > LockedPiece(b)->area; });
    // One snapshot covers all the copies, so a single undo takes the whole command back.
    PushUndoSnapshot(1);
    const bool single = chosen.size() == 1;
    int placed = 0;
    for (int index : chosen) {
        PieceRecord* piece = LockedPiece(index);
        int copies = 1;
        // A composite piece is skipped when several pieces are chosen. Otherwise a bundle means at
        // least one copy, even with quantityPerGarment 0, while the remaining count may be 0 and
        // then places nothing. Mode 0 ignores the bundle flags and places one copy.
        if (IsComposite(piece) && !single)
            copies = 0;
        else if (mode != 0 && (flags & kPlaceBundle))
            copies =
                (flags & kPlaceRemaining) ? GetRemainingCount(piece) : std::max(piece->quantityPerGarment, 1);
        for (int k = 0; k < copies; ++k) {
            // The fold is passed on only for a single chosen piece; with several it is 0.
            if (PlacePieceOnMarker(index, 0, mode, single ? fold : 0, 1, 1) == 0)
                break;
            // Counted before the overlap test, so the copy that ends the loop is part of the
            // result too.
            ++placed;
            // A copy that found no free place ends this piece's copies.
            if (TestItemOverlap(m.Items.count - 1, 0) != 0)
                break;
        }
    }
    // Placing may have used up a piece's selected count; it is set back to 1 so that the chosen
    // pieces stay selected in the bar.
    for (int index : chosen) {
        PieceRecord* piece = LockedPiece(index);
        if (piece->selected <= 0) {
            piece->selected = 1;
            NotePieceCountsChanged(index, 0);
        }
    }
    if (placed > 0)
        NoteMarkerChanged(kMarkerPieceListChanged, 0);
    if (!wasLocked)
        UnlockAllPieces();
    return placed;
}

int PlacePieceFromBar(int piece, int point, int mode, int fold)
{
    MarkerState& m = Marker();
    if (piece < 0 || !IsMarkerDefined() || m.Pieces.count <= 0 ||
        MarkerPaint().BoardToolMode == kCutPlotOrderToolMode)
        return 0;
    PushUndoSnapshot(1);
    // The index wraps round the piece count: 7 with 5 pieces means piece 2.
    if (PlacePieceOnMarker(piece % m.Pieces.count, point, mode, fold, 1, 1) == 0)
        return 0;
    NoteMarkerChanged(kMarkerPieceListChanged, 1);
    return 1;
}

int GetFoldKeyDirection()
{
    // The numeric pad's digits are 0x60 + n.
    struct Key {
        int vk;
        int vk2;
        int direction;
    };
    static constexpr Key keys[] = {
        {'L', 0x64, DirLeft},   {'R', 0x66, DirRight},   {'D', 0x62, DirDown}, {'U', 0x68, DirUp},
        {0, 0x61, DirLeftDown}, {0, 0x63, DirRightDown}, {0, 0x67, DirLeftUp}, {0, 0x69, DirRightUp},
    };
    // The first row with a held key wins, so L and R held together give left. The corner rows have
    // vk 0 and answer to the numeric pad only.
    for (const Key& k : keys)
        if ((k.vk != 0 && platform::IsKeyHeld(k.vk)) || platform::IsKeyHeld(k.vk2))
            return k.direction;
    return 0;
}

int FoldOfPlacingCommand(int id)
{
    // In the order of the command ids, which index this table: 5236 - 5234 = 2 gives DirUp. A new
    // or moved id needs the same change here.
    static constexpr int folds[] = {DirLeft,   DirRight,    DirUp,      DirDown,
                                    DirLeftUp, DirLeftDown, DirRightUp, DirRightDown};
    if (id < CmdPlaceFoldedLeft || id > CmdPlaceFoldedRightDown)
        return 0;
    return folds[id - CmdPlaceFoldedLeft];
}

int PlaceSelectedFolded(int d)
{
    MarkerState& m = Marker();
    // Both range checks rely on the numeric order of the direction constants: DirUp to DirLeft for
    // sides, DirLeftUp to DirRightDown for corners.
    const bool corner = d >= DirLeftUp && d <= DirRightDown;
    if (!(d >= DirUp && d <= DirLeft) && !corner)
        return 0;
    // The spread: faced spreads fold left and right only, tubular ones up and down only.
    if (m.FabricLayers <= 1 || m.FoldConfiguration <= 1)
        return 0;
    // A corner folds the piece both ways, so it needs at least four layers and a fold
    // configuration of at least 4.
    if (corner && (m.FabricLayers < 4 || m.FoldConfiguration < 4))
        return 0;
    if (m.FoldConfiguration == 2 && (d == DirUp || d == DirDown))
        return 0;
    if (m.FoldConfiguration == 3 && (d == DirRight || d == DirLeft))
        return 0;
    // An active nesting window must reach the marker edge that is folded on: with x0 = 5 a left
    // fold is refused.
    const NestingWindowValues& w = m.NestingWindow;
    if (w.active &&
        ((TouchesLeft(d) && w.x0 > kTol) || (TouchesDown(d) && w.y0 > kTol) ||
         (TouchesRight(d) && m.MarkerLength - w.x1 > kTol) || (TouchesUp(d) && m.MarkerWidth - w.y1 > kTol)))
        return 0;
    // Exactly one item may be selected; a second one ends the search with 0.
    int index = -1;
    for (int i = 0; i < m.Items.count; ++i) {
        if (ItemAt(i)->flags & ItemSelected) {
            if (index >= 0)
                return 0;
            index = i;
        }
    }
    if (index < 0)
        return 0;
    PlacedItem& item = *ItemAt(index);
    if (item.piece == nullptr || item.foldCode > 0 || (item.flags & ItemIsBlock))
        return 0;
    // The low two bits give the permitted folds: 1 left and right, 2 up and down, 3 every side, 0
    // none. Corners therefore need 3.
    const int allowed = item.piece->foldAllowance & 3;
    const bool permitted = allowed == 3 || (allowed == 2 && (d == DirUp || d == DirDown)) ||
                           (allowed == 1 && (d == DirRight || d == DirLeft));
    if (!permitted)
        return 0;
    const BoardRect before = item.boardRect;
    item.foldCode = d;
    item.layers = 0;
    item.flags &= ~ItemLegalIntersection;
    // The item's centre goes onto the fold edge, leaving half of it outside. An item from x = 30
    // to 50 moves by -40 for a left fold, or by 160 for a right fold in a marker 200 long. A
    // corner sets both dx and dy.
    double dx = 0.0, dy = 0.0;
    if (TouchesLeft(d))
        dx = -(item.minX + item.maxX) / 2.0;
    else if (TouchesRight(d))
        dx = m.MarkerLength - (item.minX + item.maxX) / 2.0;
    if (TouchesDown(d))
        dy = -(item.minY + item.maxY) / 2.0;
    else if (TouchesUp(d))
        dy = m.MarkerWidth - (item.minY + item.maxY) / 2.0;
    MoveItem(index, dx, dy);
    m.MarkerModified = 1;
    NoteBoardChanged(Union(before, ItemAt(index)->boardRect));
    TestItemOverlap(index, 0);
    RefreshAfterChange();
    return 1;
}

void NudgeSelectedItems(int id)
{
    MarkerState& m = Marker();
    if (m.Items.count == 0 || m.NestingBusyState != 0 || BatchRuns() || id < CmdNudgeLeft || id > CmdNudgeUp)
        return;
    const int operation = BoardTools().BoardOperation;
    if (std::find(std::begin(kBusyOperations), std::end(kBusyOperations), operation) !=
        std::end(kBusyOperations))
        return;
    if (platform::CallHook(BoardToolHooks().PieceWindowsVisible, false))
        return;
    const bool horizontal = id == CmdNudgeLeft || id == CmdNudgeRight;
    // The box round all the moving items; limiting the step by it moves them all equally, so their
    // distances to each other stay.
    double left = 0, bottom = 0, right = 0, top = 0;
    bool any = false;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!(ItemAt(i)->flags & ItemSelected) || !InsideMarker(i))
            continue;
        // A folded side stays on its edge: such a piece cannot move across it.
        if (IsCornerFolded(i) || (horizontal && (IsFoldedLeft(i) || IsFoldedRight(i))) ||
            (!horizontal && (IsFoldedUp(i) || IsFoldedDown(i))))
            return;
        const double l = GetItemLeft(i), b = GetItemBottom(i), r = GetItemRight(i), t = GetItemTop(i);
        left = any ? std::min(left, l) : l;
        bottom = any ? std::min(bottom, b) : b;
        right = any ? std::max(right, r) : r;
        top = any ? std::max(top, t) : t;
        any = true;
    }
    if (!any)
        return;
    const double manual = platform::CallHook(BoardToolHooks().ManualStep, 0.0);
    // Without a manual step, the world distance between two neighbouring pixels at the current
    // zoom; the absolute value leaves the sign to the command.
    const double step = manual > kTol ? manual
                        : horizontal  ? std::fabs(ScreenToWorldX(1) - ScreenToWorldX(0))
                                      : std::fabs(ScreenToWorldY(1) - ScreenToWorldY(0));
    double dx = id == CmdNudgeLeft ? -step : id == CmdNudgeRight ? step : 0.0;
    double dy = id == CmdNudgeDown ? -step : id == CmdNudgeUp ? step : 0.0;
    // The step is cut at the marker edge: left = 0.5 with dx = -2 gives -0.5. An overhanging
    // selection is pulled in, even across the arrow's direction: with bottom = -1 a left nudge
    // also sets dy = 1.
    if (left + dx < 0.0)
        dx = -left;
    else if (right + dx > m.MarkerLength)
        dx = m.MarkerLength - right;
    if (bottom + dy < 0.0)
        dy = -bottom;
    else if (top + dy > m.MarkerWidth)
        dy = m.MarkerWidth - top;
    // Left before the snapshot, so a nudge against the edge adds no empty undo level.
    if (std::fabs(dx) < kTol && std::fabs(dy) < kTol)
        return;
    // A nudge is an edit of the placed pieces like any other: one undo level each.
    PushUndoSnapshot(1);
    const double usedBefore = horizontal ? GetItemsMaxRight(0) : 0.0;
    std::vector<int> moved;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!(ItemAt(i)->flags & ItemSelected) || !InsideMarker(i))
            continue;
        const BoardRect before = ItemAt(i)->boardRect;
        MoveItem(i, dx, dy);
        // A step smaller than a pixel can leave the screen rectangle as it was; then nothing needs
        // repainting.
        if (!SameRect(before, ItemAt(i)->boardRect))
            NoteBoardChanged(Union(before, ItemAt(i)->boardRect));
        m.MarkerModified = 1;
        moved.push_back(i);
    }
    // Tested only after all have moved; earlier, a moved item would be compared with selected
    // neighbours still at their old places.
    for (int i : moved)
        TestItemOverlap(i, 0);
    if (horizontal && std::fabs(GetItemsMaxRight(0) - usedBefore) > kTol)
        RefreshAfterChange();
}

int FitItemsToMarker(int grow, int updateBar)
{
    MarkerState& m = Marker();
    if (!IsMarkerDefined())
        return 0;
    BoardWindowState& board = Board();
    // The view is set to the whole marker before any bounds are computed.
    board.viewX0 = 0.0;
    board.viewY0 = 0.0;
    board.viewX1 = m.MarkerLength;
    board.viewY1 = m.MarkerWidth;
    UpdateBoardTransform(nullptr);
    NestingWindowValues& w = m.NestingWindow;
    bool grown = false;
    for (int i = 0; i < m.Items.count; ++i) {
        if (UpdateItemBounds(i, 0) == 0) {
            // The index steps back so that the item moving into the freed place is examined as
            // well.
            RemovePlacedItem(i--, 0);
            continue;
        }
        const PlacedItem& item = *ItemAt(i);
        const bool edgeBound = IsItemEdgeBound(item);
        bool outside = GetItemOffMarkerStart(i) != 0;
        // When the marker may not grow, an edge-bound item goes only if it starts beyond the far
        // edge. Others may stick out by up to 1.0: in a marker 200 long, maxX = 200.8 stays and is
        // pulled in below, 201.5 is removed.
        if (!grow && edgeBound)
            outside = outside || item.minX > m.MarkerLength || item.minY > m.MarkerWidth;
        else if (!grow)
            outside = outside || item.maxX > m.MarkerLength + 1.0 || item.maxY > m.MarkerWidth + 1.0;
        if (outside) {
            RemovePlacedItem(i--, 0);
            continue;
        }
        if (!grow)
            continue;
        // A piece folded at the right needs room only up to its centre line; any other needs its
        // far edge plus the tolerance.
        const double needX = IsFoldedRight(i) ? (item.minX + item.maxX) / 2.0 : item.maxX + kTol;
        if (needX > m.MarkerLength + kTol) {
            // Growing by the distance from the window's edge keeps the margin beyond the window:
            // length 200, x1 = 190 and needX = 210 give 220 and 210.
            m.MarkerLength += needX - w.x1;
            w.x1 = needX;
            board.viewX1 = m.MarkerLength;
            grown = true;
        }
        const double needY = IsFoldedUp(i) ? (item.minY + item.maxY) / 2.0 : item.maxY + kTol;
        if (needY > m.MarkerWidth + kTol) {
            m.MarkerWidth += needY - w.y1;
            w.y1 = needY;
            board.viewY1 = m.MarkerWidth;
            grown = true;
        }
    }
    if (grown)
        UpdateBoardTransform(nullptr);
    // A second pass, since the final marker size is known only after the first. Blocks and items
    // lying in another item's hole keep their place.
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if ((item.flags & ItemIsBlock) || FindEnclosingHoleItem(i) >= 0)
            continue;
        double dx = 0.0, dy = 0.0;
        if (item.minX < 0.0)
            dx = -item.minX;
        else if (item.maxX > m.MarkerLength)
            dx = -std::min<double>(item.maxX - m.MarkerLength, item.minX);
        if (item.minY < 0.0)
            dy = -item.minY;
        else if (item.maxY > m.MarkerWidth)
            dy = -std::min<double>(item.maxY - m.MarkerWidth, item.minY);
        if (dx != 0.0 || dy != 0.0)
            MoveItem(i, dx, dy);
    }
    RefreshItemScreenRects();
    // Must follow the loop above, which also shifts folded items although they belong half over
    // their edge.
    SnapFoldedItems(0);
    NoteMarkerWindowsStale(1, -1, 1);
    UpdateItemBundleNumbers(0, 0);
    BoardZoomBack(1, 0);
    if (updateBar)
        NoteMarkerChanged(kMarkerPieceBarChanged, 1);
    return 1;
}

int UpdateItemBundleNumbers(int lastOnly, int repaint)
{
    MarkerState& m = Marker();
    if (m.Items.count == 0) {
        if (repaint > 0 && !lastOnly)
            NoteBoardChanged();
        return 0;
    }
    const int wasLocked = LockAllPieces();
    const std::uint32_t show = static_cast<std::uint32_t>(m.MarkerDisplayFlags);
    const bool bundlesShown = (show & (kShowBundleColors | kShowBundleCodes)) != 0;
    // Every item at once from the model's one pass; an item off the marker or without a
    // piece counts in no bundle.
    std::vector<int> before;
    // The old numbers are saved before anything is stored, as the comparison below needs them.
    // With lastOnly the list has one entry, hence the index i - first.
    if (lastOnly) {
        before.push_back(ItemAt(m.Items.count - 1)->bundle);
    } else {
        before.reserve(static_cast<std::size_t>(m.Items.count));
        for (int i = 0; i < m.Items.count; ++i)
            before.push_back(ItemAt(i)->bundle);
        UpdateItemBundleNumbers();
    }
    const int first = lastOnly ? m.Items.count - 1 : 0;
    int changed = 0;
    for (int i = first; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        const bool counts = item.piece != nullptr && InsideMarker(i);
        if (lastOnly)
            item.bundle = counts ? ComputeItemBundleNumber(item.piece, i) : 0;
        else if (!counts)
            item.bundle = 0;
        if (item.bundle == before[static_cast<std::size_t>(i - first)])
            continue;
        ++changed;
        // With repaint 0 only changed items are repainted, and only while bundle colors or codes
        // are displayed; a negative repaint requests nothing here.
        if (repaint == 0 && !lastOnly && bundlesShown)
            NoteBoardChanged(item.boardRect);
    }
    if (repaint > 0) {
        if (lastOnly)
            NoteBoardChanged(ItemAt(m.Items.count - 1)->boardRect);
        else
            NoteBoardChanged();
    }
    if (!wasLocked)
        UnlockAllPieces();
    return changed;
}

}  // namespace laymor
