/*
 * Walks from the seed's end from element to element, marking each one used, and steps back at dead
 * ends until the callback accepts a chain or the choices run out. chain[depth] is the slot being
 * searched, and its grid entry lets the search resume behind a rejected candidate.
 */
#pragma once
// The depth-first loop search of the joining stages (declared in Joining.h).

#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"

namespace joining {

template <class Accepted>
void SearchLoops(ImportContext& ctx, EndpointGrid& grid, ImportPrimitive& seed, SearchChain& chain,
                 Accepted&& accepted)
{
    const double T = ctx.tolerance;
    const bool detect = ctx.runFlags & 4u;
    // Marked first, so that the search for free elements does not step onto the seed itself.
    seed.used = 1;
    double cx = seed.x2, cy = seed.y2;
    int depth = 0;
    int count = PointCount(seed);
    chain.assign(1, ChainLink{});
    auto unwind = [&] {
        for (int k = 0; k < depth; ++k)
            chain[k].prim->used = 0;
        seed.used = 0;
    };
    for (;;) {
        ImportPrimitive* m = nullptr;
        double fx = 0, fy = 0;
        // A chain never passes a point twice.
        bool revisit = false;
        for (int k = 0; k < depth && !revisit; ++k)
            revisit = ManhattanDistance(cx, cy, chain[k].x, chain[k].y) < T;
        if (depth < MaxChainDepth - 1 && !revisit) {
            ChainLink& link = chain[depth];
            while ((m = grid.FindAt(link.entry, link.atStart, cx, cy))) {
                // In a unit-detection run the loop's points are limited too, not just its links; a
                // candidate that would exceed the limit is passed over.
                if (detect && count + PointCount(*m) > MaxChainDepth - 1)
                    continue;
                link.prim = m;
                link.x = cx;
                link.y = cy;
                fx = link.atStart ? m->x2 : m->x1;
                fy = link.atStart ? m->y2 : m->y1;
                if (IsTinyLoop(ctx, chain, depth + 1, fx, fy, seed))
                    continue;
                break;
            }
        }
        if (m) {
            m->used = 1;
            count += PointCount(*m);
            ++depth;
            if (depth > MaxChainDepth - 2) {
                // Deeper than a contour can hold: nothing of this chain stays taken.
                unwind();
                return;
            }
            cx = fx;
            cy = fy;
            if (accepted(depth, fx, fy))
                return;
            chain.resize(depth + 1);
            chain[depth] = ChainLink{};
            continue;
        }
        CheckImportProgress(ctx);
        if (IsImportCancelled(ctx) || depth == 0) {
            unwind();
            return;
        }
        // Frees the last link and returns to its attach point. Its slot keeps the grid entry, so
        // the next lookup goes on to another candidate there.
        --depth;
        ChainLink& back = chain[depth];
        back.prim->used = 0;
        cx = back.x;
        cy = back.y;
        count -= PointCount(*back.prim);
        chain.resize(depth + 1);
    }
}

}  // namespace joining
