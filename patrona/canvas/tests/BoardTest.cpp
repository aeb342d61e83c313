// The drawing board on screen (offscreen Qt): pieces painted at their world places,
// with and without a memory canvas, scrolling over the document extents, and printing
// page by page into a PDF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/clock.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/QtOffscreen.h"

namespace {

using platform::Bitmap;

uint32_t PixelAt(const Bitmap& shot, int x, int y)
{
    return shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] & 0xFFFFFF;
}

// Whether any pixel within one pixel of (x, y) differs from the background.
bool InkNear(const Bitmap& shot, int x, int y, uint32_t background)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (PixelAt(shot, x + dx, y + dy) != background)
                return true;
    return false;
}

class BoardTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::testing::InstallQtOffscreen();
        InstallBoardHooks();
    }
    void TearDown() override
    {
        board.reset();
        platform::PumpMessages();
        platform::headless::Install();
        PatronaTest::TearDown();
    }
    // A 420 x 340 board (a 380 x 300 device rectangle) over the world 0..38 x 0..30.
    void ShowBoard()
    {
        board = std::make_unique<CBoard>();
        ASSERT_TRUE(board->Create({30, 30, 450, 370}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 38, 30, 1);
        BoardViewState().ViewTransform.GetWorldWindow(
            BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
            BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
        board->Invalidate(false);
        for (int i = 0; i < 10; ++i)
            platform::PumpMessages();
    }
    std::optional<Bitmap> Shot()
    {
        board->Invalidate(false);
        board->UpdateWindow();
        platform::PumpMessages();
        return platform::qt::GrabWindow(*board);
    }
    std::unique_ptr<CBoard> board;
};

TEST_F(BoardTest, PiecesShowAtTheirWorldPlacesWithOrWithoutAMemoryCanvas)
{
    struct Case {
        const char* name;
        bool memoryCanvas;
    };
    for (const Case& c : {Case{"memory canvas", true}, Case{"no memory canvas", false}}) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        InstallBoardHooks();
        // Qt's own memory canvas, counted, or none (as when none can be made).
        int canvases = 0;
        const platform::PictureSurfaces qtSurfaces = platform::CurrentPictureSurfaces();
        platform::PictureSurfaces surfaces = qtSurfaces;
        surfaces.memory = [&](platform::Size size) {
            ++canvases;
            return c.memoryCanvas ? qtSurfaces.memory(size) : platform::MemoryCanvas{};
        };
        platform::SetPictureSurfaces(surfaces);
        AddBoxPiece(10, 10, 30, 20);
        Design().DocumentModified = 1;
        ShowBoard();
        const std::optional<Bitmap> shot = Shot();
        ASSERT_TRUE(shot);
        EXPECT_GT(canvases, 0);
        const uint32_t background = CColorTable::GetColor(0) & 0xFFFFFF;
        auto at = [&](double x, double y) {
            return InkNear(*shot, BoardViewState().ViewTransform.WorldToDeviceX(x),
                           BoardViewState().ViewTransform.WorldToDeviceY(y), background);
        };
        // The outline's four sides show; inside and outside the piece the board is empty.
        EXPECT_TRUE(at(20, 10));
        EXPECT_TRUE(at(20, 20));
        EXPECT_TRUE(at(10, 15));
        EXPECT_TRUE(at(30, 15));
        EXPECT_FALSE(at(20, 15));
        EXPECT_FALSE(at(5, 5));
        EXPECT_FALSE(at(34, 25));
        // Painting never drops the user's unsaved changes.
        EXPECT_EQ(Design().DocumentModified, 1);
        board.reset();
        platform::SetPictureSurfaces(qtSurfaces);
    }
}

