// The order from a spreadsheet: a sheet written by openpyxl with a sizes table ("~C") and a
// pieces table ("~D") fills the order grids' rows by name; tables of the wrong shape and
// names the grids do not have are told.
#include <gtest/gtest.h>

#include <optional>

#include "laymor/dialogs/OrderExchange.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/testing/Openpyxl.h"
#include "resources/laymor_res/laymor_res.h"
#include "tablix/ExcelSupp.h"

namespace {

// Two small order grids and a recorder for the messages. The sizes grid has rows for 38, 40 and
// 42, the pieces grid for Front and Back; an import finds its rows by these names in column 1.
class OrderExchangeTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        laymortest::MarkerTest::SetUp();
        InitTablixDLL();
        scope.emplace(LoadLaymorRes());
        // Answers every message with OK and keeps its text, so an import never waits for a user
        // and the tests can check what was told.
        platform::SetMessageSink([this](const std::string& text, const std::string&, unsigned) {
            said.push_back(text);
            return platform::IDOK;
        });
        sizes.SetRowCount(3);
        sizes.SetColCount(3);
        // Rows 1 to 3 become sizes 38, 40 and 42.
        for (int r = 1; r <= 3; ++r)
            sizes.SetValueRange(r, 1, std::to_string(36 + 2 * r));
        pieces.SetRowCount(2);
        pieces.SetColCount(8);
        pieces.SetValueRange(1, 1, "Front");
        pieces.SetValueRange(2, 1, "Back");
        // The first test's sheet has no code for Back, so this text shows whether an empty cell
        // overwrites the grid.
        pieces.SetValueRange(2, 2, "kept");
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        platform::SetMessageSink(nullptr);
        scope.reset();
        laymortest::MarkerTest::TearDown();
    }
    // A workbook of one sheet made by openpyxl from the Python rows given.
    std::string Sheet(const std::string& rows)
    {
        // The path is the same for each call, so a second sheet in one test replaces the first.
        const std::string path = env.Path("order.xlsx");
        // The rows are pasted into the script as they are and must form a Python list of lists. An
        // empty list still takes up a row, which gives the blank lines between tables.
        const std::string out =
            platform::testing::Openpyxl(path, "wb = openpyxl.Workbook()\nws = wb.active\nfor row in " + rows +
                                                  ":\n    ws.append(row)\nwb.save(path)\n");
        // A fatal assertion cannot be used in a function that returns a value, so a failed script
        // is only recorded here and the path is returned anyway.
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        return path;
    }
    platform::CellGrid sizes, pieces;
    std::vector<std::string> said;
    std::optional<platform::ResourceScope> scope;
};

TEST_F(OrderExchangeTest, BothTablesFillTheirGridRowsByName)
{
    OPENPYXL_OR_SKIP();
    // The cells vary on purpose: size 38 is a number and "40" a text, "FRONT" differs in case from
    // the grid's name, and Back has empty cells, small letters and a rotation given as a word.
    const std::string path = Sheet(R"([
        ["ORDER FOR MARKER MAKING"],
        [],
        ["~C", "Size", "Bundles", "Turned", None],
        [1, 38, 3, 1],
        [2, "40", 2, 0],
        [],
        ["~D", "Name", "Code", "Desc", "Qty", "Material", "Side", "Opposite", "Rotation", "Drawing"],
        [1, "FRONT", "F1", "front piece", 2, "Cotton", "LR", "Flip X", 4],
        [2, "Back", None, None, None, None, "l", "y", "Any"],
    ])");
    EXPECT_EQ(laymor::ImportOrderFromWorkbook(path, 1, sizes, pieces, nullptr), 1);
    EXPECT_TRUE(said.empty()) << said.front();
    EXPECT_EQ(sizes.GetValueRowCol(1, 2), "3");
    EXPECT_EQ(sizes.GetValueRowCol(1, 3), "1");
    EXPECT_EQ(sizes.GetValueRowCol(2, 2), "2");
    EXPECT_EQ(sizes.GetValueRowCol(3, 2), "");  // no row names size 42
    EXPECT_EQ(pieces.GetValueRowCol(1, 2), "F1");
    EXPECT_EQ(pieces.GetValueRowCol(1, 4), "2");
    EXPECT_EQ(pieces.GetValueRowCol(1, 5), "Cotton");
    // Side, opposite and rotation go into the grid as choice numbers and not as the sheet's words.
    EXPECT_EQ(pieces.GetValueRowCol(1, 6), "2");  // last letter R: Right
    EXPECT_EQ(pieces.GetValueRowCol(1, 7), "1");  // Up/Down
    EXPECT_EQ(pieces.GetValueRowCol(1, 8), "2");  // 4-Way
    EXPECT_EQ(pieces.GetValueRowCol(2, 2), "kept");
    EXPECT_EQ(pieces.GetValueRowCol(2, 6), "1");
    EXPECT_EQ(pieces.GetValueRowCol(2, 7), "2");
    EXPECT_EQ(pieces.GetValueRowCol(2, 8), "3");
    // Each table came in as one step of its grid's undo, which takes it all back.
    ASSERT_GE(pieces.GetUndoCount(), 1);
    // The newest undo step has the highest index.
    EXPECT_EQ(pieces.GetUndoName(pieces.GetUndoCount() - 1), "Import");
    ASSERT_TRUE(pieces.Undo());
    EXPECT_EQ(pieces.GetValueRowCol(1, 2), "");
    EXPECT_EQ(pieces.GetValueRowCol(2, 2), "kept");
}

