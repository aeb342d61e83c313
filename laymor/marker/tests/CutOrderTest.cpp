// The cutting order: frames, inner pieces first, the x rules, dropped items of deleted
// pieces, start points and directions.
#include <gtest/gtest.h>

#include <vector>

#include "laymor/marker/CutOrder.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

class CutOrderTest : public laymortest::EditingMarkerTest {
protected:
    int Place(std::vector<InterfacePoint> outline, double dx, double dy)
    {
        const int i = laymortest::PlacePiece(MakePiece(outline), dx, dy);
        UpdateItemBounds(i, 0);
        return i;
    }
    // Reordering changes the items' indices, so the tests recognize items by their left edges,
    // read in table order.
    std::vector<double> Lefts()
    {
        std::vector<double> x;
        for (int i = 0; i < Marker().Items.count; ++i)
            x.push_back(ItemAt(i)->minX);
        return x;
    }
};

// Frames of 100 × 60 on a 250 × 150 marker make three columns and three rows. At (210, 130) the
// item lies in row 2, column 2, so its frame is 2 × 3 + 2 = 8. At x = 95 it reaches to 105 and
// spans frames 0 and 1. Counted from the top, y = 10 falls in the last row, frame 6.
TEST_F(CutOrderTest, FramesAreNumberedRowByRowFromTheStartEdge)
{
    Marker().MarkerLength = 250;
    Marker().MarkerWidth = 150;
    struct Case {
        double x, y;
        bool top;
        int first, last;
    } cases[] = {
        {10, 10, false, 0, 0},   {110, 10, false, 1, 1}, {210, 10, false, 2, 2}, {10, 70, false, 3, 3},
        {210, 130, false, 8, 8}, {95, 10, false, 0, 1},  {10, 130, true, 0, 0},  {10, 10, true, 6, 6},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        Marker().MarkerLength = 250;
        Marker().MarkerWidth = 150;
        const int i = Place(Rect(0, 0, 10, 5), c.x, c.y);
        int f = -5, l = -5;
        GetItemFrameRange(i, 100, 60, c.top, &f, &l);
        EXPECT_EQ(f, c.first) << c.x << " " << c.y << " " << c.top;
        EXPECT_EQ(l, c.last) << c.x << " " << c.y << " " << c.top;
        // A frame size of zero means no division, so the whole marker is frame 0.
        GetItemFrameRange(i, 0, 0, c.top, &f, &l);
        EXPECT_EQ(f, 0);
        EXPECT_EQ(l, 0);
    }
}

TEST_F(CutOrderTest, WithoutFramesTheOrderRunsLeftToRightAndInnerPiecesFirst)
{
    Place(Rect(0, 0, 20, 20), 100, 10);
    Place(Rect(0, 0, 20, 20), 10, 10);
    Place(Rect(0, 0, 60, 60), 40, 50);
    Place(Rect(0, 0, 10, 10), 60, 70);  // inside the big one
    ReorderForCutting(CutChangeOrder, 0, Marker().Items.count, 0, 0);
    const std::vector<double> x = Lefts();
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(x[0], 10);
    EXPECT_EQ(x[1], 60) << "the small piece inside the large one comes before it";
    EXPECT_EQ(x[2], 40);
    EXPECT_EQ(x[3], 100);
}

TEST_F(CutOrderTest, ItemsOfDeletedPiecesAreDropped)
{
    Place(Rect(0, 0, 20, 20), 10, 10);
    // This piece is never appended to the piece table, which is what makes its two items count as
    // items of a deleted piece. The test still owns it and frees it after the reordering has
    // dropped them.
    PieceRecord* gone = MakePiece(Rect(0, 0, 5, 5));
    for (int k = 0; k < 2; ++k) {
        PlacedItem item;
        item.piece = gone;
        AppendPlacedItem(item);
    }
    Place(Rect(0, 0, 20, 20), 50, 10);
    ReorderForCutting(CutChangeOrder, 0, 4, 0, 0);
    EXPECT_EQ(Marker().Items.count, 2);
    FreePieceRecord(gone, 1);
}

TEST_F(CutOrderTest, StartPointsAndDirections)
{
    // A counter-clockwise outline with "Clockwise" gets a backward start.
    const int i = Place({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 30, 30);
    ReorderForCutting(CutChooseStart | CutClockwise, 0, 1, 0, 0);
    // A backward start is stored as the complement of the point's index. Point 0 becomes -1 and
    // stays distinguishable from a forward start, which a plain minus sign could not achieve.
    EXPECT_LT(ItemAt(i)->cutChain.start, 0);
    // The start nearest to the start corner (0, 0): the outline's first point.
    EXPECT_EQ(~ItemAt(i)->cutChain.start, 0);
    ReorderForCutting(CutCounterClockwise, 0, 1, 0, 0);
    EXPECT_GE(ItemAt(i)->cutChain.start, 0);
}

TEST_F(CutOrderTest, AFoldedRightPieceEntersOnTheMarkersEnd)
{
    const int i = Place({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 180, 30);
    ItemAt(i)->foldCode = DirRight;
    // Place worked out the bounds before the fold was set, so they are brought up to date for the
    // folded item.
    UpdateItemBounds(i, 0);
    PieceRecord* scratch = AllocScratchPiece();
    double x = 0, y = 0;
    int index = -1;
    EXPECT_LT(FindNearestStartPoint(scratch, i, 0, 0, &x, &y, &index), 1e35);
    ReleaseScratchPiece();
    EXPECT_NEAR(x, Marker().MarkerLength, 0.001);
}

// The distance is taken between the items' centres, with x weighted by 1.5. Index -1 stands for
// the corner (0, 0), from which the first centre at (5, 5) is 5 + 7.5 = 12.5 away.
TEST_F(CutOrderTest, TheKnifeDistanceWeighsXMore)
{
    Place(Rect(0, 0, 10, 10), 0, 0);
    Place(Rect(0, 0, 10, 10), 20, 40);
    EXPECT_NEAR(CutOrderDistance(0, 1, false), 40 + 1.5 * 20, 1e-12);
    EXPECT_NEAR(CutOrderDistance(-1, 0, false), 5 + 1.5 * 5, 1e-12);
    EXPECT_EQ(CutOrderDistance(-1, -1, false), 0.0);
    // An index past the end of the table gives 0 instead of a distance.
    EXPECT_EQ(CutOrderDistance(0, 7, false), 0.0);
}

}  // namespace
