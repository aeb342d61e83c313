// Contours joined as the largest loops: lines are first grown through end points with a
// single continuation, then from every free line the closed chains that return to it are
// searched and the one enclosing the largest area is kept. The outline of a piece is the
// largest loop through its lines, whatever internal lines cross it.
#include <algorithm>
#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"

using namespace joining;

namespace {

// The closed grown polyline as a contour of its segments' start points.
void MakePolylineContour(ImportContext& ctx, ImportPrimitive& poly, int count)
{
    count = std::min(count, MaxContourPoints - 1);
    ImportContour* c = NewImportContour(ctx);
    if (!c)
        return;
    poly.used = 1;
    poly.contourIndex = 1;
    poly.owner = c;
    c->taken.push_back(&poly);
    const int n = std::min<int>(count, static_cast<int>(poly.segments.size()));
    c->points.resize(std::max(n, 1));
    c->points[0] = {poly.x1, poly.y1, 0, poly.startFlags, 1};
    for (int k = 1; k < n; ++k) {
        ImportPrimitive& seg = *poly.segments[k];
        c->points[k] = {seg.x1, seg.y1, 0, poly.startFlags, 0};
        seg.used = 1;
        seg.contourIndex = k + 1;
    }
    FinishJoinedContour(ctx, *c, poly);
    if (c->area < 0.00001) {
        // A line drawn there and back encloses nothing: the polyline stays free.
        RemoveLastContour(ctx);
        poly.used = poly.contourIndex = 0;
        poly.owner = nullptr;
        for (const auto& seg : poly.segments)
            seg->used = seg->contourIndex = 0;
        return;
    }
    ++ctx.contourCount;
}

// The single continuation of the seed at one of its ends (null at a dead end or where more
// than one element goes on).
ImportPrimitive* UniqueContinuation(EndpointGrid& grid, const ImportPrimitive& seed, bool atStart, int count,
                                    bool& candidateAtStart)
{
    const double x = atStart ? seed.x1 : seed.x2, y = atStart ? seed.y1 : seed.y2;
    GridEntry e;
    bool matchAtStart = false;
    ImportPrimitive* candidate = nullptr;
    while (ImportPrimitive* m = grid.FindAt(e, matchAtStart, x, y)) {
        if (m == &seed || m == candidate || count + PointCount(*m) >= MaxContourPoints)
            continue;
        if (candidate)
            return nullptr;
        candidate = m;
        candidateAtStart = matchAtStart;
    }
    return candidate;
}

void GrowUniqueChain(ImportContext& ctx, EndpointGrid& grid, ImportPrimitive& seed)
{
    int count = 1;
    const double d = grid.matchDistance;
    for (const bool atStart : {true, false}) {
        for (;;) {
            if (ManhattanDistance(seed.x1, seed.y1, seed.x2, seed.y2) < d) {
                MakePolylineContour(ctx, seed, count);
                return;
            }
            bool candidateAtStart = false;
            ImportPrimitive* c = UniqueContinuation(grid, seed, atStart, count, candidateAtStart);
            if (!c) {
                if (atStart)
                    break;
                return;
            }
            grid.Remove(&seed);
            grid.Remove(c);
            const int added = PointCount(*c);
            if (!MergeIntoSeed(ctx, seed, *c, atStart, candidateAtStart))
                return;
            count += added;
            c->contourIndex = 1;
            grid.Insert(&seed, grid.matchDistance);
        }
    }
}

void FindLargestLoop(ImportContext& ctx, EndpointGrid& grid, ImportPrimitive& seed, SearchChain& chain,
                     SearchChain& best)
{
    const double T = ctx.tolerance;
    double bestSum = 0;
    int bestCount = 0;
    int count = PointCount(seed);
    SearchLoops(ctx, grid, seed, chain, [&](int depth, double x, double y) {
        ChainLink& last = chain[depth - 1];
        if (ManhattanDistance(x, y, seed.x1, seed.y1) < T) {
            int points = count;
            for (int k = 0; k < depth; ++k)
                points += PointCount(*chain[k].prim);
            if (points > 2) {
                const double sum = std::fabs(ChainSignedArea(chain, depth, seed));
                if (sum > bestSum) {
                    bestSum = sum;
                    bestCount = depth;
                    best.assign(chain.begin(), chain.begin() + depth);
                }
            }
            last.prim->used = 0;
        }
        return false;
    });
    if (bestSum > ctx.minElemArea && bestCount > 0) {
        for (int k = 0; k < bestCount; ++k)
            best[k].prim->used = 1;
        if (MakeLoopContour(ctx, best, bestCount, seed, true))
            ++ctx.contourCount;
        else
            for (int k = 0; k < bestCount; ++k)
                best[k].prim->used = 0;
    }
}

}  // namespace

void JoinMaxAreaContours(ImportContext& ctx, const CDoubleRect& extent)
{
    const double T = ctx.tolerance;
    auto& list = ctx.store->primitives;
    EndpointGrid grid;
    grid.Build(ctx, 0, list.size(), T, extent, GridCellCount(extent.Width(), T),
               GridCellCount(extent.Height(), T), EndpointGrid::KeepDuplicates);
    CheckImportProgress(ctx);
    if (IsImportCancelled(ctx))
        return;
    for (const auto& up : list) {
        ImportPrimitive& p = *up;
        if (p.kind == PrimLine && !p.used && ManhattanDistance(p.x1, p.y1, p.x2, p.y2) >= T)
            GrowUniqueChain(ctx, grid, p);
        if (ctx.status & ImportFailed)
            return;
    }
    SearchChain chain, best;
    for (const auto& up : list) {
        ImportPrimitive& p = *up;
        if ((p.kind == PrimLine || p.kind == PrimJoined) && !p.used &&
            ManhattanDistance(p.x1, p.y1, p.x2, p.y2) >= T) {
            FindLargestLoop(ctx, grid, p, chain, best);
            CheckImportProgress(ctx);
            if (IsImportCancelled(ctx) || (ctx.status & ImportFailed))
                break;
        }
    }
}
