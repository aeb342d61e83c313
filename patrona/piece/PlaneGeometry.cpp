/*
 * Solves plane problems on bare coordinates: crossings, feet, distances, rotations and angles.
 * Most line work runs through coefficients: two points become a, b, c, a 2x2 solver crosses two
 * such lines, and a projection is a crossing with the perpendicular through the point. The segment
 * crossings wrap that solver, with a shared-end shortcut before it and an on-segment test after
 * it. Where a function returns 0 or 1 and also writes a point, the return value tells how that
 * point may be used.
 */
#include "patrona/piece/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "patrona/piece/DesignContext.h"

namespace {

constexpr double kAxisLimit = 0.001;   // axis-parallel lines and determinants
constexpr double kOnLineLimit = 1e-6;  // a point already on a line

bool NearZero(double v) { return CompareWithTolerance(v, 0.0) == 0; }

bool SamePoint(double ax, double ay, double bx, double by)
{
    return CompareWithTolerance(ax, bx) == 0 && CompareWithTolerance(ay, by) == 0;
}

// The end-point rules shared by the segment intersections: an end of the first
// segment that meets an end of the second is the answer.
bool SharedEnd(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
               double* x, double* y)
{
    // The start of the first segment is tried before its end and wins when both meet something.
    // The answer takes the first segment's coordinates, not the second's, which may differ by up
    // to the tolerance.
    if (SamePoint(x1, y1, x3, y3) || SamePoint(x1, y1, x4, y4)) {
        *x = x1;
        *y = y1;
        return true;
    }
    if (SamePoint(x2, y2, x3, y3) || SamePoint(x2, y2, x4, y4)) {
        *x = x2;
        *y = y2;
        return true;
    }
    return false;
}

}  // namespace

double CurrentTolerance() { return Design().Tolerance; }

int CompareWithTolerance(double a, double b)
{
    const double t = CurrentTolerance();
    const double d = a - b;
    if (d > t)
        return 1;
    if (d < -t)
        return -1;
    return 0;
}

int CompareWithTolerance(const double* a, const double* b) { return CompareWithTolerance(*a, *b); }

int CompareRelative(const double* a, const double* b)
{
    const double t = CurrentTolerance();
    // The limit comes from the first argument alone, so swapping the arguments can change the
    // answer. With a tolerance of 0.01 and a = 200 the limit is 2, and b = 198.5 compares equal.
    const double limit = NearZero(*a) ? t : std::fabs(*a) * t;
    const double d = *a - *b;
    if (d > limit)
        return 1;
    if (d < -limit)
        return -1;
    return 0;
}

void LineCoefficients(const double* x1, const double* y1, const double* x2, const double* y2, double* a,
                      double* b, double* c)
{
    // Axis-parallel lines get a unit coefficient and the first point's coordinate. Coinciding
    // points land here too and become a vertical line. An oblique pair such as (1,0) and (3,2)
    // gives 2, -2, -2, which both points satisfy.
    if (std::fabs(*x1 - *x2) < kAxisLimit) {
        *a = 1.0;
        *b = 0.0;
        *c = -*x1;
    } else if (std::fabs(*y1 - *y2) < kAxisLimit) {
        *a = 0.0;
        *b = 1.0;
        *c = -*y1;
    } else {
        *a = *y2 - *y1;
        *b = *x1 - *x2;
        *c = *x2 * *y1 - *x1 * *y2;
    }
}

int IntersectLineCoefficients(const double* a1, const double* b1, const double* c1, const double* a2,
                              const double* b2, const double* c2, double* x, double* y)
{
    // The coefficients are not unit vectors, so for oblique lines the determinant grows with the
    // lengths they were built from as well as with the angle between them.
    const double det = *a1 * *b2 - *a2 * *b1;
    if (std::fabs(det) < kAxisLimit)
        return 0;
    const double cramerX = (*b1 * *c2 - *b2 * *c1) / det;
    const double cramerY = (*a2 * *c1 - *a1 * *c2) / det;
    const double* lines[2][3] = {{a1, b1, c1}, {a2, b2, c2}};
    // An axis-parallel line supplies its fixed coordinate directly, so the result does not drift
    // off it by rounding; the other coordinate comes from Cramer's rule. For x = 2 (1, 0, -2) and
    // 2x - 2y - 2 = 0, det is -2, x is 2 from the first line and cramerY is 1.
    for (const auto& line : lines) {
        const double a = *line[0], b = *line[1], c = *line[2];
        // A line with both coefficients tiny is no axis-parallel line: dividing by
        // either would blow up, and Cramer's rule still holds for it.
        if (std::fabs(b) < kAxisLimit && std::fabs(a) >= kAxisLimit) {
            *x = -c / a;
            *y = cramerY;
            return 1;
        }
        if (std::fabs(a) < kAxisLimit && std::fabs(b) >= kAxisLimit) {
            *x = cramerX;
            *y = -c / b;
            return 1;
        }
    }
    *x = cramerX;
    *y = cramerY;
    return 1;
}

