#pragma once
// Polynomials with exact-degree bookkeeping, closed-form solvers of degree one to four,
// and the zero test that the whole kernel shares.

#include <vector>

#include "geomcore/shared/AlgoException.h"

// The kernel's zero test: -1e-12 < x < 1e-12 (strict); a NaN is not zero.
bool IsZero(double x);
void GetZeroTolerance(double* tol);
inline constexpr double kGeomZeroTolerance = 1e-12;

// acos with its argument snapped onto [-1, 1] when it strays by less than 1e-12;
// AlgoException 6 beyond that or for a NaN.
double ClampedArcCos(double x);

double CubeRoot(double x);
// 0 for an IsZero argument, sqrt for a positive one, AlgoException 6 for a negative one.
double SafeSquareRoot(double x);

// Coefficient k multiplies x^k. Every arithmetic result is normalised: leading IsZero
// coefficients are dropped (never below degree 0) and the other IsZero ones become 0.0.
class Base_Polynomial {
public:
    Base_Polynomial() = default;  // empty: degree -1
    // Normalising construction; writes 0.0 over the caller's IsZero coefficients below
    // the new degree, as the chains that build polynomials in place rely on.
    Base_Polynomial(int degree, double* coefficients);
    Base_Polynomial(const Base_Polynomial&) = default;
    Base_Polynomial& operator=(const Base_Polynomial&) = default;
    Base_Polynomial(Base_Polynomial&&) noexcept = default;
    Base_Polynomial& operator=(Base_Polynomial&&) noexcept = default;
    virtual ~Base_Polynomial() = default;

    virtual Base_Polynomial GetDerivative(int order) const;
    virtual Base_Polynomial Differentiate() const;

    int Degree() const { return degree; }
    bool IsEmpty() const { return degree < 0; }
    const double* Coefficients() const { return coefficients.data(); }
    double Coefficient(int k) const;  // AlgoException 6 beyond the degree
    double Evaluate(double x) const;  // Horner; requires a non-empty polynomial
    double MaxAbsCoefficient() const;

    // 1 with *root set, or -1 when 100 counted iterations did not meet tol. [a, b] is a
    // bracket across which the polynomial changes sign.
    int FindRootInInterval(double a, double b, double tol, double* root) const;

    friend Base_Polynomial operator+(const Base_Polynomial& p, const Base_Polynomial& q);
    friend Base_Polynomial operator-(const Base_Polynomial& p);
    friend Base_Polynomial operator-(const Base_Polynomial& p, const Base_Polynomial& q);
    friend Base_Polynomial operator*(double s, const Base_Polynomial& p);
    friend Base_Polynomial operator*(const Base_Polynomial& p, double s);
    friend Base_Polynomial operator/(const Base_Polynomial& p, double s);  // 3 for IsZero(s)
    friend Base_Polynomial operator*(const Base_Polynomial& p, const Base_Polynomial& q);
    // Remainder on division by d, whose leading coefficient must be +1 or -1 (else 6);
    // 1 <= degree(d) <= degree(p).
    friend Base_Polynomial operator%(const Base_Polynomial& p, const Base_Polynomial& d);

protected:
    static Base_Polynomial Normalised(std::vector<double> c);

    int degree = -1;
    std::vector<double> coefficients;
};

// A polynomial that caches its derivatives of every order once computed.
class A_Polynomial : public Base_Polynomial {
public:
    A_Polynomial() = default;
    A_Polynomial(int degree, double* coefficients);
    A_Polynomial(const A_Polynomial& other);                // copies the cache too
    A_Polynomial& operator=(const A_Polynomial& other);     // fresh empty cache
    A_Polynomial& operator=(const Base_Polynomial& other);  // fresh empty cache
    ~A_Polynomial() override = default;

    // Cached; order 0 is a copy of the polynomial, an order above the degree the zero
    // polynomial, a negative order AlgoException 6.
    Base_Polynomial GetDerivative(int order) const override;
    // Whether the derivative of this order is in the cache (for tests and diagnostics).
    bool HasCachedDerivative(int order) const;

private:
    void ResetCache();
    mutable std::vector<Base_Polynomial> derivatives;  // entry k-1: order k; empty = not yet
};

// The product used for two factors both of degree 11 or more; out receives na + nb + 1
// coefficients. Exposed for the tests.
void KaratsubaMultiply(const double* a, const double* b, int na, int nb, double* out);

int SolveLinear(double a, double b, double* x);
int SolveQuadratic(double a, double b, double c, double* x1, double* x2);
int SolveCubic(double a, double b, double c, double d, double* x1, double* x2, double* x3);
int SolveQuartic(double a, double b, double c, double d, double e, double* x1, double* x2, double* x3,
                 double* x4);
