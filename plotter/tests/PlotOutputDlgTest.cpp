// The plot output dialog and the colour check list, run headless: the tests set the
// controls, press the buttons and read velmora.ini, the plotter list and the request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"
#include "plotter/dialogs/ColorCheckListDlg.h"
#include "plotter/dialogs/PlotOutputDlg.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/output/FtpFolderDlg.h"
#include "plotter/output/QmxJob.h"
#include "resources/utility_res/utility_res.h"

namespace {

using namespace platform;
using Dlg = CPlotOutputDlg;

// gtest builds a new fixture object for each test, so settings written by one test don't reach the
// next. A test changes the keys written in SetUp, then calls Run with a function that works the
// open dialog, and afterwards reads back the request or the ini files.
class PlotOutputDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadUtilityRes();
        // The plotter list lies in the test home, and velmora.ini points to it through
        // TramorIniFile. A test that wants other device values must write to listFile, not to
        // velmora.ini.
        listFile = env.Home() + "/tramor.ini";
        Put("TramorIniFile", listFile);
        // Zero or above means the default plotter is on and counts from zero, so 0 selects section
        // Pltr1. A negative number means it is off and counts from one, so -1 is the same Pltr1
        // switched off.
        Put("NumDefPlotter", "0");
        // With "Yes" here the dialog works from the plotter list. "No" makes it look for a QMX
        // queue instead, as the two QMX tests further down do.
        Put("UseQMX", "Yes");
        WriteDevice(listFile, "Pltr1", "HP-GL");
        WriteProfileString(listFile, "Pltr1", "PltrName", "Studio");
        // The folder must exist before OK is pressed, because the dialog tries to create the
        // output file there and stays open when that fails.
        std::filesystem::create_directories(env.Home() + "/plots");
    }
    // Writes a full set of device keys, so that the dialog finds the settings complete and doesn't
    // open the plotter settings first. The same keys serve a PltrN section of the plotter list and
    // a queue section of Qmx.ini.
    static void WriteDevice(const std::string& file, const std::string& section, const std::string& type)
    {
        // The first entry fixes the element type as a pair of const char* and std::string; the
        // braced entries after it are converted to that type. It must therefore stay a spelled-out
        // std::pair.
        for (auto [key, value] : {std::pair{"TypeFile", type},
                                  {"FormFeed", std::string("Auto")},
                                  {"Origin", std::string("Cen")},
                                  {"Built_in_font", std::string("No")},
                                  {"CRLF", std::string("Yes")},
                                  {"M70", std::string("No")},
                                  {"Bite", std::string("Yes")},
                                  {"BiteOffset", std::string("2.5")},
                                  {"PageX", std::string("120")},
                                  {"PageY", std::string("150")},
                                  {"MinPlotLine", std::string("0.01")},
                                  {"GapAfterPlot", std::string("3")},
                                  {"YOffset", std::string("0.5")},
                                  {"UseHeader", std::string("1")},
                                  {"Header-30", std::string("A%^&*(~!@#$B")},
                                  {"DefaultFontSize", std::string("1.2")}})
            WriteProfileString(file, section, key, value);
    }
    static std::string Get(const std::string& key, const std::string& section = "Plotter",
                           const std::string& file = kVelmoraIni)
    {
        // The "-" default marks a key that isn't there, which keeps it apart from a key stored
        // with an empty value. Tests compare with "-" to prove that nothing was written.
        return GetProfileString(file, section, key, "-");
    }
    static void Put(const std::string& key, const std::string& value)
    {
        WriteProfileString(kVelmoraIni, "Plotter", key, value);
    }
    static void Type(Dialog& d, int id, const std::string& text) { d.GetDlgItem(id)->SetWindowText(text); }
    // The check state is set before the command is sent, so the dialog's handler already finds the
    // new state when it runs.
    static void Click(Dialog& d, int id, int check)
    {
        d.GetDlgItem(id)->SetCheck(check);
        d.SendCommand(id);
    }
    // Mind the order: mode comes before deviceSet here, but the dialog's constructor takes
    // deviceSet first. A trailing "1, 0" in a call thus means mode 1 and device set 0.
    int Run(const std::function<void(Dlg&)>& drive, int mode = 1, int deviceSet = 1, int unit = 2,
            double maxWidth = 0, DoPrintParms* request = nullptr)
    {
        Dlg dlg("job.plt", deviceSet, mode, unit, maxWidth, request, nullptr);
        // The handler must be queued before DoModal, which runs it. The cast is to a reference, so
        // it throws if some other dialog takes this handler. The captured references stay valid
        // because DoModal returns before Run does.
        headless::PushDialogHandler([&](Dialog& d) { drive(dynamic_cast<Dlg&>(d)); });
        return dlg.DoModal();
    }

    // Built with the fixture, so the environment is in place before SetUp asks for its home
    // folder.
    platform::testing::TestEnv env{"velmora-plotout"};
    std::string listFile;
};

