#include "geomcore/kernel/HermiteIntegrals.h"

#include <array>
#include <cmath>

#include "geomcore/shared/AlgoException.h"

namespace {

constexpr double kMinLength = 1e-12;
constexpr double kSlack = 1e-9;

// Polynomials in one variable, constant term first, degree at most 7.
using Poly = std::array<double, 8>;

// Unit basis h0..h3 on [0, 1].
constexpr Poly kUnitBasis[4] = {
    {1, 0, -3, 2, 0, 0, 0, 0},
    {0, 0, 3, -2, 0, 0, 0, 0},
    {0, 1, -2, 1, 0, 0, 0, 0},
    {0, 0, -1, 1, 0, 0, 0, 0},
};

// Cubic Bernstein weights (1-t)^3, 3t(1-t)^2, 3t^2(1-t), t^3.
constexpr Poly kBernstein[4] = {
    {1, -3, 3, -1, 0, 0, 0, 0},
    {0, 3, -6, 3, 0, 0, 0, 0},
    {0, 0, 3, -3, 0, 0, 0, 0},
    {0, 0, 0, 1, 0, 0, 0, 0},
};

void CheckType(short type)
{
    if (type < 0 || type > 3)
        throw AlgoDegenerate;
}

void CheckLength(double L)
{
    if (!(L >= kMinLength))
        throw AlgoDomain;
}

// Tangent functions carry a factor L on [0, L].
double ScaleOf(short type, double L) { return type >= 2 ? L : 1.0; }

double Eval(const Poly& p, double x)
{
    double r = 0.0;
    for (int k = 7; k >= 0; --k)
        r = r * x + p[static_cast<size_t>(k)];
    return r;
}

Poly Multiply(const Poly& p, const Poly& q)
{
    Poly r{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; i + j < 8; ++j)
            r[static_cast<size_t>(i + j)] += p[static_cast<size_t>(i)] * q[static_cast<size_t>(j)];
    return r;
}

// Integral of p over [0, x].
double IntegralTo(const Poly& p, double x)
{
    double r = 0.0;
    for (int k = 7; k >= 0; --k)
        r = r * x + p[static_cast<size_t>(k)] / (k + 1);
    return r * x;
}

// p(alpha + beta v) as a polynomial in v.
Poly Compose(const Poly& p, double alpha, double beta)
{
    Poly r{};
    Poly power{};  // (alpha + beta v)^k
    power[0] = 1.0;
    const Poly linear = {alpha, beta, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < 8; ++i)
            r[static_cast<size_t>(i)] += p[static_cast<size_t>(k)] * power[static_cast<size_t>(i)];
        power = Multiply(power, linear);
    }
    return r;
}

// H_type(s) on [0, L] as a polynomial in s.
Poly ScaledBasis(short type, double L)
{
    Poly r = Compose(kUnitBasis[type], 0.0, 1.0 / L);
    for (double& c : r)
        c *= ScaleOf(type, L);
    return r;
}

Poly Derivative(const Poly& p)
{
    Poly r{};
    for (int k = 1; k < 8; ++k)
        r[static_cast<size_t>(k - 1)] = k * p[static_cast<size_t>(k)];
    return r;
}

// Raises a slightly negative lower limit to 0 and lowers an upper limit beyond L to L.
void ClampRange(double L, double* a, double* b)
{
    if (*a < 0)
        *a = 0;
    if (*b > L)
        *b = L;
}

// An x within kSlack outside [0, L] taken at the nearer end; any other x outside
// throws AlgoDomain.
double ClampToSpan(double L, double x)
{
    if (!(x >= -kSlack && x <= L + kSlack))
        throw AlgoDomain;
    return x < 0 ? 0 : (x > L ? L : x);
}

// The antiderivatives' arguments checked, x brought into [0, L], and H_type on
// [0, L] with its first three derivatives there.
struct BasisAt {
    double x, h0, h1, h2, h3;
};

BasisAt CheckedBasisAt(short type, double L, double x)
{
    CheckType(type);
    CheckLength(L);
    x = ClampToSpan(L, x);
    const Poly p0 = ScaledBasis(type, L), p1 = Derivative(p0), p2 = Derivative(p1), p3 = Derivative(p2);
    return {x, Eval(p0, x), Eval(p1, x), Eval(p2, x), Eval(p3, x)};
}

}  // namespace

