// The zoom view of the running program: the marker tab bar at the bottom of the frame shows
// the used marker small with the board's area framed; View, Zoom View Window hides and shows
// it; a rectangle dragged in it zooms the board, the frame dragged moves the board's view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/output/DrawColors.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/ZoomView.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

using namespace laymor;

namespace {

class ZoomViewProgramTest : public laymortest::LaymorProgramTest {
protected:
    // A marker 400 by 100 cm: a 40 by 30 rectangle at (20, 20), a 30 by 30 square at
    // (300, 50).
    std::string Sample()
    {
        MarkerLayout layout = laymortest::ShirtLayout("zoom", 400, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 1},
                         {"Pocket", laymortest::Rect(0, 0, 30, 30), 2}};
        layout.placements = {{0, 20, 20, 0, false}, {1, 300, 50, 0, false}};
        return SavedMarkerFile(layout);
    }
    CZoomView& Zoom()
    {
        CMarkerTabDockWnd* bar = MarkerTabBar();
        EXPECT_NE(bar, nullptr);
        return *bar->ZoomView();
    }
    bool Mouse(platform::MouseEvent::Kind kind, platform::Point p, unsigned flags = 0)
    {
        return Settled(platform::qt::SendMouse(Zoom(), kind, p, flags));
    }
    void Drag(platform::Point from, platform::Point to, unsigned flags = 0)
    {
        ASSERT_TRUE(Mouse(platform::MouseEvent::LDown, from, flags | platform::MK_LBUTTON));
        ASSERT_TRUE(Mouse(platform::MouseEvent::Move, {(from.x + to.x) / 2, (from.y + to.y) / 2},
                          flags | platform::MK_LBUTTON));
        ASSERT_TRUE(Mouse(platform::MouseEvent::Move, to, flags | platform::MK_LBUTTON));
        ASSERT_TRUE(Mouse(platform::MouseEvent::LUp, to, flags));
    }
    platform::Bitmap ZoomPixels()
    {
        std::optional<platform::Bitmap> b = platform::qt::GrabWidget(Zoom());
        EXPECT_TRUE(b.has_value());
        return b ? *b : platform::Bitmap{};
    }
    static std::uint32_t Pixel(const platform::Bitmap& b, platform::Point p)
    {
        return b.pixels[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(b.width) +
                        static_cast<std::size_t>(p.x)] &
               0xFFFFFFu;
    }
    // The overview pixel of a marker point.
    platform::Point At(double x, double y)
    {
        // Through the board: the world point in board pixels, then into the overview.
        UpdateBoardTransform(nullptr);
        return Zoom().BoardToOverview({WorldToScreenX(x), WorldToScreenY(y)});
    }
};

TEST_F(ZoomViewProgramTest, TheBarShowsTheMarkerAndItsMenuItemHidesAndShowsIt)
{
    Start(Sample());
    CMarkerTabDockWnd* bar = MarkerTabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->BarId(), kMarkerTabBarId);
    EXPECT_EQ(bar->DockSide(), platform::DockingBar::Side::Bottom);
    EXPECT_TRUE(bar->IsWindowVisible());
    ASSERT_NE(bar->TabWindow(), nullptr);
    EXPECT_EQ(bar->TabWindow()->GetDlgItemText(kMarkerTabWindowId + 1), "Zoom View");
    EXPECT_TRUE(main->QueryCommand(CmdZoomViewWindow).checked);
    // The pieces in their colour, the board's area framed.
    Zoom().InvalidateBoardArea(nullptr);
    Pump();
    const platform::Bitmap shown = ZoomPixels();
    ASSERT_GT(shown.width, 50);
    ASSERT_GT(shown.height, 10);
    const platform::Point front = At(40, 35), pocket = At(315, 65);
    const platform::Point empty = At(200, 50);
    EXPECT_EQ(Pixel(shown, front), Pixel(shown, pocket));
    EXPECT_NE(Pixel(shown, front), Pixel(shown, empty));
    const platform::Rect frame = Zoom().ShownRect();
    EXPECT_GT(frame.Width(), 0);
    EXPECT_NE(Pixel(shown, {frame.left + 1, (frame.top + frame.bottom) / 2}), Pixel(shown, empty));

    ASSERT_TRUE(Choose({"View", "Zoom View Window"}));
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_FALSE(main->QueryCommand(CmdZoomViewWindow).checked);
    ASSERT_TRUE(Choose({"View", "Zoom View Window"}));
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_TRUE(main->QueryCommand(CmdZoomViewWindow).checked);
    // Pieces List is a bar of its own, not shown yet.
    EXPECT_TRUE(main->QueryCommand(CmdPiecesList).enabled);
    EXPECT_FALSE(main->QueryCommand(CmdPiecesList).checked);
    Shot("zoom_view");
}

// The label under the page is a tab: its outline drawn round it and joined to the page,
// whose lower edge runs beside the tab but not under it.
TEST_F(ZoomViewProgramTest, TheZoomViewLabelIsATabJoinedToThePage)
{
    Start(Sample());
    CMarkerTabDockWnd* bar = MarkerTabBar();
    ASSERT_NE(bar, nullptr);
    const platform::Bitmap tabs = GrabWidgetOf(*bar->TabWindow());
    const platform::Rect t = bar->TabRect();
    ASSERT_GT(t.Width(), 40);
    ASSERT_LT(t.bottom, tabs.height);
    const auto dark = [&](int x, int y) {
        const std::uint32_t p = Pixel(tabs, {x, y});
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
    };
    const int midX = (t.left + t.right) / 2, midY = (t.top + t.bottom) / 2;
    EXPECT_TRUE(dark(t.left, midY)) << "the tab's left side";
    EXPECT_TRUE(dark(t.right, midY)) << "its right side";
    EXPECT_TRUE(dark(midX, t.bottom)) << "its lower edge";
    EXPECT_TRUE(dark(t.right + 10, t.top)) << "the page's edge beside it";
    EXPECT_FALSE(dark(midX, t.top)) << "open to the page above";
    EXPECT_FALSE(dark(t.left - 3, midY)) << "nothing left of the tab";
    EXPECT_EQ(bar->TabWindow()->GetDlgItemText(kMarkerTabWindowId + 1), "Zoom View");
}

