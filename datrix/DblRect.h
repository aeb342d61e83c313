#pragma once
// Axis-aligned rectangle of doubles bounding the model's geometry. The constructors
// take the bounds as given: only NormalizeRect orders them.

#include "datrix/QRObject.h"

class CPointType;
class CLine;

class CDblRect : public CQRObject {
public:
    CDblRect() = default;
    CDblRect(double x1, double y1, double x2, double y2) : xmin(x1), xmax(x2), ymin(y1), ymax(y2) {}
    CDblRect(const CPointType& a, const CPointType& b);
    CDblRect(const CDblRect& o) : CQRObject(), xmin(o.xmin), xmax(o.xmax), ymin(o.ymin), ymax(o.ymax) {}
    CDblRect& operator=(const CDblRect& o);

    ObjectType GetType() override { return OBJ_DBLRECT; }

    double Width() const { return xmax - xmin; }
    double Height() const { return ymax - ymin; }
    double Area() const { return Width() * Height(); }
    double CenterX() const { return (xmin + xmax) * 0.5; }
    double CenterY() const { return (ymin + ymax) * 0.5; }
    CPointType Center() const;
    CPointType MinPoint() const;
    CPointType MaxPoint() const;

    int PointInRect(const CPointType* p) const;  // strictly inside
    int IntersectRect(const CDblRect& o) const;  // closed rectangles overlap or touch
    void ResizeRect(const CDblRect& o);          // grows to the union
    void ReSizeByPoint(const CPointType* p);
    // Inline: a contour's extent takes every point.
    void ReSizeByPoint(double x, double y)
    {
        if (x < xmin)
            xmin = x;
        else if (x > xmax)
            xmax = x;
        if (y < ymin)
            ymin = y;
        else if (y > ymax)
            ymax = y;
    }
    void InflateRect(double d);
    void Move(const CPointType& v);
    void ScaleRect(double f);  // about the origin
    void NormalizeRect();

    // Clips an unbounded line to the rectangle: 1 and the two crossings, or 0.
    int IntersectLineRect(CLine& line, CPointType& a, CPointType& b) const;

    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;

private:
    int InXRange(double x) const { return (x > xmin && x < xmax) ? 1 : 0; }
    int InYRange(double y) const { return (y > ymin && y < ymax) ? 1 : 0; }
};
