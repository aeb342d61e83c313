// The own strip nesting's placer: where a piece goes. A trial copy is shot into place from
// a few start points near the column (the best shot wins, a shot that ends over another
// piece or nested in one is refused), the strip follows a placement, and a trial's shots
// are kept for the same start while nothing changed where they looked.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/ItemReads.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/nesting/ColumnFill.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "laymor/placement/Shooting.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "laymor/nesting/OwnNestingParts.h"

namespace laymor {

using namespace own_nesting;

namespace {

// The free area of a box: its area less the pieces' share of the items' boxes inside it.
double GetBoxFreeArea(double x0, double y0, double x1, double y1)
{
    const MarkerState& m = M();
    double free = (x1 - x0) * (y1 - y0);
    // Items whose boxes miss the area, or only touch it, take nothing, and neither do items
    // without a piece. Where two items' boxes overlap inside the area both shares are taken, so
    // the result is an estimate and may fall below the true free area.
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        const double w = std::min<double>(x1, it.maxX) - std::max<double>(x0, it.minX);
        const double h = std::min<double>(y1, it.maxY) - std::max<double>(y0, it.minY);
        if (w <= 0 || h <= 0 || it.piece == nullptr)
            continue;
        const double box = Len(it) * Hgt(it);
        // An item is taken as spread evenly over its box. A 10 by 10 box with a piece of area 60
        // has the share 0.6, so a 5 by 4 overlap takes 20 * 0.6 = 12. The share is capped at 1,
        // and a box of nearly no area counts as full instead of dividing by it.
        free -= w * h * (box > 0.001 ? std::min(1.0, std::fabs(it.piece->area) / box) : 1.0);
    }
    return free;
}

// One start of a shot: the offset from the base start and the shot's angle in radians. The sign of
// the angle counts beyond the direction: a positive one is an upward shot, which later lets the
// item close the gap from its top instead of its bottom.
struct Candidate {
    double dx, dy, angle;
};

// The area centroid of an item's placed outline when it lies inside that outline.
bool InnerPoint(int index, PieceRecord* scratch, double* x, double* y)
{
    if (!GetPlacedOutline(scratch, index, 0) || scratch->pointCount < 3)
        return false;
    double a = 0, cx = 0, cy = 0;
    for (int i = 0, n = scratch->pointCount; i < n; ++i) {
        const InterfacePoint& p = scratch->points[static_cast<std::size_t>(i)];
        const InterfacePoint& q = scratch->points[static_cast<std::size_t>((i + 1) % n)];
        // Twice the signed area of the triangle from the origin to this edge. Summed over the
        // outline, it weights the edge midpoints to the centroid; the direction the outline runs
        // in cancels out in the division below.
        const double c = p.x * q.y - q.x * p.y;
        a += c;
        cx += (p.x + q.x) * c;
        cy += (p.y + q.y) * c;
    }
    // An outline of practically no area has no usable centroid and would divide by zero.
    if (std::fabs(a) < 1e-9)
        return false;
    *x = cx / (3 * a);
    *y = cy / (3 * a);
    // In a concave outline such as a U the centroid can fall into the notch; such a point says
    // nothing about the piece, so it is not given out.
    return PointInPieceOutline(scratch, *x, *y) != 0;
}

// Whether the item and another lie one inside the other with touching edges, which the
// crossing test of the overlap check does not see.
bool NestedInAnother(int t)
{
    const MarkerState& m = M();
    const PlacedItem& it = m.Items.items[static_cast<std::size_t>(t)];
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return false;
    // Tells a listening recorder that the answer depends on the items in this box. Without the
    // note a kept shot would still count as valid after another piece had moved in here.
    NoteItemsRead(it.minX, it.minY, it.maxX, it.maxY, kTolerance);
    double tx = 0, ty = 0;
    const bool own = InnerPoint(t, scratch, &tx, &ty);
    bool nested = false;
    // The loop ends through the flag and not by a return, so that the scratch piece is released on
    // every way out.
    for (int i = 0; i < m.Items.count && !nested; ++i) {
        const PlacedItem& o = m.Items.items[static_cast<std::size_t>(i)];
        if (i == t || o.maxX <= it.minX || o.minX >= it.maxX || o.maxY <= it.minY || o.minY >= it.maxY)
            continue;
        double ox = 0, oy = 0;
        // Both directions are tested, as either item may be the inner one. There is a single
        // scratch piece, so every call overwrites the outline loaded before: the inner point is
        // kept in ox, oy while the trial's outline is loaded, and the second test has to load item
        // i again.
        if (InnerPoint(i, scratch, &ox, &oy) && GetPlacedOutline(scratch, t, 0) &&
            PointInPieceOutline(scratch, ox, oy))
            nested = true;
        else if (own && GetPlacedOutline(scratch, i, 0) && PointInPieceOutline(scratch, tx, ty))
            nested = true;
    }
    ReleaseScratchPiece();
    return nested;
}

}  // namespace

// ---------------------------------------------------------------- strip after a placement

void UpdateStripAfterPlacement(const PlacedItem* item, int upward)
{
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    const double len = Len(*item);
    // A plain column opener sets the column's end outright, so the column can also get shorter
    // here; it stays at least one gap long. In the other cases the end only moves to the right.
    if (s.NestingPhase == 1 && s.ColumnStrategy == 1 && item->foldCode == 0)
        s.StripX1 = std::max<double>(s.StripX0 + Gap(), item->maxX);
    else if (s.NestingPhase == 1)
        s.StripX1 = std::max(s.StripX1, std::max<double>(item->maxX, s.StripX0 + len));
    else
        s.StripX1 = std::max<double>(s.StripX1, item->maxX);
    // A rest narrower than the gap between pieces can hold nothing, so the column takes it over up
    // to the window's end.
    if (w.x1 - s.StripX1 < Gap())
        s.StripX1 = w.x1;
    const double q = s.RestFitsNextColumn ? 0.6 : s.ColumnStrategy == 0 ? 0.5 : 0.55;
    // The item closes its side of the gap when no second one of its length fits to its right and
    // it ends far enough into the column. In a column from 0 to 100 with q 0.55, an item of length
    // 40 ending at 70 closes it (40 > 30, 70 > 55); one ending at 45 does not, and the gap stays
    // open for a neighbour.
    const bool closes = len > s.StripX1 - item->maxX && item->maxX > s.StripX0 + q * (s.StripX1 - s.StripX0);
    if (closes) {
        if (!upward)
            s.GapY0 = std::max<double>(s.GapY0, item->maxY);
        else
            s.GapY1 = std::min<double>(s.GapY1, item->minY);
    }
    // Bottom and top that have crossed meet at their middle, so the gap's height is never
    // negative: 60 and 50 both become 55.
    if (s.GapY1 < s.GapY0)
        s.GapY0 = s.GapY1 = (s.GapY0 + s.GapY1) / 2;
}

