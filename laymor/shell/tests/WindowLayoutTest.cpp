// The view divided into piece bar, spread and board, and the spread window: its share of
// the height, the arrangement of the pieces, picking a piece, the drag of the share.
#include "laymor/shell/WindowLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/testing/ClassicHostTest.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

// These tests put pieces and layout settings into shared global state, call one layout function
// and then read back window rectangles or that same state. The expected numbers rest on a view
// 1000 wide and 700 high, except where a test resizes it. Since the layout functions read the
// marker through globals, pieces have to be added before a share is computed or an arrangement is
// made.
class WindowLayoutTest : public laymortest::ClassicHostTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the spread is switched on after it, because the expected
        // rectangles count on a spread window between bar and board.
        ClassicHostTest::SetUp();
        ClassicLayer().SpreadShown = 1;
    }
    // A marker 200 by 100 with pieces of one style (each its own piece number).
    void AddPieces(std::initializer_list<std::vector<InterfacePoint>> outlines)
    {
        Marker().MarkerLength = 200;
        Marker().MarkerWidth = 100;
        // Pieces refer to style 0, so one style must exist; a repeated call reuses it.
        if (Marker().Styles.count == 0)
            laymortest::AddStyle("S", 1);
        // Numbering restarts at 1 with each call, so pieces share no number only within one call.
        int number = 1;
        for (const auto& outline : outlines) {
            PieceRecord* piece = laymortest::MakePiece(outline);
            piece->styleIndex = 0;
            piece->pieceNumber = number++;
            AppendPiece(piece);
        }
    }
};

TEST_F(WindowLayoutTest, BoardBelowSpreadBelowPieceBar)
{
    AddPieces({laymortest::Rect(0, 0, 40, 30)});
    WindowLayout().SpreadShare = 0.25;
    LayoutMarkerWindows(&view, 0);
    const ClassicLayerState& s = ClassicLayer();
    const int bar = s.PieceBarHeight;
    // The bar's width is rounded down to whole slots: with slots of 60, 1000 / 60 gives 16, so
    // 960.
    EXPECT_EQ(s.PartsWindow->GetWindowRect(),
              (platform::Rect{0, 0, 1000 / s.PieceBarSlotSize * s.PieceBarSlotSize, bar}));
    // The share applies to what the bar leaves: with a bar of 81, 619 * 0.25 is 154.75, rounded to
    // 155.
    const int available = 700 - bar;
    const int spread = static_cast<int>(std::lround(available * 0.25));
    EXPECT_EQ(s.SpreadWindow->GetWindowRect(), (platform::Rect{0, bar, 1000, bar + spread}));
    EXPECT_EQ(s.BoardWindow->GetWindowRect(), (platform::Rect{0, bar + spread, 1000, 700}));
}

TEST_F(WindowLayoutTest, ALowClientGivesTheBarHalfAndNoSizeStrip)
{
    WindowLayout().SizeListShown = 1;
    // Half of 100 is 50; the spread starts right there, so no strip lies between although the size
    // list is on.
    view.MoveWindow(0, 0, 1000, 100);
    LayoutMarkerWindows(&view, 0);
    EXPECT_EQ(ClassicLayer().PartsWindow->GetWindowRect().Height(), 50);
    EXPECT_EQ(ClassicLayer().SpreadWindow->GetWindowRect().top, 50);
}

TEST_F(WindowLayoutTest, TheShareIsUsedClampedAndComputedWithinItsBounds)
{
    struct Case {
        double share, used;
    };
    // The layout writes the clamped share back into the state, which is where it is read here.
    for (const Case c : {Case{0.95, 0.9}, Case{0.02, 0.1}, Case{0.4, 0.4}}) {
        WindowLayout().SpreadShare = c.share;
        LayoutMarkerWindows(&view, 0);
        EXPECT_DOUBLE_EQ(WindowLayout().SpreadShare, c.used) << c.share;
    }
    AddPieces({laymortest::Rect(0, 0, 40, 30), laymortest::Rect(0, 0, 190, 95)});
    // A computed share stops at 0.8, while a given one may reach 0.9.
    const double share = ComputeSpreadShare(0, 81, 1000, 619);
    EXPECT_GE(share, 0.1);
    EXPECT_LE(share, 0.8);
    // Passing 1 replaces the 0.4 left by the loop with the computed share.
    LayoutMarkerWindows(&view, 1);
    EXPECT_EQ(WindowLayout().SpreadShareStale, 0);
    EXPECT_DOUBLE_EQ(WindowLayout().SpreadShare, share);
}

