/*
 * Works out relations between points, infinite lines and segments in the plane, handing results
 * back through pointers and small integer codes; nothing is kept between calls. A line is a triple
 * a, b, c, which line_through leaves unscaled, so the fixed 0.001 limits weigh differently on long
 * and short segments. The distance to a segment runs from nearest_on_segment through line_through
 * and project_to_line to lines_intersection, then back to a check against the ends. Reflection
 * goes through foot_on_line instead. segments_cross solves its own pair of scaled lines, because
 * it also sorts out the parallel and collinear cases.
 */
#include "basix/base/PlaneGeometry.h"

#include <cmath>

#include "basix/base/GradesArray.h"

// Equality here does not chain: 0 matches 0.03 and 0.03 matches 0.06, yet 0.06 against 0 gives 1.
int cmp_tol(double a, double b)
{
    const double d = a - b;
    if (d > kBaseTolerance)
        return 1;
    if (d < -kBaseTolerance)
        return -1;
    return 0;
}

int cmp_tol_at(const double* a, const double* b) { return cmp_tol(*a, *b); }

void rotate_point(double* x, double* y, double angle, const double* pSin, const double* pCos)
{
    // A ready sine or cosine replaces the one from angle, so with both given the angle is ignored
    // and a loop over many points can reuse them.
    const double s = pSin ? *pSin : std::sin(angle);
    const double c = pCos ? *pCos : std::cos(angle);
    // Both old coordinates are saved first, because y still needs the x from before the turn.
    const double px = *x, py = *y;
    *x = c * px - s * py;
    *y = c * py + s * px;
}

CBasePointType rotate_about(double angle, double cx, double cy, double x, double y)
{
    double dx = x - cx, dy = y - cy;
    rotate_point(&dx, &dy, angle, nullptr, nullptr);
    return CBasePointType(cx + dx, cy + dy);
}

void line_coeffs(double x1, double y1, double x2, double y2, double* a, double* b, double* c, int normalise)
{
    *a = y2 - y1;
    *b = x1 - x2;
    *c = x2 * y1 - x1 * y2;
    if (!normalise)
        return;
    // After scaling, a x + b y + c is a signed distance. Ends closer than about 0.032 (squared
    // length under 0.001) keep raw coefficients, which avoids dividing by almost zero.
    const double q = *a * *a + *b * *b;
    if (q >= 0.001) {
        const double r = std::sqrt(q);
        *a /= r;
        *b /= r;
        *c /= r;
    }
}

void line_through(const double* x1, const double* y1, const double* x2, const double* y2, double* a,
                  double* b, double* c)
{
    // Testing x first means that coincident ends also give a usable line, the vertical one through
    // x1, and not three zeros.
    if (std::fabs(*x1 - *x2) < 0.001) {
        *a = 1.0;
        *b = 0.0;
        *c = -*x1;
    } else if (std::fabs(*y1 - *y2) < 0.001) {
        *a = 0.0;
        *b = 1.0;
        *c = -*y1;
    } else {
        *a = *y2 - *y1;
        *b = *x1 - *x2;
        *c = *y1 * *x2 - *x1 * *y2;
    }
}

int lines_intersection(const double* a1, const double* b1, const double* c1, const double* a2,
                       const double* b2, const double* c2, double* x, double* y)
{
    // The determinant vanishes for parallel lines; on a 0 result x and y are left as they were.
    const double det = *a1 * *b2 - *b1 * *a2;
    if (std::fabs(det) < 0.001)
        return 0;
    double rx = (*c2 * *b1 - *c1 * *b2) / det;
    double ry = (*c1 * *a2 - *c2 * *a1) / det;
    // A line along an axis gives its fixed coordinate exactly; the first such line decides.
    const double* lines[2][3] = {{a1, b1, c1}, {a2, b2, c2}};
    for (const auto& l : lines) {
        if (std::fabs(*l[1]) < 0.001) {
            rx = -*l[2] / *l[0];
            break;
        }
        if (std::fabs(*l[0]) < 0.001) {
            ry = -*l[2] / *l[1];
            break;
        }
    }
    *x = rx;
    *y = ry;
    return 1;
}