TEST_F(OrderExchangeTest, AWrongShapeOrUnknownNamesAreTold)
{
    OPENPYXL_OR_SKIP();
    // A fifth header text in the sizes table: the structure is unknown, no pieces are read.
    std::string path = Sheet(R"([["~C", "Size", "Bundles", "Turned", "More"], [1, 38, 3, 1]])");
    // Compare the last sheet of this test, where an empty cell follows "Turned".
    EXPECT_EQ(laymor::ImportOrderFromWorkbook(path, 1, sizes, pieces, nullptr), 0);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "Grid Structure is unknown.");
    // The recorder only appends, so it is emptied before the next import.
    said.clear();
    path = Sheet(R"([["no tables here"]])");
    EXPECT_EQ(laymor::ImportOrderFromWorkbook(path, 1, sizes, pieces, nullptr), 0);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "Grid was not found in Excel file, Check file name or sheet number.");
    said.clear();
    // The empty cell after "Turned" ends the header, so "note" does not make the structure
    // unknown.
    path = Sheet(R"([["~C", "Size", "Bundles", "Turned", None, "note"], [1, 50, 3, 1], [2, 38, 1, 0]])");
    EXPECT_EQ(laymor::ImportOrderFromWorkbook(path, 1, sizes, pieces, nullptr), 0);
    // At least one message and not exactly one: this sheet has no pieces table either, which may
    // be told as well.
    ASSERT_GE(said.size(), 1u);
    EXPECT_EQ(said[0],
              "The following sizes: 50\nwere found in the Excel table, but they don't exist in Sizes Grid.");
    // An unknown size makes the import return 0 but does not stop it: the row for 38 after it is
    // still written.
    EXPECT_EQ(sizes.GetValueRowCol(1, 2), "1");  // 38 still taken
}

