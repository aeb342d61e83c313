// Placing pieces on the marker: dropped points and parking margins, folds accepted or
// not, the flip that keeps opposite pieces balanced, composites (mirrored when refused,
// partial groups taken off again), and MoveItemTo's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/messagebox.h"
#include "platform/types.h"

using namespace laymor;
using laymortest::AddStyle;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;

namespace {

// Fixture for placing single pieces and composites. The sink half supplies `answer` and records
// what is asked in `questions`, so the composite test can steer a message box without a user.
class PlacingTest : public laymortest::EditingMarkerTest, protected laymortest::QuestionSink {
public:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        ListenForQuestions();
    }
    // Returns the index of the appended piece, which is the last in the table. The default
    // quantity of 10 leaves room for several placements of one piece, and tests about flipping set
    // flipAllowance back to 0 themselves.
    int AddPiece(double w, double h, int quantity = 10)
    {
        PieceRecord* piece = MakePiece(Rect(0, 0, w, h));
        piece->quantity = quantity;
        piece->flipAllowance = 1;
        AppendPiece(piece);
        return Marker().Pieces.count - 1;
    }
    // Board points are packed in tenths and their y runs down from the top of the 150 high marker,
    // so At(50, 30) packs 500 and 1200. The casts cut off anything finer than a tenth.
    static int At(double x, double y)
    {
        return PackBoardPoint(static_cast<int>(x * 10), static_cast<int>((150 - y) * 10));
    }
};

TEST_F(PlacingTest, ADroppedPieceLandsCentredOnThePoint)
{
    const int piece = AddPiece(10, 4);
    // A 10 x 4 piece centred on (50, 30) starts at 50 - 5 = 45 and 30 - 2 = 28, and the new item
    // comes back selected.
    ASSERT_EQ(PlacePieceOnMarker(piece, At(50, 30), 1, 0, 1, 0), 1);
    const PlacedItem& item = *ItemAt(0);
    EXPECT_NEAR(item.minX, 45, 1e-9);
    EXPECT_NEAR(item.minY, 28, 1e-9);
    EXPECT_TRUE(item.flags & ItemSelected);
    EXPECT_EQ(Marker().MarkerModified, 1);
    // Outside the marker: refused.
    EXPECT_EQ(PlacePieceOnMarker(piece, PackBoardPoint(2100, 100), 1, 0, 1, 0), 0);
    // Complete: refused when remaining is asked for.
    PieceAt(piece)->quantity = 1;
    // One instance is already on the marker, so a quantity of 1 is used up. The third argument
    // decides whether that counts: with 1 the drop is refused, with 0 the same drop goes through.
    EXPECT_EQ(PlacePieceOnMarker(piece, At(100, 30), 1, 0, 1, 0), 0);
    EXPECT_EQ(PlacePieceOnMarker(piece, At(100, 30), 0, 0, 1, 0), 1);
}

TEST_F(PlacingTest, DroppedInAWideMarginItStaysThereWithinTheMarker)
{
    // Moving the window's start to 50 leaves a margin from 0 to 50. The first drop spans 15 to 25,
    // wholly inside that margin, and must not be pulled into the window.
    Marker().NestingWindow = {50, 200, 0, 150, 1};
    const int piece = AddPiece(10, 4);
    ASSERT_EQ(PlacePieceOnMarker(piece, At(20, 30), 1, 0, 1, 0), 1);
    EXPECT_LT(ItemAt(0)->maxX, 50);
    EXPECT_NEAR(ItemAt(0)->minX, 15, 1e-9);
    // Near the window the piece is pushed out of its reach.
    ASSERT_EQ(PlacePieceOnMarker(piece, At(47, 30), 1, 0, 1, 0), 1);
    // Centred on 47 the piece would span 42 to 52 and cross the window's edge at 50, so it has to
    // give way to the left by at least 2.
    EXPECT_LE(ItemAt(1)->maxX, 50);
    // Dropped at the marker's edge, it is kept inside.
    ASSERT_EQ(PlacePieceOnMarker(piece, At(1, 149), 1, 0, 1, 0), 1);
    // Centred on (1, 149) the piece would span -4 to 6 and 147 to 151. Both axes are brought back,
    // to 0 on the left and 150 at the top.
    EXPECT_NEAR(ItemAt(2)->minX, 0, 1e-9);
    EXPECT_NEAR(ItemAt(2)->maxY, 150, 1e-9);
}

