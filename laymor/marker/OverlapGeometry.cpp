#include "laymor/marker/OverlapGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;
constexpr int kNotchPointLimit = 994;

bool HasHoleList(const PieceRecord* record)
{
    return record != nullptr && record->holeCount > 0 && HasEntries(record->holes);
}

// The transform of the item at an index, or none.
PlacementTransform* ItemTransform(int itemIndex)
{
    PlacedItem* item = ItemAt(itemIndex);
    return item != nullptr ? &item->transform : nullptr;
}

}  // namespace

int CollectNotchSegments(InterfacePoint* points, const PieceRecord* placed,
                         const PlacementTransform* placement, double scale)
{
    if (points == nullptr || placed == nullptr || !HasEntries(placed->internals) ||
        placed->internalCount <= 0)
        return 0;
    scale = std::fabs(scale) >= 1.0 ? 1.0 : std::fabs(scale);
    const double sine = placement != nullptr ? std::sin(placement->angle) : 0.0;
    const double cosine = placement != nullptr ? std::cos(placement->angle) : 1.0;
    int n = 0;
    for (const InternalObject& notch : *placed->internals) {
        if (n > kNotchPointLimit)
            break;
        if (!IsNotchType(notch.kind) || IsDrawOnlyInternal(notch))
            continue;
        double xs[2] = {notch.x, notch.x2};
        double ys[2] = {notch.y, notch.y2};
        if (placement != nullptr) {
            PlacementTransform t = *placement;
            ApplyPlacementSinCos(xs, ys, 2, &t, sine, cosine, 0);
        }
        if (PointInPieceOutline(placed, xs[1], ys[1]) != 0)
            continue;
        const double vx = (xs[1] - xs[0]) * scale;
        const double vy = (ys[1] - ys[0]) * scale;
        const double length = std::hypot(vx, vy);
        if (length < kTolerance)
            continue;
        const InterfacePoint base{xs[0], ys[0]};
        const InterfacePoint outer{xs[0] + vx, ys[0] + vy};
        const double k = notch.size * scale / 2.0;
        // A quarter turn counter-clockwise of the notch's direction, k long.
        const double lx = -vy / length * k;
        const double ly = vx / length * k;
        auto add = [&](InterfacePoint p, InterfacePoint q) {
            points[n++] = p;
            points[n++] = q;
        };
        if (notch.kind == NotchT || notch.kind == NotchI || notch.size < kTolerance) {
            add(base, outer);
        } else if (notch.kind == NotchV || notch.kind == NotchL) {
            add({base.x + lx, base.y + ly}, outer);
            add(outer, {base.x - lx, base.y - ly});
        } else {
            const InterfacePoint baseLeft{base.x + lx, base.y + ly};
            const InterfacePoint outerLeft{outer.x + lx, outer.y + ly};
            const InterfacePoint outerRight{outer.x - lx, outer.y - ly};
            add(baseLeft, outerLeft);
            add(outerLeft, outerRight);
            add(outerRight, {base.x - lx, base.y - ly});
        }
    }
    return n;
}

PixelMapping BoardPixels()
{
    MarkerDisplayHooks& hooks = DisplayHooks();
    return {hooks.WorldToScreenX, hooks.WorldToScreenY};
}

namespace {

// The record's outline moved by (dx, dy) in pixels; empty where no region can be made.
std::vector<platform::Point> PiecePixelsIn(const PieceRecord* record, double dx, double dy,
                                           const PixelMapping& map)
{
    if (record == nullptr || record->pointCount <= 2 || !map.Usable())
        return {};
    const int n = std::min(record->pointCount, static_cast<int>(record->points.size()));
    std::vector<int> kept;
    if (map.thinning > 0.0) {
        kept = ThinnedOutlinePoints(record, map.thinning);
        if (kept.size() < 3)
            return {};
    }
    const int count = kept.empty() ? n : static_cast<int>(kept.size());
    std::vector<platform::Point> pixels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const InterfacePoint& p =
            record->points[static_cast<std::size_t>(kept.empty() ? i : kept[static_cast<std::size_t>(i)])];
        pixels[static_cast<std::size_t>(i)] = {map.toX(p.x + dx), map.toY(p.y + dy)};
    }
    return pixels;
}

