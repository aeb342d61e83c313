// The board area a contour point repaints: its marker at each shown size, and at the base
// size its notches, its label and its grade cross.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SquareView.h"

namespace {

class PointRepaint : public PatronaTest {
protected:
    // One pixel a centimetre; sizes 0 and 1 shown, size 2 not; base size 1. The point
    // lies at (10, 10), (20, 10) and (30, 10) in sizes 0, 1 and 2.
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        board = std::make_unique<CBoard>();
        ASSERT_TRUE(board->Create({0, 0, 100, 100}, nullptr));
        CViewTransform& view = BoardViewState().ViewTransform;
        FitWorldSquare(view, 100, 100);
        BoardTextHooks().TextExtent = [](const std::string& text) {
            return platform::Size{8 * static_cast<int>(text.size()), 16};
        };
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        Design().SizeTable[2].enabled = 0;
        Design().ShowModePiece = 0;
        Design().ShowModeInternal = 0;
        piece = PieceBuilder().Point(20, 10).Point(20, 40).Point(50, 40).SyncSizes().Current().Add();
        P().SetGradePoint(0);
        P().SetXYAtSize(0, 10, 10);
        P().SetXYAtSize(2, 30, 10);
        TakeBoardAreas();  // what building the piece told
    }
    void TearDown() override
    {
        board.reset();
        PatronaTest::TearDown();
    }
    CContourPoint& P() { return *piece->GetPointAt(0); }
    CContourPoint* Next() { return piece->GetPointAt(1); }

    std::unique_ptr<CBoard> board;
    Celement* piece = nullptr;
};

TEST_F(PointRepaint, EveryShownSizeOrOneSizeThatIsShown)
{
    // The stretches told for the board's next pass.
    InvalidatePoint(P(), Next(), -1);
    EXPECT_EQ(TakeBoardAreas(), (std::vector<platform::Rect>{{5, 85, 15, 95}, {15, 85, 25, 95}}));
    InvalidatePoint(P(), Next(), 0);
    EXPECT_EQ(TakeBoardAreas(), (std::vector<platform::Rect>{{5, 85, 15, 95}}));
    // A size that is not shown, or none at all, repaints nothing.
    InvalidatePoint(P(), Next(), 2);
    InvalidatePoint(P(), Next(), 3);
    EXPECT_TRUE(TakeBoardAreas().empty());
    // Without a board nothing either.
    ModelHooks().BoardWindow = nullptr;
    InvalidatePoint(P(), Next(), -1);
    EXPECT_TRUE(TakeBoardAreas().empty());
}

TEST_F(PointRepaint, TheBaseSizeTakesInNotchesLabelAndGradeCross)
{
    P().SetGradePoint(1);
    P().SetName("A");
    Design().ShowModeInternal = 0x100000;
    Cnotch* notch = CreateNotch(&P(), NotchKindT, NotchModeDefault, 20, 10, 1);
    ASSERT_NE(notch, nullptr);
    TakeBoardAreas();
    InvalidatePoint(P(), Next(), 1);
    // The notch's own area first, then the point's, a pixel wider for a grade point, with its
    // label above and to the right (the next point lies straight above): 3 characters of 8
    // by 16 pixels.
    std::vector<platform::Rect> repaints = TakeBoardAreas();
    ASSERT_EQ(repaints.size(), 2u);
    EXPECT_EQ(repaints[1], (platform::Rect{14, 72, 44, 96}));

    // With the grade bar showing angles the 60-pixel arm across the grade angle is in.
    SpecialDrawHooks().GradeAxesShown = [] { return true; };
    InvalidatePoint(P(), Next(), 1);
    repaints = TakeBoardAreas();
    ASSERT_EQ(repaints.size(), 2u);
    EXPECT_EQ(repaints[1].top, 90 - 60 - 1);
    EXPECT_EQ(repaints[1].right, 20 + 30 + 1);
}

}  // namespace
