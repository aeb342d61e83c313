#pragma once
// Axis-aligned rectangle of doubles bounding the model's geometry (PlaneRect). The
// constructors take the bounds as given: only NormalizeRect orders them.

#include "datrix/QRObject.h"
#include "geomcore/shared/PlaneRect.h"

class CPointType;
class CLine;

class CDblRect : public CQRObject, public PlaneRect<CDblRect> {
public:
    CDblRect() = default;
    CDblRect(double x1, double y1, double x2, double y2) : PlaneRect(x1, y1, x2, y2) {}
    CDblRect(const CPointType& a, const CPointType& b);
    CDblRect(const CDblRect& o) : CQRObject(), PlaneRect(o) {}
    CDblRect& operator=(const CDblRect& o);

    ObjectType GetType() override { return OBJ_DBLRECT; }

    double Area() const { return Width() * Height(); }
    CPointType Center() const;
    CPointType MinPoint() const;
    CPointType MaxPoint() const;

    int PointInRect(const CPointType* p) const;  // strictly inside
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
    void Move(const CPointType& v);
    void ScaleRect(double f);  // about the origin
    void NormalizeRect();

    // Clips an unbounded line to the rectangle: 1 and the two crossings, or 0.
    int IntersectLineRect(CLine& line, CPointType& a, CPointType& b) const;
};
