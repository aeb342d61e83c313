// Pattern printing: the pages in column order, each page's world window, one document in
// the outline mode and one per page in the fill modes with a question between them, the
// ruler margin, and a cancel that stops at the next page; piece tables in cells.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "patrona/canvas/DisplayMode.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/output/PieceTables.h"
#include "patrona/piece/Element.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/headless.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/profile.h"

namespace {

class PatternPrintingTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", env.Path(""));
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Resolution", 600);
        // Recording pages in place of PDF ones; each finished document is counted.
        platform::SetPdfSurfaceFactory(
            [this](const std::string&, platform::Size px, int dpi, const std::string&) {
                auto dc = std::make_unique<platform::RecordingDC>(px.cx, px.cy, dpi);
                platform::RecordingDC* raw = dc.get();
                platform::PdfSurface s;
                s.dc = std::move(dc);
                s.newPage = [this] { return ++newPages, true; };
                s.finish = [this, raw] {
                    printed = raw->Records();
                    return ++documents, true;
                };
                s.discard = [] {};
                return s;
            });
        PrintPageObserver = [this](int) {
            double x0, y0, x1, y1;
            GetOutputWorldWindow(x0, y0, x1, y1);
            windows.push_back({(x0 + x1) / 2, (y0 + y1) / 2});
        };
    }
    void TearDown() override
    {
        platform::SetPdfSurfaceFactory({});
        SetDisplayMode(0);
        PatronaTest::TearDown();
    }
    static PrintLayout Layout(int columns, int rows, int frame)
    {
        PrintLayout l;
        l.xMin = 10.0, l.yMin = -5.0, l.pageWidth = 20.0, l.pageHeight = 30.0;
        l.columns = columns, l.rows = rows, l.pageFrame = frame;
        l.xMax = l.xMin + columns * l.pageWidth, l.yMax = l.yMin + rows * l.pageHeight;
        return l;
    }
    int newPages = 0, documents = 0;
    std::vector<platform::RecordingDC::Record> printed;  // the last finished document's
    std::vector<std::pair<double, double>> windows;
};

TEST_F(PatternPrintingTest, PagesRunColumnByColumnInOneDocument)
{
    EXPECT_EQ(PrintPattern(Layout(3, 2, 0)), 6);
    // The centres of the page windows (each widened to the page's shape about its centre).
    const std::vector<std::pair<double, double>> order = {{20, 10}, {20, 40}, {40, 10},
                                                          {40, 40}, {60, 10}, {60, 40}};
    ASSERT_EQ(windows.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_NEAR(windows[i].first, order[i].first, 1e-9) << i;
        EXPECT_NEAR(windows[i].second, order[i].second, 1e-9) << i;
    }
    EXPECT_EQ(documents, 1);
    EXPECT_EQ(newPages, 5);
    EXPECT_EQ(PrintingActive, 0);
    EXPECT_EQ(AbortDialog, nullptr);
}

// A4 at 600 pixels per inch: 4961 pixels on 210 mm give 236 pixels per centimetre, the
// margin left for the ruler strips.
TEST_F(PatternPrintingTest, ThePageFrameLeavesACentimetreForTheRulers)
{
    ASSERT_EQ(PrintPattern(Layout(1, 1, 1)), 1);
    EXPECT_EQ(PrinterPixelsPerCm, 236);
    EXPECT_EQ(windows.size(), 1u);
}

TEST_F(PatternPrintingTest, ACancelStopsAtTheNextPage)
{
    PrintPageObserver = [this](int page) {
        windows.push_back({0, 0});
        if (page == 2 && AbortDialog)
            AbortDialog->SendCommand(platform::IDCANCEL);
    };
    EXPECT_EQ(PrintPattern(Layout(2, 2, 0)), 2);
    EXPECT_EQ(windows.size(), 2u);
    EXPECT_EQ(documents, 1) << "the pages done are printed";
}

