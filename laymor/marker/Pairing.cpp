#include "laymor/marker/Pairing.h"

#include "laymor/internals/OutlineNotches.h"
#include "laymor/placement/CompositeGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "geomcore/shared/PlaneVector.h"
#include "misc/DoubleRect.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = 0.001;
// Sliding along an outline of many short edges turns at every vertex: the settling stops
// after this many turns (contact is reached long before).
constexpr int kMaxSettleTurns = 48;

using Box = CDoubleRect;

Box BoxOf(const std::vector<InterfacePoint>& p)
{
    Box b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const InterfacePoint& q : p) {
        b.xmin = std::min(b.xmin, q.x), b.xmax = std::max(b.xmax, q.x);
        b.ymin = std::min(b.ymin, q.y), b.ymax = std::max(b.ymax, q.y);
    }
    return b;
}

Box ExtremeBox(const PieceRecord* r)
{
    const auto& p = r->points;
    return {p[static_cast<std::size_t>(r->minXIndex)].x, p[static_cast<std::size_t>(r->minYIndex)].y,
            p[static_cast<std::size_t>(r->maxXIndex)].x, p[static_cast<std::size_t>(r->maxYIndex)].y};
}

// How far the point travels along u before it meets the segment, at most limit.
double SlideDistanceAgainstSegment(const InterfacePoint& p, double ux, double uy, const InterfacePoint& a,
                                   const InterfacePoint& b, double limit)
{
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double denom = Cross(ux, uy, ex, ey);
    if (std::fabs(denom) < 1e-12)
        return limit;
    const double wx = a.x - p.x, wy = a.y - p.y;
    const double t = Cross(wx, wy, ex, ey) / denom;
    const double s = Cross(wx, wy, ux, uy) / denom;
    if (t < -1e-9 || s < -1e-9 || s > 1 + 1e-9)
        return limit;
    return std::min(limit, std::max(t, 0.0));
}

// Whether the path from v by (dx, dy) can reach the box (the boxes of the two overlap).
bool PathMeetsBox(const InterfacePoint& v, double dx, double dy, const Box& b)
{
    const double x0 = std::min(v.x, v.x + dx), x1 = std::max(v.x, v.x + dx);
    const double y0 = std::min(v.y, v.y + dy), y1 = std::max(v.y, v.y + dy);
    return x1 >= b.xmin - 1e-9 && x0 <= b.xmax + 1e-9 && y1 >= b.ymin - 1e-9 && y0 <= b.ymax + 1e-9;
}

struct Slider {
    const std::vector<InterfacePoint>& a;
    std::vector<InterfacePoint> b;
    Box travel;
    Box boxA;
    std::vector<InterfacePoint> byXA;  // A's points by x
};

std::vector<InterfacePoint>::const_iterator LowerX(const std::vector<InterfacePoint>& sorted, double x)
{
    return std::lower_bound(sorted.begin(), sorted.end(), x,
                            [](const InterfacePoint& p, double value) { return p.x < value; });
}

