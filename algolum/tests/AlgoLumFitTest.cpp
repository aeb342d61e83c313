#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "algolum/AlgoLum.h"

namespace {

struct Result {
    std::vector<int> flags;
    int returned;
};

Result Fit(const std::vector<InterfacePoint>& pts, double tol, int inputFlag = 2)
{
    Result r{std::vector<int>(pts.size(), inputFlag), 0};
    r.returned = PtsToHermite(pts.data(), static_cast<int>(pts.size()), tol, r.flags.data());
    return r;
}

// Largest distance from the input points to the spline through the kept points, sampled
// densely along each run between corners.
double FitError(const std::vector<InterfacePoint>& pts, const std::vector<int>& flags)
{
    std::vector<std::vector<InterfacePoint>> runs(1);
    for (size_t i = 0; i < pts.size(); ++i) {
        if (flags[i] == 0)
            continue;
        runs.back().push_back(pts[i]);
        if (flags[i] == 2 && runs.back().size() > 1)
            runs.push_back({pts[i]});
    }
    std::vector<InterfacePoint> curve;
    for (const auto& run : runs) {
        if (run.size() < 2)
            continue;
        const short n = static_cast<short>(run.size());
        std::vector<double> x, y, tx(run.size()), ty(run.size()), t(run.size());
        for (const auto& p : run)
            x.push_back(p.x), y.push_back(p.y);
        MakeParamGetTangent(x.data(), y.data(), n, tx.data(), ty.data(), t.data(), 0);
        for (int k = 0; k <= 4000; ++k) {
            const double s = t.back() * k / 4000;
            curve.push_back({HermEval(s, t.data(), x.data(), tx.data(), n),
                             HermEval(s, t.data(), y.data(), ty.data(), n)});
        }
    }
    // Distances from the chords between the samples, not from the samples alone: on a long
    // run the samples stand farther apart than a tolerance.
    double worst = 0;
    for (const auto& p : pts) {
        double best = 1e300;
        for (size_t k = 0; k + 1 < curve.size(); ++k) {
            const InterfacePoint& a = curve[k];
            const double dx = curve[k + 1].x - a.x, dy = curve[k + 1].y - a.y, l = dx * dx + dy * dy;
            const double t = l == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0);
            best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
        }
        worst = std::max(worst, best);
    }
    return worst;
}

std::vector<InterfacePoint> Arc(double r, double from, double to, int steps, InterfacePoint centre = {0, 0})
{
    std::vector<InterfacePoint> pts;
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        pts.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return pts;
}

int Count(const std::vector<int>& flags, int value)
{
    int n = 0;
    for (int f : flags)
        n += f == value;
    return n;
}

}  // namespace

TEST(AlgoLumFit, StraightRunsAndCorners)
{
    std::vector<InterfacePoint> line;
    for (int i = 0; i <= 20; ++i)
        line.push_back({i * 0.5, i * 0.25});
    Result r = Fit(line, 0.01);
    EXPECT_EQ(r.returned, 0);
    EXPECT_EQ(r.flags.front(), 2);
    EXPECT_EQ(r.flags.back(), 2);
    EXPECT_EQ(Count(r.flags, 0), 19);

    // An L: the right-angle vertex stays a corner with flag 2, not with flag 1.
    std::vector<InterfacePoint> ell;
    for (int i = 0; i <= 5; ++i)
        ell.push_back({double(i), 0});
    for (int i = 1; i <= 5; ++i)
        ell.push_back({5, double(i)});
    r = Fit(ell, 0.01);
    EXPECT_EQ(r.flags[5], 2);
    EXPECT_EQ(Count(r.flags, 2), 3);
    EXPECT_EQ(Count(r.flags, 1), 0);
    r = Fit(ell, 0.01, 1);
    EXPECT_NE(r.flags[5], 2);
    EXPECT_EQ(Count(r.flags, 2), 2);
}

