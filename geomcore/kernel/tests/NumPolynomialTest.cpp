/*
 * Tests polynomial arithmetic, remainders, cached derivatives, root search and closed-form solvers
 * up to degree four. Coefficients given to a polynomial run from the constant term upwards, while
 * the solvers take the highest power first, so values passed between them must be reversed. Values
 * smaller than 1e-12 in size count as zero, and this decides degrees, permitted divisors and
 * equality of results. Expected values come from products of known factors, direct multiplication
 * or hand calculation.
 */
#include "AlgoTestUtil.h"
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomcore/kernel/Polynomial.h"

namespace {

// Taken by value because the constructor writes to the array it is given. The list must not be
// empty, or the degree becomes -1.
Base_Polynomial Poly(std::vector<double> c)
{
    return Base_Polynomial(static_cast<int>(c.size()) - 1, c.data());
}

using algotest::CodeOf;

}  // namespace

TEST(NumPolynomial, ZeroTestAndNormalForm)
{
    // The bound itself is not zero, and neither is NaN.
    EXPECT_FALSE(IsZero(1e-12));
    EXPECT_FALSE(IsZero(-1e-12));
    EXPECT_TRUE(IsZero(9.9e-13));
    EXPECT_FALSE(IsZero(std::nan("")));

    EXPECT_EQ(Poly({1, 2, 1e-13}).Degree(), 1);
    // When every coefficient vanishes, the result is the constant 0 of degree 0, not an empty
    // polynomial.
    const Base_Polynomial z = Poly({1e-13, 0, 0});
    EXPECT_EQ(z.Degree(), 0);
    EXPECT_EQ(z.Coefficient(0), 0.0);
    double raw[2] = {5e-13, 3};
    Base_Polynomial p(1, raw);
    EXPECT_EQ(raw[0], 0.0);  // the caller's array is normalised too
    EXPECT_EQ(p.Coefficient(0), 0.0);
    EXPECT_EQ(CodeOf([&] { p.Coefficient(2); }), 6);
    // A default-constructed polynomial differs from the constant 0: differentiating it throws,
    // while the constant 7 further down yields 0.
    EXPECT_EQ(CodeOf([] { Base_Polynomial().Differentiate(); }), 6);
}

TEST(NumPolynomial, Arithmetic)
{
    const Base_Polynomial p = Poly({-1, 0, 1});  // x^2 - 1
    const Base_Polynomial q = Poly({2, 3});
    const Base_Polynomial sum = p + q, diff = p - p, prod = p * q, half = p / 2;
    EXPECT_EQ(sum.Degree(), 2);
    // The cancelled leading terms are dropped, so the degree falls from 2 to 0.
    EXPECT_EQ(diff.Degree(), 0);
    EXPECT_EQ(diff.Coefficient(0), 0.0);
    for (double x : {-2.0, 0.3, 1.7}) {
        EXPECT_DOUBLE_EQ(sum.Evaluate(x), p.Evaluate(x) + q.Evaluate(x));
        EXPECT_NEAR(prod.Evaluate(x), p.Evaluate(x) * q.Evaluate(x), 1e-12);
        EXPECT_DOUBLE_EQ(half.Evaluate(x), p.Evaluate(x) / 2);
        EXPECT_DOUBLE_EQ((3.0 * p).Evaluate(x), 3 * p.Evaluate(x));
    }
    // The divisor is below the zero bound, so this counts as division by zero and gives code 3.
    EXPECT_EQ(CodeOf([&] { p / 1e-13; }), 3);
    EXPECT_EQ(Poly({0, -1, 0, 1}).Differentiate().Degree(), 2);  // 3x^2 - 1
    EXPECT_EQ(Poly({0, -1, 0, 1}).Differentiate().Coefficient(0), -1);
    EXPECT_EQ(Poly({7}).Differentiate().Coefficient(0), 0.0);
}

TEST(NumPolynomial, RemainderAgainstLongDivision)
{
    // p = d * quotient + r built from known parts, for degree gaps 0 to 4 and both signs of
    // the divisor's leading coefficient.
    struct Case {
        std::vector<double> d, quotient, r;
    };
    const Case cases[] = {
        {{-1, 1}, {1, 1}, {0}},                           // (x - 1)(x + 1): remainder 0
        {{2, -1, 1}, {3}, {1, -2}},                       // equal degrees
        {{1, 0, -1}, {1, 2, 3, 4}, {5, -6}},              // gap 3, leading -1
        {{-2, 1, 0, 1}, {0.5, -1, 2, 0, 1}, {1, 2, -3}},  // gap 4
        {{3, -1}, {2, 0, 1, 1}, {-4}},                    // leading -1, gap 3
    };
    for (const Case& c : cases) {
        const Base_Polynomial d = Poly(c.d), r = Poly(c.r);
        // Each r has a lower degree than its d, which makes the remainder unique: it must be r
        // itself.
        const Base_Polynomial p = d * Poly(c.quotient) + r;
        const Base_Polynomial got = p % d;
        // Fatal on a mismatch, because the loop below reads up to r's degree and reading past a
        // polynomial's own degree throws.
        ASSERT_EQ(got.Degree(), r.Degree());
        for (int k = 0; k <= r.Degree(); ++k)
            EXPECT_NEAR(got.Coefficient(k), r.Coefficient(k), 1e-12) << k;
    }
    // The divisor leads with 2 and is refused; every divisor in the cases above leads with 1 or
    // -1.
    EXPECT_EQ(CodeOf([] { Poly({-1, 0, 1}) % Poly({-2, 2}); }), 6);
}

