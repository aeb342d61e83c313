#include "patrona/piece/CircleGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "patrona/piece/PlaneGeometry.h"

namespace {

bool NearZero(double v)
{
    const double zero = 0.0;
    return CompareRelative(&v, &zero) == 0;
}

bool SamePoint(double ax, double ay, double bx, double by)
{
    return CompareWithTolerance(ax, bx) == 0 && CompareWithTolerance(ay, by) == 0;
}

}  // namespace

int SolveQuadratic(const double* a, const double* b, const double* c, double* root1, double* root2)
{
    if (NearZero(*a))
        return 0;
    const double d = *b * *b - 4.0 * *a * *c;
    if (NearZero(d)) {
        *root1 = -*b / (2.0 * *a);
        return 1;
    }
    if (d < 0.0)
        return 0;
    const double root = std::sqrt(d);
    *root1 = (root - *b) / (2.0 * *a);
    *root2 = (-*b - root) / (2.0 * *a);
    return 2;
}

int MovePointToDistance(const double* ox, const double* oy, const double* d, double* px, double* py)
{
    if (*px == *ox && *py == *oy)
        return 0;
    const double length = Distance(*ox, *oy, *px, *py);
    if (length != *d) {
        const double f = *d / length;
        *px = *ox + (*px - *ox) * f;
        *py = *oy + (*py - *oy) * f;
    }
    return 1;
}

int SnapSecantToTangent(double cx, double cy, double r, double* x1, double* y1, double* x2, double* y2)
{
    const double mx = (*x1 + *x2) / 2.0, my = (*y1 + *y2) / 2.0;
    if (NearZero(Distance(mx, my, cx, cy)))
        return 0;
    double qx = mx, qy = my;
    MovePointToDistance(&cx, &cy, &r, &qx, &qy);
    if (Distance(qx, qy, mx, my) > CurrentTolerance())
        return 0;
    *x1 = *x2 = qx;
    *y1 = *y2 = qy;
    return 1;
}

int SnapMissToTangent(double a, double b, double c, double cx, double cy, double r, double* x1, double* y1,
                      double* x2, double* y2)
{
    double fx = cx, fy = cy;
    ProjectPointOnLine(&a, &b, &c, &fx, &fy);
    if (NearZero(Distance(fx, fy, cx, cy)))
        return 0;
    double qx = fx, qy = fy;
    MovePointToDistance(&cx, &cy, &r, &qx, &qy);
    if (Distance(qx, qy, fx, fy) > CurrentTolerance())
        return 0;
    *x1 = *x2 = qx;
    *y1 = *y2 = qy;
    return 1;
}

int IntersectLineCircle(const double* a, const double* b, const double* c, const double* cx, const double* cy,
                        const double* r, double* x1, double* y1, double* x2, double* y2)
{
    const double A = *a, B = *b, C = *c, X = *cx, Y = *cy, R = *r;
    if (NearZero(A) && NearZero(B))
        return 0;
    double p1x = 0.0, p1y = 0.0, p2x = 0.0, p2y = 0.0;
    int n = 0;
    if (NearZero(B)) {
        const double x = -C / A;
        const double qa = 1.0, qb = -2.0 * Y;
        const double qc = (C / A + X) * (C / A + X) - R * R + Y * Y;
        n = SolveQuadratic(&qa, &qb, &qc, &p1y, &p2y);
        p1x = p2x = x;
    } else if (!NearZero(A)) {
        double qa = A * A + B * B;
        double qb = 2.0 * A * C + 2.0 * A * B * Y - 2.0 * B * B * X;
        double qc = B * B * X * X + (C + B * Y) * (C + B * Y) - B * B * R * R;
        // The coefficients grow with the segment that built the line; a short
        // slanted one would make the leading term look like zero.
        if (NearZero(qa)) {
            qb /= qa;
            qc /= qa;
            qa = 1.0;
        }
        n = SolveQuadratic(&qa, &qb, &qc, &p1x, &p2x);
        p1y = (-A * p1x - C) / B;
        p2y = (-A * p2x - C) / B;
    } else {
        const double y = -C / B;
        const double qa = 1.0, qb = -2.0 * X;
        const double qc = (Y + C / B) * (Y + C / B) - R * R + X * X;
        n = SolveQuadratic(&qa, &qb, &qc, &p1x, &p2x);
        p1y = p2y = y;
    }
    if (n == 1) {
        p2x = p1x;
        p2y = p1y;
    } else if (n == 2) {
        if (SnapSecantToTangent(X, Y, R, &p1x, &p1y, &p2x, &p2y))
            n = 1;
    } else {
        if (SnapMissToTangent(A, B, C, X, Y, R, &p1x, &p1y, &p2x, &p2y))
            n = 1;
    }
    if (n == 0)
        return 0;
    *x1 = p1x;
    *y1 = p1y;
    *x2 = p2x;
    *y2 = p2y;
    return n;
}

