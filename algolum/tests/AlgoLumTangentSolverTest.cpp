/*
 * Runs the fast curve tangent solvers against the general solve on the same input and requires the
 * same exception code, return value and output bits. MakeRun() turns a shape, a length and a
 * random generator into points, which the tests hand to the solvers through Solve() or directly
 * and compare through SameBits(). The last test leaves curves aside and fills both matrix types
 * entry by entry. Output arrays start from the same fill on both sides, so an entry that just one
 * side writes shows up as a difference. Counters checked after the loops prove that the input
 * reached the outcomes each test is about.
 */
#include "geomcore/kernel/tests/AlgoTestUtil.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "algolum/AlgoLum.h"
#include "algolum/HermiteSpline.h"
#include "geomcore/shared/BandMatrix.h"

// The flat tridiagonal elimination must give the general band matrix's bits, not just
// values close to them: saved curves are compared byte for byte.

namespace {

using algotest::CodeOf;

// memcmp tells 0.0 from -0.0 and accepts two NaNs with equal bits, where == would decide both
// cases the other way. The sizes are compared first so that memcmp cannot read past the shorter
// vector.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Solve() fills this by position, so the order of the vectors matters. x and y are copies because
// the solver takes plain pointers, and each run must start from untouched points.
struct CurveRun {
    std::vector<double> x, y, tx, ty, param;
    int code = -1;  // the exception code, -1 for none
    int result = -1;
};

// Needs at least one point for front() and back(). With two or more, the end tangents are four
// distinct nonzero values, so a mode that reads or overwrites them does so visibly. The -7.0 in
// param marks entries the solver left alone.
CurveRun Solve(const std::vector<double>& x, const std::vector<double>& y, int mode, bool general)
{
    CurveRun r{x, y, std::vector<double>(x.size(), 0.0), std::vector<double>(x.size(), 0.0),
               std::vector<double>(x.size(), -7.0)};
    r.tx.front() = 0.75, r.ty.front() = -1.25, r.tx.back() = -3.5, r.ty.back() = 2.0;
    // If the call throws, the assignment to result never happens and it stays -1, while the arrays
    // keep whatever was written before the throw.
    r.code = CodeOf([&] {
        r.result = static_cast<int>(hermite::ParamAndTangents(r.x.data(), r.y.data(),
                                                              static_cast<int>(x.size()), r.tx.data(),
                                                              r.ty.data(), r.param.data(), mode, general));
    });
    return r;
}

// Each shape aims at a different numeric range or chord pattern; MakeRun() holds the numbers.
enum class Shape { Wavy, Huge, Tiny, Collapsed, Overflowing, Zigzag };

// n points of one shape; a closed run repeats its first point last.
void MakeRun(Shape shape, int n, bool closed, std::mt19937& rng, std::vector<double>& x,
             std::vector<double>& y)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    x.assign(static_cast<size_t>(n), 0.0);
    y.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        // A closed run divides the full turn by n - 1, so its last point lands on the first: with
        // n = 5 the steps are quarter turns and i = 4 is back at the start. That needs n of at
        // least 2. An open run with n = 4 has the same steps but ends at three quarters.
        const double a = 6.283185307179586 * i / (closed ? n - 1 : n);
        double px = 40 * std::cos(a) + u(rng), py = 25 * std::sin(a) + u(rng);
        switch (shape) {
        case Shape::Wavy: break;
        // Coordinates reach about 4e151, so their squares, near 1.7e303, still fit in a double,
        // but their cubes do not.
        case Shape::Huge: px *= 1e150, py *= 3e149; break;
        case Shape::Tiny:  // steps just above the distance at which points merge
            // y cycles through 0, 0.00012 and 0.00024, so neighbours stay about 0.00012 or more
            // apart whatever the jitter does to x.
            px = 0.00011 * i * (1 + 0.3 * u(rng)), py = 0.00012 * (i % 3) + 1e-9 * u(rng);
            break;
        case Shape::Collapsed:  // every third point repeats (or nearly) its predecessor
            if (i % 3 == 2) {
                // Reads the predecessor as already stored, which works because i is at least 2
                // here. The shift in x is at most 0.00005 and y is copied exactly.
                px = x[static_cast<size_t>(i - 1)] + 0.00005 * u(rng);
                py = y[static_cast<size_t>(i - 1)];
            }
            break;
        // The largest double is about 1.8e308, so a px of 40 becomes infinite while a px of 10
        // stays finite at 1e308. One run can therefore mix finite and infinite points.
        case Shape::Overflowing: px *= 1e307, py *= 1e306; break;
        case Shape::Zigzag:  // chords of very different lengths
            // Odd points lie between 0 and 2e5 in y and even ones between -2e5 and 0, so a chord
            // can be anything from about 1 to about 4e5 long.
            px = i + (i % 2 ? 1e-3 : 0.0), py = (i % 2 ? 1e5 : -1e5) * (1 + u(rng));
            break;
        }
        x[static_cast<size_t>(i)] = px;
        y[static_cast<size_t>(i)] = py;
    }
    // Copied rather than computed, because the jitter and rounding would keep the two ends from
    // matching exactly.
    if (closed) {
        x.back() = x.front();
        y.back() = y.front();
    }
}

