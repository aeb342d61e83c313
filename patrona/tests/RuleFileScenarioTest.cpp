// A grader opens rule data kept by an older version: a grade table file picked with
// "Open rule library..." becomes the bar's library, its records listed as rules; a
// damaged table is refused with a message and the loaded library stays.
#include <string>

#include "patrona/grading/RuleLibrary.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using ProgramScenarioRuleFile = ProgramScreenTest;

std::string ListEntries()
{
    std::string out;
    platform::Window* list = RuleLibraryBarState().RuleLibraryBar->RuleListControl();
    for (int i = 0; i < list->GetCount(); ++i)
        out += (i ? "|" : "") + list->GetItemText(i);
    return out;
}

TEST_F(ProgramScenarioRuleFile, AGradeTableFileOpensAsARuleLibrary)
{
    Start(SamplePath());
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&New rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    CRuleLibrary* fresh = RuleLibraryBarState().RuleLibraryBar->Library();
    ASSERT_NE(fresh, nullptr);
    const platform::Bitmap before = Grab();

    // A size count no table can hold: refused, and the new library stays.
    env.Write("huge.rul", "\xFE skirt 0 2147483647\n S\n");
    AnswerFileDialog(env.Path("huge.rul"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->Library(), fresh);

    env.Write("skirt.rul", "\xFE skirt 1 3\n S\n M\n L\n"
                           "0 front\n  -1.00  -0.50\n   0.00   0.00\n   1.25   0.50\n"
                           "2 waist\n   0.75   0.00\n   0.75   0.00\n   0.75   0.00\n");
    AnswerFileDialog(env.Path("skirt.rul"));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    CRuleLibrary* library = RuleLibraryBarState().RuleLibraryBar->Library();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->SizeNames(), (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(ListEntries(), "front|waist");
    const CGradeRule* front = library->FindRule("front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetStep(0, 0)->x, 1.0);
    EXPECT_EQ(front->GetStep(0, 1)->y, 0.5);
    EXPECT_EQ(library->FindRule("waist")->GetStep(0, 0)->x, 0.75);
    EXPECT_GT(ChangedPixels(before, Grab()), 20) << "the bar lists the rules";
    Shot("grade-table");
}

}  // namespace
