// The own strip nesting's placements: a trial copy of a piece shot into place from a few
// start points near the column (the best shot wins), the ranked candidate list with its
// comparisons and the same-style rule, the lookahead over a few placements, the choice of
// the next piece for opening, filling and the tail, and the step that drives a run one
// placement at a time.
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

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 0.001;

MarkerState& M() { return Marker(); }
OwnNestingState& S() { return OwnNesting(); }
double Gap() { return Marker().PieceGap; }
const NestingWindowValues& Win() { return Marker().NestingWindow; }

double Len(const PlacedItem& it) { return it.maxX - it.minX; }
double Hgt(const PlacedItem& it) { return it.maxY - it.minY; }
double CentreX(const PlacedItem& it) { return (it.minX + it.maxX) / 2; }

int ClassOf(int piece)
{
    const PieceRecord* p = PieceAt(piece);
    return p != nullptr ? p->nestClass : 3;
}

bool IsSingle(const PieceRecord* p) { return p != nullptr && !IsComposite(p) && !p->isBlock; }

int StyleSizes(const PieceRecord* p)
{
    const MarkerState& m = M();
    if (p == nullptr || p->styleIndex < 0 || p->styleIndex >= m.Styles.count)
        return 0;
    return m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].sizeCount;
}

bool SamePattern(int a, int b)
{
    const PieceRecord* pa = PieceAt(a);
    const PieceRecord* pb = PieceAt(b);
    return pa != nullptr && pb != nullptr && IsSameStylePiece(pa, pb);
}

bool OrientationAllowed(const PieceRecord* p, int flip, double angle)
{
    return PlacementAllowed(p, -1, flip, angle, 0) != 0;
}

bool ByBundles() { return MarkerFile().NestByBundles != 0; }

// The piece of the order at a position (by index without an order).
int OrderPiece(int k)
{
    const OwnNestingState& s = S();
    return s.Order.empty() ? k : s.Order[static_cast<std::size_t>(k)].piece;
}
int OrderCount() { return S().Order.empty() ? M().Pieces.count : static_cast<int>(S().Order.size()); }

// A spread folded along the marker (tubular, or folded all round): pieces that may fold up
// and down can lie on its lower and upper edges.
bool FoldLayout()
{
    const MarkerState& m = M();
    return m.FabricLayers >= 2 && (m.FoldConfiguration == 3 || m.FoldConfiguration == 4);
}
bool MayLieOnFold(const PieceRecord* p) { return (p->foldAllowance & 2) != 0; }

// The free area of a box: its area less the pieces' share of the items' boxes inside it.
double GetBoxFreeArea(double x0, double y0, double x1, double y1)
{
    const MarkerState& m = M();
    double free = (x1 - x0) * (y1 - y0);
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        const double w = std::min<double>(x1, it.maxX) - std::max<double>(x0, it.minX);
        const double h = std::min<double>(y1, it.maxY) - std::max<double>(y0, it.minY);
        if (w <= 0 || h <= 0 || it.piece == nullptr)
            continue;
        const double box = Len(it) * Hgt(it);
        free -= w * h * (box > 0.001 ? std::min(1.0, std::fabs(it.piece->area) / box) : 1.0);
    }
    return free;
}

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
        const double c = p.x * q.y - q.x * p.y;
        a += c;
        cx += (p.x + q.x) * c;
        cy += (p.y + q.y) * c;
    }
    if (std::fabs(a) < 1e-9)
        return false;
    *x = cx / (3 * a);
    *y = cy / (3 * a);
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
    NoteItemsRead(it.minX, it.minY, it.maxX, it.maxY, kTolerance);
    double tx = 0, ty = 0;
    const bool own = InnerPoint(t, scratch, &tx, &ty);
    bool nested = false;
    for (int i = 0; i < m.Items.count && !nested; ++i) {
        const PlacedItem& o = m.Items.items[static_cast<std::size_t>(i)];
        if (i == t || o.maxX <= it.minX || o.minX >= it.maxX || o.maxY <= it.minY || o.minY >= it.maxY)
            continue;
        double ox = 0, oy = 0;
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
    if (s.NestingPhase == 1 && s.ColumnStrategy == 1 && item->foldCode == 0)
        s.StripX1 = std::max<double>(s.StripX0 + Gap(), item->maxX);
    else if (s.NestingPhase == 1)
        s.StripX1 = std::max(s.StripX1, std::max<double>(item->maxX, s.StripX0 + len));
    else
        s.StripX1 = std::max<double>(s.StripX1, item->maxX);
    if (w.x1 - s.StripX1 < Gap())
        s.StripX1 = w.x1;
    const double q = s.RestFitsNextColumn ? 0.6 : s.ColumnStrategy == 0 ? 0.5 : 0.55;
    const bool closes = len > s.StripX1 - item->maxX && item->maxX > s.StripX0 + q * (s.StripX1 - s.StripX0);
    if (closes) {
        if (!upward)
            s.GapY0 = std::max<double>(s.GapY0, item->maxY);
        else
            s.GapY1 = std::min<double>(s.GapY1, item->minY);
    }
    if (s.GapY1 < s.GapY0)
        s.GapY0 = s.GapY1 = (s.GapY0 + s.GapY1) / 2;
}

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
        if (std::fabs(o.minX - item->minX) < 0.001 && std::fabs(o.maxX - item->maxX) < 0.001 &&
            std::fabs(o.minY - item->minY) < 0.001 && std::fabs(o.maxY - item->maxY) < 0.001)
            continue;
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

// The shots of a trial, kept with the places their items were read in: the ranking tries
// every piece again after each placement (and after each candidate of the lookahead), mostly
// from the same start while the new item lies elsewhere. A start met again on a marker whose
// items differ only outside those places, and not in copies of the same piece, gives the
// same shots.
struct ItemState {
    const PieceRecord* piece = nullptr;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::int32_t foldCode = 0, flags = 0, layers = 0;
    PlacementTransform transform;
};

ItemState StateOf(const PlacedItem& it)
{
    return {it.piece, it.minX, it.minY, it.maxX, it.maxY, it.foldCode, it.flags, it.layers, it.transform};
}

bool SameState(const ItemState& a, const PlacedItem& b)
{
    const PlacementTransform& t = b.transform;
    return a.piece == b.piece && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX &&
           a.maxY == b.maxY && a.foldCode == b.foldCode && a.flags == b.flags && a.layers == b.layers &&
           a.transform.dx == t.dx && a.transform.dy == t.dy && a.transform.mirrorY == t.mirrorY &&
           a.transform.angle == t.angle && a.transform.flipped == t.flipped;
}

struct KeptShots {
    std::vector<double> key;
    std::vector<ItemReadBox> boxes;
    std::vector<std::pair<int, ItemState>> read;  // by index
    bool found = false;
    PlacedItem best, secondBest;
    double bestScore = -1, secondScore = -1, bestAngle = 0, secondAngle = 0;
};

struct KeptShotsTable {
    std::vector<KeptShots> entries;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byKey;
    int met = 0;
};
constexpr std::size_t kKeptShotsRoom = 8000;

KeptShotsTable& KeptTrialShots()
{
    static KeptShotsTable table;
    return table;
}

VELMORA_STATE_STRUCT(Document, KeptTrialShots);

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

// Whether the kept shots hold on the marker as it is: every item read then is there as it
// was, and every other item (the trial's slot t aside) lies outside the places read and is
// no copy of the piece.
bool KeptShotsHold(const KeptShots& k, const PieceRecord* piece, int t)
{
    const MarkerState& m = M();
    std::size_t r = 0;
    for (int i = 0; i < t; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        if (r < k.read.size() && k.read[r].first == i) {
            if (!SameState(k.read[r].second, it))
                return false;
            ++r;
            continue;
        }
        if (it.piece == nullptr)
            continue;
        if (it.piece == piece || ItemBoxWasRead(k.boxes, it.minX, it.minY, it.maxX, it.maxY))
            return false;
    }
    return r == k.read.size();
}

const KeptShots* FindKeptShots(const std::vector<double>& key, std::uint64_t hash, const PieceRecord* piece,
                               int t)
{
    KeptShotsTable& table = KeptTrialShots();
    const auto at = table.byKey.find(hash);
    if (at == table.byKey.end())
        return nullptr;
    for (auto e = at->second.rbegin(); e != at->second.rend(); ++e) {
        const KeptShots& k = table.entries[*e];
        if (k.key == key && KeptShotsHold(k, piece, t)) {
            ++table.met;
            return &k;
        }
    }
    return nullptr;
}

void KeepShots(KeptShots k, std::uint64_t hash, const PieceRecord* piece, int t)
{
    const MarkerState& m = M();
    for (int i = 0; i < t; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        if (it.piece != nullptr &&
            (it.piece == piece || ItemBoxWasRead(k.boxes, it.minX, it.minY, it.maxX, it.maxY)))
            k.read.emplace_back(i, StateOf(it));
    }
    KeptShotsTable& table = KeptTrialShots();
    if (table.entries.size() >= kKeptShotsRoom) {
        table.entries.clear();
        table.byKey.clear();
    }
    table.byKey[hash].push_back(table.entries.size());
    table.entries.push_back(std::move(k));
}

}  // namespace

void ForgetKeptTrialShots() { KeptTrialShots() = KeptShotsTable{}; }

