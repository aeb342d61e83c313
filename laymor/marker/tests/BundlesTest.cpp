/*
 * Places copies of a piece on a marker and checks the bundle number each copy gets from the
 * fabric's plies, the style's bundles and the copy's angle and side. A test sets the plies, lets
 * the fixture build a style with one piece, places copies through PlaceAgain and keeps the
 * returned indices to find the items again. UpdateItemBundleNumbers writes the number into the
 * items of the whole table, while ComputeItemBundleNumber returns it for one item, and one test
 * holds the two against each other.
 */
#include "laymor/marker/Bundles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::AddStyle;
using laymortest::MakePiece;

namespace {

// Another placement of a piece already in the table.
int PlaceAgain(PieceRecord* piece, double dx, double dy, double angle = 0.0, int flipped = 0)
{
    PlacedItem item;
    item.piece = piece;
    item.transform.dx = dx;
    item.transform.dy = dy;
    item.transform.angle = angle;
    item.transform.flipped = flipped;
    return AppendPlacedItem(item);
}

class BundlesTest : public laymortest::MarkerTest {
protected:
    // The piece refers to style 0, so this helper counts on its own style being the first in the
    // table. Called twice in one test, it would tie both pieces to the first style.
    PieceRecord* Piece(int bundles, int turned)
    {
        AddStyle("Coat", 1, bundles, turned);
        PieceRecord* piece = MakePiece(laymortest::Rect(0, 0, 10, 10));
        piece->styleIndex = 0;
        piece->sizeIndex = 0;
        AppendPiece(piece);
        return piece;
    }
};

TEST_F(BundlesTest, PliesCountAlongTheTable)
{
    Marker().FabricLayers = 4;
    PieceRecord* piece = Piece(0, 0);
    std::vector<int> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(PlaceAgain(piece, 20.0 * i, 0));
    // An item's number is the sum of the plies before it: 0, then 4 for the first item's full
    // four, then 4 + 2 = 6.
    ItemAt(items[1])->layers = 2;  // two plies of four
    UpdateItemBundleNumbers();
    EXPECT_EQ(ItemAt(items[0])->bundle, 0);
    EXPECT_EQ(ItemAt(items[1])->bundle, 4);
    EXPECT_EQ(ItemAt(items[2])->bundle, 6);
}

// A run is five numbers long, upright first. The fourth upright item starts the second run at 5,
// and the third turned one gets 5 + 3 = 8.
TEST_F(BundlesTest, TurnedBundlesTakeTheLastOfEachRun)
{
    // Five bundles, two cut turned: upright items get 0 1 2 5 6 7, turned ones 3 4 8 9.
    Marker().FabricLayers = 1;
    PieceRecord* piece = Piece(5, 2);
    std::vector<int> upright, turned;
    for (int i = 0; i < 6; ++i)
        upright.push_back(PlaceAgain(piece, 20.0 * i, 0));
    for (int i = 0; i < 4; ++i)
        turned.push_back(PlaceAgain(piece, 20.0 * i, 50, M_PI));
    UpdateItemBundleNumbers();
    const int wantUpright[] = {0, 1, 2, 5, 6, 7};
    const int wantTurned[] = {3, 4, 8, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ItemAt(upright[static_cast<std::size_t>(i)])->bundle, wantUpright[i]) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ItemAt(turned[static_cast<std::size_t>(i)])->bundle, wantTurned[i]) << i;
}

TEST_F(BundlesTest, RightAngleStillUpright)
{
    Marker().FabricLayers = 1;
    PieceRecord* piece = Piece(5, 2);
    const int first = PlaceAgain(piece, 0, 0);
    const int right = PlaceAgain(piece, 20, 0, M_PI / 2.0);
    const int half = PlaceAgain(piece, 40, 0, M_PI);
    EXPECT_EQ(ComputeItemBundleNumber(piece, first), 0);
    EXPECT_EQ(ComputeItemBundleNumber(piece, right), 1);  // counted with the upright one
    EXPECT_EQ(ComputeItemBundleNumber(piece, half), 3);   // first turned bundle
}

// Items a and c lie before d on its side, so d gets 2 × 2 / 2 = 2; b has no mirrored item before
// it and gets 0.
TEST_F(BundlesTest, OppositePiecesCountEachSameSidePlacementTwice)
{
    Marker().FabricLayers = 1;
    PieceRecord* piece = Piece(0, 0);
    piece->flags |= 0x4;  // opposite up/down
    piece->quantityPerGarment = 2;
    const int a = PlaceAgain(piece, 0, 0);
    const int b = PlaceAgain(piece, 20, 0, 0.0, 1);
    const int c = PlaceAgain(piece, 40, 0);
    const int d = PlaceAgain(piece, 60, 0);
    ASSERT_EQ(GetOppositePieceMode(piece), 1);
    EXPECT_EQ(ComputeItemBundleNumber(piece, a), 0);
    EXPECT_EQ(ComputeItemBundleNumber(piece, b), 0);  // the other side counts apart
    EXPECT_EQ(ComputeItemBundleNumber(piece, c), 1);  // 1 × 2 / 2
    EXPECT_EQ(ComputeItemBundleNumber(piece, d), 2);
}

TEST_F(BundlesTest, TheWholeTableAgreesWithEachItemAlone)
{
    Marker().FabricLayers = 3;
    PieceRecord* coat = Piece(4, 1);
    PieceRecord* sleeve = MakePiece(laymortest::Rect(0, 0, 5, 20));
    sleeve->flags |= 0x8;  // opposite left/right
    sleeve->styleIndex = 0;
    sleeve->sizeIndex = 0;
    AppendPiece(sleeve);
    // The different cycles mix piece, angle, side, plies and fold, so the expected numbers come
    // from the one-item function instead of a list.
    for (int i = 0; i < 40; ++i) {
        const int item = PlaceAgain(i % 3 == 0 ? sleeve : coat, 10.0 * i, 0, (i % 4) * M_PI / 2, i % 5 == 0);
        ItemAt(item)->layers = i % 4;
        ItemAt(item)->foldCode = i % 7 == 0 ? 203 : 0;
    }
    UpdateItemBundleNumbers();
    for (int i = 0; i < Marker().Items.count; ++i)
        EXPECT_EQ(ItemAt(i)->bundle, ComputeItemBundleNumber(ItemAt(i)->piece, i)) << i;
}

TEST_F(BundlesTest, IndexOutsideTheTableIsZero) { EXPECT_EQ(ComputeItemBundleNumber(nullptr, 5), 0); }

}  // namespace