std::unique_ptr<platform::Region> PieceRegionIn(const PieceRecord* record, double dx, double dy,
                                                const PixelMapping& map)
{
    const std::vector<platform::Point> pixels = PiecePixelsIn(record, dx, dy, map);
    if (pixels.empty())
        return nullptr;
    return std::make_unique<platform::Region>(platform::Region::FromPolygon(pixels));
}

std::unique_ptr<platform::Region> HolesRegionIn(const PieceRecord* piece, int itemIndex,
                                                const PixelMapping& map, const HoleFilter& keep = {})
{
    if (!HasHoleList(piece))
        return nullptr;
    PlacementTransform* placement = itemIndex >= 0 ? ItemTransform(itemIndex) : nullptr;
    const double sine = placement != nullptr ? std::sin(placement->angle) : 0.0;
    const double cosine = placement != nullptr ? std::cos(placement->angle) : 1.0;
    std::unique_ptr<platform::Region> result;
    PieceRecord* copy = AllocScratchPiece();
    if (copy == nullptr)
        return nullptr;
    for (const PieceRecord* hole : *piece->holes) {
        if (hole == nullptr || hole->bufferCode == 500 || hole->pointCount < 3 ||
            !CopyPieceRecord(copy, hole))
            continue;
        if (placement != nullptr) {
            PlacementTransform t = *placement;
            TransformPieceRecordSinCos(copy, &t, 0, sine, cosine);
        }
        if (keep && !keep(*copy))
            continue;
        // The hole less its own holes, which are material again.
        std::unique_ptr<platform::Region> region = CreatePieceMinusHolesRegion(copy, itemIndex, map);
        if (region == nullptr)
            continue;
        if (result == nullptr)
            result = std::move(region);
        else
            *result = result->Union(*region);
    }
    ReleaseScratchPiece();
    return result;
}

}  // namespace

