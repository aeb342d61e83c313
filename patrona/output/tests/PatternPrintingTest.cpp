// Pattern printing: the pages in column order, each page's world window, one document in
// the outline mode and one per page in the fill modes with a question between them, the
// ruler margin, and a cancel that stops at the next page; piece tables in cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "misc/Material.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/image.h"
#include "platform/qt/RasterDC.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/output/PieceTables.h"
#include "patrona/piece/Element.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/FabricMaterials.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/SquareView.h"
#include "platform/headless.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/testing/RecordedPrintJobs.h"

namespace {

class PatternPrintingTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", env.Path(""));
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Resolution", 600);
        // Recording pages in place of PDF ones; each finished document is counted.
        jobs.Clear();
        jobs.Install();
        PrinterState().PrintPageObserver = [this](int) {
            double x0, y0, x1, y1;
            GetOutputWorldWindow(x0, y0, x1, y1);
            windows.push_back({(x0 + x1) / 2, (y0 + y1) / 2});
        };
    }
    void TearDown() override
    {
        platform::testing::RecordedPrintJobs::Remove();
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
    platform::testing::RecordedPrintJobs jobs;
    int& newPages = jobs.pagesAdded;
    int& documents = jobs.documents;
    const std::vector<platform::RecordingDC::Record>& printed = jobs.last;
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
    EXPECT_EQ(PathDrawState().PrintingInProgress, 0);
    EXPECT_EQ(PrinterState().AbortDialog, nullptr);
}

// A4 at 600 pixels per inch: 4961 pixels on 210 mm give 236 pixels per centimetre, the
// margin left for the ruler strips.
TEST_F(PatternPrintingTest, ThePageFrameLeavesACentimetreForTheRulers)
{
    ASSERT_EQ(PrintPattern(Layout(1, 1, 1)), 1);
    EXPECT_EQ(PrinterState().PrinterPixelsPerCm, 236);
    EXPECT_EQ(windows.size(), 1u);
}

TEST_F(PatternPrintingTest, ACancelStopsAtTheNextPage)
{
    PrinterState().PrintPageObserver = [this](int page) {
        windows.push_back({0, 0});
        if (page == 2 && PrinterState().AbortDialog)
            PrinterState().AbortDialog->SendCommand(platform::IDCANCEL);
    };
    EXPECT_EQ(PrintPattern(Layout(2, 2, 0)), 2);
    EXPECT_EQ(windows.size(), 2u);
    EXPECT_EQ(documents, 1) << "the pages done are printed";
}

// In a fill mode each page is a document; between two the user is asked to go on. A
// fill mode without a fabric picture prints outlines, in one document.
TEST_F(PatternPrintingTest, FillModesPrintEachPageAsADocumentAndAsk)
{
    const struct {
        int mode;
        bool picture;
        int pages, documents, questions;
    } cases[] = {{1, true, 2, 2, 2}, {2, true, 2, 2, 2}, {3, true, 2, 2, 2}, {1, false, 4, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.picture);
        ResetPatronaState();
        SetUp();
        documents = newPages = 0;
        if (c.picture) {
            const std::string file = env.Path("fabric.png");
            ASSERT_TRUE(WriteFabricPicture(file, [](int, int) { return 0xFF0000u; }));
            PutFabricMaterial(0, "", file, 5.0);
        }
        SetDisplayMode(c.mode);
        std::vector<int> answers = {platform::IDOK, platform::IDCANCEL};
        std::vector<int> asked;
        ModelHooks().AppMessageBox = [&](const std::string&, int flags) {
            asked.push_back(flags);
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        EXPECT_EQ(PrintPattern(Layout(2, 2, 0)), c.pages);
        EXPECT_EQ(documents, c.documents);
        EXPECT_EQ(newPages, c.pages - c.documents);
        EXPECT_EQ(asked,
                  std::vector<int>(size_t(c.questions), platform::MB_OKCANCEL | platform::MB_ICONSTOP));
    }
}

// The printer font at six times the height of its description, on the opened printer and
// made anew at every page of an outline-mode job.
TEST_F(PatternPrintingTest, ThePrinterTakesThePrinterFontAtEveryPage)
{
    PrinterFont() = {-16, 700, 1, 0, 0, 0, "Courier New"};
    std::vector<platform::Font> fonts;
    PrinterState().PrintPageObserver = [&](int page) {
        ASSERT_NE(PrinterState().PrinterDC, nullptr);
        fonts.push_back(PrinterState().PrinterDC->GetFont());
        if (page == 1)
            PrinterFont() = {-10, 400, 0, 0, 0, 0, "DejaVu Sans Mono"};
    };
    ASSERT_EQ(PrintPattern(Layout(1, 2, 0)), 2);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0], (platform::Font{-96, 700, true, false, 0, "Courier New"}));
    EXPECT_EQ(fonts[1], (platform::Font{-60, 400, false, false, 0, "DejaVu Sans Mono"}));
    EXPECT_EQ(PrinterFont().height, -10) << "the description keeps its height";
    EXPECT_EQ(PrinterState().PrinterDC, nullptr);
}

