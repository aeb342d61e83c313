#include "geomcore/kernel/ArcLength.h"

#include <cmath>

namespace {

bool InUnitRange(double t) { return t >= 0.0 && t <= 1.0; }

void CheckRange(double from, double to)
{
    if (!InUnitRange(from) || !InUnitRange(to) || from > to)
        throw AlgoDegenerate;
}

// The parameter u in [0, 1] at which lengthTo(u) reaches length. Every evaluation
// integrates from 0 again. The stopping test |length - l(u)| < tol/2 cannot be met
// below double precision, so tol is floored relative to the total and the halvings
// are capped: the answer then is the parameter to the last representable step.
// A tolerance that is not positive is refused before integrating, which would not
// end with it, and with the same error as a length outside [0, total].
template <typename LengthTo>
double RatioAtLength(LengthTo lengthTo, double length, double tol)
{
    if (!(tol > 0.0))
        throw AlgoDegenerate;
    const double total = lengthTo(1.0);
    const double floorTol = std::fmax(tol, 1e-13 * total);
    if (!(length >= 0.0) || length > total)
        throw AlgoDegenerate;
    if (length < tol * 0.5)
        return 0.0;
    if (length >= total)
        return 1.0;
    double lo = 0.0, hi = 1.0, mid = 0.5;
    for (int step = 0; step < 200; ++step) {
        mid = 0.5 * (lo + hi);
        const double m = lengthTo(mid);
        if (length <= m)
            hi = mid;
        else
            lo = mid;
        if (std::fabs(length - m) < floorTol * 0.5 || hi - lo < 1e-15)
            break;
    }
    return mid;
}

}  // namespace

IntegrandArcLength::IntegrandArcLength(const TransMatrix& m, double arcRadius, double arcSweep,
                                       double arcStartAngle)
    : colA(m.a * m.a + m.c * m.c), colB(m.b * m.b + m.d * m.d), colC(2.0 * (m.a * m.b + m.c * m.d)),
      sweep(arcSweep), sweep2(arcSweep * arcSweep), radius(arcRadius), radius2(arcRadius * arcRadius),
      startAngle(arcStartAngle)
{}

// Speed of the image of C + r (cos psi, sin psi), psi = startAngle + t sweep: measured
// from the arc's own start, so it is the true speed for every matrix.
double IntegrandArcLength::Value(double t)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    const double psi = startAngle + t * sweep;
    const double s = std::sin(psi);
    const double c = std::cos(psi);
    const double q = sweep2 * radius2 * (colA * s * s + colB * c * c - colC * s * c);
    return q > 0.0 ? std::sqrt(q) : 0.0;
}

IntegrandBezierLength::IntegrandBezierLength(const InterfacePoint& s, const InterfacePoint& p1,
                                             const InterfacePoint& p2, const InterfacePoint& e)
    : q2(3.0 * (-1.0 * s + 3.0 * p1 - 3.0 * p2 + e)), q1(6.0 * (s - 2.0 * p1 + p2)), q0(3.0 * (p1 - s))
{}

double IntegrandBezierLength::Value(double t)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    const double x = (q2.x * t + q1.x) * t + q0.x;
    const double y = (q2.y * t + q1.y) * t + q0.y;
    return std::sqrt(x * x + y * y);
}

double EllArcLength(GeomArc& arc, const TransMatrix& matrix, double from, double to, double tol)
{
    CheckRange(from, to);
    IntegrandArcLength speed(matrix, arc.GetRadius(), arc.GetSweep(), arc.GetStartAngle());
    if (from == to)
        return 0.0;
    return Integrate(speed, from, to, tol);
}

double EllArcRatioAtLength(GeomArc& arc, const TransMatrix& matrix, double length, double tol)
{
    IntegrandArcLength speed(matrix, arc.GetRadius(), arc.GetSweep(), arc.GetStartAngle());
    auto lengthTo = [&](double u) { return u == 0.0 ? 0.0 : Integrate(speed, 0.0, u, tol); };
    return RatioAtLength(lengthTo, length, tol);
}

double BezierLength(GeomBezier3& curve, double from, double to, double tol)
{
    CheckRange(from, to);
    IntegrandBezierLength speed(*curve.start, *curve.control1, *curve.control2, *curve.end);
    if (from == to)
        return 0.0;
    return Integrate(speed, from, to, tol);
}

double BezierLength(GeomBezier3& curve, double to, double tol) { return BezierLength(curve, 0.0, to, tol); }

double BezierLength(GeomBezier3& curve, double tol) { return BezierLength(curve, 0.0, 1.0, tol); }

double BezierRatioAtLength(GeomBezier3& curve, double length, double tol)
{
    IntegrandBezierLength speed(*curve.start, *curve.control1, *curve.control2, *curve.end);
    auto lengthTo = [&](double u) { return u == 0.0 ? 0.0 : Integrate(speed, 0.0, u, tol); };
    return RatioAtLength(lengthTo, length, tol);
}