TEST_F(PlacingTest, FoldsAcceptedOrNot)
{
    // `side` is the fold asked for and `expectedFold` the code the item ends up with, where 0
    // means it was placed unfolded.
    struct Case {
        const char* name;
        int plies, configuration, allowance, side, expectedFold;
    };
    const Case cases[] = {
        {"a left fold on 2 plies, faced", 2, 2, 1, DirLeft, DirLeft},
        {"one ply", 1, 2, 1, DirLeft, 0},
        {"no left/right allowance", 2, 2, 2, DirLeft, 0},
        {"tubular refuses left and right", 2, 3, 1, DirLeft, 0},
        {"faced refuses up", 2, 2, 3, DirUp, 0},
        {"a corner needs 4 plies", 2, 4, 3, DirLeftDown, 0},
        {"a corner needs the folded layout", 4, 2, 3, DirLeftDown, 0},
        {"a corner on 4 plies, folded", 4, 4, 3, DirLeftDown, DirLeftDown},
    };
    // gtest runs SetUp once per test, so the loop resets the state and calls it again. ItemAt(0)
    // is then the piece of the current case and no settings carry over.
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        Marker().FabricLayers = c.plies;
        Marker().FoldConfiguration = c.configuration;
        Marker().NestingWindow = {20, 200, 0, 150, 1};
        // An accepted left or corner fold gets a window that starts on the marker's edge at 0. The
        // refused ones keep 20, which gives the unfolded piece a left edge to be checked against.
        if (c.side == DirLeft || c.side == DirLeftDown)
            Marker().NestingWindow.x0 = c.expectedFold ? 0 : 20;
        const int piece = AddPiece(10, 4);
        PieceAt(piece)->foldAllowance = c.allowance;
        // A refused fold does not refuse the piece: the call still returns 1, and the difference
        // shows in the fold code.
        ASSERT_EQ(PlacePieceOnMarker(piece, 0, 1, c.side, 1, 0), 1) << c.name;
        EXPECT_EQ(ItemAt(0)->foldCode, c.expectedFold) << c.name;
        if (c.expectedFold == 0 && c.side == DirLeft) {
            EXPECT_NEAR(ItemAt(0)->minX, Marker().NestingWindow.x0, 1e-9)
                << c.name << ": starts at the window's left edge";
        }
    }
}

TEST_F(PlacingTest, OppositePiecesAreFlippedToKeepTheSidesEven)
{
    // Five instances are on the marker in both rounds. With 2 flipped against 3 unflipped the
    // sixth must be flipped, and with 3 against 2 it must not, so either round ends 3 to 3.
    for (int flipped : {2, 3}) {
        laymortest::ResetLaymorState();
        SetUp();
        const int index = AddPiece(10, 4);
        PieceRecord* piece = PieceAt(index);
        piece->flipAllowance = 0;
        piece->quantity = 10;
        for (int k = 0; k < 5; ++k) {
            PlacedItem item;
            item.piece = piece;
            // Steps of 15 keep the 10 wide pieces apart and end them at 70, clear of the drop at
            // (100, 100).
            item.transform.dx = 15.0 * k;
            item.transform.flipped = k < flipped;
            AppendPlacedItem(item);
            UpdateItemBounds(k, 0);
        }
        piece->flags = 0x4;  // an opposite piece (up and down)
        // Makes sure the flag really turns the piece into an opposite one, since otherwise the
        // flip checked below would not come from the balancing rule.
        ASSERT_NE(GetOppositePieceMode(piece), 0);
        ASSERT_EQ(PlacePieceOnMarker(index, At(100, 100), 1, 0, 1, 0), 1);
        EXPECT_EQ(ItemAt(5)->transform.flipped, flipped == 2 ? 1 : 0) << flipped << " flipped before";
    }
}