TEST(AlgoLumTangentSolver, FlatEliminationGivesTheBandMatrixBitsForEveryRun)
{
    // The fixed seed makes a failure repeatable with the same standard library. The generator runs
    // on through all the loops, so changing a loop changes the points of the cases after it.
    std::mt19937 rng(20261218);
    int solved = 0, failed = 0;
    for (Shape shape :
         {Shape::Wavy, Shape::Huge, Shape::Tiny, Shape::Collapsed, Shape::Overflowing, Shape::Zigzag}) {
        for (int n = 2; n <= 50; ++n) {
            // Relies on the mode constants being consecutive integers from HermiteNaturalEnds to
            // HermiteGivenEnds.
            for (int mode = HermiteNaturalEnds; mode <= HermiteGivenEnds; ++mode) {
                std::vector<double> x, y;
                MakeRun(shape, n, mode == HermiteClosed, rng, x, y);
                const CurveRun fast = Solve(x, y, mode, false), general = Solve(x, y, mode, true);
                SCOPED_TRACE(testing::Message()
                             << "shape " << static_cast<int>(shape) << " n " << n << " mode " << mode);
                ASSERT_EQ(fast.code, general.code);
                ASSERT_EQ(fast.result, general.result);
                // The arrays are compared after a throw or a refusal too, so partly written output
                // has to agree as well.
                ASSERT_TRUE(SameBits(fast.tx, general.tx));
                ASSERT_TRUE(SameBits(fast.ty, general.ty));
                ASSERT_TRUE(SameBits(fast.param, general.param));
                (fast.code == -1 && fast.result == 0 ? solved : failed)++;
            }
        }
    }
    // The table reaches both the solved and the refused outcomes.
    EXPECT_GT(solved, 1000);
    // Without these lower bounds the test could pass with nearly all runs ending the same way.
    EXPECT_GT(failed, 50);
}

