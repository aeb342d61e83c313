// The windows of the running program show the marker as it is after each edit: the status
// line's counts, the piece bar's and the spread strip's remaining counts and the zoom view
// are judged against a fresh repaint of the same marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/ImportTesting.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerPreview.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/ZoomView.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PieceBarMouse.h"
#include "platform/changes.h"
#include "platform/image.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui.h"

using namespace laymor;

namespace views_follow_model {

class ViewsFollowModelProgramTest : public laymortest::LaymorProgramTest {
protected:
    // A marker 300 by 100 cm of four pieces of three copies each, three placed.
    std::string Sample()
    {
        MarkerLayout layout = laymortest::ShirtLayout("views", 300, 100);
        // Every piece may take quarter turns, so that the turns below are allowed.
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 3, 3},
                         {"Back", laymortest::Rect(0, 0, 30, 20), 3, 3},
                         {"Sleeve", laymortest::Rect(0, 0, 25, 25), 3, 3},
                         {"Pocket", {{0, 0}, {20, 0}, {0, 20}}, 3, 3}};
        layout.placements = {{0, 10, 10, 0, false}, {1, 60, 10, 0, false}, {2, 100, 10, 0, false}};
        MarkerFile().NestingMethod = NestStandard;
        return SavedMarkerFile(layout);
    }
    // A click on the middle of an item's box on the board.
    void ClickItem(int index)
    {
        const PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(index)];
        const platform::Point p =
            laymortest::BoardPixel((item.minX + item.maxX) / 2, (item.minY + item.maxY) / 2);
        platform::Window* board = ClassicLayer().BoardWindow;
        ASSERT_TRUE(platform::qt::SendMouse(*board, platform::MouseEvent::LDown, p, platform::MK_LBUTTON));
        ASSERT_TRUE(platform::qt::SendMouse(*board, platform::MouseEvent::LUp, p, 0));
        Pump();
    }
    static platform::Bitmap BoardPixels()
    {
        std::optional<platform::Bitmap> b = platform::qt::GrabWidget(*ClassicLayer().BoardWindow);
        return b ? *b : platform::Bitmap{};
    }
    // Where the items lie, as text.
    static std::string Layout()
    {
        std::string text;
        for (int i = 0; i < Marker().Items.count; ++i) {
            const PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(i)];
            text += std::to_string(item.minX) + "," + std::to_string(item.minY) + ";";
        }
        return text;
    }
    std::string Status() { return main->GetPaneText(PaneMessage); }
    // What the windows show now, against what they show painted afresh from the tables.
    void ExpectShownAsItIs(const char* what)
    {
        SCOPED_TRACE(what);
        const std::string status = Status();
        const platform::Bitmap shown = Grab();
        CountAllPlacedInstances(0);
        int total = 0, surplus = 0, placed = 0;
        GetMarkerCompletion(&total, &surplus, &placed);
        UpdateStatusLine(nullptr);
        RefreshMarkerWindows(1, -1, 1);
        InvalidateMarkerWindow(ClassicLayer().BoardWindow, nullptr, true);
        MarkerTabBar()->ZoomView()->InvalidateBoardArea(nullptr);
        Pump();
        EXPECT_EQ(status, Status());
        if (placed > 0) {
            EXPECT_NE(status.find("Placed:" + std::to_string(placed)), std::string::npos) << status;
        }
        EXPECT_EQ(ChangedPixels(shown, Grab()), 0);
    }
};

TEST_F(ViewsFollowModelProgramTest, EveryEditShowsAtOnceInStatusBarsSpreadAndZoomView)
{
    const std::string path = Sample();
    Start();
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(Marker().Items.count, 3);
    ExpectShownAsItIs("opened");

    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    ASSERT_EQ(Marker().Items.count, 12);
    ExpectShownAsItIs("nested");

    // The run's last step taken back and done again.
    const std::string nested = Layout();
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ASSERT_NE(Layout(), nested);
    ExpectShownAsItIs("undone");
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    ASSERT_EQ(Layout(), nested);
    ExpectShownAsItIs("redone");

    // The first item chosen with a click and removed with Del.
    ClickItem(0);
    ASSERT_TRUE(Key(0x2E));
    ASSERT_EQ(Marker().Items.count, 11);
    ExpectShownAsItIs("deleted");

    // The piece it stood for dragged back in from the piece bar, to an empty place.
    ASSERT_TRUE(laymortest::DragFromPieceBar(0, 250, 50));
    Pump();
    ASSERT_EQ(Marker().Items.count, 12);
    ExpectShownAsItIs("dropped");

    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Key('C', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Items.count, 0);
    ExpectShownAsItIs("cleared");
    // Clear Marker is one undo step.
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Items.count, 12);
    ExpectShownAsItIs("clearing undone");
}

