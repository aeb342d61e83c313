// The windows of the pleat, fullness and join dialogs as a person uses them: controls show
// what the dialog holds, clicks and typing follow its rules, OK reaches it.
#include <gtest/gtest.h>

#include <string>

#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/FullnessFold.h"
#include "patrona/edittools/JoinContours.h"
#include "patrona/edittools/PleatDialog.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/edittools/RangeToolWindows.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/edittools/tests/RangeToolFixture.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/ui.h"

namespace {

using platform::Dialog;

class RangeToolWindowsTest : public RangeToolFixture {};

TEST_F(RangeToolWindowsTest, ThePleatWindowFollowsTheDialogsRulesAndMakesThePleats)
{
    // The expectations in the handler run only if the window opens. Without this flag the test
    // could pass with none of them checked.
    bool shown = false;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        shown = true;
        EXPECT_TRUE(DlgChecked(d, CPleatDlg::BoxPleat));
        EXPECT_FALSE(DlgEnabled(d, CPleatDlg::KnifeDirection));
        EXPECT_EQ(d.GetDlgItemText(CPleatDlg::Count), "1");
        EXPECT_FALSE(DlgEnabled(d, CPleatDlg::Spacing1));
        d.SendCommand(CPleatDlg::KnifePleat);
        EXPECT_TRUE(DlgChecked(d, CPleatDlg::KnifePleat));
        EXPECT_FALSE(DlgChecked(d, CPleatDlg::BoxPleat));
        EXPECT_TRUE(DlgEnabled(d, CPleatDlg::KnifeDirection));
        DlgType(d, CPleatDlg::Count, "2");
        EXPECT_TRUE(DlgEnabled(d, CPleatDlg::Spacing1));
        EXPECT_FALSE(DlgEnabled(d, CPleatDlg::Spacing2));
        // The label's text is kept to be compared after the click, so the test does not depend on
        // its wording.
        const std::string both = d.GetDlgItemText(CPleatDlg::SideLabel);
        d.SendCommand(CPleatDlg::OwnSecondSide);
        EXPECT_TRUE(DlgEnabled(d, CPleatDlg::Spacing2));
        EXPECT_NE(d.GetDlgItemText(CPleatDlg::SideLabel), both);
        // The second side, the series and the count go back to their first values, so that the
        // missing depth is the only reason left for OK to refuse.
        d.SendCommand(CPleatDlg::OwnSecondSide);
        d.SendCommand(CPleatDlg::BoxPleat);
        DlgType(d, CPleatDlg::Count, "1");
        // Unreadable depth: OK keeps the window open.
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        // With no notice sent, the dialog has not heard of the new depth. OK must read the fields
        // itself, or it would refuse again.
        d.SetDlgItemText(CPleatDlg::Depth1, "2");  // put in without a change notice
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    SetToolMode(ToolModeAddPleat);
    Click(10, 25);
    Click(40, 25);
    ASSERT_TRUE(shown);
    // More than the 4 corners and 2 range ends: the window's values reached the pleat.
    EXPECT_GT(Piece()->GetPointCount(), 6);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);

    // Cancel keeps the piece.
    const int points = Piece()->GetPointCount();
    shown = false;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        shown = true;
        d.SendCommand(platform::IDCANCEL);
    });
    Click(10, 12);
    Click(10, 38);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Piece()->GetPointCount(), points);
    // A cancel must not leave the undo step open, or later edits could fall into it.
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

TEST_F(RangeToolWindowsTest, TheFullnessWindowKeepsChordAndAngleInStep)
{
    CFullnessDlg dlg(10.0);
    dlg.OnInitDialog();
    // The handler is queued first because RunFullnessWindow returns only after the window has
    // closed.
    platform::headless::PushDialogHandler([](Dialog& d) {
        DlgType(d, CFullnessDlg::Angle1, "60");
        EXPECT_EQ(d.GetDlgItemText(CFullnessDlg::Chord1), "10");  // 2 r sin 30
        // The field being typed in keeps its text as typed; it is not rewritten in the padded form
        // "  60.0" that a change of chord puts there.
        EXPECT_EQ(d.GetDlgItemText(CFullnessDlg::Angle1), "60");
        DlgType(d, CFullnessDlg::Chord2, "abc");
        // The refused chord leaves the window open, so the same handler can correct the field and
        // press OK again.
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        // 0 is a valid chord: that side simply does not open.
        DlgType(d, CFullnessDlg::Chord2, "0");
        d.SendCommand(platform::IDOK);
    });
    // The result is 1 after an accepted OK.
    EXPECT_EQ(RunFullnessWindow(dlg), 1);
    EXPECT_DOUBLE_EQ(FullnessFoldState().FullnessChord1, 10.0);
    EXPECT_DOUBLE_EQ(FullnessFoldState().FullnessChord2, 0.0);
}

TEST_F(RangeToolWindowsTest, TheJoinWindowEnablesExtraPointsWithTheSmoothJoint)
{
    CJoinContoursDlg dlg;
    dlg.OnInitDialog();
    platform::headless::PushDialogHandler([](Dialog& d) {
        EXPECT_FALSE(DlgEnabled(d, CJoinContoursDlg::ExtraPointsBox));
        // Extra points apply only to a smooth joint, so their box can be clicked only after this
        // one.
        d.SendCommand(CJoinContoursDlg::SmoothBox);
        EXPECT_TRUE(DlgChecked(d, CJoinContoursDlg::SmoothBox));
        EXPECT_TRUE(DlgEnabled(d, CJoinContoursDlg::ExtraPointsBox));
        d.SendCommand(CJoinContoursDlg::ExtraPointsBox);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(RunJoinContoursWindow(dlg), 1);
    // The choices are read from the dialog object after the window has closed. The align box was
    // not touched and stays 0.
    EXPECT_EQ(dlg.smooth, 1);
    EXPECT_EQ(dlg.extraPoints, 1);
    EXPECT_EQ(dlg.align, 0);
    // The first handler was used up by the first window, so the second run needs its own. Cancel
    // gives 0.
    platform::headless::PushDialogHandler([](Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_EQ(RunJoinContoursWindow(dlg), 0);
}

TEST_F(RangeToolWindowsTest, ThePleatPicturesDiffer)
{
    // Index 0 is the box pleat and 1 the knife pleat, the same numbers that the dialog's
    // PictureIndex gives.
    const platform::Bitmap& box = PleatPicture(0);
    const platform::Bitmap& knife = PleatPicture(1);
    // An empty picture would also differ from a drawn one, so this is checked before the pixels
    // are compared.
    ASSERT_FALSE(box.IsNull());
    EXPECT_NE(box.pixels, knife.pixels);
}

}  // namespace
