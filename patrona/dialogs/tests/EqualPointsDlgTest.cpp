// The equal points window: its list of sets, add and delete as undo steps, the marker on
// the chosen set's spot, hiding and showing again, and the drawing of a row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/EqualPointsCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/EqualPointsDlg.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/designfile/records/LinkedRecords.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/ReplaceSpecials.h"
#include "platform/gdi.h"

namespace {

// Checks a tool window that stays in existence while hidden, reached through the shared
// ToolWindows pointer. The fixture leaves a corner picked with a button close to it, which is what
// Add turns into a set. Tests send button commands to the window and compare its list with the set
// records, the undo steps and the global list of point markers. The window has to be shown once
// before the helpers that look into it may be called.
class EqualPointsDlgTest : public PieceModelFixture {
protected:
    // The current 4 x 4 piece (grade corners) with a button over its corner (4, 4).
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        m_piece = CreateRectanglePiece(4, 4, 0);
        m_piece->SetName("Front");
        m_piece->SetOnBoard(1);
        // The button sits at x = 4.3, slightly off the corner at 4, so a marker at exactly 4.0
        // shows that the set's spot is the corner's.
        ReplaceSpecials(*m_piece, new CspButton(4.3, 4, 10090, nullptr, "", 0.5, 0, ""));
        Design().CurrentPieceIndex = Design().PieceArray->IndexOfExact(m_piece);
        // The picked point decides where a set is made, so a test moves this pick when it wants a
        // set elsewhere.
        m_piece->SetPickedRange(m_piece->GetPointAt(2), nullptr);
    }
    // Walks the linked list from its head; an empty list counts as 0.
    static int Markers()
    {
        int n = 0;
        for (const CPointMarker* m = PointMarkerList(); m; m = m->Next())
            ++n;
        return n;
    }
    // Dereferences the shared window pointer, so it needs the window to have been created.
    static platform::Window& List()
    {
        return *ToolWindows().EqualPointsDialog->GetDlgItem(CEqualPointsDlg::SetList);
    }
    static bool Enabled(int id) { return ToolWindows().EqualPointsDialog->GetDlgItem(id)->IsWindowEnabled(); }
    Celement* m_piece = nullptr;
};

TEST_F(EqualPointsDlgTest, AddAndDeleteAreUndoStepsAndTheListFollows)
{
    // The table has to be filled before a command can be run by its id.
    InstallCommandTable();
    ASSERT_TRUE(CommandTable().Run(ShowEqualPointsCommandId));
    ASSERT_NE(ToolWindows().EqualPointsDialog, nullptr);
    EXPECT_TRUE(ToolWindows().EqualPointsDialog->IsWindowVisible());
    EXPECT_EQ(ToolWindows().EqualPointsDialog->SetCount, 0);
    EXPECT_TRUE(Enabled(CEqualPointsDlg::AddButton));
    EXPECT_FALSE(Enabled(CEqualPointsDlg::DeleteButton));

    // Later counts are compared with this one, so steps made during the set-up do not matter.
    const int steps = GetUndoManager()->GetStepCount();
    ToolWindows().EqualPointsDialog->SendCommand(CEqualPointsDlg::AddButton);
    ASSERT_EQ(CountRecords(EqualPointSets()), 1);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(ToolWindows().EqualPointsDialog->SetCount, 1);
    EXPECT_EQ(List().GetCount(), 1);
    // The two members are the picked corner and the button near it.
    EXPECT_EQ(ToolWindows().EqualPointsDialog->MemberCounts, std::vector<int>{2});
    EXPECT_EQ(ToolWindows().EqualPointsDialog->SetLabels, std::vector<std::string>{"   1   Front"});
    EXPECT_EQ(ToolWindows().EqualPointsDialog->Selected, 0);
    // A spot that already holds a set takes no second one, so the two buttons change places.
    EXPECT_FALSE(Enabled(CEqualPointsDlg::AddButton));
    EXPECT_TRUE(Enabled(CEqualPointsDlg::DeleteButton));
    ASSERT_EQ(Markers(), 1);
    EXPECT_DOUBLE_EQ(PointMarkerList()->GetX(), 4.0);
    // The spot now holds a set: the delete command is enabled, create is not.
    platform::CommandUI ui;
    CommandTable().UpdateState(DeleteEqualPointsCommandId, ui);
    EXPECT_TRUE(ui.enabled);
    CommandTable().UpdateState(CreateEqualPointsCommandId, ui);
    EXPECT_FALSE(ui.enabled);

    ToolWindows().EqualPointsDialog->SendCommand(CEqualPointsDlg::DeleteButton);
    EXPECT_EQ(CountRecords(EqualPointSets()), 0);
    // Deleting is a step of its own and does not take back the step of the add, so the count goes
    // up again.
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 2);
    EXPECT_EQ(ToolWindows().EqualPointsDialog->SetCount, 0);
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_FALSE(Enabled(CEqualPointsDlg::DeleteButton));
    EXPECT_TRUE(Enabled(CEqualPointsDlg::AddButton));
    EXPECT_EQ(Markers(), 0);
}

