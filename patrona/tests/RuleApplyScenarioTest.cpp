// A grader grades points from a rule of the library: a rule made from a graded point, a
// second grade point given that rule through the apply-rule dialog and then by its name
// through the library's apply-by-names command (each one undo step, undone from the Edit
// menu), and then the design's sizes renamed after a library's size list through the
// adopt-sizes command and its dialog.
#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/AdoptSizesDlg.h"
#include "patrona/dialogs/ApplyRuleDlg.h"
#include "patrona/dialogs/NewRuleDlg.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/dialogs/RuleMismatchDlg.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {
class ProgramScenarioRuleApply : public ProgramScreenTest {
protected:
    static int SelectedPointIndex()
    {
        Celement* piece = GetCurrentPiece();
        for (int i = 0; piece && i < piece->GetPointCount(); ++i)
            if (piece->GetPointAt(i)->IsSelected())
                return i;
        return -1;
    }
    static bool Graded(const CContourPoint& p)
    {
        for (int s = 0; s < Design().SizeCount; ++s)
            if (s != Design().BaseSizeIndex && (p.GetDX(s) != 0.0 || p.GetDY(s) != 0.0))
                return true;
        return false;
    }
    // The next grade point of the current piece that is graded (or not) in some size.
    int NextGradePoint(bool graded)
    {
        for (int n = 0; n < 60; ++n) {
            if (!Choose({"Grading", "Gra&de point", "&Next grade point"}))
                return -1;
            const int i = SelectedPointIndex();
            if (i >= 0 && Graded(*GetCurrentPiece()->GetPointAt(i)) == graded)
                return i;
        }
        return -1;
    }
    static std::vector<double> Steps(const CContourPoint& p)
    {
        std::vector<double> v;
        for (int s = 0; s < Design().SizeCount; ++s) {
            v.push_back(p.GetDX(s));
            v.push_back(p.GetDY(s));
        }
        return v;
    }
    static std::vector<std::string> SizeNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Design().SizeCount; ++i)
            names.emplace_back(Design().SizeTable[i].GetName());
        return names;
    }
};

TEST_F(ProgramScenarioRuleApply, ARuleGradesAPointThroughTheDialogAndTheSizesFollowTheLibrary)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&New rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    ASSERT_GT(Design().SizeCount, 1);

    const int source = NextGradePoint(true);
    ASSERT_GE(source, 0);
    const std::vector<double> ruleSteps = Steps(*GetCurrentPiece()->GetPointAt(source));
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CNewRuleDlg::NameEdit, "Side seam");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "New rule &from points..."}));
    ASSERT_EQ(RuleLibraryBarState().RuleLibraryBar->Library()->GetRuleCount(), 1);

    // Another grade point, graded from the rule through the dialog: it comes up ticked,
    // the rule chosen, and OK grades it.
    const int target = NextGradePoint(false);
    ASSERT_GE(target, 0);
    ASSERT_NE(target, source);
    const std::vector<double> before = Steps(*GetCurrentPiece()->GetPointAt(target));
    const platform::Bitmap ungraded = Grab();
    bool ticked = false;
    AnswerDialog([&ticked](platform::Dialog& d) {
        platform::Window* points = d.GetDlgItem(CApplyRuleDlg::PointList);
        ticked = points && points->GetSelCount() == 1;
        if (platform::Window* rules = d.GetDlgItem(CApplyRuleDlg::RuleBox))
            rules->SetCurSel(0);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Apply r&ule..."}));
    EXPECT_TRUE(ticked) << "the selected grade point comes up ticked";
    const std::vector<double> after = Steps(*GetCurrentPiece()->GetPointAt(target));
    ASSERT_EQ(after.size(), ruleSteps.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], ruleSteps[i], 1e-6) << i;
    EXPECT_GT(ChangedPixels(ungraded, Grab()), 20) << "the graded sizes are drawn anew";
    Shot("rule-applied");

    // One undo step takes the grading back.
    ASSERT_TRUE(Choose({"Edit", "&Undo Apply rule"}));
    const std::vector<double> undone = Steps(*GetCurrentPiece()->GetPointAt(target));
    for (size_t i = 0; i < undone.size(); ++i)
        EXPECT_NEAR(undone[i], before[i], 1e-6) << i;

    // The point named after the rule: the whole library applied by names grades it, and
    // links it to the rule.
    GetCurrentPiece()->GetPointAt(target)->SetName("side SEAM");
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(PieceScopeCurrentPiece, platform::BST_UNCHECKED);
        d.CheckDlgButton(PieceScopeAllPieces, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Apply library by name&s..."}));
    const CContourPoint& named = *GetCurrentPiece()->GetPointAt(target);
    EXPECT_EQ(named.RuleLink().ruleName, "Side seam");
    const std::vector<double> byName = Steps(named);
    for (size_t i = 0; i < byName.size(); ++i)
        EXPECT_NEAR(byName[i], ruleSteps[i], 1e-6) << i;
    ASSERT_TRUE(Choose({"Edit", "&Undo Apply rule"}));
    EXPECT_FALSE(GetCurrentPiece()->GetPointAt(target)->RuleLink().IsLinked());

    // A library whose sizes carry other names: the design takes its list.
    std::vector<std::string> library;
    for (int i = 0; i < Design().SizeCount; ++i)
        library.push_back("T" + std::to_string(i + 1));
    RuleLibraryBarState().RuleLibraryBar->Library()->SizeNames() = library;
    RuleDataSizes().RuleSizeCount = static_cast<int32_t>(library.size());
    bool asked = false;
    AnswerDialog([&asked](platform::Dialog& d) {
        asked = d.GetDlgItem(CAdoptSizesDlg::LibraryList) != nullptr;
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "G&rade table", "&Adopt rule sizes"}));
    EXPECT_TRUE(asked);
    EXPECT_EQ(SizeNames(), library);
    ASSERT_TRUE(Choose({"Edit", "&Undo Adopt the rule sizes"}));
    EXPECT_NE(SizeNames(), library) << "the renaming is one undo step";
}

