// The rulers in the program: shown by RulersWindow, laid out along the board's top and
// left side, and shown or hidden by View > Rulers (command 567), which keeps the choice.
#include "patrona/canvas/Board.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/tests/ProgramFixture.h"
#include "platform/profile.h"

namespace {

using RulersInProgram = ProgramTest;

TEST_F(RulersInProgram, FrameTheBoardAndCommand567TogglesAndKeepsThem)
{
    Start("");
    ASSERT_TRUE(HorizontalRuler && VerticalRuler && RulerCorner);
    const int t = RulerThickness();
    const platform::Rect board = main->Board()->GetWindowRect();
    const platform::Rect h = HorizontalRuler->GetWindowRect(), v = VerticalRuler->GetWindowRect(),
                         c = RulerCorner->GetWindowRect();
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
    EXPECT_FALSE(VerticalRuler->IsWindowVisible());
    EXPECT_FALSE(HorizontalRuler->IsWindowVisible());
    EXPECT_FALSE(RulerCorner->IsWindowVisible());
    EXPECT_FALSE(QueryShellCommand(567).checked);
    EXPECT_EQ(main->Board()->GetWindowRect().left, c.left);
    EXPECT_EQ(main->Board()->GetWindowRect().top, c.top);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "RulersWindow", ""), "NO");

    // The next start keeps them hidden; the command brings all three back.
    app->ExitInstance();
    app.reset();
    Start("");
    ASSERT_TRUE(VerticalRuler);
    EXPECT_FALSE(VerticalRuler->IsWindowVisible());
    DispatchShellCommand(567);
    EXPECT_TRUE(VerticalRuler->IsWindowVisible() && HorizontalRuler->IsWindowVisible() &&
                RulerCorner->IsWindowVisible());
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "RulersWindow", ""), "YES");
}

}  // namespace
