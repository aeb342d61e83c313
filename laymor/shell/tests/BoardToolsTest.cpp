// The board's editing tools on the program's board: the mouse procedure driven by mouse
// events (drag, fold limits, rubber band, line drags, the spread edge), rotation snapping,
// fixed and stripe groups, alignment, the lever's click modes and the tool modes.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/canvas/BoardSelection.h"
#include "laymor/commands/ToolModes.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/shell/BoardMouse.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/ClassicHostTest.h"
#include "laymor/marker/Composites.h"
#include "laymor/tools/BoardGroups.h"
#include "laymor/tools/BoardLines.h"
#include "laymor/tools/BoardMoves.h"
#include "laymor/tools/BoardRotation.h"
#include "laymor/tools/BoardTools.h"

using namespace laymor;
using platform::MouseEvent;

namespace {

// Radians in one degree: angles in the code under test are in radians, so 90 * kDeg is a quarter
// turn.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Fixture shared by the tests: a marker 400 long and 150 wide with two rectangles, a over x 20 to
// 70 and y 20 to 60, b over x 200 to 230 and y 60 to 90. The literal points in the tests rely on
// this layout: (40, 40) is inside a, (45, 40) is its centre and (350, 140) is bare board. Moving
// either rectangle changes what those presses hit.
class BoardToolsTest : public laymortest::ClassicHostTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the marker values written below are the ones the tests
        // see.
        ClassicHostTest::SetUp();
        Marker().MarkerLength = 400;
        Marker().MarkerWidth = 150;
        Marker().NestingWindow = {0.0, 400.0, 0.0, 150.0, 0};
        // Both outlines start at their own origin, so the placing offset is also the item's minX
        // and minY; later checks against 20, 200 and 60 use this.
        a = Place(laymortest::Rect(0, 0, 50, 40), 20, 20);
        b = Place(laymortest::Rect(0, 0, 30, 30), 200, 60);
        // The order matters: the windows get their sizes, the transform is worked out for the
        // board, and the items' screen rectangles are then taken from that transform. Tests that
        // change the view or move an item by hand repeat the later steps before sending a mouse
        // event.
        LayoutMarkerWindows(&view, 0);
        SetBoardToolMode(5000);
        UpdateBoardTransform(nullptr);
        RefreshItemScreenRects();
    }
    // Gives back the item's index in the placed-item table. The bounds are updated here because
    // the tests read minX, maxX, minY and maxY straight after placing.
    static int Place(const std::vector<InterfacePoint>& outline, double x, double y)
    {
        const int i = laymortest::PlacePiece(laymortest::MakePiece(outline), x, y);
        UpdateItemBounds(i, 0);
        return i;
    }
    platform::Window* BoardWnd() { return ClassicLayer().BoardWindow; }
    // Converts marker coordinates to a board pixel under the view current at the call, so a point
    // must be taken again after a zoom or scroll. Pixels are whole numbers, so exact checks
    // convert the pixel back with ScreenToWorldX instead of using the number passed in.
    static platform::Point At(double x, double y) { return laymortest::BoardPixel(x, y); }
    // Delivers one event to the board window; flags holds the buttons and keys that are down,
    // hence 0 by default for a plain release.
    void Send(MouseEvent::Kind kind, platform::Point p, unsigned flags = 0)
    {
        laymortest::SendBoardMouse(BoardWnd(), kind, p, flags);
    }
    void Drag(platform::Point from, platform::Point to, unsigned flags = 0)
    {
        laymortest::DragOnBoard(BoardWnd(), from, to, flags);
    }
    // Looks the item up by index on each call. An index names a place in the table, so once the
    // cut order is changed the same index can give another piece.
    static PlacedItem& Item(int i) { return *ItemAt(i); }
    int a = -1, b = -1;
};

TEST_F(BoardToolsTest, APressOnAPieceSelectsItAndADragMovesItByTheMouse)
{
    const platform::Point from = At(40, 40), to = At(100, 70);
    // The expected shift is measured between the two rounded pixels, not taken as 60 and 30,
    // because rounding to pixels would break the 1e-6 tolerance.
    const double dx = ScreenToWorldX(to.x) - ScreenToWorldX(from.x);
    const double dy = ScreenToWorldY(to.y) - ScreenToWorldY(from.y);
    Drag(from, to);
    EXPECT_TRUE(Item(a).flags & ItemSelected);
    EXPECT_NEAR(Item(a).minX, 20 + dx, 1e-6);
    EXPECT_NEAR(Item(a).minY, 20 + dy, 1e-6);
    EXPECT_EQ(BoardTools().BoardOperation, 0);
    // A finished drag has to leave no ghost behind as well as no running operation, or the next
    // press would start from stale state.
    EXPECT_TRUE(DragGhost().ghost.empty());
    EXPECT_EQ(Marker().MarkerModified, 1);
}

TEST_F(BoardToolsTest, AReleaseWithinTwoPixelsMovesNothing)
{
    const platform::Point from = At(40, 40);
    // Screen y grows downwards, so this is two pixels right and two up. Such a small move counts
    // as a click, and the position must stay exactly as it was.
    Drag(from, {from.x + 2, from.y - 2});
    EXPECT_DOUBLE_EQ(Item(a).minX, 20.0);
    EXPECT_DOUBLE_EQ(Item(a).minY, 20.0);
}

TEST_F(BoardToolsTest, TheGhostStaysInsideTheMarker)
{
    // Dragged far past the marker's start: the piece stops at x = 0.
    Drag(At(40, 40), {At(0, 0).x - 400, At(40, 40).y});
    // The loose check allows the piece to stop up to 1 short of the edge, while the next one
    // allows no real overshoot to the left of it.
    EXPECT_NEAR(Item(a).minX, 0.0, 1.0);
    EXPECT_GE(Item(a).minX, -1e-9);
}