TEST_F(BoardTest, ScrollingMovesTheVisibleWindowWithinTheExtents)
{
    AddBoxPiece(10, 10, 30, 20);
    ShowBoard();
    const double start[4] = {BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
                             BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]};
    const double w = start[2] - start[0], h = start[3] - start[1];
    BoardState().DocumentExtents[0] = -100;
    BoardState().DocumentExtents[1] = -50;
    BoardState().DocumentExtents[2] = 100;
    BoardState().DocumentExtents[3] = 50;
    board->OnHScroll(SB_LINERIGHT, 0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], start[0] + w / 10, 1e-6);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0], w, 1e-6);
    board->OnHScroll(SB_RIGHT, 0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2], 100, 1e-6);
    board->OnHScroll(SB_PAGERIGHT, 0);  // clamped at the right end
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2], 100, 1e-6);
    board->OnHScroll(SB_THUMBPOSITION, 0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], -100, 1e-6);
    board->OnHScroll(SB_THUMBTRACK, 50);  // tracking is ignored
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], -100, 1e-6);
    board->OnVScroll(SB_TOP, 0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[3], 50, 1e-6);
    board->OnVScroll(SB_LINEDOWN, 0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[3], 50 - h / 10, 1e-6);
    board->OnVScroll(SB_BOTTOM, 0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[1], -50, 1e-6);
    // The drawing follows: the piece's left side moves on the device with the window.
    EXPECT_EQ(BoardViewState().ViewTransform.WorldToDeviceX(BoardViewState().BoardWorldWindow[0]), 20);
}

TEST_F(BoardTest, PrintsOnePdfPagePerPageOfTheLayout)
{
    AddBoxPiece(10, 10, 30, 20);
    ShowBoard();
    const std::filesystem::path file = env.Path("board.pdf");
    board->m_printLeft = 0;
    board->m_printTop = 30;
    board->m_pageWidth = 20;
    board->m_pageHeight = 30;
    board->m_pagesAcross = 2;
    board->m_pagesDown = 1;
    const double before = BoardViewState().ViewTransform.WorldToDeviceX(10);
    {
        platform::qt::PdfDC pdf(file.string(), 400, 600);
        ASSERT_TRUE(pdf.IsOk());
        int pages = 1;
        EXPECT_TRUE(board->PrintPages(pdf, 400, 600, [&] {
            ++pages;
            return pdf.NewPage();
        }));
        EXPECT_EQ(pages, 2);
        EXPECT_TRUE(pdf.Finish());
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 200u);
    // The board's own view is back as it was.
    EXPECT_EQ(BoardViewState().ViewTransform.WorldToDeviceX(10), before);
}

}  // namespace

namespace {

// Without a screen: what the board's drawing hands the device.
class BoardDrawingTest : public PatronaTest {};

TEST_F(BoardDrawingTest, PiecesFarOutsideTheViewCostNoDeviceCall)
{
    struct Case {
        const char* name;
        double x0, y0;
        bool drawn;
    };
    const Case cases[] = {
        {"inside", 10, 10, true},       {"far right", 5000, 10, false},  {"far left", -5000, 10, false},
        {"far above", 10, 9000, false}, {"far below", 10, -9000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        AddBoxPiece(c.x0, c.y0, c.x0 + 20, c.y0 + 10);
        BoardViewState().ViewTransform.SetDeviceRect(20, 20, 380, 280);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 80, 1);
        platform::RecordingDC dc(400, 300);
        BoardViewState().ViewTransform.SetDC(&dc, 1);
        DrawBoardContents(BoardViewState().ViewTransform);
        EXPECT_EQ(dc.Records().empty(), !c.drawn) << dc.Records().size();
    }
}

}  // namespace

#include "patrona/edittools/DraftTool.h"
#include "patrona/piece/ContourPath.h"

