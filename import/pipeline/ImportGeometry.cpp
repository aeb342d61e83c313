// Point, segment and arc tests against the work polygon.
#include "import/pipeline/ImportGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "import/pipeline/ImportProgress.h"
#include "misc/Point.h"

namespace {

// Answers where points, segments and arcs lie relative to the work polygon, the flattened contour
// held in the context's store. The callers must fill its coordinates, box and open flag first and
// pass its point count n. Pure geometry (distances, arc centres, crossings) forms the lower layer.
// ClassifyPointInWork builds on it and gives 0 for outside, 1 for on the edge and 2 for inside.
// The segment and arc tests first classify the ends, which often settles the answer, and then look
// at crossings and at points between them.
constexpr double Pi = 3.141592653589793;

// The line a x + b y + c = 0 through two points, (a, b) a unit normal.
void LineAbc(double x1, double y1, double x2, double y2, double* a, double* b, double* c)
{
    // For (0, 0) to (4, 0) the raw normal is (0, -4), which becomes (0, -1) with c = 0. Two equal
    // points leave all three coefficients at 0, which IntersectSegments then treats as parallel to
    // anything.
    double na = y2 - y1, nb = x1 - x2;
    const double len = std::hypot(na, nb);
    if (len > 0) {
        na /= len;
        nb /= len;
    }
    *a = na;
    *b = nb;
    *c = -(na * x1 + nb * y1);
}

// These pointers hold only as long as the work vectors are not resized, so the tests below must
// not flatten another contour while using them.
const double* WorkX(const ImportContext& ctx) { return ctx.store->workX.data(); }
const double* WorkY(const ImportContext& ctx) { return ctx.store->workY.data(); }

// The polygon's segments: n of a closed polygon, n - 1 of an open one.
int SegmentCount(const ImportContext& ctx, int n) { return ctx.store->workOpen ? n - 1 : n; }

// A list of values that keeps apart entries closer than `gap` (scratch of one test).
void AddApart(std::vector<double>& list, double v, double gap)
{
    // The first value of a cluster stays. With gap 0.01, after 1.000 the value 1.005 is dropped
    // and 1.011 is kept.
    for (double w : list)
        if (std::fabs(w - v) < gap)
            return;
    list.push_back(v);
}

}  // namespace

// The direction of a vector in -pi to pi, with 0 for one so short that its direction would be
// noise.
double ImportArctan2(double y, double x)
{
    if (std::fabs(x) < 0.001 && std::fabs(y) < 0.001)
        return 0;
    return std::atan2(y, x);
}

// Distance to the segment, while fx and fy get the foot of the perpendicular on the endless line.
// For (0, 0) to (10, 0) and the point (13, 4) the foot is (13, 0) but the distance is 5, measured
// to the end (10, 0). Callers use the foot to see whether it falls between the ends. Either
// pointer may be null.
double PointLineDistance(double x1, double y1, double x2, double y2, double x, double y, double tolerance,
                         double* fx, double* fy)
{
    const double e = std::max(tolerance, 1e-9);
    double mx, my;
    // A segment this short has no reliable direction and is replaced by its midpoint. As e is at
    // least 1e-9, the division in the other branch cannot be by zero.
    if (std::fabs(x1 - x2) + std::fabs(y1 - y2) <= e) {
        mx = (x1 + x2) / 2;
        my = (y1 + y2) / 2;
        if (fx)
            *fx = mx;
        if (fy)
            *fy = my;
    } else {
        const double dx = x2 - x1, dy = y2 - y1;
        const double t = ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy);
        const double footX = x1 + t * dx, footY = y1 + t * dy;
        if (fx)
            *fx = footX;
        if (fy)
            *fy = footY;
        mx = footX;
        my = footY;
        const double e2 = e * e;
        // Each product is negative while the foot lies between the ends in that coordinate and
        // positive beyond them; e2 allows a slight overshoot. Beyond that the nearer end counts.
        if (!((x1 - footX) * (x2 - footX) <= e2 && (y1 - footY) * (y2 - footY) <= e2)) {
            const bool nearEnd2 = std::hypot(x - x2, y - y2) < std::hypot(x - x1, y - y1);
            mx = nearEnd2 ? x2 : x1;
            my = nearEnd2 ? y2 : y1;
        }
    }
    return std::hypot(x - mx, y - my);
}