// One slide of B along the direction; whether it moved, and the angle of what stopped it.
bool SlideIntoContact(Slider& s, double angle, double* edgeAngle)
{
    const double ux = std::cos(angle), uy = std::sin(angle);
    Box bb = BoxOf(s.b);
    double L = s.travel.Width() + s.travel.Height();
    double ex = 1, ey = 0;
    if (ux < -1e-12 && bb.xmin + L * ux < s.travel.xmin)
        L = (bb.xmin - s.travel.xmin) / -ux, ex = 0, ey = 1;
    if (ux > 1e-12 && bb.xmax + L * ux > s.travel.xmax)
        L = (s.travel.xmax - bb.xmax) / ux, ex = 0, ey = 1;
    if (uy < -1e-12 && bb.ymin + L * uy < s.travel.ymin)
        L = (bb.ymin - s.travel.ymin) / -uy, ex = 1, ey = 0;
    if (uy > 1e-12 && bb.ymax + L * uy > s.travel.ymax)
        L = (s.travel.ymax - bb.ymax) / uy, ex = 1, ey = 0;
    L = std::max(L, 0.0);
    const int na = static_cast<int>(s.a.size()), nb = static_cast<int>(s.b.size());
    std::vector<InterfacePoint> byXB = s.b;
    std::sort(byXB.begin(), byXB.end(),
              [](const InterfacePoint& p, const InterfacePoint& q) { return p.x < q.x; });
    // Only edges that the swept box of B reaches can stop it.
    const Box swept{std::min(bb.xmin, bb.xmin + L * ux), std::min(bb.ymin, bb.ymin + L * uy),
                    std::max(bb.xmax, bb.xmax + L * ux), std::max(bb.ymax, bb.ymax + L * uy)};
    auto reaches = [&swept](const InterfacePoint& p, const InterfacePoint& q) {
        return std::max(p.x, q.x) >= swept.xmin - 1e-9 && std::min(p.x, q.x) <= swept.xmax + 1e-9 &&
               std::max(p.y, q.y) >= swept.ymin - 1e-9 && std::min(p.y, q.y) <= swept.ymax + 1e-9;
    };
    for (int i = 0; i < na; ++i) {
        const InterfacePoint& p = s.a[static_cast<std::size_t>(i)];
        const InterfacePoint& q = s.a[static_cast<std::size_t>((i + 1) % na)];
        if (!reaches(p, q))
            continue;
        const Box edge{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
        // Only the points whose path reaches the edge's x range (by x order).
        const double lo = edge.xmin - std::max(0.0, L * ux) - 1e-9,
                     hi = edge.xmax - std::min(0.0, L * ux) + 1e-9;
        for (auto it = LowerX(byXB, lo); it != byXB.end() && it->x <= hi; ++it) {
            const InterfacePoint& v = *it;
            if (!PathMeetsBox(v, ux * L, uy * L, edge))
                continue;
            const double d = SlideDistanceAgainstSegment(v, ux, uy, p, q, L);
            if (d < L)
                L = d, ex = q.x - p.x, ey = q.y - p.y;
        }
    }
    const Box boxA = BoxOf(s.a);
    for (int i = 0; i < nb; ++i) {
        const InterfacePoint& p = s.b[static_cast<std::size_t>(i)];
        const InterfacePoint& q = s.b[static_cast<std::size_t>((i + 1) % nb)];
        // A's points come towards B's edge from within A's box swept backwards.
        const Box back{std::min(boxA.xmin, boxA.xmin - L * ux), std::min(boxA.ymin, boxA.ymin - L * uy),
                       std::max(boxA.xmax, boxA.xmax - L * ux), std::max(boxA.ymax, boxA.ymax - L * uy)};
        if (std::max(p.x, q.x) < back.xmin - 1e-9 || std::min(p.x, q.x) > back.xmax + 1e-9 ||
            std::max(p.y, q.y) < back.ymin - 1e-9 || std::min(p.y, q.y) > back.ymax + 1e-9)
            continue;
        const Box edge{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
        const double lo = edge.xmin - std::max(0.0, -L * ux) - 1e-9,
                     hi = edge.xmax - std::min(0.0, -L * ux) + 1e-9;
        for (auto it = LowerX(s.byXA, lo); it != s.byXA.end() && it->x <= hi; ++it) {
            const InterfacePoint& v = *it;
            if (!PathMeetsBox(v, -ux * L, -uy * L, edge))
                continue;
            const double d = SlideDistanceAgainstSegment(v, -ux, -uy, p, q, L);
            if (d < L)
                L = d, ex = q.x - p.x, ey = q.y - p.y;
        }
    }
    *edgeAngle = std::atan2(ey, ex);
    // The direction along the stopping edge towards A's centre.
    bb = BoxOf(s.b);
    const double cx = (s.boxA.xmin + s.boxA.xmax) / 2 - (bb.xmin + bb.xmax) / 2;
    const double cy = (s.boxA.ymin + s.boxA.ymax) / 2 - (bb.ymin + bb.ymax) / 2;
    if (ex * cx + ey * cy < 0)
        *edgeAngle += kPi;
    if (L < kEps)
        return false;
    for (InterfacePoint& v : s.b)
        v.x += L * ux, v.y += L * uy;
    return true;
}

double AngleGap(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 2 * kPi);
    return d > kPi ? 2 * kPi - d : d;
}

// Moves B into contact: straight, then along what it meets, towards A's centre. The number
// of slides is bounded.
void SettlePairAngle(Slider& s, double angle)
{
    const int limit = 4 * (static_cast<int>(s.a.size()) + static_cast<int>(s.b.size())) + 16;
    bool stopNext = false;
    int turns = 0;
    for (int step = 0; step < limit; ++step) {
        double edge = 0.0;
        const bool moved = SlideIntoContact(s, angle, &edge);
        if (stopNext && !moved)
            return;
        ++turns;
        stopNext = turns > std::min(static_cast<int>(s.a.size()), kMaxSettleTurns) || !moved;
        if (AngleGap(edge, angle) < kEps)
            return;
        angle = edge;
    }
}

// The best of the four diagonal approaches of B to A: its score and B's offset.
double BestPairOffset(const std::vector<InterfacePoint>& a, const std::vector<InterfacePoint>& b,
                      double* offX, double* offY)
{
    const Box A = BoxOf(a), B = BoxOf(b);
    const double wA = A.Width(), hA = A.Height(), wB = B.Width(), hB = B.Height();
    const double alpha = std::atan2(hA + hB, wA + wB);
    double best = 0.0;
    for (int q = 0; q < 4; ++q) {
        const bool right = q == 0 || q == 3, above = q == 0 || q == 1;
        const double dx = right ? A.xmax - B.xmin + (wA + wB) : A.xmin - B.xmax - (wA + wB);
        const double dy = above ? A.ymax - B.ymin + (hA + hB) : A.ymin - B.ymax - (hA + hB);
        const double angle = q == 0 ? alpha + kPi : q == 1 ? -alpha : q == 2 ? alpha : kPi - alpha;
        Slider s{a, b, {}, A, a};
        std::sort(s.byXA.begin(), s.byXA.end(),
                  [](const InterfacePoint& p, const InterfacePoint& r) { return p.x < r.x; });
        for (InterfacePoint& v : s.b)
            v.x += dx, v.y += dy;
        const Box start = BoxOf(s.b);
        s.travel.xmin = right ? A.xmin - wB / 2 : start.xmin;
        s.travel.xmax = right ? start.xmax : A.xmax + wB / 2;
        s.travel.ymin = above ? A.ymin - hB / 2 : start.ymin;
        s.travel.ymax = above ? start.ymax : A.ymax + hB / 2;
        SettlePairAngle(s, angle);
        const Box moved = BoxOf(s.b);
        const double w = std::max(A.xmax, moved.xmax) - std::min(A.xmin, moved.xmin);
        const double h = std::max(A.ymax, moved.ymax) - std::min(A.ymin, moved.ymin);
        const double score = w * h > 0 ? 10000.0 / (w * h) : 0.0;
        if (score > best) {
            best = score;
            *offX = moved.xmax - B.xmax;
            *offY = moved.ymax - B.ymax;
        }
    }
    return best;
}

std::vector<InterfacePoint> OutlineWithNotches(const PieceRecord* piece)
{
    std::vector<InterfacePoint> points;
    PlacementTransform identity;
    GetOutlineWithNotches(points, piece, &identity, 0.0, 1.0);
    return points;
}

double BoxArea(const PieceRecord* p)
{
    const Box b = ExtremeBox(p);
    return b.Width() * b.Height();
}

bool MaterialsMatch(const PieceRecord* p)
{
    MarkerDisplayHooks& hooks = DisplayHooks();
    return !hooks.PieceMatchesMaterials || hooks.PieceMatchesMaterials(p);
}

void AppendComponents(ComponentBlock& list, PieceRecord* piece, const PlacementTransform* pair)
{
    if (!IsComposite(piece) || !HasEntries(piece->components)) {
        ComponentEntry e;
        if (pair != nullptr)
            e.transform = *pair;
        else
            ClearTransform(&e.transform);
        e.piece = piece;
        list.push_back(e);
        return;
    }
    for (const ComponentEntry& c : *piece->components) {
        ComponentEntry e;
        e.transform = ComposeTransforms(&c.transform, pair);
        e.piece = c.piece;
        list.push_back(e);
    }
}

}  // namespace

