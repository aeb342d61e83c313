/*
 * Closes up the placed items of a marker in small steps that a caller can repeat and interrupt.
 * StartCompactArrangement chooses the first phase, and StepCompactArrangement is then called until
 * it returns 0. The phases measure a search window, move it over the used length while settling
 * items or filling free areas, slide items rightwards, and finally slide them back in two passes.
 * The phase and the focus box live in OwnNesting(), the scan position and cursor in
 * CompactArrangement(). NestingBusyState also selects the sorting rule, so it is switched and
 * restored round many calls. CompactArea does similar work for one given box in a single call.
 */
#include "laymor/placement/CompactArrangement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/AreaQueries.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "laymor/placement/SelectionFitting.h"
#include "laymor/placement/Shooting.h"
#include "platform/StateReset.h"
#include "platform/keys.h"

namespace laymor {

CompactArrangementState& CompactArrangement()
{
    static CompactArrangementState state;
    return state;
}

VELMORA_STATE_STRUCT(Document, CompactArrangement);

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;

// The item for which the tested condition holds goes first.
int Sign(bool first) { return first ? -1 : 1; }

// Orders two boxes roughly from left to right, then from bottom to top; -1 puts L first. The first
// rule that decides wins, from clear separation down to single edges. L at x 0..4 goes before R at
// x 5..8 even if L lies higher. The comparisons are strict, so boxes that just touch fall through
// to the later rules.
int Geometric(const PlacedItem& L, const PlacedItem& R)
{
    const double lcx = (L.minX + L.maxX) / 2, lcy = (L.minY + L.maxY) / 2;
    const double rcx = (R.minX + R.maxX) / 2, rcy = (R.minY + R.maxY) / 2;
    if (L.maxX < R.minX)
        return -1;
    if (L.minX > R.maxX)
        return 1;
    if (L.maxY < R.minY)
        return -1;
    if (L.minY > R.maxY)
        return 1;
    if (lcx < R.minX && lcy < R.minY)
        return -1;
    if (rcx < L.minX && rcy < L.minY)
        return 1;
    if (L.minX < R.minX && L.maxX < R.maxX && L.minY < R.minY && L.maxY < R.maxY)
        return -1;
    if (L.minX > R.minX && L.maxX > R.maxX && L.minY > R.minY && L.maxY > R.maxY)
        return 1;
    // Sums of opposite edges are twice the centre, which is enough for comparing.
    const double lsx = L.minX + L.maxX, lsy = L.minY + L.maxY, rsx = R.minX + R.maxX, rsy = R.minY + R.maxY;
    if (lsx < rsx && lsy < rsy)
        return -1;
    if (lsx > rsx && lsy > rsy)
        return 1;
    if (L.minX < R.minX && L.maxX < R.maxX)
        return -1;
    if (L.minX > R.minX && L.maxX > R.maxX)
        return 1;
    if (L.minY < R.minY && L.maxY < R.maxY)
        return -1;
    if (L.minY > R.minY && L.maxY > R.maxY)
        return 1;
    if (lcx < R.minX)
        return -1;
    if (rcx < L.minX)
        return 1;
    if (lcy < R.minY)
        return -1;
    if (rcy < L.minY)
        return 1;
    // Last resort for boxes nested in one another: the first differing edge decides, in the order
    // right, left, top, bottom. The result is 0 only for identical boxes.
    for (double d : {L.maxX - R.maxX, L.minX - R.minX, L.maxY - R.maxY, L.minY - R.minY})
        if (d != 0.0)
            return d < 0 ? -1 : 1;
    return 0;
}

// Groups the items by their place relative to the focus box: left of it, right of it, below,
// above, and last those that reach into it. The groups to the right and above are sorted in
// reverse, so that in every outer group the items nearest the box tend to come last.
int ByFocus(const PlacedItem& L, const PlacedItem& R)
{
    const OwnNestingState& f = OwnNesting();
    const bool lLeft = L.maxX < f.StripX0, rLeft = R.maxX < f.StripX0;
    if (lLeft != rLeft)
        return Sign(lLeft);
    if (lLeft)
        return Geometric(L, R);
    const bool lRight = L.minX > f.StripX1, rRight = R.minX > f.StripX1;
    if (lRight != rRight)
        return Sign(lRight);
    if (lRight)
        return -Geometric(L, R);
    const bool lBelow = L.maxY < f.GapY0, rBelow = R.maxY < f.GapY0;
    if (lBelow != rBelow)
        return Sign(lBelow);
    if (lBelow)
        return Geometric(L, R);
    const bool lAbove = L.minY > f.GapY1, rAbove = R.minY > f.GapY1;
    if (lAbove != rAbove)
        return Sign(lAbove);
    if (lAbove)
        return -Geometric(L, R);
    const double fx = (f.StripX0 + f.StripX1) / 2, fy = (f.GapY0 + f.GapY1) / 2;
    const double dl = std::hypot((L.minX + L.maxX) / 2 - fx, (L.minY + L.maxY) / 2 - fy);
    const double dr = std::hypot((R.minX + R.maxX) / 2 - fx, (R.minY + R.maxY) / 2 - fy);
    // Within the box the item farther from its centre goes first: distances of 5 and 2 give -1.
    return dl < dr ? 1 : -1;
}

// A merge sort of the live table (the orders are not strict weak orders).
void SortTable(int (*compare)(const PlacedItem&, const PlacedItem&))
{
    PlacedItemTable& t = Marker().Items;
    // Sorting moves whole items within the table, so an index taken before the sort may name
    // another item afterwards.
    std::vector<PlacedItem> items(t.items.begin(), t.items.begin() + t.count), scratch(items.size());
    for (std::size_t width = 1; width < items.size(); width *= 2) {
        for (std::size_t lo = 0; lo < items.size(); lo += 2 * width) {
            // The bounds are cut at the end of the table. With five items and a width of 2, the
            // last run starts at 4, has mid and hi at 5, and is simply copied.
            const std::size_t mid = std::min(lo + width, items.size()),
                              hi = std::min(lo + 2 * width, items.size());
            std::size_t a = lo, b = mid, o = lo;
            // The right-hand item goes first only if it compares as smaller, so a result of 0
            // keeps the existing order. The bounds are tested before each comparison, so
            // contradictory answers can give an odd order but never an index out of range.
            while (a < mid && b < hi)
                scratch[o++] = compare(items[b], items[a]) < 0 ? items[b++] : items[a++];
            while (a < mid)
                scratch[o++] = items[a++];
            while (b < hi)
                scratch[o++] = items[b++];
        }
        std::swap(items, scratch);
    }
    std::copy(items.begin(), items.end(), t.items.begin());
}

void DeselectAll()
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        ItemAt(i)->flags &= ~ItemSelected;
}