TEST_F(BoardToolsTest, APieceFoldedLeftMovesOnlyVertically)
{
    // The fold is set directly while the piece still lies at x 20 to 70. The drag then brings its
    // middle to x = 0, so the 50 wide piece spans -25 to 25 and keeps only the upward part of the
    // movement.
    Item(a).foldCode = DirLeft;
    const double x0 = Item(a).minX;
    Drag(At(40, 40), At(120, 80));
    EXPECT_NEAR((Item(a).minX + Item(a).maxX) / 2.0, 0.0, 1e-6) << "the fold keeps it on x = 0";
    EXPECT_GT(Item(a).minY, 20.0);
    (void)x0;
}

TEST_F(BoardToolsTest, APressOnEmptyBoardDrawsABandThatSelects)
{
    // The press at (10, 10) misses both pieces, so it starts a band and not a drag. The band to
    // (250, 100) takes in the whole of a and b.
    Drag(At(10, 10), At(250, 100));
    EXPECT_TRUE(Item(a).flags & ItemSelected);
    EXPECT_TRUE(Item(b).flags & ItemSelected);
}

TEST_F(BoardToolsTest, LinesAreMadeMovedAndTakenOffWithTheCrosshair)
{
    // The line list is shared state, so it is emptied first to make the counts below exact.
    BumpLines().RemoveAllLines();
    // A press at the marker's start edge makes a new vertical line where it is let go.
    Drag(At(0, 100), At(150, 100));
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_TRUE(BumpLines()[0].IsVertical());
    // The line lands on the marker position of the release pixel, which can differ slightly from
    // 150.
    EXPECT_NEAR(BumpLines()[0].GetPosition(), ScreenToWorldX(At(150, 100).x), 1e-6);
    // Pressed on the line, it moves.
    Drag(At(BumpLines()[0].GetPosition(), 140), At(300, 140));
    ASSERT_EQ(BumpLines().GetSize(), 1);
    // The press was made at y = 140, above both pieces, so that the line was caught and not an
    // item. It is moved, not copied, so the count stays at one.
    EXPECT_NEAR(BumpLines()[0].GetPosition(), ScreenToWorldX(At(300, 140).x), 1e-6);
    // Dragged off the marker, it goes.
    Drag(At(BumpLines()[0].GetPosition(), 140), {At(400, 140).x + 50, At(0, 140).y});
    EXPECT_EQ(BumpLines().GetSize(), 0);
    // A new line dragged off the marker adds nothing; a horizontal one from the bottom edge.
    Drag(At(0, 100), {At(0, 100).x - 30, At(0, 100).y});
    EXPECT_EQ(BumpLines().GetSize(), 0);
    // Marker x = 100 lies between the two pieces, so neither the press on the bottom edge nor the
    // release at y = 75 touches one.
    Drag(At(100, 0), At(100, 75));
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_FALSE(BumpLines()[0].IsVertical());
}

TEST_F(BoardToolsTest, ALineMovedByLessThanATolerancesChangesNothing)
{
    BumpLines().RemoveAllLines();
    // Placed at x = 100, in the gap between a (ending at 70) and b (starting at 200), so the press
    // below can catch nothing but the line.
    BumpLines().AddLine(100.0, true, 0);
    const platform::Point p = At(100.0, 50);
    Send(MouseEvent::LDown, p, platform::MK_LBUTTON);
    EXPECT_EQ(BoardTools().BoardOperation, OpVerticalLine);
    // The drag is ended by a direct call at the very pixel of the press, a movement of zero.
    // Neither this nor the release after it may remove the line or add a second one.
    EndLineDrag(BoardWnd(), p.x, p.y, 0);
    Send(MouseEvent::LUp, p);
    EXPECT_EQ(BumpLines().GetSize(), 1);
}

TEST_F(BoardToolsTest, CtrlPressAtTheMarkerTopWithTheSpreadShownMovesTheBoundary)
{
    if (ClassicLayer().SpreadWindow == nullptr)
        GTEST_SKIP() << "no spread window in this layout";
    // The spread is marked as shown by hand, since the boundary drag is tried here with the spread
    // in view.
    ClassicLayer().SpreadShown = 1;
    // y = 150 is the marker's full width, its top edge. With Ctrl held, the press there takes hold
    // of the boundary to the spread.
    const platform::Point top = At(100, 150);
    Send(MouseEvent::LDown, top, platform::MK_LBUTTON | platform::MK_CONTROL);
    EXPECT_EQ(BoardTools().BoardOperation, OpSpreadEdge);
    // Twenty pixels down the screen from the press. The check is that the release closes the
    // operation.
    Send(MouseEvent::LUp, {top.x, top.y + 20}, platform::MK_CONTROL);
    EXPECT_EQ(BoardTools().BoardOperation, 0);
}

TEST_F(BoardToolsTest, ALeftPressOnEmptyBoardLeavesTheRotateTool)
{
    SetBoardToolMode(5008);
    EXPECT_EQ(CurrentToolMode(), ToolRotateCentre);
    // The press alone switches the tool back; no release is needed. The point is clear of both
    // pieces, as a press on a piece would start a rotation instead.
    Send(MouseEvent::LDown, At(350, 140), platform::MK_LBUTTON);
    EXPECT_EQ(CurrentToolMode(), ToolSelect);
}

TEST_F(BoardToolsTest, TheRotateToolTurnsAPieceAndRoundsNearARightAngle)
{
    // An allowance of 4 lets the piece take free angles, so the quarter turn at the end comes from
    // the rounding switched on below and not from a limit on its turns.
    Item(a).piece->rotationAllowance = 4;
    Marker().LimitRotation = 0;
    BoardTools().RoundAfterRotation = 1;
    SetBoardToolMode(5008);
    const platform::Point c = At(45, 40);
    Send(MouseEvent::LDown, c, platform::MK_LBUTTON);
    ASSERT_EQ(BoardTools().BoardOperation, OpRotate);
    // The lever starts 40 pixels right of the centre; 87 degrees about the centre.
    const RotateToolState& r = RotateTool();
    // A lever of 60 pixels at 87 degrees ends 3 pixels right and 60 up from the start point, after
    // rounding to whole pixels. That is about 87.1 degrees, near enough to a right angle to be
    // rounded to 90. The y part is subtracted because screen y grows downwards.
    const double len = 60.0;
    const int x = r.startX + static_cast<int>(std::lround(len * std::cos(87 * kDeg)));
    const int y = r.startY - static_cast<int>(std::lround(len * std::sin(87 * kDeg)));
    // The first move keeps the lever level, at the start direction, so that the second one sweeps
    // the full angle.
    Send(MouseEvent::Move, {r.startX + 60, r.startY}, platform::MK_LBUTTON);
    Send(MouseEvent::Move, {x, y}, platform::MK_LBUTTON);
    Send(MouseEvent::LUp, {x, y});
    EXPECT_NEAR(Item(a).transform.angle, 90 * kDeg, 1e-9);
    EXPECT_NEAR((Item(a).minX + Item(a).maxX) / 2.0, 45.0, 1e-6) << "about its centre";
}

