/*
 * Holds polynomials as coefficient vectors from the constant term up, and finds real roots by
 * iteration or by formula. The arithmetic operators build raw coefficients and hand them to
 * Normalised, whose constructor call settles the degree, so cancelling top terms lower it. Empty
 * operands are refused with AlgoInvalidInput. A_Polynomial caches derivatives in a table sized
 * from the degree, so replacing the coefficients must also reset that table. The solvers keep no
 * state: each one passes the equation to the next lower degree when its leading coefficient is
 * zero.
 */
#include "geomcore/kernel/Polynomial.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

bool IsZero(double x) { return x > -kGeomZeroTolerance && x < kGeomZeroTolerance; }

void GetZeroTolerance(double* tol) { *tol = kGeomZeroTolerance; }

double ClampedArcCos(double x)
{
    const double excess = std::fabs(x) - 1.0;
    // The snap works on both sides of the limit: 1 + 5e-13 and 1 - 5e-13 both give acos(1) = 0. A
    // NaN fails each comparison and ends at the throw.
    if (IsZero(excess))
        return x > 0 ? std::acos(1.0) : std::acos(-1.0);
    if (x >= -1.0 && x <= 1.0)
        return std::acos(x);
    throw AlgoInvalidInput;  // beyond [-1, 1] or NaN
}

double CubeRoot(double x)
{
    // pow yields NaN for a negative base with a fractional exponent, so the sign is taken out
    // first: -8 gives about -2.
    return x >= 0 ? std::pow(x, 0.3333333333333333) : -std::pow(-x, 0.3333333333333333);
}

double SafeSquareRoot(double x)
{
    // Rounding noise such as -5e-13 counts as zero here instead of reaching the throw.
    if (IsZero(x))
        return 0.0;
    if (x >= 0)
        return std::sqrt(x);
    throw AlgoInvalidInput;
}

// ---- Base_Polynomial ----------------------------------------------------------------

Base_Polynomial::Base_Polynomial(int deg, double* c)
{
    if (deg < 0 || c == nullptr)
        throw AlgoInvalidInput;
    // An all-zero input keeps top at 0, so the constant term always remains. For deg 3 and c = {5,
    // 1e-13, 2, 1e-14} the scan stops at 2, c[1] becomes 0.0, and c[3] is neither changed nor
    // copied.
    int top = 0;
    for (int k = deg; k > 0; --k)
        if (!IsZero(c[k])) {
            top = k;
            break;
        }
    for (int k = 0; k <= top; ++k)
        if (IsZero(c[k]))
            c[k] = 0.0;
    coefficients = AlgoWorkArray(static_cast<size_t>(top) + 1);
    std::copy(c, c + top + 1, coefficients.begin());
    degree = top;
}

Base_Polynomial Base_Polynomial::Normalised(std::vector<double> c)
{
    // The constructor refuses degree -1, so no coefficients at all are turned into the zero
    // polynomial.
    if (c.empty())
        c.push_back(0.0);
    return Base_Polynomial(static_cast<int>(c.size()) - 1, c.data());
}

double Base_Polynomial::Coefficient(int k) const
{
    if (k < 0 || k > degree)
        throw AlgoInvalidInput;
    return coefficients[static_cast<size_t>(k)];
}

double Base_Polynomial::Evaluate(double x) const
{
    if (degree < 0)
        throw AlgoInvalidInput;
    double r = coefficients[static_cast<size_t>(degree)];
    for (int k = degree - 1; k >= 0; --k)
        r = r * x + coefficients[static_cast<size_t>(k)];
    return r;
}

double Base_Polynomial::MaxAbsCoefficient() const
{
    double m = 0.0;
    for (double c : coefficients)
        m = std::max(m, std::fabs(c));
    return m;
}

Base_Polynomial Base_Polynomial::Differentiate() const
{
    if (degree < 0)
        throw AlgoInvalidInput;
    // A constant yields the zero polynomial of degree 0, not an empty one; the derivative cache
    // relies on this to tell computed entries from missing ones.
    if (degree == 0)
        return Normalised({0.0});
    std::vector<double> c = AlgoWorkArray(static_cast<size_t>(degree));
    for (int k = 1; k <= degree; ++k)
        c[static_cast<size_t>(k - 1)] = k * coefficients[static_cast<size_t>(k)];
    return Normalised(std::move(c));
}

Base_Polynomial Base_Polynomial::GetDerivative(int order) const
{
    Base_Polynomial r(*this);
    for (int i = 0; i < order; ++i)
        r = r.Differentiate();
    return r;
}