namespace {

TEST_F(BoardTest, TheDraftsRubberBandShowsOverRepaintsAndGoesWithEscape)
{
    InstallDraftTool();
    ShowBoard();
    int now = 0;
    platform::SetMillisecondsOfDaySource([&] { return now += 1000; });
    SetToolMode(ToolModeDraft);
    // The clicks put their points where they fall, without the placement sheet.
    PlacementSwitches().SkipCoordinateDialog = 1;
    auto mouse = [&](platform::MouseEvent::Kind kind, double x, double y) {
        platform::MouseEvent e;
        e.kind = kind;
        e.pt = {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
        board->OnMouse(e);
        // What the event set off arrives before the next (a tool that puts the pointer on
        // its point hears the pointer's move there).
        platform::PumpMessages();
    };
    const uint32_t background = CColorTable::GetColor(0) & 0xFFFFFF;
    auto inkAt = [&](const Bitmap& shot, double x, double y) {
        return InkNear(shot, BoardViewState().ViewTransform.WorldToDeviceX(x),
                       BoardViewState().ViewTransform.WorldToDeviceY(y), background);
    };
    mouse(platform::MouseEvent::LDown, 5, 5);
    mouse(platform::MouseEvent::LDown, 25, 5);
    mouse(platform::MouseEvent::Move, 25, 25);
    ASSERT_EQ(ToolModeState().ToolSubState, 9);
    platform::PumpMessages();
    std::optional<Bitmap> shot = platform::qt::GrabWindow(*board);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(inkAt(*shot, 15, 5));   // the fixed segment
    EXPECT_TRUE(inkAt(*shot, 25, 15));  // the floating one
    shot = Shot();                      // a full repaint
    ASSERT_TRUE(shot);
    EXPECT_TRUE(inkAt(*shot, 15, 5));
    EXPECT_TRUE(inkAt(*shot, 25, 15));
    platform::KeyEvent escape;
    escape.vk = 0x1B;
    board->OnKey(escape);
    platform::PumpMessages();
    shot = platform::qt::GrabWindow(*board);
    ASSERT_TRUE(shot);
    EXPECT_FALSE(inkAt(*shot, 15, 5));
    EXPECT_FALSE(inkAt(*shot, 25, 15));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
}

}  // namespace

namespace {

TEST_F(BoardTest, PointMarkersShowAsCrossesThatKeepTheirSizeAndPlaceUntilCleared)
{
    ShowBoard();
    const platform::Color c = CColorTable::GetColor(13);  // pixels read back as 0xRRGGBB
    const uint32_t marker =
        uint32_t(platform::GetRValue(c) << 16 | platform::GetGValue(c) << 8 | platform::GetBValue(c));
    // Where the cross of a marker at world (x, y) shows: centre, arm ends, beyond them.
    auto crossAt = [&](const Bitmap& shot, double x, double y) {
        const int px = BoardViewState().ViewTransform.WorldToDeviceX(x),
                  py = BoardViewState().ViewTransform.WorldToDeviceY(y);
        return PixelAt(shot, px, py) == marker && PixelAt(shot, px + 7, py + 7) == marker &&
               PixelAt(shot, px - 7, py + 7) == marker && PixelAt(shot, px + 9, py + 9) != marker &&
               PixelAt(shot, px + 3, py) != marker;
    };
    AddPointMarker(10, 10);
    AddPointMarker(25, 15);
    AddPointMarker(25, 15);  // the same point twice draws one cross
    ASSERT_NE(PointMarkerList(), nullptr);
    EXPECT_EQ(PointMarkerList()->GetX(), 25);  // newest first
    std::optional<Bitmap> shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(crossAt(*shot, 10, 10));
    EXPECT_TRUE(crossAt(*shot, 25, 15));

    // A zoom moves the crosses with the world and keeps them 15 pixels wide.
    BoardViewState().ViewTransform.SetWorldWindow(5, 5, 24, 20, 1);
    shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(crossAt(*shot, 10, 10));

    ClearPointMarkers();
    EXPECT_EQ(PointMarkerList(), nullptr);
    ClearPointMarkers();  // nothing left: nothing happens
    shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_FALSE(crossAt(*shot, 10, 10));
}

TEST_F(BoardTest, MarkersThroughAViewTransformSkipThoseOutsideItsWorldWindow)
{
    AddPointMarker(10, 10);
    AddPointMarker(90, 90);
    platform::RecordingDC dc(100, 100);
    CViewTransform view;
    ShowWorldSquare(view, 100, 50, &dc, 0);
    DrawPointMarkersWorld(view, 0);
    // Two diagonals of the one marker inside; the pen is colour 13 with the copy pen.
    size_t lines = 0;
    for (const auto& r : dc.Records())
        if (r.op == platform::RecordingDC::Op::Line) {
            ++lines;
            EXPECT_EQ(r.pen.color, CColorTable::GetColor(13));
            EXPECT_EQ(r.rop2, platform::R2_COPYPEN);
        }
    EXPECT_EQ(lines, 2u);
    view.SetDC(nullptr, 0);
}

}  // namespace

namespace {

// A preview that outlives its board (the window closed while a tool still held it) lets go
// of the board, so that taking it off later draws nowhere.
TEST_F(BoardTest, PreviewsOutlivingTheBoardLetItGo)
{
    ShowBoard();
    auto rubber = std::make_unique<CContourPath>();
    rubber->AppendPoint(1, 1);
    rubber->AppendPoint(20, 15);
    rubber->SetLiveWindow(board.get());
    ToolPreviewPaths().push_back(rubber.get());
    board.reset();
    EXPECT_EQ(rubber->GetLiveWindow(), nullptr);
    std::erase(ToolPreviewPaths(), rubber.get());
}

}  // namespace
