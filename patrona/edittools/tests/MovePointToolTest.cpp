// The Move Point tool driven by scripted clicks on the board: single moves, the hidden
// points that follow a moved grade point, internal contour points, points inserted by
// the first press; one undo step per move, none after Escape.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "patrona/commands/EditCommands.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/MoveProportionalTool.h"
#include "patrona/edittools/MoveParallelTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

namespace {

class MovePointToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        // Corners 0 (10, 10), 1 (10, 40), 2 (40, 40), 3 (40, 10), all grade points.
        m_piece = AddBoxPiece(10, 10, 40, 40);
        for (int i = 0; i < 4; ++i)
            m_piece->GetPointAt(i)->SetGradePoint(1);
        m_piece->RecalcBounds(0);
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        SetToolMode(ToolModeMovePoint);
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    // The piece of the first slot (an undo puts a rebuilt piece there).
    static Celement* Piece() { return Design().PieceArray->GetAt(0); }
    void ExpectAt(const CContourPoint* p, double x, double y, double tolerance = 0.2)
    {
        EXPECT_NEAR(p->GetX(), x, tolerance);
        EXPECT_NEAR(p->GetY(), y, tolerance);
    }

    Celement* m_piece = nullptr;
};

TEST_F(MovePointToolTest, TwoPressesMoveOnePointAsOneUndoStep)
{
    Click(10, 40);
    EXPECT_EQ(ToolModeState().ToolSubState, 3);
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    Send(platform::MouseEvent::Move, 14, 46);
    Click(13, 46);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    ExpectAt(Piece()->GetPointAt(1), 13, 46);
    ExpectAt(Piece()->GetPointAt(0), 10, 10, 1e-9);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    EXPECT_EQ(Design().DocumentModified, 1);

    RunEditCommand(EditCmdUndo);
    ExpectAt(Piece()->GetPointAt(1), 10, 40, 1e-9);
}

TEST_F(MovePointToolTest, TheDropSnapsOntoAnotherPieceButNeverOntoItsOwnOutline)
{
    Celement* other = AddBoxPiece(45, 45, 55, 55);
    other->RecalcBounds(0);
    SetCurrentPieceIndex(0);
    Click(40, 40);
    Click(45.3, 45.4);
    ExpectAt(Piece()->GetPointAt(2), 45, 45, 1e-9);  // onto the other piece's corner

    // Next to its own outline the point stays where it is dropped.
    Click(10, 40);
    Click(10.4, 30);
    EXPECT_GT(std::fabs(Piece()->GetPointAt(1)->GetX() - 10.0), 0.2);
}

TEST_F(MovePointToolTest, F7DropsOntoTheNearestDrawingGridDot)
{
    // Without the drawing grid F7 does nothing; a plain press is never put on the grid.
    Click(10, 40);
    Send(platform::MouseEvent::Move, 16.2, 47.6);
    Key(VkF7);
    EXPECT_EQ(ToolModeState().ToolSubState, 3);
    CDesignRecords& r = DesignRecords();
    r.DrawGridOn = 1;
    r.DrawGridX = 2.5;
    r.DrawGridY = 2.0;
    Click(16.4, 47.3);
    ExpectAt(Piece()->GetPointAt(1), 16.4, 47.3);
    Click(16.4, 47.3);
    Send(platform::MouseEvent::Move, 13.4, 45.3);
    Key(VkF7);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ExpectAt(Piece()->GetPointAt(1), 12.5, 46.0, 1e-9);
    EXPECT_EQ(Steps(), 2);
}

