/*
 * Evaluates cubic Bezier curves and answers whether a point lies on one and how far away it is.
 * Both questions take the same path: a curve whose control polygon turns too far is cut where its
 * tangent is parallel to the chord and each part is asked in turn, then PolygonStart supplies a
 * first parameter and an iterative refinement improves it. Internally the refinements work on t in
 * [0, 1], while callers see parameters on [0, scale]. Evaluation outside a narrow window around
 * [0, 1] throws, so the refinements pull t back to an end before they evaluate.
 */
#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/BezierSelfIntersect.h"

#include <cmath>
#include <optional>

#include "geomcore/kernel/BezierOps.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/Polynomial.h"

namespace {

// The refinements clamp at these same limits, so a t they let through passes CheckWindow. Widening
// the clamp without the check would turn an overshoot into an exception.
constexpr double kWindowLow = -0.0001;
constexpr double kWindowHigh = 1.0001;
// Being squared, this means a move of less than 0.0001 in curve units.
constexpr double kStall = 1e-8;  // squared movement below which a refinement has stalled
// Each level can double the number of pieces, so this bounds the work at 256 of them. At the limit
// a piece is searched uncut.
constexpr int kMaxSplitDepth = 8;

void CheckWindow(double t)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(t >= kWindowLow && t <= kWindowHigh))
        throw AlgoInvalidInput;
}

double Sq(const InterfacePoint& v) { return v.x * v.x + v.y * v.y; }

InterfacePoint Weighted(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                        const InterfacePoint& p3, double w0, double w1, double w2, double w3)
{
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

// A zero scale has no parameter range to divide by, so it maps to the curve's start.
double ParamOf(double s, double scale) { return IsZero(scale) ? 0.0 : s / scale; }

InterfacePoint PointAt(const BezierControlPoints& c, double t)
{
    InterfacePoint out;
    BezierPoint(c, t, &out);
    return out;
}

// Starting parameter (on [0, scale]) from the nearest leg of the control polygon; *total
// receives the polygon's length.
double PolygonStart(const BezierControlPoints& c, double scale, const InterfacePoint& point, double* total)
{
    double legLength[3], s[3], dist2[3];
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const InterfacePoint leg = c.points[i + 1] - c.points[i];
        const double len2 = Sq(leg);
        legLength[i] = std::sqrt(len2);
        sum += legLength[i];
        // The projection onto the leg as a fraction of its length, clamped below so that it stays
        // on the leg. A leg without length counts as its first point, which avoids dividing by
        // zero.
        double si = IsZero(len2) ? 0.0 : Dot(point - c.points[i], leg) / len2;
        si = si < 0 ? 0 : (si > 1 ? 1 : si);
        s[i] = si;
        dist2[i] = Sq(point - ((1 - si) * c.points[i] + si * c.points[i + 1]));
    }
    *total = sum;
    int k = 0;
    for (int i = 1; i < 3; ++i)
        if (dist2[i] < dist2[k])
            k = i;
    // All control points coincide, so there is no length to share out. Callers can recognise this
    // by the zero total.
    if (IsZero(sum))
        return 0.0;
    double before = 0.0;
    for (int i = 0; i < k; ++i)
        before += legLength[i];
    // Length along the polygon stands in for the curve parameter. With legs of 1, 2 and 1, scale 1
    // and the nearest point halfway along the middle leg, the start is (0.5 * 2 + 1) / 4 = 0.5.
    return (s[k] * legLength[k] + before) * scale / sum;
}

// A control polygon that turns by at least pi either way (TurnsHalfCircle) can hold two
// basins for a projection, so such a curve is cut before it is searched.

// The parameter where the tangent is parallel to the chord, for cutting a strongly
// curved curve in two; none when there is no such single parameter.
std::optional<double> TangentCut(const BezierControlPoints& c)
{
    const InterfacePoint& p0 = c.points[0];
    const InterfacePoint& p1 = c.points[1];
    const InterfacePoint& p2 = c.points[2];
    const InterfacePoint& p3 = c.points[3];
    const double cx = p3.x - p0.x, cy = p3.y - p0.y;
    // The coefficients are those of the cross product of the derivative (less its factor 3) with
    // the chord, which is zero where the two are parallel. For (0,0), (0,1), (1,1), (1,0) they are
    // 0, 2 and -1, giving t = 0.5.
    const double a2 = (3 * p1.x - p0.x - 3 * p2.x + p3.x) * cy - (3 * p1.y - p0.y - 3 * p2.y + p3.y) * cx;
    const double a1 = 2 * (p0.x - 2 * p1.x + p2.x) * cy - 2 * (p0.y - 2 * p1.y + p2.y) * cx;
    const double a0 = (p1.x - p0.x) * cy - (p1.y - p0.y) * cx;
    double r1 = 0, r2 = 0;
    const int count = SolveQuadratic(a2, a1, a0, &r1, &r2);
    // A lone root is returned without a range check; InnerCut rejects it if it is not inside the
    // curve.
    if (count == 1)
        return r1;
    if (count == 2) {
        const bool in1 = IsRatioInUnitRange(r1), in2 = IsRatioInUnitRange(r2);
        if (in1 && !in2)
            return r1;
        if (in2 && !in1)
            return r2;
        // The curve leaves the chord line and comes back to it, so some tangent in between must be
        // parallel to the chord. Two roots that both miss the range contradict that and are
        // treated as bad input.
        if (!in1 && !in2)
            throw AlgoInvalidInput;
    }
    return std::nullopt;
}