Base_Polynomial operator+(const Base_Polynomial& p, const Base_Polynomial& q)
{
    if (p.degree < 0 || q.degree < 0)
        throw AlgoInvalidInput;
    // Copying the longer operand leaves room for each coefficient of the shorter. Adding x^2 + 1
    // and -x^2 + x gives {1, 1, 0}, which Normalised cuts to degree 1.
    const Base_Polynomial& longer = p.degree >= q.degree ? p : q;
    const Base_Polynomial& shorter = p.degree >= q.degree ? q : p;
    std::vector<double> c(longer.coefficients);
    for (int k = 0; k <= shorter.degree; ++k)
        c[static_cast<size_t>(k)] += shorter.coefficients[static_cast<size_t>(k)];
    return Base_Polynomial::Normalised(std::move(c));
}

Base_Polynomial operator-(const Base_Polynomial& p) { return -1.0 * p; }

Base_Polynomial operator-(const Base_Polynomial& p, const Base_Polynomial& q) { return p + (-q); }

Base_Polynomial operator*(double s, const Base_Polynomial& p)
{
    if (p.degree < 0)
        throw AlgoInvalidInput;
    std::vector<double> c(p.coefficients);
    for (double& v : c)
        v *= s;
    return Base_Polynomial::Normalised(std::move(c));
}

Base_Polynomial operator*(const Base_Polynomial& p, double s) { return s * p; }

Base_Polynomial operator/(const Base_Polynomial& p, double s)
{
    // The divisor is tested first, so a zero divisor reports AlgoDomain even when p is empty.
    if (IsZero(s))
        throw AlgoDomain;
    if (p.degree < 0)
        throw AlgoInvalidInput;
    std::vector<double> c(p.coefficients);
    for (double& v : c)
        v /= s;
    return Base_Polynomial::Normalised(std::move(c));
}

Base_Polynomial operator*(const Base_Polynomial& p, const Base_Polynomial& q)
{
    if (p.degree < 0 || q.degree < 0)
        throw AlgoInvalidInput;
    // Degrees m and n give m + n + 1 coefficients. The double loop adds into them, so it depends
    // on the work array starting at zero.
    std::vector<double> c = AlgoWorkArray(static_cast<size_t>(p.degree + q.degree) + 1);
    if (p.degree <= 10 || q.degree <= 10) {
        for (int i = 0; i <= p.degree; ++i)
            for (int j = 0; j <= q.degree; ++j)
                c[static_cast<size_t>(i + j)] +=
                    p.coefficients[static_cast<size_t>(i)] * q.coefficients[static_cast<size_t>(j)];
    } else {
        KaratsubaMultiply(p.coefficients.data(), q.coefficients.data(), p.degree, q.degree, c.data());
    }
    return Base_Polynomial::Normalised(std::move(c));
}

// Long division by a divisor whose leading coefficient is +1 or -1 (the Sturm chains
// scale their divisors so); the quotient is not needed.
Base_Polynomial operator%(const Base_Polynomial& p, const Base_Polynomial& d)
{
    if (p.degree < 0 || d.degree < 0)
        throw AlgoInvalidInput;
    const int m = d.degree;
    const int n = p.degree;
    const double lead = d.coefficients[static_cast<size_t>(m)];
    // A constant divisor is refused because the remainder keeps m coefficients, and there would be
    // none.
    if (!IsZero(std::fabs(lead) - 1.0) || m < 1)
        throw AlgoInvalidInput;
    if (n < m)
        return p;
    std::vector<double> r(p.coefficients);
    // Each pass clears the highest remaining power by subtracting f * x^s * d. For x^2 + 3x + 5 by
    // x + 1, f = 1 turns 3 into 2, then f = 2 turns 5 into 3, the remainder.
    for (int s = n - m; s >= 0; --s) {
        const double f = r[static_cast<size_t>(m + s)] / lead;
        r[static_cast<size_t>(m + s)] = 0.0;
        for (int k = 0; k < m; ++k)
            r[static_cast<size_t>(k + s)] -= f * d.coefficients[static_cast<size_t>(k)];
    }
    r.resize(static_cast<size_t>(m));
    return Base_Polynomial::Normalised(std::move(r));
}

