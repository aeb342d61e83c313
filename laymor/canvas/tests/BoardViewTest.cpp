// The board transform and the board window's view of the marker: scales and aspect, the
// visible window kept inside the marker, scrolling, the used-length line, working units.
#include <gtest/gtest.h>

#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::PlacePiece;
using laymortest::Rect;

namespace {

// A board window that keeps what it was asked to repaint.
class RecordingBoard : public platform::Window {
public:
    void InvalidateRect(const platform::Rect* r, bool erase = true) override
    {
        invalid.push_back(r != nullptr ? *r : GetClientRect());
        platform::Window::InvalidateRect(r, erase);
    }
    std::vector<platform::Rect> invalid;
};

class BoardView : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        board.MoveWindow(0, 0, 1000, 500);
        Board().board = &board;
    }
    void TearDown() override
    {
        Board().board = nullptr;
        MarkerTest::TearDown();
    }
    RecordingBoard board;
};

}  // namespace

TEST(BoardTransformMaths, ScalesFollowTheAspectRule)
{
    BoardTransformState& t = BoardTransform();
    t = BoardTransformState{};
    laymortest::ShowWorld(400, 200, 0.0005, 10);
    EXPECT_EQ(t.scaleX, 1.0);
    EXPECT_EQ(t.scaleY, 1.0);
    EXPECT_EQ(t.worldX1, 0.0);

    double x0, y0, x1, y1;
    for (int fitAll : {0, 1}) {
        SetWorldWindow(0, 0, 100, 100, fitAll);
        GetWorldWindow(&x0, &y0, &x1, &y1);
        EXPECT_DOUBLE_EQ(x1, 200);
        EXPECT_DOUBLE_EQ(t.scaleX, 2);
        EXPECT_DOUBLE_EQ(t.scaleY, 2);
    }
    t.previewPaintActive = true;
    SetWorldWindow(0, 0, 100, 100, 0);
    GetWorldWindow(&x0, &y0, &x1, &y1);
    EXPECT_DOUBLE_EQ(x0, -50);
    EXPECT_DOUBLE_EQ(x1, 150);
    t.previewPaintActive = false;

    SetWorldWindow(0, 0, 400, 10, 0);
    GetWorldWindow(&x0, &y0, &x1, &y1);
    EXPECT_DOUBLE_EQ(x1, 20);
    EXPECT_DOUBLE_EQ(t.scaleX, 20);
    SetWorldWindow(0, 0, 400, 10, 1);
    GetWorldWindow(&x0, &y0, &x1, &y1);
    EXPECT_DOUBLE_EQ(y0, -95);
    EXPECT_DOUBLE_EQ(y1, 105);
    EXPECT_DOUBLE_EQ(t.scaleY, 1);

    EXPECT_EQ(WorldToScreenY(y0), 200);  // world y0 is the viewport's bottom
    EXPECT_EQ(WorldToScreenX(0), 0);
    EXPECT_DOUBLE_EQ(ScreenToWorldX(WorldToScreenX(250)), 250);
}

