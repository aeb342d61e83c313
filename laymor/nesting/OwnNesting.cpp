/*
 * Prepares and steers the program's own nesting, which fills the marker in strips along x and
 * looks for a free gap across y within the current strip. StartOwnNesting resets the shared
 * OwnNestingState or, when it continues a marker, rebuilds the strip, gap and column from the
 * placed items; then it estimates the area still to place, builds the piece order and opens a
 * bundle. The gap and area methods read the strip and gap fields of that state, so these must be
 * set first. Asking for a piece's bundle number also rewrites the flip and turn preferences in it,
 * which matters to whoever reads them later.
 */
#include "laymor/nesting/OwnNesting.h"

#include <algorithm>
#include <cmath>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "laymor/nesting/EngineNesting.h"
#include "platform/StateReset.h"
#include "platform/profile.h"

namespace laymor {

namespace {
constexpr double kPi = 3.14159265358979323846;
// The board scroll codes: the thumb let go at a position, and home.
constexpr int kScrollToPosition = 4;
constexpr int kScrollHome = 6;
}  // namespace

// One state serves the whole program and is made at the first call. Callers get a reference, so
// what one method changes is seen at once by the others holding it.
OwnNestingState& OwnNesting()
{
    static OwnNestingState state;
    return state;
}

VELMORA_STATE_STRUCT(Document, OwnNesting);

// The used length kept inside the window. A rest at the right end narrower than the piece gap
// counts as full: with x1 = 3000 and a gap of 5, a used length of 2996 becomes 3000, while 2994
// stays.
double ClampedUsedLength(int fromItem)
{
    const MarkerState& m = Marker();
    const double used = GetItemsMaxRight(fromItem);
    if (used < m.NestingWindow.x0)
        return m.NestingWindow.x0;
    if (used > m.NestingWindow.x1 - m.PieceGap)
        return m.NestingWindow.x1;
    return used;
}

// The strip and its gap, widened by a fifth of their size on each side and cut at the window. A
// strip from 1000 to 1500 is searched from 900 to 1600, if the window reaches that far.
void GetStripSearchArea(double* x0, double* y0, double* x1, double* y1)
{
    const OwnNestingState& s = OwnNesting();
    const NestingWindowValues& w = Marker().NestingWindow;
    const double dx = 0.2 * (s.StripX1 - s.StripX0), dy = 0.2 * (s.GapY1 - s.GapY0);
    *x0 = std::max(w.x0, s.StripX0 - dx);
    *x1 = std::min(w.x1, s.StripX1 + dx);
    *y0 = std::max(w.y0, s.GapY0 - dy);
    *y1 = std::min(w.y1, s.GapY1 + dy);
}

// Reads the extreme points through their stored indices, so these must match the current points. A
// null piece or one without points measures 0, and the methods built on this inherit that.
double PieceW(const PieceRecord* p)
{
    if (p == nullptr || p->pointCount < 1)
        return 0.0;
    return p->points[static_cast<std::size_t>(p->maxXIndex)].x -
           p->points[static_cast<std::size_t>(p->minXIndex)].x;
}

double PieceH(const PieceRecord* p)
{
    if (p == nullptr || p->pointCount < 1)
        return 0.0;
    return p->points[static_cast<std::size_t>(p->maxYIndex)].y -
           p->points[static_cast<std::size_t>(p->minYIndex)].y;
}

// The area inside the outline, holes not deducted. With holes it is summed anew over the outline
// points, and the absolute value makes the direction of the outline irrelevant: a rectangle of 100
// by 50 sums to 10000 and gives 5000.
double PieceOuterArea(const PieceRecord* p)
{
    if (p == nullptr)
        return 0.0;
    if (p->holeCount <= 0)
        return std::fabs(p->area);
    double sum = 0.0;
    for (int i = 0, n = p->pointCount; i < n; ++i) {
        const InterfacePoint& a = p->points[static_cast<std::size_t>(i)];
        const InterfacePoint& b = p->points[static_cast<std::size_t>((i + 1) % n)];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2;
}

namespace {
bool Turnable(const PieceRecord* p) { return p->rotationAllowance >= 3; }
}  // namespace

// This and the next three give the bounds a piece can take up in x and y. A turnable piece may lie
// either way, so both its minima are the shorter side and both its maxima the longer; any other
// piece keeps its own width and height. A piece of 300 by 120 has a minimum length of 120 when
// turnable, else 300.
double GetPieceMinLength(const PieceRecord* p)
{
    return p != nullptr && Turnable(p) ? std::min(PieceW(p), PieceH(p)) : PieceW(p);
}
double GetPieceMinHeight(const PieceRecord* p)
{
    return p != nullptr && Turnable(p) ? std::min(PieceW(p), PieceH(p)) : PieceH(p);
}
double GetPieceMaxLength(const PieceRecord* p)
{
    return p != nullptr && Turnable(p) ? std::max(PieceW(p), PieceH(p)) : PieceW(p);
}
double GetPieceMaxHeight(const PieceRecord* p)
{
    return p != nullptr && Turnable(p) ? std::max(PieceW(p), PieceH(p)) : PieceH(p);
}

namespace {

bool InsideWindow(int i) { return GetItemOutsideSide(i) == 0; }

// The order of the tests matters: the null test protects those after it, and the costlier
// IsPieceNestable is asked last.
bool SingleNestable(int i)
{
    const PieceRecord* p = PieceAt(i);
    return p != nullptr && !IsComposite(p) && !p->isBlock && IsPieceNestable(i);
}

}  // namespace

// The highest top among the items inside the window that reach x or lie right of it and start at
// or below y. An item that crosses y counts too, so the result can lie above y: for y = 600 an
// item from 500 to 900 gives 900, which tells FindStripGap that this height is taken.
double FindGapBottom(double x, double y)
{
    const MarkerState& m = Marker();
    double best = m.NestingWindow.y0;
    bool any = false;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!InsideWindow(i) || GetItemRight(i) < x || GetItemBottom(i) > y)
            continue;
        const double top = GetItemTop(i);
        // The first item found replaces the window edge even when its top is lower; from then on
        // only a higher top does.
        if (!any || top > best)
            best = top;
        any = true;
    }
    return any ? best : m.NestingWindow.y0;
}