double DistPointSegment(const ImportContext& ctx, double x1, double y1, double x2, double y2, double x,
                        double y, double* fx, double* fy)
{
    double footX = 0, footY = 0;
    const double d = PointLineDistance(x1, y1, x2, y2, x, y, ctx.tolerance + ctx.bulge, &footX, &footY);
    if (fx)
        *fx = footX;
    if (fy)
        *fy = footY;
    // The dot product of the vectors from the foot to both ends is negative when the foot lies
    // between them. Very short segments also come here: at length 0.06 a foot in the middle gives
    // -0.0009, so the nearer end is measured.
    if ((x1 - footX) * (x2 - footX) + (y1 - footY) * (y2 - footY) > -0.001)
        return std::min(std::hypot(x - x1, y - y1), std::hypot(x - x2, y - y2));
    return d;
}

void PointOnCircle(double cx, double cy, double r, double a, double* x, double* y)
{
    *x = cx + r * std::cos(a);
    *y = cy + r * std::sin(a);
}

// Turns two points and a signed radius into centre, absolute radius and an angle range with a1 <=
// a2. A positive radius puts the centre to the left of the direction from point 1 to point 2. r is
// both input and output, so callers that still need the sign must pass a copy.
void ArcGeometry(const ImportContext& ctx, double x1, double y1, double x2, double y2, double* r, double* cx,
                 double* cy, double* a1, double* a2)
{
    const double c = std::hypot(x2 - x1, y2 - y1);
    double rr = *r;
    // With the ends together the chord gives no direction, so the centre is set beside point 1 on
    // the x axis and the range is a single angle: 0 for a centre to the left, pi for one to the
    // right.
    if (c < ctx.tolerance) {
        *cx = x1 - rr;
        *cy = y1;
        *a1 = *a2 = rr >= 0 ? 0 : Pi;
        *r = std::fabs(rr);
        return;
    }
    // No circle of this radius reaches both points. The smallest one that does takes its place:
    // half the chord as radius, centred on the chord, with the sign kept.
    if (c > 2 * std::fabs(rr)) {
        rr = std::copysign(c / 2, rr == 0 ? 1.0 : rr);
        *cx = (x1 + x2) / 2;
        *cy = (y1 + y2) / 2;
    } else {
        // h is the distance from chord to centre divided by the chord length, since the vector it
        // multiplies is as long as the chord. For (0, 0) to (6, 0) and radius 5 the distance is 4
        // and the centre (3, 4); radius -5 gives (3, -4).
        const double h = std::sqrt(std::max(0.0, rr * rr - c * c / 4)) / c * (rr < 0 ? -1 : 1);
        *cx = (x1 + x2) / 2 + h * -(y2 - y1);
        *cy = (y1 + y2) / 2 + h * (x2 - x1);
    }
    double s = ImportArctan2(y1 - *cy, x1 - *cx), e = ImportArctan2(y2 - *cy, x2 - *cx);
    if (s > e)
        e += 2 * Pi;
    // Of the two arcs between the angles the shorter is taken, by swapping the ends and moving one
    // back a full turn. From -3 to 3 the span is 6, so the range becomes -3.283 to -3.
    if (e - s > Pi) {
        const double ns = e - 2 * Pi;
        e = s;
        s = ns;
    }
    *a1 = s;
    *a2 = e;
    *r = std::fabs(rr);
}

