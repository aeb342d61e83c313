#include "geomcore/kernel/tests/AlgoTestUtil.h"
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "algolum/AlgoLum.h"
#include "algolum/HermiteSpline.h"

namespace {

using algotest::CodeOf;

// An independent natural cubic spline: second derivatives M from the tridiagonal system
// h[i] M[i-1] + 2 (h[i] + h[i+1]) M[i] + h[i+1] M[i+1] = 6 (d[i+1] - d[i]), M = 0 at
// both ends, solved by the Thomas algorithm.
struct NaturalSpline {
    std::vector<double> t, y, M;

    NaturalSpline(std::vector<double> tt, std::vector<double> yy) : t(std::move(tt)), y(std::move(yy))
    {
        const size_t n = t.size();
        M.assign(n, 0.0);
        if (n < 3)
            return;
        std::vector<double> a(n), b(n), c(n), r(n);
        for (size_t i = 1; i + 1 < n; ++i) {
            const double h0 = t[i] - t[i - 1], h1 = t[i + 1] - t[i];
            a[i] = h0;
            b[i] = 2 * (h0 + h1);
            c[i] = h1;
            r[i] = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        }
        for (size_t i = 2; i + 1 < n; ++i) {
            const double f = a[i] / b[i - 1];
            b[i] -= f * c[i - 1];
            r[i] -= f * r[i - 1];
        }
        for (size_t i = n - 2; i >= 1; --i)
            M[i] = (r[i] - (i + 2 < n ? c[i] * M[i + 1] : 0.0)) / b[i];
    }
    size_t Interval(double s) const
    {
        size_t k = 1;
        while (k + 1 < t.size() && s > t[k])
            ++k;
        return k;
    }
    double Value(double s) const
    {
        const size_t k = Interval(s);
        const double h = t[k] - t[k - 1], A = (t[k] - s) / h, B = (s - t[k - 1]) / h;
        return A * y[k - 1] + B * y[k] + ((A * A * A - A) * M[k - 1] + (B * B * B - B) * M[k]) * h * h / 6;
    }
    double Slope(double s) const
    {
        const size_t k = Interval(s);
        const double h = t[k] - t[k - 1], A = (t[k] - s) / h, B = (s - t[k - 1]) / h;
        return (y[k] - y[k - 1]) / h + (-(3 * A * A - 1) * M[k - 1] + (3 * B * B - 1) * M[k]) * h / 6;
    }
};

struct Fit {
    std::vector<double> tx, ty, t;
};

Fit Make(const std::vector<double>& x, const std::vector<double>& y, int mode = 0, double t0x = 0,
         double t0y = 0, double t1x = 0, double t1y = 0)
{
    Fit f{std::vector<double>(x.size(), 0.0), std::vector<double>(x.size(), 0.0),
          std::vector<double>(x.size(), -1.0)};
    f.tx.front() = t0x, f.ty.front() = t0y, f.tx.back() = t1x, f.ty.back() = t1y;
    MakeParamGetTangent(x.data(), y.data(), static_cast<short>(x.size()), f.tx.data(), f.ty.data(),
                        f.t.data(), mode);
    return f;
}

// The second derivative of the interpolant on interval k at its start (side 0) or end (1).
double Second(const std::vector<double>& t, const std::vector<double>& v, const std::vector<double>& m,
              size_t k, int side)
{
    const double H = t[k] - t[k - 1], d = (v[k] - v[k - 1]) / H;
    return side == 0 ? (6 * d - 4 * m[k - 1] - 2 * m[k]) / H : (-6 * d + 2 * m[k - 1] + 4 * m[k]) / H;
}

}  // namespace

