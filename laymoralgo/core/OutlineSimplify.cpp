#include "laymoralgo/core/OutlineSimplify.h"

#include "laymoralgo/geometry/NExact.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Indices of the points the greedy thinning keeps.
std::vector<int> KeptIndices(const NPolygon& ring, double tol)
{
    const int n = ring.Count();
    std::vector<int> kept;
    if (n < 2) {
        for (int i = 0; i < n; ++i)
            kept.push_back(i);
        return kept;
    }
    const NBox box = ring.BoundingBox();
    const double longest = MinD(box.Width(), box.Height()) / 2;
    kept.push_back(0);
    int start = 1;
    while (start < n) {
        int r = start;
        while (r < n) {
            const NSegment chord(ring[kept.back()], ring[r]);
            bool accepted = true;
            if (r > start)
                accepted = !(chord.Length() > longest) && Ccw(ring[r - 2], ring[r - 1], ring[r]) != -1;
            for (int j = start; accepted && j < r; ++j)
                accepted = chord.Dist2To(ring[j]) <= tol * tol;
            if (!accepted)
                break;
            ++r;
        }
        start = r;
        kept.push_back(r - 1);
    }
    return kept;
}

void KeepOnly(NPolygon& ring, const std::vector<int>& kept)
{
    std::vector<NPos> pts;
    pts.reserve(kept.size());
    for (int i : kept)
        pts.push_back(ring[i]);
    ring.Assign(pts.data(), static_cast<int>(pts.size()));
}

}  // namespace

void ThinRing(NPolygon& ring, double tol) { KeepOnly(ring, KeptIndices(ring, tol)); }

void SimplifyRing(NPolygon& ring, double tol)
{
    if (ring.Count() == 0)
        return;
    // Thinned with its first point at the origin; the kept points are taken from the
    // ring itself, so that moving there and back cannot shift them by a rounding.
    NPolygon moved = ring;
    moved.Translate(-ring[0].x, -ring[0].y);
    KeepOnly(ring, KeptIndices(moved, tol));
}

int RingPointCount(const NShape& outline)
{
    int n = 0;
    for (int h = 0; h < outline.HoleCount(); ++h)
        n += outline.Hole(h).Count();
    return n;
}

void SimplifyOutline(NShape& outline, double tol)
{
    NShape thin = outline;
    SimplifyRing(thin.Outer(), tol);
    for (int h = 0; h < thin.HoleCount(); ++h)
        SimplifyRing(thin.Hole(h), tol);
    if (thin.Outer().Count() < outline.Outer().Count())
        outline.Outer() = thin.Outer();
    if (RingPointCount(thin) < RingPointCount(outline) - 5)
        for (int h = 0; h < outline.HoleCount(); ++h)
            outline.Hole(h) = thin.Hole(h);
}

void RemoveSpikes(std::vector<NPos>& ring, double tol)
{
    // b is a tip when its two edges leave it in one direction: the far end of the
    // shorter edge lies within tol of the longer edge's line.
    const auto tip = [tol](const NPos& a, const NPos& b, const NPos& c) {
        const double ux = a.x - b.x, uy = a.y - b.y, vx = c.x - b.x, vy = c.y - b.y;
        if (ux * vx + uy * vy <= 0)
            return false;
        return std::fabs(ux * vy - uy * vx) <= tol * std::max(std::hypot(ux, uy), std::hypot(vx, vy));
    };
    const auto same = [](const NPos& a, const NPos& b) { return a.x == b.x && a.y == b.y; };
    std::deque<NPos> out;
    for (const NPos& p : ring) {
        while (out.size() >= 2 && tip(out[out.size() - 2], out.back(), p))
            out.pop_back();
        if (out.empty() || !same(out.back(), p))
            out.push_back(p);
    }
    // Where the ring closes: the last point against the first and the first against the second.
    for (bool changed = true; changed && out.size() >= 3;) {
        const size_t n = out.size();
        changed = true;
        if (same(out[n - 1], out[0]) || tip(out[n - 2], out[n - 1], out[0]))
            out.pop_back();
        else if (tip(out[n - 1], out[0], out[1]))
            out.pop_front();
        else
            changed = false;
    }
    ring.assign(out.begin(), out.end());
}

