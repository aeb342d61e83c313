// Printed pages of the marker, as a person sees them (PDF pages rendered by pdftoppm): the
// outline pens by the page's resolution, pieces in black unless colour printing is on, the
// dash-dot marks where pages join, the border only where the marker ends on the page, and a
// folded piece only on the page its extents meet.
#include "laymor/output/PrintPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/DrawColors.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "platform/printer.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/Oracle.h"

using namespace laymor;

namespace {

TEST(PrintOutlinePen, GrowsWithThePagesResolution)
{
    const struct {
        int w, h, fabric, pen;
    } cases[] = {
        {4800, 6400, 0, 3}, {4800, 6400, 1, 5}, {900, 1200, 0, 1},
        {900, 1200, 1, 3},  {2480, 1999, 0, 2}, {9000, 9000, 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintOutlinePenWidth(c.w, c.h, c.fabric), c.pen) << c.w << "x" << c.h;
}

class PrintPageTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        if (!platform::testing::HasPdfRenderer())
            ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
        platform::testing::InstallQtOffscreen();
        // The board shows the whole marker at 2 pixels a centimetre.
        laymortest::ShowMarkerOnBoard(300, 100, 2);
        // Pieces at 10..50 and 180..260: the second one crosses the join of two pages of 200 cm.
        Add(40, 30, 10, 20);
        Add(80, 30, 180, 40);
        DrawColors().named[ColorPiecesDefault].color = platform::RGB(0, 160, 0);
        // A page of 10 x 5 inches at 100 pixels an inch: 1000 x 500 pixels, 200 x 100 cm of marker.
        printer.folder = env.Path("printed");
        std::filesystem::create_directories(printer.folder);
        printer.widthMm = 254;
        printer.heightMm = 127;
        printer.dpi = 100;
    }
    void TearDown() override
    {
        platform::headless::Install();
        MarkerTest::TearDown();
    }
    static int Add(double w, double h, double x, double y)
    {
        const int i = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, w, h)), x, y);
        UpdateItemBounds(i, 0);
        return i;
    }
    // The document's pages rendered at its own resolution.
    std::vector<platform::testing::GreyPage> Printed(int multiPage, int expectedPages)
    {
        std::filesystem::remove_all(printer.folder);
        std::filesystem::create_directories(printer.folder);
        EXPECT_EQ(PrintMarkerDocument(printer, multiPage, "marker"), expectedPages);
        std::string pdf;
        for (const auto& e : std::filesystem::directory_iterator(printer.folder))
            if (e.path().extension() == ".pdf")
                pdf = e.path().string();
        std::vector<platform::testing::GreyPage> pages;
        for (int p = 1; p <= expectedPages && !pdf.empty(); ++p)
            pages.push_back(
                platform::testing::RenderGrey(pdf, p, printer.dpi, env.Path("page" + std::to_string(p))));
        return pages;
    }
    // The darkest grey of a row between two columns.
    static int DarkestInRow(const platform::testing::GreyPage& g, int y, int x0, int x1)
    {
        int d = 255;
        for (int x = std::max(0, x0); x <= std::min(g.width - 1, x1); ++x)
            d = std::min(d, int(g.At(x, y)));
        return d;
    }
    static int DarkRun(const platform::testing::GreyPage& g, int y, int x0, int x1)
    {
        int n = 0;
        for (int x = std::max(0, x0); x <= std::min(g.width - 1, x1); ++x)
            n += g.Dark(x, y, 128);
        return n;
    }
    platform::PrinterDevice printer;
};

TEST_F(PrintPageTest, PagesAlongTheLengthWithJoinMarksAndBlackPieces)
{
    const auto pages = Printed(1, 2);
    ASSERT_EQ(pages.size(), 2u);
    const auto& first = pages[0];
    ASSERT_FALSE(first.Empty());
    // 5 pixels a centimetre; y 0 at the bottom (row 499). The first piece's left edge at
    // x 10 cm, rows for y 20..50 cm: black without colour printing.
    const int row = 499 - 35 * 5;
    EXPECT_LT(DarkestInRow(first, row, 45, 55), 60);
    // The page shows no border at its right end (the marker goes on), but the dash-dot
    // join mark: dark pixels in its last column, not all of them.
    int dark = 0;
    for (int y = 0; y < 500; ++y)
        dark += first.Dark(999, y, 160) || first.Dark(998, y, 160);
    EXPECT_GT(dark, 50);
    EXPECT_LT(dark, 450);
    // The second page: the join mark at its left edge, the piece crossing the join, the
    // border at the used length (260 cm: column 300) and nothing beyond it.
    const auto& second = pages[1];
    ASSERT_FALSE(second.Empty());
    int left = 0;
    for (int y = 0; y < 500; ++y)
        left += second.Dark(0, y, 160) || second.Dark(1, y, 160);
    EXPECT_GT(left, 50);
    EXPECT_LT(left, 450);
    EXPECT_LT(DarkestInRow(second, 499 - 55 * 5, 295, 305), 60);
    EXPECT_EQ(DarkRun(second, 250, 320, 999), 0);
}

TEST_F(PrintPageTest, ColourPrintingKeepsThePieceColours)
{
    PrintJob().colorPrinting = 1;
    const auto pages = Printed(0, 1);
    ASSERT_EQ(pages.size(), 1u);
    // One page for the used length (260 cm in 1000 pixels, from the page's top); the green
    // outline prints grey.
    const double scale = 1000.0 / 260.0;
    const int x = int(10 * scale), y = int((100 - 35) * scale);
    const int darkest = DarkestInRow(pages[0], y, x - 3, x + 3);
    EXPECT_GT(darkest, 40);
    EXPECT_LT(darkest, 200);
    PrintJob().colorPrinting = 0;
    const auto black = Printed(0, 1);
    ASSERT_EQ(black.size(), 1u);
    EXPECT_LT(DarkestInRow(black[0], y, x - 3, x + 3), 40);
}

TEST_F(PrintPageTest, OutlinesAreThickerOnAFinerPage)
{
    // The same page at 400 pixels an inch: 4000 x 2000 pixels, outlines 3 pixels wide.
    printer.dpi = 400;
    const auto pages = Printed(1, 2);
    ASSERT_EQ(pages.size(), 2u);
    const int row = 1999 - 35 * 20;  // 20 pixels a centimetre
    const int width = DarkRun(pages[0], row, 190, 210);
    EXPECT_GE(width, 3);
    EXPECT_LE(width, 4);
    printer.dpi = 100;
    const auto coarse = Printed(1, 2);
    EXPECT_LE(DarkRun(coarse[0], 499 - 35 * 5, 45, 55), 2);
}

TEST_F(PrintPageTest, AFoldedPieceOnlyShowsOnThePageItsExtentsMeet)
{
    // The second piece folded at the right edge of the marker, wholly on the second page.
    Marker().FabricLayers = 2;
    Marker().FoldConfiguration = 4;
    PlacedItem& item = *ItemAt(1);
    item.foldCode = DirRight;
    MoveItem(1, 300 - (item.minX + item.maxX) / 2 + 0.0, 0);
    const auto pages = Printed(1, 2);
    ASSERT_EQ(pages.size(), 2u);
    // Nothing of it on the first page around rows of its height (y 40..70 cm) right of the first piece.
    const int row = 499 - 55 * 5;
    EXPECT_EQ(DarkRun(pages[0], row, 300, 990), 0);
}

}  // namespace
