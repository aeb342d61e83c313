// The point range tools by scripted presses: an axis between two existing points, a
// failed fold-in that takes its inserted points out again, Escape after an inserted
// start point, and the scissors cutting a piece in two along a cut line with an inner
// point (one undo step), refusing a cut of no length and asking about graded ends.
#include <gtest/gtest.h>

#include "patrona/commands/EditCommands.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/MasterPlacementDlg.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/edittools/tests/RangeToolFixture.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

namespace {

class PointRangeToolTest : public RangeToolFixture {
protected:
    void SetUp() override
    {
        RangeToolFixture::SetUp();
        ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
            GetUndoManager()->SavePiece(index, kind, piece);
        };
        PlacementSwitches().SkipCoordinateDialog = 1;
    }
};

TEST_F(PointRangeToolTest, AnAxisJoinsTwoExistingPointsAsOneStep)
{
    SetToolMode(ToolModeAddAxis);
    Click(10, 10);
    EXPECT_EQ(ToolModeState().ToolSubState, RangeEndStep);
    Click(40, 40);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    auto* axis = dynamic_cast<Caxe*>(Piece()->GetPointAt(2)->GetFirstAttached());
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->GetKind(), 1);
    EXPECT_EQ(axis->GetEndPoint(*Piece()->GetPointAt(2), *Piece()), Piece()->GetPointAt(0));
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(PointRangeToolTest, AFailedFoldInAndEscapeTakeTheInsertedPointsOut)
{
    AutoReseamFlags() = AutoReseamRebuild;
    SetToolMode(ToolModeFoldIn);
    PointRangeHooks().FoldIn = [](Celement&) { return 0; };
    Click(10, 25);  // beside the corners: a point is inserted
    ASSERT_EQ(Piece()->GetPointCount(), 5);
    EXPECT_EQ(AutoReseamFlags(), 0);  // held off while the range is open
    Click(40, 25);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    EXPECT_EQ(AutoReseamFlags(), AutoReseamRebuild);

    Click(10, 25);
    ASSERT_EQ(Piece()->GetPointCount(), 5);
    Key(VkEscape);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    EXPECT_EQ(AutoReseamFlags(), AutoReseamRebuild);
}

TEST_F(PointRangeToolTest, ScissorsCutThePieceInTwoAlongTheCutLine)
{
    SetToolMode(ToolModeScissors);
    Click(10, 25);
    ASSERT_EQ(ToolModeState().ToolSubState, RangeEndStep);
    Click(25, 30);  // an inner point of the cut line
    EXPECT_EQ(MovePointState().RangeEndOffset, 2);
    Click(25, 30);  // the same place again adds nothing
    EXPECT_EQ(MovePointState().RangeEndOffset, 2);
    Click(40, 25);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(Pieces(), 2);
    EXPECT_EQ(Steps(), 1);
    int points = 0;
    for (int i = 0; i < 2; ++i)
        points += Piece(i)->GetPointCount();
    EXPECT_EQ(points, 4 + 2 * 2 + 2);  // both parts hold the ends and the inner point

    RunEditCommand(EditCmdUndo);
    ASSERT_EQ(Pieces(), 1);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
}

TEST_F(PointRangeToolTest, AnInnerCutPointIsPlacedThroughThePlacementSheet)
{
    // Typed as an offset from the cut line's start; Cancel adds no point.
    PlacementSwitches().SkipCoordinateDialog = 0;
    SetToolMode(ToolModeScissors);
    Click(10, 25);
    ASSERT_EQ(ToolModeState().ToolSubState, RangeEndStep);
    const struct {
        bool ok;
        int offset;
    } answers[] = {{false, 1}, {true, 2}};
    for (const auto& a : answers) {
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            auto& sheet = dynamic_cast<CMasterPlacementDlg&>(d);
            platform::Window& page = sheet.OffsetPage();
            page.SetDlgItemText(CCoordinateEntryDlg::XField, "12");
            page.SendCommand(CCoordinateEntryDlg::XField, platform::EN_CHANGE);
            page.SetDlgItemText(CCoordinateEntryDlg::YField, "3");
            page.SendCommand(CCoordinateEntryDlg::YField, platform::EN_CHANGE);
            d.SendCommand(a.ok ? platform::IDOK : platform::IDCANCEL);
        });
        Click(25, 30);
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
        EXPECT_EQ(MovePointState().RangeEndOffset, a.offset) << a.ok;
    }
    EXPECT_NEAR(ToolDispatchState().ToolPath->GetX(1) - ToolDispatchState().ToolPath->GetX(0), 12, 1e-9);
    EXPECT_NEAR(ToolDispatchState().ToolPath->GetY(1) - ToolDispatchState().ToolPath->GetY(0), 3, 1e-9);
    CancelToolStep();
}

