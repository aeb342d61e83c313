// The Move Piece tool driven by scripted presses on the board: a grabbed point lands on a
// point of another piece and pairs with it, Ctrl moves without snapping or pairing, the
// dialog's own skip switch, the Space bar's temporary tool, placement groups, Escape.
#include <gtest/gtest.h>

#include <vector>

#include "patrona/commands/EditCommands.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/MovePieceTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/Walking.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// Plays grab and drop presses against two box pieces and checks where the moved piece ends up,
// which pair the walk state records and how many undo steps result. The fixture adds B first and A
// second, so B is index 0 and A, the current piece, is index 1; the indexes in the tests rest on
// that order. A plain drop can snap and sets the walking pair, while a Ctrl drop follows the mouse
// and clears it. Dialog switches, hooks and held keys are shared state that a test sets before its
// presses.
class MovePieceToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        m_b = AddBoxPiece(30, 10, 40, 20);
        m_a = AddBoxPiece(10, 10, 20, 20);  // current
        for (Celement* p : {m_a, m_b})
            p->RecalcBounds(0);
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        SetToolMode(ToolModeMovePiece);
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    // Fetches the piece anew by index. After an undo this is the way to reach it, since m_a and
    // m_b may then point to pieces that are no longer in the design.
    static Celement* At(int i) { return Design().PieceArray->GetAt(i); }

    Celement *m_a = nullptr, *m_b = nullptr;
};

TEST_F(MovePieceToolTest, AGrabbedPointLandsExactlyOnAPointOfAnotherPieceAndPairsWithIt)
{
    Click(20, 20);  // corner 2 of A
    EXPECT_EQ(ToolModeState().ToolSubState, 8);
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    Send(platform::MouseEvent::Move, 29, 21);
    // The mouse is 0.4 and 0.3 off B's corner (30, 20), so the 1e-9 tolerance below passes only if
    // the point snapped. The shift is then exactly (10, 0), and A's corner 0 goes from 10 to 20.
    Click(30.4, 20.3);  // near B's corner 1
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_NEAR(At(1)->GetPointAt(2)->GetX(), 30.0, 1e-9);
    EXPECT_NEAR(At(1)->GetPointAt(2)->GetY(), 20.0, 1e-9);
    EXPECT_NEAR(At(1)->GetPointAt(0)->GetX(), 20.0, 1e-9);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(WalkState().walkingPiece, 1);  // the moving piece's index
    EXPECT_EQ(WalkState().partnerPiece, 0);
    EXPECT_EQ(WalkState().partnerPoint, m_b->GetPointAt(1));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeMovePiece);

    RunEditCommand(EditCmdUndo);
    EXPECT_NEAR(At(1)->GetPointAt(2)->GetX(), 20.0, 1e-9);
}

TEST_F(MovePieceToolTest, TheDroppedPairWalksAfterwards)
{
    Click(20, 20);
    Click(30.4, 20.3);
    const CWalkState& w = WalkState();
    EXPECT_EQ(w.walkingPiece, 1);
    EXPECT_EQ(w.partnerPiece, 0);
    EXPECT_EQ(w.walkingPoint, At(1)->GetPointAt(2));
    EXPECT_EQ(w.partnerPoint, m_b->GetPointAt(1));
    // Role 1 marks the piece that was moved and role 2 its partner. The marks sit on the pieces
    // themselves, so they have to be cleared there as well as in the walk state.
    EXPECT_EQ(WalkFieldsOf(*At(1)).role, 1);
    EXPECT_EQ(WalkFieldsOf(*m_b).role, 2);
    EXPECT_EQ(AreWalkPartnersValid(), 1);

    // A Ctrl move pairs nothing: the partner's mark goes.
    Click(25, 15, platform::MK_CONTROL);  // inside A, which now lies at 20..30
    Click(25.6, 15, platform::MK_CONTROL);
    EXPECT_EQ(WalkState().partnerPiece, -1);
    EXPECT_EQ(WalkFieldsOf(*m_b).role, 0);
}

