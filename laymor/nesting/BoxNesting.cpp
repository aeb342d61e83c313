/*
 * Nests a marker box by box, walking from the pieces without style and size through each style's
 * sizes, last size first. NestIntoBoxes locks the pieces, has the bands counted and then
 * alternates between finding a box that still needs pieces and placing it. The two steps are
 * linked by the pieces' selection: the search marks what belongs to the box, and the nesting run
 * works from those marks. PlaceBox narrows the shared nesting window to one band while it works
 * and restores it before it returns. New items go to the end of the item list, and the copying of
 * bundles depends on that.
 */
#include "laymor/nesting/BoxNesting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placing.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "platform/StateReset.h"

namespace laymor {

BoxNestingSettings& BoxNesting()
{
    static BoxNestingSettings settings;
    return settings;
}
VELMORA_STATE_STRUCT(Document, BoxNesting);

namespace {

// A negative style stands for the box of pieces that have neither style nor size. A piece with
// only one of the two is in none of the boxes the walk visits.
bool InBox(const PieceRecord* p, int style, int size)
{
    if (style < 0)
        return p->styleIndex < 0 && p->sizeIndex < 0;
    return p->styleIndex == style && p->sizeIndex == size;
}

// Returns -1 for an unknown style and for one without sizes; NextStyleSize takes that as the sign
// to go on to the next style.
int LastSize(int style)
{
    const MarkerState& m = Marker();
    return style >= 0 && style < m.Styles.count
               ? m.Styles.styles[static_cast<std::size_t>(style)].sizeCount - 1
               : -1;
}

// Never below 1, so the box without a style and a size with no bundles entered still count as one
// box.
int BundlesOfSize(int style, int size)
{
    const MarkerState& m = Marker();
    if (style < 0 || style >= m.Styles.count || size < 0 ||
        size >= m.Styles.styles[static_cast<std::size_t>(style)].sizeCount)
        return 1;
    return std::max(1,
                    static_cast<int>(m.Styles.styles[static_cast<std::size_t>(style)].sizes[size].bundles));
}

}  // namespace

BoxContents GetBoxContents(int style, int size, bool separateBundles, bool mark)
{
    const MarkerState& m = Marker();
    const int plies = std::max(1, m.FabricLayers);
    BoxContents c;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = PieceAt(i);
        if (p == nullptr)
            continue;
        const bool belongs = InBox(p, style, size) && !IsPieceExcludedFromNesting(p, 0, 1, 1, 1);
        // With mark the selection is written for pieces outside the box too, which wipes the marks
        // of the box before.
        if (mark)
            p->selected = belongs ? 1 : 0;
        if (!belongs)
            continue;
        // One placement is cut through all plies, so the remaining count is divided by them and
        // rounded up: 7 pieces left at 3 plies need 3 placements.
        int k = (GetRemainingCount(p) + plies - 1) / plies;
        // A bundle's box takes one garment's worth at most: with 6 placements open and 2 per
        // garment it holds 2. A smaller rest is taken as it is.
        if (separateBundles)
            k = std::min(k, std::max(1, static_cast<int>(p->quantityPerGarment)));
        if (k <= 0)
            continue;
        c.placements += k;
        const double w = PieceW(p), h = PieceH(p);
        // A piece that may turn counts with its shorter side in both directions: 30 by 50 asks for
        // 30 along and 30 across. The others keep their length along and their width across.
        const bool turn = p->rotationAllowance >= 3;
        c.length = std::max(c.length, turn ? std::min(w, h) : w);
        c.width = std::max(c.width, turn ? std::min(w, h) : h);
        c.area += k * std::fabs(p->area);
    }
    return c;
}

// Starting at (-1, -1) with styles of 2, 0 and 1 sizes, the calls give (0,1), (0,0), (2,0) and
// then false. The style without sizes is passed over by the loop.
bool NextStyleSize(int* style, int* size)
{
    const MarkerState& m = Marker();
    if (*style < 0) {
        *style = 0;
        *size = LastSize(0);
    } else {
        --*size;
    }
    while (*style < m.Styles.count && *size < 0) {
        ++*style;
        *size = LastSize(*style);
    }
    return *style < m.Styles.count && *size >= 0;
}

// Tests the current box before it moves, so a caller that is done with a box has to step on
// itself. On success the pieces of the box found are left selected.
bool NextBoxWithPieces(int* style, int* size, bool separateBundles)
{
    while (GetBoxContents(*style, *size, separateBundles, true).placements == 0)
        if (!NextStyleSize(style, size))
            return false;
    return true;
}