int ProjectPointOnLine(const double* a, const double* b, const double* c, double* x, double* y)
{
    if (std::fabs(*a * *x + *b * *y + *c) < kOnLineLimit)
        return 1;
    // The perpendicular has the normal (b, -a) and passes through the point. Its determinant with
    // the line is -(a*a + b*b), so the crossing fails only when the line's own coefficients are
    // tiny.
    const double pa = *b;
    const double pb = -*a;
    const double pc = -(*b * *x - *a * *y);
    return IntersectLineCoefficients(a, b, c, &pa, &pb, &pc, x, y);
}

int ProjectPointOnLineThrough(double x1, double y1, double x2, double y2, double* x, double* y)
{
    const double a = y1 - y2;
    const double b = x2 - x1;
    // Chosen so that the second point satisfies the equation with the a and b above.
    const double c = -x2 * (y1 - y2) - y2 * (x2 - x1);
    return ProjectPointOnLine(&a, &b, &c, x, y);
}

double DistancePointLine(double x1, double y1, double x2, double y2, double px, double py)
{
    // The foot starts at the point itself, so coinciding line points give a distance of 0 here,
    // where PerpendicularDistance gives the distance to that point.
    double fx = px, fy = py;
    if (!ProjectPointOnLineThrough(x1, y1, x2, y2, &fx, &fy))
        return 0.0;
    return Distance(fx, fy, px, py);
}

double PerpendicularDistance(double x1, double y1, double x2, double y2, double px, double py)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (length <= 0.0)
        return Distance(x1, y1, px, py);
    // The cross product is the parallelogram's area, and dividing by the base leaves its height.
    // For (0,0)-(4,0) and the point (1,3) this is 12 / 4 = 3.
    return std::fabs(dx * (py - y1) - dy * (px - x1)) / length;
}

void MirrorPointOverLine(double x1, double y1, double x2, double y2, double px, double py, double* outX,
                         double* outY)
{
    // Starting from the point itself means that a projection which leaves it alone makes the point
    // its own mirror image.
    double fx = px, fy = py;
    ProjectPointOnLineThrough(x1, y1, x2, y2, &fx, &fy);
    *outX = 2.0 * fx - px;
    *outY = 2.0 * fy - py;
}

int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double* x, double* y)
{
    // The crossing goes into locals first, so the caller's point stays as it was when -1 comes
    // back.
    double ix = 0.0, iy = 0.0;
    if (tfIintsectLines(x1, y1, x2, y2, x3, y3, x4, y4, &ix, &iy, CurrentTolerance()) == -1)
        return 0;
    *x = ix;
    *y = iy;
    return 1;
}

int IsPointOnSegment(double x1, double y1, double x2, double y2, double px, double py, double tol)
{
    if (tol < 0.0)
        tol = CurrentTolerance();
    // A positive dot product means the point sees the segment under an acute angle, so it lies
    // outside the circle that has the segment as diameter. Distance from the line is not tested:
    // (5,3) passes for (0,0)-(10,0), with -25 + 9 = -16. Callers must bring a point that is
    // already on the line.
    const bool outsideDisc = (x1 - px) * (x2 - px) + (y1 - py) * (y2 - py) > 0.0;
    if (outsideDisc && Distance(x1, y1, px, py) >= tol && Distance(x2, y2, px, py) >= tol)
        return 0;
    return 1;
}

int IsPointOnSegment(const double* x1, const double* y1, const double* x2, const double* y2, const double* px,
                     const double* py, double tol)
{
    return IsPointOnSegment(*x1, *y1, *x2, *y2, *px, *py, tol);
}

