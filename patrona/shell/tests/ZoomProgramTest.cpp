// Zoom in the running program, as a person uses it: the View menu, the keys, the wheel and
// the tool bar move the board's view, and the rulers show the view the board shows.
#include <gtest/gtest.h>

#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ZoomProgram : public ProgramScreenTest {
protected:
    // Fitting all pieces again after a zoom: the pieces' bounds hold their labels and marks,
    // which keep their size in pixels, so a fit moves a little with the zoom it starts from.
    static constexpr double FitSlack = 0.05;
    // World centimetres across 100 board pixels.
    static double Span()
    {
        return BoardViewState().ViewTransform.DeviceToWorldX(100) -
               BoardViewState().ViewTransform.DeviceToWorldX(0);
    }
    static platform::Point BoardMiddle()
    {
        const platform::Rect r = BoardViewState().BoardWindow->GetClientRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // What both rulers showed at their last paint.
    static std::vector<double> Shown()
    {
        std::vector<double> v;
        for (const CRulerView* r : {RulerWindows().HorizontalRuler, RulerWindows().VerticalRuler})
            v.insert(v.end(), {r->Ticks().origin, r->Ticks().minorStep, r->Ticks().majorStep});
        return v;
    }
    // The rulers show the board's present view: a paint asked for now shows nothing else.
    void ExpectRulersFollow(const char* after)
    {
        Pump();
        const std::vector<double> shown = Shown();
        for (CRulerView* r : {RulerWindows().HorizontalRuler, RulerWindows().VerticalRuler}) {
            r->Invalidate(true);
            r->UpdateWindow();
        }
        EXPECT_EQ(shown, Shown()) << "the rulers lag the view after " << after;
    }
};

TEST_F(ZoomProgram, MenusKeysAndWheelZoomAndTheRulersFollow)
{
    Start(SamplePath());
    ASSERT_TRUE(RulerWindows().HorizontalRuler && RulerWindows().VerticalRuler);
    // Placing a piece moves the view to take it in.
    for (int cell : {0, 1}) {
        ClickCell(cell);
        ExpectRulersFollow("a piece placed");
    }
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const double fit = Span();
    const platform::Bitmap rulerAtFit = *platform::qt::GrabWidget(*RulerWindows().HorizontalRuler);
    ASSERT_TRUE(Choose({"View", "Zoom in"}));
    EXPECT_NEAR(Span(), 0.8 * fit, 1e-6 * fit);
    EXPECT_GT(ChangedPixels(rulerAtFit, *platform::qt::GrabWidget(*RulerWindows().HorizontalRuler)), 20);
    ExpectRulersFollow("View > Zoom in");
    ASSERT_TRUE(Key(0x6B));  // + on the keypad
    EXPECT_NEAR(Span(), 0.64 * fit, 1e-6 * fit);
    ExpectRulersFollow("+");
    ASSERT_TRUE(Key(0x6D));  // -
    EXPECT_NEAR(Span(), 0.8 * fit, 1e-6 * fit);
    ASSERT_TRUE(Choose({"View", "Zoom out"}));
    EXPECT_NEAR(Span(), fit, 1e-6 * fit);
    ExpectRulersFollow("View > Zoom out");

    // The wheel zooms about the pointer: the world point under it stays there.
    const platform::Point at{BoardMiddle().x / 2, BoardMiddle().y / 2};
    const double x = BoardViewState().ViewTransform.DeviceToWorldX(at.x),
                 y = BoardViewState().ViewTransform.DeviceToWorldY(at.y);
    ASSERT_TRUE(platform::qt::TurnWheel(*BoardViewState().BoardWindow, at, 120));
    Pump();
    EXPECT_NEAR(Span(), 0.8 * fit, 1e-6 * fit);
    EXPECT_NEAR(BoardViewState().ViewTransform.DeviceToWorldX(at.x), x, Span() / 50);
    EXPECT_NEAR(BoardViewState().ViewTransform.DeviceToWorldY(at.y), y, Span() / 50);
    ExpectRulersFollow("the wheel");
    ASSERT_TRUE(platform::qt::TurnWheel(*BoardViewState().BoardWindow, at, -120));
    Pump();
    EXPECT_NEAR(Span(), fit, 1e-6 * fit);

    ASSERT_TRUE(Key(0x6B));
    ASSERT_TRUE(Key(0x24));  // Home fits all pieces again
    EXPECT_NEAR(Span(), fit, FitSlack * fit);
    ExpectRulersFollow("Home");
}

// Ctrl+Home brings the current piece back into a view that lost it.
TEST_F(ZoomProgram, CtrlHomeBringsTheCurrentPieceIntoView)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    const double w = x1 - x0;
    // Far off the piece, and nearer than the piece is wide.
    BoardViewState().BoardWorldWindow[0] = x1 + 5 * w;
    BoardViewState().BoardWorldWindow[2] = x1 + 5.5 * w;
    BoardViewState().BoardWorldWindow[1] = y0;
    BoardViewState().BoardWorldWindow[3] = y0 + 0.5 * w;
    ApplyViewWindow();
    auto shows = [&] {
        return BoardViewState().ViewTransform.DeviceToWorldX(0) <= x0 + 1e-6 &&
               BoardViewState().ViewTransform.DeviceToWorldX(BoardMiddle().x * 2) >= x1 - 1e-6;
    };
    ASSERT_FALSE(shows());
    ASSERT_TRUE(Key(0x24, platform::MK_CONTROL));
    EXPECT_TRUE(shows());
    ExpectRulersFollow("Ctrl+Home");
}

// The rectangle and real-size tools from the menu and from their buttons.
TEST_F(ZoomProgram, RectangleAndRealSizeToolsFromMenuAndBar)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Key(0x24));
    const double fit = Span();
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "menu" : "tool bar");
        ASSERT_TRUE(fromMenu ? Choose({"View", "Zoom to rectangle"}) : Press(292));
        EXPECT_EQ(ToolModeState().ToolMode, ToolModeZoomIn);
        const double x0 = BoardViewState().ViewTransform.DeviceToWorldX(BoardMiddle().x - 60);
        const double y0 = BoardViewState().ViewTransform.DeviceToWorldY(BoardMiddle().y - 40);
        const double x1 = BoardViewState().ViewTransform.DeviceToWorldX(BoardMiddle().x + 60);
        const double y1 = BoardViewState().ViewTransform.DeviceToWorldY(BoardMiddle().y + 40);
        const double before = Span();
        Drag(x0, y0, x1, y1);
        EXPECT_LT(Span(), 0.5 * before);
        EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
        ExpectRulersFollow("the zoom rectangle");

        ASSERT_TRUE(fromMenu ? Choose({"View", "Real size"}) : Press(774));
        EXPECT_EQ(ToolModeState().ToolMode, 46);  // the real-size tool
        Click(BoardViewState().ViewTransform.DeviceToWorldX(BoardMiddle().x),
              BoardViewState().ViewTransform.DeviceToWorldY(BoardMiddle().y));
        EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
        EXPECT_NE(Span(), before);
        ExpectRulersFollow("real size");
        ASSERT_TRUE(Key(0x24));
        EXPECT_NEAR(Span(), fit, FitSlack * fit);
    }
}

}  // namespace
