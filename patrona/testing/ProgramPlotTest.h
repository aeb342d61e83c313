#pragma once
// The program offscreen with a plotter set up for plotting to a file: one plotter in the
// output manager's list, the plot output dialog answered with a file and judged by what the
// plot file holds.

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"
#include "plotter/dialogs/PcodeDriverDlg.h"
#include "plotter/dialogs/PlotOutputDlg.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"

class ProgramPlotTest : public ProgramScreenTest {
protected:
    // One plotter in the output manager's list (HP-GL unless named), its page 100 by 80
    // cm, its jobs queued in the file q1 beside the list.
    void SetUpPlotter(const char* type = "HP-GL")
    {
        const std::string list = env.Path("tramor.ini");
        auto put = [&](const std::string& key, const std::string& value) {
            platform::WriteProfileString(list, "Pltr1", key, value);
        };
        for (auto [key, value] : {std::pair{"PltrName", "Studio"},
                                  {"TypeFile", type},
                                  {"qname", "q1"},
                                  {"FormFeed", "Auto"},
                                  {"Origin", "Left"},
                                  {"Built_in_font", "Yes"},
                                  {"CRLF", "No"},
                                  {"M70", "No"},
                                  {"Bite", "No"},
                                  {"BiteOffset", "0"},
                                  {"PageX", "100"},
                                  {"PageY", "80"},
                                  {"MinPlotLine", "0.01"},
                                  {"GapAfterPlot", "0"},
                                  {"YOffset", "0"},
                                  {"UseHeader", "0"},
                                  {"DefaultFontSize", "0.8"}})
            put(key, value);
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", list);
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "NumDefPlotter", "0");
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "Yes");
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The plot output dialog: the file typed, the output manager on or off, OK.
    void AnswerPlotDialog(const std::string& typed, const std::string& type = "HP-GL", bool manager = false)
    {
        AnswerDialog([typed, type, manager](platform::Dialog& d) {
            ASSERT_NE(dynamic_cast<CPlotOutputDlg*>(&d), nullptr) << d.GetWindowText();
            EXPECT_EQ(d.GetDlgItemText(CPlotOutputDlg::TypeText), type);
            d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(typed);
            d.GetDlgItem(CPlotOutputDlg::ManagerCheck)->SetCheck(manager ? 1 : 0);
            d.SendCommand(CPlotOutputDlg::ManagerCheck);
            d.SendCommand(platform::IDOK);
        });
    }
    // File > Plotter setup, past the plotter list, to a P-code router's model tools: the
    // device chosen in the plotter settings, their model button, the first driver and model of
    // the drivers in `folder`, the driver dialog's tools button. `tools` answers the model's
    // tool table; the driver dialog is then confirmed and the plotter settings cancelled.
    void OpenModelTools(const std::string& folder, std::function<void(platform::Dialog&)> tools)
    {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        AnswerDialog([folder, tools](platform::Dialog& d) {
            auto& dlg = dynamic_cast<PlttrSettings&>(d);
            platform::Window* combo = dlg.GetDlgItem(PlttrSettings::DeviceCombo);
            combo->SetCurSel(int(dlg.DeviceCodes().size()) - 1);
            combo->NotifyParent(platform::CBN_SELCHANGE);
            ASSERT_EQ(dlg.SelectedDevice(), 85);
            AnswerDialog([folder, tools](platform::Dialog& p) {
                p.SetDlgItemText(CPcodeDriverDlg::FolderEdit, folder);
                p.GetDlgItem(CPcodeDriverDlg::FolderEdit)->NotifyParent(platform::EN_CHANGE);
                p.GetDlgItem(CPcodeDriverDlg::DriverList)->UserSelectRows({0}, 0);
                p.GetDlgItem(CPcodeDriverDlg::ModelList)->UserSelectRows({0}, 0);
                AnswerDialog(tools);
                p.GetDlgItem(CPcodeDriverDlg::ToolsButton)->NotifyParent(platform::BN_CLICKED);
                p.SendCommand(platform::IDOK);
            });
            dlg.GetDlgItem(PlttrSettings::ModelButton)->NotifyParent(platform::BN_CLICKED);
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"File", "Plotter setup..."}));
    }
};
