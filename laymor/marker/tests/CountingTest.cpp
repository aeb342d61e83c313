// Counting placements against the order: plies, folds, orientation groups, completion and
// the marker's statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::PlacePiece;
using laymortest::Rect;

namespace {

// Places a piece already in the table once more.
int PlaceAgain(PieceRecord* piece, double dx, double angle, int flipped)
{
    // Plies and fold keep their defaults, so the placement counts with all the plies of the
    // fabric.
    PlacedItem item;
    item.piece = piece;
    item.transform.dx = dx;
    item.transform.angle = angle;
    item.transform.flipped = flipped;
    return AppendPlacedItem(item);
}

}  // namespace

using CountingTest = MarkerTest;

// With four plies, 0 stands for all of them and 6 is cut down to 4. A fold at one edge halves the
// four to 2, and three plies in a corner fold still give 1.
TEST_F(CountingTest, PiecesPerPlacementByPliesAndFold)
{
    Marker().FabricLayers = 4;
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
    struct Case {
        int layers, fold, pieces;
    } cases[] = {{0, DirUp, 2}, {3, 0, 3}, {6, 0, 4}, {0, 0, 4}, {3, DirRightUp, 1}};
    AppendPiece(piece);
    for (const Case& c : cases) {
        PlacedItem item;
        item.piece = piece;
        item.layers = c.layers;
        item.foldCode = c.fold;
        int index = AppendPlacedItem(item);
        EXPECT_EQ(GetItemPieceCount(index), c.pieces) << c.layers << " " << c.fold;
    }
    // The result is the quantity less the pieces placed: nothing is ordered and 2 + 3 + 4 + 4 + 1
    // = 14 are placed, hence -14. The sum is also kept in the piece's placedCount.
    EXPECT_EQ(CountPlacedInstances(0), -14);
    EXPECT_EQ(piece->placedCount, 14);
}

// A ply count at either end of the int (a file or a batch may give one): a placement's
// pieces and their sums stay within the int, never past its end.
TEST_F(CountingTest, PliesAtTheIntsEndsCountWithoutPassingThem)
{
    // The smallest int is written as a difference because 2147483648 itself does not fit an int,
    // and the minus sign is applied only after the literal.
    constexpr int largest = 2147483647, smallest = -2147483647 - 1;
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
    piece->quantity = 5;
    AppendPiece(piece);
    PlacedItem folded;
    folded.piece = piece;
    folded.foldCode = DirUp;
    const int first = AppendPlacedItem(folded);
    PlaceAgain(piece, 20, 0, 0);
    PlaceAgain(piece, 40, 0, 0);
    Marker().FabricLayers = largest;
    // Half of 2147483647 is rounded up, a result that adding 1 before the division could not reach
    // within an int.
    EXPECT_EQ(GetItemPieceCount(first), 1073741824);
    // The folded half and two full placements together pass the largest int, so the sum stops
    // there; 5 less that sum still fits.
    EXPECT_EQ(CountPlacedInstances(0), 5 - largest);
    EXPECT_EQ(piece->placedCount, largest);
    Marker().FabricLayers = smallest;
    // Here the sum stops at the smallest int, and 5 minus it would pass the largest, so the
    // remaining count is held at the largest.
    EXPECT_EQ(CountPlacedInstances(0), largest);
    EXPECT_EQ(piece->placedCount, smallest);
    CountPlacedInstancesOf({piece});
    EXPECT_EQ(piece->placedCount, smallest);
}

