// Help requests: from the window that asked up to the first window that answers, and the
// F1 key on Qt's off-screen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/dockbar.h"
#include "platform/frame.h"
#include "platform/help.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

constexpr int VK_F1 = 0x70;
constexpr int EditId = 1001;
constexpr int HelpCommand = 57666;

class HelpFrame : public FrameWindow {
public:
    bool OnCommand(int id, int code) override
    {
        (void)code;
        ran.push_back(id);
        return true;
    }
    std::vector<int> ran;
};

class HelpTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (Window* w : answering)
            SetHelpHandler(*w, nullptr);
        SetApplicationHelpHandler(nullptr);
    }
    // Every request w hears is noted as "name:id"; it answers when takes.
    void Hears(Window& w, const std::string& name, bool takes)
    {
        answering.push_back(&w);
        SetHelpHandler(w, [this, name, takes](const HelpInfo& info) {
            heard.push_back(name + ":" + std::to_string(info.ctrlId));
            return takes;
        });
    }
    static DialogTemplate Form()
    {
        DialogTemplate t;
        t.caption = "Form";
        t.rect = {0, 0, 220, 120};
        t.controls.push_back({EditId, ControlKind::Edit, "", {10, 10, 200, 32}});
        t.controls.push_back({IDOK, ControlKind::DefButton, "OK", {10, 60, 90, 88}});
        return t;
    }

    platform::testing::TestEnv env{"velmora-help"};
    std::vector<std::string> heard;
    std::vector<Window*> answering;
};

TEST_F(HelpTest, ARequestGoesUpToTheFirstWindowThatAnswers)
{
    HelpFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Frame", {0, 0, 400, 300}));
    Dialog dialog;
    dialog.SetOwner(&frame);
    ASSERT_TRUE(dialog.CreateIndirect(Form(), nullptr));
    Window* edit = dialog.GetDlgItem(EditId);
    ASSERT_NE(edit, nullptr);
    DockingBar bar;
    ASSERT_TRUE(bar.CreateBar(Form(), &frame, 133, DockingBar::Side::Left));

    // Nobody answers yet.
    EXPECT_FALSE(RequestHelp(*edit));
    Hears(frame, "frame", true);
    Hears(dialog, "dialog", false);
    struct Case {
        Window* from;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {edit, {"dialog:1001", "frame:1001"}},     // the control, its dialog, the dialog's owner
        {&dialog, {"dialog:0", "frame:0"}},        // a dialog without a focused control
        {bar.GetDlgItem(EditId), {"frame:1001"}},  // a bar's control: the bar's frame
        {&frame, {"frame:0"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        ASSERT_NE(c.from, nullptr);
        EXPECT_TRUE(RequestHelp(*c.from));
        EXPECT_EQ(heard, c.heard);
    }
    // A dialog nobody owns: the application answers last.
    Dialog lone;
    ASSERT_TRUE(lone.CreateIndirect(Form(), nullptr));
    heard.clear();
    EXPECT_FALSE(RequestHelp(*lone.GetDlgItem(EditId)));
    SetApplicationHelpHandler([this](const HelpInfo& info) {
        heard.push_back("application:" + std::to_string(info.ctrlId));
        return true;
    });
    EXPECT_TRUE(RequestHelp(*lone.GetDlgItem(EditId)));
    EXPECT_TRUE(RequestHelp(*edit));
    EXPECT_EQ(heard, (std::vector<std::string>{"application:1001", "dialog:1001", "frame:1001"}));
    SetApplicationHelpHandler(nullptr);
    lone.DestroyWindow();
    // A window that answers itself ends the walk; a removed handler hears nothing.
    Hears(dialog, "dialog", true);
    heard.clear();
    EXPECT_TRUE(RequestHelp(*edit));
    EXPECT_EQ(heard, std::vector<std::string>{"dialog:1001"});
    SetHelpHandler(dialog, nullptr);
    SetHelpHandler(frame, nullptr);
    heard.clear();
    EXPECT_FALSE(RequestHelp(*edit));
    EXPECT_TRUE(heard.empty());
    bar.DestroyWindow();
    dialog.DestroyWindow();
    frame.DestroyWindow();
}

TEST_F(HelpTest, F1OnQtAsksForHelpWithTheIdOfTheControlThatHasTheKey)
{
    platform::testing::InstallQtOffscreen();
    HelpFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Frame", {0, 0, 400, 300}));
    frame.SetMenu({MenuItem{0, "&Help", {MenuItem{HelpCommand, "&Help topics\tF1", {}}}}});
    frame.ShowWindow(SW_SHOW);
    Dialog dialog;
    dialog.SetOwner(&frame);
    ASSERT_TRUE(dialog.CreateIndirect(Form(), nullptr));
    dialog.ShowWindow(SW_SHOW);
    PumpMessages();
    // The frame is the active window, where its menu's shortcuts would take keys.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == "Frame")
            QApplication::setActiveWindow(top);
    Hears(frame, "frame", true);

    ASSERT_TRUE(qt::PressKey(frame, VK_F1));
    ASSERT_TRUE(qt::PressKey(*dialog.GetDlgItem(EditId), VK_F1));
    ASSERT_TRUE(qt::PressKey(dialog, VK_F1));
    PumpMessages();
    EXPECT_EQ(heard, (std::vector<std::string>{"frame:0", "frame:1001", "frame:0"}));
    // The menu item names the key but does not take it.
    EXPECT_TRUE(frame.ran.empty());
    // Other keys still reach the control.
    ASSERT_TRUE(qt::PressKey(*dialog.GetDlgItem(EditId), 'A'));
    EXPECT_EQ(dialog.GetDlgItemText(EditId), "a");
    EXPECT_EQ(heard.size(), 3u);
    // Without an answering window F1 is an ordinary key.
    SetHelpHandler(frame, nullptr);
    ASSERT_TRUE(qt::PressKey(*dialog.GetDlgItem(EditId), VK_F1));
    EXPECT_EQ(heard.size(), 3u);
    dialog.DestroyWindow();
    frame.DestroyWindow();
}

}  // namespace
