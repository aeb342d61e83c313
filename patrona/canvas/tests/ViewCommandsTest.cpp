// The view commands beside the tools: real size at once with Ctrl, Home, taking the
// current piece off the board in one undo step, only the current piece, display modes
// with the graded nest.
#include <gtest/gtest.h>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewCommands.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/keys.h"

namespace {

class ViewCommandsTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        ASSERT_TRUE(board.Create({0, 0, 840, 640}, nullptr));  // an 800 x 600 device rectangle
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 80, 60, 1);
        BoardViewState().ViewTransform.GetWorldWindow(
            BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
            BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
    }
    void TearDown() override
    {
        platform::SetHeldKeyModifiersSource(nullptr);
        PatronaTest::TearDown();
    }
    static void HoldCtrl(bool held)
    {
        platform::SetHeldKeyModifiersSource([held] { return held ? unsigned(platform::MK_CONTROL) : 0u; });
    }
    static bool Enabled(int id)
    {
        int enabled = 0, checked = 0;
        EXPECT_TRUE(UpdateViewCommand(id, enabled, checked));
        return enabled != 0;
    }
    CBoard board;
};

TEST_F(ViewCommandsTest, RealSizeWithCtrlKeepsTheCentreAndShowsCentimetresAtTheirSize)
{
    // A 1200 x 900 screen of 30.0 x 22.5 cm (square pixels: the window needs no widening),
    // told in whole millimetres as a screen DC tells it.
    platform::headless::SetScreenSize({1200, 900});
    platform::headless::SetScreenSizeCm(30.0, 22.5);
    HoldCtrl(true);
    const int saved = ZoomState().ZoomHistoryIndex;
    EXPECT_TRUE(RunViewCommand(774));
    EXPECT_EQ(ZoomState().ZoomHistoryIndex, saved + 1);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0], 20.0,
                1e-6);  // 800 / 1200 x 30.0
    EXPECT_NEAR(0.5 * (BoardViewState().BoardWorldWindow[0] + BoardViewState().BoardWorldWindow[2]), 40.0,
                1e-6);
    EXPECT_NEAR(0.5 * (BoardViewState().BoardWorldWindow[1] + BoardViewState().BoardWorldWindow[3]), 30.0,
                1e-6);
    EXPECT_NE(ToolModeState().ToolMode, 46);
    // Without Ctrl it is the real-size tool.
    HoldCtrl(false);
    EXPECT_TRUE(RunViewCommand(774));
    EXPECT_EQ(ToolModeState().ToolMode, 46);
}

TEST_F(ViewCommandsTest, HomeShowsEverythingOrWithCtrlBringsTheCurrentPieceIntoView)
{
    AddBoxPiece(100, 100, 110, 105);
    SetStatusPaneText(1, "Before");
    HoldCtrl(true);
    EXPECT_TRUE(RunViewCommand(255));
    EXPECT_EQ(GetStatusPaneText(1), "Before");
    EXPECT_LE(BoardViewState().BoardWorldWindow[0], 100.0);
    EXPECT_GE(BoardViewState().BoardWorldWindow[2], 110.0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0], 80.0,
                1e-6);  // scrolled, not zoomed
    AddBoxPiece(-50, -50, -40, -40);
    HoldCtrl(false);
    EXPECT_TRUE(RunViewCommand(255));
    EXPECT_LE(BoardViewState().BoardWorldWindow[0], -50.0);
    EXPECT_GE(BoardViewState().BoardWorldWindow[2], 110.0);
}

TEST_F(ViewCommandsTest, TakingThePieceOffIsOneUndoStep)
{
    ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* p) {
        GetUndoManager()->SavePiece(index, kind, p);
    };
    EXPECT_FALSE(Enabled(200));
    Celement* piece = AddBoxPiece(10, 10, 20, 20);
    EXPECT_TRUE(Enabled(200));
    EXPECT_FALSE(Enabled(693));  // one piece on the board
    const int steps = GetUndoManager()->GetStepCount();
    // With a seam partner the question decides; unanswered, nothing goes and no step stays.
    piece->SetSeamPartner(new Celement());
    EXPECT_TRUE(RunViewCommand(200));
    EXPECT_TRUE(piece->IsOnBoard());
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    delete piece->GetSeamPartner();
    piece->SetSeamPartner(nullptr);
    EXPECT_TRUE(RunViewCommand(200));
    EXPECT_FALSE(piece->IsOnBoard());
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    GetUndoManager()->Undo();
    EXPECT_TRUE(Design().PieceArray->GetAt(0)->IsOnBoard());
}

