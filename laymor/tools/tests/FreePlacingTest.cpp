// The block placer and the free placing on it: the selection moved into free room of a
// rectangle (a hole that fits, one too small, a rectangle reaching past the marker, the
// strategies from either end, a narrow strip into a slot) and, through TryPlaceInWorkRect's trials, a piece that fits
// only turned. After every success no selected item overlaps another (the overlap test and
// GEOS); after every failure the selection is where it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "laymor/canvas/BoardSelection.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/SelectionFitting.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/tools/BoardMoves.h"
#include "misc/DoubleRect.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;
using Outline = std::vector<InterfacePoint>;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Laid {
    Outline outline;
    double x, y;
};

class FreePlacingTest : public laymortest::EditingMarkerTest {
public:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        Marker().MarkerWidth = 100;
        Marker().NestingWindow = {0, 200, 0, 100, 0};
    }
    int Place(const Outline& outline, double x, double y, bool selected)
    {
        PieceRecord* piece = MakePiece(outline);
        piece->quantity = 1;
        piece->rotationAllowance = 2;
        const int index = laymortest::PlacePiece(piece, x, y);
        if (selected)
            ItemAt(index)->flags |= ItemSelected;
        UpdateItemBounds(index, 0);
        return index;
    }
    // Four bars round a 30 x 30 hole from (10, 10) to (40, 40).
    void Frame()
    {
        Place(Rect(0, 0, 50, 10), 0, 0, false);
        Place(Rect(0, 0, 50, 10), 0, 40, false);
        Place(Rect(0, 0, 10, 30), 0, 10, false);
        Place(Rect(0, 0, 10, 30), 40, 10, false);
    }
    laymortest::MarkerGeos geos;
};

Outline Triangle(double legs) { return {{0, 0}, {legs, 0}, {0, legs}}; }

TEST_F(FreePlacingTest, TheBlockPlacerFindsFreeRoomInsideTheRectangleOrLeavesTheSelection)
{
    const std::vector<Laid> frame = {{Rect(0, 0, 50, 10), 0, 0},
                                     {Rect(0, 0, 50, 10), 0, 40},
                                     {Rect(0, 0, 10, 30), 0, 10},
                                     {Rect(0, 0, 10, 30), 40, 10}};
    struct Case {
        std::string name;
        std::vector<Laid> others;
        Outline selected;
        double dx, dy;  // from (100, 60), where the selection starts
        CDoubleRect rect;
        int mode;     // the strategy
        bool trials;  // through TryPlaceInWorkRect (the rectangle its work rectangle)
        bool placed;
        CDoubleRect within;  // where a placed selection must end
        double angle;        // the turn it must end with
    };
    const Case cases[] = {
        {"a hole that fits, the target on a bar",
         frame,
         Rect(0, 0, 12, 12),
         -80,
         -57,
         {0, 0, 50, 50},
         0,
         false,
         true,
         {10, 10, 40, 40},
         0},
        {"a hole too small", frame, Rect(0, 0, 35, 35), -92, -52, {0, 0, 50, 50}, 0, false, false, {}, 0},
        {"a rectangle partly outside the marker: the part inside it",
         {{Rect(0, 0, 30, 10), 0, 0}},
         Rect(0, 0, 12, 12),
         -106,
         -66,
         {-20, -20, 30, 30},
         0,
         false,
         true,
         {0, 10, 30, 30},
         0},
        {"strategy -1 from the low end",
         {{Rect(0, 0, 40, 30), 30, 0}},
         Rect(0, 0, 12, 12),
         0,
         0,
         {0, 0, 100, 30},
         -1,
         false,
         true,
         {0, 0, 30, 30},
         0},
        {"strategy 1 from the high end",
         {{Rect(0, 0, 40, 30), 30, 0}},
         Rect(0, 0, 12, 12),
         0,
         0,
         {0, 0, 100, 30},
         1,
         false,
         true,
         {70, 0, 100, 30},
         0},
        {"a narrow strip into a slot a little wider",
         {{Rect(0, 0, 100, 10), 0, 0}, {Rect(0, 0, 100, 10), 0, 14}},
         Rect(0, 0, 90, 3),
         -95,
         -57,
         {0, 0, 100, 24},
         0,
         false,
         true,
         {0, 10, 100, 14},
         0},
        {"a triangle gap the same triangle fits only turned: not as it is",
         {{Triangle(10), 20, 20}},
         Triangle(9),
         -79.5,
         -39.5,
         {20, 20, 30, 30},
         0,
         false,
         false,
         {},
         0},
        {"... but through the trials, turned by 180 degrees",
         {{Triangle(10), 20, 20}},
         Triangle(9),
         -79.5,
         -39.5,
         {20, 20, 30, 30},
         0,
         true,
         true,
         {20, 20, 30, 30},
         kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetRegisteredState();
        SetUp();
        for (const Laid& o : c.others)
            Place(o.outline, o.x, o.y, false);
        const int s = Place(c.selected, 100, 60, true);
        const PlacedItem before = *ItemAt(s);
        int result;
        if (c.trials) {
            WorldWorkRect() = {c.rect.xmin, c.rect.ymin, c.rect.xmax, c.rect.ymax};
            int clean = 0;
            result = TryPlaceInWorkRect(c.dx, c.dy, 0, 0, 1, &clean);
            if (result > 0) {
                EXPECT_EQ(clean, 1);
            }
        } else {
            result =
                PlaceSelectionInRect(c.dx, c.dy, c.rect.xmin, c.rect.ymin, c.rect.xmax, c.rect.ymax, c.mode);
        }
        const PlacedItem& after = *ItemAt(s);
        if (!c.placed) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(after.transform.dx, before.transform.dx);
            EXPECT_EQ(after.transform.dy, before.transform.dy);
            EXPECT_EQ(after.transform.angle, before.transform.angle);
            EXPECT_EQ(after.minX, before.minX);
            EXPECT_EQ(after.minY, before.minY);
            continue;
        }
        EXPECT_GT(result, 0);
        EXPECT_GT(after.minX, c.within.xmin - 1e-6);
        EXPECT_GT(after.minY, c.within.ymin - 1e-6);
        EXPECT_LT(after.maxX, c.within.xmax + 1e-6);
        EXPECT_LT(after.maxY, c.within.ymax + 1e-6);
        EXPECT_NEAR(std::remainder(after.transform.angle - c.angle, 2 * kPi), 0.0, 1e-9);
        // Invariant: nothing overlaps, by the marker's own test and by GEOS.
        for (int i = 0; i < Marker().Items.count; ++i)
            EXPECT_EQ(TestItemOverlap(i, 0), 0) << i;
        EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 1e-9);
    }
}

