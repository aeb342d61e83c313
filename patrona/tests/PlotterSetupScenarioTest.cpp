// A pattern maker sets the plotter up from the File menu of the running program: picks
// the default plotter of the Tramor settings file and renames it, then chooses its device
// and its bite and header in millimetres; later a P-code router's driver and model, and
// the heads and line types of a pen plotter's tools on the tools tab. Judged by
// velmora.ini, the Tramor settings file, the tool file and the pixels of the dialog.
#include <cstdlib>
#include <filesystem>

#include "patrona/shell/MainWindow.h"
#include "patrona/testing/ProgramPlotTest.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "plotter/dialogs/GeneralPlotSettings.h"
#include "plotter/dialogs/ModelToolNamesDlg.h"
#include "plotter/dialogs/PcodeDriverDlg.h"
#include "plotter/dialogs/PlotDialogUtils.h"
#include "plotter/dialogs/PlotterListDlg.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/dialogs/ToolSetupPage.h"
#include "plotter/job/PlotTools.h"

namespace {

using Page = CGeneralPlotSettings;

// Both halves of a scenario share one pattern: settings files are seeded before Start, answers are
// queued with AnswerDialog, and Choose then runs the menu command that consumes them. The answers
// must be queued in the order the dialogs open, the plotter list first and the plotter settings
// second. Results are read back from the files once Choose has returned, so what is checked is
// what was stored and not what the dialogs held.
class ProgramScenarioPlotterSetup : public ProgramPlotTest {
protected:
    // The default "-" tells a key that is absent from one that is present with an empty value,
    // which reads as "". The model tools test relies on that difference.
    static std::string Get(const std::string& file, const std::string& section, const std::string& key)
    {
        return platform::GetProfileString(file, section, key, "-");
    }
};

TEST_F(ProgramScenarioPlotterSetup, FileMenuChoosesThePlotterAndStoresItsSettings)
{
    const std::string tramor = env.Path("tramor.ini");
    env.Write("tramor.ini", "[Pltr1]\nPltrName=Office\n[Pltr2]\nPltrName=Cutter\n");
    // The program learns of the Tramor file through velmora.ini, so this entry and the units are
    // in place before Start.
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", tramor);
    // With millimetres chosen, the dialog shows and takes millimetres while the Tramor file keeps
    // centimetres: a typed 1500 must be stored as 150 and a typed 20 as 2.
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", "mm");
    Start("");

    AnswerDialog([](platform::Dialog& d) {
        platform::Window* combo = d.GetDlgItem(CPlotterListDlg::NameCombo);
        // A failed ASSERT in an answer returns from the lambda only, not from the test body.
        ASSERT_NE(combo, nullptr);
        // The list offers eight entries although the file names only two plotters.
        ASSERT_EQ(combo->GetCount(), 8);
        EXPECT_EQ(combo->GetItemText(0), "Office");
        combo->SetCurSel(1);
        // Setting the selection from code does not tell the dialog about it, so the notification a
        // user's choice would send is sent by hand. The same goes for the other NotifyParent calls
        // after a changed control.
        combo->NotifyParent(platform::CBN_SELCHANGE);
        // The rename follows the selection because the typed name applies to the plotter selected
        // at that moment, here Pltr2.
        combo->SetWindowText("Gerber room");
        combo->NotifyParent(platform::CBN_EDITCHANGE);
        d.CheckDlgButton(CPlotterListDlg::DefaultCheck, platform::BST_CHECKED);
        // Pictures are saved only when the variable is set; no check depends on them.
        if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
            platform::qt::SaveWindowPng(d, std::string(dir) + "/plotter-list.png");
        d.SendCommand(platform::IDOK);
    });
    // Declared outside the answer, which captures them by reference and runs inside Choose, so
    // that the two pictures can be compared after the dialog is gone.
    platform::Bitmap before, after;
    AnswerDialog([&](platform::Dialog& d) {
        // A cast to a reference throws if another kind of dialog comes up here, so a wrong order
        // of answers cannot pass unnoticed.
        auto& dlg = dynamic_cast<PlttrSettings&>(d);
        Page& page = *dlg.GeneralPage();
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(page.Section(), "pltr2");
        EXPECT_EQ(page.GetDlgItemText(Page::PageXEdit), "1000") << "100 cm in millimetres";
        Pump();
        if (auto shot = platform::qt::GrabWidget(d))
            before = *shot;
        // The Gerber cutter: bite and its offset, a header of two lines.
        platform::Window* combo = dlg.GetDlgItem(PlttrSettings::DeviceCombo);
        // Entry i of the codes belongs to row i of the combo. The device is looked up by its code
        // so that the test does not depend on its row. If the code were absent the selection would
        // stay as it was, and the header expected below would not appear.
        const auto& codes = dlg.DeviceCodes();
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == 51)
                combo->SetCurSel(int(i));
        combo->NotifyParent(platform::CBN_SELCHANGE);
        // Nothing has been typed yet: this header comes with the choice of the device.
        EXPECT_EQ(page.GetDlgItemText(Page::HeaderEdit), "H1*G90*M70*");
        ASSERT_TRUE(page.GetDlgItem(Page::BiteCheck)->IsWindowEnabled());
        page.CheckDlgButton(Page::BiteCheck, platform::BST_CHECKED);
        page.GetDlgItem(Page::BiteCheck)->NotifyParent(platform::BN_CLICKED);
        page.SetDlgItemText(Page::BiteOffsetEdit, "20");
        page.CheckDlgButton(Page::UseHeaderCheck, platform::BST_CHECKED);
        page.GetDlgItem(Page::UseHeaderCheck)->NotifyParent(platform::BN_CLICKED);
        // Two lines on purpose: an ini value has to fit on one line, so the stored form checked
        // below must carry the break in another way.
        page.SetDlgItemText(Page::HeaderEdit, "H1*\r\nG90*");
        page.SetDlgItemText(Page::PageYEdit, "1500");
        Pump();
        if (auto shot = platform::qt::GrabWidget(d))
            after = *shot;
        if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
            platform::qt::SaveWindowPng(d, std::string(dir) + "/plotter-settings.png");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Plotter setup..."}));

    // The number counts from 0, so the second plotter, section Pltr2, is stored as 1.
    EXPECT_EQ(Get(platform::kVelmoraIni, "Plotter", "NumDefPlotter"), "1");
    EXPECT_EQ(Get(platform::kVelmoraIni, "Plotter", "UseQMX"), "Yes");
    EXPECT_EQ(Get(tramor, "Pltr2", "PltrName"), "Gerber room");
    EXPECT_EQ(Get(tramor, "pltr2", "TypeFile"), "Gerber Cutter");
    EXPECT_EQ(Get(tramor, "pltr2", "Bite"), "Yes");
    EXPECT_EQ(Get(tramor, "pltr2", "BiteOffset"), "2");
    EXPECT_EQ(Get(tramor, "pltr2", "PageY"), "150");
    EXPECT_EQ(Get(tramor, "pltr2", "UseHeader"), "1");
    // The key carries the device code, and the marker %^&*(~!@#$ stands where the line break was:
    // H1*, marker, G90*.
    EXPECT_EQ(Get(tramor, "pltr2", "Header-51"), "H1*%^&*(~!@#$G90*");
    // The first plotter was only listed, so its section must have gained no device.
    EXPECT_EQ(Get(tramor, "pltr1", "TypeFile"), "-");
    // A grab can yield nothing and leave its bitmap null, so both are checked before they are
    // compared.
    ASSERT_FALSE(before.IsNull());
    ASSERT_FALSE(after.IsNull());
    EXPECT_GT(ChangedPixels(before, after), 50) << "the dialog shows the cutter's settings";

    // Again, for the P-code router: its model button chooses the driver and the model.
    std::filesystem::create_directories(env.Path("drivers"));
    env.Write("drivers/router.cnf", "[Models]\nSmall=\nLarge=\n");
    // The list is accepted untouched; that device 51 then comes up shows that the default plotter
    // stored in the first round was reopened.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<PlttrSettings&>(d);
        EXPECT_EQ(dlg.SelectedDevice(), 51) << "the stored device";
        platform::Window* combo = dlg.GetDlgItem(PlttrSettings::DeviceCombo);
        // The router is taken as the last row, and the check of code 85 below fails if another
        // device ever moves there.
        combo->SetCurSel(int(dlg.DeviceCodes().size()) - 1);
        combo->NotifyParent(platform::CBN_SELCHANGE);
        ASSERT_EQ(dlg.SelectedDevice(), 85);
        platform::Window* model = dlg.GetDlgItem(PlttrSettings::ModelButton);
        ASSERT_TRUE(model->IsWindowEnabled());
        // Queued from inside the running settings dialog, and before the click on the model
        // button, because that click opens the driver dialog.
        AnswerDialog([&](platform::Dialog& p) {
            p.SetDlgItemText(CPcodeDriverDlg::FolderEdit, env.Path("drivers"));
            p.GetDlgItem(CPcodeDriverDlg::FolderEdit)->NotifyParent(platform::EN_CHANGE);
            platform::Window* drivers = p.GetDlgItem(CPcodeDriverDlg::DriverList);
            ASSERT_EQ(drivers->GetCount(), 1);
            drivers->UserSelectRows({0}, 0);
            platform::Window* models = p.GetDlgItem(CPcodeDriverDlg::ModelList);
            ASSERT_EQ(models->GetCount(), 2);
            // Row 1 is the second key of the Models section, Large, as the rows count from 0.
            models->UserSelectRows({1}, 1);
            if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
                platform::qt::SaveWindowPng(p, std::string(dir) + "/pcode-driver.png");
            p.SendCommand(platform::IDOK);
        });
        model->NotifyParent(platform::BN_CLICKED);
        // The driver dialog was closed with OK and the settings dialog with Cancel, which
        // separates what each one stores.
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Plotter setup..."}));
    // The folder is stored with a slash at its end, and the driver as the file's name in capitals
    // without its extension: router.cnf becomes ROUTER.
    EXPECT_EQ(Get(platform::kVelmoraIni, "PcodeDriver", "DriveDir"), env.Path("drivers") + "/");
    EXPECT_EQ(Get(platform::kVelmoraIni, "PcodeDriver", "Driver"), "ROUTER");
    EXPECT_EQ(Get(platform::kVelmoraIni, "PcodeDriver", "Model"), "Large");
    // Two TypeFile entries are compared: the cancelled one in the Tramor file keeps the cutter,
    // while the one in velmora.ini follows the driver dialog.
    EXPECT_EQ(Get(tramor, "pltr2", "TypeFile"), "Gerber Cutter") << "the settings were cancelled";
    EXPECT_EQ(Get(platform::kVelmoraIni, "Plotter", "TypeFile"), DeviceDisplayName(85))
        << "a model chosen names the device of the plotter settings";
}

TEST_F(ProgramScenarioPlotterSetup, TheToolsTabStoresThePenPlottersTools)
{
    const std::string tramor = env.Path("tramor.ini");
    env.Write("tramor.ini", "[Pltr1]\nPltrName=Pens\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", tramor);
    Start("");

    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    platform::Bitmap general, toolsShown;
    // Set while the dialog is still open and checked after Choose.
    bool refused = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<PlttrSettings&>(d);
        platform::Window* combo = dlg.GetDlgItem(PlttrSettings::DeviceCombo);
        const auto& codes = dlg.DeviceCodes();
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == 30)
                combo->SetCurSel(int(i));
        combo->NotifyParent(platform::CBN_SELCHANGE);
        Pump();
        if (auto shot = platform::qt::GrabWidget(d))
            general = *shot;
        platform::Window* tab = dlg.GetDlgItem(PlttrSettings::ToolsTab);
        ASSERT_TRUE(tab->IsWindowEnabled());
        tab->NotifyParent(platform::BN_CLICKED);
        CtoolSetupGridDlg& page = *dlg.ToolPage();
        ASSERT_TRUE(page.IsWindowVisible());
        platform::Window* grid = page.GetDlgItem(CtoolSetupGridDlg::GridControl);
        ASSERT_NE(grid, nullptr);
        // The knife on head 3, the pen on head 1 with the fourth line type, the drill on
        // a head the plotter cannot take.
        grid->UserEditCell(1, 1, "3");
        // Grid rows count from 1 and tools from 0, so row 3 is read back as GetTool(2). Column 1
        // is the head and column 2 the line type, itself counted from 0: "3" is the fourth.
        grid->UserEditCell(3, 1, "1");
        grid->UserEditCell(3, 2, "3");
        grid->UserEditCell(4, 1, "drill");
        page.SetDlgItemText(CtoolSetupGridDlg::ColorsEdit, "4");
        Pump();
        if (auto shot = platform::qt::GrabWidget(d))
            toolsShown = *shot;
        if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
            platform::qt::SaveWindowPng(d, std::string(dir) + "/plotter-tools.png");
        // The message box opens during the OK command below, so its answer has to be waiting
        // already.
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        refused = !d.ModalEnded();
        // A refused OK must store nothing, not even the valid rows, so the tool file may not exist
        // yet.
        EXPECT_FALSE(std::filesystem::exists(CPlotToolArray::GetArchiveFromType(30)));
        // Only the faulty cell is corrected; the other edits must have survived the refusal for
        // the tools checked below to match.
        grid->UserEditCell(4, 1, "5");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Plotter setup..."}));
    EXPECT_TRUE(refused) << "a head that is no number keeps the dialog open";
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("numeric head numbers"), std::string::npos);

