// Walking one piece along another, driven by clicks and keys on the board: the distances a
// click gives, the turn onto the partner's tangent, key steps, the notching commands with
// their undo steps, and the walking settings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/Walking.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/profile.h"

namespace {

class WalkingTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        // The partner: (10, 10) up to (10, 40), over to (40, 40), down to (40, 10).
        m_partner = AddBoxPiece(10, 10, 40, 40);
        m_walking = AddBoxPiece(45, 10, 55, 20);
        m_partner->RecalcBounds(0);
        m_walking->RecalcBounds(0);
        ToolHandlers().statusText = [this](int id) { m_status.push_back(id); };
        SetWalkPartners(1, m_walking->GetPointAt(0), nullptr, 0, m_partner->GetPointAt(0), nullptr);
    }
    static int NotchCount(const Celement* piece)
    {
        int n = 0;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            n += piece->GetPointAt(i)->GetNotches().GetSize();
        return n;
    }
    void ExpectPoint(int i, double x, double y) const
    {
        EXPECT_NEAR(m_walking->GetPointAt(i)->GetX(), x, 1e-6) << i;
        EXPECT_NEAR(m_walking->GetPointAt(i)->GetY(), y, 1e-6) << i;
    }
    Celement* m_partner = nullptr;
    Celement* m_walking = nullptr;
    std::vector<int> m_status;
};

TEST_F(WalkingTest, AClickOnThePartnerSetsBothDistancesAndWalks)
{
    ASSERT_EQ(WalkState().sameDirection, 1);  // both outlines run up from their walk points
    WalkState().ratio = 1.05;
    SetToolMode(32);
    Click(10, 20);
    // The click lands on a whole pixel: within a pixel's length of 10 cm.
    const double p = WalkState().partnerDistance, w = WalkState().walkingDistance;
    EXPECT_NEAR(p, 10.0, 0.2);
    EXPECT_NEAR(w, 1.05 * p, 1e-12);
    // The walking piece's point w along its outline lies on the partner's point p, its
    // outline running up the partner's: its corner 10 cm along lies w - 10 before it.
    ExpectPoint(1, 10, 10 + p - (w - 10));
    ExpectPoint(2, 10, 20 + p - (w - 10));
    EXPECT_EQ(WalkFieldsOf(*m_walking).distance, WalkState().walkingDistance);
    EXPECT_EQ(WalkFieldsOf(*m_partner).distance, WalkState().partnerDistance);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
    EXPECT_EQ(m_status.back(), 60226);
}

TEST_F(WalkingTest, ClickedDistancesCountTheNearerWayRound)
{
    SetToolMode(32);
    // Past half the outline from distance 0: counted backwards.
    Click(40, 20);
    EXPECT_NEAR(WalkState().partnerDistance, -40.0, 0.2);
    // Near the walk point (within the tolerance): the walk points coincide.
    Click(10, 10.02);
    EXPECT_NEAR(WalkState().partnerDistance, 0.0, 1e-12);
    ExpectPoint(0, 10, 10);
    // The outlines now run together: with the pick held to the current piece (the walking
    // one), a click on its outline sets its own distance.
    WalkState().ratio = 2.0;
    ToolDispatchState().CurrentPieceOnly = 1;
    Click(10, 13);
    EXPECT_NEAR(WalkState().walkingDistance, 3.0, 0.2);
    EXPECT_NEAR(WalkState().partnerDistance, WalkState().walkingDistance / 2, 1e-12);
}

TEST_F(WalkingTest, KeysStepAndReverse)
{
    SetToolMode(32);
    Key(VkRight);
    const double step = 16.0 * Design().Tolerance;
    EXPECT_NEAR(WalkState().partnerDistance, step, 1e-12);
    EXPECT_NEAR(WalkState().walkingDistance, step, 1e-12);
    Key(VkPrior);
    Key(VkPrior);
    EXPECT_NEAR(WalkState().partnerDistance, -step, 1e-12);
    // Reversed, the walking piece runs the other way along the partner.
    WalkState().partnerDistance = WalkState().walkingDistance = 0.0;
    RunWalkCommand(446);
    EXPECT_EQ(WalkState().sameDirection, 0);
    ExpectPoint(0, 10, 10);
    ExpectPoint(1, 10, 0);  // its next point now lies down the partner's outline
    Key(0x7A);              // F11 turns it back
    ExpectPoint(1, 10, 20);
}

