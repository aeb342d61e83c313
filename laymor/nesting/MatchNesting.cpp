/*
 * Places the open copies of the pieces by running pass after pass over a raster of cells until a
 * time budget is spent, with stripes kept in phase where the marker asks for it. StartMatchNesting
 * sizes the raster, marks what already lies there and builds the instances; StepMatchNesting then
 * runs one pass per call, and ApplyMatchPass turns an accepted pass into placed items.
 * FinishMatchNesting drops the working data and gives back the piece lock. These functions share
 * the state behind R(), so calls must keep that order. Scratch items borrow the end of the item
 * table and go when the count is lowered.
 */
#include "laymor/nesting/MatchNesting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/CompactArrangement.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/StripeMatching.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "laymor/nesting/MatchNestingParts.h"

namespace laymor {

using namespace match_nesting;

VELMORA_STATE_STRUCT(Document, MatchRun);

MatchNestingSlots& MatchSlots()
{
    static MatchNestingSlots slots;
    return slots;
}
VELMORA_HOOK_TABLE(MatchNestingSlots, MatchSlots, AskTimeBudget);

PavroDialogState& PavroDialog()
{
    static PavroDialogState state;
    return state;
}
VELMORA_STATE_STRUCT(Document, PavroDialog);

namespace {

constexpr int kMaxInstances = 5999;
// One byte per cell, so this holds a raster to about 32 MB.
constexpr double kMaxRasterCells = 32e6;

// The fallback is a steady clock in milliseconds cut to unsigned. Only differences are used, and
// unsigned subtraction keeps those right across a wrap.
unsigned Ticks()
{
    if (EngineNesting().TickCount)
        return EngineNesting().TickCount();
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double PieceWidth(const PieceRecord* p) { return PieceW(p); }
double PieceHeight(const PieceRecord* p) { return PieceH(p); }

// The profile of an outline given by points relative to its bounding box's lower-left corner.
void RasterizeOutline(const std::vector<InterfacePoint>& pts, double minX, double minY, MatchProfile& pr)
{
    MatchRunState& r = R();
    const int cap = std::max(1, r.capacity);
    pr.width = 1;
    pr.height = 1;
    // Low starts at kEmpty, which has to exceed any real row for the minimum below to work. A
    // column still at kEmpty afterwards was touched by no edge, and MarkProfileCells passes over
    // it.
    pr.low.assign(static_cast<std::size_t>(cap) + 2, kEmpty);
    pr.high.assign(static_cast<std::size_t>(cap) + 2, 0);
    const int n = static_cast<int>(pts.size());
    if (n < 2)
        return;
    // Widens a column's span to take in a height range. Columns past the capacity are dropped, so
    // r.capacity must cover the widest outline before anything is rasterized.
    const auto mark = [&](int col, double ylo, double yhi) {
        if (col < 0 || col > cap + 1)
            return;
        // The tolerance keeps an edge that ends on a cell line from claiming the next cell: 2.0 to
        // 3.0 gives 2 and 3, while 2.4 to 3.2 gives 2 and 4.
        const int lo = std::max(0, static_cast<int>(ylo + 0.001));
        const int hi = std::max(lo, static_cast<int>(yhi - 0.001) + 1);
        int& l = pr.low[static_cast<std::size_t>(col)];
        int& h = pr.high[static_cast<std::size_t>(col)];
        l = std::min(l, lo);
        h = std::max(h, hi);
        pr.height = std::max(pr.height, h);
        pr.width = std::max(pr.width, col + 1);
    };
    for (int k = 0; k < n; ++k) {
        // The first round joins the last point to the first, so the outline needs no repeated end
        // point.
        const InterfacePoint& a = pts[static_cast<std::size_t>(k == 0 ? n - 1 : k - 1)];
        const InterfacePoint& b = pts[static_cast<std::size_t>(k)];
        double x1 = (a.x - minX) * r.scale, y1 = (a.y - minY) * r.scale;
        double x2 = (b.x - minX) * r.scale, y2 = (b.y - minY) * r.scale;
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (x2 - x1 >= 0.001) {
            // An edge from 1.5 to 3.2 visits columns 1 to 4; the clamping below keeps the heights
            // on the edge where a column reaches beyond its ends.
            const int from = static_cast<int>(x1 + 0.001), to = static_cast<int>(x2 - 0.001) + 1;
            for (int j = from; j <= to; ++j) {
                const double t = std::clamp((j - x1) / (x2 - x1), 0.0, 1.0);
                const double y = y1 + t * (y2 - y1);
                // The edge's height over the whole cell column, so a piece never lies in
                // cells its profile leaves free.
                const double t2 = std::clamp((j + 1 - x1) / (x2 - x1), 0.0, 1.0);
                const double t0 = std::clamp((j - 1 - x1) / (x2 - x1), 0.0, 1.0);
                const double ya = y1 + t0 * (y2 - y1), yb = y1 + t2 * (y2 - y1);
                mark(j, std::min({y, ya, yb}), std::max({y, ya, yb}));
            }
        } else {
            // A nearly upright edge has no usable slope, so its whole height goes into the columns
            // on both sides of it.
            const int j = static_cast<int>(x1 + 0.001);
            mark(j, std::min(y1, y2), std::max(y1, y2));
            mark(j + 1, std::min(y1, y2), std::max(y1, y2));
        }
    }
}

// The outline of a piece in an orientation class (turned for 2 and 3, mirrored for 1 and
// 3), with its notches when the run takes them.
std::vector<InterfacePoint> ClassOutline(const PieceRecord* p, int cls)
{
    std::vector<InterfacePoint> pts(p->points.begin(), p->points.begin() + p->pointCount);
    double cx = 0, cy = 0;
    for (InterfacePoint& q : pts) {
        // The half turn comes first, then the y mirror. A point (3, 2) becomes (3, -2) in class 1,
        // (-3, -2) in class 2 and (-3, 2) in class 3.
        if (cls == 2 || cls == 3) {
            q.x = -q.x;
            q.y = -q.y;
        }
        if (cls == 1 || cls == 3)
            q.y = -q.y;
        cx += q.x;
        cy += q.y;
    }
    (void)cx;
    (void)cy;
    return pts;
}

// An empty list leaves the box inside out, with the minimum at 1e300 and the maximum at -1e300.
void BoxOf(const std::vector<InterfacePoint>& pts, double* x0, double* y0, double* x1, double* y1)
{
    *x0 = *y0 = 1e300;
    *x1 = *y1 = -1e300;
    for (const InterfacePoint& q : pts) {
        *x0 = std::min(*x0, q.x);
        *y0 = std::min(*y0, q.y);
        *x1 = std::max(*x1, q.x);
        *y1 = std::max(*y1, q.y);
    }
}

// A new item at the end of the table for an instance in a search orientation (turned when
// exactly one of class and orientation is a turned code, mirrored when exactly one is
// odd), its bounds computed (the count raised); -1 when the table is full or the bounds
// cannot be computed.
int AppendInstanceItem(const MatchInstance& in, int o)
{
    MarkerState& m = Marker();
    if (m.Items.count >= kMaxPlacedItems - 1)
        return -1;
    const int t = m.Items.count;
    PlacedItem& it = m.Items.items[static_cast<std::size_t>(t)];
    // Lowering the count does not clear a slot, so values of an earlier scratch item may still
    // stand here.
    it = PlacedItem{};
    it.piece = PieceAt(in.piece);
    // Class and orientation cancel where they agree. Class 2 in orientation 3 is turned twice, so
    // the angle is 0, and mirrored once, so flipped is 1.
    it.transform.angle = (in.cls >= 2) != (o >= 2) ? kPi : 0.0;
    it.transform.flipped = (in.cls & 1) != (o & 1) ? 1 : 0;
    it.bundle = in.bundle;
    ++m.Items.count;
    if (!UpdateItemBounds(t, 0)) {
        --m.Items.count;
        return -1;
    }
    return t;
}

// A scratch item for an instance at the window's corner.
int AddScratchItem(const MatchInstance& in, int o)
{
    // The item stays counted after the return; the caller has to lower the count once it is done
    // with it.
    const int t = AppendInstanceItem(in, o);
    if (t >= 0) {
        const NestingWindowValues& w = Marker().NestingWindow;
        const PlacedItem& it = Marker().Items.items[static_cast<std::size_t>(t)];
        MoveItem(t, w.x0 - it.minX, w.y0 - it.minY);
    }
    return t;
}

bool CorrectScratch(int t);

// Derives the lower-left position of an instance in its four orientations from one item that
// stands where orientation 0 belongs.
void AnchorsFromItem(MatchInstance& in, const PlacedItem& it, bool corrected = false)
{
    const MatchRunState& r = R();
    if (r.skew) {
        // On a skewed lattice each orientation's anchor is its own scratch copy put on the
        // stripes (a root's mirrored copies stand mirrored about the lattice origin).
        const PieceRecord* p = PieceAt(in.piece);
        const double wd = PieceWidth(p), ht = PieceHeight(p);
        in.anchorX[0] = it.minX;
        in.anchorY[0] = it.minY;
        // Reflection about the lattice origin swaps the near and far edges, hence the extent in
        // the formula. With the origin at 10, minX 12 and a width of 5, the right edge 17 lands at
        // 3, and 2 * 10 - 12 - 5 = 3. Orientation 1 reflects y, 2 both axes, 3 x.
        const double mx[4] = {0, it.minX, 2 * r.originX - it.minX - wd, 2 * r.originX - it.minX - wd};
        const double my[4] = {0, 2 * r.originY - it.minY - ht, 2 * r.originY - it.minY - ht, it.minY};
        for (int o = 1; o < 4; ++o) {
            in.anchorX[o] = mx[o];
            in.anchorY[o] = my[o];
            if (!corrected)
                continue;
            const int t = AddScratchItem(in, o);
            // With no room for a scratch copy the reflected position stands as the anchor.
            if (t < 0)
                continue;
            if (CorrectScratch(t)) {
                in.anchorX[o] = Marker().Items.items[static_cast<std::size_t>(t)].minX;
                in.anchorY[o] = Marker().Items.items[static_cast<std::size_t>(t)].minY;
            }
            --Marker().Items.count;
        }
        return;
    }
    const NestingWindowValues& w = Marker().NestingWindow;
    const PieceRecord* p = PieceAt(in.piece);
    const double wd = PieceWidth(p), ht = PieceHeight(p);
    const double x = it.minX, y = it.minY;
    const double xm = 2 * r.originX - x - wd, ym = 2 * r.originY - y - ht;
    const double ax[4] = {x, x, xm, xm}, ay[4] = {y, ym, ym, y};
    for (int k = 0; k < 4; ++k) {
        // On an upright lattice the anchors are brought to the first stripe position inside the
        // window, from which the others follow in whole steps.
        in.anchorX[k] = LowestAlignedPosition(ax[k], r.xStep, w.x0);
        in.anchorY[k] = LowestAlignedPosition(ay[k], r.yStep, w.y0);
    }
}

// Moves a scratch item onto the phase of its stripes; true when a correction was found.
bool CorrectScratch(int t)
{
    // On false the item has not moved and is still counted, so the caller decides whether it goes.
    double offsets[1][2] = {{0, 0}};
    if (!ComputeItemStripeMatch(offsets, t, 0, 1))
        return false;
    MoveItem(t, offsets[0][0], offsets[0][1]);
    const MatchRunState& r = R();
    const NestingWindowValues& w = Marker().NestingWindow;
    PlacedItem& it = Marker().Items.items[static_cast<std::size_t>(t)];
    // The correction may push the item out of the window; whole steps bring it back without losing
    // the phase. This is left out on a skewed lattice, whose steps can run along both axes at
    // once. The guard bounds the loop for tiny steps.
    for (int guard = 0; !r.skew && it.minX < w.x0 - 0.001 && r.xStep > 0.001 && guard < 100000; ++guard)
        MoveItem(t, r.xStep, 0);
    for (int guard = 0; !r.skew && it.minY < w.y0 - 0.001 && r.yStep > 0.001 && guard < 100000; ++guard)
        MoveItem(t, 0, r.yStep);
    return true;
}

// Step 1 of the grouping: instances related to what is kept join the group.
bool GroupPass(int number)
{
    MatchRunState& r = R();
    bool any = false;
    for (MatchInstance& in : r.inst) {
        // Negative numbers mean the instance still waits for a group; zero and above are settled.
        if (in.group >= 0)
            continue;
        // The scratch item of an instance that joins stays in the table, so later instances can
        // match against it. That is why callers repeat the pass until it adds nobody.
        const int t = AddScratchItem(in, 0);
        if (t < 0)
            break;
        if (!CorrectScratch(t)) {
            --Marker().Items.count;
            continue;
        }
        AnchorsFromItem(in, Marker().Items.items[static_cast<std::size_t>(t)], true);
        in.group = number;
        any = true;
    }
    return any;
}

}  // namespace

// Shifts a value by whole steps to the first position not below the bound, with 0.001 of slack;
// the step should be positive. Value 7, step 3 and bound 0 give k = -2 and the result 1. A step
// near zero returns the bound itself.
double LowestAlignedPosition(double value, double step, double bound)
{
    if (std::fabs(step) < 0.001)
        return bound;
    const double k = std::ceil((bound - 0.001 - value) / step);
    return value + k * step;
}

// Returns the budget in hundredths of a minute, so 2.5 gives 250. Only the leading number is read:
// "3 min" gives 300. Null, text without a number, and zero or negative values fall back to one
// minute.
int PavroBudgetFromField(const char* text)
{
    char* end = nullptr;
    const double minutes = text != nullptr ? std::strtod(text, &end) : 0.0;
    if (text == nullptr || end == text || !std::isfinite(minutes) || minutes <= 0.0) {
        PavroDialog().minutes = 1.0;
        return 100;
    }
    PavroDialog().minutes = minutes;
    // The cap keeps the product at 1e8, within the range of int. The dialog state keeps the number
    // as it was entered.
    return static_cast<int>(std::lround(std::min(minutes, 1e6) * 100));
}

// A positive time is the budget itself. Otherwise the budget grows with the number of instances,
// and the negative time is added on top: -3 with 45 instances gives 4 + 3 = 7. More than 60
// instances add no further time.
int MatchBudget(int time, int instances)
{
    if (time > 0)
        return time;
    return std::min(instances / 10, 6) - time;
}

bool StripesAskForMatching()
{
    const MarkerState& m = Marker();
    return m.StripeAdjust && (m.Stripes.xStep > 0.001 || m.Stripes.yStep > 0.001);
}

// ---------------------------------------------------------------- instances and raster

int CountMatchInstances(int selectedOnly, int oneBundle)
{
    const MarkerState& m = Marker();
    int total = 0, mode = oneBundle;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || IsPieceExcludedFromNesting(p, selectedOnly, 1, 1, 1))
            continue;
        int needs[4];
        int chosen = -1;
        GetOrientationNeeds(i, needs, mode, &chosen);
        // Needs can be negative; their size is what counts here, as in BuildMatchInstances.
        const int count = std::abs(needs[0]) + std::abs(needs[1]) + std::abs(needs[2]) + std::abs(needs[3]);
        total += count;
        // The first piece with needs settles the bundle for those after it: a choice of 3 is
        // passed on as 1003. BuildMatchInstances steps the mode the same way, and the two must
        // agree or the budget rests on another count.
        if (count > 0 && mode > 0 && chosen >= 0)
            mode = chosen + 1000;
    }
    return total;
}

