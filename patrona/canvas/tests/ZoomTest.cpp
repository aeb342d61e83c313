// The board's view: fit all, fit the current piece, steps in and out with their saved
// views, the zoom rectangle (zoom, pan, real size) and the real-size tool, driven through
// the board like the user's clicks.
#include <gtest/gtest.h>

#include <cmath>

#include "patrona/canvas/Zoom.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

namespace {

class ZoomTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        m_piece = AddBoxPiece(10, 10, 40, 40);
        SetToolMode(ToolModeSelect);
    }
    static double Width()
    {
        // BoardWorldWindow holds left, low y, right, high y, so entries 0 and 2 bound x and
        // entries 1 and 3 bound y.
        return BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0];
    }
    static double Height()
    {
        return BoardViewState().BoardWorldWindow[3] - BoardViewState().BoardWorldWindow[1];
    }
    static double CentreX()
    {
        return (BoardViewState().BoardWorldWindow[0] + BoardViewState().BoardWorldWindow[2]) / 2;
    }
    static double CentreY()
    {
        return (BoardViewState().BoardWorldWindow[1] + BoardViewState().BoardWorldWindow[3]) / 2;
    }

    Celement* m_piece = nullptr;
};

TEST_F(ZoomTest, OneStepInUndoesOneStepOut)
{
    // A step out widens the window by 1.25 about its centre, 60 to 75, and a step in multiplies by
    // 0.8, 75 back to 60. Both steps save the view they leave, so the index ends at 2 and does not
    // fall back to 0.
    ZoomStep(0);
    EXPECT_NEAR(Width(), 75.0, 1e-9);
    EXPECT_NEAR(CentreX(), 30.0, 1e-9);
    ZoomStep(1);
    EXPECT_NEAR(Width(), 60.0, 1e-9);
    EXPECT_NEAR(Height(), 60.0, 1e-9);
    EXPECT_NEAR(CentreY(), 30.0, 1e-9);
    EXPECT_EQ(ZoomState().ZoomHistoryIndex, 2);
}

TEST_F(ZoomTest, StepsBeyondTheLimitsDoNothing)
{
    const double tolerance = Design().Tolerance;
    struct Case {
        // The sides lie just past the limits, measured in units of the design tolerance: too small
        // to step in, too large to step out.
        double side;
        int in;
    } cases[] = {{9.9 * tolerance, 1}, {2.6e6 * tolerance, 0}};
    for (const Case& c : cases) {
        BoardViewState().BoardWorldWindow[0] = BoardViewState().BoardWorldWindow[1] = 0;
        BoardViewState().BoardWorldWindow[2] = BoardViewState().BoardWorldWindow[3] = c.side;
        ApplyViewWindow();
        // Read after ApplyViewWindow, so the exact comparison below is against the window really
        // in use.
        const double before = Width();
        // A start value other than 0 shows that a refused step neither saves a view nor resets the
        // index.
        ZoomState().ZoomHistoryIndex = 3;
        ZoomStep(c.in);
        EXPECT_EQ(Width(), before);
        EXPECT_EQ(ZoomState().ZoomHistoryIndex, 3);
    }
}

TEST_F(ZoomTest, ElevenStepsKeepTheFirstNineViewsAndOverwriteTheLast)
{
    double widths[11];
    for (int i = 0; i < 11; ++i) {
        widths[i] = Width();
        ZoomStep(1);
    }
    // The history has ten entries, and the index stops at 9. The tenth step saves widths[9] in the
    // last entry and the eleventh overwrites it with widths[10], so widths[9] is the one view
    // lost.
    EXPECT_EQ(ZoomState().ZoomHistoryIndex, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(ZoomState().ZoomHistory[i][2] - ZoomState().ZoomHistory[i][0], widths[i], 1e-9) << i;
    EXPECT_NEAR(ZoomState().ZoomHistory[9][2] - ZoomState().ZoomHistory[9][0], widths[10], 1e-9);
}

TEST_F(ZoomTest, BackWithForceShowsAllPiecesAndBackStepsThroughSavedViews)
{
    Design().ShowModePiece &= ~0x40000u;  // no bar that asks for a margin
    ZoomStep(1);
    ZoomStep(1);
    // Forced, it fits the single 30 x 30 cm piece exactly and drops the saved views by setting the
    // index to 0.
    ZoomBack(1, 0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], 10.0, 1e-6);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2], 40.0, 1e-6);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[1], 10.0, 1e-6);
    EXPECT_EQ(ZoomState().ZoomHistoryIndex, 0);
    EXPECT_NEAR(BoardState().DocumentExtents[3], 40.0, 1e-6);

    ZoomStep(0);  // saves the fit-all view at entry 0
    ZoomStep(0);
    // The steps went 30 to 37.5 to 46.875 cm, and going back once takes up the 37.5 saved by the
    // second step.
    ZoomBack(0, 0);
    EXPECT_NEAR(Width(), 37.5, 1e-6);

    // With the rule library bar shown the fit-all view keeps 10 pixels above and below.
    Design().ShowModePiece |= 0x40000u;
    ZoomBack(1, 1);
    // Fitted without a margin, 30 cm on 200 pixels is 0.15 cm a pixel, so 10 pixels are 1.5 cm: 10
    // - 1.5 = 8.5 and 40 + 1.5 = 41.5. The document extents reach twice as far down, to 7.
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[1], 8.5, 1e-6);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[3], 41.5, 1e-6);
    EXPECT_NEAR(BoardState().DocumentExtents[1], 7.0, 1e-6);
}

