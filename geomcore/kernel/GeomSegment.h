#pragma once
// The segment class family: every piece of a contour boundary is a GeomSegment
// (line, circular arc or cubic Bezier). Plain segments point at points held
// elsewhere (normally a PointDeque); temporary segments (TempSegments.h) own copies.
//
// Ratio on a segment: 0 at start, 1 at end; linear for lines, by turned angle for
// arcs, the curve parameter for cubic Beziers. Queries fill caches, so they are not
// const, and a segment is used by one thread at a time.
//
// Operations that make a new segment (HeadTo*, TailFrom*, SubSegment, Reversed,
// Offset) return a heap object that the caller owns and deletes through the virtual
// destructor, or null when the piece would be shorter than minLength (a ratio
// outside [0, 1] is AlgoException 4). With a PointDeque the new points are appended
// and the piece is plain; without one it is a temporary segment owning copies. With
// share != 0 the point forms point at the caller's p itself.

#include <typeinfo>

#include "geomcore/kernel/GeomVector.h"

enum GeomKind { GeomKindLine = 1, GeomKindArc = 2, GeomKindBezier3 = 3 };

// Filled by PointDistance. extend (input) accepts a nearest point on the segment's
// infinite line or full circle; then ratio may leave [0, 1].
struct SegmentProjection {
    int extend = 0;
    InterfacePoint nearest;
    double ratio = 0.0;
};

class GeomSegment {
public:
    InterfacePoint* start = nullptr;
    InterfacePoint* end = nullptr;
    int kind = 0;
    // A line's cache flags (GeomLine::lengthValid, directionValid), held here in the
    // room after kind so that a line is 64 bytes, one cache line in the store.
    unsigned char lineFlags = 0;

    GeomSegment() = default;
    GeomSegment(InterfacePoint* startPoint, InterfacePoint* endPoint, int segmentKind)
        : start(startPoint), end(endPoint), kind(segmentKind)
    {}
    GeomSegment(const GeomSegment&) = default;
    GeomSegment& operator=(const GeomSegment&) = default;

    // Slot order of the original interface is kept.
    virtual ~GeomSegment();                               // 0
    virtual void SetStartPoint(const InterfacePoint& p);  // 1 moves the point object
    virtual void SetEndPoint(const InterfacePoint& p);    // 2
    virtual void AttachStartPoint(InterfacePoint* p);     // 3 re-points
    virtual void AttachEndPoint(InterfacePoint* p);       // 4
    virtual double CalculateLength(double tol) = 0;       // 5
    virtual int ClassifyPoint(const InterfacePoint& p, double tol, short* where) = 0;                   // 6
    virtual double PointDistance(const InterfacePoint& p, double tol, SegmentProjection* proj) = 0;     // 7
    virtual double YAtX(double x, double tol) = 0;                                                      // 8
    virtual double YAtXOrEnd(double x, double tol) = 0;                                                 // 9
    virtual void PointAtX(double x, InterfacePoint* point, double* ratio, double tol) = 0;              // 10
    virtual double RatioAtPoint(const InterfacePoint& p, double tol) = 0;                               // 11
    virtual InterfacePoint TangentAtRatio(double ratio) = 0;                                            // 12
    virtual InterfacePoint TangentAtPoint(const InterfacePoint& p) = 0;                                 // 13
    virtual InterfacePoint StartTangent() = 0;                                                          // 14
    virtual InterfacePoint EndTangent() = 0;                                                            // 15
    virtual double StartCurvature() = 0;                                                                // 16
    virtual double EndCurvature() = 0;                                                                  // 17
    virtual GeomSegment* HeadToPoint(InterfacePoint* p, double minLength, int share) = 0;               // 18
    virtual GeomSegment* HeadToRatio(double ratio, double minLength, PointDeque* points) = 0;           // 19
    virtual GeomSegment* TailFromPoint(InterfacePoint* p, double minLength, int share) = 0;             // 20
    virtual GeomSegment* TailFromRatio(double ratio, double minLength, PointDeque* points) = 0;         // 21
    virtual GeomSegment* SubSegment(double from, double to, double minLength, PointDeque* points) = 0;  // 22
    virtual GeomSegment* Reversed(int share) = 0;                                                       // 23
    virtual InterfacePoint Midpoint() = 0;                                                              // 24
    virtual InterfacePoint EvaluateAtRatio(double ratio) = 0;                                           // 25
    virtual GeomSegment* Offset(double distance, double tol, PointDeque* points) = 0;                   // 26
    virtual double GetBulge() = 0;                                                                      // 27
    virtual double GetRadius() = 0;                                                                     // 28
    virtual GeomBoundBox GetBoundBox() = 0;                                                             // 29
    virtual void CalculateBoundBox(GeomBoundBox& box) = 0;                                              // 30
    virtual InterfacePoint GetCentre() = 0;                                                             // 31

    InterfacePoint* GetStartPoint() const { return start; }
    InterfacePoint* GetEndPoint() const { return end; }
};

// The segment as its class T, or null when it is none. Cheap when it is exactly a
// T (the common case): the complete object is then the T, found without a walk
// through the virtual bases.
template <class T>
const T* SegmentAs(const GeomSegment& segment)
{
    if (typeid(segment) == typeid(T))
        return static_cast<const T*>(dynamic_cast<const void*>(&segment));
    return dynamic_cast<const T*>(&segment);
}
template <class T>
T* SegmentAs(GeomSegment& segment)
{
    return const_cast<T*>(SegmentAs<T>(static_cast<const GeomSegment&>(segment)));
}
