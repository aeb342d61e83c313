// Every dialog of the pattern program shows its labels, boxes and buttons whole, and says
// what they are for, in the font the window system gives it: the templates of its resource
// modules and the text window built in code are measured over the running main window, and
// the tabs of the bars docked together show their names whole.
#include <string>
#include <vector>

#include "patrona/dialogs/TextDlg.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/HookSlotCheck.h"
#include "platform/testing/LabelFit.h"
#include "resources/patrona_res/patrona_res.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

using DialogLabelsProgram = ProgramScreenTest;

TEST_F(DialogLabelsProgram, NoTemplateOfThePatternProgramsModulesCutsALabel)
{
    Start(SamplePath());
    // The plotter settings and the plot dialog come from the plotter's module.
    for (platform::ResModule res : {LoadPatronaRes(), LoadPlotterRes()}) {
        ASSERT_NE(res, nullptr);
        int dialogs = 0;
        for (const std::string& cut : platform::testing::CutLabelsOfModule(res, main, dialogs))
            ADD_FAILURE() << res->Name() << " " << cut;
        EXPECT_GT(dialogs, 5) << res->Name();
    }
}

TEST_F(DialogLabelsProgram, TheTextWindowNamesWhatItsKindAndGroupChoicesDo)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"Internals", "Add text"}));
    std::vector<std::string> cut, choices;
    AnswerDialog([&](platform::Dialog& d) {
        cut = platform::testing::CutLabelsOf(d);
        for (int id : {CTextDlg::Kind1Radio, CTextDlg::Kind8Radio, CTextDlg::Kind9Radio,
                       CTextDlg::Group1Radio, CTextDlg::Group3Radio})
            choices.push_back(d.GetDlgItemText(id));
        d.SendCommand(platform::IDCANCEL);
    });
    Click(8, 15, platform::MK_CONTROL);
    EXPECT_EQ(platform::testing::Lines(cut), "");
    ASSERT_EQ(choices.size(), 5u);
    // A bare digit says nothing to the person choosing; each choice names what it does.
    for (const std::string& text : choices)
        EXPECT_GT(text.size(), 3u) << text;
}

TEST_F(DialogLabelsProgram, TheTabsOfBarsDockedTogetherShowTheirNamesWhole)
{
    Start(SamplePath());
    for (const char* bar : {"Grading bar", "Curve bar", "Rule library bar"})
        ASSERT_TRUE(Choose({"View", bar})) << bar;
    Pump();
    EXPECT_EQ(platform::testing::Lines(platform::qt::CutTabNames(*main)), "");
}

}  // namespace