// The mirror of FindGapBottom: the lowest bottom among items ending at or above y. Here an item
// that crosses y can give a result below y.
double FindGapTop(double x, double y)
{
    const MarkerState& m = Marker();
    double best = m.NestingWindow.y1;
    bool any = false;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!InsideWindow(i) || GetItemRight(i) < x || GetItemTop(i) < y)
            continue;
        const double bottom = GetItemBottom(i);
        if (!any || bottom < best)
            best = bottom;
        any = true;
    }
    return any ? best : m.NestingWindow.y1;
}

void FindStripGap()
{
    OwnNestingState& s = OwnNesting();
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    // The gap is measured two fifths into the strip, at 1200 for a strip from 1000 to 1500.
    const double x = 0.6 * s.StripX0 + 0.4 * s.StripX1;
    // Strategy 0 looks down from the upper edge only. The others try a quarter, half, three
    // quarters and the full width, 400, 800, 1200 and 1600 on a width of 1600, and stop at the
    // first height with more than the piece gap free beneath it. If none has, the values of the
    // last try stay.
    for (int i = s.ColumnStrategy == 0 ? 4 : 1; i <= 4; ++i) {
        const double y = ((4 - i) * w.y0 + i * w.y1) / 4;
        s.GapY0 = FindGapBottom(x, y);
        if (y - s.GapY0 > m.PieceGap)
            break;
    }
    s.GapY1 = FindGapTop(x, s.GapY0 + m.PieceGap);
    // Strategy 0 found no room above the items, so it looks at the lower edge instead: up to the
    // lowest item, then down from there.
    if (s.ColumnStrategy == 0 && s.GapY1 - s.GapY0 < m.PieceGap) {
        s.GapY1 = FindGapTop(x, w.y0);
        s.GapY0 = FindGapBottom(x, s.GapY1 - m.PieceGap);
    }
    // Crossed limits are drawn together at their middle, so the gap has height 0 and the areas
    // computed from it do not turn negative.
    if (s.GapY1 < s.GapY0)
        s.GapY0 = s.GapY1 = (s.GapY0 + s.GapY1) / 2;
}

// Compares the outer area of the pieces still to place with the strip's free gap and with one more
// column. It needs the strip and gap set before it. SmallestPieceHeight stays 0 when no piece of
// class 0 or 1 is left.
void EstimateRemainingArea()
{
    OwnNestingState& s = OwnNesting();
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    const int plies = std::max(1, m.FabricLayers);
    double total = 0.0;
    s.SmallestPieceHeight = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        if (!SingleNestable(i))
            continue;
        const PieceRecord* p = PieceAt(i);
        // Copies are rounded up to whole layers of fabric: 5 copies left on 2 layers take 3
        // places.
        total += static_cast<double>((GetRemainingCount(p) + plies - 1) / plies) * PieceOuterArea(p);
        const double h = GetPieceMinHeight(p);
        if (p->nestClass < 2 && h > 0.0 && (s.SmallestPieceHeight <= 0.0 || h < s.SmallestPieceHeight))
            s.SmallestPieceHeight = h;
    }
    const double strip = (s.StripX1 - s.StripX0) * (s.GapY1 - s.GapY0);
    // A tenth more than the gap's area still counts as fitting: a strip of 500 by 1600 holds
    // 800000, and a rest of 850000 passes because it is under 880000. The next column is asked
    // about only when this fails, so the two flags are not set together.
    s.RestFitsStrip = total < 1.1 * strip ? 1 : 0;
    s.RestFitsNextColumn =
        !s.RestFitsStrip &&
                total < (w.y1 - w.y0) * std::min(w.x1 - s.StripX1, s.StripX1 - s.StripX0) + 1.1 * strip
            ? 1
            : 0;
}