int KeptTrialShotsMet() { return KeptTrialShots().met; }

namespace {

int TryPlacePieceByShooting(PieceRecord* p, int keep, int plainStart, double xLimit, double* score,
                            int* upward, double* second, int* secondUpward, PlacedItem* secondItem)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    NestingWindowValues& w = m.NestingWindow;
    const double gap = Gap();
    const int t = m.Items.count;
    PlacedItem& slot = m.Items.items[static_cast<std::size_t>(t)];
    const int cls = p->nestClass;
    const bool wantScore = score != nullptr;
    const bool pairMode =
        keep && s.NestingPhase == 1 && StyleSizes(p) >= 2 && !(s.ColumnStrategy == 1 && slot.foldCode == 0);
    int mask = 0;
    if (s.FlipPreference)
        mask |= TrialNoFlipped;
    if (s.TurnPreference)
        mask |= TrialNoOddTurns;
    if (s.ColumnStrategy == 0 && pairMode)
        mask |= s.ColumnTurned ? TrialQuarterTurns : TrialHalfTurnsOnly;
    const int gridCount = (cls > 0 || std::fabs(p->area) < 0.001) ? 1 : static_cast<int>(std::fabs(p->area));

    m.Items.count = t + 1;
    if (!UpdateItemBounds(t, 0)) {
        m.Items.count = t;
        return 0;
    }
    UpdateItemScreenRect(t);
    const double len = Len(slot), h = Hgt(slot);
    const double strip = s.StripX1 - s.StripX0;

    // The base start: the item's right edge goes to X.
    double X, lift = 0.0;
    bool overlong = false;
    if (w.x1 - s.StripX1 < gap) {
        X = w.x1 - 0.001;
    } else if (s.NestingPhase == 1) {
        X = xLimit + gap + len;
        if (X > w.x1 - 0.001)
            X = w.x1 - 0.001;
    } else {
        const bool isShort = len < 0.8 * strip;
        const PlacedItem* c = ItemAt(s.ColumnItem);
        double o = 0.0;
        if (!isShort && c != nullptr) {
            if (!s.RestFitsStrip && s.ColumnStrategy == 1 && s.FoldDownItem < 0)
                o = len - strip;
            else if (!s.RestFitsStrip)
                o = len - (s.ColumnStrategy == 2 ? Len(*c) : s.ColumnLength);
            else
                o = len - std::max(strip, s.ColumnLength);
        }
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
            s.ColumnStrategy = 1;
        } else if (s.ColumnStrategy == 2 && s.NestingPhase == 3 && c != nullptr) {
            const PlacedItem* last = ItemAt(t - 1);
            const double left = std::max(last != nullptr ? last->minX : c->minX, c->minX);
            if (left < s.StripX0)
                o += s.StripX0 - left;
        }
        overlong = s.ColumnStrategy != 0 && cls == 0 && margin < o;
        if (overlong)
            margin = o + gap;
        double X0;
        if (o <= 0.001 || overlong || ((s.ColumnStrategy == 0 || cls > 0) && plainStart)) {
            X0 = s.RestFitsStrip ? xLimit : std::max(xLimit, s.StripX0 + len);
        } else {
            X0 = std::min(s.StripX1 + o, xLimit);
            lift = o;
        }
        X = X0 + margin;
        const bool halfRule = !isShort && cls == 0 && s.ColumnStrategy != 0 && !s.RestFitsStrip;
        if (w.x1 - X < gap || (halfRule && w.x1 - X < len / 2))
            X = w.x1 - 0.001;
    }

    // The base start y and the candidates (offsets from the base start, shot angle).
    const double bottomY = w.y0 + 0.001, topY = w.y1 - 0.001 - h;
    const double shift = (s.StripX0 + gap) - (X - len);
    const bool boxLike = len * h <= 1.1 * std::fabs(p->area);
    const bool wide = cls > 0 || boxLike;
    const double gapH = s.GapY1 - s.GapY0;
    const bool atBottom = s.GapY0 - w.y0 < gap, atTop = w.y1 - s.GapY1 < gap;
    double baseY;
    std::vector<Candidate> cands;
    if (slot.foldCode > 0) {
        const double line = slot.foldCode == DirUp ? m.MarkerWidth : 0.0;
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
        if (s.ColumnStrategy != 0 && h > 0.5 * (w.y1 - w.y0))
            cands.push_back({w.y1 - w.y0, (w.y0 + w.y1) / 2 - h / 2 - baseY, -0.99 * kPi});
    } else if (s.NestingPhase == 14) {
        baseY = topY;
        const double r = std::rand() / 32767.0;
        cands = {{0, 0, -(0.96 - 0.42 * std::min(1.0, r)) * kPi}};
    } else if (gapH <= h + lift + gap) {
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
            if (shift < gap)
                cands.resize(2);
            else if (gapH > s.SmallestPieceHeight)
                cands.resize(4);
        }
    } else {
        baseY = s.GapY0 + lift + gap;
        const double topOfGap = s.GapY1 - lift - gap - h - baseY;
        if (s.ColumnStrategy == 2) {
            const double a0 = overlong ? -0.56 : -0.66, a2 = overlong ? 0.55 : 0.65;
            cands = {{0, 0, a0 * kPi},
                     {0, 0, (atBottom ? -0.91 : -0.84) * kPi},
                     {0, topOfGap, a2 * kPi},
                     {0, topOfGap, (atTop ? 0.9 : 0.83) * kPi}};
            if (!wide)
                cands.resize(2);
        } else {
            cands = overlong ? std::vector<Candidate>{{0, 0, -0.62 * kPi}, {0, topOfGap, 0.61 * kPi}}
                             : std::vector<Candidate>{{0, 0, -0.81 * kPi}, {0, topOfGap, 0.8 * kPi}};
        }
    }
    if (s.ColumnStrategy == 0 || !wantScore) {
        cands.resize(1);
        cands[0].angle = -std::fabs(cands[0].angle);
    }

    // Shots from the start points.
    for (int i = 0; i < m.Items.count; ++i)
        m.Items.items[static_cast<std::size_t>(i)].flags &= ~ItemSelected;
    MoveItem(t, X - slot.maxX, baseY - slot.minY);
    const PlacedItem start = slot;
    const double keptX1 = w.x1;
    if (s.NestingPhase != 1)
        w.x1 = std::min(w.x1, std::max<double>(slot.maxX, s.StripX1) + gap);
    bool found = false;
    PlacedItem best{};
    double bestScore = -1.0, secondScore = -1.0;
    double bestAngle = 0.0, secondAngle = 0.0;
    PlacedItem secondBest{};
    const bool wantSecond = second != nullptr;
    const double startAngle = start.transform.angle;
    const int startFlip = start.transform.flipped;
    const bool keepBonus = keep && !ByBundles() && cls == 0 && (s.ColumnStrategy == 2 || s.FoldDownItem >= 0);
    const bool pastLimitCounts = s.RestFitsStrip || (s.RestFitsNextColumn && s.NestingPhase == 1);
    std::vector<double> key;
    {
        const PlacementTransform& tf = start.transform;
        ShotRequest cell = WindowShotRequest(0.0, 0.0, 0.0, 0, 0);
        BumpLines().GetLineCell(&cell.areaX0, &cell.areaY0, &cell.areaX1, &cell.areaY1, -1);
        key = {static_cast<double>(t > 0),
               tf.dx,
               tf.dy,
               tf.mirrorY,
               tf.angle,
               static_cast<double>(tf.flipped),
               start.minX,
               start.minY,
               start.maxX,
               start.maxY,
               static_cast<double>(start.foldCode),
               static_cast<double>(start.flags),
               static_cast<double>(mask),
               static_cast<double>(pairMode),
               static_cast<double>(gridCount),
               w.x0,
               w.x1,
               w.y0,
               w.y1,
               static_cast<double>(w.active),
               keptX1,
               gap,
               static_cast<double>(m.NestingBusyState),
               m.MarkerLength,
               m.MarkerWidth,
               static_cast<double>(m.FabricLayers),
               static_cast<double>(m.WithNotchesBump),
               m.DefaultNotchDepth,
               m.FlatteningTolerance,
               static_cast<double>(keepBonus),
               static_cast<double>(pairMode),
               s.FoldDownItem >= 0 ? 1.3
               : pairMode          ? 1.2
                                   : 1.1,
               static_cast<double>(cls),
               static_cast<double>(pastLimitCounts),
               xLimit,
               len,
               static_cast<double>(wantSecond),
               static_cast<double>(p->placedCount),
               static_cast<double>(p->placedFlipped),
               static_cast<double>(p->placedRotated),
               static_cast<double>(p->placedRotatedFlipped),
               cell.areaX0,
               cell.areaY0,
               cell.areaX1,
               cell.areaY1};
        for (const Candidate& c : cands)
            key.insert(key.end(), {c.dx, c.dy, c.angle});
    }
    const std::uint64_t hash = HashKey(key);
    ItemReads& reads = RecordedItemReads();
    const bool listening = !reads.listening;  // no trial runs within another
    const KeptShots* kept = listening ? FindKeptShots(key, hash, p, t) : nullptr;
    if (kept != nullptr) {
        found = kept->found;
        best = kept->best;
        bestScore = kept->bestScore;
        bestAngle = kept->bestAngle;
        secondBest = kept->secondBest;
        secondScore = kept->secondScore;
        secondAngle = kept->secondAngle;
        slot = start;
    } else if (listening) {
        reads = ItemReads{};
        reads.listening = true;
    }
    for (std::size_t k = 0; kept == nullptr && k < cands.size(); ++k) {
        const Candidate& cd = cands[k];
        if (k > 0 && std::fabs(cd.angle - cands[k - 1].angle) < 0.001)
            continue;
        slot = start;
        MoveItem(t, cd.dx, cd.dy);
        slot.flags |= ItemSelected;
        double sc = 0.0;
        const double r = ShootSelectedItemsRotating(cd.angle, 1, pairMode ? 1 : 0, slot.foldCode > 0 ? 1 : 0,
                                                    mask, 0, &sc, gridCount, m.Items.count > 1 ? 1 : 0);
        slot.flags &= ~ItemSelected;
        if (r < -0.001) {
            slot = start;
            while (k + 1 < cands.size() && (cands[k + 1].angle > 0) == (cd.angle > 0) &&
                   std::fabs(cands[k + 1].dx) + std::fabs(cands[k + 1].dy) < gap)
                ++k;
            continue;
        }
        UpdateItemBounds(t, 0);
        // A shot that settled over another piece (or outside the window) found no place.
        if (TestItemOverlap(t, 0) != 0 || NestedInAnother(t)) {
            slot = start;
            continue;
        }
        if (cls > 0 && GetRowOverhang(&slot, 0.1 * len) > gap) {
            slot = start;
            continue;
        }
        if (keepBonus && std::fabs(tfNormAngle(slot.transform.angle - startAngle)) <= p->maxTilt + 0.001 &&
            slot.transform.flipped == startFlip)
            sc *= s.FoldDownItem >= 0 ? 1.3 : pairMode ? 1.2 : 1.1;
        if (pastLimitCounts && slot.maxX > xLimit && len > 0)
            sc /= 1 + (slot.maxX - xLimit) / len;
        const auto otherRow = [](const PlacedItem& a, const PlacedItem& b) {
            return a.transform.flipped != b.transform.flipped || a.minY >= b.maxY || a.maxY <= b.minY;
        };
        if (!found || sc > bestScore) {
            if (found && wantSecond && otherRow(best, slot)) {
                secondBest = best;
                secondScore = bestScore;
                secondAngle = bestAngle;
            }
            best = slot;
            bestScore = sc;
            bestAngle = cd.angle;
            found = true;
        } else if (wantSecond && sc > secondScore && otherRow(best, slot)) {
            secondBest = slot;
            secondScore = sc;
            secondAngle = cd.angle;
        }
        slot = start;
    }
    if (kept == nullptr && listening) {
        reads.listening = false;
        if (!reads.everywhere) {
            KeptShots k;
            k.key = std::move(key);
            k.boxes = std::move(reads.boxes);
            k.found = found;
            k.best = best;
            k.secondBest = secondBest;
            k.bestScore = bestScore;
            k.secondScore = secondScore;
            k.bestAngle = bestAngle;
            k.secondAngle = secondAngle;
            KeepShots(std::move(k), hash, p, t);
        }
        reads = ItemReads{};
    }
    w.x1 = keptX1;
    if (!found) {
        m.Items.count = t;
        // The shots counted the trial among the piece's copies.
        CountPlacedInstances(FindPieceIndex(p));
        return 0;
    }
    slot = best;
    slot.flags &= ~ItemSelected;
    UpdateItemScreenRect(t);
    const auto up = [&](double angle) {
        return slot.foldCode == DirUp ? 1 : slot.foldCode == DirDown ? 0 : angle > 0 ? 1 : 0;
    };
    *upward = up(bestAngle);
    if (score != nullptr)
        *score = bestScore;
    if (wantSecond) {
        *second = secondScore;
        if (secondUpward != nullptr)
            *secondUpward = up(secondAngle);
        if (secondItem != nullptr)
            *secondItem = secondBest;
    }
    // Same-style bonus for the larger sizes still to come.
    const PlacedItem* c = ItemAt(s.ColumnItem);
    if (wantScore && s.ColumnStrategy == 2 && !ByBundles() && !plainStart && c != nullptr &&
        IsSameStylePiece(p, c->piece) && !*upward && !(wantSecond && secondScore > 0.001 && *secondUpward) &&
        cls == 0 && (keep || s.NestingPhase == 1) && StyleSizes(p) >= 2) {
        double f = 1.0;
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* q = PieceAt(i);
            if (q != p && IsSingle(q) && IsSameStylePiece(p, q) &&
                std::fabs(q->area) > std::fabs(p->area) + 0.001 && IsPieceNestable(i))
                f += 0.1;
        }
        *score *= f;
        if (wantSecond)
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
    const int a00 = OrientationAllowed(p, 0, 0.0), a0pi = OrientationAllowed(p, 0, kPi);
    const int a10 = OrientationAllowed(p, 1, 0.0), a1pi = OrientationAllowed(p, 1, kPi);
    if (!a00 && !a0pi && !a10 && !a1pi)
        return 0;
    const NestingWindowValues& w = Win();
    if (s.ColumnStrategy == 0 && foldCode == 0 && s.ColumnPiece >= 0 && w.y1 - s.GapY1 < Gap()) {
        const double h = s.ColumnTurned ? PieceW(p) : PieceH(p);
        if (w.y1 - s.GapY0 < h && GetBoxFreeArea(s.StripX0, w.y1 - h, s.StripX1, w.y1) < std::fabs(p->area))
            return 0;
    }
    s.FlipPreference = s.TurnPreference = 0;
    if (IsBundleNestingActive() && (GetOppositePieceMode(p) != 0 || GetRotatedBundleCount(p) > 0))
        GetNextBundleNumber(piece);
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
            if (t >= 2 && last != nullptr && last->foldCode > 0 && ItemAt(t - 2)->foldCode > 0)
                ref = ItemAt(t - 2);
        }
        if (ref == nullptr) {
            keep = 0;
            angleDefault = 0.0;
        } else {
            flipDefault = s.NestingPhase == 1 ? !ref->transform.flipped : ref->transform.flipped;
            angleDefault = tfNormAngle(ref->transform.angle + kPi);
        }
    }
    int flip = flipDefault;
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
    if (score != nullptr)
        *score = -1.0;
    if (second != nullptr)
        *second = -1.0;
    if (M().Items.count >= kMaxPlacedItems - 1 || PieceAt(piece) == nullptr)
        return 0;
    return TryPlacePieceOriented(piece, foldCode, plainStart, xLimit, score, second, secondItem, secondX1,
                                 secondGapY0, secondGapY1);
}

