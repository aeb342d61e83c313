// A grader hands a rule library to a spreadsheet as text: a new library, a rule made from
// a graded point, the library saved, then exported as text from the rule library menu;
// the proposed name follows the library file, and the text names the sizes without the
// base and holds the rule's steps.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "patrona/dialogs/NewRuleDlg.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/GradedPoints.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/clock.h"
#include "platform/fileio.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioRuleTextExport : public ProgramScreenTest {
protected:
    void TearDown() override
    {
        platform::SetMillisecondsOfDaySource({});
        ProgramScreenTest::TearDown();
    }
    bool NextGradedPoint()
    {
        return StepToGradedPoint([this] { return Choose({"Grading", "Gra&de point", "&Next grade point"}); });
    }
    bool NewRule(const std::string& name)
    {
        AnswerDialog([name](platform::Dialog& d) {
            d.SetDlgItemText(CNewRuleDlg::NameEdit, name);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"Grading", "Rule &library", "New rule &from points..."});
    }
};

TEST_F(ProgramScenarioRuleTextExport, TheLibraryIsWrittenAsTextBesideItsFile)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&New rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    ASSERT_TRUE(NextGradedPoint());
    ASSERT_TRUE(NewRule("Hem"));
    ASSERT_EQ(RuleLibraryBarState().RuleLibraryBar->Library()->GetRuleCount(), 1);
    const std::string library = env.Path("skirt.rul");
    AnswerFileDialog(library);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Save rule library &as..."}));
    ASSERT_TRUE(std::filesystem::exists(library));

    // The export proposes the library's name with TXT in place of its extension.
    const std::string text = env.Path("skirt.txt");
    std::string proposed;
    AnswerDialog([&](platform::Dialog& d) {
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        proposed = fd.m_ofn.fileName;
        fd.UserSetFolder(std::filesystem::path(text).parent_path().string());
        fd.UserSelect(text);
        fd.UserConfirm();
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Export rules as te&xt..."}));
    EXPECT_EQ(std::filesystem::path(proposed).filename().string(), "skirt.TXT") << proposed;
    const auto written = platform::ReadWholeFile(text);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->rfind("Patrona Rule Library File: " + text + "\nSizes Names\t\t", 0), 0u) << *written;
    // Every size but the base is named once, each with an X and a Y column.
    const CDesignContext& d = Design();
    std::string names = "\nSizes Names\t\t", axes = "\nAxis\t\t";
    for (int s = 0; s < d.SizeCount; ++s)
        if (s != d.BaseSizeIndex) {
            names += std::string(d.SizeTable[s].GetName()) + "\t\t";
            axes += "X\tY \t";
        }
    EXPECT_NE(written->find(names + axes + "\n\nHem\t\t"), std::string::npos) << *written;
    EXPECT_EQ(written->back(), '\n');
}

// A library over other sizes than the design's (XS to XL, its base L, where the design's
// base M stands at index 1) is written with every size but L in its header: each pair of
// steps under the size it leads to from the base. The header left out S, the size at the
// design's base index, so the steps of S-M and M-L stood under M and L.
TEST_F(ProgramScenarioRuleTextExport, TheHeaderLeavesOutTheLibrarysOwnBase)
{
    Start(SamplePath());
    ASSERT_EQ(Design().BaseSizeIndex, 1);
    CRuleLibrary written;
    written.SizeNames() = {"XS", "S", "M", "L", "XL"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(5, 1);
    written.AddRule(std::move(rule));
    const std::string library = env.Path("sizes.rul");
    env.Write("sizes.rul", RuleLibraryFileBytes(written, 3, false));
    // The design keeps its sizes: the rules are used with them, no size adopted.
    AnswerFileDialog(library);
    AnswerMessageBox(platform::IDYES);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);

    const std::string text = env.Path("sizes.txt");
    AnswerFileDialog(text);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Export rules as te&xt..."}));
    const auto exported = platform::ReadWholeFile(text);
    ASSERT_TRUE(exported);
    EXPECT_NE(exported->find("\nSizes Names\t\tXS\t\tS\t\tM\t\tXL\t\t\nAxis\t\t" + std::string("X\tY \t") +
                             "X\tY \tX\tY \tX\tY \t\n\nSide\t\t"),
              std::string::npos)
        << *exported;
}

TEST_F(ProgramScenarioRuleTextExport, TypingInTheRuleListJumpsToARule)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&New rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    for (const char* name : {"Hem", "Hip", "Back"}) {
        ASSERT_TRUE(NextGradedPoint());
        ASSERT_TRUE(NewRule(name));
    }
    platform::Window* list = RuleLibraryBarState().RuleLibraryBar->RuleListControl();
    ASSERT_EQ(list->GetCount(), 3);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Sort by na&me"}));
    list->SetCurSel(0);
    int now = 10000;
    platform::SetMillisecondsOfDaySource([&] { return now; });
    const auto type = [&](int vk, int at) {
        now = at;
        ASSERT_TRUE(platform::qt::PressKey(*list, vk));
    };
    // H then I quickly: the rule list and the bar's current rule go to "Hip".
    type('H', 10000);
    type('I', 10100);
    ASSERT_GE(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), "Hip");
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->CurrentRule(), nullptr);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->CurrentRule()->GetName(), "Hip");
    // After a pause B starts a new search, and so does I: no rule begins with it.
    type('B', 11000);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), "Back");
    type('H', 12000);
    type('I', 12600);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), "Hem");
    type('B', 13200);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), "Back");
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->CurrentRule()->GetName(), "Back");
}

}  // namespace
