#include "drapix/cloth/QuadEdgeMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drapix/cloth/ExactPredicates.h"

namespace {

constexpr double kSamePoint = 1e-6;

using P = QuadEdgePoint;

// The sign of cross(p, a, b), exact.
int Cross(const P& p, const P& a, const P& b) { return drapix::OrientSign(p.x, p.y, a.x, a.y, b.x, b.y); }

double Distance2(const P& a, const P& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool SamePoint(const P& a, const P& b) { return Distance2(a, b) <= kSamePoint * kSamePoint; }

bool Coincide(const P& a, const P& b, double t)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::fabs(dx) <= t && std::fabs(dy) <= t && dx * dx + dy * dy <= t * t;
}

// Distance of p from the line through a and b (the normalised line equation).
double LineDistance(const P& p, const P& a, const P& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0)
        return std::sqrt(Distance2(p, a));
    const double nx = -dy / len, ny = dx / len;
    const double c = -(nx * (a.x + b.x) * 0.5 + ny * (a.y + b.y) * 0.5);
    return std::fabs(nx * p.x + ny * p.y + c);
}

bool OnSegment(const P& p, const P& a, const P& b)
{
    if (SamePoint(p, a) || SamePoint(p, b))
        return true;
    const double len2 = Distance2(a, b);
    return Distance2(p, a) <= len2 && Distance2(p, b) <= len2 && LineDistance(p, a, b) <= kSamePoint;
}

P Projection(const P& p, const P& a, const P& b)
{
    P q = p;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    if (l2 > 0.0) {
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
        q.x = a.x + t * dx;
        q.y = a.y + t * dy;
    }
    return q;
}

}  // namespace

const char* OutlineFaultText(OutlineFault fault)
{
    switch (fault) {
    case OutlineFault::None: return "";
    case OutlineFault::TooFewPoints: return "the outline has fewer than three points";
    case OutlineFault::BadCoordinate: return "the outline has a point without finite coordinates or id";
    case OutlineFault::NoArea: return "the outline has no area";
    case OutlineFault::Clockwise: return "the outline runs clockwise";
    case OutlineFault::RepeatedPoint: return "the outline touches itself";
    case OutlineFault::CrossesItself: return "the outline crosses itself";
    case OutlineFault::NoEar: return "the outline cannot be cut into triangles";
    }
    return "";
}

// Elementary operations ------------------------------------------------------------------

QuadEdgeRef CQuadEdgeMesh::MakeEdge(QuadEdgePoint* org, QuadEdgePoint* dest, int constrained)
{
    const auto e = static_cast<QuadEdgeRef>(m_records.size() << 2);
    QuadEdgeRecord& r = m_records.emplace_back();
    r.q[0].next = e;
    r.q[2].next = e + 2;
    r.q[1].next = e + 3;
    r.q[3].next = e + 1;
    r.q[0].data = PointIndex(org);
    r.q[2].data = PointIndex(dest);
    r.q[1].data = static_cast<std::uint32_t>(constrained);
    ++m_edgeCount;
    return e;
}

void CQuadEdgeMesh::Splice(QuadEdgeRef a, QuadEdgeRef b)
{
    const QuadEdgeRef alpha = Rot(Onext(a));
    const QuadEdgeRef beta = Rot(Onext(b));
    std::swap(Quarter(a).next, Quarter(b).next);
    std::swap(Quarter(alpha).next, Quarter(beta).next);
}

QuadEdgeRef CQuadEdgeMesh::Connect(QuadEdgeRef a, QuadEdgeRef b)
{
    QuadEdgeRef e = MakeEdge(Dest(a), Org(b), 0);
    Splice(e, Lnext(a));
    Splice(Sym(e), b);
    return e;
}

void CQuadEdgeMesh::Swap(QuadEdgeRef e)
{
    QuadEdgeRef a = Oprev(e);
    QuadEdgeRef b = Oprev(Sym(e));
    Splice(e, a);
    Splice(Sym(e), b);
    Splice(e, Lnext(a));
    Splice(Sym(e), Lnext(b));
    const std::uint32_t da = Quarter(Sym(a)).data, db = Quarter(Sym(b)).data;
    Quarter(e).data = da;
    Quarter(Sym(e)).data = db;
}

