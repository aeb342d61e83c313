/*
 * Scores how strongly two neighbouring segments should be split at their junction, locates extrema
 * of a cubic's curvature derivative, and fits circles to chains of segments or to plain points.
 * The chain fit fixes the circle to both chain ends, leaving one unknown: how far the centre lies
 * from the chord's midpoint along its normal. Each line, arc or cubic then adds two integrals, and
 * the quotient of their sums is that offset. The point fits instead solve a 2x2 system for a free
 * centre and take the radius afterwards.
 */
#include "geomcore/fitting/ArcFitNumerics.h"

#include <cmath>
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/shared/BandMatrix.h"

namespace {

constexpr double kFitLengthPrecision = 1e-4;

double Binomial(int n, int k)
{
    // Multiplying before dividing keeps each intermediate a whole number: for n = 6, k = 2 the
    // value goes 1, 5, 15.
    double r = 1.0;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

}  // namespace

// The result falls into separate bands, so weights can be compared directly: 0 for a smooth joint,
// 1 up to 2 for a curvature jump, 2 or more for a corner. Lengths are expected to be non-negative;
// a negative one would break the bands.
double JunctionBreakWeightOf(GeomSegment* previous, GeomSegment* next, double previousLength,
                             double nextLength, double cornerHalfSine, double curvatureJumpRatio)
{
    const InterfacePoint t1 = previous->EndTangent();
    const InterfacePoint t2 = next->StartTangent();
    // With unit tangents this is the sine of half the turning angle, about 0.707 for a right
    // angle. The small addend keeps the root's argument from going negative when rounding lifts
    // the dot product just above 1.
    const double s = std::sqrt((1.0 - Dot(t1, t2)) * 0.5 + 1e-12);
    if (s > cornerHalfSine)
        return s * previousLength * nextLength + 2.0;
    const double k1 = previous->EndCurvature();
    const double k2 = next->StartCurvature();
    const double m = std::fabs(k1) + std::fabs(k2);
    if (m > 1e-12) {
        // Relative jump from 0 to 1: equal curvatures give 0, while a line meeting an arc, or
        // curvatures of opposite sign, give 1. The guard above avoids 0/0 between two straight
        // segments.
        const double g = std::fabs(k1 - k2) / m;
        if (g > curvatureJumpRatio) {
            const double x = g * previousLength * nextLength;
            // x / (1 + x) squeezes any length product below 1, so a jump cannot outrank a corner.
            // With g = 1 and both lengths 1 the weight is 1.5.
            return 1.0 + x / (1.0 + x);
        }
    }
    return 0.0;
}

double JunctionBreakWeight(GeomSegment* previous, GeomSegment* next, double minLength, double cornerHalfSine,
                           double curvatureJumpRatio)
{
    if (previous == nullptr || next == nullptr)
        ThrowAlgoException(AlgoDegenerate);
    const double l1 = previous->CalculateLength(kFitLengthPrecision);
    const double l2 = next->CalculateLength(kFitLengthPrecision);
    // One segment longer than minLength is enough to have the junction weighed; only when both are
    // short does it count as no break.
    if (!(l1 > minLength) && !(l2 > minLength))
        return 0.0;
    return JunctionBreakWeightOf(previous, next, l1, l2, cornerHalfSine, curvatureJumpRatio);
}

// Prepares the polynomials for the derivative of signed curvature by the curve parameter t, not by
// arc length. With S the squared speed and K the cross product of first and second derivative,
// curvature is K / S^1.5, and its derivative is (K'S - 1.5 K S') / S^2.5. s holds the coefficients
// of S and w those of the numerator, lowest power first.
BezierCurvatureRate::BezierCurvatureRate(const InterfacePoint controls[4])
{
    // Forward differences of the control points: the first derivative is 3(g + 2ot + et²) and the
    // second is 6(o + et).
    const InterfacePoint g = controls[1] - controls[0];
    const InterfacePoint o = controls[0] - 2.0 * controls[1] + controls[2];
    const InterfacePoint e = controls[3] - 3.0 * controls[2] + 3.0 * controls[1] - controls[0];
    s[0] = 9.0 * Dot(g, g);
    s[1] = 36.0 * Dot(g, o);
    s[2] = 18.0 * (2.0 * Dot(o, o) + Dot(g, e));
    s[3] = 36.0 * Dot(o, e);
    s[4] = 9.0 * Dot(e, e);
    const double K0 = 18.0 * Cross(g, o);
    const double K1 = 18.0 * Cross(g, e);
    const double K2 = 18.0 * Cross(o, e);
    w[0] = K1 * s[0] - 1.5 * K0 * s[1];
    w[1] = 2.0 * K2 * s[0] - 0.5 * K1 * s[1] - 3.0 * K0 * s[2];
    w[2] = 0.5 * K2 * s[1] - 2.0 * K1 * s[2] - 4.5 * K0 * s[3];
    w[3] = -K2 * s[2] - 3.5 * K1 * s[3] - 6.0 * K0 * s[4];
    w[4] = -2.5 * K2 * s[3] - 5.0 * K1 * s[4];
    w[5] = -4.0 * K2 * s[4];
}

double BezierCurvatureRate::At(double t) const
{
    const double S = s[0] + t * (s[1] + t * (s[2] + t * (s[3] + t * s[4])));
    const double d = S * std::sqrt(S) * S;
    // Where the speed nearly vanishes the quotient has no usable value, so a huge positive number
    // stands in. The negated comparison also catches a NaN, which arises if rounding makes S
    // slightly negative.
    if (!(std::fabs(d) > 1e-12))
        return 1e30;
    const double W = w[0] + t * (w[1] + t * (w[2] + t * (w[3] + t * (w[4] + t * w[5]))));
    const double r = W / d;
    return std::fabs(r) <= 1e-12 ? 0.0 : r;
}

// Finds interior maxima and minima of the rate from 21 samples, then merges neighbours of similar
// value. Returns the number written, in ascending t; both output arrays need room for 19 entries,
// one per interior sample.
short BezierCurvatureRate::FindPeaks(double* t, double* rate) const
{
    double r[21];
    double u = 0.0;
    for (int k = 0; k < 20; ++k) {
        r[k] = At(u);
        u += 0.05;
    }
    r[20] = At(1.0);
    double pt[19];
    double pv[20];
    int m = 0;
    for (int k = 1; k <= 19; ++k) {
        // Strict comparisons on both sides skip plateaus and also make d1 and d2 below nonzero and
        // of equal sign, so their sum cannot be zero.
        const bool below = r[k] < r[k - 1] && r[k] < r[k + 1];
        const bool above = r[k] > r[k - 1] && r[k] > r[k + 1];
        if (!below && !above)
            continue;
        const double d1 = r[k] - r[k - 1];
        const double d2 = r[k] - r[k + 1];
        // Vertex of the parabola through the three samples, at most half a step from sample k. For
        // k = 4, d1 = 3, d2 = 1 the shift is 2 / 8 = 0.25, giving t = 4.25 * 0.05 = 0.2125.
        pt[m++] = (k + (d1 - d2) / (2.0 * (d1 + d2))) * 0.05;
    }
    for (int i = 0; i < m; ++i)
        pv[i] = At(pt[i]);
    if (m == 0)
        return 0;
    // Sentinel that closes the last group: it differs from its predecessor by the full |pv[m -
    // 1]|, while the closeness limit is only 0.4 of that. This is why pv has one slot more than
    // pt.
    pv[m] = 2.0 * pv[m - 1];
    short written = 0;
    int run = -1;
    for (int i = 1; i <= m; ++i) {
        const bool close = 0.2 * std::fabs(pv[i]) > std::fabs(pv[i] - pv[i - 1]);
        if (close) {
            if (run < 0)
                run = i;
            continue;
        }
        int chosen = i - 1;
        if (run >= 0) {
            // run is the first index found close to its predecessor, so the group spans run - 1 to
            // i - 1 and this picks its middle. For three close peaks 0, 1, 2, run = 1 and i = 3
            // give index 1; of two, the later is taken.
            chosen = (run + i - 1) / 2;
            run = -1;
        }
        if (pt[chosen] == 0.0)
            continue;
        t[written] = pt[chosen];
        rate[written] = pv[chosen];
        ++written;
    }
    return written;
}

CubicBernsteinIntegrals::CubicBernsteinIntegrals()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Exact integral over 0..1 of the product of two cubic Bernstein polynomials; the
            // triple product below follows the same pattern at degree 9. For i = j = 1 it is 9 /
            // (7 * 15) = 3/35.
            pairProducts[i][j] = Binomial(3, i) * Binomial(3, j) / (7.0 * Binomial(6, i + j));
            for (int k = 0; k < 4; ++k)
                tripleProducts[i][j][k] =
                    Binomial(3, i) * Binomial(3, j) * Binomial(3, k) / (10.0 * Binomial(9, i + j + k));
        }
}

