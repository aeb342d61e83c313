// The work polygon's edges near a point, through the store's edge grid.
#include <algorithm>
#include <cmath>

#include "import/pipeline/ImportGeometry.h"

namespace {

// Below this many points a walk round the polygon costs less than the grid.
constexpr int GridPoints = 32;
// Queries on one polygon before its grid is made: a polygon asked once or twice is walked.
constexpr int GridQueries = 4;
constexpr long long MaxCellsASide = 1024;

// The cells of a coordinate range, clamped to the grid.
void CellRange(double lo, double hi, double origin, double cell, long long count, long long* a, long long* b)
{
    *a = std::clamp(static_cast<long long>(std::floor((lo - origin) / cell)), 0LL, count - 1);
    *b = std::clamp(static_cast<long long>(std::floor((hi - origin) / cell)), 0LL, count - 1);
}

// Files edge k (from a to b) in every cell that its neighbourhood of R can reach: row by
// row, the part of the edge whose y lies within R of the row, widened by R.
void FileEdge(WorkEdgeGrid& g, int k, double ax, double ay, double bx, double by)
{
    const double R = g.reach;
    long long j0 = 0, j1 = 0;
    CellRange(std::min(ay, by) - R, std::max(ay, by) + R, g.y0, g.cell, g.ny, &j0, &j1);
    for (long long j = j0; j <= j1; ++j) {
        // The first and last rows reach to the box's sides.
        const double lo = j == 0 ? -HUGE_VAL : g.y0 + j * g.cell - R;
        const double hi = j + 1 == g.ny ? HUGE_VAL : g.y0 + (j + 1) * g.cell + R;
        double xl = std::min(ax, bx), xh = std::max(ax, bx);
        if (by != ay) {
            // The edge's x where it enters and leaves the band, kept on the edge.
            double t0 = (lo - ay) / (by - ay), t1 = (hi - ay) / (by - ay);
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::clamp(t0, 0.0, 1.0);
            t1 = std::clamp(t1, 0.0, 1.0);
            const double p = ax + (bx - ax) * t0, q = ax + (bx - ax) * t1;
            xl = std::max(xl, std::min(p, q));
            xh = std::min(xh, std::max(p, q));
        }
        long long i0 = 0, i1 = 0;
        CellRange(xl - R, xh + R, g.x0, g.cell, g.nx, &i0, &i1);
        for (long long i = i0; i <= i1; ++i)
            g.cells[static_cast<size_t>(j * g.nx + i)].push_back(k);
    }
}

// Makes the grid of the first n work points for queries of up to `reach`; false when the
// polygon holds a value that is no number or spans more than the cells can say.
bool MakeGrid(const ImportStore& s, int n, double reach, WorkEdgeGrid& g)
{
    g.cells.clear();
    g.reach = reach;
    double box[4] = {s.workX[0], s.workY[0], s.workX[0], s.workY[0]};
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(s.workX[k]) || !std::isfinite(s.workY[k]))
            return false;
        box[0] = std::min(box[0], s.workX[k]);
        box[1] = std::min(box[1], s.workY[k]);
        box[2] = std::max(box[2], s.workX[k]);
        box[3] = std::max(box[3], s.workY[k]);
    }
    g.x0 = box[0] - reach;
    g.y0 = box[1] - reach;
    g.x1 = box[2] + reach;
    g.y1 = box[3] + reach;
    const double w = g.x1 - g.x0, h = g.y1 - g.y0;
    // About as many cells as edges, none smaller than the reach.
    g.cell = std::max({reach, std::sqrt(w * h / n), std::max(w, h) / MaxCellsASide});
    if (!std::isfinite(g.cell) || !(g.cell > 0) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    g.nx = std::min(MaxCellsASide, static_cast<long long>(w / g.cell) + 1);
    g.ny = std::min(MaxCellsASide, static_cast<long long>(h / g.cell) + 1);
    g.cells.assign(static_cast<size_t>(g.nx * g.ny), {});
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        FileEdge(g, k, s.workX[k], s.workY[k], s.workX[j], s.workY[j]);
    }
    return true;
}

}  // namespace

const std::vector<int>* WorkEdgesNear(ImportContext& ctx, int n, double x, double y, double reach)
{
    ImportStore& s = *ctx.store;
    WorkEdgeGrid& g = s.workEdges;
    if (n < GridPoints || n != static_cast<int>(s.workX.size()) || !(reach > 0) || !std::isfinite(reach))
        return nullptr;
    if (g.generation != s.workGeneration || g.points != n) {
        g.generation = s.workGeneration;
        g.points = n;
        g.asked = 0;
        g.made = g.refused = false;
    }
    if (g.made && reach > g.reach)
        g.made = false;  // made for a shorter reach
    if (!g.made) {
        if (g.refused || ++g.asked < GridQueries)
            return nullptr;
        // The distances compared against the reach are rounded: a little more is filed.
        g.made = MakeGrid(s, n, reach * (1 + 1e-6) + 1e-9, g);
        g.refused = !g.made;
        if (!g.made)
            return nullptr;
    }
    static const std::vector<int> none;
    if (!(x >= g.x0 && x <= g.x1 && y >= g.y0 && y <= g.y1))
        return &none;  // beyond every edge's reach, or no number
    long long i = 0, j = 0;
    CellRange(x, x, g.x0, g.cell, g.nx, &i, &i);
    CellRange(y, y, g.y0, g.cell, g.ny, &j, &j);
    return &g.cells[static_cast<size_t>(j * g.nx + i)];
}