int IntersectSegmentCircle(const double* x1, const double* y1, const double* x2, const double* y2,
                           const double* cx, const double* cy, const double* r, double* ox1, double* oy1,
                           double* ox2, double* oy2)
{
    double a, b, c;
    LineCoefficients(x1, y1, x2, y2, &a, &b, &c);
    const int n = IntersectLineCircle(&a, &b, &c, cx, cy, r, ox1, oy1, ox2, oy2);
    auto onSegment = [&](double px, double py) {
        return IsPointOnSegment(*x1, *y1, *x2, *y2, px, py, CurrentTolerance());
    };
    if (n == 2) {
        if (onSegment(*ox1, *oy1))
            return 1 + onSegment(*ox2, *oy2);
        *ox1 = *ox2;
        *oy1 = *oy2;
        return onSegment(*ox1, *oy1);
    }
    if (n == 1)
        return onSegment(*ox1, *oy1);
    const double r2 = *r * *r;
    const double ends[2][2] = {{*x1, *y1}, {*x2, *y2}};
    for (const auto& end : ends) {
        const double d2 = (end[0] - *cx) * (end[0] - *cx) + (end[1] - *cy) * (end[1] - *cy);
        if (CompareRelative(&d2, &r2) == 0) {
            *ox1 = end[0];
            *oy1 = end[1];
            return 1;
        }
    }
    return 0;
}

int IsPointOnArc(const double* cx, const double* cy, const double* r, const double* sx, const double* sy,
                 const double* ex, const double* ey, const double* startDeg, const double* endDeg,
                 const double* px, const double* py)
{
    if (SamePoint(*px, *py, *sx, *sy) || SamePoint(*px, *py, *ex, *ey))
        return 1;
    constexpr double pi = 3.141592653589793;
    const double start = *startDeg * pi / 180.0;
    const double end = *endDeg * pi / 180.0;
    if (start == end || end - start == 2.0 * pi || start - end == 2.0 * pi)
        return 1;
    const double middle = end > start ? (start + end) / 2.0 : (start + end) / 2.0 + pi;
    const double mx = *cx + *r * std::cos(middle);
    const double my = *cy + *r * std::sin(middle);
    double ix = 0.0, iy = 0.0;
    const double tol = CurrentTolerance();
    if (IntersectSegmentPair(cx, cy, px, py, sx, sy, &mx, &my, &ix, &iy, tol))
        return 1;
    return IntersectSegmentPair(cx, cy, px, py, &mx, &my, ex, ey, &ix, &iy, tol);
}

int IntersectSegmentArc(const double* x1, const double* y1, const double* x2, const double* y2,
                        const double* cx, const double* cy, const double* r, const double* sx,
                        const double* sy, const double* ex, const double* ey, const double* startDeg,
                        const double* endDeg, double* ox1, double* oy1, double* ox2, double* oy2)
{
    const int n = IntersectSegmentCircle(x1, y1, x2, y2, cx, cy, r, ox1, oy1, ox2, oy2);
    auto onArc = [&](const double* px, const double* py) {
        return IsPointOnArc(cx, cy, r, sx, sy, ex, ey, startDeg, endDeg, px, py);
    };
    if (n == 2) {
        if (onArc(ox1, oy1))
            return 1 + onArc(ox2, oy2);
        *ox1 = *ox2;
        *oy1 = *oy2;
        return onArc(ox1, oy1);
    }
    if (n == 1)
        return onArc(ox1, oy1);
    return 0;
}