// A view of its own on the change channel, as the program's views listen: each command is
// heard in one pass, told that the marker's tables changed, and every window shows the
// marker as it is after it.
TEST_F(ViewsFollowModelProgramTest, AViewOnTheChangeChannelHearsEachCommandInOnePass)
{
    const std::string path = Sample();
    env.Write("apart.dxf", importtest::Dxf().LwRect(0, 0, 10, 4).LwRect(20, 0, 26, 6).Str());
    Start();
    std::vector<std::vector<platform::Change>> passes;
    const int listener =
        platform::Changes().Subscribe([&](const std::vector<platform::Change>& c) { passes.push_back(c); });
    const auto heardOnce = [&](const char* what) {
        SCOPED_TRACE(what);
        Pump();
        const std::vector<std::vector<platform::Change>> heard = std::exchange(passes, {});
        ASSERT_EQ(heard.size(), 1u);
        const platform::Change tables{kMarkerTablesChanged, 0};
        EXPECT_NE(std::find(heard[0].begin(), heard[0].end(), tables), heard[0].end());
        ExpectShownAsItIs(what);
        Pump();
        passes.clear();
    };

    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    heardOnce("opened");
    // The run pumps the event loop as it places; its changes are heard when it is over.
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    ASSERT_EQ(Marker().Items.count, 12);
    heardOnce("nested");
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    heardOnce("undone");
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    heardOnce("redone");
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Key('C', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Items.count, 0);
    heardOnce("cleared");
    AnswerDialog([&](platform::Dialog& d) {
        d.CheckDlgButton(CImportDlg::DxfRadio, platform::BST_CHECKED);
        d.SendCommand(CImportDlg::DxfRadio, platform::BN_CLICKED);
        d.SetDlgItemText(CImportDlg::FileEdit, env.Path("apart.dxf"));
        d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    const int pieces = Marker().Pieces.count;
    ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
    ASSERT_EQ(Marker().Pieces.count, pieces + 2);
    heardOnce("imported");
    platform::Changes().Unsubscribe(listener);
}

// The windows show a command's edit from its notices alone: while the channel is held they
// show the marker as it was, and once its pass is heard as it is. (A command with a dialog
// is heard while the dialog is up, when its own event loop runs.)
TEST_F(ViewsFollowModelProgramTest, EveryViewShowsACommandFromItsNoticesAlone)
{
    Start(Sample());
    // The run clears the marker first; one Undo gives back the marker as it opened.
    const int opened = Marker().Items.count;
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    ASSERT_EQ(Marker().Items.count, 12);
    ExpectShownAsItIs("nested");
    // What each view shows: the board, the piece bar, the spread strip, the zoom view.
    const auto views = [] {
        std::vector<platform::Window*> windows = {ClassicLayer().BoardWindow, ClassicLayer().PartsWindow,
                                                  ClassicLayer().SpreadWindow};
        if (CMarkerTabDockWnd* bar = MarkerTabBar())
            windows.push_back(bar->ZoomView());
        std::vector<platform::Bitmap> shown;
        for (platform::Window* w : windows)
            if (w != nullptr && w->IsWindowVisible())
                if (std::optional<platform::Bitmap> b = platform::qt::GrabWidget(*w))
                    shown.push_back(*b);
        return shown;
    };
    struct Case {
        const char* what;
        std::function<void()> choose;  // before the channel is held
        std::function<void()> command;
        int items;  // after it
    };
    const Case cases[] = {
        {"undone", {}, [&] { ASSERT_TRUE(Key('Z', platform::MK_CONTROL)); }, opened},
        {"redone", {}, [&] { ASSERT_TRUE(Key('Y', platform::MK_CONTROL)); }, 12},
        {"deleted", [&] { ClickItem(0); }, [&] { ASSERT_TRUE(Key(0x2E)); }, 11},
        {"cleared",
         {},
         [&] {
             AnswerMessageBox(platform::IDOK);
             ASSERT_TRUE(Key('C', platform::MK_CONTROL));
         },
         0},
        {"clearing undone", {}, [&] { ASSERT_TRUE(Key('Z', platform::MK_CONTROL)); }, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.choose) {
            c.choose();
            Pump();
        }
        const std::vector<platform::Bitmap> before = views();
        const std::string status = Status();
        platform::Changes().Hold();
        c.command();
        Pump();
        ASSERT_EQ(Marker().Items.count, c.items);
        ASSERT_TRUE(platform::Changes().Pending());
        const std::vector<platform::Bitmap> held = views();
        ASSERT_EQ(held.size(), before.size());
        for (std::size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(ChangedPixels(before[i], held[i]), 0) << "view " << i;
        EXPECT_EQ(Status(), status);
        platform::Changes().Release();
        Pump();
        // The board shows the edit now.
        EXPECT_GT(ChangedPixels(before[0], views()[0]), 0);
        ExpectShownAsItIs(c.what);
    }
}

TEST_F(ViewsFollowModelProgramTest, ADropIsOneUndoStepAndAPieceDroppedOverOthersIsMarked)
{
    Start(Sample());
    ASSERT_EQ(Marker().Items.count, 3);
    const platform::Bitmap before = BoardPixels();
    // The front dragged in from the bar onto the placed front at (10..50, 10..40): marked,
    // so drawn without its fill.
    ASSERT_TRUE(laymortest::DragFromPieceBar(0, 30, 25));
    Pump();
    ASSERT_EQ(Marker().Items.count, 4);
    EXPECT_TRUE(Marker().Items.items[3].flags & ItemOverlaps);
    EXPECT_GT(ChangedPixels(before, BoardPixels()), 100);
    // One undo step takes the dropped piece away again.
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Items.count, 3);
    EXPECT_EQ(ChangedPixels(before, BoardPixels()), 0);

    // The back (60..90, 10..30) dragged onto the sleeve (100..125, 10..35).
    const platform::Point from = laymortest::BoardPixel(75, 20), to = laymortest::BoardPixel(100, 20);
    platform::Window* board = ClassicLayer().BoardWindow;
    using K = platform::MouseEvent;
    ASSERT_TRUE(platform::qt::SendMouse(*board, K::LDown, from, platform::MK_LBUTTON));
    ASSERT_TRUE(platform::qt::SendMouse(*board, K::Move, {(from.x + to.x) / 2, to.y}, platform::MK_LBUTTON));
    ASSERT_TRUE(platform::qt::SendMouse(*board, K::Move, to, platform::MK_LBUTTON));
    ASSERT_TRUE(platform::qt::SendMouse(*board, K::LUp, to, 0));
    Pump();
    const PlacedItem& back = Marker().Items.items[1];
    EXPECT_NEAR(back.minX, 85, 1);
    EXPECT_TRUE(back.flags & ItemOverlaps);
    ExpectShownAsItIs("dragged over");
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_NEAR(Marker().Items.items[1].minX, 60, 1e-6);
    EXPECT_FALSE(Marker().Items.items[1].flags & ItemOverlaps);
}

// The X and Y panes read the marker point under the pointer, in the working units.
TEST_F(ViewsFollowModelProgramTest, TheStatusXAndYReadTheMarkerPointInTheWorkingUnits)
{
    struct Case {
        const char* setting;
        double perUnit;  // cm
        const char* suffix;
    };
    for (const Case& c : {Case{"cm", 1.0, "cm"}, Case{"mm", 0.1, "mm"}, Case{"inches", 2.54, "in"}}) {
        SCOPED_TRACE(c.setting);
        platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", c.setting);
        Start(Sample());
        const platform::Point at = laymortest::BoardPixel(75, 20);
        const double pixel = ScreenToWorldX(1) - ScreenToWorldX(0);
        ASSERT_TRUE(platform::qt::SendMouse(*ClassicLayer().BoardWindow, platform::MouseEvent::Move, at, 0));
        Pump();
        for (const auto& [pane, value] : {std::pair{PaneCursorX, 75.0}, std::pair{PaneCursorY, 20.0}}) {
            const std::string text = main->GetPaneText(pane);
            ASSERT_EQ(text.rfind(pane == PaneCursorX ? "X: " : "Y: ", 0), 0u) << text;
            char* end = nullptr;
            const double shown = std::strtod(text.c_str() + 3, &end);
            EXPECT_NEAR(shown * c.perUnit, value, pixel) << text;
            EXPECT_EQ(std::string(end), c.suffix) << text;
        }
        TearDown();
        SetUp();
    }
}

// File, Save As writes the marker's preview picture: the used length drawn on the marker
// background, 100 pixels high, with its pieces' outlines.
TEST_F(ViewsFollowModelProgramTest, SavingWritesThePreviewPictureOfThePlacedPieces)
{
    Start(Sample());
    const std::string path = env.Path("saved.dsp");
    AnswerFileDialog(path);
    AnswerMessageBox(platform::IDOK);  // pieces are left to place
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    const std::optional<std::vector<unsigned char>> bytes = ReadPreviewPicture(path, false);
    ASSERT_TRUE(bytes.has_value());
    const std::optional<platform::Bitmap> picture = platform::LoadImageMemory(*bytes);
    ASSERT_TRUE(picture.has_value());
    // 1.05 times the used 125 cm over the 100 cm width: 131 by 100 pixels, 1 pixel a cm.
    EXPECT_EQ(picture->width, 131);
    EXPECT_EQ(picture->height, 100);
    const auto at = [&](int x, int y) {
        return picture->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->width) +
                               static_cast<std::size_t>(x)] &
               0xFFFFFFu;
    };
    const std::uint32_t background = at(80, 20);  // (80, 80): no piece
    const int dy[] = {-1, 0, 1};
    const auto outlineNear = [&](int x, int y) {
        bool found = false;
        for (int d : dy)
            found = found || at(x + d, y) != background;
        return found;
    };
    EXPECT_TRUE(outlineNear(10, 75));   // the front's left edge (10..50, 10..40)
    EXPECT_TRUE(outlineNear(100, 78));  // the sleeve's (100..125, 10..35)
    EXPECT_NE(at(1, 50), background);   // the frame
    EXPECT_EQ(at(75, 50), background);
}