TEST(AlgoLumHermite, NaturalSplineAgreesWithIndependentSolve)
{
    const std::vector<double> x = {0, 1.3, 2.1, 4.0, 4.6, 6.2, 7.0, 9.5};
    const std::vector<double> y = {0, 1.1, -0.4, 2.2, 2.0, 0.3, 1.5, -1.0};
    const Fit f = Make(x, y);
    std::vector<double> chord(x.size(), 0.0);
    for (size_t i = 1; i < x.size(); ++i)
        chord[i] = chord[i - 1] + std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
    const NaturalSpline sx(chord, x), sy(chord, y);
    const short n = static_cast<short>(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(f.t[i], chord[i], 1e-12);
        EXPECT_NEAR(f.tx[i], sx.Slope(chord[i]), 1e-10) << i;
        EXPECT_NEAR(f.ty[i], sy.Slope(chord[i]), 1e-10) << i;
    }
    for (double s = 0.05; s < chord.back(); s += 0.37) {
        EXPECT_NEAR(HermEval(s, f.t.data(), x.data(), f.tx.data(), n), sx.Value(s), 1e-10) << s;
        EXPECT_NEAR(HermEval(s, f.t.data(), y.data(), f.ty.data(), n), sy.Value(s), 1e-10) << s;
        EXPECT_NEAR(HermDerv(s, f.t.data(), y.data(), f.ty.data(), n), sy.Slope(s), 1e-10) << s;
    }
    // Boundaries of evaluation.
    EXPECT_EQ(HermEval(-1, f.t.data(), y.data(), f.ty.data(), n), y[0]);
    EXPECT_NEAR(HermEval(chord.back() + 5, f.t.data(), y.data(), f.ty.data(), n), y.back(), 1e-12);
    EXPECT_NEAR(HermEval(chord[3], f.t.data(), y.data(), f.ty.data(), n), y[3], 1e-12);
    EXPECT_EQ(HermDerv(0, f.t.data(), y.data(), f.ty.data(), n), f.ty[0]);
}

