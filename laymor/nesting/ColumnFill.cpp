/*
 * Fills the open gap of the own nesting's strip with one column of pieces that the engine
 * proposes. FillColumnByEngine works out the column's length, readies the engine's world and
 * passes on to one of two strategies, which call FillOneColumn up to five times and end with
 * FinishColumnFill. An attempt lives at the tail of the marker's item list: what lies from the
 * start index on belongs to it and is removed when it fails, so nothing else may append items
 * meanwhile. The strip and gap limits in the own nesting's state are read throughout and brought
 * up to date only when a column is finished.
 */
#include "laymor/nesting/ColumnFill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
#include "laymor/marker/PlacedItem.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/Shooting.h"
#include "laymoralgo/core/ContactSlide.h"
#include "platform/StateReset.h"

namespace laymor {

ColumnFillState& ColumnFill()
{
    static ColumnFillState s;
    return s;
}

// Returned by reference so that another function can take the engine's place; ResetColumnFill puts
// the usual one back.
FillColumnEntry& FillColumnEngine()
{
    static FillColumnEntry entry = NFillCol;
    return entry;
}

namespace {

constexpr double kTol = 0.001;
// An angle of 144 degrees points left and up, and its negative left and down. Shots along it push
// an item against the earlier columns and one side of the gap at once.
constexpr double kShotLeftUp = 0.8 * M_PI;
constexpr int kColumnSeed = 23;

MarkerState& M() { return Marker(); }
PlacedItem& Item(int i) { return M().Items.items[static_cast<std::size_t>(i)]; }
double Gap() { return M().PieceGap; }

// The engine's result arrays of one fill.
struct FillArrays {
    // Sized in advance because the engine writes through bare pointers and can't grow them.
    std::vector<int> ids = std::vector<int>(kMaxEngineResults), flips = std::vector<int>(kMaxEngineResults),
                     folds = std::vector<int>(kMaxEngineResults);
    std::vector<NPoint> centres = std::vector<NPoint>(kMaxEngineResults);
    std::vector<double> angles = std::vector<double>(kMaxEngineResults);
};

// An index of -1 just clears the selection.
void SelectOnly(int index)
{
    for (int i = 0; i < M().Items.count; ++i)
        Item(i).flags &= ~ItemSelected;
    if (index >= 0)
        Item(index).flags |= ItemSelected;
}

// Shooting works on the selection, so the item is selected for the shot alone and nothing is
// selected afterwards. FillOneColumn takes a clearly negative result as a failed shot.
double Shoot(int index, double angle)
{
    SelectOnly(index);
    const PlacedItem& it = Item(index);
    ShotRequest r;
    r.angle = angle;
    r.referenceX = (it.minX + it.maxX) / 2;
    r.referenceY = (it.minY + it.maxY) / 2;
    r.useBumpLineArea = 1;
    const double d = ShootSelectedItems(r);
    SelectOnly(-1);
    return d;
}

double CentreY(int i) { return (Item(i).minY + Item(i).maxY) / 2; }

int PieceClass(int item)
{
    const PieceRecord* p = Item(item).piece;
    return p != nullptr ? p->nestClass : 99;
}

bool Nestable(const PieceRecord* p)
{
    return p != nullptr && !p->isBlock && !IsComposite(p) && GetRemainingCount(p) > 0 &&
           !IsPieceExcludedFromNesting(p, OwnNesting().SelectionLevel, 1, 1, 1);
}

// The x and y extents of a piece turned by angle (mirrored in y when flipped).
void TurnedExtents(const PieceRecord* p, double angle, int flip, double* w, double* h)
{
    // The limits start reversed: for a piece without points they stay so, and both extents come
    // out as 0.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int k = 0; k < p->pointCount; ++k) {
        // The mirroring comes before the turn; the other way round, a flipped piece would be
        // turned in the opposite sense.
        const double px = p->points[static_cast<std::size_t>(k)].x;
        const double py =
            flip ? -p->points[static_cast<std::size_t>(k)].y : p->points[static_cast<std::size_t>(k)].y;
        const double x = c * px - s * py, y = s * px + c * py;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    *w = x1 > x0 ? x1 - x0 : 0;
    *h = y1 > y0 ? y1 - y0 : 0;
}

// The part of a polygon within a box (Sutherland-Hodgman against the four edges); its area.
double ClippedArea(std::vector<InterfacePoint> poly, double x0, double y0, double x1, double y1)
{
    // Walks the edges from a to b, adding the crossing where an edge passes the limit and b when
    // it lies inside. A square of side 10 cut at x = 4 leaves 4 by 10, area 40. For a polygon
    // already cut to nothing the loop doesn't run, so the modulo never meets a size of 0.
    const auto clip = [&poly](auto inside, auto cross) {
        std::vector<InterfacePoint> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const InterfacePoint& a = poly[i];
            const InterfacePoint& b = poly[(i + 1) % poly.size()];
            if (inside(b)) {
                if (!inside(a))
                    out.push_back(cross(a, b));
                out.push_back(b);
            } else if (inside(a)) {
                out.push_back(cross(a, b));
            }
        }
        poly = std::move(out);
    };
    const auto atX = [](double x) {
        return [x](const InterfacePoint& a, const InterfacePoint& b) {
            // The divisor can't be 0: a crossing is asked for only when a and b lie on different
            // sides of the limit.
            const double t = (x - a.x) / (b.x - a.x);
            return InterfacePoint{x, a.y + t * (b.y - a.y)};
        };
    };
    const auto atY = [](double y) {
        return [y](const InterfacePoint& a, const InterfacePoint& b) {
            const double t = (y - a.y) / (b.y - a.y);
            return InterfacePoint{a.x + t * (b.x - a.x), y};
        };
    };
    clip([x0](const InterfacePoint& p) { return p.x >= x0; }, atX(x0));
    clip([x1](const InterfacePoint& p) { return p.x <= x1; }, atX(x1));
    clip([y0](const InterfacePoint& p) { return p.y >= y0; }, atY(y0));
    clip([y1](const InterfacePoint& p) { return p.y <= y1; }, atY(y1));
    return std::fabs(TwiceSignedArea(poly)) / 2;
}

}  // namespace