// How far the item sticks out to the right past its row, measured to the neighbour that ends
// nearest to its right edge: ending at 50 beside neighbours ending at 42 and 45 it gives 5. It is
// 0 when a neighbour reaches further than the item, and also when the row is empty.
double GetRowOverhang(const PlacedItem* item, double minOverlap)
{
    const MarkerState& m = M();
    // The row to the item's right: what reaches past its left edge there.
    NoteItemsRead(item->minX + minOverlap, item->minY - Gap(), Win().x1 + m.MarkerLength, item->maxY + Gap(),
                  kTolerance);
    double best = -1.0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& o = m.Items.items[static_cast<std::size_t>(i)];
        if (&o == item)
            continue;
        // The item may be passed as a copy of a placed one, which the address test does not catch,
        // so an item of equal extents is taken for the item itself.
        if (std::fabs(o.minX - item->minX) < 0.001 && std::fabs(o.maxX - item->maxX) < 0.001 &&
            std::fabs(o.minY - item->minY) < 0.001 && std::fabs(o.maxY - item->maxY) < 0.001)
            continue;
        // Items that end before the item's left edge plus the asked overlap do not lie beside it.
        if (o.maxX < item->minX + minOverlap)
            continue;
        if (o.minY > item->maxY + Gap() || o.maxY < item->minY - Gap())
            continue;
        if (o.maxX > item->maxX)
            return 0.0;
        const double d = item->maxX - o.maxX;
        if (best < 0.001 || d < best)
            best = d;
    }
    return best < 0.001 ? 0.0 : best;
}

// ---------------------------------------------------------------- trial placement

namespace {

// The shots of a trial, each kept with the places its items were read in: the ranking tries
// every piece again after each placement (and after each candidate of the lookahead), mostly
// from the same starts while the new item lies elsewhere. A shot from a start met again on a
// marker whose items differ only outside those places, and not in copies of the same piece,
// ends the same. Each shot of a trial is kept on its own: where the gap's top moved, the shot
// from its bottom still holds, and an item put in one shot's way leaves the others.
struct ItemState {
    // What is remembered of an item that a shot has read. SameState compares these fields one by
    // one, so a field added here has to be added there and in StateOf too.
    const PieceRecord* piece = nullptr;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::int32_t foldCode = 0, flags = 0, layers = 0;
    PlacementTransform transform;
};

ItemState StateOf(const PlacedItem& it)
{
    return {it.piece, it.minX, it.minY, it.maxX, it.maxY, it.foldCode, it.flags, it.layers, it.transform};
}

// The comparison is exact, without a tolerance: an item moved by the smallest amount makes the
// shot run anew, which costs time but never gives an outdated place.
bool SameState(const ItemState& a, const PlacedItem& b)
{
    const PlacementTransform& t = b.transform;
    return a.piece == b.piece && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX &&
           a.maxY == b.maxY && a.foldCode == b.foldCode && a.flags == b.flags && a.layers == b.layers &&
           a.transform.dx == t.dx && a.transform.dy == t.dy && a.transform.mirrorY == t.mirrorY &&
           a.transform.angle == t.angle && a.transform.flipped == t.flipped;
}

// The best shot of a trial and the best in another row.
struct ShotOutcome {
    // A second score of -1 means that no place in another row was found; secondBest is meaningful
    // only with a score set.
    bool found = false;
    PlacedItem best, secondBest;
    double bestScore = -1, secondScore = -1, bestAngle = 0, secondAngle = 0;
};

// How one shot of a trial ended: the shot failed, the copy came to rest where it may not
// stay (over or inside another piece, past a row), or at rest with its score.
struct ShotEnd {
    // The slot and the score are filled only for AtRest; for the other two states they keep their
    // defaults and must not be read.
    enum State { Failed, Refused, AtRest } state = Failed;
    PlacedItem slot;
    double score = 0.0;
};

struct KeptShot {
    KeptShot() = default;
    KeptShot(const KeptShot&) = default;
    KeptShot& operator=(const KeptShot&) = default;
    // Moved, not copied, as the room grows (an item's copy may throw in its type alone).
    KeptShot(KeptShot&&) noexcept = default;
    KeptShot& operator=(KeptShot&&) noexcept = default;

    const PieceRecord* piece = nullptr;
    std::vector<double> key;
    std::vector<ItemReadBox> boxes;
    ItemReadBox reach;                            // the box round all of them: most items lie beyond it
    // In rising order of the index, as KeepShot fills it; KeptShotHolds walks it in step with the
    // items and depends on that order.
    std::vector<std::pair<int, ItemState>> read;  // by index
    ShotEnd end;
};

bool WasRead(const KeptShot& k, const PlacedItem& it)
{
    const double x0 = it.minX, y0 = it.minY, x1 = it.maxX, y1 = it.maxY;
    // The enclosing box turns most items away before the single boxes are looked through. Touching
    // counts as read, which errs towards shooting again.
    return x1 >= k.reach.x0 && x0 <= k.reach.x1 && y1 >= k.reach.y0 && y0 <= k.reach.y1 &&
           ItemBoxWasRead(k.boxes, x0, y0, x1, y1);
}

// The lists in byKey hold positions in entries. They stay right because entries is only appended
// to or emptied together with byKey; taking out a single entry would shift the rest.
struct KeptShotsTable {
    std::vector<KeptShot> entries;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byKey;
    int met = 0;       // trials
    int shotsMet = 0;  // single shots
};
constexpr std::size_t kKeptShotsRoom = 20000;

KeptShotsTable& KeptTrialShots()
{
    static KeptShotsTable table;
    return table;
}

VELMORA_STATE_STRUCT(Document, KeptTrialShots);

// Runs over the bit patterns of the values in their order. Equal hashes do not prove equal keys,
// so FindKeptShot compares the whole key as well. 0.0 and -0.0 compare equal but hash differently,
// which only costs a new shot.
std::uint64_t HashKey(const std::vector<double>& key)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const double v : key) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

