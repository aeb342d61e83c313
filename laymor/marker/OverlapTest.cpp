#include "laymor/marker/OverlapTest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/ItemReads.h"
#include "laymor/marker/LentBuffer.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapGeometry.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "misc/Point.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNotchScale = 0.9;

bool Intersect(const BoardRect& a, const BoardRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool HasHoleList(const PieceRecord* record)
{
    return record != nullptr && record->holeCount > 0 && HasEntries(record->holes);
}

// Puts an item into one of its fold variants (k > 0) filling the same box as placed:
// k = 3 a half turn, 2 a left-right reflection, 1 a top-bottom one (a left-right one for
// folds to the left or right).
void EnterFoldVariant(int index, int k)
{
    PlacedItem* item = ItemAt(index);
    const double maxX = item->maxX;
    const double maxY = item->maxY;
    if (k < 3)
        item->transform.flipped = !item->transform.flipped;
    if (k > 1 || item->foldCode == DirLeft || item->foldCode == DirRight)
        item->transform.angle += kPi;
    UpdateItemBounds(index, 0);
    MoveItem(index, maxX - item->maxX, maxY - item->maxY);
}

// The four box tests of the containment step: j's box within i's, and the reverse.
bool BoxWithin(const PlacedItem& inner, const PlacedItem& outer)
{
    return outer.minX - inner.minX < kTolerance && outer.minY - inner.minY < kTolerance &&
           inner.maxX - outer.maxX < kTolerance && inner.maxY - outer.maxY < kTolerance;
}

// An outline's edges by bands across y, for many point tests against it: a point's winding
// and its lying on an edge come only from the edges whose y range (widened by the on-edge
// tolerance) holds it, so each point looks at its band's edges alone and gets the answer
// the whole outline would give.
// One flat list, band after band, each band's edges in outline order, with each edge's
// bands: built anew for every outline tested, so it keeps its room from one to the next.
struct EdgeBandStore {
    std::vector<int> starts, edges, fill;
    std::vector<std::pair<int, int>> reach;
};

class EdgeBands {
public:
    EdgeBands(EdgeBandStore& store, const InterfacePoint* p, int n, double y0, double y1)
        : p_(p), n_(n), y0_(y0), store_(&store)
    {
        bands_ = std::clamp(n / 8, 1, 64);
        h_ = (y1 - y0) / bands_;
        if (!(h_ > 0)) {
            h_ = 1;
            bands_ = 1;
        }
        // Any rising map of y to bands serves, as long as edges and points share it.
        perBand_ = 1.0 / h_;
        std::vector<int>& starts = store.starts;
        std::vector<int>& edges = store.edges;
        store.reach.resize(static_cast<std::size_t>(std::max(n, 0)));
        starts.assign(static_cast<std::size_t>(bands_) + 1, 0);
        for (int i = 0; i < n; ++i) {
            const auto [lo, hi] = store.reach[static_cast<std::size_t>(i)] = Reach(i);
            for (int k = lo; k <= hi; ++k)
                ++starts[static_cast<std::size_t>(k) + 1];
        }
        for (int k = 0; k < bands_; ++k)
            starts[static_cast<std::size_t>(k) + 1] += starts[static_cast<std::size_t>(k)];
        edges.resize(static_cast<std::size_t>(starts.back()));
        std::vector<int>& fill = store.fill;
        fill.assign(starts.begin(), starts.end() - 1);
        for (int i = 0; i < n; ++i) {
            const auto [lo, hi] = store.reach[static_cast<std::size_t>(i)];
            for (int k = lo; k <= hi; ++k)
                edges[static_cast<std::size_t>(fill[static_cast<std::size_t>(k)]++)] = i;
        }
    }
    EdgeBands(const EdgeBands&) = delete;
    EdgeBands& operator=(const EdgeBands&) = delete;
    // As tfPolIntPoint: 1 on an edge, 2 inside, 0 outside.
    int Test(double px, double py) const
    {
        const int k = Band(py);
        const int first = store_->starts[static_cast<std::size_t>(k)];
        const int last = store_->starts[static_cast<std::size_t>(k) + 1];
        return tfPolIntPointOfEdges(n_, p_, store_->edges.data() + first, last - first, px, py);
    }

private:
    static constexpr double kOnLine = tfOnLineTolerance;
    int Band(double y) const
    {
        // Clamped first, the conversion's cut toward zero is the floor (and needs no call).
        const double k = (y - y0_) * perBand_;
        return static_cast<int>(std::clamp(k, 0.0, static_cast<double>(bands_ - 1)));
    }
    std::pair<int, int> Reach(int i) const
    {
        const InterfacePoint& a = p_[i];
        const InterfacePoint& b = p_[i + 1 < n_ ? i + 1 : 0];
        return {Band(std::min(a.y, b.y) - kOnLine), Band(std::max(a.y, b.y) + kOnLine)};
    }
    const InterfacePoint* p_;
    int n_;
    double y0_, h_ = 1, perBand_ = 1;
    int bands_ = 1;
    EdgeBandStore* store_;
};

// The bands of a fixed outline, made of a copy of its points when first asked for and
// kept while the outline asked about has the same points and box.
struct FixedBands {
    EdgeBandStore store;
    std::optional<EdgeBands> bands;
    std::vector<InterfacePoint> points;
    double y0 = 0, y1 = 0;
};

// The bands of the outlines of the items tested against, by item: the placed items stand
// still while one item after another is tested against them. They hold at most about
// kRoom points: past that the others are let go (a marker of thousands of long outlines
// would otherwise keep a copy of each).
class KeptBands {
public:
    static const EdgeBands& Of(int index, const InterfacePoint* p, int n, double low, double high)
    {
        KeptBands& kept = Table();
        const std::size_t at =
            index >= 0 && index < kMaxPlacedItems ? static_cast<std::size_t>(index) + 1 : 0;
        if (kept.slots_.size() <= at)
            kept.slots_.resize(at + 1);
        if (kept.slots_[at] == nullptr)
            kept.slots_[at] = std::make_unique<FixedBands>();
        FixedBands& f = *kept.slots_[at];
        const bool same = f.bands && f.points.size() == static_cast<std::size_t>(n) && low == f.y0 &&
                          high == f.y1 &&
                          std::memcmp(f.points.data(), p, sizeof(InterfacePoint) * f.points.size()) == 0;
        if (same)
            return *f.bands;
        kept.points_ -= f.points.size();
        if (kept.points_ + static_cast<std::size_t>(n) > kRoom) {
            for (std::unique_ptr<FixedBands>& other : kept.slots_)
                if (other.get() != &f)
                    other.reset();
            kept.points_ = 0;
        }
        kept.points_ += static_cast<std::size_t>(n);
        f.points.assign(p, p + n);
        f.y0 = low;
        f.y1 = high;
        f.bands.emplace(f.store, f.points.data(), n, low, high);
        return *f.bands;
    }

private:
    static constexpr std::size_t kRoom = std::size_t{1} << 19;
    static KeptBands& Table()
    {
        thread_local KeptBands table;
        return table;
    }
    std::vector<std::unique_ptr<FixedBands>> slots_;
    std::size_t points_ = 0;
};

// The notch lists of one test (filled before they are read).
struct NotchLists {
    std::array<InterfacePoint, kNotchSegmentRoom> a;
    std::array<InterfacePoint, kNotchSegmentRoom> b;
};

// Two scratch records and the notch lists of one test.
struct Work {
    PieceRecord* a = nullptr;
    PieceRecord* b = nullptr;
    LentBuffer<NotchLists> lists;
    std::array<InterfacePoint, kNotchSegmentRoom>& notchesA = lists->a;
    std::array<InterfacePoint, kNotchSegmentRoom>& notchesB = lists->b;
    int countA = 0;
};

// Points of `moving` against `fixed` (placed like the item at fixedIndex): with the box
// inside, every point (an overlap when strictly inside with the holes taken out; `same`
// stays only while every point lies on the outline); else every edge's midpoint, against
// the fixed outline's bands kept for that item.
bool PointsInside(const PieceRecord* moving, const PieceRecord* fixed, int fixedIndex, bool boxInside,
                  bool& same)
{
    const int n = std::min(moving->pointCount, static_cast<int>(moving->points.size()));
    const InterfacePoint* p = moving->Points();
    // The outline tests give 0 outside the fixed outline's box (within 0.001): such points
    // are answered here without them.
    double x0, y0, x1, y1;
    GetPieceBounds(fixed, &x0, &y0, &x1, &y1);
    x0 -= kTolerance;
    y0 -= kTolerance;
    x1 += kTolerance;
    y1 += kTolerance;
    auto outsideBox = [&](double x, double y) { return x < x0 || x > x1 || y < y0 || y > y1; };
    const EdgeBands* bands = nullptr;
    const int fixedCount = std::clamp(fixed->pointCount, 0, static_cast<int>(fixed->points.size()));
    for (int i = 0; i < n; ++i) {
        if (boxInside) {
            if (outsideBox(p[i].x, p[i].y)) {
                same = false;
                continue;
            }
            const int r = PointInPieceWithHoles(fixed, p[i].x, p[i].y, fixedIndex);
            if (r != 1)
                same = false;
            if (r == 2)
                return true;
        } else {
            const InterfacePoint& q = p[i + 1 < n ? i + 1 : 0];
            const double mx = (p[i].x + q.x) / 2.0, my = (p[i].y + q.y) / 2.0;
            if (outsideBox(mx, my))
                continue;
            if (!bands)
                bands = &KeptBands::Of(fixedIndex, fixed->Points(), fixedCount, y0, y1);
            if (fixedCount > 0 && bands->Test(mx, my) == 2)
                return true;
        }
    }
    return false;
}

// The tests of one variant of item i (in work.a) against one variant of item j; when they
// find two edges crossing, `crossing` (if given) names them.
bool VariantsOverlap(Work& work, int i, int j, bool firstVariants, OutlineCrossing* crossing = nullptr)
{
    const MarkerState& m = Marker();
    const PlacedItem& itemI = *ItemAt(i);
    PlacedItem& itemJ = *ItemAt(j);
    if (!GetPlacedOutline(work.b, j, 0))
        return false;
    if (m.WithNotchesBump) {
        const int countB = CollectNotchSegments(work.notchesB.data(), work.b, &itemJ.transform, kNotchScale);
        if (SegmentsCrossSegments(work.notchesA.data(), work.countA, work.notchesB.data(), countB) ||
            SegmentsCrossOutline(work.notchesA.data(), work.countA, work.b) ||
            SegmentsCrossOutline(work.notchesB.data(), countB, work.a))
            return true;
    }
    const PieceRecord* pieceI = itemI.piece;
    const PieceRecord* pieceJ = itemJ.piece;
    const bool block = pieceI->isBlock || pieceJ->isBlock;
    if (PieceOutlinesCrossAt(work.a, work.b, block ? 1 : 0, crossing))
        return true;
    if (block)
        return false;
    const bool jInI = BoxWithin(itemJ, itemI);
    const bool iInJ = BoxWithin(itemI, itemJ);
    bool same = jInI;
    if (PointsInside(work.b, work.a, i, jInI, same))
        return true;
    if (!iInJ)
        same = false;
    if (PointsInside(work.a, work.b, j, iInJ, same))
        return true;
    if (same)
        return true;  // the two lie on top of each other
    if (m.NestingBusyState != 0 || !firstVariants)
        return false;
    if (!((jInI && !iInJ && HasHoleList(pieceI)) || (iInJ && !jInI && HasHoleList(pieceJ))))
        return false;
    // One lies within the other's box and the other has holes: whether it lies in a hole
    // is decided on the board, each region shrunk by a pixel.
    std::unique_ptr<platform::Region> ra = CreatePieceMinusHolesRegion(work.a, i);
    std::unique_ptr<platform::Region> rb = CreatePieceMinusHolesRegion(work.b, j);
    if (ra == nullptr || rb == nullptr)
        return false;
    ra->Inflate(-1, -1);
    rb->Inflate(-1, -1);
    return !ra->Intersect(*rb).IsEmpty();
}

// Whether item j is looked at for item i at all: not itself, placed, not marked legal,
// not parked outside the window, near enough, and on a common ply.
bool IsCandidate(int i, int j)
{
    const MarkerState& m = Marker();
    const PlacedItem& a = *ItemAt(i);
    const PlacedItem& b = *ItemAt(j);
    if (b.piece == nullptr || i == j || (b.flags & ItemLegalIntersection) || GetItemOutsideSide(j) != 0)
        return false;
    if (m.WithNotchesBump) {
        const double reach = 2.0 * m.DefaultNotchDepth;
        if (a.minX - b.maxX > reach || a.minY - b.maxY > reach || b.minX - a.maxX > reach ||
            b.minY - a.maxY > reach)
            return false;
    } else if (!Intersect(a.boardRect, b.boardRect)) {
        return false;
    }
    return !(a.layers > 0 && b.layers > 0 && a.layers + b.layers <= m.FabricLayers);
}

void Repaint(const PlacedItem& item)
{
    NoteBoardChanged(item.boardRect);
    if (Marker().StatusLineFlags & StatusLineOverlaps)
        NoteMarkerChanged(kMarkerStatusChanged);
}

bool NotchesLeaveWindow(const Work& work)
{
    const NestingWindowValues& w = Marker().NestingWindow;
    for (int k = 0; k < work.countA; k += 2) {
        const InterfacePoint& p = work.notchesA[static_cast<std::size_t>(k)];
        if (w.x0 - p.x > kTolerance || w.y0 - p.y > kTolerance || p.x - w.x1 > kTolerance ||
            p.y - w.y1 > kTolerance)
            return true;
    }
    return false;
}

// The items near each part of the marker, so that a whole-marker check looks at the
// neighbours of each item instead of the whole table: a grid of cells over the items'
// boxes, each box listed in every cell it touches. Only for the proximity test by world
// boxes (with protruding notches); board rectangles are compared one by one.
class NeighbourGrid {
public:
    NeighbourGrid()
    {
        const MarkerState& m = Marker();
        const int n = m.Items.count;
        if (!m.WithNotchesBump || n < 64)
            return;
        reach_ = 2.0 * m.DefaultNotchDepth;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, size = 0;
        bool first = true;
        for (int i = 0; i < n; ++i) {
            const PlacedItem& item = *ItemAt(i);
            x0 = first ? item.minX : std::min<double>(x0, item.minX);
            y0 = first ? item.minY : std::min<double>(y0, item.minY);
            x1 = first ? item.maxX : std::max<double>(x1, item.maxX);
            y1 = first ? item.maxY : std::max<double>(y1, item.maxY);
            size += std::max(item.maxX - item.minX, item.maxY - item.minY);
            first = false;
        }
        cell_ = std::max(size / n + reach_, kTolerance);
        x0_ = x0;
        y0_ = y0;
        nx_ = std::min(4096, static_cast<int>((x1 - x0) / cell_) + 1);
        ny_ = std::min(4096, static_cast<int>((y1 - y0) / cell_) + 1);
        cells_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
        for (int i = 0; i < n; ++i) {
            const PlacedItem& item = *ItemAt(i);
            ForCells(item.minX, item.minY, item.maxX, item.maxY,
                     [&](std::vector<int>& c) { c.push_back(i); });
        }
        used_ = true;
    }
    bool Used() const { return used_; }
    // The items whose boxes may lie within reach of the box, in table order.
    void Near(const PlacedItem& item, std::vector<int>& out)
    {
        out.clear();
        ForCells(item.minX - reach_, item.minY - reach_, item.maxX + reach_, item.maxY + reach_,
                 [&](std::vector<int>& c) { out.insert(out.end(), c.begin(), c.end()); });
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    template <class F>
    void ForCells(double x0, double y0, double x1, double y1, F f)
    {
        auto clampCell = [](double v, int n) {
            return std::max(0, std::min(n - 1, static_cast<int>(std::floor(v))));
        };
        const int cx0 = clampCell((x0 - x0_) / cell_, nx_), cx1 = clampCell((x1 - x0_) / cell_, nx_);
        const int cy0 = clampCell((y0 - y0_) / cell_, ny_), cy1 = clampCell((y1 - y0_) / cell_, ny_);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                f(cells_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx_) +
                         static_cast<std::size_t>(cx)]);
    }

    bool used_ = false;
    double reach_ = 0, cell_ = 1, x0_ = 0, y0_ = 0;
    int nx_ = 0, ny_ = 0;
    std::vector<std::vector<int>> cells_;
};

