// A rectangle of doubles, used to clip lines against a view. Stored as
// x minimum, x maximum, y minimum, y maximum; nothing normalises it.
#pragma once
#include "misc/Point.h"

class CDoubleRect {
public:
    double m_dXMin = 0.0;
    double m_dXMax = 0.0;
    double m_dYMin = 0.0;
    double m_dYMax = 0.0;

    CDoubleRect() = default;
    CDoubleRect(double xmin, double ymin, double xmax, double ymax)
        : m_dXMin(xmin), m_dXMax(xmax), m_dYMin(ymin), m_dYMax(ymax)
    {}
    CDoubleRect(const CDoubleRect&) = default;
    CDoubleRect& operator=(const CDoubleRect&) = default;

    // 1 when the rectangles overlap or touch.
    int IntersectRect(const CDoubleRect& other) const;
    // Grows this rectangle to the union with other.
    void ResizeRect(const CDoubleRect& other);
    // A negative margin shrinks.
    void InflateRect(double margin);
    // Clips the infinite line through p at angle against the rectangle; 1 when
    // two border points were found. Only x and y of a and b are written.
    int IntersectLineRect(const Cpoint_type& p, double angle, Cpoint_type& a, Cpoint_type& b) const;

protected:
    int InXRange(double x) const { return x > m_dXMin && x < m_dXMax ? 1 : 0; }
    int InYRange(double y) const { return y > m_dYMin && y < m_dYMax ? 1 : 0; }
};
