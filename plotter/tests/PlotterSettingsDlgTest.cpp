// The plotter settings dialog with its general page, and the plotter list, run headless:
// the tests set controls, press buttons and read what velmora.ini (or the Tramor
// settings file) holds afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/headless.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"
#include "plotter/dialogs/GeneralPlotSettings.h"
#include "plotter/dialogs/PcodeDriverDlg.h"
#include "plotter/dialogs/PlotterListDlg.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/tests/PlotterDialogTesting.h"
#include "resources/utility_res/utility_res.h"

namespace {

using namespace platform;
using Page = CGeneralPlotSettings;

// Shared ground for the dialog tests. Google Test builds a new fixture object for each test, so
// each one starts with its own environment and settings. A test normally stores keys with Put,
// drives the dialog through Run and reads the outcome with Get.
class PlotterSettingsDlgTest : public ::testing::Test {
protected:
    // The environment is a member and therefore exists before SetUp runs. The resources are loaded
    // here so that they are in place before a test opens a dialog.
    void SetUp() override { LoadUtilityRes(); }

    static std::string Get(const std::string& key, const std::string& section = "Plotter",
                           const std::string& file = kVelmoraIni)
    {
        // The default "-" makes a missing key distinguishable from one stored with empty text,
        // which reads as "". Several tests rely on "-" as proof that nothing was written.
        return GetProfileString(file, section, key, "-");
    }
    static void Put(const std::string& key, const std::string& value, const std::string& section = "Plotter",
                    const std::string& file = kVelmoraIni)
    {
        WriteProfileString(file, section, key, value);
    }
    // The page follows the device through the CBN_SELCHANGE command, which ChooseDevice sends
    // after setting the selection.
    static void Choose(PlttrSettings& dlg, int device) { ChooseDevice(dlg, device); }
    // Runs the dialog; drive sees it after it opened and presses its buttons.
    int Run(const std::function<void(PlttrSettings&, Page&)>& drive, int unit = 2, std::string file = "",
            int index = 0)
    {
        // Without a file name the keys live in velmora.ini. Unit 2 shows lengths in centimetres,
        // just as they are stored; unit 1 shows millimetres.
        PlttrSettings dlg(nullptr, std::move(file), index, "Queue", unit);
        // The handler has to be queued before DoModal, which runs it once the dialog is open. The
        // assertion inside returns from the handler alone and does not stop the calling test.
        headless::PushDialogHandler([&](Dialog& d) {
            auto& host = dynamic_cast<PlttrSettings&>(d);
            ASSERT_NE(host.GeneralPage(), nullptr);
            drive(host, *host.GeneralPage());
        });
        // If drive returns without ending the dialog, the result is IDCANCEL and the entries are
        // not stored. Tests that just look at controls make use of this.
        return dlg.DoModal();
    }