// The copies go without cut chains, as the items they come from are removed before the copies are
// used. PutItemsBack builds new chains from the pieces.
std::vector<PlacedItem> KeepItemsAside(int start)
{
    std::vector<PlacedItem> c(M().Items.items.begin() + start, M().Items.items.begin() + M().Items.count);
    for (PlacedItem& it : c)
        it.cutChain = CutSegment{};
    return c;
}

void PutItemsBack(const std::vector<PlacedItem>& items, int start)
{
    RemoveItemsFrom(start, false);
    // Stops when the table is full, so fewer items than were kept may come back.
    for (std::size_t k = 0; k < items.size() && M().Items.count < kMaxPlacedItems - 1; ++k) {
        const int n = M().Items.count;
        Item(n) = items[k];
        InitItemCutChain(Item(n), Item(n).piece);
        M().Items.count = n + 1;
    }
}

double GetItemsAreaInBox(int first, double x0, double y0, double x1, double y1)
{
    double area = 0;
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return 0;
    for (int i = std::max(first, 0); i < M().Items.count; ++i) {
        const PlacedItem& it = Item(i);
        // The bounding boxes rule out most work before an outline is built; an item that only
        // touches the box's edge adds nothing.
        if (GetItemOutsideSide(i) != 0 || it.maxX <= x0 || it.minX >= x1 || it.maxY <= y0 || it.minY >= y1)
            continue;
        if (!GetPlacedOutline(scratch, i, 0) || scratch->pointCount < 3)
            continue;
        // ClippedArea cuts its own copy, which leaves the one scratch piece free for the next
        // item. Areas are summed item by item, so overlapping parts count more than once.
        area += ClippedArea(
            std::vector<InterfacePoint>(scratch->Points(), scratch->Points() + scratch->pointCount), x0, y0,
            x1, y1);
    }
    ReleaseScratchPiece();
    return area;
}

