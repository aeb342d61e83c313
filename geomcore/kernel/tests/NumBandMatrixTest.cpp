/*
 * Checks the storage, copying, clearing and solving of a bordered band matrix, along with the
 * small 2x2 solver. The matrices are filled through At, guarded by IsStored where the shape leaves
 * gaps, and Solve then replaces the right-hand side it is given with the solution. Compact
 * solutions are compared with a dense solver and put back into the equations, while singular
 * systems must report -1 and bad shapes must throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "geomcore/shared/BandMatrix.h"

TEST(NumBandMatrix, ShapesAndLayouts)
{
    struct Case {
        int n, b, w;
        bool compact;
        int count;
    };
    // The counts follow from the shape: size 5 without border and w = 2 keeps three diagonals, 5 +
    // 4 + 4 = 13. Size 4 with b = 2 and w = 2 covers all 16 entries and is not compact.
    const Case cases[] = {
        {10, 2, 2, true, 58}, {4, 2, 2, false, 16}, {5, 0, 2, true, 13},
        {6, 1, 3, true, 30},  {1, 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        BorderedBandMatrix m(c.n, c.b, c.w);
        EXPECT_EQ(m.IsCompact(), c.compact) << c.n << c.b << c.w;
        EXPECT_EQ(m.ElementCount(), c.count) << c.n << c.b << c.w;
        // Every stored entry has its own place.
        double v = 1;
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j)
                if (m.IsStored(i, j))
                    m.At(i, j) = v++;
        // Reading back in the same order exposes shared storage, since a later write would have
        // replaced an earlier value.
        v = 1;
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j) {
                if (m.IsStored(i, j)) {
                    EXPECT_EQ(m.At(i, j), v++);
                }
            }
        EXPECT_EQ(v - 1, c.count);
    }
    // In turn: w above n, negative b, zero n, b above n, and zero w.
    const int invalid[][3] = {{3, 0, 4}, {3, -1, 4}, {0, 0, 1}, {4, 5, 1}, {4, 0, 0}};
    for (const auto& d : invalid) {
        try {
            BorderedBandMatrix m(d[0], d[1], d[2]);
            ADD_FAILURE() << d[0] << "," << d[1] << "," << d[2];
        } catch (AlgoException e) {
            EXPECT_EQ(e, 4);
        }
    }
    BorderedBandMatrix a(6, 1, 2), b(6, 1, 2), other(6, 0, 2);
    a.At(3, 4) = 7;
    b.CopyValuesFrom(a);
    EXPECT_EQ(b.At(3, 4), 7);
    try {
        // Only the border differs, and that alone must make the copy throw.
        other.CopyValuesFrom(a);
        ADD_FAILURE();
    } catch (AlgoException e) {
        EXPECT_EQ(e, 6);
    }
    b.Clear();
    EXPECT_EQ(b.At(3, 4), 0);
}

TEST(NumBandMatrix, CompactSolveAgreesWithDenseSolver)
{
    struct Shape {
        int n, b, w;
    };
    for (const Shape& s : {Shape{12, 1, 2}, Shape{15, 2, 3}, Shape{9, 0, 2}, Shape{20, 3, 4}}) {
        BorderedBandMatrix m(s.n, s.b, s.w);
        ASSERT_TRUE(m.IsCompact());
        std::vector<std::vector<double>> full(s.n, std::vector<double>(s.n, 0.0));
        std::vector<double> rhs(s.n);
        for (int i = 0; i < s.n; ++i) {
            rhs[i] = std::sin(i + 1.0);
            for (int j = 0; j < s.n; ++j)
                if (m.IsStored(i, j)) {
                    // Diagonal entries are 8 to 10 and the others stay within 0.9 in magnitude.
                    const double v = i == j ? 8.0 + i % 3 : std::cos(3.0 * i + j) * 0.9;
                    m.At(i, j) = v;
                    full[i][j] = v;
                }
        }
        std::vector<double> x1 = rhs, x2 = rhs;
        std::vector<double*> rows;
        // The dense solver gets writable rows, so it works on a copy and full stays intact for the
        // residual.
        auto copy = full;
        for (auto& r : copy)
            rows.push_back(r.data());
        ASSERT_EQ(m.Solve(x1.data()), 0);
        ASSERT_EQ(SolveDenseSystem(rows.data(), static_cast<short>(s.n), x2.data()), 0);
        for (int i = 0; i < s.n; ++i) {
            EXPECT_NEAR(x1[i], x2[i], 1e-12);
            // The residual tests the solution against the equations themselves, so an error common
            // to both solvers would still show.
            double residual = -rhs[i];
            for (int j = 0; j < s.n; ++j)
                residual += full[i][j] * x1[j];
            EXPECT_NEAR(residual, 0.0, 1e-12);
        }
    }
}

TEST(NumBandMatrix, DiagonalSingularAnd2x2)
{
    for (auto [n, b, w] : {std::tuple{8, 1, 2}, std::tuple{3, 1, 2}}) {
        BorderedBandMatrix m(n, b, w);
        std::vector<double> x(n);
        for (int i = 0; i < n; ++i) {
            m.At(i, i) = i + 2.0;
            // Each right-hand side is 3 times its diagonal entry, so every unknown is 3.
            x[i] = 3.0 * (i + 2.0);
        }
        ASSERT_EQ(m.Solve(x.data()), 0);
        for (double v : x)
            EXPECT_DOUBLE_EQ(v, 3.0);
        BorderedBandMatrix z(n, b, w);
        for (int i = 0; i < n; ++i)
            z.At(i, i) = i == n / 2 ? 0.0 : 1.0;
        EXPECT_EQ(z.Solve(x.data()), -1);
    }
    System2x2 s{1, 0.5, 0.5, 1, 1.5, 1.5, 0, 0};
    ASSERT_EQ(Solve2x2(s), 0);
    EXPECT_DOUBLE_EQ(s.x1, 1);
    EXPECT_DOUBLE_EQ(s.x2, 1);
    // Equal rows give determinant 1 * 1 - 1 * 1 = 0.
    System2x2 singular{1, 1, 1, 1, 1, 2, 0, 0};
    EXPECT_EQ(Solve2x2(singular), -1);
}