// Whether a kept shot holds on the marker as it is: every item read then is there as it
// was, and every other item (the trial's slot t aside) lies outside the places read and is
// no copy of the piece.
bool KeptShotHolds(const KeptShot& k, const PieceRecord* piece, int t)
{
    const MarkerState& m = M();
    std::size_t r = 0;
    for (int i = 0; i < t; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        // Both lists rise by index, so one pass is enough: when the next remembered index comes
        // up, the item there must be unchanged.
        if (r < k.read.size() && k.read[r].first == i) {
            if (!SameState(k.read[r].second, it))
                return false;
            ++r;
            continue;
        }
        if (it.piece == nullptr)
            continue;
        // A copy of the same piece that was not there at the time ends the match however far away
        // it lies; the copies that were there are among the remembered items.
        if (it.piece == piece || WasRead(k, it))
            return false;
    }
    // All remembered items must have been met. With items 3 and 7 remembered and only 6 items on
    // the marker now, r stops at 1 of 2 and the shot does not hold.
    return r == k.read.size();
}

const KeptShot* FindKeptShot(const std::vector<double>& key, std::uint64_t hash, const PieceRecord* piece,
                             int t)
{
    const KeptShotsTable& table = KeptTrialShots();
    const auto at = table.byKey.find(hash);
    if (at == table.byKey.end())
        return nullptr;
    // Newest first, as the latest shots were made on a marker most like the present one. The
    // pointer returned is good only until the table changes next, since adding an entry may move
    // them all.
    for (auto e = at->second.rbegin(); e != at->second.rend(); ++e) {
        const KeptShot& k = table.entries[*e];
        if (k.piece == piece && k.key == key && KeptShotHolds(k, piece, t))
            return &k;
    }
    return nullptr;
}

void KeepShot(KeptShot k, std::uint64_t hash, int t)
{
    const MarkerState& m = M();
    // The enclosing box has to be ready before the items are gone through, because WasRead tests
    // against it first.
    if (!k.boxes.empty()) {
        k.reach = k.boxes.front();
        for (const ItemReadBox& b : k.boxes)
            k.reach = {std::min(k.reach.x0, b.x0), std::min(k.reach.y0, b.y0), std::max(k.reach.x1, b.x1),
                       std::max(k.reach.y1, b.y1)};
    }
    for (int i = 0; i < t; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        // Copies of the same piece are remembered wherever they lie, in line with the rule in
        // KeptShotHolds that a new copy anywhere ends the match.
        if (it.piece != nullptr && (it.piece == k.piece || WasRead(k, it)))
            k.read.emplace_back(i, StateOf(it));
    }
    KeptShotsTable& table = KeptTrialShots();
    // A full table is emptied as a whole, both parts at once, as positions left in byKey would
    // otherwise point at nothing or at other shots. Only speed is lost by it.
    if (table.entries.size() >= kKeptShotsRoom) {
        table.entries.clear();
        table.byKey.clear();
    }
    // The position is taken before the entry is appended, when the size is still the index the
    // entry is about to get.
    table.byKey[hash].push_back(table.entries.size());
    table.entries.push_back(std::move(k));
}

}  // namespace

// A fresh table also sets both counters back to 0, so the two queries below count from here.
void ForgetKeptTrialShots() { KeptTrialShots() = KeptShotsTable{}; }

int KeptTrialShotsMet() { return KeptTrialShots().met; }

int KeptShotsMet() { return KeptTrialShots().shotsMet; }

