#pragma once
// The one axis-aligned rectangle of doubles behind both rectangle families (Misc's
// CDoubleRect, Datrix's CDblRect): x minimum, x maximum, y minimum, y maximum, in this
// order. Nothing normalises it unless the family says so. Rect is the family's class,
// derived from this one, so a family's rectangle meets only its own kind.

template <class Rect>
class PlaneRect {
public:
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;

    PlaneRect() = default;
    PlaneRect(double x0, double y0, double x1, double y1) : xmin(x0), xmax(x1), ymin(y0), ymax(y1) {}

    double Width() const { return xmax - xmin; }
    double Height() const { return ymax - ymin; }
    double CenterX() const { return (xmin + xmax) * 0.5; }
    double CenterY() const { return (ymin + ymax) * 0.5; }

    // 1 when the closed rectangles overlap or touch.
    int IntersectRect(const Rect& o) const
    {
        return (o.xmax >= xmin && o.xmin <= xmax && o.ymax >= ymin && o.ymin <= ymax) ? 1 : 0;
    }
    // Grows this rectangle to the union with o.
    void ResizeRect(const Rect& o)
    {
        if (o.xmin < xmin)
            xmin = o.xmin;
        if (o.ymin < ymin)
            ymin = o.ymin;
        if (o.xmax > xmax)
            xmax = o.xmax;
        if (o.ymax > ymax)
            ymax = o.ymax;
    }
    // Grows this rectangle to hold the point.
    void AddPoint(double x, double y)
    {
        if (x < xmin)
            xmin = x;
        if (x > xmax)
            xmax = x;
        if (y < ymin)
            ymin = y;
        if (y > ymax)
            ymax = y;
    }
    // True when the point lies in the closed rectangle (its border included).
    bool HoldsPoint(double x, double y) const { return x >= xmin && x <= xmax && y >= ymin && y <= ymax; }
    // True when the point lies more than margin outside the closed rectangle on either axis.
    bool IsOutside(double x, double y, double margin) const
    {
        return x < xmin - margin || x > xmax + margin || y < ymin - margin || y > ymax + margin;
    }
    // True when neither axis runs backwards: a box grown from an empty start (minimum
    // huge, maximum its negative) is not until something is added.
    bool IsOrdered() const { return xmin <= xmax && ymin <= ymax; }
    // Moves the rectangle by (dx, dy).
    void OffsetRect(double dx, double dy)
    {
        xmin += dx;
        xmax += dx;
        ymin += dy;
        ymax += dy;
    }
    // A negative margin shrinks.
    void InflateRect(double margin)
    {
        xmin -= margin;
        ymin -= margin;
        xmax += margin;
        ymax += margin;
    }

protected:
    // Strictly inside the x or y range.
    int InXRange(double x) const { return (x > xmin && x < xmax) ? 1 : 0; }
    int InYRange(double y) const { return (y > ymin && y < ymax) ? 1 : 0; }
};