    platform::testing::TestEnv env{"velmora-plotset"};
};

TEST_F(PlotterSettingsDlgTest, AnXxxxValueOpensLikeAMissingKey)
{
    // The first round stores no key at all; the others store the XXXX marker in two spellings. The
    // three must look the same to the page, which shows that the marker is compared without regard
    // to case.
    for (const char* stored : {"", "XXXX", "xxXx"}) {
        // The environment lasts for the whole test, so a value stored in one round would still be
        // there in the next.
        DeleteProfileSection(kVelmoraIni, "Plotter");
        if (*stored)
            Put("FormFeed", stored);
        Run([&](PlttrSettings& dlg, Page& page) {
            EXPECT_FALSE(page.KeyPresent(Page::FormFeedKey)) << stored;
            Choose(dlg, 42);  // manual feed enabled, nothing forced
            EXPECT_EQ(page.GetDlgItem(Page::ManualFeedCheck)->GetCheck(), 0) << stored;
            EXPECT_TRUE(page.GetDlgItem(Page::ManualFeedCheck)->IsWindowEnabled());
        });
    }
    Put("FormFeed", "man");
    Run([&](PlttrSettings& dlg, Page& page) {
        EXPECT_TRUE(page.KeyPresent(Page::FormFeedKey));
        // The stored "man" takes effect on device 42, which allows manual feed without forcing it.
        // That makes the check mark depend on the key alone.
        Choose(dlg, 42);
        EXPECT_EQ(page.GetDlgItem(Page::ManualFeedCheck)->GetCheck(), 1);
    });
}

TEST_F(PlotterSettingsDlgTest, HeaderLineBreaksAreStoredAsMarkers)
{
    EXPECT_EQ(DecodePlotterLineBreaks("IN;%^&*(~!@#$PU;"), "IN;\r\nPU;");
    // A carriage return and a line feed each have their own five-character marker, so a lone one
    // of either kind survives the trip through the single-line ini value.
    EXPECT_EQ(EncodePlotterLineBreaks("A\rB\nC"), "A%^&*(B~!@#$C");
    Put("TypeFile", "HP-GL");
    Put("UseHeader", "1");
    // The header is stored per device, with the device number in the key. "HP-GL" in TypeFile
    // selects device 30, hence Header-30.
    Put("Header-30", "IN;%^&*(~!@#$PU;");
    const int result = Run([&](PlttrSettings& dlg, Page& page) {
        EXPECT_EQ(dlg.SelectedDevice(), 30);
        EXPECT_EQ(page.GetDlgItemText(Page::HeaderEdit), "IN;\r\nPU;");
        EXPECT_TRUE(page.GetDlgItem(Page::HeaderEdit)->IsWindowEnabled());
        dlg.SendCommand(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Get("Header-30"), "IN;%^&*(~!@#$PU;");
    EXPECT_EQ(Get("TypeFile"), "HP-GL");
    EXPECT_EQ(Get("UseHeader"), "1");
    // From here on the keys were not stored beforehand. OK writes the values the page showed, so
    // defaults become stored settings and count as present the next time.
    EXPECT_EQ(Get("CRLF"), "Yes");
    EXPECT_EQ(Get("Origin"), "LD");
    EXPECT_EQ(Get("FormFeed"), "Auto");
    EXPECT_EQ(Get("PageX"), "100");
    EXPECT_EQ(Get("PageY"), "160");
    EXPECT_EQ(Get("DefaultFontSize"), "0.8");
    EXPECT_EQ(Get("Yoffset"), "0");
    EXPECT_EQ(Get("Built_in_font"), "Yes") << "no font file: the built-in font";
}

TEST_F(PlotterSettingsDlgTest, DeviceDefaultsFillOnlyWhatIsAbsent)
{
    Run([&](PlttrSettings& dlg, Page& page) {
        // No page size is stored yet, so both lengths and the header come from the device.
        Choose(dlg, 33);
        EXPECT_EQ(page.GetDlgItemText(Page::PageXEdit), "41.275");
        EXPECT_EQ(page.GetDlgItemText(Page::PageYEdit), "63.5");
        EXPECT_EQ(page.GetDlgItemText(Page::HeaderEdit), "IN;");
        EXPECT_FALSE(dlg.GetDlgItem(PlttrSettings::ModelButton)->IsWindowEnabled());
        Choose(dlg, 85);
        EXPECT_TRUE(dlg.GetDlgItem(PlttrSettings::ModelButton)->IsWindowEnabled());
        EXPECT_EQ(page.GetDlgItem(Page::BiteCheck)->GetCheck(), 1);
        EXPECT_FALSE(page.GetDlgItem(Page::UseHeaderCheck)->IsWindowEnabled());
        // The model button opens the P-code driver and model dialog.
        bool opened = false;
        // The model button runs a second modal dialog inside the command. Its handler must be
        // queued before the command is sent, and the flag is settled by the time SendCommand
        // returns.
        headless::PushDialogHandler([&](Dialog& d) {
            opened = dynamic_cast<CPcodeDriverDlg*>(&d) != nullptr;
            d.SendCommand(IDCANCEL);
        });
        dlg.SendCommand(PlttrSettings::ModelButton);
        EXPECT_TRUE(opened);
    });
    Put("PageX", "50");
    // The stored 50 is kept, while XXXX counts as absent and gives way to the device's 63.5. The
    // earlier run ended without OK and left no keys that could disturb this.
    Put("PageY", "XXXX");
    Run([&](PlttrSettings& dlg, Page& page) {
        Choose(dlg, 33);
        EXPECT_EQ(page.GetDlgItemText(Page::PageXEdit), "50");
        EXPECT_EQ(page.GetDlgItemText(Page::PageYEdit), "63.5");
        // Device 86 replaces even the stored page length of 50, unlike device 33 just before.
        Choose(dlg, 86);  // always its own page
        EXPECT_EQ(page.GetDlgItemText(Page::PageXEdit), "35");
        EXPECT_EQ(page.GetDlgItemText(Page::PageYEdit), "180");
    });
}

TEST_F(PlotterSettingsDlgTest, SwitchingDevicesClearsTheBiteForGood)
{
    Run([&](PlttrSettings& dlg, Page& page) {
        Choose(dlg, 51);
        EXPECT_TRUE(page.GetDlgItem(Page::BiteCheck)->IsWindowEnabled());
        page.CheckDlgButton(Page::BiteCheck, BST_CHECKED);
        // Setting the check mark does not notify the page. The command does, and with it the
        // offset field becomes available.
        page.SendCommand(Page::BiteCheck);
        EXPECT_TRUE(page.GetDlgItem(Page::BiteOffsetEdit)->IsWindowEnabled());
        page.SetDlgItemText(Page::BiteOffsetEdit, "2");
        // Device 30 resets both the check mark and the offset. Going back to 51 must not bring the
        // 2 back, and OK then stores the cleared state.
        Choose(dlg, 30);
        EXPECT_EQ(page.GetDlgItem(Page::BiteCheck)->GetCheck(), 0);
        EXPECT_EQ(page.GetDlgItemText(Page::BiteOffsetEdit), "0");
        Choose(dlg, 51);
        EXPECT_EQ(page.GetDlgItem(Page::BiteCheck)->GetCheck(), 0);
        EXPECT_EQ(page.GetDlgItemText(Page::BiteOffsetEdit), "0");
        dlg.SendCommand(IDOK);
    });
    EXPECT_EQ(Get("Bite"), "No");
    EXPECT_EQ(Get("BiteOffset"), "0");
}

TEST_F(PlotterSettingsDlgTest, LengthsShowInTheWorkingUnitAndAreStoredInCentimetres)
{
    Put("PageX", "100");
    Put("TypeFile", "HP-GL 2");
    Run(
        [&](PlttrSettings& dlg, Page& page) {
            // A stored 100 centimetres shows as 1000 millimetres. On OK the way back gives 100
            // again, and the 2.5 typed for the shortest line is stored as 0.25.
            EXPECT_EQ(page.GetDlgItemText(Page::PageXEdit), "1000");
            EXPECT_EQ(page.GetDlgItemText(Page::PageXLabel), "Page length (Millimeters)");
            page.SetDlgItemText(Page::MinPlotLineEdit, "2.5");
            dlg.SendCommand(IDOK);
        },
        1);
    EXPECT_EQ(Get("PageX"), "100");
    EXPECT_EQ(Get("MinPlotLine"), "0.25");
    EXPECT_EQ(Get("TypeFile"), "HP-GL 2");
}

TEST_F(PlotterSettingsDlgTest, ASwitchedOffHeaderKeepsItsStoredText)
{
    Put("TypeFile", "HP-GL");
    Put("UseHeader", "1");
    Put("Header-30", "OLD;");
    Run([&](PlttrSettings& dlg, Page& page) {
        page.CheckDlgButton(Page::UseHeaderCheck, BST_UNCHECKED);
        // The page reacts to the command by locking the header field and freeing the M70 box, so
        // the two are not available together.
        page.SendCommand(Page::UseHeaderCheck);
        EXPECT_FALSE(page.GetDlgItem(Page::HeaderEdit)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(Page::M70Check)->IsWindowEnabled());
        // Text can be put into a locked field from code. That lets the test show that OK leaves
        // the stored header alone while the header is switched off, instead of saving whatever the
        // field holds.
        page.SetDlgItemText(Page::HeaderEdit, "NEW;");
        dlg.SendCommand(IDOK);
    });
    EXPECT_EQ(Get("UseHeader"), "0");
    EXPECT_EQ(Get("Header-30"), "OLD;");
}

TEST_F(PlotterSettingsDlgTest, BadLengthsKeepTheDialogOpenAndWriteNothing)
{
    for (const char* text : {"-1", "ten"}) {
        DeleteProfileSection(kVelmoraIni, "Plotter");
        // Message boxes are collected across rounds, so the count from before is needed to see
        // that this attempt produced exactly one more.
        const size_t boxes = headless::MessageBoxes().size();
        const int result = Run([&](PlttrSettings& dlg, Page& page) {
            page.SetDlgItemText(Page::GapAfterPlotEdit, text);
            dlg.SendCommand(IDOK);
            // OK was refused, so the dialog is still open when the handler returns, and Run then
            // reports IDCANCEL.
            EXPECT_FALSE(dlg.ModalEnded()) << text;
            EXPECT_EQ(headless::MessageBoxes().size(), boxes + 1) << text;
        });
        EXPECT_EQ(result, IDCANCEL);
        // TypeFile is written by a successful OK. Its absence shows that the bad length was
        // noticed before the settings were stored.
        EXPECT_EQ(Get("TypeFile"), "-") << text;
    }
    // The bite offset alone may be negative.
    Run([&](PlttrSettings& dlg, Page& page) {
        Choose(dlg, 51);
        page.CheckDlgButton(Page::BiteCheck, BST_CHECKED);
        page.SendCommand(Page::BiteCheck);
        // Minus one was refused for the gap above, but the same kind of value is accepted here and
        // stored with its sign.
        page.SetDlgItemText(Page::BiteOffsetEdit, "-1.5");
        dlg.SendCommand(IDOK);
    });
    EXPECT_EQ(Get("BiteOffset"), "-1.5");
}

TEST_F(PlotterSettingsDlgTest, APlotterOfTheTramorFileKeepsItsKeysInItsOwnSection)
{
    const std::string tramor = env.Path("tramor.ini");
    env.Write("tramor.ini", "[Pltr3]\nPltrName=Big one\n");
    Run(
        [&](PlttrSettings& dlg, Page& page) {
            // The index counts from zero, so 2 means section pltr3. The file spells it Pltr3;
            // section names are matched without regard to case, and the plotter's name already
            // stored there survives the OK.
            EXPECT_EQ(page.Section(), "pltr3");
            Choose(dlg, 91);
            dlg.SendCommand(IDOK);
        },
        2, tramor, 2);
    EXPECT_EQ(Get("TypeFile", "pltr3", tramor), DeviceDisplayName(91));
    EXPECT_EQ(Get("PltrName", "Pltr3", tramor), "Big one");
    // The device goes to the plotter's own section and leaves the Plotter section of velmora.ini
    // without a TypeFile.
    EXPECT_EQ(Get("TypeFile"), "-");
    EXPECT_EQ(Get("FontFile"), "") << "the font file lives in velmora.ini";
    // Without QMX the queue section holds them.
    Put("UseQMX", "No");
    Run(
        [&](PlttrSettings& dlg, Page&) {
            Choose(dlg, 40);
            dlg.SendCommand(IDOK);
        },
        2, tramor, 2);
    EXPECT_EQ(Get("TypeFile", "Queue", tramor), DeviceDisplayName(40));
}

// A stroked font of 'A' (a line up six units) and 'B' (a line across).
void WriteOneGlyphFont(const std::string& path)
{
    using namespace platform::testing;
    // Patch writes at fixed offsets inside these first 144 bytes, while Put and push_back append
    // behind them. The order of the appending calls is therefore part of the file layout.
    Bytes b(144, 0);
    b[0] = 'P';
    b[1] = 'K';
    Patch(b, 96, U16(12));
    Patch(b, 129, U16(2));
    b[132] = 'A';
    b[136] = 10;
    // Stores minus two in an unsigned byte: 254 has the same bits as -2 in a signed one.
    b[138] = 256 - 2;
    Put(b, U16(0));
    Put(b, U16(6));
    b.push_back(6);
    b.push_back(6);
    Put(b, Bytes{0x80, 0x00, 0x80, 0x86, 0, 0, 0x80, 0x00, 0x86, 0x80, 0, 0});
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the caller opens it. Binary mode keeps the bytes as they are.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST_F(PlotterSettingsDlgTest, TheFontPreviewStrokesTheFileAndAMissingFileMeansTheBuiltInFont)
{
    const std::string font = env.Path("one.chr");
    WriteOneGlyphFont(font);
    Put("FontFile", font);
    Put("Built_in_font", "No");
    Run([&](PlttrSettings& dlg, Page& page) {
        Choose(dlg, 30);
        page.CheckDlgButton(Page::BuiltInFontCheck, BST_UNCHECKED);
        page.SendCommand(Page::BuiltInFontCheck);
        EXPECT_TRUE(page.GetDlgItem(Page::FontBrowseButton)->IsWindowEnabled());
        RecordingDC dc;
        // A width of 180 holds nine cells of 20 pixels. The third cell starts at 40, where the B
        // runs ten pixels to the right; the A in the first cell rises ten pixels from 22 to 12.
        page.DrawFontPreview(dc, {0, 0, 180, 30});
        // Nine cells of 20 pixels, their bottoms at 22: the A goes up, the B across.
        std::vector<std::pair<Point, Point>> lines;
        // The recorder keeps other drawing operations as well, such as filled rectangles, so the
        // strokes are picked out first.
        for (const auto& r : dc.Records())
            if (r.op == RecordingDC::Op::Line)
                lines.emplace_back(r.pts[0], r.pts[1]);
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[0], std::make_pair(Point{0, 22}, Point{0, 12}));
        EXPECT_EQ(lines[2], std::make_pair(Point{40, 22}, Point{50, 22}));
        page.CheckDlgButton(Page::BuiltInFontCheck, BST_CHECKED);
        page.SendCommand(Page::BuiltInFontCheck);
        RecordingDC plain;
        page.DrawFontPreview(plain, {0, 0, 180, 30});
        // With the built-in font the preview is a single filled rectangle and has no strokes.
        ASSERT_EQ(plain.Records().size(), 1u);
        EXPECT_EQ(plain.Records()[0].op, RecordingDC::Op::FillRect);
    });
    // The stored "No" for the built-in font is still there, since the run above ended without OK.
    // The missing file outweighs it, and the page opens with the built-in font and a locked file
    // field.
    Put("FontFile", env.Path("gone.chr"));
    Run([&](PlttrSettings&, Page& page) {
        EXPECT_TRUE(page.builtInFont);
        EXPECT_FALSE(page.GetDlgItem(Page::FontFileEdit)->IsWindowEnabled());
    });
}

// The plotter list.

// A new user has no plotter list: the box proposes one in the settings folder with its
// eight places, and OK makes the file with the names given.
TEST_F(PlotterSettingsDlgTest, WithoutATramorFileOkMakesTheListInTheSettingsFolder)
{
    const std::string tramor = env.Path("tramor.ini");
    // A value PlttrSetup would not return as a choice, so the zero checked later must have been
    // written by the call.
    int index = -5;
    headless::PushDialogHandler([&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CPlotterListDlg::FileEdit), tramor);
        Window* combo = d.GetDlgItem(CPlotterListDlg::NameCombo);
        ASSERT_EQ(combo->GetCount(), 8);
        EXPECT_EQ(combo->GetItemText(0), "[1]");
        EXPECT_EQ(combo->GetItemText(7), "[8]");
        EXPECT_EQ(combo->GetCurSel(), 0);
        EXPECT_TRUE(d.GetDlgItem(CPlotterListDlg::DefaultCheck)->IsWindowEnabled());
        combo->SetWindowText("Studio");
        // Setting the text does not tell the dialog that the user typed. The edit-change command
        // does, and the name then belongs to the selected place.
        d.SendCommand(CPlotterListDlg::NameCombo, CBN_EDITCHANGE);
        d.SendCommand(IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(PlttrSetup(&index, nullptr), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Get("TramorIniFile"), tramor);
    // A plotter chosen without making it the default is stored as a negative number counted from
    // one: index 0 becomes -1. The shift by one is needed because zero has no negative form.
    EXPECT_EQ(Get("NumDefPlotter"), "-1") << "the first plotter, the output manager off";
    EXPECT_EQ(Get("PltrName", "Pltr1", tramor), "Studio");
    // Places that were not named are written too, with their bracketed number as the name.
    EXPECT_EQ(Get("PltrName", "Pltr8", tramor), "[8]");

    // The next time the list is read from the file made.
    headless::PushDialogHandler([&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(CPlotterListDlg::NameCombo)->GetItemText(0), "Studio");
        d.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(PlttrSetup(&index, nullptr), 0);
}

TEST_F(PlotterSettingsDlgTest, AListInAFolderThatIsNotThereCannotBeMade)
{
    CPlotterListDlg dlg(nullptr);
    headless::PushDialogHandler([&](Dialog& d) {
        d.SetDlgItemText(CPlotterListDlg::FileEdit, env.Path("no/such/folder/tramor.ini"));
        // The change command makes the dialog read the list from the path typed. Since the folder
        // is missing, the list stays empty and the default box is locked.
        d.SendCommand(CPlotterListDlg::FileEdit, EN_CHANGE);
        EXPECT_EQ(d.GetDlgItem(CPlotterListDlg::NameCombo)->GetCount(), 0);
        EXPECT_FALSE(d.GetDlgItem(CPlotterListDlg::DefaultCheck)->IsWindowEnabled());
        d.SendCommand(IDOK);
        // OK is refused, so the dialog remains open and DoModal later reports IDCANCEL.
        EXPECT_FALSE(d.ModalEnded());
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Get("TramorIniFile"), "-");
    // The check is on the topmost missing folder, so not even part of the path may have been
    // created.
    EXPECT_FALSE(std::filesystem::exists(env.Path("no")));
}

TEST_F(PlotterSettingsDlgTest, ANegativeDefaultRemembersTheChosenPlotter)
{
    const std::string tramor = env.Path("tramor.ini");
    env.Write("tramor.ini", "[Pltr1]\nPltrName=Left\n[Pltr3]\nPltrName=Third\n");
    Put("TramorIniFile", tramor);
    // Minus three stands for the third plotter, which is index 2 in the combo, with the default
    // box unchecked.
    Put("NumDefPlotter", "-3");
    int index = -5;
    headless::PushDialogHandler([&](Dialog& d) {
        Window* combo = d.GetDlgItem(CPlotterListDlg::NameCombo);
        ASSERT_EQ(combo->GetCount(), 8);
        EXPECT_EQ(combo->GetCurSel(), 2);
        EXPECT_EQ(combo->GetWindowText(), "Third");
        // The file has no section for the second plotter, so its place shows the bracketed number.
        // OK later writes that text into Pltr2.
        EXPECT_EQ(combo->GetItemText(1), "[2]");
        EXPECT_EQ(d.IsDlgButtonChecked(CPlotterListDlg::DefaultCheck), 0);
        // A new name for the third plotter, typed into the combo's edit field.
        combo->SetWindowText("Plotter20Letters_xyz");
        d.SendCommand(CPlotterListDlg::NameCombo, CBN_EDITCHANGE);
        EXPECT_EQ(combo->GetItemText(2), "Plotter20Letters_xyz");
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(PlttrSetup(&index, nullptr), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Get("NumDefPlotter"), "-3");
    EXPECT_EQ(Get("UseQMX"), "Yes");
    EXPECT_EQ(Get("PltrName", "Pltr3", tramor), "Plotter20Letter");
    EXPECT_EQ(Get("PltrName", "Pltr2", tramor), "[2]");
    EXPECT_EQ(Get("PltrName", "Pltr1", tramor), "Left");

    // Checking the default stores the index itself.
    headless::PushDialogHandler([&](Dialog& d) {
        // Selecting from code needs the selection command as well, so that the dialog moves to the
        // first plotter before OK. With the default box checked, the plain index 0 is stored, not
        // -1.
        d.GetDlgItem(CPlotterListDlg::NameCombo)->SetCurSel(0);
        d.SendCommand(CPlotterListDlg::NameCombo, CBN_SELCHANGE);
        d.CheckDlgButton(CPlotterListDlg::DefaultCheck, BST_CHECKED);
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(PlttrSetup(&index, nullptr), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Get("NumDefPlotter"), "0");
}

TEST_F(PlotterSettingsDlgTest, WithoutQmxAMissingWizardFallsBackOnlyWhenTheUserAgrees)
{
    // The search path is pointed at an empty place so that no wizard installed on the machine can
    // be found. The guard puts the old value back when the test ends.
    platform::testing::ScopedEnvVar path("PATH", env.Path("empty-bin"));
    Put("UseQMX", "NO");
    int index = -1;
    // The answer must be queued before the call that asks. With No, PlttrSetup returns 0 without
    // opening the plotter list, and UseQMX keeps its stored spelling.
    headless::PushMessageBoxAnswer(IDNO);
    EXPECT_EQ(PlttrSetup(&index, nullptr), 0);
    ASSERT_FALSE(headless::MessageBoxes().empty());
    EXPECT_NE(headless::MessageBoxes().back().text.find("wizard"), std::string::npos);
    EXPECT_EQ(Get("UseQMX"), "NO");

    // With Yes the plotter list opens instead of the wizard. Its OK switches UseQMX on and
    // remembers the new file.
    headless::PushMessageBoxAnswer(IDYES);
    headless::PushDialogHandler([&](Dialog& d) {
        d.SetDlgItemText(CPlotterListDlg::FileEdit, env.Path("new-tramor.ini"));
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(PlttrSetup(&index, nullptr), 1);
    EXPECT_EQ(Get("UseQMX"), "Yes");
    EXPECT_EQ(Get("TramorIniFile"), env.Path("new-tramor.ini"));
}

}  // namespace

namespace {

// A stored device the dialog does not offer is rewritten as the plot file, and the list
// then has no choice; an offered one is chosen. The plotter's name shows above the pages.
TEST(PlotterSettingsDevices, TheStoredDeviceAgainstTheOfferedSet)
{
    platform::testing::TestEnv env{"velmora-plotset-devices"};
    LoadUtilityRes();
    struct Case {
        int mode;
        const char* stored;
        const char* rewritten;  // "-": left as it was
        int device;             // chosen in the list, 0 for none
        size_t offered;
    };
    // The mode decides what the list offers: P-code is missing in mode -1 with 28 entries and
    // present in mode 1 with 29, where it selects device 85. Mode 0 offers nine, among them HP-GL
    // but not the Gerber cutter.
    for (const Case c : {Case{0, "Gerber Cutter", "Plot file", 0, 9}, Case{-1, "P-code", "Plot file", 0, 28},
                         Case{1, "P-code", "-", 85, 29}, Case{0, "HP-GL", "-", 30, 9}}) {
        // Writes the whole file anew in each round, because opening the dialog may have replaced
        // the device stored by the previous one.
        env.Write("tramor.ini", std::string("[pltr1]\nPltrName=Room 4\nTypeFile=") + c.stored + "\n");
        PlttrSettings dlg(nullptr, env.Path("tramor.ini"), 0, "Queue", 2, c.mode);
        headless::PushDialogHandler([&](Dialog& d) {
            Window* combo = d.GetDlgItem(PlttrSettings::DeviceCombo);
            EXPECT_EQ(size_t(combo->GetCount()), c.offered) << c.mode;
            // Having a selection must agree with the case expecting a device, so the same line
            // checks both outcomes.
            EXPECT_EQ(combo->GetCurSel() >= 0, c.device != 0) << c.mode;
            if (c.device)
                EXPECT_EQ(dlg.SelectedDevice(), c.device);
            else
                EXPECT_EQ(dlg.GetSelectedDeviceIndex(), 0) << "nothing chosen counts as the first";
            EXPECT_EQ(d.GetDlgItemText(PlttrSettings::PlotterName), "Room 4");
            // The dialog is cancelled in each case, yet the file is checked for the rewritten
            // device afterwards. The replacement therefore happens on opening and does not wait
            // for OK.
            d.SendCommand(IDCANCEL);
        });
        dlg.DoModal();
        const std::string expected = std::string(c.rewritten) == "-" ? c.stored : c.rewritten;
        EXPECT_EQ(GetProfileString(env.Path("tramor.ini"), "pltr1", "TypeFile", "?"), expected) << c.mode;
    }
}

}  // namespace