int CountBoxBands(int* boxCount, int bandsWanted, double gap, bool separateBundles)
{
    const MarkerState& m = Marker();
    *boxCount = 0;
    double widest = 0.001, ratio = -1.0;
    int style = -1, size = -1;
    do {
        const BoxContents c = GetBoxContents(style, size, separateBundles, false);
        // In a do-while, continue jumps to the condition, so an empty box still moves the walk on.
        if (c.placements < 1)
            continue;
        *boxCount += separateBundles ? BundlesOfSize(style, size) : 1;
        widest = std::max(widest, c.width);
        if (c.length > 0.001 && c.area > 0.001) {
            // The width the box would need if it were only as long as its longest piece and filled
            // completely: area 600 and length 30 give 20. The smallest such value over the boxes
            // is kept.
            const double r = c.area / c.length;
            if (ratio < 0 || r < ratio)
                ratio = r;
        }
    } while (NextStyleSize(&style, &size));
    if (ratio < 0)
        ratio = 0.001;
    const double height = m.NestingWindow.y1 - m.NestingWindow.y0;
    const int fit = static_cast<int>(height / (widest + gap));
    if (bandsWanted == 1 || *boxCount <= 1 || fit <= 1)
        return 1;
    if (bandsWanted > 1)
        return std::min({*boxCount, fit, bandsWanted});
    const int r = static_cast<int>(height / (gap + ratio));
    const int most = std::max(fit / 2, r + 1);
    const int s = static_cast<int>(std::sqrt(static_cast<double>(*boxCount)));
    // With height 150, gap 1, ratio 20 and 16 boxes, r is 7 and s is 4, so r is taken and then
    // limited by fit. With r at 2 and fit at 6, most is 3 and the answer is 3 instead of s.
    const int automatic = r < s ? std::min(s, most) : r < 2 ? 1 : r;
    // Never more bands than the widest box fits across: a lower band would leave its
    // pieces unplaced.
    return std::min(automatic, fit);
}

// On entry boxX and boxY hold the corner of the box before, on return that of the new one. A
// negative mode copies that many items from the end of the list, 2 runs the engine, other values
// run the match nesting. The result counts the placed pieces of the whole marker, not of this box.
int PlaceBox(double* boxX, double* boxY, int bands, double gap, int mode, bool separateBundles)
{
    MarkerState& m = Marker();
    NestingWindowValues& w = m.NestingWindow;
    const NestingWindowValues kept = w;
    w.active = 1;
    bands = std::max(1, bands);
    // Adding one gap before dividing leaves gaps only between bands: height 100, gap 2 and 3 bands
    // give 34, hence bands of 32 at 0, 34 and 68.
    const double h = ((w.y1 - w.y0) + gap) / bands;
    int chosen = 0;
    double used = w.x0;
    if (m.Items.count > 0) {
        double best = 0.0;
        for (int b = 0; b < bands; ++b) {
            w.y0 = kept.y0 + b * h;
            w.y1 = w.y0 + h - gap;
            const double u = GetItemsMaxRight(0);
            // A later band has to be shorter by more than the tolerance, so at equal lengths the
            // lowest band is chosen.
            if (b == 0 || u < best - 0.001) {
                best = u;
                chosen = b;
            }
        }
        used = best;
    }
    w.y0 = kept.y0 + chosen * h;
    w.y1 = w.y0 + h - gap;
    w.x0 = kept.x0;
    // The gap is kept only from items that are there; in an empty band the box starts at the
    // window's own edge.
    if (used > kept.x0 + 0.001)
        w.x0 = used + gap;
    if (mode < 0) {
        const int k = -mode;
        // The bundle to copy must be the last k items. The index is fixed before the loop because
        // the count grows with each copy.
        const int first = m.Items.count - k;
        for (int j = 0; j < k && first >= 0 && m.Items.count < kMaxPlacedItems - 1; ++j) {
            PlacedItem copy = m.Items.items[static_cast<std::size_t>(first + j)];
            copy.bundle += m.FabricLayers;
            // The plain copy above still carries the source item's cut chain; the new item needs
            // one of its own, since chains are freed item by item.
            DuplicateCutChain(&copy.cutChain, nullptr);
            const int t = m.Items.count;
            m.Items.items[static_cast<std::size_t>(t)] = copy;
            ++m.Items.count;
            // Shifts by the distance between the two box corners, which is why boxX and boxY may
            // not be updated before this loop is done.
            MoveItem(t, w.x0 - *boxX, w.y0 - *boxY);
        }
    } else if (mode == 2) {
        // The engine nests the band as if the marker were empty. The items set aside keep their
        // cut chains, as they return to the same indexes afterwards.
        std::vector<PlacedItem> aside(m.Items.items.begin(), m.Items.items.begin() + m.Items.count);
        m.Items.count = 0;
        SetNestingWorldStale(1);
        EngineNestingState& e = EngineNesting();
        const int keptSelected = e.SelectedPiecesRequested;
        e.SelectedPiecesRequested = 1;
        RunNestingPasses(separateBundles ? 1 : 0, separateBundles ? -30 : 1, 100.0);
        e.SelectedPiecesRequested = keptSelected;
        const int added = std::min(m.Items.count, kMaxPlacedItems - 1 - static_cast<int>(aside.size()));
        std::vector<PlacedItem> fresh(m.Items.items.begin(), m.Items.items.begin() + std::max(0, added));
        // Items for which the table has no room are dropped here, so their chains have to be
        // freed.
        for (int i = added; i < m.Items.count; ++i)
            FreeCutChain(&m.Items.items[static_cast<std::size_t>(i)].cutChain);
        // The old items go first and the new ones behind them: NestIntoBoxes counts on the new box
        // being the tail when it has it copied.
        std::copy(aside.begin(), aside.end(), m.Items.items.begin());
        std::copy(fresh.begin(), fresh.end(),
                  m.Items.items.begin() + static_cast<std::ptrdiff_t>(aside.size()));
        m.Items.count = static_cast<int>(aside.size() + fresh.size());
    } else {
        RunMatchNesting(true, -10, separateBundles ? 1 : 0, false);
    }
    *boxX = w.x0;
    *boxY = w.y0;
    w = kept;
    CountAllPlacedInstances(0);
    int placed = 0;
    for (int i = 0; i < m.Pieces.count; ++i)
        if (const PieceRecord* p = PieceAt(i))
            placed += p->placedCount;
    return placed;
}