TEST_F(PlacingTest, CompositesPlacedMirroredOrTakenOff)
{
    // The components are 10 and 6 wide and the second is offset by 12, so they lie 2 apart and end
    // at 18, inside the composite's 20 wide outline.
    const int a = AddPiece(10, 4), b = AddPiece(6, 4);
    PieceRecord* composite = MakePiece(Rect(0, 0, 20, 4));
    composite->components = new ComponentBlock(2);
    (*composite->components)[0].piece = PieceAt(a);
    (*composite->components)[1].piece = PieceAt(b);
    (*composite->components)[1].transform.dx = 12;
    // The count is kept apart from the block and has to agree with the size the block was made
    // with.
    composite->componentCount = 2;
    AppendPiece(composite);
    const int c = Marker().Pieces.count - 1;
    // Placing a composite adds an item for each component, not one for the composite itself, so
    // two items appear and keep the offset of 12.
    ASSERT_EQ(PlacePieceOnMarker(c, At(50, 50), 1, 0, 1, 0), 1);
    EXPECT_EQ(Marker().Items.count, 2);
    EXPECT_NEAR(ItemAt(1)->minX - ItemAt(0)->minX, 12, 1e-9);
    EXPECT_LT(ItemAt(0)->foldCode, 0);  // fixed together
    // One component complete: the partial group asks, Cancel takes it off again.
    PieceAt(b)->quantity = 1;
    // The single instance of b is already placed, so a alone can still go down. Cancel must return
    // the marker to 2 items, while OK keeps the partial group and makes 3.
    answer = platform::IDCANCEL;
    EXPECT_EQ(PlacePieceOnMarker(c, At(50, 100), 1, 0, 1, 0), 0);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Marker().Items.count, 2);
    answer = platform::IDOK;
    EXPECT_EQ(PlacePieceOnMarker(c, At(50, 100), 1, 0, 1, 0), 1);
    EXPECT_EQ(Marker().Items.count, 3);
}

TEST_F(PlacingTest, ACompositeRefusedAsItIsIsPlacedMirrored)
{
    // An opposite piece (up and down) of 2, one placed unflipped: only a flipped one may
    // follow, so the group goes on mirrored.
    const int a = AddPiece(10, 4, 2);
    PieceRecord* part = PieceAt(a);
    part->flipAllowance = 0;
    part->flags = 0x4;
    PlacedItem placed;
    placed.piece = part;
    // At 150 the placed instance is far from the drop at 50, so overlap plays no part in the
    // refusal.
    placed.transform.dx = 150;
    AppendPlacedItem(placed);
    UpdateItemBounds(0, 0);
    PieceRecord* composite = MakePiece(Rect(0, 0, 10, 4));
    composite->components = new ComponentBlock(1);
    (*composite->components)[0].piece = part;
    composite->componentCount = 1;
    composite->flags = 0x4;
    AppendPiece(composite);
    // The item above was appended directly and not through PlacePieceOnMarker, so the instances
    // are counted again before the placement rule is asked.
    CountAllPlacedInstances(0);
    // Shows first that an unflipped instance is refused. The success that follows can then come
    // from the mirrored attempt alone.
    ASSERT_EQ(PlacementAllowed(part, -1, 0, 0, 0), 0);
    ASSERT_EQ(PlacePieceOnMarker(Marker().Pieces.count - 1, At(50, 50), 1, 0, 1, 0), 1);
    ASSERT_EQ(Marker().Items.count, 2);
    EXPECT_EQ(ItemAt(1)->transform.flipped, 1);
    EXPECT_NEAR(ItemAt(1)->minX, 45, 1e-9);  // mirrored within its own box
}

TEST_F(PlacingTest, ShootCommands)
{
    EXPECT_EQ(ShootSelectionCommand(1), 0);  // an empty marker
    const int piece = AddPiece(10, 4);
    ASSERT_EQ(PlacePieceOnMarker(piece, At(50, 50), 1, 0, 1, 0), 1);
    // The placed item is already selected, so the shot needs no selection step. It moves along x
    // and leaves minY at 50 - 2 = 48.
    ASSERT_EQ(ShootSelectionCommand(1), 1);
    // Shot left to the marker's start, the piece gap short of it.
    EXPECT_NEAR(ItemAt(0)->minX, Marker().PieceGap, 1e-9);
    EXPECT_NEAR(ItemAt(0)->minY, 48, 1e-9);
    // After one placement and one shot there is one snapshot, and the diagonal shot below makes it
    // two.
    EXPECT_EQ(Undo().size, 1);
    ASSERT_EQ(ShootSelectionDiagonalCommand(0, 1), 1);
    EXPECT_GT(ItemAt(0)->minY, 48);
    EXPECT_EQ(TestItemOverlap(0, 0), 0);
    EXPECT_EQ(Undo().size, 2);
    const double x = ItemAt(0)->minX, y = ItemAt(0)->minY;
    // While this hook answers true the shot returns 0 and must leave the item alone, which is why
    // the coordinates are compared exactly and not within a tolerance.
    DisplayHooks().CutPlotOrderView = [] { return true; };
    EXPECT_EQ(ShootSelectionCommand(2), 0);
    EXPECT_EQ(ItemAt(0)->minX, x);
    EXPECT_EQ(ItemAt(0)->minY, y);
}