// Expands the needs into single instances, then gives them bundle numbers, then matching groups.
// Scale, steps, origin and capacity of the run must be set before. Returns how many groups were
// founded beyond those tied to placed items.
int BuildMatchInstances(int selectedOnly, int oneBundle)
{
    MarkerState& m = Marker();
    MatchRunState& r = R();
    r.inst.clear();
    // Slot 0 is the working profile of RasterizeFixedItems, so the instances' profiles start at 1.
    r.profiles.assign(1, MatchProfile{});
    int mode = oneBundle;
    for (int i = 0; i < m.Pieces.count && static_cast<int>(r.inst.size()) < kMaxInstances; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || IsPieceExcludedFromNesting(p, selectedOnly, 1, 1, 1))
            continue;
        int needs[4];
        int chosen = -1;
        GetOrientationNeeds(i, needs, mode, &chosen);
        int added = 0;
        for (int c = 0; c < 4; ++c) {
            const int count = std::abs(needs[c]);
            if (count == 0)
                continue;
            MatchInstance in;
            in.piece = i;
            in.cls = c;
            // Bit 1 stands for flipAllowance 1, bit 4 for flipAllowance 2, and bit 2 for a
            // rotation allowance of at least 2. A piece with both allowances at 2 gets 6.
            in.allowed = (p->flipAllowance == 1 ? 1 : 0) | (p->flipAllowance == 2 ? 4 : 0) |
                         (p->rotationAllowance >= 2 ? 2 : 0);
            const NestingWindowValues& w = m.NestingWindow;
            // The number of stripe positions across the window. A window 100 wide, a piece 30 wide
            // and a step of 20 give 70 / 20 = 3, plus the starting one, 4. A piece wider than the
            // window still gets one.
            in.countX = r.xStep > 0.001 ? static_cast<int>(((w.x1 - w.x0) - PieceWidth(p)) / r.xStep) + 1 : 1;
            in.countY =
                r.yStep > 0.001 ? static_cast<int>(((w.y1 - w.y0) - PieceHeight(p)) / r.yStep) + 1 : 1;
            in.countX = std::max(1, in.countX);
            in.countY = std::max(1, in.countY);
            if (m.StripeAdjust) {
                // The piece's own mode comes before its internal objects, and those count only
                // without a match group. The negative group merely says that grouping is due; axes
                // 1 or 2 singles out one direction, 0 neither.
                if (p->stripeMatchMode >= 100 && p->stripeMatchMode <= 102) {
                    in.group = -2;
                    in.axes = p->stripeMatchMode == 101 ? 1 : p->stripeMatchMode == 102 ? 2 : 0;
                } else if (p->matchGroup <= 0 && HasEntries(p->internals)) {
                    for (const InternalObject& o : *p->internals)
                        if (HasStripeAdjustNumber(o)) {
                            in.group = -4;
                            const int method = GetStripeAdjustMethod(o.modeCode);
                            in.axes = (method == 1 || method == 8) ? 1 : (method == 2 || method == 9) ? 2 : 0;
                            break;
                        }
                }
                if (in.group == 0 && p->matchGroup > 0)
                    in.group = -3;
            }
            // One profile per piece and class.
            std::vector<InterfacePoint> pts = ClassOutline(p, c);
            double x0, y0, x1, y1;
            BoxOf(pts, &x0, &y0, &x1, &y1);
            MatchProfile pr;
            RasterizeOutline(pts, x0, y0, pr);
            r.profiles.push_back(std::move(pr));
            in.profile = static_cast<int>(r.profiles.size()) - 1;
            // Copies of one class share the profile index, so the outline is rasterized once
            // however many there are.
            for (int k = 0; k < count && static_cast<int>(r.inst.size()) < kMaxInstances; ++k)
                r.inst.push_back(in);
            added += count;
        }
        if (added > 0 && mode > 0 && chosen >= 0)
            mode = chosen + 1000;
    }
    r.n = static_cast<int>(r.inst.size());

    // Bundle numbers: each instance counts the items of its piece before it; a scratch item
    // stands for it for the instances after it, so long as the table has room.
    const int mark = m.Items.count;
    for (MatchInstance& in : r.inst) {
        const PieceRecord* p = PieceAt(in.piece);
        const int opposite = GetOppositePieceMode(p);
        const int turnedBundles = GetRotatedBundleCount(p);
        int sum = 0;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
            if (it.piece != p || GetItemOutsideSide(i) != 0)
                continue;
            // An opposite pair is numbered per hand, so items of the other hand do not count.
            if (opposite != 0 && (it.transform.flipped != 0) != ((in.cls & 1) != 0))
                continue;
            if (turnedBundles > 0) {
                bool turned = std::fabs(it.transform.angle) > kPi / 2;
                // With mode -1 the mirrored half runs the other way round, so its angle is read in
                // reverse.
                if (it.transform.flipped && opposite == -1)
                    turned = !turned;
                if (turned != (in.cls >= 2))
                    continue;
            }
            // A layer count out of range means all plies. Folded items supply several plies at
            // once, so the division rounds up.
            const int layers = it.layers <= 0 || it.layers >= Plies() ? Plies() : it.layers;
            const int fold = std::max(1, GetFoldFactor(i));
            sum += (layers + fold - 1) / fold;
        }
        // Only one hand was counted, so the sum is doubled before it is divided by the pieces per
        // garment: 3 items of one hand at 2 per garment give 6 / 2, bundle 3.
        if (opposite != 0)
            sum *= 2;
        sum /= std::max(1, static_cast<int>(p->quantityPerGarment));
        const SizeEntry* size = GetPieceSizeEntry(p);
        const int e = size != nullptr ? size->bundles : 0;
        // In a group of e bundles the last turnedBundles are the turned ones. With e = 4 and one
        // turned, turned instances get 3, 7, 11 and the others 0, 1, 2, 4, 5, 6.
        if (turnedBundles > 0 && turnedBundles < e) {
            const int b = sum;
            if (in.cls >= 2)
                sum = e * (b / turnedBundles + 1) + b % turnedBundles - turnedBundles;
            else
                sum = (b / (e - turnedBundles)) * e + b % (e - turnedBundles);
        }
        in.bundle = sum;
        const int t = AddScratchItem(in, 0);
        if (t >= 0)
            m.Items.items[static_cast<std::size_t>(t)].layers = Plies();
    }
    m.Items.count = mark;

    // Matching groups.
    int groups = 0;
    if (m.StripeAdjust) {
        // Group 1 holds whatever can be matched to items already lying on the marker, directly or
        // through another member.
        while (GroupPass(1)) {}
        int number = 2;
        for (MatchInstance& in : r.inst) {
            if (in.group >= 0)
                continue;
            const int t = AddScratchItem(in, 0);
            if (t < 0)
                break;
            // The founder of a group has nothing to match, so its anchors come from the window
            // corner uncorrected; the members that follow are corrected against it.
            AnchorsFromItem(in, m.Items.items[static_cast<std::size_t>(t)]);
            in.group = number;
            while (GroupPass(number)) {}
            ++number;
            ++groups;
        }
        // Instances that found no room in the table stay outside any group.
        for (MatchInstance& in : r.inst)
            if (in.group < 0)
                in.group = 0;
        m.Items.count = mark;
    }
    return groups;
}