int TestItemOverlapNear(int index, int flash, NeighbourGrid* grid);

// An item found over another by two crossing edges, with the other item as it lay: while
// that item lies so, edges near those crossing again prove the item over it again (the
// other tests are then not needed: the answer does not depend on which overlap is found).
struct RetestWitness {
    int index = -1, other = -1;
    PlacedItem otherState;
    OutlineCrossing crossing;
};

// An item found free of every other, with its placed outline and box and the marker's
// items as they lay: the same outline on the same marker is free again.
struct FreeAnswer {
    int index = -1;
    std::vector<InterfacePoint> outline;
    NestingWindowValues window{};
    std::int32_t busy = 0;
    std::vector<PlacedItem> items;  // the item's own flags aside (its selection picks the outline)
};

struct RetestWitnesses {
    int scopes = 0;
    std::vector<RetestWitness> kept;
    std::vector<FreeAnswer> free;  // the last few, newest last
};

RetestWitnesses& Witnesses()
{
    thread_local RetestWitnesses witnesses;
    return witnesses;
}

bool SameItemBits(const PlacedItem& a, const PlacedItem& b)
{
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const double ax[] = {a.minX, a.minY, a.maxX, a.maxY}, bx[] = {b.minX, b.minY, b.maxX, b.maxY};
    const PlacementTransform &ta = a.transform, &tb = b.transform;
    return a.piece == b.piece && same(ax, bx) && a.foldCode == b.foldCode && a.flags == b.flags &&
           a.layers == b.layers && same(ta.dx, tb.dx) && same(ta.dy, tb.dy) && same(ta.mirrorY, tb.mirrorY) &&
           same(ta.angle, tb.angle) && ta.flipped == tb.flipped;
}