// One turn to snap: the angle asked for and the angle expected, both in degrees, with the piece's
// rotation allowance between them.
struct SnapCase {
    double degrees;
    int allowance;
    double shown;
};

TEST_F(BoardToolsTest, LimitRotationSnapsToTheAllowedTurns)
{
    Marker().LimitRotation = 1;
    // Allowance 3 goes to the nearest quarter turn (140 is 40 from 180 but 50 from 90, so 180),
    // allowance 2 to the nearest half turn (80 gives 0, 100 gives 180), allowance 4 leaves the
    // angle alone and allowance 1 gives 0 whatever is asked.
    const SnapCase cases[] = {{100, 3, 90}, {140, 3, 180}, {-60, 3, -90}, {30, 3, 0},
                              {80, 2, 0},   {100, 2, 180}, {45, 4, 45},   {170, 1, 0}};
    for (const SnapCase& c : cases)
        EXPECT_NEAR(SnapRotationAngle(c.degrees * kDeg, c.allowance), c.shown * kDeg, 1e-12)
            << c.degrees << " allowance " << c.allowance;
    // With the limit off, the allowance no longer matters: the same 100 degrees that snapped to 90
    // above comes back unchanged.
    Marker().LimitRotation = 0;
    EXPECT_NEAR(SnapRotationAngle(100 * kDeg, 3), 100 * kDeg, 1e-12);
    // Rounding reaches angles 3 and 4 degrees from a right angle but not one 10 degrees away. Near
    // the half turn the result is +180 even from the negative side, as -177 shows.
    EXPECT_NEAR(SnapNearRightAngle(87 * kDeg), 90 * kDeg, 1e-12);
    EXPECT_NEAR(SnapNearRightAngle(80 * kDeg), 80 * kDeg, 1e-12);
    EXPECT_NEAR(SnapNearRightAngle(-177 * kDeg), 180 * kDeg, 1e-12);
    EXPECT_NEAR(SnapNearRightAngle(4 * kDeg), 0.0, 1e-12);
}

TEST_F(BoardToolsTest, TurnsBelowATolerenceAndSeveralWithAFoldAreRefused)
{
    Item(a).flags |= ItemSelected;
    // 0.0005 radians is about 0.03 degrees, too little to count as a turn; the result 0 reports
    // that nothing was done.
    EXPECT_EQ(RotateSelectedItems(0.0005, 0, 1, 0), 0);
    Item(b).flags |= ItemSelected;
    Item(b).foldCode = DirUp;
    // Two items are selected and one of them is folded, so the whole turn is refused, not just the
    // folded item's share.
    EXPECT_EQ(RotateSelectedItems(kDeg * 30, 0, 1, 0), 0);
    // b keeps its fold but leaves the selection, which is enough for a to turn again: items
    // outside the selection do not block it.
    Item(b).flags &= ~ItemSelected;
    EXPECT_EQ(RotateSelectedItems(kDeg * 30, 0, 0, 0), 1);
    EXPECT_NEAR(Item(a).transform.angle, 30 * kDeg, 1e-9);
    // A mirrored item's stored angle goes the other way.
    Item(a).transform.flipped = 1;
    // The same 30 degree turn now takes 30 off the stored angle, bringing it from 30 back to 0.
    EXPECT_EQ(RotateSelectedItems(kDeg * 30, 0, 0, 0), 1);
    EXPECT_NEAR(Item(a).transform.angle, 0.0, 1e-9);
}

TEST_F(BoardToolsTest, FixingJoinsOrMakesTheNextGroup)
{
    const int c = Place(laymortest::Rect(0, 0, 10, 10), 300, 10);
    const int d = Place(laymortest::Rect(0, 0, 10, 10), 330, 10);
    // foldCode serves two ends: a negative number is a fixed group, while a direction such as
    // DirLeft is a fold. Groups -1 and -3 are put in use here, so the next new one is -4, one
    // below the lowest; the gap at -2 is not filled.
    Item(c).foldCode = -1;
    Item(d).foldCode = -3;
    Item(a).flags |= ItemSelected;
    Item(b).flags |= ItemSelected;
    FixItemsOnMarker(-1);
    EXPECT_EQ(Item(a).foldCode, -4);
    EXPECT_EQ(Item(b).foldCode, -4);
    // a and b give up group -4 here. With d then added to the selection, they join its existing
    // group -3 instead of opening a new one.
    FixItemsOnMarker(1);
    Item(d).flags |= ItemSelected;
    FixItemsOnMarker(-1);
    EXPECT_EQ(Item(a).foldCode, -3);
    EXPECT_EQ(Item(b).foldCode, -3);
    // A folded item is neither fixed nor unfixed; unfixing all leaves fold codes.
    Item(c).foldCode = DirLeft;
    // c is not selected, yet its fold must come through, because unfixing clears the group numbers
    // and not every foldCode.
    FixItemsOnMarker(0);
    EXPECT_EQ(Item(a).foldCode, 0);
    EXPECT_EQ(Item(d).foldCode, 0);
    EXPECT_EQ(Item(c).foldCode, DirLeft);
}

