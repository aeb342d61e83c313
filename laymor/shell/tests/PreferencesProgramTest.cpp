// Options > Preferences as it is confirmed and read back after a restart: what each page
// shows is what the program uses, and what it writes into velmora.ini is what the next
// start-up reads.
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/PreferenceSheet.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"

namespace {

constexpr int kLogFilesPage = 3;
constexpr int kBackupPathField = 4513;
constexpr int kBackupBrowseButton = 4662;

class PreferencesProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The program closed as the user closes it and started again on the same settings.
    void Restart()
    {
        laymor::CloseClassicLayer(main);
        main->DestroyWindow();
        app->ExitInstance();
        app.reset();
        main = nullptr;
        platform::ResetRegisteredState();
        Start();
    }
    std::string StoredBackupPath() const
    {
        return platform::GetProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "PathBackup",
                                          "");
    }
};

// The automatic saves of an untitled marker go to backup.dsp of the settings folder until
// a path is chosen; looking at the Log Files page and confirming the sheet keeps them there.
TEST_F(PreferencesProgramTest, TheLogFilesPageShowsAndKeepsTheBackupFileInTheSettingsFolder)
{
    Start();
    const std::string backup = laymor::DefaultBackupPath();
    ASSERT_EQ(laymor::MarkerSettings().PathBackup, backup);

    std::string shown;
    AnswerDialog([&shown](platform::Dialog& d) {
        auto& sheet = dynamic_cast<laymor::CPrefenceSheet&>(d);
        ASSERT_TRUE(sheet.SetActivePage(kLogFilesPage));
        shown = sheet.GetPage(kLogFilesPage)->GetDlgItemText(kBackupPathField);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Options", "Preferences..."}));
    EXPECT_EQ(shown, backup);
    EXPECT_EQ(laymor::MarkerSettings().PathBackup, backup);
    const std::string stored = StoredBackupPath();
    EXPECT_TRUE(stored.empty() || stored == backup) << stored;

    Restart();
    EXPECT_EQ(laymor::MarkerSettings().PathBackup, backup);

    // A file chosen with Browse is the one kept.
    const std::string chosen = env.Path("night.dsp");
    AnswerDialog([](platform::Dialog& d) {
        auto& sheet = dynamic_cast<laymor::CPrefenceSheet&>(d);
        ASSERT_TRUE(sheet.SetActivePage(kLogFilesPage));
        sheet.GetPage(kLogFilesPage)->SendCommand(kBackupBrowseButton);
        d.SendCommand(platform::IDOK);
    });
    AnswerFileDialog(chosen);
    ASSERT_TRUE(Choose({"Options", "Preferences..."}));
    EXPECT_EQ(StoredBackupPath(), chosen);
    Restart();
    EXPECT_EQ(laymor::MarkerSettings().PathBackup, chosen);
}

}  // namespace