// Returns 1 only when it scrolled; 0 when the display hooks are not set, x is already in view, or
// the whole marker length fits the view.
int ScrollMarkerToShowX(double x)
{
    MarkerDisplayHooks& d = DisplayHooks();
    if (!d.GetVisibleWindow || !d.ScrollBoardHorizontally)
        return 0;
    double left = 0, bottom = 0, right = 0, top = 0;
    d.GetVisibleWindow(&left, &bottom, &right, &top);
    if (left - 0.001 < x && x < right + 0.001)
        return 0;
    const double width = right - left, length = Marker().MarkerLength;
    if (length - width <= 0.001)
        return 0;
    // Aims to bring x to four fifths of the view. With a view of 1000, a marker of 5000 and x =
    // 3000 the result is 55 percent of the 4000 that can be scrolled, a left edge at 2200. The
    // test above keeps the divisor from being zero.
    const int percent = static_cast<int>((x - 0.8 * width) * 100 / (length - width));
    d.ScrollBoardHorizontally(kScrollToPosition, std::clamp(percent, 0, 100));
    return 1;
}

// Sets the rectangle in which gaps are looked for, depending on the phase, and tells whether the
// column is still open. An area with no room for the lowest piece comes back with y1 equal to y0,
// so callers must expect an empty one.
void GetGapSearchArea(double* x0, double* y0, double* x1, double* y1, int* columnOpen)
{
    OwnNestingState& s = OwnNesting();
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    const double strip = s.StripX1 - s.StripX0;
    double len = strip;
    if (const PlacedItem* c = ItemAt(s.ColumnItem))
        len = std::max(len, c->maxX - c->minX);
    // When the column has no items yet, its end equals its first index and the maximum picks the
    // first index instead of the one before it.
    const PlacedItem* last = ItemAt(std::max(s.ColumnFirstItem, s.ColumnEndItem - 1));
    if (last != nullptr)
        len = std::max(len, last->maxX - last->minX);
    double hmin = w.y1 - w.y0;
    bool moreRight = false;
    for (int i = 0; i < m.Pieces.count; ++i) {
        if (!SingleNestable(i))
            continue;
        const PieceRecord* p = PieceAt(i);
        len = std::max(len, GetPieceMaxLength(p));
        hmin = std::min(hmin, GetPieceMinHeight(p));
        // Notes that at least one piece, even at its longest, still fits between the strip and the
        // window's end.
        if (GetPieceMaxLength(p) < w.x1 - s.StripX1 - m.PieceGap)
            moreRight = true;
    }
    *columnOpen = s.ColumnStrategy != 0 && !s.RestFitsStrip && s.BundleNumber < 0 ? 1 : 0;
    // A strip near the window's left end is searched from that end. Later ones reach back by the
    // longest length and again by that length or GapMemory, whichever is more: with StripX1 = 3000
    // and a length of 600 the search starts at 1800, and with a GapMemory of 900 at 1500.
    if (s.StripX0 - w.x0 < m.PieceGap)
        *x0 = w.x0;
    else
        *x0 = std::max(s.StripX1 - len - std::max(len, s.GapMemory), w.x0 + m.PieceGap + 0.001);
    // If the rest fits the strip, the search ends with it. If pieces can still go further right,
    // it stops short of the strip's end unless the column is open or a bundle is in progress: for
    // a strip from 1000 to 1500 at 1300 in phases 4 and 5, else at 1400. If nothing fits beyond
    // the strip, the search runs to the window's end.
    if (s.RestFitsStrip)
        *x1 = s.StripX1;
    else if (moreRight)
        *x1 = (*columnOpen || s.BundleNumber >= 0)
                  ? s.StripX1
                  : s.StripX1 - ((s.NestingPhase == 4 || s.NestingPhase == 5) ? 0.4 : 0.2) * strip;
    else
        *x1 = w.x1;
    // Phase 4 searches below the gap and phase 5 above it, each kept away from it by 0.3 of the
    // last item's height. With a height of 200 and GapY0 = 500, phase 4 ends at 440.
    const double lastHeight = last != nullptr ? last->maxY - last->minY : 0.0;
    *y0 = s.NestingPhase == 5 ? s.GapY1 + 0.3 * lastHeight : w.y0;
    *y1 = s.NestingPhase == 4 ? s.GapY0 - 0.3 * lastHeight : w.y1;
    if (*y1 - *y0 < hmin || ((s.NestingPhase == 4 || s.NestingPhase == 5) && s.GapY1 - s.GapY0 < hmin))
        *y1 = *y0;
    // GapMemory is stored after x0 was computed, so it widens the search of later calls, not of
    // this one.
    if (s.NestingPhase == 12)
        s.GapMemory = s.StripX0 - w.x0 >= m.PieceGap ? 0.8 * len : len;
}

