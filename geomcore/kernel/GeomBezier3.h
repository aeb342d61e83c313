#pragma once
// The cubic Bezier segment: B(t) = (1-t)^3 S + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 E.
// The ratio is t itself (not proportional to length). The sweep and the offset
// builder never see curves, so x-queries, classification, pieces by point and
// offsets are AlgoException 4.
//
// Where the members are defined:
//   GeomBezier3.cpp (class, simple operations, exact bounding box, unsupported operations,
//                    Reversed: the curve with ends and controls exchanged)
//   BezierOps.cpp   (PointDistance, TangentAtRatio, StartCurvature, EndCurvature, HeadToRatio,
//                    TailFromRatio, SubSegment, ChordArea, SweptArea, SplitInHalf, SplitAt,
//                    ExtremaX, ExtremaY, IsPointLike, IsFlatWithin, DerivativeAt)
//   ArcLength.cpp   (BezierLength, used by CalculateLength)

#include "geomcore/kernel/GeomSegment.h"

class GeomBezier3 : public virtual GeomSegment {
public:
    static constexpr unsigned char lengthValid = 0x01;

    InterfacePoint* control1 = nullptr;  // next to start
    InterfacePoint* control2 = nullptr;  // next to end
    double length = 0.0;                 // cached with the tolerance of the first request
    unsigned char flags = 0;

    GeomBezier3();  // store scratch: no points
    GeomBezier3(InterfacePoint* startPoint, InterfacePoint* firstControl, InterfacePoint* secondControl,
                InterfacePoint* endPoint);
    GeomBezier3(const GeomBezier3& other);
    GeomBezier3& operator=(const GeomBezier3& other);
    ~GeomBezier3() override;

    void SetStartPoint(const InterfacePoint& p) override;
    void SetEndPoint(const InterfacePoint& p) override;
    void AttachStartPoint(InterfacePoint* p) override;
    void AttachEndPoint(InterfacePoint* p) override;
    double CalculateLength(double tol) override;
    int ClassifyPoint(const InterfacePoint& p, double tol, short* where) override;  // AE 4
    double PointDistance(const InterfacePoint& p, double tol,
                         SegmentProjection* proj) override;                              // BezierOps.cpp
    double YAtX(double x, double tol) override;                                          // AE 4
    double YAtXOrEnd(double x, double tol) override;                                     // AE 4
    void PointAtX(double x, InterfacePoint* point, double* ratio, double tol) override;  // AE 4
    double RatioAtPoint(const InterfacePoint& p, double tol) override;                   // AE 4
    InterfacePoint TangentAtRatio(double ratio) override;                                // BezierOps.cpp
    InterfacePoint TangentAtPoint(const InterfacePoint& p) override;                     // AE 4
    InterfacePoint StartTangent() override;
    InterfacePoint EndTangent() override;
    double StartCurvature() override;                                                         // BezierOps.cpp
    double EndCurvature() override;                                                           // BezierOps.cpp
    GeomSegment* HeadToPoint(InterfacePoint* p, double minLength, int share) override;        // AE 4
    GeomSegment* HeadToRatio(double ratio, double minLength, PointDeque* points) override;    // BezierOps.cpp
    GeomSegment* TailFromPoint(InterfacePoint* p, double minLength, int share) override;      // AE 4
    GeomSegment* TailFromRatio(double ratio, double minLength, PointDeque* points) override;  // BezierOps.cpp
    GeomSegment* SubSegment(double from, double to, double minLength,
                            PointDeque* points) override;  // BezierOps.cpp
    GeomSegment* Reversed(int share) override;
    InterfacePoint Midpoint() override;
    InterfacePoint EvaluateAtRatio(double ratio) override;
    GeomSegment* Offset(double distance, double tol, PointDeque* points) override;  // AE 4
    double GetBulge() override;                                                     // 0
    double GetRadius() override;                                                    // 0
    GeomBoundBox GetBoundBox() override;
    void CalculateBoundBox(GeomBoundBox& box) override;  // exact, uses ExtremaX/Y
    InterfacePoint GetCentre() override;                 // AE 4

    // The curve's own operations (BezierOps.cpp).
    virtual double ChordArea();
    virtual double SweptArea(const InterfacePoint& q);
    virtual void SplitInHalf(InterfacePoint left[4], InterfacePoint right[4]);
    virtual void SplitAt(double t, InterfacePoint left[4], InterfacePoint right[4]);
    short ExtremaX(double* first, double* second);
    short ExtremaY(double* first, double* second);
    bool IsPointLike(double tol);
    bool IsFlatWithin(double tol);
    InterfacePoint DerivativeAt(double t);

    // S, P1, P2, E by value.
    void GetControlPolygon(InterfacePoint polygon[4]) const;
};

// Numerical length between two parameters (ArcLength.cpp).
double BezierLength(GeomBezier3& curve, double from, double to, double tol);
