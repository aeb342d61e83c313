/*
 * Measures each component's outline against its bounding box and stores the results on the
 * component: one waste area per side, and per-cell distances per side for both mirror states and
 * each allowed fold. Both use the side order right, top, left, bottom, so an index means the same
 * side in edgeGaps and in Profile. PrepareProfiles sizes and seeds the arrays, and
 * RasteriseProfiles then tightens them edge by edge. MaxGapArea reads edgeGaps, so PrepareGapAreas
 * has to run before it.
 */
#include "laymoralgo/core/ComponentProfiles.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/FitSearch.h"
#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <cmath>

void PrepareGapAreas(NWorld& world)
{
    for (int i = 0; i < world.GetNofComps(); ++i) {
        NComp* c = world.GetComp(i);
        // The sweeps work on a copy because the shape is turned between them, and the component's
        // own outline must stay as it lies.
        NShape copy = c->GetOutline();
        double bottom, top, left, right;
        SweepGapAreas(copy, bottom, top);
        // The sweep yields a bottom and a top area; after a quarter turn the left and right sides
        // lie there, so the same sweep measures them.
        NTransform turn;
        turn.QuarterTurn(0, NPos(0, 0));
        copy.Transform(turn);
        SweepGapAreas(copy, left, right);
        c->edgeGaps[0] = right;
        c->edgeGaps[1] = top;
        c->edgeGaps[2] = left;
        c->edgeGaps[3] = bottom;
    }
}

namespace {
int CellCount(double extent, double cellsPerUnit)
{
    // Rounded up so that a partly filled last cell counts: 2.6 units at 2 cells per unit give 5.2,
    // hence 6. A zero, negative or NaN extent gives 0, and RasteriseProfiles leaves such profiles
    // untouched.
    const double n = std::ceil(extent * cellsPerUnit);
    return n > 0 ? static_cast<int>(n) : 0;
}
}  // namespace

void PrepareProfiles(NWorld& world, double cellsPerUnit)
{
    if (!(cellsPerUnit > 0)) {
        EngineFaultAt(1, "profiles with no cells per unit");
        return;
    }
    for (int i = 0; i < world.GetNofComps(); ++i) {
        NComp* c = world.GetComp(i);
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < NComp::kProfileFolds; ++k) {
                if (!c->IsFoldAllowed(k))
                    continue;
                // Each fold starts again from the unfolded outline, so folds do not add up over
                // the loop.
                NPolygon copy = c->GetOutline().Outer();
                FoldOutline(copy, k);
                const NBox rect = copy.BoundingBox();
                const int nx = CellCount(rect.Width(), cellsPerUnit),
                          ny = CellCount(rect.Height(), cellsPerUnit);
                // Each side starts at the far end of its comparison: bottom and left at the full
                // box size, to be lowered, top and right at 0, to be raised. A cell that no edge
                // reaches keeps its start value and so reads as empty.
                NProfile bottom(nx, rect.Height()), top(nx, 0.0), left(ny, rect.Width()), right(ny, 0.0);
                // Mirroring keeps width and height, so the sizes taken above still hold;
                // RasteriseProfiles measures from a fresh box, so negative x is no trouble.
                if (j == 1)
                    for (int v = 0; v < copy.Count(); ++v)
                        copy[v].x = -copy[v].x;
                RasteriseProfiles(copy, bottom, top, left, right, 1 / cellsPerUnit);
                c->Profile(j, 0, k) = right;
                c->Profile(j, 1, k) = top;
                c->Profile(j, 2, k) = left;
                c->Profile(j, 3, k) = bottom;
            }
    }
}