namespace {

// What one trial copy is: the piece, its slot, its class and extents, how it may turn.
struct ShotTrial {
    // The slot index t is the item count before the trial, so the placed items are those below t.
    // Without wantScore the trial gets by with a single shot.
    PieceRecord* p = nullptr;
    int t = 0;
    int cls = 0;
    bool wantScore = false;
    bool pairMode = false;
    int mask = 0;
    int gridCount = 1;
    double len = 0.0, h = 0.0;
};

// Where the shots start: the item's right edge at x, lifted over an overlong column piece.
struct ShotStart {
    double x = 0.0;
    double lift = 0.0;
    bool overlong = false;
};

ShotStart BaseShotStart(OwnNestingState& s, const ShotTrial& tr, int plainStart, double xLimit)
{
    const NestingWindowValues& w = M().NestingWindow;
    const double gap = Gap();
    const double len = tr.len, h = tr.h;
    const int cls = tr.cls;
    const double strip = s.StripX1 - s.StripX0;
    ShotStart st;
    // The column already reaches the window's end, so there is no room to start beyond it: the
    // right edge goes just inside the window.
    if (w.x1 - s.StripX1 < gap) {
        st.x = w.x1 - 0.001;
        return st;
    }
    if (s.NestingPhase == 1) {
        // For a new column the piece starts wholly beyond the limit: with xLimit 100, gap 1 and
        // length 30 its right edge is at 131 and its left edge at 101, unless the window ends
        // earlier.
        st.x = std::min(xLimit + gap + len, w.x1 - 0.001);
        return st;
    }
    const bool isShort = len < 0.8 * strip;
    const PlacedItem* c = ItemAt(s.ColumnItem);
    // How much longer the piece is than the column. It stays 0 for pieces shorter than 0.8 of the
    // strip and when the column has no item; which length stands for the column depends on the
    // strategy and on whether the rest fits.
    double o = 0.0;
    if (!isShort && c != nullptr) {
        if (!s.RestFitsStrip && s.ColumnStrategy == 1 && s.FoldDownItem < 0)
            o = len - strip;
        else if (!s.RestFitsStrip)
            o = len - (s.ColumnStrategy == 2 ? Len(*c) : s.ColumnLength);
        else
            o = len - std::max(strip, s.ColumnLength);
    }
    // How far past the limit the right edge starts. The first case that applies wins, so the order
    // matters: at length 50 a small piece gets 0.5, a large one 20 when the rest fits the next
    // column, and otherwise 15 or 5.
    double margin;
    const bool gapLower = s.GapY1 - s.GapY0 < h;
    if (s.RestFitsStrip)
        margin = gap;
    else if (cls == 2 || (cls == 1 && s.BundleNumber >= 0) || gapLower)
        margin = 0.01 * len;
    else if (s.RestFitsNextColumn)
        margin = 0.4 * len;
    else if (!isShort && s.ColumnStrategy == 1 && s.FoldUpItem < 0 && cls == 0 && s.NestingPhase != 6 &&
             s.NestingPhase != 7)
        margin = 0.3 * len;
    else
        margin = 0.1 * len;
    if (ByBundles() && s.ColumnStrategy == 2 && o > 0.2 * len) {
        // This changes the run's strategy, not just this trial's: the start points and the bonus
        // rules worked out after it already see the value 1, and so do later trials.
        s.ColumnStrategy = 1;
    } else if (s.ColumnStrategy == 2 && s.NestingPhase == 3 && c != nullptr) {
        const PlacedItem* last = ItemAt(tr.t - 1);
        const double left = std::max(last != nullptr ? last->minX : c->minX, c->minX);
        if (left < s.StripX0)
            o += s.StripX0 - left;
    }
    // Overlong means that the margin does not cover the excess. With a strip of 50 and a length of
    // 80 the excess is 30 against a margin of 0.3 * 80 = 24, so the margin is raised to 30 plus
    // the gap.
    st.overlong = s.ColumnStrategy != 0 && cls == 0 && margin < o;
    if (st.overlong)
        margin = o + gap;
    double X0;
    if (o <= 0.001 || st.overlong || ((s.ColumnStrategy == 0 || cls > 0) && plainStart)) {
        X0 = s.RestFitsStrip ? xLimit : std::max(xLimit, s.StripX0 + len);
    } else {
        // A moderately longer piece starts higher (or lower from the top) by its excess instead of
        // further out. With a strip from 0 to 50, length 55 and margin 16.5, the lift is 5 and the
        // right edge starts at 55 + 16.5 = 71.5 if the limit allows it.
        X0 = std::min(s.StripX1 + o, xLimit);
        st.lift = o;
    }
    st.x = X0 + margin;
    const bool halfRule = !isShort && cls == 0 && s.ColumnStrategy != 0 && !s.RestFitsStrip;
    // A start too near the window's end moves to that end. Large, long pieces go there already
    // when less than half their length would be left: length 80 started at 111 in a window ending
    // at 140 leaves 29 < 40, so it starts at the edge.
    if (w.x1 - st.x < gap || (halfRule && w.x1 - st.x < len / 2))
        st.x = w.x1 - 0.001;
    return st;
}

// The base start y and the shots from it (offsets from the base start, shot angle).
double ShotCandidates(const OwnNestingState& s, const ShotTrial& tr, const ShotStart& st, int foldCode,
                      std::vector<Candidate>* out)
{
    const MarkerState& m = M();
    const NestingWindowValues& w = m.NestingWindow;
    const double gap = Gap();
    const double len = tr.len, h = tr.h;
    const double bottomY = w.y0 + 0.001, topY = w.y1 - 0.001 - h;
    // The offset that brings the left edge one gap right of the column's start. With the column at
    // 100, gap 1 and a piece of length 60 whose right edge starts at 130, the left edge is at 70
    // and the shift is 31.
    const double shift = (s.StripX0 + gap) - (st.x - len);
    // The piece fills at least about 91 % of its box. With the pair strategy such pieces, and the
    // medium and small ones, are also shot from the top; the others keep only the first two shots,
    // both from the bottom.
    const bool boxLike = len * h <= 1.1 * std::fabs(tr.p->area);
    const bool wide = tr.cls > 0 || boxLike;
    const double gapH = s.GapY1 - s.GapY0;
    const bool atBottom = s.GapY0 - w.y0 < gap, atTop = w.y1 - s.GapY1 < gap;
    double baseY;
    std::vector<Candidate>& cands = *out;
    if (foldCode > 0) {
        // A folded piece is centred on the fold line, half of it beyond the marker's edge: at
        // width 150 and height 40 it lies from 130 to 170. A single shot along the marker is
        // enough.
        const double line = foldCode == DirUp ? m.MarkerWidth : 0.0;
        baseY = line - h / 2;
        cands = {{0, 0, kPi}};
    } else if (s.NestingPhase == 1 && s.ColumnStrategy == 2) {
        baseY = bottomY;
        cands = {{0, 0, -0.84 * kPi},
                 {0, 0, -0.66 * kPi},
                 {0, topY - baseY, 0.83 * kPi},
                 {0, topY - baseY, 0.65 * kPi}};
        if (!wide)
            cands.resize(2);
    } else if (s.NestingPhase == 1) {
        baseY = bottomY;
        cands = {{0, 0, -0.81 * kPi}, {0, topY - baseY, 0.8 * kPi}};
        // A piece taller than half the window gets a third shot from mid-height, started further
        // right by the window's height and almost level.
        if (s.ColumnStrategy != 0 && h > 0.5 * (w.y1 - w.y0))
            cands.push_back({w.y1 - w.y0, (w.y0 + w.y1) / 2 - h / 2 - baseY, -0.99 * kPi});
    } else if (s.NestingPhase == 14) {
        baseY = topY;
        // The angle is drawn at random between -0.96 and -0.54 of pi, so repeated trials differ: r
        // = 0.5 gives -0.75. The cap at 1 keeps the range where std::rand can return more than
        // 32767.
        const double r = std::rand() / 32767.0;
        cands = {{0, 0, -(0.96 - 0.42 * std::min(1.0, r)) * kPi}};
    } else if (gapH <= h + st.lift + gap) {
        // The gap is too low for the piece, its lift and a gap between pieces, so the piece starts
        // centred on it, or at the window's edge if it would stick out there.
        const double centre = (s.GapY0 + s.GapY1) / 2 - h / 2;
        if (centre + h > w.y1 - 0.001) {
            baseY = topY;
            cands = {{0, 0, 0.96 * kPi}, {shift, 0, -0.8 * kPi}, {shift, 0, 0.96 * kPi}};
            if (shift < gap)
                cands.resize(2);
        } else if (centre < w.y0 + 0.001) {
            baseY = bottomY;
            cands = {{0, 0, -0.96 * kPi}, {shift, 0, 0.8 * kPi}, {shift, 0, -0.96 * kPi}};
            if (shift < gap)
                cands.resize(2);
        } else {
            baseY = centre;
            cands = {{0, 0, -0.95 * kPi},
                     {0, 0, 0.96 * kPi},
                     {shift, 0, -0.8 * kPi},
                     {shift, 0, 0.81 * kPi},
                     {shift, bottomY - baseY, -0.95 * kPi},
                     {shift, topY - baseY, 0.96 * kPi}};
            // Without a real shift the starts at the column's beginning are left out. With one,
            // the starts at the window's bottom and top are tried only if not even the smallest
            // piece is lower than the gap.
            if (shift < gap)
                cands.resize(2);
            else if (gapH > s.SmallestPieceHeight)
                cands.resize(4);
        }
    } else {
        baseY = s.GapY0 + st.lift + gap;
        // Offset from the bottom start to the top one. With the gap from 20 to 100, a spacing of
        // 1, no lift and height 30, the bottom start is at 21 and the offset 48, so the upper
        // start lies from 69 to 99.
        const double topOfGap = s.GapY1 - st.lift - gap - h - baseY;
        if (s.ColumnStrategy == 2) {
            const double a0 = st.overlong ? -0.56 : -0.66, a2 = st.overlong ? 0.55 : 0.65;
            cands = {{0, 0, a0 * kPi},
                     {0, 0, (atBottom ? -0.91 : -0.84) * kPi},
                     {0, topOfGap, a2 * kPi},
                     {0, topOfGap, (atTop ? 0.9 : 0.83) * kPi}};
            if (!wide)
                cands.resize(2);
        } else {
            cands = st.overlong ? std::vector<Candidate>{{0, 0, -0.62 * kPi}, {0, topOfGap, 0.61 * kPi}}
                                : std::vector<Candidate>{{0, 0, -0.81 * kPi}, {0, topOfGap, 0.8 * kPi}};
        }
    }
    // The quick strategy and unscored trials take only the first start and always shoot it
    // downward. For a folded piece pi becomes -pi, the same direction, and its side is told by the
    // fold code anyway.
    if (s.ColumnStrategy == 0 || !tr.wantScore) {
        cands.resize(1);
        cands[0].angle = -std::fabs(cands[0].angle);
    }
    return baseY;
}

// How a trial's shots are scored beyond the shot's own score.
struct ShotRules {
    bool keepBonus = false;
    bool pastLimitCounts = false;
    bool wantSecond = false;
    double xLimit = 0.0;
};

double KeepBonusFactor(const OwnNestingState& s, const ShotTrial& tr)
{
    // The first case that applies decides; the factors are not multiplied together.
    return s.FoldDownItem >= 0 ? 1.3 : tr.pairMode ? 1.2 : 1.1;
}

// Everything one shot of a trial depends on besides the items it reads: the copy as it
// starts (the slot moved to the shot's start), the shot's angle, the window and settings.
std::vector<double> KeptShotKey(const ShotTrial& tr, const PlacedItem& from, double angle)
{
    const MarkerState& m = M();
    const NestingWindowValues& w = m.NestingWindow;
    const PieceRecord* p = tr.p;
    const PlacementTransform& tf = from.transform;
    // The request serves only to hold the line cell, whose four bounds end the key, so a shot is
    // not recalled when the bump lines give another cell.
    ShotRequest cell = WindowShotRequest(0.0, 0.0, 0.0, 0, 0);
    BumpLines().GetLineCell(&cell.areaX0, &cell.areaY0, &cell.areaX1, &cell.areaY1, -1);
    // Keys are compared position by position. Anything new that ShootOnce comes to depend on,
    // apart from the items it reads, has to be added here, or shots made under the old value would
    // be recalled.
    return {static_cast<double>(tr.t > 0),
            tf.dx,
            tf.dy,
            tf.mirrorY,
            tf.angle,
            static_cast<double>(tf.flipped),
            from.minX,
            from.minY,
            from.maxX,
            from.maxY,
            static_cast<double>(from.foldCode),
            static_cast<double>(from.flags),
            angle,
            static_cast<double>(tr.mask),
            static_cast<double>(tr.pairMode),
            static_cast<double>(tr.gridCount),
            w.x0,
            w.x1,
            w.y0,
            w.y1,
            static_cast<double>(w.active),
            Gap(),
            static_cast<double>(m.NestingBusyState),
            m.MarkerLength,
            m.MarkerWidth,
            static_cast<double>(m.FabricLayers),
            static_cast<double>(m.WithNotchesBump),
            m.DefaultNotchDepth,
            m.FlatteningTolerance,
            static_cast<double>(tr.cls),
            tr.len,
            static_cast<double>(p->placedCount),
            static_cast<double>(p->placedFlipped),
            static_cast<double>(p->placedRotated),
            static_cast<double>(p->placedRotatedFlipped),
            cell.areaX0,
            cell.areaY0,
            cell.areaX1,
            cell.areaY1};
}

// One shot of the trial copy from where its slot lies, with the tests of where it ended.
ShotEnd ShootOnce(const ShotTrial& tr, double angle)
{
    MarkerState& m = M();
    const int t = tr.t;
    PlacedItem& slot = m.Items.items[static_cast<std::size_t>(t)];
    ShotEnd end;
    double sc = 0.0;
    // Ranked by distance: on a grid of the piece's area a large piece is rated by the
    // one cell ahead of it, and markers rated by that fill come out looser.
    const double r = ShootSelectedItemsRotating(angle, 1, tr.pairMode ? 1 : 0, slot.foldCode > 0 ? 1 : 0,
                                                tr.mask, 0, &sc, tr.gridCount, m.Items.count > 1 ? 1 : 0);
    slot.flags &= ~ItemSelected;
    // A negative distance means the shot failed; the end is returned with its default state
    // Failed.
    if (r < -0.001)
        return end;
    // The extents must match the place of rest before the tests below read them. The state is set
    // to Refused first, so that each early return already carries the right answer.
    UpdateItemBounds(t, 0);
    end.state = ShotEnd::Refused;
    // A shot that settled over another piece (or outside the window) found no place.
    if (TestItemOverlap(t, 0) != 0 || NestedInAnother(t))
        return end;
    // Medium and small pieces must not stick out of their row by more than a gap, which would
    // leave unusable space beside them. An item ending at 50 next to one ending at 45 is refused
    // at a gap of 1. Large pieces are not held to this.
    if (tr.cls > 0 && GetRowOverhang(&slot, 0.1 * tr.len) > Gap())
        return end;
    end.state = ShotEnd::AtRest;
    end.slot = slot;
    end.score = sc;
    return end;
}

// A shot met again where nothing changed where it looked, else shot anew (and kept when it
// read only known places). `keeping` is false while another piece of work listens to the
// reads; `met` tells whether the shot was kept.
ShotEnd ShootOrRecall(const ShotTrial& tr, double angle, bool keeping, bool* met)
{
    PlacedItem& slot = M().Items.items[static_cast<std::size_t>(tr.t)];
    *met = false;
    if (!keeping)
        return ShootOnce(tr, angle);
    // The key is built before the shot, because the shot moves the slot the key describes. A
    // recalled shot leaves the slot alone; its place is in the returned end.
    std::vector<double> key = KeptShotKey(tr, slot, angle);
    const std::uint64_t hash = HashKey(key);
    if (const KeptShot* kept = FindKeptShot(key, hash, tr.p, tr.t)) {
        *met = true;
        ++KeptTrialShots().shotsMet;
        return kept->end;
    }
    // The recorder is shared, so it is cleared before and after the shot and listens only during
    // it; the reads made while keeping the shot must not count. If the shot read everywhere, no
    // list of places could tell when it goes out of date, so it is not kept.
    ItemReads& reads = RecordedItemReads();
    reads = ItemReads{};
    reads.listening = true;
    const ShotEnd end = ShootOnce(tr, angle);
    reads.listening = false;
    if (!reads.everywhere) {
        KeptShot k;
        k.piece = tr.p;
        k.key = std::move(key);
        k.boxes = std::move(reads.boxes);
        k.end = end;
        KeepShot(std::move(k), hash, tr.t);
    }
    reads = ItemReads{};
    return end;
}

// Each start shot in turn; the best place and the best in another row.
ShotOutcome ShootFromStarts(const OwnNestingState& s, const ShotTrial& tr, const ShotRules& rules,
                            const std::vector<Candidate>& cands, const PlacedItem& start)
{
    MarkerState& m = M();
    const int t = tr.t;
    PlacedItem& slot = m.Items.items[static_cast<std::size_t>(t)];
    const double gap = Gap();
    const double startAngle = start.transform.angle;
    const int startFlip = start.transform.flipped;
    const bool keeping = !RecordedItemReads().listening;  // no trial runs within another
    bool allMet = true, anyShot = false;
    // A shot's last overlap test found the trial copy free where the check after it looks again.
    const OverlapRetestScope retest;
    // Another row means a different flip or no common height; items that just touch in y count as
    // separate rows.
    const auto otherRow = [](const PlacedItem& a, const PlacedItem& b) {
        return a.transform.flipped != b.transform.flipped || a.minY >= b.maxY || a.maxY <= b.minY;
    };
    ShotOutcome o;
    for (std::size_t k = 0; k < cands.size(); ++k) {
        const Candidate& cd = cands[k];
        // A start with the same angle as the one before it is left out, whatever its offset.
        if (k > 0 && std::fabs(cd.angle - cands[k - 1].angle) < 0.001)
            continue;
        slot = start;
        MoveItem(t, cd.dx, cd.dy);
        slot.flags |= ItemSelected;
        bool met = false;
        const ShotEnd end = ShootOrRecall(tr, cd.angle, keeping, &met);
        anyShot = true;
        allMet = allMet && met;
        // The slot goes back to the start after every shot, so the next offset is not added to
        // where the last shot ended.
        slot = start;
        if (end.state == ShotEnd::Failed) {
            // After a failed shot the following starts in the same vertical direction are skipped
            // as long as they lie within a gap of the base start, where little else is to be
            // expected.
            while (k + 1 < cands.size() && (cands[k + 1].angle > 0) == (cd.angle > 0) &&
                   std::fabs(cands[k + 1].dx) + std::fabs(cands[k + 1].dy) < gap)
                ++k;
            continue;
        }
        if (end.state == ShotEnd::Refused)
            continue;
        const PlacedItem& at = end.slot;
        double sc = end.score;
        // The bonus goes only to a copy that kept its start orientation: the same flip and a turn
        // within the piece's tilt allowance.
        if (rules.keepBonus &&
            std::fabs(tfNormAngle(at.transform.angle - startAngle)) <= tr.p->maxTilt + 0.001 &&
            at.transform.flipped == startFlip)
            sc *= KeepBonusFactor(s, tr);
        if (rules.pastLimitCounts && at.maxX > rules.xLimit && tr.len > 0)
            sc /= 1 + (at.maxX - rules.xLimit) / tr.len;
        if (!o.found || sc > o.bestScore) {
            // The former best becomes the second only if it lies in another row than the new one;
            // otherwise the second stays as it was.
            if (o.found && rules.wantSecond && otherRow(o.best, at)) {
                o.secondBest = o.best;
                o.secondScore = o.bestScore;
                o.secondAngle = o.bestAngle;
            }
            o.best = at;
            o.bestScore = sc;
            o.bestAngle = cd.angle;
            o.found = true;
        } else if (rules.wantSecond && sc > o.secondScore && otherRow(o.best, at)) {
            o.secondBest = at;
            o.secondScore = sc;
            o.secondAngle = cd.angle;
        }
    }
    // The trial counts as met only if every shot it made came from kept ones; single hits are
    // counted in shotsMet.
    if (keeping && anyShot && allMet)
        ++KeptTrialShots().met;
    return o;
}

// Same-style bonus for the larger sizes still to come.
double SameStyleFactor(const PieceRecord* p)
{
    const MarkerState& m = M();
    double f = 1.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* q = PieceAt(i);
        // Each larger nestable piece of the same pattern adds 0.1, so three of them give 1.3. The
        // smaller and equal ones add nothing.
        if (q != p && IsSingle(q) && IsSameStylePiece(p, q) &&
            std::fabs(q->area) > std::fabs(p->area) + 0.001 && IsPieceNestable(i))
            f += 0.1;
    }
    return f;
}

