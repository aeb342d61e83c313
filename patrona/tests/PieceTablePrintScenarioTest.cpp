// A pattern maker prints the sample's piece table from the File menu: every piece of the
// base size in a cell of its own, as few pages as it takes. Judged by the PDF written, by
// where its words stand: what a piece carries (the label texts of the front and the
// back) is printed in that piece's cell, above its name, and each cell's code after its own
// name. A design with a style name keeps the true scale true, judged by a rectangle's width
// on the page rendered with pdftoppm.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "patrona/dialogs/BasicShapeDlgs.h"
#include "patrona/dialogs/GlobalPieceDlg.h"
#include "patrona/dialogs/PrintSetupDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/PieceTables.h"
#include "patrona/testing/CommandOutput.h"
#include "patrona/testing/PrintedPages.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/testing/Oracle.h"

namespace {

class ProgramScenarioPieceTablePrint : public ProgramScreenTest {
protected:
    // File > Printer setup: a folder printer, on A4 at the resolution when one is given.
    // The folder's first print.
    std::string SetUpFolderPrinter(const std::string& resolution = "")
    {
        const std::string folder = env.Path("printed");
        std::filesystem::create_directories(folder);
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CPrinterDlg::FolderEdit, folder);
            if (!resolution.empty()) {
                d.SetDlgItemText(CPrinterDlg::PaperWidthEdit, "210");
                d.SetDlgItemText(CPrinterDlg::PaperHeightEdit, "297");
                d.SetDlgItemText(CPrinterDlg::ResolutionEdit, resolution);
            }
            d.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(Choose({"File", "Printer setup..."}));
        return folder + "/print-0001.pdf";
    }
    // File > Print piece tables... in the layout, the base size drawn or not, all sizes or one.
    void PrintPieceTables(int layout, bool baseSizeDrawn, bool allSizes)
    {
        AnswerDialog([=](platform::Dialog& d) {
            for (int id : {TableTrueScale, TableCellPerPage, TableFewestPages, TableScalePerUnit})
                d.CheckDlgButton(id, id == layout ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.CheckDlgButton(TableBaseSizeDrawn,
                             baseSizeDrawn ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.CheckDlgButton(TableAllSizes, allSizes ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "Print piece tables..."}));
    }
};

TEST_F(ProgramScenarioPieceTablePrint, WhatAPieceCarriesIsPrintedInItsOwnCell)
{
    if (std::system("command -v pdftotext >/dev/null") != 0)
        ORACLE_MISSING("pdftotext (poppler-utils) is not installed");
    Start(SamplePath());
    const std::string pdf = SetUpFolderPrinter();
    PrintPieceTables(TableFewestPages, true, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(std::filesystem::exists(pdf));

    // The names under the first two cells, side by side; the label texts ("Sample top -
    // front", "Sample top - back") in small print above them.
    const std::vector<printed::Word> words = printed::Words(pdf, 1, env.Path("words.html"));
    std::vector<const printed::Word*> cells;
    for (const std::string name : {"Front", "Back"})
        for (const printed::Word& w : words)
            if (w.text == name) {
                cells.push_back(&w);
                break;
            }
    ASSERT_EQ(cells.size(), 2u) << "the front's and the back's names";
    ASSERT_NEAR(cells[0]->yMin, cells[1]->yMin, 1.0) << "the first two cells in one row";
    const double cellWidth = cells[1]->xMin - cells[0]->xMin;
    ASSERT_GT(cellWidth, 0.0) << "the back's cell right of the front's";
    for (const auto& [text, cell] : {std::pair{"front", 0}, std::pair{"back", 1}}) {
        const printed::Word* label = nullptr;
        for (const printed::Word& w : words)
            if (w.text == text)
                label = &w;
        ASSERT_NE(label, nullptr) << "the " << text << "'s label text is printed";
        const printed::Word& name = *cells[size_t(cell)];
        EXPECT_GT(label->xMin, name.xMin) << "the " << text << "'s label in its cell";
        EXPECT_LT(label->xMax, name.xMin + cellWidth) << "the " << text << "'s label in its cell";
        EXPECT_LT(label->yMax, name.yMin) << "the " << text << "'s label above its name";
    }
}

// A design with a style name prints its name under each page of the table; the room for it
// comes off the page, not off the scale: at true scale the 5 by 10 cm rectangle's width is
// 5 cm of paper (the cells were drawn to the page's height less the footer: 8 % small on A4).
TEST_F(ProgramScenarioPieceTablePrint, AStyleNameLeavesTheTrueScaleTrue)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    DrawSizesInBlack({"1"});
    Start("");
    const std::string pdf = SetUpFolderPrinter("254");
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CRectangleDlg::WidthEdit, FormatLength(5));
        d.SetDlgItemText(CRectangleDlg::HeightEdit, FormatLength(10));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "New..."}));
    ClickCell(0);
    ASSERT_NE(GetCurrentPiece(), nullptr);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CGlobalPieceDlg::StyleNameCombo, "Spring jacket");
        d.SendCommand(CGlobalPieceDlg::ApplyStyleName);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Pieces", "Attributes of all pieces..."}));
    PrintPieceTables(TableTrueScale, true, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = CommandOutput("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("Spring jacket"), std::string::npos) << text;
    // Across the rectangle's upper half (the grain line runs across its middle): the cell's
    // frame, the rectangle's two sides, the frame.
    const printed::GreyPage page = printed::RenderGrey(pdf, 1, 254, env.Path("page"));
    ASSERT_FALSE(page.Empty());
    const std::vector<double> runs = printed::RunCentres(page, 300, true);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_NEAR(runs[2] - runs[1], 500.0, 1.5);
}

// The sample's table of all sizes on A4 at 300 pixels per inch: the front's three sizes side
// by side, each cell's code after its own name and clear of the next cell's name (the code
// stood a line height a letter from the name's start, in the next cell over its name, and
// the last cell's off the page).
TEST_F(ProgramScenarioPieceTablePrint, EachCellsCodeStandsAfterItsOwnName)
{
    if (std::system("command -v pdftotext >/dev/null") != 0)
        ORACLE_MISSING("pdftotext (poppler-utils) is not installed");
    Start(SamplePath());
    const std::string pdf = SetUpFolderPrinter("300");
    PrintPieceTables(TableFewestPages, false, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::vector<printed::Word> words = printed::Words(pdf, 1, env.Path("words.html"));
    std::vector<const printed::Word*> names, codes;
    for (const printed::Word& w : words)
        (w.text == "Front" ? names : w.text == "F1" ? codes : names).push_back(&w);
    std::erase_if(names, [](const printed::Word* w) { return w->text != "Front"; });
    ASSERT_GE(names.size(), 2u) << "the front's sizes side by side";
    ASSERT_EQ(codes.size(), names.size()) << "a code for every name";
    const double pageWidth = 210 / 25.4 * 72;
    for (size_t i = 0; i < names.size(); ++i) {
        const double nextCell = i + 1 < names.size() ? names[i + 1]->xMin : pageWidth;
        EXPECT_NEAR(codes[i]->yMin, names[i]->yMin, 1.0) << "cell " << i << ": the code on the name's line";
        EXPECT_GT(codes[i]->xMin, names[i]->xMax) << "cell " << i << ": the code after the name";
        EXPECT_LT(codes[i]->xMax, nextCell) << "cell " << i << ": the code inside its cell";
    }
}

}  // namespace