// ---------------------------------------------------------------- candidate comparisons

int ItemsShareRow(const PlacedItem& a, const PlacedItem& b)
{
    const double h = std::min(Hgt(a), Hgt(b));
    return !(b.maxY + 0.1 * h <= a.minY || a.maxY + 0.1 * h <= b.minY) ? 1 : 0;
}

int CompareRowPosition(const PlacedItem& a, const PlacedItem& b)
{
    if (!ItemsShareRow(a, b))
        return 0;
    if (b.minX > CentreX(a))
        return 1;
    if (a.minX > CentreX(b))
        return -1;
    return 0;
}

int CompareGaps(const NestingCandidate& a, const NestingCandidate& b)
{
    const double ga = a.gapY1 - a.gapY0, gb = b.gapY1 - b.gapY0;
    const bool ca = ga < Gap(), cb = gb < Gap();
    if (ca != cb)
        return ca ? 1 : -1;
    const bool sa = ga < 0.1 * Hgt(a.item), sb = gb < 0.1 * Hgt(b.item);
    if (sa != sb)
        return sa ? 1 : -1;
    return 0;
}

double GetWasteRatio(const NestingCandidate& c, int noOverhang)
{
    const NestingWindowValues& w = Win();
    const double len = Len(c.item), h = Hgt(c.item);
    if (c.item.minY - w.y0 < 0.1 * h || w.y1 - c.item.maxY < 0.1 * h || len < 0.001)
        return 0.0;
    double base = S().NestingPhase == 1 ? 0.0 : std::max(0.0, c.x1After - c.x1Before);
    if (!noOverhang)
        base = std::max(base, GetRowOverhang(&c.item, 0.1 * len));
    return base / len;
}

int CompareWasteRatios(const NestingCandidate& a, const NestingCandidate& b, int noOverhang)
{
    const double ra = GetWasteRatio(a, noOverhang), rb = GetWasteRatio(b, noOverhang);
    if (ra > rb + 0.2)
        return -1;
    if (rb > ra + 0.2)
        return 1;
    return 0;
}

int CompareByFactorTwo(double x, double y)
{
    if (x > 2 * y)
        return 1;
    if (y > 2 * x)
        return -1;
    return 0;
}

int IsBetterCandidate(const NestingCandidate& a, const NestingCandidate& b)
{
    if (b.piece < 0)
        return 1;
    if (a.piece < 0)
        return 0;
    const int ca = ClassOf(a.piece), cb = ClassOf(b.piece);
    if (ca != cb)
        return ca < cb ? 1 : 0;
    int r = CompareRowPosition(a.item, b.item);
    if (r == 0)
        r = CompareWasteRatios(a, b, 0);
    if (r == 0)
        r = CompareGaps(a, b);
    if (r == 0)
        r = CompareByFactorTwo(a.score, b.score);
    if (r != 0)
        return r > 0 ? 1 : 0;
    return a.score > b.score ? 1 : 0;
}

