// One engine run by time, its callbacks, and the engine's instances turned back into
// placed items.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "laymor/internals/BumpLines.h"
#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerClearing.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/placement/SelectionFitting.h"

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/OverlapTest.h"
#include "misc/DoubleRect.h"
#include "misc/Point.h"
#include "platform/CallHook.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace laymor {

// Runs the engine once over the marker and turns the instances it reports back into placed items.
// A run builds a world or reuses the last one, adds the items already placed as fixed instances,
// and nests. While it runs, the update callback now and then replaces the whole item table with
// the engine's latest marker; the final result goes in the same way and is then trimmed, checked
// for overlaps and perhaps sorted. Engine coordinates start at NestingOrigin, so that state must
// hold still between filling the world and applying a result. The item slots below FixedItemCount
// keep their cut chains through each replacement.
EngineNestingState& EngineNesting()
{
    static EngineNestingState state;
    return state;
}

NestingEngineEntry& NestingEngine()
{
    static NestingEngineEntry entry;
    return entry;
}

EngineNestingHooks& NestingHooks()
{
    static EngineNestingHooks hooks;
    return hooks;
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 0.001;
constexpr unsigned kShowEveryMs = 250;

unsigned Ticks()
{
    if (EngineNesting().TickCount)
        return EngineNesting().TickCount();
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Pump() { platform::CallHook(NestingHooks().PumpMessages); }

// Moves the origin right or up to the window's corner but never back, so an origin set at a cut
// line stays. With the window starting at 10, an origin of 0 becomes 10 and one of 60 remains 60.
void RaiseOriginToWindow()
{
    EngineNestingState& s = EngineNesting();
    const NestingWindowValues& w = Marker().NestingWindow;
    s.NestingOrigin.x = std::max(s.NestingOrigin.x, w.x0);
    s.NestingOrigin.y = std::max(s.NestingOrigin.y, w.y0);
}

}  // namespace

// Any nonzero value makes the next RunEngineNesting build a new world instead of calling Reinit on
// the old one.
int SetNestingWorldStale(int value)
{
    EngineNesting().NestingWorldStale = value;
    return value;
}

int NestingWorldMode() { return 2; }

// Works only for an unlimited length of at least 0.001; otherwise the length comes back unchanged
// and the window stays. A length of 123.4 becomes 124 in a metric unit, or 49 inches = 124.46 in
// the others. Calling it again with the rounded length changes nothing, so the update callback and
// the end of the run may both use it.
double RoundNestedLength(double length)
{
    MarkerState& m = Marker();
    if (!MarkerFile().UnlimitedLength || length < kTol)
        return length;
    const int unit = NestingHooks().LinearUnit ? NestingHooks().LinearUnit() : 2;
    const bool metric = unit == 1 || unit == 2 || unit == 6;
    const double step = metric ? 1.0 : 2.54;
    // Whole units up, without a float's last digit lifting an exact length by one.
    const double rounded = std::ceil(length / step - 1e-9) * step;
    const EngineNestingState& s = EngineNesting();
    // The marker grows by as much as the window's end moves, so this must read x1 before the next
    // line overwrites it. Origin 5, rounded length 124 and an old end of 100 add 29.
    m.MarkerLength += rounded + s.NestingOrigin.x - m.NestingWindow.x1;
    m.NestingWindow.x1 = s.NestingOrigin.x + rounded;
    return rounded;
}

// Shortens the table from its end. Without freeAllChains the slots below FixedItemCount keep their
// chain and fold code although the count falls below them, because AddEngineInstance reads both
// back from the slot. With 3 fixed items out of 10 and first 0, the chains of slots 3 to 9 are
// freed and those of 0 to 2 stay.
void RemoveItemsFrom(int first, bool freeAllChains)
{
    MarkerState& m = Marker();
    const int fixed = EngineNesting().FixedItemCount;
    while (m.Items.count > first && m.Items.count > 0) {
        PlacedItem& last = m.Items.items[static_cast<std::size_t>(m.Items.count - 1)];
        if (freeAllChains || m.Items.count - 1 >= fixed) {
            FreeCutChain(&last.cutChain);
            last.cutChain = CutSegment{};
        }
        --m.Items.count;
    }
}

// Places all parts of a composite or none. The parts first go in with their stored transforms,
// then each is turned and flipped about the centre of their common box, which ends on the engine's
// centre.
bool AddCompositeInstance(PieceRecord* composite, NPoint centre, bool flip, double angle, bool select)
{
    MarkerState& m = Marker();
    const int first = m.Items.count;
    const int parts = composite->components != nullptr ? static_cast<int>(composite->components->size()) : 0;
    for (int c = 0; c < parts; ++c) {
        const ComponentEntry& e = (*composite->components)[static_cast<std::size_t>(c)];
        if (e.piece == nullptr || FindPieceIndex(e.piece) < 0 || m.Items.count >= kMaxPlacedItems - 1)
            break;
        PlacedItem item;
        item.piece = e.piece;
        item.transform = e.transform;
        item.flags = (select ? ItemSelected : 0) | (e.piece->isBlock ? ItemIsBlock : 0);
        const int n = AppendPlacedItem(item);
        if (n < 0)
            break;
        UpdateItemBounds(n, 0);
    }
    // A part that could not be added, or a composite without parts, takes the count back to where
    // it began, so no half composite stays on the marker.
    if (m.Items.count - first < parts || parts == 0) {
        m.Items.count = first;
        return false;
    }
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int n = first; n < m.Items.count; ++n) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(n)];
        x0 = std::min<double>(x0, it.minX), y0 = std::min<double>(y0, it.minY),
        x1 = std::max<double>(x1, it.maxX), y1 = std::max<double>(y1, it.maxY);
    }
    // The parts share a new negative fold code, one below the lowest in the table and at most -1.
    // If the lowest code so far is -2, this group gets -3. RepairOverlapsAfterRun leaves items
    // with negative codes out of its test.
    int group = -1;
    for (int n = 0; n < m.Items.count; ++n)
        group = std::min(group, m.Items.items[static_cast<std::size_t>(n)].foldCode - 1);
    const EngineNestingState& s = EngineNesting();
    for (int n = first; n < m.Items.count; ++n) {
        PlacedItem& it = m.Items.items[static_cast<std::size_t>(n)];
        double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        // The common centre is taken back into the part's own coordinates under the old transform.
        // Placing it again under the new one shows where the turn has carried it, and the move
        // brings it to the engine's centre. This keeps the parts in their relative positions.
        ApplyInversePlacement(&cx, &cy, 1, &it.transform);
        // A part that is already flipped turns the opposite way, so its angle changes by -angle.
        // The sign depends on the flip before this call, hence the angle is changed ahead of the
        // flip.
        it.transform.angle += it.transform.flipped ? -angle : angle;
        if (flip)
            it.transform.flipped = !it.transform.flipped;
        UpdateItemBounds(n, 0);
        ApplyPlacement(&cx, &cy, 1, &it.transform, 0);
        MoveItem(n, centre.x + s.NestingOrigin.x - cx, centre.y + s.NestingOrigin.y - cy);
        InitItemCutChain(it, it.piece);
        it.foldCode = group;
    }
    return true;
}

