// Two clean-ups of a MicroJet band before it is joined: the plot frame about the whole plot
// is taken out (its lines get their used marks), and lines are cut where another line's
// end touches them, so that the joining can turn at T-junctions.
#include <algorithm>
#include <cmath>
#include <new>

#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"
#include "misc/Point.h"

using namespace joining;

namespace {

// A run of lines from min x to max x along one height; the lines of the run get their
// used marks, and are listed. False (and no mark left) when no run reaches max x.
bool FindFrameEdge(EndpointGrid& grid, double minX, double maxX, double y, double T,
                   std::vector<ChainLink>& chain)
{
    // This is a depth-first search with backtracking. chain[depth] is the link being tried, and
    // its entry keeps the place among the grid's matches, so a step back goes on with the next
    // match instead of starting over.
    chain.assign(1, ChainLink{});
    double x = minX;
    int depth = 0;
    for (;;) {
        ImportPrimitive* m = nullptr;
        if (depth < MaxChainDepth) {
            ChainLink& link = chain[depth];
            while ((m = grid.FindAt(link.entry, link.atStart, x, y))) {
                const double fy = link.atStart ? m->y2 : m->y1;
                if (std::fabs(fy - y) <= T)
                    break;
            }
        }
        if (m) {
            ChainLink& link = chain[depth];
            link.prim = m;
            link.x = x;
            x = link.atStart ? m->x2 : m->x1;
            m->used = 1;
            ++depth;
            if (std::fabs(maxX - x) < T) {
                chain.resize(depth);
                return true;
            }
            chain.resize(depth + 1);
            chain[depth] = ChainLink{};
            continue;
        }
        // At a dead end or at MaxChainDepth the last line loses its mark, x returns to where that
        // line was entered, and the resize drops the deeper link. At depth 0 there is nothing left
        // to undo, so no mark remains.
        if (depth == 0)
            return false;
        --depth;
        chain[depth].prim->used = 0;
        x = chain[depth].x;
        chain.resize(depth + 1);
    }
}

}  // namespace

// The left side fixes the two heights at which the right side, the bottom run and the top run must
// then be found. A return before the last line leaves the band without new marks, so a partial
// frame stays available to the joining.
void RemoveBandFrame(ImportContext& ctx, EndpointGrid& grid, size_t first, size_t stop, double minX,
                     double maxX, double tolerance, double height)
{
    const double T = tolerance;
    const auto& list = ctx.store->primitives;
    ImportPrimitive* left = nullptr;
    // The starting value doubles as the threshold: in a band 100 high a side must be longer than
    // 85, and the longest such line wins. The loop may stop early because the lines are sorted by
    // x1.
    double best = 0.85 * height, lowY = 0, highY = 0;
    for (size_t k = first; k < stop && list[k]->x1 < minX + T; ++k) {
        ImportPrimitive& p = *list[k];
        const double h = std::fabs(p.y2 - p.y1);
        if (!p.used && p.x2 < minX + T && h > best) {
            left = &p;
            best = h;
            lowY = std::min(p.y1, p.y2);
            highY = std::max(p.y1, p.y2);
        }
    }
    if (!left)
        return;
    ImportPrimitive* right = nullptr;
    GridEntry e;
    bool atStart = false;
    while (ImportPrimitive* m = grid.FindAt(e, atStart, maxX, lowY)) {
        const double fx = atStart ? m->x2 : m->x1, fy = atStart ? m->y2 : m->y1;
        if (std::hypot(fx - maxX, fy - highY) < T) {
            right = m;
            break;
        }
    }
    if (!right)
        return;
    std::vector<ChainLink> bottom, top;
    if (!FindFrameEdge(grid, minX, maxX, lowY, T, bottom))
        return;
    if (!FindFrameEdge(grid, minX, maxX, highY, T, top)) {
        for (const ChainLink& link : bottom)
            link.prim->used = 0;
        return;
    }
    left->used = right->used = 1;
}

