// A marker maker prints the reports of a finished marker in the running program: the
// solution report from File > Print (to the printer, its PDF read back with pdftotext, and
// to a tab-separated text file); the piece report from the piece information window's Print
// (the PDF holds the fields and the internals table, and the piece drawn beside them) and
// its Report to File; the grading report of all sizes from the all sizes window; and the
// order sent to a workbook from the order dialog (openpyxl reads it), changed there and
// taken back by Import from Excel. A report the spooler refuses is said not to be printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/dialogs/AllSizesDialog.h"
#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/dialogs/PrintDialog.h"
#include "laymor/dialogs/RectangularPieces.h"
#include "laymor/dialogs/SolutionReportsDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/Internals.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "patrona/testing/CommandOutput.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/FakeSpooler.h"
#include "platform/testing/Openpyxl.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/TestEnv.h"

using namespace laymor;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PrintedReportsScenarioTest : public laymortest::LaymorProgramTest {
protected:
    // Style Shirt in sizes M and L: the front in both sizes (piece 0, with two cut T notches,
    // a drawn line and a drilled button), the back in M; all placed on a marker of 200 x 60.
    std::string Fixture()
    {
        MarkerLayout layout = laymortest::ShirtLayout("reports", 200, 60);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 1},
                         {"Back", laymortest::Rect(0, 0, 30, 30), 1},
                         {"Front", laymortest::Rect(0, 0, 44, 32), 1}};
        layout.placements = {{0, 0, 0, 0, false}, {1, 45, 0, 0, false}, {2, 80, 0, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        MarkerState& m = Marker();
        StyleEntry& style = m.Styles.styles[0];
        style.sizeCount = 2;
        SetField(style.sizes[1].name, "L");
        style.sizes[0].bundles = style.sizes[1].bundles = 1;
        PieceRecord* front = m.Pieces.handles[0];
        PieceRecord* large = m.Pieces.handles[2];
        large->pieceNumber = front->pieceNumber;
        large->sizeIndex = 1;
        front->sizeIndex = m.Pieces.handles[1]->sizeIndex = 0;
        for (double y : {10.0, 20.0})
            laymortest::AddInternal(front, NotchT, 0, y, 1, y, 0.4).modeCode = OpCut * 10;
        laymortest::AddInternal(front, InternalLine, 5, 5, 35, 5).modeCode = OpDraw * 10;
        laymortest::AddInternal(front, InternalButton, 20, 15, 1.0, 0).modeCode = OpDrill * 10;
        return SavedMarkerFile("reports");
    }
    // The PDFs the folder printer has written so far.
    std::vector<std::string> Printed() const
    {
        std::vector<std::string> pdfs;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".pdf")
                pdfs.push_back(e.path().string());
        std::sort(pdfs.begin(), pdfs.end());
        return pdfs;
    }
    // Documents are kept in the test's folder "printed", at 100 pixels an inch.
    void PrintToFolder()
    {
        folder = env.Path("printed");
        std::filesystem::create_directories(folder);
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "Resolution", "100");
    }
    static std::string PdfText(const std::string& pdf)
    {
        return CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    }
    // The printer is the queue "studio" whose spooler refuses every document (an lp first in
    // PATH that fails, as CUPS does for a queue it does not have), for the spooler's life.
    platform::testing::FakeSpooler RefusingSpooler()
    {
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "Queue", "studio");
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "Resolution", "100");
        return platform::testing::FakeSpooler(env.Path("bin"));
    }
    std::string folder;
};