int project_to_line(const double* a, const double* b, const double* c, double* x, double* y)
{
    // A point already on the line keeps its exact coordinates, free of rounding from the solve.
    if (std::fabs(*a * *x + *b * *y + *c) < 1e-6)
        return 1;
    // The perpendicular through the point: b x - a y + (a py - b px) = 0.
    const double pa = *b, pb = -*a, pc = *a * *y - *b * *x;
    // The determinant here is -(a*a + b*b), so the solve fails just when the line's own
    // coefficients are nearly zero, and the point then stays put.
    return lines_intersection(a, b, c, &pa, &pb, &pc, x, y);
}

int foot_on_line(double x1, double y1, double x2, double y2, double* x, double* y)
{
    const double a = y1 - y2, b = x2 - x1, c = -a * x2 - b * y2;
    return project_to_line(&a, &b, &c, x, y);
}

void mirror_point(double x1, double y1, double x2, double y2, double x, double y, double* outX, double* outY)
{
    // The image is twice the foot minus the point: (3, 1) in the x axis has foot (3, 0) and lands
    // on (3, -1). Starting the foot at the point makes an axis too short to project on return the
    // point itself.
    double fx = x, fy = y;
    foot_on_line(x1, y1, x2, y2, &fx, &fy);
    *outX = 2.0 * fx - x;
    *outY = 2.0 * fy - y;
}

double dist_point_line(double x1, double y1, double x2, double y2, double px, double py)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double len = std::hypot(dx, dy);
    // With coincident ends there is no direction to divide by, so the distance to that one place
    // is used.
    if (len == 0.0)
        return std::hypot(px - x1, py - y1);
    return std::fabs(dx * (py - y1) - dy * (px - x1)) / len;
}

int point_within_segment_xy(double x1, double y1, double x2, double y2, double px, double py,
                            double tolerance)
{
    if (tolerance < 0.0)
        tolerance = kBaseTolerance;
    // The product of the vectors to both ends is not positive inside the circle that has the
    // segment as diameter. It does not test for being on the line: for ends (0, 0) and (10, 0),
    // the point (5, 2) gives -25 + 4 = -21 and passes.
    if ((x2 - px) * (x1 - px) + (y2 - py) * (y1 - py) <= 0.0)
        return 1;
    if (std::hypot(px - x1, py - y1) < tolerance || std::hypot(px - x2, py - y2) < tolerance)
        return 1;
    return 0;
}

int point_within_segment(const double* x1, const double* y1, const double* x2, const double* y2,
                         const double* px, const double* py, double tolerance)
{
    return point_within_segment_xy(*x1, *y1, *x2, *y2, *px, *py, tolerance);
}

int nearest_on_segment(const double* x1, const double* y1, const double* x2, const double* y2, double* px,
                       double* py)
{
    // Distances to the ends are taken before the point is moved, since they pick the end to fall
    // back on; a tie goes to the first end. The result is 1 when the foot is kept and 0 when an
    // end replaces it.
    const double d1 = (*px - *x1) * (*px - *x1) + (*py - *y1) * (*py - *y1);
    const double d2 = (*px - *x2) * (*px - *x2) + (*py - *y2) * (*py - *y2);
    if (*x1 == *x2) {
        *px = *x1;
        if ((*py >= *y1 && *py <= *y2) || (*py >= *y2 && *py <= *y1))
            return 1;
        *py = d1 > d2 ? *y2 : *y1;
        return 0;
    }
    if (*y1 == *y2) {
        *py = *y1;
        if ((*px >= *x1 && *px <= *x2) || (*px >= *x2 && *px <= *x1))
            return 1;
        *px = d1 > d2 ? *x2 : *x1;
        return 0;
    }
    double a, b, c;
    line_through(x1, y1, x2, y2, &a, &b, &c);
    project_to_line(&a, &b, &c, px, py);
    // A foot slightly past an end, within the tolerance, is kept and not pulled back to that end.
    if (point_within_segment(x1, y1, x2, y2, px, py, kBaseTolerance))
        return 1;
    if (d1 > d2) {
        *px = *x2;
        *py = *y2;
    } else {
        *px = *x1;
        *py = *y1;
    }
    return 0;
}