int ProjectPointOnSegment(const double* x1, const double* y1, const double* x2, const double* y2, double* px,
                          double* py)
{
    // The axis-parallel branches overwrite one coordinate before the range test, and the choice of
    // the nearer end below still needs the original position.
    const double ox = *px, oy = *py;
    if (*y1 == *y2) {
        *py = *y1;
        if (*px >= std::min(*x1, *x2) && *px <= std::max(*x1, *x2))
            return 1;
    } else if (*x1 == *x2) {
        *px = *x1;
        if (*py >= std::min(*y1, *y2) && *py <= std::max(*y1, *y2))
            return 1;
    } else {
        double a, b, c;
        LineCoefficients(x1, y1, x2, y2, &a, &b, &c);
        double fx = ox, fy = oy;
        ProjectPointOnLine(&a, &b, &c, &fx, &fy);
        // A foot that passes an end by less than the tolerance is kept as it is and reported as 1;
        // the axis-parallel branches above compare with the exact range.
        if (IsPointOnSegment(*x1, *y1, *x2, *y2, fx, fy, CurrentTolerance())) {
            *px = fx;
            *py = fy;
            return 1;
        }
    }
    // At equal distances the first end wins.
    if (Distance(ox, oy, *x1, *y1) <= Distance(ox, oy, *x2, *y2)) {
        *px = *x1;
        *py = *y1;
    } else {
        *px = *x2;
        *py = *y2;
    }
    return 0;
}

double DistancePointSegment(double x1, double y1, double x2, double y2, double px, double py)
{
    double qx = px, qy = py;
    ProjectPointOnSegment(&x1, &y1, &x2, &y2, &qx, &qy);
    return Distance(qx, qy, px, py);
}

double NearestOnSegment(double x1, double y1, double x2, double y2, double px, double py, double* outX,
                        double* outY)
{
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    // The length test avoids 0 / 0 for coinciding ends. For (0,0)-(10,0) and the point (12,5), t
    // is 1.2, clamped to 1, so the nearest point is (10,0).
    const double t = len2 > 0.0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0, 1.0) : 0.0;
    const double fx = x1 + t * dx, fy = y1 + t * dy;
    if (outX)
        *outX = fx;
    if (outY)
        *outY = fy;
    return Distance(fx, fy, px, py);
}

int IntersectSegmentPair(const double* x1, const double* y1, const double* x2, const double* y2,
                         const double* x3, const double* y3, const double* x4, const double* y4, double* x,
                         double* y, double tol)
{
    // This has to precede the solver: nearly parallel segments that meet at an end have an answer
    // here, while the determinant test would reject them.
    if (SharedEnd(*x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4, x, y))
        return 1;
    double a1, b1, c1, a2, b2, c2;
    LineCoefficients(x1, y1, x2, y2, &a1, &b1, &c1);
    LineCoefficients(x3, y3, x4, y4, &a2, &b2, &c2);
    if (!IntersectLineCoefficients(&a1, &b1, &c1, &a2, &b2, &c2, x, y))
        return 0;
    // The crossing already lies on both lines, which is what the circle test in IsPointOnSegment
    // relies on.
    return IsPointOnSegment(*x1, *y1, *x2, *y2, *x, *y, tol) &&
                   IsPointOnSegment(*x3, *y3, *x4, *y4, *x, *y, tol)
               ? 1
               : 0;
}

int IntersectSegmentPair(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, double* x, double* y)
{
    return IntersectSegmentPair(&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4, x, y, CurrentTolerance());
}

int IntersectSegmentWithLine(const double* x1, const double* y1, const double* x2, const double* y2,
                             const double* x3, const double* y3, const double* x4, const double* y4,
                             double* x, double* y)
{
    // The two points defining the line count as ends too, so a segment lying along the line is
    // answered only when one of its ends meets one of them.
    if (SharedEnd(*x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4, x, y))
        return 1;
    double a1, b1, c1, a2, b2, c2;
    LineCoefficients(x1, y1, x2, y2, &a1, &b1, &c1);
    LineCoefficients(x3, y3, x4, y4, &a2, &b2, &c2);
    if (!IntersectLineCoefficients(&a1, &b1, &c1, &a2, &b2, &c2, x, y))
        return 0;
    return IsPointOnSegment(*x1, *y1, *x2, *y2, *x, *y, CurrentTolerance());
}

int IntersectSegmentWithLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                             double y4, double* x, double* y)
{
    return IntersectSegmentWithLine(&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4, x, y);
}

int IsNearlyCollinear(double x1, double y1, double x2, double y2, double x3, double y3, double scale)
{
    // Twice the signed area of the triangle, which grows with the segment's length. The distance
    // test below therefore catches long flat cases: with scale 1 and tolerance 0.01, (0,0),
    // (10,0), (5,0.005) has a cross of 0.05 but a distance of 0.005. A larger scale loosens both
    // tests.
    const double cross = (x1 - x3) * (y2 - y3) - (y1 - y3) * (x2 - x3);
    if (NearZero(cross / scale))
        return 1;
    return DistancePointLine(x1, y1, x2, y2, x3, y3) < scale * CurrentTolerance() ? 1 : 0;
}

