// The figures of the design report, as a cutter costs from them: the size totals count
// every piece as often as it is cut, a piece's row gives its area and length over its
// sizes (the smallest and the largest), not the sum of all sizes, and the material totals
// count the pieces as often as they are cut. Checked on a design of two boxes in three
// sizes against the design's own areas and quantities, read back by our reader and by
// openpyxl.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "patrona/commands/DesignSheetReport.h"
#include "patrona/output/ReportFigures.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/CostingDesign.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/sheet/workbook.h"
#include "platform/testing/Openpyxl.h"

namespace {

using platform::SheetValue;

std::string Shown(const char* format, double v)
{
    char b[64];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

class DesignSheetFiguresTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        const std::string design = env.Path("costing.dsn");
        ASSERT_TRUE(costingdesign::Write(design));
        Start(design);
        pieces = ReportPieces();
        ASSERT_EQ(pieces.size(), 2u);
    }
    std::optional<platform::Workbook> Write(CReportSettings s)
    {
        CPatternSheetReport report;
        EXPECT_EQ(report.WriteAndSave(s), 1);
        groups = report.groups;
        return platform::LoadXlsx(s.sheetPath);
    }
    CReportSettings Settings(const std::string& name) const
    {
        CReportSettings s;
        s.sheetPath = env.Path(name);
        return s;
    }
    static SheetValue Cell(const platform::Workbook& book, int row, int col)
    {
        const platform::SheetCell* cell = book.sheets[0].Find(row, col);
        return cell ? cell->value : SheetValue{};
    }
    // The area over the sizes as the sheet shows it (square metres, four decimals).
    static std::string AreaRange(Celement& p)
    {
        return Shown("%.4f", p.GetArea(0) / 10000) + "-" + Shown("%.4f", p.GetArea(2) / 10000);
    }
    static std::string LengthRange(Celement& p)
    {
        return Shown("%.2f", PieceOutlineLength(p, 0)) + "-" + Shown("%.2f", PieceOutlineLength(p, 2));
    }
    std::vector<Celement*> pieces;
    std::vector<CMaterialGroup> groups;
};

// The design is what the figures below are judged by.
TEST_F(DesignSheetFiguresTest, TheDesignHasTwoPiecesCutOnceAndTwiceInThreeSizes)
{
    const double front[3] = {180, 200, 220}, pocket[3] = {16, 20, 24};
    for (int q = 0; q < 3; ++q) {
        EXPECT_NEAR(pieces[0]->GetArea(q), front[q], 1e-9) << q;
        EXPECT_NEAR(pieces[1]->GetArea(q), pocket[q], 1e-9) << q;
    }
    EXPECT_EQ(pieces[0]->GetQuantity(), 1);
    EXPECT_EQ(pieces[1]->GetQuantity(), 2);
}

