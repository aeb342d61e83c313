// The curve bar: curves of a piece's outline and of its internal contours in the plus and
// minus lists, the grid of lengths, sums, difference and ratio per size, curves that
// follow or lose their points, and the bar's docking switch.
#include <gtest/gtest.h>

#include <cmath>

#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

class CurveBarTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        for (int k = 0; k < 3; ++k)
            Design().SizeTable[k].SetName(("S" + std::to_string(k)).c_str());
        LengthUnits().linear = 2;
        LengthUnits().decimals = 2;
        ASSERT_EQ(bar.Create(nullptr), 1);
    }
    void TearDown() override
    {
        bar.DestroyWindow();
        PatronaTest::TearDown();
    }
    std::string Cell(int size, int col) { return bar.Grid().GetValueRowCol(size + 1, col); }
    // The current piece's outline marked from point a to point b.
    static void Mark(Celement& piece, int a, int b)
    {
        piece.SetMarkedPointA(piece.GetPointAt(a));
        piece.SetMarkedPointB(piece.GetPointAt(b));
    }
    CCurveDialog bar;
};

TEST_F(CurveBarTest, EmptyListsShowSumsDifferenceAndRatioOfNothing)
{
    EXPECT_EQ(bar.Grid().GetColCount(), 5);
    EXPECT_EQ(bar.Grid().GetRowCount(), 3);
    EXPECT_EQ(bar.Grid().GetValueRowCol(2, 0), "S1");
    for (int col = 2; col <= 4; ++col)
        EXPECT_EQ(Cell(1, col), FormatLength(0.0)) << col;
    EXPECT_EQ(Cell(1, 5), FormatCurveValue(0.0));
    EXPECT_FALSE(bar.Grid().IsCellEditable(1, 3));
    // Without a current piece nothing can be added; without curves nothing cleared.
    EXPECT_FALSE(bar.IsCommandEnabled(curvebar::AddPlus));
    EXPECT_FALSE(bar.IsCommandEnabled(curvebar::Clear));
}

TEST_F(CurveBarTest, PlusAndMinusCurvesGiveDifferenceAndRatioPerSize)
{
    Celement* sleeve = AddBoxPiece(0, 0, 20, 57);
    Mark(*sleeve, 0, 1);
    bar.SendCommand(curvebar::AddMinus);
    Celement* armhole = AddBoxPiece(40, 0, 60, 60);
    Mark(*armhole, 0, 1);
    bar.SendCommand(curvebar::AddPlus);
    ASSERT_EQ(bar.PlusList().GetCount(), 1);
    ASSERT_EQ(bar.MinusList().GetCount(), 1);
    // size, colour, +, sum +, -, sum -, difference, ratio
    EXPECT_EQ(bar.Grid().GetColCount(), 7);
    EXPECT_EQ(bar.Grid().GetValueRowCol(0, 2), "+");
    EXPECT_EQ(bar.Grid().GetValueRowCol(0, 4), "-");
    for (int size = 0; size < 3; ++size) {
        EXPECT_EQ(Cell(size, 2), FormatLength(60.0));
        EXPECT_EQ(Cell(size, 3), FormatLength(60.0));
        EXPECT_EQ(Cell(size, 5), FormatLength(57.0));
        EXPECT_EQ(Cell(size, 6), FormatLength(3.0));
        EXPECT_EQ(Cell(size, 7), "0.95");
    }
    bar.SendCommand(curvebar::Clear);
    EXPECT_EQ(bar.PlusList().GetCount() + bar.MinusList().GetCount(), 0);
    EXPECT_EQ(bar.Grid().GetColCount(), 5);
}

TEST_F(CurveBarTest, CurvesFollowTheirPointsAndGoWithThem)
{
    Celement* piece = AddBoxPiece(0, 0, 20, 50);
    Mark(*piece, 0, 2);
    bar.SendCommand(curvebar::AddPlus);
    ASSERT_EQ(bar.PlusList().GetCount(), 1);
    EXPECT_DOUBLE_EQ(bar.PlusList().GetAt(0).Value(1), 70.0);
    // A graded point: the larger size measures longer.
    piece->GetPointAt(1)->SetDY(2, 5.0);
    piece->Recalc(-1, 1, 0);
    bar.SendCommand(curvebar::Recompute);
    EXPECT_DOUBLE_EQ(bar.PlusList().GetAt(0).Value(2), 55.0 + std::hypot(20.0, 5.0));
    // A size more: every curve holds one value more after the recomputation.
    Design().SizeCount = 4;
    Design().SizeTable[3].SetName("S3");
    EXPECT_FALSE(bar.PlusList().AllCurrent());
    bar.OnRecomputeCurves();
    EXPECT_EQ(bar.PlusList().GetAt(0).ValueCount(), 4);
    EXPECT_EQ(bar.Grid().GetRowCount(), 4);
    // Its end point deleted: the curve is dropped.
    piece->RemovePoint(piece->GetPointAt(2), 0, 1, 0);
    bar.SendCommand(curvebar::Recompute);
    EXPECT_EQ(bar.PlusList().GetCount(), 0);
}

