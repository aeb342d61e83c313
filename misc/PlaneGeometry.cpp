// Angles, lines, segments and corners of Misc's plane geometry.
#include "misc/Point.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Computes angles, line equations, distances, intersections and offset corners from plain
// coordinates, with no state kept between calls. Lines travel as a*x + b*y + c = 0 from tfLineABC,
// directions as radians from myArctan2. The corner functions at the end shift edges with
// tfShiftLine and join them with tfIintsectLines. Results leave through pointers written by Put,
// so a caller may pass null for an output it does not want.
constexpr double kPi = std::numbers::pi;
constexpr double kTol = 0.001;

inline void Put(double* p, double v)
{
    if (p)
        *p = v;
}

}  // namespace

// A vector with both parts under kTol has no usable direction and gets angle 0, so a zero-length
// segment is treated as pointing along +x.
double myArctan2(double y, double x)
{
    if (std::fabs(x) < kTol && std::fabs(y) < kTol)
        return 0.0;
    const double a = std::atan2(y, x);
    // atan2 gives -pi for a negative zero y; the range is (-pi, pi].
    return a == -kPi ? kPi : a;
}

// Brings an angle to (-pi, pi]: 4.0 becomes 4.0 - 2 pi, about -2.283. Infinities and NaN give NaN,
// as the loops could not bring an infinity into range.
double tfNormAngle(double angle)
{
    if (!std::isfinite(angle))
        return std::numeric_limits<double>::quiet_NaN();
    // A huge angle would take for ever to bring down one turn at a time.
    if (std::fabs(angle) > 64.0 * kPi)
        angle = std::fmod(angle, 2.0 * kPi);
    while (angle > kPi)
        angle -= 2.0 * kPi;
    while (angle < -kPi)
        angle += 2.0 * kPi;
    if (std::fabs(angle) < kTol)
        return 0.0;
    // The bound is -(pi - 0.001): angles this close to -pi become pi, so a half turn does not flip
    // sign through rounding.
    if (angle < -3.1405926535897932)
        return kPi;
    return angle;
}

// Signed turn from the first vector to the second. The raw difference can approach a full turn,
// hence the normalising: from 170 to -170 degrees is -340, which becomes 20.
double tfVecAngle(double x1, double y1, double x2, double y2)
{
    return tfNormAngle(myArctan2(y2, x2) - myArctan2(y1, x1));
}

// Uses a and b as vectors: their cross and dot products are the sine and cosine of the angle
// scaled alike, so one arctangent gives the signed angle.
double tfSimplexAngle(double /*x0*/, double /*y0*/, double ax, double ay, double bx, double by)
{
    return myArctan2(ax * by - bx * ay, ax * bx + ay * by);
}

// Greatest gap between an arc and its chord: radius 10 and angle pi give 10.
double tfDensArc(double radius, double angle) { return std::fabs(radius) * (1.0 - std::cos(angle / 2.0)); }

// Inverse of tfDensArc: radius 10 with tolerance 1 gives about 0.902. A tolerance reaching the
// radius gives pi, which also keeps a zero radius out of the division.
double tfArcDens(double radius, double tolerance)
{
    if (std::fabs(radius) <= std::fabs(tolerance))
        return kPi;
    return 2.0 * std::acos(1.0 - std::fabs(tolerance) / std::fabs(radius));
}

double Distance(double x1, double y1, double x2, double y2)
{
    return Distance(InterfacePoint{x1, y1}, InterfacePoint{x2, y2});
}

// (a, b) is the segment turned a quarter, so swapping the two points flips the sign of all three
// coefficients.
void tfLineABC(double x1, double y1, double x2, double y2, double* a, double* b, double* c, int normalise)
{
    double la = y2 - y1;
    double lb = x1 - x2;
    double lc = y1 * x2 - x1 * y2;
    const double n = la * la + lb * lb;
    // n is the squared length, so segments shorter than about 0.032 keep their unscaled
    // coefficients even when normalise is set.
    if (normalise && n >= kTol) {
        const double s = std::sqrt(n);
        la /= s;
        lb /= s;
        lc /= s;
    }
    Put(a, la);
    Put(b, lb);
    Put(c, lc);
}