TEST_F(BoardToolsTest, AStripeGroupTakesTheSmallestFreeNumber)
{
    Item(a).flags |= ItemSelected;
    StripeAdjustGroup();
    EXPECT_EQ(Item(a).piece->matchGroup, 0) << "one piece makes no group";
    const int c = Place(laymortest::Rect(0, 0, 10, 10), 300, 10);
    const int d = Place(laymortest::Rect(0, 0, 10, 10), 330, 10);
    // Groups 1 and 3 are taken, so the new one fills the gap at 2, unlike fixed groups, which
    // count on past the lowest. The number is kept in the piece record and not in the placed item,
    // so items placed from one record share it.
    Item(c).piece->matchGroup = 1;
    Item(d).piece->matchGroup = 3;
    Item(b).flags |= ItemSelected;
    StripeAdjustGroup();
    EXPECT_EQ(Item(a).piece->matchGroup, 2);
    EXPECT_EQ(Item(b).piece->matchGroup, 2);
    // The marker origin in the piece's coordinates.
    EXPECT_NEAR(Item(b).piece->matchOffsetX, -200.0, 1e-9);
    // b lies unturned at (200, 60), so the marker's origin seen from the piece is at (-200, -60).
    EXPECT_NEAR(Item(b).piece->matchOffsetY, -60.0, 1e-9);
}

TEST_F(BoardToolsTest, AlignmentsLineTheSelectionUp)
{
    Item(a).flags |= ItemSelected;
    EXPECT_EQ(AlignSelectedItems(1), 0) << "a single item only by the marker centre";
    EXPECT_EQ(AlignSelectedItems(-1), 1);
    // 75 is half the marker width of 150; a now spans y 55 to 95.
    EXPECT_NEAR((Item(a).minY + Item(a).maxY) / 2.0, 75.0, 1e-9);
    Item(b).flags |= ItemSelected;
    EXPECT_EQ(AlignSelectedItems(1), 1);
    EXPECT_NEAR(Item(b).minX, Item(a).minX, 1e-9);
    EXPECT_EQ(AlignSelectedItems(3), 1);
    EXPECT_NEAR(Item(b).maxY, Item(a).maxY, 1e-9);
    // By piece centre: the leftmost unfolded item is the reference.
    Item(b).transform.dx += 100;
    // Writing to the transform does not change the stored bounds, and both the alignment and the
    // check below read those.
    UpdateItemBounds(b, 0);
    EXPECT_EQ(AlignSelectedItems(-2), 1);
    EXPECT_NEAR((Item(b).minY + Item(b).maxY) / 2.0, (Item(a).minY + Item(a).maxY) / 2.0, 1e-9);
}