TEST(AlgoLumFit, SmoothCurvesStayWithinTolerance)
{
    struct Case {
        const char* name;
        std::vector<InterfacePoint> pts;
        double tol;
    };
    std::vector<InterfacePoint> wave;
    for (int i = 0; i <= 120; ++i)
        wave.push_back({i * 0.1, std::sin(i * 0.1) * 2});
    std::vector<InterfacePoint> twoArcs = Arc(5, 0, 1.5, 40);
    for (const auto& p : Arc(3, 3.14159, 1.2, 30,
                             {5 * std::cos(1.5) + 3 * std::cos(1.5), 5 * std::sin(1.5) + 3 * std::sin(1.5)}))
        twoArcs.push_back(p);
    // A traced outline: dense points with a jitter of a tenth of the tolerance, so that the
    // fit inserts many nodes and most vertices are never the farthest.
    std::vector<InterfacePoint> traced;
    unsigned seed = 7;
    for (int i = 0; i <= 900; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double a = 2.5 * i / 900, r = 30 + 2 * std::sin(5 * a) + ((seed >> 8) % 1000) * 1e-6;
        traced.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const Case cases[] = {
        {"traced outline", traced, 0.01},
        {"quarter circle", Arc(10, 0, 1.57, 60), 0.01},
        {"sine wave", wave, 0.005},
        {"two arcs", twoArcs, 0.02},
        {"closed circle", Arc(4, 0, 2 * 3.141592653589793, 80), 0.01},
    };
    for (const Case& c : cases) {
        const Result r = Fit(c.pts, c.tol);
        EXPECT_EQ(r.returned, 0) << c.name;
        EXPECT_GT(Count(r.flags, 0), static_cast<int>(c.pts.size()) / 2) << c.name;
        EXPECT_LE(FitError(c.pts, r.flags), c.tol * 1.05) << c.name;

        // The output form lists the same points in order.
        std::vector<InterfacePoint> out(c.pts.size());
        std::vector<int> flags(c.pts.size(), 2);
        int count = -1;
        EXPECT_EQ(OutPtsToHermite(c.pts.data(), static_cast<int>(c.pts.size()), c.tol, out.data(),
                                  flags.data(), &count),
                  0);
        ASSERT_EQ(count, static_cast<int>(c.pts.size()) - Count(r.flags, 0)) << c.name;
        int k = 0;
        for (size_t i = 0; i < c.pts.size(); ++i) {
            if (r.flags[i] == 0)
                continue;
            EXPECT_TRUE(out[k].x == c.pts[i].x && out[k].y == c.pts[i].y) << c.name << " " << i;
            EXPECT_EQ(flags[k], r.flags[i] == 2 ? 1 : 0) << c.name << " " << i;
            ++k;
        }
    }
}

TEST(AlgoLumFit, DegenerateInputs)
{
    // Repeats collapse: only the first of a group can be flagged.
    const std::vector<InterfacePoint> repeated = {{0, 0}, {0, 0}, {1, 0}, {1.00005, 0}, {2, 1}, {2, 1}};
    Result r = Fit(repeated, 0.01);
    EXPECT_EQ(r.flags[1], 0);
    EXPECT_EQ(r.flags[3], 0);
    EXPECT_EQ(r.flags[0], 2);
    EXPECT_EQ(r.flags[5], 2);

    // Two distinct points: both ends are corners, result 1.
    r = Fit({{0, 0}, {0, 0.00005}, {3, 4}}, 0.01);
    EXPECT_EQ(r.returned, 1);
    EXPECT_EQ(r.flags, (std::vector<int>{2, 0, 2}));

    // Every point the same: no segment at all; the walk stops at the end of the input.
    r = Fit({{1, 1}, {1, 1.00001}, {1.00002, 1}, {1, 1}}, 0.01);
    EXPECT_EQ(r.returned, 1);
    EXPECT_EQ(r.flags, (std::vector<int>{2, 0, 0, 0}));
    InterfacePoint out[4];
    int flags[4] = {2, 2, 2, 2}, count = 0;
    const InterfacePoint same[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    EXPECT_EQ(OutPtsToHermite(same, 4, 0.01, out, flags, &count), 0);
    EXPECT_EQ(count, 1);

    // Fewer than two points: nothing written.
    int untouched = 7;
    EXPECT_EQ(PtsToHermite(same, 1, 0.01, &untouched), 1);
    EXPECT_EQ(untouched, 7);

    // Tolerance 0: every corner candidate becomes a corner.
    r = Fit(Arc(10, 0, 1, 10), 0.0);
    EXPECT_EQ(Count(r.flags, 2), 11);

    for (double bad : {-0.1, std::nan("")}) {
        try {
            Fit(Arc(1, 0, 1, 5), bad);
            ADD_FAILURE() << bad;
        } catch (AlgoException e) {
            EXPECT_EQ(e, 6);
        }
    }
}
