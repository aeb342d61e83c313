// The marker program started as a person starts it, on Qt's off-screen platform, with a
// small marker named on its command line: the view is laid out (piece bar, spread, board)
// and the board shows the marker's background and its pieces where they are placed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>

#include "laymor/canvas/BoardZoom.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/output/DrawColors.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/qt/QtBackend.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/commands/ToolModes.h"

using namespace laymor;

namespace {

class MarkerBoardScreenTest : public laymortest::MarkerTest, protected platform::testing::ScreenDriver {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        SetUpScreen();
    }
    void TearDown() override
    {
        if (app) {
            if (CMainFrame* frame = app->MainWnd()) {
                CloseClassicLayer(frame);
                frame->DestroyWindow();
            }
            app->ExitInstance();
            app.reset();
        }
        CheckScreenAnswers();
        TearDownScreen();
        MarkerTest::TearDown();
    }
    // A marker 200 by 100 cm with two pieces of one style: a 40 by 30 rectangle at (20, 20)
    // and a 30 by 30 square at (120, 50), saved with the display flags given; the program's
    // state is reset around it.
    std::string SmallMarker(std::uint32_t show = kDefaultDisplayFlags)
    {
        Marker().MarkerDisplayFlags = static_cast<std::int32_t>(show);
        MarkerLayout layout = laymortest::ShirtLayout("small", 200, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 1},
                         {"Pocket", laymortest::Rect(0, 0, 30, 30), 2}};
        layout.placements = {{0, 20, 20, 0, false}, {1, 120, 50, 0, false}};
        const std::string path = env.Path("small.dsp");
        EXPECT_EQ(SaveMarkerLayout(path.c_str(), layout), 1);
        laymortest::ResetLaymorState();
        return path;
    }
    void Start(const std::string& file)
    {
        app = std::make_unique<CLaymorApp>();
        ASSERT_TRUE(app->InitInstance(file));
        Pump();
        ASSERT_NE(app->MainWnd(), nullptr);
        ASSERT_NE(app->MainWnd()->View(), nullptr);
        app->MainWnd()->View()->OnDeferredStartUp();
        Pump();
    }
    platform::Window& BoardWnd() { return *ClassicLayer().BoardWindow; }
    // The board pixel of a marker point (the board's own transform).
    static platform::Point At(double x, double y)
    {
        UpdateBoardTransform(nullptr);
        return {WorldToScreenX(x), WorldToScreenY(y)};
    }
    // A point off the picture has no colour.
    static std::uint32_t Pixel(const platform::Bitmap& b, platform::Point p)
    {
        if (p.x < 0 || p.y < 0 || p.x >= b.width || p.y >= b.height)
            return 0xFF000000u;
        return b.pixels[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(b.width) +
                        static_cast<std::size_t>(p.x)] &
               0xFFFFFFu;
    }
    static std::uint32_t Rgb(platform::Color c)
    {
        // Colours are 0x00BBGGRR; pixels 0x00RRGGBB.
        return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
    // Pixels of a colour within radius of a point.
    static int ColourNear(const platform::Bitmap& b, platform::Point p, int radius, std::uint32_t rgb)
    {
        int n = 0;
        for (int y = std::max(0, p.y - radius); y <= std::min(b.height - 1, p.y + radius); ++y)
            for (int x = std::max(0, p.x - radius); x <= std::min(b.width - 1, p.x + radius); ++x)
                n += Pixel(b, {x, y}) == rgb;
        return n;
    }
    std::unique_ptr<CLaymorApp> app;
};