// Returns 1 when the line was cut. The list is then one longer, with the second half at q + 1, so
// the caller must move its own end index.
int SplitAtTouchPoint(ImportContext& ctx, EndpointGrid& grid, size_t q, double x, double y, double distance)
{
    auto& list = ctx.store->primitives;
    ImportPrimitive& line = *list[q];
    if (ManhattanDistance(x, y, line.x1, line.y1) < distance ||
        ManhattanDistance(x, y, line.x2, line.y2) < distance)
        return 0;
    if (x > std::max(line.x1, line.x2) + 0.001 || x < std::min(line.x1, line.x2) - 0.001 ||
        y > std::max(line.y1, line.y2) + 0.001 || y < std::min(line.y1, line.y2) - 0.001)
        return 0;
    double a = 0, b = 0, c = 0;
    tfLineABC(line.x1, line.y1, line.x2, line.y2, &a, &b, &c, 0);
    const double n = a * a + b * b;
    // The squared value of the line equation over n is the squared distance of the point, so no
    // root is needed. Testing n first keeps a line of almost no length out of the division.
    if (n < 0.001 || (a * x + b * y + c) * (a * x + b * y + c) / n > distance * distance)
        return 0;
    if (grid.HasSegment(line.x1, line.y1, x, y, distance) ||
        grid.HasSegment(x, y, line.x2, line.y2, distance))
        return 0;
    // A copy that cannot be had leaves the line uncut.
    auto copy = ClonePrimitive(ctx, line);
    if (!copy)
        return 0;
    // The pointer is taken before the move empties copy. The line leaves the grid under its old
    // ends and returns once they are final, or unchanged if the insertion fails. The reference to
    // it survives the insertion because the list holds pointers.
    ImportPrimitive* second = copy.get();
    grid.Remove(&line);
    try {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(q) + 1, std::move(copy));
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        grid.Insert(&line, distance);
        return 0;
    }
    // Both halves take the touching end itself, not its foot on the line, so they meet the other
    // line's end exactly.
    second->x1 = x;
    second->y1 = y;
    line.x2 = x;
    line.y2 = y;
    grid.Insert(&line, distance);
    grid.Insert(second, distance);
    return 1;
}

void ReformBandLines(ImportContext& ctx, EndpointGrid& grid, size_t first, size_t& stop)
{
    const double d = grid.matchDistance;
    auto& list = ctx.store->primitives;
    std::vector<int> cells;
    std::vector<ImportPrimitive*> entries;
    for (size_t k = first; k < stop;) {
        ImportPrimitive& q = *list[k];
        bool cut = false;
        if (!q.used && ManhattanDistance(q.x1, q.y1, q.x2, q.y2) >= 2 * d) {
            CheckImportProgress(ctx);
            if (!IsImportCancelled(ctx)) {
                grid.CellsOnSegment(cells, q.x1, q.y1, q.x2, q.y2);
                for (size_t ci = 0; ci < cells.size() && !cut; ++ci) {
                    // The cell is copied because SplitAtTouchPoint removes and inserts grid
                    // entries while this loop is running.
                    entries = grid.Cell(cells[ci]);
                    for (ImportPrimitive* p : entries) {
                        if (!p || p->used || p == &q || ManhattanDistance(p->x1, p->y1, p->x2, p->y2) < d)
                            continue;
                        if (SplitAtTouchPoint(ctx, grid, k, p->x1, p->y1, d) ||
                            SplitAtTouchPoint(ctx, grid, k, p->x2, p->y2, d)) {
                            cut = true;
                            // With d = 0.1, a line from (0,0) to (10,0) touched at (4,0) now ends
                            // there, and the part from (4,0) to (10,0) sits at k + 1, still inside
                            // the band.
                            ++stop;
                            break;
                        }
                    }
                }
            }
        }
        // A cut line is examined again: it is shorter now, and its cut-off part follows it.
        if (!cut)
            ++k;
    }
}