double dist_point_segment(double x1, double y1, double x2, double y2, double px, double py)
{
    double nx = px, ny = py;
    nearest_on_segment(&x1, &y1, &x2, &y2, &nx, &ny);
    return std::hypot(nx - px, ny - py);
}

int point_on_line(double x1, double y1, double x2, double y2, double px, double py, double scale)
{
    // The cross product is length times distance, so this test favours short segments. At scale 1
    // and length 10, a point 0.02 away gives 0.2 and fails here, but passes the plain distance
    // test below.
    const double cross = (x1 - px) * (y2 - py) - (x2 - px) * (y1 - py);
    if (cmp_tol(cross / scale, 0.0) == 0)
        return 1;
    return dist_point_line(x1, y1, x2, y2, px, py) < scale * kBaseTolerance ? 1 : 0;
}

namespace {

// Strictly inside the span from first to second end, by more than the tolerance, in x or else in y.
bool InsideSpan(double e1x, double e1y, double e2x, double e2y, double qx, double qy, double t2)
{
    // Each product multiplies the distances to the two ends and is positive just between them: for
    // a span 0 to 10, q = 5 gives 25. The second coordinate covers spans that are vertical.
    return (e1x - qx) * (qx - e2x) > t2 || (e1y - qy) * (qy - e2y) > t2;
}

// The middle of the gap between two collinear spans along one coordinate.
double GapMiddle(double s1a, double s1b, double s2a, double s2b)
{
    // The facing ends are averaged: spans 0 to 4 and 6 to 9 give 0.5 * (4 + 6) = 5.
    if (s1a < s2a) {
        const double end1 = s1a > s1b ? s1a : s1b;
        const double end2 = s2a < s2b ? s2a : s2b;
        return 0.5 * (end1 + end2);
    }
    const double end1 = s1a < s1b ? s1a : s1b;
    const double end2 = s2a > s2b ? s2a : s2b;
    return 0.5 * (end1 + end2);
}

}  // namespace

int segments_cross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double* x, double* y, double tolerance)
{
    const double t2 = tolerance * tolerance;
    double a1, b1, c1, a2, b2, c2;
    line_coeffs(x1, y1, x2, y2, &a1, &b1, &c1, 1);
    line_coeffs(x3, y3, x4, y4, &a2, &b2, &c2, 1);
    const double det = b2 * a1 - a2 * b1;
    if (std::fabs(det) >= 0.001) {
        // Shared ends are settled before the solve, since InsideSpan rejects a crossing that sits
        // on an end; they report 3, the same as a crossing inside both.
        if (std::fabs(x2 - x3) + std::fabs(y2 - y3) < tolerance ||
            std::fabs(x2 - x4) + std::fabs(y2 - y4) < tolerance) {
            *x = x2;
            *y = y2;
            return 3;
        }
        if (std::fabs(x1 - x3) + std::fabs(y1 - y3) < tolerance ||
            std::fabs(x1 - x4) + std::fabs(y1 - y4) < tolerance) {
            *x = x1;
            *y = y1;
            return 3;
        }
        const double px = (c2 * b1 - b2 * c1) / det;
        const double py = (a2 * c1 - c2 * a1) / det;
        *x = px;
        *y = py;
        // The code adds 1 for inside the first segment and 2 for inside the second, so 0 means the
        // lines cross outside both.
        return (InsideSpan(x1, y1, x2, y2, px, py, t2) ? 1 : 0) +
               (InsideSpan(x3, y3, x4, y4, px, py, t2) ? 2 : 0);
    }
    // Cross-multiplying the coefficients recognises one and the same line even when the segments
    // run in opposite directions. Parallel lines that are apart give -1 and the average of the
    // four ends.
    if (std::fabs(b2 * c1 - c2 * b1) >= 0.001 || std::fabs(a2 * c1 - c2 * a1) >= 0.001) {
        *x = 0.25 * (x1 + x2 + x3 + x4);
        *y = 0.25 * (y1 + y2 + y3 + y4);
        return -1;
    }
    // The order decides which point is reported when several ends lie inside: the second segment's
    // ends are tried first, against the first segment. An overlap gives -3, a gap -2.
    const double ends[4][2] = {{x4, y4}, {x3, y3}, {x2, y2}, {x1, y1}};
    for (int k = 0; k < 4; ++k) {
        const bool againstFirst = k < 2;
        const double qx = ends[k][0], qy = ends[k][1];
        const bool inside =
            againstFirst ? InsideSpan(x1, y1, x2, y2, qx, qy, t2) : InsideSpan(x3, y3, x4, y4, qx, qy, t2);
        if (inside) {
            *x = qx;
            *y = qy;
            return -3;
        }
    }
    *x = GapMiddle(x1, x2, x3, x4);
    *y = GapMiddle(y1, y2, y3, y4);
    return -2;
}

