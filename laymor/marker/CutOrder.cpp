/*
 * Sorts the placed items of the shared marker state into knife order, then settles where each
 * outline is entered and which way round it is cut. ReorderForCutting first removes items whose
 * piece is no longer in the piece table, then runs a selection sort that asks CompareCutOrder for
 * a rule-based verdict and turns to CompareCutOrderByDistance when no rule decides. A second pass
 * walks the sorted items with a simulated knife position, which FindNearestStartPoint moves on.
 * The place in the item table is itself the order, so an index held across a removal or a move
 * names another item.
 */
#include "laymor/marker/CutOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geomcore/shared/InterfacePoint.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"

namespace laymor {

namespace {

constexpr double kEps = 0.001;

// An index without an item, such as -1 for the place before the first, yields the start corner: x
// 0, and y at the marker width when working from the top, else 0.
InterfacePoint CentreOf(int index, bool fromTop)
{
    if (const PlacedItem* it = ItemAt(index))
        return {(it->minX + it->maxX) / 2, (it->minY + it->maxY) / 2};
    return {0.0, fromTop ? Marker().MarkerWidth : 0.0};
}

// Area of the bounding box, not of the outline.
double Area(const PlacedItem& i) { return (i.maxX - i.minX) * (i.maxY - i.minY); }
// The comparison is strict, so boxes that merely touch do not overlap.
bool YOverlap(const PlacedItem& a, const PlacedItem& b) { return b.maxY > a.minY && b.minY < a.maxY; }

// An item that touches the window's border still counts as inside.
bool WhollyOutsideWindow(const PlacedItem& i)
{
    const NestingWindowValues& w = Marker().NestingWindow;
    return i.maxX < w.x0 || i.minX > w.x1 || i.maxY < w.y0 || i.minY > w.y1;
}

platform::Region RectRegion(const BoardRect& r)
{
    return platform::Region::FromRect(r.left, r.top, r.right, r.bottom);
}

// The share of rectangle r covered by the box of the corridor region within it.
double CoveredShare(const platform::Region& corridor, const BoardRect& r)
{
    const double area = static_cast<double>(r.right - r.left) * (r.bottom - r.top);
    if (area <= 0)
        return 0.0;
    const platform::Region part = corridor.Intersect(RectRegion(r));
    if (part.IsEmpty())
        return 0.0;
    // The bounding box stands in for the true area of the intersection, so an L-shaped part that
    // reaches all four sides of r counts as 1.0.
    const platform::Rect box = part.Box();
    return static_cast<double>(box.Width()) * box.Height() / area;
}

// The sign of a start carries the direction: a backward cut from point q is stored as ~q, so point
// 0 backward is -1 and stays distinct from 0 forward.
int StartIndex(const CutSegment& c) { return c.start < 0 ? ~c.start : c.start; }

}  // namespace

double CutOrderDistance(int a, int b, bool fromTop)
{
    const int count = Marker().Items.count;
    if (a >= count || b >= count || (a < 0 && b < 0))
        return 0.0;
    const InterfacePoint ca = CentreOf(a, fromTop), cb = CentreOf(b, fromTop);
    // Steps along the marker weigh more than steps across it: centres 4 apart in x and 10 apart in
    // y give 10 + 1.5 * 4 = 16.
    return std::fabs(cb.y - ca.y) + 1.5 * std::fabs(cb.x - ca.x);
}

// Numbers the page frames row by row and reports the lowest and highest one the item's box meets.
// With pages of 100 x 100 on a marker 250 long and 150 wide there are three columns, so a box
// spanning 90..110 both ways, worked from the bottom, gives first 0 and last 4.
void GetItemFrameRange(int item, double pageX, double pageY, bool fromTop, int* first, int* last)
{
    const MarkerState& m = Marker();
    const double gap = m.PieceGap;
    *first = *last = 0;
    const PlacedItem* it = ItemAt(item);
    // A missing item, a page smaller than the piece gap, or one larger than the marker both ways
    // leaves the range at 0..0, so frames then do not separate items.
    if (it == nullptr || pageX < gap || pageY < gap ||
        (pageX > m.MarkerLength - gap && pageY > m.MarkerWidth - gap))
        return;
    *first = *last = -1;
    int frame = 0;
    for (int row = 0; row * pageY < m.MarkerWidth; ++row) {
        const double y0 = fromTop ? m.MarkerWidth - (row + 1) * pageY : row * pageY;
        const double y1 = y0 + pageY;
        for (int col = 0; col * pageX < m.MarkerLength; ++col, ++frame) {
            const double x0 = col * pageX, x1 = x0 + pageX;
            // Inclusive on both sides: a box that just touches a frame border belongs to the
            // frames on either side. A box that meets no frame keeps -1..-1.
            if (it->maxX >= x0 && it->minX <= x1 && it->maxY >= y0 && it->minY <= y1) {
                if (*first < 0)
                    *first = frame;
                *last = frame;
            }
        }
    }
}

// Applies the rules from strongest to weakest and returns at the first that decides; the size of
// the result tells which rule it was. Both a and b must be valid indices, since the items are
// dereferenced unchecked.
int CompareCutOrder(int previous, double pageX, double pageY, bool fromTop, int a, int b, double reachedX,
                    const platform::Region* region)
{
    const PlacedItem& A = *ItemAt(a);
    const PlacedItem& B = *ItemAt(b);
    const bool outA = WhollyOutsideWindow(A), outB = WhollyOutsideWindow(B);
    if (!outA && outB)
        return -9;
    if (outA && !outB)
        return 9;
    int fa = 0, la = 0, fb = 0, lb = 0;
    GetItemFrameRange(a, pageX, pageY, fromTop, &fa, &la);
    GetItemFrameRange(b, pageX, pageY, fromTop, &fb, &lb);
    // The earlier first frame wins; with equal first frames, the earlier last frame.
    if (fa != fb || la != lb)
        return fa < fb || (fa == fb && la < lb) ? -8 : 8;
    const bool cutA = !(A.flags & ItemDoNotCut), cutB = !(B.flags & ItemDoNotCut);
    if (!cutA && cutB)
        return -6;
    if (cutA && !cutB)
        return 6;
    // Keeps on with the fold code of the item cut just before, so items sharing a fold follow one
    // another.
    if (const PlacedItem* p = ItemAt(previous); p != nullptr && p->foldCode != 0) {
        if (A.foldCode == p->foldCode && B.foldCode != p->foldCode)
            return -5;
        if (B.foldCode == p->foldCode && A.foldCode != p->foldCode)
            return 5;
    }
    const double gap = Marker().PieceGap;
    // Containment is tested on boxes widened by the piece gap, and the strictly smaller area keeps
    // two nearly equal boxes from each being inside the other.
    auto inside = [gap](const PlacedItem& x, const PlacedItem& y) {
        return x.minX > y.minX - gap && x.maxX < y.maxX + gap && x.minY > y.minY - gap &&
               x.maxY < y.maxY + gap && Area(x) < Area(y);
    };
    if (inside(A, B))
        return -4;
    if (inside(B, A))
        return 4;
    // An item wholly to the left goes first when the two share a y range, or when the other would
    // extend beyond what has been reached so far. Otherwise the later rules decide.
    if (B.minX > A.maxX && (YOverlap(A, B) || B.maxX > reachedX))
        return -3;
    if (A.minX > B.maxX && (YOverlap(A, B) || A.maxX > reachedX))
        return 3;
    const double acx = (A.minX + A.maxX) / 2, bcx = (B.minX + B.maxX) / 2;
    // Here the boxes may overlap in x, provided one centre lies clear of the other box. The left
    // item loses this preference once its area is ten times the other's or more.
    if (YOverlap(A, B) && Area(A) < 10 * Area(B) && (acx < B.minX || bcx > A.maxX))
        return -2;
    if (YOverlap(A, B) && Area(B) < 10 * Area(A) && (acx > B.maxX || bcx < A.minX))
        return 2;
    if (region != nullptr) {
        platform::Region ra, rb;
        // Both corridors run to the a items already placed in order, which keeps the two shares
        // comparable.
        if (!BuildCorridorRegion(a, a, region, &ra) || !BuildCorridorRegion(b, a, region, &rb))
            return 0;
        const double sa = CoveredShare(ra, B.boardRect), sb = CoveredShare(rb, A.boardRect);
        // The item that the other's corridors cover more is taken first, but only at half coverage
        // or more and with a lead above 0.1: shares of 0.6 and 0.45 decide, 0.6 and 0.55 leave it
        // to the distance.
        if (std::max(sa, sb) >= 0.5) {
            if (sa > sb + 0.1)
                return 1;
            if (sb > sa + 0.1)
                return -1;
        }
    }
    return 0;
}

// Returns 1 when b should go first and 0 when a keeps its place. da and db are the distances from
// the previous item, weighted here before they are compared.
int CompareCutOrderByDistance(int a, int b, double da, double db, bool fromTop)
{
    const PlacedItem& A = *ItemAt(a);
    const PlacedItem& B = *ItemAt(b);
    const double acx = (A.minX + A.maxX) / 2, bcx = (B.minX + B.maxX) / 2;
    const double acy = (A.minY + A.maxY) / 2, bcy = (B.minY + B.maxY) / 2;
    // The item at the head of the table is settled by position where possible: left before right,
    // then by the side from which the work starts.
    if (a == 0) {
        if (bcx > A.maxX || acx < B.minX)
            return 0;
        if (B.maxX < acx || bcx < A.minX)
            return 1;
        if (A.maxY < bcy || B.minY > acy)
            return fromTop ? 1 : 0;
        if (B.maxY < acy || bcy < A.minY)
            return fromTop ? 0 : 1;
    }
    // The item whose right edge reaches further has its distance raised, in steps set by the
    // narrower width w. With w = 10, a reaching 12 further doubles da, 6 further gives 1.6 times,
    // and 3 further gives 1.2 times if b also starts further left.
    const double w = std::min(A.maxX - A.minX, B.maxX - B.minX);
    const double r = A.maxX - B.maxX;
    if (r > w)
        da *= 2;
    else if (-r > w)
        db *= 2;
    else if (r > w / 2)
        da *= 1.6;
    else if (-r <= w / 2) {
        const double w2 = 0.2 * w;
        if (r > w2 && B.minX < A.minX)
            da *= 1.2;
        else if (-r > w2 && B.minX > A.minX)
            db *= 1.2;
    } else {
        db *= 1.6;
    }
    // Weighted distances within about ten per cent count as equal and the smaller area goes first:
    // da 10 and db 10.5 with areas 100 and 160 keep a. Areas within a factor of 1.5 fall back to
    // the plain comparison of the weighted distances.
    if (da * 1.1 < db)
        return 0;
    if (da > db * 1.1)
        return 1;
    const double aa = Area(A), ab = Area(B);
    if (aa * 1.5 < ab)
        return 0;
    if (aa <= ab * 1.5)
        return da > db ? 1 : 0;
    return 1;
}

bool BuildCorridorRegion(int item, int count, const platform::Region* region, platform::Region* out)
{
    const PlacedItem* it = ItemAt(item);
    if (it == nullptr)
        return false;
    platform::Region result = RectRegion(it->boardRect);
    if (region != nullptr)
        result = result.Union(*region);
    const BoardRect& r = it->boardRect;
    // An item gets a corridor when it overlaps in just one direction; the strip is as wide as the
    // overlap and spans both rectangles. For r at 0..10 both ways and o at x 5..20, y 30..40, it
    // is x 5..10, y 0..40.
    for (int k = std::min(count, Marker().Items.count) - 1; k >= 0; --k) {
        const BoardRect& o = ItemAt(k)->boardRect;
        const bool xOverlap = o.right > r.left && o.left < r.right;
        const bool yOverlap = o.bottom > r.top && o.top < r.bottom;
        if (xOverlap && !yOverlap)
            result = result.Union(platform::Region::FromRect(std::max(o.left, r.left), std::min(o.top, r.top),
                                                             std::min(o.right, r.right),
                                                             std::max(o.bottom, r.bottom)));
        else if (yOverlap && !xOverlap)
            result = result.Union(platform::Region::FromRect(std::min(o.left, r.left), std::max(o.top, r.top),
                                                             std::max(o.right, r.right),
                                                             std::min(o.bottom, r.bottom)));
    }
    *out = result;
    return true;
}

double FindNearestStartPoint(PieceRecord* record, int item, double knifeX, double knifeY, double* x,
                             double* y, int* index)
{
    const MarkerState& m = Marker();
    *x = knifeX, *y = knifeY, *index = 0;
    PlacedItem* it = ItemAt(item);
    if (it == nullptr || !GetPlacedOutline(record, item, 0))
        return 1e35;
    const int n = record->pointCount;
    // On a folded item, a start is accepted only on a marker edge where it is folded, within kEps.
    // This holds in all three passes, so a folded item may end up without a start.
    auto onFold = [&](const InterfacePoint& p) {
        if (it->foldCode < 1)
            return true;
        bool ok = false;
        if (IsFoldedLeft(item))
            ok = ok || p.x <= kEps;
        if (IsFoldedRight(item))
            ok = ok || p.x >= m.MarkerLength - kEps;
        if (IsFoldedDown(item))
            ok = ok || p.y <= kEps;
        if (IsFoldedUp(item))
            ok = ok || p.y >= m.MarkerWidth - kEps;
        return ok;
    };
    // The demand loosens from pass to pass: corners judged with the item's transform, then corners
    // without it, then any point. A later pass runs only when the earlier one found nothing, so a
    // distant corner beats a nearby plain point.
    for (int pass = 1; pass <= 3; ++pass) {
        double best = 1e35;
        int chosen = -1;
        for (int k = 0; k < n; ++k) {
            const InterfacePoint& p = record->points[static_cast<std::size_t>(k)];
            if (!onFold(p))
                continue;
            if (pass < 3 && !IsCornerPoint(record, k, it->transform.flipped, pass == 1 ? 1 : 0,
                                           pass == 1 ? &it->transform : nullptr))
                continue;
            const double d = std::hypot(p.x - knifeX, p.y - knifeY);
            if (d < best)
                best = d, chosen = k;
        }
        if (chosen >= 0) {
            *index = chosen;
            *x = record->points[static_cast<std::size_t>(chosen)].x;
            *y = record->points[static_cast<std::size_t>(chosen)].y;
            return best;
        }
    }
    return 1e35;
}

void ReorderForCutting(int options, int first, int end, double pageX, double pageY)
{
    MarkerState& m = Marker();
    first = std::max(first, 0);
    end = std::min(end, m.Items.count);
    // Runs downwards so that a removal does not shift items still to be visited, and pulls first
    // and end along to keep the same range. This happens even when no ordering option is set.
    for (int i = m.Items.count - 1; i >= 0; --i)
        if (FindPieceIndex(ItemAt(i)->piece) < 0) {
            RemovePlacedItem(i, 0);
            if (i < first)
                --first;
            if (i < end)
                --end;
        }
    if (!(options & (CutChangeOrder | CutChooseStart | CutClockwise | CutCounterClockwise)) || first >= end)
        return;
    PushUndoSnapshot(0);
    const bool top = (options & CutFromTop) != 0;
    auto& items = m.Items.items;
    if (options & CutChangeOrder) {
        double reached = 0.0;
        for (int i = 0; i < first; ++i)
            if (!WhollyOutsideWindow(items[static_cast<std::size_t>(i)]))
                reached = std::max<double>(reached, items[static_cast<std::size_t>(i)].maxX);
        platform::Region region;
        const bool byRegion = (options & CutByRegion) != 0;
        // Positions before h are final. Each later item g that beats the current holder of h is
        // moved there, and the next comparisons are made against it.
        for (int h = first; h < end; ++h) {
            double d = CutOrderDistance(h - 1, h, top);
            for (int g = h + 1; g < end; ++g) {
                const int v =
                    CompareCutOrder(h - 1, pageX, pageY, top, h, g, reached, byRegion ? &region : nullptr);
                if (v < 0)
                    continue;
                const double c = CutOrderDistance(h - 1, g, top);
                if (v > 0 || CompareCutOrderByDistance(h, g, d, c, top)) {
                    // Rotating rather than swapping keeps the displaced items in their relative
                    // order.
                    std::rotate(items.begin() + h, items.begin() + g, items.begin() + g + 1);
                    d = c;
                }
            }
            reached = std::max<double>(reached, items[static_cast<std::size_t>(h)].maxX);
            if (byRegion)
                region = region.Union(RectRegion(items[static_cast<std::size_t>(h)].boardRect));
        }
        NoteItemRectsChanged();  // the items took other places in the table
    }
    if (!(options & (CutChooseStart | CutClockwise | CutCounterClockwise)))
        return;
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return;
    // The knife starts at the start point of the item before the range, or at the start corner
    // when there is none.
    double kx = 0.0, ky = top ? m.MarkerWidth : 0.0;
    if (first > 0 && GetPlacedOutline(scratch, first - 1, 0) && scratch->pointCount > 0) {
        const InterfacePoint& p = scratch->points[static_cast<std::size_t>(
            StartIndex(ItemAt(first - 1)->cutChain) % scratch->pointCount)];
        kx = p.x, ky = p.y;
    }
    for (int i = first; i < end; ++i) {
        PlacedItem& item = items[static_cast<std::size_t>(i)];
        if (options & CutChooseStart) {
            FreeCutChain(&item.cutChain);
            // Resets the start to point 0 but keeps the direction, -1 being 0 backward.
            item.cutChain.start = item.cutChain.start < 0 ? -1 : 0;
            item.cutChain.count = 0;
            item.cutChain.next = nullptr;
        }
        if (!GetPlacedOutline(scratch, i, 0) || scratch->pointCount <= 0)
            continue;
        const int n = scratch->pointCount;
        // A chain with further segments keeps its start and direction.
        if (item.cutChain.next != nullptr) {
            const bool back = item.cutChain.start < 0;
            const int s = StartIndex(item.cutChain);
            const int exit = ((back ? s - item.cutChain.count : s + item.cutChain.count) % n + n) % n;
            kx = scratch->points[static_cast<std::size_t>(exit)].x;
            ky = scratch->points[static_cast<std::size_t>(exit)].y;
            continue;
        }
        int q = StartIndex(item.cutChain) % n;
        if (options & CutChooseStart) {
            double x, y;
            FindNearestStartPoint(scratch, i, kx, ky, &x, &y, &q);
            kx = x, ky = y;
        }
        bool back = item.cutChain.start < 0;
        const bool cw = scratch->clockwise != 0;
        // With both direction flags set, the cut heads for whichever neighbour of the start point
        // lies nearer the centre of the previous item.
        if ((options & CutClockwise) && (options & CutCounterClockwise)) {
            const InterfacePoint c = CentreOf(i - 1, top);
            const InterfacePoint& before = scratch->points[static_cast<std::size_t>((q - 1 + n) % n)];
            const InterfacePoint& after = scratch->points[static_cast<std::size_t>((q + 1) % n)];
            back = std::hypot(before.x - c.x, before.y - c.y) < std::hypot(after.x - c.x, after.y - c.y);
        } else if (options & CutClockwise) {
            // Forward follows the stored point order, so the direction depends on how the placed
            // outline itself runs.
            back = !cw;
        } else if (options & CutCounterClockwise) {
            back = cw;
        }
        item.cutChain.start = back ? ~q : q;
    }
    ReleaseScratchPiece();
    m.MarkerModified = 1;
}

}  // namespace laymor
