// A circular arc against a cubic Bezier: the roots in [0, 1] of |B(t) - C|^2 - r^2 are
// the curve points on the circle; those on the arc's side of its chord are kept, and
// the arc's ends are added where they lie on the curve.

#include "geomcore/kernel/IntersectArcBezier.h"

#include <algorithm>
#include <cmath>

#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/IntersectLineBezier.h"
#include "geomcore/kernel/Polynomial.h"
#include "geomcore/kernel/RootIsolation.h"

void ArcBezierPolynomial(const InterfacePoint control[4], InterfacePoint C, double r, double c[7],
                         double ax[4], double ay[4])
{
    const double x0 = control[0].x, x1 = control[1].x, x2 = control[2].x, x3 = control[3].x;
    const double y0 = control[0].y, y1 = control[1].y, y2 = control[2].y, y3 = control[3].y;
    ax[0] = x0;
    ax[1] = 3 * (x1 - x0);
    ax[2] = 3 * (x0 - 2 * x1 + x2);
    ax[3] = 3 * x1 - x0 - 3 * x2 + x3;
    ay[0] = y0;
    ay[1] = 3 * (y1 - y0);
    ay[2] = 3 * (y0 - 2 * y1 + y2);
    ay[3] = 3 * y1 - y0 - 3 * y2 + y3;
    const double dx = x0 - C.x, dy = y0 - C.y;
    c[0] = dx * dx + dy * dy - r * r;
    c[1] = 2 * (dx * ax[1] + dy * ay[1]);
    c[2] = ax[1] * ax[1] + ay[1] * ay[1] + 2 * (dx * ax[2] + dy * ay[2]);
    c[3] = 2 * (dx * ax[3] + dy * ay[3]) + 2 * (ax[1] * ax[2] + ay[1] * ay[2]);
    c[4] = ax[2] * ax[2] + ay[2] * ay[2] + 2 * (ax[1] * ax[3] + ay[1] * ay[3]);
    c[5] = 2 * (ax[2] * ax[3] + ay[2] * ay[3]);
    c[6] = ax[3] * ax[3] + ay[3] * ay[3];
}

// The sign of a cross product decides: S = (0,0), E = (2,0), P = (1,1) gives D = 2, so 1. S and E
// themselves give 1 as well.
int IsOnArcSide(const InterfacePoint& S, const InterfacePoint& E, const InterfacePoint& P)
{
    const double D = (E.x - S.x) * (P.y - S.y) - (E.y - S.y) * (P.x - S.x);
    return (IsZero(D) || D > 0.0) ? 1 : 0;
}

double ArcRatioOfPoint(const InterfacePoint& P, const InterfacePoint& S, const InterfacePoint& E, double b,
                       double r, const InterfacePoint& C, double tol)
{
    if (PointsEqual(P, C, tol) || b == 0.0)
        ThrowAlgoException(AlgoDegenerate);
    const InterfacePoint u = UnitVector(S - C);
    const InterfacePoint v = UnitVector(P - C);
    const InterfacePoint Q = C + ScaleVector(r, v);
    // The ends are settled before any angle is taken: a point a hair before S would otherwise have
    // its angle wrapped by a full turn and get a ratio far past the end.
    if (PointsEqual(Q, S, tol))
        return 0.0;
    if (PointsEqual(Q, E, tol))
        return 1.0;
    // Positive when v lies clockwise from u, matching the sweep of a positive bulge.
    const double sign = v.x * u.y - v.y * u.x >= 0.0 ? 1.0 : -1.0;
    double d = Dot(u, v);
    // Rounding can push the product of two unit vectors just past 1, where acos gives NaN.
    if (std::fabs(d) > 1.0)
        d = d > 0.0 ? 1.0 : -1.0;
    double theta = sign * std::acos(d);
    if (b > 0.0 && theta < 0.0)
        theta += GeomTwoPi;
    if (b < 0.0 && theta > 0.0)
        theta -= GeomTwoPi;
    // The full sweep is 4 atan(b). For b = 1 that is half a turn, so a point a quarter turn from S
    // gives (pi/8) / (pi/4) = 0.5. The result is not clamped to [0, 1].
    return (theta / 4.0) / std::atan(b);
}