namespace match_nesting {

// The longest run of free cells of a column of a raster, within the window, and its first
// row; the longest of the column's other runs and its first row.
int FreeRunOf(const std::vector<unsigned char>& raster, int col, int* first, int* second, int* secondFirst)
{
    const MatchRunState& r = R();
    int best = 0;
    *first = r.y0c;
    *second = 0;
    *secondFirst = r.y0c;
    // Columns lie one after another in the raster, so a column's rows are adjacent and can be read
    // as a block.
    const unsigned char* cells = &raster[static_cast<std::size_t>(col) * static_cast<std::size_t>(r.rows)];
    // Eight cells at a time over long runs (cells are 0 or 1).
    const auto word = [&](int row) {
        std::uint64_t v;
        std::memcpy(&v, cells + row, sizeof v);
        return v;
    };
    const int end = r.y1c + 1;
    for (int row = r.y0c; row < end;) {
        if (cells[row]) {
            // Eight equal bytes look the same in any byte order, so the comparison does not depend
            // on the machine.
            while (row + 8 <= end && word(row) == 0x0101010101010101ull)
                row += 8;
            while (row < end && cells[row])
                ++row;
            continue;
        }
        int stop = row;
        while (stop + 8 <= end && word(stop) == 0)
            stop += 8;
        while (stop < end && !cells[stop])
            ++stop;
        // A longer run pushes the old best into second place. Runs of 3, 7 and 5 end with 7 as
        // best and 5 as second; of two equal runs the first stays best.
        if (stop - row > best) {
            *second = best;
            *secondFirst = *first;
            best = stop - row;
            *first = row;
        } else if (stop - row > *second) {
            *second = stop - row;
            *secondFirst = row;
        }
        row = stop;
    }
    return best;
}

// After rows from..to of a column of the working raster were marked (value 1) or cleared:
// its free runs again, and the tree above it. Marking rows outside the longest run leaves it
// the longest (and the second, when it misses that too; when it meets the second, the second
// is counted again when next needed). Marking rows inside the longest run leaves the rest of
// it on either side: the longer of the two is the new longest while it is at least the
// second, else the second is.
void UpdateFreeRun(int col, int from, int to, int value)
{
    MatchRunState& r = R();
    // Without leaves no tree has been built, and marking an empty span changes nothing.
    if (r.freeLeaves == 0 || col < 0 || col >= r.freeLeaves || (value && from > to))
        return;
    const std::size_t c = static_cast<std::size_t>(col);
    std::size_t i = static_cast<std::size_t>(r.freeLeaves + col);
    const int at = r.freeRunAt[c], len = r.freeRuns[i];
    int& second = r.freeSecond[c];
    int& secondAt = r.freeSecondAt[c];
    // The longest run is untouched, so the tree stays valid. A second of -1 means not known, which
    // forces a recount once the longest run is cut.
    if (value && (to < at || from > at + len - 1)) {
        if (second > 0 && !(to < secondAt || from > secondAt + second - 1))
            second = -1;
        return;
    }
    // For a run over rows 10 to 29, marking 15 to 18 leaves 5 rows from 10 and 11 from 19. With a
    // second of 6 the longest becomes 11 and the second stays 6; with a second of 12 that one
    // takes over.
    if (value && from >= at && to <= at + len - 1 && second >= 0) {
        int low = from - at, lowAt = at, high = at + len - 1 - to, highAt = to + 1;
        if (high > low) {
            std::swap(low, high);
            std::swap(lowAt, highAt);
        }
        if (low >= second) {
            r.freeRuns[i] = low;
            r.freeRunAt[c] = lowAt;
            if (high > second) {
                second = high;
                secondAt = highAt;
            }
        } else {
            // The second is now the longest; the next is not known.
            r.freeRuns[i] = second;
            r.freeRunAt[c] = secondAt;
            second = -1;
        }
    } else {
        // Freed cells can join runs, and a mark across a run's end or with an unknown second
        // leaves too little to go by, so the column is read afresh.
        r.freeRuns[i] = FreeRunOf(r.work, col, &r.freeRunAt[c], &second, &secondAt);
    }
    // A parent holds the larger of its two children, with the root at 1. Once a parent keeps its
    // value, nothing above it can change either.
    for (i /= 2; i >= 1; i /= 2) {
        const int most = std::max(r.freeRuns[2 * i], r.freeRuns[2 * i + 1]);
        if (r.freeRuns[i] == most)
            break;
        r.freeRuns[i] = most;
    }
}

// The free runs of every column of the working raster, as it was just copied from the
// fixed items' raster (whose runs are counted once per run).
void BuildFreeRuns()
{
    MatchRunState& r = R();
    if (!r.baseFreeRunsMade) {
        const int columns =
            r.rows > 0 ? static_cast<int>(r.base.size() / static_cast<std::size_t>(r.rows)) : 0;
        // Rounded up to a power of two so that a leaf's parent is half its index: 5 columns take 8
        // leaves in an array of 16. Unused leaves stay 0 and never win.
        int leaves = 1;
        while (leaves < columns)
            leaves *= 2;
        r.freeLeaves = leaves;
        r.baseFreeRuns.assign(static_cast<std::size_t>(2 * leaves), 0);
        r.baseFreeRunAt.assign(static_cast<std::size_t>(leaves), 0);
        r.baseFreeSecond.assign(static_cast<std::size_t>(leaves), 0);
        r.baseFreeSecondAt.assign(static_cast<std::size_t>(leaves), 0);
        for (int col = 0; col < columns; ++col) {
            const std::size_t c = static_cast<std::size_t>(col);
            r.baseFreeRuns[static_cast<std::size_t>(leaves + col)] =
                FreeRunOf(r.base, col, &r.baseFreeRunAt[c], &r.baseFreeSecond[c], &r.baseFreeSecondAt[c]);
        }
        // From the bottom up, since a node needs both children finished.
        for (int i = leaves - 1; i >= 1; --i)
            r.baseFreeRuns[static_cast<std::size_t>(i)] =
                std::max(r.baseFreeRuns[static_cast<std::size_t>(2 * i)],
                         r.baseFreeRuns[static_cast<std::size_t>(2 * i + 1)]);
        r.baseFreeRunsMade = true;
    }
    // Copying is right only while the working raster equals the base; marks made before this call
    // would be missing from the runs.
    r.freeRuns = r.baseFreeRuns;
    r.freeRunAt = r.baseFreeRunAt;
    r.freeSecond = r.baseFreeSecond;
    r.freeSecondAt = r.baseFreeSecondAt;
}

// Empties the lists but keeps their number. Ranges found not to fit may fit again once cells are
// freed, so MarkProfileCells calls this after clearing.
void ForgetNoFit()
{
    for (std::vector<std::pair<int, int>>& ranges : R().noFit)
        ranges.clear();
}

}  // namespace match_nesting

