/*
 * Checks CBaseBandMatrix for its storage counts and constructor limits, for solutions that agree
 * with an independent elimination, and for giving up on pivots that are too small. Solve
 * overwrites the right-hand side with the solution and answers 0, or answers -1 when it gives up.
 * The random systems start from a known x and derive the right-hand side from it, so the largest
 * one can be compared with x itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "basix/curves/BandMatrix.h"

namespace {

// Gaussian elimination with partial pivoting on a dense copy: the reference answer.
std::vector<double> DenseSolve(std::vector<std::vector<double>> a, std::vector<double> b)
{
    const int n = static_cast<int>(b.size());
    for (int c = 0; c < n; ++c) {
        int p = c;
        // The largest remaining entry of the column becomes the pivot. For rows 0 1 and 1 0 with
        // right-hand side 1, 2 the rows are swapped and the answer is 2, 1, a system Solve is
        // expected to refuse further down.
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c]))
                p = r;
        std::swap(a[c], a[p]);
        std::swap(b[c], b[p]);
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            if (f == 0.0)
                continue;
            for (int j = c; j < n; ++j)
                a[r][j] -= f * a[c][j];
            b[r] -= f * b[c];
        }
    }
    // Back substitution runs from the last row up, so each b[j] used here already holds a solved
    // value.
    for (int i = n - 1; i >= 0; --i) {
        for (int j = i + 1; j < n; ++j)
            b[i] -= a[i][j] * b[j];
        b[i] /= a[i][i];
    }
    return b;
}

TEST(BandMatrix, ShapesAndStorage)
{
    struct Case {
        int n, m, k, banded, count;
    };
    // The expected count is the border plus the band without its cut-off corners. For 5, 1, 2 that
    // is 5 + 4 for the border and 4 * 3 - 2 for the band, 19 in all. For 3, 1, 2 it reaches 9, the
    // full square, and the matrix reports itself as not banded.
    for (const Case& c :
         std::vector<Case>{{5, 1, 2, 1, 19}, {3, 1, 2, 0, 9}, {10, 0, 2, 1, 28}, {4, 4, 1, 0, 16}}) {
        CBaseBandMatrix a(c.n, c.m, c.k);
        EXPECT_EQ(a.IsBanded(), c.banded) << c.n << " " << c.m << " " << c.k;
        EXPECT_EQ(a.Count(), c.count);
        EXPECT_EQ(a.Clear(), c.count);
    }
    struct Bad {
        int n, m, k;
    };
    // In order: no rows, no band, a negative border, a border wider than the matrix, a band wider
    // than the matrix. A border equal to n is still accepted, as 4, 4, 1 above shows.
    for (const Bad& b : std::vector<Bad>{{0, 0, 1}, {3, 0, 0}, {3, -1, 1}, {3, 4, 1}, {3, 0, 4}}) {
        try {
            CBaseBandMatrix a(b.n, b.m, b.k);
            ADD_FAILURE() << "accepted " << b.n << " " << b.m << " " << b.k;
        } catch (AlgoException e) {
            EXPECT_EQ(e, 4);
        }
    }
}

TEST(BandMatrix, SolvesAgainstDense)
{
    // 4 on the diagonal, 1 beside it: right-hand side 5, 6, ..., 6, 5 solves to ones.
    {
        CBaseBandMatrix a(8, 0, 2);
        std::vector<double> b(8, 6.0);
        b.front() = b.back() = 5.0;
        for (int i = 0; i < 8; ++i) {
            a.Element(i, i) = 4;
            if (i > 0)
                a.Element(i, i - 1) = 1;
            if (i + 1 < 8)
                a.Element(i, i + 1) = 1;
        }
        ASSERT_EQ(a.Solve(b.data()), 0);
        for (double v : b)
            EXPECT_NEAR(v, 1.0, 1e-14);
    }
    struct Case {
        int n, m, k;
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (const Case& c :
         std::vector<Case>{{3, 1, 2}, {6, 1, 2}, {40, 2, 3}, {500, 1, 2}, {10000, 1, 2}, {2000, 3, 4}}) {
        CBaseBandMatrix a(c.n, c.m, c.k);
        // Diagonally dominant: the elimination without pivoting is stable.
        const bool dense = c.n <= 2000;
        std::vector<std::vector<double>> full;
        if (dense)
            full.assign(static_cast<size_t>(c.n), std::vector<double>(static_cast<size_t>(c.n), 0.0));
        std::vector<double> x(static_cast<size_t>(c.n));
        for (double& v : x)
            v = u(rng);
        std::vector<double> rhs(static_cast<size_t>(c.n), 0.0);
        // Writes one entry to both matrices and adds its share to rhs, so each position may be put
        // only once. Positions never put count as zero in full and rhs, and the comparison relies
        // on a new band matrix holding zero there too.
        auto put = [&](int i, int j, double v) {
            a.Element(i, j) = v;
            if (dense)
                full[i][j] = v;
            rhs[i] += v * x[j];
        };
        for (int i = 0; i < c.n; ++i) {
            for (int j = 0; j < c.n; ++j) {
                const bool border = i < c.m || j < c.m;
                const bool band = std::abs(i - j) < c.k;
                // Keeps the diagonal dominant: for 40, 2, 3 an inner row has 21 there against at
                // most 6 other entries below 1 in size. Border rows are longer and get n on top.
                if (i == j)
                    put(i, j, 4.0 * (c.k + c.m) + 1.0 + (i < c.m ? c.n : 0));
                else if (band || (border && (i < c.m ? j % 97 == 0 || j < 8 : i % 89 == 0 || i < 8)))
                    put(i, j, u(rng));
            }
        }
        std::vector<double> b = rhs;
        ASSERT_EQ(a.Solve(b.data()), 0) << c.n;
        const std::vector<double> ref = dense ? DenseSolve(full, rhs) : x;
        double worst = 0.0, scale = 0.0;
        for (int i = 0; i < c.n; ++i) {
            worst = std::max(worst, std::fabs(b[i] - ref[i]));
            scale = std::max(scale, std::fabs(ref[i]));
        }
        EXPECT_LE(worst, 1e-9 * scale) << c.n << " " << c.m << " " << c.k;
    }
}

TEST(BandMatrix, TinyPivotsEndTheSolve)
{
    {
        CBaseBandMatrix a(4, 0, 2);
        for (int i = 0; i < 4; ++i)
            a.Element(i, i) = 1;
        // The other entries off the diagonal are zero, so steps before this last pivot have
        // nothing to subtract from b.
        a.Element(3, 3) = 1e-13;
        std::vector<double> b = {1, 2, 3, 4};
        EXPECT_EQ(a.Solve(b.data()), -1);
        EXPECT_EQ(b, (std::vector<double>{1, 2, 3, 4}));  // nothing eliminated yet
    }
    {
        // Regular, but needs a row exchange.
        CBaseBandMatrix a(2, 0, 2);
        a.Element(0, 1) = 1;
        a.Element(1, 0) = 1;
        std::vector<double> b = {1, 2};
        EXPECT_EQ(a.Solve(b.data()), -1);
    }
}

}  // namespace
