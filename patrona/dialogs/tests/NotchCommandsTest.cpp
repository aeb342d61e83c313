// The notch dialog's commands on the piece, and the angle picked with scripted mouse events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/profile.h"
#include "platform/types.h"

namespace {

class NotchCommands : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        m_piece = PieceBuilder({{0, 0}, {0, 10}, {10, 10}, {10, 0}}).AsNewPiece().Current().Add();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            m_messages.push_back(text);
            return m_answer;
        };
    }
    Cnotch* Notch(int point, double d, int kind = NotchKindV, bool selected = true)
    {
        Cnotch* notch = AddNotch(*m_piece->GetPointAt(point), {d});
        notch->Kind = kind;
        notch->Length = 0.5;
        notch->Width = 0.3;
        notch->Selected = selected ? 1 : 0;
        UpdateContourNotches(*m_piece, 0);
        return notch;
    }
    Celement* m_piece = nullptr;
    std::vector<std::string> m_messages;
    int m_answer = platform::IDYES;
};

struct AngleCase {
    std::string typed;
    double stored;
};

TEST_F(NotchCommands, ApplyStoresTheFieldsWithTheAngleNormalised)
{
    for (const AngleCase& c : std::vector<AngleCase>{
             {"190.04", -170.0}, {"-180", 180.0}, {"45.05", 45.1}, {"-45.05", -45.1}, {"720", 0.0}}) {
        SCOPED_TRACE(c.typed);
        m_piece->GetPointAt(1)->DeleteNotches();
        Cnotch* notch = Notch(1, 5.0);
        CNotchDlg* dlg = ShowNotchDialog(0, 0);
        ASSERT_EQ(dlg->notch, notch);
        dlg->SetFieldText(CNotchDlg::AngleEdit, c.typed);
        dlg->SetFieldText(CNotchDlg::LengthEdit, "0.8");
        dlg->SetFieldText(CNotchDlg::NameEdit, "  Front ");
        dlg->ChooseKind(NotchKindIndex(NotchKindBox));
        const int steps = GetUndoManager()->GetStepCount();
        dlg->OnApply();
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
        EXPECT_NEAR(notch->Angle, c.stored, 1e-9);
        EXPECT_EQ(notch->Length, 0.8);
        EXPECT_EQ(notch->Kind, NotchKindBox);
        EXPECT_EQ(notch->Name, "Front");
    }
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), "NotchType", ""),
              "P");
}

TEST_F(NotchCommands, ApplyRefusesALengthThatCannotBeRead)
{
    Cnotch* notch = Notch(1, 5.0);
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    dlg->SetFieldText(CNotchDlg::LengthEdit, "0");
    const int steps = GetUndoManager()->GetStepCount();
    dlg->OnApply();
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    EXPECT_EQ(notch->Length, 0.5);
}

// An angle that is no number leaves the one notch as it was, with no undo step.
TEST_F(NotchCommands, ApplyRefusesAnAngleThatIsNoNumber)
{
    Cnotch* notch = Notch(1, 5.0);
    notch->Angle = 30.0;
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    for (const char* text : {"inf", "nan", "1.5x", "", "0x10"}) {
        SCOPED_TRACE(text);
        dlg->SetFieldText(CNotchDlg::AngleEdit, text);
        dlg->SetFieldText(CNotchDlg::LengthEdit, "0.8");
        const int steps = GetUndoManager()->GetStepCount();
        dlg->OnApply();
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
        EXPECT_EQ(notch->Angle, 30.0);
        EXPECT_EQ(notch->Length, 0.5);
    }
}

TEST_F(NotchCommands, TakenStripeNumberIsWarnedAndCleared)
{
    Cnotch* other = Notch(2, 3.0, NotchKindV, false);
    other->ModeCode = 7;
    Cnotch* notch = Notch(1, 5.0);
    notch->ModeCode = 21543;
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    dlg->OnApply();
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(notch->ModeCode, 540);
}

