#include "laymoralgo/core/OutlineSimplify.h"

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