// Short open runs with natural ends (what a contour's curve runs mostly are) take a way
// of their own: tangents, parameters and chords keep the general solve's bits, on both
// sides of the length where that way stops.
TEST(AlgoLumTangentSolver, ShortNaturalRunsKeepTheGeneralSolvesBitsAndChords)
{
    std::mt19937 rng(20261219);
    int solved = 0;
    for (Shape shape :
         {Shape::Wavy, Shape::Huge, Shape::Tiny, Shape::Collapsed, Shape::Overflowing, Shape::Zigzag}) {
        for (int n = 2; n <= 70; ++n) {
            std::vector<double> x, y;
            MakeRun(shape, n, false, rng, x, y);
            // Index 0 holds the short way's output and index 1 the general solve's, matching the
            // general == 1 argument below.
            std::vector<double> chords[2];
            CurveRun runs[2];
            for (int general = 0; general < 2; ++general) {
                CurveRun& r = runs[general];
                r = CurveRun{x, y, std::vector<double>(x.size(), 0.0), std::vector<double>(x.size(), 0.0),
                             std::vector<double>(x.size(), -7.0)};
                // The chords get a fill of their own, so an entry left unwritten by one side
                // differs from 5.0 on the other.
                chords[general].assign(x.size(), 5.0);
                r.code = CodeOf([&] {
                    r.result = static_cast<int>(hermite::ParamAndTangents(
                        r.x.data(), r.y.data(), n, r.tx.data(), r.ty.data(), r.param.data(),
                        HermiteNaturalEnds, general == 1, chords[general].data()));
                });
            }
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << " n " << n);
            ASSERT_EQ(runs[0].code, runs[1].code);
            ASSERT_EQ(runs[0].result, runs[1].result);
            ASSERT_TRUE(SameBits(runs[0].tx, runs[1].tx));
            ASSERT_TRUE(SameBits(runs[0].ty, runs[1].ty));
            ASSERT_TRUE(SameBits(runs[0].param, runs[1].param));
            ASSERT_TRUE(SameBits(chords[0], chords[1]));
            // Counts runs that did not throw, whatever they returned. There are 6 * 69 = 414 runs,
            // so the bound below asks for nearly half of them.
            solved += runs[0].code == -1 ? 1 : 0;
        }
    }
    EXPECT_GT(solved, 200);
}

// Two runs made side by side get each run's own bits, or are declined whole.
TEST(AlgoLumTangentSolver, PairsOfShortRunsGetEachRunsOwnBits)
{
    std::mt19937 rng(1219);
    int paired = 0, declined = 0;
    for (Shape a :
         {Shape::Wavy, Shape::Huge, Shape::Tiny, Shape::Collapsed, Shape::Overflowing, Shape::Zigzag}) {
        for (Shape b : {Shape::Wavy, Shape::Tiny, Shape::Zigzag, Shape::Overflowing}) {
            for (int n = 2; n <= 70; ++n) {
                std::vector<double> x[2], y[2];
                MakeRun(a, n, false, rng, x[0], y[0]);
                MakeRun(b, n, false, rng, x[1], y[1]);
                // First index is the run, second the output array in argument order. Both sets
                // start at 9.0, so alone can also serve as the picture of an untouched output.
                std::vector<double> got[2][4], alone[2][4];
                for (int r = 0; r < 2; ++r)
                    for (int k = 0; k < 4; ++k) {
                        got[r][k].assign(static_cast<size_t>(n), 9.0);
                        alone[r][k].assign(static_cast<size_t>(n), 9.0);
                    }
                const int done = MakeParamGetTangentChordsPair(
                    x[0].data(), y[0].data(), got[0][0].data(), got[0][1].data(), got[0][2].data(),
                    got[0][3].data(), x[1].data(), y[1].data(), got[1][0].data(), got[1][1].data(),
                    got[1][2].data(), got[1][3].data(), static_cast<short>(n));
                SCOPED_TRACE(testing::Message()
                             << "shapes " << static_cast<int>(a) << " " << static_cast<int>(b) << " n " << n);
                // Zero means the pair was declined. Neither run may then have been touched, even
                // if only one of them was the cause.
                if (!done) {
                    for (int r = 0; r < 2; ++r)
                        for (int k = 0; k < 4; ++k)
                            ASSERT_TRUE(SameBits(got[r][k], alone[r][k]));  // nothing written
                    ++declined;
                    continue;
                }
                for (int r = 0; r < 2; ++r) {
                    // A pair that was accepted must consist of runs that each solve alone without
                    // an exception; alone is filled only here.
                    ASSERT_EQ(CodeOf([&] {
                                  MakeParamGetTangentChords(x[r].data(), y[r].data(), static_cast<short>(n),
                                                            alone[r][0].data(), alone[r][1].data(),
                                                            alone[r][2].data(), alone[r][3].data(),
                                                            HermiteNaturalEnds);
                              }),
                              -1);
                    for (int k = 0; k < 4; ++k)
                        ASSERT_TRUE(SameBits(got[r][k], alone[r][k])) << "run " << r << " array " << k;
                }
                ++paired;
            }
        }
    }
    // Of the 6 * 4 * 69 = 1656 pairs, both outcomes must occur often enough to mean something.
    EXPECT_GT(paired, 300);
    EXPECT_GT(declined, 300);
}

