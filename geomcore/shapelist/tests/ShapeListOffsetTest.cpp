// ShapeListOffset on shapes whose offsets are known exactly: squares grown with
// round and mitred corners, shrunk, a ring, two squares that meet once grown, and
// the failures a caller must learn of.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "../../boolean/tests/BooleanTestUtil.h"
#include "geomcore/shapelist/ShapeListOffset.h"
#include "geomcore/shared/AlgoException.h"

namespace {
using booltest::Polygon;
using booltest::Rect;
using booltest::Shapes;
using booltest::TotalArea;

// A clockwise square (y up) of side s with its lower left corner at (x, y).
std::vector<InterfacePoint> Square(double x, double y, double s)
{
    return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}};
}

// An area of exactly 0 stands for an offset that leaves no shape at all, and the test then expects
// an empty list.
struct OffsetCase {
    double side, distance, ratio, area;
};

class SquareOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(SquareOffset, AreaIsKnown)
{
    const OffsetCase c = GetParam();
    Shapes in, out;
    in.Add({Polygon(Square(0, 0, c.side))});
    EXPECT_EQ(ShapeListOffset(in.list, out.list, c.distance, c.ratio, 0.01, true, nullptr, {}), ShapeDone);
    if (c.area == 0.0) {
        EXPECT_TRUE(out.list.empty());
        return;
    }
    ASSERT_EQ(out.list.size(), 1u);
    // The tolerance scales with the area, so the tiny 0.04 case is held to 4e-8 rather than to a
    // bound loose enough to hide an error.
    EXPECT_NEAR(TotalArea(out.list), c.area, 1e-6 * c.area);
    EXPECT_EQ(out.list[0]->tag, nullptr);
    EXPECT_EQ(out.list[0]->contours[0]->outer, 1);
}

const double kPi = std::numbers::pi;
// Round corners (ratio -1) grow side s by d to s*s + 4*s*d + pi*d*d: 100 + 40 + pi for d = 1.
// Mitred corners give (10 + 2) squared, 144. Shrinking keeps the corners sharp, so the ratio has
// no effect: (10 - 2) squared is 64. At -4.9 a square of side 0.2 remains, at -5 the width reaches
// zero, and -6 goes past it.
INSTANTIATE_TEST_SUITE_P(Cases, SquareOffset,
                         ::testing::Values(OffsetCase{10, 1, -1, 100 + 40 + kPi},
                                           OffsetCase{10, 2.5, -1, 100 + 100 + kPi * 6.25},
                                           OffsetCase{10, 1, 1, 144}, OffsetCase{10, 1, 3, 144},
                                           OffsetCase{10, -1, -1, 64}, OffsetCase{10, -1, 3, 64},
                                           OffsetCase{10, -4.9, -1, 0.2 * 0.2}, OffsetCase{10, -5, -1, 0},
                                           OffsetCase{10, -6, 1, 0}));

TEST(ShapeListOffset, SquareGivenCounterClockwiseGrowsTheSame)
{
    Shapes in, out;
    in.Add({Polygon(Rect(0, 0, 10, 10))}, 0, 0);  // not simple: cleaned first
    EXPECT_EQ(ShapeListOffset(in.list, out.list, 1.0, -1, 0.01, true, nullptr, {}), ShapeDone);
    EXPECT_NEAR(TotalArea(out.list), 140 + kPi, 1e-6);
}

// Whichever way a clean shape's contours turn, the first bounds it and the later
// ones are its holes: the same areas as the shape given the loader's way, grown
// and shrunk, whether or not it is marked clean.
struct TurnCase {
    const char* name;
    bool outerClockwise;
    // Has no effect when hole is false, because then only the outer contour is built.
    bool holeClockwise;
    bool hole;
    int simple;
};