TEST_F(NotchCommands, NotchOnAnotherNotchGoesWhenTheUserSaysNo)
{
    Notch(1, 5.0, NotchKindT, false);
    Notch(1, 5.0);
    m_answer = platform::IDNO;
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    dlg->OnApply();
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_piece->GetPointAt(1)->GetNotches().GetSize(), 1);
}

TEST_F(NotchCommands, ClosingInCreationModeTakesTheNewNotchAway)
{
    Notch(1, 5.0);
    CNotchDlg* dlg = ShowNotchDialog(1, 0);
    const int steps = GetUndoManager()->GetStepCount();
    dlg->OnClose();
    EXPECT_FALSE(dlg->Visible());
    EXPECT_EQ(m_piece->GetPointAt(1)->GetNotches().GetSize(), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(dlg->creations, 0);
    // Outside creation mode close only hides.
    Notch(1, 5.0);
    dlg = ShowNotchDialog(0, 0);
    dlg->OnClose();
    EXPECT_EQ(m_piece->GetPointAt(1)->GetNotches().GetSize(), 1);
}

TEST_F(NotchCommands, KindDefaultsFillTheFieldsAndTheModeDigits)
{
    NotchKindDefaults(NotchKindU) = {0.4, 0.9, 12.5};
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "NotchModeU", "1");
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "NotchCutTimeU", "3");
    Cnotch* notch = Notch(1, 5.0);
    notch->ModeCode = 20505;
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    dlg->ChooseKind(NotchKindIndex(NotchKindU));
    dlg->OnKindDefaults();
    EXPECT_EQ(dlg->Text(CNotchDlg::LengthEdit), "0.9");
    EXPECT_EQ(dlg->Text(CNotchDlg::WidthEdit), "0.4");
    EXPECT_EQ(dlg->Text(CNotchDlg::AngleEdit), "12.5");
    EXPECT_FALSE(dlg->Checked(CNotchDlg::FlagBox));
    EXPECT_EQ(notch->ModeCode, 30515);
}

class NotchAnglePick : public NotchCommands {
protected:
    // Device point of a world point on the board (10 pixels per cm, y up).
    static int DX(double x) { return static_cast<int>(x * 10.0); }
    static int DY(double y) { return static_cast<int>(200 - y * 10.0); }
};

TEST_F(NotchAnglePick, ClickTurnsTheNotchAndEscapeChangesNothing)
{
    ScopedBoard board;
    // A notch in the middle of the top edge, pointing into the piece (down).
    Cnotch* notch = Notch(1, 5.0);
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    SetStatusPaneText(1, "Ready");
    ToolModeState().ToolMode = 3;

    StartNotchAnglePick(*dlg);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeNotchPick);
    EXPECT_NE(GetStatusPaneText(1), "Ready");
    TrackNotchAnglePick(0, DX(8), DY(4), 0);
    Cpoint_type from, to;
    ASSERT_TRUE(NotchPickRubberLine(from, to));
    EXPECT_NEAR(from.x, 5.0, 1e-9);
    EXPECT_NEAR(to.x, 8.0, 1e-9);
    TrackNotchAnglePick(0, 0, 0, 1);
    EXPECT_EQ(ToolModeState().ToolMode, 3);
    EXPECT_EQ(GetStatusPaneText(1), "Ready");
    EXPECT_FALSE(NotchPickRubberLine(from, to));
    EXPECT_EQ(notch->Angle, 0.0);

    struct ClickCase {
        double x, y;
        double angle;
    };
    // Straight down the axis keeps the angle; a click to the right of the base point turns
    // the notch a quarter counter-clockwise from pointing down; Ctrl skips the point snap.
    for (const ClickCase& c : std::vector<ClickCase>{{5, 6, 0.0}, {8, 10, 90.0}, {5, 14, 180.0}}) {
        SCOPED_TRACE(c.angle);
        StartNotchAnglePick(*dlg);
        FinishNotchAnglePick(8, DX(c.x), DY(c.y));
        EXPECT_EQ(ToolModeState().ToolMode, 3);
        EXPECT_NEAR(notch->Angle, c.angle, 1e-9);
        notch->Angle = 0.0;
        UpdateContourNotches(*m_piece, 0);
        dlg->Refill();
    }
}

}  // namespace