// Returns -1 when the engine reports failure, 0 when no column was kept, and otherwise the number
// of items now at the tail. A shotsOk of 0 says that a shot failed and the column was cut short
// there.
int FillOneColumn(double x, double length, double maxLength, double factor, int tries, int* shotsOk,
                  int* towardTop)
{
    MarkerState& m = M();
    const OwnNestingState& o = OwnNesting();
    const NestingWindowValues& w = m.NestingWindow;
    const InterfacePoint origin = EngineNesting().NestingOrigin;
    const double H = o.GapY1 - o.GapY0;
    const int start = m.Items.count;
    *shotsOk = 1;
    // Tells the engine which window edge the gap lies nearer to: in a window from 0 to 150, a gap
    // from 100 to 140 is 10 from the top and 100 from the bottom, so top is 1.
    const int top = w.y1 - o.GapY1 < o.GapY0 - w.y0 ? 1 : 0;
    FillArrays a;
    int n = 0, reserved = 0;
    // The engine counts from the nesting origin, hence the subtraction; the result gets its offset
    // back in ApplyEngineResult.
    if (!FillColumnEngine()(x - origin.x, o.GapY0 - origin.y, length, H, maxLength, factor, top, tries,
                            a.ids.data(), a.centres.data(), a.angles.data(), a.flips.data(), a.folds.data(),
                            &n, &reserved))
        return -1;
    n = std::clamp(n, 0, kMaxEngineResults);
    if (n < 2)
        return 0;

    // The large pieces vote whether the engine's column is one to take.
    int votes = 0;
    bool decisive = false;
    for (int k = 0; k < n && !decisive; ++k) {
        // Four ids belong to each piece, so id 14 means piece 3. Negative ids name no piece and
        // have no vote.
        const PieceRecord* p = a.ids[static_cast<std::size_t>(k)] >= 0
                                   ? PieceAt(a.ids[static_cast<std::size_t>(k)] / 4)
                                   : nullptr;
        if (p == nullptr || p->nestClass != 0)
            continue;
        double W = 0, h = 0;
        TurnedExtents(p, a.angles[static_cast<std::size_t>(k)], a.flips[static_cast<std::size_t>(k)], &W, &h);
        // A single large piece that is longer than half the free length settles the matter without
        // a count. So does one taking over half the gap's height when it, or the window's height,
        // exceeds the length left behind the strip.
        if (W > (w.x1 - o.StripX0) / 2 || (std::max(W, w.y1 - w.y0) > w.x1 - o.StripX1 && h > H / 2))
            decisive = true;
        else
            ++votes;
    }
    // More than half of all results have to be large pieces: 4 of 6, or 3 of 5.
    if (!decisive && votes <= n / 2)
        return 0;

    int total = 0, over = 0, placed = 0;
    // The state before the column is noted so that only an excess the column itself causes counts
    // against it. An order already exceeded elsewhere doesn't block the fill.
    GetMarkerCompletion(&total, &over, &placed);
    ApplyEngineResult(a.ids.data(), a.centres.data(), a.angles.data(), a.flips.data(), a.folds.data(), n, 0.0,
                      false, false);
    if (m.Items.count - start < 2) {
        RemoveItemsFrom(start, false);
        return 0;
    }
    // The completion figures rest on the placed counts, which have to take in the new items first.
    CountAllPlacedInstances(0);
    int total2 = 0, over2 = 0, placed2 = 0;
    GetMarkerCompletion(&total2, &over2, &placed2);
    if (over2 > over) {
        // The column would place more than the order asks for.
        RemoveItemsFrom(start, false);
        CountAllPlacedInstances(0);
        return 0;
    }

    const int first = start, last = m.Items.count - 1;
    const bool atBottom = o.GapY0 - w.y0 < Gap(), atTop = w.y1 - o.GapY1 < Gap();
    // 1 shoots toward the top, 0 toward the bottom. A gap that lies at just one window edge goes
    // to that edge. Otherwise the column goes toward the longer of its two end items: with the
    // first item lowest and shorter than the last, t is 1. At equal lengths it goes toward the
    // first item.
    int t = 0;
    if (atBottom && !atTop)
        t = 0;
    else if (atTop && !atBottom)
        t = 1;
    else
        t = ((Item(first).maxX - Item(first).minX < Item(last).maxX - Item(last).minX) !=
             (CentreY(last) < CentreY(first)))
                ? 1
                : 0;
    // Puts the item next to the target side first, so that each later shot meets items already in
    // place. Rising centres are right for t = 0 and are reversed for t = 1.
    if ((CentreY(first) <= CentreY(last)) == (t != 0))
        std::reverse(m.Items.items.begin() + first, m.Items.items.begin() + m.Items.count);
    if (towardTop != nullptr) {
        *towardTop = t;
        for (int i = first; i < m.Items.count; ++i)
            if (Shoot(i, t ? kShotLeftUp : -kShotLeftUp) < -kTol) {
                // The items behind the failed one haven't been shot yet and would rest on it, so
                // they go as well.
                RemoveItemsFrom(i, false);
                *shotsOk = 0;
                break;
            }
    }
    return m.Items.count - start;
}