int CheckSameStyleConflict(const NestingCandidate& cand, int pos, int skip, int n, const CandidateList& list)
{
    const PieceRecord* cp = PieceAt(cand.piece);
    if (cp == nullptr)
        return 1;
    const double area = std::fabs(cp->area);
    int ref = -1;
    bool refShares = false;
    for (int j = 0; j < n; ++j) {
        if (j >= pos && ref < 0)
            break;
        const NestingCandidate& e = list[static_cast<std::size_t>(j)];
        if (j == skip || e.piece < 0 || !SamePattern(e.piece, cand.piece))
            continue;
        const bool shares = ItemsShareRow(e.item, cand.item) != 0;
        const double ea = std::fabs(PieceAt(e.piece)->area);
        if (shares && std::fabs(ea - area) < 0.001) {
            if (j < pos)
                return 0;
            continue;
        }
        if (j < pos && ref >= 0 && !refShares && shares)
            return 0;
        if (shares || (j < pos && ref < 0)) {
            if (ref < 0) {
                ref = j;
                refShares = shares;
            } else {
                const double ra = std::fabs(PieceAt(list[static_cast<std::size_t>(ref)].piece)->area);
                if ((area < ra && area >= ea) || (area > ra && area <= ea))
                    return 0;
            }
        }
    }
    if (ref < 0)
        return 1;
    const double ra = std::fabs(PieceAt(list[static_cast<std::size_t>(ref)].piece)->area);
    if (!refShares || ra >= 1.05 * area || ra <= 0.95 * area)
        return -1;
    return 0;
}

int InsertCandidate(int piece, const PlacedItem& item, double score, double x1Before, double x1After,
                    double gapY0, double gapY1, int startPos, int n, CandidateList& list)
{
    NestingCandidate e;
    e.piece = piece;
    e.item = item;
    e.score = score;
    e.x1Before = x1Before;
    e.x1After = x1After;
    e.gapY0 = gapY0;
    e.gapY1 = gapY1;
    for (int pos = startPos; pos < n; ++pos) {
        if (CheckSameStyleConflict(e, pos, -1, n, list) == 0)
            return -1;
        if (!IsBetterCandidate(e, list[static_cast<std::size_t>(pos)]))
            continue;
        for (int k = n - 1; k > pos; --k)
            list[static_cast<std::size_t>(k)] = list[static_cast<std::size_t>(k - 1)];
        list[static_cast<std::size_t>(pos)] = e;
        for (int k = 0; k < n;) {
            const NestingCandidate& c = list[static_cast<std::size_t>(k)];
            if (c.piece >= 0 && CheckSameStyleConflict(c, k, k, n, list) == 0) {
                for (int j = k; j < n - 1; ++j)
                    list[static_cast<std::size_t>(j)] = list[static_cast<std::size_t>(j + 1)];
                list[static_cast<std::size_t>(n - 1)] = NestingCandidate{};
                continue;
            }
            ++k;
        }
        return pos;
    }
    return -1;
}

int IsCandidateDecisive(const CandidateList& list, int n)
{
    if (n < 2 || list[0].piece < 0 || list[1].piece < 0)
        return 1;
    return ClassOf(list[0].piece) < ClassOf(list[1].piece) ? 1 : 0;
}

// ---------------------------------------------------------------- ranking and lookahead

int RankCandidatePieces(int n, CandidateList& list, double xLimit)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    n = std::clamp(n, 1, kMaxCandidates);
    const double x1 = s.StripX1, g0 = s.GapY0, g1 = s.GapY1;
    for (int k = 0; k < n; ++k)
        list[static_cast<std::size_t>(k)] = NestingCandidate{};
    const int columnClass =
        (!ByBundles() && PieceAt(s.ColumnPiece) != nullptr && GetRemainingCount(PieceAt(s.ColumnPiece)) > 0)
            ? ClassOf(s.ColumnPiece)
            : -1;
    const PlacedItem* last = ItemAt(m.Items.count - 1);
    const double room = (s.GapY1 - s.GapY0) + (last != nullptr ? Hgt(*last) : 0.0);
    const NestingWindowValues& w = Win();
    for (int k = 0, count = OrderCount(); k < count; ++k) {
        const int i = OrderPiece(k);
        const PieceRecord* p = PieceAt(i);
        if (!IsSingle(p))
            continue;
        const int cls = p->nestClass;
        if ((s.NestingPhase == 3 || s.NestingPhase == 6) && cls != 0)
            continue;
        if (s.NestingPhase == 7 && cls == 0)
            continue;
        if (list[0].piece >= 0 && cls > ClassOf(list[0].piece))
            continue;
        if (cls == 2 && !(ByBundles() && (s.NestingPhase == 1 || s.NestingPhase == 2)) && s.NestingPhase != 7)
            continue;
        if (columnClass >= 0 && cls < columnClass)
            continue;
        if (!IsPieceNestable(i))
            continue;
        if (GetPieceMinHeight(p) > room)
            continue;
        if (list[0].piece >= 0) {
            const PieceRecord* f = PieceAt(list[0].piece);
            if (PieceW(p) * PieceH(p) < 0.5 * PieceW(f) * PieceH(f))
                continue;
        }
        double score = -1.0, second = -1.0, sx1 = 0, sg0 = 0, sg1 = 0;
        PlacedItem secondItem{};
        if (!TryPlacePiece(i, 0, s.AlternateSide, xLimit, &score, n >= 2 ? &second : nullptr, &secondItem,
                           &sx1, &sg0, &sg1))
            continue;
        --m.Items.count;
        CountPlacedInstances(i);
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(m.Items.count)];
        if (ByBundles() || s.ColumnStrategy == 0 || cls == 0 || s.NestingPhase <= 2 ||
            CentreX(item) < (2 * s.StripX1 + s.StripX0) / 3) {
            const double box = PieceW(p) * PieceH(p), area = std::max(0.001, std::fabs(p->area));
            double e = cls == 0 ? box * box / area : box;
            if (s.ColumnStrategy == 1 && s.NestingPhase == 1)
                e = std::sqrt(e) *
                    (PieceH(p) >= 0.5 * (w.y1 - w.y0) ? std::max(PieceW(p), PieceH(p)) : PieceW(p));
            score *= e;
            if (second > 0.001)
                second *= e;
            const double ml = GetPieceMinLength(p);
            if (w.x1 - s.StripX1 < ml)
                score *= ml / (ml + s.StripX1 - s.StripX0) + 1.8;
            if (second > 0.001 && w.x1 - sx1 < ml)
                second *= ml / (ml + sx1 - s.StripX0) + 1.8;
            const int at = InsertCandidate(i, item, score, x1, s.StripX1, s.GapY0, s.GapY1, 0, n, list);
            if (at >= 0 && second > 0.001)
                InsertCandidate(i, secondItem, second, x1, sx1, sg0, sg1, at + 1, n, list);
        }
        s.StripX1 = x1;
        s.GapY0 = g0;
        s.GapY1 = g1;
    }
    if (list[0].piece < 0)
        return 0;
    s.StripX1 = list[0].x1After;
    s.GapY0 = list[0].gapY0;
    s.GapY1 = list[0].gapY1;
    m.Items.items[static_cast<std::size_t>(m.Items.count)] = list[0].item;
    return 1;
}

namespace {

double PieceArea(int piece)
{
    const PieceRecord* p = PieceAt(piece);
    return p != nullptr ? std::fabs(p->area) : 0.0;
}

}  // namespace

