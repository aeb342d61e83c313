// The circle tool on the board, driven by scripted clicks and dialog answers: the centre
// and the point on the circle, the dialog after creation (or none while new-object
// dialogs are off), copies, the remembered code and the undo steps it leaves.

#include <gtest/gtest.h>

#include <vector>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/commands/PropertiesCommand.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CircleDlg.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/edittools/CircleTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using C = CCircleDlg;

// Runs the circle tool against one square piece with corners at 10 and 40 and three sizes. The
// tool takes two clicks and keeps its place between them in ToolSubState: 0 while it waits for a
// centre, CircleCentreStep once it has one, and 0 again after the second click, whether or not a
// circle came of it. The dialog opens within that second click, so its answer is queued before the
// click is sent.
class CircleToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        Design().SizeCount = 3;
        piece = PieceBuilder().Box(10, 10, 40, 40).SizeCount(-1).OnBoard().Current().Add();
        SetToolMode(ToolModeAddCircle);
    }
    std::vector<CspCircle*> Circles() const
    {
        std::vector<CspCircle*> out;
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspCircle*>(s))
                out.push_back(c);
        return out;
    }
    // Centre, then the point on the circle.
    void Draw(double cx, double cy, double px, double py, unsigned flags = 0)
    {
        Click(cx, cy, flags);
        // The move comes between the clicks as it would from a real mouse. A test that checks the
        // state after the first click sends the events itself.
        Send(platform::MouseEvent::Move, px, py);
        Click(px, py, flags);
    }
    int Steps() const { return GetUndoManager()->GetStepCount(); }
    // After an Undo the tests read this again from PieceArray before they call Circles().
    Celement* piece = nullptr;
};

TEST_F(CircleToolTest, TwoClicksMakeACircleThatTheDialogConfirmsInOneUndoStep)
{
    const int steps = Steps();
    std::string radiusShown;
    // The returned flag turns true once the script has run, which proves that the dialog opened.
    auto ran = AnswerDialog([&](platform::Dialog& d) {
        radiusShown = d.GetDlgItemText(C::RadiusEdit);
        d.SetDlgItemText(C::NameCombo, "  Pocket  ");
        d.SendCommand(platform::IDOK);
    });
    Click(25, 25);
    EXPECT_EQ(ToolModeState().ToolSubState, CircleCentreStep);
    Send(platform::MouseEvent::Move, 31, 25);
    Click(31, 25);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(Circles().size(), 1u);
    CspCircle* c = Circles()[0];
    // The radius is the distance between the clicks, 31 - 25 = 6, shown as FormatLength writes it.
    EXPECT_EQ(radiusShown, FormatLength(6.0));
    EXPECT_NEAR(c->GetRadius(), 6.0, 1e-9);
    EXPECT_EQ(c->GetCode(), DefaultInternalCircleMode);
    // The blanks round the typed name are trimmed.
    EXPECT_EQ(c->GetName(), "Pocket");
    EXPECT_EQ(c->GetSizeCount(), 3);
    EXPECT_NE(c->GetSelection(), 0);
    EXPECT_TRUE(Design().DocumentModified);
    // The drawing and the dialog's changes share one step, so a single Undo takes the circle away.
    EXPECT_EQ(Steps(), steps + 1);
    GetUndoManager()->Undo();
    piece = Design().PieceArray->GetAt(0);
    EXPECT_TRUE(Circles().empty());
}

TEST_F(CircleToolTest, NothingMadeOrKeptLeavesNoUndoStep)
{
    const int steps = Steps();
    // The second click on the centre: no circle, no dialog, ready for a new centre.
    Draw(25, 25, 25, 25);
    EXPECT_TRUE(Circles().empty());
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Steps(), steps);
    // The step must not stay open either, or the next edit would fall into it.
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());

    // A cancelled dialog takes the new circle away again.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Draw(25, 25, 30, 25);
    EXPECT_TRUE(Circles().empty());
    EXPECT_EQ(Steps(), steps);
    // The markers shown while drawing have to go on the cancelled path too.
    EXPECT_EQ(PointMarkerList(), nullptr);

    // A cancelled coordinate dialog at a snapped centre ends the click.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_NE(dynamic_cast<CCoordinateEntryDlg*>(&d), nullptr);
        d.SendCommand(platform::IDCANCEL);
    });
    // (10, 10) is a corner of the piece, so the click snaps and asks for coordinates. Cancelling
    // there means no centre is taken, and the state stays at 0.
    Click(10, 10);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

TEST_F(CircleToolTest, WithNewObjectDialogsOffTheCircleTakesTheRememberedCode)
{
    // A code other than the default, so the check below can't pass by chance.
    InternalModes().InternalCircleMode = 30008;
    PlacementSwitches().SkipNewObjectDialog = 1;
    Draw(25, 25, 25, 29);
    ASSERT_EQ(Circles().size(), 1u);
    EXPECT_EQ(Circles()[0]->GetCode(), 30008);
    EXPECT_EQ(Circles()[0]->GetLayer(), -1);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    // Alt asks all the same.
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
    // Cancelled on purpose: the flag shows that the dialog opened, and the count stays at one
    // because the new circle is removed.
    auto ran = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Draw(20, 20, 20, 23);
    // Clears the held Alt so that it doesn't reach later clicks.
    platform::SetHeldKeyModifiersSource(nullptr);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(Circles().size(), 1u);
}