TEST_F(PatternPrintingTest, WithoutAPrinterNothingIsPrinted)
{
    platform::SetPdfSurfaceFactory({});
    EXPECT_EQ(PrintPattern(Layout(2, 1, 0)), 0);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(PrinterState().PrinterPageWidth, 1);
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

// The texts of a cell (the piece's name) are written in the printer font.
TEST_F(PieceTablesTest, CellTextsTakeThePrinterFont)
{
    PrinterFont() = {-12, 400, 0, 0, 0, 0, "DejaVu Sans Mono"};
    Piece(5, 5, 1)->SetName("Front");
    SetCurrentPieceIndex(0);
    ASSERT_EQ(PrintPieceTables(TableTrueScale, 1.0, TableBaseSizeDrawn, 22694), 1);
    const auto& drawn = jobs.all;
    const auto name = std::find_if(drawn.begin(), drawn.end(), [](const auto& r) {
        return r.op == platform::RecordingDC::Op::TextOut && r.text == "Front";
    });
    ASSERT_NE(name, drawn.end());
    EXPECT_EQ(name->font.height, -72);
    EXPECT_EQ(name->font.face, "DejaVu Sans Mono");
}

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
        const int height = PrinterState().PrinterPageHeight;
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

// What a printed page shows, on a raster page of 10 pixels a centimetre: world (x, y) at
// device (10 x, 400 - 10 y).
namespace {

using platform::Bitmap;

constexpr uint32_t White = 0xFFFFFF, Red = 0xFF0000, Blue = 0x0000FF, Green = 0x00FF00, Yellow = 0xFFFF00;

class PrintedPageTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        BoardViewState().BoardWindow = &board;
        PathDrawState().PrintingInProgress = 1;
        FitWorldSquare(page, 400, 40);
        page.SetPrinting(1);
        page.SetDC(&paper, 0);
    }
    void TearDown() override
    {
        PathDrawState().PrintingInProgress = 0;
        BoardViewState().BoardWindow = nullptr;
        SetDisplayMode(0);
        PatronaTest::TearDown();
    }
    // A 20-pixel picture in four quarters: red top left, blue top right, green bottom
    // left, yellow bottom right; or one colour.
    std::string Picture(const std::string& name, uint32_t solid = 0)
    {
        const std::string path = env.Path(name);
        EXPECT_TRUE(
            WriteFabricPicture(path, [&](int x, int y) { return solid ? solid : Quarter(x < 10, y < 10); }));
        return path;
    }
    static uint32_t Quarter(bool left, bool top)
    {
        return top ? (left ? Red : Blue) : (left ? Green : Yellow);
    }
    // Counts the pixels that differ from what is expected there, keeping the first.
    struct Misses {
        int count = 0;
        std::string first;
        void Check(uint32_t got, uint32_t want, int x, int y)
        {
            if (got != want && count++ == 0)
                first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got);
        }
    };
    static void Material(int index, const std::string& name, const std::string& file, double repeat,
                         double ox, double oy)
    {
        PutFabricMaterial(index, name, file, repeat, ox, oy);
    }
    // A pixel of the page as it was printed last.
    uint32_t Px(int x, int y) const { return shot.pixels[size_t(y * shot.width + x)] & 0xFFFFFF; }
    // The colour a fill of the quartered picture shows at a device pixel: tiles of 40
    // pixels whose top-left corners lie at device (cx, cy) modulo 40.
    static uint32_t Expected(int x, int y, int cx, int cy)
    {
        const int u = ((x - cx) % 40 + 40) % 40, v = ((y - cy) % 40 + 40) % 40;
        return Quarter(u < 20, v < 20);
    }
    // Samples away from the quarters' edges, where rounding may go either way.
    static bool Clear(int x, int y, int cx, int cy)
    {
        const int u = ((x - cx) % 20 + 20) % 20, v = ((y - cy) % 20 + 20) % 20;
        return u > 2 && u < 18 && v > 2 && v < 18;
    }
    Celement* Piece(double x0, double y0, double x1, double y1, const std::string& material = "")
    {
        Celement* p = AddBoxPiece(x0, y0, x1, y1);
        p->SetMaterial(material);
        return p;
    }
    void Print(int currentOnly = 0)
    {
        PrintPageContent(page, 0, 0, 40, 40, currentOnly);
        shot = paper.ReadPixels();
    }
    // Without full piece drawing the fill modes print the fills alone.
    static void OutlinesOff()
    {
        if (GetDisplayModeFlags() & FullPieceDrawingBit)
            ToggleFullPieceDrawing();
    }

    CBoard board;
    CViewTransform page;
    platform::qt::RasterDC paper{400, 400, platform::RGB(255, 255, 255)};
    Bitmap shot;
};

