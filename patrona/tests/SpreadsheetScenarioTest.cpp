// A grader hands a rule library to a spreadsheet and takes it back: a new library, a rule
// made from a graded point, exported to a workbook from the rule library menu, the library
// closed, then imported from that workbook into a new rule file. Judged by the workbook
// (read back by openpyxl and by our reader) and by the rule file and library made of it.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
#include "platform/qt/QtBackend.h"
#include "platform/sheet/workbook.h"
#include "platform/testing/Openpyxl.h"
#include "resources/tablix_res/tablix_res.h"

namespace {

class ProgramScenarioSpreadsheet : public ProgramScreenTest {
protected:
    // Import rules from spreadsheet of a workbook the import refuses, into NAME.rul: what it
    // said, once no rule file is written and no library opened.
    std::string RefusedRuleImport(const std::string& workbook, const std::string& name)
    {
        AnswerRuleSheetImport(workbook, env.Path(name));
        AnswerMessageBox(platform::IDOK);
        EXPECT_TRUE(Choose({"Grading", "Rule &library", "&Import rules from spreadsheet..."}));
        EXPECT_FALSE(std::filesystem::exists(env.Path(name + ".rul")));
        EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
        return platform::qt::AnsweredMessageBoxText();
    }
    // The import dialog of Import rules from spreadsheet answered: the workbook, the rule
    // file to write and its first sheet.
    void AnswerRuleSheetImport(const std::string& workbook, const std::string& ruleFile)
    {
        AnswerDialog([workbook, ruleFile](platform::Dialog& d) {
            d.SetDlgItemText(CRuleSheetImportDlg::WorkbookEdit, workbook);
            d.SetDlgItemText(CRuleSheetImportDlg::RuleFileEdit, ruleFile);
            d.SetDlgItemText(CRuleSheetImportDlg::SheetNumberEdit, "1");
            d.SendCommand(platform::IDOK);
        });
    }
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
    AnswerRuleSheetImport(workbook, ruleFile);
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

// A library over other sizes than the design's (XS to XL, its base L; the design's base M
// stands at another index) goes to a workbook and comes back with the same steps: the
// sheet names as its sample size the size whose pair holds the zeros, and the import
// takes that size as the base. The sheet named the design's base index (S), so the steps
// came back around the wrong size: the step S-M was lost and M-L read as 0.
TEST_F(ProgramScenarioSpreadsheet, ALibraryOverOtherSizesComesBackFromItsWorkbookWithItsSteps)
{
    OPENPYXL_OR_SKIP();
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(Design().BaseSizeIndex, 1);
    CRuleLibrary written;
    written.SizeNames() = {"XS", "S", "M", "L", "XL"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(5, 1);
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(rule->SetDelta(0, k < 3 ? k : k + 1, k + 1.0, 10.0 * (k + 1), false, 3));
    written.AddRule(std::move(rule));
    env.Write("sizes.rul", RuleLibraryFileBytes(written, 3, false));
    const auto steps = [](const CGradeRule& r) {
        std::vector<std::pair<double, double>> v;
        for (int k = 0; k + 1 < r.GetSizeCount(); ++k)
            v.push_back({r.GetStep(0, k)->x, r.GetStep(0, k)->y});
        return v;
    };
    const std::vector<std::pair<double, double>> made = {{1, 10}, {2, 20}, {3, 30}, {4, 40}};
    ASSERT_EQ(steps(*written.GetRule(0)), made);
    // Opened with the design's sizes kept: the rules are used with them, no size adopted.
    const auto keepDesignSizes = [this] {
        AnswerMessageBox(platform::IDYES);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    };
    AnswerFileDialog(env.Path("sizes.rul"));
    keepDesignSizes();
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);

    const std::string workbook = env.Path("sizes-sheet");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(IDC_TABLIX_PATH, workbook);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Export rules to spreadsheet..."}));
    EXPECT_EQ(platform::testing::Openpyxl(workbook + ".xlsx", R"(
ws = openpyxl.load_workbook(path).worksheets[0]
print(ws['A2'].value, ws['B2'].value, ws['I4'].value, ws['J5'].fill.fgColor.rgb, ws['E5'].fill.fill_type)
print([ws.cell(6, c).value for c in range(3, 13)])
)"),
              "Sample size L L FFC0C0C0 None\n"
              "['-1', '-10', '-2', '-20', '-3', '-30', 0, 0, '4', '40']\n");

    AnswerRuleSheetImport(workbook, env.Path("back"));
    keepDesignSizes();
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Import rules from spreadsheet..."}));
    CRuleLibrary back;
    ASSERT_EQ(ReadRuleLibraryFile(env.Path("back.rul"), back), RuleFileStatus::Ok);
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 3);
    EXPECT_EQ(back.SizeNames(), written.SizeNames());
    ASSERT_EQ(back.GetRuleCount(), 1);
    EXPECT_EQ(steps(*back.GetRule(0)), made);
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    EXPECT_EQ(steps(*RuleLibraryBarState().RuleLibraryBar->Library()->GetRule(0)), made);
}

// A workbook whose rule Side holds 1e300 for size L (a number no drawing holds) imports
// with that value refused as the cells that are no length are, counting 0, and says so;
// the rule file written opens whole with both rules. The number was taken: the file held
// an infinite step, and the library read from it had no sound rule Side.
TEST_F(ProgramScenarioSpreadsheet, ANumberBeyondAnyLengthInTheWorkbookCountsAsNoLength)
{
    Start(SamplePath());
    ASSERT_EQ(Design().SizeCount, 3);
    platform::Workbook book;
    platform::Worksheet& ws = book.AddSheet("Rules");
    const auto put = [&ws](int row, int col, platform::SheetValue v) {
        ws.At(row, col)->value = std::move(v);
    };
    put(0, 0, std::string(rulesheet::DefaultMarker));
    const char* sizes[] = {"S", "M", "L"};
    for (int k = 0; k < 3; ++k)
        put(1, 2 + 2 * k, std::string(sizes[k]));
    const struct {
        const char* name;
        double large;
    } rows[] = {{"Side", 1e300}, {"Hem", 1.0}};
    for (int r = 0; r < 2; ++r) {
        put(3 + r, 0, std::string(rows[r].name));
        for (int c = 0; c < 6; ++c)
            put(3 + r, 2 + c, c == 0 ? -1.0 : c == 4 ? rows[r].large : 0.0);
    }
    ASSERT_TRUE(platform::SaveXlsx(book, env.Path("large.xlsx")));

    AnswerRuleSheetImport(env.Path("large.xlsx"), env.Path("large"));
    AnswerMessageBox(platform::IDOK);
    // The design keeps its own sizes.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Import rules from spreadsheet..."}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("neither a number nor a length"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    CRuleLibrary back;
    ASSERT_EQ(ReadRuleLibraryFile(env.Path("large.rul"), back), RuleFileStatus::Ok);
    ASSERT_EQ(back.GetRuleCount(), 2);
    const CRuleLibrary* library = RuleLibraryBarState().RuleLibraryBar->Library();
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->GetRuleCount(), 2);
    for (const auto& [name, step] : {std::pair{"Side", 0.0}, std::pair{"Hem", 1.0}}) {
        const CGradeRule* rule = library->FindRule(name);
        ASSERT_NE(rule, nullptr) << name;
        EXPECT_EQ(rule->GetStep(0, 0)->x, 1.0) << name;
        EXPECT_EQ(rule->GetStep(0, 1)->x, step) << name;
    }
}