namespace {

// Twice the signed area of p0 p1 p2: above 0 where p2 lies left of p0 -> p1.
double TurnArea(const NPos& p0, const NPos& p1, const NPos& p2)
{
    return (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
}

double RingSignedArea(const std::vector<NPos>& r)
{
    double a = 0;
    for (size_t i = 0; i < r.size(); ++i)
        a += r[i].x * r[(i + 1) % r.size()].y - r[(i + 1) % r.size()].x * r[i].y;
    return a / 2;
}

}  // namespace

namespace {

// The host's ring without repeated points, in the turning sense of ring.
std::vector<NPos> HostRing(const NPolygon& ring, const std::vector<NPos>& original)
{
    std::vector<NPos> host;
    for (const NPos& p : original)
        if (host.empty() || p.x != host.back().x || p.y != host.back().y)
            host.push_back(p);
    while (host.size() > 1 && host.front().x == host.back().x && host.front().y == host.back().y)
        host.pop_back();
    if (host.size() >= 3 && (RingSignedArea(host) < 0) != ring.IsClockwise())
        std::reverse(host.begin(), host.end());
    return host;
}

// Where each of ring's points sits in host, in order (rising, within one turn); empty when
// some point is not one of the host's.
std::vector<int> KeptAt(const NPolygon& ring, const std::vector<NPos>& host)
{
    const int m = ring.Count(), n = static_cast<int>(host.size());
    std::vector<int> at;
    int k = 0;
    while (k < n && !(host[k].x == ring[0].x && host[k].y == ring[0].y))
        ++k;
    if (k == n)
        return {};
    at.push_back(k);
    for (int i = 1; i < m; ++i) {
        int step = 1;
        while (step < n) {
            const NPos& p = host[(at.back() + step) % n];
            if (p.x == ring[i].x && p.y == ring[i].y)
                break;
            ++step;
        }
        if (step == n || at.back() + step >= at.front() + n)
            return {};
        at.push_back(at.back() + step);
    }
    return at;
}

// Material lies right of every edge in both turning senses (outer rings clockwise, holes
// counter-clockwise): how far p lies left of the line from a to b, outside the material.
double OutsideBy(const NPos& a, const NPos& b, const NPos& p)
{
    const double len = Distance(a, b);
    return len > 0 ? TurnArea(a, b, p) / len : 0.0;
}

// Each side of ring moved away from the material by its own distance; the corners where
// the moved sides meet (cut square where they would meet far out, kept where a narrow
// notch would make them cross).
void MoveSides(NPolygon& ring, const std::vector<double>& by)
{
    const int n = ring.Count();
    std::vector<NPos> out;
    out.reserve(static_cast<size_t>(n) + 8);
    for (int i = 0; i < n; ++i) {
        const NPos& u = ring[(i + n - 1) % n];
        const NPos& v = ring[i];
        const NPos& w = ring[(i + 1) % n];
        const double h1 = by[static_cast<size_t>((i + n - 1) % n)], h2 = by[static_cast<size_t>(i)];
        const double l1 = Distance(u, v), l2 = Distance(v, w);
        if (!(l1 > 0) || !(l2 > 0) || (h1 == 0 && h2 == 0)) {
            out.push_back(v);
            continue;
        }
        const double d1x = (v.x - u.x) / l1, d1y = (v.y - u.y) / l1;
        const double d2x = (w.x - v.x) / l2, d2y = (w.y - v.y) / l2;
        // Left normals: away from the material.
        const double n1x = -d1y, n1y = d1x, n2x = -d2y, n2y = d2x;
        const double c = 1 + n1x * n2x + n1y * n2y;
        const double turn = d1x * d2y - d1y * d2x;
        const double most = std::max(h1, h2);
        const double b = std::fabs(turn) > 0 ? (h2 - h1 * (c - 1)) / -turn : 0.0;
        if (c > 0.125 && std::fabs(turn) > 0 && std::fabs(b) <= 16 * most) {
            // The two moved sides meet near the corner.
            out.emplace_back(v.x + h1 * n1x + b * d1x, v.y + h1 * n1y + b * d1y);
        } else if (c > 0.125) {
            // Nearly one line, moved by two distances: a step from the one moved side to
            // the other, the smaller distance into the side moved less, so that the step
            // stands clear of that side too.
            // Each end stays on its own moved side.
            const double along = h1 < h2 ? -std::min(h1, h2) : std::min(h1, h2);
            out.emplace_back(v.x + h1 * n1x + along * d1x, v.y + h1 * n1y + along * d1y);
            out.emplace_back(v.x + h2 * n2x + along * d2x, v.y + h2 * n2y + along * d2y);
        } else if (turn > 0) {
            // A narrow notch: its tip stays, so that the moved sides cannot cross.
            out.push_back(v);
        } else {
            // A sharp corner is cut square past its tip instead of mitred far out.
            out.emplace_back(v.x + h1 * n1x + most * d1x, v.y + h1 * n1y + most * d1y);
            out.emplace_back(v.x + h2 * n2x - most * d2x, v.y + h2 * n2y - most * d2y);
        }
    }
    ring.Assign(out.data(), static_cast<int>(out.size()));
}

// The first host point that the material ring leaves out (for a hole: that lies in the
// hole), or -1.
int FirstLeftOut(const NPolygon& ring, const std::vector<NPos>& host, bool hole)
{
    NPolygon outer = ring;
    outer.SetClockwise(true);
    const NShape shape(outer);
    const size_t n = host.size();
    for (size_t j = 0; j < n; ++j) {
        // The tip of a spike of no width holds no material.
        const NPos &a = host[(j + n - 1) % n], &p = host[j], &b = host[(j + 1) % n];
        if (OrientSign(a, p, b) == 0 && (a.x - p.x) * (b.x - p.x) + (a.y - p.y) * (b.y - p.y) > 0)
            continue;
        if (LocateExactly(shape, p) == (hole ? NWhere::Inside : NWhere::Outside))
            return static_cast<int>(j);
    }
    return -1;
}

}  // namespace

void HoldRing(NPolygon& ring, const std::vector<NPos>& original, double hair, bool hole)
{
    const std::vector<NPos> host = HostRing(ring, original);
    const int n = static_cast<int>(host.size());
    if (ring.Count() < 3 || n < 3)
        return;
    std::vector<int> at = KeptAt(ring, host);
    // Every side is moved out past the farthest host point it skipped, and a hair more;
    // past it by some roundings too, or the corners' roundings could leave it out. Where
    // a corner still leaves a host point out, that point is kept as well, a few times at
    // most; then the ring as given is taken, grown by the hair.
    const NBox box = ring.BoundingBox();
    const double margin =
        64 * std::numeric_limits<double>::epsilon() *
        (1 + std::max({std::fabs(box.minx), std::fabs(box.maxx), std::fabs(box.miny), std::fabs(box.maxy)}));
    for (int attempt = 0; !at.empty() && attempt < 16; ++attempt) {
        const int m = static_cast<int>(at.size());
        std::vector<NPos> kept;
        std::vector<double> by(static_cast<size_t>(m), hair);
        for (int i = 0; i < m; ++i) {
            const int a = at[i], b = i + 1 < m ? at[i + 1] : at[0] + n;
            kept.push_back(host[a % n]);
            for (int j = a + 1; j < b; ++j)
                if (const double out = OutsideBy(host[a % n], host[b % n], host[j % n]); out > 0)
                    by[static_cast<size_t>(i)] = std::max(by[static_cast<size_t>(i)], hair + out + margin);
        }
        NPolygon moved(kept.data(), m);
        MoveSides(moved, by);
        const int out = FirstLeftOut(moved, host, hole);
        if (out < 0) {
            ring = moved;
            return;
        }
        // Kept from now on, in its place in the host's order.
        const int k = out < at[0] ? out + n : out;
        if (std::find(at.begin(), at.end(), k) != at.end())
            break;
        at.insert(std::upper_bound(at.begin(), at.end(), k), k);
    }
    ring.Assign(host.data(), n);
    GrowRing(ring, hair);
}

void GrowRing(NPolygon& ring, double hair)
{
    if (ring.Count() >= 3 && hair > 0)
        MoveSides(ring, std::vector<double>(static_cast<size_t>(ring.Count()), hair));
}
