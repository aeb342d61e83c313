/*
 * Turns points into bounds, shifts and scales them, and clips lines to them. The small methods
 * change the four bounds in place or build new points with z at 0. The real logic is in the
 * clipping, which takes horizontal and vertical lines first, then writes the line as y = m*x + k,
 * computes where it meets the four sides and picks two of the crossings. Its range tests run from
 * min to max, so swapped bounds need NormalizeRect first.
 */
#include "datrix/DblRect.h"

#include <cmath>
#include <utility>

#include "datrix/Line.h"
#include "datrix/PointType.h"

CDblRect::CDblRect(const CPointType& a, const CPointType& b) : PlaneRect(a.x, a.y, b.x, b.y) {}

CDblRect& CDblRect::operator=(const CDblRect& o)
{
    PlaneRect::operator=(o);
    return *this;
}

CPointType CDblRect::Center() const { return CPointType(CenterX(), CenterY(), 0.0); }

CPointType CDblRect::MinPoint() const { return CPointType(xmin, ymin, 0.0); }

CPointType CDblRect::MaxPoint() const { return CPointType(xmax, ymax, 0.0); }

int CDblRect::PointInRect(const CPointType* p) const { return (InXRange(p->x) && InYRange(p->y)) ? 1 : 0; }

void CDblRect::ReSizeByPoint(const CPointType* p) { ReSizeByPoint(p->x, p->y); }

void CDblRect::Move(const CPointType& v)
{
    xmin += v.x;
    xmax += v.x;
    ymin += v.y;
    ymax += v.y;
}

void CDblRect::ScaleRect(double f)
{
    // A negative factor swaps the roles of the bounds: 1 to 3 scaled by -1 becomes -1 to -3, and
    // NormalizeRect must then put them in order.
    xmin *= f;
    xmax *= f;
    ymin *= f;
    ymax *= f;
}

void CDblRect::NormalizeRect()
{
    if (xmin > xmax)
        std::swap(xmin, xmax);
    if (ymin > ymax)
        std::swap(ymin, ymax);
}

int CDblRect::IntersectLineRect(CLine& line, CPointType& a, CPointType& b) const
{
    const CPointType& base = line.GetBasePoint();
    switch (line.GetLineType()) {
    case LINE_HORIZONTAL:
        // The test is strict, so a line lying along the top or bottom side counts as missing the
        // rectangle.
        if (!InYRange(base.y))
            return 0;
        a = base;
        b = base;
        a.x = xmin;
        b.x = xmax;
        return 1;
    case LINE_VERTICAL:
        if (!InXRange(base.x))
            return 0;
        a = base;
        b = base;
        a.y = ymin;
        b.y = ymax;
        return 1;
    default: break;
    }
    // Both axis-parallel kinds have returned by now; a slope of 0 would break the divisions below.
    const double m = line.GetDerivative();
    const double k = line.GetConst(nullptr);
    const double xBottom = (ymin - k) / m;
    const double xTop = (ymax - k) / m;
    const double yLeft = m * xmin + k;
    const double yRight = m * xmax + k;
    const bool bottom = InXRange(xBottom), top = InXRange(xTop);
    const bool left = InYRange(yLeft), right = InYRange(yRight);
    // A line that crosses the inside and leaves through a corner has only one strict
    // crossing; the corner is its other end.
    auto closedX = [&](double x) { return x >= xmin && x <= xmax; };
    auto closedY = [&](double y) { return y >= ymin && y <= ymax; };
    auto put = [](CPointType& p, double x, double y) {
        p.x = x;
        p.y = y;
    };
    // The strict crossings are tried before the corners. In a square from 0 to 10, y = x + 2 gives
    // (8,10) and (0,2), while y = 2x gives (5,10) and then the corner (0,0). The points follow
    // this order of tests, not the line's direction, and a may already be written when 0 is
    // returned.
    if (bottom) {
        put(a, xBottom, ymin);
        if (top)
            put(b, xTop, ymax);
        else if (right)
            put(b, xmax, yRight);
        else if (left)
            put(b, xmin, yLeft);
        else if (closedX(xTop))
            put(b, xTop, ymax);
        else if (closedY(yRight))
            put(b, xmax, yRight);
        else if (closedY(yLeft))
            put(b, xmin, yLeft);
        else
            return 0;
        return 1;
    }
    if (top) {
        put(a, xTop, ymax);
        if (left)
            put(b, xmin, yLeft);
        else if (right)
            put(b, xmax, yRight);
        else if (closedY(yLeft))
            put(b, xmin, yLeft);
        else if (closedY(yRight))
            put(b, xmax, yRight);
        else
            return 0;
        return 1;
    }
    // With no strict crossing at bottom or top, a line through the inside runs from the left side
    // to the right one. One strict side is enough, as the other end may be a corner.
    if (left || right) {
        put(a, xmin, yLeft);
        put(b, xmax, yRight);
        return 1;
    }
    // No crossing inside a side: the line may still run through two opposite corners
    // (a diagonal); through one corner only it merely touches the rectangle.
    double cx[4], cy[4];
    int n = 0;
    auto corner = [&](bool on, double x, double y) {
        if (!on)
            return;
        // A corner lies on two sides and is found twice. For y = x in a square from 0 to 10 the
        // four hits reduce to (0,0) and (10,10); a line touching one corner leaves a single point.
        for (int i = 0; i < n; ++i)
            if (std::fabs(cx[i] - x) < 1e-5 && std::fabs(cy[i] - y) < 1e-5)
                return;
        cx[n] = x;
        cy[n] = y;
        ++n;
    };
    corner(closedX(xBottom), xBottom, ymin);
    corner(closedX(xTop), xTop, ymax);
    corner(closedY(yLeft), xmin, yLeft);
    corner(closedY(yRight), xmax, yRight);
    if (n < 2)
        return 0;
    put(a, cx[0], cy[0]);
    put(b, cx[1], cy[1]);
    return 1;
}
