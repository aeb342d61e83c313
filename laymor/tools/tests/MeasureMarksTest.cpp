// The measure tool: a right-click snaps to the nearest corner of a turned or mirrored piece
// under it, else to the marker's nearer corner; the status text of a measurement; the
// mouse's steps (a click without a move leaves no distance; switching tools erases).
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placement.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/tools/MeasureMarks.h"
#include "platform/ui.h"

using namespace laymor;

namespace {

constexpr double kPi = 3.14159265358979323846;

class MeasureMarksTest : public laymortest::EditingMarkerTest {
public:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        // The board's transform as the test sets it (no board window brings it up to date).
        Board().holdTransform = true;
        laymortest::ShowWorld(2000, 1500, 200, 150);
        MarkerPaint().BoardToolMode = kMeasureToolMode;
    }
    static platform::Point Pixel(double x, double y) { return {WorldToScreenX(x), WorldToScreenY(y)}; }
    // An L-shaped piece placed by the transform; the item.
    static int PlaceL(double angle, int flipped, double dx, double dy)
    {
        const int i = laymortest::PlacePiece(
            laymortest::MakePiece({{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 20}, {0, 20}}), dx, dy, angle,
            flipped);
        UpdateItemBounds(i, 0);
        return i;
    }
    // Outline point k of the item, placed.
    static platform::Point PlacedCorner(int item, int k)
    {
        PlacedItem& it = *ItemAt(item);
        double x = it.piece->points[static_cast<size_t>(k)].x, y = it.piece->points[static_cast<size_t>(k)].y;
        ApplyPlacement(&x, &y, 1, &it.transform, 0);
        return Pixel(x, y);
    }
};

TEST_F(MeasureMarksTest, ARightClickSnapsToTheNearestCornerOfATurnedOrMirroredPiece)
{
    const struct {
        double angle;
        int flipped;
    } placements[] = {{0, 0}, {kPi / 2, 0}, {0.3, 1}, {kPi, 1}};
    for (const auto& p : placements) {
        laymortest::ResetLaymorState();
        SetUp();
        const int item = PlaceL(p.angle, p.flipped, 80, 70);
        // Point 3 is the L's inner bend (270 degrees inside): no corner to snap to.
        for (int k : {0, 1, 2, 4, 5}) {
            const platform::Point c = PlacedCorner(item, k);
            // A click 3 pixels off the corner, towards the piece's box centre.
            const BoardRect& r = ItemAt(item)->boardRect;
            const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            const platform::Point click{c.x + (cx > c.x ? 2 : -2), c.y + (cy > c.y ? 2 : -2)};
            int x = 0, y = 0;
            EXPECT_EQ(SnapMeasurePoint(click.x, click.y, &x, &y), 1);
            EXPECT_EQ(x, c.x) << p.angle << " " << p.flipped << " corner " << k;
            EXPECT_EQ(y, c.y) << p.angle << " " << p.flipped << " corner " << k;
        }
        const platform::Point bend = PlacedCorner(item, 3);
        int x = 0, y = 0;
        EXPECT_EQ(SnapMeasurePoint(bend.x, bend.y, &x, &y), 1);
        EXPECT_FALSE(x == bend.x && y == bend.y);
    }
}

TEST_F(MeasureMarksTest, ARightClickOnEmptyMarkerSnapsToItsNearerCorner)
{
    PlaceL(0, 0, 80, 70);
    const struct {
        double x, y, cornerX, cornerY;
    } cases[] = {{20, 10, 0, 0}, {190, 10, 200, 0}, {20, 140, 0, 150}, {150, 100, 200, 150}};
    for (const auto& c : cases) {
        const platform::Point click = Pixel(c.x, c.y);
        int x = -1, y = -1;
        EXPECT_EQ(SnapMeasurePoint(click.x, click.y, &x, &y), 0);
        EXPECT_EQ(x, Pixel(c.cornerX, c.cornerY).x);
        EXPECT_EQ(y, Pixel(c.cornerX, c.cornerY).y);
    }
}

TEST_F(MeasureMarksTest, TheStatusShowsTheDistancesOnlyOfAFinishedMeasurement)
{
    PlaceL(0, 0, 80, 70);
    platform::Window board;
    using Kind = platform::MouseEvent::Kind;
    // A click without a move: the start cross, no distances.
    EXPECT_TRUE(MeasureToolMouse(board, {Kind::LDown, {100, 100}, 0}));
    EXPECT_TRUE(MeasureToolMouse(board, {Kind::LUp, {100, 100}, 0}));
    EXPECT_EQ(MeasureStatusText(), "");
    // 30 pixels across and 40 down: 3 and 4 cm.
    EXPECT_TRUE(MeasureToolMouse(board, {Kind::LDown, {100, 100}, 0}));
    EXPECT_TRUE(MeasureToolMouse(board, {Kind::Move, {130, 140}, 0}));
    EXPECT_EQ(MeasureStatusText(), "");  // not while it is dragged
    EXPECT_TRUE(MeasureToolMouse(board, {Kind::LUp, {130, 140}, 0}));
    EXPECT_EQ(MeasureStatusText(), " dX = 3.00   dY = 4.00    D = 5.00     ");
    // Leaving the tool erases the marks.
    EraseMeasureMarks();
    EXPECT_EQ(MeasureMarks().MeasureStart.x, 0);
    EXPECT_EQ(MeasureMarks().MeasureEnd.x, 0);
    EXPECT_EQ(MeasureStatusText(), "");
    // Another tool: the mouse is not the measure tool's.
    MarkerPaint().BoardToolMode = 0;
    EXPECT_FALSE(MeasureToolMouse(board, {Kind::LDown, {100, 100}, 0}));
}

TEST_F(MeasureMarksTest, ARightDragSnapsBothEnds)
{
    const int item = PlaceL(kPi / 2, 1, 80, 70);
    platform::Window board;
    using Kind = platform::MouseEvent::Kind;
    const platform::Point corner = PlacedCorner(item, 2);
    EXPECT_TRUE(MeasureToolMouse(board, {Kind::RDown, {corner.x + 1, corner.y + 1}, 0}));
    EXPECT_EQ(MeasureMarks().MeasureStart.x, corner.x);
    EXPECT_EQ(MeasureMarks().MeasureStart.y, corner.y);
    EXPECT_TRUE(MeasureToolMouse(board, {Kind::Move, {30, 1480}, 0}));
    EXPECT_TRUE(MeasureToolMouse(board, {Kind::RUp, {30, 1480}, 0}));
    // The end at the marker's corner (0, 0).
    EXPECT_EQ(MeasureMarks().MeasureEnd.x, Pixel(0, 0).x);
    EXPECT_EQ(MeasureMarks().MeasureEnd.y, Pixel(0, 0).y);
    EXPECT_FALSE(MeasureMarks().dragging);
}

}  // namespace
