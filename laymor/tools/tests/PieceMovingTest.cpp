// Placing pieces of the bar (largest first, copies ended by an overlap, one bundle), the fold
// keys, folding a placed piece and the spreads that refuse it, the arrow keys' moves (clamped
// at the marker end, one pixel without a manual step), fitting a loaded marker that grows,
// and the bundle numbers kept up to date.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/marker/SizeSubstitution.h"
#include "laymor/tools/PieceMoving.h"
#include "laymor/tools/ToolHooks.h"
#include "platform/heldkeys.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

class PieceMovingTest : public laymortest::EditingMarkerTest, protected laymortest::QuestionSink {
public:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        ListenForQuestions();
        // The board's own transform: 10 pixels a centimetre, y down.
        laymortest::ShowWorld(2000, 1500, 200, 150);
        BoardToolHooks().ManualStep = [this] { return manualStep; };
    }
    void TearDown() override
    {
        platform::SetHeldKeySource({});
        EditingMarkerTest::TearDown();
    }
    int AddPiece(double w, double h, int quantity = 10)
    {
        PieceRecord* piece = MakePiece(Rect(0, 0, w, h));
        piece->quantity = quantity;
        piece->quantityPerGarment = 1;
        AppendPiece(piece);
        return Marker().Pieces.count - 1;
    }
    // A placed item of a new piece at (x, y), selected.
    int PlaceAt(double w, double h, double x, double y)
    {
        const int index = laymortest::PlacePiece(MakePiece(Rect(0, 0, w, h)), x, y);
        UpdateItemBounds(index, 0);
        ItemAt(index)->flags |= ItemSelected;
        return index;
    }
    double manualStep = 1.0;
};

TEST_F(PieceMovingTest, PlaceTakesTheLargestSelectedPieceFirst)
{
    const int small = AddPiece(10, 5);
    const int large = AddPiece(40, 30);
    PieceAt(small)->selected = 1;
    PieceAt(large)->selected = 1;
    EXPECT_EQ(PlaceSelectedPieces(0, 0, 0), 2);
    ASSERT_EQ(Marker().Items.count, 2);
    EXPECT_EQ(ItemAt(0)->piece, PieceAt(large));
    EXPECT_EQ(ItemAt(1)->piece, PieceAt(small));
    // Both stay selected in the bar, and one undo level takes both off.
    EXPECT_EQ(PieceAt(small)->selected, 1);
    EXPECT_EQ(PieceAt(large)->selected, 1);
    EXPECT_EQ(CanUndoMarkerAction(), 1);
}

TEST_F(PieceMovingTest, ACopyThatOverlapsEndsThatPiecesCopiesButTheNextPieceIsPlaced)
{
    // Two copies of a bundle do not fit in the marker's length.
    const int wide = AddPiece(110, 140);
    const int next = AddPiece(10, 10);
    PieceAt(wide)->quantityPerGarment = 3;
    PieceAt(wide)->selected = 1;
    PieceAt(next)->selected = 1;
    const int placed = PlaceSelectedPieces(1, 0, kPlaceBundle);
    int ofWide = 0, ofNext = 0;
    for (int i = 0; i < Marker().Items.count; ++i)
        (ItemAt(i)->piece == PieceAt(wide) ? ofWide : ofNext) += 1;
    EXPECT_EQ(ofWide, 2);  // the second copy overlapped: no third
    EXPECT_EQ(ofNext, 1);
    EXPECT_EQ(placed, 3);
}

TEST_F(PieceMovingTest, PlaceOneBundleOfAPieceWithoutCountPerBundlePlacesOne)
{
    const int piece = AddPiece(20, 10);
    PieceAt(piece)->quantityPerGarment = 0;
    PieceAt(piece)->selected = 1;
    EXPECT_EQ(PlaceSelectedPieces(1, 0, kPlaceBundle), 1);
    EXPECT_EQ(Marker().Items.count, 1);
}