// Dots of 6 by 6 pixels at the grid's points in colour-table entry 4, black where that is
// white; none when the spacing comes to less than 5 pixels.
TEST_F(PrintedPageTest, GridDotsStandAtTheGridPointsInSixBySixSquares)
{
    const struct {
        double spacing;
        platform::Color entry4;
        uint32_t dot;  // the pixel, 0xRRGGBB
    } cases[] = {{2.0, platform::RGB(255, 255, 255), 0x000000},
                 {2.0, platform::RGB(255, 0, 0), Red},
                 {0.49, platform::RGB(255, 0, 0), White}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacing * 1000 + c.entry4);
        paper.FillRect({0, 0, 400, 400}, White);
        DesignRecords().DrawGridOn = 1;
        DesignRecords().DrawGridX = DesignRecords().DrawGridY = c.spacing;
        CColorTable::SetColor(4, c.entry4);
        Print();
        // The dot of world (10, 10) at device (100, 300) covers 97..102 both ways.
        for (int d = -3; d < 3; ++d) {
            EXPECT_EQ(Px(100 + d, 300 + d), c.dot) << d;
            EXPECT_EQ(Px(100 + d, 300 - 3), c.dot) << d;
        }
        EXPECT_EQ(Px(103, 300), White);
        EXPECT_EQ(Px(96, 300), White);
        EXPECT_EQ(Px(110, 310), White) << "between the dots";
    }
}

// Grey dotted lines of the skewed grid, a family only when its lines stand more than 20
// pixels apart.
TEST_F(PrintedPageTest, SkewedGridLinesNeedMoreThanTwentyPixels)
{
    const struct {
        double spacing;
        bool drawn;
    } cases[] = {{2.5, true}, {1.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacing);
        paper.FillRect({0, 0, 400, 400}, White);
        CGridSettings& g = *GetGridSettings();
        g.xSpacing = c.spacing;
        g.xAngle = 0.0;
        g.flags = GridXOn;
        Print();
        int grey = 0, elsewhere = 0;
        for (int y = 0; y < 400; ++y) {
            grey += Px(50, y) == 0x808080;
            elsewhere += Px(55, y) != White;
        }
        if (c.drawn)
            EXPECT_GT(grey, 100) << "the line at 5 cm, dotted";
        else
            EXPECT_EQ(grey, 0);
        EXPECT_EQ(elsewhere, 0);
        EXPECT_EQ(paper.GetClipRect(), nullptr) << "the clip goes with the page";
    }
}