// Relies on the stored indices of the extreme points matching the outline. A missing piece or one
// without points counts as 0.
double Extent(const PieceRecord* p, bool alongX)
{
    if (p == nullptr || p->pointCount < 1)
        return 0.0;
    const auto& pts = p->points;
    return alongX
               ? pts[static_cast<std::size_t>(p->maxXIndex)].x - pts[static_cast<std::size_t>(p->minXIndex)].x
               : pts[static_cast<std::size_t>(p->maxYIndex)].y -
                     pts[static_cast<std::size_t>(p->minYIndex)].y;
}

// Derives the search window from the pieces still to be considered: the smallest length and height
// in class 0, at most the whole nesting window. The other classes supply the extra margin for the
// focus box. Returns false if the window has no usable size, and the run then ends.
bool MeasureCompactWindows()
{
    MarkerState& m = Marker();
    CompactArrangementState& s = CompactArrangement();
    const NestingWindowValues& w = m.NestingWindow;
    const double W = w.x1 - w.x0, H = w.y1 - w.y0;
    s.windowLength = W;
    s.windowHeight = H;
    s.extraLength = s.extraHeight = H / 10;
    // a0 becomes the smallest box area among classes up to 1, a2 the largest among the higher
    // ones.
    double a0 = W * H, a2 = 0.0;
    BuildNestingOrder(0, 0);
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || p->pointCount < 3 || IsPieceExcludedFromNesting(p, 0, 1, 1, 1))
            continue;
        const double l = Extent(p, true), h = Extent(p, false);
        if (p->nestClass == 0) {
            s.windowLength = std::min(s.windowLength, l);
            s.windowHeight = std::min(s.windowHeight, h);
        } else {
            s.extraLength = std::max(s.extraLength, l);
            s.extraHeight = std::max(s.extraHeight, h);
        }
        if (p->nestClass <= 1)
            a0 = std::min(a0, l * h);
        else
            a2 = std::max(a2, l * h);
    }
    // Shrinks the height so that a whole number of windows fills the nesting height: 100 with
    // windows of 30 gives 4 rows of 25. The small subtraction keeps an exact quotient from being
    // rounded up to one row more.
    if (s.windowHeight > kTol)
        s.windowHeight = H / std::ceil(H / s.windowHeight - 1e-9);
    // The larger classes' area is used only if it does not exceed a0 or a0 is practically 0: 50
    // and 30 give 30, while 50 and 80 give 50.
    s.freeAreaThreshold = (a2 >= kTol && (a0 < kTol || a2 <= a0)) ? a2 : a0;
    const double windowArea = s.windowLength * s.windowHeight;
    // Keeps the threshold between a fifth and a half of the window: for 40 by 25 that is 200 to
    // 500.
    s.freeAreaThreshold = std::clamp(s.freeAreaThreshold, 0.2 * windowArea, 0.5 * windowArea);
    // From here on the extras hold just the excess over the window: a piece of 60 against a window
    // of 40 leaves 20.
    s.extraLength = std::max(0.0, s.extraLength - s.windowLength);
    s.extraHeight = std::max(0.0, s.extraHeight - s.windowHeight);
    if (s.windowLength < kTol || s.windowHeight < kTol)
        return false;
    s.scanX = w.x0;
    s.scanY = w.y0;
    return true;
}

