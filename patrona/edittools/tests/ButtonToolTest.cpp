// The button tool on the board, driven by scripted clicks and dialog answers: a button at
// a free point and at a snapped one, the duplicate question, the options dialog (or none
// while new-object dialogs are off), copies, the remembered mode, editing with Shift and
// the undo steps it leaves.

#include <gtest/gtest.h>

#include <vector>

#include "patrona/commands/MasterPlacement.h"
#include "patrona/commands/PropertiesCommand.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/ElementAttributeCodeDlg.h"
#include "patrona/edittools/ButtonTool.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using D = ElementAttributeCodeDialog;

// Runs the button tool against one square piece with corners at 10 and 40 and three sizes. A click
// runs its dialogs before it returns, so a test queues each dialog's answer first, in the order
// the dialogs open, and PendingDialogHandlers() at 0 afterwards shows that the queued answers were
// used. Yes/No questions don't go through that queue: they reach the handler set in SetUp, which
// logs the id and returns the answer field.
class ButtonToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        Design().SizeCount = 3;
        piece = PieceBuilder().Box(10, 10, 40, 40).SizeCount(-1).OnBoard().Current().Add();
        SetToolMode(ToolModeAddButton);
        ToolHandlers().question = [this](int id) {
            questions.push_back(id);
            return answer;
        };
    }
    // Walks the piece's list anew at each call, so the result follows what the tool has just
    // added. The order is that of the list: index 0 is the button made first.
    std::vector<CspButton*> Buttons() const
    {
        std::vector<CspButton*> out;
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* b = dynamic_cast<CspButton*>(s))
                out.push_back(b);
        return out;
    }
    int Steps() const { return GetUndoManager()->GetStepCount(); }
    // Queues OK for the next dialog to open; call it before the click or command that opens it.
    static void Confirm()
    {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    }
    static void Cancel()
    {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    }

    // After an Undo the tests read this again from PieceArray before they call Buttons().
    Celement* piece = nullptr;
    std::vector<int> questions;
    // 6 is Yes and 7 is No, the values Windows message boxes return. Set it before the click that
    // raises the question.
    int answer = 6;
};

