// Frame windows: menus, tool bars, status panes, command states, closing and context
// menus, on the headless backend and on Qt's off-screen platform.
#include <gtest/gtest.h>

#include <memory>

#include "platform/frame.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"
#include "platform/resources.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

// A frame whose command 2 is disabled and 3 checked; it may refuse to close.
class TestFrame : public FrameWindow {
public:
    bool OnCommand(int id, int code) override
    {
        (void)code;
        ran.push_back(id);
        return true;
    }
    void OnUpdateCommand(int id, CommandUI& ui) override
    {
        ui.enabled = id != 2;
        ui.checked = id == 3;
        if (id == 1)
            ui.text = "&Undo move\tCtrl+Z";
    }
    bool OnClose() override { return mayClose ? FrameWindow::OnClose() : false; }
    void OnClientSize(int cx, int cy) override { client = {cx, cy}; }

    std::vector<int> ran;
    bool mayClose = false;
    Size client;
};

std::vector<MenuItem> TestMenu()
{
    return {MenuItem{
                0, "&File", {MenuItem{1, "&Undo\tCtrl+Z", {}}, MenuItem{0, "", {}}, MenuItem{2, "&Two", {}}}},
            MenuItem{0, "&View", {MenuItem{3, "&Three", {}}}}};
}

class FrameTest : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"velmora-frame"};
};

TEST_F(FrameTest, CommandsRunOnlyWhenEnabled)
{
    TestFrame f;
    ASSERT_TRUE(f.CreateFrame("Frame", {0, 0, 400, 300}));
    f.SetMenu(TestMenu());
    EXPECT_EQ(f.FindMenuItemText(2), "&Two");
    EXPECT_EQ(MenuCommandIds(f.GetMenu()), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(f.UserCommand(1));
    EXPECT_FALSE(f.UserCommand(2));
    EXPECT_EQ(f.ran, std::vector<int>{1});
    EXPECT_TRUE(f.QueryCommand(3).checked);
    EXPECT_EQ(f.QueryCommand(1).text, "&Undo move\tCtrl+Z");

    f.SetStatusPanes({100, 200});
    f.SetPaneText(1, "Ready");
    f.SetPaneText(5, "nowhere");
    EXPECT_EQ(f.GetPaneText(1), "Ready");
    EXPECT_EQ(f.PaneCount(), 2);
    f.AddToolBar({7, "Tools", {1, 0, 2}, DockingBar::Side::Top, true, false, {}});
    f.ShowToolBar(7, false);
    EXPECT_FALSE(f.IsToolBarVisible(7));

    // Headless the client area is the window.
    f.MoveWindow({0, 0, 500, 350});
    EXPECT_EQ(f.ClientSize(), (Size{500, 350}));
    EXPECT_EQ(f.client, (Size{500, 350}));

    // Closing: the frame decides.
    EXPECT_FALSE(f.OnClose());
    EXPECT_TRUE(f.IsWindow());
    f.mayClose = true;
    EXPECT_TRUE(f.OnClose());
    EXPECT_FALSE(f.IsWindow());
}

// A command's string holds its prompt and its name; the prompt shows over the message
// pane while the pointer rests on the command, and the pane's own text is kept under it.
TEST_F(FrameTest, ACommandsPromptShowsOverTheMessagePaneAndGivesItsTextBack)
{
    auto module = std::make_unique<ResourceModule>("frame-test-res");
    module->AddString(1, "Takes the last step back\nUndo");
    module->AddString(2, "Only a prompt");
    SetAppResourceModule(RegisterResourceModule(std::move(module)));
    EXPECT_EQ(CommandPrompt(1), "Takes the last step back");
    EXPECT_EQ(CommandName(1), "Undo");
    EXPECT_EQ(CommandPrompt(2), "Only a prompt");
    EXPECT_EQ(CommandName(2), "");
    EXPECT_EQ(CommandName(3), "");

    TestFrame f;
    ASSERT_TRUE(f.CreateFrame("Frame", {0, 0, 400, 300}));
    f.SetStatusPanes({100, 200});
    f.SetPaneText(1, "Ready");
    f.ShowCommandPrompt(1);  // no message pane yet: nothing shows
    EXPECT_EQ(f.ShownPaneText(1), "Ready");
    f.SetMessagePane(1);
    f.ShowCommandPrompt(1);
    EXPECT_EQ(f.ShownPaneText(1), "Takes the last step back");
    EXPECT_EQ(f.GetPaneText(1), "Ready");
    EXPECT_EQ(f.ShownPaneText(0), "");
    f.ShowCommandPrompt(3);  // a command without a prompt shows the pane's own text
    EXPECT_EQ(f.ShownPaneText(1), "Ready");
    f.ShowCommandPrompt(2);
    f.ShowCommandPrompt(0);
    EXPECT_EQ(f.ShownPaneText(1), "Ready");
    // What the program says in the pane meanwhile ends the prompt.
    f.ShowCommandPrompt(1);
    f.SetPaneText(1, "Click the first point");
    EXPECT_EQ(f.ShownPaneText(1), "Click the first point");
    f.ShowCommandPrompt(0);
    EXPECT_EQ(f.ShownPaneText(1), "Click the first point");
}

TEST_F(FrameTest, ContextMenusAreAnsweredFromTheQueue)
{
    TestFrame f;
    ASSERT_TRUE(f.CreateFrame("Frame", {0, 0, 400, 300}));
    const std::vector<MenuItem> items = TestMenu()[0].popup;
    headless::PushPopupMenuAnswer(2);
    EXPECT_EQ(TrackPopupMenu(items, f, {10, 10}), 2);
    EXPECT_EQ(TrackPopupMenu(items, f, {10, 10}), 0);
    EXPECT_EQ(TrackPopupMenu({}, f, {10, 10}), 0);  // an empty menu is never shown
    EXPECT_EQ(headless::PopupMenus().size(), 2u);
}

TEST_F(FrameTest, QtFrameHasMenusBarsAndAClientAreaBetweenThem)
{
    platform::testing::InstallQtOffscreen();
    TestFrame f;
    ASSERT_TRUE(f.CreateFrame("Frame", {0, 0, 640, 480}));
    f.SetMenu(TestMenu());
    f.SetStatusPanes({100, 300});
    f.SetPaneText(1, "Ready");
    f.AddToolBar({7, "Tools", {1, 0, 3}, DockingBar::Side::Top, true, false, {}});
    f.ShowWindow(SW_SHOW);
    for (int i = 0; i < 3; ++i)
        PumpMessages();
    // The bars take their room: the client area is smaller than the window.
    EXPECT_GT(f.ClientSize().cx, 0);
    EXPECT_LT(f.ClientSize().cy, 480);
    EXPECT_EQ(f.client, f.ClientSize());
    auto shot = qt::GrabWindow(f);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 640);
    // A docking bar docks in the frame.
    DockingBar bar;
    DialogTemplate t;
    t.caption = "Bar";
    t.rect = {0, 0, 120, 200};
    ASSERT_TRUE(bar.CreateBar(t, &f, 133, DockingBar::Side::Left));
    EXPECT_FALSE(bar.IsFloating());
    bar.DestroyWindow();
    f.mayClose = true;
    f.DestroyWindow();
}