// Sets the box that ByFocus and the settling work with: the window, widened to the left by the
// extra length and by half the extra height above and below. At a border the box is shifted and
// not cut, so it keeps its size. With the window's left end at 0, a scan position of 10, a length
// of 40 and an extra of 20, it covers 0..60.
void SetFocusBox()
{
    const CompactArrangementState& s = CompactArrangement();
    const NestingWindowValues& w = Marker().NestingWindow;
    OwnNestingState& f = OwnNesting();
    if (s.scanX - s.extraLength < w.x0) {
        f.StripX0 = w.x0;
        f.StripX1 = w.x0 + s.windowLength + s.extraLength;
    } else {
        f.StripX0 = s.scanX - s.extraLength;
        f.StripX1 = s.scanX + s.windowLength;
    }
    f.GapY0 = s.scanY - s.extraHeight / 2;
    f.GapY1 = s.scanY + s.windowHeight + s.extraHeight / 2;
    if (f.GapY1 > w.y1) {
        f.GapY1 = w.y1;
        f.GapY0 = w.y1 - s.windowHeight - s.extraHeight;
    } else if (f.GapY0 < w.y0) {
        f.GapY0 = w.y0;
        f.GapY1 = w.y0 + s.windowHeight + s.extraHeight;
    }
}

// Sorts by position with the focus box rule: the busy state is negated meanwhile.
void SortByFocus()
{
    MarkerState& m = Marker();
    const int busy = m.NestingBusyState;
    // A negative value matches neither 3 nor 4 in CompareItemsByPosition, which therefore falls
    // through to ByFocus. An idle state of 0 becomes -4.
    m.NestingBusyState = -std::abs(busy == 0 ? 4 : busy);
    SortItemsByPosition();
    m.NestingBusyState = busy;
}

