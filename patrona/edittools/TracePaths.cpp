/*
 * Extends, reverses and connects polylines and finds where two of them cross, so that a newly
 * picked run can be joined to a trace. ExtendPathEnd or ConnectPathThrough first adds a helper
 * point, PathCrossings or FindJunctions then lists the crossings, and the remaining functions
 * choose one or turn the set down. Segment indexes refer to the paths as passed in, so a helper
 * point at the front shifts them by one against the original points.
 */
#include "patrona/edittools/TracePaths.h"

#include <cmath>

#include "patrona/piece/DesignContext.h"
#include "misc/Point.h"

namespace {

constexpr double Meet = 0.001;
constexpr double NearEnough = 0.02;

}  // namespace

// The four lists run in parallel, so each gets its entry at the same index, which must lie from 0
// to Count().
void CTracePath::Insert(int at, double px, double py, int c, int g)
{
    x.insert(x.begin() + at, px);
    y.insert(y.begin() + at, py);
    curve.insert(curve.begin() + at, c);
    grade.insert(grade.begin() + at, g);
}

bool ExtendPathEnd(const CTracePath& path, bool atStart, CTracePath& out, int* skipped)
{
    const int n = path.Count();
    const double tolerance = Design().Tolerance;
    if (skipped)
        *skipped = 0;
    if (n == 0)
        return false;
    const int end = atStart ? 0 : n - 1;
    const int step = atStart ? 1 : -1;
    // The walk inward passes over points that practically coincide with the end: a direction taken
    // from so short a step would be unreliable, and a length of zero could not be divided by.
    int k = end + step, count = 0;
    for (; k >= 0 && k < n && Distance(path.x[k], path.y[k], path.x[end], path.y[end]) < tolerance; k += step)
        ++count;
    if (k < 0 || k >= n)
        return false;
    if (skipped)
        *skipped = count;
    const double dx = path.x[end] - path.x[k], dy = path.y[end] - path.y[k];
    const double length = std::hypot(dx, dy);
    out = path;
    // For the path (0,0), (3,4) extended at its end, the length is 5 and the far point is 3 + 0.6
    // * 50000 = 30003, 4 + 0.8 * 50000 = 40004.
    const double fx = path.x[end] + dx / length * TraceExtension,
                 fy = path.y[end] + dy / length * TraceExtension;
    if (atStart)
        out.Insert(0, fx, fy);
    else
        out.Add(fx, fy);
    // The former end, now an inner point, keeps its own curve flag.
    out.curve.front() = 0;
    out.curve.back() = 0;
    return true;
}

CTracePath ReversePath(const CTracePath& path)
{
    CTracePath out;
    for (int i = path.Count() - 1; i >= 0; --i)
        out.Add(path.x[i], path.y[i], path.curve[i], path.grade[i]);
    return out;
}

CTracePath ConnectPathThrough(const CTracePath& path, double px, double py)
{
    CTracePath out = path;
    if (path.Count() == 0)
        return out;
    // With px, py at (4,0) and a first point at (10,0), the new point is (-2,0), so the added
    // segment passes through (4,0) at its middle.
    out.Insert(0, 2 * px - path.x[0], 2 * py - path.y[0]);
    out.curve.front() = 0;
    out.curve.back() = 0;
    return out;
}

std::vector<CJunction> PathCrossings(const CTracePath& trace, const CTracePath& run)
{
    std::vector<CJunction> out;
    for (int i = 0; i + 1 < trace.Count(); ++i) {
        const double ax = trace.x[i], ay = trace.y[i];
        const double rx = trace.x[i + 1] - ax, ry = trace.y[i + 1] - ay;
        for (int j = 0; j + 1 < run.Count(); ++j) {
            const double bx = run.x[j], by = run.y[j];
            const double sx = run.x[j + 1] - bx, sy = run.y[j + 1] - by;
            // Parallel segments, overlapping ones included, give no crossing. For (0,0)-(10,0)
            // against (4,-2)-(4,6) the denominator is 80, t = 32 / 80 = 0.4 and u = 20 / 80 =
            // 0.25, which puts the crossing at (4,0).
            const double denominator = rx * sy - ry * sx;
            if (std::fabs(denominator) < 1e-12)
                continue;
            const double t = ((bx - ax) * sy - (by - ay) * sx) / denominator;
            const double u = ((bx - ax) * ry - (by - ay) * rx) / denominator;
            constexpr double slack = 1e-9;
            if (t < -slack || t > 1 + slack || u < -slack || u > 1 + slack)
                continue;
            CJunction j0;
            j0.x = ax + t * rx;
            j0.y = ay + t * ry;
            j0.traceSegment = i;
            j0.newSegment = j;
            j0.traceParam = t;
            j0.newParam = u;
            // A crossing at a shared vertex is found on both segments: keep one.
            bool seen = false;
            for (const CJunction& o : out)
                seen = seen || Distance(o.x, o.y, j0.x, j0.y) < 1e-9;
            // The list is ordered by trace segment and then by run segment. A crossing at a shared
            // vertex stays with the first pair that found it.
            if (!seen)
                out.push_back(j0);
        }
    }
    return out;
}

