// A cutter wants the design on paper for costing: File > Design report writes the
// design's workbook with the size totals and the table of its pieces, and on request a
// picture of the pieces as an enhanced metafile. Judged by the workbook read back by our
// reader and by openpyxl, and by the picture's records.
#include <cstdio>
#include <filesystem>
#include <string>

#include "patrona/commands/DesignSheetReport.h"
#include "patrona/dialogs/ReportSettingsDlg.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/CostingDesign.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/metafile.h"
#include "platform/sheet/workbook.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/EmfReader.h"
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

    // Once more with the picture of two pieces put on the board from the pieces bar: the
    // program writes them as an enhanced metafile beside the workbook and names it there.
    ClickCell(0);
    ClickCell(1);
    int onBoard = 0;
    for (Celement* piece : pieces)
        onBoard += piece->IsOnBoard();
    ASSERT_GE(onBoard, 2);
    const std::string second = env.Path("costing-picture"), picture = env.Path("pieces");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, second);
        d.SetDlgItemText(CReportSettingsDlg::PicturePathEdit, picture);
        d.CheckDlgButton(CReportSettingsDlg::CreatePictureCheck, platform::BST_CHECKED);
        d.CheckDlgButton(CReportSettingsDlg::MailPictureCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::PieceBlocksCheck, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Design &report"}));
    const std::vector<uint8_t> bytes = platform::testing::ReadAll(picture + ".emf");
    const platform::testing::EmfPicture emf = platform::testing::ReadEmf(bytes);
    ASSERT_EQ(emf.fault, "");
    EXPECT_EQ(emf.signature, 0x464D4520u);
    EXPECT_GT(emf.frame[2], 1000);
    EXPECT_GT(emf.frame[3], 1000);
    EXPECT_NE(emf.description.find(platform::EmfText(picture + ".emf")), std::u16string::npos);
    // Every piece outline is there: lines, all inside the frame (y counted up from its top).
    int lines = 0;
    for (const platform::testing::EmfRecord& r : emf.records)
        if (r.type == platform::kEmrLineTo) {
            ++lines;
            EXPECT_GE(r.Int(0), 0);
            EXPECT_LE(r.Int(0), emf.frame[2]);
            EXPECT_LE(r.Int(1), 0);
            EXPECT_GE(r.Int(1), -emf.frame[3]);
        }
    EXPECT_GT(lines, onBoard * 3);
    auto withPicture = platform::LoadXlsx(second + ".xlsx");
    ASSERT_TRUE(withPicture);
    bool named = false;
    for (const auto& [at, cell] : withPicture->sheets[0].Cells())
        named = named || cell.value == platform::SheetValue(picture + ".emf");
    EXPECT_TRUE(named);
}

// The costing itself: a design of a front cut once and a pocket cut twice, in three
// sizes, opened in the program and reported from the menu. openpyxl reads the figures:
// the size totals count every piece as often as it is cut, and each piece's row gives
// its area and length from its smallest to its largest size.
TEST_F(ProgramScenarioSpreadsheetReport, TheDesignReportCostsEveryPieceAsOftenAsItIsCut)
{
    OPENPYXL_OR_SKIP();
    const std::string design = env.Path("costing.dsn");
    ASSERT_TRUE(costingdesign::Write(design));
    Start(design);
    const std::string workbook = env.Path("figures");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, workbook);
        d.CheckDlgButton(CReportSettingsDlg::VisibleCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::AppendCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::MailSheetCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::MailDesignCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::CreatePictureCheck, platform::BST_UNCHECKED);
        d.CheckDlgButton(CReportSettingsDlg::PieceBlocksCheck, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Design &report"}));
    const std::vector<Celement*> pieces = ReportPieces();
    ASSERT_EQ(pieces.size(), 2u);
    // What the design itself says: per size, the front once and the pocket twice.
    std::string expected;
    char b[160];
    for (int q = 0; q < Design().SizeCount; ++q) {
        const double area = pieces[0]->GetArea(q) * pieces[0]->GetQuantity() +
                            pieces[1]->GetArea(q) * pieces[1]->GetQuantity();
        std::snprintf(b, sizeof b, "%s %.6f\n", Design().SizeTable[q].GetName(), area / 10000);
        expected += b;
    }
    for (Celement* p : pieces) {
        std::snprintf(b, sizeof b, "%s %d %.4f-%.4f\n", p->GetName().c_str(), p->GetQuantity(),
                      p->GetArea(0) / 10000, p->GetArea(2) / 10000);
        expected += b;
    }
    // Each piece's block: one row per size with that size's own area.
    for (Celement* p : pieces)
        for (int q = 0; q < Design().SizeCount; ++q) {
            std::snprintf(b, sizeof b, "%s %s %.6f\n", p->GetName().c_str(), Design().SizeTable[q].GetName(),
                          p->GetArea(q) / 10000);
            expected += b;
        }
    EXPECT_EQ(platform::testing::Openpyxl(workbook + ".xlsx", R"(
ws = openpyxl.load_workbook(path).worksheets[0]
for r in range(10, 13):
    print(ws.cell(r, 1).value, '%.6f' % ws.cell(r, 2).value)
for r in range(16, 18):
    print(ws.cell(r, 1).value, int(ws.cell(r, 2).value), ws.cell(r, 3).value)
for r in range(1, ws.max_row + 1):
    if ws.cell(r, 7).value == 'Piece number':
        name = ws.cell(r, 2).value
        for s in range(r + 8, r + 11):
            print(name, ws.cell(s, 1).value, '%.6f' % ws.cell(s, 2).value)
)"),
              expected);
    // The figures the design gives, written out: 180 + 2 x 16 square centimetres in S...
    EXPECT_EQ(expected.substr(0, expected.find('\n')), "S 0.021200");
}