// Returns 0 if the free area in the window is below the threshold, which sends the stepper to the
// filling phase. Otherwise it settles the items in the focus box, if slides are on, and returns 1.
int CompactWindow()
{
    MarkerState& m = Marker();
    CompactArrangementState& s = CompactArrangement();
    // The focus box follows the window in either case, so that the filler of a window
    // with little room searches this window and not the last one worked by shots.
    SetFocusBox();
    if (GetFreeAreaInRect(s.scanX, s.scanY, s.scanX + s.windowLength, s.scanY + s.windowHeight) <
        s.freeAreaThreshold)
        return 0;
    const OwnNestingState& f = OwnNesting();
    if (s.slidesOn) {
        SortByFocus();
        // The value -1 is not above 0, so SettleItemsInBox reports no change itself.
        SettleItemsInBox(s.usedLength, f.StripX0, f.GapY0, f.StripX1, f.GapY1, s.redraw ? -1 : 0);
    }
    const int busy = m.NestingBusyState;
    // State 4 sorts different pieces by box area, the largest first.
    m.NestingBusyState = 4;
    SortItemsByPosition();
    m.NestingBusyState = busy;
    return 1;
}

void RepaintMove(const BoardRect& before, int index)
{
    NoteBoardChanged(before);
    NoteBoardChanged(ItemAt(index)->boardRect);
}

// Slides one item unless it has no piece, lies outside, is a block or sits in another item's hole;
// those stay put and give 0.
int SlideNextItem(int index, int rightwards)
{
    MarkerState& m = Marker();
    CompactArrangementState& s = CompactArrangement();
    const PlacedItem* item = ItemAt(index);
    if (item == nullptr || item->piece == nullptr || GetItemOutsideSide(index) != 0 ||
        (item->flags & ItemIsBlock) || FindEnclosingHoleItem(index) >= 0)
        return 0;
    const double keptX1 = m.NestingWindow.x1;
    // The window's right end is pulled in to the used length during the slide, so that the item
    // has no room beyond it. The old end must be put back before returning.
    m.NestingWindow.x1 = s.usedLength;
    // A copy, because the slide changes the item's rectangle and the old place has to be repainted
    // too.
    const BoardRect before = item->boardRect;
    const int busy = m.NestingBusyState;
    m.NestingBusyState = 4;
    const int moved = SlideItemToCompact(index, rightwards, 1);
    m.NestingBusyState = busy;
    m.NestingWindow.x1 = keptX1;
    if (s.redraw && moved)
        RepaintMove(before, index);
    return moved;
}

}  // namespace

// State 3 means plain position. State 4 puts the larger box of two different pieces first, so 5 by
// 3 goes before 6 by 2; copies of one piece, and all other states, use the focus box.
int CompareItemsByPosition(const PlacedItem& left, const PlacedItem& right)
{
    const int busy = Marker().NestingBusyState;
    if (busy == 3)
        return Geometric(left, right);
    if (busy == 4 && left.piece != right.piece) {
        const double al = (left.maxX - left.minX) * (left.maxY - left.minY);
        const double ar = (right.maxX - right.minX) * (right.maxY - right.minY);
        return ar > al ? 1 : -1;
    }
    return ByFocus(left, right);
}

// Different pieces compare as equal, so this is no order for a mixed table;
// SortItemsByPieceAndBundle applies it within one piece only.
int CompareItemsByPieceAndBundle(const PlacedItem& left, const PlacedItem& right)
{
    if (left.piece != right.piece)
        return 0;
    return left.bundle < right.bundle ? -1 : (left.bundle > right.bundle ? 1 : 0);
}

void SortItemsByPosition() { SortTable(CompareItemsByPosition); }