// Draws a profile with its lower-left cell at (x, y), clipped to the window's cells, or clears it
// when value is 0.
void MarkProfileCells(const MatchProfile& pr, int x, int y, std::vector<unsigned char>& raster, int mirrorY,
                      int mirrorX, int value)
{
    const MatchRunState& r = R();
    const int from = std::max(r.x0c, x), to = std::min(x + pr.width - 1, r.endc);
    for (int col = from; col <= to; ++col) {
        const int local = mirrorX ? pr.width - 1 - (col - x) : col - x;
        if (local < 0 || local >= pr.width)
            continue;
        int lo = pr.low[static_cast<std::size_t>(local)], hi = pr.high[static_cast<std::size_t>(local)];
        if (lo == kEmpty)
            continue;
        if (mirrorY) {
            // The span is reflected within the profile's height: with height 10, rows 2 to 5
            // become 5 to 8.
            const int l = pr.height - hi, h = pr.height - lo;
            lo = l;
            hi = h;
        }
        // Marking covers both end rows, clearing spares them. For rows 4 to 9 a mark sets all six
        // cells, a clear frees just 5 to 8, so the rim round a hole stays taken.
        const int rowFrom = std::max(r.y0c, y + lo), rowTo = std::min(r.y1c, y + hi);
        if (value && rowFrom <= rowTo)
            std::memset(&Cell(raster, r.rows, col, rowFrom), 1,
                        static_cast<std::size_t>(rowTo - rowFrom + 1));
        else if (!value && rowFrom + 1 < rowTo)
            std::memset(&Cell(raster, r.rows, col, rowFrom + 1), 0,
                        static_cast<std::size_t>(rowTo - rowFrom - 1));
        // The raster is recognised by its address, so the free runs follow only when r.work itself
        // is passed, not a copy.
        if (&raster == &r.work)
            UpdateFreeRun(col, rowFrom, rowTo, value);
    }
    if (!value && &raster == &r.work)
        ForgetNoFit();
}