std::vector<CJunction> FindJunctions(const CTracePath& trace, const CTracePath& run)
{
    const int n = trace.Count();
    // On extended paths, trace point n - 2 is the real end and run point 1 the real start. Segment
    // n - 2 is the extension itself, so no trace point is trimmed for this junction, and
    // newSegment 1 lets the run go on at its point 2.
    if (n > 2 && run.Count() > 2 && Distance(trace.x[n - 2], trace.y[n - 2], run.x[1], run.y[1]) < Meet) {
        CJunction j;
        j.x = run.x[1];
        j.y = run.y[1];
        j.traceSegment = n - 2;
        j.newSegment = 1;
        return {j};
    }
    return PathCrossings(trace, run);
}

const CJunction* NearestJunction(const std::vector<CJunction>& candidates, double rx, double ry)
{
    const CJunction* best = nullptr;
    double bestDistance = 0.0;
    for (const CJunction& c : candidates) {
        const double d = Distance(c.x, c.y, rx, ry);
        // Distances less than 0.02 apart count as equal, and the smaller sum of fractions wins:
        // after 5.00 with sum 1.2, a candidate at 5.01 with sum 0.7 takes over. The result points
        // into candidates, which must outlive it, and is null for an empty list.
        if (!best || d <= bestDistance - NearEnough ||
            (std::fabs(d - bestDistance) < NearEnough &&
             c.traceParam + c.newParam < best->traceParam + best->newParam)) {
            best = &c;
            bestDistance = d;
        }
    }
    return best;
}

const CJunction* PickJunction(const std::vector<CJunction>& candidates, double rx, double ry, double ex,
                              double ey)
{
    for (const CJunction& c : candidates)
        if (Distance(c.x, c.y, ex, ey) < Meet)
            return &c;
    return NearestJunction(candidates, rx, ry);
}

// True tells the caller that the set is of no use: it is empty, has a crossing more than 30000
// from the origin, or has its crossings all at the given point. One far crossing is enough to turn
// down the whole set.
bool AllJunctionsAtPoint(const std::vector<CJunction>& candidates, double px, double py)
{
    for (const CJunction& c : candidates)
        if (std::hypot(c.x, c.y) > 30000.0)
            return true;
    for (const CJunction& c : candidates)
        if (!(Distance(c.x, c.y, px, py) < Design().Tolerance))
            return false;
    return true;
}

// True means that the run would join the trace at its own far end (nx, ny) and add nothing beyond
// it. A crossing at the trace end settles the answer before the others are looked at.
bool IsJunctionAtTraceEnd(const std::vector<CJunction>& candidates, double nx, double ny, double ex,
                          double ey)
{
    for (const CJunction& c : candidates)
        if (Distance(c.x, c.y, ex, ey) < Meet)
            return Distance(nx, ny, ex, ey) < Design().Tolerance;
    return AllJunctionsAtPoint(candidates, nx, ny);
}

bool IsClickBehindJunction(const CJunction& junction, const CTracePath& run, double cx, double cy)
{
    const int n = run.Count();
    if (n <= 2 || junction.newSegment > n - 2)
        return false;
    // Negative when the click and the run's far end lie on opposite sides of the junction. With
    // the junction at (0,0) and the far end at (10,0), a click at (-3,2) gives -30 and is behind;
    // one at (0,5) gives 0 and is not.
    const double dot =
        (cx - junction.x) * (run.x[n - 1] - junction.x) + (cy - junction.y) * (run.y[n - 1] - junction.y);
    return dot < -0.001;
}