const CubicBernsteinIntegrals& SharedBernsteinIntegrals()
{
    // Built on the first call and shared from then on; initialization of a function-local static
    // is thread-safe.
    static const CubicBernsteinIntegrals table;
    return table;
}

// Computes 8∫v² and 4∫uv for a cubic, where v = N·(P - M) and u = |P - M|² - |A - M|². Working
// from Q = P - A, v reduces to N·Q only because N is perpendicular to A - M, which the caller must
// ensure, and u becomes |Q|² - 2(M - A)·Q. Multiplying by length treats the speed along the curve
// as constant, so the weighting by arc length is approximate unless it is.
void CubicBernsteinIntegrals::Moments(InterfacePoint M, InterfacePoint N, InterfacePoint A,
                                      const InterfacePoint controls[4], double length, double& vv,
                                      double& uv) const
{
    InterfacePoint Q[4];
    double a[4], b[4];
    const InterfacePoint MA = M - A;
    for (int i = 0; i < 4; ++i) {
        Q[i] = controls[i] - A;
        a[i] = Dot(N, Q[i]);
        b[i] = Dot(MA, Q[i]);
    }
    double sumV = 0.0, sumB = 0.0, sumT = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            sumV += pairProducts[i][j] * a[i] * a[j];
            sumB += pairProducts[i][j] * b[i] * a[j];
            const double c = Dot(Q[i], Q[j]);
            for (int k = 0; k < 4; ++k)
                sumT += tripleProducts[i][j][k] * c * a[k];
        }
    vv = 8.0 * length * sumV;
    uv = 4.0 * length * (sumT - 2.0 * sumB);
}

