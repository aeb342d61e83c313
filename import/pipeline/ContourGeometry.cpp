// Where points lie against the store's work polygon.
#include <algorithm>
#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "misc/Point.h"

// Answers 0 for a point outside the work polygon, 1 for one on its outline within tolerance and 2
// for one inside, and stores a distance when asked. The enclosing box is tried first, then corners
// and edges, and what is left is settled by the winding sum.
int ClassifyPointInWork(ImportContext& ctx, double x, double y, int n, double* distance)
{
    CheckImportProgress(ctx);
    const ImportStore& s = *ctx.store;
    n = std::min<int>(n, static_cast<int>(std::min(s.workX.size(), s.workY.size())));
    const double d = ctx.tolerance + ctx.bulge;
    double dummy = 0;
    double& out = distance ? *distance : dummy;
    const double excess[4] = {x - s.workBox[2], s.workBox[0] - x, y - s.workBox[3], s.workBox[1] - y};
    for (double e : excess) {
        if (e > d) {
            out = e;
            return 0;
        }
    }
    const double* xs = s.workX.data();
    const double* ys = s.workY.data();
    double smallest = 1e7;
    double winding = 0;
    const int last = s.workOpen ? n - 1 : n;
    for (int i = 0; i < last; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        for (int k : {i, j}) {
            const double dk = std::hypot(xs[k] - x, ys[k] - y);
            smallest = std::min(smallest, dk);
            if (dk < d) {
                out = dk;
                return 1;
            }
        }
        double fx = 0, fy = 0;
        const double ds = tfDistPointLine(xs[i], ys[i], xs[j], ys[j], x, y, &fx, &fy, nullptr, d);
        // Negative when the foot of the perpendicular lies between the edge's ends, as in -4 * 6 =
        // -24; a foot beyond them is left to the corner tests.
        if ((xs[i] - fx) * (xs[j] - fx) + (ys[i] - fy) * (ys[j] - fy) < -0.001) {
            smallest = std::min(smallest, ds);
            if (ds < 2 * ctx.tolerance) {
                out = ds;
                return 1;
            }
        }
        if (!s.workOpen) {
            // Seen from inside, the edges' angles add up to 2 * Pi or its negative, from outside
            // to 0. An open outline sums nothing and so cannot give 2.
            const double ax = xs[i] - x, ay = ys[i] - y, bx = xs[j] - x, by = ys[j] - y;
            winding += myArctan2(ax * by - ay * bx, ax * bx + ay * by);
        }
    }
    out = smallest;
    return std::fabs(winding) > 3.141592653589793 ? 2 : 0;
}