// While a nesting is busy only single pieces pass, and they must be selected for nesting, have
// copies left and belong to the open bundle. Otherwise a composite passes when each of its
// components is in the table and passes itself. With a bundle open this can change the flip and
// turn preferences through GetNextBundleNumber.
int IsPieceNestable(int piece)
{
    const MarkerState& m = Marker();
    PieceRecord* p = PieceAt(piece);
    if (p == nullptr)
        return 0;
    const int locked = LockAllPieces();
    int result = 0;
    if (m.NestingBusyState != 0) {
        if (!IsComposite(p) && !IsPieceExcludedFromNesting(p, OwnNesting().SelectionLevel, 1, 1, 1))
            result = GetRemainingCount(p) > 0 && IsPieceInCurrentBundle(piece) ? 1 : 0;
    } else if (IsComposite(p)) {
        result = p->componentCount > 0 && HasEntries(p->components) ? 1 : 0;
        // Bounded by both the component count and the entries really there, and ended by the first
        // component that fails.
        for (int k = 0; result && k < p->componentCount && k < static_cast<int>(p->components->size()); ++k)
            if (FindPieceIndex((*p->components)[static_cast<std::size_t>(k)].piece) < 0 ||
                !IsPieceNestable(FindPieceIndex((*p->components)[static_cast<std::size_t>(k)].piece)))
                result = 0;
    } else {
        result = GetRemainingCount(p) > 0 ? 1 : 0;
    }
    // Only the call that took the lock gives it back; the calls for components find it held and
    // leave it.
    if (!locked)
        UnlockAllPieces();
    return result;
}

int IsBundleNestingActive()
{
    return Marker().NestingBusyState == 1 && MarkerFile().NestByBundles && OwnNesting().BundleNumber >= 0 ? 1
                                                                                                          : 0;
}

// With no bundle open (a negative number) each piece belongs. Otherwise size and style must match,
// and the piece's next copy must not go into a later bundle than the open one.
int IsPieceInCurrentBundle(int piece)
{
    const OwnNestingState& s = OwnNesting();
    if (s.BundleNumber < 0)
        return 1;
    const PieceRecord* p = PieceAt(piece);
    if (p == nullptr || p->sizeIndex != s.BundleSize || p->styleIndex != s.BundleStyle)
        return 0;
    return GetNextBundleNumber(piece) <= s.BundleNumber ? 1 : 0;
}

namespace {

// The bundle number a copy of the piece would get in the free slot behind the table.
int TrialBundle(PieceRecord* p, int flip, double angle)
{
    MarkerState& m = Marker();
    // The trial needs a free slot behind the last item. In a full table each trial answers 0, so
    // none is preferred over another.
    if (m.Items.count >= kMaxPlacedItems - 1)
        return 0;
    // The slot is filled without raising the item count, so the trial copy does not become part of
    // the marker. It is cleared first, so nothing of an earlier trial or a removed item takes part
    // in the count.
    PlacedItem& t = m.Items.items[static_cast<std::size_t>(m.Items.count)];
    t = PlacedItem{};
    t.piece = p;
    t.transform.flipped = flip;
    t.transform.angle = angle;
    return ComputeItemBundleNumber(p, m.Items.count);
}

}  // namespace

// The lowest bundle number a new copy could take as it is, flipped or turned by half; -1 for a
// composite, a block or no piece. A preference becomes 1 when its variant lowers the number, -1
// when it raises it, and 0 when it makes no difference or was not tried. With 3 as it is, 2
// flipped and 4 turned, the result is 2 with flip 1 and turn -1.
int GetNextBundleNumber(int piece)
{
    OwnNestingState& s = OwnNesting();
    PieceRecord* p = PieceAt(piece);
    if (p == nullptr || IsComposite(p) || p->isBlock)
        return -1;
    s.FlipPreference = s.TurnPreference = 0;
    if (Marker().Items.count == 0)
        return 0;
    int result = TrialBundle(p, 0, 0.0);
    if (const int opposite = GetOppositePieceMode(p); opposite != 0) {
        const int flipped = TrialBundle(p, 1, opposite < 0 ? kPi : 0.0);
        if (flipped < result) {
            s.FlipPreference = 1;
            result = flipped;
        } else if (flipped > result) {
            s.FlipPreference = -1;
        }
    }
    if (GetRotatedBundleCount(p) > 0) {
        // The turn is tried on top of the flip when flipping won, since it has to beat the best
        // number so far.
        const int turned = TrialBundle(p, s.FlipPreference > 0 ? 1 : 0, kPi);
        if (turned < result) {
            s.TurnPreference = 1;
            result = turned;
        } else if (turned > result) {
            s.TurnPreference = -1;
        }
    }
    return result;
}

