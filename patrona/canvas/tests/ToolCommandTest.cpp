// Tool commands: what each sets, what it refuses when the design lacks something, and
// how the update handlers enable and check the tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class ToolCommandTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        ToolHandlers().statusText = [this](int id) { m_status.push_back(id); };
        ToolCommandHooks().FindHelpMovies = [this](const std::string& name) { m_help.push_back(name); };
        ModelHooks().AppMessageBox = [this](const std::string&, int) {
            ++m_boxes;
            return 1;
        };
    }
    std::vector<int> m_status;
    std::vector<std::string> m_help;
    int m_boxes = 0;
};

TEST_F(ToolCommandTest, AToolCommandMakesItsToolCurrent)
{
    struct Case {
        int command, mode, button, status;
        const char* help;
        int onSegment;
        bool snapOn;
    };
    const Case cases[] = {
        {196, 9, 9, 28771, "Add Point", 0, true},  {198, 9, 11, 28773, "Add Point on Segment", 1, true},
        {184, 13, 28, 28839, "Draft", 0, false},   {199, 12, 12, 28774, "Move Piece", 0, false},
        {205, 17, 18, 28780, "Add Seam", 0, true}, {737, 44, 46, 60573, "Build Piece", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PieceBuilder({{0, 0}, {0, 10}, {10, 10}}).OnBoard().Current().Add();
        SetSnapTargets(0, 0, 0, 0);
        m_status.clear();
        m_help.clear();
        ASSERT_TRUE(RunToolCommand(c.command));
        EXPECT_EQ(ToolModeState().ToolMode, c.mode);
        EXPECT_EQ(ToolDispatchState().RememberedToolMode, c.mode);
        EXPECT_EQ(ToolButtonState().ActiveToolButton, c.button);
        EXPECT_EQ(m_status, (std::vector<int>{c.status}));
        EXPECT_EQ(m_help, (std::vector<std::string>{c.help}));
        EXPECT_EQ(ToolDispatchState().SnapTargets.points, c.snapOn ? 1 : 0);
        if (c.command == 196 || c.command == 198) {
            EXPECT_EQ(ToolButtonState().OnSegmentFlag, c.onSegment);
        }
        int enabled = -1, checked = -1;
        ASSERT_TRUE(UpdateToolCommand(c.command, enabled, checked));
        EXPECT_EQ(checked, 1);
        ASSERT_TRUE(UpdateToolCommand(178, enabled, checked));
        EXPECT_EQ(checked, 0);
    }
    EXPECT_FALSE(RunToolCommand(12345));
}

TEST_F(ToolCommandTest, CommandsThatCannotWorkKeepThePreviousTool)
{
    // One piece, one size, dimensions hidden.
    PieceBuilder({{0, 0}, {0, 10}, {10, 10}}).OnBoard().Current().Add();
    Design().ShowModePiece &= ~0x20000u;
    RunToolCommand(184);
    ASSERT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    EXPECT_TRUE(RunToolCommand(202));  // join needs two pieces on the board
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    EXPECT_EQ(m_status.back(), 60309);
    EXPECT_TRUE(RunToolCommand(256));  // measurement tools need dimensions shown
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    EXPECT_EQ(m_boxes, 1);
    EXPECT_TRUE(RunToolCommand(603));  // grading proportionally needs two sizes
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    EXPECT_TRUE(RunToolCommand(16396));  // walking needs its partners
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    EXPECT_EQ(m_status.back(), 60225);
    EXPECT_EQ(ToolButtonState().ActiveToolButton, 28);
}

TEST_F(ToolCommandTest, UpdateHandlersEnableByWhatTheDesignHolds)
{
    struct Case {
        const char* name;
        int pieces;  // on the board
        bool current;
        bool pointsShown;
        std::vector<std::pair<int, int>> enabled;  // command, expected
    };
    const Case cases[] = {
        {"empty design",
         0,
         false,
         true,
         {{196, 0}, {194, 0}, {190, 0}, {191, 0}, {178, 1}, {184, 1}, {202, 0}}},
        {"one piece", 1, true, true, {{196, 1}, {194, 1}, {190, 1}, {191, 1}, {202, 0}, {592, 0}}},
        {"points hidden", 1, true, false, {{196, 0}, {194, 0}, {180, 0}, {190, 1}}},
        {"two pieces", 2, true, true, {{202, 1}, {603, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        for (int i = 0; i < c.pieces; ++i)
            PieceBuilder({{0, 0}, {0, 10}, {10, 10}}).OnBoard().Current().Add();
        if (!c.current)
            SetCurrentPieceIndex(-1);
        if (!c.pointsShown)
            Design().ShowModePiece &= ~0x31800000u;
        for (const auto& [command, expected] : c.enabled) {
            int enabled = -1, checked = -1;
            ASSERT_TRUE(UpdateToolCommand(command, enabled, checked)) << command;
            EXPECT_EQ(enabled, expected) << command;
        }
    }
}

TEST_F(ToolCommandTest, SelectCancelsTheStepAndRepaintsWhenAlreadyActive)
{
    PieceBuilder({{0, 0}, {0, 10}, {10, 10}}).OnBoard().Current().Add();
    RunToolCommand(184);
    ToolModeState().ToolSubState = 9;
    m_status.clear();
    RunToolCommand(178);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolButtonState().ActiveToolButton, 0);
    ASSERT_FALSE(m_status.empty());
    EXPECT_EQ(m_status.back(), 28762);  // the Select prompt last
    m_status.clear();
    RunToolCommand(178);  // already active: no new prompt
    EXPECT_TRUE(m_status.empty());
    EXPECT_EQ(m_help.back(), "Select");
}

TEST_F(ToolCommandTest, DraftWithNoPieceGivesAnEmptyViewAWindow)
{
    BoardViewState().BoardWorldWindow[0] = BoardViewState().BoardWorldWindow[2] = 0.0;
    RunToolCommand(184);
    EXPECT_DOUBLE_EQ(BoardViewState().BoardWorldWindow[0] + BoardViewState().BoardWorldWindow[2], 0.0);
    EXPECT_GT(BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0], 39.0);
}

}  // namespace