TEST_F(PlotOutputDlgTest, OkFillsTheRequestAndWritesThePlotterKeys)
{
    DoPrintParms request;
    request.jobText = "Spring marker";
    const std::string typed = env.Home() + "/plots/job";
    const int result = Run(
        [&](Dlg& d) {
            // The first checks cover what the opening loads: type, name and page length from
            // section Pltr1, and the job text from the request the caller passed in.
            EXPECT_EQ(d.GetDlgItemText(Dlg::TypeText), "HP-GL");
            EXPECT_EQ(d.GetDlgItemText(Dlg::NameEdit), "Studio");
            EXPECT_EQ(d.GetDlgItemText(Dlg::JobEdit), "Spring marker");
            EXPECT_EQ(d.IsDlgButtonChecked(Dlg::ManagerCheck), 1);
            EXPECT_EQ(d.GetDlgItemText(Dlg::PageLengthEdit), "120");
            // Typed without an extension and in lower case, so that the name in the request and
            // the name in the ini file can be told apart below.
            Type(d, Dlg::OutputEdit, typed);
            Type(d, Dlg::CopiesEdit, "3");
            Type(d, Dlg::BulgeEdit, "0.05");
            Click(d, Dlg::FramesCheck, 1);
            Click(d, Dlg::StatusLineCheck, 1);
            Click(d, Dlg::HeaderStatusCheck, 1);
            // This alert is on when the dialog opens; switching it off must clear its bit in the
            // request and store "No", while the other alerts stay as they were.
            Click(d, Dlg::AlertEndCheck, 0);
            d.SendCommand(IDOK);
        },
        1, 1, 2, 0, &request);
    ASSERT_EQ(result, IDOK);
    // The request gets the checked name, "job" turned into "JOB.HPG", while PlotterFile further
    // down keeps the text as it was typed.
    EXPECT_EQ(request.fileName, env.Home() + "/plots/JOB.HPG");
    EXPECT_EQ(request.deviceType, 30);
    EXPECT_EQ(request.toOutputManager, 1);
    // PageX of the device section is the page length (120) and PageY the width (150).
    EXPECT_DOUBLE_EQ(request.pageLength, 120);
    EXPECT_DOUBLE_EQ(request.pageWidth, 150);
    EXPECT_DOUBLE_EQ(request.bulge, 0.05);
    EXPECT_DOUBLE_EQ(request.biteLength, 2.5);
    EXPECT_DOUBLE_EQ(request.gapAfterPlot, 3);
    EXPECT_DOUBLE_EQ(request.yOffset, 0.5);
    EXPECT_DOUBLE_EQ(request.fontSize, 1.2);
    // In the stored header a marker sequence stands between A and B, since an ini value is a
    // single line. The dialog turns it back into a CR LF pair.
    EXPECT_EQ(request.header, "A\r\nB");
    EXPECT_EQ(request.copies, 3);
    EXPECT_EQ(request.alerts, kQueueAlertStart | kQueueRemoveEnd);
    // The whole word is compared, so a bit too many fails as well as one too few. Frames, status
    // line and header status come from the clicks above; centre origin, CR LF, bite and use header
    // match values in the device section.
    const unsigned expected = kPlotOriginCentre | kPlotContinuous | kPlotStatusLine | kPlotFrames |
                              kPlotAutoMotionOpt | kPlotCrLf | kPlotBite | kPlotColorsBySizes |
                              kPlotHeaderStatus | kPlotUseHeader;
    EXPECT_EQ(request.options, expected);
    EXPECT_FALSE(std::filesystem::exists(request.fileName)) << "the probe file is removed again";
    EXPECT_EQ(Get("PlotterFile"), typed);
    EXPECT_EQ(Get("AlertEnd"), "No");
    EXPECT_EQ(Get("AlertStart"), "Yes");
    EXPECT_EQ(Get("UseQMX"), "Yes");
    // The comparison is case-sensitive and the spellings differ by key: the plot options are
    // stored as "YES" or "NO", the alerts and UseQMX as "Yes" or "No".
    EXPECT_EQ(Get("PlotFrames"), "YES");
    EXPECT_EQ(Get("PlotHeaderStatus"), "YES");
    EXPECT_EQ(Get("Bulge"), "0.05");
    EXPECT_EQ(Get("ScaleFactorX"), "1");
    EXPECT_EQ(Get("PltrName"), "Studio");
    // The FTP switch is written on OK even when it is off, as an explicit "0" in its own section.
    EXPECT_EQ(Get("ISFTP", "LUMFTP"), "0");
    EXPECT_EQ(Get("NumDefPlotter"), "0");
}