void RasterizeFixedItems()
{
    MarkerState& m = Marker();
    MatchRunState& r = R();
    r.base.assign(static_cast<std::size_t>(r.endc + 1) * static_cast<std::size_t>(r.rows), 0);
    // The runs belong to the old base and must be counted again on the next BuildFreeRuns.
    r.baseFreeRunsMade = false;
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return;
    for (int i = 0; i < m.Items.count; ++i) {
        if (GetItemOutsideSide(i) != 0 || !GetPlacedOutline(scratch, i, 0))
            continue;
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        std::vector<InterfacePoint> pts(scratch->points.begin(),
                                        scratch->points.begin() + scratch->pointCount);
        MatchProfile& pr = r.profiles[0];
        RasterizeOutline(pts, it.minX, it.minY, pr);
        // The coarse step shrinks to the narrowest placed item, so that a search in coarse steps
        // cannot jump across one.
        if (pr.width > 0 && pr.width < r.xCoarse)
            r.xCoarse = pr.width;
        if (pr.height > 0 && pr.height < r.yCoarse)
            r.yCoarse = pr.height;
        const int X = static_cast<int>(std::lround(it.minX * r.scale)),
                  Y = static_cast<int>(std::lround(it.minY * r.scale));
        MarkProfileCells(pr, X, Y, r.base, 0, 0, 1);
        // Holes large enough for the smallest piece are free again, unless closed (500).
        const PieceRecord* p = it.piece;
        if (p != nullptr && HasEntries(p->holes)) {
            for (const PieceRecord* hole : *p->holes) {
                // A hole that contains holes, or one no larger than the smallest piece either way,
                // stays taken.
                if (hole == nullptr || hole->bufferCode == DirHoleClosed || hole->holeCount > 0 ||
                    PieceW(hole) <= r.minExtentX || PieceH(hole) <= r.minExtentY)
                    continue;
                std::vector<InterfacePoint> hp(hole->points.begin(), hole->points.begin() + hole->pointCount);
                // The call gets a copy of the transform, so the placed item's own stays as it is.
                PlacementTransform tr = it.transform;
                ApplyPlacementToPoints(hp.data(), hole->pointCount, &tr, 0);
                MatchProfile hpr;
                double bx0, by0, bx1, by1;
                BoxOf(hp, &bx0, &by0, &bx1, &by1);
                RasterizeOutline(hp, bx0, by0, hpr);
                MarkProfileCells(hpr, static_cast<int>(std::lround(bx0 * r.scale)),
                                 static_cast<int>(std::lround(by0 * r.scale)), r.base, 0, 0, 0);
            }
        }
    }
    ReleaseScratchPiece();
    r.profiles[0] = MatchProfile{};
}