// Returns how many crossings lie on the arc, 0 to 2, and stores their angles in t1 and t2. An
// angle that was not found leaves its output untouched, so callers must go by the count.
int IntersectSegmentArc(const ImportContext& ctx, double x1, double y1, double x2, double y2, double cx,
                        double cy, double a1, double a2, double r, double* t1, double* t2)
{
    double px[2], py[2];
    int candidates = 0;
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len >= ctx.tolerance) {
        // Solves b t^2 + 2 cc t + e = 0 for the point t * P1 + (1 - t) * P2, so t is 0 at point 2
        // and 1 at point 1. For (-10, 0) to (10, 0) and a circle of radius 5 about the origin, b
        // is 400, cc -200 and e 75, which gives t = 0.25 and 0.75.
        const double b = len * len;
        const double cc = (x2 - x1) * (cx - x2) + (y2 - y1) * (cy - y2);
        const double e = (x2 - cx) * (x2 - cx) + (y2 - cy) * (y2 - cy) - r * r;
        const double disc = cc * cc - b * e;
        if (disc < -0.001)
            return 0;
        double roots[2];
        int nr = 0;
        // A discriminant this close to zero means the line is tangent; one root is stored so that
        // the touch does not count twice.
        if (std::fabs(disc) < 0.001) {
            roots[nr++] = -cc / b;
        } else {
            const double sq = std::sqrt(std::max(0.0, disc));
            roots[nr++] = (-cc - sq) / b;
            roots[nr++] = (sq - cc) / b;
        }
        // Larger t comes first, so candidates run from point 1 towards point 2. The small margin
        // on t keeps crossings right at a segment's end.
        for (int k = nr - 1; k >= 0; --k) {
            const double t = roots[k];
            if (t > -0.001 && t < 1.001) {
                px[candidates] = t * x1 + (1 - t) * x2;
                py[candidates] = t * y1 + (1 - t) * y2;
                ++candidates;
            }
        }
    } else if (std::fabs(std::hypot(x1 - cx, y1 - cy) - r) <= ctx.tolerance) {
        px[0] = x1;
        py[0] = y1;
        candidates = 1;
    }
    int found = 0;
    for (int k = 0; k < candidates; ++k) {
        double a = ImportArctan2(py[k] - cy, px[k] - cx);
        if (a <= a1)
            a += 2 * Pi;
        if (a >= a1 && a <= a2) {
            *(found == 0 ? t1 : t2) = a;
            ++found;
        }
    }
    return found;
}

// Returns 3 for a proper crossing and 4 for a touch or overlap. 1 or 2 means the lines meet within
// the first or the second segment only, 0 within neither, and -1 that the segments are parallel
// with no overlap found. x and y are set in every case, but for -1 they are just the mean of the
// four ends.
int IntersectSegments(const ImportContext& ctx, double x1, double y1, double x2, double y2, double x3,
                      double y3, double x4, double y4, double* x, double* y)
{
    const double t = ctx.tolerance;
    auto near = [t](double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by) < t; };
    // Shared ends are settled before any line equation, because rounding could otherwise turn a
    // common corner into a crossing or a miss.
    if (near(x1, y1, x3, y3) || near(x1, y1, x4, y4)) {
        *x = x1;
        *y = y1;
        return 4;
    }
    if (near(x2, y2, x4, y4) || near(x2, y2, x3, y3)) {
        *x = x2;
        *y = y2;
        return 4;
    }
    double a1, b1, c1, a2, b2, c2;
    LineAbc(x1, y1, x2, y2, &a1, &b1, &c1);
    LineAbc(x3, y3, x4, y4, &a2, &b2, &c2);
    // Both normals have unit length, so det is the sine of the angle between the lines. Below
    // 0.001 they count as parallel and the division is avoided.
    const double det = a1 * b2 - a2 * b1;
    if (std::fabs(det) >= 0.001) {
        *x = (c2 * b1 - c1 * b2) / det;
        *y = (a2 * c1 - a1 * c2) / det;
        int result = 0;
        // The product is positive when the meeting point lies between the ends in that coordinate.
        // For (0, 0) to (4, 0) and (2, -1) to (2, 3) the point is (2, 0): 2 * 2 sets bit 1 and 1 *
        // 3 sets bit 2, giving 3.
        if ((x1 - *x) * (*x - x2) > t || (y1 - *y) * (*y - y2) > t)
            result |= 1;
        if ((x3 - *x) * (*x - x4) > t || (y3 - *y) * (*y - y4) > t)
            result |= 2;
        if (result == 3 &&
            (near(*x, *y, x1, y1) || near(*x, *y, x2, y2) || near(*x, *y, x3, y3) || near(*x, *y, x4, y4)))
            result = 4;
        return result;
    }
    const double meanX = (x1 + x2 + x3 + x4) / 4, meanY = (y1 + y2 + y3 + y4) / 4;
    // Tells parallel lines apart from one and the same line. For y = 0 and y = 1 the first term is
    // 1, so there is no contact.
    if (std::fabs(c1 * b2 - c2 * b1) + std::fabs(c1 * a2 - c2 * a1) >= 0.001) {
        *x = meanX;
        *y = meanY;
        return -1;
    }
    auto between = [](double px, double py, double ax, double ay, double bx, double by) {
        return (ax - px) * (px - bx) > 0.001 || (ay - py) * (py - by) > 0.001;
    };
    const double cand[4][6] = {{x3, y3, x1, y1, x2, y2},
                               {x4, y4, x1, y1, x2, y2},
                               {x1, y1, x3, y3, x4, y4},
                               {x2, y2, x3, y3, x4, y4}};
    // On a common line the segments overlap when an end of one lies within the other; the first
    // such end is reported as the touch.
    for (const auto& c : cand) {
        if (between(c[0], c[1], c[2], c[3], c[4], c[5])) {
            *x = c[0];
            *y = c[1];
            return 4;
        }
    }
    *x = meanX;
    *y = meanY;
    return -1;
}