// In a fill mode each page is a document; between two the user is asked to go on.
TEST_F(PatternPrintingTest, FillModesPrintEachPageAsADocumentAndAsk)
{
    SetDisplayMode(1);
    std::vector<int> answers = {platform::IDOK, platform::IDCANCEL};
    std::vector<int> asked;
    ModelHooks().AppMessageBox = [&](const std::string&, int flags) {
        asked.push_back(flags);
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    EXPECT_EQ(PrintPattern(Layout(2, 2, 0)), 2);
    EXPECT_EQ(documents, 2);
    EXPECT_EQ(newPages, 0);
    EXPECT_EQ(asked, (std::vector<int>{platform::MB_OKCANCEL | platform::MB_ICONSTOP,
                                       platform::MB_OKCANCEL | platform::MB_ICONSTOP}));
}

TEST_F(PatternPrintingTest, WithoutAPrinterNothingIsPrinted)
{
    platform::SetPdfSurfaceFactory({});
    EXPECT_EQ(PrintPattern(Layout(2, 1, 0)), 0);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(PrinterPageWidth, 1);
}

}  // namespace

namespace {

class PieceTablesTest : public PatternPrintingTest {
protected:
    static Celement* Piece(double w, double h, int onBoard)
    {
        Celement* p = CreateRectanglePiece(w, h, 0);
        p->SetOnBoard(onBoard);
        return p;
    }
};

TEST_F(PieceTablesTest, NothingOnTheBoardPrintsNothing)
{
    Piece(5, 5, 0);
    SetCurrentPieceIndex(0);
    EXPECT_EQ(PrintPieceTables(TableTrueScale, 1.0, TableBaseSizeDrawn, TablePiecesOnBoard), 0);
    EXPECT_EQ(documents, 0) << "the unended document is let go";
}

// A4 at 600 pixels per inch. A piece of 40 cm at true scale makes a cell of 44 cm, tiled
// over three pages across; twelve small pieces share one page.
TEST_F(PieceTablesTest, LargeCellsAreTiledAndSmallOnesShareAPage)
{
    const struct {
        double w, h;
        int count, mode;
        int pages;
    } cases[] = {
        {40, 10, 1, TableTrueScale, 3}, {4, 4, 12, TableTrueScale, 1}, {40, 10, 4, TableFewestPages, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w * 100 + c.count);
        ResetPatronaState();
        SetUp();
        documents = newPages = 0;
        for (int i = 0; i < c.count; ++i)
            Piece(c.w, c.h, 1);
        SetCurrentPieceIndex(0);
        EXPECT_EQ(PrintPieceTables(c.mode, 1.0, TableBaseSizeDrawn, 22694), c.pages);
        EXPECT_EQ(documents, 1);
        EXPECT_EQ(newPages, c.pages - 1);
    }
}

// The style name is the footer of the first page and of every page of a tiled cell, in
// room kept below the cells; pages that only continue the grid of cells have none.
TEST_F(PieceTablesTest, TheStyleNameIsTheFooterOfTheFirstAndOfTiledPages)
{
    const struct {
        double w, h;
        int count, pages, footers;
    } cases[] = {{40, 10, 1, 3, 3}, {4, 4, 40, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        ResetPatronaState();
        SetUp();
        DesignRecords().DesignName = "Winter coat";
        for (int i = 0; i < c.count; ++i)
            Piece(c.w, c.h, 1);
        SetCurrentPieceIndex(0);
        EXPECT_EQ(PrintPieceTables(TableTrueScale, 1.0, TableBaseSizeDrawn, 22694), c.pages);
        int footers = 0;
        const int height = PrinterPageHeight;
        for (const auto& r : printed)
            if (r.op == platform::RecordingDC::Op::TextOut && r.text == "Winter coat") {
                ++footers;
                // Below the cells, in the last two lines of the page.
                EXPECT_GT(r.pts.at(0).y, height * 9 / 10);
                EXPECT_LT(r.pts.at(0).y, height);
            }
        EXPECT_EQ(footers, c.footers);
    }
}

}  // namespace
