// The nesting queue's table: files chosen into rows, row editing, the description check's
// messages, and the import of a worksheet's queue table.
#include <fstream>

#include "laymor/marker/MarkerState.h"
#include "laymor/shell/QueueExchange.h"
#include "laymor/testing/ClassicHostTest.h"
#include "platform/headless.h"

namespace {

using laymor::CNestBatchGrid;
using laymor::QcAlgorithm;
using laymor::QcFile;
using laymor::QcOutputFile;

class NestBatchGridTest : public laymortest::ClassicHostTest {
protected:
    void SetUp() override
    {
        ClassicHostTest::SetUp();
        laymor::Marker().GarmentEdition = 1;
        grid.SetHeaders();
        grid.CheckAlgorithms(-1);
    }
    // A marker file's head as the marker writer makes it.
    std::string Marker(const std::string& name, double length = 120, double width = 150, double eff = 80)
    {
        const std::string path = env.Path(name);
        std::ofstream(path, std::ios::binary)
            << "\x0b\r\n@ Begin" << '\0' << "\r\n\r\n!  " << path << " \r\n-D  " << length << "  " << width
            << "  " << eff << "  10\r\n@ End\r\n";
        return path;
    }
    // The next file dialog confirms these files.
    static void Choose(std::vector<std::string> paths)
    {
        platform::headless::PushDialogHandler([paths](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            EXPECT_TRUE(fd.UserConfirmMany(paths));
        });
    }
    int Messages() const { return static_cast<int>(platform::headless::MessageBoxes().size()); }
    CNestBatchGrid grid;
};

TEST_F(NestBatchGridTest, FiveFilesChosenInTheTrailingRowFillFiveRowsAndLeaveANewTrailingRow)
{
    std::vector<std::string> paths;
    for (const char* n : {"e.dsp", "a.dsp", "d.dsp", "b.dsp", "c.dsp"})
        paths.push_back(Marker(n));
    Choose(paths);
    grid.BrowseForFiles(1, QcFile);
    ASSERT_EQ(grid.GetRowCount(), 6);
    const char* sorted[] = {"a", "b", "c", "d", "e"};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(grid.GetValueRowCol(r, QcFile), env.Path(std::string(sorted[r - 1]) + ".dsp")) << r;
        EXPECT_EQ(grid.GetValueRowCol(r, QcOutputFile),
                  env.Path(std::string(sorted[r - 1]) + "_Result" + std::to_string(r) + ".dsp"));
        EXPECT_EQ(grid.GetValueRowCol(r, QcAlgorithm), "Vorel");
        EXPECT_EQ(grid.GetValueRowCol(r, laymor::QcMaxTime), "10");
        EXPECT_EQ(grid.GetValueRowCol(r, laymor::QcTableLength), "120.0000");
        EXPECT_EQ(grid.GetValueRowCol(r, laymor::QcTableWidth), "150.0000");
        EXPECT_EQ(grid.GetValueRowCol(r, laymor::QcEfficiency), "80.00");
        EXPECT_EQ(grid.GetValueRowCol(r, 0), std::to_string(r));
    }
    EXPECT_EQ(grid.GetValueRowCol(6, QcFile), "");
    EXPECT_EQ(grid.GetValueRowCol(6, 0), "6");
    EXPECT_EQ(Messages(), 0);
}

