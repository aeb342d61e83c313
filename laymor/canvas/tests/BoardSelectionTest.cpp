// Picking placed pieces on the board: holes, the smaller of two hits, the middle half a
// band must meet, one side of the nesting window, fixed groups.
#include "laymor/canvas/BoardSelection.h"

#include <gtest/gtest.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;

namespace {

// 10 pixels a centimetre, as the board hooks of the editing fixture.
class BoardSelectionTest : public laymortest::EditingMarkerTest {
protected:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        SetViewportRect(0, 0, 2000, 1500);
        SetWorldWindow(0, 0, 200, 150, 0);
    }
    static int Place(std::vector<InterfacePoint> outline, double x, double y)
    {
        const int index = laymortest::PlacePiece(laymortest::MakePiece(outline), x, y);
        UpdateItemBounds(index, 0);
        UpdateItemScreenRect(index);
        return index;
    }
    static platform::Point Px(double x, double y) { return {WorldToScreenX(x), WorldToScreenY(y)}; }
    static bool Selected(int i)
    {
        return (Marker().Items.items[static_cast<std::size_t>(i)].flags & ItemSelected) != 0;
    }
};

TEST_F(BoardSelectionTest, AHoleMissesItsPieceAndTheSmallerOfTwoHitsWins)
{
    const int big = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 40, 40)), 10, 10);
    PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(big)];
    item.piece->holes = new HoleBlock{laymortest::MakePiece(laymortest::Rect(10, 10, 30, 30))};
    item.piece->holeCount = 1;
    UpdateItemBounds(big, 0);
    UpdateItemScreenRect(big);
    const platform::Point inHole = Px(30, 30), onPiece = Px(15, 15);
    EXPECT_EQ(HitTestPlacedItem(onPiece.x, onPiece.y), big);
    EXPECT_EQ(HitTestPlacedItem(inHole.x, inHole.y), -1);
    const int small = Place(laymortest::Rect(0, 0, 5, 5), 28, 28);
    EXPECT_EQ(HitTestPlacedItem(inHole.x, inHole.y), small);
    // Over one another, outside the hole: the smaller one.
    const int other = Place(laymortest::Rect(0, 0, 8, 8), 12, 12);
    EXPECT_EQ(HitTestPlacedItem(onPiece.x, onPiece.y), other);
    EXPECT_EQ(HitTestPlacedItem(Px(190, 140).x, Px(190, 140).y), -1);
}

TEST_F(BoardSelectionTest, ABandSelectsWhatItsMiddleHalfMeetsOnTheFirstItemsSide)
{
    Marker().NestingWindow = {50, 200, 0, 150, 1};
    const int inside1 = Place(laymortest::Rect(0, 0, 20, 20), 60, 10);
    const int parked = Place(laymortest::Rect(0, 0, 20, 20), 10, 10);
    const int inside2 = Place(laymortest::Rect(0, 0, 20, 20), 100, 10);
    // A band over the rim of the second inside piece only (its left tenth).
    BeginRubberBand(Px(5, 40).x, Px(5, 40).y);
    BoardSelection().RubberBandRect.right = Px(101, 5).x;
    BoardSelection().RubberBandRect.bottom = Px(101, 5).y;
    SelectInRubberBand();
    EXPECT_TRUE(Selected(inside1));
    EXPECT_FALSE(Selected(parked)) << "parked left of the window: another side";
    EXPECT_FALSE(Selected(inside2)) << "only the rim of its rectangle";
}

TEST_F(BoardSelectionTest, AFixedGroupIsSelectedWholeAndExtentsCoverIt)
{
    const int a = Place(laymortest::Rect(0, 0, 10, 10), 10, 10);
    const int b = Place(laymortest::Rect(0, 0, 10, 10), 40, 30);
    Place(laymortest::Rect(0, 0, 10, 10), 80, 10);
    Marker().Items.items[static_cast<std::size_t>(a)].foldCode = -3;
    Marker().Items.items[static_cast<std::size_t>(b)].foldCode = -3;
    Marker().Items.items[static_cast<std::size_t>(a)].flags |= ItemSelected;
    EXPECT_EQ(SelectWholeGroups(), -1);
    EXPECT_TRUE(Selected(b));
    double l, bt, r, t;
    EXPECT_EQ(GetSelectionExtents(&l, &bt, &r, &t), 2);
    EXPECT_DOUBLE_EQ(l, 10);
    EXPECT_DOUBLE_EQ(bt, 10);
    EXPECT_DOUBLE_EQ(r, 50);
    EXPECT_DOUBLE_EQ(t, 40);
}

TEST_F(BoardSelectionTest, AParkedSelectionThatWouldPlaceTooManyIsRefused)
{
    Marker().NestingWindow = {50, 200, 0, 150, 1};
    const int a = Place(laymortest::Rect(0, 0, 10, 10), 10, 10);
    PieceRecord* piece = Marker().Items.items[static_cast<std::size_t>(a)].piece;
    piece->quantity = 1;
    piece->placedCount = 1;  // nothing left to place
    Marker().Items.items[static_cast<std::size_t>(a)].flags |= ItemSelected;
    EXPECT_EQ(SelectWholeGroups(), 1);
    piece->quantity = 2;
    EXPECT_EQ(SelectWholeGroups(), 0);
    double l, bt, r, t;
    Marker().Items.items[static_cast<std::size_t>(a)].flags = 0;
    EXPECT_EQ(GetSelectionExtents(&l, &bt, &r, &t), 0);
    EXPECT_EQ(l + bt + r + t, 0.0);
}

}  // namespace