TEST_F(MovePointToolTest, EscapeAndACancelledDialogLeaveNoStep)
{
    Click(10, 40);
    Key(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    EXPECT_EQ(Steps(), 0);

    MovePointHooks().CoordinateDialog = [](double&, double&, int, const Cpoint_type*) { return 0; };
    Click(10, 40);
    Click(20, 50);
    ExpectAt(Piece()->GetPointAt(1), 10, 40, 1e-9);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);

    // The dialog's values are the displacement.
    MovePointHooks().CoordinateDialog = [](double& dx, double& dy, int caption, const Cpoint_type*) {
        EXPECT_EQ(caption, 58533);
        dx = 1.5;
        dy = -2.0;
        return 1;
    };
    Click(10, 40);
    Click(20, 50);
    ExpectAt(Piece()->GetPointAt(1), 11.5, 38.0, 1e-9);
    // With the skip setting the dialog stays closed (unless Alt is held).
    PlacementSwitches().SkipCoordinateDialog = 1;
    MovePointHooks().CoordinateDialog = [](double&, double&, int, const Cpoint_type*) -> int {
        ADD_FAILURE() << "no dialog";
        return 0;
    };
    Click(40, 10);
    Click(42, 8);
    ExpectAt(Piece()->GetPointAt(3), 42, 8);
}

TEST_F(MovePointToolTest, APressOnTheOutlineInsertsAPointThatACancelTakesOutAgain)
{
    Click(10, 25);  // between corners 0 and 1
    ASSERT_EQ(Piece()->GetPointCount(), 5);
    Key(VkEscape);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);

    const int before = Steps();
    Click(10, 25);
    Click(5, 25);
    ASSERT_EQ(Piece()->GetPointCount(), 5);
    ExpectAt(Piece()->GetPointAt(1), 5, 25);
    EXPECT_EQ(Steps(), before + 1);
    RunEditCommand(EditCmdUndo);
    EXPECT_EQ(Piece()->GetPointCount(), 4);

    // A confirmation (a right double click) while the point is held cancels as Escape does.
    Click(10, 25);
    ASSERT_EQ(Piece()->GetPointCount(), 5);
    m_now += 1000;
    Send(platform::MouseEvent::RDown, 5, 25, platform::MK_RBUTTON);
    Send(platform::MouseEvent::RUp, 5, 25);
    m_now += 100;
    Send(platform::MouseEvent::RDown, 5, 25, platform::MK_RBUTTON);
    Send(platform::MouseEvent::RUp, 5, 25);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

