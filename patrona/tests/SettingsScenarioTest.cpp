// A pattern maker sets the program up from the Settings menu: inches as fractions with a
// finer spin step, the auto-save interval, the draft points, the import text size in the
// new unit in the preferences, and the measurement text height in the fonts dialog. Judged
// by velmora.ini, the lengths the program writes afterwards and the rulers' pixels.
#include "patrona/canvas/Rulers.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/shell/FontsDlg.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PreferencesDlg.h"
#include "patrona/shell/SettingsDlgs.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProgramScenarioSettings : public ProgramScreenTest {
protected:
    static std::string Get(const char* section, const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, section, key, "-");
    }
    platform::Bitmap GrabRuler()
    {
        Pump();
        auto b = platform::qt::GrabWidget(*RulerWindows().HorizontalRuler);
        EXPECT_TRUE(b.has_value());
        return b ? *b : platform::Bitmap{};
    }
};

TEST_F(ProgramScenarioSettings, TheSettingsMenuChangesUnitsIntervalsSizesAndFonts)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_NE(RulerWindows().HorizontalRuler, nullptr);
    const platform::Bitmap metric = GrabRuler();

    // Inches in eighths, stepped by a quarter.
    AnswerDialog([](platform::Dialog& d) {
        for (int id : {CUnitsDlg::Millimetres, CUnitsDlg::Centimetres, CUnitsDlg::Inches})
            d.CheckDlgButton(id, id == CUnitsDlg::Inches ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(CUnitsDlg::Inches);
        EXPECT_TRUE(d.GetDlgItem(CUnitsDlg::FractionsList)->IsWindowVisible());
        d.GetDlgItem(CUnitsDlg::FractionsList)->SetCurSel(3);
        // A step that is no number is refused with a message and nothing is set yet.
        const std::string linear = Get("Units", "Linear");
        d.SetDlgItemText(CUnitsDlg::SpinStepEdit, "0.25x");
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The spin step is not a number.");
        EXPECT_EQ(Get("Units", "Linear"), linear);
        d.SetDlgItemText(CUnitsDlg::SpinStepEdit, "0.25");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Units..."}));
    EXPECT_EQ(Get("Units", "Linear"), "inches");
    EXPECT_EQ(Get("Units", "bin_digits"), "3");
    EXPECT_EQ(Get("Patrona", "SpinStep"), "0.25");
    EXPECT_EQ(FormatLength(2.54 * 1.375), "1.3/8");
    EXPECT_DOUBLE_EQ(GetSpinStep(), 0.25 * 2.54);
    EXPECT_GT(ChangedPixels(metric, GrabRuler()), 20) << "the ruler counts inches";
    Shot("settings-inches");

    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CAutoSaveDlg::IntervalEdit), " 5");
        d.SetDlgItemText(CAutoSaveDlg::IntervalEdit, "10");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Auto save..."}));
    EXPECT_EQ(MainWindowSettings().AutoSaveInterval, 10);
    EXPECT_EQ(Get("Patrona", "AutoSave"), "10");

    AnswerDialog([](platform::Dialog& d) {
        for (int id : {CDraftPointDlg::ConnectYes, CDraftPointDlg::ConnectNo, CDraftPointDlg::ConnectAsk})
            d.CheckDlgButton(id, id == CDraftPointDlg::ConnectYes ? platform::BST_CHECKED
                                                                  : platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Draft points..."}));
    EXPECT_EQ(DraftState().DraftPointConnectionMode, 1);
    EXPECT_EQ(Get("Patrona", "DraftPointConnection"), "Y");

    // The preferences show the import text size (1 cm) in eighths of an inch; 1 inch typed
    // is kept as 2.54 cm.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CPreferencesDlg::TextSizeEdit), FormatLength(1.0));
        EXPECT_EQ(d.GetDlgItemText(CPreferencesDlg::TextSizeEdit), "3/8");
        d.SetDlgItemText(CPreferencesDlg::TextSizeEdit, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Preferences..."}));
    EXPECT_EQ(Get("Import", "TextSize"), "2.54");

    // The measurement texts one inch high.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CFontsDlg::MeasureHeightEdit, "1");
        d.SendCommand(CFontsDlg::StoreHeightButton);
        EXPECT_EQ(d.GetDlgItemText(CFontsDlg::PatternFontLabel),
                  FontDescription(ProgramFonts().PatternFont, true));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Fonts..."}));
    EXPECT_EQ(Get("Patrona", "FontMeasureHight"), "6.452");
    EXPECT_NEAR(ProgramWindows().PatternApp->MeasureTextHeight, 2.54, 1e-9);
}

// Another program changes velmora.ini over and over while the pattern maker sets the
// auto-save interval and the draft points: both keep every value they wrote.
TEST_F(ProgramScenarioSettings, SettingsChosenWhileAnotherProgramWritesAreKept)
{
    Start(SamplePath());
    int stop[2], count[2];
    ASSERT_EQ(::pipe(stop), 0);
    ASSERT_EQ(::pipe(count), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(stop[1]);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        int written = 0;
        char c;
        // A pause between its changes, as a program between two settings it keeps.
        for (; ::read(stop[0], &c, 1) < 0 && written < 5000; ::usleep(1000))
            if (platform::WriteProfileInt(platform::kVelmoraIni, "Other", "v" + std::to_string(written), 1))
                ++written;
        const ssize_t told = ::write(count[1], &written, sizeof written);
        ::_exit(told == sizeof written ? 0 : 1);
    }
    ::close(stop[0]);
    ::close(count[1]);

    for (const char* interval : {"7", "10"}) {
        AnswerDialog([interval](platform::Dialog& d) {
            d.SetDlgItemText(CAutoSaveDlg::IntervalEdit, interval);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Settings", "Auto save..."}));
    }
    AnswerDialog([](platform::Dialog& d) {
        for (int id : {CDraftPointDlg::ConnectYes, CDraftPointDlg::ConnectNo, CDraftPointDlg::ConnectAsk})
            d.CheckDlgButton(id, id == CDraftPointDlg::ConnectNo ? platform::BST_CHECKED
                                                                 : platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Draft points..."}));

    ASSERT_EQ(::write(stop[1], "x", 1), 1);
    int written = -1;
    ASSERT_EQ(::read(count[0], &written, sizeof written), ssize_t(sizeof written));
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ::close(stop[1]);
    ::close(count[0]);
    EXPECT_EQ(Get("Patrona", "AutoSave"), "10");
    EXPECT_EQ(Get("Patrona", "DraftPointConnection"), "N");
    EXPECT_GT(written, 0);
    EXPECT_EQ(platform::GetProfileKeys(platform::kVelmoraIni, "Other").size(), std::size_t(written));
}

// A velmora.ini Windows saved as Unicode: the program reads its settings, and the
// interval chosen from the Settings menu goes into it with the file still Unicode and
// every other line kept, a character outside the programs' code page too.
TEST_F(ProgramScenarioSettings, AUnicodeSettingsFileIsReadAndKeptUnicode)
{
    const std::string path = platform::SettingsFilePath(platform::kVelmoraIni);
    std::ifstream in(path, std::ios::binary);
    const std::string had((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const auto utf16 = [](const std::string& ascii, const std::u16string& text) {
        std::string out = "\xFF\xFE";
        const auto put = [&out](char16_t c) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        };
        for (const char c : ascii)
            put(static_cast<unsigned char>(c));
        for (const char16_t c : text)
            put(c);
        return out;
    };
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << utf16(had, u"\n; fabric \u03A9\n[Patrona]\nAutoSave=12\n");
    Start(SamplePath());
    EXPECT_EQ(MainWindowSettings().AutoSaveInterval, 12);

    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CAutoSaveDlg::IntervalEdit), "12");
        d.SetDlgItemText(CAutoSaveDlg::IntervalEdit, "20");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Auto save..."}));
    std::ifstream after(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(bytes.find(utf16("", u"; fabric \u03A9\n[Patrona]\nAutoSave=20\n").substr(2)),
              std::string::npos);
    EXPECT_EQ(Get("Patrona", "AutoSave"), "20");
}

// A velmora.ini whose lines end in a carriage return alone (an old Mac's, or one another
// system copied): the program reads its settings, and the interval chosen from the Settings
// menu goes into it with every line still ending as the file's lines end.
TEST_F(ProgramScenarioSettings, ASettingsFileWithCarriageReturnsAloneIsReadAndKeptSo)
{
    const std::string path = platform::SettingsFilePath(platform::kVelmoraIni);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    text += "\n; fabric\n[Patrona]\nAutoSave=12\n";
    std::replace(text.begin(), text.end(), '\n', '\r');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    Start(SamplePath());
    EXPECT_EQ(MainWindowSettings().AutoSaveInterval, 12);

    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CAutoSaveDlg::IntervalEdit), "12");
        d.SetDlgItemText(CAutoSaveDlg::IntervalEdit, "20");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Auto save..."}));
    std::ifstream after(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("\r; fabric\r[Patrona]\rAutoSave=20\r"), std::string::npos);
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_EQ(Get("Patrona", "AutoSave"), "20");
}

// The preferences opened and confirmed with only the snap distance changed leave the
// re-seam switches of the Settings menu as they were, for a settings file that names them
// and for a fresh one where the program starts with automatic re-seaming on: the boxes
// show the switches the program has, and velmora.ini keeps them.
TEST_F(ProgramScenarioSettings, ThePreferencesLeaveTheReseamSwitchesAsTheyWere)
{
    struct Case {
        const char* reseam;   // velmora.ini's AutoReseam, or none
        const char* notches;  // its AutoUpdateNotches, or none
        bool reseamOn, notchesOn;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, false},
        {"NO", "YES", false, true},
        {"YES", "NO", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reseam ? c.reseam : "no setting");
        for (const auto& [key, value] :
             {std::pair{"AutoReseam", c.reseam}, {"AutoUpdateNotches", c.notches}}) {
            if (value)
                platform::WriteProfileString(platform::kVelmoraIni, "Patrona", key, value);
            else
                platform::DeleteProfileKey(platform::kVelmoraIni, "Patrona", key);
        }
        Start(SamplePath());
        ASSERT_EQ(main->QueryCommand(271).checked, c.reseamOn);
        ASSERT_EQ(main->QueryCommand(784).checked, c.notchesOn);
        AnswerDialog([&c](platform::Dialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(CPreferencesDlg::AutoReseamBox) == platform::BST_CHECKED,
                      c.reseamOn);
            EXPECT_EQ(d.IsDlgButtonChecked(CPreferencesDlg::AutoNotchesBox) == platform::BST_CHECKED,
                      c.notchesOn);
            d.SetDlgItemText(CPreferencesDlg::SnapPixelsEdit, "7");
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Settings", "Preferences..."}));
        EXPECT_EQ(Get("Patrona", "SnapPixels"), "7");
        EXPECT_EQ(main->QueryCommand(271).checked, c.reseamOn) << "Settings > Automatic re-seam";
        EXPECT_EQ(main->QueryCommand(784).checked, c.notchesOn) << "Settings > Automatic notch update";
        EXPECT_EQ(Get("Patrona", "AutoReseam"), c.reseamOn ? "YES" : "NO");
        EXPECT_EQ(Get("Patrona", "AutoUpdateNotches"), c.notchesOn ? "YES" : "NO");
        app->ExitInstance();
        app.reset();
        ResetPatronaState();
    }
}

}  // namespace