void CQuadEdgeMesh::DeleteEdge(QuadEdgeRef e)
{
    Splice(e, Oprev(e));
    Splice(Sym(e), Oprev(Sym(e)));
    if (m_start != kNoEdge && (m_start >> 2) == (e >> 2))
        m_start = kNoEdge;
    m_records[e >> 2].q[0].next = kNoEdge;  // out of the ring
    --m_edgeCount;
}

// Construction -------------------------------------------------------------------------

CQuadEdgeMesh::CQuadEdgeMesh(int n, const double* points)
{
    for (int i = 0; i < n; ++i) {
        QuadEdgePoint p;
        p.x = points[3 * i];
        p.y = points[3 * i + 1];
        const double id = points[3 * i + 2];
        // An id beyond int (or not a number) would make the truncation undefined.
        if (!(std::fabs(id) < 2147483647.0))
            p.x = std::nan("");
        else
            p.id = static_cast<int>(id);
        // Two points in a row at one place are one corner; the first of them stays.
        if (!m_points.empty() && SamePoint(p, m_points.back()))
            continue;
        m_points.emplace_back() = p;
    }
    while (m_points.size() > 1 && SamePoint(m_points.back(), m_points[0]))
        m_points.pop_back();
    m_fault = CheckOutline();
    if (m_fault != OutlineFault::None)
        return;
    const int count = static_cast<int>(m_points.size());
    m_records.reserve(size_t(count) * 3);
    std::vector<QuadEdgeRef> sides(count);
    for (int i = 0; i < count; ++i)
        sides[i] = MakeEdge(&m_points[i], &m_points[(i + 1) % count], 1);
    for (int i = 0; i < count; ++i)
        Splice(Sym(sides[i]), sides[(i + 1) % count]);
    TriangulateOutline(sides[0]);
    m_start = sides[0];
}

CQuadEdgeMesh::~CQuadEdgeMesh() = default;

// The outline must be a simple polygon turning counter-clockwise: anything else would leave
// the ear cutting without an ear, or triangles outside the piece.
OutlineFault CQuadEdgeMesh::CheckOutline() const
{
    const int n = static_cast<int>(m_points.size());
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(m_points[i].x) || !std::isfinite(m_points[i].y))
            return OutlineFault::BadCoordinate;
    if (n < 3)
        return OutlineFault::TooFewPoints;
    double area = 0.0;
    for (int i = 0; i < n; ++i) {
        const P& a = m_points[i];
        const P& b = m_points[(i + 1) % n];
        area += (a.x - m_points[0].x) * (b.y - m_points[0].y) - (b.x - m_points[0].x) * (a.y - m_points[0].y);
    }
    bool allOnLine = true;
    for (int i = 2; i < n && allOnLine; ++i)
        allOnLine = Cross(m_points[0], m_points[1], m_points[i]) == 0;
    if (allOnLine)
        return OutlineFault::NoArea;

    // Repeated points, by sorting.
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return m_points[a].x < m_points[b].x; });
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n && m_points[order[j]].x - m_points[order[i]].x <= kSamePoint; ++j)
            if (SamePoint(m_points[order[i]], m_points[order[j]]))
                return OutlineFault::RepeatedPoint;

    // Sides that meet other than at their shared corner, swept by their left ends.
    struct Side {
        double minX, maxX;
        int i;
    };
    std::vector<Side> sides(n);
    for (int i = 0; i < n; ++i) {
        const P& a = m_points[i];
        const P& b = m_points[(i + 1) % n];
        sides[i] = {std::min(a.x, b.x), std::max(a.x, b.x), i};
    }
    std::sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.minX < b.minX; });
    auto onClosedSegment = [](const P& p, const P& a, const P& b) {
        return Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
               std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    };
    for (int s = 0; s < n; ++s) {
        const int i = sides[s].i;
        const P& a = m_points[i];
        const P& b = m_points[(i + 1) % n];
        for (int t = s + 1; t < n && sides[t].minX <= sides[s].maxX; ++t) {
            const int j = sides[t].i;
            const P& c = m_points[j];
            const P& d = m_points[(j + 1) % n];
            if (std::max(c.y, d.y) < std::min(a.y, b.y) || std::max(a.y, b.y) < std::min(c.y, d.y))
                continue;
            const bool next = (i + 1) % n == j;
            const bool prev = (j + 1) % n == i;
            if (next || prev) {
                // Neighbours share one corner; they must not fold back over each other.
                const P& far1 = next ? a : c;  // the side's other end
                const P& shared = next ? b : a;
                const P& far2 = next ? d : b;
                if (Cross(far1, shared, far2) == 0 &&
                    (far2.x - shared.x) * (far1.x - shared.x) + (far2.y - shared.y) * (far1.y - shared.y) > 0)
                    return OutlineFault::CrossesItself;
                continue;
            }
            const int o1 = Cross(a, b, c), o2 = Cross(a, b, d);
            const int o3 = Cross(c, d, a), o4 = Cross(c, d, b);
            if (o1 * o2 < 0 && o3 * o4 < 0)
                return OutlineFault::CrossesItself;
            if (onClosedSegment(c, a, b) || onClosedSegment(d, a, b) || onClosedSegment(a, c, d) ||
                onClosedSegment(b, c, d))
                return OutlineFault::CrossesItself;
        }
    }
    if (area < 0.0)
        return OutlineFault::Clockwise;
    return OutlineFault::None;
}