void ClearTransform(PlacementTransform* t) { *t = PlacementTransform{}; }

void OffsetPoints(InterfacePoint* points, int count, double dx, double dy)
{
    for (int k = 0; k < count; ++k)
        points[k].x += dx, points[k].y += dy;
}

PlacementTransform ComposeTransforms(const PlacementTransform* component, const PlacementTransform* pair)
{
    if (component == nullptr && pair == nullptr)
        return PlacementTransform{};
    if (component == nullptr || pair == nullptr)
        return component != nullptr ? *component : *pair;
    // Every transform maps p to S^f R(angle) p + t (S the mirror of y); the pair after the
    // component turns by the pair's angle, or against it when the component mirrors.
    PlacementTransform result;
    result.flipped = (component->flipped != 0) != (pair->flipped != 0) ? 1 : 0;
    result.angle = component->angle + (component->flipped ? -pair->angle : pair->angle);
    InterfacePoint origin{0.0, 0.0};
    PlacementTransform c = *component, p = *pair;
    ApplyPlacementToPoints(&origin, 1, &c, 0);
    ApplyPlacementToPoints(&origin, 1, &p, 0);
    result.dx = origin.x;
    result.dy = origin.y;
    result.mirrorY = origin.y;
    return result;
}

double PairThreshold(double ratioA, double ratioB, bool anyComposite)
{
    const double high = std::max(ratioA, ratioB), low = std::min(ratioA, ratioB);
    return anyComposite ? 1.05 * high : 0.19 * (4 * high + low);
}