void LineMoments(GeomSegment& line, const InterfacePoint& M, const InterfacePoint& N, const InterfacePoint& A,
                 double& vv, double& uv)
{
    const double L = line.CalculateLength(kFitLengthPrecision);
    const InterfacePoint D = UnitVector(*line.end - *line.start);
    const InterfacePoint SM = *line.start - M;
    const double h2 = SquaredLength(A - M);
    const double b0 = Dot(N, SM), b1 = Dot(N, D);
    // Along the line at distance τ from its start, v = b0 + b1τ and u = a0 + a1τ + a2τ²; the
    // results integrate their products term by term from 0 to L.
    const double a0 = SquaredLength(SM) - h2, a1 = 2.0 * Dot(SM, D), a2 = Dot(D, D);
    const double L2 = L * L, L3 = L2 * L, L4 = L3 * L;
    vv = 8.0 * (b0 * b0 * L + b0 * b1 * L2 + b1 * b1 * L3 / 3.0);
    uv = 4.0 *
         (a0 * b0 * L + (a0 * b1 + a1 * b0) * L2 / 2.0 + (a1 * b1 + a2 * b0) * L3 / 3.0 + a2 * b1 * L4 / 4.0);
}

void ArcMoments(GeomSegment& segment, const InterfacePoint& M, const InterfacePoint& N,
                const InterfacePoint& A, double& vv, double& uv)
{
    auto* arc = dynamic_cast<GeomArc*>(&segment);
    if (arc == nullptr)
        ThrowAlgoException(AlgoDegenerate);
    const double R = arc->GetRadius();
    const InterfacePoint C = arc->GetCentre();
    const double from = arc->GetStartAngle();
    const double to = from + arc->GetSweep();
    // Ordering the limits keeps the integrals independent of the arc's direction. A clockwise arc
    // would otherwise contribute with negative sign and cancel other pieces in the sums.
    const double ta = std::fmin(from, to), tb = std::fmax(from, to);
    const double I1 = tb - ta;
    const double Ic = std::sin(tb) - std::sin(ta);
    const double Is = std::cos(ta) - std::cos(tb);
    const double Icc = I1 / 2.0 + (std::sin(2.0 * tb) - std::sin(2.0 * ta)) / 4.0;
    const double Iss = I1 / 2.0 - (std::sin(2.0 * tb) - std::sin(2.0 * ta)) / 4.0;
    const double Isc = (std::sin(tb) * std::sin(tb) - std::sin(ta) * std::sin(ta)) / 2.0;
    const InterfacePoint D = C - M;
    const double a = Dot(N, D);
    // On the arc u = e + 2R D·(cos, sin) and v = a + R N·(cos, sin), so the products need just the
    // six trigonometric integrals above. The extra factor R in the results turns angle into arc
    // length.
    const double e = SquaredLength(D) + R * R - SquaredLength(A - M);
    const double v2 = a * a * I1 + 2.0 * a * R * (N.x * Ic + N.y * Is) +
                      R * R * (N.x * N.x * Icc + 2.0 * N.x * N.y * Isc + N.y * N.y * Iss);
    const double u1 = e * a * I1 + e * R * (N.x * Ic + N.y * Is) + 2.0 * R * a * (D.x * Ic + D.y * Is) +
                      2.0 * R * R * (D.x * N.x * Icc + (D.x * N.y + D.y * N.x) * Isc + D.y * N.y * Iss);
    vv = 8.0 * R * v2;
    uv = 4.0 * R * u1;
}