int segments_meet(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                  double* x, double* y)
{
    // Just the parallel case counts as not meeting, so a 1 may come with a point outside both
    // segments.
    return segments_cross(x1, y1, x2, y2, x3, y3, x4, y4, x, y, kBaseTolerance) != -1 ? 1 : 0;
}

int segments_intersection(const double* ax, const double* ay, const double* bx, const double* by,
                          const double* cx, const double* cy, const double* dx, const double* dy, double* x,
                          double* y, double tolerance)
{
    auto same = [](const double* px, const double* py, const double* qx, const double* qy) {
        return cmp_tol_at(px, qx) == 0 && cmp_tol_at(py, qy) == 0;
    };
    // Common ends are matched before any line is built, so collinear segments joined at an end
    // still succeed although their lines have no single crossing.
    if (same(ax, ay, cx, cy) || same(ax, ay, dx, dy)) {
        *x = *ax;
        *y = *ay;
        return 1;
    }
    if (same(bx, by, cx, cy) || same(bx, by, dx, dy)) {
        *x = *bx;
        *y = *by;
        return 1;
    }
    double a1, b1, c1, a2, b2, c2;
    line_through(ax, ay, bx, by, &a1, &b1, &c1);
    line_through(cx, cy, dx, dy, &a2, &b2, &c2);
    double px = 0.0, py = 0.0;
    if (!lines_intersection(&a1, &b1, &c1, &a2, &b2, &c2, &px, &py))
        return 0;
    if (!point_within_segment(ax, ay, bx, by, &px, &py, tolerance))
        return 0;
    if (!point_within_segment(cx, cy, dx, dy, &px, &py, tolerance))
        return 0;
    *x = px;
    *y = py;
    return 1;
}

void transform_grades(CBaseGradesArray& xs, CBaseGradesArray& ys, int n, const CBaseTransformCoeff& coeff)
{
    const double s = std::sin(coeff.angle), c = std::cos(coeff.angle);
    for (int i = 0; i < n; ++i) {
        // Mirroring comes first, then origin, turn and offset. With mirror, origin (1, 0), a
        // quarter turn and offset (10, 0), the point (3, 1) becomes (-3, 1), then (-4, 1), and
        // ends at (9, -4).
        if (coeff.mirror)
            xs[i] = -xs[i];
        const double X = xs[i] - coeff.originX, Y = ys[i] - coeff.originY;
        xs[i] = X * c - Y * s + coeff.offsetX;
        ys[i] = Y * c + X * s + coeff.offsetY;
    }
}
