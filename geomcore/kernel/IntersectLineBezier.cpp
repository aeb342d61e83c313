// A line against a cubic Bezier: the signed distance of the curve from the line is a
// cubic in the curve parameter. Its roots give the crossings; the curve's and the
// line's ends are then added where the roots miss them (touching ends, a closed curve
// meeting the line at its closing point, a curve lying along the line).

#include <cmath>

#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/IntersectLineBezier.h"
#include "geomcore/kernel/Polynomial.h"

namespace {

// Two Newton steps on a root of the closed-form solver, which loses digits when the
// leading coefficient is small beside the others; kept only when they improve it.
double PolishCubicRoot(double a3, double a2, double a1, double a0, double t)
{
    for (int i = 0; i < 2; ++i) {
        const double f = ((a3 * t + a2) * t + a1) * t + a0;
        const double df = (3 * a3 * t + 2 * a2) * t + a1;
        // A zero slope, as at an exact double root, would divide by zero; the root then stays as
        // it is.
        if (df == 0.0 || !std::isfinite(df))
            break;
        const double next = t - f / df;
        const double fn = ((a3 * next + a2) * next + a1) * next + a0;
        // Written as a negation so that a NaN residual also ends the loop and the last good t is
        // kept.
        if (!(std::fabs(fn) < std::fabs(f)))
            break;
        t = next;
    }
    return t;
}

// Writes three parallel arrays owned by the caller, with room for 3 contacts; n counts those
// accepted. Set does not touch n, so a candidate can sit in slot n and be dropped simply by not
// counting it.
struct LineCubicOutput {
    InterfacePoint* points;
    double* lineRatios;
    double* curveRatios;
    int n = 0;

    void Set(int i, const InterfacePoint& p, double lineRatio, double curveRatio)
    {
        points[i] = p;
        lineRatios[i] = lineRatio;
        curveRatios[i] = curveRatio;
    }
    void Append(const InterfacePoint& p, double lineRatio, double curveRatio)
    {
        Set(n++, p, lineRatio, curveRatio);
    }
    void InsertFront(const InterfacePoint& p, double lineRatio, double curveRatio)
    {
        // Shifts from the top down, so no entry is overwritten before it has moved: with n = 2,
        // entry 1 goes to 2, then 0 to 1.
        for (int i = n; i > 0; --i)
            Set(i, points[i - 1], lineRatios[i - 1], curveRatios[i - 1]);
        Set(0, p, lineRatio, curveRatio);
        ++n;
    }
};

}  // namespace