TEST_F(ViewCommandsTest, DisplayModeCommandsSwitchTheModeAndCheckIt)
{
    AddBoxPiece(0, 0, 1, 1);
    EXPECT_EQ(GetDisplayModeFlags(), FullPieceDrawingBit);
    // command, mode bits after it, full drawing after it
    const struct {
        int id;
        unsigned mode;
        bool full;
    } cases[] = {{268, 2, true}, {270, 2, false}, {267, 1, false}, {270, 1, true}, {266, 0, true}};
    for (const auto& c : cases) {
        EXPECT_TRUE(RunViewCommand(c.id)) << c.id;
        EXPECT_EQ(GetDisplayModeFlags() & 3, c.mode) << c.id;
        EXPECT_EQ((GetDisplayModeFlags() & FullPieceDrawingBit) != 0, c.full) << c.id;
        for (int id = 266; id <= 269; ++id) {
            int enabled = 0, checked = 0;
            UpdateViewCommand(id, enabled, checked);
            EXPECT_EQ(checked, unsigned(id - 266) == c.mode) << id;
            EXPECT_EQ(enabled, id != 269) << id;  // the graded nest has its own tool
        }
        int enabled = 0, checked = 0;
        UpdateViewCommand(270, enabled, checked);
        EXPECT_EQ(checked, c.full);
    }
}

TEST_F(ViewCommandsTest, LeavingTheGradedNestPutsEveryPieceBackWhereItStood)
{
    Celement* piece = AddBoxPiece(2, 3, 4, 2);
    Celement* off = AddBoxPiece(20, 20, 1, 1);
    off->SetOnBoard(0, 0);
    SetDisplayMode(3);
    const CGradedNestData nest = piece->GetNestData();
    EXPECT_EQ(nest.originX, 2.0);
    EXPECT_EQ(nest.originY, 3.0);
    EXPECT_EQ(nest.angle, 0.0);
    EXPECT_EQ(nest.left, 2.0);
    EXPECT_EQ(nest.top, 3.0);
    EXPECT_EQ(nest.right, 4.0);
    EXPECT_EQ(nest.bottom, 2.0);
    // The nest tool turns and moves the piece; leaving the mode undoes both.
    piece->GetNestData().angle = 0.5;
    piece->Rotate(0.5, 2.0, 3.0, piece->GetFirstPoint(), piece->GetLastPoint(), -1, 1, 0);
    piece->Move(7.0, -1.5, 1);
    off->Move(1.0, 1.0, 1);
    SetDisplayMode(0);
    const Cpoint_type p = PositionAt(*piece->GetFirstPoint(), 0);
    EXPECT_NEAR(p.x, 2.0, 1e-9);
    EXPECT_NEAR(p.y, 3.0, 1e-9);
    const Cpoint_type q =
        PositionAt(*piece->GetNextPoint(piece->GetFirstPoint()), 0);  // the turn is undone too
    EXPECT_NEAR(q.x, 2.0, 1e-9);
    EXPECT_NEAR(q.y, 2.0, 1e-9);
    EXPECT_EQ(PositionAt(*off->GetFirstPoint(), 0).x, 21.0);  // not on the board: not in the nest
    // Outside the graded nest a refresh does nothing; inside it the present place becomes the nest.
    EXPECT_EQ(RefreshGradedNest(), 0);
    SetDisplayMode(3);
    piece->Move(1.0, 0.0, 1);
    EXPECT_EQ(RefreshGradedNest(), 1);
    EXPECT_NEAR(piece->GetNestData().originX, 3.0, 1e-9);
    // Told on the change channel, the board lays the nest out again at the pass.
    piece->Move(1.0, 0.0, 1);
    platform::Changes().Deliver();
    NoteDesignChanged(kDesignGradedNestChanged);
    EXPECT_NEAR(piece->GetNestData().originX, 3.0, 1e-9);
    platform::Changes().Deliver();
    EXPECT_NEAR(piece->GetNestData().originX, 4.0, 1e-9);
    SetDisplayMode(0);
    EXPECT_NEAR(PositionAt(*piece->GetFirstPoint(), 0).x, 4.0, 1e-9);
}