TEST_F(ButtonToolTest, AClickAtAFreePointPlacesAButtonThroughTheOptionsDialog)
{
    const int steps = Steps();
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(D::NumberEdit, "3");
        d.SendCommand(D::Kind2);
        d.SetDlgItemText(D::NameCombo, " Top ");
        d.SendCommand(platform::IDOK);
    });
    // Away from the corners nothing snaps, so the options dialog comes first and the one queued
    // script meets it.
    Click(24, 24);
    ASSERT_EQ(Buttons().size(), 1u);
    CspButton* b = Buttons()[0];
    // 10000 for the class, 20 for Kind2 and 3 for the number typed. The remembered mode below
    // leaves the number out: 10020.
    EXPECT_EQ(b->GetCode(), 10023);
    // The blanks round the typed name are trimmed.
    EXPECT_EQ(b->GetName(), "Top");
    EXPECT_DOUBLE_EQ(b->GetSize(), DefaultButtonSize());
    EXPECT_EQ(b->GetSizeCount(), 3);
    // Size 2 is the last of the three: the click's place holds there too, not just in the base
    // size.
    EXPECT_NEAR(b->PositionAt(2).x, 24.0, 1e-9);
    EXPECT_NE(b->GetSelection(), 0);
    EXPECT_EQ(InternalModes().InternalButtonMode, 10020);
    // The mode is kept in the profile as well as in memory.
    EXPECT_EQ(
        platform::GetProfileInt(platform::kVelmoraIni, ProgramSettingsSection(), "InternalButtonMode", 0),
        10020);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Steps(), steps + 1);
    GetUndoManager()->Undo();
    piece = Design().PieceArray->GetAt(0);
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(ButtonToolTest, CancelledDialogsAndANoToTheDuplicateQuestionLeaveNoStep)
{
    // With the options dialog off, a click on a corner still opens the coordinate dialog, and
    // Confirm() answers that one.
    PlacementSwitches().SkipNewObjectDialog = 1;
    // A button on the corner: the coordinate dialog confirms the snapped point.
    Confirm();
    Click(10, 10);
    ASSERT_EQ(Buttons().size(), 1u);
    const int steps = Steps();

    // The options dialog cancelled (Alt opens it).
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
    // Alt brings the options dialog back although new-object dialogs are off. (25, 25) is a free
    // point, so no coordinate dialog takes this Cancel first.
    Cancel();
    Click(25, 25);
    // Alt has to be let go here, or the later clicks would open the options dialog too.
    platform::SetHeldKeyModifiersSource(nullptr);
    // The coordinate dialog cancelled.
    Cancel();
    Click(40, 40);
    // The corner again: the duplicate question, answered No.
    answer = 7;
    Confirm();
    Click(10, 10);
    // One question in the whole run so far: the first click on this corner found no button there
    // and asked nothing.
    EXPECT_EQ(questions, std::vector<int>{60507});
    EXPECT_EQ(Buttons().size(), 1u);
    EXPECT_EQ(Steps(), steps);
    // A cancelled click must close its undo step as well as record nothing; an open one would take
    // in the next edit.
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);

    // Yes puts a second button there.
    answer = 6;
    Confirm();
    Click(10, 10);
    EXPECT_EQ(Buttons().size(), 2u);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(ButtonToolTest, WithNewObjectDialogsOffTheButtonTakesTheDefaults)
{
    InternalModes().InternalButtonMode = 30010;
    PlacementSwitches().SkipNewObjectDialog = 1;
    Click(25, 25);
    ASSERT_EQ(Buttons().size(), 1u);
    CspButton* b = Buttons()[0];
    // The remembered mode becomes the code as it stands, with no number added.
    EXPECT_EQ(b->GetCode(), 30010);
    EXPECT_DOUBLE_EQ(b->GetSize(), DefaultButtonSize());
    EXPECT_EQ(b->GetLayer(), -1);
    EXPECT_EQ(b->GetName(), "");
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

TEST_F(ButtonToolTest, ARowOfCopiesCarriesClassAndKindButNoNumber)
{
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(D::NumberEdit, "3");
        d.SendCommand(D::Kind1);
        d.SendCommand(D::ApplyButton);
        d.SendCommand(platform::IDOK);
    });
    // Answers the copies dialog that the Apply button asks for: three in the row, each 1.5 above
    // the one before.
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CPointEntryDlg::CountField, "3");
        DlgType(d, CCoordinateEntryDlg::XField, "0");
        DlgType(d, CCoordinateEntryDlg::YField, "1.5");
        d.SendCommand(platform::IDOK);
    });
    const int steps = Steps();
    Click(24, 21);
    const std::vector<CspButton*> buttons = Buttons();
    // The count takes in the button clicked: 3 gives two copies, at y = 22.5 and 24 above the
    // first at 21.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->GetCode(), 10013);
    for (int i = 1; i < 3; ++i) {
        // The number 3 stays with the first button, so 10013 is copied as 10010.
        EXPECT_EQ(buttons[i]->GetCode(), 10010);
        for (int s = 0; s < 3; ++s)
            EXPECT_NEAR(buttons[i]->PositionAt(s).y, 21.0 + 1.5 * i, 1e-9);
        EXPECT_NE(buttons[i]->GetSelection(), 0);
    }
    EXPECT_EQ(ButtonOptions().count, 0);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(ButtonToolTest, EditingAButtonChangesItsCodeAndTheRememberedMode)
{
    PlacementSwitches().SkipNewObjectDialog = 1;
    InternalModes().InternalButtonMode = 10010;
    Click(25, 25);
    ASSERT_EQ(Buttons().size(), 1u);
    // Gives the button number 1, so that the edit below has both a kind and a number to change.
    Buttons()[0]->SetAttributeCode(10011);
    const int steps = Steps();
    // Another button holds number 7: 3 is refused, 4 goes in.
    CspButton other(30, 30, 10017, nullptr, "", 0.5, -1, "");
    // Built with one size; two more match the design's three.
    other.AddSizes(2);
    piece->AddSpecial(&other, 0, 0, 0, 0);
    std::vector<std::string> messages;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return 1;
    };
    // The refused OK leaves the dialog open, so one script can type a second number and press OK
    // again.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(D::NumberEdit, "3");
        d.SendCommand(D::Kind2);
        d.SendCommand(platform::IDOK);
        d.SetDlgItemText(D::NumberEdit, "4");
        d.SendCommand(platform::IDOK);
    });
    // Shift edits the button under the click instead of placing one, and the dialog opens even
    // with new-object dialogs off.
    Click(25, 25, platform::MK_SHIFT);
    EXPECT_EQ(messages.size(), 1u);
    // 10000 for the class, 20 for Kind2 and 4 for the accepted number; the remembered mode again
    // drops the number.
    EXPECT_EQ(Buttons()[0]->GetCode(), 10024);
    EXPECT_EQ(InternalModes().InternalButtonMode, 10020);
    EXPECT_EQ(Steps(), steps + 1);

    // Properties on the selected button: nothing changed, no step.
    Cspecial_list::DeselectAll(piece->GetFirstSpecial(), 0);
    // Properties works on the selection, so it is narrowed to the one button under test.
    Buttons()[0]->Select(1, nullptr);
    EXPECT_TRUE(PropertiesCommandEnabled());
    Confirm();
    RunPropertiesCommand();
    // OK on unchanged fields must not leave an empty undo step.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    // A new size there is one step of its own.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(D::HalfSizeEdit, "1");
        d.SendCommand(platform::IDOK);
    });
    RunPropertiesCommand();
    // The field holds half the size: 1 typed makes a button of size 2.
    EXPECT_NEAR(Buttons()[0]->GetSize(), 2.0, 1e-9);
    EXPECT_EQ(Steps(), steps + 2);
}

TEST_F(ButtonToolTest, TheBoardsDoubleClickEditOfASelectedButtonGoesToProperties)
{
    PlacementSwitches().SkipNewObjectDialog = 1;
    Click(24, 24);
    ASSERT_EQ(Buttons().size(), 1u);
    std::vector<int> commands;
    // The hook records the command instead of running it, so no Properties dialog opens and none
    // needs an answer.
    BoardHooks().Command = [&](int id) { commands.push_back(id); };
    SetToolMode(ToolModeSelect);
    m_board->DoubleClickEdit(-1, -1, 0);
    EXPECT_EQ(commands, std::vector<int>{PropertiesCommandId});
}

TEST_F(ButtonToolTest, TheTemplatePieceGetsNoButton)
{
    piece->SetTemplate(1);
    const int steps = Steps();
    // No answer is queued: the click must stop before it opens a dialog.
    Click(25, 25);
    EXPECT_TRUE(Buttons().empty());
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

}  // namespace