TEST_F(ZoomTest, TheCurrentPieceFillsTheView)
{
    // The added piece becomes the current one. Being square like the view, it fills it from edge
    // to edge without widening.
    Celement* small = AddBoxPiece(45, 10, 55, 20);
    ZoomToCurrentPiece();
    EXPECT_EQ(GetCurrentPiece(), small);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], 45.0, 1e-6);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[3], 20.0, 1e-6);
    EXPECT_EQ(ZoomState().ZoomHistoryIndex, 1);
}

TEST_F(ZoomTest, TheFitAllWindowIsRecomputedWithoutMovingThePicture)
{
    AddBoxPiece(-20, 0, 0, 10);
    UpdateDocumentExtents();
    // The pieces now reach from x = -20 to 40, and only the extents follow; the window stays at 0
    // to 60 and is also found in history entry 1.
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], 0.0, 1e-9);
    EXPECT_NEAR(Width(), 60.0, 1e-9);
    EXPECT_NEAR(BoardState().DocumentExtents[0], -20.0, 1e-6);
    EXPECT_NEAR(ZoomState().ZoomHistory[1][2], 60.0, 1e-9);
    EXPECT_EQ(ZoomState().ZoomHistoryIndex, 2);
}

TEST_F(ZoomTest, TheZoomRectangleZoomsPansOrShowsRealSize)
{
    SetToolMode(ToolModeZoomIn);
    // The rectangle is 21 cm wide and 9 high, so on a square view its width sets the scale and
    // only its middle can be checked in y. The tolerance of 0.31 is just over one pixel.
    Drag(15, 15, 36, 24);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], 15.0, 0.31);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2], 36.0, 0.31);
    EXPECT_NEAR(CentreY(), 19.5, 0.31);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(GetStatusPaneText(1), LoadResText(28762, ""));

    // A click without dragging pans the click to the centre.
    const double width = Width();
    SetToolMode(ToolModeZoomIn);
    Click(20, 22);
    EXPECT_NEAR(Width(), width, 1e-9);
    EXPECT_NEAR(CentreX(), 20.0, 0.2);
    EXPECT_NEAR(CentreY(), 22.0, 0.2);

    // 6 x 6 pixels on a 2 cm wide view is under half a world unit: a pan as well.
    BoardViewState().BoardWorldWindow[0] = BoardViewState().BoardWorldWindow[1] = 10;
    BoardViewState().BoardWorldWindow[2] = BoardViewState().BoardWorldWindow[3] = 12;
    // Writing the window's edges does not touch ViewTransform by itself; this call puts them into
    // effect before the drag is made.
    ApplyViewWindow();
    SetToolMode(ToolModeZoomIn);
    Drag(10.5, 10.5, 10.56, 10.44);
    EXPECT_NEAR(Width(), 2.0, 1e-9);

    // Ctrl: real size around the rectangle's centre.
    platform::headless::SetScreenSizeCm(40.0, 30.0);
    platform::headless::SetScreenSize({1200, 900});
    BoardViewState().BoardWorldWindow[0] = BoardViewState().BoardWorldWindow[1] = 0;
    BoardViewState().BoardWorldWindow[2] = BoardViewState().BoardWorldWindow[3] = 60;
    ApplyViewWindow();
    SetToolMode(ToolModeZoomIn);
    Drag(20, 20, 30, 30, platform::MK_CONTROL);
    // The window spans the board's inner 200 pixels: at 30 pixels per cm, 1 cm is 30 pixels.
    EXPECT_NEAR(Width(), 200.0 / 1200.0 * 40.0, 1e-6);
    // The points 1 and 11 lie outside the view, which is now about 21.7 to 28.3 cm, but the
    // mapping is linear, so their distance still gives the scale.
    EXPECT_NEAR(BoardViewState().ViewTransform.WorldToDeviceX(11.0) -
                    BoardViewState().ViewTransform.WorldToDeviceX(1.0),
                300, 1);
    EXPECT_NEAR(CentreX(), 25.0, 0.3);
}

TEST_F(ZoomTest, TheRealSizeToolCentresOnTheClickAndReturnsToSelect)
{
    platform::headless::SetScreenSizeCm(30.0, 20.0);
    platform::headless::SetScreenSize({1500, 1000});
    SetToolMode(46);
    Click(30, 15);
    // 200 pixels at 50 a cm make a window of 4 cm on both axes.
    EXPECT_NEAR(Width(), 200.0 / 1500.0 * 30.0, 1e-6);
    EXPECT_NEAR(Height(), 200.0 / 1000.0 * 20.0, 1e-6);
    // 50 pixels per cm on this screen.
    EXPECT_NEAR(BoardViewState().ViewTransform.WorldToDeviceX(33.0) -
                    BoardViewState().ViewTransform.WorldToDeviceX(29.0),
                200, 1);
    // The click was placed at the old scale of 0.3 cm a pixel, which sets how exactly the centre
    // can be hit.
    EXPECT_NEAR(CentreX(), 30.0, 0.3);
    EXPECT_NEAR(CentreY(), 15.0, 0.3);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
}

TEST_F(ZoomTest, ZoomStateResets)
{
    // This leaves index 1 and a right edge of 60 in entry 0, so both checks below would fail
    // without the reset.
    ZoomStep(1);
    ResetPatronaState();
    EXPECT_EQ(ZoomState().ZoomHistoryIndex, 0);
    EXPECT_EQ(ZoomState().ZoomHistory[0][2], 0.0);
}

}  // namespace