TEST_F(BoardToolsTest, LeverClickModesCombine)
{
    struct Case {
        int a, b, result;
    };
    // Each row gives the lever modes of two pieces and the click both can do. Modes 2 and 3 have
    // the flip in common, which gives 2; 4 and 2 have nothing in common, which gives 0; and a 0 on
    // one side makes the result 0.
    const Case cases[] = {{2, 3, 2}, {4, 2, 0}, {3, 3, 3}, {4, 3, 1}, {1, 2, 0}, {4, 1, 1}, {0, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CombineLeverModes(c.a, c.b), c.result) << c.a << "," << c.b;
}

TEST_F(BoardToolsTest, ALeverClickTurnsAFreeTurningPieceAQuarter)
{
    // The click turns a quarter only if the piece may turn freely; a piece limited to flips would
    // be mirrored by it instead.
    Item(a).piece->rotationAllowance = 4;
    Marker().LimitRotation = 0;
    const platform::Point p = At(45, 40);
    Send(MouseEvent::RDown, p, platform::MK_RBUTTON);
    ASSERT_EQ(BoardTools().BoardOperation, OpLever);
    // One pixel from the press still counts as a click, not as a lever drag that would shoot the
    // piece.
    Send(MouseEvent::RUp, {p.x + 1, p.y});
    EXPECT_NEAR(Item(a).transform.angle, 90 * kDeg, 1e-9);
    EXPECT_EQ(BoardTools().BoardOperation, 0);
}

TEST_F(BoardToolsTest, ALeverDragShootsTheSelectionUntilItMeetsAPiece)
{
    Marker().PieceGap = 0.001;
    // Raises a to y 40 to 80, so that it shares the heights 60 to 80 with b and meets it on the
    // way right.
    Item(a).transform.dy = 60 - 20;
    UpdateItemBounds(a, 0);
    // The item was moved by hand, so its screen rectangle is rebuilt before a press is sent to its
    // new place.
    RefreshItemScreenRects();
    const platform::Point p = At(45, 80);
    Send(MouseEvent::RDown, p, platform::MK_RBUTTON);
    ASSERT_EQ(BoardTools().BoardOperation, OpLever);
    Send(MouseEvent::Move, At(150, 80), platform::MK_RBUTTON);
    Send(MouseEvent::RUp, At(150, 80));
    // Shot right until the square stops it (sliding along it), overlapping nothing.
    EXPECT_GT(Item(a).maxX, 199.0);
    EXPECT_EQ(TestItemOverlap(a, 0), 0);
}

TEST_F(BoardToolsTest, ToolModesToggleAndKeepTheirRules)
{
    struct Step {
        int id;
        int mode;
    };
    // The steps run on from one another, so their order matters: a tool's own id enters it and,
    // sent again, returns to the select tool. 5010 is left through 5000 instead, which covers the
    // other way out.
    const Step steps[] = {{5002, ToolZoom},      {5002, ToolSelect},      {5008, ToolRotateCentre},
                          {5008, ToolSelect},    {5010, ToolRotatePoint}, {5000, ToolSelect},
                          {5012, ToolMeasure},   {5012, ToolSelect},      {5024, ToolLeftShoot},
                          {5024, ToolSelect},    {5016, ToolEditText},    {5016, ToolSelect},
                          {5014, ToolEditNotch}, {5014, ToolSelect}};
    for (const Step& s : steps) {
        EXPECT_EQ(SetBoardToolMode(s.id), 1);
        EXPECT_EQ(CurrentToolMode(), s.mode) << s.id;
    }
    // Zoom inside cut/plot order and back.
    MarkerPaint().BoardToolMode = ToolCutOrder;
    SetBoardToolMode(5002);
    EXPECT_EQ(CurrentToolMode(), ToolCutOrderZoom);
    SetBoardToolMode(5002);
    EXPECT_EQ(CurrentToolMode(), ToolCutOrder);
    SetBoardToolMode(5000);
    EXPECT_EQ(CurrentToolMode(), ToolSelect);
    // Shoot switches; "With Rotation" refused while stripe adjusting.
    SetBoardToolMode(5022);
    // The shoot ids change ShootMode, which is held apart from the current tool.
    EXPECT_EQ(BoardTools().ShootMode, ShootIntoHole);
    Marker().StripeAdjust = 1;
    int handled = 0;
    // The refused command still returns 1 and counts as handled; what shows the refusal is that
    // ShootMode keeps its earlier value.
    EXPECT_EQ(SetBoardToolMode(5020, &handled), 1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(BoardTools().ShootMode, ShootIntoHole);
    Marker().StripeAdjust = 0;
    SetBoardToolMode(5020);
    EXPECT_EQ(BoardTools().ShootMode, ShootWithRotation);
    // "Select Tool" during a nesting run does nothing but counts as handled.
    SetBoardToolMode(5008);
    Marker().NestingBusyState = 1;
    EXPECT_EQ(SetBoardToolMode(5000), 1);
    EXPECT_EQ(CurrentToolMode(), ToolRotateCentre);
    // Cleared again so that the busy state does not affect the last call.
    Marker().NestingBusyState = 0;
    // handled still holds the 1 from the refused command, so the 0 below proves that an unknown id
    // writes to it.
    EXPECT_EQ(SetBoardToolMode(1234, &handled), 0);
    EXPECT_EQ(handled, 0);
}

TEST_F(BoardToolsTest, MenuStateFollowsTheMarker)
{
    MenuFacts f;
    struct Case {
        int id;
        int enabled;
    };
    // With nothing selected, the commands that act on a selection, such as 26, are off, while
    // 5182, 310 and 96 are on.
    const Case idle[] = {{26, 0}, {5149, 0}, {5182, 1}, {310, 1}, {96, 1}, {54, 0}, {5144, 0}};
    for (const Case& c : idle)
        EXPECT_EQ(MenuItemEnabled(c.id, f), c.enabled) << c.id;
    Item(a).flags |= ItemSelected;
    EXPECT_EQ(MenuItemEnabled(26, f), 1);
    EXPECT_EQ(MenuItemEnabled(5149, f), 1);
    // Cut order mode turns Remove off although an item is still selected.
    MarkerPaint().BoardToolMode = ToolCutOrder;
    EXPECT_EQ(MenuItemEnabled(26, f), 0);
    MarkerPaint().BoardToolMode = ToolSelect;
    f.batchRunning = 1;
    // A running batch blocks 5182 but leaves 96 available, so it does not lock the whole menu.
    EXPECT_EQ(MenuItemEnabled(5182, f), 0);
    EXPECT_EQ(MenuItemEnabled(96, f), 1);
    std::vector<platform::MenuItem> menu = {
        platform::menu::Popup("File", {}), platform::menu::Popup("Piece", {}),
        platform::menu::Popup("Marker", {platform::menu::Item(26, "Remove")})};
    // The batch is switched off first, so the disabled entry found below can be due only to the
    // cut order mode.
    f.batchRunning = 0;
    MarkerPaint().BoardToolMode = ToolCutOrder;
    EXPECT_EQ(UpdateMenuState(menu, 2, f), 1);
    EXPECT_TRUE(menu[2].popup[0].disabled);
    // The menu has three popups, so position 9 does not exist and the call reports 0.
    EXPECT_EQ(UpdateMenuState(menu, 9, f), 0);
    MarkerPaint().BoardToolMode = ToolSelect;
    // "Join Pieces": each area strictly within 5 % of the two pieces' mean.
    Item(a).piece->selected = 1;
    Item(b).piece->selected = 1;
    // For 100 and 111 the mean is 105.5 and the limit 5.275, but each area is 5.5 away, so joining
    // is off. For 95 and 105 the distance is exactly the limit of 5, which does not count as
    // within it. 100 and 104.9 are 2.45 from their mean and pass.
    const struct {
        double areaA, areaB;
        int enabled;
    } joins[] = {{100, 104.9, 1}, {100, 111, 0}, {100, 100, 1}, {95, 105, 0}};
    for (const auto& j : joins) {
        Item(a).piece->area = j.areaA;
        Item(b).piece->area = j.areaB;
        EXPECT_EQ(MenuItemEnabled(5219, f), j.enabled) << j.areaA << " " << j.areaB;
    }
}

TEST_F(BoardToolsTest, ShiftCtrlArrowCentresOnTheNeighbourAndShoots)
{
    // a now spans y 60 to 100 with its centre at 80, while b's centre is at 75, so the centring
    // has a visible 5 to make up.
    Item(a).transform.dy = 80 - 20;
    UpdateItemBounds(a, 0);
    Item(a).flags |= ItemSelected;
    // No anchor is given, so the call has to find the neighbour on the right itself and record it.
    BoardTools().AnchorItem = -1;
    EXPECT_EQ(AlignAndShootSelection(2), 1);
    EXPECT_EQ(BoardTools().AnchorItem, b);
    EXPECT_NEAR((Item(a).minY + Item(a).maxY) / 2.0, 75.0, 1e-6);
    // The shoot ends against b's left edge at x = 200; the tolerance leaves room for a small gap
    // between the pieces.
    EXPECT_NEAR(Item(a).maxX, 200.0, 0.01);
}

TEST_F(BoardToolsTest, SlideUntilFreeStepsSidewaysOrPutsTheSelectionBack)
{
    // The slide step: a fifth of a millimetre... the floor 0.1 cm for small distances.
    Item(a).transform.dx = 195;
    Item(a).transform.dy = 55;
    // a now spans x 195 to 245 and y 55 to 95 and covers b completely. The shortest way clear is
    // 35, far beyond the distance of 1 allowed below.
    UpdateItemBounds(a, 0);
    Item(a).flags |= ItemSelected;
    const double before = Item(a).minX;
    SlideUntilFree(1.0, 1, 0);
    // No room within 1 cm: put back.
    EXPECT_NEAR(Item(a).minX, before, 1e-6);
}

TEST_F(BoardToolsTest, TheBoardPopupIsTheToolsMenu)
{
    const std::vector<platform::MenuItem>* tools = GetPopupSubMenu(0);
    ASSERT_NE(tools, nullptr);
    ASSERT_FALSE(tools->empty());
    EXPECT_EQ((*tools)[0].id, 5000);
    EXPECT_EQ((*tools)[0].text, "Select Tool");
    // A position with no popup gives a null pointer, so callers have to test the result before
    // using it.
    EXPECT_EQ(GetPopupSubMenu(7), nullptr);
}

TEST_F(BoardToolsTest, TheZoomToolsBandZoomsAndShiftBandEndsTheTool)
{
    SetBoardToolMode(5002);
    ASSERT_EQ(CurrentToolMode(), ToolZoom);
    Send(MouseEvent::LDown, At(10, 10), platform::MK_LBUTTON);
    EXPECT_EQ(BoardTools().BoardOperation, OpZoomRect);
    Send(MouseEvent::Move, At(100, 80), platform::MK_LBUTTON);
    Send(MouseEvent::LUp, At(100, 80));
    EXPECT_EQ(BoardTools().BoardOperation, 0);
    EXPECT_EQ(CurrentToolMode(), ToolSelect) << "the zoom tool ends";
    EXPECT_LT(Board().viewX1 - Board().viewX0, 400.0 - 1.0) << "the band became the view";
    // Brings the earlier view back, as the points for the second band are converted under the view
    // in force at that moment.
    BoardZoomBack(1, 1);
    SetBoardToolMode(5002);
    Send(MouseEvent::LDown, At(10, 10), platform::MK_LBUTTON | platform::MK_SHIFT);
    // Shift turns the same press into a different operation, but its release ends the zoom tool
    // just the same.
    EXPECT_EQ(BoardTools().BoardOperation, OpCompactRect);
    Send(MouseEvent::LUp, At(60, 60), platform::MK_SHIFT);
    EXPECT_EQ(CurrentToolMode(), ToolSelect);
}

TEST_F(BoardToolsTest, TheMiddleButtonEndsTheMeasureTool)
{
    // The measure tool's own drags are MeasureToolMouse's (tools/MeasureMarks), before this
    // procedure; the middle button ends the tool here.
    SetBoardToolMode(5012);
    Send(MouseEvent::MDown, At(100, 100), platform::MK_MBUTTON);
    EXPECT_EQ(CurrentToolMode(), ToolSelect);
}

TEST_F(BoardToolsTest, LeftButtonShootDragsFreelyThenAPressStartsTheLever)
{
    SetBoardToolMode(5024);
    ASSERT_EQ(CurrentToolMode(), ToolLeftShoot);
    Send(MouseEvent::LDown, At(40, 40), platform::MK_LBUTTON);
    EXPECT_EQ(BoardTools().BoardOperation, OpShootDrag);
    // The first movement turns the pressed state into an ordinary drag; a press by itself does not
    // pick the piece up.
    Send(MouseEvent::Move, At(60, 60), platform::MK_LBUTTON);
    EXPECT_EQ(BoardTools().BoardOperation, OpDrag);
    Send(MouseEvent::LUp, At(60, 60));
    EXPECT_EQ(BoardTools().BoardOperation, OpDrag) << "the release does not end the free movement";
    // No button is down in this move, yet the piece goes on following the mouse.
    Send(MouseEvent::Move, At(70, 60), 0);
    // A press ends the movement (the piece moved) and starts the lever on it.
    const platform::Point p = At(70, 60);
    // By now a has moved about 30 right and 20 up, so (70, 60) lies inside it and the press finds
    // it for the lever.
    Send(MouseEvent::LDown, p, platform::MK_LBUTTON);
    EXPECT_EQ(BoardTools().BoardOperation, OpLever);
    EXPECT_GT(Item(a).minX, 20.0 + 1.0);
    Send(MouseEvent::LUp, p);
    EXPECT_EQ(BoardTools().BoardOperation, 0);
}

TEST_F(BoardToolsTest, ARightPressDuringADragEndsIt)
{
    const platform::Point from = At(40, 40), to = At(90, 40);
    Send(MouseEvent::LDown, from, platform::MK_LBUTTON);
    Send(MouseEvent::Move, to, platform::MK_LBUTTON);
    // The second button goes down while the first is still held. The piece is dropped where it is,
    // about 50 to the right, and no release is sent before the checks.
    Send(MouseEvent::RDown, to, platform::MK_LBUTTON | platform::MK_RBUTTON);
    EXPECT_EQ(BoardTools().BoardOperation, 0);
    EXPECT_GT(Item(a).minX, 20.0 + 10.0);
}

TEST_F(BoardToolsTest, ADragDroppedOverThePieceBarLeavesThePiecesWhereTheyWere)
{
    platform::Window* parts = ClassicLayer().PartsWindow;
    ASSERT_NE(parts, nullptr);
    WindowLayout().PieceBarShown = 1;
    const platform::Rect board = BoardWnd()->GetWindowRect(), bar = parts->GetWindowRect();
    ASSERT_GT(bar.Height(), 0);
    const platform::Point from = At(40, 40);
    // Both window rectangles are in screen coordinates, while mouse events count from the board's
    // corner, so the board's left and top are taken off. The point is 20 pixels into the bar, at
    // half its height.
    const platform::Point over{bar.left + 20 - board.left, bar.top + bar.Height() / 2 - board.top};
    Send(MouseEvent::LDown, from, platform::MK_LBUTTON);
    // Five pixels is beyond the two that pass for a click, so a real drag is under way when the
    // button is let go over the bar.
    Send(MouseEvent::Move, {from.x, from.y - 5}, platform::MK_LBUTTON);
    Send(MouseEvent::LUp, over);
    EXPECT_EQ(BoardTools().BoardOperation, 0);
    EXPECT_TRUE(DragGhost().ghost.empty());
    EXPECT_DOUBLE_EQ(Item(a).minY, 20.0) << "not moved: the command removes them";
}

TEST_F(BoardToolsTest, CutOrderClicksMoveItemsInTheTable)
{
    const int c = Place(laymortest::Rect(0, 0, 20, 20), 300, 100);
    // The piece record is remembered because the item's index changes with each click, while its
    // record goes along with it.
    PieceRecord* third = Item(c).piece;
    MarkerPaint().BoardToolMode = ToolCutOrder;
    BoardTools().CutOrderCursor = 0;
    // A plain click on a later item advances the cursor by one and moves the item there.
    Send(MouseEvent::LDown, At(310, 110), platform::MK_LBUTTON);
    EXPECT_EQ(BoardTools().CutOrderCursor, 1);
    EXPECT_EQ(Item(1).piece, third);
    EXPECT_TRUE(Item(1).flags & ItemSelected);
    // Shift: the cursor goes to the item; Ctrl+Shift: back to the start, the item there.
    Send(MouseEvent::LDown, At(310, 110), platform::MK_LBUTTON | platform::MK_SHIFT);
    // The item already stands at index 1, so going to it leaves the cursor at 1.
    EXPECT_EQ(BoardTools().CutOrderCursor, 1);
    Send(MouseEvent::LDown, At(310, 110), platform::MK_LBUTTON | platform::MK_SHIFT | platform::MK_CONTROL);
    EXPECT_EQ(BoardTools().CutOrderCursor, 0);
    EXPECT_EQ(Item(0).piece, third);
}

TEST_F(BoardToolsTest, TheCursorFollowsToolsOperationsAndLines)
{
    // A line left on the board would have a cursor of its own and spoil the checks on bare board.
    BumpLines().RemoveAllLines();
    const auto cursor = [](ClassicCursor k) { return ClassicLayer().cursors[static_cast<std::size_t>(k)]; };
    // The left edge is where a new vertical line is pulled out, hence the west-east arrow there
    // and the north-south one on the bottom edge.
    const platform::Point empty = At(350, 140), edge = At(0, 75);
    EXPECT_EQ(BoardCursorAt(empty.x, empty.y, 0, -1), cursor(CursorArrow));
    EXPECT_EQ(BoardCursorAt(edge.x, edge.y, 0, -1), cursor(CursorSizeWestEast));
    const platform::Point bottom = At(200, 0);
    EXPECT_EQ(BoardCursorAt(bottom.x, bottom.y, 0, -1), cursor(CursorSizeNorthSouth));
    const struct {
        int id;
        ClassicCursor shape;
    } tools[] = {{5016, CursorIBeam},  {5014, CursorSim},   {5008, CursorRotateCentre},
                 {5010, CursorRotate}, {5012, CursorMeter}, {5002, CursorZoom}};
    for (const auto& t : tools) {
        SetBoardToolMode(t.id);
        EXPECT_EQ(BoardCursorAt(empty.x, empty.y, 0, -1), cursor(t.shape)) << t.id;
        // Back to the select tool after each case, so that every tool is entered from the same
        // state.
        SetBoardToolMode(5000);
    }
    // The operation is set without a drag, since the cursor is chosen from this state; it is
    // cleared afterwards so that no drag appears to be running.
    BoardTools().BoardOperation = OpDrag;
    EXPECT_EQ(BoardCursorAt(empty.x, empty.y, 0, -1), cursor(CursorDrag));
    BoardTools().BoardOperation = 0;
}

TEST_F(BoardToolsTest, ADragAtTheBoardsEdgeScrollsTheBoard)
{
    BoardTools().AutoScroll = 1;
    Marker().MarkerLength = 1500;
    // The window grows with the marker, so that the new length is open to the dragged piece.
    Marker().NestingWindow.x1 = 1500;
    Board().viewX0 = 0;
    Board().viewX1 = 120;
    Board().viewY0 = 0;
    Board().viewY1 = 150;
    UpdateBoardTransform(nullptr);
    ASSERT_GT(Board().viewY1, 150 - 1e-3);
    // Makes sure the view still ends short of the marker after the transform update; otherwise
    // there would be nothing to scroll to.
    ASSERT_LT(ScreenToWorldX(BoardWnd()->GetClientRect().right), 1500 - 1.0);
    RefreshItemScreenRects();
    const platform::Rect client = BoardWnd()->GetClientRect();
    const platform::Point from = At(40, 40);
    Send(MouseEvent::LDown, from, platform::MK_LBUTTON);
    // The ghost pushed well past the right edge: each move scrolls the board a step right.
    // The ghost straddling the right edge: each move scrolls the board a step right, the
    // ghost staying under the cursor on the marker.
    const double before = ScreenToWorldX(client.right - 30);
    for (int k = 0; k <= 6; ++k)
        Send(MouseEvent::Move, {client.right - 30 + k, from.y}, platform::MK_LBUTTON);
    EXPECT_GT(Board().viewX0, 1.0);
    Send(MouseEvent::LUp, {client.right - 24, from.y});
    // The piece is held 20 from its left edge, so without scrolling its minX would be about before
    // - 20. The extra 1 shows that the scrolled distance was added.
    EXPECT_GT(Item(a).minX, before - 20.0 + 1.0) << "dropped beyond where the first view put it";
}

TEST_F(BoardToolsTest, AParkedSelectionWithNothingLeftToPlaceCannotEnterTheWindow)
{
    // The window ends at 300, so c, placed at 330 below, lies outside it on the right.
    Marker().NestingWindow = {0.0, 300.0, 0.0, 150.0, 1};
    Marker().FabricLayers = 1;
    const int c = Place(laymortest::Rect(0, 0, 30, 30), 330, 60);
    // Its one ordered copy already lies inside the window.
    Item(c).piece->quantity = 1;
    // This item uses c's own piece record and covers x 250 to 280 and y 110 to 140. With a
    // quantity of 1 and one layer, it uses up the order.
    PlacedItem inside;
    inside.piece = Item(c).piece;
    inside.transform.dx = 250;
    inside.transform.dy = 110;
    UpdateItemBounds(AppendPlacedItem(inside), 0);
    RefreshItemScreenRects();
    // Nothing lies in c's way just left of 330, so if it stops near 300 the window's edge is what
    // held it.
    Drag(At(345, 75), At(150, 75));
    EXPECT_NEAR(Item(c).minX, 300.001, 0.5) << "stopped at the window's right edge";
    EXPECT_GE(Item(c).minX, 300.0);
}

TEST_F(BoardToolsTest, CutPlotOrderIsEnteredAndLeftBackToTheToolBefore)
{
    SetBoardToolMode(5024);
    EXPECT_EQ(ToggleCutPlotOrder(), 1);
    EXPECT_EQ(CurrentToolMode(), ToolCutOrder);
    // Entering the mode selects the first item of the table and no other, as the starting point of
    // the order.
    EXPECT_TRUE(Item(0).flags & ItemSelected);
    EXPECT_FALSE(Item(1).flags & ItemSelected);
    EXPECT_EQ(ToggleCutPlotOrder(), 0);
    EXPECT_EQ(CurrentToolMode(), ToolLeftShoot) << "left-button shoot comes back";
    SetBoardToolMode(5024);
    // The same id again switches the tool off, which shows that the restored mode is a full one
    // and not just a displayed value.
    EXPECT_EQ(CurrentToolMode(), ToolSelect);
    // A tool's button enters it after another tool or "Select Tool".
    SetBoardToolMode(5008);
    // One rotate tool replaces the other directly, without a stop at the select tool.
    SetBoardToolMode(5010);
    SetBoardToolMode(5008);
    EXPECT_EQ(CurrentToolMode(), ToolRotateCentre);
    SetBoardToolMode(5000);
    SetBoardToolMode(5008);
    EXPECT_EQ(CurrentToolMode(), ToolRotateCentre);
    SetBoardToolMode(5000);
    ToggleCutPlotOrder();
    ToggleCutPlotOrder();
    EXPECT_EQ(CurrentToolMode(), ToolSelect);
}

TEST_F(BoardToolsTest, ADropBeyondTheRightEndOfAFullLengthViewShowsTheWholeMarker)
{
    // Scrolling at the edge is off, so a change of view can come only from the drop itself.
    BoardTools().AutoScroll = 0;
    Marker().MarkerLength = 1500;
    Marker().NestingWindow.x1 = 1500;
    Board().fitAll = 1;
    Board().viewX0 = 0;
    Board().viewX1 = 120;
    UpdateBoardTransform(nullptr);
    RefreshItemScreenRects();
    const platform::Rect client = BoardWnd()->GetClientRect();
    // Read after the transform update, which may adjust the limits written above.
    const double viewRight = Board().viewX1;
    ASSERT_LT(viewRight, 1500 - 1.0);
    const platform::Point from = At(40, 40);
    // The release is 300 pixels beyond the board's right edge, so the piece lands outside the part
    // in view and the view has to change to show it.
    Drag(from, {client.right + 300, from.y});
    EXPECT_GT(Item(a).maxX, viewRight + 1.0);
    EXPECT_NEAR(Board().viewX1, 1500.0, 1e-6) << "the view reset to the whole marker";
}

TEST_F(BoardToolsTest, ALeverClickFlipsAFlipOnlyPieceWithAFlipOrHalfTurnPiece)
{
    Marker().LimitRotation = 0;
    Item(a).piece->flipAllowance = 1;
    Item(a).piece->rotationAllowance = 1;
    Item(b).piece->flipAllowance = 2;
    Item(b).piece->rotationAllowance = 1;
    // Both pieces have rotation allowance 1; the flip allowance makes the difference, 1 giving
    // mode 2 and 2 giving mode 3.
    EXPECT_EQ(PieceLeverMode(a), 2);
    EXPECT_EQ(PieceLeverMode(b), 3);
    // Both are selected before the press on a, so the click acts on the pair, with the one mode
    // they share.
    Item(a).flags |= ItemSelected;
    Item(b).flags |= ItemSelected;
    EXPECT_EQ(LeverClickMode(), 2);
    const platform::Point p = At(45, 40);
    Send(MouseEvent::RDown, p, platform::MK_RBUTTON);
    ASSERT_EQ(BoardTools().BoardOperation, OpLever);
    Send(MouseEvent::RUp, p);
    EXPECT_EQ(Item(a).transform.flipped, 1);
    EXPECT_EQ(Item(b).transform.flipped, 1);
    // A free-turning piece with a flip-only one: nothing.
    Item(b).piece->rotationAllowance = 4;
    // One piece's change is enough to leave the selection without a common click, and the mode
    // falls to 0.
    EXPECT_EQ(LeverClickMode(), 0);
}

TEST_F(BoardToolsTest, RotateIntoHolePutsTheSelectionAtTheLeversEndAndShootsItOn)
{
    Marker().PieceGap = 0.001;
    SetBoardToolMode(5022);
    ASSERT_EQ(BoardTools().ShootMode, ShootIntoHole);
    // The target lies beyond b, which covers x 200 to 230. A minX above 230 therefore shows that a
    // was taken past b and not stopped by it on the way.
    const platform::Point p = At(45, 40), target = At(320, 110);
    Send(MouseEvent::RDown, p, platform::MK_RBUTTON);
    Send(MouseEvent::Move, target, platform::MK_RBUTTON);
    Send(MouseEvent::RUp, target);
    EXPECT_GT(Item(a).minX, 230.0) << "taken to the lever's end, then shot on";
    EXPECT_EQ(TestItemOverlap(a, 0), 0);
    EXPECT_EQ(TestItemOverlap(b, 0), 0);
}

}  // namespace