    CPlotToolArray tools;
    ASSERT_EQ(tools.Load(30), 1);
    ASSERT_EQ(tools.GetSize(), 7);
    EXPECT_EQ(tools.GetTool(0)->GetHeadNumber(), 3);
    EXPECT_EQ(tools.GetTool(0)->GetToolNumber(), 250);
    EXPECT_EQ(tools.GetTool(2)->GetHeadNumber(), 1);
    EXPECT_EQ(tools.GetTool(2)->GetLineTypeNumber(), 3);
    EXPECT_EQ(tools.GetTool(2)->GetDashType(), 5) << "the fourth line type of the HP-GL family";
    EXPECT_EQ(tools.GetTool(3)->GetHeadName(), "5");
    // No head was typed for this tool, the sixth row.
    EXPECT_EQ(tools.GetTool(5)->GetHeadName(), "270") << "an empty head takes the punch's own";
    EXPECT_EQ(Get(tramor, "pltr1", "Colors"), "4");
    EXPECT_EQ(Get(tramor, "pltr1", "TypeFile"), "HP-GL");
    EXPECT_TRUE(std::filesystem::exists(CToolSetupGrid::StateFileOf(30)));
    ASSERT_FALSE(general.IsNull());
    ASSERT_FALSE(toolsShown.IsNull());
    EXPECT_GT(ChangedPixels(general, toolsShown), 500) << "the tools tab shows the grid";