// Of the four placements the second and third are flipped, the second and fourth turned, and the
// second is both. It therefore counts in all three of the separate totals, and 5 - 4 = 1 remains.
TEST_F(CountingTest, CachedCountsByFlipAndTurn)
{
    Marker().FabricLayers = 1;
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
    piece->quantity = 5;
    PlacePiece(piece, 0, 0);
    PlaceAgain(piece, 20, M_PI, 1);
    PlaceAgain(piece, 40, 0, 1);
    // -3.0 radians is not an exact half turn, yet it counts as turned, and the negative sign makes
    // no difference.
    PlaceAgain(piece, 60, -3.0, 0);
    EXPECT_EQ(CountPlacedInstances(0), 1);
    EXPECT_EQ(piece->placedCount, 4);
    EXPECT_EQ(piece->placedFlipped, 2);
    EXPECT_EQ(piece->placedRotated, 2);
    EXPECT_EQ(piece->placedRotatedFlipped, 1);
    EXPECT_EQ(CountPlacedInstances(-1), 0);
}

// The remainder is the number of plies a last placement leaves empty: 7 pieces on four plies fill
// 4 and 3, so 1 is left and two placements are needed. In the 1-way case 6 takes two placements
// and 2 takes one, each part leaving 2 plies empty.
TEST_F(CountingTest, RemainderPliesAndPlacementsNeeded)
{
    Marker().FabricLayers = 4;
    int style = laymortest::AddStyle("Shirt", 1, 8, 2);
    struct Case {
        int quantity, flags, rotation, withStyle, remainder, needed;
    } cases[] = {
        {10, 0x4, 2, 0, 3, 3},                      // opposite Up/Down: 5 and 5
        {8, 0, 2, 0, 0, 2},                         // divides evenly
        {7, 0, 2, 0, 1, 2},    {8, 0, 1, 1, 2, 3},  // 1-way, 2 of 8 bundles turned: 6 and 2
        {0, 0, 1, 1, 0, 0},
    };
    // These pieces never enter the table, so each is freed at the end of its pass.
    for (const Case& c : cases) {
        PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
        piece->quantity = c.quantity;
        piece->flags = c.flags;
        piece->rotationAllowance = c.rotation;
        piece->styleIndex = c.withStyle ? style : -1;
        piece->sizeIndex = c.withStyle ? 0 : -1;
        EXPECT_EQ(GetRemainderPlies(piece), c.remainder) << c.quantity;
        EXPECT_EQ(GetPlacementsNeeded(piece), c.needed) << c.quantity;
        FreePieceRecord(piece, 1);
    }
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
    piece->quantity = 7;
    AppendPiece(piece);
    // The first argument is a ply count to try: 7 pieces on three plies fill 3, 3 and 1, which
    // leaves 2 empty. The marker's own count of four is unchanged afterwards.
    EXPECT_EQ(SumRemainderPlies(3, -1, -1, -1), 2);
    EXPECT_EQ(SumRemainderPlies(1, -1, -1, -1), 0);
    EXPECT_EQ(Marker().FabricLayers, 4);
}

TEST_F(CountingTest, CompletionCountsOverPlacedPieces)
{
    // Starting from -1 shows that an empty table, which counts as complete, still writes the three
    // results.
    int required = -1, over = -1, placed = -1;
    EXPECT_EQ(GetMarkerCompletion(&required, &over, &placed), 1);
    EXPECT_EQ(required + over + placed, 0);
    PieceRecord* a = MakePiece(Rect(0, 0, 10, 5));
    a->quantity = 7;
    a->placedCount = 9;
    PieceRecord* b = MakePiece(Rect(0, 0, 10, 5));
    b->quantity = 3;
    b->placedCount = 1;
    AppendPiece(a);
    AppendPiece(b);
    EXPECT_EQ(GetRemainingCount(a), -2);
    // Ten are required and ten placed, yet the marker is not complete: the 2 too many of the first
    // piece do not make up for the 2 missing of the second.
    EXPECT_EQ(GetMarkerCompletion(&required, &over, &placed), 0);
    EXPECT_EQ(required, 10);
    EXPECT_EQ(over, 2);
    EXPECT_EQ(placed, 10);
}