// Whether item `index` (its outline placed in `outline`) still crosses the item it was
// last found crossing, near the same edges.
bool WitnessHolds(int index, const PieceRecord* outline)
{
    const RetestWitnesses& w = Witnesses();
    if (w.scopes == 0 || GetFoldFactor(index) != 1)
        return false;
    for (const RetestWitness& k : w.kept) {
        if (k.index != index)
            continue;
        return k.other < Marker().Items.count && GetFoldFactor(k.other) == 1 && IsCandidate(index, k.other) &&
               SameItemBits(*ItemAt(k.other), k.otherState) && OutlineCrossingHolds(outline, k.crossing);
    }
    return false;
}

void KeepWitness(int index, int other, const PlacedItem& otherState, const OutlineCrossing& crossing)
{
    RetestWitnesses& w = Witnesses();
    if (w.scopes == 0 || crossing.edgeA < 0 || GetFoldFactor(index) != 1 || GetFoldFactor(other) != 1)
        return;
    for (RetestWitness& k : w.kept)
        if (k.index == index) {
            k = {index, other, otherState, crossing};
            return;
        }
    w.kept.push_back({index, other, otherState, crossing});
}

// The items that may meet item `index`, those whose boxes share most of its box first: an
// item over another mostly lies over the one its box shares most with, and whether it
// overlaps any does not depend on the order they are tried in (each test puts the other
// back as it was). Only the flash names which one was met.
void NearestFirst(int index, std::vector<int>& out)
{
    const MarkerState& m = Marker();
    const PlacedItem& a = *ItemAt(index);
    thread_local std::vector<std::pair<double, int>> shares;
    shares.clear();
    for (int j = 0; j < m.Items.count; ++j) {
        if (!IsCandidate(index, j))
            continue;
        const PlacedItem& b = *ItemAt(j);
        const double w = std::min<double>(a.maxX, b.maxX) - std::max<double>(a.minX, b.minX);
        const double h = std::min<double>(a.maxY, b.maxY) - std::max<double>(a.minY, b.minY);
        shares.emplace_back(w > 0 && h > 0 ? -w * h : 0.0, j);
    }
    std::sort(shares.begin(), shares.end());
    out.clear();
    for (const auto& [share, j] : shares)
        out.push_back(j);
}