// Direct systems, where pivots can vanish or turn NaN part way: the outcome and every
// bit of the solution agree, and a shape the band matrix stores densely is declined.
TEST(AlgoLumTangentSolver, FlatEliminationMatchesOnRawSystems)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    BorderedTridiagonal flat;
    // The smallest accepted sizes used below are 3 without a border and 4 with a border of 1;
    // these lie just under them, or ask for a border of 2.
    EXPECT_FALSE(flat.Reshape(2, 0));
    EXPECT_FALSE(flat.Reshape(3, 1));
    EXPECT_FALSE(flat.Reshape(6, 2));
    int singular = 0;
    for (int b = 0; b <= 1; ++b) {
        for (int n = 3 + b; n <= 40; ++n) {
            for (int trial = 0; trial < 6; ++trial) {
                // One flat object serves all the systems, so leftovers from the previous size
                // would show up as a difference.
                ASSERT_TRUE(flat.Reshape(n, b));
                BorderedBandMatrix band(n, b, 2);
                ASSERT_TRUE(band.IsCompact());
                std::vector<double> x1(static_cast<size_t>(n)), x2, y1(static_cast<size_t>(n)), y2;
                for (int i = 0; i < n; ++i) {
                    x1[static_cast<size_t>(i)] = 100 * u(rng);
                    y1[static_cast<size_t>(i)] = 100 * u(rng);
                    for (int j = 0; j < n; ++j) {
                        if (!band.IsStored(i, j))
                            continue;
                        // One number is drawn per stored entry even when a trial replaces it
                        // below. The diagonal lies in 1 to 3 and the rest in -1 to 1.
                        double v = i == j ? 2 + u(rng) : u(rng);
                        if (trial == 1 && i == j && i == n - 1)
                            v = 1e-13;  // a pivot that fails at once
                        // With all ones, taking row 0 from row 1 leaves 1 - 1 * 1 = 0 on the
                        // diagonal.
                        if (trial == 2)
                            v = 1.0;  // pivots that vanish on the way
                        if (trial == 3 && i == 1 && j == 0)
                            v = std::nan("");
                        // An off-diagonal entry divided by a pivot is near 1e-600, which
                        // underflows to zero.
                        if (trial == 4)
                            v *= i == j ? 1e300 : 1e-300;
                        band.At(i, j) = v;
                        flat.At(i, j) = v;
                    }
                }
                // Copied before solving, since Solve() writes the solution over the right-hand
                // side.
                x2 = x1;
                y2 = y1;
                // The flat form solves two right-hand sides at once, each as its own solve.
                BorderedBandMatrix second = band;
                const int r1 = band.Solve(x1.data()), r2 = flat.Solve(x2.data(), y2.data());
                SCOPED_TRACE(testing::Message() << "b " << b << " n " << n << " trial " << trial);
                ASSERT_EQ(r1, r2);
                ASSERT_EQ(second.Solve(y1.data()), r1);
                // After a failed solve only the return codes have to agree; the vectors are not
                // compared.
                if (r1 == 0) {
                    ASSERT_TRUE(SameBits(x1, x2));
                    ASSERT_TRUE(SameBits(y1, y2));
                }
                singular += r1 != 0;
            }
        }
    }
    EXPECT_GT(singular, 20);
    // Entries outside the pattern read as zero and take no writes.
    ASSERT_TRUE(flat.Reshape(6, 0));
    // With no border, column 4 is far off the diagonal of row 0, so the 5.0 must vanish.
    flat.At(0, 4) = 5.0;
    EXPECT_EQ(flat.At(0, 4), 0.0);
    EXPECT_EQ(flat.At(-1, 0), 0.0);
}

}  // namespace
