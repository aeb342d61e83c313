// F1 in the program, on Qt's off-screen platform: the help opens for the control that had
// the key, in the main window, its bars and the windows it owns.
#include "patrona/canvas/Board.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/shell/AppCommands.h"
#include "patrona/shell/SnapSettingsDlg.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/headless.h"
#include "platform/help.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

constexpr int VK_F1 = 0x70;

class HelpKeyTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        SetHelpViewer([this](int contextId) {
            asked.push_back(contextId);
            return 1;
        });
    }
    std::vector<int> asked;
};

TEST_F(HelpKeyTest, TheHelpOpensForTheControlThatAsked)
{
    Start(SamplePath());
    CBoard* board = main->Board();
    ASSERT_NE(board, nullptr);
    platform::Window* list = ProgramWindows().PieceListBar->GetDlgItem(PieceListGridId);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(platform::RequestHelp(*list));
    EXPECT_TRUE(platform::RequestHelp(*board));
    EXPECT_TRUE(platform::RequestHelp(*main));
    EXPECT_EQ(asked, (std::vector<int>{PieceListGridId, board->GetDlgCtrlID(), main->GetDlgCtrlID()}));
    // A dialog of the program: its field asks.
    asked.clear();
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_TRUE(platform::RequestHelp(*d.GetDlgItem(CSnapSettingsDlg::Pixels)));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(main->UserCommand(SnapSettingsCommand));
    EXPECT_EQ(asked, std::vector<int>{CSnapSettingsDlg::Pixels});
    // Once the window has gone it answers no more.
    main->DestroyWindow();
    asked.clear();
    EXPECT_FALSE(platform::RequestHelp(*main));
    EXPECT_TRUE(asked.empty());
}

TEST_F(HelpKeyTest, WithoutAHelpFileTheUserIsToldOnceWhichPageWouldHaveOpened)
{
    SetHelpViewer(nullptr);
    platform::WriteProfileString(platform::kVelmoraIni, "Exec", "Pellix", env.Path("bin") + "/patrona");
    Start(SamplePath());
    std::string title;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        title = d.GetWindowText();
        EXPECT_TRUE(platform::RequestHelp(*d.GetDlgItem(CSnapSettingsDlg::Pixels)));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(main->UserCommand(SnapSettingsCommand));
    ASSERT_FALSE(title.empty());
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    const std::string text = platform::headless::MessageBoxes()[0].text;
    EXPECT_NE(text.find("help is not installed"), std::string::npos) << text;
    EXPECT_NE(text.find(HelpPageName(CSnapSettingsDlg::Pixels, title)), std::string::npos) << text;
    // Later requests are not failures each time.
    EXPECT_TRUE(platform::RequestHelp(*main->Board()));
    EXPECT_TRUE(platform::RequestHelp(*main));
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
}

TEST_F(HelpKeyTest, F1OnTheScreenAsksWithTheIdOfTheFocusedControl)
{
    platform::testing::InstallQtOffscreen();
    Start(SamplePath());
    platform::PumpMessages();
    CBoard* board = main->Board();
    platform::Window* list = ProgramWindows().PieceListBar->GetDlgItem(PieceListGridId);
    ASSERT_NE(list, nullptr);
    // A window of the program's own beside the board, with a field that has the key.
    constexpr int Field = 1382;
    CFormPanel panel("Panel", {{Field, platform::ControlKind::Edit, "", {10, 10, 120, 32}}}, CFormModel{});
    ASSERT_TRUE(panel.Show(main));
    platform::PumpMessages();
    platform::Window* field = panel.Window()->GetDlgItem(Field);
    ASSERT_NE(field, nullptr);

    for (platform::Window* w :
         {static_cast<platform::Window*>(board), list, field, static_cast<platform::Window*>(main)})
        ASSERT_TRUE(platform::qt::PressKey(*w, VK_F1));
    platform::PumpMessages();
    EXPECT_EQ(asked, (std::vector<int>{board->GetDlgCtrlID(), PieceListGridId, Field, main->GetDlgCtrlID()}));
    // The Help menu names F1 but does not take the key: the help index (context 1) never ran.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 1), 0);
    panel.Hide();
    main->DestroyWindow();
}

}  // namespace