// Mirrors a point in the line. For the horizontal line b = 1, c = -3, a point at y = 1 lands at y
// = 5.
void tfSimPoint(double x, double y, double a, double b, double c, double* xs, double* ys)
{
    double rx = x, ry = y;
    if (std::fabs(a * x + b * y + c) < kTol || (a == 0.0 && b == 0.0)) {
        // On the line, or no line at all: the point is its own image.
    } else if (std::fabs(a) < kTol && b != 0.0) {
        ry = -2.0 * c / b - y;
    } else if (std::fabs(b) < kTol) {
        rx = -2.0 * c / a - x;
    } else {
        // The perpendicular through the point has slope b / a; t is the x where it meets the line.
        // The image lies as far beyond that foot as the point lies before it.
        const double k = b / a;
        const double y0 = y - k * x;
        const double t = (-c - b * y0) / (b * k + a);
        rx = 2.0 * t - x;
        ry = 2.0 * (k * t + y0) - y;
    }
    Put(xs, rx);
    Put(ys, ry);
}

// The sign of a*x + b*y + c tells the side. A point exactly on the line makes the product 0 and so
// counts as not on the same side.
int tfSameSide(double x1, double y1, double x2, double y2, double a, double b, double c)
{
    return (a * x1 + b * y1 + c) * (a * x2 + b * y2 + c) > 0.0 ? 1 : 0;
}

// Squared distances are enough for the comparison; a tie goes to the second point.
int tfNearest2(double x, double y, double x1, double y1, double x2, double y2, double* xo, double* yo)
{
    const double d1 = (x1 - x) * (x1 - x) + (y1 - y) * (y1 - y);
    const double d2 = (x2 - x) * (x2 - x) + (y2 - y) * (y2 - y);
    if (d1 < d2) {
        Put(xo, x1);
        Put(yo, y1);
        return 1;
    }
    Put(xo, x2);
    Put(yo, y2);
    return 2;
}

int tfPointOnLine(double x, double y, double x1, double y1, double x2, double y2)
{
    // The box test rejects points on the line's extension. The slack matters for horizontal and
    // vertical segments, whose box has no height or width.
    if (x - std::max(x1, x2) > kTol || std::min(x1, x2) - x > kTol)
        return 0;
    if (y - std::max(y1, y2) > kTol || std::min(y1, y2) - y > kTol)
        return 0;
    double a, b, c;
    tfLineABC(x1, y1, x2, y2, &a, &b, &c, 0);
    const double n = a * a + b * b;
    if (n <= kTol)
        return 0;
    return std::fabs((a * x + b * y + c) / n) < kTol ? 1 : 0;
}

// xf, yf receive the foot on the unbounded line, even when the distance is measured to an end;
// where says which end, or 0 for neither. A negative tolerance falls back to kTol and asks for the
// squared distance.
double tfDistPointLine(double x1, double y1, double x2, double y2, double x, double y, double* xf, double* yf,
                       int* where, double tolerance)
{
    const double e = tolerance > kTol ? tolerance : kTol;
    if (where)
        *where = 0;
    double mx, my;  // the point the distance is measured to
    if (std::fabs(x1 - x2) + std::fabs(y1 - y2) <= e) {
        mx = (x1 + x2) / 2.0;
        my = (y1 + y2) / 2.0;
        Put(xf, mx);
        Put(yf, my);
    } else {
        double a, b, c;
        tfLineABC(x1, y1, x2, y2, &a, &b, &c, 0);
        const double n = a * a + b * b;
        const double t = x * b - y * a;
        const double fx = (t * b - c * a) / n;
        const double fy = (-t * a - c * b) / n;
        Put(xf, fx);
        Put(yf, fy);
        mx = fx;
        my = fy;
        const double e2 = e * e;
        // Both products are at most about zero when the foot lies between the ends. For
        // (0,0)-(10,0) and point (13,4) the foot is (13,0), the x product is 39, and A = 30
        // exceeds B = -130, so end 2 is taken and the distance is 5.
        if (!((x1 - fx) * (x2 - fx) <= e2 && (y1 - fy) * (y2 - fy) <= e2)) {
            const double A = (x1 - x2) * (x2 - fx) + (y1 - y2) * (y2 - fy);
            const double B = (x2 - x1) * (x1 - fx) + (y2 - y1) * (y1 - fy);
            if (B < A) {
                mx = x2;
                my = y2;
                if (where)
                    *where = 2;
            } else {
                mx = x1;
                my = y1;
                if (where)
                    *where = 1;
            }
        }
    }
    const double d2 = (x - mx) * (x - mx) + (y - my) * (y - my);
    return tolerance < 0.0 ? d2 : std::sqrt(d2);
}

void tfLongLine(double x1, double y1, double x2, double y2, double d, double* xo, double* yo)
{
    const double a = myArctan2(y2 - y1, x2 - x1);
    Put(xo, x2 + d * std::cos(a));
    Put(yo, y2 + d * std::sin(a));
}