TEST(BoardTransformMaths, ArcsDegradeToLines)
{
    BoardTransform() = BoardTransformState{};
    laymortest::ShowWorld(400, 200, 400, 200);
    platform::RecordingDC dc(400, 200, 96);
    WorldMoveTo(dc, 10, 10);
    WorldArcTo(dc, 50, 10, 0.0);     // no radius: a line
    WorldArcTo(dc, 50.4, 10, 30.0);  // within a pixel: a line
    WorldArcTo(dc, 90, 10, 30.0);
    int lines = 0, arcs = 0;
    for (const auto& r : dc.Records()) {
        lines += r.op == platform::RecordingDC::Op::Line;
        arcs += r.op == platform::RecordingDC::Op::Arc;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(arcs, 1);
}

TEST_F(BoardView, TheVisibleWindowStaysInsideTheMarker)
{
    Marker().MarkerLength = 40;
    Marker().MarkerWidth = 30;
    Board().viewX0 = -5;
    Board().viewX1 = 50;
    Board().viewY1 = 30;
    UpdateBoardTransform(nullptr);
    EXPECT_EQ(Board().viewX0, 0);
    EXPECT_EQ(Board().viewX1, 40);

    // A marker a thousand million centimetres long keeps a window that pixels can address.
    Marker().MarkerLength = 1e9;
    Board().viewX0 = 10;
    Board().viewX1 = 10.1;
    UpdateBoardTransform(nullptr);
    EXPECT_GE(Board().viewX1 - Board().viewX0, 998 * 1e9 / 2147483646.0 - 1e-9);
}

TEST_F(BoardView, ScrollingMovesTheWindowAndRefusesAtTheEnds)
{
    Marker().MarkerLength = 1000;
    Marker().MarkerWidth = 150;
    Board().viewX0 = 0;
    Board().viewX1 = 300;
    Board().viewY1 = 150;
    UpdateBoardTransform(nullptr);
    EXPECT_EQ(ScrollBoardHorizontally(platform::SB_LEFT, 0), 0);  // home at home
    const double w = ScreenToWorldX(board.GetClientRect().right) - Board().viewX0;
    int shift = ScrollBoardHorizontally(platform::SB_PAGERIGHT, 0);
    EXPECT_LT(shift, 0);
    EXPECT_NEAR(Board().viewX0, 0.9 * w, 1e-6);
    EXPECT_EQ(board.GetScrollBar(false).pos, Board().scrollX);
    EXPECT_NE(ScrollBoardHorizontally(platform::SB_RIGHT, 0), 0);
    EXPECT_NEAR(Board().viewX1, 1000, 1e-6);
    EXPECT_EQ(Board().scrollX, 100);
    EXPECT_EQ(ScrollBoardHorizontally(platform::SB_LINERIGHT, 0), 0);
    EXPECT_NE(ScrollBoardHorizontally(platform::SB_THUMBPOSITION, 50), 0);
    EXPECT_EQ(Board().scrollX, 50);
    EXPECT_EQ(ScrollBoardHorizontally(99, 0), 0);

    // Up the marker's width: the top shows the largest y, position 0.
    Board().viewY0 = 0;
    Board().viewY1 = 50;
    EXPECT_EQ(ScrollBoardVertically(platform::SB_BOTTOM, 0), 0);
    EXPECT_GT(ScrollBoardVertically(platform::SB_TOP, 0), 0);
    EXPECT_NEAR(Board().viewY1, 150, 1e-9);
    EXPECT_NEAR(Board().viewY0, 100, 1e-9);
    EXPECT_EQ(Board().scrollY, 0);
    EXPECT_LT(ScrollBoardVertically(platform::SB_PAGEDOWN, 0), 0);
    EXPECT_NEAR(Board().viewY1, 105, 1e-9);
}

TEST_F(BoardView, TheUsedLengthLineFollowsThePiecesAndGoesWithThem)
{
    Marker().MarkerLength = 500;
    Marker().MarkerWidth = 150;
    Board().viewX1 = 500;
    Board().viewY1 = 150;
    InstallBoardHooks();
    int index = PlacePiece(MakePiece(Rect(0, 0, 50, 20)), 100, 10);
    UpdateItemBounds(index, 0);
    UpdateUsedLengthLine(0);
    const int column = Board().usedLengthColumn;
    EXPECT_EQ(column, WorldToScreenX(150) + 1);
    ASSERT_FALSE(board.invalid.empty());
    EXPECT_EQ(board.invalid.back().left, column - 1);
    EXPECT_EQ(board.invalid.back().right, column + 2);

    board.invalid.clear();
    RemovePlacedItem(index, 1);
    UpdateUsedLengthLine(0);
    EXPECT_EQ(Board().usedLengthColumn, -1);
    ASSERT_FALSE(board.invalid.empty());
    EXPECT_EQ(board.invalid.back().left, column - 1);  // the old strip is repainted
    // The model's pixel conversions go both ways through the board's transform.
    EXPECT_NEAR(DisplayHooks().ScreenToWorldX(DisplayHooks().WorldToScreenX(120)), 120, 1.0);
    EXPECT_NEAR(DisplayHooks().ScreenToWorldY(DisplayHooks().WorldToScreenY(40)), 40, 1.0);
}

TEST(WorkingUnits, WordsFromTheSettings)
{
    platform::testing::TestEnv env;
    env.Write("velmora.ini", "[Units]\nLinear=Inches\n");
    LoadWorkingUnits();
    EXPECT_EQ(Units().LinearUnit, 3);
    EXPECT_EQ(Units().AreaUnit, 6);
    EXPECT_DOUBLE_EQ(GetLinearUnitFactor(), 2.54);
    EXPECT_DOUBLE_EQ(GetAreaUnitFactor(), 10000);
    env.Write("velmora.ini", "[Units]\nLinear=furlong\nSquare=mm\n");
    LoadWorkingUnits();
    EXPECT_EQ(Units().LinearUnit, 2);
    EXPECT_EQ(Units().AreaUnit, 1);
    Units() = WorkingUnits{};
}

TEST_F(BoardView, TheViewWindowFollowsTheBoardsShape)
{
    struct Case {
        const char* what;
        double length, width;
        int fitAll;
        double x0, y0, x1, y1;
        double wantX0, wantY0, wantX1, wantY1;
        int wantScrollX, wantScrollY;  // -1: the bar is hidden
    } cases[] = {
        {"grown to 1 cm, then widened", 200, 100, 0, 5, 0, 5.5, 0.2, 4, 0, 6, 1, 2, 99},
        {"wider than the marker: all of it", 200, 100, 0, 0, 0, 500, 50, 0, 0, 200, 100, -1, -1},
        {"too wide for the marker's width: shortened", 1000, 100, 0, 100, 0, 600, 50, 100, 0, 200, 50, 11,
         99},
        {"full length: the width grows instead", 1000, 100, 1, 100, 0, 600, 50, 100, 0, 600, 100, 20, -1},
        {"corners in any order", 200, 100, 0, 50, 60, 10, 20, 0, 20, 80, 60, 0, 67},
        {"the board's shape already", 200, 100, 0, 10, 10, 30, 20, 10, 10, 30, 20, 6, 89},
    };
    for (const Case& c : cases) {
        Marker().MarkerLength = c.length;
        Marker().MarkerWidth = c.width;
        Board().fitAll = c.fitAll;
        Board().viewX0 = c.x0;
        Board().viewY0 = c.y0;
        Board().viewX1 = c.x1;
        Board().viewY1 = c.y1;
        UpdateBoardView();
        EXPECT_NEAR(Board().viewX0, c.wantX0, 1e-9) << c.what;
        EXPECT_NEAR(Board().viewY0, c.wantY0, 1e-9) << c.what;
        EXPECT_NEAR(Board().viewX1, c.wantX1, 1e-9) << c.what;
        EXPECT_NEAR(Board().viewY1, c.wantY1, 1e-9) << c.what;
        const auto horizontal = board.GetScrollBar(false);
        const auto vertical = board.GetScrollBar(true);
        EXPECT_EQ(horizontal.maxPos, c.wantScrollX < 0 ? 0 : 100) << c.what;
        EXPECT_EQ(vertical.maxPos, c.wantScrollY < 0 ? 0 : 100) << c.what;
        if (c.wantScrollX >= 0) {
            EXPECT_EQ(horizontal.pos, c.wantScrollX) << c.what;
        }
        if (c.wantScrollY >= 0) {
            EXPECT_EQ(vertical.pos, c.wantScrollY) << c.what;
        }
    }
}
