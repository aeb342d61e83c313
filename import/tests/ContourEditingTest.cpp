#include <gtest/gtest.h>

#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"

namespace {

constexpr double Pi = 3.141592653589793;

class ContourEditing : public importtest::StoreTest {
protected:
    ImportContour Polygon(const std::vector<std::pair<double, double>>& xy, double radius = 0)
    {
        ImportContour c;
        for (const auto& [x, y] : xy)
            c.points.push_back({x, y, radius, 0, 0});
        c.pointCount = static_cast<int>(c.points.size());
        c.UpdateExtents(ctx);
        return c;
    }
    // A square of side 10 with `perSide` points on each side, counter-clockwise from (0, 0).
    ImportContour Square(int perSide, double bump = 0)
    {
        std::vector<std::pair<double, double>> xy;
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < perSide; ++k) {
                const double t = 10.0 * k / perSide;
                const double off = k == perSide / 2 && s == 0 ? bump : 0;
                const std::pair<double, double> p[] = {{t, -off}, {10, t}, {10 - t, 10}, {0, 10 - t}};
                xy.push_back(p[s]);
            }
        return Polygon(xy);
    }
};

TEST_F(ContourEditing, StraightRunPointsGoUnlessTheyLieOffTheLineByMoreThanTheBulge)
{
    ctx.bulge = 0.02;
    struct Case {
        double bump;
        int kept;
    } cases[] = {{0, 4}, {0.01, 4}, {0.04, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bump);
        ImportContour c = Square(3, k.bump);
        c.DropCollinearPoints(ctx);
        // The corners stay, and a point that lies 2B off its run (the straight point after
        // it then lies within the bulge of the line from it to the corner).
        EXPECT_EQ(c.pointCount, k.kept);
    }
    ImportContour small = Square(2);
    small.DropCollinearPoints(ctx);
    EXPECT_EQ(small.pointCount, 8);  // 8 points or fewer: untouched
}

TEST_F(ContourEditing, ThinningKeepsTheCornersAndHonoursItsBudget)
{
    ImportContour c = Square(100);
    c.ThinPoints(ctx, 5, 0.01);  // a budget below 12 counts as 12
    EXPECT_LE(c.pointCount, 12);
    int corners = 0;
    for (int i = 0; i < c.pointCount; ++i) {
        const auto& p = c.points[i];
        if ((p.x == 0 || p.x == 10) && (p.y == 0 || p.y == 10))
            ++corners;
    }
    EXPECT_EQ(corners, 4);
    // Arcs cannot be thinned: the contour is cut to the budget.
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < 40; ++i)
        xy.emplace_back(10 * std::cos(2 * Pi * i / 40), 10 * std::sin(2 * Pi * i / 40));
    ImportContour arcs = Polygon(xy, -10);
    arcs.ThinPoints(ctx, 20, 0.01);
    EXPECT_EQ(arcs.pointCount, 20);
    ImportContour few = Square(3);
    few.ThinPoints(ctx, 12, 0.01);
    EXPECT_EQ(few.pointCount, 12);
}

TEST_F(ContourEditing, TurningSumsToTwoPiWithTheSenseAndRotationMovesTheStart)
{
    ImportContour ccw = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    int cw = -1, acw = -1;
    EXPECT_NEAR(ccw.TurnAngles(ctx, &cw, &acw), 2 * Pi, 1e-9);
    EXPECT_EQ(cw, 0);
    EXPECT_EQ(acw, 0);
    ImportContour clockwise = Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_NEAR(clockwise.TurnAngles(ctx, &cw, &acw), -2 * Pi, 1e-9);
    // A circle of four counter-clockwise quarter arcs turns once too.
    ImportContour circle = Polygon({{10, 0}, {0, 10}, {-10, 0}, {0, -10}}, -10);
    EXPECT_NEAR(circle.TurnAngles(ctx, &cw, &acw), 2 * Pi, 1e-6);
    ccw.Rotate(-1);
    EXPECT_DOUBLE_EQ(ccw.points[0].y, 10);
    EXPECT_DOUBLE_EQ(ccw.points[0].x, 0);
    EXPECT_DOUBLE_EQ(ccw.MinX(), 0);
    EXPECT_DOUBLE_EQ(ccw.MaxY(), 10);
}

TEST_F(ContourEditing, FourQuarterArcsRoundOneCentreAreACircle)
{
    double cx, cy, r;
    ImportContour circle = Polygon({{15, 5}, {5, 15}, {-5, 5}, {5, -5}}, -10);
    ASSERT_EQ(circle.IsCircle(&cx, &cy, &r), 1);
    EXPECT_NEAR(cx, 5, 1e-9);
    EXPECT_NEAR(cy, 5, 1e-9);
    EXPECT_DOUBLE_EQ(r, 10);
    circle.points[2].x += 0.02;  // one arc's centre moves off
    EXPECT_EQ(circle.IsCircle(&cx, &cy, &r), 0);
    EXPECT_EQ(Polygon({{0, 0}, {10, 0}, {10, 10}}).IsCircle(&cx, &cy, &r), 0);
}

}  // namespace