TEST_F(PieceMovingTest, ABundleTakesEveryPlainPieceOfTheChosenSize)
{
    laymortest::AddStyle("Shirt", 2);
    const int front = AddPiece(40, 30), back = AddPiece(40, 30), otherSize = AddPiece(40, 30);
    for (int i : {front, back, otherSize}) {
        PieceAt(i)->styleIndex = 0;
        PieceAt(i)->sizeIndex = i == otherSize ? 1 : 0;
    }
    PieceAt(front)->selected = 1;
    EXPECT_EQ(SelectSizeForPlacing(front), -2);
    EXPECT_EQ(PieceAt(back)->selected, 1);
    EXPECT_EQ(PieceAt(otherSize)->selected, 0);
    // Nothing more to widen: the record itself.
    EXPECT_EQ(SelectSizeForPlacing(front), front);
}

TEST_F(PieceMovingTest, NothingIsPlacedWhileNestingOrInCutOrder)
{
    const int piece = AddPiece(20, 10);
    PieceAt(piece)->selected = 1;
    Marker().NestingBusyState = 1;
    EXPECT_EQ(PlaceSelectedPieces(0, 0, 0), 0);
    Marker().NestingBusyState = 0;
    MarkerPaint().BoardToolMode = kCutPlotOrderToolMode;
    EXPECT_EQ(PlaceSelectedPieces(0, 0, 0), 0);
    EXPECT_EQ(PlacePieceFromBar(piece, 0, 1, 0), 0);
    MarkerPaint().BoardToolMode = 0;
    BoardToolHooks().BatchRunning = [] { return true; };
    EXPECT_EQ(PlaceSelectedPieces(0, 0, 0), 0);
    EXPECT_EQ(Marker().Items.count, 0);
}

TEST_F(PieceMovingTest, TheHeldKeysChooseTheFold)
{
    const struct {
        std::set<int> held;
        int direction;
    } cases[] = {
        {{}, 0},
        {{'L'}, DirLeft},
        {{0x64}, DirLeft},  // numeric pad 4
        {{'R'}, DirRight},
        {{0x66}, DirRight},
        {{'D'}, DirDown},
        {{0x62}, DirDown},
        {{'U'}, DirUp},
        {{0x68}, DirUp},
        {{0x61}, DirLeftDown},
        {{0x63}, DirRightDown},
        {{0x67}, DirLeftUp},
        {{0x69}, DirRightUp},
        {{'R', 'L'}, DirLeft},  // the first match wins
        {{'X'}, 0},
    };
    for (const auto& c : cases) {
        platform::SetHeldKeySource([&](int vk) { return c.held.count(vk) != 0; });
        EXPECT_EQ(GetFoldKeyDirection(), c.direction);
    }
}

TEST_F(PieceMovingTest, TheFoldedPlacingCommandsNameTheirSides)
{
    const int sides[] = {DirLeft, DirRight, DirUp, DirDown, DirLeftUp, DirLeftDown, DirRightUp, DirRightDown};
    for (int id = CmdPlaceFoldedLeft; id <= CmdPlaceFoldedRightDown; ++id)
        EXPECT_EQ(FoldOfPlacingCommand(id), sides[id - CmdPlaceFoldedLeft]);
    EXPECT_EQ(FoldOfPlacingCommand(CmdPlace), 0);
}

