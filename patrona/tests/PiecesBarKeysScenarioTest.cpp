// The keys of the board's view work while the pieces bar has the focus (the pieces were just
// clicked onto the board there): + and - zoom, Home fits all pieces. The bar marks the piece
// that is current, whichever way it became current. Judged by the board's view and the
// bar's pixels.
#include <string>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioPiecesBarKeys : public ProgramScreenTest {
protected:
    // World centimetres across 100 board pixels.
    static double Span()
    {
        return BoardViewState().ViewTransform.DeviceToWorldX(100) -
               BoardViewState().ViewTransform.DeviceToWorldX(0);
    }
    // A cell clicked as a person clicks it: the bar takes the focus.
    void ClickBarCell(int cell)
    {
        using platform::MouseEvent;
        const platform::Point at = ProgramTest::At(MouseEvent::LDown, cell).pt;
        m_now += 1000;
        ASSERT_TRUE(platform::qt::SendMouse(*PiecesBarWindows().PiecesBar, MouseEvent::LDown, at,
                                            platform::MK_LBUTTON));
        ASSERT_TRUE(platform::qt::SendMouse(*PiecesBarWindows().PiecesBar, MouseEvent::LUp, at, 0));
        Pump();
    }
    bool BarKey(int vk) { return Settled(platform::qt::PressKey(*PiecesBarWindows().PiecesBar, vk)); }
    // Pixels of the bar as it shows now, and as a full repaint draws it.
    static int StaleBarPixels()
    {
        Pump();
        const auto shown = platform::qt::GrabWidget(*PiecesBarWindows().PiecesBar);
        PiecesBarWindows().PiecesBar->Invalidate(true);
        PiecesBarWindows().PiecesBar->UpdateWindow();
        Pump();
        const auto fresh = platform::qt::GrabWidget(*PiecesBarWindows().PiecesBar);
        return shown && fresh ? ChangedPixels(*shown, *fresh) : -1;
    }
};

TEST_F(ProgramScenarioPiecesBarKeys, ZoomKeysWorkWhileTheBarHasTheFocus)
{
    Start(SamplePath());
    ClickBarCell(0);
    ClickBarCell(1);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const double fit = Span();
    ASSERT_TRUE(BarKey(VkAdd));
    const double in = Span();
    EXPECT_LT(in, fit * 0.95) << "+ zooms in";
    ASSERT_TRUE(BarKey(VkSubtract));
    EXPECT_GT(Span(), in * 1.05) << "- zooms out";
    ASSERT_TRUE(BarKey(VkAdd));
    ASSERT_TRUE(BarKey(VkAdd));
    ASSERT_TRUE(BarKey(VkHome));
    EXPECT_NEAR(Span(), fit, fit * 0.05) << "Home fits all pieces";
}

TEST_F(ProgramScenarioPiecesBarKeys, TheBarMarksTheCurrentPieceOnly)
{
    Start(SamplePath());
    ClickBarCell(0);
    EXPECT_EQ(StaleBarPixels(), 0) << "the first piece placed";
    ClickBarCell(1);
    EXPECT_EQ(StaleBarPixels(), 0) << "the second piece placed";
    ClickBarCell(0);
    EXPECT_EQ(StaleBarPixels(), 0) << "the first piece current again from the bar";
    ASSERT_TRUE(Key(VkNext));
    EXPECT_EQ(StaleBarPixels(), 0) << "the next piece current from the board";
    ASSERT_TRUE(Key(VkPrior));
    EXPECT_EQ(StaleBarPixels(), 0) << "the previous piece current from the board";
    ASSERT_TRUE(Key(VkTab));
    EXPECT_EQ(StaleBarPixels(), 0) << "Tab";
    ClickBarCell(2);
    ASSERT_TRUE(Choose({"Edit", UndoItem()}));
    EXPECT_EQ(StaleBarPixels(), 0) << "the third piece's placing undone";
    ASSERT_TRUE(Choose({"Edit", UndoItem()}));
    EXPECT_EQ(StaleBarPixels(), 0) << "the second piece's placing undone";
    ClickBarCell(1);
    ClickBarCell(2);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const Celement* first = Design().PieceArray->GetAt(0);
    double x = 0, y = 0;
    first->GetPointAt(0)->GetXYAtSize(Design().BaseSizeIndex, &x, &y);
    Click(x, y);
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    EXPECT_EQ(StaleBarPixels(), 0) << "a piece clicked on the board";
    // Tools make the piece they work on current by their own steps (a walk's notch on the
    // partner, a measure given back to its first piece), not through the board.
    SetCurrentPieceIndex(2);
    EXPECT_EQ(StaleBarPixels(), 0) << "a piece made current by a tool's own step";
}

// The bar draws each piece's outline as the board's last step left it: after a point of the
// front is moved, and after the front is flipped upside down and back from the bar, its cell
// shows the outline a repaint of the whole bar draws (it kept the outline from before).
TEST_F(ProgramScenarioPiecesBarKeys, TheBarDrawsAPieceAsTheLastStepLeftIt)
{
    Start(SamplePath());
    ClickBarCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const auto bar = [] {
        Pump();
        const auto b = platform::qt::GrabWidget(*PiecesBarWindows().PiecesBar);
        return b ? *b : platform::Bitmap{};
    };
    const platform::Bitmap upright = bar();
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    const CContourPoint* shoulder = Design().PieceArray->GetAt(0)->GetPointAt(2);
    const double x = shoulder->GetX(), y = shoulder->GetY();
    Click(x, y);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(x + 15, y + 10);
    ASSERT_EQ(UndoItem(), "&Undo Move point");
    EXPECT_EQ(StaleBarPixels(), 0) << "a point moved";
    const platform::Bitmap moved = bar();
    EXPECT_GT(ChangedPixels(upright, moved), 20);
    ASSERT_TRUE(Choose({"Pieces", "Flip upside down"}));
    EXPECT_EQ(StaleBarPixels(), 0) << "flipped from the menu";
    EXPECT_GT(ChangedPixels(moved, bar()), 20);
    ASSERT_TRUE(Press(8226));
    EXPECT_EQ(StaleBarPixels(), 0) << "flipped back from the bar";
    EXPECT_EQ(ChangedPixels(moved, bar()), 0);
}

}  // namespace