TEST_F(WalkingTest, NotchCommandsAreStepsOfTheirOwn)
{
    WalkState().partnerDistance = WalkState().walkingDistance = 5.0;
    ASSERT_TRUE(RunWalkCommand(718));
    EXPECT_EQ(NotchCount(m_partner), 1);
    EXPECT_EQ(NotchCount(m_walking), 1);
    ASSERT_EQ(GetUndoManager()->GetStepCount(), 3);
    // Undo takes the walking piece's notch, then the partner's, then the walk.
    RunEditCommand(EditCmdUndo);
    m_walking = Design().PieceArray->GetAt(1);
    m_partner = Design().PieceArray->GetAt(0);
    EXPECT_EQ(NotchCount(m_walking), 0);
    EXPECT_EQ(NotchCount(m_partner), 1);
    RunEditCommand(EditCmdUndo);
    m_partner = Design().PieceArray->GetAt(0);
    EXPECT_EQ(NotchCount(m_partner), 0);
    RunEditCommand(EditCmdUndo);
    m_walking = Design().PieceArray->GetAt(1);
    ExpectPoint(0, 45, 10);
    // The partners come back from the pieces.
    EXPECT_EQ(AreWalkPartnersValid(), 1);
    EXPECT_EQ(WalkState().walkingPoint, m_walking->GetPointAt(0));

    // F12 with Shift and Ctrl walks without notches.
    Key(0x7B, platform::MK_SHIFT | platform::MK_CONTROL);
    EXPECT_EQ(NotchCount(Design().PieceArray->GetAt(0)) + NotchCount(Design().PieceArray->GetAt(1)), 0);
}

TEST_F(WalkingTest, ANotchOnTheWalkPointMovesTheMeetingPoint)
{
    // A notch 5 cm up from the partner's walk point refines it: the walk starts there.
    Cnotch* notch = CreateNotchAt(*m_partner, m_partner->GetPointAt(0), 10, 15);
    ASSERT_NE(notch, nullptr);
    SetWalkPartners(1, m_walking->GetPointAt(0), nullptr, 0, m_partner->GetPointAt(0), notch);
    ASSERT_EQ(AreWalkPartnersValid(), 1);
    WalkPieces(0, 0);
    ExpectPoint(0, 10, 15);
    ExpectPoint(1, 10, 25);
    // A notch that is not on the walk point makes the partners invalid.
    SetWalkPartners(1, m_walking->GetPointAt(0), notch, 0, m_partner->GetPointAt(0), nullptr);
    EXPECT_EQ(AreWalkPartnersValid(), 0);
}

TEST_F(WalkingTest, WithoutPartnersNothingWalks)
{
    WalkState().walkingPiece = -1;
    EXPECT_EQ(IsWalkCommandEnabled(718), 0);
    EXPECT_TRUE(RunWalkCommand(718));
    SetToolMode(32);
    Key(VkRight);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
    EXPECT_EQ(m_status.back(), 28830);
    // A point that is not on the piece's outline, or a notch not on the point.
    EXPECT_EQ(IsWalkPartnerValid(0, m_walking->GetPointAt(0), nullptr), 0);
    EXPECT_EQ(IsWalkPartnerValid(0, m_partner->GetPointAt(0), nullptr), 1);
    EXPECT_EQ(IsWalkPartnerValid(0, nullptr, nullptr), 1);
    EXPECT_EQ(IsWalkPartnerValid(7, nullptr, nullptr), 0);
}

TEST_F(WalkingTest, SettingsReadBackWithTheirFallbacks)
{
    struct Case {
        const char* ratio;
        double expected;
    };
    for (const Case& c :
         {Case{"5", 1.05}, Case{"-100", 1.0}, Case{"abc", 1.0}, Case{"5x", 1.0}, Case{"0.0", 1.0}}) {
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "WalkingRatio", c.ratio);
        ReadWalkSettings();
        EXPECT_DOUBLE_EQ(WalkState().ratio, c.expected) << c.ratio;
    }
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "WalkingStepCoef", "3");
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "WalkingSkipDart", "no");
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "CWwalkingPiece", "yes");
    ReadWalkSettings();
    EXPECT_EQ(WalkState().stepCoef, 16.0);
    EXPECT_EQ(WalkState().skipDarts, 0);
    EXPECT_EQ(WalkState().sameDirection, 1);
    WalkState().ratio = 1.25;
    WalkState().stepCoef = 20;
    WriteWalkSettings();
    WalkState() = CWalkState();
    ReadWalkSettings();
    EXPECT_DOUBLE_EQ(WalkState().ratio, 1.25);
    EXPECT_EQ(WalkState().stepCoef, 20.0);
}

}  // namespace