// Measures along u and perpendicular to it, which holds only while u has length 1. Roots are
// collected first and sorted by curve ratio; end contacts are then added only where no point
// within tol is present.
short IntersectLineCubic(const InterfacePoint control[4], const InterfacePoint& S, const InterfacePoint& u,
                         double L, double tol, InterfacePoint* points, double* lineRatios,
                         double* curveRatios, int* contacts)
{
    const InterfacePoint& P0 = control[0];
    const InterfacePoint& P1 = control[1];
    const InterfacePoint& P2 = control[2];
    const InterfacePoint& P3 = control[3];
    const InterfacePoint E = S + L * u;
    auto ratioOf = [L](double s) { return L == 0.0 ? 0.0 : s / L; };
    auto near = [tol](const InterfacePoint& p, const InterfacePoint& q) { return PointsEqual(p, q, tol); };

    double tS = 0.0, tE = 0.0;
    const double d0 = BezierPointDistance(P0, P1, P2, P3, 1.0, S, &tS);
    const double d1 = BezierPointDistance(P0, P1, P2, P3, 1.0, E, &tE);
    const bool sOn = d0 < tol, eOn = d1 < tol;
    // The cross product is the distance from the unbounded line, the dot product the position from
    // S: for S = (0,0) and u = (1,0), a P0 of (3,2) gives h0 = 2 and s0 = 3.
    const double h0 = std::fabs(Cross(u, P0 - S)), h3 = std::fabs(Cross(u, P3 - S));
    const bool p0On = h0 < tol, p3On = h3 < tol;
    const double s0 = Dot(P0 - S, u), s3 = Dot(P3 - S, u);
    auto withinLine = [&](double s) { return -tol < s && s <= L + tol; };
    contacts[0] = contacts[1] = contacts[2] = 0;
    LineCubicOutput out{points, lineRatios, curveRatios};
    bool sortMark = false;

    double c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = u.x * (control[i].y - S.y) - u.y * (control[i].x - S.x);
    // The distance polynomial has the c values as Bernstein coefficients, so it stays within their
    // range: all four beyond tol on one side means no contact.
    if ((c[0] > tol && c[1] > tol && c[2] > tol && c[3] > tol) ||
        (c[0] < -tol && c[1] < -tol && c[2] < -tol && c[3] < -tol))
        return 0;
    // Bernstein to power form: c = (1, 0, 0, -1) gives a3 = -2, a2 = 3, a1 = -3, a0 = 1, with a
    // root at t = 0.5.
    const double a3 = -c[0] + 3 * c[1] - 3 * c[2] + c[3];
    const double a2 = 3 * c[0] - 6 * c[1] + 3 * c[2];
    const double a1 = -3 * c[0] + 3 * c[1];
    const double a0 = c[0];

    if (IsZero(a3) && IsZero(a2) && IsZero(a1) && IsZero(a0)) {
        // The curve lies along the line: report the ends of the shared stretch.
        if (!p0On && !p3On && !sOn && !eOn)
            return 0;
        if (p0On && withinLine(s0))
            out.Append(P0, near(P0, S) ? 0.0 : near(P0, E) ? 1.0 : ratioOf(s0), 0.0);
        if (p3On && withinLine(s3))
            out.Append(P3, near(P3, E) ? 1.0 : near(P3, S) ? 0.0 : ratioOf(s3), 1.0);
        // Two ends bound the shared stretch, so the line's ends only stand in for curve ends that
        // fell outside it. With L = 10 and a curve running from s = 4 to s = 14, P0 gives line
        // ratio 0.4 and E gives 1 with tE.
        if (out.n < 2 && sOn) {
            out.Append(S, 0.0, near(S, P0) ? 0.0 : near(S, P3) ? 1.0 : tS);
            sortMark = true;
        }
        if (out.n < 2 && eOn) {
            out.Append(E, 1.0, near(E, P3) ? 1.0 : near(E, P0) ? 0.0 : tE);
            sortMark = true;
        }
        contacts[0] = contacts[1] = 1;
        if (sortMark)
            SortByParameter(out.n, curveRatios, lineRatios, points);
        return static_cast<short>(out.n);
    }

    double roots[3] = {0.0, 0.0, 0.0};
    const int rootCount = SolveCubic(a3, a2, a1, a0, &roots[0], &roots[1], &roots[2]);
    for (int i = 0; i < rootCount && i < 3; ++i) {
        double t = PolishCubicRoot(a3, a2, a1, a0, roots[i]);
        // Rounding may leave a root at a curve end just outside 0..1; up to 1e-12 is let through
        // and then clamped.
        if (t < -1e-12 || t > 1.000000000001 || std::isnan(t))
            continue;
        t = std::fmin(1.0, std::fmax(0.0, t));
        InterfacePoint Q;
        BezierPoint(P0, P1, P2, P3, t, &Q);
        // Within tol of a curve end the ratio becomes exactly 0 or 1. On a closed curve both tests
        // can pass, and then 1 stands.
        if (near(Q, P0))
            t = 0.0;
        if (near(Q, P3))
            t = 1.0;
        const double s = Dot(Q - S, u);
        if (!withinLine(s))
            continue;
        // The candidate goes into slot n uncounted. Near a line end it takes that end's exact
        // point and ratio; where both tests hold, the start wins.
        if (s < tol)
            out.Set(out.n, S, 0.0, t);
        else if (s > L - tol)
            out.Set(out.n, E, 1.0, t);
        else
            out.Set(out.n, Q, ratioOf(s), t);
        // A touching curve yields a double root, whose two near-equal points must count once.
        bool duplicate = false;
        for (int j = 0; j < out.n; ++j)
            if (VectorLength(points[out.n] - points[j]) < tol)
                duplicate = true;
        if (!duplicate)
            ++out.n;
    }
    if (out.n > 1)
        SortByParameter(out.n, curveRatios, lineRatios, points);
    if (out.n == 3)
        return 3;

    const bool closed = near(P0, P3);
    // A curve end placed on the line (curve ratio 0 for P0, 1 for P3).
    auto endRecord = [&](const InterfacePoint& Pk, double sk, InterfacePoint* p, double* lineRatio) {
        if (near(Pk, S)) {
            *p = S;
            *lineRatio = 0.0;
        } else if (near(Pk, E)) {
            *p = E;
            *lineRatio = 1.0;
        } else if (withinLine(sk)) {
            *p = Pk;
            *lineRatio = ratioOf(sk);
        } else {
            return false;
        }
        return true;
    };
    // Entered with at most two contacts, so the first insertion needs no room check and the later
    // ones do. P0 has the lowest curve ratio and goes in front, P3 the highest and goes behind; S
    // and E may belong anywhere between, hence sortMark.
    auto addEnds = [&]() {
        InterfacePoint p;
        double lr = 0.0;
        if (h0 <= tol && !HasNearPoint(out.n, points, P0, tol) && endRecord(P0, s0, &p, &lr))
            out.InsertFront(p, lr, 0.0);
        if (h3 <= tol && !HasNearPoint(out.n, points, P3, tol) && out.n < 3 && endRecord(P3, s3, &p, &lr))
            out.Append(p, lr, 1.0);
        if (sOn && !HasNearPoint(out.n, points, S, tol) && out.n < 3) {
            out.Append(S, 0.0, tS);
            sortMark = true;
        }
        if (eOn && !HasNearPoint(out.n, points, E, tol) && out.n < 3) {
            out.Append(E, 1.0, tE);
            sortMark = true;
        }
    };
    // A closed curve passes its closing point at parameter 0 and again at 1, so one point is
    // reported as two records with the same line ratio.
    auto closingPair = [&](const InterfacePoint& p, double first, double second) {
        out.n = 0;
        out.Append(p, ratioOf(s0), first);
        out.Append(p, ratioOf(s0), second);
    };

    if (out.n == 2 || out.n == 1) {
        const int checked = out.n;
        if (closed && HasNearPoint(checked, points, P0, tol))
            closingPair(P0, 0.0, 1.0);
        else if (closed && HasNearPoint(checked, points, P3, tol))
            closingPair(P3, 1.0, 0.0);
        else if (!closed)
            addEnds();
    } else if (closed) {
        if (h0 < tol || h3 < tol) {
            if (near(P0, S) || near(P3, S)) {
                out.Append(S, 0.0, 0.0);
                out.Append(S, 0.0, 1.0);
            } else if (near(P0, E) || near(P3, E)) {
                out.Append(E, 1.0, 0.0);
                out.Append(E, 1.0, 1.0);
            } else if (withinLine(s0)) {
                out.Append(P0, ratioOf(s0), 0.0);
                out.Append(P0, ratioOf(s0), 1.0);
            }
        }
    } else {
        // No root gave a contact, yet an end may still touch: a curve stopping half a tol short of
        // the line never changes side, but its end distance is under tol.
        addEnds();
    }
    if (out.n > 1 && sortMark)
        SortByParameter(out.n, curveRatios, lineRatios, points);
    return static_cast<short>(out.n);
}

