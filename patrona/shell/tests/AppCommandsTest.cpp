// The application's small services as a person meets them: the splash at start-up, the
// about box, help, the maker's web pages, mailing the design, the tip of the day and the
// questions of the Open command.
#include <filesystem>
#include <fstream>
#include <memory>

#include "misc/EmailSupport.h"
#include "misc/EmailSupportImpl.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/AppCommands.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/SplashWnd.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/paths.h"
#include "platform/popup.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "resources/patrona_res/patrona_res.h"

namespace fs = std::filesystem;

namespace {

using platform::headless::MessageBoxes;
using platform::headless::PushDialogHandler;

// Runs the start-up, help, web, mail, tip and Open services inside the test process, where message
// boxes are recorded and pushed handlers answer the dialogs. A dialog handler has to be pushed
// before the command that opens its dialog, because the handler runs while that command is still
// in progress. SplashTest works on the splash window without starting the application, while the
// fixtures based on ProgramTest start the whole program. Settings travel through velmora.ini: a
// test writes a key, runs the command and reads the key back.
class SplashTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::SetCurrentResourceModule(LoadPatronaRes());
        // A fixed screen size gives the centring check known numbers to work from.
        platform::headless::SetScreenSize({1000, 800});
    }
};

TEST_F(SplashTest, ShowsCentredAndAClickOrAKeyClosesItAtOnce)
{
    // Each turn needs a splash of its own, since the first click or key already destroys the
    // window.
    for (const bool click : {true, false}) {
        CSplashWnd splash;
        ASSERT_TRUE(splash.Create());
        const platform::Rect r = splash.GetWindowRect();
        // The division drops the remainder, so an odd width leaves the extra pixel on the right: a
        // width of 401 gives (1000 - 401) / 2 = 299. The placing code has to round the same way.
        EXPECT_EQ(r.left, (1000 - r.Width()) / 2);
        EXPECT_EQ(r.top, (800 - r.Height()) / 2);
        EXPECT_TRUE(splash.Style() & platform::kStylePopup);
        EXPECT_EQ(splash.GetWindowText(), "");
        EXPECT_EQ(StandingSplash(), &splash);
        if (click)
            splash.OnMouse({platform::MouseEvent::LDown, {5, 5}, platform::MK_LBUTTON, 0});
        else
            splash.OnKey({'A', true, 0, "a"});
        // The splash object is still in scope here, so the closed window and the cleared pointer
        // come from the click or key and not from the destructor.
        EXPECT_FALSE(splash.IsWindow());
        EXPECT_EQ(StandingSplash(), nullptr);
    }
}

TEST_F(SplashTest, ShowingItWaitsForNothingAndLettingItGoClosesIt)
{
    std::unique_ptr<CSplashWnd> splash = ShowSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsWindow());
    EXPECT_EQ(platform::headless::RunningTimers(), 0);  // nothing to wait out
    CSplashWnd* shown = splash.get();
    EXPECT_EQ(StandingSplash(), shown);
    // No input is sent this time. Destroying the owner alone has to clear the standing pointer, or
    // StandingSplash would hand out the address of a deleted object.
    splash.reset();
    EXPECT_EQ(StandingSplash(), nullptr);
}

TEST_F(SplashTest, OnScreenItShowsItsPicture)
{
    // The offscreen backend has to be in place before the splash is created, because the picture
    // is grabbed from a window of that backend.
    platform::testing::InstallQtOffscreen();
    platform::SetCurrentResourceModule(LoadPatronaRes());
    const platform::Bitmap* picture = platform::FindBitmapResource(IdbSplash);
    ASSERT_NE(picture, nullptr);
    std::unique_ptr<CSplashWnd> splash = ShowSplash();
    ASSERT_NE(splash, nullptr);
    const auto shot = platform::qt::GrabWindow(*splash);
    ASSERT_TRUE(shot.has_value());
    // Both sizes are asserted, not just expected: the loop below uses one index for both pixel
    // arrays and would read past the end of a smaller shot.
    ASSERT_EQ(shot->width, picture->width);
    ASSERT_EQ(shot->height, picture->height);
    int same = 0;
    for (size_t i = 0; i < picture->pixels.size(); ++i)
        same += (shot->pixels[i] & 0xFFFFFF) == (picture->pixels[i] & 0xFFFFFF);
    // The mask above leaves the top byte out and compares the 24 colour bits. More than 95 percent
    // must match, so a picture of 1000 pixels needs at least 951 equal ones.
    EXPECT_GT(same, int(picture->pixels.size() * 95 / 100));
    splash->OnKey({' ', true, 0, " "});
    EXPECT_FALSE(splash->IsWindow());
}