int LookaheadSearch(CandidateList* bestNext, int* bestNextIndex, NestingCandidate* bestLast,
                    int* bestNextNext, double* product, double* areaSum, CandidateList& list,
                    double columnLength, int phase, double xLimit, int n, int depth)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const double w = depth / 5.0 + 1.0;
    for (NestingCandidate& c : *bestNext)
        c = NestingCandidate{};
    *bestNextIndex = -1;
    *bestNextNext = -1;
    *bestLast = list[0];
    *areaSum = 0.0;
    *product = 1.0;
    if (list[0].piece < 0)
        return -1;
    const auto power = [w](double score) { return std::exp(w * std::log(std::max(score, 1e-12))); };
    if (depth < 1 || IsCandidateDecisive(list, n)) {
        *areaSum = w * PieceArea(list[0].piece);
        *product = power(list[0].score);
        return 0;
    }
    int best = -1;
    const double x1 = s.StripX1, g0 = s.GapY0, g1 = s.GapY1;
    const int keptPiece = s.ColumnPiece, keptItem = s.ColumnItem, keptPhase = s.NestingPhase;
    const double keptLength = s.ColumnLength;
    for (int k = 0; k < n && list[static_cast<std::size_t>(k)].piece >= 0; ++k) {
        const NestingCandidate& c = list[static_cast<std::size_t>(k)];
        if (best >= 0 && ClassOf(c.piece) > ClassOf(list[static_cast<std::size_t>(best)].piece))
            break;
        if (best >= 0 && CompareRowPosition(list[static_cast<std::size_t>(best)].item, c.item) == 1)
            continue;
        if (m.Items.count >= kMaxPlacedItems - 2)
            break;
        m.Items.items[static_cast<std::size_t>(m.Items.count)] = c.item;
        s.StripX1 = c.x1After;
        s.GapY0 = c.gapY0;
        s.GapY1 = c.gapY1;
        s.ColumnPiece = c.piece;
        const int t = m.Items.count;
        ++m.Items.count;
        int nextPhase = phase;
        if (phase == 2 || phase == 3 || (phase == 1 && !IsEdgeColumnStart(t)))
            nextPhase = 6;
        s.NestingPhase = nextPhase;
        if (phase == 1)
            s.ColumnItem = t;
        s.ColumnLength = std::max(columnLength, Len(c.item));
        const double xl = std::max<double>(xLimit, c.item.maxX);
        CountPlacedInstances(c.piece);
        CandidateList next{};
        RankCandidatePieces(n - k, next, xl);
        CandidateList subNext{};
        NestingCandidate subLast;
        int subNextIndex = -1, subNextNext = -1;
        double subProduct = 1.0, subArea = 0.0;
        const int r = LookaheadSearch(&subNext, &subNextIndex, &subLast, &subNextNext, &subProduct, &subArea,
                                      next, s.ColumnLength, nextPhase, xl, n - k, depth - 1);
        subArea += w * PieceArea(c.piece);
        subProduct *= power(c.score);
        const NestingCandidate& seqLast = r < 0 ? c
                                          : subNextIndex < 0
                                              ? next[static_cast<std::size_t>(r)]
                                              : subNext[static_cast<std::size_t>(subNextIndex)];
        int better = 0;
        if (k == 0 || best < 0) {
            better = 1;
        } else if (r < 0 || *bestNextIndex < 0) {
            better = CompareGaps(seqLast, *bestLast);
        } else {
            const int cn = ClassOf(next[static_cast<std::size_t>(r)].piece);
            const int cb = ClassOf((*bestNext)[static_cast<std::size_t>(*bestNextIndex)].piece);
            if (cn != cb)
                better = cn < cb ? 1 : -1;
            else if (*bestNextNext >= 0 && subNextIndex >= 0 &&
                     ClassOf(bestLast->piece) != ClassOf(seqLast.piece))
                better = ClassOf(bestLast->piece) > ClassOf(seqLast.piece) ? 1 : -1;
            else
                better = CompareRowPosition(next[static_cast<std::size_t>(r)].item,
                                            (*bestNext)[static_cast<std::size_t>(*bestNextIndex)].item);
        }
        if (better == 0 && s.RestFitsStrip) {
            if (seqLast.x1After > bestLast->x1After + Gap())
                better = 1;
            else if (seqLast.x1After < bestLast->x1After - Gap())
                better = -1;
        }
        if (better == 0 && r < 0)
            better = -1;
        if (better == 0 && *bestNextIndex < 0) {
            better = CompareByFactorTwo(subArea, *areaSum);
            if (better == 0)
                better = GetWasteRatio(next[static_cast<std::size_t>(r)], 0) > 0.2 ? -1
                         : subArea > *areaSum                                      ? 1
                                                                                   : -1;
        }
        const NestingCandidate* nb =
            *bestNextIndex >= 0 ? &(*bestNext)[static_cast<std::size_t>(*bestNextIndex)] : nullptr;
        if (better == 0 && *bestNextNext >= 0 && subNextIndex >= 0)
            better = CompareRowPosition(seqLast.item, bestLast->item);
        if (better == 0 && nb != nullptr)
            better = CompareWasteRatios(next[static_cast<std::size_t>(r)], *nb, 0);
        if (better == 0)
            better = CompareGaps(seqLast, *bestLast);
        if (better == 0)
            better = CompareByFactorTwo(subProduct, *product);
        if (better == 0 && *bestNextNext >= 0 && subNextIndex >= 0)
            better = CompareWasteRatios(seqLast, *bestLast, 1);
        if (better == 0)
            better = subProduct > *product ? 1 : -1;
        if (better > 0) {
            *bestNext = next;
            best = k;
            *bestNextIndex = r;
            *bestNextNext = subNextIndex;
            *bestLast = seqLast;
            *product = subProduct;
            *areaSum = subArea;
        }
        --m.Items.count;
        CountPlacedInstances(c.piece);
        s.StripX1 = x1;
        s.GapY0 = g0;
        s.GapY1 = g1;
        s.ColumnPiece = keptPiece;
        s.ColumnItem = keptItem;
        s.NestingPhase = keptPhase;
        s.ColumnLength = keptLength;
    }
    return best;
}

// ---------------------------------------------------------------- choosing the next piece

int FindLongestNestablePiece(double* extent, int sizeClass, double maxLength, double maxHeight, int byHeight)
{
    const MarkerState& m = M();
    OwnNestingState& s = S();
    double best = byHeight ? maxHeight + 0.001 : 0.0;
    int chosen = -1;
    double chosenH = 0.0, chosenArea = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || p->nestClass != sizeClass || !IsPieceNestable(i))
            continue;
        double L = PieceW(p), h = PieceH(p);
        if (L <= 0.0 && h <= 0.0)
            continue;
        int turned = 0;
        if (p->rotationAllowance >= 3 && h <= maxLength && (h > L || L > maxLength)) {
            std::swap(L, h);
            turned = 1;
        }
        const double area = std::fabs(p->area);
        const bool beats = byHeight ? h < best
                                    : (chosen < 0 || L > best + 0.001 ||
                                       (std::fabs(L - best) <= 0.001 && area > chosenArea + 0.001));
        if (beats && L <= maxLength && (chosen < 0 || h <= maxHeight || h < chosenH)) {
            best = byHeight ? h : L;
            chosen = i;
            chosenH = h;
            chosenArea = area;
            s.ColumnTurned = turned;
        }
    }
    *extent = chosen >= 0 ? (byHeight ? chosenH : best) : 0.0;
    if (chosen >= 0 && byHeight) {
        const PieceRecord* p = PieceAt(chosen);
        *extent = s.ColumnTurned ? PieceH(p) : PieceW(p);
    }
    return chosen;
}

int GetCandidateCount() { return S().ColumnStrategy != 0 ? 6 : 1; }

namespace {

// The engine may fill columns of a fresh column-strategy run on one marker whose items lie
// on no ply of their own, and in the first phase only when no large piece could go on the
// fold.
bool EngineColumnFillAllowed()
{
    const MarkerState& m = M();
    const OwnNestingState& s = S();
    if (s.MultipleMarkerRun || !s.FromScratch || s.ColumnStrategy == 0)
        return false;
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].layers > 0)
            return false;
    if (s.NestingPhase == 1 && FoldLayout())
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* p = PieceAt(i);
            if (p != nullptr && p->nestClass == 0 && MayLieOnFold(p))
                return false;
        }
    return true;
}

// The column's gap filled by the engine in widening tries while each adds pieces and the
// column has room; 1 when anything was placed (the gap as the last fill left it).
int FillColumnThroughEngine(int* piece)
{
    const MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    const bool room = s.RestFitsStrip || s.RestFitsNextColumn;
    const bool inside = s.GapY0 - w.y0 >= Gap() && w.y1 - s.GapY1 >= Gap();
    const double stop = room ? 0.8 : inside ? 0.6 : 0.7;
    double f = room ? 0.5 : inside ? 0.1 : 0.3;
    const double entryX0 = s.StripX0, entryY0 = s.GapY0, entryY1 = s.GapY1;
    double keptY0 = entryY0, keptY1 = entryY1;
    bool placed = false;
    for (;;) {
        s.GapY0 = entryY0;
        s.GapY1 = entryY1;
        const int added = FillColumnByEngine(f);
        if (added <= 0)
            break;
        placed = true;
        keptY0 = s.GapY0;
        keptY1 = s.GapY1;
        if (s.NestingPhase == 1 || s.GapY1 - s.GapY0 > s.SmallestPieceHeight)
            break;
        double right = s.StripX0;
        for (int i = m.Items.count - added; i < m.Items.count; ++i)
            right = std::max<double>(right, m.Items.items[static_cast<std::size_t>(i)].maxX);
        if (right > stop * s.StripX1 + (1 - stop) * entryX0)
            break;
        s.StripX0 = right;
        f = room ? 0.8 : inside ? 0.3 : 0.6;
    }
    s.StripX0 = entryX0;
    if (!placed) {
        s.GapY0 = entryY0;
        s.GapY1 = entryY1;
        return 0;
    }
    s.GapY0 = keptY0;
    s.GapY1 = keptY1;
    s.CachePiece = -1;
    *piece = -1;
    s.LastPlacedPiece = FindPieceIndex(m.Items.items[static_cast<std::size_t>(m.Items.count - 1)].piece);
    return 1;
}

}  // namespace

int GetColumnFillMode()
{
    const MarkerState& m = M();
    const OwnNestingState& s = S();
    if (s.ColumnStrategy == 0 || ByBundles())
        return 0;
    if (s.NestingPhase == 2)
        return 2;
    const double gapH = s.GapY1 - s.GapY0;
    if (gapH < Gap())
        return 1;
    int d = 0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (!IsSingle(p) || p->nestClass >= 2 || !IsPieceNestable(i))
            continue;
        const double r = GetPieceMaxHeight(p) / gapH;
        if (r >= 0.33)
            d = std::max(d, 1);
        if (p->nestClass == 0 && r >= 0.33 && r <= 0.5) {
            d = 2;
            break;
        }
    }
    return EngineColumnFillAllowed() ? -1 - d : d;
}