// With a piece index, opens the bundle of the last placed item for that piece's size and style;
// with a negative index, goes on to the next number of the open bundle. Returns 1 only when an
// open bundle is closed because no piece is left for it, and 0 when there is still work or no
// bundle was open. A piece index that is not negative must be valid, for the piece is read
// unchecked.
int AdvanceBundle(int piece)
{
    OwnNestingState& s = OwnNesting();
    MarkerState& m = Marker();
    const bool wasOpen = s.BundleNumber >= 0;
    if (!MarkerFile().NestByBundles || m.Items.count == 0 || (!wasOpen && piece < 0))
        return 0;
    if (piece >= 0) {
        const PlacedItem& last = m.Items.items[static_cast<std::size_t>(m.Items.count - 1)];
        s.BundleNumber = ComputeItemBundleNumber(last.piece, m.Items.count - 1);
        s.BundleSize = PieceAt(piece)->sizeIndex;
        s.BundleStyle = PieceAt(piece)->styleIndex;
    } else {
        ++s.BundleNumber;
    }
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || p->sizeIndex != s.BundleSize || p->styleIndex != s.BundleStyle ||
            IsPieceExcludedFromNesting(p, s.SelectionLevel, 1, 1, 1))
            continue;
        // The preferences tested next are those this call has just written for the same piece, so
        // no other bundle query may come between. The test for 0 or more keeps out composites and
        // blocks, which answer -1.
        const int number = GetNextBundleNumber(i);
        if (number >= 0 && number <= s.BundleNumber &&
            PlacementAllowedBy(p, s.FlipPreference, s.TurnPreference, 0))
            return 0;
    }
    s.BundleNumber = s.BundleSize = s.BundleStyle = -1;
    return wasOpen ? 1 : 0;
}

namespace {

// The working values of one piece during the sorting into classes: its width, height and outer
// area, and the measure by which pieces are compared.
struct Taking {
    PieceRecord* piece;
    double w, h, a, measure;
    bool turnable, singleSize, boxLike;
};

// A style index out of range gives 0, so such a piece is treated as having a single size.
int StyleSizeCount(const PieceRecord* p)
{
    const MarkerState& m = Marker();
    if (p->styleIndex < 0 || p->styleIndex >= m.Styles.count)
        return 0;
    return m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].sizeCount;
}

}  // namespace