bool SameRect(const BoardRect& a, const BoardRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Whether item `index`, its outline placed in `outline`, lies as when it was last found
// free on a marker whose items all lie as then.
bool FreeAnswerHolds(int index, const PieceRecord* outline)
{
    const RetestWitnesses& w = Witnesses();
    if (w.scopes == 0 || GetFoldFactor(index) != 1)
        return false;
    const MarkerState& m = Marker();
    const auto n = static_cast<std::size_t>(
        std::clamp(outline->pointCount, 0, static_cast<int>(outline->points.size())));
    const NestingWindowValues& b = m.NestingWindow;
    for (const FreeAnswer& f : w.free) {
        const NestingWindowValues& a = f.window;
        if (f.index != index || f.items.size() != static_cast<std::size_t>(m.Items.count) ||
            f.outline.size() != n || f.busy != m.NestingBusyState || a.x0 != b.x0 || a.x1 != b.x1 ||
            a.y0 != b.y0 || a.y1 != b.y1 || a.active != b.active ||
            std::memcmp(f.outline.data(), outline->Points(), n * sizeof(InterfacePoint)) != 0)
            continue;
        bool same = true;
        for (int i = 0; i < m.Items.count && same; ++i) {
            PlacedItem o = f.items[static_cast<std::size_t>(i)];
            if (i == index)
                o.flags = ItemAt(i)->flags;
            same = SameItemBits(*ItemAt(i), o) && SameRect(ItemAt(i)->boardRect, o.boardRect);
        }
        if (same)
            return true;
    }
    return false;
}

void KeepFreeAnswer(int index, const PieceRecord* outline)
{
    RetestWitnesses& w = Witnesses();
    if (w.scopes == 0 || GetFoldFactor(index) != 1)
        return;
    const MarkerState& m = Marker();
    if (w.free.size() >= 8)
        w.free.erase(w.free.begin());
    FreeAnswer& f = w.free.emplace_back();
    f.index = index;
    const int n = std::clamp(outline->pointCount, 0, static_cast<int>(outline->points.size()));
    f.outline.assign(outline->Points(), outline->Points() + n);
    f.window = m.NestingWindow;
    f.busy = m.NestingBusyState;
    f.items.assign(m.Items.items.begin(), m.Items.items.begin() + m.Items.count);
}

}  // namespace

OverlapRetestScope::OverlapRetestScope() : counts_(Marker().NestingBusyState != 0)
{
    if (counts_ && Witnesses().scopes++ == 0) {
        Witnesses().kept.clear();
        Witnesses().free.clear();
    }
}

OverlapRetestScope::~OverlapRetestScope()
{
    if (counts_ && --Witnesses().scopes == 0) {
        Witnesses().kept.clear();
        Witnesses().free.clear();
    }
}