// Laguerre steps that fall back to bisection for good once a step leaves the bracket or
// makes |p| larger.
int Base_Polynomial::FindRootInInterval(double a, double b, double tol, double* root) const
{
    if (degree < 0)
        throw AlgoInvalidInput;
    const Base_Polynomial d1 = Differentiate();
    const Base_Polynomial d2 = d1.Differentiate();
    // negEnd is the end where the polynomial is not positive, whichever of a and b that is. For 1
    // - x on [0, 3] the value at 0 is 1, so negEnd becomes 3 and posEnd 0.
    double negEnd = a, posEnd = b;
    if (Evaluate(a) >= 0) {
        negEnd = b;
        posEnd = a;
    }
    const double lo = std::min(a, b), hi = std::max(a, b);
    const int n = degree;
    double x = (a + b) / 2;
    if (IsZero(d1.Evaluate(x)))
        x -= tol;
    double fx = Evaluate(x);
    double step = b - a;
    int count = 0;
    bool laguerre = true;
    double m = n;
    for (;;) {
        if (std::fabs(fx) <= tol && std::fabs(step) <= tol) {
            *root = x;
            return 1;
        }
        if (count > 100)
            return -1;
        double next;
        if (laguerre) {
            const double f = Evaluate(x), g = d1.Evaluate(x), h = d2.Evaluate(x);
            double s = ((n - 1) * g * g - m * f * h) * (n - 1);
            if (s < 0)
                s = 0;
            // A zero radicand sets the factor to 1, which reduces the update to the Newton step x
            // - f / g.
            m = s == 0 ? 1 : n;
            // Giving the square root the sign of g adds magnitudes, which avoids cancellation in
            // the denominator.
            const double denom = g >= 0 ? g + std::sqrt(s) : g - std::sqrt(s);
            next = x - m * f / denom;
        } else {
            next = (negEnd + posEnd) / 2;
        }
        fx = Evaluate(next);
        // The negated comparison also catches a NaN, which 0 / 0 produces when f, g and s vanish
        // together. The rejected point is dropped: x and count stay, and the next pass bisects.
        if (laguerre && (!(std::fabs(fx) <= std::fabs(Evaluate(x))) || next < lo || next > hi)) {
            laguerre = false;
            continue;
        }
        // Laguerre steps narrow the bracket too, so a later switch to bisection starts from the
        // range reached so far.
        if (fx <= 0)
            negEnd = next;
        else
            posEnd = next;
        step = x - next;
        x = next;
        ++count;
    }
}

// ---- A_Polynomial --------------------------------------------------------------------

A_Polynomial::A_Polynomial(int deg, double* c) : Base_Polynomial(deg, c) { ResetCache(); }

// The cached derivatives depend only on the coefficients copied with them, so they stay valid.
A_Polynomial::A_Polynomial(const A_Polynomial& other) : Base_Polynomial(other), derivatives(other.derivatives)
{}

A_Polynomial& A_Polynomial::operator=(const A_Polynomial& other)
{
    if (this != &other) {
        Base_Polynomial::operator=(other);
        ResetCache();
    }
    return *this;
}

A_Polynomial& A_Polynomial::operator=(const Base_Polynomial& other)
{
    if (this != &other) {
        Base_Polynomial::operator=(other);
        // The reset has to follow the base assignment, because it sizes the table from the new
        // degree.
        ResetCache();
    }
    return *this;
}

