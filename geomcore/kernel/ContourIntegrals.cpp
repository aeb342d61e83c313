/*
 * Decides whether a point lies inside a closed contour by adding up the signed angle each segment
 * sweeps as seen from that point, then testing whether the total stands for an odd number of
 * turns. Lines and arcs get their angle in closed form. Cubics get it by integrating the rate of
 * the angle with a composite Gauss-Legendre rule that is refined until two sums agree. The
 * proximity test on each segment runs before its angle is computed, because the angle has no
 * meaning on the curve itself.
 */
#include "geomcore/kernel/ContourIntegrals.h"

#include <algorithm>
#include <cmath>

#include "geomcore/kernel/BezierOps.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/GeomSegment.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/Polynomial.h"

namespace {

// Only the positive nodes are stored; Rule mirrors each about the midpoint, so five entries serve
// ten samples. The weights here sum to 1, and to 2 over both sides, which the half-length h scales
// to the interval's length.
constexpr double kNodes[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                              0.9739065285171717};
constexpr double kWeights[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                                0.1494513491505806, 0.0666713443086881};

// Sums stop shrinking their differences below this fraction of the integral of |f|.
constexpr double kRelativeFloor = 1e-14;
// Beyond this many parts a sum is as good as the rule gets; the last one is returned.
constexpr int kMaxParts = 1000;

struct RuleSum {
    double value = 0.0;
    double magnitude = 0.0;  // the same rule applied to |f|
};

RuleSum Rule(IntegrandClass& f, double a, double b)
{
    const double c = (a + b) * 0.5, h = (b - a) * 0.5;
    RuleSum s;
    for (int i = 0; i < 5; ++i) {
        const double f1 = f.Value(c + h * kNodes[i]);
        const double f2 = f.Value(c - h * kNodes[i]);
        s.value += kWeights[i] * (f1 + f2);
        s.magnitude += kWeights[i] * (std::fabs(f1) + std::fabs(f2));
    }
    s.value *= h;
    // With b below a, h is negative and flips the value's sign, but the magnitude must stay
    // non-negative to serve as a rounding floor.
    s.magnitude *= std::fabs(h);
    return s;
}

}  // namespace

double GaussLegendre10(IntegrandClass& f, double a, double b) { return Rule(f, a, b).value; }

double Integrate(IntegrandClass& f, double from, double to, double tol)
{
    // Written as a negation so that a NaN tolerance is rejected too.
    if (!(tol > 0))
        throw AlgoInvalidInput;
    RuleSum whole = Rule(f, from, to);
    double result = whole.value;
    // A large seed, so that an ordinary tolerance forces at least the two-part sum to be compared
    // with the one-part sum.
    double change = 999999.9;
    double floor = kRelativeFloor * whole.magnitude;
    for (int n = 2; change > std::max(tol, floor) && n <= kMaxParts; ++n) {
        double sum = 0.0, magnitude = 0.0;
        double pieceStart = from;
        for (int k = 1; k <= n; ++k) {
            // Computed from the fixed start rather than by adding steps, so rounding does not
            // build up; the next part starts at this same value, leaving no gap.
            const double pieceEnd = from + k * (to - from) / n;
            const RuleSum piece = Rule(f, pieceStart, pieceEnd);
            sum += piece.value;
            magnitude += piece.magnitude;
            pieceStart = pieceEnd;
        }
        change = std::fabs(result - sum);
        result = sum;
        floor = kRelativeFloor * magnitude;
    }
    return result;
}

double AdaptiveGaussLegendre(IntegrandClass& f, double a, double b, double tol)
{
    return Integrate(f, a, b, tol);
}

// ---- IntegrandBezierContour ----------------------------------------------------------

IntegrandBezierContour::IntegrandBezierContour(const BezierControlPoints& controls, const InterfacePoint& p,
                                               int k)
    : m_kind(k), m_point(p)
{
    InterfacePoint a, b, c, d;
    BezierPowerCoefficients(controls, &a, &b, &c, &d);
    m_ax = a.x, m_ay = a.y, m_bx = b.x, m_by = b.y, m_cx = c.x, m_cy = c.y, m_dx = d.x, m_dy = d.y;
    m_dax = 3 * m_ax, m_day = 3 * m_ay, m_dbx = 2 * m_bx, m_dby = 2 * m_by, m_dcx = m_cx, m_dcy = m_cy;
}

double IntegrandBezierContour::XAt(double t)
{
    const double t2 = t * t;
    return m_ax * t2 * t + m_bx * t2 + m_cx * t + m_dx;
}

double IntegrandBezierContour::YAt(double t)
{
    const double t2 = t * t;
    return m_ay * t2 * t + m_by * t2 + m_cy * t + m_dy;
}

double IntegrandBezierContour::DXAt(double t) { return m_dax * t * t + m_dbx * t + m_dcx; }

