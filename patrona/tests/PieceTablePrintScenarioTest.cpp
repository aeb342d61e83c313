// A pattern maker prints the sample's piece table from the File menu: every piece of the
// base size in a cell of its own, as few pages as it takes. Judged by the PDF written, by
// where its words stand: what a piece carries (the label texts of the front and the
// back) is printed in that piece's cell, above its name.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "patrona/dialogs/PrintSetupDlg.h"
#include "patrona/output/PieceTables.h"
#include "patrona/testing/PrintedPages.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/testing/Oracle.h"

namespace {

class ProgramScenarioPieceTablePrint : public ProgramScreenTest {};

TEST_F(ProgramScenarioPieceTablePrint, WhatAPieceCarriesIsPrintedInItsOwnCell)
{
    if (std::system("command -v pdftotext >/dev/null") != 0)
        ORACLE_MISSING("pdftotext (poppler-utils) is not installed");
    Start(SamplePath());
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CPrinterDlg::FolderEdit, folder);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Printer setup..."}));
    AnswerDialog([](platform::Dialog& d) {
        for (int id : {TableTrueScale, TableCellPerPage, TableFewestPages, TableScalePerUnit})
            d.CheckDlgButton(id, id == TableFewestPages ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.CheckDlgButton(TableBaseSizeDrawn, platform::BST_CHECKED);
        d.CheckDlgButton(TableAllSizes, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Print piece tables..."}));
    const std::string pdf = folder + "/print-0001.pdf";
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

}  // namespace