void A_Polynomial::ResetCache()
{
    try {
        derivatives.assign(static_cast<size_t>(std::max(degree, 0)), Base_Polynomial());
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
}

bool A_Polynomial::HasCachedDerivative(int order) const
{
    return order >= 1 && order <= static_cast<int>(derivatives.size()) &&
           !derivatives[static_cast<size_t>(order - 1)].IsEmpty();
}

Base_Polynomial A_Polynomial::GetDerivative(int order) const
{
    if (order < 0)
        throw AlgoInvalidInput;
    if (order == 0)
        return Base_Polynomial(*this);
    if (degree < 0)
        throw AlgoInvalidInput;
    if (order > degree)
        return Normalised({0.0});
    if (static_cast<int>(derivatives.size()) < degree)
        const_cast<A_Polynomial*>(this)->ResetCache();
    if (derivatives[static_cast<size_t>(order - 1)].IsEmpty()) {
        // Searches down for the nearest cached lower order and differentiates up from there,
        // storing each order on the way. With order 2 cached, a request for order 4 stops at k = 2
        // and fills entries 2 and 3.
        int k = order;
        while (k > 0 && derivatives[static_cast<size_t>(k - 1)].IsEmpty())
            --k;
        if (k == 0) {
            derivatives[0] = Differentiate();
            k = 1;
        }
        for (int j = k; j <= order - 1; ++j)
            derivatives[static_cast<size_t>(j)] = derivatives[static_cast<size_t>(j - 1)].Differentiate();
    }
    return derivatives[static_cast<size_t>(order - 1)];
}

// ---- Karatsuba product ---------------------------------------------------------------

void KaratsubaMultiply(const double* a, const double* b, int na, int nb, double* out)
{
    // na and nb are degrees, not lengths. A constant factor ends the recursion.
    if (na == 0) {
        for (int i = 0; i <= nb; ++i)
            out[i] = a[0] * b[i];
        return;
    }
    if (nb == 0) {
        for (int i = 0; i <= na; ++i)
            out[i] = a[i] * b[0];
        return;
    }
    // Both factors split after coefficient h, and rounding down to even leaves each high part at
    // least one coefficient. Degrees 11 and 14 give h = 5, ha = 5 and hb = 8.
    int mn = std::min(na, nb);
    if (mn % 2 != 0)
        --mn;
    const int h = mn / 2;
    const int ha = na - h - 1, hb = nb - h - 1;  // degrees of the high parts
    // The sums: low + high, padded to the longer of the two parts.
    const int sa = std::max(h, ha), sb = std::max(h, hb);
    std::vector<double> sumA(static_cast<size_t>(sa) + 1, 0.0), sumB(static_cast<size_t>(sb) + 1, 0.0);
    for (int i = 0; i <= h; ++i) {
        sumA[static_cast<size_t>(i)] += a[i];
        sumB[static_cast<size_t>(i)] += b[i];
    }
    for (int i = 0; i <= ha; ++i)
        sumA[static_cast<size_t>(i)] += a[h + 1 + i];
    for (int i = 0; i <= hb; ++i)
        sumB[static_cast<size_t>(i)] += b[h + 1 + i];
    std::vector<double> mid(static_cast<size_t>(sa + sb) + 1), low(static_cast<size_t>(2 * h) + 1),
        high(static_cast<size_t>(ha + hb) + 1);
    // Three products replace four, since the cross terms equal mid - low - high. For (1 + 2x)(3 +
    // 4x) that is 3 * 7 - 3 - 8 = 10, giving 3 + 10x + 8x^2.
    KaratsubaMultiply(sumA.data(), sumB.data(), sa, sb, mid.data());
    KaratsubaMultiply(a, b, h, h, low.data());
    KaratsubaMultiply(a + h + 1, b + h + 1, ha, hb, high.data());
    std::fill(out, out + na + nb + 1, 0.0);
    for (int i = 0; i <= 2 * h; ++i)
        out[i] += low[static_cast<size_t>(i)];
    const int highAt = na + nb - ha - hb;  // = 2h + 2
    for (int i = 0; i <= ha + hb; ++i)
        out[highAt + i] += high[static_cast<size_t>(i)];
    for (int i = 0; i <= sa + sb; ++i) {
        double v = mid[static_cast<size_t>(i)];
        // mid can be longer than low or high, so each is subtracted only within its own length.
        if (i <= 2 * h)
            v -= low[static_cast<size_t>(i)];
        if (i <= ha + hb)
            v -= high[static_cast<size_t>(i)];
        out[h + 1 + i] += v;
    }
}

// ---- Closed-form solvers -------------------------------------------------------------

int SolveLinear(double a, double b, double* x)
{
    // Whatever b is, a zero a reports no root and leaves *x unset.
    if (IsZero(a))
        return 0;
    *x = -b / a;
    return 1;
}

int SolveQuadratic(double a, double b, double c, double* x1, double* x2)
{
    if (IsZero(a)) {
        *x2 = 0.0;
        return SolveLinear(b, c, x1);
    }
    const double d = b * b - 4 * a * c;
    // A discriminant within the tolerance counts as one double root, written to both outputs.
    if (IsZero(d)) {
        *x1 = *x2 = -b / (2 * a);
        return 1;
    }
    if (d < 0)
        return 0;
    const double r = std::sqrt(d);
    // Each branch adds two terms of equal sign and gets the other root from c, so close values are
    // not subtracted. For x^2 - 3x + 2, x1 = (3 + 1) / 2 = 2 and x2 = -4 / (-3 - 1) = 1.
    if (b <= 0) {
        *x1 = (-b + r) / 2 / a;
        *x2 = -2 * c / (b - r);
    } else {
        *x1 = -2 * c / (b + r);
        *x2 = (-b - r) / 2 / a;
    }
    return 2;
}

int SolveCubic(double a, double b, double c, double d, double* x1, double* x2, double* x3)
{
    if (IsZero(a)) {
        *x3 = 0.0;
        return SolveQuadratic(b, c, d, x1, x2);
    }
    // Dividing by a and substituting x = t - A / 3 leaves t^3 + 3pt + 2q = 0. The sign of D = q^2
    // + p^3 then selects the case.
    const double A = b / a, B = c / a, C = d / a;
    const double p = (B - A * A / 3) * 0.3333333333333333;
    const double q = (0.07407407407407407 * A * A * A - A * B / 3 + C) * 0.5;
    const double D = q * q + p * p * p;
    const double shift = A / 3;
    if (!IsZero(D) && D > 0) {
        const double s = std::sqrt(D);
        *x1 = *x2 = *x3 = CubeRoot(s - q) - CubeRoot(s + q) - shift;
        return 1;
    }
    if (!IsZero(D)) {
        // D < 0 implies p < 0, so the root below is real; the ratio is clamped against
        // rounding just past 1.
        const double ratio = std::clamp(-q / std::sqrt(-p * p * p), -1.0, 1.0);
        // Trigonometric form for three distinct roots. x^3 - 6x^2 + 11x - 6 has p = -1/3, q = 0
        // and phi = pi/6, and gives 3, 2 and 1.
        const double phi = std::acos(ratio) * 0.3333333333333333;
        const double r = 2 * std::sqrt(-p);
        *x1 = r * std::cos(phi) - shift;
        *x2 = -r * std::cos(phi + 1.0471975511965976) - shift;
        *x3 = -r * std::cos(phi - 1.0471975511965976) - shift;
        return 3;
    }
    // With D zero, x1 is the simple root and x2 = x3 the double one; the count is of distinct
    // roots.
    if (!IsZero(q)) {
        *x1 = 2 * CubeRoot(-q) - shift;
        *x2 = *x3 = -CubeRoot(-q) - shift;
        return 2;
    }
    *x1 = *x2 = *x3 = -shift;
    return 1;
}

int SolveQuartic(double a, double b, double c, double d, double e, double* x1, double* x2, double* x3,
                 double* x4)
{
    if (IsZero(a)) {
        *x4 = 0.0;
        return SolveCubic(b, c, d, e, x1, x2, x3);
    }
    const double A = b / a, B = c / a, C = d / a, D = e / a;
    // A zero constant term lets x be divided out, leaving a cubic. If that cubic has the root 0 as
    // well, it is counted again.
    if (IsZero(D)) {
        *x1 = 0.0;
        return 1 + SolveCubic(1, A, B, C, x2, x3, x4);
    }
    // Substituting x = y + shift removes the cubic term and leaves y^4 + Py^2 + Qy + R, so roots
    // found in y need shift added.
    const double shift = -A / 4;
    const double P = -0.375 * A * A + B;
    const double Q = 0.125 * A * A * A - 0.5 * A * B + C;
    const double R = 0.0625 * A * A * B - 0.01171875 * A * A * A * A - 0.25 * A * C + D;
    if (IsZero(R)) {
        *x1 = shift;
        const int count = SolveCubic(1, 0, P, Q, x2, x3, x4);
        double* outs[3] = {x2, x3, x4};
        for (int i = 0; i < count && i < 3; ++i)
            *outs[i] += shift;
        return 1 + count;
    }
    double z = 0, z2 = 0, z3 = 0;
    // A root z of this resolvent cubic makes the quartic a difference of squares, (y^2 + z)^2 -
    // (Vy -/+ U)^2, which splits into two quadratics.
    SolveCubic(1, -P / 2, -R, R * P / 2 - Q * Q / 8, &z, &z2, &z3);
    double u = z * z - R, v = 2 * z - P;
    // Rounding can push a zero slightly negative, so tiny values are snapped before the sign test
    // and the square roots.
    if (IsZero(u))
        u = 0;
    if (IsZero(v))
        v = 0;
    if (u < 0 || v < 0)
        return 0;
    const double U = std::sqrt(u), V = std::sqrt(v);
    double firstC, secondC;
    // The sign of Q decides which constant belongs to +V and which to -V; swapping them would flip
    // the sign of the linear term.
    if (Q < 0) {
        firstC = z + U;
        secondC = z - U;
    } else {
        firstC = z - U;
        secondC = z + U;
    }
    const int c1 = SolveQuadratic(1, V, firstC, x1, x2);
    // When the first quadratic has no real root, those of the second go to x1 and x2, so the
    // results still start at the first output.
    if (c1 == 0) {
        *x3 = *x4 = 0.0;
        const int c2 = SolveQuadratic(1, -V, secondC, x1, x2);
        if (c2 >= 1) {
            *x1 += shift;
            *x2 += shift;
        }
        return c2;
    }
    *x1 += shift;
    *x2 += shift;
    const int c2 = SolveQuadratic(1, -V, secondC, x3, x4);
    if (c2 >= 1) {
        *x3 += shift;
        *x4 += shift;
    }
    return c1 + c2;
}