double HermiteBasis(short type, double u)
{
    CheckType(type);
    if (!(u >= -kSlack && u <= 1 + kSlack))
        throw AlgoDegenerate;
    u = u < 0 ? 0 : (u > 1 ? 1 : u);
    return Eval(kUnitBasis[type], u);
}

double HermiteBasisScaled(short type, double L, double s)
{
    CheckType(type);
    CheckLength(L);
    return ScaleOf(type, L) * HermiteBasis(type, s / L);
}

double HermiteIntegral(short type, double L, double a, double b)
{
    CheckType(type);
    CheckLength(L);
    if (!(a >= -kSlack) || !(b <= L + kSlack) || !(b >= a))
        throw AlgoDomain;
    if (b - a < kMinLength)
        return 0.0;
    ClampRange(L, &a, &b);
    const Poly h = ScaledBasis(type, L);
    return IntegralTo(h, b) - IntegralTo(h, a);
}

double HermiteMoment(short type, double L, double a, double b)
{
    CheckType(type);
    CheckLength(L);
    if (!(a >= -kSlack) || !(b - a <= L + kSlack) || !(b >= a))
        throw AlgoDomain;
    if (b - a < kMinLength)
        return 0.0;
    ClampRange(L, &a, &b);
    if (b <= a)
        return 0.0;
    const Poly sh = Multiply(ScaledBasis(type, L), Poly{0, 1, 0, 0, 0, 0, 0, 0});
    return IntegralTo(sh, b) - IntegralTo(sh, a);
}

double HermiteProductPartial(short i, short j, double L, double x)
{
    CheckType(i);
    CheckType(j);
    CheckLength(L);
    x = ClampToSpan(L, x);
    // On the unit interval, then scaled: ds = L du.
    const Poly p = Multiply(kUnitBasis[i], kUnitBasis[j]);
    return ScaleOf(i, L) * ScaleOf(j, L) * L * IntegralTo(p, x / L);
}

double HermiteProductIntegral(short i, short j, double L) { return HermiteProductPartial(i, j, L, L); }

double HermiteBendingIntegral(short i, short j, double L)
{
    CheckType(i);
    CheckLength(L);
    CheckType(j);
    // h'' has a factor 1/L^2 per function and ds = L du.
    const Poly p = Multiply(Derivative(Derivative(kUnitBasis[i])), Derivative(Derivative(kUnitBasis[j])));
    return ScaleOf(i, L) * ScaleOf(j, L) * IntegralTo(p, 1.0) / (L * L * L);
}

// By parts: the integral of p(s) cos(ks + c) is sin(theta)(p/k - p''/k^3) +
// cos(theta)(p'/k^2 - p'''/k^4), and of p(s) sin(ks + c) it is
// cos(theta)(-p/k + p''/k^3) + sin(theta)(p'/k^2 - p'''/k^4), exact for a cubic p.
double HermiteCosineAntiderivative(short type, double L, double k, double c, double x)
{
    const auto [s, h0, h1, h2, h3] = CheckedBasisAt(type, L, x);
    const double theta = k * s + c;
    const double k2 = k * k;
    return std::sin(theta) * (h0 / k - h2 / (k2 * k)) + std::cos(theta) * (h1 / k2 - h3 / (k2 * k2));
}

double HermiteSineAntiderivative(short type, double L, double k, double c, double x)
{
    const auto [s, h0, h1, h2, h3] = CheckedBasisAt(type, L, x);
    const double theta = k * s + c;
    const double k2 = k * k;
    return std::cos(theta) * (-h0 / k + h2 / (k2 * k)) + std::sin(theta) * (h1 / k2 - h3 / (k2 * k2));
}

double HermiteBernsteinIntegral(short type, short kind, double L, double a, double b)
{
    CheckType(type);
    if (kind < 0 || kind > 3)
        throw AlgoDegenerate;
    CheckLength(L);
    // s = a + (b - a) v on v in [0, 1].
    const Poly h = Compose(kUnitBasis[type], a / L, (b - a) / L);
    const Poly p = Multiply(h, kBernstein[kind]);
    return ScaleOf(type, L) * (b - a) * IntegralTo(p, 1.0);
}