// The work box is stored as least x, least y, greatest x, greatest y, and is widened here by the
// tolerance.
int InWorkBox(const ImportContext& ctx, double x, double y)
{
    const double* b = ctx.store->workBox;
    const double t = ctx.tolerance;
    return x >= b[0] - t && x <= b[2] + t && y >= b[1] - t && y <= b[3] + t;
}

// A true result proves that the segment misses the box, as both ends are beyond the same side.
// False proves nothing: a slanted segment may still pass a corner outside.
int BeyondWorkBoxSide(const ImportContext& ctx, double x1, double y1, double x2, double y2)
{
    const double* b = ctx.store->workBox;
    const double t = ctx.tolerance;
    return (x1 < b[0] - t && x2 < b[0] - t) || (y1 < b[1] - t && y2 < b[1] - t) ||
           (x1 > b[2] + t && x2 > b[2] + t) || (y1 > b[3] + t && y2 > b[3] + t);
}

// Sets distance as well as the class. For a point well outside the box this is just the excess
// over one side, a lower bound of the true distance, which is enough for callers asking whether
// something can reach the polygon. For class 1 it is the distance of the first hit, not
// necessarily the smallest.
int ClassifyPointInWork(ImportContext& ctx, double x, double y, int n, double* distance)
{
    CheckImportProgress(ctx);
    const ImportStore& s = *ctx.store;
    const double d0 = ctx.tolerance + ctx.bulge;
    double dummy = 0;
    double& out = distance ? *distance : dummy;
    const double excess[4] = {x - s.workBox[2], s.workBox[0] - x, y - s.workBox[3], s.workBox[1] - y};
    for (double e : excess) {
        if (e > d0) {
            out = e;
            return 0;
        }
    }
    const double* xs = WorkX(ctx);
    const double* ys = WorkY(ctx);
    double best = 1e7, winding = 0;
    const int segments = SegmentCount(ctx, n);
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % n;
        for (int k : {i, j}) {
            const double d = std::hypot(xs[k] - x, ys[k] - y);
            best = std::min(best, d);
            if (d < d0) {
                out = d;
                return 1;
            }
        }
        double fx = 0, fy = 0;
        const double d = PointLineDistance(xs[i], ys[i], xs[j], ys[j], x, y, d0, &fx, &fy);
        // The edge distance counts only if the foot lies between the ends; otherwise the corner
        // distances above already cover it.
        if ((xs[i] - fx) * (xs[j] - fx) + (ys[i] - fy) * (ys[j] - fy) < -0.001) {
            best = std::min(best, d);
            if (d < 2 * ctx.tolerance) {
                out = d;
                return 1;
            }
        }
        if (!s.workOpen) {
            const double ux = xs[i] - x, uy = ys[i] - y, vx = xs[j] - x, vy = ys[j] - y;
            // Adds the signed angle under which the point sees this edge. Around a closed polygon
            // the sum is about 2 pi or -2 pi from inside and 0 from outside, so pi separates the
            // two whatever the direction of travel. An open polyline adds nothing and never yields
            // 2.
            winding += ImportArctan2(Cross(ux, uy, vx, vy), ux * vx + uy * vy);
        }
    }
    out = best;
    return std::fabs(winding) > Pi ? 2 : 0;
}