double FillRatio(const PieceRecord* piece)
{
    if (piece == nullptr || piece->pointCount <= 2 || std::fabs(piece->area) < kEps)
        return 0.0;
    const double box = BoxArea(piece);
    return box > 0 ? std::fabs(piece->area) / box : 0.0;
}

bool FindPairPlacement(const PieceRecord* a, const PieceRecord* b, PlacementTransform* out)
{
    const std::vector<InterfacePoint> outlineA = OutlineWithNotches(a);
    const std::vector<InterfacePoint> outlineB = OutlineWithNotches(b);
    if (outlineA.size() < 3 || outlineB.size() < 3)
        return false;
    double best = 0.0;
    const double turns[4] = {0.0, kPi, kPi / 2, 3 * kPi / 2};
    for (int o = 0; o < 8; ++o) {
        if (o >= 4 && b->flipAllowance == 0)
            break;
        const int d = o % 4;
        if ((d == 1 && b->rotationAllowance <= 1) || (d >= 2 && b->rotationAllowance <= 2))
            continue;
        // Turned, then (o >= 4) mirrored about the middle of the turned outline's height.
        PlacementTransform t;
        t.angle = turns[d];
        t.flipped = o >= 4 ? 1 : 0;
        std::vector<InterfacePoint> turned = outlineB;
        ApplyPlacementToPoints(turned.data(), static_cast<int>(turned.size()), &t, t.flipped);
        double ox = 0.0, oy = 0.0;
        const double score = BestPairOffset(outlineA, turned, &ox, &oy);
        if (score > best) {
            best = score;
            *out = t;
            out->dx += ox;
            out->dy += oy;
            out->mirrorY += oy;
        }
    }
    return best > 0.0;
}