TEST(ShapeListOffset, ContoursTurningEitherWayGiveTheSameAreas)
{
    const TurnCase cases[] = {
        {"square counter-clockwise, clean", false, false, false, 1},
        {"square clockwise, clean", true, false, false, 1},
        {"square counter-clockwise, not clean", false, false, false, 0},
        {"ring, both clockwise, clean", true, true, true, 1},
        {"ring, both counter-clockwise, clean", false, false, true, 1},
        {"ring, turned round, clean", false, true, true, 1},
    };
    // The ring is taken by value, so reversing it changes only this copy.
    const auto turned = [](std::vector<InterfacePoint> ring, bool clockwise) {
        // Rect runs counter-clockwise (y up).
        if (clockwise)
            std::reverse(ring.begin(), ring.end());
        return ring;
    };
    for (const TurnCase& c : cases) {
        for (const double distance : {1.0, -1.0}) {
            Shapes in, out;
            if (c.hole)
                in.Add({Polygon(turned(Rect(0, 0, 10, 10), c.outerClockwise)),
                        Polygon(turned(Rect(3, 3, 7, 7), c.holeClockwise))},
                       0, c.simple);
            else
                in.Add({Polygon(turned(Rect(0, 0, 10, 10), c.outerClockwise))}, 0, c.simple);
            // Grown by 1, the outer square has 140 + pi and the 4 by 4 hole shrinks to 2 by 2,
            // which takes away 4. Shrunk by 1, the outer square has 64 and the hole grows with
            // round corners to 16 + 16 + pi, leaving about 28.86.
            const double area = c.hole ? (distance > 0 ? (140 + kPi) - 4 : 64 - (16 + 16 + kPi))
                                       : (distance > 0 ? 140 + kPi : 64);
            EXPECT_EQ(ShapeListOffset(in.list, out.list, distance, -1, 0.01, true, nullptr, {}), ShapeDone)
                << c.name << " " << distance;
            // Must stop the test on failure, since the checks below read the first shape of the
            // list.
            ASSERT_EQ(out.list.size(), 1u) << c.name << " " << distance;
            EXPECT_NEAR(TotalArea(out.list), area, 1e-6) << c.name << " " << distance;
            // The hole survives both ways: growing leaves it 2 wide, and shrinking leaves a wall 1
            // wide between it and the outline.
            EXPECT_EQ(out.list[0]->contours.size(), c.hole ? 2u : 1u) << c.name << " " << distance;
        }
    }
}

TEST(ShapeListOffset, RingHoleShrinksThroughTheFrame)
{
    Shapes in, out;
    std::vector<InterfacePoint> hole = Rect(3, 3, 7, 7);  // counter-clockwise: a hole
    in.Add({Polygon(Square(0, 0, 10)), Polygon(hole)});
    EXPECT_EQ(ShapeListOffset(in.list, out.list, 1.0, -1, 0.01, true, nullptr, {}), ShapeDone);
    ASSERT_EQ(out.list.size(), 1u);
    ASSERT_EQ(out.list[0]->contours.size(), 2u);
    EXPECT_NEAR(TotalArea(out.list), (140 + kPi) - 4, 1e-6);
    // Shrunk: the frame square's outline grows the hole by the same amount.
    Shapes in2, out2;
    in2.Add({Polygon(Square(0, 0, 10)), Polygon(hole)});
    EXPECT_EQ(ShapeListOffset(in2.list, out2.list, -1.0, -1, 0.01, true, nullptr, {}), ShapeDone);
    // The hole now reaches from 2 to 8 and the outline from 1 to 9, so they stay apart and the
    // areas simply subtract.
    EXPECT_NEAR(TotalArea(out2.list), 64 - (16 + 16 + kPi), 1e-6);
    // Without unite the grown ring is one shape: the outline, then the shrunk hole.
    Shapes out3;
    // The same input list is used a second time, so this also relies on the earlier call having
    // left it unchanged.
    EXPECT_EQ(ShapeListOffset(in.list, out3.list, 1.0, -1, 0.01, false, nullptr, {}), ShapeDone);
    ASSERT_EQ(out3.list.size(), 1u);
    ASSERT_EQ(out3.list[0]->contours.size(), 2u);
    EXPECT_EQ(out3.list[0]->contours[0]->outer, 1);
    EXPECT_EQ(out3.list[0]->contours[1]->outer, 0);
    EXPECT_NEAR(TotalArea(out3.list), (140 + kPi) - 4, 1e-6);
}

TEST(ShapeListOffset, UniteMergesSquaresThatMeet)
{
    Shapes in;
    in.Add({Polygon(Square(0, 0, 10))});
    // The gap between the squares is 1 wide. Grown by 1 each, the left one reaches x = 11 and the
    // right one starts at x = 10, so they overlap in a strip 1 wide.
    in.Add({Polygon(Square(11, 0, 10))});
    Shapes united, apart;
    EXPECT_EQ(ShapeListOffset(in.list, united.list, 1.0, -1, 0.01, true, nullptr, {}), ShapeDone);
    EXPECT_EQ(united.list.size(), 1u);
    EXPECT_EQ(ShapeListOffset(in.list, apart.list, 1.0, -1, 0.01, false, nullptr, {}), ShapeDone);
    EXPECT_EQ(apart.list.size(), 2u);
    // Kept apart, the overlap counts in both shapes, so the sum is twice the area of one grown
    // square; united, it counts once and the total is smaller.
    EXPECT_NEAR(TotalArea(apart.list), 2 * (140 + kPi), 1e-6);
    EXPECT_LT(TotalArea(united.list), TotalArea(apart.list));
}

