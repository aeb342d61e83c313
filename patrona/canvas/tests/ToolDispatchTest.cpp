// The dispatcher: which presses reach a tool, the finish event, and what Escape leaves
// of an undo step a tool had opened.
#include <gtest/gtest.h>

#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"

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
    static void AddPiece()
    {
        auto* piece = new Celement();
        SetCurrentPieceIndex(Design().PieceArray->AddPiece(piece));
        piece->AppendNewPoint(0, 0);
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
            AddPiece();  // with a piece every mode takes it
        ToolDispatch(0, 5, 6, 0);
        EXPECT_EQ(presses.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(LastClickPoint, (platform::Point{5, 6}));
        }
    }
}

TEST_F(ToolDispatchTest, AFinishEventTheHandlerLeavesGoesToTheTool)
{
    AddPiece();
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
    };
    const Case cases[] = {
        {"point drag", ToolModeMovePoint, 3, 0, 0, {}},
        {"dimension", ToolModeDimension, 11, 0, 0, {}},
        {"point drag that keeps its step", ToolModeMovePoint, 3, 1, 1, {8212}},
        {"another step", 21, 18, 0, 1, {8212}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        commands.clear();
        SetUp();
        AddPiece();
        SetToolMode(c.mode);
        ToolState = c.state;
        ToolKeepUndoStep = c.keep;
        GetUndoManager()->BeginStep("work", 1);
        EXPECT_EQ(ToolKeyDown(0x1B), 1);
        EXPECT_EQ(ToolState, 0);
        EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), c.steps);
        EXPECT_EQ(commands, c.commands);
    }
}

TEST_F(ToolDispatchTest, TemporaryModesReturnToTheRememberedOne)
{
    SetToolMode(ToolModeDraft);
    SetToolModeTemporary(ToolModeMovePiece);
    EXPECT_EQ(ToolMode, ToolModeMovePiece);
    RestoreToolMode();
    EXPECT_EQ(ToolMode, ToolModeDraft);
    ResetToSelectTool();
    EXPECT_EQ(ToolMode, ToolModeSelect);
    EXPECT_EQ(RememberedToolMode, ToolModeSelect);
    // F3 toggles the current-piece-only picking, never without a current piece.
    EXPECT_EQ(ToolKeyDown(0x72), 1);
    EXPECT_EQ(CurrentPieceOnly, 0);
    AddPiece();
    ToolKeyDown(0x72);
    EXPECT_EQ(CurrentPieceOnly, 1);
}

}  // namespace