// A nonzero side shifts to the left of the direction from point 1 to point 2, with y upwards:
// (0,0)-(10,0) with d = 2 moves to y = 2.
void tfShiftLine(double x1, double y1, double x2, double y2, double d, int side, double* xa, double* ya,
                 double* xb, double* yb)
{
    const double a = myArctan2(y2 - y1, x2 - x1) + (side ? kPi / 2.0 : -kPi / 2.0);
    const double dx = d * std::cos(a);
    const double dy = d * std::sin(a);
    Put(xa, x1 + dx);
    Put(ya, y1 + dy);
    Put(xb, x2 + dx);
    Put(yb, y2 + dy);
}

// For crossing lines the code adds 1 if the point lies within the first segment and 2 if within
// the second, so 3 means both and 0 neither. Negative codes are for parallel lines: -1 apart, -3
// on one line with an end inside the other segment, -2 on one line without that.
int tfIintsectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double* xi, double* yi, double tolerance)
{
    const double t = tolerance;
    const double t2 = t * t;
    double a1, b1, c1, a2, b2, c2;
    tfLineABC(x1, y1, x2, y2, &a1, &b1, &c1, 1);
    tfLineABC(x3, y3, x4, y4, &a2, &b2, &c2, 1);
    const double det = a1 * b2 - a2 * b1;

    auto result = [&](int code, double x, double y) {
        Put(xi, x);
        Put(yi, y);
        return code;
    };

    // With unit normals det is the sine of the angle between the lines, so those within about 0.06
    // degrees count as parallel.
    if (std::fabs(det) < kTol) {
        const bool sameLine = std::fabs(c1 * b2 - c2 * b1) < kTol && std::fabs(c1 * a2 - c2 * a1) < kTol;
        if (!sameLine)
            return result(-1, (x1 + x2 + x3 + x4) / 4.0, (y1 + y2 + y3 + y4) / 4.0);
        // The product is positive when point 4 lies between points 1 and 2; the three tests after
        // it do the same for the other ends.
        if ((x4 - x1) * (x2 - x4) > t2 || (y4 - y1) * (y2 - y4) > t2)
            return result(-3, x4, y4);
        if ((x3 - x2) * (x1 - x3) > t2 || (y3 - y2) * (y1 - y3) > t2)
            return result(-3, x3, y3);
        if ((x3 - x2) * (x2 - x4) > t2 || (y3 - y2) * (y2 - y4) > t2)
            return result(-3, x2, y2);
        if ((x4 - x1) * (x1 - x3) > t2 || (y4 - y1) * (y1 - y3) > t2)
            return result(-3, x1, y1);
        // Middle of the gap: 0 to 4 and 6 to 10 give 5.
        const double gx = x1 < x3 ? (std::max(x1, x2) + std::min(x3, x4)) / 2.0
                                  : (std::min(x1, x2) + std::max(x3, x4)) / 2.0;
        const double gy = y1 < y3 ? (std::max(y1, y2) + std::min(y3, y4)) / 2.0
                                  : (std::min(y1, y2) + std::max(y3, y4)) / 2.0;
        return result(-2, gx, gy);
    }

    auto near = [t](double ax, double ay, double bx, double by) {
        return std::fabs(ax - bx) + std::fabs(ay - by) < t;
    };
    // A shared end must be caught before the range tests below, which would give 0 for a point
    // exactly at an end and so not count it as inside.
    if (near(x2, y2, x3, y3) || near(x2, y2, x4, y4))
        return result(3, x2, y2);
    if (near(x1, y1, x3, y3) || near(x1, y1, x4, y4))
        return result(3, x1, y1);

    const double px = (c2 * b1 - c1 * b2) / det;
    const double py = (a2 * c1 - a1 * c2) / det;
    int code = 0;
    // Positive means inside: for 0 to 10 and px = 5 the product is (-5) * (-5) = 25.
    if ((x1 - px) * (px - x2) > t2 || (y1 - py) * (py - y2) > t2)
        code += 1;
    if ((x3 - px) * (px - x4) > t2 || (y3 - py) * (py - y4) > t2)
        code += 2;
    return result(code, px, py);
}

