// A grader keeps the grading of a point as a grade rule: a new rule library, a graded
// point picked with the grading menu, a rule made from it with the new-rule dialog (the
// bar lists it), the same name given again and the replacement declined, then accepted
// for another point; the library saved, closed and opened again keeps the rule's steps.
#include <filesystem>
#include <string>

#include "patrona/dialogs/NewRuleDlg.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioNewRule : public ProgramScreenTest {
protected:
    // The next grade point of the current piece that is graded in some size.
    static CContourPoint* NextGradedPoint(ProgramScenarioNewRule& t)
    {
        for (int n = 0; n < 40; ++n) {
            if (!t.Choose({"Grading", "Gra&de point", "&Next grade point"}))
                return nullptr;
            if (CContourPoint* p = SelectedPoint())
                for (int s = 0; s < Design().SizeCount; ++s)
                    if (s != Design().BaseSizeIndex && (p->GetDX(s) != 0.0 || p->GetDY(s) != 0.0))
                        return p;
        }
        return nullptr;
    }
    // The rule holds the point's steps at every size (the library has the design's sizes).
    static void ExpectSteps(const CGradeRule& rule, const CContourPoint& p)
    {
        ASSERT_EQ(rule.GetRowCount(), 1);
        for (int s = 0; s < Design().SizeCount; ++s) {
            double x = 0, y = 0;
            rule.GetDelta(0, s, x, y);
            const bool base = s == Design().BaseSizeIndex;
            EXPECT_NEAR(x, base ? 0.0 : p.GetDX(s), 1e-6) << "size " << s;
            EXPECT_NEAR(y, base ? 0.0 : p.GetDY(s), 1e-6) << "size " << s;
        }
    }
    static bool NewRule(ProgramScenarioNewRule& t, const std::string& name, bool cancelAfterOk = false)
    {
        AnswerDialog([name, cancelAfterOk](platform::Dialog& d) {
            d.SetDlgItemText(CNewRuleDlg::NameEdit, name);
            d.SendCommand(platform::IDOK);
            if (cancelAfterOk)
                d.SendCommand(platform::IDCANCEL);
        });
        return t.Choose({"Grading", "Rule &library", "New rule &from points..."});
    }
    static std::string ListEntries()
    {
        std::string out;
        platform::Window* list = RuleLibraryBarState().RuleLibraryBar->RuleListControl();
        for (int i = 0; i < list->GetCount(); ++i)
            out += (i ? "|" : "") + list->GetItemText(i);
        return out;
    }
};

TEST_F(ProgramScenarioNewRule, APointsGradingBecomesARuleOfTheLibraryAndItsFile)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&New rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    ASSERT_TRUE(RuleLibraryBarState().RuleLibraryBar->IsWindowVisible());
    const platform::Bitmap empty = Grab();

    // A graded point, and a rule made from it.
    CContourPoint* first = NextGradedPoint(*this);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(NewRule(*this, "Side seam"));
    CRuleLibrary* library = RuleLibraryBarState().RuleLibraryBar->Library();
    ASSERT_EQ(library->GetRuleCount(), 1);
    const CGradeRule* made = library->FindRule("Side seam");
    ASSERT_NE(made, nullptr);
    ExpectSteps(*made, *first);
    EXPECT_EQ(made->GetRowName(0), first->GetName().empty() ? "[1]" : first->GetName());
    EXPECT_EQ(ListEntries(), "Side seam");
    EXPECT_GT(ChangedPixels(empty, Grab()), 20) << "the bar lists the rule";
    Shot("new-rule");

    // The same name (in other case) again: the replacement declined, then the dialog
    // cancelled; the library keeps its rule.
    CContourPoint* second = NextGradedPoint(*this);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(NewRule(*this, "SIDE SEAM", true));
    ASSERT_EQ(library->GetRuleCount(), 1);
    EXPECT_EQ(library->GetRule(0), made);
    ExpectSteps(*library->GetRule(0), *first);

    // Accepted: the second point's steps under the new spelling, in the old one's place.
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(NewRule(*this, "Side Seam"));
    ASSERT_EQ(library->GetRuleCount(), 1);
    EXPECT_EQ(library->GetRule(0)->GetName(), "Side Seam");
    ExpectSteps(*library->GetRule(0), *second);
    EXPECT_EQ(ListEntries(), "Side Seam");

    // Saved, closed and opened again: the file holds the rule with its steps.
    const std::string path = env.Path("bodice.rul");
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Save rule library &as..."}));
    ASSERT_TRUE(std::filesystem::exists(path));
    {
        // A library read aside makes itself the current one while it lives.
        CRuleLibrary fromFile;
        ReadRuleLibraryFile(path, fromFile);
        ASSERT_EQ(fromFile.GetRuleCount(), 1);
        EXPECT_EQ(fromFile.GetRule(0)->GetName(), "Side Seam");
    }
    SetCurrentRuleLibrary(RuleLibraryBarState().RuleLibraryBar->Library());
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Close rule library"}));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    const CGradeRule* reopened = RuleLibraryBarState().RuleLibraryBar->Library()->FindRule("side seam");
    ASSERT_NE(reopened, nullptr);
    ExpectSteps(*reopened, *second);
    EXPECT_EQ(ListEntries(), "Side Seam");
}

}  // namespace