// Opens the column at its shortest reach, pushes the part behind that point to the opposite side,
// and then takes both parts into the strip. The parameter t is the side the column was shot to.
void FinishColumnFill(int firstItem, int shotsOk, int t)
{
    MarkerState& m = M();
    OwnNestingState& o = OwnNesting();
    ColumnFillState& c = ColumnFill();
    int split = m.Items.count;
    if (shotsOk && m.Items.count - firstItem >= 2) {
        // Finds the item whose right edge lies furthest left; the items before it stay on side t.
        int k = firstItem;
        for (int i = firstItem + 1; i < m.Items.count; ++i)
            if (Item(i).maxX < Item(k).maxX)
                k = i;
        // Runs from the last item inward, so the one next to the opposite side settles first and
        // makes room for those after it.
        for (int i = m.Items.count - 1; i > k; --i)
            Shoot(i, t == 1 ? -kShotLeftUp : kShotLeftUp);
        // Item k tried both ways; the better score stays (the second at equal scores).
        const PlacedItem before = Item(k);
        double downScore = 0, upScore = 0;
        SelectOnly(k);
        ShootSelectedItemsRotating(-kShotLeftUp, 0, 0, 0, 0, 0, &downScore, 1, 1);
        const PlacedItem down = Item(k);
        Item(k) = before;
        SelectOnly(k);
        ShootSelectedItemsRotating(kShotLeftUp, 0, 0, 0, 0, 0, &upScore, 1, 1);
        SelectOnly(-1);
        int kept = 0;
        if (downScore > upScore) {
            // The copy was taken while the item was selected; with its flags the item would stay
            // selected.
            const std::int32_t flags = Item(k).flags;
            Item(k) = down;
            Item(k).flags = flags;
            kept = 1;
        }
        // kept is 1 for down while t is 1 for up, so they differ exactly when item k went to side
        // t. It then belongs to the first part: k = 7 shot down with t = 0 gives a split of 8.
        split = k + (kept != t ? 1 : 0);
    }
    for (int i = firstItem; i < m.Items.count; ++i) {
        c.ColumnLength = std::max(c.ColumnLength, Item(i).maxX - Item(i).minX);
        if (Item(i).piece != nullptr)
            NoteMarkerChanged(kMarkerPieceEntryChanged, FindPieceIndex(Item(i).piece));
        NoteBoardChanged(Item(i).boardRect);
    }
    UpdateItemBundleNumbers();
    c.LastSplit = split;
    c.LastTowardTop = t;
    // The column's two parts close the gap from their own sides.
    for (int i = firstItem; i < split && i < m.Items.count; ++i)
        UpdateStripAfterPlacement(&Item(i), t);
    // Goes backward so that the outermost item of the far side reaches the strip first, just as
    // the loop above begins at side t.
    for (int i = m.Items.count - 1; i >= split && i >= firstItem; --i)
        UpdateStripAfterPlacement(&Item(i), t ? 0 : 1);
    if (m.NestingWindow.x1 - o.StripX1 > Gap())
        o.StripX1 = ClampedUsedLength(0);
}