// Intersects the unbounded line with the full circle, and returns the number of points; a tangent
// point is written to both outputs.
int tfIntsectLineArc(double x1, double y1, double x2, double y2, double xc, double yc, double r, double* xa,
                     double* ya, double* xb, double* yb)
{
    double a, b, c;
    tfLineABC(x1, y1, x2, y2, &a, &b, &c, 0);
    // The solution below needs a unit normal; a short segment still defines its line.
    const double n = std::sqrt(a * a + b * b);
    if (n > 0.0) {
        a /= n;
        b /= n;
        c /= n;
    }

    // A nearly horizontal line is solved apart, because xOf below divides by a. With y = 3, centre
    // (0,0) and r = 5, h is 4 and x is -4 and 4.
    if (std::fabs(a) <= kTol) {
        Put(ya, y1);
        Put(yb, y1);
        const double dy = std::fabs(y1 - yc);
        if (std::fabs(dy - r) < kTol) {
            Put(xa, xc);
            Put(xb, xc);
            return 1;
        }
        if (dy > r)
            return 0;
        const double h = std::sqrt(r * r - dy * dy);
        Put(xa, xc - h);
        Put(xb, xc + h);
        return 2;
    }

    // Putting x = -(b*y + c) / a into the circle gives y*y - 2*m*y + K = 0, which relies on a*a +
    // b*b being 1. The roots are m - s and m + s, so the lower point comes first.
    const double m = a * a * yc - b * c - a * b * xc;
    const double K = (c + a * xc) * (c + a * xc) + a * a * yc * yc - a * a * r * r;
    const double D = m * m - K;
    auto xOf = [&](double y) { return -(b * y + c) / a; };
    if (std::fabs(D) < kTol) {
        Put(xa, xOf(m));
        Put(ya, m);
        Put(xb, xOf(m));
        Put(yb, m);
        return 1;
    }
    if (D < 0.0)
        return 0;
    const double s = std::sqrt(D);
    Put(xa, xOf(m - s));
    Put(ya, m - s);
    Put(xb, xOf(m + s));
    Put(yb, m + s);
    return 2;
}

// Corner of two edges meeting at point 2, each shifted if its flag is set. For (0,0), (10,0),
// (10,10) with d = 1, side = 1 and both flags, the lines y = 1 and x = 9 give (9,1).
int tfFindVertex(double x1, double y1, double x2, double y2, double x3, double y3, double d, int side,
                 int shiftFirst, int shiftSecond, double* xo, double* yo)
{
    double ax = x1, ay = y1, bx = x2, by = y2;  // edge 1
    double cx = x2, cy = y2, dx = x3, dy = y3;  // edge 2
    if (shiftFirst)
        tfShiftLine(x1, y1, x2, y2, d, side, &ax, &ay, &bx, &by);
    if (shiftSecond)
        tfShiftLine(x2, y2, x3, y3, d, side, &cx, &cy, &dx, &dy);
    double ix = 0.0, iy = 0.0;
    // Any code from 0 up will do, since the corner may lie beyond the shifted edges. Parallel
    // edges have no crossing, so the middle of their adjoining ends is used and 0 returned.
    if (tfIintsectLines(ax, ay, bx, by, cx, cy, dx, dy, &ix, &iy, kTol) >= 0) {
        Put(xo, ix);
        Put(yo, iy);
        return 1;
    }
    Put(xo, (bx + cx) / 2.0);
    Put(yo, (by + cy) / 2.0);
    return 0;
}

// Returns 0 with the same point in both outputs when one corner is enough, or 1 with two points
// that cut the corner off.
int tfFindBufferPoints(double x1, double y1, double x2, double y2, double x3, double y3, double d, int side,
                       double* xa, double* ya, double* xb, double* yb)
{
    double Ax, Ay, Bx, By, Cx, Cy, Dx, Dy;
    tfShiftLine(x1, y1, x2, y2, d, side, &Ax, &Ay, &Bx, &By);
    tfShiftLine(x2, y2, x3, y3, d, side, &Cx, &Cy, &Dx, &Dy);
    if (std::fabs(Bx - Cx) + std::fabs(By - Cy) < kTol) {
        const double mx = (Bx + Cx) / 2.0, my = (By + Cy) / 2.0;
        Put(xa, mx);
        Put(ya, my);
        Put(xb, mx);
        Put(yb, my);
        return 0;
    }
    double ex1, ey1, ex2, ey2;
    // Each shifted edge is lengthened by d towards the corner, the second from D through C. An
    // outer corner lies d * tan(turn / 2) past the shifted ends, so turns up to about 90 degrees
    // still meet and sharper ones get two points. The extra kTol keeps the right angle itself on
    // the meeting side.
    tfLongLine(Ax, Ay, Bx, By, d + kTol, &ex1, &ey1);
    tfLongLine(Dx, Dy, Cx, Cy, d + kTol, &ex2, &ey2);
    double ix = 0.0, iy = 0.0;
    if (tfIintsectLines(Ax, Ay, ex1, ey1, ex2, ey2, Dx, Dy, &ix, &iy, kTol) == 3) {
        Put(xa, ix);
        Put(ya, iy);
        Put(xb, ix);
        Put(yb, iy);
        return 0;
    }
    Put(xa, ex1);
    Put(ya, ey1);
    Put(xb, ex2);
    Put(yb, ey2);
    return 1;
}
