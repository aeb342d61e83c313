// Window cursors and the frame's bar layout kept as text, on the headless backend and
// on Qt's off-screen platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cursor.h"
#include "platform/frame.h"
#include "platform/framelayout.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

class CursorLayoutTest : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"velmora-cursor-layout"};
};

// A frame with two tool bars, 7 at the top and 8 at the left, both visible at first. The layout
// texts in the tests refer to these ids.
struct Frame : FrameWindow {
    bool Make()
    {
        if (!CreateFrame("Frame", {0, 0, 640, 480}))
            return false;
        AddToolBar({7, "One", {1, 2}, DockingBar::Side::Top, true, false, {}});
        AddToolBar({8, "Two", {3}, DockingBar::Side::Left, true, false, {}});
        return true;
    }
};

TEST_F(CursorLayoutTest, AWindowKeepsItsCursorAndTheBackendHearsOfIt)
{
    Window w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"w", {0, 0, 50, 50}, {}, false}, nullptr));
    std::vector<Cursor> shown;
    // The sink holds a reference to the local list, so it is removed before the test ends; a
    // cursor set later would otherwise write to a list that is gone.
    SetCursorSink([&](Window&, Cursor c) { shown.push_back(c); });
    EXPECT_EQ(GetWindowCursor(w), Cursor::Arrow);
    SetWindowCursor(w, Cursor::Cross);
    SetWindowCursor(w, Cursor::ClosedHand);
    EXPECT_EQ(GetWindowCursor(w), Cursor::ClosedHand);
    // Both changes arrive in order, and reading the cursor in between tells the sink nothing.
    EXPECT_EQ(shown, (std::vector<Cursor>{Cursor::Cross, Cursor::ClosedHand}));
    SetCursorSink({});
}

// A picture of the program's own: kept with its hot spot, handed to the backend's picture
// sink (its shape to the shape sink where there is none), dropped by a plain shape.
TEST_F(CursorLayoutTest, APictureCursorIsKeptWithItsHotSpotUntilAPlainShapeComes)
{
    Window w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"w", {0, 0, 50, 50}, {}, false}, nullptr));
    Bitmap picture;
    picture.width = picture.height = 2;
    // One 32-bit value for each pixel, four for the 2 by 2 picture; the checks compare them to
    // show that the picture arrives unaltered.
    picture.pixels = {0xFF000000u, 0u, 0u, 0xFFFFFFFFu};
    for (const bool withPictureSink : {true, false}) {
        SCOPED_TRACE(withPictureSink ? "picture sink" : "shape sink only");
        std::vector<Cursor> shapes;
        std::vector<Point> pictures;
        SetCursorSink([&](Window&, Cursor c) { shapes.push_back(c); });
        if (withPictureSink)
            SetCursorPictureSink([&](Window&, const Bitmap& b, Point hot) {
                EXPECT_EQ(b.pixels, picture.pixels);
                pictures.push_back(hot);
            });
        // The shape travels with the picture as its fallback, and GetWindowCursor reports it
        // whether or not a picture sink is there.
        SetWindowCursorPicture(w, Cursor::SizeAll, picture, {1, 0});
        EXPECT_EQ(GetWindowCursor(w), Cursor::SizeAll);
        Point hot;
        const Bitmap* kept = GetWindowCursorPicture(w, &hot);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->pixels, picture.pixels);
        EXPECT_EQ(hot, (Point{1, 0}));
        // Exactly one sink hears of the change: the hot spot goes to the picture sink if there is
        // one, otherwise SizeAll goes to the shape sink.
        EXPECT_EQ(pictures, (withPictureSink ? std::vector<Point>{{1, 0}} : std::vector<Point>{}));
        EXPECT_EQ(shapes, (withPictureSink ? std::vector<Cursor>{} : std::vector<Cursor>{Cursor::SizeAll}));
        SetWindowCursorPicture(w, Cursor::Cross, Bitmap{}, {0, 0});  // no picture: the shape
        EXPECT_EQ(GetWindowCursorPicture(w), nullptr);
        EXPECT_EQ(GetWindowCursor(w), Cursor::Cross);
        // The picture is set again because the empty bitmap above has already dropped it; only
        // then does the plain shape have something to drop.
        SetWindowCursorPicture(w, Cursor::SizeAll, picture, {1, 0});
        SetWindowCursor(w, Cursor::Arrow);
        EXPECT_EQ(GetWindowCursorPicture(w), nullptr);
        SetCursorSink({});
        // The second round needs the picture sink gone, or it would not reach the shape fallback.
        // Both sinks also refer to lists that end with this round.
        SetCursorPictureSink({});
    }
}

TEST_F(CursorLayoutTest, HiddenToolBarsComeBackHiddenAndDamagedLayoutsChangeNothing)
{
    Frame a, b;
    ASSERT_TRUE(a.Make() && b.Make());
    a.ShowToolBar(8, false);
    const std::string saved = SaveFrameLayout(a);
    // Each bar is written as id:visible, separated by commas, and the window's own state follows
    // the bar sign. The headless backend has none, so the text ends there.
    EXPECT_EQ(saved, "bars 7:1,8:0|");
    EXPECT_TRUE(RestoreFrameLayout(b, saved));
    EXPECT_TRUE(b.IsToolBarVisible(7));
    EXPECT_FALSE(b.IsToolBarVisible(8));
    // Several of these would show bar 8 if read piece by piece: "bars 8:1,|" starts with a good
    // entry and fails only at the trailing comma. Bar 8 staying hidden means the text is checked
    // in full before any bar changes. The others lack the closing sign, a number or the leading
    // word, or carry an id above 65535.
    for (const char* bad : {"", "bars 8:1", "bars 8:x|", "bars :1|", "bars 8:1,|", "bars 70000:1|", "8:1|"}) {
        EXPECT_FALSE(RestoreFrameLayout(b, bad)) << bad;
        EXPECT_FALSE(b.IsToolBarVisible(8)) << bad;
    }
    EXPECT_TRUE(RestoreFrameLayout(b, "bars 8:1,99:0|"));  // a bar the frame lacks is passed over
    EXPECT_TRUE(b.IsToolBarVisible(8));
}

TEST_F(CursorLayoutTest, OnQtTheMainWindowsOwnStateTravelsWithTheLayout)
{
    platform::testing::InstallQtOffscreen();
    Frame f;
    ASSERT_TRUE(f.Make());
    f.ShowWindow(SW_SHOW);
    // Showing a window queues events; a few rounds of the loop let Qt work through them before its
    // state is saved.
    for (int i = 0; i < 3; ++i)
        PumpMessages();
    const std::string saved = SaveFrameLayout(f);
    const size_t bar = saved.find('|');
    ASSERT_NE(bar, std::string::npos);
    // Unlike the headless case, something must follow the bar sign here.
    EXPECT_GT(saved.size(), bar + 1);  // the window's state after the bars
    EXPECT_TRUE(RestoreFrameLayout(f, saved));
    // Success depends on the bars part alone, so a layout whose window state is unreadable still
    // counts as restored.
    EXPECT_TRUE(RestoreFrameLayout(f, "bars 7:1|not hex at all"));  // the window ignores what it cannot read
    SetWindowCursor(f, Cursor::Wait);
    EXPECT_EQ(GetWindowCursor(f), Cursor::Wait);
    // The window goes while the Qt backend that made it is still installed; the headless one takes
    // over afterwards.
    f.DestroyWindow();
    headless::Install();
}

}  // namespace