// A library in finer steps than the design's sizes (S, M, ML, L against the sample's S, M,
// L): a point graded from its rule stands at L two library steps above M, and Apply rule
// library finds it following its rule and asks nothing. The check compared the design's
// step M-L with the library's step ML-L alone and asked about every such point, however
// often it was graded again.
TEST_F(ProgramScenarioRuleApply, APointGradedFromALibraryInFinerStepsFollowsItsRule)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(SizeNames(), (std::vector<std::string>{"S", "M", "L"}));
    CRuleLibrary finer;
    finer.SizeNames() = {"S", "M", "ML", "L"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(4, 1);
    for (int k = 0; k < 3; ++k)
        *rule->GetStep(0, k) = {k + 1.0, 0.5};
    finer.AddRule(std::move(rule));
    env.Write("finer.rul", RuleLibraryFileBytes(finer, 1, false));
    AnswerFileDialog(env.Path("finer.rul"));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));

    const int point = NextGradePoint(true);
    ASSERT_GE(point, 0);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "App&ly rule to selection"}));
    const CContourPoint& graded = *GetCurrentPiece()->GetPointAt(point);
    EXPECT_NEAR(graded.GetXAtSize(0) - graded.GetXAtSize(1), -1.0, 1e-9);
    EXPECT_NEAR(graded.GetXAtSize(2) - graded.GetXAtSize(1), 5.0, 1e-9);
    EXPECT_NEAR(graded.GetYAtSize(2) - graded.GetYAtSize(1), 1.0, 1e-9);

    int asked = 0;
    AnswerDialog([&asked](platform::Dialog& d) {
        ++asked;
        d.SendCommand(CRuleMismatchDlg::LeaveAllButton);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Apply rule librar&y"}));
    EXPECT_EQ(asked, 0) << "the point follows its rule";
    platform::qt::ClearAnswers();  // the answer for a question that was not asked
}

// A size XS inserted before S with Grading > Sizes, then taken back from the Edit menu: a
// rule of the library over S, M and L grades a point at S one below M and at L two above
// it. The library's sizes stayed paired as they stood with XS: S with nothing, M with the
// library's S, L with its M, so the rule put S one above M and L one above.
TEST_F(ProgramScenarioRuleApply, ARuleGradesTheSizesItNamesAfterASizeEditIsUndone)
{
    Start(SamplePath());
    ClickCell(0);
    CRuleLibrary library;
    library.SizeNames() = {"S", "M", "L"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(3, 1);
    *rule->GetStep(0, 0) = {1.0, 0.0};
    *rule->GetStep(0, 1) = {2.0, 0.0};
    library.AddRule(std::move(rule));
    env.Write("sml.rul", RuleLibraryFileBytes(library, 1, false));
    AnswerFileDialog(env.Path("sml.rul"));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));

    AnswerDialog([](platform::Dialog& d) {
        CSizesPage& page = dynamic_cast<CSizesMasterDlg&>(d).SizesPage();
        platform::Window& grid = *page.Grid().Control();
        ASSERT_TRUE(platform::qt::ClickGridCell(grid, 1, SizesGridCtrl::NameCol));
        platform::Window* insert = page.GetDlgItem(CSizesPage::InsertBefore);
        ASSERT_NE(insert, nullptr);
        ASSERT_TRUE(
            platform::qt::SendMouse(*insert, platform::MouseEvent::LDown, {4, 4}, platform::MK_LBUTTON));
        ASSERT_TRUE(platform::qt::SendMouse(*insert, platform::MouseEvent::LUp, {4, 4}));
        ASSERT_TRUE(platform::qt::TypeInCell(grid, 1, SizesGridCtrl::NameCol, "XS"));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    ASSERT_EQ(SizeNames(), (std::vector<std::string>{"XS", "S", "M", "L"}));
    ASSERT_TRUE(Choose({"Edit", "&Undo Sizes"}));
    ASSERT_EQ(SizeNames(), (std::vector<std::string>{"S", "M", "L"}));

    ClickCell(0);
    const int point = NextGradePoint(true);
    ASSERT_GE(point, 0);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "App&ly rule to selection"}));
    const CContourPoint& graded = *GetCurrentPiece()->GetPointAt(point);
    EXPECT_NEAR(graded.GetXAtSize(0) - graded.GetXAtSize(1), -1.0, 1e-9);
    EXPECT_NEAR(graded.GetXAtSize(2) - graded.GetXAtSize(1), 2.0, 1e-9);
}

}  // namespace