// The id holds piece * 4 + variant: 22 is piece 5, variant 2. The variant is folded into the
// item's flip and angle, since the marker stores only the piece itself. Returns false, with the
// count as it was, for a negative id, an unknown piece, a full table or a refused move.
bool AddEngineInstance(int id, NPoint centre, double angle, int flip, int foldMask, bool select)
{
    MarkerState& m = Marker();
    const EngineNestingState& s = EngineNesting();
    const int n = m.Items.count;
    if (id < 0 || n >= kMaxPlacedItems - 1)
        return false;
    PieceRecord* piece = PieceAt(id / 4);
    if (piece == nullptr)
        return false;
    const int variant = id & 3;
    bool mirror = flip != 0;
    double a = angle;
    switch (variant) {
    // A mirrored component that the engine flips is the plain piece again, so the flip is inverted
    // and the angle changes sign: flip 1 at 0.3 gives an unflipped item at -0.3.
    case VariantMirrored: mirror = !mirror, a = -angle; break;
    case VariantTurned: a = angle + kPi; break;
    case VariantTurnedMirrored: mirror = !mirror, a = -(angle + kPi); break;
    default: break;
    }
    if (IsComposite(piece))
        return AddCompositeInstance(piece, centre, mirror, a, select);

    PlacedItem& item = m.Items.items[static_cast<std::size_t>(n)];
    const bool fixedSlot = n < s.FixedItemCount;
    // Chain and fold code must be read before the slot is overwritten below. A slot under
    // FixedItemCount still holds the item that lay there before the run, so this relies on the
    // fixed items coming first and in their old order.
    const CutSegment keptChain = item.cutChain;
    const int oldFold = item.foldCode;
    item = PlacedItem{};
    item.piece = piece;
    item.transform.angle = tfNormAngle(a);
    item.transform.flipped = mirror ? 1 : 0;
    // A fixed item with a negative code belongs to a composite group, which the engine's fold mask
    // cannot express, so the old code wins.
    item.foldCode = fixedSlot && oldFold < 0 ? oldFold : FoldMaskToCode(foldMask);
    if (fixedSlot)
        item.cutChain = keptChain;
    else
        InitItemCutChain(item, piece);
    item.flags = (select ? ItemSelected : 0) | (piece->isBlock ? ItemIsBlock : 0);
    m.Items.count = n + 1;
    UpdateItemBounds(n, 0);

    // The engine centres the outline with its notches; the item's box may be narrower.
    double dx = 0.0, dy = 0.0;
    if (!SkipNotchInsertion(piece)) {
        std::vector<InterfacePoint> points;
        PlacementTransform t = item.transform;
        const int count = GetOutlineWithNotches(points, piece, &t, std::sin(t.angle), std::cos(t.angle));
        if (count > 0) {
            double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
            for (int i = 0; i < count; ++i) {
                const InterfacePoint& p = points[static_cast<std::size_t>(i)];
                bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y), bx1 = std::max(bx1, p.x),
                by1 = std::max(by1, p.y);
            }
            // Half the difference of the two boxes' edge sums is the distance between their
            // centres. If the item spans 0 to 10 and a notch extends the outline to -0.4, dx is
            // -0.2 and the item goes 0.2 to the right of the engine's centre.
            dx = (bx0 + bx1 - item.minX - item.maxX) / 2;
            dy = (by0 + by1 - item.minY - item.maxY) / 2;
        }
    }
    const double x = centre.x - dx + s.NestingOrigin.x;
    const double y = centre.y - dy + s.NestingOrigin.y;
    const int mode = fixedSlot ? 1 : 9;
    const int moved = MoveItemTo(n, x, y, 0, 0, mode);
    // A refused move gives slot n free for the next instance. Only a chain made here is freed; a
    // fixed item's chain was merely borrowed and stays with the slot.
    if (!moved) {
        if (!fixedSlot)
            FreeCutChain(&item.cutChain);
        item.cutChain = fixedSlot ? keptChain : CutSegment{};
        m.Items.count = n;
        return false;
    }
    return true;
}