// Takes the first column that is dense enough. A rejected attempt is removed at once, so after the
// loop the tail holds either a good column or nothing.
int FillColumnFirstGood(double x, double length, double maxLength, double factor)
{
    MarkerState& m = M();
    const OwnNestingState& o = OwnNesting();
    const NestingWindowValues& w = m.NestingWindow;
    const double H = o.GapY1 - o.GapY0;
    const int start = m.Items.count;
    int ok = 1, t = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        RemoveItemsFrom(start, false);
        const int r = FillOneColumn(x, length, maxLength, factor, 10, &ok, &t);
        if (r < 0) {
            RemoveItemsFrom(start, false);
            return 0;
        }
        if (r > 0) {
            const double u = ClampedUsedLength(start);
            const double box = (u - w.x0) * H;
            // Measures the items in the first 80 percent of the used length but divides by the
            // whole. With 100 used and a gap of 50, a ratio of 0.66 means 3300 out of the 4000
            // measured.
            const double ratio =
                box > 0 ? GetItemsAreaInBox(0, w.x0, o.GapY0, 0.8 * u + 0.2 * w.x0, o.GapY1) / box : 0;
            if (ratio > 0.66)
                break;
        }
        RemoveItemsFrom(start, false);
    }
    FinishColumnFill(start, ok, t);
    return m.Items.count - start;
}