bool CQuadEdgeMesh::IsEar(QuadEdgeRef ab, QuadEdgeRef bc) const
{
    const P* a = Org(ab);
    const P* b = Dest(ab);
    const P* c = Dest(bc);
    if (Cross(*c, *b, *a) >= 0)  // c not strictly left of a->b
        return false;
    const double minX = std::min({a->x, b->x, c->x}), maxX = std::max({a->x, b->x, c->x});
    const double minY = std::min({a->y, b->y, c->y}), maxY = std::max({a->y, b->y, c->y});
    for (QuadEdgeRef e = Lnext(bc); Dest(e) != a; e = Lnext(e)) {
        const P* v = Dest(e);
        if (v == b || v == c || v->x < minX || v->x > maxX || v->y < minY || v->y > maxY)
            continue;
        if (Cross(*v, *a, *b) >= 0 && Cross(*v, *b, *c) >= 0 && Cross(*v, *c, *a) >= 0)
            return false;
    }
    return true;
}

void CQuadEdgeMesh::TriangulateOutline(QuadEdgeRef f)
{
    QuadEdgeRef l = Lprev(f);
    for (;;) {
        if (Lnext(Lnext(f)) == l) {
            RestoreDelaunay(Lnext(l));
            RestoreDelaunay(Lprev(l));
            RestoreDelaunay(l);
            // The flips after each ear look only behind it, and leave edges of the outline's
            // triangles that are not Delaunay; all of them are looked at once more.
            RestoreDelaunayEverywhere();
            return;
        }
        bool cut = false;
        QuadEdgeRef ab = f;
        for (;;) {
            // Once the loop is a triangle its last tip is no ear: cutting it would double l.
            if (Lnext(Lnext(f)) == l)
                break;
            QuadEdgeRef bc = Lnext(ab);
            const bool last = Dest(bc) == Org(l);
            if (IsEar(ab, bc)) {
                QuadEdgeRef ac = Sym(Connect(bc, ab));
                if (ab == f)
                    f = ac;
                RestoreDelaunay(ab);
                RestoreDelaunay(bc);
                cut = true;
                ab = ac;
            } else {
                ab = bc;
            }
            if (last)
                break;
        }
        if (!cut) {
            m_fault = OutlineFault::NoEar;
            return;
        }
    }
}

void CQuadEdgeMesh::RestoreDelaunay(QuadEdgeRef first)
{
    m_pending.assign(1, first);
    SwapPending(false);
}

