// The board's zoom history on the program's board: Zoom All, zoom bands, steps back.
#include "laymor/canvas/BoardZoom.h"

#include <gtest/gtest.h>

#include "laymor/canvas/BoardSelection.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/testing/ClassicHostTest.h"

using namespace laymor;

namespace {

// Fixture with one placed piece on a 400 by 150 marker. The size is set before the windows are
// laid out, and the tests count on a starting view that reaches x = 400.
class BoardZoomTest : public laymortest::ClassicHostTest {
protected:
    void SetUp() override
    {
        ClassicHostTest::SetUp();
        Marker().MarkerLength = 400;
        Marker().MarkerWidth = 150;
        // The piece is 50 long and placed at x = 10, so it ends at 60; with 1 cm added, Zoom All
        // has to show at least 61.
        const int i = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 50, 40)), 10, 10);
        UpdateItemBounds(i, 0);
        LayoutMarkerWindows(&view, 0);
    }
    void Band(int x0, int y0, int x1, int y1)
    {
        BeginRubberBand(x0, y0);
        ZoomToRubberBand(ClassicLayer().BoardWindow, x1, y1);
    }
    static CZoom View() { return {Board().viewX0, Board().viewY0, Board().viewX1, Board().viewY1}; }
};

TEST_F(BoardZoomTest, ZoomAllShowsTheUsedLengthAndOneStepBackTheWholeMarker)
{
    ZoomAll(ClassicLayer().BoardWindow);
    EXPECT_EQ(Board().fitAll, 1);
    EXPECT_EQ(BoardZoom().ZoomHistoryDepth, 1);
    // At least the used length and 1 cm (the board's shape may widen it).
    EXPECT_GE(Board().viewX1, 61.0 - 1e-9);
    // Entry 0 holds the view that was left, not the new one.
    EXPECT_DOUBLE_EQ(BoardZoom().ZoomHistory.At(0).x1, 400.0);
    BoardZoomBack(0, 0);
    EXPECT_DOUBLE_EQ(Board().viewX0, 0.0);
    EXPECT_EQ(BoardZoom().ZoomHistoryDepth, 0);
}

TEST_F(BoardZoomTest, ABandThreePixelsHighChangesNothing)
{
    const CZoom before = View();
    // From y = 10 to 13 the band is 190 pixels wide but only 3 high, so one thin side is enough to
    // ignore it.
    Band(10, 10, 200, 13);
    EXPECT_EQ(BoardZoom().ZoomHistoryDepth, 0);
    EXPECT_DOUBLE_EQ(View().x1, before.x1);
}

TEST_F(BoardZoomTest, TheHistoryKeepsTheWholeMarkerAndTheNineLastViews)
{
    ZoomAll(ClassicLayer().BoardWindow);
    // Zoom All and eleven bands make twelve steps for ten entries; the oldest bands drop out,
    // while entry 0 stays.
    for (int k = 0; k < 11; ++k)
        Band(10, 10, 300 - k * 10, 200 - k * 5);
    EXPECT_EQ(BoardZoom().ZoomHistoryDepth, 10);
    for (int k = 0; k < 10; ++k)
        BoardZoomBack(0, 0);
    EXPECT_DOUBLE_EQ(Board().viewX1, 400.0) << "the whole marker, entry 0";
    const CZoom whole = View();
    // With the history empty, a further step back keeps the view and leaves the depth at 0.
    BoardZoomBack(0, 0);
    EXPECT_DOUBLE_EQ(View().x1, whole.x1);
    EXPECT_EQ(BoardZoom().ZoomHistoryDepth, 0);
}

TEST_F(BoardZoomTest, ZoomAllWithoutItemsDoesNothing)
{
    RemovePlacedItem(0, 0);
    ZoomAll(ClassicLayer().BoardWindow);
    EXPECT_EQ(BoardZoom().ZoomHistoryDepth, 0);
    EXPECT_EQ(Board().fitAll, 0);
}

}  // namespace
