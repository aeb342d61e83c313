#include <gtest/gtest.h>

#include "import/tests/RecognitionTesting.h"

namespace {

class OutlineNotches : public importtest::PieceTest {
protected:
    void RunOutlinePasses()
    {
        OutlineSlitNotches(ctx, *outline, R);
        OutlineBoxAndUNotches(ctx, *outline, R);
        OutlineVAndSlitNotches(ctx, *outline, R);
    }
};

// The 40 by 20 piece with its notches cut into the lower edge (the piece lies above it).
TEST_F(OutlineNotches, ExcursionsBecomeNotchesAndTheOutlineKeepsItsCleanShape)
{
    struct Case {
        const char* name;
        std::vector<P> points;
        std::vector<int> kinds;
        double x1, y1, x2, y2, size;  // the notch
        int pointsLeft;
        double area;  // of the outline left
    };
    const double half = 0.5;  // a half circle of radius 0.5 bulging into the piece
    const std::vector<Case> cases = {
        {"a slit out of a corner",
         {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemSlitNotch},
         0,
         0,
         1,
         1,
         0,
         4,
         800},
        {"a slit in an edge",
         {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {10, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemSlitNotch},
         10,
         0,
         10,
         1,
         0,
         5,
         800},
        {"a slit whose flanks nearly meet",
         {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {10.02, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemSlitNotch},
         10.01,
         0,
         10,
         2,
         0,
         5,
         800},
        {"a box notch",
         {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {11, 2, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemBoxNotch},
         10.5,
         0,
         10.5,
         2,
         1,
         4,
         800},
        {"a U notch with a curved bottom",
         {{0, 0, 0}, {10, 0, 0}, {10, 2, half}, {11, 2, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemUNotch},
         10.5,
         0,
         10.5,
         2.5,
         1,
         4,
         800},
        {"a U notch with a bottom of two segments",
         {{0, 0, 0},
          {10, 0, 0},
          {10, 2, 0},
          {10.5, 2.5, 0},
          {11, 2, 0},
          {11, 0, 0},
          {40, 0, 0},
          {40, 20, 0},
          {0, 20, 0}},
         {ItemUNotch},
         10.5,
         0,
         10.5,
         2.5,
         1,
         4,
         800},
        {"a V notch",
         {{0, 0, 0}, {10, 0, 0}, {10.5, 1.5, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemVNotch},
         10.5,
         0,
         10.5,
         1.5,
         1,
         6,
         800},
        {"a V wider than the largest notch angle stays",
         {{0, 0, 0}, {10, 0, 0}, {10.5, 0.2, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {},
         0,
         0,
         0,
         0,
         0,
         7,
         800 - 0.1},
        {"a box deeper than R stays",
         {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {11, 4, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {},
         0,
         0,
         0,
         0,
         0,
         8,
         796},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRecognitionItems(ctx);
        ctx.featureCount = 0;
        Line(30, 10, 35, 10);
        outline->points.clear();
        for (const P& p : c.points)
            outline->points.push_back({p.x, p.y, p.radius, 0, 0});
        outline->pointCount = static_cast<int>(c.points.size());
        outline->UpdateExtents(ctx);
        RunOutlinePasses();
        ExpectCountsConsistent(1, 1);
        std::vector<int> kinds = {ItemLine};
        kinds.insert(kinds.end(), c.kinds.begin(), c.kinds.end());
        ASSERT_EQ(Kinds(), kinds);
        EXPECT_EQ(outline->pointCount, c.pointsLeft);
        EXPECT_EQ(static_cast<int>(outline->points.size()), outline->pointCount);
        EXPECT_NEAR(outline->area, c.area, ctx.tolerance);
        EXPECT_NEAR(std::fabs(outline->Area(ctx)), c.area, ctx.tolerance);
        // The extents follow the points.
        EXPECT_DOUBLE_EQ(outline->MinX(), 0);
        EXPECT_DOUBLE_EQ(outline->MaxX(), 40);
        if (c.kinds.empty())
            continue;
        const RecognitionItem& n = Item(1);
        EXPECT_EQ(n.onOutline, 1);
        EXPECT_EQ(n.layer, outline->layer);
        importtest::ExpectPoint(n.x1, n.y1, c.x1, c.y1);
        importtest::ExpectPoint(n.x2, n.y2, c.x2, c.y2);
        EXPECT_NEAR(n.size, c.size, 1e-9);
    }
}

TEST_F(OutlineNotches, AFullTableTakesNoMoreNotches)
{
    const std::vector<ImportContourPoint> boxed = {{0, 0, 0, 0, 0},   {10, 0, 0, 0, 0}, {10, 2, 0, 0, 0},
                                                   {11, 2, 0, 0, 0},  {11, 0, 0, 0, 0}, {40, 0, 0, 0, 0},
                                                   {40, 20, 0, 0, 0}, {0, 20, 0, 0, 0}};
    for (int filled : {MaxRecognitionItems - 2, MaxRecognitionItems - 1}) {
        SCOPED_TRACE(filled);
        DeleteRecognitionItems(ctx);
        while (store.itemCount < filled)
            Point(5, 5, 0.5);
        outline->points = boxed;
        outline->pointCount = static_cast<int>(boxed.size());
        outline->UpdateExtents(ctx);
        RunOutlinePasses();
        EXPECT_LT(store.itemCount, MaxRecognitionItems);
        EXPECT_EQ(store.itemCount, MaxRecognitionItems - 1);
        EXPECT_EQ(outline->pointCount, filled == MaxRecognitionItems - 2 ? 4 : 8);
    }
}

TEST_F(OutlineNotches, CallerSwitchesAndAamaInputLeaveTheOutline)
{
    struct Case {
        const char* name;
        unsigned callerFlags;
        int aama, recognizeAama;
        int pointsLeft;
    };
    const Case cases[] = {
        {"no notch marks asked", 1, 0, 0, 7},
        {"AAMA input", 0, 1, 0, 7},
        {"AAMA input with its notches asked for", 0, 1, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRecognitionItems(ctx);
        ctx.callerFlags = c.callerFlags;
        ctx.isAama = c.aama;
        store.recognizeNotchesAama = c.recognizeAama;
        Outline({{0, 0, 0}, {10, 0, 0}, {10.5, 1.5, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}});
        RunOutlinePasses();
        EXPECT_EQ(outline->pointCount, c.pointsLeft);
    }
}

}  // namespace
