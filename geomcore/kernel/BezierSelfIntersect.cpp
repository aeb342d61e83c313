// Loop detection of a cubic Bezier. For a crossing at parameters u and w the divided
// differences (B(u) - B(w)) / (u - w) vanish in x and in y; with the origin moved to
// the start both are quadratics in s = u + w and uw, solved in closed form.

#include "geomcore/kernel/BezierSelfIntersect.h"

#include <cmath>

#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/Polynomial.h"

int TurnsHalfCircle(const InterfacePoint control[4])
{
    const InterfacePoint* p = control;
    if (PointsEqual(p[1], p[2], 0.0001))
        return 0;
    const InterfacePoint d0 = p[1] - p[0], d1 = p[2] - p[1], d2 = p[3] - p[2];
    const InterfacePoint u0 = UnitVector(d0), u1 = UnitVector(d1), u2 = UnitVector(d2);
    double a0 = ClampedArcCos(Dot(u0, u1));
    double a2 = ClampedArcCos(Dot(u2, u1));
    if (Cross(d0, d1) <= -1e-12)
        a0 = -a0;
    if (Cross(d1, d2) <= -1e-12)
        a2 = -a2;
    // Either turning sense: the mirror image of a loop is a loop.
    return std::fabs(a0 + a2) >= GeomPi ? 1 : 0;
}

int SolveSelfIntersection(const InterfacePoint control[4], double* t1, double* t2)
{
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = control[i].x;
        y[i] = control[i].y;
    }
    if (!IsZero(x[0]))
        for (int i = 1; i < 4; ++i)
            x[i] -= x[0];
    if (!IsZero(y[0]))
        for (int i = 1; i < 4; ++i)
            y[i] -= y[0];
    double ca[3] = {3 * x[1], 3 * (x[2] - 2 * x[1]), 3 * (x[1] - x[2]) + x[3]};
    double cb[3] = {3 * y[1], 3 * (y[2] - 2 * y[1]), 3 * (y[1] - y[2]) + y[3]};
    const Base_Polynomial X(2, ca), Y(2, cb);
    if (X.Degree() == 0 || Y.Degree() == 0) {
        *t1 = 0.0;
        *t2 = 1.0;
        return 1;
    }
    if (X.Degree() != 2 && Y.Degree() != 2)
        return 0;
    double s = 0.0;
    const Base_Polynomial* use = &X;
    if (X.Degree() == 1) {
        s = -X.Coefficient(0) / X.Coefficient(1);
        use = &Y;
    } else if (Y.Degree() == 1) {
        s = -Y.Coefficient(0) / Y.Coefficient(1);
    } else {
        const double a1 = X.Coefficient(0), a2 = X.Coefficient(1), a3 = X.Coefficient(2);
        const double b1 = Y.Coefficient(0), b2 = Y.Coefficient(1), b3 = Y.Coefficient(2);
        s = (b1 * a3 - a1 * b3) / (a2 * b3 - b2 * a3);
    }
    const double c0 = use->Coefficient(0), c1 = use->Coefficient(1), c2 = use->Coefficient(2);
    const double D = 4.0 * ((-c1 * s - c0) / c2 - 0.75 * s * s);
    // A D within the zero band counts as a double root (0), never as an error.
    if (D < -1e-12 || std::isnan(D))
        return 0;
    const double m = D > 0.0 ? SafeSquareRoot(D) : 0.0;
    const double u = (s + m) / 2.0, w = (s - m) / 2.0;
    if (!(u >= 0.0 && u <= 1.0 && w >= 0.0 && w <= 1.0))
        return 0;
    if (IsZero(u - w))
        return 0;
    *t1 = std::fmin(u, w);
    *t2 = std::fmax(u, w);
    return 1;
}

int BezierSelfIntersection(const InterfacePoint control[4], double* t1, double* t2)
{
    if (!TurnsHalfCircle(control))
        return 0;
    return SolveSelfIntersection(control, t1, t2);
}