void RasteriseProfiles(const NPolygon& poly, NProfile& bottom, NProfile& top, NProfile& left, NProfile& right,
                       double cell)
{
    const int nx = top.Count(), ny = left.Count();
    if (nx <= 0 || ny <= 0 || poly.Count() == 0 || !(cell > 0))
        return;
    const NBox box = poly.BoundingBox();
    const double x0 = box.minx, y0 = box.miny;
    // A point on the far side of the box falls one past the last cell: a width of 3 with cells of
    // 0.5 gives index 6 of 6 columns, which the clamp brings back to 5.
    auto column = [&](double x) { return std::clamp(static_cast<int>((x - x0) / cell), 0, nx - 1); };
    auto row = [&](double y) { return std::clamp(static_cast<int>((y - y0) / cell), 0, ny - 1); };
    for (int i = 0; i < poly.Count(); ++i) {
        NPos a = poly[i], b = poly[(i + 1) % poly.Count()];
        // Ordered left to right, so the walk has to step right, up or down but not left.
        if (b.x < a.x)
            std::swap(a, b);
        int l = column(a.x), m = row(a.y);
        const int le = column(b.x), me = row(b.y);
        const double dx = b.x - a.x, dy = b.y - a.y;
        NPos p = a;
        // Each step moves one column right or one row towards b; more steps than that
        // means the walk missed the end cell, and the rest of the edge is taken there.
        const int maxSteps = std::abs(le - l) + std::abs(me - m) + 2;
        for (int step = 0;; ++step) {
            // x does not fall along the edge, so the point where it enters a row sets the left
            // value and the point where it leaves sets the right one.
            left[m] = MinD(left[m], p.x - x0);
            const bool last = (l == le && m == me) || step > maxSteps;
            int exit = 0;  // 0 right, 1 top, -1 bottom
            if (!last) {
                const double xr = x0 + (l + 1) * cell;
                if (dx == 0) {
                    exit = dy > 0 ? 1 : -1;
                } else {
                    // The height at which the edge meets the column's right side. If that lies
                    // past the row's top or bottom, the edge leaves through there first; exactly
                    // at a corner it goes right, and the row change follows in the next step.
                    const double yr = a.y + (xr - a.x) * dy / dx;
                    if (dy > 0 && yr > y0 + (m + 1) * cell)
                        exit = 1;
                    else if (dy < 0 && yr < y0 + m * cell)
                        exit = -1;
                }
                // A step off the profiles finishes the edge in the current cell.
                if ((exit == 0 && l + 1 > nx - 1) || (exit == 1 && m + 1 > ny - 1) ||
                    (exit == -1 && m - 1 < 0))
                    exit = 2;
            }
            if (last || exit == 2) {
                right[m] = MaxD(right[m], b.x - x0);
                bottom[l] = MinD(bottom[l], MinD(p.y, b.y) - y0);
                top[l] = MaxD(top[l], MaxD(p.y, b.y) - y0);
                break;
            }
            NPos q;
            if (exit == -1) {
                const double y = y0 + m * cell;
                q = NPos(dy != 0 ? a.x + (y - a.y) * dx / dy : a.x, y);
                right[m] = MaxD(right[m], q.x - x0);
                bottom[l] = MinD(bottom[l], q.y - y0);
                top[l] = MaxD(top[l], p.y - y0);
                m -= 1;
            } else if (exit == 1) {
                const double y = y0 + (m + 1) * cell;
                q = NPos(dy != 0 ? a.x + (y - a.y) * dx / dy : a.x, y);
                right[m] = MaxD(right[m], q.x - x0);
                bottom[l] = MinD(bottom[l], p.y - y0);
                top[l] = MaxD(top[l], q.y - y0);
                m += 1;
            } else {
                const double x = x0 + (l + 1) * cell;
                q = NPos(x, a.y + (x - a.x) * dy / dx);
                right[m] = MaxD(right[m], q.x - x0);
                bottom[l] = MinD(bottom[l], MinD(p.y, q.y) - y0);
                top[l] = MaxD(top[l], MaxD(p.y, q.y) - y0);
                l += 1;
            }
            p = q;
        }
    }
}

int MaxGapArea(const NWorld& world)
{
    double m = 0.0;
    for (int i = 0; i < world.GetNofInsts(); ++i) {
        const NComp* c = world.GetInst(i)->GetComponent();
        if (!c)
            continue;
        for (double g : c->edgeGaps)
            m = MaxD(m, g);
    }
    // Doubled before truncating: a largest gap of 3.7 gives 7, not 6. A world with no instances
    // gives 0.
    return static_cast<int>(2 * m);
}