// Compares up to five columns and keeps the best. A thin column isn't given up at once: its end is
// taken off until the rest is dense enough or fewer than two items remain.
int FillColumnBestOfFive(double length, double maxLength, double factor)
{
    MarkerState& m = M();
    const OwnNestingState& o = OwnNesting();
    const NestingWindowValues& w = m.NestingWindow;
    const double H = o.GapY1 - o.GapY0;
    const double freeHalf = (w.x1 - o.StripX0) / 2;
    const int start = m.Items.count;
    struct Best {
        bool have = false, ok = false;
        int towardTop = 0;
        double ratio = 0, Lm = 0, Hm = 0, S = 0;
        std::vector<PlacedItem> items;
    } best;
    constexpr double T = 0.9;
    for (int attempt = 0; attempt < 5; ++attempt) {
        RemoveItemsFrom(start, false);
        // The gap's limits are copied for each attempt, since trimming a column narrows them.
        double g0 = o.GapY0, g1 = o.GapY1;
        int ok = 1, t = 0;
        const int r = FillOneColumn(o.StripX1, length, maxLength, factor, 5, &ok, &t);
        if (r < 0)
            break;
        // Once a complete column is held, one with a failed shot can't beat it and isn't measured.
        if (r <= 0 || Item(start).piece == nullptr || FindPieceIndex(Item(start).piece) < 0 ||
            (best.ok && !ok))
            continue;
        double Lm = 0, Hm = 0, S = 0, c = 1e300;
        for (int i = start; i < m.Items.count; ++i) {
            Lm = std::max(Lm, Item(i).maxX - Item(i).minX);
            Hm = std::max(Hm, Item(i).maxY - Item(i).minY);
            S += Item(i).maxY - Item(i).minY;
            c = std::min<double>(c, Item(i).minX);
        }
        c = std::max(c, o.StripX0);
        double ratio = 0;
        for (;;) {
            const double u = ClampedUsedLength(start);
            // The measured box is the column's range moved left by a fifth: a column from 20 to 70
            // is measured from 10 to 60. It thus takes in the seam with the items before and
            // leaves out the ragged right end.
            const double margin = 0.2 * (u - c);
            const double bx0 = std::max(w.x0, c - margin), bx1 = u - margin;
            if (bx1 - bx0 < kTol || g1 - g0 < kTol)
                break;
            ratio = GetItemsAreaInBox(0, bx0, g0, bx1, g1) / ((bx1 - bx0) * (g1 - g0));
            if (ratio > T)
                break;
            // From here on the column counts as trimmed. If a complete one is already held,
            // trimming can't win and the loop ends.
            ok = 0;
            if (best.ok)
                break;
            RemoveItemsFrom(m.Items.count - 1, false);
            // Items of a higher class than the first are taken off too, so the trimmed column
            // doesn't end in lesser pieces; one item is left in any case.
            while (m.Items.count - start > 1 && PieceClass(m.Items.count - 1) > PieceClass(start))
                RemoveItemsFrom(m.Items.count - 1, false);
            if (m.Items.count - start < 2)
                break;
            const int lastItem = m.Items.count - 1, prev = lastItem - 1;
            // The new end item is shot back toward its neighbours, down if it lies above them and
            // up otherwise. The limit on that side moves in to the column's end, so the next ratio
            // covers only the height still used.
            if (CentreY(lastItem) >= CentreY(prev)) {
                Shoot(lastItem, -kShotLeftUp);
                g1 = std::max(Item(lastItem).maxY, Item(prev).maxY);
            } else {
                Shoot(lastItem, kShotLeftUp);
                g0 = std::min(Item(lastItem).minY, Item(prev).minY);
            }
        }
        if (m.Items.count - start < 2 || g1 - g0 < kTol)
            continue;
        // Complete columns beat trimmed ones, and below the target density the denser wins.
        // Between two that reach it, a piece taller than half the gap decides, then one longer
        // than half the free length, then a sum of heights 20 percent apart, and density last. At
        // 0.93 against 0.95 with sums of 130 and 100, the new one wins.
        bool wins = false;
        if (!best.have || (ok && !best.ok))
            wins = true;
        else if (!ok && best.ok)
            wins = false;
        else if (best.ratio < T)
            wins = ratio >= best.ratio;
        else if (ratio < T)
            wins = false;
        else if ((Hm > H / 2) != (best.Hm > H / 2))
            wins = Hm > H / 2;
        else if ((Lm > freeHalf) != (best.Lm > freeHalf))
            wins = Lm > freeHalf;
        else if (S > 1.2 * best.S)
            wins = true;
        else if (S < best.S / 1.2)
            wins = false;
        else
            wins = ratio >= best.ratio;
        if (wins)
            best = Best{true, ok != 0, t, ratio, Lm, Hm, S, KeepItemsAside(start)};
    }
    // Clears the last attempt, which need not be the best one, before the kept items return to the
    // same indexes.
    RemoveItemsFrom(start, false);
    if (best.have) {
        PutItemsBack(best.items, start);
        FinishColumnFill(start, best.ok, best.towardTop);
    }
    CountAllPlacedInstances(0);
    return m.Items.count - start;
}

