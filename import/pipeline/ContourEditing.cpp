// Contour point editing before output: straight runs dropped, thinning to a budget, the
// turning of the contour, rotation and circle recognition.
#include <algorithm>
#include <cmath>
#include <new>

#include "import/pipeline/ImportContour.h"

namespace {

// Edits a contour's points in place and measures its turning. A point's radius steers the work: up
// to StraightRadius the edge to the next point is straight, from ArcRadius on it is an arc, and
// values between belong to neither. The two thinning methods build a new list, put it in place of
// points, set pointCount to match and then call UpdateExtents. TurnAngles yields indexes that
// Rotate can take as the new start, so both must see the same points.
constexpr double Pi = 3.141592653589793;

// The direction of a vector; 0 when both components are below 0.001.
double Dir(double dx, double dy)
{
    if (std::fabs(dx) < 0.001 && std::fabs(dy) < 0.001)
        return 0;
    return std::atan2(dy, dx);
}

bool Straight(const ImportContourPoint& p) { return std::fabs(p.radius) <= StraightRadius; }
bool IsArc(const ImportContourPoint& p) { return std::fabs(p.radius) >= ArcRadius; }

}  // namespace

double DirectionDifference(double ux, double uy, double vx, double vy)
{
    double d = std::fabs(Dir(ux, uy) - Dir(vx, vy));
    if (d > 2 * Pi)
        d -= 2 * Pi;
    return d;
}

void ImportContour::DropCollinearPoints(ImportContext& ctx)
{
    const int n = pointCount;
    if (n <= 8)
        return;
    std::vector<ImportContourPoint> kept;
    try {
        kept.reserve(n);
    } catch (const std::bad_alloc&) {
        return;
    }
    kept.push_back(points[0]);
    int k = 0;
    // k is the last point kept and c the candidate. Point 0 is kept untested, so the contour keeps
    // its start.
    for (int c = 1; c < n; ++c) {
        const int m = (c + 1) % n;
        bool stays = !Straight(points[c]) || !Straight(points[m]) || !Straight(points[k]);
        if (!stays) {
            const double D = std::hypot(points[c].x - points[k].x, points[c].y - points[k].y);
            const double toNext = Dir(points[m].x - points[k].x, points[m].y - points[k].y);
            // The points dropped since k are measured again along with c, so that small deviations
            // along a shallow curve cannot add up unnoticed. With k at (0, 0), c at (10, 0.01) and
            // m at (20, 0) the deviation is 10 * sin(0.001) = 0.01, and c stays if ctx.bulge is
            // smaller.
            for (int t = (k + 1) % n; t != m && !stays; t = (t + 1) % n)
                stays = D * std::fabs(std::sin(Dir(points[t].x - points[k].x, points[t].y - points[k].y) -
                                               toNext)) >
                        ctx.bulge;
        }
        if (stays) {
            kept.push_back(points[c]);
            k = c;
        }
    }
    points = std::move(kept);
    pointCount = static_cast<int>(points.size());
    UpdateExtents(ctx);
}

void ImportContour::ThinPoints(ImportContext& ctx, int budget, double angleLimit)
{
    const int n = std::max(budget, 12);
    // The floor gives the doubling below something to grow from; a limit of 0 would stay 0 and the
    // loop would not end.
    double a = std::max(angleLimit, 0.001);
    if (pointCount <= n)
        return;
    std::vector<ImportContourPoint> cur(points.begin(), points.begin() + pointCount);
    while (static_cast<int>(cur.size()) > n) {
        const int N = static_cast<int>(cur.size());
        std::vector<ImportContourPoint> next;
        next.reserve(N);
        for (int b = 0; b < N; ++b) {
            const int c = (b + N - 1) % N, d = (b + 1) % N;
            const bool stays = IsArc(cur[c]) || IsArc(cur[b]) || IsArc(cur[d]) ||
                               DirectionDifference(cur[c].x - cur[b].x, cur[c].y - cur[b].y,
                                                   cur[b].x - cur[d].x, cur[b].y - cur[d].y) >= a;
            if (stays) {
                next.push_back(cur[b]);
            } else if (d != 0) {
                // The point after a dropped one always stays.
                next.push_back(cur[d]);
                ++b;
            }
        }
        const bool removed = next.size() < cur.size();
        cur = std::move(next);
        // A pass that removes nothing doubles the limit: 0.1 becomes 0.2, 0.4, 0.8 and then 1.6,
        // which exceeds Pi / 2. The list is then cut to its first n points, which ends the loop
        // when arcs or sharp corners hold the points.
        if (!removed && static_cast<int>(cur.size()) > n) {
            a *= 2;
            if (a > Pi / 2) {
                cur.resize(n);
                break;
            }
        }
    }
    points = std::move(cur);
    pointCount = static_cast<int>(points.size());
    UpdateExtents(ctx);
}

