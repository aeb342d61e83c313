#include "laymoralgo/geometry/NExact.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomcore/shared/ExactSign.h"

namespace {

// The shape's edges with the side its interior lies on.
struct Edge {
    NPos p, q;
    bool interiorLeft;
    double minx, maxx, miny, maxy;
};

bool BoxesMeet(const Edge& e, const NBox& b)
{
    return e.maxx >= b.minx && e.minx <= b.maxx && e.maxy >= b.miny && e.miny <= b.maxy;
}

bool EdgeBoxesMeet(const Edge& e, const Edge& f)
{
    return e.maxx >= f.minx && e.minx <= f.maxx && e.maxy >= f.miny && e.miny <= f.maxy;
}

// The edges of s whose boxes meet box c (closed).
void EdgesNear(const NShape& s, const NBox& c, std::vector<Edge>& out)
{
    out.clear();
    const auto ring = [&](const NPolygon& r, bool outer) {
        const int n = r.Count();
        if (n < 3)
            return;
        // Outer rings hold the interior on their left when they run counter-clockwise,
        // holes on their right.
        const bool left = (r.SignedArea() > 0) == outer;
        for (int i = 0; i < n; ++i) {
            const NPos& p = r[i];
            const NPos& q = r[(i + 1) % n];
            if (p.IsSame(q))
                continue;
            Edge e{
                p, q, left, std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y)};
            if (BoxesMeet(e, c))
                out.push_back(e);
        }
    };
    ring(s.Outer(), true);
    for (int h = 0; h < s.HoleCount(); ++h)
        ring(s.Hole(h), false);
}

bool OnSegment(const NPos& a, const NPos& b, const NPos& p)
{
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y) && OrientSign(a, b, p) == 0;
}

bool ProperlyCrossExactly(const Edge& e, const Edge& f)
{
    const int d1 = OrientSign(e.p, e.q, f.p), d2 = OrientSign(e.p, e.q, f.q);
    if (d1 * d2 >= 0)
        return false;
    const int d3 = OrientSign(f.p, f.q, e.p), d4 = OrientSign(f.p, f.q, e.q);
    return d3 * d4 < 0;
}

// Whether some stretch of edge e lies in t's interior, or along one of t's edges with both
// interiors on the same side. e is cut at t's vertices on it: no crossing being proper
// (asked before), each stretch between the cuts lies wholly inside t, outside it, or along
// one of its edges, and its middle tells which.
bool EdgeEntersInterior(const Edge& e, const NShape& t, const std::vector<Edge>& edgesT)
{
    thread_local std::vector<NPos> cuts;
    cuts.clear();
    cuts.push_back(e.p);
    cuts.push_back(e.q);
    for (const Edge& f : edgesT)
        if (EdgeBoxesMeet(e, f) && !f.p.IsSame(e.p) && !f.p.IsSame(e.q) && OnSegment(e.p, e.q, f.p))
            cuts.push_back(f.p);
    const bool alongX = std::fabs(e.q.x - e.p.x) >= std::fabs(e.q.y - e.p.y);
    const bool ascending = alongX ? e.q.x > e.p.x : e.q.y > e.p.y;
    std::sort(cuts.begin(), cuts.end(), [&](const NPos& u, const NPos& v) {
        const double a = alongX ? u.x : u.y, b = alongX ? v.x : v.y;
        return ascending ? a < b : a > b;
    });
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const NPos& s = cuts[k];
        const NPos& u = cuts[k + 1];
        if (s.IsSame(u))
            continue;
        const NPos m((s.x + u.x) / 2, (s.y + u.y) / 2);
        const NWhere w = LocateExactly(t, m);
        if (w == NWhere::Inside)
            return true;
        if (w != NWhere::Boundary)
            continue;
        for (const Edge& f : edgesT) {
            if (!OnSegment(f.p, f.q, m) || OrientSign(e.p, e.q, f.p) != 0 || OrientSign(e.p, e.q, f.q) != 0)
                continue;
            const bool sameWay = (e.q.x - e.p.x) * (f.q.x - f.p.x) + (e.q.y - e.p.y) * (f.q.y - f.p.y) > 0;
            if (sameWay == (e.interiorLeft == f.interiorLeft))
                return true;
        }
    }
    return false;
}

bool AnyVertexInside(const std::vector<Edge>& edges, const NShape& t, const NBox& c)
{
    for (const Edge& e : edges)
        if (e.p.x >= c.minx && e.p.x <= c.maxx && e.p.y >= c.miny && e.p.y <= c.maxy &&
            LocateExactly(t, e.p) == NWhere::Inside)
            return true;
    return false;
}

}  // namespace

int OrientSign(const NPos& a, const NPos& b, const NPos& c)
{
    return exact::OrientSign(a.x, a.y, b.x, b.y, c.x, c.y);
}

NWhere LocateExactly(const NShape& s, const NPos& p)
{
    // Where p lies in one ring taken as a filled polygon.
    const auto ring = [&p](const NPolygon& r) {
        bool in = false;
        const int n = r.Count();
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const NPos& a = r[j];
            const NPos& b = r[i];
            if (a.x < p.x && b.x < p.x)
                continue;
            if ((a.y > p.y) == (b.y > p.y)) {
                // The ray misses the edge; p lies on it only at an end or along its height.
                if (a.IsSame(p) || b.IsSame(p) ||
                    (a.y == p.y && b.y == p.y && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x)))
                    return NWhere::Boundary;
                continue;
            }
            const int o = OrientSign(a, b, p);
            if (o == 0)
                return NWhere::Boundary;
            // The ray to +x crosses an upward edge with p on its left, a downward one with
            // p on its right.
            if ((b.y > a.y) == (o > 0))
                in = !in;
        }
        return in ? NWhere::Inside : NWhere::Outside;
    };
    if (s.Outer().Count() < 3)
        return NWhere::Outside;
    const NWhere outer = ring(s.Outer());
    if (outer != NWhere::Inside)
        return outer;
    for (int h = 0; h < s.HoleCount(); ++h) {
        if (s.Hole(h).Count() < 3)
            continue;
        const NWhere w = ring(s.Hole(h));
        if (w == NWhere::Inside)
            return NWhere::Outside;
        if (w == NWhere::Boundary)
            return w;
    }
    return NWhere::Inside;
}

bool InteriorsMeetExactly(const NShape& a, const NShape& b)
{
    const NBox ba = a.BoundingBox(), bb = b.BoundingBox();
    const NBox c(std::max(ba.minx, bb.minx), std::max(ba.miny, bb.miny), std::min(ba.maxx, bb.maxx),
                 std::min(ba.maxy, bb.maxy));
    if (c.minx >= c.maxx || c.miny >= c.maxy)
        return false;
    thread_local std::vector<Edge> ea, eb;
    EdgesNear(a, c, ea);
    EdgesNear(b, c, eb);
    for (const Edge& e : ea)
        for (const Edge& f : eb)
            if (EdgeBoxesMeet(e, f) && ProperlyCrossExactly(e, f))
                return true;
    if (AnyVertexInside(ea, b, c) || AnyVertexInside(eb, a, c))
        return true;
    for (const Edge& e : ea)
        if (EdgeEntersInterior(e, b, eb))
            return true;
    for (const Edge& f : eb)
        if (EdgeEntersInterior(f, a, ea))
            return true;
    // Neither boundary enters the other's interior: one holds the other only when it holds
    // all of it, and then the other's vertices would be inside or its edges along.
    return false;
}
