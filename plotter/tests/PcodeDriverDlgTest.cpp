// The P-code driver and model dialog and the model parameter dialog, run headless over a
// folder of driver files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"
#include "plotter/dialogs/PcodeDriverDlg.h"
#include "resources/utility_res/utility_res.h"

namespace {

using namespace platform;

class PcodeDriverDlgTest : public ::testing::Test {
protected:
    // The dialogs under test are opened without a parent window, so what they need is set up here
    // first: the utility resources are loaded, then one folder is made for driver files and one
    // that stays empty.
    void SetUp() override
    {
        LoadUtilityRes();
        std::filesystem::create_directories(env.Path("drivers"));
        std::filesystem::create_directories(env.Path("empty"));
    }
    // The fallback "-" stands for a key that was never written, so a test can tell a missing entry
    // from one stored as empty text.
    static std::string Get(const std::string& file, const std::string& section, const std::string& key)
    {
        return GetProfileString(file, section, key, "-");
    }
    platform::testing::TestEnv env{"velmora-pcode"};
};

TEST_F(PcodeDriverDlgTest, AFolderWithoutDriversStoresOnlyTheFolder)
{
    CPcodeDriverDlg dlg(nullptr, 2);
    // Handlers must be queued before DoModal runs, because DoModal calls them in place of a user.
    // A handler ends the dialog itself by sending IDOK.
    headless::PushDialogHandler([&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CPcodeDriverDlg::FolderEdit), "");
        d.SetDlgItemText(CPcodeDriverDlg::FolderEdit, env.Path("empty"));
        d.SendCommand(CPcodeDriverDlg::FolderEdit, EN_CHANGE);
        EXPECT_EQ(d.GetDlgItem(CPcodeDriverDlg::DriverList)->GetCount(), 0);
        EXPECT_EQ(d.GetDlgItem(CPcodeDriverDlg::ModelList)->GetCount(), 0);
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The folder is stored with a closing slash although it was typed without one.
    EXPECT_EQ(Get(kVelmoraIni, "PcodeDriver", "DriveDir"), env.Path("empty") + "/");
    EXPECT_EQ(Get(kVelmoraIni, "PcodeDriver", "Driver"), "-");
    EXPECT_EQ(Get(kVelmoraIni, "PcodeDriver", "Model"), "-");
}

TEST_F(PcodeDriverDlgTest, DriversAreListedInUpperCaseAndTheStoredOnesChosen)
{
    // The list shows a file's name up to its first dot, in capitals: router.alt.cnf becomes
    // ROUTER, and notes.txt is left out for its extension.
    env.Write("drivers/router.alt.cnf", "[Models]\nR1=\n");
    env.Write("drivers/cutter.cnf", "[Models]\nSmall=\nLarge=\n[Large]\nPageX=150\n");
    env.Write("drivers/notes.txt", "x");
    WriteProfileString(kVelmoraIni, "PcodeDriver", "DriveDir", env.Path("drivers"));
    // The stored name is in lower case and still selects the entry CUTTER, so the match ignores
    // case.
    WriteProfileString(kVelmoraIni, "PcodeDriver", "Driver", "cutter");
    WriteProfileString(kVelmoraIni, "PcodeDriver", "Model", "Large");
    CPcodeDriverDlg dlg(nullptr, 2);
    headless::PushDialogHandler([&](Dialog& d) {
        Window* drivers = d.GetDlgItem(CPcodeDriverDlg::DriverList);
        Window* models = d.GetDlgItem(CPcodeDriverDlg::ModelList);
        ASSERT_EQ(drivers->GetCount(), 2);
        EXPECT_EQ(drivers->GetItemText(0), "CUTTER");
        EXPECT_EQ(drivers->GetItemText(1), "ROUTER");
        EXPECT_EQ(drivers->GetCurSel(), 0);
        EXPECT_EQ(d.GetDlgItemText(CPcodeDriverDlg::DriverName), "CUTTER");
        ASSERT_EQ(models->GetCount(), 2);
        EXPECT_EQ(models->GetCurSel(), 1);

        // The model's parameters, from the parameters button.
        headless::PushDialogHandler([&](Dialog& m) {
            EXPECT_EQ(m.GetDlgItemText(CPcodeModelDlg::TitleText), "cutter ,  Model: Large");
            EXPECT_EQ(m.GetDlgItemText(1001), "150");
            EXPECT_EQ(m.GetDlgItemText(1011), "0");
            EXPECT_EQ(m.IsDlgButtonChecked(CPcodeModelDlg::OriginCheck), 0);
            m.SetDlgItemText(1011, "0.3");
            m.CheckDlgButton(CPcodeModelDlg::BiteCheck, BST_CHECKED);
            m.SendCommand(IDOK);
        });
        d.SendCommand(CPcodeDriverDlg::ParametersButton);
        EXPECT_EQ(headless::PendingDialogHandlers(), 0);

        // The router's model file is looked for as ROUTER.cnf: it has no models.
        drivers->SetCurSel(1);
        d.SendCommand(CPcodeDriverDlg::DriverList, LBN_SELCHANGE);
        EXPECT_EQ(d.GetDlgItemText(CPcodeDriverDlg::DriverName), "ROUTER");
        EXPECT_EQ(models->GetCount(), 0);
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Get(kVelmoraIni, "PcodeDriver", "Driver"), "ROUTER");
    EXPECT_EQ(Get(kVelmoraIni, "PcodeDriver", "Model"), "Large") << "no model chosen: kept";
    const std::string cutter = env.Path("drivers/cutter.cnf");
    // Accepted parameters go to two places: the model's section in the driver file, and the
    // Plotter section of the main profile. A field the file lacked, such as Depth, is added, and
    // an unchecked origin box is written as LD.
    EXPECT_EQ(Get(cutter, "Large", "Depth"), "0.3");
    EXPECT_EQ(Get(cutter, "Large", "Bite"), "Yes");
    EXPECT_EQ(Get(cutter, "Large", "Origin"), "LD");
    EXPECT_EQ(Get(kVelmoraIni, "Plotter", "PageX"), "150");
    EXPECT_EQ(Get(kVelmoraIni, "Plotter", "Bite"), "Yes");
}

TEST_F(PcodeDriverDlgTest, AnEmptyModelSectionIsWrittenInFullAndANegativePageRefused)
{
    const std::string file = env.Path("drivers/CUT.cnf");
    env.Write("drivers/CUT.cnf", "[Models]\nM=\n");
    {
        CPcodeModelDlg dlg(nullptr, 1, file, "M");
        headless::PushDialogHandler([&](Dialog& m) {
            m.SetDlgItemText(1001, "-5");
            m.SendCommand(IDOK);
            // A refused IDOK leaves the dialog open. The handler then returns without having ended
            // it, and DoModal reports IDCANCEL with nothing written to the driver file.
            EXPECT_FALSE(m.ModalEnded());
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(Get(file, "M", "PageX"), "-");
    }
    CPcodeModelDlg dlg(nullptr, 1, file, "M");
    headless::PushDialogHandler([&](Dialog& m) {
        // The dialog was made with unit 1, so 1200 is divided by 10 and stored as 120. With unit
        // 2, as in the test before, 150 is shown just as it is stored.
        m.SetDlgItemText(1001, "1200");  // millimetres
        m.SendCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Get(file, "M", "PageX"), "120");
    EXPECT_EQ(Get(file, "M", "Overcut"), "0");
    EXPECT_EQ(Get(file, "M", "Origin"), "LD");
    // Unchecked boxes are written out as "No" and untouched numbers as "0", so the section is
    // complete after one IDOK.
    for (const char* key : {"CRLF", "M70", "Bite"})
        EXPECT_EQ(Get(file, "M", key), "No") << key;
    EXPECT_EQ(Get(kVelmoraIni, "Plotter", "PageX"), "120");
    EXPECT_EQ(Get(kVelmoraIni, "Plotter", "PageY"), "0");
}

}  // namespace
