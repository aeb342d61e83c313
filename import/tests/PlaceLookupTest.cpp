// The look-ups by place that stand in for walks over a whole list: the work polygon's edges
// near a point, and the rule text at a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "import/pipeline/DesignStreamWriter.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/RuleTextCells.h"
#include "import/tests/ImportTesting.h"

namespace {

struct WorkEdges : importtest::StoreTest {
    ImportContour* outline = nullptr;

    // A star of wavy arms round (cx, cy) with a few long straight edges across: `points` points.
    int Star(int points, double cx = 0, double cy = 0)
    {
        if (!outline)
            outline = NewImportContour(ctx);
        outline->points.clear();
        for (int k = 0; k < points; ++k) {
            const double a = 2 * 3.141592653589793 * k / points;
            const double r = k % 50 == 0 ? 5 : 40 + 12 * std::sin(9 * a) + 0.3 * std::sin(97 * a);
            ImportContourPoint p;
            p.x = cx + r * std::cos(a);
            p.y = cy + r * std::sin(a);
            outline->points.push_back(p);
        }
        outline->pointCount = points;
        outline->UpdateExtents(ctx);
        return outline->Flatten(ctx);
    }

    // The edges within `reach` of the point by a walk round the whole polygon.
    std::vector<int> Walked(int n, double x, double y, double reach)
    {
        std::vector<int> near;
        for (int k = 0; k < n; ++k) {
            const int j = (k + 1) % n;
            if (DistPointSegment(ctx, store.workX[k], store.workY[k], store.workX[j], store.workY[j], x, y) <
                reach)
                near.push_back(k);
        }
        return near;
    }

    // Asks until the grid answers (a polygon is walked while it is seldom asked).
    const std::vector<int>* Ask(int n, double x, double y, double reach)
    {
        const std::vector<int>* near = nullptr;
        for (int k = 0; k < 10 && !near; ++k)
            near = WorkEdgesNear(ctx, n, x, y, reach);
        return near;
    }
};

TEST_F(WorkEdges, EveryEdgeWithinReachIsAmongTheCandidatesInOrder)
{
    const int n = Star(600);
    ASSERT_EQ(n, 600);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-60, 60), nudge(-0.2, 0.2);
    for (const double reach : {0.05, 0.1, 0.07, 2.5}) {
        ASSERT_NE(Ask(n, 0, 0, reach), nullptr);
        int met = 0;
        for (int q = 0; q < 4000; ++q) {
            // Half the points near a vertex or edge middle, half anywhere.
            double x = place(random), y = place(random);
            if (q % 2) {
                const int k = q % n, j = (k + 1) % n;
                const double t = (q % 3) / 2.0;
                x = store.workX[k] + t * (store.workX[j] - store.workX[k]) + nudge(random);
                y = store.workY[k] + t * (store.workY[j] - store.workY[k]) + nudge(random);
            }
            const std::vector<int>* near = WorkEdgesNear(ctx, n, x, y, reach);
            ASSERT_NE(near, nullptr);
            EXPECT_TRUE(std::is_sorted(near->begin(), near->end()));
            for (const int k : Walked(n, x, y, reach)) {
                ++met;
                EXPECT_TRUE(std::binary_search(near->begin(), near->end(), k))
                    << "edge " << k << " at (" << x << ", " << y << ") reach " << reach;
            }
        }
        EXPECT_GT(met, 500);
    }
}

TEST_F(WorkEdges, ANewWorkPolygonIsAskedAnew)
{
    int n = Star(400);
    const double x = store.workX[1], y = store.workY[1];
    ASSERT_NE(Ask(n, x, y, 0.1), nullptr);
    EXPECT_FALSE(WorkEdgesNear(ctx, n, x, y, 0.1)->empty());
    // The same number of points elsewhere: the old polygon's edges are not answered.
    n = Star(400, 500, 500);
    const std::vector<int>* near = Ask(n, x + 500, y + 500, 0.1);
    ASSERT_NE(near, nullptr);
    const std::vector<int> walked = Walked(n, x + 500, y + 500, 0.1);
    EXPECT_FALSE(walked.empty());
    for (const int k : walked)
        EXPECT_TRUE(std::binary_search(near->begin(), near->end(), k));
    near = WorkEdgesNear(ctx, n, x, y, 0.1);
    ASSERT_NE(near, nullptr);
    EXPECT_TRUE(near->empty());
}

TEST_F(WorkEdges, SmallOrUnmeasurablePolygonsAndPointsAreWalked)
{
    int n = Star(12);
    EXPECT_EQ(Ask(n, 0, 0, 0.1), nullptr);
    n = Star(400);
    EXPECT_EQ(Ask(n, 0, 0, 0), nullptr);
    EXPECT_EQ(Ask(n, 0, 0, std::numeric_limits<double>::quiet_NaN()), nullptr);
    // A point that is no number is near no edge, as a walk finds.
    const std::vector<int>* near = Ask(n, std::numeric_limits<double>::quiet_NaN(), 0, 0.1);
    ASSERT_NE(near, nullptr);
    EXPECT_TRUE(near->empty());
    // A work point that is no number: the polygon is walked.
    outline->points[7].x = std::numeric_limits<double>::infinity();
    n = outline->Flatten(ctx);
    EXPECT_EQ(Ask(n, 0, 0, 0.1), nullptr);
}

struct RuleTexts : importtest::StoreTest {
    ImportPrimitive& Text(const std::string& text, double x1, double y1, double cx, double cy, int code = 2)
    {
        ImportPrimitive& p = Put(PrimText, x1, y1);
        p.code = code;
        p.text = text;
        p.cx = cx;
        p.cy = cy;
        return p;
    }
};

TEST_F(RuleTexts, TheFirstRuleTextAtThePointAnswersByEitherAnchor)
{
    store.format = ImportFormatAama;
    Text("Piece Name: A", 10, 10, 10, 10);
    Text("#7", 10, 10, 10, 10, 1);  // another layer's text: no rule number
    Text("#1", 10.0004, 9.9996, 20, 20);
    Text("#2", 10, 10, 20.0009, 20);
    Text("#3", 30, 30, 20, 20);
    const std::string* rule = FindRuleText(ctx, 10, 10, 1);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(*rule, "#1");
    rule = FindRuleText(ctx, 20, 20, 0);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(*rule, "#1");
    EXPECT_EQ(FindRuleText(ctx, 10, 10, 0), nullptr);
    EXPECT_EQ(FindRuleText(ctx, 20.0021, 20, 0), nullptr);
    rule = FindRuleText(ctx, 20.0016, 20, 0);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(*rule, "#2");
    // A text added after the first look-up is found too.
    Text("#4", 50, 50, 50, 50);
    rule = FindRuleText(ctx, 50, 50, 0);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(*rule, "#4");
    // Other formats have no rule texts.
    store.format = ImportFormatDxf;
    EXPECT_EQ(FindRuleText(ctx, 50, 50, 0), nullptr);
}

TEST_F(RuleTexts, CellsFindPointsOnEitherSideOfACellBorder)
{
    // Anchors just either side of cell borders, looked up from the other side.
    for (const double x : {0.0, 0.002, -0.002, 1000.004, -55.998}) {
        store.primitives.clear();
        Text("#a", x - 0.0004, 0, x - 0.0004, 0);
        RuleTextCells cells;
        cells.Build(store.primitives, RuleTextCells::AtCentre);
        EXPECT_NE(cells.Near(x + 0.0005, 0.0002), nullptr) << x;
        EXPECT_EQ(cells.Near(x + 0.0007, 0), nullptr) << x;
    }
}

}  // namespace
