#pragma once
// The straight segment. Caches its length and unit direction (the sweep and the
// offset builder ask for them many times). Simple operations in GeomLine.cpp, the
// measuring, cutting and offsetting ones in LineOps.cpp.

#include <typeinfo>

#include "geomcore/kernel/GeomSegment.h"

class GeomLine : public virtual GeomSegment {
public:
    static constexpr unsigned char lengthValid = 0x01;
    static constexpr unsigned char directionValid = 0x02;

    double length = 0.0;
    InterfacePoint direction;
    // The cache flags are GeomSegment::lineFlags.

    GeomLine();  // kind 1, no points (store scratch)
    // Inline: the store makes one for every loaded line.
    GeomLine(InterfacePoint* startPoint, InterfacePoint* endPoint)
        : GeomSegment(startPoint, endPoint, GeomKindLine)
    {
        // With a virtual base a derived class may construct GeomSegment itself.
        start = startPoint;
        end = endPoint;
        kind = GeomKindLine;
    }
    GeomLine(const GeomLine& other);
    GeomLine& operator=(const GeomLine& other);
    ~GeomLine() override;

    void SetStartPoint(const InterfacePoint& p) override;
    void SetEndPoint(const InterfacePoint& p) override;
    void AttachStartPoint(InterfacePoint* p) override;
    void AttachEndPoint(InterfacePoint* p) override;
    double CalculateLength(double tol) override;
    int ClassifyPoint(const InterfacePoint& p, double tol, short* where) override;
    double PointDistance(const InterfacePoint& p, double tol, SegmentProjection* proj) override;
    double YAtX(double x, double tol) override;
    double YAtXOrEnd(double x, double tol) override;
    void PointAtX(double x, InterfacePoint* point, double* ratio, double tol) override;
    double RatioAtPoint(const InterfacePoint& p, double tol) override;
    InterfacePoint TangentAtRatio(double ratio) override;
    InterfacePoint TangentAtPoint(const InterfacePoint& p) override;
    InterfacePoint StartTangent() override;
    InterfacePoint EndTangent() override;
    double StartCurvature() override;
    double EndCurvature() override;
    GeomSegment* HeadToPoint(InterfacePoint* p, double minLength, int share) override;
    GeomSegment* HeadToRatio(double ratio, double minLength, PointDeque* points) override;
    GeomSegment* TailFromPoint(InterfacePoint* p, double minLength, int share) override;
    GeomSegment* TailFromRatio(double ratio, double minLength, PointDeque* points) override;
    GeomSegment* SubSegment(double from, double to, double minLength, PointDeque* points) override;
    GeomSegment* Reversed(int share) override;
    InterfacePoint Midpoint() override;
    InterfacePoint EvaluateAtRatio(double ratio) override;
    GeomSegment* Offset(double distance, double tol, PointDeque* points) override;
    double GetBulge() override;
    double GetRadius() override;
    GeomBoundBox GetBoundBox() override;
    void CalculateBoundBox(GeomBoundBox& box) override;
    InterfacePoint GetCentre() override;

    // Fills length (when not cached) and the unit direction; (0, 0) for a zero-length line.
    void CalculateDirection();
    // The cached unit direction, computed when not yet known.
    InterfacePoint GetDirection();
    InterfacePoint UnitDirection() { return GetDirection(); }

private:
    // PointDistance and RatioAtPoint past their checks of the point against the
    // ends, for a point PointsEqual puts at neither end (ClassifyPoint has asked that
    // already, and asks these with no virtual call: no class below overrides them).
    double DistanceApartFromEnds(const InterfacePoint& p, double tol, SegmentProjection* proj);
    double RatioApartFromEnds(const InterfacePoint& p, double tol);
};

// Whether the segment is a line of exactly this class (none derived from it), so of
// the class its kind names: a user of its ends and caches need not ask further.
inline bool IsExactLine(const GeomSegment& segment)
{
    return segment.kind == GeomKindLine && typeid(segment) == typeid(GeomLine);
}

static_assert(sizeof(GeomLine) == 64, "a loaded line fills one cache line");
