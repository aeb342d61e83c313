// Drawing outlines: the origin, the point array and the shapes it makes, read back as the
// workbook's chart by openpyxl.
#include "platform/grid.h"
#include "tablix/tests/TablixTestEnv.h"

namespace {

using Drawing = TablixTest;

// CreatShapeArray takes the last index, so 1 makes room for two points. Points stored without an
// array, or past its end, are dropped without a message, and drawing with no array adds no shape.
TEST_F(Drawing, PointsAreStoredOnlyIntoAnArrayAndOnlyAsManyAsItHolds)
{
    auto x = Open("d.xlsx");
    x->StoreCoords(1, 2);  // no array yet
    x->DrawShapeInGrid();
    EXPECT_TRUE(x->Impl().Sheet()->shapes.empty());

    x->CreatShapeArray(1);
    x->StoreCoords(1, 2);
    // An array in use is neither resized nor emptied; a new size takes effect only after EndDraw
    // has released the old array.
    x->CreatShapeArray(9);  // keeps the array and its count
    EXPECT_EQ(x->Impl().pointArray->size(), 2u);
    EXPECT_EQ(x->Impl().pointCount, 1);
    x->StoreCoords(3, 4);
    x->StoreCoords(5, 6);  // beyond the array: dropped
    x->DrawShapeInGrid();
    x->EndDraw();
    x->StoreCoords(7, 8);
    EXPECT_EQ(x->Impl().pointCount, 0);
    const auto& shapes = x->Impl().Sheet()->shapes;
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].points, (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}}));
}

TEST_F(Drawing, OriginsFollowTheTablesAndTheCells)
{
    platform::CellGrid grid;
    grid.SetRowCount(20);
    grid.SetColCount(2);
    auto x = Open("o.xlsx", &grid);
    x->Impl().Sheet()->SetRowHeight(0, 30);
    x->BeginDraw(5, 4, 2);
    EXPECT_DOUBLE_EQ(x->Impl().originX, 4);
    // Rows are 15 points high by default: 31 of them make 465, the taller first row adds 15 and
    // the offset 2, which gives 482.
    EXPECT_DOUBLE_EQ(x->Impl().originY, 2 + 31 * 15.0 + 15);  // rows 1 to 31, the first 30 high
    // The origin is the lower right corner of the zero-based cell, moved on by 3 and 7: rows 0 to
    // 2 make 60, columns 0 and 1 make 96, hence 99 and 67. GetCellExacLocation leaves the 3 and 7
    // out.
    x->GetCellLocation(2, 1);
    EXPECT_DOUBLE_EQ(x->Impl().originY, 30 + 15 + 15 + 7);
    EXPECT_DOUBLE_EQ(x->Impl().originX, 2 * 48.0 + 3);
    x->GetCellExacLocation(2, 1);
    EXPECT_DOUBLE_EQ(x->Impl().originY, 60);
    EXPECT_DOUBLE_EQ(x->Impl().originX, 96);
    x->EndDraw();
    // EndDraw has kept the origin. The rectangle starts at x 0 and not 96, and runs from y 60 to
    // 110, with the first corner repeated to close it.
    x->DrawMarkerRectangle(100, 50, platform::RGB(0, 0, 255));  // the origin's y only
    const platform::SheetShape& marker = x->Impl().Sheet()->shapes.back();
    EXPECT_EQ(marker.points,
              (std::vector<std::pair<double, double>>{{0, 60}, {100, 60}, {100, 110}, {0, 110}, {0, 60}}));
    EXPECT_EQ(marker.colour, 0x0000FFu);
    EXPECT_FALSE(x->Impl().pointArray);
}

// Shape 57 has the colour of shape 1 again, while shapeIndex does not wrap: it starts at 1 and
// goes up by one for each shape, to 58.
TEST_F(Drawing, CyclingColoursComeRoundAfterFiftySixShapes)
{
    auto x = Open("c.xlsx");
    for (int i = 0; i < 57; ++i) {
        x->CreatShapeArray(1);
        x->StoreCoords(i, 0);
        x->StoreCoords(i, 10);
        x->DrawShapeInGrid();
        x->EndDraw();
    }
    const auto& shapes = x->Impl().Sheet()->shapes;
    ASSERT_EQ(shapes.size(), 57u);
    EXPECT_EQ(shapes[56].colour, shapes[0].colour);
    EXPECT_NE(shapes[1].colour, shapes[0].colour);
    EXPECT_EQ(x->Impl().shapeIndex, 58);
}

TEST_F(Drawing, OpenpyxlReadsTheShapesAsChartSeries)
{
    OPENPYXL_OR_SKIP();
    auto x = Open("pieces.xlsx");
    x->PutValRowCol(0, 0, "Pieces");
    x->GetCellExacLocation(1, 1);
    x->CreatShapeArray(3);
    for (auto [px, py] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {20.0, 30.0}, {0.0, 0.0}})
        x->StoreCoords(px, py);
    x->DrawShape("Front", 1);
    // Without this the next CreatShapeArray would keep the old array of four points.
    x->EndDraw();
    x->DrawRectangle(10, 0);
    x->CreatShapeArray(1);
    // Marker points are shifted by the origin's y alone: (5, 5) becomes (5, 35), whereas
    // StoreCoords above used both, turning (40, 0) into (136, 30).
    x->StoreMarkerCoords(5, 5);
    x->StoreMarkerCoords(25, 5);
    x->DrawShapeWithColor(platform::RGB(255, 128, 0));
    x->EndDraw();
    ASSERT_EQ(x->SaveFile(), 1);
    EXPECT_EQ(Check("pieces.xlsx", R"(
print(len(ws._charts), wb.sheetnames)
for s in ws._charts[0].series:
    print(s.tx.v if s.tx is not None else None, s.spPr.ln.solidFill.srgbClr,
          [p.v for p in s.xVal.numRef.numCache.pt], [p.v for p in s.yVal.numRef.numCache.pt])
)"),
              "1 ['Sheet1', 'TablixDrawing']\n"
              "Front FF0000 [96.0, 136.0, 116.0, 96.0] [30.0, 30.0, 60.0, 30.0]\n"
              "None 000000 [10.0, 190.0, 190.0, 10.0, 10.0] [180.0, 180.0, 250.0, 250.0, 180.0]\n"
              "None FF8000 [5.0, 25.0] [35.0, 35.0]\n");
}

}  // namespace