TEST_F(CircleToolTest, TheDialogSetsClassKindRadiusAndARowOfCopies)
{
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(C::Class3);
        d.SendCommand(C::Kind9);
        d.SetDlgItemText(C::RadiusEdit, "0");
        d.SendCommand(C::CopiesButton);
        d.SendCommand(platform::IDOK);
    });
    // Answers the copies dialog: three circles counting the drawn one, each 2 to the right of the
    // last, so centres at x = 21, 23 and 25.
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CPointEntryDlg::CountField, "3");
        DlgType(d, CCoordinateEntryDlg::XField, "2");
        DlgType(d, CCoordinateEntryDlg::YField, "0");
        d.SendCommand(platform::IDOK);
    });
    Draw(21, 24, 24, 24);
    const std::vector<CspCircle*> circles = Circles();
    ASSERT_EQ(circles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Class3 and Kind9 give 30000 + 9. The copies take the whole code, unlike buttons, whose
        // copies lose their number.
        EXPECT_EQ(circles[i]->GetCode(), 30009);
        // A radius of 0 leaves the drawn one.
        EXPECT_NEAR(circles[i]->GetRadius(), 3.0, 1e-9);
        // The offset has to hold in each size, not just the base one.
        for (int s = 0; s < 3; ++s)
            EXPECT_NEAR(circles[i]->PositionAt(s).x, 21.0 + 2.0 * i, 1e-9);
    }
    EXPECT_EQ(InternalModes().InternalCircleMode, 30009);
    EXPECT_EQ(
        platform::GetProfileInt(platform::kVelmoraIni, ProgramSettingsSection(), "InternalCircleMode", 0),
        30009);
    // The whole row goes in one step.
    GetUndoManager()->Undo();
    piece = Design().PieceArray->GetAt(0);
    EXPECT_TRUE(Circles().empty());
}

TEST_F(CircleToolTest, AHiddenKindIsSwitchedOnAndShiftEditsTheCircleUnderTheClick)
{
    // Hides the kind that the new circle will have. Drawing one must set this bit again, or the
    // user would not see what was just made.
    Design().ShowModeInternal &= ~0x1000u;
    PlacementSwitches().SkipNewObjectDialog = 1;
    Draw(25, 25, 28, 25);
    ASSERT_EQ(Circles().size(), 1u);
    EXPECT_NE(Design().ShowModeInternal & 0x1000u, 0u);
    EXPECT_TRUE(Circles()[0]->IsShown());

    const int steps = Steps();
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(C::RadiusEdit, "5");
        d.SendCommand(platform::IDOK);
    });
    // Shift-click on an existing circle edits it with one click. The switch set above covers new
    // objects only, so the dialog still opens, and no centre is taken.
    Click(25, 25, platform::MK_SHIFT);
    EXPECT_NEAR(Circles()[0]->GetRadius(), 5.0, 1e-9);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
}

TEST_F(CircleToolTest, EscapeDropsTheCentreAndPropertiesEditsASelectedCircle)
{
    Click(21, 24);
    ASSERT_EQ(ToolModeState().ToolSubState, CircleCentreStep);
    Key(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    // A capture left behind would keep sending mouse input to the board after the drawing was
    // dropped.
    EXPECT_EQ(platform::Window::GetCapture(), nullptr);
    EXPECT_TRUE(Circles().empty());
    // The tool takes a new centre at once.
    PlacementSwitches().SkipNewObjectDialog = 1;
    // The new circle stays selected, which is what lets Properties find it below.
    Draw(21, 24, 24, 24);
    ASSERT_EQ(Circles().size(), 1u);

    const int steps = Steps();
    EXPECT_TRUE(PropertiesCommandEnabled());
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(C::Kind0);
        d.SendCommand(platform::IDOK);
    });
    RunPropertiesCommand();
    // The class stays at 10000 and Kind0 adds nothing to it.
    EXPECT_EQ(Circles()[0]->GetCode(), 10000);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(PointMarkerList(), nullptr);

    // Confirmed as it stands: a radius finer than the field shows stays, and no step.
    Circles()[0]->SetRadius(3.14159265);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    RunPropertiesCommand();
    EXPECT_DOUBLE_EQ(Circles()[0]->GetRadius(), 3.14159265);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(CircleToolTest, OnATemplatePieceTheDialogCannotBeConfirmed)
{
    // Made directly, since the tool draws nothing on a template piece. It starts with one size and
    // gets two more to match the design.
    CspCircle made(nullptr, nullptr, 2.0, 1, nullptr, 10001, "", -1, "");
    made.AddSizes(2);
    // The edit below needs the circle that the piece holds, which is the one AddSpecial returns,
    // not the local one.
    auto* circle = dynamic_cast<CspCircle*>(piece->AddSpecial(&made, 0, 0, 0, 0));
    piece->SetTemplate(1);
    // Both start as true, so the checks below fail if the script never runs.
    bool okEnabled = true, copiesEnabled = true;
    AnswerDialog([&](platform::Dialog& d) {
        okEnabled = DlgEnabled(d, platform::IDOK);
        copiesEnabled = DlgEnabled(d, C::CopiesButton);
        d.SendCommand(platform::IDOK);
        // OK should do nothing here, so the dialog is still open and needs Cancel to end;
        // otherwise EditCircle would not return.
        if (!d.ModalEnded())
            d.SendCommand(platform::IDCANCEL);
    });
    // 0 is the answer for an edit that was not confirmed.
    EXPECT_EQ(EditCircle(piece, circle, 0), 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(copiesEnabled);
    // The tool leaves the template piece alone.
    Draw(25, 25, 30, 25);
    EXPECT_EQ(Circles().size(), 1u);
}

}  // namespace
