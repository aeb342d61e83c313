// A made-to-measure pattern maker keeps the body measurements of Quorra.ini up to date:
// Grading > Edit measurement tables shows the group's measures (names with blanks among
// them) against the country's sizes, a value is typed, the size list gets a size whose name
// has a blank, a value is typed for it and a picture is chosen for a measure; Grading > Pick
// measurement table then only shows the values, and the choice made there becomes the
// current one. File > Style from database says that the style database is missing. Judged
// by the keys and values that Quorra.ini holds. A dimension named by a measure puts that
// measure into Grading > Measurement table of the style, whose grid goes to a workbook and
// comes back from it (judged by the workbook's cells and the values kept).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "patrona/dialogs/MeasureDataDlg.h"
#include "patrona/dialogs/MeasureTableDlg.h"
#include "patrona/dialogs/PdRuleDlg.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/grading/QuorraSettings.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/sheet/workbook.h"
#include "platform/testing/Openpyxl.h"
#include "resources/tablix_res/tablix_res.h"

namespace {

using ProgramScenarioMeasurementTables = ProgramScreenTest;

std::string Stored(const std::string& key)
{
    return platform::GetProfileString(QuorraIni, "Quorra", key, "?");
}

std::string FileText()
{
    std::ifstream in(std::filesystem::path(platform::WindowsDirectory()) / QuorraIni);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ProgramScenarioMeasurementTables, ValuesListsAndPicturesEditedInTheDialogAreWrittenToQuorraIni)
{
    // A file as earlier versions wrote it: plain lists, one value in millimetres.
    auto put = [](const char* key, const char* value) {
        platform::WriteProfileString(QuorraIni, "Quorra", key, value);
    };
    put("Countries", "USA, UK");
    put("Sizes of USA", "10, 12");
    put("Groups", "Body");
    put("Measures of Body", "Waist");
    put("Measure of USA 10 Waist", "700 MM");
    put("Group", "Body");
    // A measure whose name has a blank, written by this version.
    SetQuorraGroupMeasures("Body", {"Chest girth", "Waist"});
    SetQuorraMeasure("USA", "10", "Chest girth", "88");
    platform::Bitmap bmp;
    bmp.width = 12;
    bmp.height = 8;
    bmp.pixels.assign(96, 0xFF00FF00u);
    const std::string picture = env.Path("chest.png");
    ASSERT_TRUE(platform::SaveImageFile(bmp, picture));
    SetQuorraBitmapDir(std::filesystem::path(picture).parent_path().string());

    Start(SamplePath());
    bool shown = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CMeasureDataDlg&>(d);
        CPdGrid& grid = *dlg.Grid();
        const int first = grid.GetHeaderRows(), col = CPdGrid::FirstSizeColumn;
        EXPECT_EQ(dlg.Country(), "USA");
        EXPECT_EQ(dlg.Size(), "12");
        ASSERT_EQ(grid.GetRowCount(), first + 1);
        EXPECT_EQ(grid.GetValueRowCol(first, 0), "Chest girth");
        EXPECT_EQ(grid.GetValueRowCol(first + 1, 0), "Waist");
        EXPECT_EQ(grid.GetValueRowCol(0, col + 1), "12");
        EXPECT_EQ(grid.GetValueRowCol(first, col), "88");
        EXPECT_EQ(grid.GetValueRowCol(first + 1, col), "70");

        // A value for size 12, committed by moving on.
        grid.UserTypeInCell(first, col + 1, "91.5");
        grid.UserClickCell(first + 1, col);
        // A text that is no length is refused and the stored value shown again.
        AnswerMessageBox(platform::IDOK);
        grid.UserTypeInCell(first, col, "wide");
        grid.UserClickCell(first + 1, col);
        EXPECT_EQ(grid.GetValueRowCol(first, col), "88");

        // The size list from the edit menu, with a size whose name has a blank.
        AnswerContextMenu(CMeasureDataDlg::EditSizes);
        AnswerDialog([](platform::Dialog& prompt) {
            EXPECT_EQ(prompt.GetDlgItemText(CPromptDlg::ValueEdit), "10, 12");
            prompt.SetDlgItemText(CPromptDlg::ValueEdit, "10, 12, \"14 tall\"");
            prompt.SendCommand(platform::IDOK);
        });
        d.SendCommand(CMeasureDataDlg::MenuButton);
        ASSERT_EQ(grid.GetValueRowCol(0, col + 2), "14 tall");
        grid.UserTypeInCell(first + 1, col + 2, "66");
        grid.UserClickCell(first, col + 2);

        // A picture for the chest girth (its row is current).
        AnswerContextMenu(CMeasureDataDlg::ChoosePicture);
        AnswerFileDialog(picture);
        d.SendCommand(CMeasureDataDlg::MenuButton);
        shown = grid.Picture().HasPicture();
        d.SendCommand(CMeasureDataDlg::CloseButton);
    });
    ASSERT_TRUE(Choose({"Grading", "Edit measurement tables..."}));
    EXPECT_TRUE(shown) << "the chosen picture is shown beside the grid";

    EXPECT_EQ(Stored("Measure of USA 12 \"Chest girth\""), "91.5000 CM");
    EXPECT_EQ(Stored("Measure of USA \"14 tall\" Waist"), "66.0000 CM");
    EXPECT_EQ(Stored("Measure of USA 10 Waist"), "700 MM") << "values not edited stay as they were";
    EXPECT_EQ(Stored("Measure of USA 10 \"Chest girth\""), "88.0000 CM");
    EXPECT_EQ(Stored("bitmap of \"Chest girth\""), "chest.png");
    EXPECT_NE(FileText().find("Sizes of USA=10, 12, \"14 tall\""), std::string::npos) << FileText();
    std::vector<std::string> sizes;
    GetQuorraSizes("USA", sizes);
    EXPECT_EQ(sizes, (std::vector<std::string>{"10", "12", "14 tall"}));
    // The close button keeps the choice: the size of the last column moved to.
    EXPECT_EQ(Stored("Country"), "USA");
    EXPECT_EQ(Stored("Size"), "14 tall");
    EXPECT_EQ(Stored("Group"), "Body");

    // Picking only shows the values; Cancel keeps the current choice, OK takes the new one.
    for (const bool confirm : {false, true}) {
        AnswerDialog([&](platform::Dialog& d) {
            auto& dlg = dynamic_cast<CMeasureDataDlg&>(d);
            CPdGrid& grid = *dlg.Grid();
            const int first = grid.GetHeaderRows(), col = CPdGrid::FirstSizeColumn;
            EXPECT_EQ(grid.GetValueRowCol(first, col + 1), "91.5");
            EXPECT_FALSE(grid.IsCellEditable(first, col + 1));
            EXPECT_FALSE(grid.IsCellEditable(first, 0));
            platform::Window* sizeBox = d.GetDlgItem(CMeasureDataDlg::SizeCombo);
            ASSERT_NE(sizeBox, nullptr);
            sizeBox->SetCurSel(0);
            d.SendCommand(CMeasureDataDlg::SizeCombo, platform::CBN_SELCHANGE);
            d.SendCommand(confirm ? platform::IDOK : platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Grading", "Pick measurement table..."}));
        EXPECT_EQ(Stored("Size"), confirm ? "10" : "14 tall");
    }
    EXPECT_EQ(Stored("Measure of USA 12 \"Chest girth\""), "91.5000 CM");
}

TEST_F(ProgramScenarioMeasurementTables, TheStyleMeasureTableGoesToAWorkbookAndComesBackFromIt)
{
    SetQuorraSizes("USA", {"12"});
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    // A horizontal dimension between two points apart in x, named by the measure "across".
    const int base = Design().BaseSizeIndex;
    double ax = 0, ay = 0, bx = 0, by = 0;
    piece->GetPointAt(0)->GetXYAtSize(base, &ax, &ay);
    for (int i = 1; i < piece->GetPointCount(); ++i) {
        piece->GetPointAt(i)->GetXYAtSize(base, &bx, &by);
        if (std::abs(bx - ax) > 2.0)
            break;
    }
    ASSERT_TRUE(Choose({"Tools", "Dimensions", "Horizontal dimension"}));
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CPdRuleDlg::FormulaEdit, "across");
        d.SendCommand(platform::IDOK);
    });
    Click(ax, ay);
    Click(bx, by);
    Mouse(platform::MouseEvent::Move, (ax + bx) / 2, (ay + by) / 2 + 2.0);
    Pump();
    Click((ax + bx) / 2, (ay + by) / 2 + 2.0);

    const std::string workbook = env.Path("measures");
    const int sizes = Design().SizeCount;
    ASSERT_GE(sizes, 1);
    const std::string firstSize = Design().SizeTable[0].name;
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CMeasureTableDlg&>(d);
        CPdGrid& grid = *dlg.Grid();
        const int row = grid.GetHeaderRows(), col = CPdGrid::FirstSizeColumn;
        ASSERT_EQ(grid.GetValueRowCol(row, 0), "across");
        EXPECT_EQ(grid.GetValueRowCol(0, col), firstSize);
        grid.UserTypeInCell(row, col, "50");
        grid.UserClickCell(row, 0);
        // Out to a workbook typed without its extension.
        AnswerDialog([&](platform::Dialog& x) {
            x.SetDlgItemText(IDC_TABLIX_PATH, workbook);
            x.SendCommand(platform::IDOK);
        });
        d.SendCommand(CMeasureTableDlg::ExportButton);
        // A missing workbook is refused and the options stay open; then the right one.
        grid.UserTypeInCell(row, col, "1");
        grid.UserClickCell(row, 0);
        AnswerDialog([&](platform::Dialog& o) {
            o.SetDlgItemText(CSheetImportDlg::PathEdit, env.Path("none.xlsx"));
            AnswerMessageBox(platform::IDOK);
            o.SendCommand(platform::IDOK);
            EXPECT_FALSE(o.ModalEnded());
            o.SetDlgItemText(CSheetImportDlg::PathEdit, workbook + ".xlsx");
            o.SetDlgItemText(CSheetImportDlg::SheetNumberEdit, "1");
            o.CheckDlgButton(CSheetImportDlg::NewGridBox, 1);
            o.SendCommand(platform::IDOK);
        });
        d.SendCommand(CMeasureTableDlg::ImportButton);
        EXPECT_EQ(grid.GetRowCount(), 1) << "the grid's rows were replaced by the sheet's";
        EXPECT_EQ(grid.GetValueRowCol(row, 0), "across");
        EXPECT_EQ(grid.GetValueRowCol(row, col), "50");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Measure&ment table of the style..."}));

    ASSERT_TRUE(std::filesystem::exists(workbook + ".xlsx"));
    auto book = platform::LoadXlsx(workbook + ".xlsx");
    ASSERT_TRUE(book);
    const platform::Worksheet& ws = book->sheets[0];
    ASSERT_NE(ws.Find(1, 0), nullptr);
    EXPECT_EQ(ws.Find(1, 0)->value, platform::SheetValue(std::string("~B")));
    EXPECT_EQ(ws.Find(2, 0)->value, platform::SheetValue(std::string("across")));
    EXPECT_EQ(ws.Find(1, 2)->value, platform::SheetValue(firstSize));
    if (platform::testing::OpenpyxlAvailable()) {
        EXPECT_EQ(platform::testing::Openpyxl(workbook + ".xlsx", R"(
ws = openpyxl.load_workbook(path).worksheets[0]
print(ws['A2'].value, ws['B1'].value, ws['B1'].font.b, ws['B1'].font.sz, ws['C3'].value)
)"),
                  "~B Measurement table True 16.0 50\n");
    }
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "CustomImport", "NewGrid", "?"), "1");
    ASSERT_EQ(MeasureList().size(), 1u);
    EXPECT_EQ(MeasureList()[0].GetName(), "across");
    EXPECT_EQ(MeasureList()[0].GetValue(0), "50");

    // A sheet the workbook does not have is refused with a message; Cancel keeps the list.
    std::vector<std::string> said, refused;
    AnswerDialog([&](platform::Dialog& d) {
        CPdGrid& grid = *dynamic_cast<CMeasureTableDlg&>(d).Grid();
        EXPECT_EQ(grid.GetValueRowCol(grid.GetHeaderRows(), CPdGrid::FirstSizeColumn), "50")
            << "the confirmed values come back";
        AnswerDialog([&](platform::Dialog& o) {
            EXPECT_EQ(o.GetDlgItemText(CSheetImportDlg::PathEdit), workbook + ".xlsx") << "as stored";
            // A sheet number that is no whole number is refused and the options stay open.
            for (const char* typed : {"7x", "abc", ""}) {
                AnswerMessageBox(platform::IDOK);
                o.SetDlgItemText(CSheetImportDlg::SheetNumberEdit, typed);
                o.SendCommand(platform::IDOK);
                EXPECT_FALSE(o.ModalEnded()) << typed;
                refused.push_back(platform::qt::AnsweredMessageBoxText());
            }
            o.SetDlgItemText(CSheetImportDlg::SheetNumberEdit, "7");
            o.SendCommand(platform::IDOK);
        });
        // The spreadsheet library names the missing sheet, then the table says it read nothing.
        AnswerMessageBox(platform::IDOK);
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(CMeasureTableDlg::ImportButton);
        said.push_back(platform::qt::AnsweredMessageBoxText());
        EXPECT_EQ(grid.GetRowCount(), 1);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Grading", "Measure&ment table of the style..."}));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("could not be opened"), std::string::npos) << said[0];
    EXPECT_EQ(refused, std::vector<std::string>(3, "The sheet number is not a whole number."));
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "CustomImport", "ExcellSheetNumber", "?"),
              "7");
    EXPECT_EQ(MeasureList()[0].GetValue(0), "50");
}

TEST_F(ProgramScenarioMeasurementTables, TheStyleDatabaseCommandSaysTheDatabaseIsMissing)
{
    // No style database library where the program looks for it.
    StyleDatabaseBinding().library = env.Path("libFitora.so");
    Start(SamplePath());
    const std::vector<std::string> before = Names();
    // The message must come (an unanswered one fails the test); the design stays as it was.
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Style from database..."}));
    EXPECT_EQ(Names(), before);
    EXPECT_FALSE(Design().DocumentModified);
}

}  // namespace
