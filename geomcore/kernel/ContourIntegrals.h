#pragma once
// Numerical quadrature, and the point-in-contour test by the winding angle that a closed
// contour of lines, arcs and cubic Beziers sweeps as seen from the point.

#include <deque>

#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/InterfaceRecords.h"

class GeomSegment;
class GeomContour;

// The abstract integrand of Integrate and of the step integrators.
class IntegrandClass {
public:
    virtual ~IntegrandClass() = default;
    virtual double Value(double t) = 0;
    // Right-hand side of y' = f(x, y) for the step integrators; unused by quadrature.
    virtual double Slope(double /*x*/, double /*y*/) { return 0.0; }
};

// The 10-point Gauss-Legendre rule on [a, b].
double GaussLegendre10(IntegrandClass& f, double a, double b);

// Composite 10-point rule over n = 1, 2, 3, ... equal parts until two successive sums
// differ by at most tol. A tol that is not positive is AlgoException 6; a tol below what
// double precision can reach is raised to that floor, and the refinement stops after a
// bounded number of parts with its last sum.
double Integrate(IntegrandClass& f, double from, double to, double tol);
double AdaptiveGaussLegendre(IntegrandClass& f, double a, double b, double tol);

// A parametrised plane curve.
class IntegrandContourBase : public IntegrandClass {
public:
    virtual double XAt(double t) = 0;
    virtual double YAt(double t) = 0;
    virtual double DXAt(double t) = 0;
    virtual double DYAt(double t) = 0;
};

// The rate of the angle of the vector from a point to a cubic Bezier (kind 0).
class IntegrandBezierContour : public IntegrandContourBase {
public:
    IntegrandBezierContour(const BezierControlPoints& controls, const InterfacePoint& point, int kind);
    double Value(double t) override;  // AlgoException 4 where the curve meets the point
    double XAt(double t) override;
    double YAt(double t) override;
    double DXAt(double t) override;
    double DYAt(double t) override;

private:
    int m_kind;
    InterfacePoint m_point;
    double m_ax, m_ay, m_bx, m_by, m_cx, m_cy, m_dx, m_dy;
    double m_dax, m_day, m_dbx, m_dby, m_dcx, m_dcy;  // 3a, 2b, c
};

// The angle from u to v in [-pi, pi].
double SignedAngleBetween(const InterfacePoint& u, const InterfacePoint& v);
// The angle a segment sweeps seen from the point; *onContour = 1 (angle meaningless)
// when the point lies on the segment within tol.
double SegmentWindingAngle(GeomSegment* segment, const InterfacePoint& point, int* onContour, double tol);
// 1 when the total angle stands for an odd winding number.
int IsOddWinding(double angle);

// 1 inside, 0 outside; a point on the contour gives 1 when onContourFlag is 0, else 0.
// A contour that is not exactly closed gives 0.
int PointInGeomContour(GeomContour& contour, const InterfacePoint& point, short onContourFlag, double tol);
short PointInSegmentContour(const std::deque<GeomSegment*>& contour, const InterfacePoint& point,
                            short onContourFlag, double tol);