TEST(NumPolynomial, KaratsubaMatchesDirectProduct)
{
    // Degrees, not lengths. Equal pairs and pairs with either factor longer are covered.
    for (auto [na, nb] : {std::pair{12, 12}, std::pair{11, 19}, std::pair{25, 14}, std::pair{40, 40}}) {
        std::vector<double> a(static_cast<size_t>(na) + 1), b(static_cast<size_t>(nb) + 1);
        // The shifts keep every a at 0.5 or more and every b at -0.5 or less. No coefficient is
        // rounded to zero and no sum cancels, so the product has the full degree na + nb.
        for (int i = 0; i <= na; ++i)
            a[static_cast<size_t>(i)] = std::sin(1.3 * i + 0.2) + 1.5;
        for (int i = 0; i <= nb; ++i)
            b[static_cast<size_t>(i)] = std::cos(0.7 * i) - 1.5;
        // The result array starts at -9 instead of 0, so that an entry left unwritten or merely
        // added to shows up.
        std::vector<double> direct(static_cast<size_t>(na + nb) + 1, 0.0), fast(direct.size(), -9.0);
        for (int i = 0; i <= na; ++i)
            for (int j = 0; j <= nb; ++j)
                direct[static_cast<size_t>(i + j)] += a[static_cast<size_t>(i)] * b[static_cast<size_t>(j)];
        KaratsubaMultiply(a.data(), b.data(), na, nb, fast.data());
        for (size_t k = 0; k < direct.size(); ++k)
            EXPECT_NEAR(fast[k], direct[k], 1e-11) << na << " " << nb << " " << k;
        const Base_Polynomial prod = Poly(a) * Poly(b);
        ASSERT_EQ(prod.Degree(), na + nb);
        EXPECT_NEAR(prod.Coefficient(na + nb / 2), direct[static_cast<size_t>(na + nb / 2)], 1e-11);
    }
}

TEST(NumPolynomial, CachedDerivatives)
{
    std::vector<double> c = {1, -2, 3, 4};
    A_Polynomial p(3, c.data());
    EXPECT_FALSE(p.HasCachedDerivative(2));
    // For 1 - 2x + 3x^2 + 4x^3 the third derivative is 4 * 6 = 24. Asking for it also fills the
    // cache for the first and second.
    const Base_Polynomial d3 = p.GetDerivative(3);
    EXPECT_EQ(d3.Degree(), 0);
    EXPECT_EQ(d3.Coefficient(0), 24);
    EXPECT_TRUE(p.HasCachedDerivative(1));
    EXPECT_TRUE(p.HasCachedDerivative(2));
    EXPECT_EQ(p.GetDerivative(2).Coefficient(1), 24);
    // Orders beyond the degree give the zero polynomial; only a negative order is an error.
    EXPECT_EQ(p.GetDerivative(4).Coefficient(0), 0.0);
    EXPECT_EQ(p.GetDerivative(0).Coefficient(3), 4);
    EXPECT_EQ(CodeOf([&] { p.GetDerivative(-1); }), 6);
    A_Polynomial copy(p);
    EXPECT_TRUE(copy.HasCachedDerivative(2));
    // Unlike copy construction, assignment leaves the cache behind; derivatives are then computed
    // again on request.
    A_Polynomial assigned;
    assigned = p;
    EXPECT_FALSE(assigned.HasCachedDerivative(1));
    EXPECT_EQ(assigned.GetDerivative(1).Coefficient(2), 12);
}