// Start-up as a person meets it: the splash stands while the design named on the command
// line loads, and is gone once start-up is done: the design is there to work on.
class SplashStartUpTest : public ProgramTest {};

TEST_F(SplashStartUpTest, StandsWhileTheDesignLoadsAndIsGoneWhenItIsLoaded)
{
    // Nothing in this test answers a tip dialog, so the tip at start-up is switched off first.
    platform::WriteProfileString(platform::kVelmoraIni, "TipOfTheDay", "ShowAtStartup", "0");
    const std::string design = SamplePath();
    int readsUnderSplash = 0, reads = 0;
    // The hook goes in before InitInstance, because the design is read within that call. It
    // captures the two counters by reference and is therefore cleared again before they go out of
    // scope.
    DesignRecordTrace() = [&](int, long) {
        ++reads;
        if (CSplashWnd* splash = StandingSplash(); splash && splash->IsWindow())
            ++readsUnderSplash;
    };
    app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(app->InitInstance(design, "patrona"));
    main = app->MainWnd();
    DesignRecordTrace() = nullptr;
    // Without this check the next one would also pass when the hook never ran, as 0 equals 0.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(readsUnderSplash, reads);
    EXPECT_EQ(StandingSplash(), nullptr);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4);
}

class AppCommandsTest : public ProgramTest {
protected:
    // The program as if started from a folder of the test's own.
    void PlaceProgramIn(const std::string& folder)
    {
        // GetProgramFolder takes the folder from this stored command line, so a program name has
        // to follow the folder. Start-up writes the same key, which is why the tests that use
        // Start call this afterwards.
        platform::WriteProfileString(platform::kVelmoraIni, "Exec", "Pellix", folder + "/patrona");
    }
    // Odd tips end in CR LF and even ones in LF plus an empty line, so one file covers both line
    // endings and blank lines. With a count of 2 the text is "Tip number 1\r\nTip number 2\n\n";
    // the blank line must not count as a tip.
    std::string WriteTips(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "Tip number " + std::to_string(i) + (i % 2 ? "\r\n" : "\n\n");
        env.Write("tips.txt", text);
        return env.Path("tips.txt");
    }
    // The default "(none)" keeps a key that was never written apart from one stored empty.
    static std::string Setting(const char* section, const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, section, key, "(none)");
    }
};