// Appends to the table, so callers empty it first when the result is to replace the marker.
// Returns the number of instances placed, where a composite counts as one whatever its number of
// parts.
int ApplyEngineResult(const int ids[], const NPoint centres[], const double angles[], const int flips[],
                      const int folds[], int count, double /*length*/, bool select, bool redraw)
{
    platform::CallHook(DisplayHooks().UpdateBoardTransform);
    RaiseOriginToWindow();
    int placed = 0;
    for (int i = 0; i < count && i < kMaxEngineResults; ++i)
        placed += AddEngineInstance(ids[i], centres[i], angles[i], flips[i], folds[i], select);
    if (redraw) {
        NoteMarkerWindowsStale(1, 1, 1);
        UpdateItemBundleNumbers();
        NoteBoardChanged();
        NoteMarkerChanged(kMarkerStatusChanged);
    }
    return placed;
}

// Tests the items from first on and tries to move the overlapping ones to a free place. Returns -1
// when there is nothing to repair, 1 when every reported overlap was resolved and 0 when at least
// one remains. The selection is lost, because the repair works by selecting one item at a time.
int RepairOverlapsAfterRun(int first, bool redraw)
{
    MarkerState& m = Marker();
    if (first < 0 || first >= m.Items.count)
        return -1;
    auto test = [](int n) { return TestItemOverlap(n, 0); };
    for (int n = 0; n < m.Items.count; ++n) {
        PlacedItem& it = m.Items.items[static_cast<std::size_t>(n)];
        if ((it.flags & ItemSelected) && redraw && n < first)
            NoteBoardChanged(it.boardRect);
        it.flags &= ~ItemSelected;
    }
    std::vector<int> reported;
    for (int n = first; n < m.Items.count; ++n)
        if (m.Items.items[static_cast<std::size_t>(n)].foldCode >= 0 && test(n))
            reported.push_back(n);
    if (reported.empty())
        return -1;
    auto repair = [&](int n) {
        SelectOnlyItem(n);
        MoveSelectionToFreePlace();
        SelectOnlyItem(-1);
    };
    for (int n : reported)
        repair(n);
    // A second round for items still marked as overlapping: the first may have moved a neighbour
    // away and opened a place that was not there before. The index is checked against the count
    // again in case a move has changed it.
    for (int n : reported)
        if (n < m.Items.count && (m.Items.items[static_cast<std::size_t>(n)].flags & ItemOverlaps))
            repair(n);
    int result = 1;
    for (int n : reported) {
        if (n >= m.Items.count || !(m.Items.items[static_cast<std::size_t>(n)].flags & ItemOverlaps))
            continue;
        if (test(n))
            result = 0;
        else if (redraw)
            NoteBoardChanged(m.Items.items[static_cast<std::size_t>(n)].boardRect);
    }
    if (redraw)
        NoteMarkerChanged(kMarkerStatusChanged);
    return result;
}