TEST_F(CurveBarTest, InternalContoursGiveWholeOrSelectedSections)
{
    Celement* piece = AddBoxPiece(0, 0, 40, 40);
    CspContour* loop = AddInternalContour(*piece, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}, true);
    CspContour* line = AddInternalContour(*piece, {{20, 5}, {20, 10}, {30, 10}}, false);
    // The open contour from its first to its last point.
    line->SetSelection(-2);
    bar.SendCommand(curvebar::AddPlus);
    ASSERT_EQ(bar.PlusList().GetCount(), 1);
    EXPECT_DOUBLE_EQ(bar.PlusList().GetAt(0).Value(1), 15.0);
    // A closed contour without a range: from point 0 to point 0.
    line->SetSelection(0);
    loop->SetSelection(-2);
    bar.SendCommand(curvebar::AddMinus);
    ASSERT_EQ(bar.MinusList().GetCount(), 1);
    EXPECT_EQ(bar.MinusList().GetAt(0).startId, loop->GetPointAt(0)->GetId());
    EXPECT_EQ(bar.MinusList().GetAt(0).endId, loop->GetPointAt(0)->GetId());
    EXPECT_EQ(bar.MinusList().GetAt(0).contourId, loop->GetId());
    // The contour's path measures from a point back to itself once round.
    EXPECT_DOUBLE_EQ(bar.MinusList().GetAt(0).Value(1), 40.0);
    // A selected range: from its first to its last point.
    loop->SetSelection(2);
    loop->SetSelection(4, true);
    ASSERT_EQ(loop->GetSelection(), -1);
    bar.SendCommand(curvebar::AddMinus);
    ASSERT_EQ(bar.MinusList().GetCount(), 2);
    EXPECT_EQ(bar.MinusList().GetAt(1).startId, loop->GetPointAt(1)->GetId());
    EXPECT_EQ(bar.MinusList().GetAt(1).endId, loop->GetPointAt(3)->GetId());
    EXPECT_DOUBLE_EQ(bar.MinusList().GetAt(1).Value(1), 20.0);
    // A single selected point of a contour is no section.
    loop->SetSelection(2);
    EXPECT_FALSE(bar.IsCommandEnabled(curvebar::AddPlus));
}

TEST_F(CurveBarTest, AKeptColumnIsWhatTheLengthTablePastes)
{
    Celement* piece = AddBoxPiece(0, 0, 20, 50);
    Mark(*piece, 0, 1);
    bar.SendCommand(curvebar::AddPlus);
    // Only columns past the colour column are usable.
    bar.Grid().SetCurrentCell(1, 1);
    EXPECT_FALSE(bar.IsCommandEnabled(curvebar::KeepColumn));
    bar.Grid().SelectRange({1, 2, 3, 3});
    ASSERT_EQ(bar.UsableColumn(), 2);
    bar.SendCommand(curvebar::KeepColumn);
    EXPECT_EQ(StoredLengths(), (std::vector<double>{50.0, 50.0, 50.0}));
}

TEST_F(CurveBarTest, ResizingShowsEveryColumnAgainAtItsWidth)
{
    bar.Grid().SetColWidth(3, 3, 0);  // dragged shut by the user
    bar.OnSize(400, 200);
    EXPECT_EQ(bar.Grid().GetColWidth(1), 10);
    for (int col = 2; col <= 5; ++col)
        EXPECT_EQ(bar.Grid().GetColWidth(col), 50) << col;
}

TEST_F(CurveBarTest, DockingSwitchedOffTheBarFloatsUntilSwitchedOnAgain)
{
    platform::DockingBar::Side side = bar.DockSide();
    EXPECT_TRUE(bar.IsDockingAllowed());
    bar.SendCommand(dialogbar::ToggleDocking);
    EXPECT_TRUE(bar.DockingDisabled());
    EXPECT_TRUE(bar.IsFloating());
    platform::CommandUI ui;
    bar.UpdateToggleDocking(ui);
    EXPECT_FALSE(ui.checked);
    bar.SendCommand(dialogbar::ToggleDocking);
    EXPECT_TRUE(bar.IsDockingAllowed());
    EXPECT_EQ(bar.DockSide(), side);
    // The bar's context menu holds both commands.
    platform::SetAppResourceModule(LoadPatronaRes());
    auto toggleItem = [] {
        for (const platform::MenuItem& item : platform::headless::PopupMenus().back())
            if (item.id == dialogbar::ToggleDocking)
                return item;
        return platform::MenuItem{};
    };
    platform::headless::PushPopupMenuAnswer(dialogbar::ToggleDocking);
    bar.OnMouse({platform::MouseEvent::RDown, {20, 20}, platform::MK_RBUTTON, 0});
    EXPECT_TRUE(toggleItem().checked);  // docking was allowed when the menu opened
    EXPECT_FALSE(toggleItem().disabled);
    EXPECT_TRUE(bar.DockingDisabled());
    bar.OnMouse({platform::MouseEvent::RDown, {20, 20}, platform::MK_RBUTTON, 0});
    EXPECT_FALSE(toggleItem().checked);
    platform::headless::PushPopupMenuAnswer(dialogbar::HideBar);
    bar.OnMouse({platform::MouseEvent::RDown, {20, 20}, platform::MK_RBUTTON, 0});
    EXPECT_FALSE(bar.IsWindowVisible());
}

}  // namespace