void BezierMoments(GeomSegment& segment, const InterfacePoint& M, const InterfacePoint& N,
                   const InterfacePoint& A, double& vv, double& uv)
{
    auto* curve = dynamic_cast<GeomBezier3*>(&segment);
    if (curve == nullptr)
        ThrowAlgoException(AlgoDegenerate);
    InterfacePoint controls[4];
    curve->GetControlPolygon(controls);
    SharedBernsteinIntegrals().Moments(M, N, A, controls, curve->CalculateLength(kFitLengthPrecision), vv,
                                       uv);
}

// Least-squares circle through the first piece's start and the last piece's end, for n of at least
// 1 and pieces in chain order. Returns -1, with centre and radius untouched, if the pieces hardly
// leave the chord. A piece of another kind throws.
int FitCircleToPieces(GeomSegment** pieces, int n, InterfacePoint& centre, double& radius)
{
    const InterfacePoint A = *pieces[0]->start;
    const InterfacePoint B = *pieces[n - 1]->end;
    const InterfacePoint M = 0.5 * (A + B);
    InterfacePoint N{-(B.y - A.y), B.x - A.x};
    const double len = VectorLength(N);
    // Coinciding ends define no chord normal; this case returns 0 with a zero radius and the
    // shared end as centre.
    if (len < 1e-12) {
        centre = M;
        radius = 0.0;
        return 0;
    }
    N = (1.0 / len) * N;
    double sumVV = 0.0, sumUV = 0.0;
    for (int i = 0; i < n; ++i) {
        double vv = 0.0, uv = 0.0;
        switch (pieces[i]->kind) {
        case GeomKindLine: LineMoments(*pieces[i], M, N, A, vv, uv); break;
        case GeomKindArc: ArcMoments(*pieces[i], M, N, A, vv, uv); break;
        case GeomKindBezier3: BezierMoments(*pieces[i], M, N, A, vv, uv); break;
        default: ThrowAlgoException(AlgoDegenerate);
        }
        sumVV += vv;
        sumUV += uv;
    }
    if (std::fabs(sumVV) < 1e-12)
        return -1;
    // For centre M + fN, a point's squared distance to the centre less the squared radius is u -
    // 2fv. Setting the derivative of ∫(u - 2fv)² to zero gives f = 4∫uv / 8∫v², hence the factors
    // 4 and 8 in the moments. Positive f puts the centre left of the direction from A to B.
    const double f = sumUV / sumVV;
    centre = M + f * N;
    radius = (VectorLength(A - centre) + VectorLength(B - centre)) / 2.0;
    return 0;
}