// Counts the polygon as a filled area: a segment wholly inside it also meets it, since any end
// that is not outside returns 1 at once.
int SegmentMeetsWork(ImportContext& ctx, double x1, double y1, double x2, double y2, int n)
{
    double d = 0;
    if (ClassifyPointInWork(ctx, x1, y1, n, &d) != 0)
        return 1;
    // The first end is farther from the polygon than the segment is long, so the rest need not be
    // tested.
    if (d > std::hypot(x2 - x1, y2 - y1) + ctx.tolerance)
        return 0;
    if (ClassifyPointInWork(ctx, x2, y2, n, nullptr) != 0)
        return 1;
    const double* xs = WorkX(ctx);
    const double* ys = WorkY(ctx);
    for (int i = 0, segments = SegmentCount(ctx, n); i < segments; ++i) {
        const int j = (i + 1) % n;
        double x = 0, y = 0;
        const int r = IntersectSegments(ctx, x1, y1, x2, y2, xs[i], ys[i], xs[j], ys[j], &x, &y);
        if (r == 3 || r == 4)
            return 1;
    }
    return 0;
}

int SegmentInsideWork(ImportContext& ctx, double x1, double y1, double x2, double y2, int n)
{
    const double e = std::hypot(x2 - x1, y2 - y1);
    for (int end = 0; end < 2; ++end) {
        double d = 0;
        const int c = ClassifyPointInWork(ctx, end ? x2 : x1, end ? y2 : y1, n, &d);
        if (c == 0)
            return 0;
        // From an inside end with this much clearance the segment cannot reach the edge, so the
        // other end need not be checked.
        if (c == 2 && d >= e + ctx.tolerance)
            return 1;
    }
    const double* xs = WorkX(ctx);
    const double* ys = WorkY(ctx);
    std::vector<std::pair<double, double>> touches;
    for (int i = 0, segments = SegmentCount(ctx, n); i < segments; ++i) {
        const int j = (i + 1) % n;
        double x = 0, y = 0;
        const int r = IntersectSegments(ctx, x1, y1, x2, y2, xs[i], ys[i], xs[j], ys[j], &x, &y);
        if (r == 3)
            return 0;
        if (r == 4) {
            // A touch at a corner is reported by both adjoining edges; keeping it once avoids a
            // pointless zero-length stretch below.
            bool apart = true;
            for (const auto& [tx, ty] : touches)
                if (std::hypot(tx - x, ty - y) < ctx.tolerance)
                    apart = false;
            if (apart)
                touches.emplace_back(x, y);
        }
    }
    if (touches.size() < 2)
        return 1;
    // Touches lie along one straight segment, so sorting by x and then y puts them in order of
    // travel. Between two of them the segment may leave across a hollow: with touches at x = 2 and
    // x = 6 the point at x = 4 decides.
    std::sort(touches.begin(), touches.end());
    for (size_t k = 0; k + 1 < touches.size(); ++k) {
        const double mx = (touches[k].first + touches[k + 1].first) / 2;
        const double my = (touches[k].second + touches[k + 1].second) / 2;
        if (ClassifyPointInWork(ctx, mx, my, n, nullptr) == 0)
            return 0;
    }
    return 1;
}

namespace {

// The arc points between consecutive crossing angles must not lie on the `bad` side (0
// outside, 2 inside).
int ArcMidpointsAvoid(ImportContext& ctx, std::vector<double>& angles, double cx, double cy, double r, int n,
                      int bad)
{
    // With fewer than two angles there is no stretch between crossings to test, and the arc
    // passes.
    if (angles.size() < 2)
        return 1;
    std::sort(angles.begin(), angles.end());
    for (size_t k = 0; k + 1 < angles.size(); ++k) {
        double x = 0, y = 0;
        PointOnCircle(cx, cy, r, (angles[k] + angles[k + 1]) / 2, &x, &y);
        if (ClassifyPointInWork(ctx, x, y, n, nullptr) == bad)
            return 0;
    }
    return 1;
}

// Collects the angles at which polygon edges cross the arc. gap is in radians and merges hits that
// neighbouring edges report at a shared corner.
void AddArcCrossings(ImportContext& ctx, std::vector<double>& angles, double cx, double cy, double a1,
                     double a2, double r, int n, double gap)
{
    const double* xs = WorkX(ctx);
    const double* ys = WorkY(ctx);
    for (int i = 0, segments = SegmentCount(ctx, n); i < segments; ++i) {
        const int j = (i + 1) % n;
        double t1 = 0, t2 = 0;
        const int k = IntersectSegmentArc(ctx, xs[i], ys[i], xs[j], ys[j], cx, cy, a1, a2, r, &t1, &t2);
        if (k >= 1)
            AddApart(angles, t1, gap);
        if (k >= 2)
            AddApart(angles, t2, gap);
    }
}

}  // namespace