void CQuadEdgeMesh::RestoreDelaunayEverywhere()
{
    m_pending.clear();
    ForEachRecord([&](QuadEdgeRef e) {
        if (!IsConstrained(e))
            m_pending.push_back(e);
        return true;
    });
    SwapPending(true);
}

// Swaps each pending free edge whose right corner lies inside the circle of its left
// triangle, and looks next at the right triangle's sides (x = a->d first, all of what it
// leads to, then y = d->b), or at all four sides of the quadrilateral when allSides.
void CQuadEdgeMesh::SwapPending(bool allSides)
{
    while (!m_pending.empty()) {
        QuadEdgeRef e = m_pending.back();
        m_pending.pop_back();
        if (IsConstrained(e))
            continue;
        const P* a = Org(e);
        const P* b = Dest(e);
        const P* c = Dest(Lnext(e));
        const P* d = Dest(Oprev(e));
        if (drapix::InCircleSign(b->x, b->y, c->x, c->y, a->x, a->y, d->x, d->y) <= 0)
            continue;
        QuadEdgeRef sides[4] = {Sym(Rprev(e)), Oprev(e), Lnext(e), Lprev(e)};
        Swap(e);
        m_pending.insert(m_pending.end(), sides, sides + (allSides ? 4 : 2));
    }
}

QuadEdgePoint* CQuadEdgeMesh::NewPoint(const QuadEdgePoint& p)
{
    QuadEdgePoint& x = m_points.emplace_back();
    x = QuadEdgePoint();
    x.x = p.x;
    x.y = p.y;
    x.id = p.id;
    x.flags = p.flags;
    return &x;
}

QuadEdgeRef CQuadEdgeMesh::SplitEdge(QuadEdgeRef e, const QuadEdgePoint& p)
{
    QuadEdgePoint q = IsConstrained(e) ? Projection(p, *Org(e), *Dest(e)) : p;
    QuadEdgePoint* x = NewPoint(q);
    const QuadEdgeRef oldLnext = Lnext(e);
    Splice(Sym(e), oldLnext);
    Quarter(Sym(e)).data = PointIndex(x);
    const QuadEdgeRef second = Connect(e, oldLnext);
    Quarter(Rot(second & ~3u)).data = Quarter(Rot(e & ~3u)).data;
    return second;
}

// Point location ---------------------------------------------------------------------------

bool CQuadEdgeMesh::LeftOf(const P& p, QuadEdgeRef e) const { return Cross(p, *Dest(e), *Org(e)) < 0; }
bool CQuadEdgeMesh::RightOf(const P& p, QuadEdgeRef e) const { return Cross(p, *Dest(e), *Org(e)) > 0; }
bool CQuadEdgeMesh::OnEdge(const P& p, QuadEdgeRef e) const { return OnSegment(p, *Org(e), *Dest(e)); }

const P* CQuadEdgeMesh::LeftCorner(QuadEdgeRef e) const
{
    const P* c = Dest(Onext(e));
    if (c != Dest(Lnext(e)))
        return nullptr;
    return LeftOf(*c, e) ? c : nullptr;
}

CQuadEdgeMesh::Step CQuadEdgeMesh::LocateAt(QuadEdgeRef e, const QuadEdgePoint& p, bool scan,
                                            QuadEdgeRef& out) const
{
    if (SamePoint(p, *Org(e))) {
        out = e;
        return Step::Found;
    }
    if (SamePoint(p, *Dest(e))) {
        out = Sym(e);
        return Step::Found;
    }
    if (RightOf(p, e)) {
        if (!scan) {
            out = Sym(e);
            return Step::Move;
        }
        e = Sym(e);
    }
    if (const P* c = LeftCorner(e)) {
        if (SamePoint(p, *c)) {
            out = Sym(Onext(e));
            return Step::Found;
        }
        if (LeftOf(p, Onext(e))) {
            out = Onext(e);
            return scan ? Step::Stuck : Step::Move;
        }
        if (RightOf(p, Lnext(e))) {
            out = Dprev(e);
            return scan ? Step::Stuck : Step::Move;
        }
        QuadEdgeRef sides[3] = {e, Lnext(e), Lprev(e)};
        QuadEdgeRef best = sides[0];
        double bestDistance = LineDistance(p, *Org(best), *Dest(best));
        for (int i = 1; i < 3; ++i) {
            const double d = LineDistance(p, *Org(sides[i]), *Dest(sides[i]));
            if (d <= bestDistance) {
                best = sides[i];
                bestDistance = d;
            }
        }
        out = best;
        return Step::Found;
    }
    if (OnEdge(p, e)) {
        out = Sym(e);
        return Step::Found;
    }
    if (scan)
        return Step::Stuck;
    if (RightOf(p, Oprev(e))) {
        out = Sym(Oprev(e));
        return Step::Move;
    }
    if (LeftOf(p, Rprev(e))) {
        out = Rprev(e);
        return Step::Move;
    }
    return Step::Stuck;
}

