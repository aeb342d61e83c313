// The dispatcher: which presses reach a tool, the finish event, and what Escape leaves
// of an undo step a tool had opened.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class ToolDispatchTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        ToolHandlers().mainCommand = [this](int id) { commands.push_back(id); };
        for (int mode = 1; mode <= ToolModeCount; ++mode)
            ToolHandlers().click[mode] = [this, mode](unsigned, int, int, int finish) {
                presses.push_back(mode * 10 + finish);
            };
    }
    std::vector<int> presses;
    std::vector<int> commands;
};

TEST_F(ToolDispatchTest, WithoutACurrentPieceOnlyFourModesTakePresses)
{
    struct Case {
        int mode;
        bool taken;
    };
    for (const Case& c : {Case{13, true}, Case{2, true}, Case{41, true}, Case{39, true}, Case{1, false},
                          Case{6, false}, Case{40, true}}) {
        SCOPED_TRACE(c.mode);
        presses.clear();
        SetToolMode(c.mode);
        if (c.mode == 40)
            PieceBuilder().Point(0, 0).Current().Add();  // with a piece every mode takes it
        ToolDispatch(0, 5, 6, 0);
        EXPECT_EQ(presses.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(ToolDispatchState().LastClickPoint, (platform::Point{5, 6}));
        }
    }
}

TEST_F(ToolDispatchTest, AFinishEventTheHandlerLeavesGoesToTheTool)
{
    PieceBuilder().Point(0, 0).Current().Add();
    SetToolMode(22);
    int offered = 0;
    ToolHandlers().finishClick = [&](unsigned, int, int, int kind) {
        offered += kind;
        return 0;
    };
    ToolDispatch(0, 1, 1, 1);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(presses, (std::vector<int>{221}));
    ToolHandlers().finishClick = [&](unsigned, int, int, int) { return 1; };
    ToolDispatch(0, 1, 1, 1);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(ToolDispatchTest, EscapeDropsOrClosesTheOpenUndoStep)
{
    struct Case {
        const char* name;
        int mode, state, keep;
        int steps;  // steps left after Escape
        std::vector<int> commands;
        bool recorded = false;  // the step recorded the piece before Escape
    };
    const Case cases[] = {
        {"point drag", ToolModeMovePoint, 3, 0, 0, {}},
        {"dimension", ToolModeDimension, 11, 0, 0, {}},
        {"point drag that keeps its step", ToolModeMovePoint, 3, 1, 1, {8212}},
        {"another step", 21, 18, 0, 1, {8212}, true},
        {"another step that recorded nothing", 21, 18, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        commands.clear();
        SetUp();
        PieceBuilder().Point(0, 0).Current().Add();
        SetToolMode(c.mode);
        ToolModeState().ToolSubState = c.state;
        ToolDispatchState().ToolKeepUndoStep = c.keep;
        GetUndoManager()->BeginStep("work", 1);
        if (c.recorded)
            GetUndoManager()->SavePiece(0, 0);
        EXPECT_EQ(ToolKeyDown(0x1B), 1);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), c.steps);
        EXPECT_EQ(commands, c.commands);
    }
}

TEST_F(ToolDispatchTest, TemporaryModesReturnToTheRememberedOne)
{
    SetToolMode(ToolModeDraft);
    SetToolModeTemporary(ToolModeMovePiece);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeMovePiece);
    RestoreToolMode();
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    ResetToSelectTool();
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_EQ(ToolDispatchState().RememberedToolMode, ToolModeSelect);
    // F3 toggles the current-piece-only picking, never without a current piece.
    EXPECT_EQ(ToolKeyDown(0x72), 1);
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 0);
    PieceBuilder().Point(0, 0).Current().Add();
    ToolKeyDown(0x72);
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 1);
}

