// The dimension result: per-size texts with their differences to the neighbouring size,
// the angle's rounding, a straight measurement without its tab window, the size shown
// first, a click on a row, and the selection of the measured section.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "patrona/dialogs/DimensionResultDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

namespace {

// Opens the measurement result window on hand-made results and reads its texts, grids and visible
// parts while it is up. Run queues the answer, shows the dialog and confirms it if the answer left
// it open. The design has three sizes with the middle one as base, which matches the three values
// per list in Measured. The size to show travels through the shared PickResults, which some tests
// set before they call Run.
class DimensionResultDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
    }
    void TearDown() override
    {
        platform::headless::Reset();
        PatronaTest::TearDown();
    }
    // The lists are indexed by size, so lengths[1] = 12 belongs to the base size. The uneven
    // steps, 2 down and 3 up, make a difference taken from the wrong neighbour visible.
    static CDimensionResult Measured()
    {
        CDimensionResult r;
        r.first = {0, 0};
        r.second = {3, 4};
        r.pathCount = 3;
        r.lengths = {10, 12, 15};
        r.dx = {1, 2, 4};
        r.dy = {-1, 2, 5};
        return r;
    }
    // Runs the dialog; the answer sees it open.
    int Run(const CDimensionResult& r, std::function<void(CDimensionResultDlg&)> answer)
    {
        // The dialog is kept in the fixture and not in a local, so a test can still question it
        // after DoModal has returned.
        m_dialog = std::make_unique<CDimensionResultDlg>(r);
        platform::headless::PushDialogHandler([answer](platform::Dialog& d) {
            answer(dynamic_cast<CDimensionResultDlg&>(d));
            // An answer that only looks at the window need not close it; without this OK the modal
            // run would have no end.
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        return m_dialog->DoModal();
    }
    std::unique_ptr<CDimensionResultDlg> m_dialog;
};

// The neighbour lies one step nearer to the base: with base 2, size 4 is compared with size 3 and
// size 0 with size 1. The base is its own neighbour, so its difference is zero.
TEST_F(DimensionResultDlgTest, DifferencesAreTakenTowardsTheBaseSize)
{
    EXPECT_EQ(NeighbourSize(0, 1), 1);
    EXPECT_EQ(NeighbourSize(2, 1), 1);
    EXPECT_EQ(NeighbourSize(1, 1), 1);
    EXPECT_EQ(NeighbourSize(0, 2), 1);
    EXPECT_EQ(NeighbourSize(4, 2), 3);
    Run(Measured(), [](CDimensionResultDlg& d) {
        const auto& t = d.SizeTexts();
        ASSERT_EQ(t.size(), 3u);
        // 10 - 12 = -2 for the smallest size, and 15 - 12 = 3 for the largest.
        EXPECT_EQ(t[0].lengthDiff, FormatLength(-2.0));
        EXPECT_EQ(t[1].lengthDiff, FormatLength(0.0));
        EXPECT_EQ(t[2].lengthDiff, FormatLength(3.0));
        EXPECT_EQ(t[2].dxDiff, FormatLength(2.0));
        EXPECT_EQ(t[0].dyDiff, FormatLength(-3.0));
        // The grids: the length page's columns 2 and 3, the offset page's 2 to 7.
        EXPECT_EQ(d.LengthGrid().GetValueRowCol(1, 2), FormatLength(10.0));
        // Row 0 holds the titles, so size 2 stands in row 3.
        EXPECT_EQ(d.LengthGrid().GetValueRowCol(3, 3), FormatLength(3.0));
        EXPECT_EQ(d.OffsetGrid().GetColCount(), 7);
        EXPECT_EQ(d.OffsetGrid().GetValueRowCol(3, 4), FormatLength(std::hypot(4.0, 5.0)));
        // Size 0 has the offsets 1 and -1, which point 45 degrees downwards.
        EXPECT_EQ(d.OffsetGrid().GetValueRowCol(1, 5), "-45");
    });
}

TEST_F(DimensionResultDlgTest, TheAngleIsRoundedToOneDecimal)
{
    // Whole angles show no decimal. The offset (-1, 0) gives 180 and not -180, and 30.26 rounds up
    // to 30.3 while -30.24 rounds to -30.2.
    const struct {
        double dx, dy;
        const char* text;
    } cases[] = {{1, 1, "45"},
                 {1, -1, "-45"},
                 {1, 0, "0"},
                 {-1, 0, "180"},
                 {0, 2, "90"},
                 {std::cos(30.26 * M_PI / 180), std::sin(30.26 * M_PI / 180), "30.3"},
                 {std::cos(-30.24 * M_PI / 180), std::sin(-30.24 * M_PI / 180), "-30.2"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatDimensionAngle(c.dx, c.dy), c.text) << c.dx << ", " << c.dy;
}

TEST_F(DimensionResultDlgTest, AStraightMeasurementShowsOnlyItsEdits)
{
    // Just the two points are filled in and the lists per size stay empty, so the edits must come
    // from the points: (4 - 1, 5 - 1) = (3, 4), at a distance of 5.
    CDimensionResult straight;
    straight.first = {1, 1};
    straight.second = {4, 5};
    PickResults().PickedSize = 1;
    Run(straight, [](CDimensionResultDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(CDimensionResultDlg::TabWindowId)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CDimensionResultDlg::LengthPage)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CDimensionResultDlg::OffsetPage)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CDimensionResultDlg::SelectSectionButton)->IsWindowVisible());
        // The window also shrinks, so the hidden pages leave no empty space.
        EXPECT_LT(d.GetWindowRect().Height(), 200);
        EXPECT_EQ(d.GetDlgItemText(CDimensionResultDlg::DxEdit), FormatLength(3.0));
        EXPECT_EQ(d.GetDlgItemText(CDimensionResultDlg::DyEdit), FormatLength(4.0));
        EXPECT_EQ(d.GetDlgItemText(CDimensionResultDlg::DistanceEdit), FormatLength(5.0));
    });
}