// The piece bar's highlight follows the selection; a half turn and its undo leave the
// labels as a fresh repaint draws them.
TEST_F(ViewsFollowModelProgramTest, SelectionTurnAndUndoShowAtOnce)
{
    Start(Sample());
    ClickItem(0);
    ExpectShownAsItIs("front chosen");
    ClickItem(1);
    ExpectShownAsItIs("back chosen");
    ASSERT_TRUE(Press(4542));  // Rotate 180 Deg
    ExpectShownAsItIs("turned");
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ExpectShownAsItIs("turn undone");
    ASSERT_TRUE(Press(5006));  // Rotate 90 Deg
    ExpectShownAsItIs("quarter turned");
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ExpectShownAsItIs("quarter turn undone");
    // A click with the lever (the right button on the chosen piece) turns or flips it.
    {
        const PlacedItem& item = Marker().Items.items[1];
        const platform::Point p =
            laymortest::BoardPixel((item.minX + item.maxX) / 2, (item.minY + item.maxY) / 2);
        platform::Window* board = ClassicLayer().BoardWindow;
        ASSERT_TRUE(platform::qt::SendMouse(*board, platform::MouseEvent::RDown, p, platform::MK_RBUTTON));
        ASSERT_TRUE(platform::qt::SendMouse(*board, platform::MouseEvent::RUp, p, 0));
        Pump();
    }
    ExpectShownAsItIs("lever click");
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ExpectShownAsItIs("lever click undone");
    for (int flip : {4541, 4544}) {
        ASSERT_TRUE(Press(flip));
        ExpectShownAsItIs("flipped");
        ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
        ExpectShownAsItIs("flip undone");
        ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
        ExpectShownAsItIs("flip redone");
    }
}

