// The main window's command table run headless: every id it knows reports its state and
// runs, the rows change what they say, and ids it does not know are left to others.
#include <gtest/gtest.h>

#include <algorithm>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/keys.h"

namespace {

// Runs the installed command table against a board that starts without pieces. The fixture
// installs the table after the base set-up, and State() asks a row for its enabled, checked and
// text values without running it. Tests alternate State() and Run() to show that a row reads the
// live state each time rather than a stored copy.
class CommandTableTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        InstallCommandTable();
    }
    static platform::CommandUI State(int id)
    {
        platform::CommandUI ui;
        // Preset to a value that is neither 0 nor 1, so a row that never sets it is caught by the
        // range check on every id.
        ui.enabled = -1;
        EXPECT_TRUE(CommandTable().UpdateState(id, ui)) << id;
        return ui;
    }
};

// Goes through all ids twice, first on the empty board and then with one piece, since a command
// must cope with having nothing to act on.
TEST_F(CommandTableTest, EveryIdReportsItsStateAndRunsWithAndWithoutPieces)
{
    const std::vector<int> ids = CommandTable().Ids();
    for (int id : {178, 194, 292, 447,  448,  594,  606,  607,  608,  641, 642,
                   254, 260, 700, 8212, 8213, 8214, 8215, 8216, 8248, 8249})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            AddBoxPiece(10, 10, 40, 40);
        for (int id : ids) {
            SCOPED_TRACE(id);
            const platform::CommandUI ui = State(id);
            EXPECT_TRUE(ui.enabled == 0 || ui.enabled == 1);
            EXPECT_TRUE(ui.checked == 0 || ui.checked == 1);
            CommandTable().Run(id);
            // Escape follows each command so that a tool it may have started does not carry over
            // into the next id.
            ToolKeyDown(VkEscape);
        }
    }
}

TEST_F(CommandTableTest, UnknownIdsAreLeftToTheOtherHandlers)
{
    platform::CommandUI ui;
    EXPECT_FALSE(CommandTable().Run(99999));
    EXPECT_FALSE(CommandTable().UpdateState(99999, ui));
    // The paper layout runs from the table: its dialog cancelled, nothing changes.
    AddBoxPiece(10, 10, 40, 40);
    bool asked = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        asked = true;
        d.SendCommand(platform::IDCANCEL);
    });
    // True means that the table knows the id, not that anything changed: the dialog is cancelled
    // and there is still nothing to undo.
    EXPECT_TRUE(CommandTable().Run(594));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(GetUndoManager()->CanUndo());
}

TEST_F(CommandTableTest, RowsEnableCheckAndActOnTheLiveState)
{
    EXPECT_EQ(State(594).enabled, 0);
    EXPECT_EQ(State(8212).enabled, 0);
    EXPECT_EQ(State(8216).enabled, 0);
    AddBoxPiece(10, 10, 40, 40);
    EXPECT_EQ(State(594).enabled, 1);
    EXPECT_EQ(State(8213).enabled, 0);  // no clipboard exchange installed

    EXPECT_EQ(State(260).checked, 0);
    EXPECT_TRUE(CommandTable().Run(260));
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 1);
    EXPECT_EQ(State(260).checked, 1);
    CommandTable().Run(260);
    EXPECT_EQ(State(260).checked, 0);

    EXPECT_TRUE(CommandTable().Run(642));
    // Entries 0 and 2 are the left and right edges, so the difference is the visible width. The
    // width goes 48, 60, 48: a factor of 1.25 and back by 0.8.
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0], 48.0, 1e-9);
    CommandTable().Run(641);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0], 60.0, 1e-9);
    // With Shift held, 254 narrows the view from 60 to 48, as 642 does. The source is removed
    // right after the command so that later ones see no Shift.
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_SHIFT); });
    CommandTable().Run(254);
    platform::SetHeldKeyModifiersSource(nullptr);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0], 48.0, 1e-9);

    EXPECT_TRUE(CommandTable().Run(194));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeMovePoint);
    EXPECT_EQ(State(194).checked, 1);
    EXPECT_EQ(State(178).checked, 0);

    EXPECT_EQ(State(8248).checked, 0);
    CommandTable().Run(8248);
    EXPECT_EQ(State(8248).checked, 1);
    CommandTable().Run(8248);
    // The second run closes the window and also clears the pointer to it.
    EXPECT_EQ(BoardMouseState().CoordinateWindow, nullptr);
}

TEST_F(CommandTableTest, UndoNamesItsStepAndALaterRowReplacesAnEarlierOne)
{
    AddBoxPiece(10, 10, 40, 40);
    // A step made by hand gives the undo row something to name without depending on an editing
    // command.
    GetUndoManager()->BeginStep(60044u, 1);
    GetUndoManager()->SavePiece(0, 0);
    GetUndoManager()->EndStep();
    const platform::CommandUI undo = State(8212);
    EXPECT_EQ(undo.enabled, 1);
    EXPECT_FALSE(undo.text.empty());

    // The added row refers to this local, so it must not outlive the test; the reset at the end
    // empties the table.
    int ran = 0;
    CommandTable().AddRow(
        8212,
        [&](int) {
            ++ran;
            return true;
        },
        [](int, platform::CommandUI& ui) { ui.checked = 1; });
    EXPECT_TRUE(CommandTable().Run(8212));
    EXPECT_EQ(ran, 1);
    // Both halves of the row are replaced: the new handler counted the run, and the new updater
    // sets the check mark.
    EXPECT_EQ(State(8212).checked, 1);
    ResetPatronaState();
    EXPECT_TRUE(CommandTable().Ids().empty());
}

}  // namespace
