// Writing cells and their formats, judged by openpyxl reading the saved workbook.
#include "tablix/tests/TablixTestEnv.h"

namespace {

using Cells = TablixTest;

// Rows and columns are zero-based, the names one-based: row 9, column 27 is AB10, because columns
// 0 to 25 are A to Z and 26 begins at AA. The cases stand on both sides of Z/AA and AZ/BA, where a
// conversion that is off by one would show.
TEST_F(Cells, RowsAndColumnsLandInTheirA1Cells)
{
    OPENPYXL_OR_SKIP();
    auto x = Open("cells.xlsx");
    const struct {
        int row, col;
        const char* name;
    } cases[] = {{0, 0, "A1"},   {9, 27, "AB10"}, {0, 25, "Z1"},
                 {0, 26, "AA1"}, {3, 51, "AZ4"},  {3, 52, "BA4"}};
    std::string script, expected;
    for (const auto& c : cases) {
        x->PutValRowCol(c.row, c.col, c.name);
        script += "print(ws['" + std::string(c.name) + "'].value)\n";
        expected += std::string(c.name) + "\n";
    }
    x->PutValRowCol(1, 0, -0.5);
    x->PutValRowCol(-1, 0, "nowhere");  // outside the sheet: nothing
    ASSERT_EQ(x->SaveFile(), 1);
    // The 10 comes from AB10 and the 53 from BA4, so the refused write at row -1 has not widened
    // the used range.
    EXPECT_EQ(Check("cells.xlsx", script + "print(ws['A2'].value, ws.max_row, ws.max_column)"),
              expected + "-0.5 10 53\n");
}

TEST_F(Cells, FormatsFontsFramesColoursAndAlignment)
{
    OPENPYXL_OR_SKIP();
    auto x = Open("formats.xlsx");
    for (int kind = 0; kind < 4; ++kind) {
        x->PutValRowCol(0, kind, 1.0 / 3);
        x->SetCellsFormat(0, kind, kind == 3 ? 0 : kind);
    }
    // Column 3 got kind 0 in the loop so that kind 3 has a format to take away; its cell ends as
    // General.
    x->SetCellsFormat(0, 3, 3);  // clears the format again

    // A2 takes bold, colour, size 14 and underline, then loses all but the underline: the second
    // call ends at not bold, size 9, no rgb colour.
    x->SetFont(1, 0, 1, 3, 1, 14, 1);
    x->SetFont(1, 0, 0, -4105, 0, 9, 0);  // underline 0 leaves the underline as it was
    x->SetFont(1, 1, 1, -4105, 0, 10, 0);
    x->SetBold(1, 2, 1);
    x->Setborder(2, 3);
    // The frame goes round the range, not round each cell: A3 gets no right edge and B3 no left
    // one, while D3 above has all four thin.
    x->SetTextBorder(2, 0, 2, 1, 4);
    x->SetPiecesHeadColor(3, 0);
    x->CellAligment(3, 1, 0, 1);
    x->CellAligment(3, 2, 1, 0);
    // The indent is the first argument here: 2 is the indent of D4, and the two 3s are its row and
    // column.
    x->BigCellHorizontalAlignment(2, 3, 3);
    ASSERT_EQ(x->SaveFile(), 1);
    EXPECT_EQ(Check("formats.xlsx", R"(
print([ws.cell(1, c).number_format for c in range(1, 5)])
for name in ['A2', 'B2', 'C2']:
    f = ws[name].font
    print(name, f.b, f.i, f.u, f.sz, f.color.rgb if f.color is not None and f.color.type == 'rgb' else None)
def edges(name):
    b = ws[name].border
    return [b.left.style, b.right.style, b.top.style, b.bottom.style]
print(edges('A3'), edges('B3'), edges('D3'), edges('C3'))
print(ws['A4'].fill.fill_type, ws['A4'].fill.fgColor.rgb)
for name in ['B4', 'C4', 'D4']:
    a = ws[name].alignment
    print(name, a.horizontal, a.vertical, a.indent)
)"),
              "['0.00', '0.0000', '# ?\?/?\?', 'General']\n"
              "A2 False False single 9.0 None\n"
              "B2 True False None 10.0 None\n"
              "C2 True False None 11.0 None\n"
              "['thick', None, 'thick', 'thick'] [None, 'thick', 'thick', 'thick'] "
              "['thin', 'thin', 'thin', 'thin'] [None, None, None, None]\n"
              "solid FFC0C0C0\n"
              "B4 None center 0.0\n"
              "C4 center None 0.0\n"
              "D4 left None 2.0\n");
}

// Palette indexes run from 1 to 56; both ends are tried, and 57 is the first refused.
TEST_F(Cells, TheFontColourComesFromThePalette)
{
    OPENPYXL_OR_SKIP();
    auto x = Open("colours.xlsx");
    const int indexes[] = {1, 3, 5, 15, 56};
    for (int i = 0; i < 5; ++i) {
        x->PutValRowCol(i, 0, "colour");
        x->SetFont(i, 0, 0, indexes[i], 0, 11, 0);
    }
    x->PutValRowCol(5, 0, "bad index");
    x->SetFont(5, 0, 0, 57, 0, 0, 0);  // no such colour, no such size: neither changes
    ASSERT_EQ(x->SaveFile(), 1);
    EXPECT_EQ(Check("colours.xlsx", R"(
for r in range(1, 7):
    f = ws.cell(r, 1).font
    print(f.color.rgb if f.color is not None and f.color.type == 'rgb' else None, f.sz)
)"),
              "FF000000 11.0\nFFFF0000 11.0\nFF0000FF 11.0\nFFC0C0C0 11.0\nFF333333 11.0\nNone 11.0\n");
}

// Calls made before OpenExcel are dropped, not kept for later: the sheet is still empty after
// opening.
TEST_F(Cells, NothingIsWrittenBeforeTheWorkbookIsOpened)
{
    CExcelSupp x;
    x.SetExcellPath(Path("never.xlsx"));
    x.PutValRowCol(0, 0, "lost");
    x.SetFont(0, 0, 1, 3, 1, 12, 1);
    x.SetTextBorder(0, 0, 3, 3, 4);
    EXPECT_EQ(x.SaveFile(), 0);
    ASSERT_EQ(x.OpenExcel(), 1);
    EXPECT_EQ(x.Impl().Sheet()->Cells().size(), 0u);
}

}  // namespace