// ---------------------------------------------------------------- the run

bool StartMatchNesting(bool selectedOnly, int time, int oneBundle)
{
    MarkerState& m = Marker();
    MatchRunState& r = R();
    ResetMatchNesting();
    // A return of 0 means this run took the lock and has to give it back; otherwise it belongs to
    // somebody further out.
    r.locked = LockAllPieces() == 0;
    const int n = CountMatchInstances(selectedOnly ? 1 : 0, oneBundle);
    // Failures after the lock leave through here, so that it is released.
    const auto fail = [&] {
        r.n = 0;
        if (r.locked)
            UnlockAllPieces();
        r.locked = false;
        return false;
    };
    if (n <= 0)
        return fail();
    // Time 0 asks the hook; without a hook the budget is 100, one minute.
    int budget =
        time != 0 ? MatchBudget(time, n) : (MatchSlots().AskTimeBudget ? MatchSlots().AskTimeBudget() : 100);
    if (budget <= 0)
        return fail();
    r.budget = budget;
    // The clock starts before the raster and the instances are made, so preparation counts against
    // the budget.
    r.startTick = Ticks();
    SeedFitRandom(m.NestingBusyState != 0 ? 233u : static_cast<unsigned>(budget));
    CallDisplay(DisplayHooks().UpdateBoardTransform);
    ValidateMarkerSettings(0);
    UpdateItemBundleNumbers();
    CountAllPlacedInstances(1);
    ClassifyNestingPieces(0, 1, selectedOnly ? 1 : 0);
    r.notchFlag = !m.StripeAdjust && platform::GetProfileInt(platform::kVelmoraIni, kMarkerSettingsSection,
                                                             "MatchExtNotches", 1) != 0;
    double total = 0.0, largestX = 0.0, minX = 0.0, minY = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || p->pointCount < 1)
            continue;
        // Excluded pieces still count with their placed copies, as those take up length and need
        // room in the profiles. They do not affect the smallest extents, which concern pieces
        // still to be placed.
        const bool excluded = IsPieceExcludedFromNesting(p, selectedOnly ? 1 : 0, 1, 1, 1) || p->quantity < 1;
        if (excluded && p->placedCount <= 0)
            continue;
        total += (excluded ? p->placedCount : p->quantity) * std::fabs(p->area);
        largestX = std::max(largestX, PieceW(p));
        if (!excluded) {
            if (PieceW(p) > 0.001 && (minX <= 0.0 || PieceW(p) < minX))
                minX = PieceW(p);
            if (PieceH(p) > 0.001 && (minY <= 0.0 || PieceH(p) < minY))
                minY = PieceH(p);
        }
    }
    r.minExtentX = minX;
    r.minExtentY = minY;
    const NestingWindowValues& w = m.NestingWindow;
    const double height = std::max(0.001, w.y1 - w.y0);
    const double startX = ClampedUsedLength(0);
    // Three times the length the area would fill at full height, but at least the height: area
    // 5000 at height 100 gives 150. The window's end limits it below.
    const double estimate = std::max(height, 3.0 * total / height);
    r.rasterEndX = startX + estimate > w.x1 ? w.x1 : startX + estimate;
    // A thousandth of the raster's length or a hundredth of the widest piece, whichever is larger,
    // kept between 0.01 and 0.5. Length 200 and width 30 give 0.3.
    double cell = std::max(r.rasterEndX / 1000, largestX / 100);
    if (cell >= 0.5)
        cell = 0.5;
    cell = std::max(cell, 0.01);
    // A raster past kMaxRasterCells (a huge window) takes coarser cells rather than
    // memory the machine does not have.
    if (!std::isfinite(w.y1) || !std::isfinite(r.rasterEndX))
        return fail();
    // Both lengths are finite here, or the loop would never end. A round takes away roughly a
    // third of the cells.
    while ((r.rasterEndX / cell + 2) * (w.y1 / cell + 2) > kMaxRasterCells)
        cell *= 1.25;
    r.cell = cell;
    r.scale = 1 / cell;
    // A step is at least one cell, so an axis without stripes allows positions at any cell and
    // nothing divides by zero.
    r.xStep = std::max(m.Stripes.xStep, cell);
    r.yStep = std::max(m.Stripes.yStep, cell);
    r.skew =
        std::fabs(m.Stripes.angleFromVertical) > 0.001 || std::fabs(m.Stripes.angleFromHorizontal) > 0.001;
    r.originX = m.Stripes.xStart;
    r.originY = m.Stripes.yStart;
    if (r.skew) {
        const double xa = m.Stripes.angleFromVertical, ya = m.Stripes.angleFromHorizontal;
        const double c = std::cos(xa - ya);
        // The two line families are parallel here and form no lattice.
        if (std::fabs(c) < 1e-9)
            return fail();
        // The two lattice vectors run along the line families. With both angles 0 they would be
        // (xStep, 0) and (0, yStep).
        const double sx = r.xStep * std::cos(xa) / c, sy = r.yStep * std::cos(ya) / c;
        r.ux = sx * std::cos(ya);
        r.uy = sx * std::sin(ya);
        r.wx = -sy * std::sin(xa);
        r.wy = sy * std::cos(xa);
        // Both vectors are made to point right, or up when upright, so that counting steps forward
        // moves that way.
        if (r.wx < -0.001 || (std::fabs(r.wx) <= 0.001 && r.wy < 0)) {
            r.wx = -r.wx;
            r.wy = -r.wy;
        }
        if (r.ux < -0.001 || (std::fabs(r.ux) <= 0.001 && r.uy < 0)) {
            r.ux = -r.ux;
            r.uy = -r.uy;
        }
        // The first family's line through (xStart, 0) meets the second's through (0, yStart).
        const double det = r.wx * r.uy - r.wy * r.ux;
        if (std::fabs(det) > 1e-12) {
            const double t = ((0.0 - m.Stripes.xStart) * r.uy - (m.Stripes.yStart - 0.0) * r.ux) / det;
            r.originX = m.Stripes.xStart + t * r.wx;
            r.originY = t * r.wy;
        }
    }
    // Adding 0.9 rounds up unless the fraction is slight: 12.3 becomes 13, while 12.05 stays 12.
    r.y0c = static_cast<int>(w.y0 * r.scale + 0.9);
    r.y1c = static_cast<int>(w.y1 * r.scale + 0.9);
    r.x0c = static_cast<int>(w.x0 * r.scale + 0.9);
    r.endc = static_cast<int>(r.rasterEndX * r.scale + 0.9);
    r.rows = r.y1c + 2;
    r.capacity = static_cast<int>(largestX * r.scale) + 8;
    if (r.notchFlag)
        r.capacity *= 2;
    // One cell less than the smaller of step and extent, and at least 1: step 5 and extent 3 at
    // scale 2 give 6 - 1 = 5.
    const auto coarse = [&](double step, double extent) {
        const int c = static_cast<int>(std::lround(std::min(step, extent > 0 ? extent : step) * r.scale)) - 1;
        return c > 1 ? c : 1;
    };
    r.xCoarse = coarse(r.xStep, minX);
    r.yCoarse = coarse(r.yStep, minY);
    // Items from here on belong to the run; ApplyMatchPass removes them and puts new ones in.
    r.itemMark = m.Items.count;
    r.startLen = static_cast<int>(startX * r.scale + 0.9);
    r.bestArea = 0.0;
    r.allPlaced = false;
    r.everAllPlaced = false;
    r.profiles.assign(1, MatchProfile{});
    // Comes after the coarse steps, which it may lower, and before BuildMatchInstances, which
    // starts the profile list anew.
    RasterizeFixedItems();
    BuildMatchInstances(selectedOnly ? 1 : 0, oneBundle);
    if (r.n <= 0)
        return fail();
    r.prepared = true;
    StepMatchNesting(true, true);
    return true;
}