int TestItemOverlap(int index, int flash) { return TestItemOverlapNear(index, flash, nullptr); }

namespace {

int TestItemOverlapNear(int index, int flash, NeighbourGrid* grid)
{
    PlacedItem* item = ItemAt(index);
    if (item == nullptr || item->piece == nullptr)
        return 0;
    MarkerState& m = Marker();
    MarkerDisplayHooks& hooks = DisplayHooks();
    const bool idle = m.NestingBusyState == 0;
    if (idle && GetItemOutsideSide(index) != 0) {
        // Parked beside the nesting window: not tested.
        if (item->flags & ItemOverlaps) {
            item->flags &= ~(ItemOverlaps | ItemLegalIntersection);
            NoteBoardChanged(item->boardRect);
        }
        return 0;
    }
    if (!(item->flags & ItemOverlaps))
        item->flags &= ~ItemLegalIntersection;
    double x0 = 0.0, y0 = 0.0, x1 = m.MarkerLength, y1 = m.MarkerWidth;
    if (!idle) {
        x0 = m.NestingWindow.x0;
        y0 = m.NestingWindow.y0;
        x1 = m.NestingWindow.x1;
        y1 = m.NestingWindow.y1;
    }
    if (GetItemLeft(index) + kTolerance < x0 || GetItemBottom(index) + kTolerance < y0 ||
        GetItemRight(index) - kTolerance > x1 || GetItemTop(index) - kTolerance > y1) {
        if (!(item->flags & ItemOverlaps)) {
            item->flags |= ItemOverlaps;
            if (idle)
                Repaint(*item);
        }
        return 1;
    }
    CallDisplay(hooks.UpdateBoardTransform);
    // Only items near the item's box can meet it, their notches standing out included.
    NoteItemsRead(item->minX, item->minY, item->maxX, item->maxY,
                  2.0 * m.DefaultNotchDepth + m.FlatteningTolerance + kTolerance + 0.01);
    Work work;
    work.a = AllocScratchPiece();
    work.b = work.a != nullptr ? AllocScratchPiece() : nullptr;
    if (work.b == nullptr) {
        if (work.a != nullptr)
            ReleaseScratchPiece();
        return (item->flags & ItemOverlaps) ? 1 : 0;
    }
    bool overlap = false;
    bool hitUnselected = false;
    for (int k = GetFoldFactor(index) - 1; k >= 0 && !overlap; --k) {
        const PlacedItem savedI = *ItemAt(index);
        if (k > 0)
            EnterFoldVariant(index, k);
        if (GetPlacedOutline(work.a, index, 0)) {
            work.countA = m.WithNotchesBump ? CollectNotchSegments(work.notchesA.data(), work.a,
                                                                   &ItemAt(index)->transform, kNotchScale)
                                            : 0;
            if (work.countA > 0 && ItemAt(index)->foldCode < 1 && NotchesLeaveWindow(work))
                overlap = true;
            // Without a flash (which names the item met) and without a grid (which may leave
            // the item met out) the edges that crossed last time may settle it at once.
            if (!overlap && !flash && grid == nullptr && WitnessHolds(index, work.a))
                overlap = true;
            // Nor does a marker on which the item was found free, as it lies, need the tests.
            const bool knownFree =
                !overlap && !flash && grid == nullptr && k == 0 && FreeAnswerHolds(index, work.a);
            std::vector<int> near;
            if (grid != nullptr && grid->Used())
                grid->Near(*ItemAt(index), near);
            else if (!flash && !overlap && !knownFree)
                NearestFirst(index, near);
            const bool listed = !near.empty() || (grid != nullptr && grid->Used());
            const int candidates = knownFree ? 0 : listed ? static_cast<int>(near.size()) : m.Items.count;
            for (int c = 0; c < candidates && !overlap; ++c) {
                const int j = listed ? near[static_cast<std::size_t>(c)] : c;
                if (!IsCandidate(index, j))
                    continue;
                for (int v = GetFoldFactor(j) - 1; v >= 0 && !overlap; --v) {
                    const PlacedItem savedJ = *ItemAt(j);
                    if (v > 0)
                        EnterFoldVariant(j, v);
                    OutlineCrossing crossing;
                    overlap = VariantsOverlap(work, index, j, k == 0 && v == 0, &crossing);
                    *ItemAt(j) = savedJ;
                    if (overlap && k == 0 && v == 0)
                        KeepWitness(index, j, savedJ, crossing);
                }
                if (overlap && !(ItemAt(j)->flags & ItemSelected))
                    hitUnselected = true;
            }
            if (!overlap && !knownFree && !flash && grid == nullptr && k == 0)
                KeepFreeAnswer(index, work.a);
        }
        if (k > 0)
            *ItemAt(index) = savedI;
    }
    item = ItemAt(index);
    if (!overlap)
        item->flags &= ~ItemLegalIntersection;
    if (overlap != ((item->flags & ItemOverlaps) != 0)) {
        item->flags ^= ItemOverlaps;
        if (idle)
            Repaint(*item);
    }
    if (idle && overlap && flash && hitUnselected && !(m.MarkerDisplayFlags & DisplayNoOverlapFlash) &&
        !(item->flags & ItemLegalIntersection) && hooks.GetVisibleWindow) {
        double vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
        hooks.GetVisibleWindow(&vx0, &vy0, &vx1, &vy1);
        if (item->maxX - item->minX < 0.66 * (vx1 - vx0) && item->maxY - item->minY < 0.66 * (vy1 - vy0))
            CallDisplay(hooks.FlashRect, item->boardRect, 4);
    }
    ReleaseScratchPiece();
    ReleaseScratchPiece();
    return overlap ? 1 : 0;
}

}  // namespace