// Negative puts a first, positive b. Equal pieces of one style are ordered by angle and then
// unflipped before flipped; after that come style, size and position on the marker, left before
// right and low before high.
int CompareItemsForBundles(const PlacedItem* a, const PlacedItem* b)
{
    if (IsSameStylePiece(a->piece, b->piece)) {
        const double x = tfNormAngle(a->transform.angle), y = tfNormAngle(b->transform.angle);
        const double d = std::fabs(x - y) / kPi;
        // The difference is in half turns, so angles within 1.8 degrees of each other, also across
        // a full turn, count as the same direction and do not decide the order.
        if (d > 0.01 && d < 1.99) {
            if (std::fabs(x) - std::fabs(y) > kTol)
                return 1;
            if (std::fabs(y) - std::fabs(x) > kTol)
                return -1;
            return x < y ? 1 : -1;
        }
        if (a->transform.flipped != b->transform.flipped)
            return a->transform.flipped ? 1 : -1;
    }
    if (a->piece->styleIndex != b->piece->styleIndex)
        return a->piece->styleIndex < b->piece->styleIndex ? -1 : 1;
    if (a->piece->sizeIndex != b->piece->sizeIndex)
        return a->piece->sizeIndex < b->piece->sizeIndex ? -1 : 1;
    if (a->maxX < b->minX)
        return -1;
    if (a->minX > b->maxX)
        return 1;
    if (a->maxY < b->minY)
        return -1;
    if (a->minY > b->maxY)
        return 1;
    // Each test: when it holds for B against A, A comes first; for A against B, B does.
    using Box = CDoubleRect;
    const Box A{a->minX, a->minY, a->maxX, a->maxY}, B{b->minX, b->minY, b->maxX, b->maxY};
    using Test = bool (*)(const Box&, const Box&);  // (later, earlier)
    static const Test tests[] = {
        [](const Box& l, const Box& e) { return l.xmin > e.CenterX() && l.ymin > e.CenterY(); },
        [](const Box& l, const Box& e) {
            return l.xmin > e.xmin && l.ymin > e.ymin && l.xmax > e.xmax && l.ymax > e.ymax;
        },
        [](const Box& l, const Box& e) { return l.CenterX() > e.CenterX() && l.CenterY() > e.CenterY(); },
        [](const Box& l, const Box& e) { return l.xmin > e.xmin && l.xmax > e.xmax; },
        [](const Box& l, const Box& e) { return l.ymin > e.ymin && l.ymax > e.ymax; },
        [](const Box& l, const Box& e) { return l.xmin > e.CenterX(); },
        [](const Box& l, const Box& e) { return l.ymin > e.CenterY(); },
        [](const Box& l, const Box& e) { return l.xmax > e.xmax; },
        [](const Box& l, const Box& e) { return l.xmin > e.xmin; },
        [](const Box& l, const Box& e) { return l.ymax > e.ymax; },
        [](const Box& l, const Box& e) { return l.ymin > e.ymin; },
    };
    // The tests run from strict to weak, and one decides only when it holds in a single direction.
    // For boxes 0 to 10 and 6 to 16 on both axes the first already does: 6 lies past the centre 5,
    // while 0 does not lie past 11, so A comes first.
    for (Test t : tests) {
        const bool bLater = t(B, A), aLater = t(A, B);
        if (bLater && !aLater)
            return -1;
        if (aLater && !bLater)
            return 1;
    }
    return 0;
}