// While a nesting runs the status bar shows its progress control and the board the pieces
// placed so far; afterwards the control is gone.
TEST_F(ViewsFollowModelProgramTest, ANestingShowsItsProgressInTheStatusBar)
{
    Start(Sample());
    ASSERT_EQ(main->StatusProgress(), -1);
    const platform::Bitmap board = BoardPixels();
    // Looks at the bar from the event loop the run pumps, as long as the run lasts.
    int seen = -1, boardChanged = 0;
    bool started = false;
    std::function<void()> look = [&] {
        const bool busy = Marker().NestingBusyState != 0;
        if (busy) {
            seen = std::max(seen, main->StatusProgress());
            boardChanged = std::max(boardChanged, ChangedPixels(board, BoardPixels()));
        }
        started = started || busy;
        if (busy || !started)
            platform::PostTask([&] { look(); });
    };
    platform::PostTask([&] { look(); });
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    ASSERT_TRUE(started);
    EXPECT_GE(seen, 0);
    EXPECT_LE(seen, 100);
    EXPECT_GT(boardChanged, 0);
    EXPECT_EQ(main->StatusProgress(), -1);
}

// A narrow piece whose label reaches past its outline: a quarter turn and its undo repaint
// the label where it was as well as where it goes.
TEST_F(ViewsFollowModelProgramTest, ALabelWiderThanItsPieceIsRepaintedAfterATurnAndItsUndo)
{
    MarkerLayout layout = laymortest::ShirtLayout("narrow", 200, 100);
    layout.pieces = {{"Waistband", laymortest::Rect(0, 0, 3, 60), 1}};
    layout.placements = {{0, 60, 20, 0, false}};
    const std::string path = env.Path("narrow.dsp");
    ASSERT_EQ(SaveMarkerLayout(path.c_str(), layout), 1);
    laymortest::ResetLaymorState();
    Start(path);
    ClickItem(0);
    ExpectShownAsItIs("chosen");
    for (int turn : {5006, 4542, 4541, 4544}) {
        ASSERT_TRUE(Press(turn));
        ExpectShownAsItIs("turned");
        ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
        ExpectShownAsItIs("turn undone");
    }
}