std::vector<int> ThinnedOutlinePoints(const PieceRecord* record, double t)
{
    std::vector<int> kept;
    const int n =
        record != nullptr ? std::min(record->pointCount, static_cast<int>(record->points.size())) : 0;
    if (n < 1)
        return kept;
    const auto at = [record, n](int i) -> const InterfacePoint& {
        return record->points[static_cast<std::size_t>(i % n)];
    };
    const auto apart = [](const InterfacePoint& a, const InterfacePoint& b) {
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    kept.push_back(0);
    int last = 0;
    for (int i = n - 1; i > 0 && last == 0; --i)
        if (apart(at(0), at(i)) > 3 * t)
            last = i;
    int anchor = 0;
    for (int r = 1; r <= last; ++r) {
        if (apart(at(anchor), at(r)) < 3 * t)
            continue;
        const InterfacePoint& a = at(anchor);
        const InterfacePoint& b = at(r + 1);
        const double length = apart(a, b);
        for (int k = r; k > anchor; --k) {
            const InterfacePoint& p = at(k);
            const double off = length > 1e-12
                                   ? std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length
                                   : apart(a, p);
            if (off >= t) {
                kept.push_back(k);
                anchor = k;
                break;
            }
        }
    }
    return kept;
}

std::unique_ptr<platform::Region> CreatePieceRegion(const PieceRecord* record, double dx, double dy)
{
    return PieceRegionIn(record, dx, dy, BoardPixels());
}

std::unique_ptr<platform::Region> CreateHolesRegion(const PieceRecord* piece, int itemIndex)
{
    return HolesRegionIn(piece, itemIndex, BoardPixels());
}

std::unique_ptr<platform::Region> CreatePieceMinusHolesRegion(const PieceRecord* record, int itemIndex)
{
    return CreatePieceMinusHolesRegion(record, itemIndex, BoardPixels());
}

std::unique_ptr<platform::Region> CreatePieceMinusHolesRegion(const PieceRecord* record, int itemIndex,
                                                              const PixelMapping& pixels,
                                                              const HoleFilter& keep)
{
    std::unique_ptr<platform::Region> region = PieceRegionIn(record, 0.0, 0.0, pixels);
    if (region == nullptr || itemIndex == -1 || !HasHoleList(record))
        return region;
    if (std::unique_ptr<platform::Region> holes = HolesRegionIn(record, itemIndex, pixels, keep))
        *region = region->Subtract(*holes);
    return region;
}

std::unique_ptr<platform::Region> CreateStoredPieceRegion(const PieceRecord* record,
                                                          const PixelMapping& pixels)
{
    std::unique_ptr<platform::Region> region = PieceRegionIn(record, 0.0, 0.0, pixels);
    if (region == nullptr || !HasHoleList(record))
        return region;
    if (std::unique_ptr<platform::Region> holes = HolesRegionIn(record, -1, pixels))
        *region = region->Subtract(*holes);
    return region;
}

StoredPieceOutline CreateStoredPieceOutline(const PieceRecord* record, const PixelMapping& pixels)
{
    StoredPieceOutline outline;
    if (HasHoleList(record)) {
        outline.region = CreateStoredPieceRegion(record, pixels);
        return outline;
    }
    const std::vector<platform::Point> points = PiecePixelsIn(record, 0.0, 0.0, pixels);
    if (!points.empty())
        outline.rows = std::make_unique<platform::PolygonRows>(points);
    return outline;
}

bool StoredPieceOutline::IsEmpty() const
{
    return rows != nullptr ? rows->IsEmpty() : region == nullptr || region->IsEmpty();
}

void StoredPieceOutline::BoxesWithin(const platform::Rect* clips, int n, platform::Rect* boxes,
                                     platform::RegionKind* kinds) const
{
    if (rows != nullptr) {
        rows->BoxesWithin(clips, n, boxes, kinds);
        return;
    }
    for (int i = 0; i < n; ++i)
        boxes[i] = BoxWithin(clips[i], &kinds[i]);
}

platform::Rect StoredPieceOutline::BoxWithin(const platform::Rect& clip, platform::RegionKind* kind) const
{
    if (rows != nullptr)
        return rows->BoxWithin(clip, kind);
    if (region != nullptr)
        return region->BoxWithin(clip, kind);
    if (kind != nullptr)
        *kind = platform::RegionNull;
    return {};
}

namespace {

// The edge tolerance from the curve flattening setting.
double EdgeTolerance()
{
    const double bulge = Marker().FlatteningTolerance;
    if (bulge < 0.002)
        return 0.001;
    if (bulge > 0.02)
        return 0.01;
    return bulge / 2.0;
}

struct Edge {
    double x1, y1, x2, y2;
    double a, b, c;
    double left, bottom, right, top;  // the edge's box
};

Edge EdgeOf(const InterfacePoint& p, const InterfacePoint& q)
{
    Edge e{p.x,
           p.y,
           q.x,
           q.y,
           0,
           0,
           0,
           std::min(p.x, q.x),
           std::min(p.y, q.y),
           std::max(p.x, q.x),
           std::max(p.y, q.y)};
    tfLineABC(p.x, p.y, q.x, q.y, &e.a, &e.b, &e.c, 0);
    return e;
}

// Whether a value lies strictly between an edge's ends along one axis, by more than the
// tolerance scaled to the edge's extent on that axis.
bool StrictlyBetween(double v, double end1, double end2, double tolerance)
{
    const double extent = std::max(1.0, std::fabs(end2 - end1));
    return (v - end2) * (end1 - v) > extent * tolerance;
}

bool StrictlyInside(const Edge& e, double x, double y, double tolerance)
{
    return StrictlyBetween(x, e.x1, e.x2, tolerance) || StrictlyBetween(y, e.y1, e.y2, tolerance);
}

// An end of one collinear edge strictly between the ends of the other.
bool CollinearOverlap(const Edge& e, const Edge& f)
{
    auto between = [](double v, double end1, double end2) { return (v - end2) * (end1 - v) > kTolerance; };
    auto endInside = [&](const Edge& of, const Edge& in) {
        for (const auto& [x, y] : {std::pair{of.x1, of.y1}, std::pair{of.x2, of.y2}})
            if (between(x, in.x1, in.x2) || between(y, in.y1, in.y2))
                return true;
        return false;
    };
    return endInside(f, e) || endInside(e, f);
}

// Pixels of our own (20 a centimetre) where no board is shown, as in a batch run.
PixelMapping FinePixels()
{
    return {[](double x) { return static_cast<int>(std::lround(x * 20.0)); },
            [](double y) { return static_cast<int>(std::lround(-y * 20.0)); }};
}

// Whether two outlines that run along each other share area. A region that cannot be made
// leaves the question open, and an open question counts as a crossing: an overlap must
// never pass unseen.
bool RegionsMeet(const PieceRecord* a, const PieceRecord* b)
{
    PixelMapping pixels = BoardPixels();
    if (!pixels.Usable())
        pixels = FinePixels();
    std::unique_ptr<platform::Region> ra = CreatePieceMinusHolesRegion(a, -1, pixels);
    std::unique_ptr<platform::Region> rb = CreatePieceMinusHolesRegion(b, -1, pixels);
    if (ra == nullptr || rb == nullptr)
        return true;
    // Shrunk by a pixel, the two can only share pixels where their boxes meet, and a pixel
    // there keeps or loses its place by its neighbours alone: both are cut to that common
    // box widened by two pixels before they are shrunk. Shrinking keeps the pixels whose
    // neighbours all belong, so what the two shrunk share is what they share shrunk: only
    // that (mostly a thin run along the common edges) is shrunk.
    const platform::Rect boxA = ra->Box(), boxB = rb->Box();
    const platform::Rect common{std::max(boxA.left, boxB.left), std::max(boxA.top, boxB.top),
                                std::min(boxA.right, boxB.right), std::min(boxA.bottom, boxB.bottom)};
    if (common.IsEmpty())
        return false;
    const platform::Region clip =
        platform::Region::FromRect(common.left - 2, common.top - 2, common.right + 2, common.bottom + 2);
    platform::Region shared = ra->Intersect(clip).Intersect(*rb);
    shared.Inflate(-1, -1);
    return !shared.IsEmpty();
}

}  // namespace

namespace {

// Whether two boxes meet by less than the tolerance (then no edges of theirs cross).
bool BoxesApart(double ax0, double ay0, double ax1, double ay1, double bx0, double by0, double bx1,
                double by1)
{
    return bx1 - ax0 < kTolerance || ax1 - bx0 < kTolerance || by1 - ay0 < kTolerance ||
           ay1 - by0 < kTolerance;
}

// Whether an edge lies beyond a box on some side.
bool EdgeBeyond(const InterfacePoint& p, const InterfacePoint& q, double x0, double y0, double x1, double y1)
{
    return std::max(p.x, q.x) < x0 || std::min(p.x, q.x) > x1 || std::max(p.y, q.y) < y0 ||
           std::min(p.y, q.y) > y1;
}

bool Degenerate(const Edge& e) { return std::fabs(e.a) + std::fabs(e.b) < kTolerance; }

// How edge f (r-s) meets edge e (not degenerate): apart, crossing strictly inside both, or
// along e's line (then f is in `f`).
enum class EdgeMeet { Apart, Cross, Parallel };
[[gnu::always_inline]] inline EdgeMeet MeetOfEdges(const Edge& e, const InterfacePoint& r,
                                                   const InterfacePoint& s, double t, Edge& f)
{
    if (EdgeBeyond(r, s, e.left - kTolerance, e.bottom - kTolerance, e.right + kTolerance,
                   e.top + kTolerance))
        return EdgeMeet::Apart;
    f = EdgeOf(r, s);
    if (Degenerate(f))
        return EdgeMeet::Apart;
    const double det = e.a * f.b - f.a * e.b;
    if (std::fabs(det) > kTolerance) {
        const double x = (e.b * f.c - f.b * e.c) / det;
        const double y = (f.a * e.c - e.a * f.c) / det;
        return StrictlyInside(e, x, y, t) && StrictlyInside(f, x, y, t) ? EdgeMeet::Cross : EdgeMeet::Apart;
    }
    return EdgeMeet::Parallel;
}

// A grid of cells over a box, each listing the edges (by first point) whose boxes reach
// it; kept from call to call for its room.
class EdgeCells {
public:
    void Fill(const InterfacePoint* p, int n, const std::vector<int>& edges, double x0, double y0, double x1,
              double y1)
    {
        const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(edges.size()))), 1, 32);
        nx_ = x1 > x0 ? side : 1;
        ny_ = y1 > y0 ? side : 1;
        x0_ = x0;
        y0_ = y0;
        perX_ = x1 > x0 ? nx_ / (x1 - x0) : 0.0;
        perY_ = y1 > y0 ? ny_ / (y1 - y0) : 0.0;
        starts_.assign(static_cast<std::size_t>(nx_ * ny_) + 1, 0);
        // Twice over the edges: counted into their cells, then listed there.
        for (int pass = 0; pass < 2; ++pass) {
            for (const int j : edges) {
                const InterfacePoint& r = p[j];
                const InterfacePoint& s = p[j + 1 < n ? j + 1 : 0];
                const int cx0 = Cell(std::min(r.x, s.x), x0_, perX_, nx_),
                          cx1 = Cell(std::max(r.x, s.x), x0_, perX_, nx_);
                const int cy0 = Cell(std::min(r.y, s.y), y0_, perY_, ny_),
                          cy1 = Cell(std::max(r.y, s.y), y0_, perY_, ny_);
                for (int cy = cy0; cy <= cy1; ++cy)
                    for (int cx = cx0; cx <= cx1; ++cx) {
                        const auto c = static_cast<std::size_t>(cy * nx_ + cx);
                        if (pass == 0)
                            ++starts_[c + 1];
                        else
                            listed_[static_cast<std::size_t>(fill_[c]++)] = j;
                    }
            }
            if (pass == 0) {
                for (std::size_t c = 1; c < starts_.size(); ++c)
                    starts_[c] += starts_[c - 1];
                listed_.resize(static_cast<std::size_t>(starts_.back()));
                fill_.assign(starts_.begin(), starts_.end() - 1);
            }
        }
        seen_.assign(static_cast<std::size_t>(n), -1);
        query_ = 0;
    }
    // The edges listed in the cells the box reaches, each once.
    const std::vector<int>& Reached(double x0, double y0, double x1, double y1)
    {
        ++query_;
        reached_.clear();
        const int cx0 = Cell(x0, x0_, perX_, nx_), cx1 = Cell(x1, x0_, perX_, nx_);
        const int cy0 = Cell(y0, y0_, perY_, ny_), cy1 = Cell(y1, y0_, perY_, ny_);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) {
                const auto c = static_cast<std::size_t>(cy * nx_ + cx);
                for (int k = starts_[c]; k < starts_[c + 1]; ++k) {
                    const int j = listed_[static_cast<std::size_t>(k)];
                    if (seen_[static_cast<std::size_t>(j)] != query_) {
                        seen_[static_cast<std::size_t>(j)] = query_;
                        reached_.push_back(j);
                    }
                }
            }
        return reached_;
    }

