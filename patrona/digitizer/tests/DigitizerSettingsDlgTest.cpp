// The digitizer settings dialog and the port set-up dialog it leads to, answered at their
// windows: what they show from velmora.ini and what OK writes back.

#include <gtest/gtest.h>

#include <string>

#include "patrona/digitizer/DigitizerSettingsDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

namespace {

using D = CDigitizerSettingsDlg;
using P = CDigPortSetupDlg;

std::string Main(const char* key)
{
    return platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "?");
}
std::string Port(const std::string& key)
{
    return platform::GetProfileString(platform::kVelmoraIni, "DIGPORTS", key, "?");
}

class DigitizerSettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLengthUnits(); }
    void TearDown() override { ResetLengthUnits(); }
    void Select(platform::Dialog& d, int list, int index)
    {
        d.GetDlgItem(list)->SetCurSel(index);
        d.SendCommand(list, platform::CBN_SELCHANGE);
    }
    platform::testing::TestEnv env;
};

TEST_F(DigitizerSettingsDlgTest, NoSettingsShowSummaOnCom2AndOkWritesThemInInches)
{
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(D::ModelList)->GetCurSel(), DigitizerSumma);
        EXPECT_EQ(d.IsDlgButtonChecked(PortButtonCom2), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(D::TextRecordsCheck), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(D::CustomAreaCheck), 0);
        EXPECT_FALSE(d.GetDlgItem(D::WidthEdit)->IsWindowEnabled());
        // The default area is 45.72 x 30.48 cm.
        EXPECT_EQ(d.GetDlgItemText(D::WidthEdit), "45.72");
        EXPECT_EQ(d.GetDlgItemText(D::HeightEdit), "30.48");
        EXPECT_EQ(d.GetDlgItemText(D::OffsetXEdit), "0");
        EXPECT_EQ(d.GetDlgItemText(D::DensityEdit), "1000.00");
        d.SendCommand(platform::IDOK);
    });
    OpenDigitizerSettings(nullptr);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_EQ(Main("digitizer"), "Summa,com2:,4");
    EXPECT_EQ(Main("digSize"), "18.000000,12.000000,0.000000,0.000000");
    EXPECT_EQ(Main("digDensity"), "1000.00");

    // Opened again the area is the user's own, read from digSize.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(D::CustomAreaCheck), 1);
        EXPECT_TRUE(d.GetDlgItem(D::WidthEdit)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItemText(D::WidthEdit), "45.72");
        d.SendCommand(platform::IDCANCEL);
    });
    OpenDigitizerSettings(nullptr);
}

TEST_F(DigitizerSettingsDlgTest, DensityAndLengthsAreCheckedBeforeAnythingIsWritten)
{
    struct Case {
        const char* density;
        const char* width;
        bool accepted;
        const char* written;
    };
    const Case cases[] = {
        {"1000,5", "40", true, "1000.50"}, {"0.02", "40", false, "?"}, {"0", "40", false, "?"},
        {"-3", "40", false, "?"},          {"abc", "40", false, "?"},  {"2540", "x", false, "?"},
        {"2540", "0", false, "?"},         {"inf", "40", false, "?"},  {"nan", "40", false, "?"},
        {"1000.5x", "40", false, "?"},
    };
    for (const Case& c : cases) {
        platform::DeleteProfileKey(platform::kVelmoraIni, "Patrona", "digDensity");
        const int beeps = platform::headless::Beeps();
        bool stayedOpen = false;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            d.CheckDlgButton(D::CustomAreaCheck, platform::BST_CHECKED);
            d.SendCommand(D::CustomAreaCheck);
            d.SetDlgItemText(D::DensityEdit, c.density);
            d.SetDlgItemText(D::WidthEdit, c.width);
            d.SendCommand(platform::IDOK);
            stayedOpen = !d.ModalEnded();
            if (stayedOpen)
                d.SendCommand(platform::IDCANCEL);
        });
        OpenDigitizerSettings(nullptr);
        EXPECT_EQ(stayedOpen, !c.accepted) << c.density << " " << c.width;
        EXPECT_EQ(platform::headless::Beeps() > beeps, !c.accepted) << c.density;
        EXPECT_EQ(Main("digDensity"), c.written) << c.density;
    }
}

