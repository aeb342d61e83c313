/*
 * Drives DeleteSelectionCommand directly on six-point pieces graded over three sizes and checks
 * what the current selection makes it do. The selection flags on notches and points are its input:
 * selected notches go alone, selected points leave the contour, and a selection that would leave
 * only two points is passed to the DeletePiece hook. With the argument true, a marked range is
 * merged into one point instead. The return value tells whether anything was done.
 */
#include <gtest/gtest.h>

#include "patrona/commands/DeleteCommand.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// A current piece of six points.
class DeleteCommand : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        piece = PieceBuilder({{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 5}, {10, 0}})
                    .SizeCount(3)
                    .Grade(1)
                    .FreshPaths()
                    .Current()
                    .Add();
    }
    Celement* piece = nullptr;
};

TEST_F(DeleteCommand, NothingSelectedDoesNothing) { EXPECT_EQ(DeleteSelectionCommand(), 0); }

TEST_F(DeleteCommand, SelectedNotchesGoAndThePointsStay)
{
    // The notch sits at (0, 6), one unit past point 1 on the way to point 2; the one on point 4
    // stays unselected as the control.
    Cnotch* notch = CreateNotch(piece->GetPointAt(1), NotchKindT, NotchModeDefault, 0.0, 6.0, 3);
    CreateNotch(piece->GetPointAt(4), NotchKindT, NotchModeDefault, 10.0, 4.0, 3);
    notch->Selected = 1;
    EXPECT_EQ(DeleteSelectionCommand(), 1);
    EXPECT_EQ(piece->GetPointCount(), 6);
    EXPECT_EQ(piece->GetPointAt(1)->GetNotches().GetSize(), 0);
    EXPECT_EQ(piece->GetPointAt(4)->GetNotches().GetSize(), 1);
}

TEST_F(DeleteCommand, SelectedPointsGoAndDimensionsFollow)
{
    auto* dim = static_cast<CspFixedDim*>(
        AddFixedDimension(piece, 3, "10", piece->GetPointAt(2), piece->GetPointAt(5), 1.0, false, false));
    piece->GetPointAt(1)->SetSelected(1);
    EXPECT_EQ(DeleteSelectionCommand(), 1);
    EXPECT_EQ(piece->GetPointCount(), 5);
    // Removing point 1 shifts the later indices down, so the dimension from points 2 and 5 must
    // now name 1 and 4.
    EXPECT_EQ(dim->GetRule().GetFirstElement().GetIndex(), 1);
    EXPECT_EQ(dim->GetRule().GetSecondElement().GetIndex(), 4);
}

TEST_F(DeleteCommand, AllButTwoPointsDeleteThePiece)
{
    int deleted = 0;
    EditCommandHooks().DeletePiece = [&] { ++deleted; };
    for (int i = 0; i < 4; ++i)
        piece->GetPointAt(i)->SetSelected(1);
    EXPECT_EQ(DeleteSelectionCommand(), 1);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(piece->GetPointCount(), 6);  // the piece deletion took over
}

}  // namespace

namespace {

class DeleteMerge : public ThreeSizeTest {};

TEST_F(DeleteMerge, CtrlMergesARangeIntoOnePointBelowItsChord)
{
    Celement* piece = PieceBuilder({{0, 0}, {1, 1}, {2, 0}, {2, 5}, {1, 6}, {0, 5}})
                          .SizeCount(3)
                          .Grade(1)
                          .FreshPaths()
                          .Current()
                          .Add();
    for (int i = 0; i < 3; ++i)
        piece->GetPointAt(i)->SetSelected(1);
    piece->SetMarkedPointA(piece->GetPointAt(0));
    piece->SetMarkedPointB(piece->GetPointAt(2));
    ASSERT_EQ(DeleteSelectionCommand(true), 1);
    // Six points less the three selected, plus the merged one.
    ASSERT_EQ(piece->GetPointCount(), 4);
    for (int s = 0; s < 3; ++s) {
        double x = 0, y = 0;
        piece->GetPointAt(0)->GetXYAtSize(s, &x, &y, nullptr, false);
        EXPECT_NEAR(x, 1.0, 1e-9) << s;
        // The chord from (0, 0) to (2, 0) has its middle at (1, 0); the new point lies 2 below it,
        // opposite the removed peak at (1, 1).
        EXPECT_NEAR(y, -2.0, 1e-9) << s;
    }
}

}  // namespace