TEST_F(PlotOutputDlgTest, CancelLeavesTheRequestAlone)
{
    DoPrintParms request;
    // A preset value shows whether Cancel touched the request; an empty name couldn't tell "left
    // alone" from "cleared".
    request.fileName = "kept";
    EXPECT_EQ(Run([](Dlg& d) { d.SendCommand(IDCANCEL); }, 1, 1, 2, 0, &request), IDCANCEL);
    EXPECT_EQ(request.fileName, "kept");
    EXPECT_EQ(Get("PlotterFile"), "-");
}

TEST_F(PlotOutputDlgTest, StoredTypeOutsideTheDeviceSetIsRefused)
{
    WriteProfileString(listFile, "Pltr1", "TypeFile", "Gerber Cutter");
    // The incomplete settings open the plotter settings at once; it is cancelled.
    headless::PushDialogHandler([](Dialog&) {});
    // Handlers are used up in the order they were queued. The settings dialog opens while the plot
    // dialog is still starting, so its empty handler has to be queued before the one Run adds. The
    // other way round, Run's cast would meet the wrong dialog.
    Run(
        [&](Dlg& d) {
            EXPECT_EQ(d.settingsComplete, 0);
            // The refused type is put back by hand, so that OK itself has to deal with a type
            // outside device set 0.
            Type(d, Dlg::TypeText, "Gerber Cutter");
            Type(d, Dlg::OutputEdit, env.Home() + "/plots/cut");
            d.SendCommand(IDOK);
            // OK doesn't close the dialog; it replaces the refused type with "Plot file", and the
            // check after Run shows that the plotter list holds the new type too.
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(d.GetDlgItemText(Dlg::TypeText), "Plot file");
        },
        1, 0);
    EXPECT_EQ(Get("TypeFile", "Pltr1", listFile), "Plot file");
}

TEST_F(PlotOutputDlgTest, PageWiderThanTheMaximumNamesItInTheUnit)
{
    Run(
        [&](Dlg& d) {
            Type(d, Dlg::OutputEdit, env.Home() + "/plots/job");
            Type(d, Dlg::PageWidthEdit, "62.9921");  // 160 cm in inch
            // The count is taken just before OK, so boxes shown earlier don't matter and exactly
            // one new box is required.
            const size_t boxes = headless::MessageBoxes().size();
            d.SendCommand(IDOK);
            EXPECT_FALSE(d.ModalEnded());
            ASSERT_EQ(headless::MessageBoxes().size(), boxes + 1);
            // The maximum is passed in cm and shown in the dialog's unit without decimals: 100 /
            // 2.54 = 39.37, shown as 39. The typed 62.9921 inch is 160 cm and so too wide.
            EXPECT_EQ(headless::MessageBoxes().back().text,
                      "The page width may not exceed 39 " + LinearUnitName(3) + ".");
            EXPECT_EQ(headless::MessageBoxes().back().caption, "Torvik");
        },
        1, 1, 3, 100.0);
}