short SolveArcBezier(const InterfacePoint control[4], const InterfacePoint arcEnds[2], double b,
                     InterfacePoint C, double r, double tol, double* bezierRatios, double* arcRatios,
                     InterfacePoint* points)
{
    double c[7], ax[4], ay[4];
    ArcBezierPolynomial(control, C, r, c, ax, ay);
    bool constantZero = false;
    const std::vector<double> found =
        RootsInInterval(Base_Polynomial(6, c), 0.0, 1.0, tol, 512, &constantZero);
    // A polynomial that is zero throughout means the curve runs along the circle; 99 sends it to
    // the throw below, which also keeps the six-element arrays from overflowing.
    const int n = constantZero ? 99 : static_cast<int>(found.size());
    const InterfacePoint& S = arcEnds[0];
    const InterfacePoint& E = arcEnds[1];
    double tS = 0.0, tE = 0.0;
    const double dS = BezierPointDistance(control[0], control[1], control[2], control[3], 1.0, S, &tS);
    const double dE = BezierPointDistance(control[0], control[1], control[2], control[3], 1.0, E, &tE);
    const bool startOn = dS < tol, endOn = dE < tol;
    if (n > 6)
        ThrowAlgoException(AlgoDegenerate);
    int k = 0;
    if (n >= 1) {
        double roots[6];
        std::copy(found.begin(), found.end(), roots);
        const Base_Polynomial X(3, ax), Y(3, ay);
        InterfacePoint P[6];
        for (int i = 0; i < n; ++i)
            P[i] = {X.Evaluate(roots[i]), Y.Evaluate(roots[i])};
        for (int i = 0; i < n; ++i) {
            const int side = IsOnArcSide(S, E, P[i]);
            // With a negative bulge, points on the chord's line count as the wrong side, so an arc
            // end found as a root is dropped here and comes back through the end tests below.
            if (b >= 0.0 ? side != 1 : side != 0)
                continue;
            if (n > 2) {
                // Roots between the first and last are skipped when they repeat the one before;
                // the last but one also gives way to the last. With one or two roots nothing is
                // skipped.
                if (i >= 1 && i <= n - 2 && PointsEqual(P[i], P[i - 1], tol))
                    continue;
                if (i == n - 2 && PointsEqual(P[i], P[n - 1], tol))
                    continue;
            }
            bezierRatios[k] = roots[i];
            points[k] = P[i];
            arcRatios[k] = ArcRatioOfPoint(P[i], S, E, b, r, C, tol);
            ++k;
        }
    }
    // The output arrays hold six contacts, so there is no room left for an end.
    if (k == 6)
        return 6;
    bool added = false;
    // An end already stored as a root is not added twice. Added ends get their exact ratio and
    // point, not values computed from a root.
    if (startOn && !HasNearPoint(k, points, S, tol)) {
        bezierRatios[k] = tS;
        arcRatios[k] = 0.0;
        points[k++] = S;
        added = true;
    }
    if (k < 6 && endOn && !HasNearPoint(k, points, E, tol)) {
        bezierRatios[k] = tE;
        arcRatios[k] = 1.0;
        points[k++] = E;
        added = true;
    }
    // Ends are appended after the roots whatever their curve parameter, so the order has to be
    // restored.
    if (added)
        SortByParameter(k, bezierRatios, arcRatios, points);
    return static_cast<short>(k);
}

// Takes the arc and the curve in either order; any other pair throws before out is written. The
// out array needs room for six records whatever the count returned.
short IntersectArcBezier(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol)
{
    const bool arcFirst = a->kind == GeomKindArc;
    GeomArc* arc = dynamic_cast<GeomArc*>(arcFirst ? a : b);
    GeomBezier3* curve = dynamic_cast<GeomBezier3*>(arcFirst ? b : a);
    if (!arc || !curve)
        ThrowAlgoException(AlgoNoMemory);
    // Records past the returned count keep these -1 ratios, while their point and contact are left
    // as they were.
    for (int i = 0; i < 6; ++i) {
        out[i].ratio1 = -1.0;
        out[i].ratio2 = -1.0;
    }
    InterfacePoint control[4];
    curve->GetControlPolygon(control);
    const InterfacePoint ends[2] = {*arc->start, *arc->end};
    double curveRatios[6], arcRatios[6];
    InterfacePoint points[6];
    const short n = SolveArcBezier(control, ends, arc->GetBulge(), arc->GetCentre(), arc->GetRadius(), tol,
                                   curveRatios, arcRatios, points);
    for (int i = 0; i < n; ++i) {
        out[i].point = points[i];
        // ratio1 belongs to a and ratio2 to b, whichever of them is the arc. The records are in
        // order of the curve's parameter, so ratio1 need not ascend when the arc comes first.
        out[i].ratio1 = arcFirst ? arcRatios[i] : curveRatios[i];
        out[i].ratio2 = arcFirst ? curveRatios[i] : arcRatios[i];
        out[i].contact = 0;
    }
    return n;
}