// A workbook whose rule table stands at its top but which holds one stray cell at the
// sheet's last row and column: the import says that the used part is too large to read,
// naming it, and writes no rule file. The sheet was read as full rows of that part, some
// seventeen billion cells: the command ran out of memory.
TEST_F(ProgramScenarioSpreadsheet, AWorkbookUsedToItsLastCellIsRefusedNamingItsUsedPart)
{
    Start(SamplePath());
    platform::Workbook book;
    platform::Worksheet& ws = book.AddSheet("Rules");
    ws.At(0, 0)->value = std::string(rulesheet::DefaultMarker);
    const char* sizes[] = {"S", "M", "L"};
    for (int k = 0; k < 3; ++k)
        ws.At(1, 2 + 2 * k)->value = std::string(sizes[k]);
    ws.At(3, 0)->value = std::string("Side");
    for (int c = 0; c < 6; ++c)
        ws.At(3, 2 + c)->value = c == 0 ? -1.0 : c == 4 ? 1.0 : 0.0;
    ws.At(platform::kSheetMaxRows - 1, platform::kSheetMaxCols - 1)->value = std::string("note");
    ASSERT_TRUE(platform::SaveXlsx(book, env.Path("stray.xlsx")));

    AnswerRuleSheetImport(env.Path("stray.xlsx"), env.Path("stray"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Import rules from spreadsheet..."}));
    const std::string said = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(said.find("A1:XFD1048576"), std::string::npos) << said;
    EXPECT_NE(said.find("17179869184 cells"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(env.Path("stray.rul")));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
}

// A rule workbook made by a script (openpyxl), whose step for size L is a formula it never
// calculated: the import says the worksheet cannot be read, naming the cell, and writes no
// rule file. The formula read as an empty cell: the rule was written with a step of 0.
TEST_F(ProgramScenarioSpreadsheet, AFormulaWithoutItsResultIsNamedAndNothingIsImported)
{
    OPENPYXL_OR_SKIP();
    const std::string workbook = env.Path("script.xlsx");
    ASSERT_EQ(platform::testing::Openpyxl(workbook, R"(
wb = openpyxl.Workbook()
ws = wb.active
ws['A1'] = '~E'
ws['C2'], ws['E2'], ws['G2'] = 'S', 'M', 'L'
ws.append([])
ws.append(['Side', None, -1, 0, 0, 0, '=0.5*2', 0])
wb.save(path)
)"),
              "");
    Start(SamplePath());
    const std::string said = RefusedRuleImport(workbook, "script");
    EXPECT_NE(said.find("cell G4 holds a formula"), std::string::npos) << said;
}

// An import that fails leaves the open library as it was, its base included: the library
// (S, M, L around M) saved after a sheet whose sample size is L but which holds no rule
// keeps M as its base, and after a sheet whose rule name is longer than a rule library
// file keeps (refused, naming its length; it was cut to 127 characters in the rule file
// without a word) as well. The failed sheet's base was taken for the library's: it was
// saved around L, its steps now held around the wrong size.
TEST_F(ProgramScenarioSpreadsheet, AFailedImportLeavesTheOpenLibraryWithItsBase)
{
    Start(SamplePath());
    ASSERT_EQ(Design().BaseSizeIndex, 1);
    CRuleLibrary written;
    written.SizeNames() = {"S", "M", "L"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(3, 1);
    ASSERT_TRUE(rule->SetDelta(0, 0, -1.0, -2.0, false, 1));
    ASSERT_TRUE(rule->SetDelta(0, 2, 1.0, 2.0, false, 1));
    written.AddRule(std::move(rule));
    env.Write("open.rul", RuleLibraryFileBytes(written, 1, false));
    AnswerFileDialog(env.Path("open.rul"));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    ASSERT_EQ(RuleDataSizes().RuleBaseIndex, 1);

    const std::string longName(200, 'n');
    const struct {
        const char* sheet;
        const char* said;
        std::string ruleName;  // none: no rule row
    } cases[] = {{"norule.xlsx", "No rule was found", ""},
                 {"longname.xlsx", "has 200 characters; a rule library file keeps at most 127", longName}};
    for (const auto& c : cases) {
        platform::Workbook book;
        platform::Worksheet& ws = book.AddSheet("Rules");
        ws.At(0, 0)->value = std::string("Rule library");
        ws.At(1, 0)->value = std::string("Sample size");
        ws.At(1, 1)->value = std::string("L");
        ws.At(2, 0)->value = std::string(rulesheet::DefaultMarker);
        const char* sizes[] = {"S", "M", "L"};
        for (int k = 0; k < 3; ++k)
            ws.At(3, 2 + 2 * k)->value = std::string(sizes[k]);
        if (!c.ruleName.empty()) {
            ws.At(5, 0)->value = c.ruleName;
            for (int col = 2; col < 8; ++col)
                ws.At(5, col)->value = col < 6 ? 1.0 : 0.0;
        }
        ASSERT_TRUE(platform::SaveXlsx(book, env.Path(c.sheet)));
        AnswerRuleSheetImport(env.Path(c.sheet), env.Path("imported"));
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Import rules from spreadsheet..."}));
        const std::string said = platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(said.find(c.said), std::string::npos) << c.sheet << ": " << said;
        EXPECT_FALSE(std::filesystem::exists(env.Path("imported.rul"))) << c.sheet;

        AnswerFileDialog(env.Path("saved.rul"));
        ASSERT_TRUE(Choose({"Grading", "Rule &library", "Save rule library &as..."}));
        CRuleLibrary saved;
        ASSERT_EQ(ReadRuleLibraryFile(env.Path("saved.rul"), saved), RuleFileStatus::Ok) << c.sheet;
        EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 1) << c.sheet << ": the base the saved file holds, M";
        ASSERT_EQ(saved.GetRuleCount(), 1) << c.sheet;
        EXPECT_EQ(saved.GetRule(0)->GetStep(0, 0)->x, -1.0) << c.sheet;
        EXPECT_EQ(saved.GetRule(0)->GetStep(0, 1)->x, 1.0) << c.sheet;
        std::filesystem::remove(env.Path("saved.rul"));
    }
}

// A rule sheet whose second rule is named by a formula that gave #N/A: the import says the
// rule name is that error and imports nothing. The rule was left out without a word: the
// file held the first rule alone.
TEST_F(ProgramScenarioSpreadsheet, ARuleNamedByAnErrorIsRefusedNotLeftOut)
{
    Start(SamplePath());
    platform::Workbook book;
    platform::Worksheet& ws = book.AddSheet("Rules");
    ws.At(0, 0)->value = std::string(rulesheet::DefaultMarker);
    const char* sizes[] = {"S", "M", "L"};
    for (int k = 0; k < 3; ++k)
        ws.At(1, 2 + 2 * k)->value = std::string(sizes[k]);
    ws.At(3, 0)->value = std::string("Side");
    ws.At(4, 0)->value = platform::SheetError{"#N/A"};
    for (int r = 3; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            ws.At(r, 2 + c)->value = c == 0 ? -1.0 : c == 4 ? 1.0 : 0.0;
    ASSERT_TRUE(platform::SaveXlsx(book, env.Path("na.xlsx")));
    const std::string said = RefusedRuleImport(env.Path("na.xlsx"), "na");
    EXPECT_NE(said.find("the error #N/A"), std::string::npos) << said;
}

// An import into a rule file that exists, its replacement agreed, from a sheet that turns
// out to hold no rule: the old file stays as it was. It was deleted at OK, before the sheet
// was read, and lost with the failed import.
TEST_F(ProgramScenarioSpreadsheet, AFailedImportIntoAnExistingRuleFileLeavesIt)
{
    Start(SamplePath());
    CRuleLibrary old;
    old.SizeNames() = {"S", "M", "L"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(3, 1);
    ASSERT_TRUE(rule->SetDelta(0, 0, -1.0, -2.0, false, 1));
    old.AddRule(std::move(rule));
    const std::string bytes = RuleLibraryFileBytes(old, 1, false);
    env.Write("kept.rul", bytes);
    platform::Workbook book;
    platform::Worksheet& ws = book.AddSheet("Rules");
    ws.At(0, 0)->value = std::string(rulesheet::DefaultMarker);
    ws.At(1, 2)->value = std::string("S");
    ASSERT_TRUE(platform::SaveXlsx(book, env.Path("norule.xlsx")));

    AnswerRuleSheetImport(env.Path("norule.xlsx"), env.Path("kept"));
    AnswerMessageBox(platform::IDOK);  // replace it
    AnswerMessageBox(platform::IDOK);  // no rule was found
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Import rules from spreadsheet..."}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("No rule was found"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(env.Read("kept.rul"), bytes);
}

}  // namespace