TEST_F(DigitizerSettingsDlgTest, ModelPortAndCursorAreWrittenByName)
{
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        Select(d, D::ModelList, DigitizerNumonics);
        d.CheckDlgButton(PortButtonCom2, platform::BST_UNCHECKED);
        d.CheckDlgButton(PortButtonCom4, platform::BST_CHECKED);
        d.CheckDlgButton(D::TextRecordsCheck, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    OpenDigitizerSettings(nullptr);
    EXPECT_EQ(Main("digitizer"), "NUMONICS,com4:,16");
    CDigitizerSettings s;
    LoadDigitizerSettings(s);
    EXPECT_EQ(s.model, DigitizerNumonics);
    EXPECT_EQ(s.portButton, PortButtonCom4);
    EXPECT_EQ(s.textRecords, 1);
}

TEST_F(DigitizerSettingsDlgTest, PortSetupShowsTheModelsLineAndWritesOnlyAChange)
{
    int opened = 0;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        Select(d, D::ModelList, DigitizerGtco);
        d.SendCommand(D::PortSetupButton);
        d.SendCommand(platform::IDCANCEL);
    });
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        ++opened;
        EXPECT_EQ(d.GetDlgItemText(P::ModelText), "GTCO");
        EXPECT_EQ(d.GetDlgItemText(P::PortText), "com2:");
        EXPECT_EQ(d.GetDlgItemText(P::RecordText), "4");
        EXPECT_EQ(d.GetDlgItem(P::RateList)->GetItemText(d.GetDlgItem(P::RateList)->GetCurSel()), "9600");
        EXPECT_EQ(d.GetDlgItem(P::DataBitsList)->GetItemText(d.GetDlgItem(P::DataBitsList)->GetCurSel()),
                  "7");
        EXPECT_EQ(d.GetDlgItem(P::ParityList)->GetCurSel(), 0);  // even
        EXPECT_EQ(d.GetDlgItem(P::StopList)->GetCurSel(), 2);    // 2
        EXPECT_EQ(d.GetDlgItem(P::FlowList)->GetCurSel(), 2);    // none
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        // A change enables OK, choosing the old value back disables it again.
        Select(d, P::ParityList, 2);
        EXPECT_TRUE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        Select(d, P::ParityList, 0);
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        Select(d, P::RateList, 9);  // 115200: the port layer opens at it
        Select(d, P::StopList, 1);
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    OpenDigitizerSettings(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Port("Gtco_BitPerSec"), "115200");
    EXPECT_EQ(Port("Gtco_DataBits"), "7");
    EXPECT_EQ(Port("Gtco_Parity"), "Even");
    EXPECT_EQ(Port("Gtco_Stop"), "1.5");
    EXPECT_EQ(Port("Gtco_FlowControl"), "None");
}

TEST_F(DigitizerSettingsDlgTest, PortSetupOffersOnlyWhatTheLineTakes)
{
    // Every rate offered opens the port; stored values outside the lists show their
    // fallbacks.
    for (const std::string& rate : P::Entries(P::RateList))
        EXPECT_TRUE(platform::IsSupportedCommRate(static_cast<unsigned>(std::stoul(rate)))) << rate;
    for (const std::string& bits : P::Entries(P::DataBitsList))
        EXPECT_GE(std::stoi(bits), 5);
    struct Case {
        unsigned rate;
        int bits;
        int rateIndex;
        int bitsIndex;
    };
    for (const Case& c : {Case{128000, 4, 5, 3}, Case{57600, 5, 8, 0}, Case{921600, 8, 12, 3}}) {
        DigPortSettings p;
        p.rate = c.rate;
        p.dataBits = c.bits;
        int idx[P::ListCount];
        P::IndicesOf(p, idx);
        EXPECT_EQ(idx[0], c.rateIndex) << c.rate;
        EXPECT_EQ(idx[1], c.bitsIndex) << c.bits;
    }
    // A selection that is no entry of its list is refused, not written as a fallback.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        Select(d, P::ParityList, 2);
        d.GetDlgItem(P::RateList)->SetCurSel(-1);
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        d.SendCommand(platform::IDCANCEL);
    });
    P dialog("Summa", "Summa", "4", "com1:");
    dialog.DoModal();
    EXPECT_EQ(Port("Summa_BitPerSec"), "?");
}

}  // namespace