// Sorts the pieces to nest into class 0 (large), 1 (middle) and 2 (small), judged against the
// largest of them, and may change ColumnStrategy on the way. Pieces that are excluded, or done
// when those are not wanted, keep the class they had.
void ClassifyNestingPieces(int updateGeometry, int includeDone, int selectionLevel)
{
    MarkerState& m = Marker();
    OwnNestingState& s = OwnNesting();
    std::vector<Taking> taking;
    double amax = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = PieceAt(i);
        if (p == nullptr || p->pointCount < 1)
            continue;
        // Renewed before the sizes below are read from the piece.
        if (updateGeometry)
            UpdatePieceGeometry(p);
        if (IsPieceExcludedFromNesting(p, selectionLevel, 1, 1, 1))
            continue;
        if (!includeDone && GetRemainingCount(p) <= 0)
            continue;
        Taking t{p,
                 PieceW(p),
                 PieceH(p),
                 PieceOuterArea(p),
                 0.0,
                 p->rotationAllowance > 2,
                 p->styleIndex < 0 || StyleSizeCount(p) < 2,
                 false};
        // Box-like means filling more than about 91 percent of the enclosing box: a piece of 200
        // by 100 needs an area above 18181.
        t.boxLike = 1.1 * t.a > t.w * t.h;
        // Area times the shorter side ranks long narrow pieces low. An area of 18000 measures
        // 1800000 at 200 by 100 but only 324000 as a band 18 wide.
        t.measure = t.a * std::min(t.w, t.h);
        amax = std::max(amax, t.measure);
        taking.push_back(t);
    }
    double wmax = 0.0, hmax = 0.0;
    for (const Taking& t : taking) {
        // Only pieces with a fair share of the largest measure set the scale, so a long thin band
        // does not make the others look small.
        if (t.measure < 0.3 * amax)
            continue;
        wmax = std::max(wmax, t.turnable ? std::max(t.w, t.h) : t.w);
        hmax = std::max(hmax, t.turnable ? std::max(t.w, t.h) : t.h);
    }
    // Without a usable largest size there is nothing to divide by, and the classes stay as they
    // were.
    if (!(wmax > 0.001 && hmax > 0.001 && amax > 0.001))
        return;
    // Copied here because the steps after the sorting may change the strategy; the whole loop uses
    // the value from the start.
    const int strategy = s.ColumnStrategy;
    const double freeLength = m.NestingWindow.x1 - s.StripX1;
    std::vector<int> cls(taking.size());
    int counts[3] = {0, 0, 0};
    for (std::size_t k = 0; k < taking.size(); ++k) {
        const Taking& t = taking[k];
        double a = t.w, b = t.h;
        if (t.turnable && t.h > t.w)
            std::swap(a, b);
        const double rw = a / wmax, rh = b / hmax;
        double f = 0.0;
        if (m.NestingBusyState != 0) {
            // During a nesting, f is the part of the free length the piece would take, doubled in
            // phase 1. A piece 1000 long with 2000 free gives 0.5, doubled to 1.0, and so becomes
            // class 0 whatever its size. With almost no free length the relative length is used,
            // which also avoids dividing by about zero.
            f = freeLength >= m.PieceGap ? a / freeLength : rw;
            if (s.NestingPhase == 1)
                f *= 2;
        }
        // A piece of 0.3 of both largest sizes, with 0.03 of the largest measure and f = 0, is
        // class 2. With 0.05 of the measure and not box-like it is class 1.
        int c;
        if (t.measure > 0.3 * amax || f > 0.9)
            c = 0;
        else if ((rw < 0.4 && rh < 0.4) || ((strategy == 0 || rw < 1.1) && rh < 0.1) ||
                 (rw < 0.2 && (strategy == 0 || rh < 1.2)))
            c = f > 0.4 ? 1 : ((t.boxLike || t.measure < 0.04 * amax) ? 2 : 1);
        else
            c = (t.measure < 0.04 * amax || rw < 0.4 || rh < 0.2 || (rw < 0.9 && rh < 0.5) ||
                 (rw < 0.6 && rh < 0.6 && t.boxLike))
                    ? 1
                    : 0;
        cls[k] = c;
        ++counts[c];
    }
    OwnNestingState& own = OwnNesting();
    if (MarkerFile().NestByBundles && own.ColumnStrategy == 1 && m.Pieces.count > 1)
        own.ColumnStrategy = 2;
    if (own.ColumnStrategy == 2 && counts[0] == 0)
        own.ColumnStrategy = 1;
    // One large, long piece is enough to go back to strategy 1 if it can be turned, has a single
    // size or has a fitting shape. With wmax = 1000 a piece of 700 by 600 does it; one of 700 by
    // 300 that has several sizes and cannot be turned does not.
    if (own.ColumnStrategy == 2)
        for (std::size_t k = 0; k < taking.size(); ++k) {
            const Taking& t = taking[k];
            const double d = t.turnable ? std::max(t.w, t.h) : t.w;
            if (cls[k] == 0 && d > 0.6 * wmax &&
                (t.turnable || t.singleSize || t.h > 0.75 * t.w || (t.h < 0.22 * t.w && !t.boxLike)))
                own.ColumnStrategy = 1;
        }
    // With no middle class, tall small pieces that are not box-like move up to fill it.
    if (counts[1] == 0) {
        for (std::size_t k = 0; k < taking.size(); ++k) {
            const Taking& t = taking[k];
            const double height = t.turnable ? std::max(t.w, t.h) : t.h;
            if (cls[k] == 2 && !t.boxLike && height > 0.4 * hmax)
                cls[k] = 1;
        }
    }
    // With no small class, narrow or low box-like pieces move down. The counts are still those of
    // the first sorting, so small pieces moved up just before do not bring this about.
    if (counts[2] == 0) {
        for (std::size_t k = 0; k < taking.size(); ++k) {
            const Taking& t = taking[k];
            if (cls[k] == 1 && t.boxLike && (t.w < 0.3 * wmax || t.h < 0.3 * hmax))
                cls[k] = 2;
        }
    }
    // The sizes of one pattern piece share a class, the lowest number among them: if the largest
    // size is class 0, the small ones become 0 too.
    for (std::size_t k = 0; k < taking.size(); ++k) {
        if (cls[k] == 0 || taking[k].singleSize)
            continue;
        for (std::size_t j = 0; j < taking.size(); ++j)
            if (IsSameStylePiece(taking[k].piece, taking[j].piece))
                cls[k] = std::min(cls[k], cls[j]);
    }
    for (std::size_t k = 0; k < taking.size(); ++k)
        taking[k].piece->nestClass = cls[k];
}