// Sorts the copies of each piece by bundle but leaves every piece the table places it already
// holds. Piece A with bundle 3, piece B, then A with bundle 1 becomes A 1, B, A 3.
void SortItemsByPieceAndBundle()
{
    PlacedItemTable& t = Marker().Items;
    std::vector<bool> done(static_cast<std::size_t>(t.count), false);
    for (int i = 0; i < t.count; ++i) {
        if (done[static_cast<std::size_t>(i)])
            continue;
        const PieceRecord* piece = t.items[static_cast<std::size_t>(i)].piece;
        std::vector<int> places;
        std::vector<PlacedItem> copies;
        for (int j = i; j < t.count; ++j) {
            if (t.items[static_cast<std::size_t>(j)].piece == piece) {
                places.push_back(j);
                copies.push_back(t.items[static_cast<std::size_t>(j)]);
                done[static_cast<std::size_t>(j)] = true;
            }
        }
        // Stable, so copies of the same bundle keep their order.
        std::stable_sort(copies.begin(), copies.end(), [](const PlacedItem& a, const PlacedItem& b) {
            return CompareItemsByPieceAndBundle(a, b) < 0;
        });
        for (std::size_t k = 0; k < places.size(); ++k)
            t.items[static_cast<std::size_t>(places[k])] = copies[k];
    }
}

void StartCompactArrangement(int slidesOn, int redraw)
{
    MarkerState& m = Marker();
    CompactArrangementState& s = CompactArrangement();
    const NestingWindowValues& w = m.NestingWindow;
    // Fixed here for the whole run: it limits both the scan and the slides.
    s.usedLength = std::min(GetItemsMaxRight(0), w.x1);
    if (s.usedLength - w.x0 < kTol) {
        // With nothing on the marker the state stays idle, and the next step finishes at once.
        m.NestingBusyState = 0;
        return;
    }
    m.NestingBusyState = 3;
    s.slidesOn = slidesOn;
    s.redraw = redraw;
    const int method = MarkerFile().NestingMethod;
    // The two quick methods skip the window phases and begin with the slides: phase 4 with slides
    // on, otherwise phase 5.
    s.windowPhaseOn = method == NestStandardQuick || method == NestExternalQuick ? 0 : 1;
    OwnNesting().NestingPhase = s.windowPhaseOn ? 1 : (slidesOn ? 4 : 5);
    // Phases 4 and 5 count up before they use the cursor, so -1 makes them begin at item 0.
    s.cursor = -1;
    s.fillRestart = 0;
    s.scanX = w.x0;
    s.scanY = w.y0;
}

// Ends a run, whether complete or stopped early. The table is still in a working order at this
// point, so the copies are sorted by bundle before the bundle numbers and the nesting order are
// renewed. The pieces are unlocked in any case.
void FinishCompactArrangement()
{
    MarkerState& m = Marker();
    const CompactArrangementState& s = CompactArrangement();
    m.NestingBusyState = 0;
    OwnNesting().NestingPhase = 0;
    SortItemsByPieceAndBundle();
    UpdateItemBundleNumbers();
    BuildNestingOrder(1, 0);
    if (s.redraw) {
        NoteMarkerChanged(kMarkerStatusChanged);
        NoteMarkerChanged(kMarkerUsedLengthChanged);
    }
    UnlockAllPieces();
}