TEST_F(OrderExchangeTest, AnExportedOrderReadsBackIntoTheGrids)
{
    OPENPYXL_OR_SKIP();
    const char* sizeHeads[] = {"Size", "Bundles", "Turned"};
    // Row 0 holds the header texts; the export writes them beside the "~C" and "~D" marks, by
    // which the import finds the tables again.
    for (int c = 1; c <= 3; ++c)
        sizes.SetValueRange(0, c, sizeHeads[c - 1]);
    const char* pieceHeads[] = {"Name", "Code", "Desc", "Qty", "Material", "Side", "Opposite", "Rotation"};
    for (int c = 1; c <= 8; ++c)
        pieces.SetValueRange(0, c, pieceHeads[c - 1]);
    // The grids number their rows in their first column, as the order grids do.
    for (int r = 1; r <= 3; ++r) {
        sizes.SetValueRange(r, 0, std::to_string(r));
        sizes.SetValueRange(r, 2, std::to_string(r));
    }
    for (int r = 1; r <= 2; ++r)
        pieces.SetValueRange(r, 0, std::to_string(r));
    pieces.SetValueRange(1, 2, "F1");
    // Words here, as a user sees them; the import at the end turns them into choice numbers.
    pieces.SetValueRange(1, 6, "Right");
    pieces.SetValueRange(1, 8, "4-Way");
    laymor::OrderExport order;
    order.stylePath = "/styles/shirt.dsn";
    order.styleName = "Shirt";
    order.areaSum = 1234.5;
    order.outlines = {laymortest::Rect(0, 0, 50, 40), laymortest::Rect(0, 0, 30, 40)};
    const std::string path = env.Path("out.xlsx");
    {
        // The block ends the writer's life before openpyxl opens the same file.
        CExcelSupp writer(&sizes);
        writer.SetExcellPath(path);
        ASSERT_EQ(writer.OpenExcel(), 1);
        laymor::ExportOrder(writer, sizes, pieces, order, 1);
        ASSERT_EQ(writer.SaveFile(), 1);
    }
    // The sizes header is in row 4 and its three rows follow in 5 to 7; the pieces header is in
    // row 11, so Front is in row 12. Each caption is one row above its header. Printing with repr
    // keeps the quotes of texts, so I5 without quotes proves that the area was written as a
    // number.
    const std::string cells = platform::testing::Openpyxl(path, R"(
ws = openpyxl.load_workbook(path).worksheets[0]
for c in ["A1", "A4", "B4", "A11", "B12", "G1", "I3", "I4", "G5", "I5", "B3", "B10"]:
    print(c, repr(ws[c].value))
print("charts", len(ws._charts))
)");
    // The line break is part of the search, so "charts 1" does not match "charts 12".
    const auto has = [&](const std::string& line) { return cells.find(line + "\n") != std::string::npos; };
    EXPECT_TRUE(has("A1 'ORDER FOR MARKER MAKING'")) << cells;
    EXPECT_TRUE(has("A4 '~C'")) << cells;
    EXPECT_TRUE(has("B4 'Size'")) << cells;
    EXPECT_TRUE(has("A11 '~D'")) << cells;
    EXPECT_TRUE(has("B12 'Front'")) << cells;
    EXPECT_TRUE(has("G1 'Date:'")) << cells;
    EXPECT_TRUE(has("I3 'Shirt'")) << cells;
    EXPECT_TRUE(has("I4 'Undefined'")) << cells;
    EXPECT_TRUE(has("G5 'Area Set:'")) << cells;
    EXPECT_TRUE(has("I5 1234.5")) << cells;
    EXPECT_TRUE(has("B3 'Sizes Information'")) << cells;
    EXPECT_TRUE(has("B10 'Pieces Information'")) << cells;
    EXPECT_TRUE(has("charts 1")) << cells;
    // Read back into grids of the same rows, emptied.
    platform::CellGrid sizesBack, piecesBack;
    // Only the names are filled in, because the import needs them to find the rows; whatever else
    // is in these grids afterwards came from the workbook.
    sizesBack.SetRowCount(3);
    sizesBack.SetColCount(3);
    for (int r = 1; r <= 3; ++r)
        sizesBack.SetValueRange(r, 1, sizes.GetValueRowCol(r, 1));
    piecesBack.SetRowCount(2);
    piecesBack.SetColCount(8);
    piecesBack.SetValueRange(1, 1, "Front");
    piecesBack.SetValueRange(2, 1, "Back");
    EXPECT_EQ(laymor::ImportOrderFromWorkbook(path, 1, sizesBack, piecesBack, nullptr), 1);
    EXPECT_TRUE(said.empty()) << (said.empty() ? "" : said.front());
    EXPECT_EQ(sizesBack.GetValueRowCol(3, 2), "3");
    EXPECT_EQ(piecesBack.GetValueRowCol(1, 2), "F1");
    // "Right" and "4-Way" come back as choice 2 of their columns.
    EXPECT_EQ(piecesBack.GetValueRowCol(1, 6), "2");
    EXPECT_EQ(piecesBack.GetValueRowCol(1, 8), "2");
}

// These functions take a single cell value and need no grid or resources. The suite has its own
// name because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(OrderExchangeChoicesTest, SideOppositeAndRotationCells)
{
    using V = platform::SheetValue;
    EXPECT_EQ(laymor::SideChoice(V{std::string("Right")}), 2);
    EXPECT_EQ(laymor::SideChoice(V{std::string("LEFT")}), 1);
    // An empty cell gives 0, the same as a text that is not recognised.
    EXPECT_EQ(laymor::SideChoice(V{}), 0);
    EXPECT_EQ(laymor::OppositeChoice(V{std::string("X")}), 1);
    EXPECT_EQ(laymor::OppositeChoice(V{std::string("Up/Down")}), 0);
    EXPECT_EQ(laymor::RotationChoice(V{std::string("2-way")}), 1);
    EXPECT_EQ(laymor::RotationChoice(V{std::string("ANY-WAY")}), 3);
    // A rotation may also be a plain number: 4 is taken as 4-Way, while 3 matches no choice and
    // gives 0.
    EXPECT_EQ(laymor::RotationChoice(V{4.0}), 2);
    EXPECT_EQ(laymor::RotationChoice(V{3.0}), 0);
}

}  // namespace
