#pragma once
// The plotter of a program scenario: one device in the output manager's list of the test's
// own settings home (HP-GL unless named), its page 100 by 80 cm, its jobs queued in the
// file q1 beside the list; and the answer to the plot output dialog: the file typed, the
// output manager on or off, OK.

#include <string>
#include <utility>

#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"
#include "plotter/dialogs/PlotOutputDlg.h"

inline void SetUpScenarioPlotter(platform::testing::TestEnv& env, const char* type = "HP-GL")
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

inline void AnswerScenarioPlotDialog(const std::string& typed, const std::string& type = "HP-GL",
                                     bool manager = false)
{
    platform::qt::PushDialogAnswer([typed, type, manager](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CPlotOutputDlg*>(&d), nullptr) << d.GetWindowText();
        EXPECT_EQ(d.GetDlgItemText(CPlotOutputDlg::TypeText), type);
        d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(typed);
        d.GetDlgItem(CPlotOutputDlg::ManagerCheck)->SetCheck(manager ? 1 : 0);
        d.SendCommand(CPlotOutputDlg::ManagerCheck);
        d.SendCommand(platform::IDOK);
    });
}
