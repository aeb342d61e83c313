// Placing all copies of a piece in rows: every remaining copy laid, none over another (GEOS),
// all inside the nesting window, whole columns only in the first pass, pieces too large for
// a tile refused, and the order never exceeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/RowPlacing.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using namespace laymor;

class RowPlacingTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        MarkerState& m = Marker();
        m.MarkerLength = 300;
        m.MarkerWidth = 100;
        m.FabricLayers = 1;
        m.PieceGap = 0.1;
        m.NestingWindow = {0, 300, 0, 100, 1};
        style = laymortest::AddStyle("S", 1, 1, 0);
    }
    int AddPiece(const std::vector<InterfacePoint>& outline, int quantity, int rotation = 2)
    {
        PieceRecord* p = laymortest::MakePiece(outline);
        p->quantity = quantity;
        p->rotationAllowance = rotation;
        p->styleIndex = style;
        p->sizeIndex = 0;
        AppendPiece(p);
        return Marker().Pieces.count - 1;
    }
    // No two outlines share area; every item lies in the window.
    void ExpectSoundMarker()
    {
        const MarkerState& m = Marker();
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
            EXPECT_GE(it.minX, m.NestingWindow.x0 - 0.001) << i;
            EXPECT_GE(it.minY, m.NestingWindow.y0 - 0.001) << i;
            EXPECT_LE(it.maxX, m.NestingWindow.x1 + 0.001) << i;
            EXPECT_LE(it.maxY, m.NestingWindow.y1 + 0.001) << i;
        }
        laymortest::MarkerGeos geos;
        EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 0.01);
    }
    double UsedLength() const
    {
        double used = 0;
        for (int i = 0; i < Marker().Items.count; ++i)
            used = std::max<double>(used, Marker().Items.items[static_cast<std::size_t>(i)].maxX);
        return used;
    }
    int style = 0;
};

TEST_F(RowPlacingTest, EveryCopyOfAPieceIsLaidInRows)
{
    struct Case {
        const char* name;
        std::vector<InterfacePoint> outline;
        int quantity;
        int rotation;
        double longest;  // the used length the rows keep within (the best rows and a little)
    } cases[] = {
        {"rectangles", laymortest::Rect(0, 0, 20, 10), 24, 2, 62},  // columns of ten: 3 x 20
        {"triangles", {{0, 0}, {30, 0}, {0, 20}}, 12, 2, 62},       // pairs as 30 x 20 tiles
        {"one way", laymortest::Rect(0, 0, 12, 30), 9, 1, 37},      // three columns of three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        laymortest::ResetLaymorState();
        SetUp();
        const int piece = AddPiece(c.outline, c.quantity, c.rotation);
        EXPECT_TRUE(PlaceAllCopiesOfPiece(piece, true) | PlaceAllCopiesOfPiece(piece, false));
        CountAllPlacedInstances(0);
        EXPECT_EQ(PieceAt(piece)->placedCount, c.quantity);
        ExpectSoundMarker();
        EXPECT_LT(UsedLength(), c.longest);
        for (int i = 0; i < Marker().Items.count; ++i)
            EXPECT_EQ(TestItemOverlap(i, 0), 0) << i;
    }
}

TEST_F(RowPlacingTest, TheFirstPassKeepsWholeColumnsOnlyAndTheSecondAddsTheRest)
{
    // 20 x 30 stands three to a column in the 100 wide window: of eleven copies the first
    // pass lays three whole columns, the second pass the last two (a tile of two).
    const int piece = AddPiece(laymortest::Rect(0, 0, 20, 30), 11, 1);
    ASSERT_TRUE(PlaceAllCopiesOfPiece(piece, true));
    EXPECT_EQ(Marker().Items.count, 9);
    RemoveItemsFrom(0, true);
    CountAllPlacedInstances(0);
    ASSERT_TRUE(PlaceAllCopiesOfPiece(piece, false));
    CountAllPlacedInstances(0);
    EXPECT_EQ(PieceAt(piece)->placedCount, 11);
    EXPECT_LT(UsedLength(), 4 * 20.5);
    ExpectSoundMarker();
}

TEST_F(RowPlacingTest, APieceOverHalfTheWindowIsNeverPlacedByRows)
{
    const int wide = AddPiece(laymortest::Rect(0, 0, 160, 10), 4);
    const int tall = AddPiece(laymortest::Rect(0, 0, 10, 55), 4);
    EXPECT_FALSE(PlaceAllCopiesOfPiece(wide, false));
    EXPECT_FALSE(PlaceAllCopiesOfPiece(tall, false));
    EXPECT_EQ(Marker().Items.count, 0);
    EXPECT_FALSE(PlaceAllCopiesOfPiece(-1, false));
}

TEST_F(RowPlacingTest, RowsStartAfterThePlacedPiecesOfTheirBand)
{
    PieceRecord* block = laymortest::MakePiece(laymortest::Rect(0, 0, 40, 100));
    block->quantity = 1;
    laymortest::PlacePiece(block, 0, 0);
    UpdateItemBounds(0, 0);
    const int piece = AddPiece(laymortest::Rect(0, 0, 15, 10), 8);
    CountAllPlacedInstances(0);
    ASSERT_TRUE(PlaceAllCopiesOfPiece(piece, false));
    CountAllPlacedInstances(0);
    EXPECT_EQ(PieceAt(piece)->placedCount, 8);
    for (int i = 1; i < Marker().Items.count; ++i)
        EXPECT_GE(Marker().Items.items[static_cast<std::size_t>(i)].minX, 40.0) << i;
    ExpectSoundMarker();
}

}  // namespace