private:
    // A rising map of coordinates to cells, the same for edges and boxes.
    static int Cell(double v, double origin, double per, int count)
    {
        return static_cast<int>(std::clamp((v - origin) * per, 0.0, static_cast<double>(count - 1)));
    }
    int nx_ = 1, ny_ = 1, query_ = 0;
    double x0_ = 0, y0_ = 0, perX_ = 0, perY_ = 0;
    std::vector<int> starts_, fill_, listed_, seen_, reached_;
};

EdgeCells& Cells()
{
    thread_local EdgeCells cells;
    return cells;
}

}  // namespace

int PieceOutlinesCross(const PieceRecord* a, const PieceRecord* b, int edgeOnly)
{
    return PieceOutlinesCrossAt(a, b, edgeOnly, nullptr);
}

bool OutlineCrossingHolds(const PieceRecord* a, const OutlineCrossing& c)
{
    const int na = a != nullptr ? std::min(a->pointCount, static_cast<int>(a->points.size())) : 0;
    if (na < 2 || c.edgeA < 0 || c.edgeA >= na || c.edges < 1)
        return false;
    // As PieceOutlinesCross: the boxes meet, a's edge reaches b's box (and so the box of
    // a's edges near b that b's edges are listed by), and the two cross.
    double ax0, ay0, ax1, ay1;
    GetPieceBounds(a, &ax0, &ay0, &ax1, &ay1);
    if (BoxesApart(ax0, ay0, ax1, ay1, c.bx0, c.by0, c.bx1, c.by1))
        return false;
    const double t = EdgeTolerance();
    const int reach = std::min(OutlineCrossing::kNearEdges, (na - 1) / 2);
    for (int k = -reach; k <= reach; ++k) {
        const int i = ((c.edgeA + k) % na + na) % na;
        const InterfacePoint& p = a->Points()[i];
        const InterfacePoint& q = a->Points()[i + 1 < na ? i + 1 : 0];
        if (EdgeBeyond(p, q, c.bx0 - kTolerance, c.by0 - kTolerance, c.bx1 + kTolerance, c.by1 + kTolerance))
            continue;
        const Edge e = EdgeOf(p, q);
        if (Degenerate(e))
            continue;
        for (int j = 0; j < c.edges; ++j) {
            Edge f;
            if (MeetOfEdges(e, c.from[static_cast<std::size_t>(j)], c.to[static_cast<std::size_t>(j)], t,
                            f) == EdgeMeet::Cross)
                return true;
        }
    }
    return false;
}