TEST_F(DimensionResultDlgTest, ASizeThatNoLongerExistsShowsTheLastAndAClickShowsItsRow)
{
    // Index 7 is past the three sizes; opening the window pulls the shared value back to 2, the
    // last one.
    PickResults().PickedSize = 7;
    Run(Measured(), [](CDimensionResultDlg& d) {
        EXPECT_EQ(PickResults().PickedSize, 2);
        EXPECT_EQ(d.GetDlgItemText(CDimensionResultDlg::DxEdit), FormatLength(4.0));
        EXPECT_TRUE(d.GetDlgItem(CDimensionResultDlg::LengthPage)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CDimensionResultDlg::OffsetPage)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CDimensionResultDlg::SelectSectionButton)->IsWindowEnabled())
            << "no section given";
        // Row 1 is size 0, so the edit changes to its offset of 1 while the picked size stays at
        // 2.
        d.OffsetGrid().UserClickCell(1, 3);
        EXPECT_EQ(d.GetDlgItemText(CDimensionResultDlg::DxEdit), FormatLength(1.0));
        EXPECT_EQ(PickResults().PickedSize, 2) << "a click only shows";
        // Tab commands count up from BeamFirstId, so adding 1 chooses the second tab, the offset
        // page.
        d.SendCommand(CDimensionTabWnd::BeamFirstId + 1);
        EXPECT_EQ(d.TabWindow().GetActiveTab(), 1);
        EXPECT_TRUE(d.GetDlgItem(CDimensionResultDlg::OffsetPage)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CDimensionResultDlg::LengthPage)->IsWindowVisible());
    });
}

// The section runs from point 3 to point 1 of a four-point contour, so it passes the end and
// covers 3, 0 and 1.
TEST_F(DimensionResultDlgTest, SelectingTheSectionWrapsRoundTheContourEnd)
{
    Celement* piece = PieceBuilder().Box(0, 0, 10, 10).SyncSizes().OnBoard().Current().Add();
    CDimensionResult r = Measured();
    r.piece = piece;
    r.firstPoint = piece->GetPointAt(3);
    r.lastPoint = piece->GetPointAt(1);
    r.selectionAllowed = 1;
    // Point 2 lies outside the section and is selected beforehand, to show that the old selection
    // is dropped and not added to.
    piece->GetPointAt(2)->SetSelected(1);
    const int result = Run(r, [](CDimensionResultDlg& d) {
        EXPECT_TRUE(d.GetDlgItem(CDimensionResultDlg::SelectSectionButton)->IsWindowEnabled());
        d.SendCommand(CDimensionResultDlg::SelectSectionButton);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_TRUE(m_dialog->SectionSelected());
    const bool selected[4] = {true, true, false, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(piece->GetPointAt(i)->IsSelected() != 0, selected[i]) << "point " << i;
    // The marks keep the direction of the section: A is its first point even though that has the
    // higher index.
    EXPECT_EQ(piece->GetMarkedPointA(), piece->GetPointAt(3));
    EXPECT_EQ(piece->GetMarkedPointB(), piece->GetPointAt(1));
}

}  // namespace
