/*
 * Verifies closed-form integrals of the cubic Hermite basis on [0, L] by comparing them with
 * Simpson's rule applied to the same integrands. The basis functions are checked first, at single
 * values and at the limits of accepted input, because the numerical integrands are built from
 * them. For bending, the second derivatives are written out separately here, so that comparison
 * does not lean on the tested basis. Types 0 and 1 carry the end values, types 2 and 3 the end
 * slopes.
 */
#include "AlgoTestUtil.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/HermiteIntegrals.h"

namespace {

// Composite Simpson's rule, exact for the cubics and accurate for the rest here.
double Simpson(const std::function<double(double)>& f, double a, double b, int n = 2000)
{
    // n must be even, because the 4, 2, 4 pattern of weights covers the intervals in pairs.
    const double h = (b - a) / n;
    double s = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        s += f(a + i * h) * (i % 2 ? 4 : 2);
    return s * h / 3;
}

// The second derivative of H_type on [0, L], by the unit basis.
double BasisSecond(short type, double L, double s)
{
    const double u = s / L;
    const double h2[4] = {12 * u - 6, 6 - 12 * u, 6 * u - 4, 6 * u - 2};
    // Slope types carry a factor L, and differentiating twice by s instead of u brings 1 / L^2.
    // The type must be 0 to 3, as it indexes the table unchecked.
    return h2[type] * (type >= 2 ? L : 1.0) / (L * L);
}

using algotest::CodeOf;

}  // namespace

TEST(NumHermiteIntegrals, BasisAndWindows)
{
    EXPECT_EQ(HermiteBasis(2, 1.0000000005), 0.0);
    // 5e-10 beyond 1 was accepted; 1e-5 is refused. A bad type gives the same code 4 even with a
    // valid argument.
    EXPECT_EQ(CodeOf([] { HermiteBasis(2, 1.00001); }), 4);
    EXPECT_EQ(CodeOf([] { HermiteBasis(4, 0.5); }), 4);
    EXPECT_EQ(HermiteBasisScaled(3, 2, 2), 0.0);
    // At u = 0.5 the unit function is 0.125 - 0.5 + 0.5 = 0.125, and the factor L = 2 makes it
    // 0.25.
    EXPECT_DOUBLE_EQ(HermiteBasisScaled(2, 2, 1), 0.25);
    EXPECT_DOUBLE_EQ(HermiteIntegral(0, 1, 0, 1), 0.5);
    EXPECT_NEAR(HermiteIntegral(2, 1, 0, 1), 1.0 / 12, 1e-15);
    // An interval only 1e-13 wide yields exactly 0, not the tiny product of width and height.
    EXPECT_EQ(HermiteIntegral(1, 3, 1, 1 + 1e-13), 0.0);
    // Code 3 covers an upper limit past L, a vanishing L and limits in reverse order.
    EXPECT_EQ(CodeOf([] { HermiteIntegral(0, 1, 0, 1 + 2e-9); }), 3);
    EXPECT_EQ(CodeOf([] { HermiteIntegral(0, 1e-13, 0, 0); }), 3);
    EXPECT_EQ(CodeOf([] { HermiteIntegral(0, 1, 0.6, 0.4); }), 3);
    // Accepted because b - a <= L; integrates up to L.
    EXPECT_NEAR(HermiteMoment(1, 1, 0.5, 1.1), HermiteMoment(1, 1, 0.5, 1.0), 1e-15);
    // Here the interval itself is longer than L, so it is refused.
    EXPECT_EQ(CodeOf([] { HermiteMoment(0, 1, 0, 1.1); }), 3);
}

TEST(NumHermiteIntegrals, AgainstNumericalIntegration)
{
    // Deliberately not 1, so that a missing or extra power of L changes the result.
    const double L = 2.7;
    for (short i = 0; i < 4; ++i) {
        auto H = [&](double s) { return HermiteBasisScaled(i, L, s); };
        EXPECT_NEAR(HermiteIntegral(i, L, 0.4, 2.1), Simpson(H, 0.4, 2.1), 1e-12) << i;
        EXPECT_NEAR(HermiteMoment(i, L, 0.3, 1.9), Simpson([&](double s) { return s * H(s); }, 0.3, 1.9),
                    1e-12)
            << i;
        for (short j = 0; j < 4; ++j) {
            auto Hj = [&](double s) { return HermiteBasisScaled(j, L, s); };
            const double full = Simpson([&](double s) { return H(s) * Hj(s); }, 0, L);
            EXPECT_NEAR(HermiteProductIntegral(i, j, L), full, 1e-12) << i << j;
            EXPECT_NEAR(HermiteProductPartial(i, j, L, 1.3),
                        Simpson([&](double s) { return H(s) * Hj(s); }, 0, 1.3), 1e-12)
                << i << j;
            EXPECT_NEAR(HermiteBendingIntegral(i, j, L),
                        Simpson([&](double s) { return BasisSecond(i, L, s) * BasisSecond(j, L, s); }, 0, L),
                        1e-11)
                << i << j;
        }
        // The trigonometric antiderivatives, through differences as callers use them.
        const double k = 1.7, c = 0.4;
        EXPECT_NEAR(HermiteCosineAntiderivative(i, L, k, c, 2.2) -
                        HermiteCosineAntiderivative(i, L, k, c, 0.5),
                    Simpson([&](double s) { return H(s) * std::cos(k * s + c); }, 0.5, 2.2), 1e-11)
            << i;
        EXPECT_NEAR(HermiteSineAntiderivative(i, L, k, c, L) - HermiteSineAntiderivative(i, L, k, c, 0),
                    Simpson([&](double s) { return H(s) * std::sin(k * s + c); }, 0, L), 1e-11)
            << i;
        // The Bernstein weights sum to 1, so their integrals sum to the plain integral.
        double sum = 0;
        for (short kind = 0; kind < 4; ++kind) {
            const double a = 0.6, b = 2.0;
            const double got = HermiteBernsteinIntegral(i, kind, L, a, b);
            const double t3[4] = {1, 3, 3, 1};
            const double want = Simpson(
                [&](double s) {
                    // The weight's parameter runs over [a, b], while the Hermite function keeps
                    // its own over [0, L].
                    const double t = (s - a) / (b - a);
                    // At the interval's ends pow(0, 0) occurs for kinds 0 and 3; it returns 1,
                    // which is the right weight there.
                    return H(s) * t3[kind] * std::pow(1 - t, 3 - kind) * std::pow(t, kind);
                },
                a, b);
            EXPECT_NEAR(got, want, 1e-12) << i << kind;
            sum += got;
        }
        EXPECT_NEAR(sum, HermiteIntegral(i, L, 0.6, 2.0), 1e-13);
    }
    // A few entries of the closed tables.
    EXPECT_NEAR(HermiteProductIntegral(0, 0, 2), 13.0 / 35 * 2, 1e-15);
    // Powers of L follow the types: value by value scales with L, value by slope with L^2, hence
    // the factor 4.
    EXPECT_NEAR(HermiteProductIntegral(1, 3, 2), -11.0 / 210 * 4, 1e-15);
    EXPECT_NEAR(HermiteBendingIntegral(3, 2, 2), 1.0, 1e-15);
    // For two value types bending scales with 1 / L^3: -12 / 8 = -1.5.
    EXPECT_NEAR(HermiteBendingIntegral(0, 1, 2), -1.5, 1e-15);
}