double IntegrandBezierContour::DYAt(double t) { return m_day * t * t + m_dby * t + m_dcy; }

double IntegrandBezierContour::Value(double t)
{
    if (m_kind != 0)
        return 0.0;
    const double c = XAt(t) - m_point.x, e = YAt(t) - m_point.y;
    const double r2 = c * c + e * e;
    if (r2 < 1e-12)
        throw AlgoDegenerate;  // the curve passes through the point
    // The derivative of atan2(e, c). For example, at offset (2, 0) with velocity (0, 3) the rate
    // is 2 * 3 / 4 = 1.5 radians per unit of t.
    return (c * DYAt(t) - e * DXAt(t)) / r2;
}

// ---- Winding -------------------------------------------------------------------------

double SignedAngleBetween(const InterfacePoint& u, const InterfacePoint& v)
{
    const InterfacePoint a = UnitVector(u), b = UnitVector(v);
    const double angle = ClampedArcCos(a.x * b.x + a.y * b.y);
    // The arc cosine gives only the size, 0 to pi; the cross product gives the turn's direction.
    // From (1, 0) to (0, -1) the cross product is -1, so the result is -pi/2. Exactly opposite
    // vectors give +pi.
    return a.x * b.y - a.y * b.x < 0 ? -angle : angle;
}

double SegmentWindingAngle(GeomSegment* segment, const InterfacePoint& point, int* onContour, double tol)
{
    *onContour = 0;
    switch (segment->kind) {
    case GeomKindLine:
    case GeomKindArc: {
        const double d = segment->PointDistance(point, tol, nullptr);
        if (std::fabs(d) < tol) {
            *onContour = 1;
            return 0.0;
        }
        double alpha = SignedAngleBetween(*segment->start - point, *segment->end - point);
        if (segment->kind == GeomKindLine)
            return alpha;
        const double b = segment->GetBulge();
        if (std::fabs(b) > tol) {
            // The arc passes on the far side of the point from its chord: it sweeps the
            // rest of the full turn instead.
            const double halfSweep = -2 * std::atan(b);
            // Points on the arc see the chord under pi - |halfSweep|, so a larger angle on the
            // opposite turn means the point lies between chord and arc. Take a bulge of -1 from
            // (-1, 0) to (1, 0) and the point (0, -0.1): halfSweep is pi/2, alpha about -2.94, and
            // the result becomes +3.34.
            if (halfSweep * alpha < 0 && GeomPi - std::fabs(halfSweep) < std::fabs(alpha)) {
                const double rest = GeomTwoPi - std::fabs(alpha);
                alpha = halfSweep >= 0 ? rest : -rest;
            }
        }
        return alpha;
    }
    case GeomKindBezier3: {
        auto* curve = dynamic_cast<GeomBezier3*>(segment);
        if (curve == nullptr)
            throw AlgoNoMemory;
        const BezierControlPoints controls{{*curve->start, *curve->control1, *curve->control2, *curve->end}};
        if (IsPointOnBezier(controls, 1.0, point, tol)) {
            *onContour = 1;
            return 0.0;
        }
        // Kind 0 is required, since Value returns zero for the others. Integrate rejects a tol
        // that is not positive, so a contour with cubics needs a positive one.
        IntegrandBezierContour rate(controls, point, 0);
        return Integrate(rate, 0.0, 1.0, tol);
    }
    default: throw AlgoInvalidInput;
    }
}

int IsOddWinding(double angle)
{
    if (!std::isfinite(angle))
        return 0;
    double a = std::fabs(angle);
    // Parity repeats every two turns, so whole pairs are dropped. Three turns, 6 pi, fold to 2 pi
    // and count as odd; the band from pi to 3 pi absorbs rounding and integration error.
    if (a > 2 * GeomTwoPi)
        a = std::fmod(a, 2 * GeomTwoPi);
    return a > GeomPi && a < 3 * GeomPi ? 1 : 0;
}

short PointInSegmentContour(const std::deque<GeomSegment*>& contour, const InterfacePoint& point,
                            short onContourFlag, double tol)
{
    if (contour.empty())
        return 0;
    const InterfacePoint& first = *contour.front()->start;
    const InterfacePoint& last = *contour.back()->end;
    // Compared exactly, without tol: the angles add up to whole turns only when the path has no
    // gap.
    if (first.x != last.x || first.y != last.y)
        return 0;
    double total = 0.0;
    for (GeomSegment* segment : contour) {
        int on = 0;
        const double angle = SegmentWindingAngle(segment, point, &on, tol);
        if (on)
            return onContourFlag == 0 ? 1 : 0;
        total += angle;
    }
    return static_cast<short>(IsOddWinding(total));
}

int PointInGeomContour(GeomContour& contour, const InterfacePoint& point, short onContourFlag, double tol)
{
    return PointInSegmentContour(contour.segments, point, onContourFlag, tol);
}