// The first call only sets the counters; later calls do one pass and return true while another is
// worthwhile. On false the run has already been finished, or never was prepared.
bool StepMatchNesting(bool initialise, bool refresh)
{
    MatchRunState& r = R();
    if (initialise) {
        r.lengthLimit = r.endc + 1;
        r.passCounter = r.lastApplied = -1;
        r.skipFinalSlide = r.budget < 200 || MarkerFile().NestingMethod == NestStandardQuick;
        r.effectiveBudget = r.budget;
        if (!r.skipFinalSlide) {
            int free = 0;
            // Sets time aside for the final slide, one unit per ungrouped instance up to 40: a
            // budget of 300 with 12 of them leaves 288.
            for (const MatchInstance& in : r.inst)
                free += in.group == 0 ? 1 : 0;
            r.effectiveBudget -= std::min(free, 40);
        }
        EngineNesting().NestingProgress = 0;
        return true;
    }
    if (r.n <= 0 || !r.prepared)
        return false;
    // In units of 6 milliseconds, so dividing by the budget gives a percentage: 30 seconds are
    // 5000 units, and with a budget of 100 that is 50.
    const unsigned t = (Ticks() - r.startTick) / 6u;
    EngineNesting().NestingProgress =
        static_cast<int>(t / static_cast<unsigned>(std::max(r.effectiveBudget, 1)));
    // Time alone does not end a run: 10 instances need a pass counter above 10, so that small runs
    // get a fair number of tries. The slide is left out if no pass was ever applied.
    if (t / 100u > static_cast<unsigned>(std::max(r.effectiveBudget, 0)) && r.passCounter > 100 / r.n) {
        FinishMatchNesting(!r.skipFinalSlide && r.lastApplied >= 0);
        return false;
    }
    ++r.passCounter;
    if (ApplyMatchPass(&r.lengthLimit, refresh))
        r.lastApplied = r.passCounter;
    // With everything placed and the limit back at the starting length there is nothing left to
    // shorten, so the run ends early.
    if (!r.allPlaced || r.lengthLimit - r.startLen >= 1)
        return true;
    FinishMatchNesting(false);
    return false;
}

// Runs a pass and, if it is accepted, replaces the items of the one before. False leaves the table
// as it was.
bool ApplyMatchPass(int* lengthLimit, bool refresh)
{
    MatchRunState& r = R();
    MarkerState& m = Marker();
    const int placed = RunMatchPass(lengthLimit);
    if (placed <= 0)
        return false;
    r.allPlaced = placed == r.n;
    if (!r.allPlaced) {
        double area = 0.0;
        for (const MatchInstance& in : r.inst)
            if (in.placed)
                area += std::fabs(PieceAt(in.piece)->area);
        // Incomplete passes compete by placed area; an equal area is accepted, a smaller one is
        // not.
        if (area < r.bestArea)
            return false;
        r.bestArea = area;
    } else {
        r.everAllPlaced = true;
        for (MatchInstance& in : r.inst) {
            in.bestX = in.wx;
            in.bestY = in.wy;
            in.bestOrient = in.orient;
        }
    }
    while (m.Items.count > r.itemMark) {
        --m.Items.count;
        // The cut chain is released before the slot is overwritten, since the pointer to it is
        // lost then.
        FreeCutChain(&m.Items.items[static_cast<std::size_t>(m.Items.count)].cutChain);
        m.Items.items[static_cast<std::size_t>(m.Items.count)] = PlacedItem{};
    }
    if (!r.allPlaced)
        SortTwinsByBundle();
    // Runs parallel to r.order; -1 marks a place without an item, which FinishMatchNesting skips.
    r.itemOf.assign(r.order.size(), -1);
    for (std::size_t k = 0; k < r.order.size(); ++k) {
        if (r.order[k] < 0)
            continue;
        MatchInstance& in = r.inst[static_cast<std::size_t>(r.order[k])];
        if (!in.placed)
            continue;
        const int t = AppendInstanceItem(in, in.orient);
        // No room in the table or no bounds: the instance counts as not placed and the others go
        // on.
        if (t < 0) {
            in.placed = false;
            continue;
        }
        PlacedItem& it = m.Items.items[static_cast<std::size_t>(t)];
        InitItemCutChain(it, it.piece);
        // A new item's position comes from its piece, so it is moved by the difference to the
        // place found.
        MoveItem(t, in.wx - it.minX, in.wy - it.minY);
        r.itemOf[k] = t;
    }
    MarkerDisplayHooks& d = DisplayHooks();
    if (refresh) {
        NoteMarkerWindowsStale(1, -1, 1);
        CallDisplay(d.RefreshItemScreenRects);
        NoteBoardChanged();
        PushUndoSnapshot(1);
    } else {
        CountAllPlacedInstances(0);
    }
    return true;
}