// The chords given out are those the parameters were summed from: each the hypot of its
// two points' differences, -1 where a point was merged; tangents and parameters are the
// plain call's, bit for bit.
TEST(AlgoLumHermite, ChordsAreTheParametersOwn)
{
    struct Case {
        std::vector<double> x, y;
        std::vector<bool> chord;  // whether point i has a chord
    } cases[] = {
        {{0, 1, 3, 4, 7}, {0, 2, 2, 5, 4}, {false, true, true, true, true}},
        {{0, 1, 1.00005, 3, 4}, {0, 2, 2.00005, 2, 5}, {false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        const short n = static_cast<short>(c.x.size());
        std::vector<double> tx(c.x.size()), ty(c.x.size()), t(c.x.size());
        std::vector<double> tx2(c.x.size()), ty2(c.x.size()), t2(c.x.size()), chord(c.x.size());
        MakeParamGetTangent(c.x.data(), c.y.data(), n, tx.data(), ty.data(), t.data(), HermiteNaturalEnds);
        MakeParamGetTangentChords(c.x.data(), c.y.data(), n, tx2.data(), ty2.data(), t2.data(), chord.data(),
                                  HermiteNaturalEnds);
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_EQ(tx[i], tx2[i]) << i;
            EXPECT_EQ(ty[i], ty2[i]) << i;
            EXPECT_EQ(t[i], t2[i]) << i;
            if (!c.chord[i]) {
                EXPECT_EQ(chord[i], -1.0) << i;
                continue;
            }
            EXPECT_EQ(chord[i], std::hypot(c.x[i] - c.x[i - 1], c.y[i] - c.y[i - 1])) << i;
            EXPECT_EQ(t[i], t[i - 1] + chord[i]) << i;
        }
    }
}

TEST(AlgoLumHermite, PointSets)
{
    // Two points: the straight chord. Three collinear points: one common slope.
    Fit f = Make({1, 4}, {1, 5});
    EXPECT_NEAR(f.tx[0], 0.6, 1e-15);
    EXPECT_NEAR(f.ty[1], 0.8, 1e-15);
    EXPECT_EQ(f.t[1], 5);
    f = Make({0, 1, 2}, {0, 1, 2});
    for (double v : f.tx)
        EXPECT_NEAR(v, std::sqrt(0.5), 1e-15);
    // Repeats within 0.0001 share the parameter and tangents of the first of the run; a
    // drift followed by a jump back onto the kept point adds no zero-length chord.
    f = Make({0, 3, 3.00005, 3, 6, 6.00008, 6.00016, 6}, {0, 0, 0.00009, 0, 0, 0, 0, 0});
    EXPECT_EQ(f.t[2], f.t[1]);
    EXPECT_EQ(f.t[3], f.t[1]);
    EXPECT_EQ(f.t[7], 6);
    EXPECT_EQ(f.tx[6], f.tx[4]);
    EXPECT_NEAR(f.tx[1], 1, 1e-12);
    // All points equal, and a single point: every entry 0.
    for (const auto& pts : {std::vector<double>{2, 2, 2}, std::vector<double>{2}}) {
        f = Make(pts, pts);
        for (size_t i = 0; i < pts.size(); ++i)
            EXPECT_TRUE(f.tx[i] == 0 && f.ty[i] == 0 && f.t[i] == 0);
    }
    // A short interval evaluates to its start value.
    const double t[3] = {0, 0.00005, 1}, v[3] = {1, 2, 3}, m[3] = {0, 0, 0};
    EXPECT_EQ(HermEval(0.00003, t, v, m, 3), 1);
    EXPECT_EQ(HermDerv(0.00003, t, v, m, 3), 0);
}

TEST(AlgoLumHermite, EndModes)
{
    const std::vector<double> x = {0, 2, 3, 5, 6}, y = {0, 1, 3, 2, 4};
    struct Case {
        int mode;
        double t0x, t0y, t1x, t1y;
    };
    for (const Case& c : {Case{1, 0, 0, 0, 0}, Case{2, 0, 0, 0, 0}, Case{3, 1, -1, 0, 0},
                          Case{4, 0, 0, 0.5, 2}, Case{5, 1, -1, 0.5, 2}}) {
        std::vector<double> xs = x, ys = y;
        if (c.mode == 1)
            xs.push_back(x[0]), ys.push_back(y[0]);
        const Fit f = Make(xs, ys, c.mode, c.t0x, c.t0y, c.t1x, c.t1y);
        // The second derivative is continuous at every interior node, and in closed mode
        // also where the curve closes.
        for (size_t k = 1; k + 1 < xs.size(); ++k) {
            EXPECT_NEAR(Second(f.t, xs, f.tx, k, 1), Second(f.t, xs, f.tx, k + 1, 0), 1e-9)
                << c.mode << " " << k;
            EXPECT_NEAR(Second(f.t, ys, f.ty, k, 1), Second(f.t, ys, f.ty, k + 1, 0), 1e-9)
                << c.mode << " " << k;
        }
        const size_t last = xs.size() - 1;
        if (c.mode == 1) {
            EXPECT_EQ(f.tx[last], f.tx[0]);
            EXPECT_NEAR(Second(f.t, ys, f.ty, last, 1), Second(f.t, ys, f.ty, 1, 0), 1e-9);
        }
        if (c.mode == 3 || c.mode == 5) {
            EXPECT_TRUE(f.tx[0] == 1 && f.ty[0] == -1) << c.mode;
        }
        if (c.mode == 4 || c.mode == 5) {
            EXPECT_TRUE(f.tx[last] == 0.5 && f.ty[last] == 2) << c.mode;
        }
        if (c.mode == 3) {
            EXPECT_NEAR(Second(f.t, ys, f.ty, last, 1), 0.0, 1e-9);
        }
        if (c.mode == 2) {
            // The slope of the parabola through the first three nodes.
            const double t0 = f.t[0], t1 = f.t[1], t2 = f.t[2];
            const double d01 = (y[1] - y[0]) / (t1 - t0), d12 = (y[2] - y[1]) / (t2 - t1);
            EXPECT_NEAR(f.ty[0], d01 - (d12 - d01) * (t1 - t0) / (t2 - t0), 1e-12);
        }
    }
}

TEST(AlgoLumHermite, InvalidInputIsCodeSix)
{
    const double x[3] = {0, 1, 2}, y[3] = {0, 1, 0};
    double tx[4], ty[4], t[4];
    const double h[3] = {0, 1, 1}, tt[3] = {0, 1, 2};
    double m[3] = {0, 0, 0};
    const double v[3] = {0, 1, 2};
    EXPECT_EQ(CodeOf([&] { MakeParamGetTangent(x, y, 0, tx, ty, t, 0); }), 6);
    EXPECT_EQ(CodeOf([&] { MakeParamGetTangent(x, y, 3, tx, ty, t, 1); }), 6);  // not closed
    EXPECT_EQ(CodeOf([&] { MakeParamGetTangent(x, y, 2, tx, ty, t, 2); }), 6);  // too few for parabolas
    EXPECT_EQ(CodeOf([&] { MakeParamGetTangent(nullptr, y, 3, tx, ty, t, 0); }), 6);
    // Points that make no spline are refused when it is made, so that evaluation
    // need not check the parameters again.
    const double inf = INFINITY, huge = 1e308;
    for (const auto& bad : {std::vector<double>{0, std::nan(""), 2}, std::vector<double>{std::nan(""), 1, 2},
                            std::vector<double>{0, inf, 2}, std::vector<double>{-huge, huge, -huge}}) {
        EXPECT_EQ(CodeOf([&] { MakeParamGetTangent(bad.data(), y, 3, tx, ty, t, 0); }), 6)
            << bad[0] << " " << bad[1];
        EXPECT_EQ(CodeOf([&] { MakeParamGetTangent(x, bad.data(), 3, tx, ty, t, 0); }), 6)
            << bad[0] << " " << bad[1];
    }
    EXPECT_EQ(CodeOf([&] { GetTangentAtNode(h, tt, y, m, 1, 0); }), 6);
    EXPECT_EQ(CodeOf([&] { GetTangentAtNode(h, tt, y, nullptr, 3, 0); }), 6);
    EXPECT_EQ(CodeOf([&] { GetTangentAtNode(h, nullptr, y, m, 3, 2); }), 6);
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(CodeOf([&] { HermEval(0.5, v, v, v, 0); }), 6);
    EXPECT_EQ(CodeOf([&] { HermEval(std::nan(""), v, v, v, 3); }), 6);
    const double nanAt1[3] = {0, std::nan(""), 2};
    EXPECT_EQ(CodeOf([&] { HermEval(0.5, nanAt1, v, v, 3); }), 6);
    EXPECT_EQ(CodeOf([&] { HermDerv(1.5, nanAt1, v, v, 3); }), 6);
}

// The tangent system fails silently: GetTangentAtNode leaves m as it was, and the
// solver tells a caller that wants to know why.
TEST(AlgoLumHermite, UnsolvableTangentSystemsLeaveTheTangents)
{
    using hermite::TangentResult;
    const double y[4] = {0, 1, 0, 2};
    struct Case {
        const char* what;
        std::vector<double> h, t;
        int mode;
        TangentResult result;
    };
    const Case cases[] = {
        {"mode -1", {0, 1, 1, 1}, {0, 1, 2, 3}, -1, TangentResult::UnknownMode},
        {"mode 6", {0, 1, 1, 1}, {0, 1, 2, 3}, 6, TangentResult::UnknownMode},
        {"mode 99, closed-sized arrays", {0, 1, 1, 1, 1}, {0, 1, 2, 3, 4}, 99, TangentResult::UnknownMode},
        {"zero chord", {0, 1, 0, 1}, {0, 1, 1, 2}, 0, TangentResult::Singular},
        {"negative chord", {0, 1, -1, 1}, {0, 1, 0, 1}, 0, TangentResult::Singular},
        {"infinite chord", {0, 1, INFINITY, 1}, {0, 1, 2, 3}, 0, TangentResult::Singular},
        {"pivots below 1e-12",
         {0, 1e-14, 1e-14, 1e-14},
         {0, 1e-14, 2e-14, 3e-14},
         0,
         TangentResult::Singular},
        {"parabolic, parameters not increasing", {0, 1, 1, 1}, {0, 1, 1, 3}, 2, TangentResult::Singular},
    };
    for (const Case& c : cases) {
        double m[4] = {7, 8, 9, 10};
        EXPECT_EQ(CodeOf([&] { GetTangentAtNode(c.h.data(), c.t.data(), y, m, 4, c.mode); }), -1) << c.what;
        EXPECT_TRUE(m[0] == 7 && m[1] == 8 && m[2] == 9 && m[3] == 10) << c.what;
        EXPECT_EQ(hermite::SolveTangents(c.h.data(), c.t.data(), y, m, 4, c.mode), c.result) << c.what;
        EXPECT_TRUE(m[0] == 7 && m[1] == 8 && m[2] == 9 && m[3] == 10) << c.what;
    }
    double m[4] = {7, 8, 9, 10};
    const double h[4] = {0, 1, 1, 1}, t[4] = {0, 1, 2, 3};
    EXPECT_EQ(hermite::SolveTangents(h, t, y, m, 4, 0), TangentResult::Solved);
    EXPECT_NE(m[1], 8);

    // An unknown mode through the chord-length parametrisation: the parameters are
    // written, the tangents left as the caller gave them.
    const double x[3] = {0, 3, 3}, py[3] = {0, 0, 4};
    double tx[3] = {1, 2, 3}, ty[3] = {4, 5, 6}, param[3] = {-1, -1, -1};
    EXPECT_EQ(CodeOf([&] { MakeParamGetTangent(x, py, 3, tx, ty, param, 6); }), -1);
    EXPECT_TRUE(param[0] == 0 && param[1] == 3 && param[2] == 7);
    EXPECT_TRUE(tx[0] == 1 && tx[1] == 2 && tx[2] == 3 && ty[0] == 4 && ty[1] == 5 && ty[2] == 6);
    EXPECT_EQ(hermite::ParamAndTangents(x, py, 3, tx, ty, param, -2), TangentResult::UnknownMode);
    EXPECT_EQ(hermite::ParamAndTangents(x, py, 3, tx, ty, param, 0), TangentResult::Solved);
}

// Evaluation looks at the interval it needs, not at every parameter: a damaged entry
// far from t does not stop it, and unsorted parameters are still read within the
// arrays, over an interval that holds t.
TEST(AlgoLumHermite, EvaluationReadsTheIntervalItNeeds)
{
    std::vector<double> param = {0, 1, 2, 3, 4, 5, 6, 7, 8}, v = {0, 1, 4, 9, 16, 25, 36, 49, 64},
                        m = {0, 2, 4, 6, 8, 10, 12, 14, 16};
    const short n = static_cast<short>(param.size());
    const double clean = HermEval(1.5, param.data(), v.data(), m.data(), n);
    const double slope = HermDerv(1.5, param.data(), v.data(), m.data(), n);
    EXPECT_NEAR(clean, 2.25, 1e-12);
    EXPECT_NEAR(slope, 3.0, 1e-12);
    param[7] = std::nan("");
    EXPECT_EQ(HermEval(1.5, param.data(), v.data(), m.data(), n), clean);
    EXPECT_EQ(HermDerv(1.5, param.data(), v.data(), m.data(), n), slope);
    EXPECT_EQ(CodeOf([&] { HermEval(6.5, param.data(), v.data(), m.data(), n); }), 6);

    const double unsorted[3] = {0, 2, 1}, u[3] = {0, 2, 1}, du[3] = {1, 1, 1};
    EXPECT_NEAR(HermEval(0.5, unsorted, u, du, 3), 0.5, 1e-12);  // on [0, 2]
    EXPECT_NEAR(HermEval(5.0, unsorted, u, du, 3), 1.0, 1e-12);  // clamped to the last
}