TEST_F(WindowLayoutTest, PiecesArrangeInColumnsWithoutOverlapAndTheSmallestIsHit)
{
    AddPieces(
        {laymortest::Rect(0, 0, 40, 30), laymortest::Rect(0, 0, 10, 10), laymortest::Rect(0, 0, 30, 20)});
    ArrangeSpreadPieces(0, 0, 60);
    const auto& off = WindowLayout().SpreadOffsets;
    // The widest first, at the top left; every piece inside the band.
    EXPECT_DOUBLE_EQ(off[0].x, 0.0);
    // Offsets grow upwards: the piece is 30 high, so 30 + 30 puts its upper edge at the band's 60.
    EXPECT_DOUBLE_EQ(off[0].y, 30.0);
    for (int i = 0; i < 3; ++i) {
        double x0, y0, x1, y1;
        GetPieceBounds(PieceAt(i), &x0, &y0, &x1, &y1);
        EXPECT_GE(y0 + off[static_cast<std::size_t>(i)].y, -1e-9) << i;
        EXPECT_LE(y1 + off[static_cast<std::size_t>(i)].y, 60 + 1e-9) << i;
        for (int j = 0; j < i; ++j) {
            double a0, b0, a1, b1;
            GetPieceBounds(PieceAt(j), &a0, &b0, &a1, &b1);
            const auto& p = off[static_cast<std::size_t>(i)];
            const auto& q = off[static_cast<std::size_t>(j)];
            // Touching edges count as apart, hence <= and not <.
            const bool apart =
                x1 + p.x <= a0 + q.x || a1 + q.x <= x0 + p.x || y1 + p.y <= b0 + q.y || b1 + q.y <= y0 + p.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    EXPECT_GT(WindowLayout().SpreadExtent.x, 0.0);
    EXPECT_DOUBLE_EQ(WindowLayout().SpreadMinPieceSize.x, 10.0);

    // Two pieces over one another: the smaller one is picked.
    WindowLayout().SpreadOffsets[1] = {5, 5};
    // Piece 1 now covers 5 to 15 both ways, inside piece 0, so (8, 8) lies in both.
    WindowLayout().SpreadOffsets[0] = {0, 0};
    EXPECT_EQ(HitTestSpreadPiece(8, 8), 1);
    EXPECT_EQ(HitTestSpreadPiece(30, 25), 0);
    EXPECT_EQ(HitTestSpreadPiece(-5, -5), -1);
}

TEST_F(WindowLayoutTest, CompositesAndBlocksAreNoSpreadPieces)
{
    AddPieces({laymortest::Rect(0, 0, 40, 30), laymortest::Rect(0, 0, 10, 10)});
    EXPECT_TRUE(IsSpreadPiece(PieceAt(0)));
    PieceAt(0)->isBlock = 1;
    EXPECT_FALSE(IsSpreadPiece(PieceAt(0)));
    // Only style 0 exists, so the index has to be checked before the style is read.
    PieceAt(1)->styleIndex = 3;  // no such style
    EXPECT_FALSE(IsSpreadPiece(PieceAt(1)));
}

TEST_F(WindowLayoutTest, DraggingTheMarkersTopEdgeSetsTheShare)
{
    AddPieces({laymortest::Rect(0, 0, 40, 30)});
    WindowLayout().SpreadShare = 0.5;
    // A drag this small is refused: it returns 0 and leaves the share alone.
    EXPECT_EQ(SetSpreadShareFromDrag(0.5), 0) << "0.5 % of the width";
    EXPECT_DOUBLE_EQ(WindowLayout().SpreadShare, 0.5);
    // 50 is half the marker's width of 100; the share grows by 0.25.
    EXPECT_EQ(SetSpreadShareFromDrag(50), 1);
    EXPECT_DOUBLE_EQ(WindowLayout().SpreadShare, 0.75);
}

}  // namespace