int IntersectSegmentArc(double x1, double y1, double x2, double y2, double cx, double cy, double r, double sx,
                        double sy, double ex, double ey, double startDeg, double endDeg, double* ox1,
                        double* oy1, double* ox2, double* oy2)
{
    return IntersectSegmentArc(&x1, &y1, &x2, &y2, &cx, &cy, &r, &sx, &sy, &ex, &ey, &startDeg, &endDeg, ox1,
                               oy1, ox2, oy2);
}

Cpoint_type ArcCentreFromChord(double x1, double y1, double x2, double y2, double r)
{
    const Cpoint_type mid((x1 + x2) / 2.0, (y1 + y2) / 2.0);
    const double chord = Distance(x1, y1, x2, y2);
    const double half = chord / 2.0;
    const double h = r * r - half * half;
    if (h < 0.0 || chord == 0.0)
        return mid;
    const double off = (r >= 0.0 ? 1.0 : -1.0) * std::sqrt(h);
    // The right-hand normal of the chord direction, exact for axis-parallel chords.
    if (y1 == y2)
        return Cpoint_type(mid.x, mid.y + (x2 > x1 ? -off : off));
    if (x1 == x2)
        return Cpoint_type(mid.x + (y2 > y1 ? off : -off), mid.y);
    const double nx = (y2 - y1) / chord, ny = -(x2 - x1) / chord;
    return Cpoint_type(mid.x + off * nx, mid.y + off * ny);
}

Cpoint_type ArcExtentX(double x1, double y1, double x2, double y2, double r, double code)
{
    const Cpoint_type c = ArcCentreFromChord(x1, y1, x2, y2, r);
    const bool forward = code == ArcCounterClockwise;
    const double sx = forward ? x1 : x2, sy = forward ? y1 : y2;
    const double ex = forward ? x2 : x1, ey = forward ? y2 : y1;
    const double radius = std::fabs(r);
    const Cpoint_type full(c.x - radius, c.x + radius);
    if (sy > c.y) {
        if (ey < c.y)
            return Cpoint_type(c.x - radius, std::max(sx, ex));
        return ex <= sx ? Cpoint_type(ex, sx) : full;
    }
    if (ey >= c.y)
        return Cpoint_type(std::min(sx, ex), c.x + radius);
    return sx <= ex ? Cpoint_type(sx, ex) : full;
}

Cpoint_type ArcExtentY(double x1, double y1, double x2, double y2, double r, double code)
{
    const double swapped = code == ArcCounterClockwise ? 5.0 : ArcCounterClockwise;
    return ArcExtentX(y1, x1, y2, x2, -r, swapped);
}

int FilletCorner(double ax, double ay, double vx, double vy, double bx, double by, double r, double* midX,
                 double* midY, double* t1X, double* t1Y, double* t2X, double* t2Y, double* cX, double* cY)
{
    const double ux = ax - vx, uy = ay - vy;
    const double wx = bx - vx, wy = by - vy;
    if ((NearZero(ux) && NearZero(uy)) || (NearZero(wx) && NearZero(wy)) || NearZero(r))
        return 0;
    const double theta = AngleBetweenRays(ax, ay, vx, vy, bx, by);
    const double s = std::fabs(std::sin(theta / 2.0));
    if (NearZero(s))
        return 0;
    const double d = r / s;
    const double t = std::sqrt(std::max(0.0, d * d - r * r));
    const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
    const double k1x = t * ux / lu, k1y = t * uy / lu;
    const double k2x = t * wx / lw, k2y = t * wy / lw;
    const double kx = k1x + k2x, ky = k1y + k2y;
    const double lk = std::hypot(kx, ky);
    if (NearZero(lk))
        return 0;
    *t1X = vx + k1x;
    *t1Y = vy + k1y;
    *t2X = vx + k2x;
    *t2Y = vy + k2y;
    *cX = vx + kx * d / lk;
    *cY = vy + ky * d / lk;
    *midX = vx + kx * (d - r) / lk;
    *midY = vy + ky * (d - r) / lk;
    return 1;
}