int IsEdgeColumnStart(int item)
{
    const OwnNestingState& s = S();
    const PlacedItem* it = ItemAt(item);
    if (it == nullptr || s.ColumnStrategy != 1 || ByBundles() || it->foldCode > 0)
        return 0;
    const NestingWindowValues& w = Win();
    return it->maxX - s.StripX0 < 0.1 * Len(*it) &&
                   (w.y1 - it->maxY < 2 * Gap() || it->minY - w.y0 < 2 * Gap())
               ? 1
               : 0;
}

namespace {

// Whether a piece bar row holds more than one size: any style with two sizes or more.
bool SeveralSizesInRows()
{
    const MarkerState& m = M();
    for (int i = 0; i < m.Styles.count; ++i)
        if (m.Styles.styles[static_cast<std::size_t>(i)].sizeCount > 1)
            return true;
    return false;
}

void Adopt(NestingCandidate& c)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    m.Items.items[static_cast<std::size_t>(m.Items.count)] = c.item;
    s.StripX1 = c.x1After;
    s.GapY0 = c.gapY0;
    s.GapY1 = c.gapY1;
    s.ColumnLength = std::max(s.ColumnLength, Len(c.item));
    ++m.Items.count;
    UpdateItemScreenRect(m.Items.count - 1);
}

}  // namespace

void LimitSearch(int* n, int* depth)
{
    if (!S().FastNest)
        return;
    *n = std::min(*n, SeveralSizesInRows() ? 5 : 3);
    *depth = std::min(*depth, 1);
}

int ChooseNextPieceInColumn(int* piece)
{
    OwnNestingState& s = S();
    const double x = ClampedUsedLength(0);
    if (s.NestingPhase == 1)
        s.ColumnLength = 1.0;
    if (s.ColumnStrategy == 0)
        return ChoosePieceQuick(piece, x);
    int n = GetCandidateCount(), d = GetColumnFillMode();
    if (d < 0) {
        if (FillColumnThroughEngine(piece))
            return 1;
        d = -1 - d;
    }
    CandidateList list{};
    if (d < 1 || n < 2) {
        s.CachePiece = -1;
        if (!RankCandidatePieces(1, list, x))
            return 0;
        *piece = list[0].piece;
        Adopt(list[0]);
        return 1;
    }
    LimitSearch(&n, &d);
    const bool useCache = s.CachePiece >= 0 && s.CachePiece == s.ColumnPiece && s.Cache[0].piece >= 0 &&
                          !((s.NestingPhase == 3 || s.NestingPhase == 6) && ClassOf(s.Cache[0].piece) > 0) &&
                          !(s.NestingPhase == 7 && ClassOf(s.Cache[0].piece) == 0) &&
                          IsPieceNestable(s.Cache[0].piece);
    bool found;
    if (useCache) {
        list = s.Cache;
        found = true;
    } else {
        s.Cache = CandidateList{};
        found = RankCandidatePieces(n, list, x) != 0;
    }
    s.CachePiece = -1;
    if (!found || list[0].piece < 0)
        return 0;
    if (IsCandidateDecisive(list, n)) {
        *piece = list[0].piece;
        Adopt(list[0]);
        return 1;
    }
    CandidateList bestNext{};
    NestingCandidate bestLast;
    int bestNextIndex = -1, bestNextNext = -1;
    double product = 1.0, areaSum = 0.0;
    int k = LookaheadSearch(&bestNext, &bestNextIndex, &bestLast, &bestNextNext, &product, &areaSum, list,
                            s.ColumnLength, s.NestingPhase, x, n, d);
    if (k < 0)
        k = 0;
    *piece = list[static_cast<std::size_t>(k)].piece;
    Adopt(list[static_cast<std::size_t>(k)]);
    s.Cache = bestNext;
    s.CachePiece = *piece;
    return 1;
}