void NestIntoBoxes(bool quick, bool separateBundles, int bandsWanted, double buffer)
{
    MarkerState& m = Marker();
    MarkerDisplayHooks& d = DisplayHooks();
    CallDisplay(d.ShowWaitCursor, true);
    // Remembers whether the pieces were locked already; only a lock set here is lifted at the end.
    const int wasLocked = LockAllPieces();
    RemoveItemsOutsideWindow();
    CountAllPlacedInstances(0);
    const double gap = std::max(buffer, m.PieceGap);
    int boxCount = 0;
    const int bands = CountBoxBands(&boxCount, bandsWanted, gap, separateBundles);
    if (boxCount > 0) {
        m.NestingBusyState = 6;
        const int mode = quick ? 5 : 2;
        int style = -1, size = -1, done = 0;
        while (NextBoxWithPieces(&style, &size, separateBundles)) {
            double x = m.NestingWindow.x0, y = m.NestingWindow.y0;
            const int before = m.Items.count;
            PlaceBox(&x, &y, bands, gap, mode, separateBundles);
            m.NestingBusyState = 6;
            for (int i = 0; i < m.Pieces.count; ++i)
                if (PieceRecord* p = PieceAt(i))
                    p->selected = 0;
            if (EngineNesting().StopRequested)
                break;
            const int k = m.Items.count - before;
            bool more = true;
            if (separateBundles && k > 0) {
                // Copies go on while the next bundle asks for the same number of placements and
                // the table has room. With 5 bundles of 4 pieces, one is nested and four are
                // copied, and done rises by 5 in all.
                while (GetBoxContents(style, size, true, false).placements == k &&
                       m.Items.count + k < kMaxPlacedItems - 1) {
                    PlaceBox(&x, &y, bands, gap, -k, true);
                    ++done;
                }
                // A last incomplete bundle is nested anew in the walk's next turn.
                if (GetBoxContents(style, size, true, false).placements == 0)
                    more = NextStyleSize(&style, &size);
            } else {
                // The walk moves on even when nothing could be placed; staying at such a box would
                // repeat it forever.
                more = NextStyleSize(&style, &size);
            }
            UpdateItemBundleNumbers();
            ++done;
            EngineNesting().NestingProgress = std::min(100, done * 100 / std::max(1, boxCount));
            NoteMarkerChanged(kMarkerStatusChanged);
            if (!more)
                break;
        }
        m.NestingBusyState = 0;
        EngineNesting().NestingProgress = -1;
        NoteMarkerWindowsStale(1, -1, 1);
        CallDisplay(d.RefreshItemScreenRects);
        UpdateItemBundleNumbers();
        NoteMarkerChanged(kMarkerUsedLengthChanged);
        m.MarkerModified = 1;
    }
    if (!wasLocked)
        UnlockAllPieces();
    CallDisplay(d.ShowWaitCursor, false);
}

}  // namespace laymor