TEST_F(MarkerBoardScreenTest, TheViewIsLaidOutAndTheBoardShowsTheMarkerAndItsPieces)
{
    Start(SmallMarker());
    ASSERT_EQ(Marker().Items.count, 2);
    const platform::Rect view = app->MainWnd()->View()->GetClientRect();
    const platform::Rect board = BoardWnd().GetWindowRect();
    ASSERT_GT(board.Width(), 100);
    ASSERT_GT(board.Height(), 100);
    // The piece bar at the top, the board below it down to the view's bottom.
    EXPECT_EQ(ClassicLayer().PartsWindow->GetWindowRect().top, 0);
    EXPECT_EQ(ClassicLayer().PartsWindow->GetWindowRect().Height(), ClassicLayer().PieceBarHeight);
    EXPECT_EQ(board.bottom, view.bottom);
    EXPECT_EQ(board.Width(), view.Width());

    const platform::Bitmap shot = GrabWidgetOf(BoardWnd());
    ShotOf(*app->MainWnd(), "marker-board");
    ASSERT_EQ(shot.width, board.Width());
    const std::uint32_t background = Rgb(GetDrawColor(ColorMarkerBackground));
    ASSERT_EQ(shot.height, board.Height());
    // Empty marker: its background colour.
    EXPECT_EQ(Pixel(shot, At(90, 80)), background);
    EXPECT_EQ(Pixel(shot, At(150, 10)), background);
    // Not filled (the default display flags): the inside shows the background, the outline
    // is drawn in the piece's colour where the piece lies.
    EXPECT_EQ(Pixel(shot, At(25, 25)), background);
    const std::uint32_t piece = Rgb(GetSizeColor("M"));
    EXPECT_GT(ColourNear(shot, At(20, 25), 2, piece), 0) << "left edge of the front";
    EXPECT_GT(ColourNear(shot, At(135, 50), 2, piece), 0) << "lower edge of the pocket";
    EXPECT_EQ(ColourNear(shot, At(90, 80), 4, piece), 0);
    // The title names the file; the status line counts the pieces (3 wanted, 2 placed).
    EXPECT_EQ(app->MainWnd()->GetWindowText(), "small.dsp - Laymor");
    const std::string status = app->MainWnd()->GetPaneText(PaneMessage);
    EXPECT_NE(status.find("Total:3"), std::string::npos) << status;
    EXPECT_NE(status.find("Placed:2"), std::string::npos) << status;
    EXPECT_NE(status.find("Efficiency:14.0%"), std::string::npos) << status;
}

TEST_F(MarkerBoardScreenTest, FilledPiecesShowTheirColourInsideAndTheFilledContour)
{
    // The marker keeps its display flags: here with "Fill with color".
    const std::uint32_t show = kDefaultDisplayFlags | 0x4u;
    Start(SmallMarker(show));
    ASSERT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags), show);
    const platform::Bitmap shot = GrabWidgetOf(BoardWnd());
    const std::uint32_t background = Rgb(GetDrawColor(ColorMarkerBackground));
    const std::uint32_t piece = Rgb(GetSizeColor("M"));
    EXPECT_EQ(Pixel(shot, At(25, 25)), piece);
    EXPECT_EQ(Pixel(shot, At(125, 55)), piece);
    EXPECT_EQ(Pixel(shot, At(90, 80)), background);
    EXPECT_GT(ColourNear(shot, At(20, 25), 2, Rgb(GetDrawColor(ColorFilledContours))), 0);
}

TEST_F(MarkerBoardScreenTest, WithoutAMarkerTheBoardPaintsNothingOfOne)
{
    Start("");
    const platform::Rect board = BoardWnd().GetWindowRect();
    ASSERT_GT(board.Width(), 100);
    const platform::Bitmap shot = GrabWidgetOf(BoardWnd());
    EXPECT_EQ(
        ColourNear(shot, {shot.width / 2, shot.height / 2}, 20, Rgb(GetDrawColor(ColorMarkerBackground))), 0);
}