TEST(NumPolynomial, RootInInterval)
{
    double root = 0;
    ASSERT_EQ(Poly({-2, 0, 1}).FindRootInInterval(0, 2, 1e-10, &root), 1);
    EXPECT_NEAR(root, std::sqrt(2.0), 1e-10);
    // A Wilkinson-like quintic with a root at 0.3 inside the bracket.
    const Base_Polynomial w = Poly({-0.3, 1}) * Poly({-1.2, 1}) * Poly({0.9, 1}) * Poly({1, 0, 1});
    ASSERT_EQ(w.FindRootInInterval(0, 1, 1e-12, &root), 1);
    EXPECT_NEAR(root, 0.3, 1e-11);
    // An unreachable tolerance ends by the iteration budget, not in a loop.
    root = 42;
    EXPECT_EQ(Poly({-2, 0, 1}).FindRootInInterval(0, 2, 0.0, &root), -1);
    // On failure the output keeps its former value, so callers must look at the return value
    // first.
    EXPECT_EQ(root, 42);
}

TEST(NumPolynomial, ClosedFormSolvers)
{
    // The 9s mark outputs that a solver leaves untouched.
    double x1 = 9, x2 = 9, x3 = 9, x4 = 9;
    EXPECT_EQ(SolveQuadratic(1, -3, 2, &x1, &x2), 2);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 1);
    // The count is of distinct roots: a double root returns 1 but fills both outputs.
    EXPECT_EQ(SolveQuadratic(1, 2, 1, &x1, &x2), 1);
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(x2, -1);
    x1 = x2 = 9;
    EXPECT_EQ(SolveQuadratic(1, 0, 1, &x1, &x2), 0);
    EXPECT_EQ(x1, 9);
    // A zero leading coefficient makes this 2x - 4 = 0. The second output is set to 0, which is
    // not a root, so only the first counts.
    EXPECT_EQ(SolveQuadratic(0, 2, -4, &x1, &x2), 1);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 0);

    EXPECT_EQ(SolveCubic(1, -6, 11, -6, &x1, &x2, &x3), 3);
    EXPECT_NEAR(x1, 3, 1e-12);
    EXPECT_NEAR(x2, 2, 1e-12);
    EXPECT_NEAR(x3, 1, 1e-12);
    // This is (x + 2)(x - 1)^2: the simple root comes first and the double one fills the other
    // two, so outputs are not always in descending order.
    EXPECT_EQ(SolveCubic(1, 0, -3, 2, &x1, &x2, &x3), 2);
    EXPECT_NEAR(x1, -2, 1e-12);
    EXPECT_NEAR(x2, 1, 1e-12);
    EXPECT_NEAR(x3, 1, 1e-12);
    EXPECT_EQ(SolveCubic(1, 0, 0, -8, &x1, &x2, &x3), 1);
    EXPECT_NEAR(x1, 2, 1e-12);
    // A single real root is copied to the other outputs.
    EXPECT_EQ(x1, x3);
    EXPECT_EQ(SolveCubic(1, -3, 3, -1, &x1, &x2, &x3), 1);
    EXPECT_NEAR(x1, 1, 1e-12);

    // (x - 1)(x + 2)(x - 3)(x + 0.5): four real roots, each a root of the quartic.
    const Base_Polynomial q = Poly({-1, 1}) * Poly({2, 1}) * Poly({-3, 1}) * Poly({0.5, 1});
    double r[4];
    ASSERT_EQ(SolveQuartic(q.Coefficient(4), q.Coefficient(3), q.Coefficient(2), q.Coefficient(1),
                           q.Coefficient(0), &r[0], &r[1], &r[2], &r[3]),
              4);
    // Checks that each value is a root without assuming the order in which the four are returned.
    for (double v : r)
        EXPECT_NEAR(q.Evaluate(v), 0.0, 1e-9) << v;
    EXPECT_EQ(SolveQuartic(1, 0, 0, 0, 1, &x1, &x2, &x3, &x4), 0);
    // A zero constant term gives the root 0 first, then the cubic's.
    EXPECT_EQ(SolveQuartic(1, -6, 11, -6, 0, &x1, &x2, &x3, &x4), 4);
    EXPECT_EQ(x1, 0);
    EXPECT_NEAR(x2, 3, 1e-12);
    EXPECT_NEAR(x4, 1, 1e-12);

    // The real root of a negative number, for which std::pow with exponent 1/3 would give NaN.
    EXPECT_NEAR(CubeRoot(-27), -3, 1e-14);
    // A tiny negative value, such as rounding leaves, counts as 0; a clearly negative one throws.
    EXPECT_EQ(SafeSquareRoot(-1e-13), 0.0);
    EXPECT_EQ(CodeOf([] { SafeSquareRoot(-1e-6); }), 6);
    EXPECT_EQ(ClampedArcCos(1 + 5e-13), 0.0);
    // The tolerance of 0 demands exactly the arc cosine of -1, so the argument has to be clamped.
    EXPECT_NEAR(ClampedArcCos(-1 - 5e-13), std::acos(-1.0), 0);
    EXPECT_EQ(CodeOf([] { ClampedArcCos(1.001); }), 6);
    EXPECT_EQ(CodeOf([] { ClampedArcCos(std::nan("")); }), 6);
}