TEST_F(FrameTest, QtFrameAnswersItsAcceleratorTableAndNotTheMenusKeyTexts)
{
    platform::testing::InstallQtOffscreen();
    TestFrame f;
    ASSERT_TRUE(f.CreateFrame("Frame", {0, 0, 640, 480}));
    // The item names Ctrl+Z, but the table gives that key to another command.
    f.SetMenu(TestMenu());
    // Alt with the numeric pad's 1 is not Alt with the 1 above the letters.
    f.SetAccelerators(
        {{"Ctrl+Z", 3}, {"Left", 5137}, {"Alt+A", 5101}, {"Ctrl+Ins", 57634}, {"Alt+Num+1", 5102}});
    f.ShowWindow(SW_SHOW);
    for (int i = 0; i < 3; ++i)
        PumpMessages();
    const std::pair<int, unsigned> keys[] = {{0x25, 0},          {'Z', MK_CONTROL}, {'A', MK_ALT},
                                             {0x2D, MK_CONTROL}, {'1', MK_ALT},     {0x61, MK_ALT}};
    for (const auto& [vk, flags] : keys) {
        EXPECT_TRUE(qt::PressKey(f, vk, flags));
        for (int i = 0; i < 3; ++i)
            PumpMessages();
    }
    EXPECT_EQ(f.ran, (std::vector<int>{5137, 3, 5101, 57634, 5102}));
    f.mayClose = true;
    f.DestroyWindow();
}

}  // namespace

namespace {

// A frame that notes the document windows it is told were activated, and may refuse
// to close one.
class MdiFrame : public FrameWindow {
public:
    void OnMdiActivate(Window* child) override { activated.push_back(child); }
    bool OnMdiChildClose(Window* child) override
    {
        asked.push_back(child);
        return mayClose ? FrameWindow::OnMdiChildClose(child) : false;
    }
    std::vector<Window*> activated, asked;
    bool mayClose = false;
};

std::unique_ptr<Window> DocumentWindow(FrameWindow& frame, const std::string& title)
{
    auto w = std::make_unique<Window>();
    EXPECT_TRUE(w->CreateWindowFrom(DialogTemplate{title, {0, 0, 200, 100}, {}, false}, &frame));
    return w;
}

}  // namespace