// With no room for the piece above the last column (the first shot from the column's top
// fails), the second start lies just beyond the column's right edge, and the shot from
// there stops at the column instead of passing through it.
TEST_F(PlacingTest, APieceWithNoRoomAboveTheColumnIsPlacedFreeBesideIt)
{
    Marker().NestingWindow = {20, 200, 10, 140, 1};
    // Appends an item with a given offset and bypasses the placement search, so the column stands
    // at exact coordinates.
    const auto place = [](int piece, double dx, double dy) {
        PlacedItem item;
        item.piece = PieceAt(piece);
        item.transform.dx = dx;
        item.transform.dy = dy;
        UpdateItemBounds(AppendPlacedItem(item), 0);
    };
    // The two pieces fill y from 10 to 55 and from 55.002 to 100.002. Up to the window's top at
    // 140 that leaves 39.998, just 0.002 too little for the 40 high piece.
    place(AddPiece(70, 45, 1), 20, 10);
    place(AddPiece(70, 45, 1), 20, 55.002);
    const int front = AddPiece(60, 40, 1);
    ASSERT_EQ(PlacePieceOnMarker(front, 0, 1, 0, 1, 1), 1);
    ASSERT_EQ(Marker().Items.count, 3);
    EXPECT_EQ(TestItemOverlap(2, 0), 0);
    laymortest::MarkerGeos geos;
    // GEOS measures the overlap from the placed outlines, as a check independent of
    // TestItemOverlap.
    EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 0.01);
    // The column's right edge is at 20 + 70 = 90, so the piece must start at least 0.001 beyond
    // it.
    EXPECT_GE(ItemAt(2)->minX, 90.001);
}

TEST_F(PlacingTest, MoveItemToKeepsWithinItsBounds)
{
    const int piece = AddPiece(10, 4);
    Marker().NestingWindow = {0, 100, 0, 150, 1};
    ASSERT_EQ(PlacePieceOnMarker(piece, At(50, 50), 1, 0, 1, 0), 1);
    // `xa` and `ya` tell which part of the item goes to the point: -1 the left or bottom edge, 0
    // the centre, 1 the right edge. With xa 1 and x 150 the 10 wide piece starts at 140.
    struct Case {
        const char* name;
        double x, y;
        int xa, ya, mode, result;
        double minX, minY;
    };
    const Case cases[] = {
        {"centre on the point", 30, 40, 0, 0, 0, 1, 25, 38},
        {"right edge beyond the window comes back", 120, 40, 1, 0, 0, 1, 90, 38},
        {"within the tolerance it stays", 101, 40, 1, 0, 0, 1, 91, 38},
        {"the marker as the bounds", 150, 40, 1, 0, 1, 1, 140, 38},
        {"refused beyond the marker in mode 9", 250, 40, 1, 0, 9, 0, 140, 38},
        {"left and bottom edges below the window come back", -10, -10, -1, -1, 0, 1, 0, 0},
    };
    // The cases move one and the same item, so their order matters. The refused move in mode 9
    // expects 140 and 38 because the case before it left the item there.
    for (const Case& c : cases) {
        EXPECT_EQ(MoveItemTo(0, c.x, c.y, c.xa, c.ya, c.mode), c.result) << c.name;
        EXPECT_NEAR(ItemAt(0)->minX, c.minX, 1e-9) << c.name;
        EXPECT_NEAR(ItemAt(0)->minY, c.minY, 1e-9) << c.name;
    }
    ItemAt(0)->foldCode = DirLeft;
    // The x of 60 has no effect on a left fold: the bounds end up equal and opposite about x = 0.
    EXPECT_EQ(MoveItemTo(0, 60, 40, 0, 0, 0), 1);
    EXPECT_NEAR(ItemAt(0)->minX + ItemAt(0)->maxX, 0, 1e-9);  // a left fold centres on the edge
}

}  // namespace