// Does one small piece of work and returns 1 while more remains. Setting NestingBusyState to 0
// between two calls stops the run: the next call tidies up and returns 0.
int StepCompactArrangement()
{
    MarkerState& m = Marker();
    CompactArrangementState& s = CompactArrangement();
    OwnNestingState& own = OwnNesting();
    if (m.NestingBusyState == 0) {
        FinishCompactArrangement();
        return 0;
    }
    const NestingWindowValues& w = m.NestingWindow;
    bool moved = false;
    switch (own.NestingPhase) {
    case 1:
        if (!MeasureCompactWindows()) {
            FinishCompactArrangement();
            return 0;
        }
        own.NestingPhase = 2;
        return 1;
    case 2:
        // The scan goes up a column in half windows and then half a window to the right. With a
        // height of 100 and windows of 25 the last row starts at 75, because 87.5 lies beyond the
        // limit of 77.5.
        if (s.scanY > w.y1 - 0.9 * s.windowHeight) {
            s.scanX += s.windowLength / 2;
            s.scanY = w.y0;
        }
        // For a used length of 200 and windows of 40 the limit is 148, so the last column starts
        // at 140.
        if (s.scanX > s.usedLength - 1.3 * s.windowLength) {
            s.scanX = w.x0;
            s.scanY = w.y0;
            s.cursor = -1;
            own.NestingPhase = s.slidesOn ? 4 : 5;
            return 1;
        }
        m.NestingBusyState = 4;
        if (CompactWindow()) {
            s.scanY += s.windowHeight / 2;
        } else {
            // Tells the first call of the filler to start its search afresh; later calls in the
            // same window continue it.
            s.fillRestart = 1;
            own.NestingPhase = 3;
        }
        m.NestingBusyState = 3;
        return 1;
    case 3: {
        int cursor = -1;
        m.NestingBusyState = 4;
        // One call per step, so the caller regains control between moves. The phase stays at 3
        // until the filler has nothing more to do.
        const int more = FillFreeAreas(s.fillRestart, &cursor, s.redraw ? -8 : -5, 0);
        m.NestingBusyState = 3;
        if (more) {
            s.fillRestart = 0;
            moved = cursor >= 0;
        } else {
            // A filled window is left behind by one and a half heights, whereas a settled one
            // moves on by half.
            s.scanY += 1.5 * s.windowHeight;
            own.NestingPhase = 2;
        }
        break;
    }
    case 4:
        if (++s.cursor >= m.Items.count) {
            s.cursor = -1;
            own.NestingPhase = 5;
            return 1;
        }
        // Sorted once per pass, as sorting again midway would shift the items under the cursor.
        if (s.cursor == 0)
            SortItemsByPosition();
        // Runs through the table from its end: with five items, cursor 0 takes index 4. The sort
        // by position puts the rightmost items there, so they move first and make room for their
        // neighbours.
        moved = SlideNextItem(m.Items.count - 1 - s.cursor, 1) != 0;
        break;
    case 5:
        if (++s.cursor >= 2 * m.Items.count) {
            FinishCompactArrangement();
            return 0;
        }
        // Each of the two passes starts with a new sort, since the first one has moved items. With
        // five items this happens at cursor 0 and 5.
        if (s.cursor % std::max(1, m.Items.count) == 0)
            SortItemsByPosition();
        moved = SlideNextItem(s.cursor % m.Items.count, 0) != 0;
        break;
    default: FinishCompactArrangement(); return 0;
    }
    if (moved && s.redraw)
        NoteMarkerChanged(kMarkerStatusChanged);
    return 1;
}

// Splits 100 percent between the window phases (a), the slides rightwards (b) and the two passes
// back (c each). With both options on this gives 40, 20 and twice 20; without windows 0, 30 and
// twice 35. Item 5 of 10 in phase 4 then stands at 40 + 20 * 5 / 10 = 50.
int GetCompactArrangementProgress()
{
    const MarkerState& m = Marker();
    const CompactArrangementState& s = CompactArrangement();
    const int a = s.windowPhaseOn ? (s.slidesOn ? 40 : 50) : 0;
    const int b = s.slidesOn ? (s.windowPhaseOn ? 20 : 30) : 0;
    const int c = (100 - a - b) / 2;
    const int count = std::max(1, m.Items.count);
    const double x0 = m.NestingWindow.x0;
    switch (OwnNesting().NestingPhase) {
    case 2:
    case 3: return s.usedLength - x0 > kTol ? static_cast<int>(a * (s.scanX - x0) / (s.usedLength - x0)) : 0;
    case 4: return a + b * s.cursor / count;
    case 5: return a + b + c * s.cursor / count;
    default: return 0;
    }
}