// The document windows as a list with an active one: added, activated, taken off (the
// last one left becomes active), activated and closed by the user (the frame is asked).
TEST_F(FrameTest, DocumentWindowsAreAListWithAnActiveOne)
{
    MdiFrame f;
    ASSERT_TRUE(f.CreateFrame("Frame", {0, 0, 640, 480}));
    std::unique_ptr<Window> a = DocumentWindow(f, "a"), b = DocumentWindow(f, "b"),
                            c = DocumentWindow(f, "c");
    for (Window* w : {a.get(), b.get(), c.get(), b.get()})
        f.AddMdiChild(w);
    EXPECT_EQ(f.MdiChildren(), (std::vector<Window*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(f.MdiGetActive(), nullptr);
    f.MdiActivate(b.get());
    EXPECT_EQ(f.MdiGetActive(), b.get());
    Window stranger;
    f.MdiActivate(&stranger);
    EXPECT_EQ(f.MdiGetActive(), b.get()) << "a window off the list is not activated";
    EXPECT_TRUE(f.activated.empty()) << "the program's own activation is not reported back";

    f.RemoveMdiChild(b.get());
    EXPECT_EQ(f.MdiChildren(), (std::vector<Window*>{a.get(), c.get()}));
    EXPECT_EQ(f.MdiGetActive(), c.get());

    f.UserMdiActivate(a.get());
    f.UserMdiActivate(a.get());
    EXPECT_EQ(f.MdiGetActive(), a.get());
    EXPECT_EQ(f.activated, std::vector<Window*>{a.get()});

    // Closing through the window: refused, the window stays; allowed, it goes and the
    // other one is active.
    EXPECT_FALSE(f.UserMdiClose(a.get()));
    EXPECT_EQ(f.MdiChildren().size(), 2u);
    EXPECT_TRUE(a->IsWindow());
    f.mayClose = true;
    EXPECT_TRUE(f.UserMdiClose(a.get()));
    EXPECT_EQ(f.MdiChildren(), std::vector<Window*>{c.get()});
    EXPECT_FALSE(a->IsWindow());
    EXPECT_EQ(f.MdiGetActive(), c.get());
    EXPECT_EQ(f.activated.back(), c.get());
    EXPECT_FALSE(f.UserMdiClose(b.get())) << "a window off the list";
    f.DestroyWindow();
}

// On Qt the document windows lie in windows of their own inside the client area, titled
// by their windows' texts and filling it: the active one in front, a click on another activates it (and
// the frame hears of it), its close button asks the frame, and the window's size is its
// own window's.
TEST_F(FrameTest, QtDocumentWindowsLieInTheirOwnWindowsInsideTheClientArea)
{
    platform::testing::InstallQtOffscreen();
    MdiFrame f;
    ASSERT_TRUE(f.CreateFrame("Frame", {0, 0, 640, 480}));
    f.ShowWindow(SW_SHOW);
    PumpMessages();
    std::unique_ptr<Window> a = DocumentWindow(f, "a"), b = DocumentWindow(f, "b");
    f.AddMdiChild(a.get());
    f.AddMdiChild(b.get());
    f.MdiActivate(b.get());
    for (int i = 0; i < 3; ++i)
        PumpMessages();
    EXPECT_EQ(qt::MdiWindowTitles(f), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(qt::ActiveMdiWindowTitle(f), "b");
    // Its own window fills the client area: the window's size is the area's but for
    // that window's frame and title.
    EXPECT_LE(b->GetWindowRect().Width(), f.ClientSize().cx);
    EXPECT_GT(b->GetWindowRect().Width(), f.ClientSize().cx - 20);
    EXPECT_LT(b->GetWindowRect().Height(), f.ClientSize().cy);
    EXPECT_GT(b->GetWindowRect().Height(), f.ClientSize().cy - 60);
    b->SetWindowText("b renamed");
    PumpMessages();
    EXPECT_EQ(qt::ActiveMdiWindowTitle(f), "b renamed");

    ASSERT_TRUE(qt::ActivateMdiWindow(f, "a"));
    EXPECT_EQ(f.MdiGetActive(), a.get());
    EXPECT_EQ(f.activated, std::vector<Window*>{a.get()});
    f.MdiActivate(b.get());
    PumpMessages();
    EXPECT_EQ(qt::ActiveMdiWindowTitle(f), "b renamed");

    ASSERT_TRUE(qt::CloseMdiWindow(f, "b renamed"));
    EXPECT_EQ(f.asked, std::vector<Window*>{b.get()});
    EXPECT_EQ(qt::MdiWindowTitles(f).size(), 2u) << "refused: the window stays";
    f.mayClose = true;
    ASSERT_TRUE(qt::CloseMdiWindow(f, "b renamed"));
    EXPECT_EQ(qt::MdiWindowTitles(f), std::vector<std::string>{"a"});
    EXPECT_EQ(f.MdiGetActive(), a.get());
    EXPECT_FALSE(b->IsWindow());
    f.RemoveMdiChild(a.get());
    a->DestroyWindow();
    PumpMessages();
    EXPECT_TRUE(qt::MdiWindowTitles(f).empty());
    f.DestroyWindow();
}