// A selection free inside the rectangle where (dx, dy) takes it stays there (1); one that is
// not moves on to the free place nearest that target (2).
TEST_F(FreePlacingTest, TheNearestStrategyKeepsAFreeTargetAndOtherwiseGoesNextToIt)
{
    Place(Rect(0, 0, 20, 40), 40, 0, false);
    const int s = Place(Rect(0, 0, 10, 10), 100, 60, true);
    EXPECT_EQ(PlaceSelectionInRect(-85, -50, 0, 0, 100, 40, 0), 1);
    EXPECT_NEAR(ItemAt(s)->minX, 15, 1e-9);
    // Onto the bar's left half: the nearest free room is left of the bar, not right of it.
    EXPECT_EQ(PlaceSelectionInRect(27, 0, 0, 0, 100, 40, 0), 2);
    EXPECT_LT(ItemAt(s)->maxX, 40 + 1e-6);
    EXPECT_GT(ItemAt(s)->maxX, 38);
    EXPECT_EQ(TestItemOverlap(s, 0), 0);
}

// Past the trials on the work rectangle, and only without the no-expand flag and the squeeze
// switch, the rectangle is widened by the half sizes on every side for a last try.
TEST_F(FreePlacingTest, WithoutNoExpandAWiderRectangleIsTried)
{
    Frame();
    const int s = Place(Rect(0, 0, 12, 12), 100, 60, true);
    const PlacedItem before = *ItemAt(s);
    // The work rectangle is the bottom bar, too low for the selection; the target on it.
    const CZoom bar{0, 0, 50, 10};
    int clean = 0;
    struct Case {
        int noExpand, squeeze, placed;
    };
    for (const Case c : {Case{1, 0, 0}, Case{0, 1, 0}, Case{0, 0, 1}}) {
        WorldWorkRect() = bar;
        MarkerCommands().SqueezeDialogSwitch = c.squeeze;
        EXPECT_EQ(TryPlaceInWorkRect(-81, -61, 20, 20, c.noExpand, &clean), c.placed)
            << c.noExpand << c.squeeze;
    }
    EXPECT_EQ(clean, 1);
    EXPECT_NE(ItemAt(s)->minX, before.minX);
    EXPECT_GT(ItemAt(s)->minX, 10 - 1e-6);
    EXPECT_LT(ItemAt(s)->maxY, 40 + 1e-6);
    EXPECT_EQ(TestItemOverlap(s, 0), 0);
    EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 1e-9);
}

}  // namespace
