#include "laymoralgo/core/OutlineSimplify.h"

#include <algorithm>
#include <cmath>
#include <deque>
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