int DetectIntersections(int start, int flash, int deselect)
{
    MarkerDisplayHooks& hooks = DisplayHooks();
    CallDisplay(hooks.ShowWaitCursor, true);
    if (deselect)
        SelectOnlyItem(-1);
    MarkerState& m = Marker();
    bool any = false;
    NeighbourGrid grid;
    for (int i = std::max(start, 0); i < m.Items.count; ++i) {
        PlacedItem* item = ItemAt(i);
        const bool result = TestItemOverlapNear(i, flash, &grid) != 0;
        if (result != ((item->flags & ItemOverlaps) != 0)) {
            item->flags ^= ItemOverlaps;
            NoteBoardChanged(item->boardRect);
        }
        any = any || result;
    }
    NoteMarkerChanged(kMarkerStatusChanged);
    CallDisplay(hooks.ShowWaitCursor, false);
    return any ? 1 : 0;
}

namespace {

// The bits of a record's outline, net outline, holes and notches, which the overlap test
// reads of its items' piece: a changed outline, buffer, hole or notch changes them.
class ShapeBits {
public:
    // Eight words at a time, two into each of four lanes by one product (kept in locals: the
    // bytes read could otherwise be taken to alias them), the rest a word at a time.
    void Add(const void* data, std::size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
        std::uint64_t w[8];
        for (; bytes >= sizeof w; bytes -= sizeof w, p += sizeof w) {
            std::memcpy(w, p, sizeof w);
            a = ((a ^ w[0]) * kPrime[0]) ^ w[1];
            b = ((b ^ w[2]) * kPrime[1]) ^ w[3];
            c = ((c ^ w[4]) * kPrime[2]) ^ w[5];
            d = ((d ^ w[6]) * kPrime[3]) ^ w[7];
        }
        for (; bytes > 0;) {
            w[0] = 0;
            const std::size_t n = std::min(bytes, sizeof w[0]);
            std::memcpy(w, p, n);
            a = (a ^ w[0]) * kPrime[0];
            bytes -= n;
            p += n;
        }
        lanes_[0] = a;
        lanes_[1] = b;
        lanes_[2] = c;
        lanes_[3] = d;
    }
    void AddOutline(const PieceRecord* record, int depth = 0)
    {
        if (record == nullptr) {
            Add(&depth, sizeof depth);
            return;
        }
        const int n = std::clamp(record->pointCount, 0, static_cast<int>(record->points.size()));
        const double header[] = {static_cast<double>(n),
                                 static_cast<double>(record->isBlock),
                                 static_cast<double>(record->isOpen),
                                 static_cast<double>(record->clockwise),
                                 static_cast<double>(record->bufferCode),
                                 record->bufferSize,
                                 static_cast<double>(record->flags),
                                 static_cast<double>(record->holeCount)};
        Add(header, sizeof header);
        Add(record->Points(), static_cast<std::size_t>(n) * sizeof(InterfacePoint));
        if (HasEntries(record->holes) && depth < 8)
            for (const PieceRecord* hole : *record->holes)
                AddOutline(hole, depth + 1);
    }
    std::uint64_t Value() const
    {
        std::uint64_t h = lanes_[0];
        for (int k = 1; k < 4; ++k)
            h = (h ^ lanes_[k]) * kPrime[k];
        return h ^ (h >> 29);
    }

private:
    static constexpr std::uint64_t kPrime[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                                                0x165667B19E3779F9ull, 0xFF51AFD7ED558CCDull};
    std::uint64_t lanes_[4] = {1469598103934665603ull, 7, 11, 13};
};

std::uint64_t ShapeOf(const PieceRecord* piece)
{
    ShapeBits bits;
    bits.AddOutline(piece);
    bits.AddOutline(piece->netOutline);
    bits.Add(&piece->internalCount, sizeof piece->internalCount);
    if (HasEntries(piece->internals))
        for (const InternalObject& o : *piece->internals) {
            const double notch[] = {
                static_cast<double>(o.kind), static_cast<double>(o.modeCode), o.x, o.y, o.x2, o.y2, o.size};
            bits.Add(notch, sizeof notch);
        }
    return bits.Value();
}

// The shape bits of the items' pieces, each piece's taken once.
class PieceShapes {
public:
    std::uint64_t Of(const PlacedItem& item)
    {
        const int index = FindPieceIndex(item.piece);
        const PieceRecord* piece = index >= 0 ? LockedPiece(index) : nullptr;
        if (piece == nullptr)
            return 0;
        const auto at = static_cast<std::size_t>(index);
        if (shapes_.size() <= at)
            shapes_.resize(static_cast<std::size_t>(Marker().Pieces.count), {0, false});
        auto& [shape, known] = shapes_[at];
        if (!known)
            shape = ShapeOf(piece);
        known = true;
        return shape;
    }

private:
    std::vector<std::pair<std::uint64_t, bool>> shapes_;
};

// What the overlap test reads of an item's place and kind, compared bit for bit (the struct
// has no padding): its selection and its own overlap mark aside, its piece's shape as bits.
struct PlacedAs {
    const PieceRecord* piece;
    double minX, minY, maxX, maxY;
    double dx, dy, mirrorY, angle;
    std::int32_t flipped, foldCode, flags, layers;
    std::uint64_t shape;
    bool operator==(const PlacedAs& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(PlacedAs) == 96, "PlacedAs is compared and hashed as bytes");

PlacedAs PlacedAsOf(const PlacedItem& item, PieceShapes& shapes)
{
    const PlacementTransform& t = item.transform;
    return {item.piece,  item.minX,      item.minY,     item.maxX,
            item.maxY,   t.dx,           t.dy,          t.mirrorY,
            t.angle,     t.flipped,      item.foldCode, item.flags & ~(ItemSelected | ItemOverlaps),
            item.layers, shapes.Of(item)};
}

std::size_t HashOf(const PlacedAs& p)
{
    unsigned char bytes[sizeof p];
    std::memcpy(bytes, &p, sizeof p);
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return static_cast<std::size_t>(h);
}

// What the overlap test reads of the marker itself: the area an item must keep to, the
// reach and size of the notches standing out, the edge tolerance and the plies.
struct MarkerAs {
    double length = 0, width = 0;
    double windowX0 = 0, windowX1 = 0, windowY0 = 0, windowY1 = 0;
    std::int32_t windowActive = 0, notchesBump = 0;
    double notchDepth = 0, flattening = 0;
    std::int32_t fabricLayers = 0;
    bool operator==(const MarkerAs&) const = default;
};

MarkerAs MarkerAsNow()
{
    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    return {m.MarkerLength,
            m.MarkerWidth,
            w.x0,
            w.x1,
            w.y0,
            w.y1,
            w.active,
            m.WithNotchesBump,
            m.DefaultNotchDepth,
            m.FlatteningTolerance,
            m.FabricLayers};
}

// The items and the marker as the overlap marks last took them.
struct MarkedPlacements {
    bool known = false;
    std::vector<PlacedAs> items;
    MarkerAs marker;
};

MarkedPlacements& Marked()
{
    static MarkedPlacements marked;
    return marked;
}

void TakeMarkedPlacements(PieceShapes& shapes)
{
    const MarkerState& m = Marker();
    MarkedPlacements& kept = Marked();
    kept.items.resize(static_cast<std::size_t>(m.Items.count));
    for (int i = 0; i < m.Items.count; ++i)
        kept.items[static_cast<std::size_t>(i)] = PlacedAsOf(*ItemAt(i), shapes);
    kept.marker = MarkerAsNow();
    kept.known = true;
}

// Whether item i's test may answer otherwise on the marker now than on the marker `was`
// (the items as they lie): its notch rules, edge tolerance or plies changed, or it lies
// within reach of the edge of the area it must keep to (the marker, the nesting window)
// as it was or as it is, or is folded along the marker's edge.
bool MarkerChangeReaches(const PlacedItem& item, const MarkerAs& was, const MarkerAs& now, double reach)
{
    if (was.notchesBump != now.notchesBump || was.notchDepth != now.notchDepth ||
        was.flattening != now.flattening)
        return true;
    if (was.fabricLayers != now.fabricLayers && item.layers > 0)
        return true;
    const auto within = [&](double x0, double y0, double x1, double y1) {
        return item.minX - reach > x0 && item.minY - reach > y0 && item.maxX + reach < x1 &&
               item.maxY + reach < y1;
    };
    if ((was.length != now.length || was.width != now.width) &&
        (item.foldCode > 0 || !within(0, 0, was.length, was.width) || !within(0, 0, now.length, now.width)))
        return true;
    const bool windowMoved = was.windowX0 != now.windowX0 || was.windowX1 != now.windowX1 ||
                             was.windowY0 != now.windowY0 || was.windowY1 != now.windowY1 ||
                             was.windowActive != now.windowActive;
    return windowMoved && (!within(was.windowX0, was.windowY0, was.windowX1, was.windowY1) ||
                           !within(now.windowX0, now.windowY0, now.windowX1, now.windowY1));
}

}  // namespace

VELMORA_STATE_STRUCT(Document, Marked);

void ForgetMarkedPlacements() { Marked().known = false; }

int MarkOverlapsAroundChangedItems()
{
    MarkerState& m = Marker();
    if (m.NestingBusyState != 0)
        return 0;
    MarkedPlacements& kept = Marked();
    PieceShapes shapes;
    if (!kept.known) {
        TakeMarkedPlacements(shapes);
        return 0;
    }
    const int count = m.Items.count;
    const int keptCount = static_cast<int>(kept.items.size());
    // The items placed as they lay, mostly at the same index; what is left over is paired
    // by its place (items that only took other places in the table, after a removal).
    std::vector<int> arrived, left;
    std::vector<PlacedAs> now(static_cast<std::size_t>(count));
    for (int i = 0; i < std::max(count, keptCount); ++i) {
        if (i < count)
            now[static_cast<std::size_t>(i)] = PlacedAsOf(*ItemAt(i), shapes);
        const bool same = i < count && i < keptCount &&
                          now[static_cast<std::size_t>(i)] == kept.items[static_cast<std::size_t>(i)];
        if (!same && i < count)
            arrived.push_back(i);
        if (!same && i < keptCount)
            left.push_back(i);
    }
    const MarkerAs markerNow = MarkerAsNow();
    const bool markerChanged = !(markerNow == kept.marker);
    if (arrived.empty() && left.empty() && !markerChanged)
        return 0;
    if (!arrived.empty() && !left.empty()) {
        std::unordered_multimap<std::size_t, int> leftByPlace;
        for (int k : left)
            leftByPlace.emplace(HashOf(kept.items[static_cast<std::size_t>(k)]), k);
        std::vector<int> stillArrived;
        for (int i : arrived) {
            const PlacedAs& placed = now[static_cast<std::size_t>(i)];
            auto [first, last] = leftByPlace.equal_range(HashOf(placed));
            while (first != last && !(kept.items[static_cast<std::size_t>(first->second)] == placed))
                ++first;
            if (first == last) {
                stillArrived.push_back(i);
                continue;
            }
            kept.items[static_cast<std::size_t>(first->second)].piece = nullptr;  // paired
            leftByPlace.erase(first);
        }
        arrived = std::move(stillArrived);
        std::erase_if(left, [&](int k) { return kept.items[static_cast<std::size_t>(k)].piece == nullptr; });
    }
    // An item that kept its place but not its piece's shape (an outline, buffer, hole or
    // notch edited, a record's contents swapped) may lie in another box than the one the
    // edit left it: its outline is placed afresh, and with it its box, before the items
    // near it are looked for.
    for (int i : arrived)
        if (i < keptCount &&
            now[static_cast<std::size_t>(i)].shape != kept.items[static_cast<std::size_t>(i)].shape)
            if (const ScratchPiece placed; placed.get() != nullptr)
                GetPlacedOutline(placed.get(), i, 0);
    std::vector<char> retest(static_cast<std::size_t>(count), 0);
    // A change of the marker itself (its length or width, the nesting window, the notch
    // settings, the plies) reaches the items whose own test may answer otherwise.
    const double keptReach = 2.0 * kept.marker.notchDepth + kept.marker.flattening + kTolerance + 0.01;
    const double reach = 2.0 * m.DefaultNotchDepth + m.FlatteningTolerance + kTolerance + 0.01;
    if (markerChanged)
        for (int j = 0; j < count; ++j)
            if (ItemAt(j)->piece != nullptr &&
                MarkerChangeReaches(*ItemAt(j), kept.marker, markerNow, std::max(reach, keptReach)))
                retest[static_cast<std::size_t>(j)] = 1;
    // An item came or left where another lies within reach of its box (the notches that
    // stand out of both included): only then may that other's mark change.
    const auto near = [reach](const PlacedItem& a, const PlacedAs& b) {
        return a.minX - b.maxX <= reach && b.minX - a.maxX <= reach && a.minY - b.maxY <= reach &&
               b.minY - a.maxY <= reach;
    };
    std::vector<PlacedAs> came;
    for (int i : arrived)
        if (ItemAt(i)->piece != nullptr) {
            came.push_back(PlacedAsOf(*ItemAt(i), shapes));
            retest[static_cast<std::size_t>(i)] = 1;
        }
    for (int j = 0; j < count; ++j) {
        const PlacedItem& item = *ItemAt(j);
        if (retest[static_cast<std::size_t>(j)] || item.piece == nullptr)
            continue;
        // A marked item can only be freed by one that left, an unmarked one only met by one
        // that came.
        if (item.flags & ItemOverlaps)
            retest[static_cast<std::size_t>(j)] = std::any_of(left.begin(), left.end(), [&](int k) {
                const PlacedAs& was = kept.items[static_cast<std::size_t>(k)];
                return was.piece != nullptr && near(item, was);
            });
        else
            retest[static_cast<std::size_t>(j)] = std::any_of(
                came.begin(), came.end(), [&](const PlacedAs& placed) { return near(item, placed); });
    }
    const auto tests = std::count(retest.begin(), retest.end(), 1);
    std::optional<NeighbourGrid> grid;
    if (tests >= 64)
        grid.emplace();
    int changed = 0;
    for (int i = 0; i < count; ++i) {
        if (!retest[static_cast<std::size_t>(i)])
            continue;
        const std::int32_t before = ItemAt(i)->flags & ItemOverlaps;
        TestItemOverlapNear(i, 0, grid ? &*grid : nullptr);
        changed |= (ItemAt(i)->flags & ItemOverlaps) != before ? 1 : 0;
    }
    TakeMarkedPlacements(shapes);
    return changed;
}

namespace {

struct Segment {
    double x1, y1, x2, y2;
    double left, bottom, right, top;
};

Segment SegmentOf(const InterfacePoint& p, const InterfacePoint& q)
{
    return {
        p.x, p.y, q.x, q.y, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// The crossing rule of the notch tests: the lines meet strictly inside both segments.
bool Cross(const Segment& s, const Segment& t)
{
    double as, bs, cs, at, bt, ct;
    tfLineABC(s.x1, s.y1, s.x2, s.y2, &as, &bs, &cs, 0);
    tfLineABC(t.x1, t.y1, t.x2, t.y2, &at, &bt, &ct, 0);
    const double det = as * bt - at * bs;
    if (std::fabs(det) < kTolerance)
        return false;
    const double x = (bs * ct - bt * cs) / det;
    const double y = (at * cs - as * ct) / det;
    auto inside = [&](const Segment& g) {
        return (g.left - x) * (x - g.right) > kTolerance || (g.bottom - y) * (y - g.top) > kTolerance;
    };
    return inside(s) && inside(t);
}

}  // namespace

int SegmentsCrossSegments(const InterfacePoint* listA, int countA, const InterfacePoint* listB, int countB)
{
    if (listA == nullptr || listB == nullptr)
        return 0;
    for (int i = 0; i + 1 < countA; i += 2) {
        const Segment s = SegmentOf(listA[i], listA[i + 1]);
        for (int j = 0; j + 1 < countB; j += 2) {
            const Segment t = SegmentOf(listB[j], listB[j + 1]);
            if (t.right < s.left || t.left > s.right || t.top < s.bottom || t.bottom > s.top)
                continue;
            if (Cross(s, t))
                return 1;
        }
    }
    return 0;
}

int SegmentsCrossOutline(const InterfacePoint* list, int count, const PieceRecord* piece)
{
    if (list == nullptr || count <= 0 || piece == nullptr || piece->pointCount < 2)
        return 0;
    double x0, y0, x1, y1;
    GetPieceBounds(piece, &x0, &y0, &x1, &y1);
    const int n = std::min(piece->pointCount, static_cast<int>(piece->points.size()));
    const InterfacePoint* p = piece->Points();
    for (int i = 0; i + 1 < count; i += 2) {
        const Segment s = SegmentOf(list[i], list[i + 1]);
        if (s.right <= x0 || s.left >= x1 || s.top <= y0 || s.bottom >= y1)
            continue;
        for (int k = 0; k < n; ++k) {
            const Segment e = SegmentOf(p[k], p[(k + 1) % n]);
            if (e.right < s.left || e.left > s.right || e.top < s.bottom || e.bottom > s.top)
                continue;
            if (Cross(s, e))
                return 1;
        }
    }
    if (!piece->isBlock)
        for (int i = 1; i < count - 1; i += 2)
            if (PointInPieceOutline(piece, list[i].x, list[i].y) == 2)
                return 1;
    return 0;
}

}  // namespace laymor