// The board by the mouse in the running program: a piece dragged, turned, two pieces fixed
// together, a cut line dragged in from the marker's start; the saved file keeps them and
// the board shows the piece where it went.
TEST_F(MarkerBoardScreenTest, APieceIsDraggedTurnedFixedAndALineDrawnWithTheMouse)
{
    const std::string path = SmallMarker();
    Start(path);
    ASSERT_EQ(Marker().Items.count, 2);
    using platform::MouseEvent;
    namespace qt = platform::qt;
    platform::Window& board = BoardWnd();
    const platform::Point from = At(40, 35), to = At(100, 55);
    const double dx = ScreenToWorldX(to.x) - ScreenToWorldX(from.x);
    const double dy = ScreenToWorldY(to.y) - ScreenToWorldY(from.y);
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::LDown, from, platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::Move, {from.x + 5, from.y}, platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::Move, to, platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::LUp, to, 0));
    Pump();
    EXPECT_NEAR(ItemAt(0)->minX, 20 + dx, 1e-6);
    EXPECT_NEAR(ItemAt(0)->minY, 20 + dy, 1e-6);
    // Ctrl+F3: a quarter turn about its centre (the piece may turn freely).
    ItemAt(0)->piece->rotationAllowance = 4;
    Marker().LimitRotation = 0;
    const double cx = (ItemAt(0)->minX + ItemAt(0)->maxX) / 2.0;
    app->MainWnd()->OnCommand(5111, 0);
    EXPECT_NEAR(ItemAt(0)->maxX - ItemAt(0)->minX, 30.0, 1e-6);
    EXPECT_NEAR((ItemAt(0)->minX + ItemAt(0)->maxX) / 2.0, cx, 1e-6);
    // Both selected with a band from empty board, then fixed together.
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::LDown, At(5, 5), platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::Move, At(190, 95), platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::LUp, At(190, 95), 0));
    ASSERT_TRUE(ItemAt(0)->flags & ItemSelected);
    ASSERT_TRUE(ItemAt(1)->flags & ItemSelected);
    app->MainWnd()->OnCommand(32, 0);
    EXPECT_EQ(ItemAt(0)->foldCode, -1);
    EXPECT_EQ(ItemAt(1)->foldCode, -1);
    // Ctrl+Alt+M: both centred across the marker.
    ASSERT_TRUE(
        KeyTo(*app->MainWnd()->View(), 'M', unsigned(platform::MK_CONTROL) | unsigned(platform::MK_ALT)));
    EXPECT_NEAR((ItemAt(0)->minY + ItemAt(0)->maxY) / 2.0, 50.0, 1e-6);
    EXPECT_NEAR((ItemAt(1)->minY + ItemAt(1)->maxY) / 2.0, 50.0, 1e-6);
    // A cut line dragged in from the marker's start edge.
    BumpLines().RemoveAllLines();
    const platform::Point edge = At(0, 90), line = At(170, 90);
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::LDown, edge, platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::Move, line, platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::LUp, line, 0));
    ASSERT_EQ(BumpLines().GetSize(), 1);
    const double linePosition = BumpLines()[0].GetPosition();
    EXPECT_NEAR(linePosition, ScreenToWorldX(line.x), 1e-6);
    Pump();
    const platform::Bitmap shot = GrabWidgetOf(BoardWnd());
    ShotOf(*app->MainWnd(), "board-tools");
    const std::uint32_t background = Rgb(GetDrawColor(ColorMarkerBackground));
    const auto drawnNear = [&](platform::Point p) {
        const int area = 5 * 5;
        return area - ColourNear(shot, p, 2, background);
    };
    EXPECT_GT(drawnNear(At(ItemAt(0)->minX, (ItemAt(0)->minY + ItemAt(0)->maxY) / 2.0)), 0)
        << "the turned piece's left edge where it went";
    EXPECT_EQ(drawnNear(At(20, 25)), 0) << "nothing left where it was";
    const double minX = ItemAt(0)->minX, minY = ItemAt(0)->minY;
    ASSERT_TRUE(SaveMarker(app->MainWnd()));
    // The saved file read back holds the moved, turned and fixed pieces and the line.
    laymortest::ResetLaymorState();
    ASSERT_GT(ReadMarkerFile(path.c_str(), 0), 0);
    ASSERT_EQ(Marker().Items.count, 2);
    UpdateItemBounds(0, 0);
    EXPECT_NEAR(ItemAt(0)->minX, minX, 1e-3);
    EXPECT_NEAR(ItemAt(0)->minY, minY, 1e-3);
    EXPECT_NEAR(std::fabs(ItemAt(0)->transform.angle), 1.5707963267948966, 1e-6);
    EXPECT_EQ(ItemAt(0)->foldCode, -1);
    EXPECT_EQ(ItemAt(1)->foldCode, -1);
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_NEAR(BumpLines()[0].GetPosition(), linePosition, 1e-3);
}

