// Shots: the ray and segment test, the stops at borders and at other pieces (GEOS measures
// the gap left and that nothing overlaps), holes, and seeded shots among random outlines.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/Shooting.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/heldkeys.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;
using Outline = std::vector<InterfacePoint>;

namespace {

constexpr double kPi = 3.14159265358979323846;

using laymortest::Classic;

class ShootingTest : public laymortest::EditingMarkerTest {
public:
    // A placed item of the outline moved by (dx, dy); its index.
    int Place(const Outline& outline, double dx, double dy, bool selected = false)
    {
        PieceRecord* piece = MakePiece(outline);
        piece->quantity = 100;
        AppendPiece(piece);
        PlacedItem item;
        item.piece = piece;
        item.transform.dx = dx;
        item.transform.dy = dy;
        item.flags = selected ? ItemSelected : 0;
        const int index = AppendPlacedItem(item);
        UpdateItemBounds(index, 0);
        return index;
    }
    static double Shoot(double angle, int slideMode = 1)
    {
        return ShootSelectedItems(WindowShotRequest(angle, 0, 0, 0, slideMode));
    }
    static Outline Placed(int index) { return laymortest::PlacedOutline(index); }
    laymortest::MarkerGeos geos;
};

TEST(RaySegmentDistance, HitsMissesAndParallels)
{
    struct Case {
        double x, y, x1, y1, x2, y2, dx, dy, expected;
    } cases[] = {
        {0, 0, 5, -1, 5, 1, 10, 0, 5},           // straight ahead
        {0, 0, 5, -1, 5, 1, -10, 0, -1},         // behind
        {0, 0, 5, 1, 5, 2, 10, 0, -1},           // beside the segment
        {0, 0, 1, 1, 9, 1, 10, 0, -1},           // parallel
        {0, 0, 20, -1, 20, 1, 10, 0, -1},        // beyond the vector's reach
        {0, 0, 3, 4, 3, 9, 4, 4, -1},            // the line's x in reach, its crossing below the segment
        {0, 0, 3, 0, 3, 5, 4, 4, 4.2426406871},  // diagonal hit at (3, 3)
        {0, 0, -1, 5, 2, 5, 0, 10, 5},           // straight up
        {0, 0, 0, 5, 2, 5, 0, 10, -1},           // straight up along the segment's end: no x overlap
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RaySegmentDistance(c.x, c.y, c.x1, c.y1, c.x2, c.y2, c.dx, c.dy), c.expected, 1e-9)
            << c.x1 << "," << c.y1 << " " << c.dx << "," << c.dy;
}

TEST(SlideConeDistance, LimitsOnlyASlideFarFromTheShot)
{
    // Sliding along the shot: no cone.
    EXPECT_EQ(GetSlideConeDistance(0, 0, 0.1, -10, 0, 0), -1.0);
    // Shot along +x from (-10, 0); a slide straight up from (0, 0) meets the 60-degree line
    // at y = 10 * tan(60).
    EXPECT_NEAR(GetSlideConeDistance(0, 0, kPi / 2, -10, 0, 0), 10 * std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(GetSlideConeDistance(0, 0, -kPi / 2, -10, 0, 0), 10 * std::sqrt(3.0), 1e-9);
}

TEST_F(ShootingTest, ShotStopsAtTheGapFromTheObstacle)
{
    Marker().PieceGap = 0.2;
    const int a = Place(Rect(0, 0, 10, 10), 10, 20);
    const int b = Place(Rect(0, 0, 10, 10), 50, 23, true);
    const double t = Shoot(kPi);
    EXPECT_NEAR(t, 30 - 0.2, 1e-6);
    EXPECT_NEAR(ItemAt(b)->minX, 20.2, 1e-6);
    GEOSGeometry* pa = geos.Polygon(Placed(a));
    GEOSGeometry* pb = geos.Polygon(Placed(b));
    EXPECT_NEAR(geos.Distance(pa, pb), 0.2, 0.001);
    geos.Destroy(pa);
    geos.Destroy(pb);
}

// The obstacles of a shot are read one after the other into the same contours: a plain
// piece read after one whose notches stand out is still a whole outline, not notch pairs.
TEST_F(ShootingTest, APlainObstacleAfterANotchedOneStopsTheShot)
{
    Marker().PieceGap = 0.0;
    Marker().WithNotchesBump = 1;
    const int plain = Place(Rect(0, 0, 10, 10), 40, 20);
    PieceRecord* notched = MakePiece(Rect(0, 0, 10, 10));
    laymortest::AddInternal(notched, NotchT, 10, 5, 11, 5);
    notched->quantity = 100;
    AppendPiece(notched);
    PlacedItem item;
    item.piece = notched;
    item.transform.dx = 10;
    item.transform.dy = 20;
    UpdateItemBounds(AppendPlacedItem(item), 0);
    const int mover = Place(Rect(0, 0, 10, 6), 80, 22, true);
    ASSERT_GT(mover, plain);
    Shoot(kPi);
    EXPECT_NEAR(ItemAt(mover)->minX, 50.0, 1e-6);
}

// A shot meets an obstacle as it stands now, whatever changed in it since an earlier shot
// met it: its place, its points edited in its record, its mirror, its turn, its record.
TEST_F(ShootingTest, AnObstacleChangedSinceTheLastShotStopsTheNextWhereItNowStands)
{
    const Outline triangle = {{0, 0}, {10, 0}, {0, 10}};
    struct Case {
        const char* change;
        void (*apply)(int obstacle);
        double stop;  // the mover's left edge after the second shot
    } cases[] = {
        {"none", [](int) {}, 19.7},
        {"moved", [](int o) { MoveItem(o, 5, 0); }, 24.7},
        {"points edited",
         [](int o) {
             ItemAt(o)->piece->points[1].x = 20;
             UpdatePieceGeometry(ItemAt(o)->piece);
             UpdateItemBounds(o, 0);
         },
         29.2},
        {"mirrored",
         [](int o) {
             ItemAt(o)->transform.flipped = 1;
             UpdateItemBounds(o, 0);
         },
         11.7},
        {"turned",
         [](int o) {
             ItemAt(o)->transform.angle = kPi;
             ItemAt(o)->transform.dy += 10;
             UpdateItemBounds(o, 0);
         },
         10.2},
        {"another record",
         [](int o) {
             PieceRecord* other = MakePiece(Rect(0, 0, 3, 10));
             other->quantity = 100;
             AppendPiece(other);
             ItemAt(o)->piece = other;
             UpdateItemBounds(o, 0);
         },
         13.2},
    };
    for (const Case& c : cases) {
        SetUp();
        Marker().PieceGap = 0.2;
        const int obstacle = Place(triangle, 10, 20);
        const int mover = Place(Rect(0, 0, 5, 1), 80, 20.5, true);
        Shoot(kPi);
        EXPECT_NEAR(ItemAt(mover)->minX, 19.7, 1e-6) << c.change;
        MoveItem(mover, 80 - ItemAt(mover)->minX, 0);
        c.apply(obstacle);
        Shoot(kPi);
        EXPECT_NEAR(ItemAt(mover)->minX, c.stop, 1e-6) << c.change;
    }
}

TEST_F(ShootingTest, AGapJustAboveThePieceGapMovesNothing)
{
    Marker().PieceGap = 0.2;
    Place(Rect(0, 0, 10, 10), 10, 20);
    const int b = Place(Rect(0, 0, 10, 10), 20.2005, 20, true);
    EXPECT_LT(Shoot(kPi), 0.001);
    EXPECT_NEAR(ItemAt(b)->minX, 20.2005, 1e-9);
}

TEST_F(ShootingTest, APieceAtTheWindowsLeftEdgeGoesNowhereAndSlidesAlongIt)
{
    Place(Rect(0, 0, 10, 10), 0, 20, true);
    double sx = 0, sy = 0, cx = 0, cy = 0;
    EXPECT_EQ(ComputeShotDistance(-1, 0.01, &sx, &sy, &cx, &cy, 0, 0, 200, 150, 0), 0.0);
    EXPECT_EQ(sx, 0.0);
    EXPECT_EQ(sy, 1.0);
    EXPECT_EQ(ComputeShotDistance(-1, -0.01, &sx, &sy, &cx, &cy, 0, 0, 200, 150, 0), 0.0);
    EXPECT_EQ(sy, -1.0);
}

TEST_F(ShootingTest, ParallelEdgesMeetingInTheirMiddlesStopTheShot)
{
    // The obstacle's right edge spans y 0..100; the mover's left edge lies wholly within it,
    // and the mover is wider than the obstacle is tall elsewhere: edges meet mid-way.
    Place(Rect(0, 0, 10, 100), 10, 10);
    const int b = Place(Rect(0, 0, 30, 20), 60, 50, true);
    Shoot(kPi);
    EXPECT_NEAR(ItemAt(b)->minX, 20.001, 1e-6);
}

TEST_F(ShootingTest, StraightUpStopsAtTheMarkersTopEdge)
{
    const int b = Place(Rect(0, 0, 10, 10), 50, 20, true);
    Shoot(kPi / 2);
    EXPECT_NEAR(ItemAt(b)->maxY, 150 - 0.001, 1e-6);
    EXPECT_NEAR(ItemAt(b)->minX, 50, 1e-9);
}

TEST_F(ShootingTest, AShotToTheRightNeverLengthensTheUsedMarker)
{
    Place(Rect(0, 0, 10, 10), 80, 100);  // the used length ends at 90
    const int b = Place(Rect(0, 0, 10, 10), 20, 20, true);
    Shoot(0);
    EXPECT_LE(ItemAt(b)->maxX, 90 + 1e-9);
    EXPECT_GT(ItemAt(b)->maxX, 89.9);
}

// Each point of the outline shot at the area's borders in turn, as the shot does, the
// marker's edge taken where the area's is missed: the distance and contact point it ends with.
struct BorderShot {
    double d = 0, cx = 0, cy = 0;
};

BorderShot EachPointAtTheBorders(const Outline& p, const PlacedItem& item, double c, double s, double x0,
                                 double y0, double x1, double y1)
{
    const MarkerState& m = Marker();
    const int n = static_cast<int>(p.size());
    BorderShot b;
    b.d = m.MarkerLength + m.MarkerWidth;
    double u = b.d * c, v = b.d * s;
    const double L = m.MarkerLength, W = m.MarkerWidth;
    auto shoot = [&](double ax, double ay, double bx, double by, double fx0, double fy0, double fx1,
                     double fy1) {
        ShootPointsAtSegment(c, s, &b.d, &u, &v, &b.cx, &b.cy, p.data(), n, ax, ay, bx, by, fx0, fy0, fx1,
                             fy1, 1);
    };
    if (u > 0.001 && u + item.maxX > x1)
        shoot(x1, y0, x1, y1, L, 0, L, W);
    else if (u < -0.001 && u + item.minX < x0)
        shoot(x0, y0, x0, y1, 0, 0, 0, W);
    if (v > 0.001 && v + item.maxY > y1)
        shoot(x0, y1, x1, y1, 0, W, L, W);
    else if (v < -0.001 && v + item.minY < y0)
        shoot(x0, y0, x1, y0, 0, 0, L, 0);
    return b;
}

TEST_F(ShootingTest, ALongOutlinesBorderShotEndsAsEachPointsRayDoes)
{
    // 200 points of a wavy ellipse: the shot passes over whole runs of points whose rays
    // cannot reach the border, and must end on the same bits as every ray tried in turn,
    // within the marker's edges and within a smaller area (whose missed rays go on to them).
    Marker().MarkerLength = 400;
    Marker().NestingWindow = {0, 400, 0, 150, 1};
    Outline wavy;
    for (int i = 0; i < 200; ++i) {
        const double t = 2 * kPi * i / 200, r = 1 + 0.06 * std::sin(7 * t);
        wavy.push_back({14 * (1 + r * std::cos(t)), 9 * (1 + r * std::sin(t))});
    }
    struct Area {
        double x0, y0, x1, y1;
    };
    struct Case {
        double angle, centreX, centreY;
    };
    const Area areas[] = {{0, 0, 400, 150}, {35, 12, 310, 131}};
    int cases = 0;
    for (const Area& a : areas) {
        // Shots across the area, and shots aimed at each corner, where rays meet a border's
        // line on both sides of its end.
        const double k = 40;
        const Case table[] = {{-0.81 * kPi, 164, 69},
                              {0.8 * kPi, 164, 69},
                              {-0.96 * kPi, 164, 69},
                              {0.96 * kPi, 164, 69},
                              {-0.3 * kPi, 164, 69},
                              {0.2 * kPi, 164, 69},
                              {0.5 * kPi, 164, 69},
                              {-0.75 * kPi, a.x0 + k, a.y0 + k},
                              {0.75 * kPi, a.x0 + k, a.y1 - k},
                              {-0.25 * kPi, a.x1 - k, a.y0 + k},
                              {0.25 * kPi, a.x1 - k, a.y1 - k}};
        for (const Case& t : table) {
            const int b = Place(wavy, t.centreX - 14, t.centreY - 9, true);
            const double c = std::cos(t.angle), s = std::sin(t.angle);
            const BorderShot want =
                EachPointAtTheBorders(Placed(b), *ItemAt(b), c, s, a.x0, a.y0, a.x1, a.y1);
            double sx = 0, sy = 0, cx = 0, cy = 0;
            const double d = ComputeShotDistance(c, s, &sx, &sy, &cx, &cy, a.x0, a.y0, a.x1, a.y1, 0);
            EXPECT_EQ(d, want.d) << t.angle << " in " << a.x0;
            EXPECT_EQ(cx, want.cx) << t.angle << " in " << a.x0;
            EXPECT_EQ(cy, want.cy) << t.angle << " in " << a.x0;
            EXPECT_GT(d, 20) << "the shot reached a border: " << t.angle;
            RemovePlacedItem(b, 0);
            ++cases;
        }
    }
    EXPECT_EQ(cases, 22);
}

TEST_F(ShootingTest, APieceInAHoleIsStoppedByTheHolesInnerEdge)
{
    PieceRecord* frame = MakePiece(Rect(0, 0, 100, 100));
    frame->holes = new HoleBlock{MakePiece(Rect(20, 20, 80, 80))};
    frame->holeCount = 1;
    frame->holes->front()->holeSlot = 1;
    frame->quantity = 1;
    AppendPiece(frame);
    PlacedItem item;
    item.piece = frame;
    item.transform.dx = 10;
    item.transform.dy = 10;
    UpdateItemBounds(AppendPlacedItem(item), 0);
    const int b = Place(Rect(0, 0, 10, 10), 50, 50, true);
    Shoot(kPi);
    EXPECT_NEAR(ItemAt(b)->minX, 30.001, 1e-6);
    Shoot(-kPi / 2);
    EXPECT_NEAR(ItemAt(b)->minY, 30.001, 1e-6);
}

TEST_F(ShootingTest, AnObstacleFoldedAtASideBlocksWithItsMirroredCopy)
{
    Marker().FabricLayers = 2;
    // A triangle folded down: its copy mirrored below it reaches further.
    const int a = Place({{0, 0}, {20, 0}, {0, 10}}, 50, 0);
    ItemAt(a)->foldCode = DirDown;
    if (GetFoldFactor(a) < 2)
        GTEST_SKIP() << "fold layers not configured here";
    // At y 6..8 the triangle itself reaches x 58, its mirrored copy x 66.
    const int b = Place(Rect(0, 0, 5, 2), 120, 6, true);
    Shoot(kPi);
    EXPECT_GT(ItemAt(b)->minX, 62.0);
    EXPECT_LT(ItemAt(b)->minX, 66.1);
}

// Seeded shots among random star outlines: after every shot no selected piece overlaps
// another (the model's test and GEOS agree), it stays within the marker, and a straight
// shot ends at the piece gap from an obstacle or at a border.
TEST_F(ShootingTest, SeededShotsNeverOverlapAndStopAtTheGap)
{
    Classic rng{7};
    Marker().PieceGap = 0.05;
    auto star = [&](double r) { return laymortest::SeededStar(rng, r); };
    // Obstacles on a loose grid, then movers shot one at a time.
    for (int gx = 0; gx < 8; ++gx)
        for (int gy = 0; gy < 6; ++gy)
            Place(star(rng.Uniform(3, 7)), 15 + gx * 24 + rng.Uniform(-3, 3),
                  15 + gy * 24 + rng.Uniform(-3, 3));
    int stoppedByPiece = 0;
    for (int shot = 0; shot < 60; ++shot) {
        // A mover in a free place on the grid's diagonals.
        const double mx = 27 + (shot % 7) * 24, my = 27 + (shot / 7 % 5) * 24;
        const int b = Place(star(2.5), mx, my, true);
        if (DetectIntersections(b, 0, 0) != 0) {  // started in an overlap: not a case
            RemovePlacedItem(b, 0);
            continue;
        }
        double used = 0;
        for (int i = 0; i <= b; ++i)
            used = std::max<double>(used, ItemAt(i)->maxX);
        const double angle = rng.Uniform(-kPi, kPi);
        const double t = Shoot(angle, shot % 2);
        ASSERT_GE(t, -0.001);
        ASSERT_EQ(TestItemOverlap(b, 0), 0) << "shot " << shot;
        const PlacedItem& moved = *ItemAt(b);
        EXPECT_GE(moved.minX, -1e-9);
        EXPECT_GE(moved.minY, -1e-9);
        EXPECT_LE(moved.maxX, 200 + 1e-9);
        EXPECT_LE(moved.maxY, 150 + 1e-9);
        // A straight shot ends at the first contact: the gap (measured along the shot) to
        // the nearest obstacle is the piece gap, so a little further it would touch.
        Outline outline = Placed(b), further = outline;
        for (InterfacePoint& p : further) {
            p.x += 0.052 * std::cos(angle);
            p.y += 0.052 * std::sin(angle);
        }
        GEOSGeometry* pb = geos.Polygon(outline);
        GEOSGeometry* pf = geos.Polygon(further);
        double nearest = 1e9, nearestFurther = 1e9;
        for (int i = 0; i < b; ++i) {
            GEOSGeometry* pa = geos.Polygon(Placed(i));
            EXPECT_LT(geos.IntersectionArea(pa, pb), 1e-9) << "shot " << shot << " against " << i;
            nearest = std::min(nearest, geos.Distance(pa, pb));
            nearestFurther = std::min(nearestFurther, geos.Distance(pa, pf));
            geos.Destroy(pa);
        }
        geos.Destroy(pb);
        geos.Destroy(pf);
        EXPECT_GT(nearest, 0.0) << "shot " << shot;
        if (shot % 2 == 1 && t > 0.001) {  // straight shots: at the gap, or at a border
            const bool atBorder =
                moved.minX < 0.1 || moved.minY < 0.1 || moved.maxY > 149.9 || moved.maxX > used - 0.1;
            if (!atBorder) {
                EXPECT_LE(nearest, 0.05 + 0.001) << "shot " << shot;
                EXPECT_EQ(nearestFurther, 0.0) << "shot " << shot;
                ++stoppedByPiece;
            }
        }
        RemovePlacedItem(b, 0);
    }
    EXPECT_GT(stoppedByPiece, 5);
}

}  // namespace

namespace {

using FitRasterTest = ShootingTest;

TEST_F(FitRasterTest, NudgesFreeASelectionCaughtInAnOverlap)
{
    Place(Rect(0, 0, 10, 10), 10, 10);
    const int b = Place(Rect(0, 0, 10, 10), 19.5, 10, true);  // 0.5 into the obstacle
    EXPECT_EQ(NudgeSelectedFree(-1, 0), 0);
    EXPECT_NE(ItemAt(b)->flags & ItemOverlaps, 0);
    // One step of 0.9 * 0.3 is not enough; two are.
    EXPECT_EQ(ResolveSelectedOverlap(-1, 1, 0.3, 0.3), 0);
    EXPECT_NEAR(ItemAt(b)->minX, 19.5, 1e-9);  // moved back after every offset
    EXPECT_EQ(ResolveSelectedOverlap(-1, 2, 0.3, 0.3), 1);
    EXPECT_EQ(TestItemOverlap(b, 0), 0);
    EXPECT_EQ(FitRaster().pixelX, 0.0);  // the raster as it was
}

TEST_F(FitRasterTest, BringsTheSelectionInsideTheNestingWindowFirst)
{
    const int b = Place(Rect(0, 0, 10, 10), 195, 10, true);
    FitRaster().pixelX = FitRaster().pixelY = 1;
    EXPECT_EQ(NudgeSelectedFree(b, 1), 1);
    // Within the window, then the first raster offset (-0.9, -0.9) that is free.
    EXPECT_NEAR(ItemAt(b)->maxX, 199.1, 1e-9);
    EXPECT_NEAR(ItemAt(b)->minY, 9.1, 1e-9);
}

TEST_F(FitRasterTest, ACornerFoldedItemIsNeverNudged)
{
    Marker().FabricLayers = 4;
    Place(Rect(0, 0, 10, 10), 10, 10);
    const int b = Place(Rect(0, 0, 10, 10), 19.5, 10, true);
    ItemAt(b)->foldCode = DirLeftDown;
    if (GetFoldFactor(b) <= 2)
        GTEST_SKIP() << "corner folds not configured here";
    EXPECT_EQ(ResolveSelectedOverlap(-1, 2, 0.3, 0.3), 0);
}

}  // namespace

namespace {

using SinglePieceGapTest = ShootingTest;

// With the switch on, a held digit sets the gap of the shot; the 0 key means none. The
// marker, the pieces and the piece gap are as they were afterwards.
TEST_F(SinglePieceGapTest, AHeldDigitSetsTheGapOfOneShot)
{
    struct Case {
        int digit;
        double expectedGap;
    } cases[] = {{3, 0.3}, {0, 0.05}, {-1, 0.5}};
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        MarkerState& m = Marker();
        m.PieceGap = 0.05;
        m.SinglePieceGapOn = 1;
        m.SinglePieceGap = 0.5;
        platform::SetHeldDigitKeySource([&] { return c.digit; });
        const int a = Place(Rect(0, 0, 10, 10), 10, 20);
        const int b = Place(Rect(0, 0, 10, 10), 50, 20, true);
        Shoot(kPi);
        platform::SetHeldDigitKeySource({});
        EXPECT_NEAR(ItemAt(b)->minX - ItemAt(a)->maxX, c.expectedGap, 0.002) << c.digit;
        EXPECT_NEAR(ItemAt(b)->maxX - ItemAt(b)->minX, 10, 1e-6) << c.digit;  // unbuffered again
        EXPECT_EQ(ItemAt(b)->piece->bufferCode, DirNone);
        EXPECT_EQ(m.MarkerLength, 200);
        EXPECT_EQ(m.MarkerWidth, 150);
        EXPECT_EQ(m.PieceGap, 0.05);
        EXPECT_EQ(m.SinglePieceGap, 0.5);
        EXPECT_EQ(m.SinglePieceGapOn, 1);
        EXPECT_NEAR(ItemAt(a)->minX, 10, 1e-9);
        // No digit held now: the switch's gap, and shot down to the marker's edge the net
        // outline stops at the former border.
        Shoot(-kPi / 2);
        EXPECT_NEAR(ItemAt(b)->minY, 0.001, 1e-6) << c.digit;
    }
}

}  // namespace