TEST_F(NestBatchGridTest, ARejectedFileStaysInItsRowAfterItsTwoMessages)
{
    const std::string bad = env.Path("bad.dsp");
    std::ofstream(bad) << std::string(40, '\n') << "@ Begin\n-D 1 2 3\n@ End\n";
    Choose({bad});
    grid.BrowseForFiles(1, QcFile);
    ASSERT_EQ(Messages(), 2);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("Header structure failure"), std::string::npos);
    EXPECT_EQ(platform::headless::MessageBoxes()[1].text, "Marker file Header is not found");
    EXPECT_EQ(grid.GetValueRowCol(1, QcFile), bad);
    EXPECT_EQ(grid.GetValueRowCol(1, laymor::QcEfficiency), "");
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST_F(NestBatchGridTest, AnUnreadableFileLeavesTheListByItsOwnRowOnly)
{
    Choose({Marker("a.dsp"), Marker("b.dsp"), Marker("c.dsp")});
    grid.BrowseForFiles(1, QcFile);
    ASSERT_EQ(grid.GetRowCount(), 4);
    std::remove(env.Path("b.dsp").c_str());
    grid.SelectRows(1, 1);  // a selection elsewhere is not what goes
    EXPECT_EQ(grid.ReadMarkerDescription(env.Path("b.dsp"), 2), 0);
    ASSERT_EQ(Messages(), 1);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("will be remove from the list"),
              std::string::npos);
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetValueRowCol(1, QcFile), env.Path("a.dsp"));
    EXPECT_EQ(grid.GetValueRowCol(2, QcFile), env.Path("c.dsp"));
    EXPECT_EQ(grid.GetValueRowCol(2, 0), "2");
}

TEST_F(NestBatchGridTest, DeletingEveryRowLeavesOneEmptyRowNumberedOne)
{
    Choose({Marker("a.dsp"), Marker("b.dsp")});
    grid.BrowseForFiles(1, QcFile);
    ASSERT_EQ(grid.GetRowCount(), 3);
    grid.SelectRows(1, 3);
    grid.DeleteFromList();
    ASSERT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetValueRowCol(1, QcFile), "");
    EXPECT_EQ(grid.GetValueRowCol(1, 0), "1");
    EXPECT_EQ(grid.GetValueRowCol(1, QcAlgorithm), "Vorel");
}

TEST_F(NestBatchGridTest, EqualAllInTheAlgorithmColumnSetsTheTrailingRowToo)
{
    Choose({Marker("a.dsp"), Marker("b.dsp")});
    grid.BrowseForFiles(1, QcFile);
    grid.SetValueRange(2, QcAlgorithm, "Pavro");
    grid.SetCurrentCell(2, QcAlgorithm);
    grid.OnGridCommand(laymor::CmdNestEqualAll);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid.GetValueRowCol(r, QcAlgorithm), "Pavro") << r;
}

TEST_F(NestBatchGridTest, AlgorithmsOutsideTheListBecomeVorelAndTheTableRoundTrips)
{
    laymor::QueueTable t;
    t.rowCount = 3;
    t.cells.resize(4);
    t.At(1, QcFile) = "/m/a.dsp";
    t.At(1, QcAlgorithm) = "7";
    t.At(2, QcFile) = "/m/b.dsp";
    t.At(2, QcAlgorithm) = "0";
    grid.SetTable(t);
    grid.SetHeaders();
    grid.CheckAlgorithms(-1);
    EXPECT_EQ(grid.GetValueRowCol(1, QcAlgorithm), "Vorel");
    EXPECT_EQ(grid.GetValueRowCol(2, QcAlgorithm), "Quick ");
    const laymor::QueueTable back = grid.Table();
    EXPECT_EQ(back.rowCount, 3);
    EXPECT_EQ(back.At(2, QcFile), "/m/b.dsp");
    EXPECT_EQ(back.At(0, QcFile), "File");
}

// A worksheet as GetSheetText gives it: row 0 {columns, rows}, then the rows.
std::vector<CVariantArray> Sheet(std::vector<CVariantArray> rows)
{
    std::size_t cols = 0;
    for (const CVariantArray& r : rows)
        cols = std::max(cols, r.size());
    for (CVariantArray& r : rows)
        r.resize(cols);
    rows.insert(rows.begin(), CVariantArray{double(cols), double(rows.size())});
    return rows;
}