// The piece chosen in the piece bar is shown in its box inverted: its picture stays to be
// seen, each pixel the opposite of the one shown before.
TEST_F(ViewsFollowModelProgramTest, TheChosenPieceShowsInvertedInThePieceBar)
{
    Start(Sample());
    // The front chosen alone; then the back.
    platform::Window* slot = laymortest::PieceBarSlotOf(1);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(laymortest::PressInPieceBar(0));
    Pump();
    ASSERT_EQ(Marker().Pieces.handles[1]->selected, 0);
    const std::optional<platform::Bitmap> before = platform::qt::GrabWidget(*slot);
    ASSERT_TRUE(laymortest::PressInPieceBar(1));
    Pump();
    ASSERT_GT(Marker().Pieces.handles[1]->selected, 0);
    const std::optional<platform::Bitmap> after = platform::qt::GrabWidget(*slot);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->width, after->width);
    // The upper part of the picture, inside the box's edge.
    int inverted = 0, other = 0, outline = 0;
    for (int y = 2; y < before->height / 3; ++y)
        for (int x = 2; x < before->width - 2; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * before->width + x);
            const std::uint32_t was = before->pixels[at] & 0xFFFFFF, is = after->pixels[at] & 0xFFFFFF;
            (is == (~was & 0xFFFFFF) ? inverted : other) += 1;
            outline += was != (before->pixels[static_cast<std::size_t>(2 * before->width + 2)] & 0xFFFFFF);
        }
    EXPECT_GT(outline, 0);
    EXPECT_GT(inverted, 0);
    EXPECT_EQ(other, 0);
}

// The arrow keys nudge the chosen piece as an edit of its own: each nudge is one undo
// level, and Undo and Redo take the nudges back and forth one at a time.
TEST_F(ViewsFollowModelProgramTest, ArrowNudgesAreUndoneAndRedoneOneAtATime)
{
    Start(Sample());
    ClickItem(1);
    const std::string before = Layout();
    ASSERT_TRUE(Key(0x27));  // Right
    const std::string right = Layout();
    ASSERT_NE(right, before);
    ASSERT_TRUE(Key(0x26));  // Up
    const std::string up = Layout();
    ASSERT_NE(up, right);
    ExpectShownAsItIs("nudged");
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Layout(), right);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Layout(), before);
    ExpectShownAsItIs("nudges undone");
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(Layout(), right);
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(Layout(), up);
}

}  // namespace views_follow_model