// The board takes the pieces' extent at the pass that tells it; should that move the view,
// the pieces are worked out afresh in the new one (their stretches told for the next pass).
TEST_F(ViewCommandsTest, TheBoardTakesTheExtentAtThePassThatTellsIt)
{
    Celement* piece = PieceBuilder().Point(10, 10).Point(10, 20).Point(30, 20).Point(30, 10).Add();
    piece->SetOnBoard(1);
    const struct {
        const char* what;
        double shift;  // of the view the board keeps against its transform's
    } cases[] = {{"the view kept", 0.0}, {"the view moved", 5.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Changes().Deliver();
        TakeBoardAreas();
        double* kept = BoardViewState().BoardWorldWindow;
        kept[0] += c.shift;
        kept[2] += c.shift;
        BoardState().DocumentExtents[2] = -1.0;
        NoteDesignChanged(kDesignBoardExtentChanged);
        EXPECT_EQ(BoardState().DocumentExtents[2], -1.0);  // nothing before the pass
        platform::Changes().Deliver();
        EXPECT_GE(BoardState().DocumentExtents[2], 30.0);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        BoardViewState().ViewTransform.GetWorldWindow(x0, y0, x1, y1);
        EXPECT_NEAR(x0, kept[0], 1e-9);
        EXPECT_EQ(platform::Told(platform::Changes().PendingChanges(), kDesignBoardAreaChanged),
                  c.shift != 0.0);
    }
}

TEST_F(ViewCommandsTest, LargePagesOfAGradedDisplayPrintInBandsWithProgress)
{
    // A piece over the whole page: each band draws its outline within the band's clip.
    AddBoxPiece(-1, -11, 11, 1);
    std::vector<platform::Rect> clips;
    platform::RecordingDC dc;
    auto drawn = [&] {
        for (const auto& r : dc.Records())
            if (r.op != platform::RecordingDC::Op::FillRect &&
                (clips.empty() || clips.back() != (r.clipped ? r.clip : platform::Rect{})))
                clips.push_back(r.clipped ? r.clip : platform::Rect{});
        dc.Clear();
    };
    std::string progress = "Printing page 1 ( 10 % )";
    std::vector<std::string> shown;
    BoardHooks().GetProgressText = [&] { return progress; };
    BoardHooks().SetProgressText = [&](const std::string& text) {
        progress = text;
        shown.push_back(text);
    };
    board.m_pageWidth = board.m_pageHeight = 10;
    EXPECT_TRUE(board.PrintPages(dc, 4000, 3000, nullptr));
    drawn();
    EXPECT_EQ(clips, (std::vector<platform::Rect>{{}}));  // the plain display mode draws the page at once
    // The fabric display needs a fabric picture (without one it falls back to outlines).
    platform::Bitmap check;
    check.width = check.height = 4;
    check.pixels.assign(16, 0xFF808080u);
    const std::string fabric = env.Path("fabric.png");
    ASSERT_TRUE(platform::SaveImageFile(check, fabric));
    Design().Materials[0].m_pictureFile = fabric;
    Design().Materials[0].SetPicture(OpenMaterialPicture(fabric));
    SetDisplayMode(1);
    clips.clear();
    EXPECT_TRUE(board.PrintPages(dc, 4000, 3000, nullptr));
    drawn();
    ASSERT_EQ(clips.size(), 2u);  // 8 Mi pixels are 2097 rows of 4000
    EXPECT_EQ(clips[0], (platform::Rect{0, 0, 4000, 2097}));
    EXPECT_EQ(clips[1], (platform::Rect{0, 2097, 4000, 3000}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Printing page 1 ( 0 % )", "Printing page 1 ( 69 % )"}));
    EXPECT_EQ(dc.GetClipRect(), nullptr);
    clips.clear();
    EXPECT_TRUE(board.PrintPages(dc, 2000, 1000, nullptr));
    drawn();
    EXPECT_EQ(clips, (std::vector<platform::Rect>{{}}));
    EXPECT_EQ(ProgressPercentText("Ready", 5), "Ready ( 5 % )");
}

}  // namespace