int EngineUpdateCallback(int* ids, NPoint* centres, double* angles, int* flips, int* folds, int count,
                         double length)
{
    // The engine reports thousands of better markers a run; showing each one would take
    // most of its time. A few a second are shown, the last one when the run ends.
    EngineNestingState& s = EngineNesting();
    const unsigned now = Ticks();
    // The unsigned difference stays right when the tick counter wraps. RunEngineNesting sets
    // LastShownTick one interval back, so the first marker of a run is shown at once.
    if (count >= 0 && now - s.LastShownTick >= kShowEveryMs) {
        s.LastShownTick = now;
        length = RoundNestedLength(length);
        // The reported marker contains the fixed instances too, so the whole table is emptied and
        // refilled; passing false keeps the chains of the fixed slots.
        RemoveItemsFrom(0, false);
        ApplyEngineResult(ids, centres, angles, flips, folds, count, length, false, true);
    }
    // Messages are dispatched before the busy state is read, so a handler that sets it to 0
    // already changes the value this call returns.
    Pump();
    return Marker().NestingBusyState != 0 ? 1 : 0;
}

int EngineProgressCallback(int percent)
{
    EngineNestingState& s = EngineNesting();
    // A negative percent leaves the last progress as it is; the call still dispatches messages and
    // answers with the busy state.
    if (percent >= 0)
        s.NestingProgress = percent;
    const unsigned now = Ticks();
    if (now > s.LastProgressTick + 5000u) {
        s.LastProgressTick = now;
        NoteMarkerChanged(kMarkerStatusChanged);
    }
    Pump();
    return Marker().NestingBusyState != 0 ? 1 : 0;
}

void EngineTraceCallback(const char* /*line*/) {}

namespace {

// Whether the window's free area could hold what is left to nest, a ply's share of it.
bool OrderFitsWindowArea()
{
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    const int plies = std::max(1, m.FabricLayers);
    // Areas are taken without sign, and gaps between pieces do not count. A true result therefore
    // means only that the area suffices, not that a layout exists.
    double free = (w.x1 - w.x0) * (w.y1 - w.y0);
    for (int n = 0; n < m.Items.count; ++n) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(n)];
        if (it.piece != nullptr)
            free -= std::fabs(it.piece->area);
    }
    double order = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || IsComposite(p) || p->isBlock)
            continue;
        // The copies left are divided by the plies and rounded up: 7 copies on 3 plies need (7 +
        // 2) / 3 = 3 places. A piece placed more often than ordered counts as 0 instead of
        // lowering the sum.
        order +=
            static_cast<double>((std::max(0, GetRemainingCount(p)) + plies - 1) / plies) * std::fabs(p->area);
    }
    return order <= free;
}