TEST_F(DesignSheetFiguresTest, SizeTotalsCountQuantitiesAndPieceRowsGiveTheirSizes)
{
    const CReportSettings s = Settings("figures.xlsx");
    auto book = Write(s);
    ASSERT_TRUE(book);
    // Size totals from row 10 (no style name): the front once and the pocket twice.
    for (int q = 0; q < 3; ++q) {
        const double area = pieces[0]->GetArea(q) + 2 * pieces[1]->GetArea(q);
        const double length = PieceOutlineLength(*pieces[0], q) + 2 * PieceOutlineLength(*pieces[1], q);
        EXPECT_EQ(Cell(*book, 9 + q, 0), SheetValue(Design().SizeTable[q].GetName()));
        EXPECT_NEAR(std::get<double>(Cell(*book, 9 + q, 1)), area / 10000, 1e-12) << q;
        EXPECT_NEAR(std::get<double>(Cell(*book, 9 + q, 2)), length, 1e-9) << q;
    }
    // The piece table: each piece's area and length from its smallest to its largest size.
    for (int i = 0; i < 2; ++i) {
        Celement& p = *pieces[i];
        EXPECT_EQ(Cell(*book, 15 + i, 0), SheetValue(p.GetName()));
        EXPECT_EQ(Cell(*book, 15 + i, 1), SheetValue(double(p.GetQuantity())));
        EXPECT_EQ(Cell(*book, 15 + i, 2), SheetValue(AreaRange(p))) << i;
        EXPECT_EQ(Cell(*book, 15 + i, 3), SheetValue(LengthRange(p))) << i;
    }
    OPENPYXL_OR_SKIP();
    EXPECT_EQ(platform::testing::Openpyxl(s.sheetPath, R"(
ws = openpyxl.load_workbook(path).worksheets[0]
for r in range(10, 13):
    print(ws.cell(r, 1).value, '%.6f' % ws.cell(r, 2).value, '%.4f' % ws.cell(r, 3).value, ws.cell(r, 2).number_format)
for r in range(16, 18):
    print(*[ws.cell(r, c).value for c in range(1, 5)])
)"),
              // 180 + 2 x 16, 200 + 2 x 20, 220 + 2 x 24 square centimetres; 58 + 2 x 16 cm...
              "S 0.021200 90.0000 0.0000\nM 0.024000 96.0000 0.0000\nL 0.026800 102.0000 0.0000\n"
              "Front 1 0.0180-0.0220 58.00-62.00\nPocket 2 0.0016-0.0024 16.00-20.00\n");
}

// A piece of one area in every size keeps a number; quantity -1 is shown and counted as 0,
// -3 as 3.
TEST_F(DesignSheetFiguresTest, OneAreaInEverySizeIsANumberAndQuantitiesCountAsShown)
{
    Celement* label = costingdesign::AddBox("Label", "Cotton", -1, 2, 3, 0, 0);
    pieces[1]->SetQuantity(-3);
    auto book = Write(Settings("label.xlsx"));
    ASSERT_TRUE(book);
    for (int q = 0; q < 3; ++q) {
        const double area = pieces[0]->GetArea(q) + 3 * pieces[1]->GetArea(q);
        EXPECT_NEAR(std::get<double>(Cell(*book, 9 + q, 1)), area / 10000, 1e-12) << q;
    }
    // One more piece moves the table down one row: its caption, head, then the rows.
    EXPECT_EQ(Cell(*book, 16, 1), SheetValue(3.0));
    EXPECT_EQ(Cell(*book, 17, 0), SheetValue(label->GetName()));
    EXPECT_EQ(Cell(*book, 17, 1), SheetValue(0.0));
    EXPECT_EQ(Cell(*book, 17, 2), SheetValue(0.0006));
    EXPECT_EQ(Cell(*book, 17, 3), SheetValue(10.0));
}

// The material totals: each material's fabric over one run of the sizes, the pieces as
// often as they are cut.
TEST_F(DesignSheetFiguresTest, MaterialTotalsCountQuantities)
{
    CReportSettings s = Settings("materials.xlsx");
    s.materialSort = 1;
    auto book = Write(s);
    ASSERT_TRUE(book);
    ASSERT_EQ(groups.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        double area = 0, length = 0;
        for (int q = 0; q < 3; ++q)
            area += pieces[i]->GetArea(q) * pieces[i]->GetQuantity(),
                length += PieceOutlineLength(*pieces[i], q) * pieces[i]->GetQuantity();
        // Two blank rows after the size totals, the caption and the head.
        EXPECT_EQ(Cell(*book, 16 + i, 0), SheetValue(groups[i].name));
        EXPECT_NEAR(std::get<double>(Cell(*book, 16 + i, 1)), area / 10000, 1e-12) << i;
        EXPECT_NEAR(std::get<double>(Cell(*book, 16 + i, 2)), length, 1e-9) << i;
    }
    EXPECT_EQ(groups[1].name, "Lining");
    EXPECT_NEAR(groups[1].area, 2 * (16 + 20 + 24), 1e-9);
}

}  // namespace
