// The rulers in the program: shown by RulersWindow, laid out along the board's top and
// left side, and shown or hidden by View > Rulers (command 567), which keeps the choice;
// and the bars' layout kept from one run to the next.
#include "patrona/canvas/Board.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/framelayout.h"
#include "platform/profile.h"

namespace {

class RulersInProgram : public ProgramTest {
protected:
    // The program closed and started again, as a new process would find it.
    void Restart()
    {
        app->ExitInstance();
        app.reset();
        ResetPatronaState();
        Start("");
    }
};

TEST_F(RulersInProgram, FrameTheBoardAndCommand567TogglesAndKeepsThem)
{
    Start("");
    ASSERT_TRUE(RulerWindows().HorizontalRuler && RulerWindows().VerticalRuler && RulerWindows().RulerCorner);
    const int t = RulerThickness();
    const platform::Rect board = main->Board()->GetWindowRect();
    const platform::Rect h = RulerWindows().HorizontalRuler->GetWindowRect(),
                         v = RulerWindows().VerticalRuler->GetWindowRect(),
                         c = RulerWindows().RulerCorner->GetWindowRect();
    // The corner above the vertical ruler, left of the horizontal one; the board beside both.
    EXPECT_EQ(c.Width(), t);
    EXPECT_EQ(c.Height(), t);
    EXPECT_EQ(h.left, c.right);
    EXPECT_EQ(h.top, c.top);
    EXPECT_EQ(h.bottom, board.top);
    EXPECT_EQ(h.right, board.right);
    EXPECT_EQ(v.top, c.bottom);
    EXPECT_EQ(v.right, board.left);
    EXPECT_EQ(v.bottom, board.bottom);
    EXPECT_EQ(board.left, c.left + t);
    EXPECT_TRUE(QueryShellCommand(567).checked);

    DispatchShellCommand(567);
    EXPECT_FALSE(RulerWindows().VerticalRuler->IsWindowVisible());
    EXPECT_FALSE(RulerWindows().HorizontalRuler->IsWindowVisible());
    EXPECT_FALSE(RulerWindows().RulerCorner->IsWindowVisible());
    EXPECT_FALSE(QueryShellCommand(567).checked);
    EXPECT_EQ(main->Board()->GetWindowRect().left, c.left);
    EXPECT_EQ(main->Board()->GetWindowRect().top, c.top);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "RulersWindow", ""), "NO");

    // The next start keeps them hidden; the command brings all three back.
    Restart();
    ASSERT_TRUE(RulerWindows().VerticalRuler);
    EXPECT_FALSE(RulerWindows().VerticalRuler->IsWindowVisible());
    DispatchShellCommand(567);
    EXPECT_TRUE(RulerWindows().VerticalRuler->IsWindowVisible() &&
                RulerWindows().HorizontalRuler->IsWindowVisible() &&
                RulerWindows().RulerCorner->IsWindowVisible());
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "RulersWindow", ""), "YES");
}

TEST_F(RulersInProgram, TheBarsLayoutIsKeptBetweenRuns)
{
    constexpr int ViewBar = 59414;  // the first bar: New, Open, Save...
    Start("");
    ASSERT_TRUE(main->IsToolBarVisible(ViewBar));
    main->ShowToolBar(ViewBar, false);
    app->ExitInstance();
    app.reset();
    ResetPatronaState();
    const std::string saved = platform::GetProfileString(platform::kVelmoraIni, "Custom80", "Layout", "");
    EXPECT_NE(saved.find(std::to_string(ViewBar) + ":0"), std::string::npos);
    Start("");
    EXPECT_FALSE(main->IsToolBarVisible(ViewBar));
    // Damaged layouts change nothing.
    main->ShowToolBar(ViewBar, true);
    for (const char* bad : {"", "bars |", "bars 59414:2|", "bars x:0|", "bars 59414:0", "junk|59414:0"})
        EXPECT_EQ(platform::RestoreFrameLayout(*main, bad), std::string(bad) == "bars |") << bad;
    EXPECT_TRUE(main->IsToolBarVisible(ViewBar));
    platform::WriteProfileString(platform::kVelmoraIni, "Custom80", "Layout", "bars 59414:0,99999999:1|");
    main->ShowToolBar(ViewBar, true);
    ASSERT_EQ(main->LoadLayout(), 1);
    EXPECT_TRUE(main->IsToolBarVisible(ViewBar));  // a damaged entry: the default places
}

}  // namespace
