/*
 * Evaluates a cubic from its Bernstein weights and searches for a curve point close enough to a
 * given point. PointNearBezier improves one parameter step by step and stops at the first point
 * within tol, so its 0 means that this search found none from its starting guess.
 */
#include "geomcore/kernel/BezierProximity.h"

#include <cmath>

namespace {

InterfacePoint CubicAt(const InterfacePoint c[4], double t)
{
    double b[4];
    CubicBernsteinBasis(t, b);
    return {b[0] * c[0].x + b[1] * c[1].x + b[2] * c[2].x + b[3] * c[3].x,
            b[0] * c[0].y + b[1] * c[1].y + b[2] * c[2].y + b[3] * c[3].y};
}

InterfacePoint CubicDerivativeAt(const InterfacePoint c[4], double t)
{
    const double u = 1.0 - t;
    const InterfacePoint d0 = c[1] - c[0], d1 = c[2] - c[1], d2 = c[3] - c[2];
    return 3.0 * (u * u * d0 + 2.0 * u * t * d1 + t * t * d2);
}

}  // namespace

void CubicBernsteinBasis(double t, double basis[4])
{
    const double u = 1.0 - t;
    basis[0] = u * u * u;
    basis[1] = 3.0 * t * u * u;
    basis[2] = 3.0 * t * t * u;
    basis[3] = t * t * t;
}

int PointNearBezier(const InterfacePoint controls[4], double S, const InterfacePoint& p, double s, double tol)
{
    if (S < 1e-12)
        ThrowAlgoException(AlgoDomain);
    const double tol2 = tol * tol;
    double t = s / S;
    InterfacePoint at = CubicAt(controls, t);
    double best = SquaredLength(p - at);
    if (best < tol2)
        return 1;
    int clampedLow = 0, clampedHigh = 0;
    for (int step = 0; step < 50; ++step) {
        const InterfacePoint d = CubicDerivativeAt(controls, t);
        const double den = Dot(d, d);
        // With almost no derivative there is no direction to step along, and the division below
        // would blow up.
        if (den > -1e-12 && den < 1e-12)
            return 0;
        // Projects the remaining offset onto the tangent, giving the parameter change to first
        // order.
        const double delta = Dot(p - at, d) / den;
        double f = 1.0;
        bool improved = false;
        double tNext = t;
        InterfacePoint next = at;
        // Tries the full step, then 1/2, 1/4 and 1/8 of it, until the distance shrinks.
        for (int halving = 0; halving <= 3 && !improved; ++halving, f *= 0.5) {
            tNext = t + f * delta;
            // The clamp counters run across all steps, so the third clamp at the same end gives
            // up.
            if (tNext < -0.0001) {
                tNext = 0.0;
                if (++clampedLow >= 3)
                    return 0;
            } else if (tNext > 1.0001) {
                tNext = 1.0;
                if (++clampedHigh >= 3)
                    return 0;
            }
            next = CubicAt(controls, tNext);
            const double d2 = SquaredLength(p - next);
            if (d2 < tol2)
                return 1;
            if (d2 < best) {
                best = d2;
                improved = true;
            }
        }
        // A squared move below 1e-8 is a move shorter than 1e-4.
        if (!improved || SquaredLength(next - at) < 1e-8)
            return 0;
        t = tNext;
        at = next;
    }
    return 0;
}