// The pieces a strip longer than the defined length left past its end (the marker's own
// move lets them stand out by its tolerance): they stay off the marker.
void DropNewItemsPastWindowEnd(int first)
{
    MarkerState& m = Marker();
    // Running from the last index down, a removal cannot make the loop skip an item it has yet to
    // test. Items before first, which were there before the run, are never dropped.
    for (int n = m.Items.count - 1; n >= first; --n)
        if (m.Items.items[static_cast<std::size_t>(n)].maxX > m.NestingWindow.x1 + kTol)
            RemovePlacedItem(n, 1);
}

}  // namespace

// Replaces the marker's items with the engine's result, or leaves early with the busy state
// cleared when no component is on offer. The order of steps matters: components are added before a
// re-nest clears items, and fixed instances after it, so that they match what really stays.
void RunEngineNesting(int byBundles, int time, double stopEfficiency, bool startAtCutLine)
{
    MarkerState& m = Marker();
    EngineNestingState& s = EngineNesting();
    s.NestingProgress = 0;
    s.LastShownTick = Ticks() - kShowEveryMs;
    m.NestingBusyState = 2;
    s.SelectionLevel = s.SelectedPiecesRequested && GetSelectedPieceIndex() != -1 ? 1 : 0;
    // Any of these ties the world to this one run, so it is built anew even when the stale flag is
    // 0.
    const bool special =
        m.Items.count > 0 || s.CompositePass != 0 || byBundles || s.SelectionLevel || s.ReNestMode;
    bool single = false;
    if (s.NestingWorldStale || special) {
        s.NestingOrigin = {m.NestingWindow.x0, m.NestingWindow.y0};
        if (startAtCutLine && !s.ReNestMode && m.Items.count > 0) {
            const double used = GetMarkerUsedLength(1);
            const double line = BumpLines().NearestVerticalRight(used, true);
            // The run starts at the cut line only if at least 49.9 cm are left behind it. With the
            // window ending at 300, a line at 240 becomes the origin and the world is 60 long; a
            // line at 260 is ignored.
            if (m.NestingWindow.x1 - line >= 49.9)
                s.NestingOrigin.x = line;
        }
        NestingEngine().Init(m.NestingWindow.x1 - s.NestingOrigin.x, m.NestingWindow.y1 - s.NestingOrigin.y,
                             std::max(1, m.FabricLayers), NestingWorldMode());
        const int offered =
            s.ReNestMode ? AddReNestComponents(false) : AddNestingComponents(false, byBundles != 0);
        if (offered < 1) {
            s.NestingProgress = -1;
            m.NestingBusyState = 0;
            s.ReNestMode = 0;
            return;
        }
        single = offered == 1;
        if (!special)
            s.NestingWorldStale = 0;
    } else {
        NestingEngine().Reinit();
    }
    // If the selected items reach farthest right, only they are taken off and the rest stays as
    // fixed items; otherwise the whole marker is cleared. Selected up to 180 and others up to 150
    // removes the selected ones, 120 against 150 clears everything.
    if (s.ReNestMode) {
        double selected = 0.0, others = 0.0;
        for (int n = 0; n < m.Items.count; ++n) {
            const PlacedItem& it = m.Items.items[static_cast<std::size_t>(n)];
            double& reach = (it.flags & ItemSelected) ? selected : others;
            reach = std::max(reach, GetItemRight(n));
        }
        if (selected > others + kTol)
            RemoveSelectedItems();
        else
            ClearMarker(0);
    }
    // Taken after the clearing and before the run: items from this index on count as new for the
    // trimming and the overlap repair.
    const int first = m.Items.count;
    AddFixedInstances();
    NoteBoardChanged();
    s.ReNestMode = 0;
    NestingEngine().SetUpdateCB(EngineUpdateCallback);
    NestingEngine().SetProgressCB(EngineProgressCallback);
    NestingEngine().SetTraceCB(EngineTraceCallback);
    // A single offered component gets 2 seconds whatever was asked. Otherwise -30 means 30 seconds
    // and 2 means 120.
    const int seconds = single ? 2 : time < 0 ? -time : time * 60;
    // Bit 1 stands for nesting by bundles and bit 2 for one orientation within a bundle, so both
    // together give 3. The pass for composites with block pieces uses neither.
    const int bySets = s.CompositePass == 1 ? 0
                                            : (MarkerFile().UnifyOrientationInBundles ? 2 : 0) +
                                                  (MarkerFile().NestByBundles ? 1 : 0);

    // The result arrays of one run; the count starts at 0 so that no result keeps the marker.
    std::vector<int> ids(kMaxEngineResults), flips(kMaxEngineResults), folds(kMaxEngineResults);
    std::vector<NPoint> centres(kMaxEngineResults);
    std::vector<double> angles(kMaxEngineResults);
    int count = 0;
    double length = 0.0;
    // A marker of a defined length is nested as a strip is: the engine may lay the pieces
    // past the length and then shortens the strip with the rest of its time; what still
    // ends past the length stays off the marker. Filling the defined length as it is (a
    // world that never grows) leaves pieces off that a shorter layout holds, and ends the
    // run at once. Only an order the window's area cannot hold fills the length as it is.
    const bool extend = MarkerFile().UnlimitedLength != 0 || (s.CompositePass == 0 && OrderFitsWindowArea());
    // The marker's last shortening searches on several cores at once: a workstation's
    // cores left idle are length left on the fabric.
    NSetShrinkThreads(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4));
    NestingEngine().AutoNest(bySets, seconds, stopEfficiency, extend ? 1 : 0, &length, ids.data(),
                             centres.data(), angles.data(), flips.data(), folds.data(), &count);
    // The count comes from outside and bounds the reads of the arrays, so it is held within their
    // size.
    count = std::clamp(count, 0, kMaxEngineResults);
    if (count > 0) {
        length = RoundNestedLength(length);
        RemoveItemsFrom(0, false);
        ApplyEngineResult(ids.data(), centres.data(), angles.data(), flips.data(), folds.data(), count,
                          length, false, true);
        // With a defined length the window's end has not moved, so it still marks the limit.
        // Trimming comes before the repair, which then deals only with items that stay.
        if (extend && !MarkerFile().UnlimitedLength)
            DropNewItemsPastWindowEnd(first);
        RepairOverlapsAfterRun(first, true);
    }
    // A start at a cut line has moved the origin; it goes back to the window's corner only now,
    // since applying the result still needed it.
    s.NestingOrigin = {m.NestingWindow.x0, m.NestingWindow.y0};
    s.NestingProgress = -1;
    m.NestingBusyState = 0;
    // The sort reorders the whole table, fixed items included, so item indexes taken earlier no
    // longer name the same items afterwards.
    if (s.CompositePass != 1 && MarkerFile().UnifyOrientationInBundles && m.Items.count > 2) {
        // An insertion sort: the bundle order need not be transitive, and this stays in bounds.
        for (int i = 1; i < m.Items.count; ++i)
            for (int j = i;
                 j > 0 && CompareItemsForBundles(&m.Items.items[static_cast<std::size_t>(j)],
                                                 &m.Items.items[static_cast<std::size_t>(j - 1)]) < 0;
                 --j)
                std::swap(m.Items.items[static_cast<std::size_t>(j)],
                          m.Items.items[static_cast<std::size_t>(j - 1)]);
        UpdateItemBundleNumbers();
        NoteBoardChanged();
    }
    NoteMarkerChanged(kMarkerUsedLengthChanged);
}

}  // namespace laymor

namespace {
void ResetEngineNesting()
{
    // The default state has the world marked stale, so the first run after a reset builds a new
    // one instead of reusing a world from before it.
    laymor::EngineNesting() = laymor::EngineNestingState{};
    laymor::NestingEngine() = laymor::NestingEngineEntry{};
    ResetLaymorAlgoState();
}
}  // namespace
VELMORA_STATE_RESET(Document, ResetEngineNesting);

using laymor::EngineNestingHooks;
namespace {
EngineNestingHooks& EngineNestingSlots() { return laymor::NestingHooks(); }
}  // namespace
VELMORA_HOOK_TABLE(EngineNestingHooks, EngineNestingSlots, CountCompositeSets, PumpMessages, LinearUnit);
