#include "misc/DoubleRect.h"

#include <cmath>
#include <numbers>

int CDoubleRect::IntersectRect(const CDoubleRect& o) const
{
    return o.m_dXMax >= m_dXMin && o.m_dXMin <= m_dXMax && o.m_dYMax >= m_dYMin && o.m_dYMin <= m_dYMax ? 1
                                                                                                        : 0;
}

void CDoubleRect::ResizeRect(const CDoubleRect& o)
{
    if (o.m_dXMin < m_dXMin)
        m_dXMin = o.m_dXMin;
    if (o.m_dYMin < m_dYMin)
        m_dYMin = o.m_dYMin;
    if (o.m_dXMax > m_dXMax)
        m_dXMax = o.m_dXMax;
    if (o.m_dYMax > m_dYMax)
        m_dYMax = o.m_dYMax;
}

void CDoubleRect::InflateRect(double margin)
{
    m_dXMin -= margin;
    m_dYMin -= margin;
    m_dXMax += margin;
    m_dYMax += margin;
}

int CDoubleRect::IntersectLineRect(const Cpoint_type& p, double angle, Cpoint_type& a, Cpoint_type& b) const
{
    constexpr double pi = std::numbers::pi;
    constexpr double tol = 0.001;
    if (!std::isfinite(angle))
        return 0;
    // fmod first so that a huge angle does not loop for ever.
    angle = std::fmod(angle, 2.0 * pi);
    while (angle > pi / 2)
        angle -= pi;
    while (angle < -pi / 2)
        angle += pi;

    // Both ends of the range mean a vertical line.
    if (std::fabs(std::fabs(angle) - pi / 2) < tol) {
        if (!InXRange(p.x))
            return 0;
        a.x = p.x;
        a.y = m_dYMin;
        b.x = p.x;
        b.y = m_dYMax;
        return 1;
    }
    if (std::fabs(angle) < tol && InYRange(p.y)) {
        a.x = m_dXMin;
        a.y = p.y;
        b.x = m_dXMax;
        b.y = p.y;
        return 1;
    }

    const double k = std::tan(angle);
    const double q = p.y - k * p.x;
    // A (near) horizontal line outside the y range crosses no side: k may be 0.
    const double xTop = k != 0.0 ? (m_dYMax - q) / k : NAN;
    const double xBottom = k != 0.0 ? (m_dYMin - q) / k : NAN;
    const double yLeft = k * m_dXMin + q;
    const double yRight = k * m_dXMax + q;
    const bool top = k != 0.0 && InXRange(xTop);
    const bool bottom = k != 0.0 && InXRange(xBottom);
    const bool left = InYRange(yLeft);
    const bool right = InYRange(yRight);

    if (bottom) {
        a.x = xBottom;
        a.y = m_dYMin;
        if (top) {
            b.x = xTop;
            b.y = m_dYMax;
            return 1;
        }
        if (right) {
            b.x = m_dXMax;
            b.y = yRight;
            return 1;
        }
        if (left) {
            b.x = m_dXMin;
            b.y = yLeft;
            return 1;
        }
    }
    if (top) {
        a.x = xTop;
        a.y = m_dYMax;
        if (left) {
            b.x = m_dXMin;
            b.y = yLeft;
            return 1;
        }
        if (right) {
            b.x = m_dXMax;
            b.y = yRight;
            return 1;
        }
    }
    if (left || right) {
        a.x = m_dXMin;
        a.y = yLeft;
        b.x = m_dXMax;
        b.y = yRight;
        return 1;
    }
    return 0;
}