// Expects the slot just past the last item to be filled in by the caller, with piece, fold and
// orientation. On success the copy stays there at its best place and the count is one higher; on
// failure the count is as before.
int TryPlacePieceByShooting(PieceRecord* p, int keep, int plainStart, double xLimit, double* score,
                            int* upward, double* second, int* secondUpward, PlacedItem* secondItem)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    NestingWindowValues& w = m.NestingWindow;
    const double gap = Gap();
    ShotTrial tr;
    tr.p = p;
    tr.t = m.Items.count;
    const int t = tr.t;
    PlacedItem& slot = m.Items.items[static_cast<std::size_t>(t)];
    tr.cls = p->nestClass;
    const int cls = tr.cls;
    tr.wantScore = score != nullptr;
    tr.pairMode =
        keep && s.NestingPhase == 1 && StyleSizes(p) >= 2 && !(s.ColumnStrategy == 1 && slot.foldCode == 0);
    if (s.FlipPreference)
        tr.mask |= TrialNoFlipped;
    if (s.TurnPreference)
        tr.mask |= TrialNoOddTurns;
    if (s.ColumnStrategy == 0 && tr.pairMode)
        tr.mask |= s.ColumnTurned ? TrialQuarterTurns : TrialHalfTurnsOnly;
    tr.gridCount = (cls > 0 || std::fabs(p->area) < 0.001) ? 1 : static_cast<int>(std::fabs(p->area));

    // From here on the slot counts as an item, so every failing exit below has to set the count
    // back.
    m.Items.count = t + 1;
    if (!UpdateItemBounds(t, 0)) {
        m.Items.count = t;
        return 0;
    }
    UpdateItemScreenRect(t);
    tr.len = Len(slot);
    tr.h = Hgt(slot);
    // This must come before the start points and the rules, as it may change the column strategy
    // that both read.
    const ShotStart st = BaseShotStart(s, tr, plainStart, xLimit);
    std::vector<Candidate> cands;
    const double baseY = ShotCandidates(s, tr, st, slot.foldCode, &cands);

    // Shots from the start points.
    for (int i = 0; i < m.Items.count; ++i)
        m.Items.items[static_cast<std::size_t>(i)].flags &= ~ItemSelected;
    MoveItem(t, st.x - slot.maxX, baseY - slot.minY);
    const PlacedItem start = slot;
    const double keptX1 = w.x1;
    // Except when a column is opened, the window is cut for the shots to one gap beyond the start
    // or the strip. This is the marker's own window, so the old end has to be put back before any
    // return.
    if (s.NestingPhase != 1)
        w.x1 = std::min(w.x1, std::max<double>(slot.maxX, s.StripX1) + gap);
    ShotRules rules;
    rules.wantSecond = second != nullptr;
    rules.keepBonus = keep && !ByBundles() && cls == 0 && (s.ColumnStrategy == 2 || s.FoldDownItem >= 0);
    rules.pastLimitCounts = s.RestFitsStrip || (s.RestFitsNextColumn && s.NestingPhase == 1);
    rules.xLimit = xLimit;
    const ShotOutcome o = ShootFromStarts(s, tr, rules, cands, start);
    w.x1 = keptX1;
    if (!o.found) {
        m.Items.count = t;
        // The shots counted the trial among the piece's copies.
        CountPlacedInstances(FindPieceIndex(p));
        return 0;
    }
    slot = o.best;
    slot.flags &= ~ItemSelected;
    UpdateItemScreenRect(t);
    // On a fold the side is given by the fold code; elsewhere the sign of the shot's angle tells
    // it.
    const auto up = [&](double angle) {
        return slot.foldCode == DirUp ? 1 : slot.foldCode == DirDown ? 0 : angle > 0 ? 1 : 0;
    };
    *upward = up(o.bestAngle);
    if (score != nullptr)
        *score = o.bestScore;
    if (rules.wantSecond) {
        *second = o.secondScore;
        if (secondUpward != nullptr)
            *secondUpward = up(o.secondAngle);
        if (secondItem != nullptr)
            *secondItem = o.secondBest;
    }
    const PlacedItem* c = ItemAt(s.ColumnItem);
    if (tr.wantScore && s.ColumnStrategy == 2 && !ByBundles() && !plainStart && c != nullptr &&
        IsSameStylePiece(p, c->piece) && !*upward &&
        !(rules.wantSecond && o.secondScore > 0.001 && *secondUpward) && cls == 0 &&
        (keep || s.NestingPhase == 1) && StyleSizes(p) >= 2) {
        // The best and the second score are raised by the same factor, so their order stays; the
        // bonus only counts against other pieces. It is given to large pieces of the column's
        // pattern that were shot downward.
        const double f = SameStyleFactor(p);
        *score *= f;
        if (rules.wantSecond)
            *second *= f;
    }
    return 1;
}