// The composite uses the first piece twice, so its 6 are enough for 3 composites. The 2 of the
// other piece allow only 2, and the smaller number counts.
TEST_F(CountingTest, CompositeRemainingIsItsScarcestComponent)
{
    PieceRecord* a = MakePiece(Rect(0, 0, 10, 5));
    a->quantity = 6;
    PieceRecord* b = MakePiece(Rect(0, 0, 10, 5));
    b->quantity = 2;
    AppendPiece(a);
    AppendPiece(b);
    PieceRecord* composite = MakePiece(Rect(0, 0, 20, 5));
    composite->components = new ComponentBlock(3);
    (*composite->components)[0].piece = a;
    (*composite->components)[1].piece = a;
    (*composite->components)[2].piece = b;
    composite->componentCount = 3;
    AppendPiece(composite);
    EXPECT_EQ(GetRemainingCount(composite), 2);
    CountAllPlacedInstances(0);
    EXPECT_EQ(composite->placedCount, 0);
}

// Without the opposite flag the garments are placed pieces divided by pieces per garment, rounded
// down: 5 / 2 gives 2. With the flag, the side with fewer pieces sets the limit.
TEST_F(CountingTest, CompleteGarments)
{
    struct Case {
        int quantityPerGarment, placed, flipped, flags, garments;
    } cases[] = {
        {1, 5, 0, 0, 5},   {2, 1, 0, 0, 0},
        {2, 5, 0, 0, 2},   {2, 6, 1, 0x4, 1},  // opposite: 5 plain and 1 mirrored make one pair
        {2, 6, 3, 0x4, 3},
    };
    for (const Case& c : cases) {
        PieceRecord piece;
        piece.quantityPerGarment = c.quantityPerGarment;
        piece.placedCount = c.placed;
        piece.placedFlipped = c.flipped;
        piece.flags = c.flags;
        EXPECT_EQ(GetCompleteGarmentCount(&piece), c.garments) << c.placed << " " << c.flipped;
    }
    EXPECT_EQ(GetCompleteGarmentCount(nullptr), 0);
}

// The piece covers 10 × 5 = 50 and its outline is 30 long. With GarmentEdition set the area is
// divided by the used length, 50 / (20 × 10) = 0.25, otherwise by the full marker, 50 / (100 × 10)
// = 0.05.
TEST_F(CountingTest, StatisticsEfficiencyByEdition)
{
    for (int edition : {1, 0}) {
        laymortest::ResetLaymorState();
        Marker().GarmentEdition = edition;
        Marker().MarkerLength = 100;
        Marker().MarkerWidth = 10;
        Marker().FabricLayers = 1;
        PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
        int index = PlacePiece(piece, 10, 0);
        ItemAt(index)->minX = 10;
        ItemAt(index)->maxX = 20;
        ItemAt(index)->maxY = 5;
        double used = 0, width = 0, area = 0, efficiency = 0, cut = 0;
        GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 0);
        EXPECT_DOUBLE_EQ(used, 20);
        EXPECT_DOUBLE_EQ(width, 10);
        EXPECT_NEAR(area, 50, 1e-9);
        EXPECT_NEAR(cut, 30, 1e-9);
        EXPECT_NEAR(efficiency, edition ? 0.25 : 0.05, 1e-9);
    }
}

// A marker without plies is raised to one. The item's three plies are then too many and go back to
// 0, which means all plies, so one piece counts as placed.
TEST_F(CountingTest, NormalizeItemLayersDropsTooManyPlies)
{
    Marker().FabricLayers = 0;
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
    int index = PlacePiece(piece, 0, 0);
    ItemAt(index)->layers = 3;
    NormalizeItemLayers(0);
    EXPECT_EQ(Marker().FabricLayers, 1);
    EXPECT_EQ(ItemAt(index)->layers, 0);
    EXPECT_EQ(piece->placedCount, 1);
    // Set by hand to differ from the one real placement: the quantity becomes 5, so the stored
    // count is taken over without a recount.
    piece->placedCount = 5;
    SetQuantityToPlaced(0, 0, -1, -1);
    EXPECT_EQ(piece->quantity, 5);
}
