// Copying a grid into the worksheet, plain and with the picture column.
#include "platform/grid.h"
#include "tablix/tests/TablixTestEnv.h"

namespace {

// A grid of 3 rows and 2 columns: titles "C1", "C2" and "R1" to "R3", cells "r.c".
class GridExport : public TablixTest {
protected:
    // Row 0 and column 0 of the grid hold the titles, so the loops run up to and including the
    // counts: 4 by 3 values for a grid of 3 rows and 2 columns.
    GridExport()
    {
        grid.SetRowCount(3);
        grid.SetColCount(2);
        for (int r = 0; r <= 3; ++r)
            for (int c = 0; c <= 2; ++c)
                grid.SetValueRange(r, c,
                                   r == 0   ? (c == 0 ? "" : "C" + std::to_string(c))
                                   : c == 0 ? "R" + std::to_string(r)
                                            : std::to_string(r) + "." + std::to_string(c));
        platform::CellGrid::CellStyle red(platform::CellGrid::CellKind::Edit, platform::RGB(255, 0, 0));
        red.bold = true;
        // The red, bold style covers the title in column 0 too. The export gives it to B3 but not
        // to the title in A3, which the test below relies on.
        grid.SetStyleRange(2, 0, 2, 2, red);
        grid.SetRowHeight(1, 1, 30);
    }
    platform::CellGrid grid;
};

// The same grid is exported twice, to A1 of the first sheet and to row 5, column 1 of a second, to
// show that the start cell moves the whole block, titles included: 4 rows by 3 columns end at D9.
TEST_F(GridExport, TheTableCoversItsHeadersFromTheStartCell)
{
    OPENPYXL_OR_SKIP();
    auto x = Open("grid.xlsx", &grid);
    ASSERT_EQ(x->ExportTable(0, 0), 1);
    x->Impl().workbook->AddSheet();
    // Cells are reached through this index, so changing it is enough to send the next export to
    // the added sheet.
    x->Impl().worksheet = 1;
    ASSERT_EQ(x->ExportTable(5, 1), 1);
    // The export shifts cells by its start position only while it runs; this lands in A1, not in
    // B6.
    x->PutValRowCol(0, 0, "unshifted");
    ASSERT_EQ(x->SaveFile(), 1);
    EXPECT_EQ(Check("grid.xlsx", R"(
def show(ws):
    print(ws.dimensions, [[c.value for c in row] for row in ws.iter_rows()][-4:])
show(ws)
show(wb['Sheet2'])
c = ws['B3']
print(c.font.b, c.fill.fgColor.rgb, ws['A3'].fill.fill_type, ws['B2'].font.b, c.alignment.horizontal, c.alignment.vertical)
b = ws['B3'].border
print(b.left.style, b.right.style, b.top.style, b.bottom.style)
print([ws[n].border.top.style for n in ['A1', 'C1']], ws['C1'].border.right.style, ws['A1'].border.bottom.style,
      ws['C4'].border.bottom.style, ws['C4'].border.right.style, ws['A4'].border.left.style)
print(ws.row_dimensions[2].height, ws.column_dimensions['A'].width > 0, wb['Sheet2']['A1'].value)
)"),
              "A1:C4 [[None, 'C1', 'C2'], ['R1', '1.1', '1.2'], ['R2', '2.1', '2.2'], ['R3', '3.1', '3.2']]\n"
              "A1:D9 [[None, None, 'C1', 'C2'], [None, 'R1', '1.1', '1.2'], [None, 'R2', '2.1', '2.2'], "
              "[None, 'R3', '3.1', '3.2']]\n"
              "True FFFF0000 None False center center\n"
              "thin thin thin thin\n"
              "['thick', 'thick'] thick thick thick thick thick\n"
              "30.0 True unshifted\n");
}

// The 1 given to SetNewGrid adds a picture column after the last grid column. colCount becomes 3,
// the title column not counted, and so the new column is D on the sheet.
TEST_F(GridExport, PictureColumnModeAddsAHeadedColumnAndTallRows)
{
    OPENPYXL_OR_SKIP();
    CExcelSupp x;
    x.SetExcellPath(Path("pictures.xlsx"));
    ASSERT_EQ(x.OpenExcel(), 1);
    x.SetNewGrid(&grid, 1);
    EXPECT_EQ(x.Impl().totalRows, 3);
    // The height expected for the first sheet row below rests on this value. The other rows become
    // 45 high, even the one the grid has at 30.
    ASSERT_EQ(grid.GetRowHeight(0), 18);
    ASSERT_EQ(x.ExportTable(0, 0), 1);
    EXPECT_EQ(x.Impl().colCount, 3);
    ASSERT_EQ(x.SaveFile(), 1);
    EXPECT_EQ(Check("pictures.xlsx", R"(
d = ws['D1']
print(ws.dimensions, d.value, d.font.b, d.font.sz, d.fill.fgColor.rgb, d.alignment.horizontal)
print([ws.row_dimensions[r].height for r in range(1, 5)], ws.column_dimensions['D'].width)
print(ws['D4'].border.right.style, ws['D4'].border.bottom.style, ws['D1'].border.bottom.style, ws['D3'].border.left.style)
)"),
              "A1:D4 Picture True 10.0 FFC0C0C0 center\n"
              "[18.0, 45.0, 45.0, 45.0] 12.7109375\n"  // the title row as high as in the grid
              "thick thick thick thin\n");
}

// Three things stop an export: no grid, no open workbook, no resources. Only the last one shows a
// message.
TEST_F(GridExport, WithoutAGridOrResourcesNothingIsCopied)
{
    auto x = Open("none.xlsx");
    EXPECT_EQ(x->ExportTable(5, 1), 0);
    // The refused export must leave no offset behind, or this text would land in B6 instead of A1.
    x->PutValRowCol(0, 0, "A1");
    EXPECT_TRUE(x->Impl().Sheet()->Find(0, 0));
    EXPECT_EQ(x->Impl().rowOffset, 0);

    CExcelSupp closed(&grid);
    EXPECT_EQ(closed.ExportTable(0, 0), 0);

    auto bound = Open("bound.xlsx", &grid);
    // The resources go only after opening, so that ExportTable is the call that misses them. It
    // gives up before writing a single cell.
    platform::ResetResourcesForTests();
    EXPECT_EQ(bound->ExportTable(0, 0), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Excel resource handle not found."});
    EXPECT_EQ(bound->Impl().Sheet()->Cells().size(), 0u);
}

}  // namespace
