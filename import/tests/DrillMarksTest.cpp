/*
 * Draws a few lines, arcs and points by hand, runs one recognition step on them and compares the
 * item table that is left with the expected one. The steps are CirclesFromQuarterArcs,
 * MergeDuplicatePoints and SelectBaseLine, one to a test. The cases of a test share the fixture's
 * context and store, so Reset has to run before each case draws. Item indexes in the checks follow
 * the order of drawing, less the items that the step removed.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "import/tests/RecognitionTesting.h"

namespace {

class DrillMarks : public importtest::PieceTest {
protected:
    // Clears the feature count along with the items, because the merge test ends by expecting an
    // exact count, which holds only when counting began at zero.
    void Reset()
    {
        DeleteRecognitionItems(ctx);
        ctx.featureCount = 0;
    }
};

TEST_F(DrillMarks, FourQuarterArcsAreOneCircleOrAPoint)
{
    using Spans = std::array<std::array<double, 2>, 4>;
    // Each arc starts where the one before it ends. In cw each arc ends where the one before it
    // starts, so the joints have to be found from either side.
    const Spans ccw = {{{0, 90}, {90, 180}, {180, 270}, {270, 360}}};
    const Spans cw = {{{270, 360}, {180, 270}, {90, 180}, {0, 90}}};
    struct Case {
        const char* name;
        double r;
        Spans spans;
        int layer3;  // layer of the third arc
        std::vector<int> kinds;
        double x2, size;  // of the first item (x2: points only)
    };
    // The spans still meet end to end in the rows that are slightly off; only the sweeps differ
    // from 90 degrees. An error of 0.0005 is accepted and one of 0.01 is not. By radius, 5 gives a
    // circle, 0.1 a point that keeps its radius in x2, and 0.0005 a point with x2 of 0.5 and size
    // 20.
    const Case cases[] = {
        {"radius 5 in order is a circle", 5, ccw, 0, {ItemCircle}, 180, 5},
        {"the same arcs in the other order", 5, cw, 0, {ItemCircle}, 270, 5},
        {"a third arc off by 0.0005 degrees still closes it",
         5,
         {{{0, 90}, {90, 180}, {180, 270.0005}, {270.0005, 360}}},
         0,
         {ItemCircle},
         0,
         5},
        {"a first arc off by 0.0005 degrees",
         5,
         {{{0, 90.0005}, {90.0005, 180}, {180, 270}, {270, 360}}},
         0,
         {ItemCircle},
         0,
         5},
        {"an arc of 90.01 degrees leaves four arcs",
         5,
         {{{0, 90.01}, {90.01, 180}, {180, 270}, {270, 360}}},
         0,
         {ItemArc, ItemArc, ItemArc, ItemArc},
         0,
         5},
        {"arcs of two layers stay", 5, ccw, 1, {ItemArc, ItemArc, ItemArc, ItemArc}, 0, 5},
        {"below the smallest circle it is a drill point", 0.1, ccw, 0, {ItemPoint}, 0.1, 0},
        {"a tiny one is a button of the button radius", 0.0005, ccw, 0, {ItemPoint}, 0.5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // An unrelated item in front puts the arcs at indexes 1 to 4, so the result is looked up
        // at index 1 and the line has to survive at index 0.
        Line(1, 1, 2, 2);
        for (int k = 0; k < 4; ++k)
            Arc(10, 10, c.r, c.spans[k][0], c.spans[k][1], k == 2 ? c.layer3 : 0);
        CirclesFromQuarterArcs(ctx, *outline);
        // Five is the number of items drawn, one line and four arcs, and not the number left once
        // the arcs are joined.
        ExpectCountsConsistent(5, 5);
        std::vector<int> kinds = {ItemLine};
        kinds.insert(kinds.end(), c.kinds.begin(), c.kinds.end());
        ASSERT_EQ(Kinds(), kinds);
        const RecognitionItem& first = Item(1);
        importtest::ExpectPoint(first.x1, first.y1, 10, 10);
        if (first.kind == ItemPoint) {
            EXPECT_NEAR(first.x2, c.x2, 1e-9);
        }
        EXPECT_NEAR(first.size, c.size, 1e-9);
    }
}

TEST_F(DrillMarks, PointsDrawnTwiceMergeAndCrossHairsGo)
{
    struct Case {
        const char* name;
        // Called only after Reset in the loop below; drawing while the table of cases is built
        // would put the items of all cases into one store.
        std::function<void()> draw;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"a half cross hair as long as the radius goes",
         [&] {
             Point(10, 10, 2);
             Line(10, 10, 12, 10);
         },
         {ItemPoint}},
        {"one a quarter longer stays",
         [&] {
             Point(10, 10, 2);
             // The line is 2.5 long against a radius of 2, so it reaches out of the circle and is
             // kept as a real line.
             Line(10, 10, 12.5, 10);
         },
         {ItemPoint, ItemLine}},
        {"two full cross hairs stored together both go",
         [&] {
             Point(10, 10, 2);
             Line(8, 10, 12, 10);
             // The two lines are neighbours in the table. If a removal moves the next item into
             // the gap, stepping on at once would pass over the second line.
             Line(10, 8, 10, 12);
         },
         {ItemPoint}},
        {"cross hairs before the point go, the point last in the table",
         [&] {
             Line(10, 8, 10, 12);
             Line(0, 0, 5, 5);
             // Drawn from right to left, so the direction of a cross hair must not matter.
             Line(12, 10, 8, 10);
             Point(10, 10, 2);
         },
         {ItemLine, ItemPoint}},
        {"a line past the centre is no cross hair",
         [&] {
             Point(10, 10, 2);
             // Its length of 4 equals the diameter, as for a full cross hair, but its middle is at
             // x = 11 instead of 10, so length alone does not decide.
             Line(9, 10, 13, 10);
         },
         {ItemPoint, ItemLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.draw();
        // Taken before the merge, which lowers the store's count.
        const int items = store.itemCount;
        MergeDuplicatePoints(ctx, *outline, R);
        ExpectCountsConsistent(items, items);
        EXPECT_EQ(Kinds(), c.kinds);
    }

    // The first and third items lie about 0.02 apart and become one, although a line is stored
    // between them. The survivor keeps the first position but takes x2 of 2 and size 20 from the
    // other. The point at x = 30 stays, which leaves three of the four items.
    Reset();
    Point(10, 10, 1, 0);
    Line(0, 0, 5, 5);
    Point(10.02, 10.005, 2, 20);
    Point(30, 10, 1, 10);
    MergeDuplicatePoints(ctx, *outline, R);
    ASSERT_EQ(Kinds(), std::vector<int>({ItemPoint, ItemLine, ItemPoint}));
    importtest::ExpectPoint(Item(0).x1, Item(0).y1, 10, 10);
    EXPECT_EQ(Item(0).x2, 2);
    EXPECT_EQ(Item(0).size, 20);
    EXPECT_EQ(ctx.featureCount, 3);
}

TEST_F(DrillMarks, TheLongestLineBecomesTheBaseLine)
{
    struct Case {
        const char* name;
        int select;
        std::vector<double> lengths;  // negative: a base line already given
        int chosen;                   // -1: none
    };
    // Of two equal lengths the first wins, so a later line must be strictly longer to replace it.
    // A given base line blocks the choice even when it is shorter than the others, as with 1
    // against 3 and 5.
    const Case cases[] = {
        {"the longest of three", 1, {3, 5, 4}, 1},
        {"the earlier of two equal ones", 1, {5, 2, 5}, 0},
        {"a base line given leaves the lines", 1, {3, -1, 5}, -1},
        {"lines of 0.001 or less are none", 1, {0.001, 0.0005}, -1},
        {"not asked for", 0, {3, 5}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ctx.selectBaseLine = c.select;
        for (double l : c.lengths) {
            // The line is horizontal, so its length is the absolute value; the sign only tells
            // whether it is turned into a base line through the returned reference.
            RecognitionItem& item = Line(1, 1, 1 + std::fabs(l), 1);
            if (l < 0)
                item.kind = ItemBaseLine;
        }
        SelectBaseLine(ctx, *outline);
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            // Checks the lines not chosen as well, so a second line turned into a base line would
            // fail the test.
            const int expected =
                static_cast<int>(i) == c.chosen || c.lengths[i] < 0 ? ItemBaseLine : ItemLine;
            EXPECT_EQ(Item(static_cast<int>(i)).kind, expected) << i;
        }
    }
}

}  // namespace