TEST_F(NestBatchGridTest, AHandMadeSheetAppendsItsRowsWithTheirValuesChecked)
{
    const std::string a = Marker("a.dsp"), b = Marker("b.dsp");
    const std::string existing = Marker("a_out.dsp");
    using V = platform::SheetValue;
    // The anchor in the second row and column; a header of five filled cells (W = 6);
    // the rows: Standart with 1001 minutes, Quik with 1000 and an Efficiency of 100.5.
    const auto sheet = Sheet({
        {V{}, V{std::string("title")}},
        {V{}, V{std::string("~A")}, V{std::string("File")}, V{std::string("Eff")}, V{std::string("New")},
         V{std::string("Len")}, V{}, V{std::string("beyond")}},
        {V{}, V{std::string("1")}, V{a}, V{100.0}, V{5.0}, V{-2.0}, V{std::string("x")}},
        {V{}, V{std::string("2")}, V{b}, V{100.5}, V{}, V{3.0}},
        {V{}, V{}, V{std::string("after the table")}},
    });
    laymor::CNestImport import;
    ASSERT_EQ(import.ImportRows(grid, sheet, "~A"), 0);
    EXPECT_EQ(import.Table().cols, 6);
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetValueRowCol(1, QcFile), a);
    EXPECT_EQ(grid.GetValueRowCol(1, laymor::QcEfficiency), "100");
    EXPECT_EQ(grid.GetValueRowCol(1, laymor::QcTableLength), "");  // negative
    EXPECT_EQ(grid.GetValueRowCol(2, laymor::QcEfficiency), "");   // above 100
    EXPECT_EQ(grid.GetValueRowCol(2, laymor::QcTableLength), "3");
    EXPECT_EQ(grid.GetValueRowCol(3, QcFile), "");

    // Ten columns: the algorithms, times and outputs.
    const auto full = Sheet({
        {V{std::string("~A")}, V{std::string("File")}, V{std::string("E")}, V{std::string("NE")},
         V{std::string("L")}, V{std::string("NL")}, V{std::string("W")}, V{std::string("A")},
         V{std::string("T")}, V{std::string("O")}},
        {V{std::string("1")}, V{a}, V{}, V{}, V{}, V{12.5}, V{}, V{std::string("Standart")}, V{1001.0},
         V{existing}},
        {V{std::string("2")}, V{b}, V{}, V{}, V{}, V{}, V{}, V{std::string("Quik")}, V{1000.0},
         V{env.Path("missing.dsp")}},
        {V{std::string("3")}, V{a}, V{}, V{}, V{}, V{}, V{}, V{std::string("Standard")}, V{std::string("x")}},
        {V{std::string("4")}},
    });
    laymor::CNestImport again;
    ASSERT_EQ(again.ImportRows(grid, full, "~A"), 0);
    EXPECT_EQ(again.Table().cols, 10);
    ASSERT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.GetValueRowCol(3, laymor::QcAlgorithm), "Standard ");
    EXPECT_EQ(grid.GetValueRowCol(3, laymor::QcMaxTime), "10");
    EXPECT_EQ(grid.GetValueRowCol(3, laymor::QcNewLength), "12.5");
    EXPECT_EQ(grid.GetValueRowCol(3, QcOutputFile), existing);
    EXPECT_EQ(grid.GetValueRowCol(4, laymor::QcAlgorithm), "Quick ");
    EXPECT_EQ(grid.GetValueRowCol(4, laymor::QcMaxTime), "1000");
    EXPECT_EQ(grid.GetValueRowCol(4, QcOutputFile), env.Path("b_Result.dsp"));
    EXPECT_EQ(grid.GetValueRowCol(5, laymor::QcAlgorithm), "Vorel");
    EXPECT_EQ(grid.GetValueRowCol(5, laymor::QcMaxTime), "10");
    EXPECT_EQ(Messages(), 0);
}