// Fills s.Order with the pieces, largest first, or longest first with byLength. With releaseOnly
// or an empty piece table the order stays empty and only FillFreeAreas is called. The result is 1
// either way.
int BuildNestingOrder(int releaseOnly, int byLength)
{
    MarkerState& m = Marker();
    OwnNestingState& s = OwnNesting();
    s.Order.clear();
    if (releaseOnly || m.Pieces.count == 0) {
        int cursor = -99;
        FillFreeAreas(0, &cursor, 0, 0);
        return 1;
    }
    const int wasLocked = LockAllPieces();
    // Comes before the keys are computed, because it also renews the geometry they are taken from.
    // Finished pieces are classed too, since they are in the order as well.
    ClassifyNestingPieces(1, 1, s.SelectionLevel);
    std::vector<NestingOrderEntry> order;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        double key = 0.0;
        if (p != nullptr && p->pointCount > 0) {
            if (byLength) {
                // The height only decides between nearly equal lengths: 500 by 300 gives 500.3 and
                // stands before 500 by 200 with 500.2.
                key = PieceW(p) + 0.001 * PieceH(p);
            } else {
                double x0, y0, x1, y1;
                key = PieceOuterArea(p);
                if (GetPieceExtents(p, &x0, &y0, &x1, &y1, 0))
                    key *= std::min(x1 - x0, y1 - y0);
            }
        }
        // Inserted before the first key that is not larger, which keeps the list falling; of two
        // equal keys the later piece comes first. Pieces without points have key 0 and gather at
        // the end.
        auto at = std::find_if(order.begin(), order.end(),
                               [&](const NestingOrderEntry& e) { return e.key <= key; });
        order.insert(at, NestingOrderEntry{i, key});
    }
    // All sizes of one pattern piece stand together behind its first.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const PieceRecord* lead = PieceAt(order[k].piece);
        std::size_t next = k + 1;
        while (next < order.size() && IsSameStylePiece(lead, PieceAt(order[next].piece)))
            ++next;
        // Each further size is taken out and put in at `next`, so the other pieces keep their
        // order among themselves: A1 B1 A2 B2 becomes A1 A2 B1 B2. Removing and inserting leave
        // the list's length unchanged, so j stays valid.
        for (std::size_t j = next; j < order.size(); ++j) {
            if (IsSameStylePiece(lead, PieceAt(order[j].piece))) {
                NestingOrderEntry e = order[j];
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(j));
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(next), e);
                ++next;
            }
        }
        k = next - 1;
    }
    // From here the key is the outer area and no longer the value sorted by, so the list must not
    // be searched or extended as if its keys were falling.
    for (NestingOrderEntry& e : order) {
        const PieceRecord* p = PieceAt(e.piece);
        e.key = p != nullptr && p->pointCount > 0 ? PieceOuterArea(p) : 0.0;
    }
    s.Order = std::move(order);
    if (!wasLocked)
        UnlockAllPieces();
    return 1;
}

