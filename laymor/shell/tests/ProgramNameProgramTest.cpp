// The running marker program names itself Laymor wherever it shows its name: the title
// bar, About, the Help menu's web pages (Velmora on Line), the caption of its message
// boxes, the heading of its reports, and its own section of velmora.ini.

#include "laymor/dialogs/PrintDialog.h"
#include "laymor/dialogs/SettingsDialogs.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"

namespace {

class ProgramNameProgramTest : public laymortest::LaymorProgramTest {};

TEST_F(ProgramNameProgramTest, EveryPlaceTheProgramShowsItsNameSaysLaymor)
{
    const std::string marker = OnePieceMarkerFile("shirts", 200, 100, 2);
    Start("\"" + marker + "\"");
    EXPECT_EQ(main->GetWindowText(), "shirts.dsp - Laymor");

    // The menus: the About item and the web pages, and no other product's name anywhere.
    bool about = false, home = false;
    for (const auto& c : platform::qt::ShownCommands(*main)) {
        EXPECT_EQ(c.text.find("ORSA"), std::string::npos) << c.where << ": " << c.text;
        about |= c.id == 17 && c.text == "&About Laymor...";
        home |= c.id == 5317 && c.where == "Help/Velmora on Line";
    }
    EXPECT_TRUE(about);
    EXPECT_TRUE(home);

    std::string caption, module;
    AnswerDialog([&](platform::Dialog& d) {
        caption = d.GetWindowText();
        module = d.GetDlgItemText(laymor::IdcAboutModule);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Help", "About Laymor..."}));
    EXPECT_EQ(caption, "About Laymor");
    EXPECT_EQ(module, "Laymor - Optimal Nesting Module");

    // A question of the program (a changed marker asks before it is cleared): its caption.
    laymor::Marker().MarkerModified = 1;
    AnswerMessageBox(platform::IDCANCEL);
    ASSERT_TRUE(Choose({"Marker", "Clear Marker"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxCaption(), "Laymor");

    // The solution report to a text file: its heading.
    const std::string report = env.Path("solution.txt");
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(laymor::IdcPrintMarker, platform::BST_UNCHECKED);
        d.SendCommand(laymor::IdcPrintMarker);
        d.CheckDlgButton(laymor::IdcPrintReport, platform::BST_CHECKED);
        d.SendCommand(laymor::IdcPrintReport);
        d.CheckDlgButton(laymor::IdcPrintReportToFile, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    AnswerFileDialog(report);
    ASSERT_TRUE(Choose({"File", "Print..."}));
    const std::string text = platform::testing::TestEnv::ReadFile(report);
    const size_t head = text.find_first_not_of("\r\n");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(text.substr(head, text.find_first_of("\t\r\n", head) - head), "Laymor") << text.substr(0, 200);

    // The program keeps its settings in [Laymor] of velmora.ini.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ASSERT_TRUE(Choose({"Options", "Preferences..."}));
    const std::string ini = platform::testing::TestEnv::ReadFile(env.Path("velmora.ini"));
    EXPECT_NE(ini.find("[Laymor]"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("ORSA"), std::string::npos) << ini;
}

}  // namespace