// Filled mode: each piece shows its material's picture only inside its outline, tiled
// on the world grid of the repeat shifted by the material's offset, as on the board.
TEST_F(PrintedPageTest, FillsStayInsideTheOutlineAndTileFromTheOffset)
{
    Material(0, "Cotton", Picture("quarters.png"), 4.0, 1.0, 0.5);
    Material(1, "Silk", Picture("green.png", Green), 3.0, 0.0, 0.0);
    Piece(5, 5, 25, 20, "Cotton");
    Piece(28, 5, 38, 20, "Silk");
    Piece(5, 25, 15, 35, "Unknown");  // the first material stands in
    OutlinesOff();
    SetDisplayMode(2);
    Print();
    // Tile corners at world x = 1 + 4k, tops at y = 0.5 + 4k: device 10 and 395 modulo 40.
    int checked = 0;
    Misses misses;
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 400; x += 3) {
            const double wx = x / 10.0, wy = (400 - y) / 10.0;
            const auto in = [&](double x0, double y0, double x1, double y1) {
                return wx > x0 + 0.3 && wx < x1 - 0.3 && wy > y0 + 0.3 && wy < y1 - 0.3;
            };
            const auto out = [&](double x0, double y0, double x1, double y1) {
                return wx < x0 - 0.3 || wx > x1 + 0.3 || wy < y0 - 0.3 || wy > y1 + 0.3;
            };
            if ((in(5, 5, 25, 20) || in(5, 25, 15, 35)) && Clear(x, y, 10, 395)) {
                misses.Check(Px(x, y), Expected(x, y, 10, 395), x, y);
                ++checked;
            } else if (in(28, 5, 38, 20)) {
                misses.Check(Px(x, y), Green, x, y);
            } else if (out(5, 5, 25, 20) && out(28, 5, 38, 20) && out(5, 25, 15, 35)) {
                misses.Check(Px(x, y), White, x, y);
            }
        }
    EXPECT_EQ(misses.count, 0) << misses.first;
    EXPECT_GT(checked, 1000);
}

// Only the current piece: the others are neither filled nor drawn.
// A fill mode without a fabric picture switches to outlines and leaves the page empty;
// a graded-nest picture that does not load leaves the piece unfilled.
TEST_F(PrintedPageTest, MissingPicturesLeaveThePageOrThePieceBlank)
{
    Piece(5, 5, 15, 15);
    SetDisplayMode(2);
    Print();
    EXPECT_EQ(GetDisplayModeFlags() & 3, 0u);
    EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 0xFFFFFFFFu), 400 * 400);

    Material(0, "Cotton", Picture("red.png", Red), 4.0, 0.0, 0.0);
    LoadCurrentMaterial();
    std::snprintf(GetCurrentMaterial()->pictureFile, MaterialFileChars, "%s", env.Path("gone.png").c_str());
    OutlinesOff();
    SetDisplayModeWith(page, 3);
    Print();
    EXPECT_EQ(GetDisplayModeFlags() & 3, 3u);
    EXPECT_EQ(Px(100, 300), White);
}

// The pieces stop at the page's edge: the margin left for the rulers stays clean.
TEST_F(PrintedPageTest, PiecesStopAtThePageEdge)
{
    page.SetDeviceRect(50, 50, 400, 400);
    page.SetWorldWindow(0, 0, 35, 35, 1);
    Piece(-10, 5, 20, 20);  // reaches 10 cm left of the page
    Print();
    int inMargin = 0, onPage = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            (x < 50 || y < 50 ? inMargin : onPage) += Px(x, y) != White;
    EXPECT_EQ(inMargin, 0);
    EXPECT_GT(onPage, 300) << "the outline";
}

TEST_F(PrintedPageTest, TheCurrentPieceOnlyLeavesTheOthersBlank)
{
    Material(0, "Cotton", Picture("red.png", Red), 4.0, 0.0, 0.0);
    Piece(22, 22, 35, 35, "Cotton");
    Piece(5, 5, 15, 15, "Cotton");  // current
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        paper.FillRect({0, 0, 400, 400}, White);
        SetDisplayMode(mode);
        Print(1);
        int other = 0, current = 0;
        for (int y = 400 - 360; y <= 400 - 210; ++y)
            for (int x = 210; x <= 360; ++x)
                other += Px(x, y) != White;
        for (int y = 400 - 160; y <= 400 - 40; ++y)
            for (int x = 40; x <= 160; ++x)
                current += Px(x, y) != White;
        EXPECT_EQ(other, 0);
        EXPECT_GT(current, mode == 2 ? 10000 : 30) << "filled, or its outline";
    }
}

