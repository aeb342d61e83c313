/*
 * Sorts the enlarged boxes by left edge and walks them with a list of open boxes, filing each hit
 * under the lower record. Sweep takes its corners from PieceBox and passes hits to AddPair, which
 * writes straight into the caller's pieces. Both pieces and fixed are held by reference or
 * pointer, so they must outlive the object and cover recordCount entries.
 */
#include "compact/compaction/NeighbourFinder.h"

#include <algorithm>
#include <numeric>

NeighbourFinder::NeighbourFinder(double gap, int32_t recordCount, std::vector<CompactionPiece>& pieces,
                                 const int32_t* fixed)
    : gap(gap), recordCount(recordCount), pieces(pieces), fixed(fixed)
{}

void NeighbourFinder::PieceBox(int32_t record, InterfacePoint corners[4]) const
{
    const CompactionPiece& p = pieces[static_cast<std::size_t>(record)];
    const GeomBoundBox& b = p.bounds;
    corners[0] = {b.xmin - gap, b.ymin - gap};
    corners[1] = {b.xmax + gap, b.ymin - gap};
    corners[2] = {b.xmax + gap, b.ymax + gap};
    corners[3] = {b.xmin - gap, b.ymax + gap};
}

void NeighbourFinder::Sweep()
{
    const std::size_t n = static_cast<std::size_t>(recordCount);
    std::vector<InterfacePoint> low(n), high(n);
    for (std::size_t k = 0; k < n; ++k) {
        InterfacePoint c[4];
        PieceBox(static_cast<int32_t>(k), c);
        low[k] = c[0];
        high[k] = c[2];
    }
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort leaves boxes with the same left edge in record order.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return low[static_cast<std::size_t>(a)].x < low[static_cast<std::size_t>(b)].x;
    });
    // The boxes whose x range reaches the sweep position, in any order.
    std::vector<int32_t> open;
    for (const int32_t k : order) {
        const InterfacePoint& lk = low[static_cast<std::size_t>(k)];
        const InterfacePoint& hk = high[static_cast<std::size_t>(k)];
        std::size_t kept = 0;
        for (const int32_t o : open) {
            // The strict comparison keeps boxes that only touch: with a gap of 2, boxes ending at
            // 10 and starting at 14 both reach 12 and still pair.
            if (high[static_cast<std::size_t>(o)].x < lk.x)
                continue;  // closed before this box starts, and before every later one
            // The list is compacted while it is read; kept never runs ahead of the reading
            // position, so no unread entry is overwritten.
            open[kept++] = o;
            if (low[static_cast<std::size_t>(o)].y <= hk.y && lk.y <= high[static_cast<std::size_t>(o)].y)
                AddPair(o, k);
        }
        open.resize(kept);
        open.push_back(k);
    }
}

void NeighbourFinder::AddPair(int32_t a, int32_t b)
{
    if (a == b || (fixed[a] != 0 && fixed[b] != 0))
        return;
    if (a > b)
        std::swap(a, b);
    std::vector<NeighbourLink>& list = pieces[static_cast<std::size_t>(a)].neighbours;
    // The search relies on the list being ascending by index, and inserting at the found place
    // keeps it so.
    const auto at = std::lower_bound(list.begin(), list.end(), b,
                                     [](const NeighbourLink& l, int32_t index) { return l.index < index; });
    if (at != list.end() && at->index == b)
        return;
    NeighbourLink link;
    link.index = b;
    list.insert(at, std::move(link));
    newPairs = 1;
}
