// A pattern maker takes the grade rules of a grading table written by another system:
// the table imported from the rule library menu, a grade point graded from its rule, the
// table imported again after the rule was changed there, and the library applied to the
// design, which asks about the point that no longer follows its rule and grades it again
// in one undo step. Then a grade table of the design's sizes is made and the selected
// point's grading captured into it from the grading bar's record field and listed in the
// grade table's dialog.
#include <string>
#include <vector>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeTableDlg.h"
#include "patrona/dialogs/RuleMismatchDlg.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioRuleLibrary : public ProgramScreenTest {
protected:
    static int SelectedPointIndex()
    {
        const CContourPoint* p = SelectedPoint();
        return p ? p->GetIndex() : -1;
    }
    // A grading table of the design's sizes (the design's base the sample size) with one
    // rule whose steps are x millimetres and y twice that.
    void WriteTable(const std::string& file, double x)
    {
        std::string sizes, pairs;
        for (int i = 0; i < Design().SizeCount; ++i) {
            sizes += std::string(" ") + Design().SizeTable[i].GetName();
            const double k = i - Design().BaseSizeIndex;
            pairs += " " + std::to_string(k == 0 ? 0.0 : x) + " " + std::to_string(k == 0 ? 0.0 : 2 * x);
        }
        env.Write(file, "GRADE RULE TABLE: SHIRTS\nNUMBER OF SIZES: " + std::to_string(Design().SizeCount) +
                            "\nUNITS: METRIC\nRULES DISPLAYED AS: RELATIVE\nSIZE LIST:" + sizes +
                            "\nSAMPLE SIZE: " + Design().SizeTable[Design().BaseSizeIndex].GetName() +
                            "\nRULE: DELTA front" + pairs + "\n");
    }
    // The point's x step at the largest size.
    static double TopStep(int point)
    {
        return GetCurrentPiece()->GetPointAt(point)->GetDX(Design().SizeCount - 1);
    }
};

TEST_F(ProgramScenarioRuleLibrary, AGradingTableIsImportedCheckedAndCapturedIntoAGradeTable)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_GT(Design().SizeCount, 2);
    ASSERT_LT(Design().BaseSizeIndex, Design().SizeCount - 1);

    // The table comes in from the rule library menu and is reported by its name.
    WriteTable("shirts.txt", 5.0);
    AnswerFileDialog(env.Path("shirts.txt"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Import &grading table..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    EXPECT_NE(RuleLibraryBarState().RuleLibraryBar->Library()->FindRule("@front"), nullptr);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->RuleListControl()->GetItemText(0), "@front");
    EXPECT_EQ(CurrentRuleFilePath(), "SHIRTS.txt");

    // A grade point graded from the rule: half a centimetre a size.
    ASSERT_TRUE(Choose({"Grading", "Gra&de point", "&Next grade point"}));
    const int point = SelectedPointIndex();
    ASSERT_GE(point, 0);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "App&ly rule to selection"}));
    EXPECT_NEAR(TopStep(point), 0.5, 1e-9);

    // The table changed elsewhere and imported again: the point no longer follows it.
    WriteTable("shirts.txt", 8.0);
    AnswerFileDialog(env.Path("shirts.txt"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Import &grading table..."}));
    EXPECT_NEAR(TopStep(point), 0.5, 1e-9);
    const platform::Bitmap before = Grab();

    // Applying the library asks about the point, naming its piece and rule.
    std::string question;
    AnswerDialog([&question](platform::Dialog& d) {
        question = d.GetDlgItemText(CRuleMismatchDlg::QuestionText);
        d.SendCommand(CRuleMismatchDlg::RegradeAllButton);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Apply rule librar&y"}));
    EXPECT_NE(question.find("@front"), std::string::npos) << question;
    EXPECT_NEAR(TopStep(point), 0.8, 1e-9);
    EXPECT_GT(ChangedPixels(before, Grab()), 20) << "the point's graded sizes are drawn anew";
    Shot("rule-check");
    ASSERT_TRUE(Choose({"Edit", "&Undo Apply rule library"}));
    EXPECT_NEAR(TopStep(point), 0.5, 1e-9);

    // A grade table of the design's sizes, and the point's grading captured into it under
    // the name typed into the grading bar's record field.
    const std::string table = env.Path("SHIRTS");
    AnswerDialog([&table](platform::Dialog& d) {
        d.SetDlgItemText(CNewGradeTableDlg::FileNameEdit, table);
        d.SendCommand(CNewGradeTableDlg::FileNameEdit, platform::EN_CHANGE);
        d.SetDlgItemText(CNewGradeTableDlg::TableNameEdit, "SHIRTS");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "G&rade table", "&New grade table..."}));
    EXPECT_EQ(CurrentRuleFilePath(), table + ".rul");
    ASSERT_NE(GradeDialogBar(), nullptr);
    GradeDialogBar()->SetDlgItemText(gradebar::RuleEdit, "front");
    if (SelectedPointIndex() != point) {
        ASSERT_TRUE(Choose({"Grading", "Gra&de point", "&Next grade point"}));
        ASSERT_EQ(SelectedPointIndex(), point);
    }
    ASSERT_TRUE(Choose({"Grading", "G&rade table", "&Capture grade record"}));

    // The table's dialog lists the record.
    std::string line;
    AnswerDialog([&line](platform::Dialog& d) {
        if (platform::Window* list = d.GetDlgItem(CGradeTableDlg::RecordList); list && list->GetCount() == 1)
            line = list->GetItemText(0);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "G&rade table", "&Edit grade table..."}));
    EXPECT_EQ(line.rfind("P_front", 0), 0u) << line;

    GradeTable() = CGradeTable{};
    ASSERT_TRUE(ReadGradeTableFile(table + ".rul"));
    EXPECT_EQ(GradeTable().name, "SHIRTS");
    ASSERT_EQ(GradeTable().records.size(), 1u);
    const CGradeTableRecord& record = GradeTable().records[0];
    EXPECT_EQ(record.name, "front");
    ASSERT_EQ(static_cast<int>(record.dx.size()), Design().SizeCount);
    EXPECT_NEAR(record.dx[size_t(Design().SizeCount - 1)], 0.5, 1e-6);
    EXPECT_NEAR(record.dy[size_t(Design().SizeCount - 1)], 1.0, 1e-6);
}

}  // namespace