TEST_F(ZoomViewProgramTest, ADraggedRectangleZoomsTheBoardAndTheFrameMovesIt)
{
    Start(Sample());
    // Ctrl held inside the frame starts a new rectangle: the board zooms to it.
    const platform::Point a = At(100, 20), b = At(180, 80);
    ASSERT_TRUE(Mouse(platform::MouseEvent::LDown, a, platform::MK_CONTROL | platform::MK_LBUTTON));
    EXPECT_EQ(Zoom().State(), CZoomView::PressedNew);
    ASSERT_TRUE(Mouse(platform::MouseEvent::Move, b, platform::MK_CONTROL | platform::MK_LBUTTON));
    EXPECT_EQ(Zoom().State(), CZoomView::DraggingNew);
    ASSERT_TRUE(Mouse(platform::MouseEvent::LUp, b, platform::MK_CONTROL));
    EXPECT_EQ(Zoom().State(), CZoomView::Idle);
    const BoardWindowState& v = Board();
    // The board shows the band (its height fills the board, the length follows the board's
    // shape); the overview's pixels are coarse: within three of them.
    const double pixel = CZoomView::OverviewLength() / Zoom().GetClientRect().Width();
    EXPECT_NEAR(v.viewY0, 20, 3 * pixel);
    EXPECT_NEAR(v.viewY1, 80, 3 * pixel);
    EXPECT_LE(v.viewX0, 100 + 3 * pixel);
    EXPECT_NEAR(v.viewX1, 180, 3 * pixel);
    EXPECT_LT(v.viewX1 - v.viewX0, 399);

    // The frame follows the board; dragged 40 cm to the right, the board's view follows.
    const platform::Rect frame = Zoom().ShownRect();
    const double x0 = v.viewX0;
    const platform::Point middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    const platform::Point moved = {middle.x + (At(140, 50).x - At(100, 50).x), middle.y};
    Drag(middle, moved);
    EXPECT_NEAR(Board().viewX0, x0 + 40, 3 * pixel);

    // A click outside the frame, let go where it was pressed: the zoom stays.
    const double before0 = Board().viewX0, before1 = Board().viewX1;
    const platform::Point outside = At(380, 10);
    ASSERT_TRUE(Mouse(platform::MouseEvent::LDown, outside, platform::MK_LBUTTON));
    ASSERT_TRUE(Mouse(platform::MouseEvent::LUp, outside));
    EXPECT_DOUBLE_EQ(Board().viewX0, before0);
    EXPECT_DOUBLE_EQ(Board().viewX1, before1);
}

TEST_F(ZoomViewProgramTest, HiddenItHearsNothingAndShownAgainItPaintsAfresh)
{
    Start(Sample());
    CZoomView& zoom = Zoom();
    Zoom().InvalidateBoardArea(nullptr);
    Pump();
    const platform::Point oldPlace = At(315, 65), newPlace = At(215, 65);
    const std::uint32_t empty = Pixel(ZoomPixels(), newPlace);
    ASSERT_TRUE(Choose({"View", "Zoom View Window"}));
    ASSERT_FALSE(MarkerTabBar()->IsWindowVisible());
    // The pocket moves 100 to the left while the bar is hidden: the board hears it, the
    // overview does not.
    PlacedItem& pocket = Marker().Items.items[1];
    pocket.transform.dx -= 100;
    UpdateItemBounds(1, 0);
    InvalidateMarkerWindow(ClassicLayer().BoardWindow, nullptr, true);
    Pump();
    ASSERT_TRUE(Choose({"View", "Zoom View Window"}));
    Pump();
    const platform::Bitmap shown = ZoomPixels();
    EXPECT_NE(Pixel(shown, newPlace), empty);
    EXPECT_EQ(Pixel(shown, oldPlace), empty);
    EXPECT_EQ(zoom.State(), CZoomView::Idle);
}

TEST_F(ZoomViewProgramTest, AnEmptyMarkerShowsTheBackgroundAndTheFrame)
{
    Start();
    ASSERT_NE(MarkerTabBar(), nullptr);
    Zoom().InvalidateBoardArea(nullptr);
    Pump();
    const platform::Bitmap shown = ZoomPixels();
    ASSERT_GT(shown.width, 0);
    const std::uint32_t background = Pixel(shown, {shown.width / 2, shown.height / 2});
    int other = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            other += Pixel(shown, {x, y}) != background;
    // Nothing but the frame (three pixels wide along at most the whole border).
    EXPECT_LE(other, 3 * 2 * (shown.width + shown.height));
}

TEST_F(ZoomViewProgramTest, TheNestingQueueFileDefaultsToTheWindowsFolder)
{
    Start();
    EXPECT_EQ(GetNestQueuePath(),
              (std::filesystem::path(platform::WindowsDirectory()) / "BatNest.nst").string());
    platform::WriteProfileString(platform::kVelmoraIni, "AutoNestQue", "LastPath", "/data/queue.nst");
    EXPECT_EQ(GetNestQueuePath(), "/data/queue.nst");
}

}  // namespace