// out must have room for three records: all three get ratios of -1 before solving, and only the
// first n are then filled.
short IntersectLineBezier(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol)
{
    const bool lineFirst = a->kind == GeomKindLine;
    GeomLine* line = dynamic_cast<GeomLine*>(lineFirst ? a : b);
    GeomBezier3* curve = dynamic_cast<GeomBezier3*>(lineFirst ? b : a);
    if (!line || !curve)
        ThrowAlgoException(AlgoNoMemory);
    for (int i = 0; i < 3; ++i) {
        out[i].ratio1 = -1.0;
        out[i].ratio2 = -1.0;
    }
    InterfacePoint control[4];
    curve->GetControlPolygon(control);
    const InterfacePoint S = *line->start;
    const InterfacePoint u = line->UnitDirection();
    const double L = line->CalculateLength(1e-4);
    InterfacePoint points[3];
    double lineRatios[3], curveRatios[3];
    int contacts[3];
    const short n = IntersectLineCubic(control, S, u, L, tol, points, lineRatios, curveRatios, contacts);
    for (int i = 0; i < n; ++i) {
        out[i].point = points[i];
        out[i].ratio1 = lineFirst ? lineRatios[i] : curveRatios[i];
        out[i].ratio2 = lineFirst ? curveRatios[i] : lineRatios[i];
        out[i].contact = contacts[i];
    }
    return n;
}
