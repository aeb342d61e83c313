// MicroJet plot streams: straight lines sorted by x, each drawn from left to right. The
// stream is cut into bands whose x ranges overlap, and each band is joined on its own:
// growth through end points with a single continuation, the first closed loop from every
// free line, and greedy chaining of the rest into open polylines.
#include <algorithm>
#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"

using namespace joining;

namespace {

// Twice the signed area of a primitive closed by its chord (a single line encloses nothing).
double ClosedSum(const ImportPrimitive& p)
{
    if (p.kind != PrimJoined)
        return 0;
    // The first term is the chord from the end back to the start. For (0,0), (1,0), (1,1) the
    // segments add 0 and the chord adds 1, twice the area of 0.5; counter-clockwise is positive.
    double sum = (p.x2 - p.x1) * (p.y2 + p.y1);
    for (const auto& s : p.segments)
        sum += (s->x1 - s->x2) * (s->y1 + s->y2);
    return sum;
}

// Closes the polyline with the other primitive into a contour: 1 when one was made.
int CloseChainPair(ImportContext& ctx, EndpointGrid& grid, ImportPrimitive* poly, ImportPrimitive* other,
                   bool sameDirection)
{
    if (poly->kind != PrimJoined && other->kind != PrimJoined)
        return 0;
    // When both run from the same start to the same end, one of them is walked backwards in the
    // loop, so its sum is subtracted. Otherwise they follow each other and the sums add up. The
    // limit is doubled because the sums are twice the area.
    const double pair =
        sameDirection ? ClosedSum(*poly) - ClosedSum(*other) : ClosedSum(*poly) + ClosedSum(*other);
    if (std::fabs(pair) < 2 * ctx.minElemArea)
        return 0;
    if (poly->kind != PrimJoined)
        std::swap(poly, other);
    // The contour is obtained before anything is marked or removed from the grid, so a failure
    // here leaves both primitives free and unchanged.
    ImportContour* c = NewImportContour(ctx);
    if (!c)
        return 0;
    poly->used = other->used = 1;
    grid.Remove(poly);
    grid.Remove(other);
    // After the reversal poly ends where other starts, which is the order in which the points are
    // collected below.
    if (sameDirection)
        ReverseSegments(*poly);
    const int count =
        std::min<int>(static_cast<int>(poly->segments.size()) +
                          (other->kind == PrimJoined ? static_cast<int>(other->segments.size()) : 1),
                      MaxContourPoints);
    c->points.reserve(count);
    // Segments give just their start points, since each end is the start of the next segment and
    // the last one closes on the first point. Points beyond count are dropped, and the first point
    // alone carries the mark 1.
    auto add = [&](double x, double y) {
        if (static_cast<int>(c->points.size()) < count)
            c->points.push_back({x, y, 0, poly->startFlags, c->points.empty() ? 1 : 0});
    };
    for (const auto& s : poly->segments)
        add(s->x1, s->y1);
    if (other->kind == PrimJoined)
        for (const auto& s : other->segments)
            add(s->x1, s->y1);
    else
        add(other->x1, other->y1);
    poly->owner = other->owner = c;
    c->taken = {poly, other};
    FinishJoinedContour(ctx, *c, *poly);
    ++ctx.contourCount;
    return 1;
}

// Grows the seed through ends with a single continuation; a continuation that also meets
// the seed's other end closes the chain into a contour.
void GrowBandChain(ImportContext& ctx, EndpointGrid& grid, ImportPrimitive& seed)
{
    int count = 1;
    const double d = grid.matchDistance;
    // Growth runs from the start until it stops, then from the end. For a unit square seeded with
    // its bottom line, the left and the top line are merged at the start; the right line then
    // meets both open ends and closes the contour without being merged.
    for (const bool atStart : {true, false}) {
        for (;;) {
            const double x = atStart ? seed.x1 : seed.x2, y = atStart ? seed.y1 : seed.y2;
            const double ox = atStart ? seed.x2 : seed.x1, oy = atStart ? seed.y2 : seed.y1;
            GridEntry e;
            bool matchAtStart = false, ambiguous = false, candidateAtStart = false;
            ImportPrimitive* candidate = nullptr;
            while (ImportPrimitive* m = grid.FindAt(e, matchAtStart, x, y)) {
                if (m == &seed || m == candidate || count + PointCount(*m) > MaxContourPoints - 1)
                    continue;
                const double fx = matchAtStart ? m->x2 : m->x1, fy = matchAtStart ? m->y2 : m->y1;
                if (count > 1 && ManhattanDistance(fx, fy, ox, oy) < d) {
                    if (CloseChainPair(ctx, grid, &seed, m, atStart ? matchAtStart : !matchAtStart))
                        return;
                    // A closing candidate that CloseChainPair refused, for example because the
                    // area is too small, still blocks this end: merging it would fold the chain
                    // onto itself.
                    ambiguous = true;
                } else if (!candidate) {
                    candidate = m;
                    candidateAtStart = matchAtStart;
                } else {
                    ambiguous = true;
                }
            }
            if (ambiguous || !candidate)
                break;
            // Both leave the grid before the merge moves the seed's end, and the seed returns
            // under its new ends. A merged candidate stays out, while after a failed merge both
            // are put back and the growth of this seed ends.
            grid.Remove(&seed);
            grid.Remove(candidate);
            const int added = PointCount(*candidate);
            const bool merged = MergeIntoSeed(ctx, seed, *candidate, atStart, candidateAtStart);
            grid.Insert(&seed, d);
            if (!merged) {
                grid.Insert(candidate, d);
                return;
            }
            count += added;
        }
    }
}

// The first closed loop from the seed of at least the minimum area becomes a contour.
void FindFirstLoop(ImportContext& ctx, EndpointGrid& grid, ImportPrimitive& seed, SearchChain& chain)
{
    const double T = ctx.tolerance;
    // The callback returns true only for a contour that is kept. Open chains, loops of two points
    // or fewer and loops without area give false, so the search can go on to other chains.
    SearchLoops(ctx, grid, seed, chain, [&](int depth, double x, double y) {
        if (depth <= 0 || ManhattanDistance(x, y, seed.x1, seed.y1) >= T)
            return false;
        int points = PointCount(seed);
        for (int k = 0; k < depth; ++k)
            points += PointCount(*chain[k].prim);
        if (std::min(points, MaxContourPoints) <= 2)
            return false;
        ImportContour* c = MakeLoopContour(ctx, chain, depth, seed, false);
        if (!c)
            return false;
        if (c->area >= 0.00001) {
            ++ctx.contourCount;
            return true;
        }
        // A path drawn there and back encloses nothing. Its contour is the newest one, so
        // RemoveLastContour takes out the right one, and the owners are cleared so that they do
        // not point to it.
        RemoveLastContour(ctx);
        seed.owner = nullptr;
        for (int k = 0; k < depth; ++k)
            chain[k].prim->owner = nullptr;
        return false;
    });
}

// Greedy chaining of what is left into an open polyline.
void ChainOpenPolyline(ImportContext& ctx, EndpointGrid& grid, ImportPrimitive& seed)
{
    int count = PointCount(seed);
    if (count > MaxContourPoints - 1)
        return;
    // The seed counts as used while it grows, as the loop has no test of its own against matching
    // the seed. The mark is taken back at the end because an open polyline belongs to no contour.
    seed.used = 1;
    for (const bool atStart : {false, true}) {
        while (count < MaxContourPoints) {
            bool matchAtStart = false;
            ImportPrimitive* m = grid.FindSingleAt(atStart ? seed.x1 : seed.x2, atStart ? seed.y1 : seed.y2,
                                                   matchAtStart, MaxContourPoints - count);
            if (!m || !MergeIntoSeed(ctx, seed, *m, atStart, matchAtStart))
                break;
            ++count;
        }
    }
    seed.used = 0;
}

}  // namespace

