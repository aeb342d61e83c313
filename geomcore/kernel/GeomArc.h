#pragma once
// The circular arc. It can know itself through any of bulge, centre, radius or
// angles and derives the others on demand (a bulge from a record, a centre and a
// turning direction from a split, a radius from a fillet).
//
// Bulge b = -tan(sweep / 4): b > 0 turns clockwise (y up) and bulges to the left of
// the chord; |b| = 1 is a half circle. b and -1/b are the two complementary arcs over
// one chord. A zero bulge is no arc: the factories make such a record a line, and
// the derivations that need the centre or the radius throw AlgoException 4 instead
// of dividing by zero.
//
// Where the members are defined:
//   GeomArc.cpp (class, derivations, simple operations, flatness tests, all constructors)
//   ArcOps.cpp  (CalculateLength, ClassifyPoint, PointDistance, YAtX, YAtXOrEnd, PointAtX,
//                RatioAtPoint, HeadToPoint, HeadToRatio, TailFromPoint, TailFromRatio,
//                SubSegment, Reversed, Offset, GetBoundBox, CalculateBoundBox)

#include "geomcore/kernel/GeomSegment.h"

class GeomArc : public virtual GeomSegment {
public:
    static constexpr unsigned char bulgeValid = 0x01;
    static constexpr unsigned char radiusValid = 0x02;
    static constexpr unsigned char anglesValid = 0x04;
    static constexpr unsigned char centreValid = 0x08;
    static constexpr unsigned char endPointSet = 0x10;
    static constexpr unsigned char clockwiseValid = 0x20;

    double bulge = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;  // polar angle of start about the centre, [0, 2pi)
    double sweep = 0.0;       // signed turned angle, negative when clockwise
    InterfacePoint centre;
    int clockwise = 0;  // 1 clockwise (sweep negative), 0 counter-clockwise
    unsigned char flags = 0;

    GeomArc();  // store scratch: no flags
    GeomArc(InterfacePoint* startPoint, InterfacePoint* endPoint, double bulgeValue);  // bulge form
    GeomArc(InterfacePoint* startPoint, InterfacePoint* endPoint, const InterfacePoint& centrePoint,
            int turnsClockwise);  // centre and direction
    GeomArc(InterfacePoint* startPoint, InterfacePoint* endPoint, double radiusValue,
            int turnsClockwise);  // radius and direction
    GeomArc(InterfacePoint* startPoint, InterfacePoint* endPoint,
            const InterfacePoint& centrePoint);  // centre only: direction derived later
    GeomArc(const GeomArc& other);
    GeomArc& operator=(const GeomArc& other);
    ~GeomArc() override;

    bool Has(unsigned char flag) const { return (flags & flag) != 0; }

    // Slots 1-4 keep bulge and direction: the arc keeps its shape relative to the chord.
    void SetStartPoint(const InterfacePoint& p) override;
    void SetEndPoint(const InterfacePoint& p) override;
    void AttachStartPoint(InterfacePoint* p) override;
    void AttachEndPoint(InterfacePoint* p) override;
    double CalculateLength(double tol) override;                                    // ArcOps.cpp
    int ClassifyPoint(const InterfacePoint& p, double tol, short* where) override;  // ArcOps.cpp
    double PointDistance(const InterfacePoint& p, double tol,
                         SegmentProjection* proj) override;                              // ArcOps.cpp
    double YAtX(double x, double tol) override;                                          // ArcOps.cpp
    double YAtXOrEnd(double x, double tol) override;                                     // ArcOps.cpp
    void PointAtX(double x, InterfacePoint* point, double* ratio, double tol) override;  // ArcOps.cpp
    double RatioAtPoint(const InterfacePoint& p, double tol) override;                   // ArcOps.cpp
    InterfacePoint TangentAtRatio(double ratio) override;
    InterfacePoint TangentAtPoint(const InterfacePoint& p) override;
    InterfacePoint StartTangent() override;
    InterfacePoint EndTangent() override;
    double StartCurvature() override;
    double EndCurvature() override;
    GeomSegment* HeadToPoint(InterfacePoint* p, double minLength, int share) override;        // ArcOps.cpp
    GeomSegment* HeadToRatio(double ratio, double minLength, PointDeque* points) override;    // ArcOps.cpp
    GeomSegment* TailFromPoint(InterfacePoint* p, double minLength, int share) override;      // ArcOps.cpp
    GeomSegment* TailFromRatio(double ratio, double minLength, PointDeque* points) override;  // ArcOps.cpp
    GeomSegment* SubSegment(double from, double to, double minLength,
                            PointDeque* points) override;  // ArcOps.cpp
    GeomSegment* Reversed(int share) override;             // ArcOps.cpp
    InterfacePoint Midpoint() override;
    InterfacePoint EvaluateAtRatio(double ratio) override;
    GeomSegment* Offset(double distance, double tol, PointDeque* points) override;  // ArcOps.cpp
    double GetBulge() override;
    double GetRadius() override;
    GeomBoundBox GetBoundBox() override;                 // ArcOps.cpp
    void CalculateBoundBox(GeomBoundBox& box) override;  // ArcOps.cpp
    InterfacePoint GetCentre() override;

    // Derivations: each computes one quantity, caches it and sets its flag; a missing
    // prerequisite is AlgoException 4.
    void CalculateClockwise();
    void CalculateBulge();
    void CalculateRadius();
    void CalculateCentre();
    void CalculateAngles();
    // 0 when p's polar angle about the centre lies within the arc's span, else -1.
    int CheckAngleWithin(const InterfacePoint& p);

    // Cached accessors (derive first when needed).
    double GetSweep();
    double GetStartAngle();
    int IsClockwise();  // 1 clockwise, 0 counter-clockwise
};

// Flatness tests: true keeps a piece from A to B an arc, false makes it a line.
bool IsArcByBulge(const InterfacePoint& a, const InterfacePoint& b, double bulgeValue,
                  double tol);  // sagitta |AB|*|b|/2 > tol
bool IsArcByChord(const InterfacePoint& a, const InterfacePoint& b, double radiusValue,
                  double tol);  // |AB|^2 > 8*R*tol
bool IsArcBySagitta(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& centrePoint,
                    double tol);
