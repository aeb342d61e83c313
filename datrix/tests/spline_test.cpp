/*
 * Checks the band matrix solver and the functions that compute spline slopes for curves through
 * points. Results are held against independent routes: solutions worked out by hand, a dense solve
 * for second derivatives, and the same slope equations put through the general band matrix. Where
 * two routes must agree exactly their bytes are compared, elsewhere a small tolerance is allowed.
 * Output arrays often start at -7 or -1, so that a slot left unwritten shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "datrix/SplineSolver.h"

namespace {

// Natural cubic spline by second derivatives (M0 = Mm = 0), solved densely: the slope
// at knot i is d[i+1] - h[i+1](2 M[i] + M[i+1]) / 6, and at the last knot
// d[m] + h[m](M[m-1] + 2 M[m]) / 6.
std::vector<double> ReferenceSlopes(const std::vector<double>& t, const std::vector<double>& v)
{
    // Needs at least two knots and strictly increasing t, as the differences are divided by. Index
    // i stands for the stretch from knot i-1 to knot i, so h[0] and d[0] stay 0 and unused.
    const size_t n = t.size(), m = n - 1;
    std::vector<double> h(n), d(n);
    for (size_t i = 1; i < n; ++i) {
        h[i] = t[i] - t[i - 1];
        d[i] = (v[i] - v[i - 1]) / h[i];
    }
    // One extra column holds the right-hand side. The first and last rows say M = 0 and nothing
    // more.
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    a[0][0] = a[m][m] = 1.0;
    // The first derivatives of neighbouring cubics must meet at each inner knot. For t = 0 1 2 and
    // v = 0 1 0 the chord slopes d are 1 and -1, the row reads M0 + 4 M1 + M2 = -12, and M1 = -3.
    for (size_t i = 1; i < m; ++i) {
        a[i][i - 1] = h[i];
        a[i][i] = 2 * (h[i] + h[i + 1]);
        a[i][i + 1] = h[i + 1];
        a[i][n] = 6 * (d[i + 1] - d[i]);
    }
    // No rows are swapped: an inner diagonal 2(h[i] + h[i+1]) is twice the sum of its neighbours,
    // so no pivot becomes zero.
    for (size_t k = 0; k < n; ++k)
        for (size_t i = k + 1; i < n; ++i) {
            const double f = a[i][k] / a[k][k];
            for (size_t j = k; j <= n; ++j)
                a[i][j] -= f * a[k][j];
        }
    std::vector<double> M(n);
    for (size_t i = n; i-- > 0;) {
        double s = a[i][n];
        for (size_t j = i + 1; j < n; ++j)
            s -= a[i][j] * M[j];
        M[i] = s / a[i][i];
    }
    std::vector<double> s(n);
    // With M = 0, -3, 0 from the example above: s[0] = 1 + 3/6 = 1.5, s[1] = -1 + 6/6 = 0, and the
    // last knot gives -1 - 3/6 = -1.5.
    for (size_t i = 0; i < m; ++i)
        s[i] = d[i + 1] - h[i + 1] * (2 * M[i] + M[i + 1]) / 6;
    s[m] = d[m] + h[m] * (M[m - 1] + 2 * M[m]) / 6;
    return s;
}

struct Slopes {
    std::vector<double> sx, sy, t;
};

Slopes Calc(const std::vector<double>& x, const std::vector<double>& y)
{
    Slopes r{std::vector<double>(x.size(), -7), std::vector<double>(x.size(), -7),
             std::vector<double>(x.size(), -7)};
    CalcCurveSlopes(x.data(), y.data(), static_cast<short>(x.size()), r.sx.data(), r.sy.data(), r.t.data(),
                    0);
    return r;
}

}  // namespace

TEST(BandMatrix, DimensionsAndStorage)
{
    struct Case {
        int n, border, h;
        bool banded;
        int storage;
    };
    // The band is used only while the half band is smaller than the part without border: 5 - 2 = 3
    // is more than 2, but 4 - 1 = 3 is not more than 3, which gives 4·4 = 16 dense.
    const Case cases[] = {
        {5, 0, 2, true, 13},  // tridiagonal: 5·3 - 2
        {2, 0, 2, false, 4},  // band wider than the matrix: dense
        {3, 0, 2, true, 7},
        {5, 2, 2, true, 23},          // 2 border rows of 5, 3 rows × 2 border columns, 7 band
        {6, 1, 3, true, 6 + 5 + 19},  // band 5×5 with half band 3: 25 - 2·(1+2)
        {4, 1, 3, false, 16},
        {1, 1, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "," << c.border << "," << c.h);
        CBandMatrix a(c.n, c.border, c.h);
        EXPECT_EQ(a.IsBanded(), c.banded);
        EXPECT_EQ(a.StorageSize(), c.storage);
        for (int r = 0; r < c.n; ++r)
            for (int col = 0; col < c.n; ++col)
                EXPECT_EQ(a.At(r, col), 0.0);
    }
    // The accepted ranges are n >= 1, 0 <= border <= n and 1 <= half band <= n; each row breaks at
    // least one. A border as large as n is accepted, as {1, 1, 1} above shows.
    const int invalid[][3] = {{1, 0, 2}, {0, 0, 1}, {-3, 0, 1}, {4, -1, 2}, {4, 0, 0}, {4, 5, 1}, {4, 0, 5}};
    for (const auto& d : invalid) {
        try {
            CBandMatrix a(d[0], d[1], d[2]);
            ADD_FAILURE() << "accepted " << d[0] << "," << d[1] << "," << d[2];
        } catch (AlgoException e) {
            EXPECT_EQ(e, 4);
        }
    }
    // Absurd sizes fail with 2 instead of overflowing.
    try {
        // 10,000,000,000 elements, more than a 32-bit count can hold, though each argument by
        // itself is in range.
        CBandMatrix a(100000, 0, 100000);
        ADD_FAILURE() << "accepted a dense 100000 x 100000 matrix";
    } catch (AlgoException e) {
        EXPECT_EQ(e, 2);
    }
}

TEST(BandMatrix, ElementsOutsideTheBand)
{
    CBandMatrix a(6, 0, 2);
    // Half band 2 stores the diagonal and one neighbour on either side, and column 5 is far from
    // row 0. Such an element, like one outside the matrix, reads as 0.
    a.At(0, 5) = 3.0;  // not stored: dropped
    EXPECT_EQ(a.At(0, 5), 0.0);
    EXPECT_EQ(a.At(-1, 0), 0.0);
    EXPECT_EQ(a.At(6, 6), 0.0);
    a.At(2, 3) = 1.5;
    a.At(3, 2) = 2.5;
    EXPECT_EQ(a.At(2, 3), 1.5);
    EXPECT_EQ(a.At(3, 2), 2.5);
    a.Zero();
    EXPECT_EQ(a.At(2, 3), 0.0);
}

TEST(BandMatrix, TridiagonalSolve)
{
    CBandMatrix a(5, 0, 2);
    for (int i = 0; i < 5; ++i) {
        a.At(i, i) = 4;
        if (i > 0)
            a.At(i, i - 1) = 1;
        if (i < 4)
            a.At(i, i + 1) = 1;
    }
    // Chosen so that the solution is all ones: 4 + 1 = 5 in the end rows, 1 + 4 + 1 = 6 between.
    // Solve overwrites the right-hand side with the solution.
    double rhs[5] = {5, 6, 6, 6, 5};
    ASSERT_EQ(a.Solve(rhs), 0);
    for (double v : rhs)
        EXPECT_NEAR(v, 1.0, 1e-14);
}

TEST(BandMatrix, BandedAgreesWithDense)
{
    // Bordered band matrices of several shapes, solved banded and as a dense matrix
    // (half band n stores densely) for a known solution.
    struct Shape {
        int n, border, h;
    };
    const Shape shapes[] = {{9, 0, 2}, {9, 2, 3}, {12, 1, 4}, {7, 3, 2}, {3, 0, 2}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.n << "," << s.border << "," << s.h);
        CBandMatrix banded(s.n, s.border, s.h);
        CBandMatrix dense(s.n, 0, s.n);
        ASSERT_TRUE(banded.IsBanded());
        ASSERT_FALSE(dense.IsBanded());
        std::vector<double> x(s.n), rhs(s.n, 0.0);
        for (int i = 0; i < s.n; ++i)
            x[i] = 1.0 + 0.5 * i - 0.1 * i * i;
        for (int r = 0; r < s.n; ++r)
            for (int c = 0; c < s.n; ++c) {
                // The same places that the banded matrix stores: border rows, border columns and
                // the band. Others are skipped in both matrices, so that both hold the same
                // system.
                const bool stored = r < s.border || c < s.border || std::abs(r - c) <= s.h - 1;
                if (!stored)
                    continue;
                // Off the diagonal the values stay below 0.6 in size, at most 11 in a row, so
                // under 6.6 against a diagonal of 10 or more: elimination works without row swaps.
                // They are not symmetric, so rows and columns mixed up would show.
                const double v = r == c ? 10.0 + r : 1.0 / (1 + r + 2 * c) - 0.3 * ((r + c) % 3);
                banded.At(r, c) = v;
                dense.At(r, c) = v;
                rhs[r] += v * x[c];
            }
        std::vector<double> b1 = rhs, b2 = rhs;
        ASSERT_EQ(banded.Solve(b1.data()), 0);
        ASSERT_EQ(dense.Solve(b2.data()), 0);
        for (int i = 0; i < s.n; ++i) {
            EXPECT_NEAR(b1[i], x[i], 1e-12);
            EXPECT_NEAR(b2[i], x[i], 1e-12);
        }
    }
}

TEST(BandMatrix, ZeroPivotFails)
{
    // This matrix can be inverted (its determinant is -1), yet the first pivot is 0 and the solver
    // reports -1 instead of swapping rows.
    CBandMatrix dense(2, 0, 2);
    dense.At(0, 1) = 1;
    dense.At(1, 0) = 1;
    dense.At(1, 1) = 1;
    double rhs[2] = {1, 2};
    EXPECT_EQ(dense.Solve(rhs), -1);

    CBandMatrix banded(4, 0, 2);
    for (int i = 0; i < 4; ++i)
        banded.At(i, i) = 1;
    banded.At(2, 2) = 0;
    double rhs4[4] = {1, 1, 1, 1};
    EXPECT_EQ(banded.Solve(rhs4), -1);
}

TEST(SplineSlopes, SolvedByHand)
{
    // Unit chords, values 0 1 0: s0 + s1/2 = 1.5, s0 + 4 s1 + s2 = 0, 2 s1 + 4 s2 = -6.
    const double chord[3] = {0, 1, 1}, cum[3] = {0, 1, 2}, v[3] = {0, 1, 0};
    // Entry 0 of the chords belongs to no stretch. The solution 1.5, 0, -1.5 fits the three
    // equations: 1.5 + 0 = 1.5, 1.5 + 0 - 1.5 = 0, 0 - 6 = -6.
    double s[3];
    SolveSplineSlopes(chord, cum, v, s, 3, 0);
    EXPECT_NEAR(s[0], 1.5, 1e-14);
    EXPECT_NEAR(s[1], 0.0, 1e-14);
    EXPECT_NEAR(s[2], -1.5, 1e-14);
    // Two points: the chord slope at both ends.
    const double c2[2] = {0, 4}, k2[2] = {0, 4}, v2[2] = {1, 3};
    double s2[2];
    SolveSplineSlopes(c2, k2, v2, s2, 2, 0);
    EXPECT_NEAR(s2[0], 0.5, 1e-15);
    EXPECT_NEAR(s2[1], 0.5, 1e-15);
}

// The slopes as the general band matrix solves the same system.
std::vector<double> BandMatrixSlopes(const std::vector<double>& h, const std::vector<double>& v)
{
    // The rows worked by hand above, for chords of any length. The first and last set the second
    // derivative at the ends to zero; an inner row makes the second derivatives of both
    // neighbouring cubics agree at knot i, multiplied by h[i] h[i+1].
    const int n = static_cast<int>(v.size()), m = n - 1;
    CBandMatrix a(n, 0, 2);
    std::vector<double> s(v.size());
    a.At(0, 0) = 1.0;
    a.At(0, 1) = 0.5;
    s[0] = 1.5 * (v[1] - v[0]) / h[1];
    for (int i = 1; i < m; ++i) {
        a.At(i, i - 1) = h[i + 1];
        a.At(i, i) = 2.0 * (h[i] + h[i + 1]);
        a.At(i, i + 1) = h[i];
        // The order of these operations matters, as the result is compared to the bit: an
        // algebraically equal form may round differently.
        s[i] = 3.0 * ((v[i] - v[i - 1]) * h[i + 1] * h[i + 1] + (v[i + 1] - v[i]) * h[i] * h[i]) /
               (h[i] * h[i + 1]);
    }
    a.At(m, m - 1) = 2.0;
    a.At(m, m) = 4.0;
    s[m] = 6.0 * (v[m] - v[m - 1]) / h[m];
    a.Solve(s.data());
    return s;
}

TEST(SplineSlopes, SameBitsAsTheBandMatrix)
{
    // Stored handles are compared bit for bit: the slopes must not move by a rounding.
    std::mt19937 gen(14);
    // Chords start at 1e-4 and not at 0, as the equations divide by them. The fixed seed repeats
    // the same numbers on each run.
    std::uniform_real_distribution<double> chordOf(1e-4, 50.0), valueOf(-500.0, 500.0);
    for (int n = 2; n <= 40; ++n) {
        for (int round = 0; round < 20; ++round) {
            std::vector<double> h(static_cast<size_t>(n)), cum(static_cast<size_t>(n)),
                v(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                h[i] = i ? chordOf(gen) : 0.0;
                cum[i] = i ? cum[i - 1] + h[i] : 0.0;
                v[i] = valueOf(gen);
            }
            std::vector<double> s(static_cast<size_t>(n), -7.0);
            SolveSplineSlopes(h.data(), cum.data(), v.data(), s.data(), static_cast<short>(n), 0);
            const std::vector<double> expected = BandMatrixSlopes(h, v);
            ASSERT_EQ(std::memcmp(s.data(), expected.data(), s.size() * sizeof(double)), 0)
                << n << " points, round " << round;
        }
    }
}

TEST(SplineSlopes, AgreeWithReferenceSpline)
{
    // Irregular points along a parabola, and around a circle.
    std::vector<double> px = {-3, -2.2, -1, -0.4, 0.3, 1.1, 2.5, 3};
    std::vector<double> py;
    for (double x : px)
        py.push_back(x * x);
    std::vector<double> cx, cy;
    for (int i = 0; i <= 18; ++i) {
        const double a = i * std::numbers::pi / 12;  // three quarters of a circle
        cx.push_back(10 * std::cos(a));
        cy.push_back(10 * std::sin(a));
    }
    for (const auto& [xs, ys] : {std::pair{px, py}, std::pair{cx, cy}}) {
        const Slopes r = Calc(xs, ys);
        std::vector<double> t(xs.size(), 0.0);
        for (size_t i = 1; i < xs.size(); ++i)
            t[i] = t[i - 1] + std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
        const auto rx = ReferenceSlopes(t, xs), ry = ReferenceSlopes(t, ys);
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(r.sx[i], rx[i], 1e-12) << i;
            EXPECT_NEAR(r.sy[i], ry[i], 1e-12) << i;
            EXPECT_NEAR(r.t[i], t[i], 1e-12) << i;
        }
    }
    // Away from the free ends the circle's slopes are its unit tangents, lengthened by
    // arc / chord (1.0029 for 15-degree steps).
    const Slopes r = Calc(cx, cy);
    // i runs from 5 to 13 of the 19 points. On even knots the influence of the end condition
    // shrinks to about 0.27 of itself per knot, so after five knots about 0.0014 of it is left,
    // and 4e-3 has to cover little more than the 0.0029 from arc / chord.
    for (size_t i = 5; i + 5 < cx.size(); ++i) {
        const double a = i * std::numbers::pi / 12;
        EXPECT_NEAR(r.sx[i], -std::sin(a), 4e-3) << i;
        EXPECT_NEAR(r.sy[i], std::cos(a), 4e-3) << i;
    }
}

TEST(SplineSlopes, ChordsReportedOnlyWhenEveryPointIsKept)
{
    const std::vector<double> x = {0, 3, 3.00001, 7, 9}, y = {0, 4, 4.00001, 1, 2};
    std::vector<double> sx(5), sy(5), t(5), chords(5, -1);
    // Points 1 and 2 are about 0.000014 apart and count as one, so the call returns false and
    // leaves the chords as they were.
    EXPECT_FALSE(CalcCurveSlopes(x.data(), y.data(), 5, sx.data(), sy.data(), t.data(), 0, chords.data()));
    EXPECT_EQ(chords[1], -1.0);
    // Without the point that collapsed, every chord is the exact distance.
    const std::vector<double> kx = {0, 3, 7, 9}, ky = {0, 4, 1, 2};
    EXPECT_TRUE(CalcCurveSlopes(kx.data(), ky.data(), 4, sx.data(), sy.data(), t.data(), 0, chords.data()));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(chords[i], std::hypot(kx[i] - kx[i - 1], ky[i] - ky[i - 1])) << i;
    EXPECT_FALSE(CalcCurveSlopes(kx.data(), ky.data(), 1, sx.data(), sy.data(), t.data(), 0, chords.data()));
}

TEST(SplineSlopes, PointSets)
{
    struct Case {
        const char* name;
        std::vector<double> x, y;
        std::vector<double> sx, sy, t;
    };
    const double r = 1 / std::sqrt(2.0);
    // Slopes are per unit of length: (1, 1) to (4, 5) is 5 long, so 3/5 and 4/5. In the repeats,
    // (3.00005, 0.00009) is 0.000103 away from (3, 0), but each coordinate is within 0.0001, and
    // it counts as the same point with parameter 3.
    const Case cases[] = {
        {"two points", {1, 4}, {1, 5}, {0.6, 0.6}, {0.8, 0.8}, {0, 5}},
        {"three on a line",
         {0, 1, 2},
         {0, 1, 2},
         {r, r, r},
         {r, r, r},
         {0, std::sqrt(2.0), 2 * std::sqrt(2.0)}},
        {"repeats take the first of the run",
         {0, 3, 3.00005, 3, 6},
         {0, 0, 0.00009, 0, 0},
         {1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0},
         {0, 3, 3, 3, 6}},
        {"all equal", {2, 2, 2}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"single point", {2}, {1}, {0}, {0}, {0}},
        // Each step is within 0.0001 except the jump back to the start, which would
        // otherwise become a distinct point at zero distance.
        {"drift and jump back",
         {0, 0.00006, 0.00012, 0, 5},
         {0, 0, 0, 0, 0},
         {1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Slopes s = Calc(c.x, c.y);
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(s.sx[i], c.sx[i], 1e-12) << i;
            EXPECT_NEAR(s.sy[i], c.sy[i], 1e-12) << i;
            EXPECT_NEAR(s.t[i], c.t[i], 1e-12) << i;
        }
    }
    // The last parameter is the polyline length of the distinct points.
    const Slopes s = Calc({0, 3, 3, 3, 7}, {0, 4, 4, 4, 7});
    // Two stretches of length 5, by (3, 4) and by (4, 3), sum to 10; the repeats add nothing.
    EXPECT_DOUBLE_EQ(s.t.back(), 10.0);
    // No points: nothing is written.
    double out = -7;
    CalcCurveSlopes(nullptr, nullptr, 0, &out, &out, &out, 0);
    EXPECT_EQ(out, -7);
}

TEST(SplineSlopes, BothCoordinatesAtOnceAndTwoStretchesInTurnKeepTheBitsOfSingleSolves)
{
    std::mt19937 gen(41);
    std::uniform_real_distribution<double> chordOf(1e-4, 50.0), valueOf(-500.0, 500.0);
    for (int n = 1; n <= 40; ++n) {
        for (int round = 0; round < 10; ++round) {
            std::vector<double> h(static_cast<size_t>(n)), x(h.size()), y(h.size());
            for (int i = 0; i < n; ++i) {
                // Chords too short for a pivot in some rounds: the solve stops alike.
                h[i] = i ? (round == 9 && i == n / 2 ? 1e-14 : chordOf(gen)) : 0.0;
                x[i] = valueOf(gen);
                y[i] = valueOf(gen);
            }
            // Where a short chord stops a solve, the -7 left in unwritten slots is compared too,
            // so both must stop at the same place.
            std::vector<double> sx(h.size(), -7.0), sy(h.size(), -7.0), ex(h.size(), -7.0),
                ey(h.size(), -7.0);
            SolveSplineSlopesXY(h.data(), x.data(), y.data(), sx.data(), sy.data(), static_cast<short>(n));
            SolveSplineSlopes(h.data(), nullptr, x.data(), ex.data(), static_cast<short>(n), 0);
            SolveSplineSlopes(h.data(), nullptr, y.data(), ey.data(), static_cast<short>(n), 0);
            ASSERT_EQ(std::memcmp(sx.data(), ex.data(), sx.size() * sizeof(double)), 0) << n << " " << round;
            ASSERT_EQ(std::memcmp(sy.data(), ey.data(), sy.size() * sizeof(double)), 0) << n << " " << round;
            // Two stretches solved in turn (of another length, the second without a
            // tiny chord) keep the bits of their own solves.
            const int n2 = 1 + (7 * n + round) % 40;
            std::vector<double> h2(static_cast<size_t>(n2)), x2(h2.size()), y2(h2.size());
            for (int i = 0; i < n2; ++i) {
                h2[i] = i ? chordOf(gen) : 0.0;
                x2[i] = valueOf(gen);
                y2[i] = valueOf(gen);
            }
            std::vector<double> px(h.size(), -7.0), py(h.size(), -7.0), qx(h2.size(), -7.0),
                qy(h2.size(), -7.0);
            std::vector<double> fx(h2.size(), -7.0), fy(h2.size(), -7.0);
            SolveSplineSlopesXY(h2.data(), x2.data(), y2.data(), fx.data(), fy.data(),
                                static_cast<short>(n2));
            // Either stretch may come first, so short beside long is tried both ways round.
            for (const bool swap : {false, true}) {
                const SplineSolve first{h.data(),  x.data(),  y.data(),
                                        px.data(), py.data(), static_cast<short>(n)};
                const SplineSolve second{h2.data(), x2.data(), y2.data(),
                                         qx.data(), qy.data(), static_cast<short>(n2)};
                SolveSplineSlopesXYPair(swap ? second : first, swap ? first : second);
                ASSERT_EQ(std::memcmp(px.data(), sx.data(), sx.size() * sizeof(double)), 0)
                    << n << " " << round;
                ASSERT_EQ(std::memcmp(py.data(), sy.data(), sy.size() * sizeof(double)), 0)
                    << n << " " << round;
                ASSERT_EQ(std::memcmp(qx.data(), fx.data(), fx.size() * sizeof(double)), 0)
                    << n2 << " " << round;
                ASSERT_EQ(std::memcmp(qy.data(), fy.data(), fy.size() * sizeof(double)), 0)
                    << n2 << " " << round;
            }
        }
    }
}

TEST(SplineSlopes, DistinctPointsGiveTheChordSolveBitForBit)
{
    // Every point kept: the slopes, parameters and chords are those of the chord
    // lengths and the single solves, to the bit, with and without chords asked for.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> step(-3.0, 3.0);
    for (int n = 2; n <= 30; ++n) {
        std::vector<double> x(static_cast<size_t>(n)), y(x.size());
        for (int i = 0; i < n; ++i) {
            // x grows by at least 0.01 a step, well over the 0.0001 within which points merge, so
            // none is dropped whatever y does.
            x[i] = i ? x[i - 1] + 0.01 + std::fabs(step(gen)) : step(gen);
            y[i] = i ? y[i - 1] + step(gen) : step(gen);
        }
        std::vector<double> h(x.size(), 0.0), t(x.size(), 0.0), ex(x.size()), ey(x.size());
        for (int i = 1; i < n; ++i) {
            // std::hypot and a running sum from the first point on, since the parameters and
            // chords below are compared exactly.
            h[i] = std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
            t[i] = t[i - 1] + h[i];
        }
        SolveSplineSlopes(h.data(), t.data(), x.data(), ex.data(), static_cast<short>(n), 0);
        SolveSplineSlopes(h.data(), t.data(), y.data(), ey.data(), static_cast<short>(n), 0);
        for (bool askChords : {false, true}) {
            std::vector<double> sx(x.size()), sy(x.size()), p(x.size()), chords(x.size(), -1.0);
            // Without an array for the chords the call returns false even though every point is
            // kept.
            EXPECT_EQ(CalcCurveSlopes(x.data(), y.data(), static_cast<short>(n), sx.data(), sy.data(),
                                      p.data(), 0, askChords ? chords.data() : nullptr),
                      askChords);
            ASSERT_EQ(std::memcmp(sx.data(), ex.data(), sx.size() * sizeof(double)), 0) << n;
            ASSERT_EQ(std::memcmp(sy.data(), ey.data(), sy.size() * sizeof(double)), 0) << n;
            ASSERT_EQ(std::memcmp(p.data(), t.data(), p.size() * sizeof(double)), 0) << n;
            // No chord ends at the first point, so its slot stays untouched.
            EXPECT_EQ(chords[0], -1.0);
            for (int i = 1; i < n; ++i)
                EXPECT_EQ(chords[i], askChords ? h[i] : -1.0) << n << " " << i;
        }
    }
}
