// The Rotate Segment tool by scripted presses: a selected point turned about a centre by
// the angle of the drop (exact when the typed angle differs by less than 0.1 degree), a
// typed 0 leaves no step, a negative angle turns the other way round, and a right double
// click turns the whole piece once and gives the previous tool back.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "patrona/commands/EditCommands.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "patrona/edittools/RotateSegmentTool.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/changes.h"
#include "platform/headless.h"

namespace {

class RotateSegmentToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        AddBoxPiece(10, 10, 40, 40)->RecalcBounds(0);
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        SetToolMode(ToolModeRotateSegment);
    }
    // The angle dialog of the next drop: the proposed angle is read, m_typed typed over it
    // (unless below -999), then OK.
    void AnswerAngleDialog()
    {
        platform::headless::PushDialogHandler([this](platform::Dialog& d) {
            m_proposed = std::stod(d.GetDlgItemText(CAngleChordDlg::AngleEdit));
            if (m_typed > -999) {
                d.SetDlgItemText(CAngleChordDlg::AngleEdit, std::to_string(m_typed));
                d.SendCommand(CAngleChordDlg::AngleEdit, platform::EN_CHANGE);
            }
            d.SendCommand(platform::IDOK);
        });
    }
    static Celement* Piece() { return Design().PieceArray->GetAt(0); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    // Centre, the point (10, 40) as the part and its handle, then the drop.
    void TurnCorner(double cx, double cy, double dropX, double dropY)
    {
        if (ToolModeState().ToolSubState == 0)
            Click(cx, cy);
        ASSERT_EQ(ToolModeState().ToolSubState, 19);
        Click(10, 40);
        ASSERT_EQ(ToolModeState().ToolSubState, 24);
        Click(10, 40);
        ASSERT_EQ(ToolModeState().ToolSubState, 18);
        AnswerAngleDialog();
        Click(dropX, dropY);
    }

    double m_proposed = 0;
    double m_typed = -1000;
};

TEST_F(RotateSegmentToolTest, TheDropAngleTurnsTheSelectedPointAboutTheCentre)
{
    m_typed = 90.05;  // within 0.1 degree of a snapped drop: the exact angle counts
    TurnCorner(40, 40, 40, 10);
    EXPECT_NEAR(m_proposed, 90.0, 1e-9);
    EXPECT_NEAR(RotateSegmentState().RotationCentre.x, 40.0, 1e-12);  // snapped onto the corner
    const CContourPoint* p = Piece()->GetPointAt(1);
    const Cpoint_type c = RotateSegmentState().RotationCentre;
    // (10, 40) turned a quarter counter-clockwise about the centre.
    EXPECT_NEAR(p->GetX(), c.x - (40 - c.y), 1e-9);
    EXPECT_NEAR(p->GetY(), c.y + (10 - c.x), 1e-9);
    EXPECT_NEAR(Piece()->GetPointAt(0)->GetX(), 10.0, 1e-12);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(ToolModeState().ToolSubState, 19);  // the next part turns about the same centre

    RunEditCommand(EditCmdUndo);
    EXPECT_NEAR(Piece()->GetPointAt(1)->GetY(), 40.0, 1e-12);
}

TEST_F(RotateSegmentToolTest, ZeroTurnsNothingAndANegativeAngleTurnsTheOtherWay)
{
    m_typed = 0;
    TurnCorner(40, 40, 40, 10);
    EXPECT_EQ(Steps(), 0);
    EXPECT_NEAR(Piece()->GetPointAt(1)->GetY(), 40.0, 1e-12);

    m_typed = -90;  // 270 counter-clockwise
    TurnCorner(40, 40, 40, 10);
    const Cpoint_type c = RotateSegmentState().RotationCentre;
    EXPECT_NEAR(Piece()->GetPointAt(1)->GetX(), c.x + (40 - c.y), 1e-9);
    EXPECT_NEAR(Piece()->GetPointAt(1)->GetY(), c.y - (10 - c.x), 1e-9);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(RotateSegmentToolTest, ARightDoubleClickTurnsTheWholePieceOnceAndTheToolComesBack)
{
    SetToolMode(ToolModeSelect);
    m_typed = 180;
    m_now += 1000;
    for (int i = 0; i < 2; ++i) {
        Send(platform::MouseEvent::RDown, 25, 25, platform::MK_RBUTTON);
        Send(platform::MouseEvent::RUp, 25, 25);
        m_now += 100;
    }
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeRotateSegment);
    EXPECT_EQ(ToolModeState().ToolSubState, 26);
    AnswerAngleDialog();
    Click(50, 50);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Steps(), 1);
    // Half a turn about the middle of the piece: the first corner goes to the opposite one.
    EXPECT_NEAR(Piece()->GetPointAt(0)->GetX(), 40.0, 1e-9);
    EXPECT_NEAR(Piece()->GetPointAt(0)->GetY(), 40.0, 1e-9);
}

TEST_F(RotateSegmentToolTest, AShownGradedNestFollowsTheTurnedPiece)
{
    for (int flags : {0, 3}) {
        SCOPED_TRACE(flags);
        SetDisplayMode(flags);
        Piece()->GetNestData().angle = 0.25;
        SetToolMode(ToolModeSelect);
        m_typed = 180;
        m_now += 1000;
        for (int i = 0; i < 2; ++i) {
            Send(platform::MouseEvent::RDown, 25, 25, platform::MK_RBUTTON);
            Send(platform::MouseEvent::RUp, 25, 25);
            m_now += 100;
        }
        AnswerAngleDialog();
        Click(50, 50);
        // In the graded nest the turned piece's present place becomes its nest, at the
        // board's pass.
        platform::Changes().Deliver();
        const CGradedNestData& nest = Piece()->GetNestData();
        EXPECT_NEAR(nest.angle, flags == 3 ? 0.0 : 0.25, 1e-9);
        if (flags == 3) {
            EXPECT_NEAR(nest.originX, Piece()->GetPointAt(0)->GetX(), 1e-9);
            EXPECT_NEAR(nest.originY, Piece()->GetPointAt(0)->GetY(), 1e-9);
        }
    }
}

TEST(TurnAngleTest, CounterClockwiseFromZeroToTwoPi)
{
    const Cpoint_type c(0, 0);
    EXPECT_NEAR(TurnAngle(c, {1, 0}, {0, 1}), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(TurnAngle(c, {0, 1}, {1, 0}), 1.5 * std::numbers::pi, 1e-12);
    EXPECT_EQ(TurnAngle(c, {0, 0}, {1, 0}), 0.0);
}

}  // namespace