TEST_F(NestBatchGridTest, SheetsWithoutTheTableOrWithBadFileCellsSaySo)
{
    using V = platform::SheetValue;
    laymor::CNestImport import;
    EXPECT_EQ(import.ImportRows(grid, Sheet({{V{std::string("no anchor")}}, {V{1.0}}}), "~A"), 61381);
    // The anchor at the right edge of the used range: ten columns.
    const auto edge = Sheet({
        {V{}, V{}, V{std::string("~A")}},
        {V{}, V{}, V{std::string("1")}},
        {V{}, V{}, V{std::string("2")}},
    });
    ASSERT_EQ(import.ImportRows(grid, edge, "~A"), 0);
    EXPECT_EQ(import.Table().cols, 10);
    const auto bad = Sheet({
        {V{std::string("~A")}, V{std::string("File")}},
        {V{std::string("1")}, V{env.Path("nothing.dsp")}},
        {V{std::string("2")}, V{3.0}},
        {V{std::string("3")}, V{std::string("")}},
        {V{}},
    });
    laymor::CNestImport third;
    ASSERT_EQ(third.ImportRows(grid, bad, "~A"), 0);
    ASSERT_EQ(Messages(), 2);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text,
              "Marker file doesn't exist. Check file path or table structure.");
    EXPECT_EQ(platform::headless::MessageBoxes()[1].text,
              "Failed to read file name from Excel sheet. Check table structure.");
    EXPECT_EQ(grid.GetValueRowCol(grid.GetRowCount(), QcFile), "");
}

TEST_F(NestBatchGridTest, TheImportDialogRefusesSheet101AndAMissingWorkbook)
{
    const std::string book = Marker("book.xlsx");
    struct Case {
        std::string path, sheet;
        int result;
        const char* message;
    } cases[] = {
        {book, "101", platform::IDCANCEL, "Please enter an integer between 0 and 100."},
        {env.Path("none.xlsx"), "3", platform::IDCANCEL, "Excel file does not exist. Check the file path."},
        {book, "100", platform::IDOK, nullptr},
    };
    for (const Case& c : cases) {
        const int before = Messages();
        platform::headless::PushDialogHandler([&c](platform::Dialog& d) {
            d.SetDlgItemText(4723, c.path);
            d.SetDlgItemText(4724, c.sheet);
            d.SendCommand(platform::IDOK);
        });
        laymor::CNestImpDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.sheet;
        if (c.message != nullptr) {
            ASSERT_EQ(Messages(), before + 1);
            EXPECT_EQ(platform::headless::MessageBoxes().back().text, c.message);
        } else {
            EXPECT_EQ(dialog.Sheet(), 100);
        }
    }
}

TEST_F(NestBatchGridTest, TheContextMenuOffersItsCommandsByTheColumnClicked)
{
    platform::Window control;
    control.CreateWindowFrom(platform::DialogTemplate{"grid", {0, 0, 600, 300}, {}, false}, &view);
    grid.Attach(&control);
    // Only the trailing row: no menu.
    grid.ContextMenu(1, QcFile, {10, 10});
    EXPECT_TRUE(platform::headless::PopupMenus().empty());
    Choose({Marker("a.dsp"), Marker("b.dsp")});
    grid.BrowseForFiles(1, QcFile);
    ASSERT_EQ(grid.GetRowCount(), 3);
    const auto enabled = [](int id) {
        for (const platform::MenuItem& item : platform::headless::PopupMenus().back())
            if (item.id == id)
                return !item.disabled;
        return false;
    };
    platform::headless::PushPopupMenuAnswer(0);
    grid.ContextMenu(2, laymor::QcMaxTime, {10, 10});
    ASSERT_EQ(platform::headless::PopupMenus().size(), 1u);
    EXPECT_TRUE(enabled(laymor::CmdNestEqualAll));
    EXPECT_TRUE(enabled(laymor::CmdNestCopy));
    EXPECT_FALSE(enabled(laymor::CmdNestDelete));
    // Delete From List in the File column takes the selected row.
    grid.SelectRows(1, 1);
    platform::headless::PushPopupMenuAnswer(laymor::CmdNestDelete);
    grid.ContextMenu(1, QcFile, {10, 10});
    EXPECT_FALSE(enabled(laymor::CmdNestEqualAll));
    EXPECT_TRUE(enabled(laymor::CmdNestDelete));
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetValueRowCol(1, QcFile), env.Path("b.dsp"));
    grid.Attach(nullptr);
}

}  // namespace
