// A cutter wants the design on paper for costing: File > Design report writes the
// design's workbook with the size totals and the table of its pieces. Judged by the
// workbook read back by our reader and by openpyxl.
#include <filesystem>
#include <string>

#include "patrona/commands/DesignSheetReport.h"
#include "patrona/dialogs/ReportSettingsDlg.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/sheet/workbook.h"
#include "platform/testing/Openpyxl.h"

namespace {

class ProgramScenarioSpreadsheetReport : public ProgramScreenTest {};

TEST_F(ProgramScenarioSpreadsheetReport, TheDesignReportWritesTheWorkbookFromTheMenu)
{
    Start(SamplePath());
    const std::string workbook = env.Path("costing");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, workbook);
        d.CheckDlgButton(CReportSettingsDlg::VisibleCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::MailSheetCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::MailDesignCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::PieceBlocksCheck, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Design &report"}));
    ASSERT_TRUE(std::filesystem::exists(workbook + ".xlsx"));
    auto book = platform::LoadXlsx(workbook + ".xlsx");
    ASSERT_TRUE(book);
    const platform::Worksheet& ws = book->sheets[0];
    const std::vector<Celement*> pieces = ReportPieces();
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(ws.Find(0, 0)->value, platform::SheetValue(std::string("Design file")));
    // The sample's style name takes the second row, and everything below moves down one.
    EXPECT_EQ(ws.Find(1, 2)->value, platform::SheetValue(std::string("Sample top")));
    EXPECT_EQ(ws.Find(6, 1)->value, platform::SheetValue(double(pieces.size())));
    const int firstPieceRow = 10 + Design().SizeCount + 3;
    EXPECT_EQ(ws.Find(firstPieceRow, 0)->value, platform::SheetValue(pieces[0]->GetName()));
    if (platform::testing::OpenpyxlAvailable()) {
        EXPECT_EQ(platform::testing::Openpyxl(workbook + ".xlsx", R"(
ws = openpyxl.load_workbook(path).worksheets[0]
print(ws['A1'].value, ws['A2'].value, ws['A5'].value, ws['A9'].value, ws['B11'].number_format)
)"),
                  "Design file Style name Model Totals by size 0.0000\n");
    }
}

}  // namespace