TEST_F(AppCommandsTest, AboutBoxShowsVersionAndBuildDate)
{
    Start("");
    std::string shown;
    PushDialogHandler([&](platform::Dialog& d) {
        shown = d.GetDlgItemText(IdcAboutVersion);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_TRUE(DispatchShellCommand(AppCmdAbout));
    EXPECT_EQ(shown, "Patrona version 8.4, built 25-Jul-2001");
    // The text begins with a space and carries no needless zeros: 8.0 gives " 8", while 8.25 keeps
    // both decimals.
    const std::pair<double, const char*> versions[] = {
        {8.4, " 8.4"}, {8.0, " 8"}, {8.25, " 8.25"}, {10.5, " 10.5"}};
    for (const auto& [v, text] : versions)
        EXPECT_EQ(AboutVersionText(v), text) << v;
}

TEST_F(AppCommandsTest, HelpOpensTheHelpFileOrSaysWhyNot)
{
    Start("");
    // The bin folder does not exist yet, so the first requests find no help file.
    PlaceProgramIn(env.Path("bin"));
    std::vector<std::string> opened;
    // Captured by reference, so changing it later makes the installed handler report failure
    // without being replaced.
    bool viewerStarts = true;
    platform::SetShellOpenHandler([&](const std::string& target) {
        opened.push_back(target);
        return viewerStarts;
    });
    // No help file beside the program: said once a run, naming the page asked for.
    EXPECT_TRUE(DispatchShellCommand(AppCmdHelpIndex));
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text,
              "Patrona's help is not installed on this computer, so the help page \"Contents\" (topic 1) "
              "cannot be shown.\nLater help requests pass without this message until Patrona starts again.");
    EXPECT_EQ(MessageBoxes()[0].caption, "Patrona");
    // The message has already appeared in this run, so this request and the next return quietly
    // and the count stays at one.
    EXPECT_EQ(ShowHelp(1003, "Snap Settings"), 0);
    EXPECT_TRUE(DispatchShellCommand(AppCmdHelpUsing));
    EXPECT_EQ(MessageBoxes().size(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(HelpPageName(1003, "Snap Settings"), "\"Snap Settings\" (topic 1003)");
    EXPECT_EQ(HelpPageName(70000, ""), "\"Using Help\" (topic 70000)");
    // With the file the desktop's viewer gets it.
    fs::create_directories(env.Path("bin"));
    env.Write("bin/Patrona80.chm", "ITSF");
    // The earlier failure is not remembered: once the file exists, the same run finds it and
    // passes its path on.
    EXPECT_EQ(ShowHelp(12), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], env.Path("bin") + "/Patrona80.chm");
    // No viewer to be had.
    viewerStarts = false;
    EXPECT_EQ(ShowHelp(1), 0);
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(MessageBoxes()[1].text, "No help viewer is available.");
    EXPECT_EQ(MessageBoxes()[1].type & platform::MB_ICONMASK, platform::MB_ICONEXCLAMATION);
    // The handler refers to locals of this test, so it is removed before they go away.
    platform::SetShellOpenHandler(nullptr);

    // With command 1 the topic is the low 16 bits of the data: 0x12340005 gives 5 and 0xFFFF0000
    // gives 0. Command 4 gives 70000 although the data is 77, and commands 2 and 11 give topic 1.
    const struct {
        uint32_t data;
        unsigned command;
        int context;
    } calls[] = {{0x12340005u, 1, 5}, {0xFFFF0000u, 1, 0}, {77, 4, 70000}, {77, 2, 1}, {0, 11, 1}};
    for (const auto& c : calls)
        EXPECT_EQ(HelpContextId(c.data, c.command), c.context) << c.data << " " << c.command;
}

TEST_F(AppCommandsTest, WebPagesOpenTheMakersAddresses)
{
    Start("");
    std::vector<std::string> opened;
    platform::SetShellOpenHandler([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    EXPECT_TRUE(DispatchShellCommand(AppCmdWebHome));
    EXPECT_TRUE(DispatchShellCommand(AppCmdWebSupport));
    platform::SetShellOpenHandler(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the address open.
    EXPECT_EQ(opened[0].rfind("http", 0), 0u) << opened[0];
    EXPECT_EQ(opened[1].rfind("http", 0), 0u) << opened[1];
    EXPECT_NE(opened[0], opened[1]);
}

TEST_F(AppCommandsTest, MailingTheSavedDesignAttachesACopyAndHoldsTheFileAgain)
{
    const std::string path = SamplePath();
    Start("\"" + path + "\"");
    ASSERT_EQ(HeldDesignPath(), path);
    const std::string copy = env.Path("sample_rcv.dsn");
    bool ran = false;
    // The copy exists only while the dialog is up, so its name and contents are checked inside the
    // handler. The cast to a reference throws if a different dialog opens.
    PushDialogHandler([&](platform::Dialog& dlg) {
        ran = true;
        auto& d = dynamic_cast<CEmailComposeDlg&>(dlg);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "sample_rcv.dsn");
        EXPECT_EQ(d.m_offeredPath, copy);
        EXPECT_EQ(env.Read("sample_rcv.dsn"), env.Read("sample.dsn"));
        d.EndDialog(platform::IDCANCEL);
    });
    EXPECT_TRUE(main->QueryCommand(AppCmdMailDesign).enabled);
    EXPECT_TRUE(main->UserCommand(AppCmdMailDesign));
    EXPECT_TRUE(ran);
    // Cancelling must also remove the copy, and the design file has to be held again under its old
    // path.
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(HeldDesignPath(), path);
    EXPECT_NE(HeldDesignFile(), nullptr);
    // Unsaved changes must be saved first.
    Design().DocumentModified = 1;
    EXPECT_FALSE(main->QueryCommand(AppCmdMailDesign).enabled);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

TEST_F(AppCommandsTest, MailingANewDesignStartsAMessageWithoutFiles)
{
    Start("");
    bool ran = false;
    PushDialogHandler([&](platform::Dialog& dlg) {
        ran = true;
        auto& d = dynamic_cast<CEmailComposeDlg&>(dlg);
        EXPECT_TRUE(d.ChosenFiles().empty());
        d.EndDialog(platform::IDCANCEL);
    });
    EXPECT_TRUE(main->UserCommand(AppCmdMailDesign));
    EXPECT_TRUE(ran);
}

TEST_F(AppCommandsTest, TipOfTheDayGoesOnFromTheLastTipAndKeepsTheSwitch)
{
    Start("");
    platform::WriteProfileString(platform::kVelmoraIni, "TipOfTheDay", "TipFileName", WriteTips(10));
    // CurrentTip is the number of the tip shown last, so 7 makes the dialog open with tip 8, and
    // Next moves on to 9, which is then stored.
    platform::WriteProfileString(platform::kVelmoraIni, "TipOfTheDay", "CurrentTip", "7");
    platform::WriteProfileString(platform::kVelmoraIni, "TipOfTheDay", "ShowAtStartup", "1");
    std::vector<std::string> shown;
    PushDialogHandler([&](platform::Dialog& d) {
        shown.push_back(d.GetDlgItemText(IdcTipText));
        EXPECT_EQ(d.IsDlgButtonChecked(IdcTipShowAtStartup), platform::BST_CHECKED);
        d.SendCommand(IdcTipNext);
        shown.push_back(d.GetDlgItemText(IdcTipText));
        d.CheckDlgButton(IdcTipShowAtStartup, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_TRUE(main->QueryCommand(AppCmdTipOfTheDay).enabled);
    EXPECT_TRUE(main->UserCommand(AppCmdTipOfTheDay));
    EXPECT_EQ(shown, (std::vector<std::string>{"Tip number 8", "Tip number 9"}));
    EXPECT_EQ(Setting("TipOfTheDay", "CurrentTip"), "9");
    EXPECT_EQ(Setting("TipOfTheDay", "ShowAtStartup"), "0");
    // Past the last tip it starts again; closing with Escape keeps what was shown too.
    platform::WriteProfileString(platform::kVelmoraIni, "TipOfTheDay", "CurrentTip", "10");
    PushDialogHandler([&](platform::Dialog& d) {
        shown.push_back(d.GetDlgItemText(IdcTipText));
        d.SendCommand(platform::IDCANCEL);
    });
    // ShowAtStartup is "0" by now, yet the command still opens the dialog: the switch governs
    // start-up only.
    main->UserCommand(AppCmdTipOfTheDay);
    EXPECT_EQ(shown.back(), "Tip number 1");
    EXPECT_EQ(Setting("TipOfTheDay", "CurrentTip"), "1");
    // Without its file the command is off and does nothing.
    platform::WriteProfileString(platform::kVelmoraIni, "TipOfTheDay", "TipFileName", env.Path("none.tip"));
    EXPECT_FALSE(main->QueryCommand(AppCmdTipOfTheDay).enabled);
}

TEST_F(AppCommandsTest, TipsShowAtStartUpFromTheProgramFolder)
{
    fs::create_directories(env.Path("bin"));
    env.Write("bin/corvena.tip", "First tip\nSecond tip\n");
    PlaceProgramIn(env.Path("bin"));
    // No TipFileName is set here, so the path falls back to corvena.tip in the program folder.
    EXPECT_EQ(TipFilePath(), env.Path("bin") + "/corvena.tip");
    std::string shown;
    // Start-up itself opens the tip dialog, so the handler has to be waiting before InitInstance
    // runs.
    PushDialogHandler([&](platform::Dialog& d) {
        shown = d.GetDlgItemText(IdcTipText);
        d.SendCommand(platform::IDOK);
    });
    // Start-up writes the command line of this run: the program folder is the test's.
    app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(app->InitInstance("", env.Path("bin") + "/patrona"));
    main = app->MainWnd();
    EXPECT_EQ(shown, "First tip");
    EXPECT_EQ(Setting("TipOfTheDay", "CurrentTip"), "1");
    EXPECT_EQ(GetProgramFolder(), env.Path("bin"));
}

TEST_F(AppCommandsTest, ProgramFolderFromTheKeptCommandLine)
{
    Start("");
    // An unquoted line ends its program path at the first space, while quotes keep the space in
    // "my tools". A bare name such as "patrona" holds no folder, and the directory of the running
    // program is used instead.
    const std::pair<const char*, std::string> lines[] = {
        {"/opt/velmora/bin/patrona /home/a/b.dsn", "/opt/velmora/bin"},
        {"\"/opt/my tools/patrona\" \"/home/a/c d.dsn\"", "/opt/my tools"},
        {"patrona x.dsn", platform::ProgramDirectory()},
    };
    for (const auto& [line, folder] : lines) {
        platform::WriteProfileString(platform::kVelmoraIni, "Exec", "Pellix", line);
        EXPECT_EQ(GetProgramFolder(), folder) << line;
    }
}

TEST_F(AppCommandsTest, OpeningABackupDesignOffersToSaveItElsewhere)
{
    Start("");
    const std::string sample = SamplePath();
    for (const char* name : {"BACKUP.DSN", "backup.tpl"}) {
        fs::copy_file(sample, env.Path(name));
        // Recorded boxes pile up over the turns, so the count is taken first; otherwise the
        // question from BACKUP.DSN would still be the last box when backup.tpl is judged.
        const size_t before = MessageBoxes().size();
        AnswerFileDialog(env.Path(name));
        platform::headless::PushMessageBoxAnswer(platform::IDNO);
        EXPECT_TRUE(OnOpenDesign());
        const bool asked =
            MessageBoxes().size() > before &&
            MessageBoxes().back().text == "This is the backup design. Save it under another name?";
        EXPECT_EQ(asked, std::string(name) == "BACKUP.DSN") << name;
    }
    EXPECT_NEAR(PieceRecordVersion(), 8.4, 1e-6);
}

TEST_F(AppCommandsTest, AnOpenWithoutPiecesSaysSoAndNamesANewerVersion)
{
    Start("");
    // The version check has a tolerance: 8.4004 still counts as the program's own 8.4, while 8.5
    // adds the line about a newer version.
    const struct {
        double version;
        const char* text;
    } cases[] = {
        {0.0, "The file holds no pieces."},
        {8.4, "The file holds no pieces."},
        {8.4004, "The file holds no pieces."},
        {8.5, "The file holds no pieces.\nIt was written by a newer version of the program."},
    };
    for (const auto& c : cases) {
        PieceRecordVersion() = c.version;
        const size_t before = MessageBoxes().size();
        // The argument is the array size from before the open. Passing the present size means that
        // nothing was added, which is the case that must be reported.
        ReportEmptyOpen(Design().PieceArray ? Design().PieceArray->GetSize() : 0);
        ASSERT_EQ(MessageBoxes().size(), before + 1);
        EXPECT_EQ(MessageBoxes().back().text, c.text) << c.version;
        EXPECT_EQ(MessageBoxes().back().type & platform::MB_ICONMASK, platform::MB_ICONQUESTION);
    }
    // A file that brought pieces says nothing.
    OpenDesign(SamplePath(), 0);
    const size_t before = MessageBoxes().size();
    // Zero stands for an empty array before the open; the sample has since filled it, so no box
    // may appear.
    ReportEmptyOpen(0);
    EXPECT_EQ(MessageBoxes().size(), before);
}

}  // namespace