int ArcInsideWork(ImportContext& ctx, double x1, double y1, double x2, double y2, double r, int n)
{
    for (int end = 0; end < 2; ++end) {
        double d = 0;
        const int c = ClassifyPointInWork(ctx, end ? x2 : x1, end ? y2 : y1, n, &d);
        if (c == 0)
            return 0;
        // No point of a circle is farther than its diameter from another, so this clearance keeps
        // the whole arc inside.
        if (c == 2 && d >= 2 * std::fabs(r) + ctx.tolerance)
            return 1;
    }
    double rr = r, cx = 0, cy = 0, a1 = 0, a2 = 0;
    ArcGeometry(ctx, x1, y1, x2, y2, &rr, &cx, &cy, &a1, &a2);
    std::vector<double> angles;
    AddArcCrossings(ctx, angles, cx, cy, a1, a2, rr, n, ctx.tolerance);
    return ArcMidpointsAvoid(ctx, angles, cx, cy, rr, n, 0);
}

int ArcOutsideWork(ImportContext& ctx, double x1, double y1, double x2, double y2, double r, int n)
{
    int ends[2] = {0, 0};
    for (int end = 0; end < 2; ++end) {
        double d = 0;
        ends[end] = ClassifyPointInWork(ctx, end ? x2 : x1, end ? y2 : y1, n, &d);
        if (ends[end] == 2)
            return 0;
        if (ends[end] == 0 && d >= 2 * std::fabs(r) + ctx.tolerance)
            return 1;
    }
    double rr = r, cx = 0, cy = 0, a1 = 0, a2 = 0;
    ArcGeometry(ctx, x1, y1, x2, y2, &rr, &cx, &cy, &a1, &a2);
    std::vector<double> angles;
    // An end lying on the polygon is entered as a crossing, so that the stretch from it to the
    // next crossing is tested as well.
    if (ends[0] == 1)
        angles.push_back(a1);
    if (ends[1] == 1)
        angles.push_back(a2);
    // Dividing by the radius turns the tolerance from a length into an angle: 0.01 on radius 2 is
    // 0.005 radians. The test for zero guards the division.
    AddArcCrossings(ctx, angles, cx, cy, a1, a2, rr, n, rr > 0 ? ctx.tolerance / rr : ctx.tolerance);
    return ArcMidpointsAvoid(ctx, angles, cx, cy, rr, n, 2);
}

int WorkPolygonClockwise(const ImportContext& ctx, int n)
{
    if (n < 3)
        return 1;
    const double* xs = WorkX(ctx);
    const double* ys = WorkY(ctx);
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        // Sums to twice the enclosed area, positive for clockwise travel with y upwards. For (0,
        // 0), (0, 1), (1, 1), (1, 0) the second edge gives 1 * 2 and the others 0, so the sum is
        // 2. Zero area and fewer than three points also count as clockwise.
        sum += (xs[j] - xs[k]) * (ys[j] + ys[k]);
    }
    return sum >= 0 ? 1 : 0;
}

int PolylineAsCircle(const ImportPrimitive& p, double* cx, double* cy, double* r)
{
    // Requires a curve or joined primitive with a negative segment count, made of arcs alone. The
    // outputs are written only on success, from the last segment.
    if ((p.kind != PrimCurve && p.kind != PrimJoined) || p.segmentCount >= 0 || p.segments.empty())
        return 0;
    for (const auto& seg : p.segments)
        if (seg->kind != PrimArc || std::fabs(seg->arcValue) < 0.003)
            return 0;
    const ImportPrimitive& last = *p.segments.back();
    *cx = last.cx;
    *cy = last.cy;
    *r = std::fabs(last.arcValue);
    return 1;
}

// Returns 1 when the text holds more than blanks and ASCII punctuation: "A-1" gives 1, "--" and a
// null pointer give 0. Reading through unsigned char matters, because bytes from 128 up would be
// negative where char is signed and would miss the first test.
extern "C" int symb_test(const char* text)
{
    if (!text)
        return 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        const unsigned v = *c;
        if (v >= 128)
            return 1;
        const bool punctuation =
            (v >= 33 && v <= 47) || (v >= 58 && v <= 64) || (v >= 91 && v <= 96) || (v >= 123 && v <= 126);
        if (v > 32 && !punctuation)
            return 1;
    }
    return 0;
}
