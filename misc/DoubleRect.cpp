/*
 * Finds where an infinite line enters and leaves the rectangle. The angle is first folded into a
 * quarter turn either side of horizontal; vertical and horizontal lines are answered directly, and
 * other lines are intersected with all four sides, from which two hits are picked.
 */
#include "misc/DoubleRect.h"

#include <cmath>
#include <numbers>

int CDoubleRect::IntersectLineRect(const Cpoint_type& p, double angle, Cpoint_type& a, Cpoint_type& b) const
{
    constexpr double pi = std::numbers::pi;
    constexpr double tol = 0.001;
    if (!std::isfinite(angle))
        return 0;
    // fmod first so that a huge angle does not loop for ever.
    angle = std::fmod(angle, 2.0 * pi);
    // Turning by pi leaves an infinite line unchanged, so 3 radians become about -0.14.
    while (angle > pi / 2)
        angle -= pi;
    while (angle < -pi / 2)
        angle += pi;

    // Both ends of the range mean a vertical line.
    if (std::fabs(std::fabs(angle) - pi / 2) < tol) {
        if (!InXRange(p.x))
            return 0;
        a.x = p.x;
        a.y = ymin;
        b.x = p.x;
        b.y = ymax;
        return 1;
    }
    if (std::fabs(angle) < tol && InYRange(p.y)) {
        a.x = xmin;
        a.y = p.y;
        b.x = xmax;
        b.y = p.y;
        return 1;
    }

    // The line is now y = k * x + q. In a rectangle from 0 to 10 both ways, a line through (2, 4)
    // with k = 1 has q = 2: it meets the top at x = 8 and the left side at y = 2, giving a = (8,
    // 10) and b = (0, 2).
    const double k = std::tan(angle);
    const double q = p.y - k * p.x;
    // A (near) horizontal line outside the y range crosses no side: k may be 0.
    const double xTop = k != 0.0 ? (ymax - q) / k : NAN;
    const double xBottom = k != 0.0 ? (ymin - q) / k : NAN;
    const double yLeft = k * xmin + q;
    const double yRight = k * xmax + q;
    const bool top = k != 0.0 && InXRange(xTop);
    const bool bottom = k != 0.0 && InXRange(xBottom);
    const bool left = InYRange(yLeft);
    const bool right = InYRange(yRight);

    if (bottom) {
        a.x = xBottom;
        a.y = ymin;
        if (top) {
            b.x = xTop;
            b.y = ymax;
            return 1;
        }
        if (right) {
            b.x = xmax;
            b.y = yRight;
            return 1;
        }
        if (left) {
            b.x = xmin;
            b.y = yLeft;
            return 1;
        }
    }
    if (top) {
        a.x = xTop;
        a.y = ymax;
        if (left) {
            b.x = xmin;
            b.y = yLeft;
            return 1;
        }
        if (right) {
            b.x = xmax;
            b.y = yRight;
            return 1;
        }
    }
    if (left || right) {
        a.x = xmin;
        a.y = yLeft;
        b.x = xmax;
        b.y = yRight;
        return 1;
    }
    return 0;
}