PieceRecord* MakePairPiece(int firstIndex, int secondIndex, bool sameSizeOnly)
{
    const MarkerState& m = Marker();
    PieceRecord* A = PieceAt(firstIndex);
    PieceRecord* B = PieceAt(secondIndex);
    if (A == nullptr || B == nullptr || A->locked || B->locked || m.FabricLayers <= 0)
        return nullptr;
    if (A->quantity / m.FabricLayers < 6 || B->quantity / m.FabricLayers < 6)
        return nullptr;
    if (A->rotationAllowance != B->rotationAllowance || A->flipAllowance != B->flipAllowance ||
        (sameSizeOnly && A->sizeIndex != B->sizeIndex))
        return nullptr;
    if (!MaterialsMatch(A) || !MaterialsMatch(B))
        return nullptr;
    const double areaA = BoxArea(A), areaB = BoxArea(B);
    if (4 * areaB < areaA || areaB > 4 * areaA)
        return nullptr;
    if (ExtremeBox(A).Height() > m.MarkerWidth / 4 || ExtremeBox(B).Height() > m.MarkerWidth / 4)
        return nullptr;
    const double ra = FillRatio(A), rb = FillRatio(B);
    if (ra < kEps || rb < kEps || (ra > 0.9 && rb > 0.9))
        return nullptr;
    PlacementTransform pair;
    if (!FindPairPlacement(A, B, &pair))
        return nullptr;
    PieceRecord* composite = NewPieceRecord();
    auto* components = composite != nullptr ? new (std::nothrow) ComponentBlock() : nullptr;
    if (components == nullptr) {
        FreePieceRecord(composite, 1);
        return nullptr;
    }
    InitPieceRecord(composite, 0);
    try {
        AppendComponents(*components, A, nullptr);
        AppendComponents(*components, B, &pair);
    } catch (const std::bad_alloc&) {
        delete components;
        FreePieceRecord(composite, 1);
        return nullptr;
    }
    composite->components = components;
    composite->componentCount = static_cast<int>(components->size());
    const double r = RebuildCompositeOutline(composite) ? FillRatio(composite) : -1.0;
    const double threshold = PairThreshold(ra, rb, IsComposite(A) || IsComposite(B));
    if (r < threshold) {
        FreePieceRecord(composite, 1);
        return nullptr;
    }
    DeriveCompositeAttributes(composite, components, true);
    composite->quantity = 1;
    composite->styleIndex = std::max(composite->styleIndex, 0);
    composite->sizeIndex = std::max(composite->sizeIndex, 0);
    composite->pieceNumber = NextPieceNumberOf(composite);
    ShrinkPieceRecord(composite);
    return composite;
}

int PairAllPieces(bool sameSizeOnly, bool refresh)
{
    MarkerState& m = Marker();
    MarkerDisplayHooks& hooks = DisplayHooks();
    CallDisplay(hooks.ShowWaitCursor, true);
    UnlockAllPieces();
    const int n = m.Pieces.count;
    auto tryPair = [&](int k, int l) {
        // The table holds fewer than kMaxPieces records: pairing stops at its limit.
        if (m.Pieces.count >= kMaxPieces - 1)
            return false;
        if (PieceRecord* pair = MakePairPiece(k, l, sameSizeOnly))
            if (!AppendPiece(pair))
                FreePieceRecord(pair, 1);
        return true;
    };
    bool room = true;
    for (int k = 0; k < n && room; ++k)
        for (int l = 0; l < n && room; ++l)
            room = tryPair(k, l);
    const int mid = m.Pieces.count;
    for (int k = n; k < mid && room; ++k)
        for (int l = 0; l < mid && room; ++l)
            room = tryPair(k, l);
    const int added = m.Pieces.count - n;
    if (added > 0) {
        // Best filling first; equal ratios keep their order.
        std::stable_sort(
            m.Pieces.handles.begin() + n, m.Pieces.handles.begin() + m.Pieces.count,
            [](const PieceRecord* x, const PieceRecord* y) { return FillRatio(x) > FillRatio(y); });
        if (refresh) {
            RecomputeMaxPieceExtents();
            for (int k = n; k < m.Pieces.count; ++k)
                NoteMarkerChanged(kMarkerPieceBarChanged);
            NoteMarkerWindowsStale(1, 1, 1);
        }
    }
    CallDisplay(hooks.ShowWaitCursor, false);
    return added;
}

}  // namespace laymor