// A cut strictly inside the curve; a cut at an end would split off nothing.
std::optional<double> InnerCut(const BezierControlPoints& c)
{
    const std::optional<double> r = TangentCut(c);
    if (r && *r > 1e-9 && *r < 1 - 1e-9)
        return r;
    return std::nullopt;
}

bool PointOnBezier(const BezierControlPoints& c, double scale, const InterfacePoint& point, double tol,
                   int depth)
{
    if (depth < kMaxSplitDepth && TurnsHalfCircle(c.points)) {
        // Refinement from the control polygon can settle in the wrong basin of a
        // strongly curved curve, so such a curve is asked in two halves.
        if (const std::optional<double> r = InnerCut(c)) {
            BezierControlPoints first, second;
            SplitBezier(c, *r, &first, &second);
            // Only a yes or no comes back, so the halves run on scale 1 and need no mapping to the
            // whole curve. The second half is searched only if the first says no.
            return PointOnBezier(first, 1.0, point, tol, depth + 1) ||
                   PointOnBezier(second, 1.0, point, tol, depth + 1);
        }
    }
    double total = 0.0;
    const double start = PolygonStart(c, scale, point, &total);
    // The curve is a single point, so one distance test decides and the refinement, which needs a
    // nonzero derivative, is not used.
    if (IsZero(total))
        return Sq(point - c.points[0]) <= tol * tol;
    return RefinePointOnBezier(c, scale, point, start, tol) != 0;
}

double PointDistance(const BezierControlPoints& c, double scale, const InterfacePoint& point, double* ratio,
                     int depth)
{
    if (depth < kMaxSplitDepth && TurnsHalfCircle(c.points) &&
        !PointsEqual(c.points[0], c.points[3], 0.0001)) {
        if (const std::optional<double> r = InnerCut(c)) {
            BezierControlPoints first, second;
            SplitBezier(c, *r, &first, &second);
            double t1 = 0, t2 = 0;
            const double d1 = PointDistance(first, 1.0, point, &t1, depth + 1);
            const double d2 = PointDistance(second, 1.0, point, &t2, depth + 1);
            double d, t;
            // Each half reports a parameter on its own [0, 1], which is mapped back to the whole
            // curve. With a cut at 0.4, t2 = 0.5 becomes 0.6 * 0.5 + 0.4 = 0.7, and t1 = 0.5
            // becomes 0.2. Equal distances favour the first half.
            if (d2 < d1) {
                d = d2;
                t = (1 - *r) * t2 + *r;
            } else {
                d = d1;
                t = t1 * *r;
            }
            t *= scale;
            *ratio = t < 0 ? 0 : (t > scale ? scale : t);
            return d;
        }
    }
    double total = 0.0;
    *ratio = PolygonStart(c, scale, point, &total);
    const double d =
        RefineBezierProjection(c.points[0], c.points[1], c.points[2], c.points[3], scale, point, ratio);
    // The refinement may stop slightly outside the range because its window has slack; callers are
    // promised a value in [0, scale].
    if (*ratio < 0)
        *ratio = 0;
    if (*ratio > scale)
        *ratio = scale;
    return d;
}

}  // namespace

bool IsRatioInUnitRange(double t) { return t > -1e-12 && t < 1.000000000001; }

// The four weights add up to 1 for every t, so moving all control points by a vector moves the
// result by the same vector.
void BernsteinCubic(double t, double* b0, double* b1, double* b2, double* b3)
{
    const double u = 1 - t;
    *b0 = u * u * u;
    *b1 = 3 * t * u * u;
    *b2 = 3 * t * t * u;
    *b3 = t * t * t;
}

void BezierPoint(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                 const InterfacePoint& p3, double t, InterfacePoint* out)
{
    CheckWindow(t);
    double b0, b1, b2, b3;
    BernsteinCubic(t, &b0, &b1, &b2, &b3);
    *out = Weighted(p0, p1, p2, p3, b0, b1, b2, b3);
}

void BezierPoint(const BezierControlPoints& c, double t, InterfacePoint* out)
{
    BezierPoint(c.points[0], c.points[1], c.points[2], c.points[3], t, out);
}