QuadEdgeRef CQuadEdgeMesh::Scan(const QuadEdgePoint& p) const
{
    QuadEdgeRef found = kNoEdge;
    ForEachRecord([&](QuadEdgeRef e) {
        QuadEdgeRef out = kNoEdge;
        if (LocateAt(e, p, true, out) == Step::Found)
            found = out;
        return found == kNoEdge;
    });
    return found;
}

// Walks from e toward p over at most limit edges: the edge found, or null when the walk
// was stopped by the outline or the limit.
QuadEdgeRef CQuadEdgeMesh::Walk(QuadEdgeRef e, const QuadEdgePoint& p, int limit) const
{
    for (int visits = 0; visits <= limit; ++visits) {
        QuadEdgeRef out = kNoEdge;
        const Step step = LocateAt(e, p, false, out);
        if (step == Step::Found)
            return out;
        if (step == Step::Stuck)
            return kNoEdge;
        e = out;
    }
    return kNoEdge;
}

// Of a sample of edges, the one whose origin is nearest p.
QuadEdgeRef CQuadEdgeMesh::NearestSampledEdge(const QuadEdgePoint& p, int samples)
{
    QuadEdgeRef best = m_start;
    double bestDistance = Distance2(p, *Org(best));
    for (int i = 0; i < samples; ++i) {
        m_sampleState = m_sampleState * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto record = static_cast<QuadEdgeRef>((m_sampleState >> 33) % m_records.size());
        if (m_records[record].q[0].next == kNoEdge)
            continue;  // deleted
        for (QuadEdgeRef e : {record << 2, (record << 2) + 2}) {
            const double d = Distance2(p, *Org(e));
            if (d < bestDistance) {
                best = e;
                bestDistance = d;
            }
        }
    }
    return best;
}

// The walk from the last edge found is short when the points come in rows. When it is not
// (a point far from the last, or the outline in the way), the walk starts again from the
// nearest of a sample of edges, about the cube root of their count, then of samples four
// times larger each, and only when those walks fail too does the scan decide.
QuadEdgeRef CQuadEdgeMesh::Locate(const QuadEdgePoint& p)
{
    if (m_start == kNoEdge)
        return kNoEdge;
    constexpr int kShortWalk = 64;
    QuadEdgeRef found = Walk(m_start, p, std::min(kShortWalk, m_edgeCount));
    int samples = std::max(8, static_cast<int>(std::cbrt(static_cast<double>(m_edgeCount))));
    for (int jump = 0; jump < 4 && found == kNoEdge && samples < m_edgeCount; ++jump, samples *= 4)
        found = Walk(NearestSampledEdge(p, samples), p, m_edgeCount);
    if (found == kNoEdge)
        found = Scan(p);
    if (found != kNoEdge)
        m_start = found;
    return found;
}

// Insertion ----------------------------------------------------------------------------

namespace {

// The point's place along a Hilbert curve through a 2^16 by 2^16 grid.
uint32_t HilbertIndex(uint32_t x, uint32_t y)
{
    uint32_t d = 0;
    for (uint32_t s = 1u << 15; s > 0; s >>= 1) {
        const uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
        d += s * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = 65535 - x;
                y = 65535 - y;
            }
            std::swap(x, y);
        }
    }
    return d;
}

}  // namespace

