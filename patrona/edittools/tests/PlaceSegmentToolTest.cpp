// The Place Segment tool by scripted presses on a box 10..40, with a three-point segment
// (0,0) (5,2) (10,0) in the buffer: command 188 only for an open segment and a piece on
// the board, the segment laid scaled and turned between two clicks in one undo step, a
// second click inside the snap radius ignored, Ctrl clicks unsnapped, a first click off
// the pieces leaving the tool, and a line snap creating its point in a step of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "patrona/canvas/ToolCommands.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/PlaceSegmentTool.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

constexpr int PlaceSegmentCommand = 188;

class PlaceSegmentToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        AddBoxPiece(10, 10, 40, 40)->RecalcBounds(0);
        RouteUndo();
        source = PieceBuilder({{0, 0}, {5, 2}, {10, 0}}).Loose();
        CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
        DraftState().CreateSnappedPointMode = 2;
    }
    void TearDown() override
    {
        ClearContourSegment();
        BoardEventTest::TearDown();
    }
    static Celement* Piece() { return Design().PieceArray->GetAt(0); }
    static CspContour* Placed() { return Cspecial_list::FindKindOf<CspContour>(Piece()->GetFirstSpecial()); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    static bool Enabled()
    {
        int enabled = 0, checked = 0;
        UpdateToolCommand(PlaceSegmentCommand, enabled, checked);
        return enabled != 0;
    }
    std::unique_ptr<Celement> source;
};

TEST_F(PlaceSegmentToolTest, TheCommandWantsAnOpenSegmentAndAPieceOnTheBoard)
{
    EXPECT_TRUE(Enabled());
    CopyContourSegment(*source, source->GetPointAt(1), source->GetPointAt(1));  // once round: closed
    EXPECT_FALSE(Enabled());
    ClearContourSegment();
    EXPECT_FALSE(Enabled());
    CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
    Piece()->SetOnBoard(0, 0);
    EXPECT_FALSE(Enabled());
}

TEST_F(PlaceSegmentToolTest, TwoClicksLayTheSegmentScaledOntoTheirChordInOneStep)
{
    ASSERT_TRUE(RunToolCommand(PlaceSegmentCommand));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModePlaceSegment);
    Click(15, 20);
    EXPECT_EQ(ToolModeState().ToolSubState, 9);
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(Placed(), nullptr);
    Click(15, 35);  // a chord of 15 cm upwards: half as long again and turned a quarter left
    CspContour* placed = Placed();
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->GetPointCount(), 3);
    const double want[3][2] = {{15, 20}, {12, 27.5}, {15, 35}};
    for (int i = 0; i < 3; ++i) {
        double x = 0, y = 0;
        placed->GetPointBaseXY(i, &x, &y);
        EXPECT_NEAR(x, want[i][0], 0.2) << i;
        EXPECT_NEAR(y, want[i][1], 0.2) << i;
    }
    EXPECT_NE(placed->GetSelection(), 0);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);

    RunEditCommand(EditCmdUndo);
    EXPECT_EQ(Placed(), nullptr);
}

TEST_F(PlaceSegmentToolTest, ASegmentWithoutAChordKeepsItsSizeAndTurnsOnly)
{
    // Out and back to the start point: the chord has no length, the scale stays 1.
    source = PieceBuilder({{0, 0}, {5, 5}, {0, 0}}).Loose();
    CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
    RunToolCommand(PlaceSegmentCommand);
    Click(15, 20);
    Click(30, 20);
    CspContour* placed = Placed();
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->GetPointCount(), 3);
    double x = 0, y = 0;
    placed->GetPointBaseXY(1, &x, &y);
    EXPECT_NEAR(std::hypot(x - 15, y - 20), std::hypot(5.0, 5.0), 0.2);
}

TEST_F(PlaceSegmentToolTest, ASecondClickInsideTheSnapRadiusIsIgnored)
{
    RunToolCommand(PlaceSegmentCommand);
    Click(15, 20);
    Click(15.6, 20.6);  // two pixels on each axis: inside the radius of five
    EXPECT_EQ(ToolModeState().ToolSubState, 9);
    EXPECT_EQ(Placed(), nullptr);
    EXPECT_EQ(Steps(), 0);
    // The finish event leaves the line without a change.
    FinishPlaceSegment();
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(Placed(), nullptr);
}

TEST_F(PlaceSegmentToolTest, CtrlClicksDoNotSnapEvenOntoPoints)
{
    RunToolCommand(PlaceSegmentCommand);
    Click(10.6, 10.6);  // beside the corner (10, 10)
    EXPECT_DOUBLE_EQ(DraftState().DraftStartPoint[0], 10);
    EXPECT_DOUBLE_EQ(DraftState().DraftStartPoint[1], 10);
    FinishPlaceSegment();
    RunToolCommand(PlaceSegmentCommand);
    Click(10.6, 10.6, platform::MK_CONTROL);
    EXPECT_GT(DraftState().DraftStartPoint[0], 10.2);
    EXPECT_GT(DraftState().DraftStartPoint[1], 10.2);
}

TEST_F(PlaceSegmentToolTest, AFirstClickOffThePiecesLeavesTheTool)
{
    RunToolCommand(PlaceSegmentCommand);
    Click(55, 55);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
}

TEST_F(PlaceSegmentToolTest, ALineSnapCreatesItsPointInAStepOfItsOwn)
{
    DraftState().CreateSnappedPointMode = 1;
    RunToolCommand(PlaceSegmentCommand);
    Click(10.6, 25);  // beside the left edge, far from its corners
    ASSERT_EQ(Piece()->GetPointCount(), 5);
    EXPECT_EQ(Steps(), 1);
    EXPECT_DOUBLE_EQ(DraftState().DraftStartPoint[0], 10);
    // Leaving the tool keeps the point.
    FinishPlaceSegment();
    EXPECT_EQ(Piece()->GetPointCount(), 5);
    // Switched off, the same click creates nothing.
    PlacementSwitches().SkipNewObjectDialog = 1;
    RunToolCommand(PlaceSegmentCommand);
    Click(10.6, 17);
    EXPECT_EQ(Piece()->GetPointCount(), 5);
    EXPECT_EQ(Steps(), 1);
}

}  // namespace
