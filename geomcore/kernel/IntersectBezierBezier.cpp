// Two cubic Beziers through the resultant of the second curve's implicit equation
// (the determinant of its Bezout matrix) with the first curve substituted.
//
// The resultant grows with the sixth power of the curves' size, so both curves are
// first moved and scaled into the unit box: the polynomial and its zero tests then
// mean the same for a curve of a millimetre as for one of a metre.

#include "geomcore/kernel/IntersectBezierBezier.h"

#include <algorithm>
#include <cmath>

#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/IntersectLineBezier.h"
#include "geomcore/kernel/RootIsolation.h"

namespace {

Base_Polynomial PowerForm(double v0, double v1, double v2, double v3)
{
    double c[4] = {v0, 3 * (v1 - v0), 3 * (v0 - 2 * v1 + v2), 3 * v1 - v0 - 3 * v2 + v3};
    return Base_Polynomial(3, c);
}

Base_Polynomial Constant(double c) { return Base_Polynomial(0, &c); }

// Coefficient k, 0 above the degree (a constant has no coefficient 1).
double CoefficientOrZero(const Base_Polynomial& p, int k) { return k <= p.Degree() ? p.Coefficient(k) : 0.0; }

// Newton steps on a root of the isolation, kept while they reduce |R| and stay in
// the interval: the isolation only meets its own tolerance.
double PolishRoot(const Base_Polynomial& R, double t)
{
    const Base_Polynomial dR = R.Differentiate();
    for (int i = 0; i < 4; ++i) {
        const double f = R.Evaluate(t), df = dR.Evaluate(t);
        if (df == 0.0 || !std::isfinite(df))
            break;
        const double next = t - f / df;
        if (!(next >= 0.0 && next <= 1.0) || !(std::fabs(R.Evaluate(next)) < std::fabs(f)))
            break;
        t = next;
    }
    return t;
}

// Newton steps on A(t) = B(s) from a root of the resultant: a multiple root (a
// straight second curve gives a cube) is found only to the cube root of rounding.
// False when the pair does not settle within onCurve of each other.
bool RefinePair(const InterfacePoint a[4], const InterfacePoint b[4], double* t, double* s, double onCurve)
{
    auto residual = [&](double tt, double ss) {
        InterfacePoint pa, pb;
        BezierPoint(a[0], a[1], a[2], a[3], tt, &pa);
        BezierPoint(b[0], b[1], b[2], b[3], ss, &pb);
        return pa - pb;
    };
    InterfacePoint r = residual(*t, *s);
    for (int i = 0; i < 8 && VectorLength(r) > 0.0; ++i) {
        InterfacePoint da, db;
        BezierDerivative(a[0], a[1], a[2], a[3], *t, &da);
        BezierDerivative(b[0], b[1], b[2], b[3], *s, &db);
        const double det = -da.x * db.y + db.x * da.y;
        if (std::fabs(det) < 1e-14 * (VectorLength(da) * VectorLength(db) + 1e-300))
            break;
        const double dt = (-r.x * -db.y + db.x * -r.y) / det;
        const double ds = (da.x * -r.y - da.y * -r.x) / det;
        const double nt = std::clamp(*t + dt, 0.0, 1.0), ns = std::clamp(*s + ds, 0.0, 1.0);
        const InterfacePoint nr = residual(nt, ns);
        if (!(VectorLength(nr) < VectorLength(r)))
            break;
        *t = nt;
        *s = ns;
        r = nr;
    }
    return VectorLength(r) < onCurve;
}

// A resultant below this (on unit-box data) is the zero polynomial: the curves lie on
// one implicit curve.
constexpr double kZeroResultant = 1e-9;

}  // namespace

BezierPowerForms BezierPowerBasis(const InterfacePoint a[4], const InterfacePoint b[4])
{
    return {PowerForm(a[0].x, a[1].x, a[2].x, a[3].x), PowerForm(a[0].y, a[1].y, a[2].y, a[3].y),
            PowerForm(b[0].x, b[1].x, b[2].x, b[3].x), PowerForm(b[0].y, b[1].y, b[2].y, b[3].y)};
}

void BezoutEntries(const Base_Polynomial& xA, const Base_Polynomial& yA, const Base_Polynomial& xB,
                   const Base_Polynomial& yB, double xBk[4], double yBk[4], Base_Polynomial m[6], int* degB)
{
    if (xA.Degree() == 0 && yA.Degree() == 0)
        ThrowAlgoException(AlgoDegenerate);
    if (xB.Degree() == 0 && yB.Degree() == 0)
        ThrowAlgoException(AlgoDegenerate);
    // A vertical or horizontal second curve has a constant coordinate: its coefficient
    // 1 is then 0, not an error.
    for (int k = 0; k < 4; ++k) {
        xBk[k] = CoefficientOrZero(xB, k);
        yBk[k] = CoefficientOrZero(yB, k);
    }
    *degB = std::max(xB.Degree(), yB.Degree());
    // [i, 0] = gi h0 - g0 hi with g0 = xB0 - X, h0 = yB0 - Y.
    auto bracket0 = [&](int i) {
        return Constant(xBk[i] * yBk[0] - xBk[0] * yBk[i]) + yBk[i] * xA - xBk[i] * yA;
    };
    auto bracket = [&](int i, int j) { return xBk[i] * yBk[j] - xBk[j] * yBk[i]; };
    m[0] = bracket0(1);
    m[1] = bracket0(2);
    m[2] = bracket0(3) + Constant(bracket(2, 1));
    m[3] = bracket0(3);
    m[4] = Constant(bracket(3, 1));
    m[5] = Constant(bracket(3, 2));
}