int FillColumnByEngine(double f)
{
    MarkerState& m = M();
    OwnNestingState& o = OwnNesting();
    ColumnFillState& cs = ColumnFill();
    const NestingWindowValues& w = m.NestingWindow;
    const double gap = Gap();
    const double H = o.GapY1 - o.GapY0;
    if (H < gap)
        return 0;
    const int start = m.Items.count;
    const int phase1 = o.NestingPhase == 1;

    double Lmax = 0, L0max = 0, L0min = 1e300;
    bool any = false;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        // Leaves out pieces that don't fit the gap even across their narrowest side. Phase 1 takes
        // class 0 alone, other phases also class 1.
        if (!Nestable(p) || GetMinWidthExtent(p) > H || p->nestClass > (phase1 ? 0 : 1))
            continue;
        any = true;
        const double L = GetMaxLengthExtent(p);
        Lmax = std::max(Lmax, L);
        if (p->nestClass == 0) {
            L0max = std::max(L0max, L);
            if (L > kTol)
                L0min = std::min(L0min, L);
        }
    }
    if (!any)
        return 0;
    // No class 0 piece with a length was found, so there is no lower limit for the column.
    if (L0min > 1e299)
        L0min = 0;
    // The engine keeps its pieces its own spacing off the column's sides: a column no longer
    // than the longest piece and a gap below that spacing could never take that piece.
    const double maxLength = std::min(w.x1 - o.StripX0, Lmax + std::max(gap, 2.5 * kFixedSpacing));
    double length = maxLength;
    double c = o.StripX0;
    if (!phase1) {
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& it = Item(i);
            const double d = it.maxX - c;
            // Moves the column's start past items that reach well into the gap; the depth asked
            // for grows with how far they stick out. For a gap from 0 to 50 and d = 20, an item
            // counts if its top is above 8 and its bottom below 42.
            if (d >= gap && it.maxY > o.GapY0 + 0.4 * d && it.minY < o.GapY1 - 0.4 * d)
                c = it.maxX;
        }
        length = std::min(maxLength, std::max(L0min, o.StripX1 - c));
        // Stretches a column too short for the longest class 0 piece by the share f, but not past
        // that piece: 40 becomes 48 with f = 0.2 and a longest piece of 50, and 50 with f = 0.5.
        if (length < L0max && f > kTol)
            length = std::min(L0max, (1 + f) * length);
    }

    // Short pieces much larger than every long one: the column is better built piece by piece.
    const double a = std::min(length, L0max);
    double along = 0, ashort = 0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (!Nestable(p) || p->nestClass != 0)
            continue;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GetPieceExtents(p, &x0, &y0, &x1, &y1, 0);
        const double A = (x1 - x0) * (y1 - y0);
        // Long means at least 0.66 of the reference length, so from 39.6 when that is 60. Shorter
        // pieces count only if two could lie above each other in the gap.
        if (GetMaxLengthExtent(p) >= 0.66 * a && GetMaxWidthExtent(p) < H)
            along = std::max(along, A);
        else if (GetMaxWidthExtent(p) < H / 2)
            ashort = std::max(ashort, A);
    }
    if (ashort > 1.1 * along)
        return 0;

    EngineNestingState& e = EngineNesting();
    e.NestingOrigin = {w.x0, w.y0};
    if (cs.ColumnWorldStale) {
        // A fixed seed starts the random sequence at the same point whenever the world is rebuilt.
        std::srand(kColumnSeed);
        NestingEngine().Init(w.x1 - w.x0, w.y1 - w.y0, m.FabricLayers, NestingWorldMode());
        if (AddNestingComponents(false, false) < 1)
            return 0;
        // Cleared only once the components are in, so a failed build is tried afresh on the next
        // call.
        cs.ColumnWorldStale = 0;
    } else {
        NestingEngine().Reinit();
    }
    // Needed on both paths and before the fill, so that the engine knows the items already placed.
    AddFixedInstances();
    NoteBoardChanged();

    const double factor = (w.y1 - w.y0) - H >= gap ? 1.2 : 1.0;
    // With something to the left, five columns are compared behind the strip. At the window's left
    // edge the first good one is enough, and it starts at c.
    if (o.StripX0 >= w.x0 + gap + kTol)
        FillColumnBestOfFive(length, maxLength, factor);
    else
        FillColumnFirstGood(c, length, maxLength, factor);
    if (m.Items.count <= start)
        RemoveItemsFrom(start, false);
    return m.Items.count - start;
}

}  // namespace laymor

namespace {
// Resets the engine entry along with the state, so a function put in its place doesn't outlast the
// document.
void ResetColumnFill()
{
    laymor::ColumnFill() = laymor::ColumnFillState{};
    laymor::FillColumnEngine() = NFillCol;
}
}  // namespace
VELMORA_STATE_RESET(Document, ResetColumnFill);