// Tries two shots at mirrored angles from the same starting place and keeps the better result.
// Returns 1 if the item moved or its overlap flag changed, else 0. Any earlier selection is lost,
// and the item itself ends up deselected.
int SlideItemToCompact(int index, int rightwards, int force)
{
    MarkerState& m = Marker();
    PlacedItem* item = ItemAt(index);
    if (item == nullptr || item->piece == nullptr)
        return 0;
    // The shots move whatever is selected, so this item must be the only one.
    DeselectAll();
    item->flags |= ItemSelected;
    const int overlapBefore = item->flags & ItemOverlaps;
    const double w = item->maxX - item->minX, h = item->maxY - item->minY;
    // The window reaches one item size beyond the item on every side: 10..14 by 5..8 gives 6..18
    // by 2..11.
    ShootIntoWindow(0.0, 0.0, item->minX - w, item->minY - h, item->maxX + w, item->maxY + h, 1);
    item = ItemAt(index);
    int result = (item->flags & ItemOverlaps) != overlapBefore ? 1 : 0;
    // Without force an item that overlaps is left where it is.
    if (!force && (item->flags & ItemOverlaps)) {
        item->flags &= ~ItemSelected;
        return result;
    }
    // 36 degrees when going right, otherwise 135, or 162 for the last item in the table.
    const double S = rightwards ? 0.2 * kPi : (index == m.Items.count - 1 ? 0.9 * kPi : 0.75 * kPi);
    const PlacedItem start = *item;
    struct Pair {
        double distance = -1.0;
        double score = -1.0;
        PlacedItem state;
    };
    auto shootPair = [&](double first, double second) {
        Pair p;
        double sc = -1.0;
        double d = ShootSelectedItemsRotating(first, 0, rightwards, rightwards ? -1 : 0, 0, 0, &sc, 1, 1);
        p.score = sc;
        // Going back, a second shot at the opposite angle follows from where the first one ended,
        // and the distances add up. A distance clearly below 0 means the shot gave no result and
        // is not counted.
        if (!rightwards && d >= -kTol) {
            double sc2 = -1.0;
            const double d2 = ShootSelectedItemsRotating(second, 0, 0, 0, 0, 0, &sc2, 1, 1);
            if (d2 >= -kTol) {
                d += d2;
                p.score = sc2;
            }
        }
        p.distance = d;
        // The end state is saved before the item is put back, so that the second pair starts from
        // the same place as the first.
        p.state = *ItemAt(index);
        *ItemAt(index) = start;
        UpdateItemBounds(index, 0);
        return p;
    };
    const Pair a = shootPair(S, -S);
    const Pair b = shootPair(-S, S);
    // Neither pair got anywhere, and the item already stands at its start again.
    if (!(a.distance > kTol) && !(b.distance > kTol)) {
        ItemAt(index)->flags &= ~ItemSelected;
        return result;
    }
    result = 1;
    const Pair* kept;
    if (rightwards) {
        kept = a.distance > b.distance ? &a : &b;
    } else if (a.distance < kTol) {
        kept = &b;
    } else if (b.distance < kTol) {
        kept = &a;
    } else {
        // Both pairs moved the item, so the one that ended further left wins, first by clear
        // separation of the boxes and then by their centres. A at 10..14 and B at 3..8 keeps B.
        // The score decides only if the boxes are too close to tell.
        const PlacedItem& A = a.state;
        const PlacedItem& B = b.state;
        const double acx = (A.minX + A.maxX) / 2, bcx = (B.minX + B.maxX) / 2;
        if (B.maxX < A.minX)
            kept = &b;
        else if (B.minX > A.maxX)
            kept = &a;
        else if (bcx < A.minX)
            kept = &b;
        else if (bcx > A.maxX)
            kept = &a;
        else if (acx > B.maxX)
            kept = &b;
        else if (acx < B.minX)
            kept = &a;
        else
            kept = a.score > b.score ? &a : &b;
    }
    *ItemAt(index) = kept->state;
    UpdateItemBounds(index, 0);
    // A slide to the right is taken back by half: a right edge that went from 10 to 18 ends at 14.
    if (rightwards)
        MoveItem(index, (start.maxX - ItemAt(index)->maxX) / 2, (start.maxY - ItemAt(index)->maxY) / 2);
    ItemAt(index)->flags &= ~ItemSelected;
    return result;
}