void BezierDerivative(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                      const InterfacePoint& p3, double t, InterfacePoint* out)
{
    // These weights add up to 0, so the derivative does not depend on where the curve lies. Unlike
    // BezierPoint, no window is checked here.
    const double u = 1 - t;
    *out = Weighted(p0, p1, p2, p3, -3 * u * u, 3 * u * (1 - 3 * t), 3 * t * (2 - 3 * t), 3 * t * t);
}

void BezierSecondDerivative(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                            const InterfacePoint& p3, double t, InterfacePoint* out)
{
    *out = Weighted(p0, p1, p2, p3, 6 * (1 - t), 6 * (3 * t - 2), 6 * (1 - 3 * t), 6 * t);
}

void BezierPointScaled(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                       const InterfacePoint& p3, double scale, double s, InterfacePoint* out)
{
    BezierPoint(p0, p1, p2, p3, ParamOf(s, scale), out);
}

void BezierPointScaled(const BezierControlPoints& c, double scale, double s, InterfacePoint* out)
{
    BezierPoint(c, ParamOf(s, scale), out);
}

void BezierPointAndDerivativeScaled(const BezierControlPoints& c, double scale, double s,
                                    InterfacePoint* point, InterfacePoint* derivative)
{
    // Only scales below the window's low end are refused. A scale that counts as zero passes and
    // is evaluated at the curve's start.
    if (scale < kWindowLow)
        throw AlgoInvalidInput;
    const double t = ParamOf(s, scale);
    BezierPoint(c, t, point);
    InterfacePoint d;
    BezierDerivative(c.points[0], c.points[1], c.points[2], c.points[3], t, &d);
    *derivative = scale * d;
}

void BezierDerivativesScaled(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                             const InterfacePoint& p3, double scale, double s, InterfacePoint* point,
                             InterfacePoint* first, InterfacePoint* second)
{
    const double t = ParamOf(s, scale);
    // The point is evaluated first because that call checks t; the derivative calls after it would
    // accept any value.
    BezierPoint(p0, p1, p2, p3, t, point);
    InterfacePoint d1, d2;
    BezierDerivative(p0, p1, p2, p3, t, &d1);
    BezierSecondDerivative(p0, p1, p2, p3, t, &d2);
    *first = scale * d1;
    *second = (scale * scale) * d2;
}

int IsPointOnBezier(const BezierControlPoints& controls, double scale, const InterfacePoint& point,
                    double tol)
{
    return PointOnBezier(controls, scale, point, tol, 0) ? 1 : 0;
}

int IsPointOnBezier(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                    const InterfacePoint& p3, double scale, const InterfacePoint& point, double tol)
{
    return PointOnBezier(BezierControlPoints{{p0, p1, p2, p3}}, scale, point, tol, 0) ? 1 : 0;
}

double BezierPointDistance(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                           const InterfacePoint& p3, double scale, const InterfacePoint& point, double* ratio)
{
    return PointDistance(BezierControlPoints{{p0, p1, p2, p3}}, scale, point, ratio, 0);
}

double NearestPointOnBezier(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                            const InterfacePoint& p3, double scale, const InterfacePoint& point, double* t)
{
    return BezierPointDistance(p0, p1, p2, p3, scale, point, t);
}

// Damped Newton steps on the squared distance.
int RefinePointOnBezier(const BezierControlPoints& c, double scale, const InterfacePoint& point, double start,
                        double tol)
{
    const double tol2 = tol * tol;
    double t = ParamOf(start, scale);
    double best = 1e10;
    // These count clamps at either end over the whole call and are not reset between rounds.
    int low = 0, high = 0;
    InterfacePoint prev = PointAt(c, t);
    if (Sq(point - prev) < tol2)
        return 1;
    for (int outer = 0; outer < 50; ++outer) {
        const double t0 = t;
        InterfacePoint current, d1;
        BezierPointAndDerivativeScaled(c, 1.0, t0, &current, &d1);
        double factor = 1.0;
        for (int inner = 0; inner < 3; ++inner) {
            const InterfacePoint d = point - current;
            const double D = Sq(d);
            if (D < tol2)
                return 1;
            const double g = Sq(d1);
            // Without a tangent there is no direction to step in. The tolerance test just above
            // has already failed, so the answer is no.
            if (IsZero(g))
                return 0;
            // The offset to the point, projected on the tangent and divided by the squared tangent
            // length, is the parameter change that would reach the foot on a straight line. Steps
            // start from t0 and use its tangent, even on a retry.
            t = t0 + factor * Dot(d, d1) / g;
            if (t < kWindowLow) {
                t = 0;
                // Once t is clamped, the end point itself may be the answer, so it is tested
                // directly before the search goes on.
                if (Sq(point - c.points[0]) < tol2)
                    return 1;
                if (++low >= 3)
                    break;
            }
            if (t > kWindowHigh) {
                t = 1;
                if (Sq(point - c.points[3]) < tol2)
                    return 1;
                if (++high >= 3)
                    break;
            }
            current = PointAt(c, t);
            if (Sq(current - prev) < kStall)
                return Sq(point - current) < tol2 ? 1 : 0;  // stalled; the last step may have arrived
            prev = current;
            // D was measured before this step, so the step is accepted when its starting point
            // beat the best so far. Otherwise the next pass measures from the trial point and
            // halves the factor.
            if (D < best) {
                best = D;
                break;
            }
            factor /= 2;
        }
    }
    return 0;
}