// Closing only hides the window, so the saved pointer stays valid and the next show must return
// the same object. Changes made while it was hidden have to be picked up by that show.
TEST_F(EqualPointsDlgTest, ClosingHidesTheWindowAndShowingRefreshesIt)
{
    ASSERT_EQ(ShowEqualPointsDialog(), 1);
    ToolWindows().EqualPointsDialog->SendCommand(CEqualPointsDlg::AddButton);
    ASSERT_EQ(Markers(), 1);
    CEqualPointsDlg* dialog = ToolWindows().EqualPointsDialog;
    dialog->SendCommand(platform::IDCANCEL);
    EXPECT_EQ(ToolWindows().EqualPointsDialog, dialog);
    EXPECT_FALSE(dialog->IsWindowVisible());
    // The marker belongs to the visible window and goes away with it, although the set itself
    // remains.
    EXPECT_EQ(Markers(), 0);
    // A set made meanwhile is listed on the next show; the first row is chosen and marked.
    m_piece->SetPickedRange(m_piece->GetPointAt(0), nullptr);
    ReplaceSpecials(*m_piece, new CspButton(0, 0, 10091, nullptr, "", 0.5, 0, ""));
    // The command runs directly while the window is hidden, so the list can learn of the new set
    // only when it is shown again.
    CreateEqualPointsCommand();
    ASSERT_EQ(CountRecords(EqualPointSets()), 2);
    ShowEqualPointsDialog();
    EXPECT_EQ(ToolWindows().EqualPointsDialog, dialog);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->SetCount, 2);
    EXPECT_EQ(dialog->Selected, 0);
    EXPECT_EQ(Markers(), 1);
    // Choosing the second row moves the marker to its spot.
    List().SetCurSel(1);
    // Setting the selection from code sends no change message in a Windows list box, so the
    // handler is called by hand.
    dialog->OnSelChange();
    ASSERT_EQ(Markers(), 1);
    // The second set was made at the corner (0, 0), hence x = 0.
    EXPECT_DOUBLE_EQ(PointMarkerList()->GetX(), 0.0);
}

// The same row is drawn plain and then selected with focus, into a device context that records the
// calls, so colours and positions can be checked without a screen.
TEST_F(EqualPointsDlgTest, ARowShowsItsLabelAndItsMemberCount)
{
    ASSERT_EQ(ShowEqualPointsDialog(), 1);
    ToolWindows().EqualPointsDialog->SendCommand(CEqualPointsDlg::AddButton);
    for (unsigned state : {0u, unsigned(platform::ODS_SELECTED | platform::ODS_FOCUS)}) {
        SCOPED_TRACE(state);
        platform::RecordingDC dc;
        platform::DrawItem item;
        item.ctlId = CEqualPointsDlg::SetList;
        item.itemId = 0;
        item.itemState = state;
        item.dc = &dc;
        // With a width of 200 the positions come out whole: 3/4 is 150 and 5 % is 10, so the count
        // starts at x = 160.
        item.rcItem = {0, 0, 200, 20};
        ToolWindows().EqualPointsDialog->OnDrawItem(item);
        const bool selected = state != 0;
        std::vector<std::string> texts;
        bool filled = false, framed = false;
        for (const auto& r : dc.Records()) {
            if (r.op == platform::RecordingDC::Op::TextOut) {
                texts.push_back(r.text);
                EXPECT_EQ(r.color, platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHTTEXT
                                                                  : platform::COLOR_WINDOWTEXT));
                if (r.text == "2") {
                    EXPECT_EQ(r.pts.at(0).x, 150 + 10);  // split at 3/4, a gap of 5 %
                }
            }
            // The flags gather over the records, so one fill in the expected colour is enough
            // wherever it comes in the drawing.
            filled |= r.op == platform::RecordingDC::Op::FillRect &&
                      r.color == platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHT
                                                                : platform::COLOR_WINDOW);
            framed |= r.op == platform::RecordingDC::Op::Rectangle;
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"   1   Front", "2"}));
        EXPECT_TRUE(filled);
        // The frame goes with the selected state and must be missing from the plain row.
        EXPECT_EQ(framed, selected);
    }
}

// The steps here change nothing in the sets, so a marker that appears comes from the step's end
// alone.
TEST_F(EqualPointsDlgTest, TheEndOfAnUndoStepMarksTheChosenSetAgain)
{
    InstallEqualPointsDialog();
    ASSERT_EQ(ShowEqualPointsDialog(), 1);
    ToolWindows().EqualPointsDialog->SendCommand(CEqualPointsDlg::AddButton);
    // The add has already marked the spot; without clearing, the count of 1 below would prove
    // nothing.
    ClearPointMarkers();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(std::string("any"), 1);
    undo->EndStep();
    EXPECT_EQ(Markers(), 1);
    // Hidden, the window marks nothing.
    ToolWindows().EqualPointsDialog->SendCommand(platform::IDCANCEL);
    // The same empty step is repeated with the window hidden, where the window still exists but
    // must leave the marker list empty.
    undo->BeginStep(std::string("any"), 1);
    undo->EndStep();
    EXPECT_EQ(Markers(), 0);
}

}  // namespace