    // The next opening shows the tools as they were left.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    AnswerDialog([](platform::Dialog& d) {
        auto& dlg = dynamic_cast<PlttrSettings&>(d);
        EXPECT_EQ(dlg.SelectedDevice(), 30);
        // Read from the grid itself rather than from the file, so this checks loading as well as
        // storing.
        CToolSetupGrid& grid = dlg.ToolPage()->Grid();
        EXPECT_EQ(grid.GetValueRowCol(3, CToolSetupGrid::LineTypeCol), "3");
        EXPECT_EQ(grid.GetValueRowCol(4, CToolSetupGrid::HeadCol), "5");
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Plotter setup..."}));
}

// The router's model tools: File > Plotter setup, the P-code device's model button, the
// driver dialog's tools button; the table is typed into the grid and stored in the model's
// driver file and in velmora.ini.
TEST_F(ProgramScenarioPlotterSetup, TheModelToolsOfAPcodeRouterAreEditedFromThePlotterSetup)
{
    const std::string tramor = env.Path("tramor.ini");
    env.Write("tramor.ini", "[Pltr1]\nPltrName=Router\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", tramor);
    std::filesystem::create_directories(env.Path("drivers"));
    const std::string driverFile = env.Path("drivers/router.cnf");
    // The only tool has number 4, leaving 1 to 3 free, so that both the loading into row 1 and the
    // renumbering on storing can be seen.
    env.Write("drivers/router.cnf", "[Models]\nSmall=\n[SmallToolNames]\n4=Knife\nT_DRAW=2\n");
    Start("");

    platform::Bitmap before, after;
    OpenModelTools(env.Path("drivers"), [&](platform::Dialog& t) {
        auto& tools = dynamic_cast<CModelToolNamesDlg&>(t);
        platform::CellGrid& grid = tools.Grid();
        EXPECT_EQ(grid.GetValueRowCol(1, CModelToolNamesDlg::NameColumn), "Knife");
        EXPECT_EQ(t.GetDlgItemText(CModelToolNamesDlg::DrawEdit), "2");
        Pump();
        if (auto shot = platform::qt::GrabWidget(t))
            before = *shot;
        // Knife gets only a layer, while row 2 is a new tool with name and layer.
        grid.UserTypeInCell(1, CModelToolNamesDlg::LayerColumn, "CUT");
        grid.UserTypeInCell(2, CModelToolNamesDlg::NameColumn, "Pen");
        grid.UserTypeInCell(2, CModelToolNamesDlg::LayerColumn, "DRAW");
        t.SetDlgItemText(CModelToolNamesDlg::PensEdit, "2");
        Pump();
        if (auto shot = platform::qt::GrabWidget(t))
            after = *shot;
        if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
            platform::qt::SaveWindowPng(t, std::string(dir) + "/model-tools.png");
        t.SendCommand(platform::IDOK);
    });

    EXPECT_EQ(Get(driverFile, "SmallToolNames", "1"), "Knife");
    EXPECT_EQ(Get(driverFile, "SmallToolLayers", "1"), "CUT");
    EXPECT_EQ(Get(driverFile, "SmallToolNames", "2"), "Pen");
    // Knife moved from 4 to 1. The old key stays in the driver file with an empty value, hence ""
    // here, whereas velmora.ini never had a key 4 and gives "-" below.
    EXPECT_EQ(Get(driverFile, "SmallToolNames", "4"), "") << "the tools are packed into the first rows";
    // T_DRAW shares the section with the numbered tools and must outlive their rewriting.
    EXPECT_EQ(Get(driverFile, "SmallToolNames", "T_DRAW"), "2");
    EXPECT_EQ(Get(driverFile, "SmallNumOfPens", "Tools"), "2");
    EXPECT_EQ(Get(platform::kVelmoraIni, "ToolNames-85", "2"), "Pen");
    EXPECT_EQ(Get(platform::kVelmoraIni, "Tools-85", "2"), "DRAW");
    EXPECT_EQ(Get(platform::kVelmoraIni, "ToolNames-85", "4"), "-");
    // The number of pens typed in the dialog also becomes the plotter's number of colours.
    EXPECT_EQ(Get(platform::kVelmoraIni, "Plotter", "Colors"), "2");
    ASSERT_FALSE(before.IsNull());
    ASSERT_FALSE(after.IsNull());
    EXPECT_GT(ChangedPixels(before, after), 30) << "the grid shows the typed tools";
}

}  // namespace