TEST(ShapeListOffset, OutputKeepsWhatItHeld)
{
    Shapes in, out;
    in.Add({Polygon(Square(0, 0, 10))});
    // The tag 77 marks the shape that was there before the call. It must still come first
    // afterwards, with the new shape added behind it.
    out.Add({Polygon(Square(50, 50, 1))}, 77);
    EXPECT_EQ(ShapeListOffset(in.list, out.list, -1.0, -1, 0.01, true, nullptr, {}), ShapeDone);
    ASSERT_EQ(out.list.size(), 2u);
    EXPECT_EQ(out.list[0]->tag, reinterpret_cast<void*>(77));
}

TEST(ShapeListOffset, DistanceBelowTheToleranceIsRefused)
{
    Shapes in, out;
    in.Add({Polygon(Square(0, 0, 10))});
    // The size of the distance decides, not its sign: zero and a small negative value both raise
    // the exception, and the output list stays empty.
    EXPECT_EQ(algotest::CodeOf([&] { ShapeListOffset(in.list, out.list, 0.0, -1, 0.01, true, nullptr, {}); }),
              AlgoInvalidInput);
    EXPECT_EQ(
        algotest::CodeOf([&] { ShapeListOffset(in.list, out.list, -5e-5, -1, 0.01, true, nullptr, {}); }),
        AlgoInvalidInput);
    EXPECT_TRUE(out.list.empty());
}

// A shape that yields nothing is reported, not passed over in silence.
TEST(ShapeListOffset, ShapesThatYieldNothingAreReported)
{
    // A square with its last side removed and closed set to 0, leaving three lines. The segment is
    // deleted before pop_back, which drops only the pointer.
    auto open = [] {
        InterfaceContour* c = Polygon(Square(20, 0, 5));
        c->closed = 0;
        delete c->segments.back();  // the contour owns its segments: one taken off is ours
        c->segments.pop_back();
        return c;
    };
    // A closed contour whose top side is a cubic between straight lines; the offset is expected to
    // report this shape as well.
    auto curved = [] {
        auto* c = new InterfaceContour;
        c->closed = 1;
        c->segments.push_back(new InterfaceSegment(gfunctest::Line({30, 0}, {30, 5})));
        c->segments.push_back(new InterfaceSegment(gfunctest::Cubic({30, 5}, {32, 7}, {34, 7}, {35, 5})));
        c->segments.push_back(new InterfaceSegment(gfunctest::Line({35, 5}, {35, 0})));
        c->segments.push_back(new InterfaceSegment(gfunctest::Line({35, 0}, {30, 0})));
        return c;
    };
    // The plus sign turns each lambda, which captures nothing, into a plain function pointer, so
    // that both have one type and fit in the same list.
    for (InterfaceContour* (*bad)() : {+open, +curved}) {
        Shapes in, grown, shrunk;
        in.Add({Polygon(Square(0, 0, 10))});
        in.Add({bad()});
        EXPECT_NE(ShapeListOffset(in.list, grown.list, 1.0, -1, 0.01, true, nullptr, {}), ShapeDone);
        // Growing and shrinking differ here: one bad shape leaves the grown list empty, even
        // though the good square comes first, while shrinking still delivers that square.
        EXPECT_TRUE(grown.list.empty());
        EXPECT_NE(ShapeListOffset(in.list, shrunk.list, -1.0, -1, 0.01, true, nullptr, {}), ShapeDone);
        ASSERT_EQ(shrunk.list.size(), 1u);  // the good square still shrinks
        EXPECT_NEAR(TotalArea(shrunk.list), 64, 1e-6);
    }
}

TEST(ShapeListOffset, ProgressRunsFromStartToEnd)
{
    // Static storage lets the callback reach the list without capturing it. The list then outlives
    // one run of the test, so it is cleared before use.
    static std::vector<double> seen;
    seen.clear();
    Shapes in, out;
    in.Add({Polygon(Square(0, 0, 10))});
    in.Add({Polygon(Square(30, 0, 10))});
    ShapeListOffset(in.list, out.list, 1.0, -1, 0.01, true,
                    [](double v) {
                        seen.push_back(v);
                        return true;
                    },
                    {10, 20});
    // Reading the first or last element of an empty vector is undefined, so a call that reports
    // nothing must stop the test here.
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.front(), 10);
    EXPECT_NEAR(seen.back(), 20, 1e-9);
    // Equal neighbours pass, so a value may be reported twice, but progress must never step back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}
}  // namespace