int ChoosePieceQuick(int* piece, double x)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    const int phase = s.NestingPhase;
    const bool byWindow = phase == 8 || phase == 10;
    const int wanted = phase == 11 ? 2 : (phase == 9 || phase == 10) ? 1 : 0;
    if (s.ColumnPiece >= 0 && PieceAt(s.ColumnPiece) != nullptr) {
        const PlacedItem* ci = ItemAt(s.ColumnItem);
        const bool samePair =
            s.AlternateSide == 0 && ci != nullptr && SamePattern(FindPieceIndex(ci->piece), s.ColumnPiece);
        const int reverse =
            (phase == 2 || phase == 3 || phase == 6 || phase == 7 || phase == 9 || phase == 11) && !samePair
                ? 1
                : 0;
        double limit = m.MarkerLength * m.MarkerWidth;
        const PlacedItem* last = ItemAt(m.Items.count - 1);
        const int flipPref = last != nullptr && last->transform.flipped ? 1 : -1;
        const PieceRecord* cp = PieceAt(s.ColumnPiece);
        if (PlacementAllowedBy(cp, flipPref, 0, 0) && IsPieceNestable(s.ColumnPiece)) {
            if (TryPlacePiece(s.ColumnPiece, 0, reverse, x, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr)) {
                *piece = s.ColumnPiece;
                return 1;
            }
            limit = std::fabs(cp->area);
        }
        for (int pass = 0; pass < 2; ++pass) {
            const int count = OrderCount();
            for (int j = 0; j < count; ++j) {
                const int k = (reverse != 0) == !S().Order.empty() ? j : count - 1 - j;
                const int i = OrderPiece(k);
                const PieceRecord* p = PieceAt(i);
                if (!IsSingle(p) || !SamePattern(i, s.ColumnPiece) || (pass == 0 && i == s.ColumnPiece) ||
                    std::fabs(p->area) > limit - 0.001)
                    continue;
                if ((PlacementAllowedBy(p, flipPref, 0, 0) != 0) != (pass == 0) || !IsPieceNestable(i))
                    continue;
                if (TryPlacePiece(i, 0, reverse, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
                    *piece = i;
                    return 1;
                }
                limit = std::fabs(p->area);
            }
            limit = m.MarkerLength * m.MarkerWidth;
        }
    }
    double len = 0.0;
    const double maxHeight = byWindow ? w.y1 - w.y0 : s.GapY1 - s.GapY0;
    const int chosen = FindLongestNestablePiece(&len, wanted, w.x1 - s.StripX0, maxHeight, byWindow ? 1 : 0);
    if (chosen < 0)
        return 0;
    if ((phase == 3 || phase == 6 || phase == 7) && 2 * len < s.StripX1 - s.StripX0)
        s.StripX1 = ClampedUsedLength(s.ColumnFirstItem);
    if (TryPlacePiece(chosen, 0, 1, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        *piece = chosen;
        return 1;
    }
    const PieceRecord* cp = PieceAt(chosen);
    if (byWindow && s.ColumnPiece < 0 && GetOppositePieceMode(cp) != 0) {
        const bool wantFlipped = PlacementAllowedAnyTurn(cp, -1, 0, 0) != 0;
        for (int k = OrderCount() - 1; k >= 0; --k) {
            const int i = OrderPiece(k);
            const PieceRecord* p = PieceAt(i);
            if (i == chosen || !IsSingle(p) || !SamePattern(i, chosen) ||
                !PlacementAllowedAnyTurn(p, -1, wantFlipped ? 1 : 0, 0) || !IsPieceNestable(i))
                continue;
            if (TryPlacePiece(i, 0, 1, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
                *piece = i;
                return 1;
            }
        }
    }
    return 0;
}

int FillTail(int* piece)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    const double x = ClampedUsedLength(0);
    const PlacedItem* last = ItemAt(m.Items.count - 1);
    if (last == nullptr || (last->maxX > w.x1 - 1.0 && last->maxY > w.y1 - 1.0)) {
        s.TailCursor = -1;
        return 0;
    }
    const int count = OrderCount();
    while (++s.TailCursor < count) {
        const int i = OrderPiece(s.TailCursor);
        const PieceRecord* p = PieceAt(i);
        if (!IsSingle(p) || !IsPieceNestable(i))
            continue;
        if (TryPlacePiece(i, 0, 1, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
            *piece = i;
            --s.TailCursor;
            return 1;
        }
    }
    s.TailCursor = -1;
    return 0;
}

int OpenNextColumn(int* piece)
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    *piece = -1;
    s.GapY1 = w.y1;
    s.GapY0 = w.y0;
    s.StripX0 = ClampedUsedLength(0);
    const double free = w.x1 - s.StripX0;
    double len = 0.0;
    int chosen = -1;
    if (s.ColumnStrategy == 0) {
        const PlacedItem* ci = ItemAt(s.ColumnItem);
        const int refPiece = ci != nullptr ? FindPieceIndex(ci->piece) : -1;
        if (ci != nullptr) {
            const double a = std::fmod(std::fabs(ci->transform.angle), kPi);
            s.ColumnTurned = std::fabs(a - kPi / 2) <= 0.2 * kPi ? 1 : 0;
        }
        if (const PieceRecord* rp = PieceAt(refPiece)) {
            len = s.ColumnTurned ? PieceH(rp) : PieceW(rp);
            if (len >= free || !IsPieceNestable(refPiece)) {
                for (int k = 0, count = OrderCount(); k < count; ++k) {
                    const int i = S().Order.empty() ? count - 1 - k : OrderPiece(k);
                    const PieceRecord* p = PieceAt(i);
                    if (i == refPiece || !IsSingle(p) || !SamePattern(i, refPiece) || !IsPieceNestable(i))
                        continue;
                    const double l = s.ColumnTurned ? PieceH(p) : PieceW(p);
                    if (l < free) {
                        chosen = i;
                        len = l;
                        break;
                    }
                }
            } else {
                chosen = refPiece;
            }
        }
    }
    if (chosen < 0) {
        len = 0.0;
        for (int k = 0; k < 3 && chosen < 0; ++k)
            chosen = FindLongestNestablePiece(&len, k, free, w.y1 - s.GapY0, 0);
    }
    if (chosen < 0) {
        s.StripX1 = w.x1;
        s.GapY0 = w.y0;
        return 0;
    }
    // A piece for the fold.
    int fold = -1;
    if (FoldLayout() && w.x0 < 0.001) {
        bool anyLarge = false;
        for (int i = 0; i < m.Pieces.count && !anyLarge; ++i)
            anyLarge = ClassOf(i) == 0 && IsPieceNestable(i);
        const PlacedItem* down = ItemAt(s.FoldDownItem);
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* p = PieceAt(i);
            if (!IsSingle(p) || !MayLieOnFold(p) || GetRemainingCount(p) <= 0 ||
                !(p->nestClass == 0 || !anyLarge) || !IsPieceInCurrentBundle(i) ||
                GetPieceMaxLength(p) >= free)
                continue;
            if (fold < 0) {
                fold = i;
                continue;
            }
            const double lf = GetPieceMaxLength(PieceAt(fold)), lp = GetPieceMaxLength(p);
            if (down != nullptr) {
                const bool pSame = IsSameStylePiece(p, down->piece),
                           fSame = IsSameStylePiece(PieceAt(fold), down->piece);
                if ((pSame && (lp > lf || !fSame)) || (!pSame && !fSame && lp > lf))
                    fold = i;
            } else if (lp > lf) {
                fold = i;
            }
        }
    }
    if (fold >= 0) {
        chosen = fold;
        len = GetPieceMaxLength(PieceAt(fold));
    }
    s.ColumnLength = len;
    s.StripX1 = s.StripX0 + len + Gap();
    if (w.x1 - s.StripX1 < 1.0)
        s.StripX1 = w.x1;
    s.ColumnFirstItem = s.ColumnEndItem = m.Items.count;
    if (fold >= 0) {
        s.AlternateSide = 1;
        s.ColumnTurned = 0;
        s.ColumnItem = -1;
        if (!TryPlacePiece(fold, DirDown, 1, s.StripX0, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr)) {
            s.FoldDownItem = s.FoldUpItem = -1;
            return 0;
        }
        *piece = fold;
        CountPlacedInstances(fold);
        s.FoldDownItem = m.Items.count - 1;
        const PieceRecord* p = PieceAt(fold);
        const int plies = std::max(1, m.FabricLayers);
        const int remaining = GetRemainingCount(p);
        if (!ByBundles() && s.FoldBothSides && remaining > 0 && remaining % plies != 0) {
            const double g0 = s.GapY0, g1 = s.GapY1;
            s.ColumnEndItem = m.Items.count;
            if (TryPlacePiece(fold, DirUp, 1, s.StripX0, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr)) {
                s.FoldUpItem = m.Items.count - 1;
                m.Items.items[static_cast<std::size_t>(s.FoldDownItem)].bundle =
                    ComputeItemBundleNumber(p, s.FoldDownItem);
                s.GapY0 = g0;
                s.GapY1 = m.Items.items[static_cast<std::size_t>(s.FoldUpItem)].minY;
            } else {
                s.FoldUpItem = -1;
                s.GapY0 = g0;
                s.GapY1 = g1;
            }
        }
        return 1;
    }
    s.FoldDownItem = s.FoldUpItem = -1;
    if (s.ColumnStrategy == 0) {
        const PlacedItem* ci = ItemAt(s.ColumnItem);
        const int refPiece = ci != nullptr ? FindPieceIndex(ci->piece) : -1;
        const PieceRecord* p = PieceAt(chosen);
        if (!ByBundles() && refPiece >= 0 && p->nestClass == 0 && StyleSizes(p) >= 2) {
            if (!SamePattern(chosen, refPiece))
                s.AlternateSide = 1;
            else
                s.AlternateSide = !s.AlternateSide;
        } else {
            s.AlternateSide = 1;
        }
        if (s.AlternateSide == 0) {
            bool other = false;
            for (int i = 0; i < m.Pieces.count && !other; ++i)
                other =
                    IsSingle(PieceAt(i)) && ClassOf(i) == 0 && !SamePattern(i, chosen) && IsPieceNestable(i);
            if (other) {
                for (int i = 0; i < m.Pieces.count; ++i)
                    if (IsSingle(PieceAt(i)) && SamePattern(i, chosen) && IsPieceNestable(i) &&
                        std::fabs(PieceAt(i)->area) < std::fabs(PieceAt(chosen)->area))
                        chosen = i;
            } else {
                s.AlternateSide = 1;
            }
        } else if (m.Items.count > 0 && s.GapY0 - w.y0 < Gap()) {
            double l = 0.0;
            const int longest = FindLongestNestablePiece(&l, 0, free, w.y1 - s.GapY0, 0);
            const int before = m.Items.count;
            if (longest >= 0 && longest != chosen &&
                TryPlacePiece(longest, 0, 1, s.StripX0, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr)) {
                s.StripX1 = std::max(s.StripX1, ClampedUsedLength(before));
                s.ColumnItem = m.Items.count - 1;
                *piece = longest;
                return 1;
            }
        }
        const int ok =
            TryPlacePiece(chosen, 0, 1, s.StripX0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        s.ColumnItem = ok ? m.Items.count - 1 : -1;
        if (ok)
            *piece = chosen;
        return ok;
    }
    const PlacedItem* ci = ItemAt(s.ColumnItem);
    if (s.ColumnStrategy == 1 || ByBundles() || ci == nullptr || s.ColumnItem == m.Items.count - 1 ||
        ci->maxX < s.StripX0) {
        s.AlternateSide = 1;
    } else {
        const PlacedItem* nx = ItemAt(s.ColumnItem + 1);
        const int a = FindPieceIndex(ci->piece), b = nx != nullptr ? FindPieceIndex(nx->piece) : -1;
        if (a < 0 || b < 0)
            s.AlternateSide = 1;
        else if (!IsPieceNestable(a)) {
            if (s.StripX0 > ci->maxX + Gap() || !SamePattern(a, b))
                s.AlternateSide = 1;
            else
                s.AlternateSide = !s.AlternateSide;
        }
    }
    const int ok = ChooseNextPieceInColumn(piece);
    s.ColumnItem = ok ? m.Items.count - 1 : -1;
    return ok;
}

// ---------------------------------------------------------------- the step

namespace {

bool LeftoverPhase(int phase) { return phase == 4 || phase == 5 || phase == 12 || phase == 13; }

// The window-full test of the step with the used length from item k.
void WindowFullTest(int k)
{
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    if (s.WindowFull || (w.x1 - s.StripX1 < Gap() && !s.RestFitsStrip))
        s.WindowFull = 1;
    s.StripX1 = s.WindowFull ? w.x1 : ClampedUsedLength(k);
}

void AdjustStripStart()
{
    OwnNestingState& s = S();
    if (s.StripX1 - s.StripX0 < s.ColumnLength)
        s.StripX0 = std::max(Win().x0, s.StripX1 - s.ColumnLength);
}

bool AnyNestableOfClass(int maxClass, int skip)
{
    const MarkerState& m = M();
    for (int i = 0; i < m.Pieces.count; ++i)
        if (i != skip && IsSingle(PieceAt(i)) && ClassOf(i) <= maxClass && IsPieceNestable(i))
            return true;
    return false;
}

void ShowChosenPiece(int piece)
{
    MarkerDisplayHooks& d = DisplayHooks();
    if (S().SelectionLevel == 0)
        CallDisplay(d.ShowPieceInBar, piece);
    else
        CallDisplay(d.RepaintPieceBarEntry, piece);
}

}  // namespace

int OwnNestingStep()
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    int out = -1;
    if (m.Items.count >= kMaxPlacedItems - 1)
        return 0;
    LockAllPieces();
    // Trials may have counted copies that were taken back.
    CountAllPlacedInstances(0);
    s.TalEnd = platform::GetProfileInt(platform::kVelmoraIni, kMarkerSettingsSection, "TalEnd", 0);
    if (m.Items.count == 0)
        s.StepScrollX = w.x0;
    else if (!s.WindowFull)
        s.StepScrollX = s.StripX1;
    else
        s.StepScrollX =
            std::max<double>(s.StepScrollX, m.Items.items[static_cast<std::size_t>(m.Items.count - 1)].maxX);
    ScrollMarkerToShowX(s.StepScrollX);
    CallDisplay(DisplayHooks().UpdateBoardTransform);

    bool place = false;  // go on at the common tail with out
    switch (s.NestingPhase) {
    case 1: {
        PushUndoSnapshot(1);
        s.SkipFitRequested = 0;
        s.ColumnPiece = -1;
        if (ByBundles()) {
            if (s.ParkedBundleNumber < 0 && s.BundleNumber >= 0) {
                s.ParkedBundleNumber = s.BundleNumber;
                s.ParkedBundleSize = s.BundleSize;
                s.ParkedBundleStyle = s.BundleStyle;
                s.BundleNumber = s.BundleSize = s.BundleStyle = -1;
                s.NestingPhase = 3;
                FindStripGap();
                return 1;
            }
            if (s.ParkedBundleNumber >= 0) {
                s.BundleNumber = s.BundleSize = s.BundleStyle = -1;
                for (int i = 0; i < m.Pieces.count; ++i) {
                    const PieceRecord* p = PieceAt(i);
                    if (p == nullptr || IsPieceExcludedFromNesting(p, s.SelectionLevel, 1, 1, 1) ||
                        p->sizeIndex != s.ParkedBundleSize || p->styleIndex != s.ParkedBundleStyle)
                        continue;
                    const int number = GetNextBundleNumber(i);
                    if (number >= 0 && number <= s.ParkedBundleNumber &&
                        PlacementAllowedBy(p, s.FlipPreference, s.TurnPreference, 0)) {
                        s.BundleNumber = s.ParkedBundleNumber;
                        s.BundleSize = s.ParkedBundleSize;
                        s.BundleStyle = s.ParkedBundleStyle;
                        break;
                    }
                }
                s.ParkedBundleNumber = s.ParkedBundleSize = s.ParkedBundleStyle = -1;
            }
        }
        ClassifyNestingPieces(0, 0, s.SelectionLevel);
        const int before = m.Items.count;
        const int placed = OpenNextColumn(&out);
        const int cls = ClassOf(out);
        if (!placed)
            s.NestingPhase = 8;
        else if (!s.RestFitsStrip && out >= 0 && IsEdgeColumnStart(m.Items.count - 1))
            s.NestingPhase = 1;
        else if (s.ColumnStrategy == 0 && out >= 0 && cls >= 1)
            s.NestingPhase = cls == 1 ? 9 : 11;
        else
            s.NestingPhase = out >= 0 && cls == 0 ? 3 : 6;
        s.WindowFull = !placed || (w.x1 - s.StripX1 < Gap() && !s.RestFitsStrip) ? 1 : 0;
        if (s.WindowFull)
            s.StripX1 = w.x1;
        if (placed && out >= 0) {
            place = true;
        } else {
            if (m.Items.count > before)
                s.ColumnPiece =
                    FindPieceIndex(m.Items.items[static_cast<std::size_t>(m.Items.count - 1)].piece);
            return 1;
        }
        break;
    }
    case 2:
        PushUndoSnapshot(1);
        ClassifyNestingPieces(0, 0, s.SelectionLevel);
        if (!ChooseNextPieceInColumn(&out)) {
            s.ColumnPiece = -1;
            s.NestingPhase = 8;
            s.WindowFull = w.x1 - s.StripX1 < Gap() ? 1 : 0;
            s.StripX1 = s.WindowFull ? w.x1 : ClampedUsedLength(0);
            return 1;
        }
        s.NestingPhase = ClassOf(out) == 0 ? 3 : 6;
        place = true;
        break;
    case 3:
        if (s.ColumnStrategy == 0 || s.GapY1 - s.GapY0 < s.SmallestPieceHeight) {
            s.NestingPhase = 6;
            return 1;
        }
        if (!ChooseNextPieceInColumn(&out)) {
            ClassifyNestingPieces(0, 0, s.SelectionLevel);
            s.NestingPhase = s.ColumnStrategy != 0 && s.GapY1 - s.GapY0 > Gap() ? 4 : 6;
            WindowFullTest(s.ColumnFirstItem);
            s.FitRestart = 1;
            return 1;
        }
        place = true;
        break;
    case 6:
    case 7:
        if (!ChooseNextPieceInColumn(&out)) {
            s.ColumnPiece = -1;
            s.NestingPhase = s.NestingPhase == 6 ? 7 : 8;
            WindowFullTest(s.ColumnFirstItem);
            return 1;
        }
        place = true;
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        if (s.ColumnStrategy == 0 && ChooseNextPieceInColumn(&out)) {
            place = true;
            break;
        }
        s.ColumnPiece = -1;
        if (s.ColumnStrategy != 0 && (s.NestingPhase == 8 || s.NestingPhase == 9)) {
            ++s.NestingPhase;
            WindowFullTest(s.ColumnFirstItem);
            return 1;
        }
        if (s.ColumnStrategy == 0 && (s.NestingPhase == 8 || s.NestingPhase == 9)) {
            // The quick strategy moves on as a column strategy does once nothing fits.
            ++s.NestingPhase;
            WindowFullTest(s.ColumnFirstItem);
            return 1;
        }
        WindowFullTest(0);
        if (s.NestingPhase == 10)
            s.NestingPhase = AnyNestableOfClass(1, -1) ? 12 : 11;
        else
            s.NestingPhase = 12;
        if (s.NestingPhase == 12)
            AdjustStripStart();
        s.FitRestart = 1;
        return 1;
    case 4:
    case 5:
    case 12:
    case 13: {
        s.ColumnPiece = -1;
        const int phase = s.NestingPhase;
        const int mode = phase == 13 ? 1 : phase == 4 ? -1 : phase == 5 ? -2 : 0;
        int cursor = 0;
        const int ok = FillFreeAreas(s.FitRestart, &cursor, mode, s.SelectionLevel);
        if (ok) {
            s.FitRestart = 0;
            if (cursor >= 0) {
                const PlacedItem* it = ItemAt(cursor);
                out = it != nullptr ? FindPieceIndex(it->piece) : -1;
                place = true;
                break;
            }
            if (!s.SkipFitRequested)
                return 1;
        }
        if (phase == 13 && !IsBundleNestingActive() && (s.WindowFull || w.x1 - s.StripX1 < Gap()))
            return 0;
        if (phase == 4 || phase == 5)
            s.FitRestart = 1;
        s.NestingPhase = phase == 12   ? (s.SkipFitRequested ? 1 : 13)
                         : phase == 13 ? 1
                         : phase == 4  ? (s.SkipFitRequested ? 6 : 5)
                                       : 6;
        if (phase == 12 || phase == 13)
            s.SkipFitRequested = 0;
        return 1;
    }
    case 14:
        s.ColumnPiece = -1;
        if (ByBundles() && s.BundleNumber >= 0) {
            s.NestingPhase = 1;
            return 1;
        }
        if (s.ColumnStrategy != 0 || !FillTail(&out))
            return 0;
        place = true;
        break;
    default: place = true; break;
    }
    (void)place;

    EstimateRemainingArea();
    if (s.TalEnd == 2 && !LeftoverPhase(s.NestingPhase) && !s.EngineTailDone && s.ColumnStrategy != 0 &&
        s.RestFitsStrip) {
        s.EngineTailDone = 1;
        bool folded = false;
        for (int i = 0; i < m.Items.count && !folded; ++i) {
            const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
            folded = it.foldCode > 0 || it.layers > 0;
        }
        if (!folded) {
            if (out >= 0 && m.Items.count > 0) {
                --m.Items.count;
                CountPlacedInstances(out);
                CallDisplay(DisplayHooks().RepaintPieceBarEntry, out);
            }
            RunEngineNesting(MarkerFile().NestByBundles, -30, 100.0, false);
            m.NestingBusyState = 1;
            CallDisplay(DisplayHooks().InvalidateBoard);
            CallDisplay(DisplayHooks().UpdateStatusLine);
            s.ColumnEndItem = m.Items.count;
            WindowFullTest(0);
            FindStripGap();
            s.NestingPhase = 12;
            return 0;
        }
    }
    s.ColumnPiece = out;
    if (out < 0 && s.ColumnStrategy != 0 && (s.NestingPhase == 1 || s.NestingPhase == 3)) {
        s.NestingPhase = 6;
        ClassifyNestingPieces(0, 0, s.SelectionLevel);
    }
    if (out >= 0) {
        s.LastPlacedPiece = out;
        CountPlacedInstances(out);
        ShowChosenPiece(out);
        const PieceRecord* p = PieceAt(out);
        if (IsSingle(p) && p->nestClass == 0 && GetRemainingCount(p) < 1 && s.ColumnStrategy != 0 &&
            s.NestingPhase != 3 && !AnyNestableOfClass(0, out))
            ClassifyNestingPieces(0, 0, s.SelectionLevel);
        if (m.Items.count > 0) {
            PlacedItem& last = m.Items.items[static_cast<std::size_t>(m.Items.count - 1)];
            last.bundle = 0;
            last.bundle = ComputeItemBundleNumber(last.piece, m.Items.count - 1);
        }
    }
    if (!LeftoverPhase(s.NestingPhase))
        s.ColumnEndItem = m.Items.count;
    CallDisplay(DisplayHooks().UpdateStatusLine);
    if (s.ParkedBundleNumber < 0) {
        if (AdvanceBundle(s.ColumnPiece))
            s.NestingPhase = 1;
    } else {
        s.BundleNumber = s.BundleSize = s.BundleStyle = -1;
    }
    return 1;
}

}  // namespace laymor