TEST_F(MovePieceToolTest, CtrlMovesByTheMouseWithoutSnappingOrPairing)
{
    Click(15, 15, platform::MK_CONTROL);
    Click(30.6, 15, platform::MK_CONTROL);  // inside B: no snap onto it
    // -1 stands for no piece; index 0 is a real one and could not serve as the empty value.
    EXPECT_EQ(WalkState().walkingPiece, -1);
    const double dx = At(1)->GetPointAt(0)->GetX() - 10.0;
    EXPECT_NEAR(dx, 15.6, 0.35);  // a pixel is 0.3 cm
    EXPECT_NEAR(At(1)->GetPointAt(0)->GetY(), 10.0, 0.35);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(MovePieceToolTest, TheMoveDialogKeepsItsOwnSkipSwitchAndACancelLeavesNoStep)
{
    // Both switches must be off for the dialog to open at the drop.
    PieceToolState().SkipMoveDialog = 0;
    PlacementSwitches().SkipCoordinateDialog = 0;
    int captions = 0;
    MovePointHooks().CoordinateDialog = [&](double&, double&, int caption, const Cpoint_type*) {
        EXPECT_EQ(caption, 28774);
        ++captions;
        PlacementSwitches().SkipCoordinateDialog = 1;  // the dialog's check box that turns it off
        return 0;
    };
    Click(15, 15, platform::MK_CONTROL);
    Click(25, 25, platform::MK_CONTROL);
    EXPECT_EQ(captions, 1);
    EXPECT_EQ(Steps(), 0);
    EXPECT_NEAR(At(1)->GetPointAt(0)->GetX(), 10.0, 1e-12);
    // The check box set the shared switch, but the tool keeps the choice in its own SkipMoveDialog
    // and puts the shared one back to 0. This holds even though the dialog returned 0, a cancel.
    EXPECT_EQ(PieceToolState().SkipMoveDialog, 1);
    EXPECT_EQ(PlacementSwitches().SkipCoordinateDialog, 0);

    // A typed offset is taken as it stands.
    MovePointHooks().CoordinateDialog = [&](double& dx, double& dy, int, const Cpoint_type*) {
        dx = 2;
        dy = -1;
        return 1;
    };
    // SkipMoveDialog is 1 by now, so the drop would pass the dialog by; held Alt opens it all the
    // same. The mouse travels (10, 10), but the typed (2, -1) wins and takes corner 0 to (12, 9).
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
    Click(15, 15, platform::MK_CONTROL);
    Click(25, 25, platform::MK_CONTROL);
    EXPECT_NEAR(At(1)->GetPointAt(0)->GetX(), 12.0, 1e-12);
    EXPECT_NEAR(At(1)->GetPointAt(0)->GetY(), 9.0, 1e-12);
}

TEST_F(MovePieceToolTest, SpaceGrabsThePieceUnderTheMouseAndTheToolComesBack)
{
    SetToolMode(ToolModeSelect);
    // Space comes with no press of its own, so this move decides what is grabbed. The key then
    // does the work of the first press, and a single click is enough to drop.
    Send(platform::MouseEvent::Move, 20, 20);
    Key(VkSpace);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeMovePiece);
    EXPECT_EQ(ToolModeState().ToolSubState, 8);
    Click(25, 25);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_NEAR(At(1)->GetPointAt(2)->GetX(), 25.0, 0.35);

    // Escape while dragging: nothing moves, the tool comes back.
    Send(platform::MouseEvent::Move, 25, 25);
    Key(VkSpace);
    Key(VkEscape);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    // The one step is the earlier drop; the escaped drag added none.
    EXPECT_EQ(Steps(), 1);
}

TEST_F(MovePieceToolTest, HiddenMembersOfThePlacementGroupFollowShownOnesStay)
{
    Celement* hidden = AddBoxPiece(0, 0, 5, 5);
    hidden->SetOnBoard(0);
    Celement* shown = AddBoxPiece(50, 50, 55, 55);
    // The three pieces share a group, so the different outcome for hidden and shown comes from
    // SetOnBoard alone.
    for (Celement* p : {m_a, hidden, shown})
        p->GetPlacement().groupId = 7;
    // Makes A current again after the two additions. The indexes are now B 0, A 1, hidden 2 and
    // shown 3.
    SetCurrentPieceIndex(1);
    Click(15, 15, platform::MK_CONTROL);
    Click(18, 15, platform::MK_CONTROL);
    const double dx = m_a->GetPointAt(0)->GetX() - 10.0;
    EXPECT_GT(dx, 2.0);
    EXPECT_NEAR(hidden->GetPointAt(0)->GetX(), dx, 1e-9);
    EXPECT_NEAR(shown->GetPointAt(0)->GetX(), 50.0, 1e-12);
    RunEditCommand(EditCmdUndo);
    // One undo has to bring back the follower together with A, because both moved in the same
    // step.
    EXPECT_NEAR(Design().PieceArray->GetAt(2)->GetPointAt(0)->GetX(), 0.0, 1e-12);
}

}  // namespace