// The graded nest: the current material's picture anchored at the piece's first point
// as it moved from the nest origin, and turned with the nest angle.
TEST_F(PrintedPageTest, TheGradedNestTilesFromTheMovedFirstPointAndTurnsThePicture)
{
    Material(0, "Cotton", Picture("quarters.png"), 4.0, 0.0, 0.0);
    LoadCurrentMaterial();
    Celement* p = Piece(4, 4, 24, 20, "Cotton");
    OutlinesOff();
    SetDisplayModeWith(page, 3);
    p->Move(1.0, 0.5, 1);  // the first point 1 cm right and 0.5 cm up of the nest origin
    Print();
    // Tile corners at world 1 + 4k and 0.5 + 4k again.
    int checked = 0;
    Misses misses;
    for (int y = 400 - 195; y < 400 - 55; y += 3)
        for (int x = 55; x < 235; x += 3)
            if (Clear(x, y, 10, 395)) {
                misses.Check(Px(x, y), Expected(x, y, 10, 395), x, y);
                ++checked;
            }
    EXPECT_EQ(misses.count, 0) << misses.first;
    EXPECT_GT(checked, 1000);

    // A quarter turn turns each tile's picture: red goes from the top left to the bottom
    // left.
    // A quarter turn counter-clockwise takes the picture's top right (blue) to its top
    // left and its top left (red) to its bottom left.
    p->Move(-1.0, -0.5, 1);
    p->GetNestData().angle = std::numbers::pi / 2;
    paper.FillRect({0, 0, 400, 400}, White);
    Print();
    // The tile from device (40, 320) to (80, 360).
    EXPECT_EQ(Px(50, 330), Blue) << "top left after the turn";
    EXPECT_EQ(Px(50, 350), Red) << "bottom left";
    EXPECT_EQ(Px(70, 350), Green) << "bottom right";
    EXPECT_EQ(Px(70, 330), Yellow) << "top right";
}

}  // namespace

namespace {

// Tiles on paper: their corners at world positions congruent to minus the phase, one
// tile of the repeat's pixels each, none for a repeat too small to show or to count.
TEST(PrintImageTilesTest, CornersFollowThePhaseAndBadRepeatsPrintNothing)
{
    platform::RecordingDC dc(400, 400);
    CViewTransform t;
    ShowWorldSquare(t, 400, 40, &dc, 0);
    platform::Bitmap image;
    image.width = image.height = 2;
    image.pixels.assign(4, 0xFF00FF00u);
    const struct {
        double phaseX, phaseY, w, h, size;  // the window is (0, 0) to (size, size)
        size_t tiles;
        platform::Rect first;  // device rectangle of the first tile
    } cases[] = {
        {0.0, 0.0, 10.0, 10.0, 20, 4, {0, 300, 100, 400}},     // corners on the multiples of 10
        {-2.0, -3.0, 10.0, 10.0, 20, 9, {-80, 370, 20, 470}},  // corners at 2 + 10 k, 3 + 10 k
        {12.0, 0.0, 10.0, 10.0, 20, 6, {-20, 300, 80, 400}},   // a phase beyond the repeat wraps
        {0.0, 0.0, 0.0009, 10.0, 20, 0, {}},                   // below 0.001
        {0.0, 0.0, std::nan(""), 10.0, 20, 0, {}},             // not a number
        {0.0, 0.0, 0.05, 0.05, 20, 0, {}},                     // smaller than a pixel
        {0.0, 0.0, 0.1, 0.1, 40, 0, {}},                       // 160,000 tiles: too many to print
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phaseX * 100 + c.w);
        dc.Clear();
        PrintImageTiles(t, image, c.phaseX, c.phaseY, c.w, c.h, 0, 0, c.size, c.size);
        size_t tiles = 0;
        for (const auto& r : dc.Records())
            tiles += r.op == platform::RecordingDC::Op::DrawBitmap;
        EXPECT_EQ(tiles, c.tiles);
        if (tiles) {
            EXPECT_EQ(dc.Records()[0].rect, c.first);
        }
    }
}

}  // namespace