TEST_F(PlotOutputDlgTest, OkButtonFollowsThePageSize)
{
    // Overrides the 120 from SetUp. With a page length of zero the OK button starts disabled and
    // depends on the one-page check alone.
    WriteProfileString(listFile, "Pltr1", "PageX", "0");
    Run([&](Dlg& d) {
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        Click(d, Dlg::OnePageCheck, 1);
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled()) << "one page on FS needs no page length";
        EXPECT_FALSE(d.GetDlgItem(Dlg::LastFrameCheck)->IsWindowEnabled());
        Click(d, Dlg::OnePageCheck, 0);
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
    });
}

TEST_F(PlotOutputDlgTest, CheckedFileGetsTheExtensionAndAnUpperCaseName)
{
    DeleteProfileKey(listFile, "Pltr1", "TypeFile");  // a section without a type is HP-GL
    Run([&](Dlg& d) {
        EXPECT_EQ(d.deviceType, 30);
        // A missing extension becomes .HPG, a given one is kept, and both end up in upper case
        // with the file name. The drive letter is raised too, but folder names keep their case,
        // with backslashes as well as slashes.
        for (auto [typed, checked] : {std::pair{"c:\\plots\\job", "C:\\plots\\JOB.HPG"},
                                      {"c:\\plots\\job.plt", "C:\\plots\\JOB.PLT"},
                                      {"/data/Plots/marker", "/data/Plots/MARKER.HPG"}}) {
            Type(d, Dlg::OutputEdit, typed);
            // As in MFC, true copies the controls into the members. CheckedFile works on the
            // members, so without this call it would not see the text just typed.
            d.UpdateData(true);
            EXPECT_EQ(d.CheckedFile(), checked);
        }
    });
}

TEST_F(PlotOutputDlgTest, OutputFileTakesTheStoredFolderAndTheCallersName)
{
    Put("PlotterFile", "c:\\plots\\old.plt");
    WriteProfileString(kVelmoraIni, "Corvena Mark", "LOGFile", "run.log");
    // In mode 1 the stored folder is joined with the caller's name, and in mode 3 with an empty
    // name the stored file itself is shown; both lose their extension. Mode 3 also leaves the log
    // and job fields empty.
    for (auto [given, shown, mode] :
         {std::tuple{"job.plt", "c:\\plots\\job", 1}, {"", "c:\\plots\\old", 3}}) {
        DoPrintParms request;
        request.jobText = "Summer";
        // Built directly because Run always passes "job.plt", while here the file name changes
        // with the mode.
        Dlg dlg(given, 1, mode, 2, 0, &request, nullptr);
        headless::PushDialogHandler([&](Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(Dlg::OutputEdit), shown);
            EXPECT_EQ(d.GetDlgItemText(Dlg::LogEdit), mode == 3 ? "" : "run.log");
            EXPECT_EQ(d.GetDlgItemText(Dlg::JobEdit), mode == 3 ? "" : "Summer");
        });
        dlg.DoModal();
    }
}

TEST_F(PlotOutputDlgTest, OptionBitsFollowTheirRules)
{
    Run([&](Dlg& d) {
        DoPrintParms request;
        // The members are set and FillPrintParms is called directly, without OK, so no control
        // values, file checks or ini writes come into play.
        d.lastFrame = 0;
        d.FillPrintParms(request, "F", 86);
        EXPECT_TRUE(request.options & kPlotLastFrame) << "type 86 always plots the last frame";
        d.statusLine = 1;
        d.headerStatus = 1;
        d.option4335 = 1;
        // Type 1040 goes into the request as 40. Both status switches are on at this point, so
        // their missing bits can only come from the 4335 option.
        d.FillPrintParms(request, "F", 1040);
        EXPECT_EQ(request.deviceType, 40);
        EXPECT_FALSE(request.options & (kPlotStatusLine | kPlotHeaderStatus))
            << "4335 clears the status line";
        EXPECT_TRUE(request.options & kPlotOption4335);
        d.SendCommand(IDCANCEL);
    });
}