TEST_F(PieceMovingTest, FoldingASelectedPieceFollowsTheSpread)
{
    const struct {
        int plies, spread, allowance, direction, folded;
    } cases[] = {
        {2, 4, 3, DirLeft, 1},   {2, 4, 3, DirUp, 1},     {2, 2, 3, DirUp, 0},  // faced: left and right only
        {2, 2, 3, DirDown, 0},   {2, 2, 3, DirRight, 1},  {2, 3, 3, DirLeft, 0},  // tubular: up and down only
        {2, 3, 3, DirDown, 1},   {2, 4, 3, DirLeftUp, 0},                         // a corner needs four plies
        {4, 4, 3, DirLeftUp, 1}, {4, 3, 3, DirLeftUp, 0}, {1, 4, 3, DirLeft, 0},  // one ply folds nothing
        {2, 1, 3, DirLeft, 0},   {2, 4, 2, DirLeft, 0},  // the piece folds up and down only
        {2, 4, 2, DirDown, 1},   {2, 4, 1, DirUp, 0},     {2, 4, 1, DirRight, 1},
        {2, 4, 0, DirRight, 0},  {2, 4, 3, 205, 0},
    };
    for (const auto& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        Marker().FabricLayers = c.plies;
        Marker().FoldConfiguration = c.spread;
        const int item = PlaceAt(20, 10, 50, 60);
        ItemAt(item)->piece->foldAllowance = c.allowance;
        EXPECT_EQ(PlaceSelectedFolded(c.direction), c.folded)
            << c.plies << " " << c.spread << " " << c.direction;
        if (c.folded == 0) {
            EXPECT_EQ(ItemAt(item)->foldCode, 0);
            continue;
        }
        EXPECT_EQ(ItemAt(item)->foldCode, c.direction);
        // The centre lies on the fold edge(s).
        const PlacedItem& it = *ItemAt(item);
        const double cx = (it.minX + it.maxX) / 2, cy = (it.minY + it.maxY) / 2;
        if (c.direction == DirLeft || c.direction == DirLeftUp) {
            EXPECT_NEAR(cx, 0, 1e-9);
        }
        if (c.direction == DirRight) {
            EXPECT_NEAR(cx, 200, 1e-9);
        }
        if (c.direction == DirUp || c.direction == DirLeftUp) {
            EXPECT_NEAR(cy, 150, 1e-9);
        }
        if (c.direction == DirDown) {
            EXPECT_NEAR(cy, 0, 1e-9);
        }
    }
}

TEST_F(PieceMovingTest, AFoldNeedsNoMarginOnItsSideAndOneSelectedUnfoldedItem)
{
    Marker().FabricLayers = 2;
    Marker().FoldConfiguration = 4;
    const int a = PlaceAt(20, 10, 50, 60);
    ItemAt(a)->piece->foldAllowance = 3;
    Marker().NestingWindow = {2, 200, 0, 150, 1};
    EXPECT_EQ(PlaceSelectedFolded(DirLeft), 0);
    EXPECT_EQ(PlaceSelectedFolded(DirRight), 1);
    EXPECT_EQ(PlaceSelectedFolded(DirUp), 0);  // folded already
    const int b = PlaceAt(20, 10, 100, 60);
    ItemAt(b)->piece->foldAllowance = 3;
    EXPECT_EQ(PlaceSelectedFolded(DirUp), 0);  // two selected
}

TEST_F(PieceMovingTest, TheArrowKeysStopAtTheMarkerEnd)
{
    // 0.4 cm from the end: a right step of 1 cm moves it 0.4 cm.
    const int item = PlaceAt(20, 10, 179.6, 60);
    NudgeSelectedItems(CmdNudgeRight);
    EXPECT_NEAR(ItemAt(item)->maxX, 200, 1e-9);
    EXPECT_NEAR(ItemAt(item)->minX, 180, 1e-9);
    EXPECT_EQ(Marker().MarkerModified, 1);
    // Up 1, down twice, left once.
    NudgeSelectedItems(CmdNudgeUp);
    EXPECT_NEAR(ItemAt(item)->minY, 61, 1e-9);
    NudgeSelectedItems(CmdNudgeDown);
    NudgeSelectedItems(CmdNudgeDown);
    EXPECT_NEAR(ItemAt(item)->minY, 59, 1e-9);
    NudgeSelectedItems(CmdNudgeLeft);
    EXPECT_NEAR(ItemAt(item)->minX, 179, 1e-9);
}

TEST_F(PieceMovingTest, WithoutAManualStepTheArrowsMoveOnePixelOfTheZoom)
{
    manualStep = 0.0;
    const int item = PlaceAt(20, 10, 50, 60);
    NudgeSelectedItems(CmdNudgeRight);
    EXPECT_NEAR(ItemAt(item)->minX, 50.1, 1e-9);  // 10 pixels a centimetre
    SetWorldWindow(0, 0, 50, 37.5, 0);            // zoomed in four times
    NudgeSelectedItems(CmdNudgeRight);
    EXPECT_NEAR(ItemAt(item)->minX, 50.125, 1e-9);
    NudgeSelectedItems(CmdNudgeUp);
    EXPECT_NEAR(ItemAt(item)->minY, 60.025, 1e-9);
}