int PieceOutlinesCrossAt(const PieceRecord* a, const PieceRecord* b, int edgeOnly, OutlineCrossing* crossing)
{
    if (a == nullptr || b == nullptr || a->pointCount < 2 || b->pointCount < 2)
        return 0;
    double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    GetPieceBounds(a, &ax0, &ay0, &ax1, &ay1);
    GetPieceBounds(b, &bx0, &by0, &bx1, &by1);
    if (BoxesApart(ax0, ay0, ax1, ay1, bx0, by0, bx1, by1))
        return 0;
    const double boxX0 = bx0, boxY0 = by0, boxX1 = bx1, boxY1 = by1;
    bx0 -= kTolerance;
    by0 -= kTolerance;
    bx1 += kTolerance;
    by1 += kTolerance;
    const double t = EdgeTolerance();
    const int na = std::min(a->pointCount, static_cast<int>(a->points.size()));
    const int nb = std::min(b->pointCount, static_cast<int>(b->points.size()));
    const InterfacePoint* pa = a->Points();
    const InterfacePoint* pb = b->Points();
    // Only a's edges that reach b's box can meet one of b's edges, and only b's edges that
    // reach the box of those: both are listed once instead of being looked at again for
    // every edge of the other.
    thread_local std::vector<int> nearA;
    nearA.clear();
    double ux0 = 0, uy0 = 0, ux1 = 0, uy1 = 0;
    for (int i = 0; i < na; ++i) {
        const InterfacePoint& p = pa[i];
        const InterfacePoint& q = pa[i + 1 < na ? i + 1 : 0];
        if (EdgeBeyond(p, q, bx0, by0, bx1, by1))
            continue;
        if (nearA.empty()) {
            ux0 = std::min(p.x, q.x);
            uy0 = std::min(p.y, q.y);
            ux1 = std::max(p.x, q.x);
            uy1 = std::max(p.y, q.y);
        } else {
            ux0 = std::min({ux0, p.x, q.x});
            uy0 = std::min({uy0, p.y, q.y});
            ux1 = std::max({ux1, p.x, q.x});
            uy1 = std::max({uy1, p.y, q.y});
        }
        nearA.push_back(i);
    }
    if (nearA.empty())
        return 0;
    ux0 -= kTolerance;
    uy0 -= kTolerance;
    ux1 += kTolerance;
    uy1 += kTolerance;
    thread_local std::vector<int> near;
    near.clear();
    for (int j = 0; j < nb; ++j) {
        if (EdgeBeyond(pb[j], pb[j + 1 < nb ? j + 1 : 0], ux0, uy0, ux1, uy1))
            continue;
        near.push_back(j);
    }
    if (near.empty())
        return 0;
    bool collinear = false;
    // Whether two outlines cross does not depend on the order their edges are compared in:
    // with many edges on both sides, b's are sorted into cells of a grid over the box of
    // a's, and each edge of a looks at the cells its box reaches (an edge of b elsewhere
    // lies beyond that box, where the pair test turns it down at once).
    EdgeCells& cells = Cells();
    const bool gridded = nearA.size() * near.size() > 256;
    if (gridded)
        cells.Fill(pb, nb, near, ux0, uy0, ux1, uy1);
    for (const int i : nearA) {
        const InterfacePoint& p = pa[i];
        const InterfacePoint& q = pa[i + 1 < na ? i + 1 : 0];
        const Edge e = EdgeOf(p, q);
        if (Degenerate(e))
            continue;
        const std::vector<int>& reached = gridded ? cells.Reached(e.left - kTolerance, e.bottom - kTolerance,
                                                                  e.right + kTolerance, e.top + kTolerance)
                                                  : near;
        for (const int j : reached) {
            const InterfacePoint& r = pb[j];
            const InterfacePoint& s = pb[j + 1 < nb ? j + 1 : 0];
            Edge f;
            const EdgeMeet meet = MeetOfEdges(e, r, s, t, f);
            if (meet == EdgeMeet::Cross) {
                if (crossing != nullptr) {
                    crossing->edgeA = i;
                    crossing->edgeB = j;
                    crossing->bx0 = boxX0;
                    crossing->by0 = boxY0;
                    crossing->bx1 = boxX1;
                    crossing->by1 = boxY1;
                    const int reach = std::min(OutlineCrossing::kNearEdges, (nb - 1) / 2);
                    crossing->edges = 0;
                    for (int k = -reach; k <= reach; ++k) {
                        const int at = ((j + k) % nb + nb) % nb;
                        const auto slot = static_cast<std::size_t>(crossing->edges++);
                        crossing->from[slot] = pb[at];
                        crossing->to[slot] = pb[at + 1 < nb ? at + 1 : 0];
                    }
                }
                return 1;
            }
            if (meet == EdgeMeet::Parallel && !collinear && !edgeOnly) {
                const double m = (std::fabs(e.a) + std::fabs(e.b) + std::fabs(e.c) + std::fabs(f.a) +
                                  std::fabs(f.b) + std::fabs(f.c)) /
                                 6.0;
                if (std::fabs(f.a * e.c - e.a * f.c) < kTolerance * m &&
                    std::fabs(f.c * e.b - e.c * f.b) < kTolerance * m && CollinearOverlap(e, f))
                    collinear = true;
            }
        }
    }
    if (!collinear || edgeOnly)
        return 0;
    return RegionsMeet(a, b) ? 1 : 0;
}

}  // namespace laymor