// Ends the run but keeps its items on the marker. Clearing prepared makes further steps return
// false.
void FinishMatchNesting(bool finalSlide)
{
    MatchRunState& r = R();
    MarkerState& m = Marker();
    CallDisplay(DisplayHooks().RefreshItemScreenRects);
    if (finalSlide && r.prepared) {
        for (int i = 0; i < m.Items.count; ++i)
            m.Items.items[static_cast<std::size_t>(i)].flags &= ~ItemSelected;
        std::vector<std::pair<double, int>> items;
        for (std::size_t k = 0; k < r.itemOf.size(); ++k) {
            const int t = r.itemOf[k];
            if (t < 0 || t >= m.Items.count || r.order[k] < 0)
                continue;
            // Grouped instances keep their place, as a slide would take them off their stripes.
            if (r.inst[static_cast<std::size_t>(r.order[k])].group != 0)
                continue;
            const PlacedItem& it = m.Items.items[static_cast<std::size_t>(t)];
            items.push_back({(it.minX + it.maxX) / 2, t});
        }
        // Slides from left to right by centre, so an item moves after those to its left have
        // settled.
        std::stable_sort(items.begin(), items.end());
        for (const auto& [x, t] : items)
            SlideItemToCompact(t, 0, 0);
    }
    r.inst.clear();
    r.profiles.clear();
    r.base.clear();
    r.work.clear();
    r.noFit.clear();
    r.n = 0;
    r.prepared = false;
    if (r.locked)
        UnlockAllPieces();
    r.locked = false;
}

// Finishes a run still open, which also returns its lock; otherwise it just empties the order and
// item lists.
void ResetMatchNesting()
{
    MatchRunState& r = R();
    if (r.prepared)
        FinishMatchNesting(false);
    r.order.clear();
    r.itemOf.clear();
}

bool RunMatchNesting(bool selectedOnly, int time, int oneBundle, bool refresh)
{
    const int before = Marker().Items.count;
    if (!StartMatchNesting(selectedOnly, time, oneBundle))
        return false;
    while (StepMatchNesting(false, refresh)) {
        // Checked between passes, so a stop keeps the items of the last accepted pass.
        if (EngineNesting().StopRequested) {
            FinishMatchNesting(false);
            break;
        }
    }
    return Marker().Items.count > before;
}

// One blocking placement with a short budget. The lock is taken here first and held around the
// whole run.
bool RunMatchPlacement(bool selectedOnly, int oneBundle, bool refresh)
{
    MarkerDisplayHooks& d = DisplayHooks();
    CallDisplay(d.ShowWaitCursor, true);
    const int locked = LockAllPieces();
    PushUndoSnapshot(1);
    // Refresh is off, so passes push no snapshots of their own and the one above undoes the
    // placement as a whole. The time of -3 gives a budget of 3 to 9, which is 1.8 to 5.4 seconds.
    const bool placed = RunMatchNesting(selectedOnly, -3, oneBundle, false);
    EngineNesting().NestingProgress = -1;
    CallDisplay(d.RefreshItemScreenRects);
    if (placed && refresh) {
        NoteMarkerWindowsStale(1, -1, 1);
        NoteBoardChanged();
        NoteMarkerChanged(kMarkerUsedLengthChanged);
    }
    if (!locked)
        UnlockAllPieces();
    CallDisplay(d.ShowWaitCursor, false);
    return placed;
}

// Changes the orientation setting and the nesting window for the length of one placement and puts
// both back, whether or not anything was placed.
bool PlaceSelectedByMatching(bool selectedOnly, int oneBundle, bool refresh)
{
    MarkerState& m = Marker();
    MarkerFileValues& f = MarkerFile();
    const int unify = f.UnifyOrientationInBundles;
    f.UnifyOrientationInBundles = 1;
    const NestingWindowValues kept = m.NestingWindow;
    // With bump or cut lines the new pieces go above the line over what lies placed, or
    // right of the line after it, whichever leaves the larger part of the window.
    NestingWindowValues& w = m.NestingWindow;
    if (m.Items.count > 0 && BumpLines().GetSize() > 0) {
        double l = w.x0, h = w.y0;
        for (int i = 0; i < m.Items.count; ++i)
            if (GetItemOutsideSide(i) == 0) {
                l = std::max<double>(l, m.Items.items[static_cast<std::size_t>(i)].maxX);
                h = std::max<double>(h, m.Items.items[static_cast<std::size_t>(i)].maxY);
            }
        // The window is about to change, so an active one is closed first, together with the items
        // outside it.
        const auto leaveWindow = [&] {
            if (w.active)
                RemoveItemsOutsideWindow();
            w.active = 0;
        };
        const double above = BumpLines().NearestHorizontalAbove(h, true);
        // The line above is taken if more than 40 percent of the height remains over it: at height
        // 100 a line at 55 leaves 45. Otherwise the line to the right is taken if more lies beyond
        // it than before it.
        if ((w.y1 - w.y0) * 0.4 < w.y1 - above) {
            leaveWindow();
            w.y0 = above;
        } else if (const double right = BumpLines().NearestVerticalRight(l, true); w.x1 - right > right - l) {
            leaveWindow();
            w.x0 = right;
        }
    }
    // Counted after the window was left, since items may have been removed there; it is the index
    // of the first new item.
    const int before = m.Items.count;
    const bool placed = RunMatchPlacement(selectedOnly, oneBundle, refresh);
    f.UnifyOrientationInBundles = unify;
    // Just these three fields are put back, the ones changed above.
    m.NestingWindow.active = kept.active;
    m.NestingWindow.x0 = kept.x0;
    m.NestingWindow.y0 = kept.y0;
    if (placed) {
        // With stripe matching on, the found positions are left as they are.
        if (!m.StripeAdjust)
            RepairOverlapsAfterRun(before, refresh);
        if (refresh)
            UpdateItemBundleNumbers();
    }
    return placed;
}

}  // namespace laymor