void BezoutResultant(const Base_Polynomial m[6], A_Polynomial* R, const int* degB)
{
    switch (*degB) {
    case 3:
        *R = m[5] * (m[2] * m[0] - m[1] * m[1]) + m[4] * (m[1] * m[3] - m[4] * m[0]) +
             m[3] * (m[4] * m[1] - m[2] * m[3]);
        break;
    case 2: *R = m[2] * m[0] - m[1] * m[1]; break;
    case 1: *R = m[0]; break;
    default: ThrowAlgoException(AlgoDegenerate);
    }
}

double BezierInversion(const double xBk[4], const double yBk[4], double X, double Y, const int* degB)
{
    double g[4] = {xBk[0] - X, xBk[1], xBk[2], xBk[3]};
    double h[4] = {yBk[0] - Y, yBk[1], yBk[2], yBk[3]};
    auto br = [&](int i, int j) { return g[i] * h[j] - g[j] * h[i]; };
    switch (*degB) {
    case 3:
        return -(br(2, 0) * br(3, 2) - br(3, 0) * br(3, 1)) /
               (br(3, 2) * (br(2, 1) + br(3, 0)) - br(3, 1) * br(3, 1));
    case 2: return -br(2, 0) / br(2, 1);
    case 1: return ((Y - yBk[0]) / yBk[1] + (X - xBk[0]) / xBk[1]) / 2.0;
    default: return 0.0;
    }
}