TEST_F(PointRangeToolTest, ScissorsKeepEveryNotchOnThePartItsCornerWentTo)
{
    // The tool takes the notches off before the cut and the cut hands them back out.
    for (int i = 0; i < 4; ++i) {
        CContourPoint* corner = Piece()->GetPointAt(i);
        CreateNotch(corner, NotchKindT, NotchModeDefault, corner->GetX(), corner->GetY(), Design().SizeCount);
    }
    SetToolMode(ToolModeScissors);
    Click(10, 25);
    Click(40, 25);
    ASSERT_EQ(Pieces(), 2);
    for (int part = 0; part < 2; ++part) {
        int notches = 0;
        for (int i = 0; i < Piece(part)->GetPointCount(); ++i)
            notches += Piece(part)->GetPointAt(i)->GetNotches().GetSize();
        EXPECT_EQ(notches, 2) << "part " << part;
    }
}

TEST_F(PointRangeToolTest, ACutOfNoLengthIsRefusedAndGradedEndsAsk)
{
    SetToolMode(ToolModeScissors);
    Click(10, 10);
    Click(10.05, 10.05);  // onto the start point again: a second point at the same place
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(Steps(), 0);

    // A graded end brings the question; Cancel takes the whole cut back.
    Design().SizeCount = 2;
    Piece()->GetPointAt(0)->SetXYAtSize(1, 9, 9);
    int asked = 0;
    ToolHandlers().question = [&](int id) {
        EXPECT_EQ(id, 58400);
        ++asked;
        return 2;
    };
    Click(10, 10);
    Click(40, 25);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

}  // namespace

#include "patrona/commands/CommandTable.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "platform/headless.h"

namespace {

// F2 in the axis tool shoots axes from the selected points along the tool's line: the
// line gives the proposed angle, and the point the line started from is selected again
// for the next line.
TEST_F(PointRangeToolTest, F2ShootsAxesAlongTheLineAndKeepsItsStartSelected)
{
    InstallCommandTable();
    ToolHandlers().mainCommand = [](int id) { CommandTable().Run(id); };
    SetToolMode(ToolModeAddAxis);
    CContourPoint* start = Piece()->GetPointAt(0);  // (10, 10)
    start->SetSelected(1);
    Click(10, 10);
    ASSERT_EQ(ToolModeState().ToolSubState, RangeEndStep);
    Send(platform::MouseEvent::Move, 25, 25);
    std::string proposed;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        proposed = d.GetDlgItemText(CAngleChordDlg::AngleEdit);
        d.SendCommand(platform::IDOK);
    });
    Key(VkF2);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_NE(proposed.find("45.0"), std::string::npos) << proposed;
    auto* axis = dynamic_cast<Caxe*>(start->GetFirstAttached());
    ASSERT_NE(axis, nullptr);
    const CContourPoint* end = axis->GetEndPoint(*start, *Piece());
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->GetX(), 40, 1e-9);
    EXPECT_NEAR(end->GetY(), 40, 1e-9);
    EXPECT_TRUE(start->IsSelected());
    EXPECT_EQ(Piece()->GetMarkedPointA(), start);
    EXPECT_FALSE(axis->IsSelected());
}

}  // namespace