// stop is passed by reference because cutting lines inserts primitives into the list; on return it
// is the index just past the enlarged band.
void JoinBand(ImportContext& ctx, size_t first, size_t& stop, double tolerance, const CDoubleRect& box,
              double totalWidth)
{
    const int reform = ReadImportSwitch("MCJetReformLines", 0);
    EndpointGrid grid;
    grid.Build(ctx, first, stop, tolerance, box, GridCellCount(box.Width(), tolerance),
               GridCellCount(box.Height(), tolerance), EndpointGrid::DropDuplicates);
    CheckImportProgress(ctx);
    if (IsImportCancelled(ctx))
        return;
    // The frame goes first, since RemoveBandFrame relies on the order by x1, which inserted halves
    // can break. It is tried only on a band wider than 85% of the plot: more than 850 for a total
    // of 1000.
    if (!(ctx.runFlags & 4u)) {
        if (ctx.store->format != ImportFormatAama && ctx.callerKind != 1 && ctx.noFindFrame &&
            box.xmax - box.xmin > 0.85 * totalWidth)
            RemoveBandFrame(ctx, grid, first, stop, box.xmin, box.xmax, tolerance, box.ymax - box.ymin);
        if (reform)
            ReformBandLines(ctx, grid, first, stop);
    }
    CheckImportProgress(ctx);
    if (IsImportCancelled(ctx))
        return;
    auto& list = ctx.store->primitives;
    // The three passes go from the certain to the greedy: unique continuations, then closed loops,
    // then open chains. Each tests used again because an earlier seed may have taken the
    // primitive.
    for (size_t k = first; k < stop && !(ctx.status & ImportFailed); ++k)
        if (!list[k]->used)
            GrowBandChain(ctx, grid, *list[k]);
    SearchChain chain;
    for (size_t k = first; k < stop && !(ctx.status & ImportFailed); ++k) {
        ImportPrimitive& p = *list[k];
        if (p.used || ManhattanDistance(p.x1, p.y1, p.x2, p.y2) < tolerance)
            continue;
        FindFirstLoop(ctx, grid, p, chain);
        CheckImportProgress(ctx);
        if (IsImportCancelled(ctx))
            break;
    }
    for (size_t k = first; k < stop && !(ctx.status & ImportFailed); ++k) {
        if (list[k]->used)
            continue;
        ChainOpenPolyline(ctx, grid, *list[k]);
        CheckImportProgress(ctx);
        if (IsImportCancelled(ctx))
            break;
    }
}