int CQuadEdgeMesh::InsertSites(const std::vector<QuadEdgePoint>& points, double t)
{
    const std::size_t n = points.size();
    if (n == 0)
        return 0;
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const P& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    const double span = std::max(x1 - x0, y1 - y0);
    const double scale = span > 0.0 && std::isfinite(span) ? 65535.0 / span : 0.0;
    struct Keyed {
        uint32_t key;
        uint32_t at;
    };
    std::vector<Keyed> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        const P& p = points[i];
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y);
        const auto cx = finite ? static_cast<uint32_t>((p.x - x0) * scale) : 0u;
        const auto cy = finite ? static_cast<uint32_t>((p.y - y0) * scale) : 0u;
        order[i] = {HilbertIndex(std::min(cx, 65535u), std::min(cy, 65535u)), static_cast<uint32_t>(i)};
    }
    // Shuffled by a generator of the mesh's own (the same input, the same mesh), then each
    // round, an eighth of what remains, is put before the rest.
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = n; i > 1; --i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[i - 1], order[static_cast<std::size_t>((state >> 33) % i)]);
    }
    constexpr std::size_t kSmallest = 64;
    auto byKey = [](const Keyed& a, const Keyed& b) {
        return a.key < b.key || (a.key == b.key && a.at < b.at);
    };
    for (std::size_t end = n; end > 0;) {
        const std::size_t begin = end > kSmallest ? end / 8 : 0;
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
                  order.begin() + static_cast<std::ptrdiff_t>(end), byKey);
        end = begin;
    }
    // A triangulation of v points has fewer than 3 v edges.
    m_points.reserve(m_points.size() + n);
    m_records.reserve(m_records.size() + 3 * n);
    int placed = 0;
    for (const Keyed& k : order)
        placed += InsertSite(points[k.at], t) != kNoEdge ? 1 : 0;
    return placed;
}

QuadEdgeRef CQuadEdgeMesh::InsertSite(const QuadEdgePoint& p, double t)
{
    if (m_fault != OutlineFault::None || !std::isfinite(p.x) || !std::isfinite(p.y))
        return kNoEdge;
    QuadEdgeRef e = Locate(p);
    if (e == kNoEdge)
        return kNoEdge;
    if (Coincide(p, *Org(e), t))
        return e;
    if (Coincide(p, *Dest(e), t))
        return Sym(e);
    const P* c = LeftCorner(e);
    const P* d = LeftCorner(Sym(e));
    if (c == nullptr && d == nullptr)
        return kNoEdge;
    const bool on = OnEdge(p, e);
    const bool inLeft = c != nullptr && (on || LeftOf(p, e)) && RightOf(p, Onext(e)) && RightOf(p, Dprev(e));
    const bool inRight =
        d != nullptr && (on || RightOf(p, e)) && LeftOf(p, Oprev(e)) && LeftOf(p, Sym(Rprev(e)));
    if (inLeft && Coincide(p, *c, t))
        return Sym(Onext(e));
    if (!inLeft && !inRight)
        return kNoEdge;
    if (inRight && Coincide(p, *d, t))
        return Sym(Rprev(e));

    if (on) {
        const P q = Projection(p, *Org(e), *Dest(e));
        if (Coincide(q, *Org(e), t))
            return e;
        if (Coincide(q, *Dest(e), t))
            return Sym(e);
        if (c != nullptr && d != nullptr) {
            QuadEdgeRef ad = Oprev(e);
            QuadEdgeRef db = Sym(Rprev(e));
            QuadEdgeRef bc = Lnext(e);
            QuadEdgeRef ca = Lprev(e);
            SplitEdge(e, p);
            Connect(e, Lprev(e));
            Connect(Oprev(e), Sym(e));
            RestoreDelaunay(ad);
            RestoreDelaunay(db);
            RestoreDelaunay(bc);
            RestoreDelaunay(ca);
        } else {
            if (c == nullptr)
                e = Sym(e);
            QuadEdgeRef n1 = Lnext(e);
            QuadEdgeRef n2 = Lprev(e);
            SplitEdge(e, p);
            Connect(e, Lprev(e));
            RestoreDelaunay(n1);
            RestoreDelaunay(n2);
        }
        m_start = Sym(e);
        return m_start;
    }

    if (!inLeft || OnEdge(p, Onext(e)) || OnEdge(p, Dprev(e)))
        return kNoEdge;
    QuadEdgePoint* x = NewPoint(p);
    QuadEdgeRef base = MakeEdge(Org(e), x, 0);
    Splice(base, e);
    m_start = Sym(base);
    QuadEdgeRef first = base;
    do {
        base = Connect(e, Sym(base));
        e = Oprev(base);
    } while (Lnext(e) != first);
    for (;;) {
        QuadEdgeRef s = Oprev(e);
        const P* a = Org(e);
        const P* dt = Dest(s);
        const P* b = Dest(e);
        if (!IsConstrained(e) && drapix::InCircleSign(a->x, a->y, dt->x, dt->y, b->x, b->y, x->x, x->y) > 0) {
            Swap(e);
            e = Oprev(e);
        } else if (Onext(e) == first) {
            break;
        } else {
            e = Lprev(Onext(e));
        }
    }
    // The next point most likely lies the way the last two went (along a row): the next
    // walk starts on the new point's edge nearest that way, not wherever the flips left it.
    QuadEdgeRef result = m_start;
    if (m_last >= 0)
        m_start = EdgeToward(result, x->x - m_points[size_t(m_last)].x, x->y - m_points[size_t(m_last)].y);
    m_last = static_cast<int>(PointIndex(x));
    return result;
}