// Root mean square distance to a given centre; n must be positive, since 0 would divide zero by
// zero.
void RmsRadius(const InterfacePoint* points, int n, const InterfacePoint& centre, double& radius)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += SquaredLength(points[i] - centre);
    radius = std::sqrt(sum / n);
}

int CircleThroughThreePoints(const InterfacePoint* points, InterfacePoint& centre, double& radius)
{
    const InterfacePoint& p0 = points[0];
    const InterfacePoint& p1 = points[1];
    const InterfacePoint& p2 = points[2];
    // Equating squared distances from the centre to p0 and p1, then p0 and p2, cancels the
    // quadratic terms. Points (0,0), (2,0), (0,2) give 4x = 4 and 4y = 4: centre (1,1), radius √2.
    // Collinear points make the two rows parallel.
    System2x2 s{2.0 * (p1.x - p0.x),
                2.0 * (p1.y - p0.y),
                2.0 * (p2.x - p0.x),
                2.0 * (p2.y - p0.y),
                SquaredLength(p1) - SquaredLength(p0),
                SquaredLength(p2) - SquaredLength(p0),
                0.0,
                0.0};
    if (Solve2x2(s) != 0)
        return -1;
    centre = {s.x1, s.x2};
    RmsRadius(points, 3, centre, radius);
    return 0;
}

int FitCircleToPoints(const InterfacePoint* points, int n, InterfacePoint& centre, double& radius)
{
    if (n <= 2)
        ThrowAlgoException(AlgoDegenerate);
    if (n == 3)
        return CircleThroughThreePoints(points, centre, radius);
    double Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0, Sxxx = 0, Syyy = 0, Sxyy = 0, Sxxy = 0;
    for (int i = 0; i < n; ++i) {
        const double x = points[i].x, y = points[i].y;
        Sx += x;
        Sy += y;
        Sxx += x * x;
        Syy += y * y;
        Sxy += x * y;
        Sxxx += x * x * x;
        Syyy += y * y * y;
        Sxyy += x * y * y;
        Sxxy += x * x * y;
    }
    const double m = n;
    // Normal equations for minimising the sum of (|p - c|² - r²)², with the radius term eliminated
    // by subtracting the means. For (±1,0) and (0,±1) they read 4x = 0 and 4y = 0, so the centre
    // is the origin.
    System2x2 s{2.0 * Sxx - 2.0 * Sx * Sx / m,
                2.0 * Sxy - 2.0 * Sx * Sy / m,
                2.0 * Sxy - 2.0 * Sx * Sy / m,
                2.0 * Syy - 2.0 * Sy * Sy / m,
                Sxxx + Sxyy - Sx * (Sxx + Syy) / m,
                Syyy + Sxxy - Sy * (Sxx + Syy) / m,
                0.0,
                0.0};
    if (Solve2x2(s) != 0)
        return -1;
    centre = {s.x1, s.x2};
    // For a fixed centre the root mean square distance is exactly the radius that minimises this
    // same sum, so no second solve is needed.
    RmsRadius(points, n, centre, radius);
    return 0;
}