void JoinMicroJetBands(ImportContext& ctx, const CDoubleRect& extent)
{
    CheckImportProgress(ctx);
    if (IsImportCancelled(ctx))
        return;
    const double T = ctx.tolerance;
    const double totalWidth = extent.xmax - extent.xmin;
    auto& list = ctx.store->primitives;
    size_t first = 0;
    CDoubleRect box;
    bool open = false;
    for (size_t k = 0; k < list.size(); ++k) {
        const ImportPrimitive& p = *list[k];
        // Anything but a left-to-right line ends the joining, the band in progress too.
        if (p.kind != PrimLine || p.x1 > p.x2)
            return;
        // With T = 0.1, lines over x 0 to 10 and 8 to 15 share a band, a line starting at 15.05
        // still joins it, and one starting at 20 opens the next. xmin needs no update because the
        // lines come sorted by x.
        if (open && p.x1 <= box.xmax + T) {
            box.xmax = std::max(box.xmax, p.x2);
            box.ymin = std::min({box.ymin, p.y1, p.y2});
            box.ymax = std::max({box.ymax, p.y1, p.y2});
            continue;
        }
        if (open) {
            size_t stop = k;
            JoinBand(ctx, first, stop, T, box, totalWidth);
            // Lines inserted by the cuts shift the rest of the list. If a band of indices 0 to 4
            // grew by two, the line that was at 5 is now at 7, and the new band must start there.
            k = stop;
            CheckImportProgress(ctx);
            if (IsImportCancelled(ctx) || (ctx.status & ImportFailed))
                return;
        }
        const ImportPrimitive& q = *list[k];
        first = k;
        box = {q.x1, std::min(q.y1, q.y2), q.x2, std::max(q.y1, q.y2)};
        open = true;
    }
    // The last band has no following line to close it, so it is joined here.
    if (open) {
        size_t stop = list.size();
        JoinBand(ctx, first, stop, T, box, totalWidth);
    }
}