QuadEdgeRef CQuadEdgeMesh::EdgeToward(QuadEdgeRef from, double dx, double dy) const
{
    // The largest cosine, compared as its square with its sign (no root).
    const P* o = Org(from);
    QuadEdgeRef best = from;
    double bestKey = -2.0;
    QuadEdgeRef e = from;
    do {
        const P* b = Dest(e);
        const double ex = b->x - o->x, ey = b->y - o->y;
        const double dot = ex * dx + ey * dy;
        const double key = dot * std::fabs(dot) / (ex * ex + ey * ey);
        if (key > bestKey || e == from) {
            bestKey = key;
            best = e;
        }
        e = Onext(e);
    } while (e != from);
    return best;
}

// Extraction -----------------------------------------------------------------------------

void CQuadEdgeMesh::ExtractTriangles()
{
    m_vertices.clear();
    m_triangles.clear();
    for (std::size_t i = 0; i < m_points.size(); ++i)
        m_points[i].index = -1;
    if (m_fault != OutlineFault::None)
        return;
    // A triangulation of v points has fewer than 2 v triangles.
    m_vertices.reserve(m_points.size());
    m_triangles.reserve(2 * m_points.size());
    ForEachRecord([&](QuadEdgeRef e) {
        for (QuadEdgePoint* p : {Org(e), Dest(e)})
            if (p->index < 0) {
                p->index = static_cast<int>(m_vertices.size());
                m_vertices.push_back(p);
            }
        return true;
    });
    // An edge counts as marked once either end has been processed: a point's marks are
    // kept on it, which spares setting and clearing them on every edge around it.
    std::vector<unsigned char> processed(m_vertices.size(), 0);
    ForEachRecord([&](QuadEdgeRef start) {
        QuadEdgePoint* p = Org(start);
        const P* b = Dest(start);
        if (processed[p->index] || processed[b->index])
            return true;
        bool bDone = false;
        QuadEdgeRef e = start;
        do {
            QuadEdgeRef f = Onext(e);
            const P* c = Dest(f);
            const bool cDone = processed[c->index] != 0;
            // A three-edge face: the side after e ends at c. The outer face of a three-point
            // outline is one as well, turning the other way: it is no triangle of the piece.
            if (!bDone && !cDone && Dest(Lnext(e)) == c && Cross(*p, *b, *c) > 0)
                m_triangles.push_back({p->index, b->index, c->index});
            e = f;
            b = c;
            bDone = cDone;
        } while (e != start);
        processed[p->index] = 1;
        return true;
    });
}