TEST_F(ToolDispatchTest, SuspendedReseamingComesBackOnceWithTheCancelledStep)
{
    AutoReseamFlags() = AutoReseamRebuild | AutoReseamNotches;
    EXPECT_EQ(ResumeAutoReseam(), 0);  // nothing suspended
    SuspendAutoReseam();
    EXPECT_EQ(AutoReseamFlags(), 0);
    SuspendAutoReseam();  // a second suspend keeps the first value
    EXPECT_EQ(ResumeAutoReseam(), 3);
    EXPECT_EQ(AutoReseamFlags(), 3);
    EXPECT_EQ(ResumeAutoReseam(), 0);
    // A tool step given up puts the flags back.
    PieceBuilder().Point(0, 0).Current().Add();
    SetToolMode(ToolModeMovePoint);
    ToolModeState().ToolSubState = 3;
    SuspendAutoReseam();
    ToolKeyDown(VkEscape);
    EXPECT_EQ(AutoReseamFlags(), 3);
}

TEST_F(ToolDispatchTest, FunctionKeysReachTheirHandlers)
{
    PieceBuilder().Point(0, 0).Current().Add();
    // F2 in mode 36 hands selected points to command 154; with none it is not used.
    SetToolMode(36);
    EXPECT_EQ(ToolKeyDown(VkF2), 0);
    Design().PieceArray->GetAt(0)->GetPointAt(0)->SetSelected(1);
    EXPECT_EQ(ToolKeyDown(VkF2), 1);
    EXPECT_EQ(commands, (std::vector<int>{154}));
    // F4 is always used; Escape in the notch pick only gives the pick up.
    int sizes = 0, picks = 0;
    ToolHandlers().sizesKey = [&] { ++sizes; };
    EXPECT_EQ(ToolKeyDown(VkF4), 1);
    EXPECT_EQ(sizes, 1);
    ToolHandlers().cancelNotchPick = [&] { ++picks; };
    ToolModeState().ToolMode = 47;
    EXPECT_EQ(ToolKeyDown(VkEscape), 1);
    EXPECT_EQ(picks, 1);
}

TEST_F(ToolDispatchTest, F7PressesTheToolAtTheNearestGridPoint)
{
    PieceBuilder().Point(0, 0).Current().Add();
    CBoard board;
    ASSERT_TRUE(board.Create({0, 0, 440, 340}, nullptr));
    BoardViewState().ViewTransform.SetWorldWindow(0, 0, 40, 30, 1);  // 10 pixels per centimetre
    SetToolMode(ToolModeAddPoint);
    std::vector<Cpoint_type> snapped;
    ToolHandlers().click[ToolModeAddPoint] = [&](unsigned, int x, int y, int) {
        snapped.push_back(SnapPointToGrid(BoardViewState().ViewTransform.DeviceToWorldX(x),
                                          BoardViewState().ViewTransform.DeviceToWorldY(y)));
    };
    ToolDispatchState().BoardMousePoint = {BoardViewState().ViewTransform.WorldToDeviceX(12.3),
                                           BoardViewState().ViewTransform.WorldToDeviceY(7.8)};
    EXPECT_EQ(ToolKeyDown(VkF7), 0);  // no drawing grid
    DesignRecords().DrawGridOn = 1;
    DesignRecords().DrawGridX = DesignRecords().DrawGridY = 2.5;
    EXPECT_EQ(ToolKeyDown(VkF7), 1);
    ASSERT_EQ(snapped.size(), 1u);
    EXPECT_DOUBLE_EQ(snapped[0].x, 12.5);
    EXPECT_DOUBLE_EQ(snapped[0].y, 7.5);
    EXPECT_EQ(ToolDispatchState().BoardCursorPoint,
              (platform::Point{BoardViewState().ViewTransform.WorldToDeviceX(12.5),
                               BoardViewState().ViewTransform.WorldToDeviceY(7.5)}));
    // Outside the press F7 sends, the grid leaves points alone.
    const Cpoint_type free = SnapPointToGrid(1.1, 2.2);
    EXPECT_EQ(free.x, 1.1);
    EXPECT_EQ(free.y, 2.2);
    EXPECT_EQ(ToolDispatchState().GridClickFlag, 0);
}

}  // namespace
