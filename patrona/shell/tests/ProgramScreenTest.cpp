// The program on Qt's off-screen platform: the main window as it shows, judged by its pixels.
#include <stdexcept>
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeGrid.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/framelayout.h"
#include "platform/picture.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

TEST_F(ProgramScreenTest, PiecesShowInTheBarAndOnTheBoard)
{
    Start(SamplePath());
    const platform::Bitmap before = Grab();
    ASSERT_FALSE(before.IsNull());
    for (int cell = 0; cell < GetGroupCount(); ++cell)
        ClickCell(cell);
    const platform::Bitmap after = Grab();
    EXPECT_GT(InkPixels(before), 200);             // the thumbnails, their labels, the menus
    EXPECT_GT(ChangedPixels(before, after), 500);  // the outlines on the board
    main->DestroyWindow();
}

TEST_F(ProgramScreenTest, AFailedPaintKeepsTheDesignAndTheWindowAndTheNextPaintDraws)
{
    Start(SamplePath());
    const platform::Bitmap empty = GrabBoard();
    ClickCell(0);
    Design().DocumentModified = 1;
    // The board's memory canvas cannot be made: its paint fails.
    const platform::PictureSurfaces qtSurfaces = platform::CurrentPictureSurfaces();
    platform::PictureSurfaces failing = qtSurfaces;
    failing.memory = [](platform::Size) -> platform::MemoryCanvas { throw std::runtime_error("no paint"); };
    platform::SetPictureSurfaces(failing);
    BoardViewState().BoardWindow->Invalidate(false);
    const platform::Bitmap shot = Grab();
    EXPECT_FALSE(shot.IsNull());
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_TRUE(main->IsWindow());
    // Once the canvas can be made again, the board paints the piece.
    platform::SetPictureSurfaces(qtSurfaces);
    BoardViewState().BoardWindow->Invalidate(false);
    EXPECT_GT(ChangedPixels(empty, GrabBoard()), 200);
    main->DestroyWindow();
}

// F4 on the board: only the base size, then every size again; with the grading bar
// showing, the bar does it and its size list shows it.
TEST_F(ProgramScreenTest, F4ShowsOnlyTheBaseSizeAndEverySizeAgain)
{
    Start(SamplePath());
    ClickCell(0);
    const int n = Design().SizeCount, base = Design().BaseSizeIndex;
    ASSERT_GT(n, 1);
    auto shown = [n] {
        std::string flags;
        for (int k = 0; k < n; ++k)
            flags += Design().SizeTable[k].IsEnabled() ? '1' : '0';
        return flags;
    };
    std::string all(size_t(n), '1'), onlyBase(size_t(n), '0');
    onlyBase[size_t(base)] = '1';
    ASSERT_EQ(shown(), all);
    ASSERT_TRUE(Key(VkF4));
    EXPECT_EQ(shown(), onlyBase);
    ASSERT_TRUE(Key(VkF4));
    EXPECT_EQ(shown(), all);

    ASSERT_TRUE(Choose({"View", "Grading bar"}));
    ASSERT_TRUE(GradeDialogBar() && GradeDialogBar()->IsWindowVisible());
    ASSERT_TRUE(Key(VkF4));
    EXPECT_EQ(shown(), onlyBase);
    const int other = base == 0 ? 1 : 0;
    EXPECT_EQ(GradeDialogBar()->Grid().GetValueRowCol(other + 1, gradegrid::ShownCol), "0");
    main->DestroyWindow();
}