TEST_F(PrintedReportsScenarioTest, SolutionPieceGradingReportsAndTheOrderWorkbook)
{
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, 3);
    ASSERT_EQ(m.Styles.styles[0].sizeCount, 2);
    ASSERT_EQ(m.Pieces.handles[0]->internalCount, 4);
    const bool pdftotext = std::system("command -v pdftotext >/dev/null") == 0;

    // File > Print: the solution report alone, printed.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IdcPrintReport)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IdcPrintReportToFile)->IsWindowEnabled());
        d.CheckDlgButton(IdcPrintMarker, platform::BST_UNCHECKED);
        d.SendCommand(IdcPrintMarker);
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        d.CheckDlgButton(IdcPrintReport, platform::BST_CHECKED);
        d.SendCommand(IdcPrintReport);
        EXPECT_TRUE(d.GetDlgItem(IdcPrintReportToFile)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    std::vector<std::string> pdfs = Printed();
    ASSERT_EQ(pdfs.size(), 1u);
    if (pdftotext) {
        const std::string text = PdfText(pdfs[0]);
        for (const char* expected :
             {"SOLUTION REPORT", "Solution file:", "reports.dsp", "Marker width: 60.00", "Style name: Shirt",
              "Initial", "Complete", "Total internals:", "Notches:", "Lines", "Buttons", "Drill",
              "Summary Internals"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }

    // The same report to a text file: tab-separated lines.
    const std::string solutionText = env.Path("solution.txt");
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(IdcPrintMarker, platform::BST_UNCHECKED);
        d.SendCommand(IdcPrintMarker);
        d.CheckDlgButton(IdcPrintReport, platform::BST_CHECKED);
        d.SendCommand(IdcPrintReport);
        d.CheckDlgButton(IdcPrintReportToFile, platform::BST_CHECKED);
        EXPECT_TRUE(d.GetDlgItem(IdcPrintWeight)->IsWindowEnabled());
        d.SetDlgItemText(IdcPrintWeight, "2");  // per square metre
        d.SendCommand(platform::IDOK);
    });
    AnswerFileDialog(solutionText);
    ASSERT_TRUE(Choose({"File", "Print..."}));
    EXPECT_EQ(Printed().size(), 1u) << "a report to file prints nothing";
    {
        const std::string text = ReadAll(solutionText);
        EXPECT_NE(text.find("SOLUTION REPORT\t"), std::string::npos) << text;
        // Size M: 1 bundle ordered; front and back, 2 pieces, placed, 1 complete bundle.
        EXPECT_NE(text.find("M\t    1\t    2\t    2\t    1\t     0.21\t"), std::string::npos) << text;
        EXPECT_NE(text.find("\t     0.42\t"), std::string::npos) << "0.21 m² at 2 a square metre: " << text;
        EXPECT_NE(text.find("  Weight per sq.m : 2.000"), std::string::npos) << text;
        EXPECT_NE(text.find("L\t    1\t    1\t    1\t    1\t"), std::string::npos) << text;
        EXPECT_NE(text.find("Notches:\t"), std::string::npos) << text;
        EXPECT_NE(text.find("Cut\t    2\t"), std::string::npos) << text;
    }

    // The marker and the report together: one document, the marker's page and then the
    // report's (taken away again, the later steps count the documents).
    const std::vector<std::string> before = Printed();
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(IdcPrintMarker, platform::BST_CHECKED);
        d.SendCommand(IdcPrintMarker);
        d.CheckDlgButton(IdcPrintReport, platform::BST_CHECKED);
        d.SendCommand(IdcPrintReport);
        d.CheckDlgButton(IdcPrintReportToFile, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    std::vector<std::string> added;
    for (const std::string& pdf : Printed())
        if (std::find(before.begin(), before.end(), pdf) == before.end())
            added.push_back(pdf);
    ASSERT_EQ(added.size(), 1u) << "the marker and its report print as one document";
    if (pdftotext) {
        const std::string pages = CommandOutput("pdfinfo '" + added[0] + "' 2>/dev/null | grep '^Pages:'");
        ASSERT_NE(pages.find("Pages:"), std::string::npos);
        EXPECT_GE(std::stoi(pages.substr(6)), 2) << "the marker's page and the report's";
        EXPECT_NE(PdfText(added[0]).find("SOLUTION REPORT"), std::string::npos);
    }
    std::filesystem::remove(added[0]);

    // Ctrl+I on the front: Print gives the piece report with the piece drawn beside its fields.
    SelectOnlyPiece(0, 1);
    ASSERT_TRUE(Key('I', platform::MK_CONTROL));
    auto* info = dynamic_cast<CPartDialog*>(ClassicLayer().PartWindow);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->PieceIndex(), 0);
    EXPECT_TRUE(info->GetDlgItem(IdcInfoPrint)->IsWindowEnabled());
    EXPECT_TRUE(info->GetDlgItem(IdcInfoReportToFile)->IsWindowEnabled());
    info->SendCommand(IdcInfoPrint);
    pdfs = Printed();
    ASSERT_EQ(pdfs.size(), 2u);
    if (pdftotext) {
        const std::string text = PdfText(pdfs[1]);
        for (const char* expected : {"PIECE INFO", "Piece Name", "Front", "Quantity", "Area", "Perimeter",
                                     "Internals:", "Notches:", "Flip"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    if (platform::testing::HasPdfRenderer()) {
        // The drawing lies right of the text block, in the page's upper third.
        const platform::testing::GreyPage page =
            platform::testing::RenderGrey(pdfs[1], 1, 50, env.Path("piece"));
        ASSERT_FALSE(page.Empty());
        int dark = 0;
        for (int y = 0; y < page.height / 3; ++y)
            for (int x = page.width * 3 / 4; x < page.width; ++x)
                dark += page.Dark(x, y) ? 1 : 0;
        EXPECT_GT(dark, 50) << "the piece is drawn beside its fields";
    }
    // Report to File: the same lines without the drawing.
    const std::string pieceText = env.Path("piece.txt");
    info->CheckDlgButton(IdcInfoReportToFile, platform::BST_CHECKED);
    AnswerFileDialog(pieceText);
    info->SendCommand(IdcInfoPrint);
    EXPECT_EQ(Printed().size(), 2u);
    {
        const std::string text = ReadAll(pieceText);
        EXPECT_NE(text.find("PIECE INFO"), std::string::npos) << text;
        EXPECT_NE(text.find("Piece Name\tFront\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Internals:\t# - Total"), std::string::npos) << text;
        EXPECT_EQ(text.find("Buffer size"), std::string::npos) << "no buffer, no buffer line";
    }
    info->SendCommand(platform::IDCANCEL);

    // All Sizes Info on the front: the grading report with both sizes.
    ASSERT_TRUE(Choose({"Piece", "All Sizes Info..."}));
    auto* sizes = dynamic_cast<CAllSizesDialog*>(ClassicLayer().AllSizesWindow);
    ASSERT_NE(sizes, nullptr);
    ASSERT_TRUE(sizes->IsWindowVisible());
    EXPECT_TRUE(sizes->GetDlgItem(3)->IsWindowEnabled());
    sizes->SendCommand(3);
    pdfs = Printed();
    ASSERT_EQ(pdfs.size(), 3u);
    if (pdftotext) {
        const std::string text = PdfText(pdfs[2]);
        for (const char* expected : {"GRADING PIECE INFO", "Size name", "Sizes: 2.", "Perimeter", "140.00"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        EXPECT_NE(text.find("0.12"), std::string::npos) << "M's area 1200 cm² is 0.12 m²: " << text;
    }
    sizes->SendCommand(platform::IDCANCEL);
    if (const char* keep = std::getenv("KEEP_REPORTS"))
        for (const std::string& pdf : Printed())
            std::filesystem::copy_file(
                pdf, std::string(keep) + "/" + std::filesystem::path(pdf).filename().string(),
                std::filesystem::copy_options::overwrite_existing);
}

TEST_F(PrintedReportsScenarioTest, TheOrderGoesToAWorkbookAndComesBack)
{
    OPENPYXL_OR_SKIP();
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    MarkerState& m = Marker();
    const std::string book = env.Path("order.xlsx");

    // The order dialog from the style list; Report to Excel writes the workbook.
    AnswerDialog([](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(IdcStyleList);
        ASSERT_NE(list, nullptr);
        list->SetCurSel(0);
        list->NotifyParent(platform::LBN_DBLCLK);
        d.SendCommand(platform::IDCANCEL);
    });
    AnswerDialog([&](platform::Dialog& d) {
        auto& order = dynamic_cast<COrderDialog&>(d);
        ASSERT_EQ(order.SizesGrid().GetRowCount(), 2);
        EXPECT_TRUE(d.GetDlgItem(IdcOrderReportToExcel)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IdcOrderImportFromExcel)->IsWindowEnabled());
        // Print Report: the order report on the printer.
        d.SendCommand(IdcOrderPrintReport);
        const std::vector<std::string> pdfs = Printed();
        ASSERT_EQ(pdfs.size(), 1u);
        if (std::system("command -v pdftotext >/dev/null") == 0) {
            const std::string text = PdfText(pdfs[0]);
            for (const char* expected : {"ORDER FOR MARKER MAKING", "Size name", "Bundles", "Area/Bundle",
                                         "Total:", "Piece Name", "Q/Bundle", "Front", "Back"})
                EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        }
        AnswerDialog([&](platform::Dialog& settings) {
            settings.SetDlgItemText(1000, book);  // the workbook's path
            settings.SendCommand(platform::IDOK);
        });
        d.SendCommand(IdcOrderReportToExcel);
        ASSERT_TRUE(std::filesystem::is_regular_file(book));
        const std::string cells = platform::testing::Openpyxl(book, R"(
ws = openpyxl.load_workbook(path).worksheets[0]
for c in ["A1", "A4", "B5", "B6", "C6", "A10", "B11", "I3"]:
    print(c, repr(ws[c].value))
)");
        const auto has = [&](const std::string& line) {
            return cells.find(line + "\n") != std::string::npos;
        };
        EXPECT_TRUE(has("A1 'ORDER FOR MARKER MAKING'")) << cells;
        EXPECT_TRUE(has("A4 '~C'")) << cells;
        EXPECT_TRUE(has("B5 'M'")) << cells;
        EXPECT_TRUE(has("B6 'L'")) << cells;
        EXPECT_TRUE(has("A10 '~D'")) << cells;
        EXPECT_TRUE(has("B11 'Front'")) << cells;
        EXPECT_TRUE(has("I3 'Shirt'")) << cells;
        // The cutting room changes the workbook: size L in 7 bundles, the back coded BK.
        const std::string changed = platform::testing::Openpyxl(book, R"(
wb = openpyxl.load_workbook(path)
ws = wb.worksheets[0]
ws["C6"] = 7
for row in ws.iter_rows(min_row=11):
    if row[1].value == "Back":
        row[2].value = "BK"
wb.save(path)
print("saved")
)");
        EXPECT_NE(changed.find("saved"), std::string::npos) << changed;
        // Import from Excel names the workbook and sheet in the import dialog.
        AnswerDialog([&](platform::Dialog& import) {
            import.SetDlgItemText(4723, book);
            import.SetDlgItemText(4724, "1");
            import.SendCommand(platform::IDOK);
        });
        d.SendCommand(IdcOrderImportFromExcel);
        EXPECT_EQ(order.SizesGrid().GetValueRowCol(2, 2), "7");
        bool coded = false;
        for (int r = 1; r <= order.PieceGrid().GetRowCount(); ++r)
            coded = coded || (order.PieceGrid().GetValueRowCol(r, 1) == "Back" &&
                              order.PieceGrid().GetValueRowCol(r, 2) == "BK");
        EXPECT_TRUE(coded);
        d.SetDlgItemText(IdcOrderMaterials, "Cotton");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Open Style files..."}));
    EXPECT_EQ(m.Styles.styles[0].sizes[1].bundles, 7);
    EXPECT_STREQ(m.Pieces.handles[1]->code, "BK");
    if (const char* keep = std::getenv("KEEP_REPORTS"))
        for (const std::string& pdf : Printed())
            std::filesystem::copy_file(
                pdf, std::string(keep) + "/order-" + std::filesystem::path(pdf).filename().string(),
                std::filesystem::copy_options::overwrite_existing);
}

// Print Report of an order whose sets are typed past what the records hold refuses, naming
// the cell, and prints nothing (the report printed the count wrapped round to another).
TEST_F(PrintedReportsScenarioTest, TheOrderReportRefusesACountPastWhatTheOrderHolds)
{
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    AnswerDialog([](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(IdcStyleList);
        ASSERT_NE(list, nullptr);
        list->SetCurSel(0);
        list->NotifyParent(platform::LBN_DBLCLK);
        d.SendCommand(platform::IDCANCEL);
    });
    std::string told;
    std::size_t printed = 1;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_TRUE(platform::qt::TypeInCell(*d.GetDlgItem(IdcOrderSizesGrid), 1, 2, "3000000000"));
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(IdcOrderPrintReport);
        told = platform::qt::AnsweredMessageBoxText();
        printed = Printed().size();
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Open Style files..."}));
    EXPECT_NE(told.find("The count of sets of row 1, 3000000000, is past"), std::string::npos) << told;
    EXPECT_EQ(printed, 0u) << "nothing printed";
}

TEST_F(PrintedReportsScenarioTest, ThePieceListOfTheNonGarmentEditionEditsAndPrints)
{
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    MarkerState& m = Marker();
    m.GarmentEdition = 0;
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        ASSERT_EQ(d.GetDlgItem(IdcListNames)->GetCount(), 3);
        EXPECT_EQ(d.GetDlgItem(IdcListAreas)->GetItemText(0), "   0.1200");
        EXPECT_EQ(d.GetDlgItem(IdcListQuantities)->GetItemText(0), "    1");
        // Quantities 2 and 3 for the first two rows; a negative one is refused and shows 0.
        d.SetDlgItemText(IdcListEditor, "2");
        d.SendCommand(IdcListNext);
        d.SetDlgItemText(IdcListEditor, "-4");
        d.SendCommand(IdcListNext);
        EXPECT_EQ(d.GetDlgItem(IdcListQuantities)->GetItemText(1), "    0");
        d.SetDlgItemText(IdcListEditor, "3");
        d.SendCommand(IdcListNext);
        d.SendCommand(IdcListPrint);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Piece", "Piece List..."}));
    EXPECT_EQ(m.Pieces.handles[0]->quantity, 2);
    EXPECT_EQ(m.Pieces.handles[1]->quantity, 3);
    EXPECT_EQ(m.Pieces.handles[2]->quantity, 1);
    const std::vector<std::string> pdfs = Printed();
    ASSERT_EQ(pdfs.size(), 1u);
    if (std::system("command -v pdftotext >/dev/null") == 0) {
        const std::string text = PdfText(pdfs[0]);
        for (const char* expected : {"Pieces", "Piece name", "Quantity", "Front", "Back", "0.1408"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        // The totals: 6 pieces, 2 x 0.12 + 3 x 0.09 + 0.1408 m².
        EXPECT_NE(text.find("    6"), std::string::npos) << text;
        EXPECT_NE(text.find("0.6508"), std::string::npos) << text;
    }
}

TEST_F(PrintedReportsScenarioTest, TheJobLogListAndAnEntrysDetailsPrint)
{
    const std::string path = Fixture();
    PrintToFolder();
    const std::string log = env.Path("job.log");
    {
        std::ofstream out(log, std::ios::binary);
        out << "\r\n\r\n!  /cuttingroom/markers/shirt.dsp \r\n-T  03.02.04 \r\n"
               "-D  1000.0000  100.0000  80.0000  0.0000\r\n-L  1  2  cotton\r\n"
               "\r\n/F  /styles/shirt.dsn\r\n-M  cotton_twill\r\n-S  M             3      0.6000  "
               "840.0000\r\n"
               "-P  \"Front\" \"\" \"\"\r\n-E  Front            M             3      0.1000  "
               "140.0000\r\n@\r\n\r\n"
               "\r\n\r\n?  /cuttingroom/markers/m2.dsp \r\n-T  04.02.04 \r\n"
               "-D  2000.0000  100.0000  90.0000  0.0000\r\n-L  1  1  \r\n@\r\n\r\n";
    }
    platform::WriteProfileString(platform::kVelmoraIni, "Laymor", "LOGFile", log);
    Start(path);
    AnswerDialog([&](platform::Dialog& d) {
        ASSERT_EQ(d.GetDlgItem(IdcLogList)->GetCount(), 2);
        d.SendCommand(IdcLogTotal);
        d.SendCommand(IdcLogPrint);
        AnswerDialog([](platform::Dialog& details) {
            EXPECT_TRUE(details.GetDlgItem(IdcDetailPrint)->IsWindowEnabled());
            EXPECT_FALSE(details.GetDlgItem(IdcDetailPrintAll)->IsWindowEnabled()) << "one style";
            details.SendCommand(IdcDetailPrint);
            details.SendCommand(platform::IDCANCEL);
        });
        d.GetDlgItem(IdcLogList)->SetCurSel(0);
        d.SendCommand(IdcLogDetails);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Nesting", "Solution Reports..."}));
    const std::vector<std::string> pdfs = Printed();
    ASSERT_EQ(pdfs.size(), 2u);
    if (std::system("command -v pdftotext >/dev/null") != 0)
        return;
    const std::string list = PdfText(pdfs[0]);
    for (const char* expected : {"Solution file name", "03.02.04", "80.0", "m2.dsp", "86.7"})
        EXPECT_NE(list.find(expected), std::string::npos) << expected << "\n" << list;
    const std::string details = PdfText(pdfs[1]);
    for (const char* expected :
         {"/cuttingroom/markers/shirt.dsp", "/styles/shirt.dsn", "cotton_twill", "Front", "0.6000"})
        EXPECT_NE(details.find(expected), std::string::npos) << expected << "\n" << details;
    if (const char* keep = std::getenv("KEEP_REPORTS"))
        for (const std::string& pdf : pdfs)
            std::filesystem::copy_file(
                pdf, std::string(keep) + "/log-" + std::filesystem::path(pdf).filename().string(),
                std::filesystem::copy_options::overwrite_existing);
}

// The printer is a queue whose spooler refuses the document (an lp first in PATH that fails,
// as CUPS does for a queue it does not have): the solution report from File > Print and the
// piece report from the piece information window are said not to be printed (nothing was
// said: the Print box stayed open without a word, the piece window as if it had printed).
TEST_F(PrintedReportsScenarioTest, AReportTheSpoolerRefusesIsSaidNotToBePrinted)
{
    const std::string path = Fixture();
    const platform::testing::FakeSpooler spooler = RefusingSpooler();
    Start(path);
    ASSERT_EQ(Marker().Items.count, 3);

    std::string told;
    AnswerDialog([&told](platform::Dialog& d) {
        d.CheckDlgButton(IdcPrintMarker, platform::BST_UNCHECKED);
        d.SendCommand(IdcPrintMarker);
        d.CheckDlgButton(IdcPrintReport, platform::BST_CHECKED);
        d.SendCommand(IdcPrintReport);
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        told = platform::qt::AnsweredMessageBoxText();
        if (!d.ModalEnded())
            d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    EXPECT_NE(told.find("not printed"), std::string::npos) << "File > Print, Report: " << told;

    SelectOnlyPiece(0, 1);
    ASSERT_TRUE(Key('I', platform::MK_CONTROL));
    auto* info = dynamic_cast<CPartDialog*>(ClassicLayer().PartWindow);
    ASSERT_NE(info, nullptr);
    AnswerMessageBox(platform::IDOK);
    info->SendCommand(IdcInfoPrint);
    told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("not printed"), std::string::npos) << "the piece report: " << told;
    info->SendCommand(platform::IDCANCEL);
}

// Nesting > Batch Messages... lists a run's messages; Print on a queue whose spooler refuses
// the document says the messages were not printed (nothing was said, as if printed).
TEST_F(PrintedReportsScenarioTest, BatchMessagesTheSpoolerRefusesAreSaidNotToBePrinted)
{
    const std::string path = Fixture();
    const platform::testing::FakeSpooler spooler = RefusingSpooler();
    env.Write("run.msg", "@OPEN /FILE=shirt.dsp\n--- Batch operation is performed \n");
    Start(path);
    laymor::Batch().BatchMessagePath = env.Path("run.msg");
    std::string told;
    AnswerDialog([&told](platform::Dialog& d) {
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(4352);  // Print
        told = platform::qt::AnsweredMessageBoxText();
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Nesting", "Batch Messages..."}));
    EXPECT_NE(told.find("not printed"), std::string::npos) << told;
}

// File > Print of the marker to a printer whose spooler refuses the document: the job
// started and its pages were drawn, so the message says the marker was not printed and
// why, not that the job could not start ("Cannot start print job" was said), and the Print
// box stays for another printer.
TEST_F(PrintedReportsScenarioTest, AMarkerPrintTheSpoolerRefusesIsSaidNotToBePrinted)
{
    const std::string path = Fixture();
    const platform::testing::FakeSpooler spooler = RefusingSpooler();
    Start(path);
    ASSERT_EQ(Marker().Items.count, 3);

    std::string told;
    bool stayed = false;
    AnswerDialog([&](platform::Dialog& d) {
        d.CheckDlgButton(IdcPrintMarker, platform::BST_CHECKED);
        d.SendCommand(IdcPrintMarker);
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        told = platform::qt::AnsweredMessageBoxText();
        stayed = !d.ModalEnded();
        if (stayed)
            d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    EXPECT_NE(told.find("The marker was not printed"), std::string::npos) << told;
    EXPECT_NE(told.find("Printer Setup"), std::string::npos) << told;
    EXPECT_TRUE(stayed);
}

}  // namespace