int TryPlacePieceOriented(int piece, int foldCode, int plainStart, double xLimit, double* score,
                          double* second, PlacedItem* secondItem, double* secondX1, double* secondGapY0,
                          double* secondGapY1)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    PieceRecord* p = PieceAt(piece);
    if (p == nullptr || IsComposite(p) || p->pointCount < 3)
        return 0;
    // The first digit is the flip, the second part the angle, 0 or half a turn. A piece that may
    // lie in none of the four ways is not tried.
    const int a00 = OrientationAllowed(p, 0, 0.0), a0pi = OrientationAllowed(p, 0, kPi);
    const int a10 = OrientationAllowed(p, 1, 0.0), a1pi = OrientationAllowed(p, 1, kPi);
    if (!a00 && !a0pi && !a10 && !a1pi)
        return 0;
    const NestingWindowValues& w = Win();
    if (s.ColumnStrategy == 0 && foldCode == 0 && s.ColumnPiece >= 0 && w.y1 - s.GapY1 < Gap()) {
        const double h = s.ColumnTurned ? PieceW(p) : PieceH(p);
        // The quick strategy saves the shots when the piece is higher than the gap below the
        // window's top and cannot fit by area. In a column 50 long a band 40 high has 2000; with
        // 1200 of it taken, a piece of area 900 is turned away.
        if (w.y1 - s.GapY0 < h && GetBoxFreeArea(s.StripX0, w.y1 - h, s.StripX1, w.y1) < std::fabs(p->area))
            return 0;
    }
    // The preferences hold for one trial; they are cleared so that none is left over from the
    // piece tried before.
    s.FlipPreference = s.TurnPreference = 0;
    if (IsBundleNestingActive() && (GetOppositePieceMode(p) != 0 || GetRotatedBundleCount(p) > 0))
        GetNextBundleNumber(piece);
    // A preference of 1 asks for flipped or half-turned, -1 for the opposite and 0 for neither. If
    // the piece may not lie as asked, the trial ends before anything on the marker is touched.
    if ((s.FlipPreference == 1 && !a10 && !a1pi) || (s.FlipPreference == -1 && !a00 && !a0pi) ||
        (s.TurnPreference == 1 && !a0pi && !a1pi) || (s.TurnPreference == -1 && !a00 && !a10))
        return 0;
    const int t = m.Items.count;
    PlacedItem& slot = m.Items.items[static_cast<std::size_t>(t)];
    slot = PlacedItem{};
    slot.piece = p;
    slot.foldCode = foldCode;

    // Copies of one pattern piece alternate their orientation.
    int keep = t > 0 ? 1 : 0;
    const PlacedItem* last = ItemAt(t - 1);
    // Another copy of the column's pattern after an item at least half as long as the strip. It
    // then takes its orientation from that last item, and no reference has to be looked up.
    const bool plain = foldCode == 0 && s.ColumnPiece >= 0 && last != nullptr &&
                       Len(*last) >= 0.5 * (s.StripX1 - s.StripX0) && SamePattern(piece, s.ColumnPiece);
    const PlacedItem* ref = nullptr;
    if (!plain && keep) {
        const int r = foldCode == DirDown   ? s.FoldDownItem
                      : foldCode == DirUp   ? s.FoldUpItem
                      : s.NestingPhase == 1 ? s.ColumnItem
                                            : -1;
        ref = ItemAt(r);
        if (ref == nullptr || !IsSameStylePiece(ref->piece, p))
            keep = 0;
    }
    int flipDefault = 0;
    double angleDefault = s.ColumnTurned && foldCode == 0 && p->rotationAllowance >= 3 ? kPi / 2 : 0.0;
    if (keep) {
        if (ref == nullptr) {
            ref = last;
            // After two folded items in a row the one before the last is the reference.
            if (t >= 2 && last != nullptr && last->foldCode > 0 && ItemAt(t - 2)->foldCode > 0)
                ref = ItemAt(t - 2);
        }
        if (ref == nullptr) {
            keep = 0;
            angleDefault = 0.0;
        } else {
            // The copy is turned by half a turn against its reference, so 0 becomes pi. Its flip
            // is reversed only when a column is opened, and elsewhere taken over.
            flipDefault = s.NestingPhase == 1 ? !ref->transform.flipped : ref->transform.flipped;
            angleDefault = tfNormAngle(ref->transform.angle + kPi);
        }
    }
    int flip = flipDefault;
    // The first rule that applies wins: a bundle's flip, then the flip that the wanted turn needs,
    // then the only flip the piece may have. If none applies the default stays.
    if (s.FlipPreference == 1)
        flip = 1;
    else if (s.FlipPreference == -1)
        flip = 0;
    else if (s.TurnPreference == 1 && !a1pi)
        flip = 0;
    else if (s.TurnPreference == 1 && !a0pi)
        flip = 1;
    else if (s.TurnPreference == -1 && !a10)
        flip = 0;
    else if (s.TurnPreference == -1 && !a00)
        flip = 1;
    else if (!a10 && !a1pi)
        flip = 0;
    else if (!a00 && !a0pi)
        flip = 1;
    double angle = angleDefault;
    // Which turns are allowed depends on the flip just chosen, so the flip has to be settled
    // before the angle.
    const int allowPi = flip ? a1pi : a0pi, allow0 = flip ? a10 : a00;
    if (s.TurnPreference == 1)
        angle = kPi;
    else if (s.TurnPreference == -1)
        angle = 0.0;
    else if (!allowPi && std::fabs(tfNormAngle(angleDefault - kPi)) < 0.001)
        angle = 0.0;
    else if (!allow0 && std::fabs(tfNormAngle(angleDefault)) < 0.001)
        angle = kPi;
    else if (!a0pi && !a1pi)
        angle = 0.0;
    else if (!a00 && !a10)
        angle = kPi;
    // Once the orientation differs from the alternating default, the copy no longer counts as its
    // partner's match, and the pair mode and the bonus that hang on keep are dropped.
    if (flip != flipDefault || std::fabs(tfNormAngle(angle - angleDefault)) > 0.001)
        keep = 0;
    slot.transform.flipped = flip;
    slot.transform.angle = angle;

    int upward = 0, secondUpward = 0;
    const double x1 = s.StripX1, g0 = s.GapY0, g1 = s.GapY1;
    PlacedItem secondLocal{};
    double secondScore = -1.0;
    const int ok =
        TryPlacePieceByShooting(p, keep, plainStart, xLimit, score, &upward,
                                second != nullptr ? &secondScore : nullptr, &secondUpward, &secondLocal);
    if (second != nullptr)
        *second = secondScore;
    if (!ok)
        return 0;
    if (second != nullptr && secondScore > 0.001) {
        // The strip for the second place is worked out on the run's own state, read off for the
        // caller and then undone, so that the update for the best place below starts from the
        // strip as it was before the trial.
        UpdateStripAfterPlacement(&secondLocal, secondUpward);
        if (secondItem != nullptr)
            *secondItem = secondLocal;
        if (secondX1 != nullptr)
            *secondX1 = s.StripX1;
        if (secondGapY0 != nullptr)
            *secondGapY0 = s.GapY0;
        if (secondGapY1 != nullptr)
            *secondGapY1 = s.GapY1;
        s.StripX1 = x1;
        s.GapY0 = g0;
        s.GapY1 = g1;
    }
    UpdateStripAfterPlacement(&m.Items.items[static_cast<std::size_t>(m.Items.count - 1)], upward);
    return 1;
}

}  // namespace

int TryPlacePiece(int piece, int foldCode, int plainStart, double xLimit, double* score, double* second,
                  PlacedItem* secondItem, double* secondX1, double* secondGapY0, double* secondGapY1)
{
    // The scores are set to -1 before anything can fail, so a caller reads no old value after a
    // refused trial.
    if (score != nullptr)
        *score = -1.0;
    if (second != nullptr)
        *second = -1.0;
    // The trial writes to the slot past the last item, so one must still be free in the table.
    if (M().Items.count >= kMaxPlacedItems - 1 || PieceAt(piece) == nullptr)
        return 0;
    return TryPlacePieceOriented(piece, foldCode, plainStart, xLimit, score, second, secondItem, secondX1,
                                 secondGapY0, secondGapY1);
}

}  // namespace laymor