short SolveBezierBezier(const InterfacePoint a[4], const InterfacePoint b[4], double tol, double* ratiosA,
                        double* ratiosB, InterfacePoint* points)
{
    auto near = [tol](const InterfacePoint& p, const InterfacePoint& q) { return PointsEqual(p, q, tol); };
    const InterfacePoint &P0 = a[0], &P3 = a[3], &Q0 = b[0], &Q3 = b[3];

    double rA0 = 0, rA3 = 0, rB0 = 0, rB3 = 0;
    const bool A0onB = BezierPointDistance(b[0], b[1], b[2], b[3], 1.0, P0, &rA0) < tol;
    const bool A3onB = BezierPointDistance(b[0], b[1], b[2], b[3], 1.0, P3, &rA3) < tol;
    const bool B0onA = BezierPointDistance(a[0], a[1], a[2], a[3], 1.0, Q0, &rB0) < tol;
    const bool B3onA = BezierPointDistance(a[0], a[1], a[2], a[3], 1.0, Q3, &rB3) < tol;

    // Both curves into the unit box about their common centre.
    GeomBoundBox box;
    box.SetFromPoints(a[0], a[0]);
    for (int i = 0; i < 4; ++i) {
        box.Extend(a[i]);
        box.Extend(b[i]);
    }
    const InterfacePoint centre = {(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
    const double scale = std::max(box.xmax - box.xmin, box.ymax - box.ymin) / 2;
    if (!(scale > 0.0) || !std::isfinite(scale))
        ThrowAlgoException(AlgoDegenerate);
    InterfacePoint na[4], nb[4];
    for (int i = 0; i < 4; ++i) {
        na[i] = (1.0 / scale) * (a[i] - centre);
        nb[i] = (1.0 / scale) * (b[i] - centre);
    }
    const BezierPowerForms f = BezierPowerBasis(na, nb);
    double xBk[4], yBk[4];
    Base_Polynomial m[6];
    int degB = 0;
    BezoutEntries(f.xA, f.yA, f.xB, f.yB, xBk, yBk, m, &degB);
    A_Polynomial R;
    BezoutResultant(m, &R, &degB);

    int n = 0;
    auto store = [&](double ra, double rb, const InterfacePoint& p) {
        ratiosA[n] = ra;
        ratiosB[n] = rb;
        points[n++] = p;
    };
    if (R.MaxAbsCoefficient() < kZeroResultant) {
        // One implicit curve: the contacts bound the shared stretch.
        if (A0onB)
            store(0.0, near(P0, Q0) ? 0.0 : near(P0, Q3) ? 1.0 : rA0, P0);
        if (A3onB)
            store(1.0, near(P3, Q3) ? 1.0 : near(P3, Q0) ? 0.0 : rA3, P3);
        bool added = false;
        if (n < 2 && B0onA && !HasNearPoint(n, points, Q0, tol)) {
            store(near(P0, Q0) ? 0.0 : near(P3, Q0) ? 1.0 : rB0, 0.0, Q0);
            added = true;
        }
        if (n < 2 && B3onA && !HasNearPoint(n, points, Q3, tol)) {
            store(near(P3, Q3) ? 1.0 : near(P0, Q3) ? 0.0 : rB3, 1.0, Q3);
            added = true;
        }
        if (added)
            SortByParameter(n, ratiosA, ratiosB, points);
        return static_cast<short>(n);
    }
    R = R / R.MaxAbsCoefficient();

    bool constantZero = false;
    const std::vector<double> found =
        RootsInInterval(R, 0.0, 1.0, std::clamp(tol / scale, 1e-12, 1e-3), 1024, &constantZero);
    const int count = static_cast<int>(found.size());
    if (constantZero || count > 9)
        ThrowAlgoException(AlgoDegenerate);
    double roots[9];
    InterfacePoint P[9];
    std::copy(found.begin(), found.end(), roots);
    for (int i = 0; i < count; ++i) {
        roots[i] = PolishRoot(R, roots[i]);
        BezierPoint(a[0], a[1], a[2], a[3], std::clamp(roots[i], 0.0, 1.0), &P[i]);
    }
    // How far a root's point may lie from the second curve and still be on it: the
    // root is exact only to rounding of a degree-9 polynomial.
    const double onCurve = tol + 1e-5 * scale;
    for (int i = 0; i < count; ++i) {
        const InterfacePoint np = (1.0 / scale) * (P[i] - centre);
        double s = BezierInversion(xBk, yBk, np.x, np.y, &degB);
        // The inversion is singular at the curve's double point and for a curve with a
        // constant coordinate: then the nearest point decides.
        if (!(std::isfinite(s) && s >= -1e-12 && s <= 1.000000000001)) {
            if (std::isfinite(s))
                continue;
            double t = 0.0;
            if (!(BezierPointDistance(b[0], b[1], b[2], b[3], 1.0, P[i], &t) < onCurve))
                continue;
            s = t;
        }
        double t = std::clamp(roots[i], 0.0, 1.0);
        s = std::clamp(s, 0.0, 1.0);
        if (!RefinePair(a, b, &t, &s, onCurve)) {
            // An inversion near the second curve's double point may name the wrong branch.
            double nearest = 0.0;
            t = std::clamp(roots[i], 0.0, 1.0);
            if (!(BezierPointDistance(b[0], b[1], b[2], b[3], 1.0, P[i], &nearest) < onCurve))
                continue;
            s = nearest;
            if (!RefinePair(a, b, &t, &s, onCurve))
                continue;
        }
        roots[i] = t;
        BezierPoint(a[0], a[1], a[2], a[3], t, &P[i]);
        if (HasNearPoint(n, points, P[i], tol))
            continue;
        if (count > 2) {
            if (i >= 1 && i <= count - 2 && near(P[i], P[i - 1]))
                continue;
            if (i == count - 2 && near(P[i], P[count - 1]))
                continue;
        }
        if (s < 0.0)
            s = 0.0;
        else if (s < 0.5 && near(P[i], Q0))
            s = 0.0;
        else if (s > 1.0 || near(P[i], Q3))
            s = 1.0;
        store(roots[i], s, P[i]);
    }
    if (n == 9)
        return 9;
    bool added = false;
    // Ends within tol that the roots missed (a root just outside [0, 1]); the ends of
    // the first curve are examined too, so the answer does not depend on the order.
    if (B0onA && !HasNearPoint(n, points, Q0, tol)) {
        store(rB0, 0.0, Q0);
        added = true;
    }
    if (n < 9 && B3onA && !HasNearPoint(n, points, Q3, tol)) {
        store(rB3, 1.0, Q3);
        added = true;
    }
    if (n < 9 && A0onB && !HasNearPoint(n, points, P0, tol)) {
        store(0.0, rA0, P0);
        added = true;
    }
    if (n < 9 && A3onB && !HasNearPoint(n, points, P3, tol)) {
        store(1.0, rA3, P3);
        added = true;
    }
    if (added)
        SortByParameter(n, ratiosA, ratiosB, points);
    return static_cast<short>(n);
}

short IntersectBezierBezier(IntersectionRecord* out, GeomBezier3* a, GeomBezier3* b, double tol)
{
    InterfacePoint pa[4], pb[4];
    a->GetControlPolygon(pa);
    b->GetControlPolygon(pb);
    double ratiosA[9], ratiosB[9];
    InterfacePoint points[9];
    const short n = SolveBezierBezier(pa, pb, tol, ratiosA, ratiosB, points);
    for (int i = 0; i < n; ++i) {
        out[i].point = points[i];
        out[i].ratio1 = ratiosA[i];
        out[i].ratio2 = ratiosB[i];
        out[i].contact = 0;
    }
    return n;
}