// The board's popup "Tools" opens on a right click over empty board; its commands reach the
// tools: "Rotate Around Center", then "Select Tool", then "Zoom All".
TEST_F(MarkerBoardScreenTest, TheBoardPopupOpensOverEmptyBoardAndItsCommandsWork)
{
    Start(SmallMarker());
    namespace qt = platform::qt;
    using platform::MouseEvent;
    platform::Window& board = BoardWnd();
    const platform::Point empty = At(90, 80);
    AnswerContextMenu(5008);
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::RDown, empty, platform::MK_RBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::RUp, empty, 0));
    Pump();
    EXPECT_EQ(CurrentToolMode(), ToolRotateCentre);
    // The rotate tool on the pocket: the status line shows the angle while it turns.
    ItemAt(1)->piece->rotationAllowance = 4;
    Marker().LimitRotation = 0;
    const platform::Point centre = At(135, 65);
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::LDown, centre, platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::Move, {centre.x + 50, centre.y}, platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::Move, {centre.x + 50, centre.y - 50}, platform::MK_LBUTTON));
    const std::string angle = app->MainWnd()->GetPaneText(PaneMessage);
    ASSERT_NE(angle.find(" ^ "), std::string::npos) << angle;
    const double shown = std::atof(angle.c_str());
    EXPECT_NEAR(shown, 45.0, 1.0) << angle;
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::LUp, {centre.x + 50, centre.y - 50}, 0));
    Pump();
    EXPECT_NEAR(ItemAt(1)->transform.angle * 180.0 / 3.14159265358979323846, shown, 0.051);
    EXPECT_EQ(app->MainWnd()->GetPaneText(PaneMessage).find("^"), std::string::npos);
    AnswerContextMenu(5000);
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::RDown, empty, platform::MK_RBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::RUp, empty, 0));
    Pump();
    EXPECT_EQ(CurrentToolMode(), ToolSelect);
    AnswerContextMenu(5182);
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::RDown, empty, platform::MK_RBUTTON));
    ASSERT_TRUE(qt::SendMouse(board, MouseEvent::RUp, empty, 0));
    Pump();
    // Zoom All: the view fitted to the used marker from its start, the zoom history reset.
    EXPECT_EQ(Board().fitAll, 1);
    EXPECT_NEAR(Board().viewX0, 0.0, 1e-9);
    EXPECT_EQ(BoardZoom().ZoomHistoryDepth, 1);
    // The shoot setup shows its check mark in the main menu.
    const platform::MenuItem* normal = app->MainWnd()->FindMenuItem(5018);
    if (normal != nullptr) {
        EXPECT_TRUE(normal->checked);
    }
}

// A piece dragged from the piece bar onto the marker: placed under the mouse once the
// mouse is over the marker, then dragged on and dropped where the button is let go.
TEST_F(MarkerBoardScreenTest, APieceDraggedFromTheBarIsPlacedAndDroppedWithTheMouse)
{
    Start(SmallMarker());
    namespace qt = platform::qt;
    using platform::MouseEvent;
    ASSERT_EQ(Marker().Items.count, 2);
    ASSERT_GE(PieceBar().slots.size(), 2u);
    platform::Window& slot = *PieceBar().slots[1];
    ASSERT_EQ(RecordOfSlot(1), 1) << "the pocket, one copy still to place";
    const platform::Rect s = slot.GetWindowRect(), parts = ClassicLayer().PartsWindow->GetWindowRect(),
                         board = BoardWnd().GetWindowRect();
    // A board pixel in the slot's own pixels.
    const auto inSlot = [&](platform::Point p) {
        return platform::Point{p.x + board.left - parts.left - s.left, p.y + board.top - parts.top - s.top};
    };
    ASSERT_TRUE(qt::SendMouse(slot, MouseEvent::LDown, {10, 10}, platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(slot, MouseEvent::Move, inSlot(At(90, 70)), platform::MK_LBUTTON));
    ASSERT_EQ(Marker().Items.count, 3) << "placed once the mouse is over the marker";
    const platform::Point drop = At(150, 20);
    ASSERT_TRUE(qt::SendMouse(slot, MouseEvent::Move, inSlot(drop), platform::MK_LBUTTON));
    ASSERT_TRUE(qt::SendMouse(slot, MouseEvent::LUp, inSlot(drop), 0));
    Pump();
    EXPECT_EQ(BoardTools().BoardOperation, 0);
    const PlacedItem& added = *ItemAt(2);
    EXPECT_EQ(FindPieceIndex(added.piece), 1);
    EXPECT_GT(added.minX, 100.0) << "dragged on towards the drop";
    EXPECT_EQ(Marker().MarkerModified, 1);
}

}  // namespace
