// The status bar's panes beside the prompt, as a person sees them: a piece clicked on the
// board tells its seam side in the first pane, and F3 shows the piece lock in its own pane
// while the lock is on.
#include <string>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using StatusPanesProgram = ProgramScreenTest;

TEST_F(StatusPanesProgram, APieceClickedOnTheBoardTellsItsSeamSide)
{
    Start(SamplePath());
    ClickCell(0);
    ClickCell(1);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const struct {
        int piece;
        int side;
        const char* shown;
    } cases[] = {{0, 1, "Seam: positive side"}, {1, -1, "Seam: negative side"}, {0, 0, " "}};
    for (const auto& c : cases) {
        Celement* piece = Design().PieceArray->GetAt(c.piece);
        ASSERT_TRUE(piece->IsOnBoard());
        piece->SetSeamSide(c.side);
        // The other piece current first, so the click makes this one current again.
        Design().CurrentPieceIndex = c.piece == 0 ? 1 : 0;
        double x = 0, y = 0;
        piece->GetPointAt(0)->GetXYAtSize(Design().BaseSizeIndex, &x, &y);
        Mouse(platform::MouseEvent::Move, x + 1, y + 1);
        Click(x, y);
        ASSERT_EQ(GetCurrentPieceIndex(), c.piece) << c.side;
        EXPECT_EQ(main->ShownPaneText(0), c.shown) << c.side;
    }
}

TEST_F(StatusPanesProgram, F3ShowsThePieceLockInItsOwnPaneWhileItIsOn)
{
    Start(SamplePath());
    ClickCell(0);
    EXPECT_EQ(main->GetPaneWidth(2), 0);
    ASSERT_TRUE(Key(VkF3));
    EXPECT_NE(ToolDispatchState().CurrentPieceOnly, 0);
    EXPECT_EQ(main->GetPaneWidth(2), 60);
    EXPECT_EQ(main->ShownPaneText(2), "Piece lock");
    ASSERT_TRUE(Key(VkF3));
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 0);
    EXPECT_EQ(main->GetPaneWidth(2), 0);
}

}  // namespace
