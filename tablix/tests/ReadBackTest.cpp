// Reading the used part of a worksheet back as rows of values.
#include "tablix/tests/TablixTestEnv.h"

namespace {

using platform::SheetValue;

class ReadBack : public TablixTest {
protected:
    // Writes the cells given as (row, column, text) into a new workbook and opens it to read.
    std::unique_ptr<CExcelSupp> Sheet(std::initializer_list<std::tuple<int, int, const char*>> cells)
    {
        {
            // The inner block ends the writing connection before the file is opened again to read.
            auto out = Open("in.xlsx");
            for (auto [r, c, t] : cells)
                out->PutValRowCol(r, c, t);
            // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in
            // a function that returns one.
            EXPECT_EQ(out->SaveFile(), 1);
        }
        auto in = std::make_unique<CExcelSupp>();
        in->SetImportDialogDetailes(Path("in.xlsx"), 1, "");
        EXPECT_EQ(in->OpenExcelForImport(), 1);
        return in;
    }
};

// The row and the column are the smallest ones in use, each looked for by itself: D2 gives row 1
// and B3 gives column 1, although B2 itself is empty.
TEST_F(ReadBack, TheFirstUsedRowAndColumnAreFoundApart)
{
    auto in = Sheet({{2, 1, "B3"}, {1, 3, "D2"}});
    int row = -1, col = -1;
    EXPECT_EQ(in->FindFirstUsedCell(row, col), 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);

    // The search covers rows 0 to 49 and columns 0 to 19. A61 is too far down and U1, column 20,
    // is just too far right; row and col are then left at the limits 50 and 20.
    auto far = Sheet({{60, 0, "A61"}, {0, 20, "U1"}});
    EXPECT_EQ(far->FindFirstUsedCell(row, col), 0);
    EXPECT_EQ(row, 50);
    EXPECT_EQ(col, 20);
    std::vector<CVariantArray> rows;
    EXPECT_EQ(far->GetSheetText(rows), 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "No used cell was found in the first 50 rows and 20 columns of the worksheet."});
}

// The first entry holds the number of columns, then of rows: B to D is 3 and rows 2 to 10 are 9,
// which makes 10 entries in all. Empty cells keep their place, so C5 is the second value of its
// row.
TEST_F(ReadBack, TheUsedRangeComesBackAfterItsHeaderRowAndTwiceWhenAskedTwice)
{
    auto in = Sheet({{1, 1, "B2"}, {9, 3, "D10"}, {4, 2, "C5"}});
    std::vector<CVariantArray> rows;
    ASSERT_EQ(in->GetSheetText(rows), 1);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], (CVariantArray{3.0, 9.0}));
    EXPECT_EQ(rows[1], (CVariantArray{std::string("B2"), {}, {}}));
    EXPECT_EQ(rows[4], (CVariantArray{{}, std::string("C5"), {}}));
    EXPECT_EQ(rows[9], (CVariantArray{{}, {}, std::string("D10")}));
    // GetSheetText adds to the vector without clearing it. A caller that wants one copy has to
    // pass an empty one.
    ASSERT_EQ(in->GetSheetText(rows), 1);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[10], rows[0]);
    EXPECT_EQ(rows[19], rows[9]);
}

// Numbers come back as double, even the whole number -1, while a truth value stays a bool and an
// error keeps its text instead of turning into a string. Worksheet 2 is asked for, so the text on
// the first sheet must not appear.
TEST_F(ReadBack, ValuesOfAForeignWorkbookComeBackAsTheyAre)
{
    OPENPYXL_OR_SKIP();
    ASSERT_EQ(platform::testing::Openpyxl(Path("foreign.xlsx"), R"(
wb = openpyxl.Workbook()
wb.active['A1'] = 'not read'
ws = wb.create_sheet('Rules')
ws.append(['Rule', 'x', 'y'])
ws.append(['R1', 0.25, -1])
ws.append(['R2', True, '#N/A'])
wb.save(path)
)"),
              "");
    CExcelSupp in;
    in.SetImportDialogDetailes(Path("foreign.xlsx"), 2, "Imported");
    ASSERT_EQ(in.OpenExcelForImport(), 1);
    std::vector<CVariantArray> rows;
    ASSERT_EQ(in.GetSheetText(rows), 1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (CVariantArray{3.0, 3.0}));
    EXPECT_EQ(rows[1], (CVariantArray{std::string("Rule"), std::string("x"), std::string("y")}));
    EXPECT_EQ(rows[2], (CVariantArray{std::string("R1"), 0.25, -1.0}));
    EXPECT_EQ(rows[3], (CVariantArray{std::string("R2"), true, platform::SheetError{"#N/A"}}));
}

// A closed connection returns 0 without a message; missing resources return 0 with one. In both
// cases the vector is left as it was.
TEST_F(ReadBack, NothingIsReadWithoutAnOpenWorkbookOrTheResources)
{
    CExcelSupp closed;
    std::vector<CVariantArray> rows;
    EXPECT_EQ(closed.GetSheetText(rows), 0);
    auto in = Sheet({{0, 0, "A1"}});
    platform::ResetResourcesForTests();
    EXPECT_EQ(in->GetSheetText(rows), 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Excel resource handle not found."});
}

}  // namespace

namespace {

TEST_F(ReadBack, TextsAreTheSuitesBytesOnBothSidesAndUtf8InTheWorkbook)
{
    auto x = Open("text.xlsx");
    // One byte for each letter here becomes two in the file. The literal is split because a hex
    // escape takes in every hex digit that follows, and the final "e" is one.
    x->PutValRowCol(0, 0,
                    "Gr\xF6\xDF"
                    "e");  // "Größe" in the Windows code page
    ASSERT_EQ(x->SaveFile(), 1);
    auto book = platform::LoadXlsx(Path("text.xlsx"));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheets[0].Find(0, 0)->value, SheetValue(std::string("Gr\xC3\xB6\xC3\x9F"
                                                                        "e")));
    CExcelSupp in;
    in.SetImportDialogDetailes(Path("text.xlsx"), 1, "");
    ASSERT_EQ(in.OpenExcelForImport(), 1);
    std::vector<CVariantArray> rows;
    ASSERT_EQ(in.GetSheetText(rows), 1);
    // Reading turns the text back into the single-byte form. The index is 1 because the first
    // entry holds the counts.
    EXPECT_EQ(rows[1][0], SheetValue(std::string("Gr\xF6\xDF"
                                                 "e")));
}

}  // namespace