TEST_F(MovePointToolTest, HiddenPointsUpToTheNeighbouringGradePointsFollowByTheChordRule)
{
    // A non-grade point half way up the left edge; only grade points shown.
    CContourPoint* hidden = InsertPiecePoint(*Piece(), Piece()->GetPointAt(0), 10, 25);
    hidden->SetGradePoint(0);
    Design().ShowModePiece &= ~0x800000u;
    Piece()->RecalcBounds(0);
    PlacementSwitches().SkipCoordinateDialog = 1;

    Click(10, 40);  // corner 1, now point 2
    EXPECT_EQ(ToolModeState().ToolSubState, 6);
    EXPECT_EQ(Piece()->GetMarkedPointA(), Piece()->GetPointAt(0));
    EXPECT_EQ(Piece()->GetMarkedPointB(), Piece()->GetPointAt(3));
    Send(platform::MouseEvent::Move, 14, 44);
    Click(15, 45);
    const CContourPoint* moved = Piece()->GetPointAt(2);
    const double dx = moved->GetX() - 10, dy = moved->GetY() - 40;
    ExpectAt(moved, 15, 45);
    // Half as far from the chord (10, 10)-(40, 40) as the moved point: half its move.
    ExpectAt(hidden, 10 + dx / 2, 25 + dy / 2, 1e-9);
    ExpectAt(Piece()->GetPointAt(0), 10, 10, 1e-9);
    ExpectAt(Piece()->GetPointAt(3), 40, 40, 1e-9);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(MovePointToolTest, TheRangeRulesKeepAnchorsAndChooseMappingForPointsAcrossTheChord)
{
    // S (0, 0), E (10, 0) as anchors; the picked point P (5, 4) goes to (5, 6).
    Celement* piece = Piece();
    piece->RemoveAllPoints();
    const double xs[] = {0, 2, 5, 8, 10, 5}, ys[] = {0, 2, 4, 2, 0, -10};
    for (int i = 0; i < 6; ++i)
        piece->AppendNewPoint(xs[i], ys[i]);
    CContourPoint* s = piece->GetPointAt(0);
    CContourPoint* p = piece->GetPointAt(2);
    CContourPoint* e = piece->GetPointAt(4);
    MoveOutlineRange(*piece, s, e, p, 5, 6, 0);
    ExpectAt(piece->GetPointAt(1), 2, 3, 1e-9);  // k = 2 / 4
    ExpectAt(piece->GetPointAt(3), 8, 3, 1e-9);
    ExpectAt(s, 0, 0, 1e-12);
    ExpectAt(e, 10, 0, 1e-12);

    // A follower on the far side of the chord switches the whole range to the mapping
    // rule: rotated and stretched about the anchor on its side of P.
    piece->RemoveAllPoints();
    const double ys2[] = {0, -1, 4, 2, 0, -10};
    for (int i = 0; i < 6; ++i)
        piece->AppendNewPoint(xs[i], ys2[i]);
    MoveOutlineRange(*piece, piece->GetPointAt(0), piece->GetPointAt(4), piece->GetPointAt(2), 5, 6, 0);
    // By the chord rule it would go down by half P's rise; mapped it turns with P's
    // base about S and rises.
    EXPECT_GT(piece->GetPointAt(1)->GetY(), -1.0);
    EXPECT_GT(piece->GetPointAt(1)->GetX(), 2.0);
    ExpectAt(piece->GetPointAt(0), 0, 0, 1e-12);
    ExpectAt(piece->GetPointAt(4), 10, 0, 1e-12);
}

TEST_F(MovePointToolTest, AnInternalContourPointMovesAlone)
{
    CspContour* contour = PieceBuilder({{20, 20}, {25, 28}, {30, 20}}).Grade(1).InternalContour(0);
    Piece()->SetFirstSpecial(contour);
    PlacementSwitches().SkipCoordinateDialog = 1;

    Click(25, 28);
    EXPECT_EQ(ToolModeState().ToolSubState, 3);
    EXPECT_EQ(MovePointState().InternalPointMove, 1);
    Click(25, 33);
    ExpectAt(contour->Contour().GetPointAt(1), 25, 33);
    ExpectAt(contour->Contour().GetPointAt(0), 20, 20, 1e-9);
    ExpectAt(Piece()->GetPointAt(1), 10, 40, 1e-9);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(MovePointState().InternalPointMove, 0);

    // The selection changing to the whole contour between the presses still moves the
    // picked point, not the first one.
    Click(25, 33);
    ASSERT_EQ(ToolModeState().ToolSubState, 3);
    contour->SetSelection(-2, false);
    Click(26, 36);
    ExpectAt(contour->Contour().GetPointAt(1), 26, 36);
    ExpectAt(contour->Contour().GetPointAt(0), 20, 20, 1e-9);

    // The contour deleted between the presses: the drop is cancelled.
    const int steps = Steps();
    Click(26, 36);
    ASSERT_EQ(ToolModeState().ToolSubState, 3);
    Piece()->DeleteSpecial(contour, 0);
    Click(30, 38);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

TEST_F(MovePointToolTest, GradeEditMovesThePickedSizeAndWithShiftTheLargerShownOnes)
{
    Design().SizeCount = 4;
    Design().BaseSizeIndex = 1;
    Design().SizeTable[3].enabled = 0;  // hidden: never moves
    MovePointState().GradeEditMode = 1;
    PlacementSwitches().SkipCoordinateDialog = 1;
    auto at = [&](int size) {
        double x = 0, y = 0;
        Piece()->GetPointAt(1)->GetXYAtSize(size, &x, &y);
        return std::pair{x, y};
    };
    Click(10, 40);
    ASSERT_EQ(ToolModeState().ToolSubState, 3);
    Click(12, 43, platform::MK_SHIFT);
    const auto [x1, y1] = at(1);
    EXPECT_NEAR(x1, 12, 0.2);
    EXPECT_NEAR(y1, 43, 0.2);
    EXPECT_EQ(at(2), at(1));
    EXPECT_EQ(at(0), (std::pair{10.0, 40.0}));
    EXPECT_EQ(at(3), (std::pair{10.0, 40.0}));

    // A point that is no grade point cannot be picked, and nothing is inserted.
    Piece()->GetPointAt(3)->SetGradePoint(0);
    const int steps = Steps();
    Click(40, 10);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    Click(40, 25);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(MovePointToolTest, HiddenInternalPointsFollowAMovedInternalPoint)
{
    CspContour* contour = PieceBuilder({{20, 20}, {22, 24}, {25, 28}, {28, 24}, {30, 20}})
                              .Grade(1)
                              .GradeAt(1, 0)
                              .InternalContour(0);
    Piece()->SetFirstSpecial(contour);
    Design().ShowModePiece &= ~0x10000000u;  // only the grade points of internal contours
    PlacementSwitches().SkipCoordinateDialog = 1;

    Click(25, 28);
    ASSERT_EQ(ToolModeState().ToolSubState, 6);
    Send(platform::MouseEvent::Move, 25, 30);
    Click(25, 33);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    const Ccont& points = contour->Contour();
    const double dx = points.GetPointAt(2)->GetX() - 25, dy = points.GetPointAt(2)->GetY() - 28;
    EXPECT_NEAR(dy, 5, 0.2);
    // The hidden point lies 24/44 as far from the chord (20, 20)-(28, 24) as the moved one.
    ExpectAt(points.GetPointAt(1), 22 + dx * 24 / 44, 24 + dy * 24 / 44, 1e-9);
    ExpectAt(points.GetPointAt(0), 20, 20, 1e-9);
    ExpectAt(points.GetPointAt(3), 28, 24, 1e-9);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(MovePointToolTest, PressesOffEverythingAndOnTheTemplateDoNothing)
{
    Click(25, 55);  // no piece, no point, no outline
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    Piece()->SetTemplate(1);
    Click(10, 40);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Steps(), 0);
}

}  // namespace

namespace {

// The Move Proportional tool on a six-point outline, all grade points: (10, 10), (10, 25),
// (10, 40), (25, 40), (40, 40), (40, 10).
class MoveProportionalToolTest : public MovePointToolTest {
protected:
    void SetUp() override
    {
        MovePointToolTest::SetUp();
        Celement* piece = Piece();
        piece->RemoveAllPoints();
        const double xs[] = {10, 10, 10, 25, 40, 40}, ys[] = {10, 25, 40, 40, 40, 10};
        for (int i = 0; i < 6; ++i)
            piece->AppendNewPoint(xs[i], ys[i])->SetGradePoint(1);
        piece->RecalcBounds(0);
        PlacementSwitches().SkipCoordinateDialog = 1;
        SetToolMode(ToolModeMoveProportional);
    }
};

TEST_F(MoveProportionalToolTest, TheRunFollowsItsHandleBetweenFixedAnchorsAsOneStep)
{
    Click(10, 25);  // first point of the run
    EXPECT_EQ(ToolModeState().ToolSubState, 45);
    Click(25, 40);  // its last point
    EXPECT_EQ(ToolModeState().ToolSubState, 24);
    Click(10, 40);  // the handle
    EXPECT_EQ(ToolModeState().ToolSubState, 6);
    EXPECT_EQ(Piece()->GetMarkedPointA(), Piece()->GetPointAt(0));
    EXPECT_EQ(Piece()->GetMarkedPointB(), Piece()->GetPointAt(4));
    EXPECT_EQ(Steps(), 0);  // nothing recorded before the drop
    Send(platform::MouseEvent::Move, 11, 42);
    Click(12, 44);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    const CContourPoint* handle = Piece()->GetPointAt(2);
    const double dx = handle->GetX() - 10, dy = handle->GetY() - 40;
    ExpectAt(handle, 12, 44);
    // Both followers lie half as far from the chord (10, 10)-(40, 40) as the handle.
    ExpectAt(Piece()->GetPointAt(1), 10 + dx / 2, 25 + dy / 2, 1e-9);
    ExpectAt(Piece()->GetPointAt(3), 25 + dx / 2, 40 + dy / 2, 1e-9);
    ExpectAt(Piece()->GetPointAt(0), 10, 10, 1e-9);
    ExpectAt(Piece()->GetPointAt(4), 40, 40, 1e-9);
    EXPECT_EQ(Steps(), 1);

    // The piece rebuilt by an undo while the next run is held: the drop finds nothing of
    // the old piece and changes nothing.
    Click(10 + dx / 2, 25 + dy / 2);
    Click(25 + dx / 2, 40 + dy / 2);
    Click(12, 44);
    ASSERT_EQ(ToolModeState().ToolSubState, 6);
    GetUndoManager()->Undo();
    Click(14, 47);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ExpectAt(Piece()->GetPointAt(3), 25, 40, 1e-9);
    ExpectAt(Piece()->GetPointAt(2), 10, 40, 1e-9);
}

TEST_F(MoveProportionalToolTest, ARunLeavingFewerThanTwoPointsIsRefusedAndEscapeChangesNothing)
{
    Click(10, 25);
    Click(40, 40);  // points 1 to 4: only 0 and 5 are left outside
    EXPECT_EQ(ToolModeState().ToolSubState, 24);
    Key(VkEscape);
    Click(10, 25);
    Click(40, 10);  // 1 to 5 leaves one point
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(platform::headless::Beeps(), 1);

    // Shift takes the pressed point alone as run and handle at once.
    Click(25, 40, platform::MK_SHIFT);
    EXPECT_EQ(ToolModeState().ToolSubState, 6);
    Key(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ExpectAt(Piece()->GetPointAt(3), 25, 40, 1e-9);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

TEST_F(MoveProportionalToolTest, AParallelMoveShiftsTheRunRigidly)
{
    SetToolMode(ToolModeMoveParallel);
    Click(10, 40);
    EXPECT_EQ(ToolModeState().ToolSubState, 45);
    Click(25, 40);
    EXPECT_EQ(ToolModeState().ToolSubState, 24);
    Click(25, 40);  // the handle
    EXPECT_EQ(ToolModeState().ToolSubState, 22);
    Send(platform::MouseEvent::Move, 26, 42);
    Click(27, 43);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    const double dx = Piece()->GetPointAt(3)->GetX() - 25, dy = Piece()->GetPointAt(3)->GetY() - 40;
    EXPECT_NEAR(dx, 2, 0.2);
    EXPECT_NEAR(dy, 3, 0.2);
    ExpectAt(Piece()->GetPointAt(2), 10 + dx, 40 + dy, 1e-9);
    ExpectAt(Piece()->GetPointAt(1), 10, 25, 1e-9);
    ExpectAt(Piece()->GetPointAt(4), 40, 40, 1e-9);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(MoveProportionalToolTest, HiddenPointsBeforeAParallelRunFollowByTheChordRule)
{
    Piece()->GetPointAt(1)->SetGradePoint(0);
    Design().ShowModePiece &= ~0x800000u;
    SetToolMode(ToolModeMoveParallel);
    MovePointHooks().CoordinateDialog = [](double& dx, double& dy, int caption, const Cpoint_type*) {
        EXPECT_EQ(caption, 28794);
        dx = 2.0;
        dy = 4.0;
        return 1;
    };
    PlacementSwitches().SkipCoordinateDialog = 0;
    Click(10, 40);
    Click(25, 40);
    Click(10, 40);
    ASSERT_EQ(ToolModeState().ToolSubState, 22);
    Click(30, 50);
    ExpectAt(Piece()->GetPointAt(2), 12, 44, 1e-9);
    ExpectAt(Piece()->GetPointAt(3), 27, 44, 1e-9);
    // Half as far from the chord (10, 10)-(40, 40) as the run's start: half the shift.
    ExpectAt(Piece()->GetPointAt(1), 11, 27, 1e-9);
    ExpectAt(Piece()->GetPointAt(0), 10, 10, 1e-9);
    ExpectAt(Piece()->GetPointAt(4), 40, 40, 1e-9);

    // A cancelled dialog changes nothing and leaves no step.
    MovePointHooks().CoordinateDialog = [](double&, double&, int, const Cpoint_type*) { return 0; };
    const int steps = Steps();
    Click(12, 44);
    Click(27, 44);
    Click(12, 44);
    Click(20, 55);
    ExpectAt(Piece()->GetPointAt(2), 12, 44, 1e-9);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

TEST_F(MoveProportionalToolTest, ARunOfAnInternalContourMovesBetweenItsAnchors)
{
    CspContour* contour =
        PieceBuilder({{20, 20}, {22, 24}, {25, 28}, {28, 24}, {30, 20}}).Grade(1).InternalContour(0);
    Piece()->SetFirstSpecial(contour);
    const Ccont& points = contour->Contour();

    Click(22, 24);
    EXPECT_EQ(ToolModeState().ToolSubState, 45);
    Click(25, 28);
    EXPECT_EQ(ToolModeState().ToolSubState, 24);
    EXPECT_EQ(contour->GetSelection(), -1);
    Click(25, 28);  // the handle
    ASSERT_EQ(ToolModeState().ToolSubState, 6);
    Send(platform::MouseEvent::Move, 25, 30);
    Click(25, 33);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(SelectToolState().PickedContour, nullptr);
    const double dx = points.GetPointAt(2)->GetX() - 25, dy = points.GetPointAt(2)->GetY() - 28;
    EXPECT_NEAR(dy, 5, 0.2);
    ExpectAt(points.GetPointAt(1), 22 + dx * 24 / 44, 24 + dy * 24 / 44, 1e-9);
    ExpectAt(points.GetPointAt(0), 20, 20, 1e-9);
    ExpectAt(points.GetPointAt(3), 28, 24, 1e-9);
    EXPECT_EQ(Steps(), 1);

    // A run from the first point of the open contour is open at its start: the points
    // before the handle turn about the anchor after the run.
    Click(20, 20);
    Click(points.GetPointAt(1)->GetX(), points.GetPointAt(1)->GetY());
    const double hx = points.GetPointAt(1)->GetX(), hy = points.GetPointAt(1)->GetY();
    Click(hx, hy);
    ASSERT_EQ(ToolModeState().ToolSubState, 6);
    Click(hx - 3, hy);
    EXPECT_LT(points.GetPointAt(1)->GetX(), hx - 2.5);
    EXPECT_NE(points.GetPointAt(0)->GetX(), 20.0);
    ExpectAt(points.GetPointAt(2), 25 + dx, 28 + dy, 1e-9);
    ExpectAt(points.GetPointAt(4), 30, 20, 1e-9);
    EXPECT_EQ(Steps(), 2);
}

TEST_F(MoveProportionalToolTest, AParallelMoveOfAnInternalRunTakesTheHiddenPointsToTheAnchorsAlong)
{
    CspContour* contour = PieceBuilder({{20, 20}, {22, 24}, {25, 28}, {28, 24}, {30, 20}})
                              .Grade(1)
                              .GradeAt(1, 0)
                              .InternalContour(0);
    Piece()->SetFirstSpecial(contour);
    const Ccont& points = contour->Contour();
    SetToolMode(ToolModeMoveParallel);

    Click(25, 28);
    EXPECT_EQ(ToolModeState().ToolSubState, 45);
    Click(25, 28);  // the run is this point alone, and it is the handle
    ASSERT_EQ(ToolModeState().ToolSubState, 22);
    Send(platform::MouseEvent::Move, 25, 30);
    Click(25, 33);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    const double dx = points.GetPointAt(2)->GetX() - 25, dy = points.GetPointAt(2)->GetY() - 28;
    EXPECT_NEAR(dy, 5, 0.2);
    // The plain point before it follows by the chord (20, 20)-(28, 24); the grade point
    // after it is the anchor.
    ExpectAt(points.GetPointAt(1), 22 + dx * 24 / 44, 24 + dy * 24 / 44, 1e-9);
    ExpectAt(points.GetPointAt(3), 28, 24, 1e-9);
    ExpectAt(points.GetPointAt(0), 20, 20, 1e-9);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(SelectToolState().PickedContour, nullptr);
}

TEST_F(MoveProportionalToolTest, TheContourParallelMoveKeepsAnchorsAndShiftsOpenEndsWhole)
{
    CspContour* contour = PieceBuilder({{10, 10}, {12, 10}, {14, 10}, {16, 10}, {18, 10}, {20, 10}})
                              .Grade(1)
                              .InternalContour(0);
    std::unique_ptr<CspContour> owned(contour);
    const Ccont& points = contour->Contour();
    // Anchors 0 and 5, the run 2..3, followers 1 and 4.
    MoveContourParallel(*contour, 0, 5, 0, 2, 1, 4);
    // The run lies on the anchor chord, so the followers move by their share of the way
    // from their anchor to the run.
    const double ys[] = {10, 11, 12, 12, 11, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(points.GetPointAt(i)->GetY(), ys[i], 1e-9) << i;
    // Open at the end: the run reaches the last point.
    MoveContourParallel(*contour, 0, 6, 1, 0, 0, 6);
    EXPECT_NEAR(points.GetPointAt(0)->GetX(), 10, 1e-9);
    EXPECT_NEAR(points.GetPointAt(5)->GetX(), 21, 1e-9);
    EXPECT_NEAR(points.GetPointAt(1)->GetX(), 13, 1e-9);
    // Both ends open: the whole contour.
    MoveContourParallel(*contour, -1, -1, 0, -1, -1, -1);
    EXPECT_NEAR(points.GetPointAt(0)->GetY(), 9, 1e-9);
    EXPECT_NEAR(points.GetPointAt(3)->GetY(), 11, 1e-9);
}

TEST_F(MoveProportionalToolTest, ShiftOnAnInternalPointShiftsTheRunBetweenItsGradePointsAtOnce)
{
    const double xs[] = {20, 22, 25, 28, 30}, ys[] = {20, 24, 28, 24, 20};
    PieceBuilder run;
    for (int i = 0; i < 5; ++i)
        run.Point(xs[i], ys[i], i == 0 || i >= 3);
    CspContour* contour = run.InternalContour(0);
    Piece()->SetFirstSpecial(contour);
    const Ccont& points = contour->Contour();
    SetToolMode(ToolModeMoveParallel);

    Click(25, 28, platform::MK_SHIFT);
    ASSERT_EQ(ToolModeState().ToolSubState, 22);
    Click(25, 31);
    const double dx = points.GetPointAt(2)->GetX() - 25, dy = points.GetPointAt(2)->GetY() - 28;
    EXPECT_NEAR(dy, 3, 0.2);
    // The run reaches the open start and the grade point after it; the last point stays.
    for (int i = 0; i < 4; ++i)
        ExpectAt(points.GetPointAt(i), xs[i] + dx, ys[i] + dy, 1e-9);
    ExpectAt(points.GetPointAt(4), 30, 20, 1e-9);
    EXPECT_EQ(Steps(), 1);
}

}  // namespace
