// Options > Preferences as it is confirmed and read back after a restart: what each page
// shows is what the program uses, and what it writes into velmora.ini is what the next
// start-up reads.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/PreferenceSheet.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/SaveFaults.h"

namespace {

constexpr int kOptionsPage = 1;
constexpr int kGeneralPage = 2;
constexpr int kLogFilesPage = 3;
constexpr int kBackupPathField = 4513;
constexpr int kBackupBrowseButton = 4662;
constexpr int kAdjustGapField = 4494;

class PreferencesProgramTest : public laymortest::LaymorProgramTest {
protected:
    std::string StoredBackupPath() const
    {
        return platform::GetProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "PathBackup",
                                          "");
    }
    // Options > Preferences confirmed with the gap typed on the General page.
    void ConfirmGap(const std::string& gap)
    {
        AnswerDialog([gap](platform::Dialog& d) {
            auto& sheet = dynamic_cast<laymor::CPrefenceSheet&>(d);
            ASSERT_TRUE(sheet.SetActivePage(kGeneralPage));
            sheet.GetPage(kGeneralPage)->SetDlgItemText(kAdjustGapField, gap);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Options", "Preferences..."}));
        Pump();
    }
    // The program closed as the user closes it.
    void Close()
    {
        laymor::CloseClassicLayer(main);
        main->DestroyWindow();
        main = nullptr;
        app->ExitInstance();
        app.reset();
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

// Inches, feet, yards and metres show a length to four places: the Options and General
// pages confirmed as they were filled keep the lengths the program had (in
// inches the notch width of 0.6 cm came back 0.5999 cm and the bulge error of 0.02 cm
// 0.0201; in yards the adjust gap of 0.3 cm 0.3018 and the cursor step of 1 cm 0.9967).
TEST_F(PreferencesProgramTest, LengthsLeftAsShownAreKeptInEveryUnit)
{
    const std::string ini = env.Path("velmora.ini");
    platform::WriteProfileString(ini, laymor::kMarkerSettingsSection, "Interval", "0.3000");
    platform::WriteProfileString(ini, laymor::kMarkerSettingsSection, "IntervalSingle", "0.2500");
    platform::WriteProfileString(ini, "Import", "NotchWidth", "0.6000");
    Start();
    struct Key {
        const char *section, *key, *value;
    };
    const Key kept[] = {{laymor::kMarkerSettingsSection, "Interval", "0.3000"},
                        {laymor::kMarkerSettingsSection, "IntervalSingle", "0.2500"},
                        {laymor::kMarkerSettingsSection, "BlockBuffer", "0.1000"},
                        {laymor::kMarkerSettingsSection, "ShiftManualStep", "1.0000"},
                        {"Import", "Bulge", "0.0200"}};
    for (const int unit : {3, 4, 5, 6}) {
        SCOPED_TRACE(unit);
        laymor::Units().LinearUnit = unit;
        AnswerDialog([](platform::Dialog& d) {
            auto& sheet = dynamic_cast<laymor::CPrefenceSheet&>(d);
            ASSERT_TRUE(sheet.SetActivePage(kOptionsPage));
            ASSERT_TRUE(sheet.SetActivePage(kGeneralPage));
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Options", "Preferences..."}));
        for (const Key& k : kept)
            EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, k.section, k.key, ""), k.value)
                << k.key;
        EXPECT_EQ(laymor::MarkerSettings().Interval, 0.3);
        EXPECT_EQ(laymor::MarkerSettings().ShiftManualStep, 1.0);
        // The internal sizes below 0.1 of the unit take their fallbacks: in feet and over,
        // every one does.
        if (unit == 3) {
            EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Import", "NotchWidth", ""),
                      "0.6000");
            EXPECT_EQ(laymor::Marker().DefaultNotchWidth, 0.6);
        }
    }
    // A gap typed anew is read in the unit.
    laymor::Units().LinearUnit = 3;
    AnswerDialog([](platform::Dialog& d) {
        auto& sheet = dynamic_cast<laymor::CPrefenceSheet&>(d);
        ASSERT_TRUE(sheet.SetActivePage(kGeneralPage));
        sheet.GetPage(kGeneralPage)->SetDlgItemText(kAdjustGapField, "0.5");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Options", "Preferences..."}));
    EXPECT_NEAR(laymor::MarkerSettings().Interval, 1.27, 1e-12);
    EXPECT_EQ(
        platform::GetProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "Interval", ""),
        "1.2700");
}

// A velmora.ini marked read-only is the user's to keep: the program reads it, runs, and
// leaves it as it was through Preferences confirmed with a new gap and the program's close,
// telling once that the settings changed are not saved (it was replaced by each save, its
// folder being writable).
TEST_F(PreferencesProgramTest, AReadOnlySettingsFileIsLeftAsItIsAndToldOnce)
{
    const std::string ini = env.Path("velmora.ini");
    const std::string text = "; the shop's own settings\n[Units]\nLinear=mm\n";
    env.Write("velmora.ini", text);
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    AnswerMessageBox(platform::IDOK);
    Start();
    EXPECT_EQ(laymor::Units().LinearUnit, 1);
    ConfirmGap("5");
    EXPECT_NEAR(laymor::MarkerSettings().Interval, 0.5, 1e-12);
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
              "The settings file " + ini + " is read-only: the settings changed now are not saved.");
    Close();
    EXPECT_EQ(env.Read("velmora.ini"), text);
    EXPECT_EQ(std::filesystem::status(ini).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
}

// A settings change that cannot be written (past the file-size limit, as on a full disk; a
// folder where velmora.ini should be) is told once, with the file and why, through
// Preferences confirmed with a new gap and the program's close; what was there stays as it
// was and the program goes on with the gap. A folder of its name is told first at the
// start: its settings cannot be read, the defaults are used.
TEST_F(PreferencesProgramTest, ASettingsFileThatCannotBeReadOrWrittenIsToldOnceWithWhy)
{
    const std::string ini = env.Path("velmora.ini");
    const struct Case {
        const char* name;
        bool folder;
        const char* why;
        double gap;  // the 5 typed, in centimetres: the file's millimetres, else the default unit
    } cases[] = {
        {"file-size limit", false, "the file would be larger than the file-size limit", 0.5},
        {"a folder of its name", true, "it is a folder, not a file", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(ini);
        if (c.folder)
            std::filesystem::create_directory(ini);
        else
            env.Write("velmora.ini", "; the shop's own settings\n[Units]\nLinear=mm\n");
        std::vector<std::string> told;
        if (c.folder)
            told.push_back("The settings file " + ini + " could not be read (" + c.why +
                           "): the default settings are used.");
        told.push_back("The settings file " + ini + " could not be written (" + c.why +
                       "): the settings changed now are not saved.");
        for (std::size_t i = 0; i < told.size(); ++i)
            AnswerMessageBox(platform::IDOK);
        Start();
        const std::string before = c.folder ? std::string() : env.Read("velmora.ini");
        std::optional<platform::testing::FileSizeLimit> limit;
        if (!c.folder)
            limit.emplace(before.size());
        ConfirmGap("5");
        EXPECT_NEAR(laymor::MarkerSettings().Interval, c.gap, 1e-12);
        Close();
        Pump();
        EXPECT_EQ(platform::qt::AnsweredMessageBoxTexts(), told);
        CheckScreenAnswers();
        limit.reset();
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory(ini) && std::filesystem::is_empty(ini));
        } else {
            EXPECT_EQ(env.Read("velmora.ini"), before);
        }
        platform::ResetRegisteredState();
    }
}

}  // namespace