int IsPointInBox(double px, double py, double x1, double y1, double x2, double y2)
{
    if (CompareWithTolerance(px, std::min(x1, x2)) < 0 || CompareWithTolerance(px, std::max(x1, x2)) > 0)
        return 0;
    if (CompareWithTolerance(py, std::min(y1, y2)) < 0 || CompareWithTolerance(py, std::max(y1, y2)) > 0)
        return 0;
    return 1;
}

Cpoint_type RotatePointAbout(double angle, double cx, double cy, double px, double py)
{
    const double s = std::sin(angle), c = std::cos(angle);
    const double dx = px - cx, dy = py - cy;
    return Cpoint_type(cx + dx * c - dy * s, cy + dx * s + dy * c);
}

Cpoint_type RotateVector(const Cpoint_type& point, double angle, const double* sinValue,
                         const double* cosValue)
{
    // Each supplied value replaces the angle on its own, so a caller passing just one must keep
    // the angle in agreement with it.
    const double s = sinValue ? *sinValue : std::sin(angle);
    const double c = cosValue ? *cosValue : std::cos(angle);
    return Cpoint_type(point.x * c - point.y * s, point.x * s + point.y * c);
}

double DirectionAngleDegrees(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (NearZero(length))
        return 0.0;
    const double degrees = SafeAcos(dx / length) * 180.0 / std::numbers::pi;
    // The arc cosine covers only the upper half turn, and the sign of dy selects the lower one:
    // straight down gives 90, then 270.
    return dy < 0.0 ? 360.0 - degrees : degrees;
}

double AngleBetweenRays(double ax, double ay, double vx, double vy, double bx, double by, double* sinOut,
                        double* cosOut)
{
    const double ux = ax - vx, uy = ay - vy;
    const double wx = bx - vx, wy = by - vy;
    const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
    // A ray without length returns before the optional outputs are written, so callers must give
    // them starting values.
    if (NearZero(lu) || NearZero(lw))
        return 0.0;
    const double cosine = (ux * wx + uy * wy) / (lu * lw);
    double angle = SafeAcos(cosine);
    // A positive cross product puts B counter-clockwise of A, so the clockwise way round is the
    // rest of the full turn. With A along +x and B along +y the angle is 270 degrees and the sine
    // below is -1.
    if (ux * wy - uy * wx > 0.0)
        angle = 2.0 * std::numbers::pi - angle;
    if (cosOut)
        *cosOut = cosine;
    if (sinOut)
        *sinOut = (uy * wx - ux * wy) / (lu * lw);
    return angle;
}

int IsDirectionInSweep(double px, double py, double cx, double cy, double ax, double ay, double bx, double by)
{
    const double dA = DirectionAngleDegrees(cx, cy, ax, ay);
    const double dB = DirectionAngleDegrees(cx, cy, bx, by);
    const double dP = DirectionAngleDegrees(cx, cy, px, py);
    // Both angles are measured from A, which removes the jump at 360. For A at 350, B at 20 and P
    // at 5 degrees, s is 30 and q is 15, so P is inside. Equal directions for A and B make an
    // empty sweep.
    double s = dB - dA;
    if (s < 0.0)
        s += 360.0;
    double q = dP - dA;
    if (q < 0.0)
        q += 360.0;
    return s > q ? 1 : 0;
}

double TurnStep(double angle)
{
    // One turn is added or removed at most, so the input must lie within three half turns of 0. A
    // step of 350 degrees becomes -10, and a half turn of either sign keeps its sign.
    if (angle > std::numbers::pi)
        return angle - 2.0 * std::numbers::pi;
    if (angle < -std::numbers::pi)
        return angle + 2.0 * std::numbers::pi;
    return angle;
}

double SafeAsin(double x)
{
    // Rounding can push a quotient just past 1, where std::asin would give NaN; the cut-offs
    // absorb that.
    if (x <= -0.999999)
        return -std::numbers::pi / 2.0;
    if (x >= 0.999999)
        return std::numbers::pi / 2.0;
    if (std::fabs(x) <= 1e-6)
        return 0.0;
    return std::asin(x);
}

double SafeAcos(double x)
{
    // The cut-off also flattens small angles: anything below about 0.0014 radians comes back as 0.
    if (x < -0.999999)
        return std::numbers::pi;
    if (x > 0.999999)
        return 0.0;
    return std::acos(x);
}
