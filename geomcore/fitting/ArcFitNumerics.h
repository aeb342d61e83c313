#pragma once
// The stateless numerics under the arc fitting: the weight of a break where two
// segments meet, the places inside a cubic Bezier where its curvature changes
// fastest, and least-squares circles through the ends of a span of segments or
// through a few points.
#include "geomcore/kernel/GeomSegment.h"

// Break weight of the junction where previous ends and next starts: above 2 for a
// tangent corner, between 1 and 2 for a curvature jump, 0 for no break. Both
// segments no longer than minLength weigh 0.
double JunctionBreakWeight(GeomSegment* previous, GeomSegment* next, double minLength, double cornerHalfSine,
                           double curvatureJumpRatio);
// The same weight with the lengths already known (the arc engine weighs a junction
// when either length is at least its tolerance, so it tests the lengths itself).
double JunctionBreakWeightOf(GeomSegment* previous, GeomSegment* next, double previousLength,
                             double nextLength, double cornerHalfSine, double curvatureJumpRatio);

// Rate of change of the signed curvature of one cubic Bezier with respect to t.
class BezierCurvatureRate {
public:
    explicit BezierCurvatureRate(const InterfacePoint controls[4]);
    double At(double t) const;
    // Parameters and rates of the curvature-rate peaks in increasing t (room for 19).
    short FindPeaks(double* t, double* rate) const;

private:
    double s[5];  // squared speed
    double w[6];  // numerator of the curvature rate
};

// Integrals over [0, 1] of products of the cubic Bernstein polynomials. Constant:
// one instance serves every engine at once (SharedBernsteinIntegrals).
class CubicBernsteinIntegrals {
public:
    CubicBernsteinIntegrals();
    // 8*int v^2 ds and 4*int u v ds over the curve, v = N.Q, u = |Q|^2 - 2 (M - A).Q,
    // Q = P - A, ds = length dt.
    void Moments(InterfacePoint M, InterfacePoint N, InterfacePoint A, const InterfacePoint controls[4],
                 double length, double& vv, double& uv) const;
    double tripleProducts[4][4][4];
    double pairProducts[4][4];
};
const CubicBernsteinIntegrals& SharedBernsteinIntegrals();

void LineMoments(GeomSegment& line, const InterfacePoint& M, const InterfacePoint& N, const InterfacePoint& A,
                 double& vv, double& uv);
void ArcMoments(GeomSegment& arc, const InterfacePoint& M, const InterfacePoint& N, const InterfacePoint& A,
                double& vv, double& uv);
void BezierMoments(GeomSegment& curve, const InterfacePoint& M, const InterfacePoint& N,
                   const InterfacePoint& A, double& vv, double& uv);

// The circle through the start of the first piece and the end of the last whose centre
// lies on their bisector, placed by least squares over the pieces: 0, or -1 when every
// piece lies on the chord line. Coinciding ends give that point with radius 0.
int FitCircleToPieces(GeomSegment** pieces, int n, InterfacePoint& centre, double& radius);
// Least-squares circle: 0, or -1 when singular; AlgoException 4 when n <= 2.
int FitCircleToPoints(const InterfacePoint* points, int n, InterfacePoint& centre, double& radius);
int CircleThroughThreePoints(const InterfacePoint* points, InterfacePoint& centre, double& radius);
void RmsRadius(const InterfacePoint* points, int n, const InterfacePoint& centre, double& radius);