// Newton steps on the cubic model of the squared distance's derivative.
double RefineBezierProjection(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                              const InterfacePoint& p3, double scale, const InterfacePoint& point,
                              double* ratio)
{
    // *ratio is both input and output here: on entry it must hold the start on [0, scale]. A start
    // outside the window is clamped rather than rejected.
    const BezierControlPoints c{{p0, p1, p2, p3}};
    double t = ParamOf(*ratio, scale);
    if (t < kWindowLow)
        t = 0;
    if (t > kWindowHigh)
        t = 1;
    int low = 0, high = 0;
    InterfacePoint prev = PointAt(c, t);
    double E = Sq(prev - point);
    for (int it = 0; it < 50; ++it) {
        const double t0 = t;
        InterfacePoint b, b1, b2;
        BezierDerivativesScaled(p0, p1, p2, p3, 1.0, t0, &b, &b1, &b2);
        const InterfacePoint d = b - point;
        const double D = Sq(d);
        const double a3 = 2 * Sq(b2);
        const double a2 = 1.5 * Dot(b1, b2);
        const double a1 = Sq(b1) + Dot(d, b2);
        // Zero exactly where the offset is perpendicular to the tangent. There a step of zero
        // solves the cubic, so a foot point that has been found holds the iteration in place.
        const double a0 = Dot(d, b1);
        double roots[3] = {0, 0, 0};
        const int count = SolveCubic(a3, a2, a1, a0, &roots[0], &roots[1], &roots[2]);
        // No step to take: the current parameter and its distance are the result.
        if (count == 0) {
            *ratio = scale * t0;
            return std::sqrt(D);
        }
        // Several roots mean several stationary points of the model, so the choice prefers a short
        // step that stays on the curve.
        const double step = count == 1 ? roots[0] : NearestAdmissibleStep(t0, roots, count);
        double factor = 1.0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            t = t0 + factor * step;
            if (t < kWindowLow) {
                t = 0;
                // A third overshoot past the same end, counted over all rounds, is taken as proof
                // that the end is the nearest point the search will find.
                if (++low >= 3) {
                    *ratio = 0;
                    return std::sqrt(Sq(c.points[0] - point));
                }
            }
            if (t > kWindowHigh) {
                t = 1;
                if (++high >= 3) {
                    *ratio = scale;
                    return std::sqrt(Sq(c.points[3] - point));
                }
            }
            const InterfacePoint q = PointAt(c, t);
            E = Sq(q - point);
            // The comparison is with the previous trial point, which may be a rejected one, so
            // repeated halving can also end the search here.
            if (Sq(q - prev) < kStall) {
                *ratio = scale * t;
                return std::sqrt(E);
            }
            prev = q;
            // D is the squared distance at t0, so a step must come closer to be accepted.
            // Otherwise it is retried at a half and then a quarter of its length, and after three
            // tries the last position is kept anyway.
            if (E < D)
                break;
            factor /= 2;
        }
    }
    *ratio = scale * t;
    // Reached only when the rounds run out; E then belongs to the last t evaluated, the same one
    // stored in *ratio.
    return std::sqrt(E);
}

// Picks the step of smallest size whose target stays in the unit range. From t = 0.9 with steps
// 0.2 and -0.3, the first would reach 1.1, so -0.3 is chosen. On equal size the later entry wins.
double NearestAdmissibleStep(double t, const double* steps, int count)
{
    int bestAdmissible = -1, bestAny = -1;
    for (int i = 0; i < count; ++i) {
        const double a = std::fabs(steps[i]);
        if (bestAny < 0 || a <= std::fabs(steps[bestAny]))
            bestAny = i;
        const double reached = t + steps[i];
        if (reached > -1e-12 && reached < 1.000000000001 &&
            (bestAdmissible < 0 || a <= std::fabs(steps[bestAdmissible])))
            bestAdmissible = i;
    }
    if (bestAdmissible >= 0)
        return steps[bestAdmissible];
    // Without an admissible step the smallest one is returned and the caller clamps the result,
    // but only for two or three candidates. Any other count throws.
    if ((count != 2 && count != 3) || bestAny < 0)
        throw AlgoDegenerate;
    return steps[bestAny];
}
