// The internal line tool through scripted clicks on a square piece: ends snapped or free,
// Ctrl keeping the piece's own points out, the line's dialog with its kind and copies
// (one undo step with the line), a cancelled dialog or a line too short leaving nothing
// behind, Shift+click editing a line, and the chosen kind kept for the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/LineEditDlg.h"
#include "patrona/edittools/InternalLineTool.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

// Clicks on a board draw lines on one current piece, and the tests read back the piece's lines,
// the tool state and the number of undo steps. The first click moves the tool to AddLineEndStep
// and the second finishes the line, with or without its dialog depending on SkipNewObjectDialog.
// Dialogs are answered by handlers that must be queued before the click that opens them. Expected
// coordinates go through the same pixel rounding as the clicks.
class InternalLineToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        m_piece = PieceBuilder().Box(10, 10, 50, 50).SyncSizes().OnBoard().Current().Add();
        m_piece->RecalcBounds(0);
        // Clicks place the ends directly, without a coordinate dialog, but the dialog for a new
        // line is left on. A test that finishes a line must therefore queue an answer or set
        // SkipNewObjectDialog itself.
        PlacementSwitches().SkipCoordinateDialog = 1;
        PlacementSwitches().SkipNewObjectDialog = 0;
        // The kind is shared state that one of the tests changes, so it is put back before the
        // tool starts.
        InternalModes().InternalLineMode = DefaultInternalLineMode;
        ASSERT_TRUE(RunToolCommand(203));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeAddLine);
    }
    void TearDown() override
    {
        // A handler still queued means that an expected dialog did not open. The count has to be
        // taken before the headless state is reset.
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
        platform::headless::Reset();
        BoardEventTest::TearDown();
    }
    static std::vector<CspLine*> Lines()
    {
        // The list is gathered afresh from the current piece on each call, so it shows the effect
        // of an undo. The kind is checked before the cast, and the order is that of the piece's
        // object list.
        std::vector<CspLine*> lines;
        for (Cspecial_list* s = GetCurrentPiece()->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindLine)
                lines.push_back(static_cast<CspLine*>(s));
        return lines;
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    // Where a click at the world point lands (a whole board pixel).
    static double OnPixelX(double x) { return BoardViewState().ViewTransform.DeviceToWorldX(Dx(x)); }
    static double OnPixelY(double y) { return BoardViewState().ViewTransform.DeviceToWorldY(Dy(y)); }
    // The line's dialog answered: the kind radio, the copies and OK (or Cancel).
    static void AnswerLineDialog(int kindRadio, int copies, double dx, bool ok = true)
    {
        // The handler runs later, when a click opens the dialog, so it captures its values by
        // copy. A kindRadio of 0 leaves the kind as the dialog offers it, and copies counts the
        // drawn line too: 3 means three lines in all.
        platform::headless::PushDialogHandler([=](platform::Dialog& d) {
            if (kindRadio) {
                d.CheckDlgButton(kindRadio, platform::BST_CHECKED);
                d.SendCommand(kindRadio);
            }
            if (copies > 1) {
                // The copies dialog opens from within the line's dialog when its button is sent,
                // so its handler has to be queued before that command.
                platform::headless::PushDialogHandler([=](platform::Dialog& c) {
                    for (const auto& [id, text] :
                         {std::pair{CCoordinateEntryDlg::XField, std::to_string(dx)},
                          std::pair{CCoordinateEntryDlg::YField, std::string("0")},
                          std::pair{int(CPointEntryDlg::CountField), std::to_string(copies)}}) {
                        // Setting the text is followed by an explicit change notice, so the dialog
                        // is told about each field before OK arrives.
                        c.SetDlgItemText(id, text);
                        c.SendCommand(id, platform::EN_CHANGE);
                    }
                    c.SendCommand(platform::IDOK);
                });
                d.SendCommand(CLineEditDlg::CopiesButton);
            }
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }

    Celement* m_piece = nullptr;
};

TEST_F(InternalLineToolTest, WithoutItsDialogTheNewLineIsTheOnlySelectedObjectAndOneStep)
{
    PlacementSwitches().SkipNewObjectDialog = 1;
    // A point is selected beforehand to show that the new line replaces the old selection instead
    // of joining it.
    m_piece->GetPointAt(2)->SetSelected(1);
    const int steps = Steps();
    Click(20, 20);
    EXPECT_EQ(ToolModeState().ToolSubState, AddLineEndStep);
    // The path exists only between the two clicks; finishing the line clears it again.
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    Click(40, 30);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    ASSERT_EQ(Lines().size(), 1u);
    const CDoubleLine l = Lines()[0]->GetLine(Design().BaseSizeIndex);
    EXPECT_DOUBLE_EQ(l.x1, OnPixelX(20));
    EXPECT_DOUBLE_EQ(l.y1, OnPixelY(20));
    EXPECT_DOUBLE_EQ(l.x2, OnPixelX(40));
    EXPECT_DOUBLE_EQ(l.y2, OnPixelY(30));
    EXPECT_EQ(Lines()[0]->GetCode(), DefaultInternalLineMode);
    EXPECT_NE(Lines()[0]->GetSelection(), 0);
    EXPECT_FALSE(m_piece->GetPointAt(2)->IsSelected());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(InternalLineToolTest, CtrlKeepsThePiecesOwnPointsOutOfTheSnap)
{
    PlacementSwitches().SkipNewObjectDialog = 1;
    // With snapping to contour lines and intersections off, the corner point itself is what can
    // pull the click in.
    PieceSnapSettings().SnapToContoursLines = 0;
    PieceSnapSettings().SnapToContoursIntersections = 0;
    struct Case {
        unsigned flags;
        double x, y;
    };
    // The click lies 0.6 from the corner in both directions. Without Ctrl the start is exactly
    // (10, 10); with Ctrl it stays on the pixel that was clicked.
    const Case cases[] = {{0, 10.0, 10.0}, {platform::MK_CONTROL, OnPixelX(10.6), OnPixelY(10.6)}};
    for (const Case& c : cases) {
        Click(10.6, 10.6, c.flags);
        Click(30, 30);
        ASSERT_FALSE(Lines().empty());
        // Lines from both rounds stay on the piece, so the newest one is read from the end of the
        // list.
        const CDoubleLine l = Lines().back()->GetLine(Design().BaseSizeIndex);
        EXPECT_DOUBLE_EQ(l.x1, c.x) << c.flags;
        EXPECT_DOUBLE_EQ(l.y1, c.y) << c.flags;
    }
}

TEST_F(InternalLineToolTest, ACancelledDialogOrALineTooShortLeavesNoTrace)
{
    const int steps = Steps();
    // The dialog is answered with Cancel, and the step count must then be the same as before the
    // first click.
    AnswerLineDialog(0, 1, 0, false);
    Click(20, 20);
    Click(40, 30);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Steps(), steps);

    // A second click on the start makes no line, with or without the dialog due.
    for (int skip : {1, 0}) {
        // No handler is queued for the round with the dialog switched on, since a line without
        // length has to end before any dialog is due.
        PlacementSwitches().SkipNewObjectDialog = skip;
        Click(20, 20);
        Click(20, 20);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_TRUE(Lines().empty());
        EXPECT_EQ(Steps(), steps);
    }
    // Escape between the clicks.
    Click(20, 20);
    Key(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(InternalLineToolTest, TheDialogsKindAndCopiesComeWithTheLineInOneStepAndTheKindIsKept)
{
    const int steps = Steps();
    // Three lines with an offset of 1 across and 0 up start at x, x + 1 and x + 2 and keep the
    // same height.
    AnswerLineDialog(CLineEditDlg::CutRadio, 3, 1.0);
    Click(20, 20);
    Click(20, 40);
    ASSERT_EQ(Lines().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const CDoubleLine l = Lines()[size_t(i)]->GetLine(Design().BaseSizeIndex);
        EXPECT_NEAR(l.x1, OnPixelX(20) + i, 1e-9) << i;
        EXPECT_NEAR(l.x2, OnPixelX(20) + i, 1e-9) << i;
        EXPECT_NEAR(l.y2 - l.y1, OnPixelY(40) - OnPixelY(20), 1e-9) << i;
        EXPECT_EQ(Lines()[size_t(i)]->GetCode(), 10000) << i;
    }
    EXPECT_EQ(Steps(), steps + 1);

    // The kind is the next line's and survives a restart.
    EXPECT_EQ(InternalModes().InternalLineMode, 10000);
    // The value in memory is overwritten first, so the check after loading shows that the kind
    // came from the stored settings.
    InternalModes().InternalLineMode = DefaultInternalLineMode;
    LoadInternalLineMode();
    EXPECT_EQ(InternalModes().InternalLineMode, 10000);
    PlacementSwitches().SkipNewObjectDialog = 1;
    Click(30, 20);
    Click(40, 40);
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[3]->GetCode(), 10000);

    // The first undo takes back the single line drawn last, the second all three lines that came
    // from one dialog.
    EXPECT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(InternalLineToolTest, ShiftClickEditsTheLineUnderItAndNothingElsewhere)
{
    PlacementSwitches().SkipNewObjectDialog = 1;
    Click(20, 20);
    Click(40, 20);
    ASSERT_EQ(Lines().size(), 1u);
    const int steps = Steps();
    // On an empty place of the piece: no dialog, no step.
    Click(30, 40, platform::MK_SHIFT);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Steps(), steps);

    // On the line: its end moves to 5 across and 10 up from its start, in a step of its own.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        // The line was drawn with the default kind, which the dialog shows as DrawRadio. The end
        // fields count from the line's start, so 5 and 10 give x1 + 5 and y1 + 10.
        EXPECT_EQ(d.IsDlgButtonChecked(CLineEditDlg::DrawRadio), platform::BST_CHECKED);
        d.SetDlgItemText(CLineEditDlg::EndXEdit, "5");
        d.SetDlgItemText(CLineEditDlg::EndYEdit, "10");
        d.SendCommand(platform::IDOK);
    });
    Click(30, 20, platform::MK_SHIFT);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    const CDoubleLine l = Lines()[0]->GetLine(Design().BaseSizeIndex);
    EXPECT_DOUBLE_EQ(l.x2, l.x1 + 5.0);
    EXPECT_DOUBLE_EQ(l.y2, l.y1 + 10.0);
    EXPECT_EQ(Steps(), steps + 1);

    // An end that cannot be read keeps the dialog open; Cancel then changes nothing.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        // The unreadable "five" brings up a message box while OK is being handled, so its answer
        // must be queued before OK is sent. Cancel can then be sent to the same dialog because it
        // has stayed open.
        platform::headless::PushMessageBoxAnswer(platform::IDOK);
        d.SetDlgItemText(CLineEditDlg::EndXEdit, "five");
        d.SendCommand(platform::IDOK);
        EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
        d.SendCommand(platform::IDCANCEL);
    });
    // After the edit the line rises from its start by (5, 10), so its middle is at (2.5, 5) from
    // there; the old place at (30, 20) no longer serves.
    Click(l.x1 + 2.5, l.y1 + 5.0, platform::MK_SHIFT);
    EXPECT_DOUBLE_EQ(Lines()[0]->GetLine(Design().BaseSizeIndex).x2, l.x1 + 5.0);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(InternalLineToolTest, ADoubleClickWithTheSelectToolOpensTheLinesDialog)
{
    PlacementSwitches().SkipNewObjectDialog = 1;
    Click(20, 20);
    Click(40, 20);
    ASSERT_EQ(Lines().size(), 1u);
    SetToolMode(ToolModeSelect);
    const int steps = Steps();
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SendCommand(CLineEditDlg::QualityRadio);
        d.SendCommand(platform::IDOK);
    });
    using platform::MouseEvent;
    // Click supplies the first press and release. The second press is sent by hand at the same
    // place to complete the double click, and the handler queued above answers the dialog.
    Click(30, 20);
    Send(MouseEvent::LDown, 30, 20, platform::MK_LBUTTON);
    Send(MouseEvent::LUp, 30, 20);
    EXPECT_EQ(Lines()[0]->GetCode(), 10008);
    EXPECT_EQ(Steps(), steps + 1);
}

}  // namespace