TEST_F(PieceMovingTest, TheArrowsLeaveFoldedSidesAndBusyBoardsAlone)
{
    Marker().FabricLayers = 2;
    Marker().FoldConfiguration = 4;
    const int item = PlaceAt(20, 10, 50, 60);
    ItemAt(item)->piece->foldAllowance = 3;
    ASSERT_EQ(PlaceSelectedFolded(DirLeft), 1);
    const double x = ItemAt(item)->minX, y = ItemAt(item)->minY;
    NudgeSelectedItems(CmdNudgeRight);  // folded left: not across
    EXPECT_DOUBLE_EQ(ItemAt(item)->minX, x);
    NudgeSelectedItems(CmdNudgeUp);  // along the fold it moves
    EXPECT_NEAR(ItemAt(item)->minY, y + 1, 1e-9);
    BoardTools().BoardOperation = 11;
    NudgeSelectedItems(CmdNudgeUp);
    EXPECT_NEAR(ItemAt(item)->minY, y + 1, 1e-9);
    BoardTools().BoardOperation = 0;
    BoardToolHooks().PieceWindowsVisible = [] { return true; };
    NudgeSelectedItems(CmdNudgeUp);
    EXPECT_NEAR(ItemAt(item)->minY, y + 1, 1e-9);
}

TEST_F(PieceMovingTest, FittingALoadedMarkerGrowsItToHoldItsPieces)
{
    // A piece that reaches 12 cm beyond the marker's end.
    const int item = PlaceAt(30, 10, 182, 20);
    Marker().NestingWindow = {0, 200, 0, 150, 0};
    EXPECT_EQ(FitItemsToMarker(1, 0), 1);
    EXPECT_NEAR(Marker().MarkerLength, 212.001, 1e-9);
    EXPECT_NEAR(Marker().NestingWindow.x1, 212.001, 1e-9);
    EXPECT_NEAR(ItemAt(item)->minX, 182, 1e-9);
    // Without growing, such a piece is moved back in; one far outside goes.
    laymortest::ResetLaymorState();
    SetUp();
    const int back = PlaceAt(30, 10, 170.5, 20);  // 0.5 cm over: moved back
    PlaceAt(30, 10, 250, 20);                     // gone
    EXPECT_EQ(FitItemsToMarker(0, 0), 1);
    ASSERT_EQ(Marker().Items.count, 1);
    EXPECT_NEAR(ItemAt(back)->maxX, 200, 1e-9);
    EXPECT_DOUBLE_EQ(Marker().MarkerLength, 200);
    EXPECT_EQ(FitItemsToMarker(0, 0), 1);
    Marker().MarkerLength = 0;
    EXPECT_EQ(FitItemsToMarker(1, 0), 0);
}

TEST_F(PieceMovingTest, BundleNumbersAreCountedWhenTheyChange)
{
    Marker().FabricLayers = 1;
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    laymortest::PlacePiece(piece, 10, 10);
    for (int i = 0; i < 2; ++i) {
        PlacedItem copy;
        copy.piece = piece;
        copy.transform.dx = 30.0 + 20 * i;
        copy.transform.dy = 10;
        AppendPlacedItem(copy);
    }
    for (int i = 0; i < 3; ++i)
        UpdateItemBounds(i, 0);
    EXPECT_EQ(UpdateItemBundleNumbers(0, 0), 2);  // the second and third copies
    EXPECT_EQ(ItemAt(2)->bundle, 2);
    EXPECT_EQ(UpdateItemBundleNumbers(0, 0), 0);
    ItemAt(2)->bundle = 7;
    EXPECT_EQ(UpdateItemBundleNumbers(1, 1), 1);
    EXPECT_EQ(ItemAt(2)->bundle, 2);
    // An item off the marker belongs to no bundle.
    MoveItem(2, 500, 0);
    EXPECT_EQ(UpdateItemBundleNumbers(0, 0), 1);
    EXPECT_EQ(ItemAt(2)->bundle, 0);
}

}  // namespace
