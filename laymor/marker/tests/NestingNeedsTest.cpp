// The order as the nesting drivers see it: excluded pieces, placements still needed per
// orientation group, and the area still needed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;

namespace {

using NestingNeedsTest = MarkerTest;

// The piece joins the piece table, and the tests go on changing it through the returned pointer.
// The default 10 by 5 gives the area of 50 that the needed area is worked out from.
PieceRecord* TablePiece(int quantity, double length = 10, double width = 5)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, length, width));
    piece->quantity = quantity;
    AppendPiece(piece);
    return piece;
}

// The four values are placements per orientation group: index 0 plain, 1 mirrored, 2 turned by
// half.
std::array<int, 4> Needs(int index, int choice, int* chosen)
{
    std::array<int, 4> needs{};
    GetOrientationNeeds(index, needs.data(), choice, chosen);
    return needs;
}

}  // namespace

// The flags choose which checks run, so the same piece can pass one call and fail the next. Each
// step clears the previous reason for exclusion before adding its own, otherwise the result would
// prove nothing.
TEST_F(NestingNeedsTest, ExclusionByRecordWindowAndMaterial)
{
    Marker().MarkerLength = 100;
    Marker().MarkerWidth = 20;
    PieceRecord* piece = TablePiece(1, 30, 25);
    EXPECT_EQ(IsPieceExcludedFromNesting(piece, 0, 1, 0, 0), 0);
    EXPECT_EQ(IsPieceExcludedFromNesting(piece, 0, 0, 1, 0), 1);  // 25 wide on a 20 marker
    piece->rotationAllowance = 3;                                 // may lie turned: 25 long, 30 wide
    // Turning does not help: the piece is then 30 wide on a marker of 20.
    EXPECT_EQ(IsPieceExcludedFromNesting(piece, 0, 0, 1, 0), 1);
    piece->rotationAllowance = 1;
    Marker().FabricLayers = 2;
    Marker().FoldConfiguration = 3;
    piece->foldAllowance = 0x2;  // may lie over the fold
    EXPECT_EQ(IsPieceExcludedFromNesting(piece, 0, 1, 1, 0), 0);
    EXPECT_EQ(IsPieceExcludedFromNesting(piece, 1, 0, 0, 0), 1);  // not selected
    piece->locked = 1;
    EXPECT_EQ(IsPieceExcludedFromNesting(piece, 0, 0, 0, 0), 1);
    piece->locked = 0;
    // The material check runs even with all four flags off.
    DisplayHooks().PieceMatchesMaterials = [](const PieceRecord*) { return false; };
    EXPECT_EQ(IsPieceExcludedFromNesting(piece, 0, 0, 0, 0), 1);
    EXPECT_EQ(IsPieceExcludedFromNesting(nullptr, 0, 0, 0, 0), 1);
}

// Two fabric layers give two pieces per placement, so 5 pieces of a group need 3 placements,
// rounded up. Choice 0 reports every group and leaves chosen at -1.
TEST_F(NestingNeedsTest, NeedsPerOrientationGroup)
{
    Marker().MarkerLength = 100;
    Marker().MarkerWidth = 20;
    Marker().FabricLayers = 2;
    PieceRecord* piece = TablePiece(10);
    piece->flags = 0x4;  // opposite Up/Down: 5 plain, 5 mirrored
    piece->quantityPerGarment = 2;
    int chosen = 0;
    EXPECT_EQ(Needs(0, 0, &chosen), (std::array<int, 4>{3, 3, 0, 0}));
    EXPECT_EQ(chosen, -1);
    // A mirrored placement counts against the mirrored group only: 3 and 3 become 3 and 2.
    PlacedItem item;
    item.piece = piece;
    item.transform.flipped = 1;
    AppendPlacedItem(item);
    EXPECT_EQ(Needs(0, 0, &chosen), (std::array<int, 4>{3, 2, 0, 0}));
    // One pair, cut to a garment's worth.
    EXPECT_EQ(Needs(0, 1, &chosen), (std::array<int, 4>{1, 1, 0, 0}));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(Needs(0, -1, &chosen), (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(chosen, 0);
    // One piece without the opposite flag is already covered by the placement above, so no group
    // is left to choose.
    piece->quantity = 1;
    piece->flags = 0;
    EXPECT_EQ(Needs(0, -1, &chosen), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(chosen, -1);
}

// Four bundles share 8 pieces, 2 each. One bundle is turned, so 6 pieces lie plain and 2 turned.
TEST_F(NestingNeedsTest, TurnedBundlesAndNeededArea)
{
    Marker().MarkerLength = 100;
    Marker().MarkerWidth = 20;
    Marker().FabricLayers = 1;
    laymortest::AddStyle("Shirt", 1, 4, 1);
    PieceRecord* piece = TablePiece(8);
    piece->styleIndex = 0;
    piece->sizeIndex = 0;
    int chosen = 0;
    EXPECT_EQ(Needs(0, 0, &chosen), (std::array<int, 4>{6, 0, 2, 0}));
    // Choice 1002 asks for group 2 alone, and the quantity per garment limits what it returns:
    // first 1, then 2.
    EXPECT_EQ(Needs(0, 1002, &chosen), (std::array<int, 4>{0, 0, 1, 0}));  // one garment's worth
    EXPECT_EQ(chosen, 2);
    piece->quantityPerGarment = 2;
    EXPECT_EQ(Needs(0, 1002, &chosen), (std::array<int, 4>{0, 0, 2, 0}));
    EXPECT_NEAR(GetNeededArea(-1, -1, 0), 8 * 50.0, 1e-9);
    EXPECT_NEAR(GetNeededArea(1, -1, 0), 0.0, 1e-9);

    PlacedItem item;
    item.piece = piece;
    item.transform.angle = M_PI;
    int index = AppendPlacedItem(item);
    // The remaining count is passed in and lowered by the placement when it belongs to the piece:
    // 3 becomes 2. The half turn puts it in orientation 2.
    int remaining = 3, orientation = -1;
    EXPECT_EQ(GetItemOrientationClass(0, index, &remaining, &orientation), 1);
    EXPECT_EQ(orientation, 2);
    EXPECT_EQ(remaining, 2);
}