TEST_F(PlotOutputDlgTest, HeaderStatusIsStoredOnlyWithTheStatusLine)
{
    Run([&](Dlg& d) {
        Type(d, Dlg::OutputEdit, env.Home() + "/plots/job");
        // Header status is switched on while the status line allows it, then the status line is
        // taken away. OK must store "NO" for both, although header status was never clicked off.
        Click(d, Dlg::StatusLineCheck, 1);
        Click(d, Dlg::HeaderStatusCheck, 1);
        Click(d, Dlg::StatusLineCheck, 0);
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(Get("PlotHeaderStatus"), "NO");
    EXPECT_EQ(Get("PlotStatusLine"), "NO");
}

TEST_F(PlotOutputDlgTest, ExistingFileAsksBeforeItIsReplaced)
{
    // The name on disk is the one the dialog makes from the typed "old". It has to match exactly,
    // since file names may be case-sensitive.
    const std::string file = env.Home() + "/plots/OLD.HPG";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog looks for it.
    std::ofstream(file) << "x";
    // The answers are used in this order: No to the first OK, which keeps the dialog open, and Yes
    // to the second, which closes it.
    headless::PushMessageBoxAnswer(IDNO);
    headless::PushMessageBoxAnswer(IDYES);
    DoPrintParms request;
    const int result = Run(
        [&](Dlg& d) {
            Type(d, Dlg::OutputEdit, env.Home() + "/plots/old");
            d.SendCommand(IDOK);
            EXPECT_FALSE(d.ModalEnded());
            d.SendCommand(IDOK);
        },
        1, 1, 2, 0, &request);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(request.fileName, file);
    // The probe that removes a newly created file must leave one that was there before.
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(PlotOutputDlgTest, FileThatCannotBeCreatedKeepsTheDialogOpen)
{
    Run([&](Dlg& d) {
        Type(d, Dlg::OutputEdit, env.Home() + "/no such folder/job");
        d.SendCommand(IDOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_NE(headless::MessageBoxes().back().text.find("cannot be created"), std::string::npos);
    });
    // PlotterFile is written only after the file check has passed, so a failed OK stores no new
    // name.
    EXPECT_EQ(Get("PlotterFile"), "-");
}

TEST_F(PlotOutputDlgTest, BadLengthsKeepTheDialogOpen)
{
    // Each round breaks a single field and leaves the others valid: a negative bulge, a scale of
    // zero, text that is no number, and 10001 copies. The ini file is shared by the rounds, so "-"
    // also shows that no earlier round stored anything.
    for (auto [id, text] : {std::pair{int(Dlg::BulgeEdit), "-1"},
                            {int(Dlg::ScaleXEdit), "0"},
                            {int(Dlg::PageWidthEdit), "wide"},
                            {int(Dlg::CopiesEdit), "10001"}}) {
        Run([&](Dlg& d) {
            Type(d, Dlg::OutputEdit, env.Home() + "/plots/job");
            Type(d, id, text);
            d.SendCommand(IDOK);
            EXPECT_FALSE(d.ModalEnded()) << id;
        });
        EXPECT_EQ(Get("PlotterFile"), "-") << id;
    }
}

TEST_F(PlotOutputDlgTest, NegativeDefaultPlotterIsOffAndTheCheckStoresIt)
{
    // -3 selects section Pltr3 but leaves the output manager off. Switching it on stores the
    // zero-based 3 - 1 = 2, and switching it off through FTP stores -3 again, so the same plotter
    // stays selected.
    Put("NumDefPlotter", "-3");
    WriteDevice(listFile, "Pltr3", "HP-GL");
    WriteProfileString(listFile, "Pltr3", "PltrName", "Third");
    Run([&](Dlg& d) {
        EXPECT_EQ(d.deviceSection, "Pltr3");
        EXPECT_EQ(d.GetDlgItemText(Dlg::NameEdit), "Third");
        EXPECT_EQ(d.IsDlgButtonChecked(Dlg::ManagerCheck), 0);
        EXPECT_FALSE(d.GetDlgItem(Dlg::AlertStartCheck)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(Dlg::FtpButton)->IsWindowEnabled());
        Click(d, Dlg::ManagerCheck, 1);
        // The new number is in velmora.ini right after the click; it doesn't wait for OK.
        EXPECT_EQ(Get("NumDefPlotter"), "2");
        EXPECT_EQ(Get("UseOutPutManager"), "1");
        EXPECT_FALSE(d.GetDlgItem(Dlg::FtpButton)->IsWindowEnabled());
        Click(d, Dlg::FtpCheck, 1);
        EXPECT_EQ(d.IsDlgButtonChecked(Dlg::ManagerCheck), 0) << "FTP takes the output manager's place";
        EXPECT_EQ(Get("NumDefPlotter"), "-3");
    });
}

TEST_F(PlotOutputDlgTest, FtpButtonOpensTheFtpDialogInSettingsMode)
{
    // The FTP button is disabled while the output manager is on, so the default plotter is
    // switched off first.
    Put("NumDefPlotter", "-1");
    bool opened = false;
    Run([&](Dlg& d) {
        // Queued from inside the running handler, just before the button opens the FTP dialog. A
        // failed ASSERT leaves only this inner function; opened then stays false and the check
        // after Run fails too.
        headless::PushDialogHandler([&](Dialog& ftp) {
            auto* dlg = dynamic_cast<CFtpFolderDlg*>(&ftp);
            ASSERT_NE(dlg, nullptr);
            opened = dlg->SettingsOnly();
        });
        d.SendCommand(Dlg::FtpButton);
        Click(d, Dlg::FtpCheck, 1);
        Type(d, Dlg::OutputEdit, env.Home() + "/plots/job");
        d.SendCommand(IDOK);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(Get("ISFTP", "LUMFTP"), "1");
}

TEST_F(PlotOutputDlgTest, QueueOnAnotherComputerTurnsTheNetworkOn)
{
    const std::string qmx = env.Home() + "/Qmx.ini";
    WriteProfileString(qmx, "Default", "Queue", "Cutter1");
    WriteProfileString(qmx, "Default", "Computer", "FARAWAY-PC");
    // The section name is the queue's network path, \\computer\queue, once the C++ escapes are
    // resolved.
    WriteDevice(qmx, "\\\\FARAWAY-PC\\Cutter1", "HP-GL");
    Put("UseQMX", "No");
    Put("QmxIniFile", qmx);
    DoPrintParms request;
    const int result = Run(
        [&](Dlg& d) {
            EXPECT_EQ(d.GetDlgItemText(Dlg::NameEdit), "Cutter1");
            EXPECT_EQ(d.IsDlgButtonChecked(Dlg::QmxRadio), 1);
            EXPECT_EQ(d.settingsComplete, 1);
            // A queue on another computer forces the network check on and locks it, so the user
            // can't clear it. The request then carries the matching bit in alerts.
            EXPECT_EQ(d.IsDlgButtonChecked(Dlg::NetworkCheck), 1);
            EXPECT_FALSE(d.GetDlgItem(Dlg::NetworkCheck)->IsWindowEnabled());
            Type(d, Dlg::OutputEdit, env.Home() + "/plots/q");
            Type(d, Dlg::CopiesEdit, "2");
            d.SendCommand(IDOK);
        },
        1, 1, 2, 0, &request);
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(request.alerts & kQueueNetWorkTramor);
    EXPECT_EQ(Get("UseQMX"), "No");
    EXPECT_EQ(Get("QmxIniFile"), qmx);
    EXPECT_EQ(Get("COPIES"), "2");
    EXPECT_EQ(Get("PltrName"), "Cutter1");
}

TEST_F(PlotOutputDlgTest, FreshInstallationGetsAQmxSettingsFile)
{
    const std::string folder = ProgramDirectory() + "/Qmx";
    // This test writes to the program folder, outside the test environment, and deletes the Qmx
    // folder at its end. The skip keeps a folder that was already there from being deleted.
    const bool existed = std::filesystem::exists(folder);
    if (existed)
        GTEST_SKIP() << folder << " exists already";
    Put("UseQMX", "No");
    // Without a queue name the opening looks for the QMX settings, then runs the set-up
    // (cancelled here, as every dialog without a handler).
    Dlg dlg("job.plt", 1, 1, 2, 0, nullptr, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_FALSE(headless::MessageBoxes().empty());
    EXPECT_EQ(headless::MessageBoxes().back().text, "Still no default queue: the plotter list is used.");
    // With no queue chosen the dialog falls back to the plotter list and stores that by setting
    // the key back to "Yes". The new settings file stays registered in QmxIniFile all the same.
    EXPECT_EQ(Get("UseQMX"), "Yes");
    const std::string path = folder + "/Qmx.ini";
    EXPECT_EQ(Get("QmxIniFile"), path);
    EXPECT_EQ(Get("DoneLength", "General", path), "10");
    EXPECT_EQ(Get("ProductName", "General", path), "LUM");
    EXPECT_EQ(Get("LocaleLanguageAbbrev", "General", path), "ENU");
    EXPECT_EQ(Get("CDriverPath", "Management", path), folder + "/CommDrivers");
    EXPECT_EQ(Get(ThisComputerName(), "Computers", path), "Local");
    std::filesystem::remove_all(folder);
}

TEST_F(PlotOutputDlgTest, ModeThreeOffersTheColoursOnlyForTwoOrMore)
{
    int checks[2] = {1, 0};
    const char labels[2][8] = {"S", "M"};
    const uint32_t colours[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    // The list holds pointers to these arrays, so the colour dialog's OK writes straight into
    // checks, which therefore has to outlive both dialogs.
    ColorCheckList list{0, 1, 0, checks, labels, colours};
    DoPrintParms request;
    request.colourList = &list;
    Run(
        [&](Dlg& d) {
            EXPECT_FALSE(d.GetDlgItem(Dlg::ColoursButton)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(Dlg::SplineEdit)->IsWindowVisible());
            EXPECT_FALSE(d.GetDlgItem(Dlg::IntersectionCheck)->IsWindowVisible());
        },
        3, 1, 2, 0, &request);
    // The request points to this list, so the second run sees the new count without being set up
    // again. One colour leaves no choice and disables the button; two enable it.
    list.count = 2;
    bool opened = false;
    Run(
        [&](Dlg& d) {
            EXPECT_TRUE(d.GetDlgItem(Dlg::ColoursButton)->IsWindowEnabled());
            headless::PushDialogHandler([&](Dialog& c) {
                opened = true;
                c.GetDlgItem(CColorCheckListDlg::ColourList)->UserSelectRows({0, 1}, 1);
                c.SendCommand(IDOK);
            });
            d.SendCommand(Dlg::ColoursButton);
        },
        3, 1, 2, 0, &request);
    EXPECT_TRUE(opened);
    EXPECT_EQ(checks[1], 1);
}

class ColorCheckListTest : public ::testing::Test {
protected:
    void SetUp() override { LoadUtilityRes(); }
    platform::testing::TestEnv env{"velmora-colours"};
    int checks[3] = {1, 0, 0};
    char labels[3][8] = {"34", "36", "38"};
    uint32_t colours[3] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
    // The first three values are the switch (off), the number of entries (3) and the zero-based
    // index of the marked entry, here row 1, "36".
    ColorCheckList list{0, 3, 1, checks, labels, colours};

    int Run(const std::function<void(CColorCheckListDlg&)>& drive)
    {
        CColorCheckListDlg dlg(&list, nullptr);
        headless::PushDialogHandler([&](Dialog& d) { drive(dynamic_cast<CColorCheckListDlg&>(d)); });
        return dlg.DoModal();
    }
    static bool OkEnabled(Dialog& d) { return d.GetDlgItem(IDOK)->IsWindowEnabled(); }
};

TEST_F(ColorCheckListTest, OneEntryNeedsTheSwitchOff)
{
    list.count = 1;
    Run([&](CColorCheckListDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(CColorCheckListDlg::SwitchCheck)->IsWindowEnabled());
        EXPECT_TRUE(OkEnabled(d));
        // With the switch off a single selected entry is enough, but an empty selection disables
        // OK.
        d.GetDlgItem(CColorCheckListDlg::ColourList)->UserSelectRows({}, 0);
        EXPECT_FALSE(OkEnabled(d));
    });
}

TEST_F(ColorCheckListTest, SwitchOnNeedsTwoEntries)
{
    const int result = Run([&](CColorCheckListDlg& d) {
        EXPECT_TRUE(d.GetDlgItem(CColorCheckListDlg::SwitchCheck)->IsWindowEnabled());
        d.GetDlgItem(CColorCheckListDlg::SwitchCheck)->SetCheck(1);
        d.SendCommand(CColorCheckListDlg::SwitchCheck);
        // Row 0 alone is selected at the start through checks, one short of the two entries the
        // switch demands. Selecting rows 0 and 2 enables OK again.
        EXPECT_FALSE(OkEnabled(d));
        d.GetDlgItem(CColorCheckListDlg::ColourList)->UserSelectRows({0, 2}, 2);
        EXPECT_TRUE(OkEnabled(d));
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(list.switchOn, 1);
    // OK writes a 0 or 1 for each row, so rows 0 and 2 give {1, 0, 1}.
    EXPECT_EQ(checks[0], 1);
    EXPECT_EQ(checks[1], 0);
    EXPECT_EQ(checks[2], 1);
}

TEST_F(ColorCheckListTest, CancelLeavesTheListUnchanged)
{
    Run([&](CColorCheckListDlg& d) {
        // The selection differs from the stored {1, 0, 0} in all three rows, so any write on
        // Cancel would show.
        d.GetDlgItem(CColorCheckListDlg::ColourList)->UserSelectRows({1, 2}, 1);
        d.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(checks[0], 1);
    EXPECT_EQ(checks[1], 0);
    EXPECT_EQ(list.switchOn, 0);
}

TEST_F(ColorCheckListTest, TheMarkedEntryIsDrawnRound)
{
    Run([&](CColorCheckListDlg& d) {
        for (int row : {0, 1, 2}) {
            // A new recording for each row keeps the counts below from including the drawing of
            // earlier rows.
            RecordingDC dc(200, 24);
            DrawItem item;
            item.ctlId = CColorCheckListDlg::ColourList;
            item.itemId = row;
            item.dc = &dc;
            item.rcItem = {0, 0, 200, 24};
            // The drawing handler is called directly with a hand-filled item, so the result
            // doesn't depend on when or whether the list paints itself.
            d.OnDrawItem(item);
            int ellipses = 0, swatches = 0;
            std::string label;
            for (const auto& r : dc.Records()) {
                // Shapes are picked out by the row's own colour, so background fills and other
                // drawing in the record are not counted.
                if (r.op == RecordingDC::Op::Ellipse && r.brush.color == colours[row]) {
                    ++ellipses;
                    // The shape is 18 by 18 in a row 24 high, which leaves 3 above and below. The
                    // round and the square form share this rectangle.
                    EXPECT_EQ(r.rect, (Rect{27, 3, 45, 21}));
                }
                if (r.op == RecordingDC::Op::FillRect && r.color == colours[row]) {
                    ++swatches;
                    EXPECT_EQ(r.rect, (Rect{27, 3, 45, 21}));
                }
                if (r.op == RecordingDC::Op::TextOut)
                    label = r.text;
            }
            // Row 1 must give one ellipse and no filled square, rows 0 and 2 the reverse. Checking
            // both counts also catches a round mark drawn on top of a square.
            EXPECT_EQ(ellipses, row == 1 ? 1 : 0) << row;
            EXPECT_EQ(swatches, row == 1 ? 0 : 1) << row;
            EXPECT_EQ(label, labels[row]);
        }
        d.SendCommand(IDCANCEL);
    });
}

}  // namespace