double ImportContour::TurnAngles(ImportContext&, int* mostClockwise, int* mostCounterClockwise) const
{
    double sum = 0, largest = 0, smallest = 2 * Pi;
    *mostClockwise = *mostCounterClockwise = 0;
    const int n = pointCount;
    for (int i = 0; i < n; ++i) {
        const ImportContourPoint& P = points[i];
        const double own = std::fabs(P.radius);
        if (own > StraightRadius && own < ArcRadius)
            continue;
        const ImportContourPoint& prev = points[(i + n - 1) % n];
        const ImportContourPoint& next = points[(i + 1) % n];
        double inX = prev.x, inY = prev.y;
        // Across an arc the neighbour is replaced by a point on the tangent at P, since the chord
        // has another direction. A positive radius runs clockwise, its centre to the right of
        // travel.
        if (std::fabs(prev.radius) > ArcRadius) {
            double zx, zy;
            ArcCenter(-prev.radius, prev.x, prev.y, P.x, P.y, &zx, &zy);
            const double e = prev.radius > 0 ? -1 : 1;
            inX = P.x - e * (zy - P.y);
            inY = P.y + e * (zx - P.x);
        }
        double outX = next.x, outY = next.y;
        if (own > ArcRadius) {
            double zx, zy;
            ArcCenter(-P.radius, P.x, P.y, next.x, next.y, &zx, &zy);
            const double e = P.radius > 0 ? -1 : 1;
            outX = P.x + e * (zy - P.y);
            outY = P.y - e * (zx - P.x);
            const double chord = std::hypot(next.x - P.x, next.y - P.y);
            // The turn along the arc itself: radius 5 over a chord of 10 is a half circle and
            // subtracts Pi. The clamp keeps asin defined when the chord exceeds the diameter.
            sum -= 2 * std::asin(std::clamp(chord / P.radius / 2, -1.0, 1.0));
        }
        // Pi stands for straight on, more for a counterclockwise turn. The value starts between
        // -Pi and 3 * Pi, so one correction suffices. A counterclockwise square sums to 4 * Pi / 2
        // = 2 * Pi.
        double v = Dir(outX - P.x, outY - P.y) - Dir(P.x - inX, P.y - inY) + Pi;
        if (v < 0)
            v += 2 * Pi;
        else if (v > 2 * Pi)
            v -= 2 * Pi;
        if (v < smallest) {
            smallest = v;
            *mostClockwise = i;
        }
        if (v > largest) {
            largest = v;
            *mostCounterClockwise = i;
        }
        sum += v - Pi;
    }
    return sum;
}

void ImportContour::Rotate(int k)
{
    const int n = pointCount;
    if (n <= 0)
        return;
    while (k < 0)
        k += n;
    k %= n;
    if (k == 0)
        return;
    std::rotate(points.begin(), points.begin() + k, points.begin() + n);
    // The extent indexes follow their points: with n = 5 and k = 2, index 1 becomes (5 + 1 - 2) %
    // 5 = 4.
    for (int* e : {&minXIndex, &maxXIndex, &minYIndex, &maxYIndex})
        *e = (n + *e - k) % n;
}

int ImportContour::IsCircle(double* cx, double* cy, double* radius) const
{
    const int n = pointCount;
    if (n <= 2)
        return 0;
    for (int i = 0; i < n; ++i)
        if (!IsArc(points[i]))
            return 0;
    double x0, y0;
    if (!ArcCenter(-points[0].radius, points[0].x, points[0].y, points[1].x, points[1].y, &x0, &y0))
        return 0;
    // Neighbouring arcs share an end point, so a common centre also means a common radius, within
    // the tolerance, and the radii need no comparison.
    for (int i = 1; i < n; ++i) {
        double x, y;
        const ImportContourPoint& b = points[(i + 1) % n];
        if (!ArcCenter(-points[i].radius, points[i].x, points[i].y, b.x, b.y, &x, &y) ||
            std::hypot(x - x0, y - y0) > 0.003)
            return 0;
    }
    *cx = x0;
    *cy = y0;
    *radius = std::fabs(points[0].radius);
    return 1;
}
