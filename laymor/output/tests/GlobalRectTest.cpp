// Turned text rectangles: corners, anchor and centre through moves, turns and rebuilds,
// and the pixel hit test with its tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/internals/GlobalRect.h"
#include "laymor/testing/InternalsTest.h"
#include "misc/WorldDC.h"

using namespace laymor;

namespace {

// Corner 0 is the upper left (x0, y1) and corner 1 the upper right (x1, y1), with y growing
// upwards.
CGlobalRect Box(double x0, double y0, double x1, double y1)
{
    return laymortest::MakeTextBox(x0, y0, x1, y1);
}

void ExpectNear(const CDoublePt& a, const CDoublePt& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

}  // namespace

// Box(2, 1, 6, 3) has its centre at (4, 2) and its anchor on corner 0 at (2, 3). A corner added
// after the fourth must shift neither.
TEST(GlobalRect, FourthCornerSetsCentreAndAnchorAFifthDoesNot)
{
    CGlobalRect r;
    EXPECT_EQ(r.GetCentre(), CDoublePt(0, 0));
    r = Box(2, 1, 6, 3);
    ExpectNear(r.GetCentre(), {4, 2});
    ExpectNear(r.GetAnchor(), {2, 3});
    r.AddCorner({100, 100});
    ExpectNear(r.GetCentre(), {4, 2});
    ExpectNear(r.GetAnchor(), {2, 3});
}

TEST(GlobalRect, MovesKeepTheAnchorOnCornerZero)
{
    CGlobalRect r = Box(0, 0, 4, 2);
    r.Translate(1, 1);
    ExpectNear(r.GetAnchor(), {1, 3});
    // The box is 4 by 2, so corner 0 lies 2 left of the centre and 1 above it: (8, 11). With the
    // anchor at (0, 0) the centre follows to (2, -1).
    r.MoveCentreTo({10, 10});
    ExpectNear(r.GetCentre(), {10, 10});
    ExpectNear(r.GetAnchor(), {8, 11});
    r.MoveAnchorXTo(0);
    r.MoveAnchorYTo(0);
    ExpectNear(r.Corners()[0], {0, 0});
    ExpectNear(r.GetCentre(), {2, -1});
}

// A positive angle turns clockwise here, whereas Rebuild takes its angle counter-clockwise.
TEST(GlobalRect, TurnsAboutTheAnchorClockwiseAndBack)
{
    CGlobalRect r = Box(0, 0, 4, 2);  // anchor (0, 2)
    const CGlobalRect before = r;
    r.RotateAboutAnchor(M_PI / 2);
    // Corner 1 (4, 2) turns clockwise about (0, 2) to (0, -2).
    ExpectNear(r.Corners()[1], {0, -2});
    ExpectNear(r.GetAnchor(), {0, 2});
    r.RotateAboutAnchor(-M_PI / 2);
    for (int i = 0; i < 4; ++i)
        ExpectNear(r.Corners()[static_cast<std::size_t>(i)], before.Corners()[static_cast<std::size_t>(i)]);
}

TEST(GlobalRect, RebuildKeepsTheAnchorRebuildCentredTheCentre)
{
    // The new width of 6 points straight up after the quarter turn, so corner 1 ends 6 above the
    // kept anchor: (0, 8).
    CGlobalRect r = Box(0, 0, 4, 2);
    r.Rebuild(6, 3, M_PI / 2);  // counter-clockwise: corner 0 (-3, 1.5) turns to (-1.5, -3)
    ExpectNear(r.Corners()[0], {0, 2});
    ExpectNear(r.GetAnchor(), {0, 2});
    ExpectNear(r.Corners()[1], {0, 8});

    CGlobalRect c = Box(0, 0, 4, 2);
    // The centre stays at (2, 1) and the anchor goes to wherever the new corner 0 lands.
    c.RebuildCentred(6, 3, 0.3);
    ExpectNear(c.GetCentre(), {2, 1});
    ExpectNear(c.GetAnchor(), c.Corners()[0]);
}

TEST(GlobalRect, HitTestWithAndWithoutTolerance)
{
    platform::RecordingDC dc(200, 200);
    // 20 units across 200 pixels make 10 pixels to the unit, so the tolerances of 3 and 5 pixels
    // are fractions of a unit.
    cWorldDC world(dc, 0, 0, 20, 20, 0, 0, 200, 200);
    CGlobalRect r = Box(5, 5, 15, 15);
    CGlobalRect empty;
    const int right = world.conv_x(15), top = world.conv_y(15), midY = world.conv_y(10);
    // A rectangle without corners is not hit, whatever the tolerance.
    EXPECT_FALSE(empty.HitTest({100, 100}, world, 5));
    EXPECT_TRUE(r.HitTest({100, midY}, world, 0));
    EXPECT_FALSE(r.HitTest({right + 2, midY}, world, 0));
    EXPECT_TRUE(r.HitTest({right + 2, midY}, world, 3));
    // Diagonal copies: a point 3 pixels right and 3 above the top right corner is hit.
    EXPECT_TRUE(r.HitTest({right + 2, top - 2}, world, 3));
    EXPECT_FALSE(r.HitTest({right + 5, midY}, world, 3));

    // The region closes on its first point, hence five points for four corners. Its half width is
    // 5 * 1.8 = 9 units, which puts the right side at x 19.
    std::vector<platform::Point> region = r.MakeEnlargedRegion(world);
    ASSERT_EQ(region.size(), 5u);
    EXPECT_EQ(region[0], region[4]);
    EXPECT_EQ(region[1].x, world.conv_x(10 + 5 * 1.8));
}