// Works on the items that touch the box, leaving out blocks, items lying outside and those in
// another item's hole. Returns the sum of the results of the single shots.
int SettleItemsInBox(double lengthLimit, double x0, double y0, double x1, double y1, int redraw)
{
    MarkerState& m = Marker();
    int moved = 0;
    // Asked once, so that the search for an enclosing hole is skipped when there are no holes.
    const bool holes = AnyHoleItem();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (item.piece == nullptr || GetItemOutsideSide(i) != 0 || (item.flags & ItemIsBlock))
            continue;
        if (GetItemRight(i) < x0 || GetItemLeft(i) > x1 || GetItemTop(i) < y0 || GetItemBottom(i) > y1)
            continue;
        if (holes && FindEnclosingHoleItem(i) >= 0)
            continue;
        moved += SettleItemByShots(i, lengthLimit, 0, 0, x0, y0, x1, y1, redraw > 0 ? 1 : 0);
    }
    if (redraw > 0)
        NoteMarkerChanged(kMarkerStatusChanged);
    return moved;
}

// Settles and fills one box until the filler finds nothing more, Escape is pressed or
// NestingBusyState becomes 0. The state must be nonzero on entry, or the loop ends after its first
// step. Returns the number of successful fills.
int CompactArea(double x0, double y0, double x1, double y1, int settle, int redraw)
{
    MarkerState& m = Marker();
    // Read before DeselectAll clears the selection it depends on.
    const int several = GetSelectedPieceIndex() == -2 ? 1 : 0;
    platform::EscapeKeyPressed();
    LockAllPieces();
    OwnNestingState& f = OwnNesting();
    f.StripX0 = x0;
    f.StripX1 = x1;
    f.GapY0 = y0;
    f.GapY1 = y1;
    DeselectAll();
    SortByFocus();
    if (settle)
        SettleItemsInBox(GetItemsMaxRight(0), x0, y0, x1, y1, redraw);
    BuildNestingOrder(0, 0);
    if (!several)
        SortItemsByPosition();
    int steps = 0;
    // The flag is 1 for the first call alone, which starts the search; the later calls go on from
    // there.
    for (int first = 1;; first = 0) {
        int cursor = -1;
        const int more = FillFreeAreas(first, &cursor, redraw ? -3 : 0, several);
        if (redraw) {
            NoteMarkerChanged(kMarkerStatusChanged);
            NoteBoardChanged();
        }
        if (!more)
            break;
        ++steps;
        if (platform::EscapeKeyPressed() || m.NestingBusyState == 0)
            break;
    }
    return steps;
}

// Takes the corners in any order and refuses with 0 while another run is busy.
int CompactAreaCommand(double x0, double y0, double x1, double y1)
{
    MarkerState& m = Marker();
    if (m.NestingBusyState != 0)
        return 0;
    m.NestingBusyState = 4;
    // CompactArea locks the pieces too, so the earlier lock state has to be noted here to be
    // restored at the end.
    const int wasLocked = LockAllPieces();
    const int steps =
        CompactArea(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), 1, 1);
    BuildNestingOrder(1, 0);
    m.MarkerModified = 1;
    m.NestingBusyState = 0;
    NoteMarkerChanged(kMarkerUsedLengthChanged);
    if (!wasLocked)
        UnlockAllPieces();
    return steps;
}

}  // namespace laymor
