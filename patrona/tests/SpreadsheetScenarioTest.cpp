// A grader hands a rule library to a spreadsheet and takes it back: a new library, a rule
// made from a graded point, exported to a workbook from the rule library menu, the library
// closed, then imported from that workbook into a new rule file. Judged by the workbook
// (read back by openpyxl and by our reader) and by the rule file and library made of it.
#include <filesystem>
#include <string>

#include "patrona/dialogs/NewRuleDlg.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/rulebar/RuleLibrarySheet.h"
#include "patrona/testing/GradedPoints.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/sheet/workbook.h"
#include "platform/testing/Openpyxl.h"
#include "resources/tablix_res/tablix_res.h"

namespace {

class ProgramScenarioSpreadsheet : public ProgramScreenTest {
protected:
    bool NextGradedPoint()
    {
        return StepToGradedPoint([this] { return Choose({"Grading", "Gra&de point", "&Next grade point"}); });
    }
    static std::vector<std::pair<double, double>> Deltas(const CGradeRule& rule)
    {
        std::vector<std::pair<double, double>> d;
        for (int k = 0; k < rule.GetSizeCount(); ++k) {
            double x = 0, y = 0;
            rule.GetDelta(0, k, x, y);
            d.push_back({x, y});
        }
        return d;
    }
};

TEST_F(ProgramScenarioSpreadsheet, ARuleLibraryGoesToAWorkbookAndComesBackFromIt)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&New rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    ASSERT_TRUE(NextGradedPoint());
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CNewRuleDlg::NameEdit, "Hem");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "New rule &from points..."}));
    ASSERT_EQ(RuleLibraryBarState().RuleLibraryBar->Library()->GetRuleCount(), 1);
    const auto made = Deltas(*RuleLibraryBarState().RuleLibraryBar->Library()->GetRule(0));
    const std::vector<std::string> sizes = RuleLibraryBarState().RuleLibraryBar->Library()->SizeNames();

    // The export's dialog: a workbook typed without its extension.
    const std::string workbook = env.Path("grading");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(IDC_TABLIX_PATH, workbook);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Export rules to spreadsheet..."}));
    ASSERT_TRUE(std::filesystem::exists(workbook + ".xlsx"));
    auto book = platform::LoadXlsx(workbook + ".xlsx");
    ASSERT_TRUE(book);
    const platform::Worksheet& ws = book->sheets[0];
    EXPECT_EQ(ws.Find(2, 0)->value, platform::SheetValue(std::string(rulesheet::DefaultMarker)));
    EXPECT_EQ(ws.Find(5, 0)->value, platform::SheetValue(std::string("Hem")));
    EXPECT_EQ(ws.Find(3, 2)->value, platform::SheetValue(sizes.front()));
    if (platform::testing::OpenpyxlAvailable()) {
        EXPECT_EQ(platform::testing::Openpyxl(workbook + ".xlsx", R"(
ws = openpyxl.load_workbook(path).worksheets[0]
print(ws['A6'].value, ws['A6'].font.b, ws['C4'].fill.fgColor.rgb, ws['A3'].border.top.style)
)"),
                  "Hem True FFC0C0C0 thick\n");
    }

    AnswerMessageBox(platform::IDNO);  // the library is not saved as a file
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Close rule library"}));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);

    // The import's dialog: the workbook, a new rule file typed without its extension.
    const std::string ruleFile = env.Path("from-sheet");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CRuleSheetImportDlg::WorkbookEdit, workbook);
        d.SetDlgItemText(CRuleSheetImportDlg::RuleFileEdit, ruleFile);
        d.SetDlgItemText(CRuleSheetImportDlg::SheetNumberEdit, "1");
        d.SendCommand(platform::IDOK);
    });
    // Then the design is offered the library's sizes: it keeps its own.
    std::string asked;
    AnswerDialog([&](platform::Dialog& d) {
        asked = d.GetWindowText();
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Import rules from spreadsheet..."}));
    ASSERT_TRUE(std::filesystem::exists(ruleFile + ".rul"));
    CRuleLibrary* library = RuleLibraryBarState().RuleLibraryBar->Library();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->SizeNames(), sizes);
    ASSERT_EQ(library->GetRuleCount(), 1);
    const auto back = Deltas(*library->GetRule(0));
    ASSERT_EQ(back.size(), made.size());
    for (std::size_t k = 0; k < made.size(); ++k) {
        EXPECT_NEAR(back[k].first, made[k].first, 0.006) << k;  // as the sheet shows them
        EXPECT_NEAR(back[k].second, made[k].second, 0.006) << k;
    }
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->GetLibraryLabel(), "from-sheet");
    EXPECT_EQ(asked, "Adopt the sizes of the rule library");
    Shot("spreadsheet-imported");
}

}  // namespace