// Sets up the state for a run, from nothing or behind the items already placed. The pieces are
// still locked when it returns.
void StartOwnNesting(int fromScratch, int selectionLevel)
{
    MarkerState& m = Marker();
    OwnNestingState& s = OwnNesting();
    const NestingWindowValues& w = m.NestingWindow;
    LockAllPieces();
    ForgetKeptTrialShots();
    if (!s.KeepSelection)
        for (int i = 0; i < m.Items.count; ++i)
            m.Items.items[static_cast<std::size_t>(i)].flags &= ~ItemSelected;
    // Quick nesting uses strategy 0, a single piece 1, two or more 2. BuildNestingOrder below can
    // still change it through the classes.
    s.ColumnStrategy =
        MarkerFile().NestingMethod == NestStandardQuick ? 0 : 1 + (m.Pieces.count >= 2 ? 1 : 0);
    s.AlternateSide = 1;
    s.FoldUpItem = s.FoldDownItem = s.ColumnItem = s.ColumnPiece = -1;
    s.ColumnLength = 1.0;
    s.ColumnTurned = 0;
    s.StripX0 = s.StripX1 = w.x0;
    s.GapY0 = w.y0;
    s.GapY1 = w.y1;
    s.ColumnFirstItem = 0;
    s.ColumnEndItem = m.Items.count;
    s.CachePiece = -1;
    s.TailCursor = -1;
    s.GapMemory = 0.0;
    // An empty marker has nothing to continue, whatever the caller asked for.
    if (m.Items.count == 0)
        fromScratch = 1;
    s.Continuing = fromScratch ? 0 : 1;
    if (s.Continuing) {
        s.NestingPhase = 2;
        const double tol = m.PieceGap + 0.001;
        const auto centreX = [](const PlacedItem& it) { return (it.minX + it.maxX) / 2; };
        // Looks for the item that starts the last column. A later item takes over only if its
        // centre is at or past the right end of the current one: after an item from 0 to 500, one
        // from 450 to 900 qualifies and one from 300 to 600 does not. It must also lie at the
        // lower or upper edge of the window; the fold items are noted without that condition.
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
            if (it.piece == nullptr || it.piece->nestClass >= 2)
                continue;
            const PlacedItem* c = ItemAt(s.ColumnItem);
            const bool inLast =
                c == nullptr || (c->maxX <= centreX(it) &&
                                 (it.maxX >= centreX(*c) || it.maxX - it.minX <= c->maxX - c->minX));
            if (!inLast)
                continue;
            if (it.foldCode == DirDown)
                s.FoldDownItem = i;
            else if (it.foldCode == DirUp)
                s.FoldUpItem = i;
            if (GetItemBottom(i) - w.y0 < tol || w.y1 - GetItemTop(i) < tol) {
                s.ColumnItem = i;
                s.ColumnPiece = FindPieceIndex(it.piece);
            }
        }
        const PlacedItem* c = ItemAt(s.ColumnItem);
        int columnPiece = -1;
        if (c != nullptr) {
            // Among the items reaching past the column item's centre, the longest gives the column
            // length and the last in the table gives the column piece.
            for (int i = 0; i < m.Items.count; ++i) {
                const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
                if (it.piece == nullptr || it.piece->nestClass >= 2 || it.maxX < centreX(*c))
                    continue;
                s.ColumnLength = std::max(s.ColumnLength, it.maxX - it.minX);
                columnPiece = FindPieceIndex(it.piece);
                // A clearly longer size of the same pattern piece in this column turns the change
                // of sides off.
                if (s.ColumnStrategy == 2 && !MarkerFile().NestByBundles &&
                    IsSameStylePiece(it.piece, c->piece) &&
                    it.maxX - it.minX > c->maxX - c->minX + m.PieceGap)
                    s.AlternateSide = 0;
            }
            if (columnPiece >= 0)
                s.ColumnPiece = columnPiece;
        }
        s.StripX1 = ClampedUsedLength(0) + 0.001;
        if (c != nullptr && columnPiece >= 0) {
            double x0 = c->minX;
            for (int i = 0; i < m.Items.count; ++i) {
                const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
                // Items behind the column that stick out into it push the strip's start to the
                // right. With a column item from 1000 to 1500, one from 600 to 1080 moves the
                // start to 1080, and the strip then reaches at least 1580.
                if (it.maxX < centreX(*c) && centreX(it) < c->minX)
                    x0 = std::max<double>(x0, it.maxX);
            }
            s.StripX0 = x0;
            s.StripX1 = std::max(s.StripX1, s.StripX0 + (c->maxX - c->minX));
            // A folded item whose centre lies before the strip belongs to an earlier column and is
            // forgotten.
            if (const PlacedItem* f = ItemAt(s.FoldDownItem); f != nullptr && centreX(*f) < s.StripX0)
                s.FoldDownItem = -1;
            if (const PlacedItem* f = ItemAt(s.FoldUpItem); f != nullptr && centreX(*f) < s.StripX0)
                s.FoldUpItem = -1;
        }
        // A rest too narrow for the piece gap is added to the strip. This is done before
        // FindStripGap, which measures at a point derived from both strip ends.
        if (w.x1 - s.StripX1 < m.PieceGap)
            s.StripX1 = w.x1;
        FindStripGap();
    } else {
        s.NestingPhase = 1;
    }
    UpdateItemBundleNumbers();
    CountAllPlacedInstances(1);
    // Placed after the counting and after the strip and gap are set, since the estimate reads the
    // remaining copies and both of those.
    EstimateRemainingArea();
    s.FromScratch = fromScratch;
    s.SelectionLevel = selectionLevel;
    // The selection level must be stored by now: the classes made here and the bundle search after
    // it both read it from the state.
    BuildNestingOrder(0, 0);
    AdvanceBundle(s.ColumnPiece);
    s.ParkedBundleNumber = s.ParkedBundleSize = s.ParkedBundleStyle = -1;
    s.EngineTailDone = 0;
    s.WindowFull = 0;
    s.FitRestart = 1;
    s.SkipFitRequested = 0;
    if (s.BatchOrQueueRun)
        SetNestingWorldStale(1);
    s.FoldBothSides =
        platform::GetProfileInt(platform::kVelmoraIni, kMarkerSettingsSection, "AutoBothSidesFolding", 1);
    // Quick nesting forces the fast way; for other methods the profile decides, with off as the
    // default.
    s.FastNest = MarkerFile().NestingMethod == NestStandardQuick
                     ? 1
                     : platform::GetProfileInt(platform::kVelmoraIni, kMarkerSettingsSection, "FastNest", 0);
    MarkerDisplayHooks& d = DisplayHooks();
    if (d.GetVisibleWindow) {
        double vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
        d.GetVisibleWindow(&vx0, &vy0, &vx1, &vy1);
        // If the marker's full width is not in view, the display is zoomed back and not scrolled.
        // Otherwise a continued nesting scrolls to the strip's end and a new one to the start.
        if (vy0 > 0.001 || vy1 < m.MarkerWidth - 0.001)
            CallDisplay(d.ZoomMarkerBack, 1, 1);
        else if (s.Continuing)
            ScrollMarkerToShowX(s.StripX1);
        else if (d.ScrollBoardHorizontally)
            d.ScrollBoardHorizontally(kScrollHome, 0);
    }
    NoteMarkerChanged(kMarkerUsedLengthChanged);
}

}  // namespace laymor
