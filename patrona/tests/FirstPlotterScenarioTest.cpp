// A new user plots for the first time, with a settings folder that holds no plotter list:
// File > Plot current piece opens the Plotters box, which proposes the list in the
// settings folder; the user names the first plotter and confirms, chooses its device in
// the plotter settings, and the plot dialog then writes the plot file. Judged by the list
// file made, the device settings stored in it and the plot file.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "plotter/dialogs/GeneralPlotSettings.h"
#include "plotter/dialogs/PlotOutputDlg.h"
#include "plotter/dialogs/PlotterListDlg.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "platform/testing/HookSlotCheck.h"
#include "platform/testing/LabelFit.h"

namespace {

using Page = CGeneralPlotSettings;

class ProgramScenarioFirstPlotter : public ProgramScreenTest {
protected:
    std::string Tramor() const { return env.Path("tramor.ini"); }
    std::string Get(const std::string& file, const std::string& section, const std::string& key) const
    {
        return platform::GetProfileString(file, section, key, "-");
    }
    // The Plotters box without a list: the proposed file, its eight places, the first named.
    void AnswerNewPlotterList(const std::string& name)
    {
        AnswerDialog([this, name](platform::Dialog& d) {
            ASSERT_NE(dynamic_cast<CPlotterListDlg*>(&d), nullptr) << d.GetWindowText();
            EXPECT_EQ(d.GetDlgItemText(CPlotterListDlg::FileEdit), Tramor());
            platform::Window* combo = d.GetDlgItem(CPlotterListDlg::NameCombo);
            ASSERT_EQ(combo->GetCount(), 8) << "a new list offers its eight plotters";
            combo->SetWindowText(name);
            combo->NotifyParent(platform::CBN_EDITCHANGE);
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded()) << "OK makes the list and goes on";
        });
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ProgramScenarioFirstPlotter, ANewUserMakesAPlotterAndThePlotGoesOn)
{
    ASSERT_FALSE(std::filesystem::exists(Tramor()));
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);

    AnswerNewPlotterList("Studio");
    // The new plotter has no settings yet: the plotter settings come next.
    AnswerDialog([](platform::Dialog& d) {
        auto& dlg = dynamic_cast<PlttrSettings&>(d);
        Page& page = *dlg.GeneralPage();
        EXPECT_EQ(page.Section(), "pltr1");
        EXPECT_EQ(dlg.GetDlgItemText(PlttrSettings::PlotterName), "Studio");
        EXPECT_EQ(dlg.SelectedDevice(), 30) << "HP-GL until another is chosen";
        page.SetDlgItemText(Page::PageXEdit, "120");
        page.SetDlgItemText(Page::PageYEdit, "90");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    AnswerDialog([this](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CPlotOutputDlg*>(&d), nullptr) << d.GetWindowText();
        EXPECT_EQ(d.GetDlgItemText(CPlotOutputDlg::NameEdit), "Studio");
        EXPECT_EQ(d.GetDlgItemText(CPlotOutputDlg::TypeText), "HP-GL");
        EXPECT_EQ(d.GetDlgItemText(CPlotOutputDlg::PageLengthLabel), "Page length (Centimeters)");
        EXPECT_EQ(d.GetDlgItemText(CPlotOutputDlg::PageLengthEdit), "120");
        EXPECT_EQ(d.GetDlgItemText(CPlotOutputDlg::PageWidthEdit), "90");
        EXPECT_FALSE(d.IsDlgButtonChecked(CPlotOutputDlg::ManagerCheck));
        d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(env.Home() + "/plots/first");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0) << "no box came back a second time";

    EXPECT_EQ(Get(platform::kVelmoraIni, "Plotter", "TramorIniFile"), Tramor());
    EXPECT_EQ(Get(Tramor(), "Pltr1", "PltrName"), "Studio");
    EXPECT_EQ(Get(Tramor(), "Pltr2", "PltrName"), "[2]");
    EXPECT_EQ(Get(Tramor(), "pltr1", "TypeFile"), "HP-GL");
    EXPECT_EQ(Get(Tramor(), "pltr1", "PageX"), "120");
    EXPECT_EQ(Get(Tramor(), "pltr1", "PageY"), "90");
    const std::string plot = env.Home() + "/plots/FIRST.HPG";
    ASSERT_TRUE(std::filesystem::exists(plot));
    const std::string text = Read(plot);
    EXPECT_EQ(text.rfind("PU;SP1;", 0), 0u) << text.substr(0, 40);
    EXPECT_NE(text.find("PD"), std::string::npos) << "the piece is drawn";
}

// The page sizes' labels name their unit once the dialogs know it: the plotter settings'
// page and the plot dialog show every label whole with the unit in it.
TEST_F(ProgramScenarioFirstPlotter, ThePageLabelsShowWholeWithTheirUnit)
{
    Start(SamplePath());
    ClickCell(0);
    AnswerNewPlotterList("Studio");
    std::string settingsCut = "-", plotCut = "-";
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<PlttrSettings&>(d);
        settingsCut = platform::testing::Lines(platform::testing::CutLabelsOf(*dlg.GeneralPage())) +
                      platform::testing::Lines(platform::testing::CutLabelsOf(d));
        d.SendCommand(platform::IDOK);
    });
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CPlotOutputDlg::PageLengthLabel), "Page length (Centimeters)");
        plotCut = platform::testing::Lines(platform::testing::CutLabelsOf(d));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    EXPECT_EQ(settingsCut, "");
    EXPECT_EQ(plotCut, "");
}

// "inf" typed as the page length of the plotter set-up is no number: the field's message,
// the dialog stays, and nothing of it reaches the settings.
TEST_F(ProgramScenarioFirstPlotter, AnInfinitePageSizeIsRefusedAndNothingIsStored)
{
    Start("");
    AnswerNewPlotterList("Cutter room");
    AnswerDialog([](platform::Dialog& d) {
        auto& dlg = dynamic_cast<PlttrSettings&>(d);
        Page& page = *dlg.GeneralPage();
        for (const char* typed : {"inf", "nan", "1.5x"}) {
            AnswerMessageBox(platform::IDOK);
            page.SetDlgItemText(Page::PageXEdit, typed);
            d.SendCommand(platform::IDOK);
            EXPECT_FALSE(d.ModalEnded()) << typed;
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Please enter a number.") << typed;
        }
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Plotter setup..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(Get(Tramor(), "Pltr1", "PltrName"), "Cutter room");
    for (const char* key : {"PageX", "PageY", "TypeFile"}) {
        EXPECT_EQ(Get(Tramor(), "pltr1", key), "-") << key;
        EXPECT_EQ(Get(platform::kVelmoraIni, "Plotter", key), "-") << key;
    }
}

}  // namespace