// A design report asked for with the workbook field empty and no picture to make ended
// having done nothing and without a word: it now says why, and once the workbook is named
// the report writes it.
TEST_F(ProgramScenarioSpreadsheetReport, AReportWithNothingToWriteSaysWhy)
{
    Start(SamplePath());
    const std::string workbook = env.Path("after");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, "");
        for (int check : {CReportSettingsDlg::VisibleCheck, CReportSettingsDlg::MailSheetCheck,
                          CReportSettingsDlg::MailDesignCheck, CReportSettingsDlg::CreatePictureCheck})
            d.CheckDlgButton(check, platform::BST_UNCHECKED);
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Design &report"}));
    const std::string said = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(said.find("Workbook field is empty"), std::string::npos) << said;

    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, workbook);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Design &report"}));
    EXPECT_TRUE(std::filesystem::exists(workbook + ".xlsx"));
}

// The design report added as a worksheet to the cutter's own costing workbook, which holds
// a formula and merged cells, is refused naming them, and the workbook stays as it was:
// the whole workbook is written back with the new worksheet, and the formula, the merged
// cells and the comment were gone from it without a word. Added to a report of ours, its
// outline drawings included, the report goes in as a second worksheet.
TEST_F(ProgramScenarioSpreadsheetReport, AReportIsAddedOnlyToAWorkbookItWouldNotDamage)
{
    OPENPYXL_OR_SKIP();
    const std::string costs = env.Path("costs.xlsx");
    ASSERT_EQ(platform::testing::Openpyxl(costs, R"(
from openpyxl.comments import Comment
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Costs'
ws['A1'] = 'Fabric'
ws['B1'] = 12.5
ws['B2'] = 3
ws['B3'] = '=B1*B2'
ws.merge_cells('A5:C5')
ws['A1'].comment = Comment('per metre', 'cutter')
wb.save(path)
)"),
              "");
    const std::string check = R"(
wb = openpyxl.load_workbook(path)
print(wb.sheetnames, wb['Costs']['B3'].value, wb['Costs'].merged_cells.ranges, wb['Costs']['A1'].comment.text,
      [len(ws._charts) for ws in wb.worksheets])
)";
    const std::string before = platform::testing::Openpyxl(costs, check);
    ASSERT_EQ(before, "['Costs'] =B1*B2 [<MergedCellRange A5:C5>] per metre [0]\n");
    Start(SamplePath());
    const auto report = [this](const std::string& workbook, bool append) {
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, workbook);
            for (int check : {CReportSettingsDlg::VisibleCheck, CReportSettingsDlg::MailSheetCheck,
                              CReportSettingsDlg::MailDesignCheck, CReportSettingsDlg::CreatePictureCheck})
                d.CheckDlgButton(check, platform::BST_UNCHECKED);
            d.CheckDlgButton(CReportSettingsDlg::AppendCheck,
                             append ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.CheckDlgButton(CReportSettingsDlg::PieceBlocksCheck, platform::BST_CHECKED);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"File", "Design &report"});
    };
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(report(costs, true));
    const std::string said = platform::qt::AnsweredMessageBoxText();
    for (const char* named : {"No worksheet was added", "formulas (Costs!B3)", "merged cells (Costs!A5:C5)"})
        EXPECT_NE(said.find(named), std::string::npos) << named << ": " << said;
    EXPECT_EQ(platform::testing::Openpyxl(costs, check), before);

    const std::string ours = env.Path("ours.xlsx");
    ASSERT_TRUE(report(ours, false));
    ASSERT_TRUE(report(ours, true));
    EXPECT_EQ(platform::testing::Openpyxl(ours, R"(
wb = openpyxl.load_workbook(path)
print(wb.sheetnames, [ws['A1'].value for ws in wb.worksheets], [len(ws._charts) for ws in wb.worksheets])
)"),
              "['Sheet1', 'Sheet2', 'TablixDrawing'] ['Design file', 'Design file', 'Sheet1'] [1, 1, 0]\n");
}

}  // namespace