// The grading and curve bars docked together leave the main window within the screen,
// and a layout kept from a taller window is put back within it.
TEST_F(ProgramScreenTest, TheMainWindowFitsTheScreenWithTheGradingAndCurveBars)
{
    Start(SamplePath());
    const platform::Size screen = platform::ScreenSize();
    auto fits = [&] {
        const platform::Rect r = main->GetWindowRect();
        return r.left >= 0 && r.top >= 0 && r.right <= screen.cx && r.bottom <= screen.cy;
    };
    ASSERT_TRUE(Choose({"View", "Grading bar"}));
    ASSERT_TRUE(Choose({"View", "Curve bar"}));
    ASSERT_TRUE(GradeDialogBar()->IsWindowVisible() && ToolWindows().CurveBar->IsWindowVisible());
    EXPECT_TRUE(fits()) << main->GetWindowRect().Height() << " in " << screen.cy;
    main->MoveWindow({0, 0, screen.cx, screen.cy * 2}, true);
    Pump();
    const std::string kept = platform::SaveFrameLayout(*main);
    ASSERT_TRUE(platform::RestoreFrameLayout(*main, kept));
    Pump();
    EXPECT_TRUE(fits()) << main->GetWindowRect().Height() << " in " << screen.cy;
    main->DestroyWindow();
}

// Closer than all pieces: the board's scroll bars show, and a click on one moves the view.
TEST_F(ProgramScreenTest, TheBoardsScrollBarsShowOverAViewCloserThanThePiecesAndMoveIt)
{
    Start(SamplePath());
    ClickCell(0);
    CBoard& board = *main->Board();
    EXPECT_FALSE(platform::qt::WorkScrollBar(board, false, SB_LINERIGHT));  // all pieces in view
    for (int i = 0; i < 3; ++i)
        ZoomStep(1);
    Pump();
    ASSERT_EQ(board.GetScrollBar(false).maxPos, 100);
    ASSERT_EQ(board.GetScrollBar(true).maxPos, 100);
    const double left = BoardViewState().BoardWorldWindow[0], top = BoardViewState().BoardWorldWindow[3],
                 width = BoardViewState().BoardWorldWindow[2] - left;
    const int pos = board.GetScrollBar(false).pos;
    ASSERT_TRUE(platform::qt::WorkScrollBar(board, false, SB_LINERIGHT));
    Pump();
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], left + width / 10, 1e-6 * width);
    EXPECT_GT(board.GetScrollBar(false).pos, pos);
    // The thumb let go at the top: the top of the pieces shows.
    ASSERT_TRUE(platform::qt::WorkScrollBar(board, true, SB_THUMBPOSITION, 0));
    Pump();
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[3], BoardState().DocumentExtents[3], 1e-6 * width);
    EXPECT_GT(BoardViewState().BoardWorldWindow[3], top);
    EXPECT_EQ(board.GetScrollBar(true).pos, 0);
    main->DestroyWindow();
}

// The grading bar's Sizes button opens the sizes sheet; the first size dragged below the
// last in its grid moves there in the design, the base size going with its row.
TEST_F(ProgramScreenTest, ASizeDraggedInTheSizesSheetMovesInTheDesign)
{
    Start(SamplePath());
    ASSERT_TRUE(main->UserCommand(8232));  // the grading bar
    Pump();
    ASSERT_EQ(Design().SizeCount, 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(Design().SizeTable[i].GetName());
    const std::string base = names[static_cast<std::size_t>(Design().BaseSizeIndex)];
    bool dragged = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
        dragged = platform::qt::DragGridRows(*sheet.SizesPage().Grid().Control(), 1, 1, 4);
        d.SendCommand(platform::IDOK);
    });
    platform::Window* sizes = GradeDialogBar()->GetDlgItem(gradebar::Sizes);
    ASSERT_NE(sizes, nullptr);
    ASSERT_TRUE(platform::qt::SendMouse(*sizes, platform::MouseEvent::LDown, {4, 4}, platform::MK_LBUTTON));
    ASSERT_TRUE(platform::qt::SendMouse(*sizes, platform::MouseEvent::LUp, {4, 4}));
    Pump();
    EXPECT_TRUE(dragged);
    std::vector<std::string> now;
    for (int i = 0; i < Design().SizeCount; ++i)
        now.push_back(Design().SizeTable[i].GetName());
    EXPECT_EQ(now, (std::vector<std::string>{names[1], names[2], names[0]}));
    EXPECT_EQ(Design().SizeTable[Design().BaseSizeIndex].GetName(), base);
    main->DestroyWindow();
}

}  // namespace
