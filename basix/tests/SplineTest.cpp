/*
 * Tests the spline code at three levels: the fit that gives arc parameters and derivatives at
 * given points, the image that builds a fitted run from a point array with marks, and the single
 * cubic piece with its length and distance walks. The fit is judged by the conditions that define
 * a natural spline, the image by its node layout, and the piece by a fine polyline. The list of
 * pieces is tested last, together with the ownership of its splines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "basix/curves/Spline.h"

namespace {

// Second derivative of the Hermite piece from node k-1 to node k at its start (atEnd 0)
// or its end (atEnd 1).
double SecondDerivative(const std::vector<double>& s, const std::vector<double>& f,
                        const std::vector<double>& d, int k, int atEnd)
{
    // The nodes must differ, since H is a divisor, and k must be at least 1. For t cubed on 0 to 1
    // (values 0 and 1, derivatives 0 and 3) the start gives 6 - 6 = 0 and the end gives -6 + 12 =
    // 6.
    const double H = s[k] - s[k - 1];
    if (!atEnd)
        return (6 * (f[k] - f[k - 1])) / (H * H) - (4 * d[k - 1] + 2 * d[k]) / H;
    return (6 * (f[k - 1] - f[k])) / (H * H) + (2 * d[k - 1] + 4 * d[k]) / H;
}

TEST(SplineFit, InterpolatesNaturalC2)
{
    struct Case {
        std::vector<double> x, y;
    };
    std::vector<double> sx, sy;
    for (int i = 0; i < 40; ++i) {
        // The sine term makes the spacing uneven, but each step stays between about 0.6 and 0.8,
        // so x keeps rising.
        sx.push_back(i * 0.7 + 0.1 * std::sin(i));
        sy.push_back(3 * std::sin(i * 0.4));
    }
    // In the second case x repeats and turns back, which works because x and y are each fitted
    // over s and not over one another.
    const std::vector<Case> cases = {
        {{0, 1, 2, 4}, {0, 2, 1, 3}},
        {{0, 10, 10, 0}, {0, 0, 10, 10}},
        {sx, sy},
        {{0, 0.00005, 3, 5}, {0, 0.00005, 1, -2}},  // a repeated point merges
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.x.size());
        std::vector<double> dx(n), dy(n), s(n);
        spline_fit(c.x.data(), c.y.data(), n, dx.data(), dy.data(), s.data());
        // The unique nodes, as the fit sees them.
        std::vector<double> us, ux, uy, udx, udy;
        for (int i = 0; i < n; ++i) {
            // Merged points share the same s. Leaving the repeat out keeps a zero interval from
            // reaching SecondDerivative; the last case goes from 4 points to 3 nodes.
            if (i > 0 && s[i] == s[i - 1])
                continue;
            us.push_back(s[i]);
            ux.push_back(c.x[i]);
            uy.push_back(c.y[i]);
            udx.push_back(dx[i]);
            udy.push_back(dy[i]);
        }
        const int m = static_cast<int>(us.size());
        for (int i = 0; i < m; ++i) {
            EXPECT_NEAR(hermite_at(us[i], us.data(), ux.data(), udx.data(), m), ux[i], 1e-12);
            EXPECT_NEAR(hermite_at(us[i], us.data(), uy.data(), udy.data(), m), uy[i], 1e-12);
        }
        // At each inner node the piece that ends there and the one that starts there must have the
        // same second derivative; the bound keeps k + 1 a valid node.
        for (int k = 1; k + 1 < m; ++k) {
            EXPECT_NEAR(SecondDerivative(us, ux, udx, k, 1), SecondDerivative(us, ux, udx, k + 1, 0), 1e-9)
                << k;
            EXPECT_NEAR(SecondDerivative(us, uy, udy, k, 1), SecondDerivative(us, uy, udy, k + 1, 0), 1e-9)
                << k;
        }
        EXPECT_NEAR(SecondDerivative(us, ux, udx, 1, 0), 0.0, 1e-9);
        EXPECT_NEAR(SecondDerivative(us, uy, udy, m - 1, 1), 0.0, 1e-9);
        // Outside the fitted range the value holds at the first or last node instead of
        // extrapolating.
        EXPECT_EQ(hermite_at(-1.0, us.data(), ux.data(), udx.data(), m), ux[0]);
        EXPECT_EQ(hermite_at(us[m - 1] + 5, us.data(), ux.data(), udx.data(), m), ux[m - 1]);
    }

    // The chord (3, 4) has length 5, which gives the tangent (0.6, 0.8) at both points and 5 as
    // the last s.
    const double x[2] = {1, 4}, y[2] = {1, 5};
    double dx[2], dy[2], s[2];
    spline_fit(x, y, 2, dx, dy, s);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(dx[i], 0.6, 1e-12);
        EXPECT_NEAR(dy[i], 0.8, 1e-12);
    }
    EXPECT_NEAR(s[1], 5.0, 1e-12);
    const double px[3] = {2, 2, 2}, py[3] = {3, 3, 3};
    double qx[3], qy[3], qs[3];
    spline_fit(px, py, 3, qx, qy, qs);
    // With all points in one place there is no length to divide by; a NaN in any of the three
    // terms would fail this comparison.
    EXPECT_EQ(qx[2] + qy[2] + qs[2], 0.0);
}

TEST(SplineImage, RunsNodesAndCounts)
{
    {
        // The first two points are 0.002 apart and merge, so node 0 counts 2 inputs and input
        // index 3 becomes node 2.
        double x[4] = {0, 0.002, 1, 2}, y[4] = {0, 0, 1, 0};
        int marks[4] = {0, 1, 1, 0};
        CBaseSplineImage img(0, 3, x, y, 4, marks);
        ASSERT_EQ(img.get_npt(), 3);
        EXPECT_EQ(img.get_count(0), 2);
        EXPECT_EQ(img.get_count(1), 1);
        EXPECT_EQ(img.get_count(2), 1);
        EXPECT_EQ(img.get_start(), 0);
        EXPECT_EQ(img.get_end(), 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(img.si_x(img.get_s(i)), img.get_spx(i), 1e-12);
            EXPECT_NEAR(img.si_y(img.get_s(i)), img.get_spy(i), 1e-12);
        }
        CBaseSplineImage copy(img);
        CBaseSplineImage assigned = copy;
        EXPECT_EQ(assigned.get_spx(2), 2.0);
        int a = 2, b = 1;
        img.correct_df_dt(&a, &b);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
    }
    {
        const int n = 12;
        std::vector<double> x(n), y(n);
        std::vector<int> marks(n, 1);
        for (int i = 0; i < n; ++i) {
            x[i] = 5 * std::cos(2 * M_PI * i / n);
            y[i] = 5 * std::sin(2 * M_PI * i / n);
        }
        CBaseSplineImage img(3, 3, x.data(), y.data(), n, marks.data());
        EXPECT_EQ(img.get_closed(), 1);
        // The closed run has n + 1 nodes, with its start point at both ends, plus two nodes before
        // it and one after. With n = 12 it spans nodes 2 to 14 of 16.
        ASSERT_EQ(img.get_npt(), n + 4);
        EXPECT_EQ(img.get_start(), 2);
        EXPECT_EQ(img.get_end(), n + 2);
        EXPECT_EQ(img.get_spx(2), x[3]);
        EXPECT_EQ(img.get_spx(n + 2), x[3]);
        EXPECT_EQ(img.get_spx(1), x[2]);
        // Away from the ends the closed run is a near circle.
        for (int i = 3; i < n + 1; ++i) {
            const double u = 0.5 * (img.get_s(i) + img.get_s(i + 1));
            // The middle of a straight chord would lie at about 4.83 from the centre, so this
            // tolerance tells a curve from a polygon.
            EXPECT_NEAR(std::hypot(img.si_x(u), img.si_y(u)), 5.0, 0.01) << i;
        }
        // With its start point's mark cleared the run still goes once round, but no longer closes
        // and gets no overlapping nodes.
        marks[3] = 0;
        CBaseSplineImage around(3, 3, x.data(), y.data(), n, marks.data());
        EXPECT_EQ(around.get_closed(), 0);
        EXPECT_EQ(around.get_npt(), n + 1);
    }
}

TEST(SplinePiece, LengthsPointsAndArea)
{
    // A straight piece: the tangents are the unit chord direction at both ends.
    CBaseSpline line(1, 2, 3, 4, 0.6, 0.8, 0, 0);
    EXPECT_NEAR(line.get_ln(), 5.0, 1e-9);
    EXPECT_NEAR(line.segment_part_length(0.5), 2.5, 1e-9);
    CBasePointType tg;
    double t = -1;
    // A second argument of 0 measures from the end of the piece and 1 from its start, so distance
    // 0 gives (4, 6) here.
    CBasePointType end = line.find_point_by_distance(0, 0, &t, &tg);
    EXPECT_NEAR(end.x, 4, 1e-9);
    EXPECT_NEAR(end.y, 6, 1e-9);
    EXPECT_NEAR(tg.x, 0.6, 1e-9);
    CBasePointType mid = line.find_point_by_distance(1.25, 1, &t, nullptr);
    EXPECT_NEAR(mid.x, 1 + 0.75, 0.005);
    EXPECT_NEAR(mid.y, 2 + 1.0, 0.005);
    // The area term of a chord from (1,2) to (4,6).
    EXPECT_NEAR(line.area(), 3 * 8, 1e-9);

    // Curved pieces: the distance walked against a fine polyline of the same piece.
    struct Case {
        double x0, y0, cx, cy, t0x, t0y, tdx, tdy;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, 10, 0, 0.8, 0.6, 0, -1.2}, {2, 1, 3, 7, 1, 0, -1, 1}, {0, 0, 20, 5, 0, 1, 1, -2}}) {
        CBaseSpline sp(c.x0, c.y0, c.cx, c.cy, c.t0x, c.t0y, c.tdx, c.tdy);
        const int steps = 100000;
        // cum[i] is the polyline's length up to parameter i / steps, so a parameter found by the
        // walk can be looked up by rounding.
        std::vector<double> cum(steps + 1, 0.0);
        double px = sp.si_x(0), py = sp.si_y(0);
        for (int i = 1; i <= steps; ++i) {
            const double x = sp.si_x(double(i) / steps), y = sp.si_y(double(i) / steps);
            cum[i] = cum[i - 1] + std::hypot(x - px, y - py);
            px = x;
            py = y;
        }
        EXPECT_NEAR(sp.get_ln(), cum[steps], 1e-3 * cum[steps]);
        for (double frac : {0.1, 0.37, 0.5, 0.93}) {
            double tt = 0;
            sp.find_point_by_distance(frac * sp.get_ln(), 1, &tt, nullptr);
            const double walked = cum[static_cast<int>(std::lround(tt * steps))];
            EXPECT_NEAR(walked, frac * sp.get_ln(), 1e-3 * cum[steps]) << frac;
            // The inverse check: the parameter found for a distance must give that distance back
            // as a length.
            EXPECT_NEAR(sp.segment_part_length(tt), walked, 1e-3 * cum[steps]);
        }
    }

    BaseSSlist* list = new BaseSSlist(new CBaseSpline(line), 4);
    list->next = new BaseSSlist(new CBaseSpline(0, 0, 1, 0, 1, 0, 0, 0), 5);
    BaseSSlist* copy = BaseSSlist::CopyList(list);
    ASSERT_NE(copy->next, nullptr);
    EXPECT_EQ(copy->next->index, 5);
    // The copy has splines of its own, so both lists can delete theirs below.
    EXPECT_NE(copy->spline, list->spline);
    for (BaseSSlist* l : {list, copy}) {
        while (l) {
            // The link is read before its node is deleted.
            BaseSSlist* next = l->next;
            delete l->spline;
            delete l;
            l = next;
        }
    }
}

}  // namespace
