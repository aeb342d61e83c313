// The Minkowski difference A ⊕ (−B) as an overlap test: B placed at an offset
// overlaps A (GEOS on the placed outlines) exactly when the offset lies inside the
// sum, away from a thin band around its boundary. Also the faults of bad input.

#include <gtest/gtest.h>

#include <random>

#include "CompactTestUtil.h"
#include "compact/minkowski/MinkAdder.h"
#include "compact/polygon/PolygonExports.h"
#include "geomcore/shared/AlgoException.h"

using namespace compacttest;

namespace {

class MinkowskiSum : public testing::TestWithParam<SumCase> {};

}  // namespace

TEST_P(MinkowskiSum, OffsetInsideTheSumExactlyWhenThePiecesOverlap)
{
    const SumCase& c = GetParam();
    const Outline sum = MinkowskiDifference(c.a, c.b);
    ASSERT_GE(sum.size(), 3u);
    EXPECT_GT(SignedArea(sum), 0.0) << "counter-clockwise";
    EXPECT_FALSE(sum.front().x == sum.back().x && sum.front().y == sum.back().y) << "first point repeated";

    Geos g;
    GEOSGeometry* a = g.Polygon(c.a);
    GEOSGeometry* s = g.Polygon(sum);
    GEOSGeometry* ring = g.Ring(sum);
    double x0, y0, x1, y1;
    GEOSGeom_getXMin_r(g.h, s, &x0), GEOSGeom_getYMin_r(g.h, s, &y0);
    GEOSGeom_getXMax_r(g.h, s, &x1), GEOSGeom_getYMax_r(g.h, s, &y1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(x0 - 1, x1 + 1), uy(y0 - 1, y1 + 1);
    int judged = 0, inside = 0;
    for (int k = 0; k < 300; ++k) {
        const double tx = ux(rng), ty = uy(rng);
        GEOSGeometry* t = g.Point(tx, ty);
        if (g.Distance(t, ring) > 0.01) {
            GEOSGeometry* placed = g.Polygon(Moved(c.b, tx, ty));
            const bool overlap = GEOSIntersects_r(g.h, a, placed) == 1;
            const bool in = GEOSContains_r(g.h, s, t) == 1;
            EXPECT_EQ(overlap, in) << c.name << " offset " << tx << ", " << ty;
            ++judged;
            inside += in;
            g.Free(placed);
        }
        g.Free(t);
    }
    EXPECT_GT(judged, 250);
    EXPECT_GT(inside, 10);
    g.Free(a), g.Free(s), g.Free(ring);
}

INSTANTIATE_TEST_SUITE_P(Outlines, MinkowskiSum, testing::ValuesIn(SumCases()),
                         [](const testing::TestParamInfo<SumCase>& info) { return info.param.name; });

TEST(MinkowskiSub, TwoSquaresGiveTheSquareOfTheirOffsets)
{
    std::deque<InterfacePoint*> a = HeapPoints(Square(0, 0, 1));
    std::deque<InterfacePoint*> b = HeapPoints(Square(0, 0, 1));
    std::deque<InterfacePoint*> result;
    ASSERT_EQ(MinkowskiSub(a, b, result), 1);
    const Outline sum = Values(result);
    // Snapping moves every coordinate down by less than one grid step (0.0011).
    EXPECT_NEAR(SignedArea(sum), 4.0, 4 * 0.0011 * 2);
    for (const InterfacePoint& p : sum)
        EXPECT_TRUE(std::fabs(std::fabs(p.x) - 1.0) < 0.0023 || std::fabs(std::fabs(p.y) - 1.0) < 0.0023)
            << p.x << ", " << p.y;
    CompactPolygonDelete(result);
    EXPECT_TRUE(result.empty());
    CompactPolygonDelete(a), CompactPolygonDelete(b);
}

TEST(MinkowskiSub, AppendsAfterWhatTheListHolds)
{
    std::deque<InterfacePoint*> a = HeapPoints(Star(5, 10, 4));
    std::deque<InterfacePoint*> b = HeapPoints(Square(0, 0, 3));
    std::deque<InterfacePoint*> result = HeapPoints({{99, 99}});
    InterfacePoint* kept = result.front();
    ASSERT_EQ(MinkowskiSub(a, b, result), 1);
    EXPECT_EQ(result.front(), kept);
    Outline sum = Values(result);
    sum.erase(sum.begin());
    EXPECT_EQ(sum, MinkowskiDifference(Star(5, 10, 4), Square(0, 0, 3)));
    CompactPolygonDelete(result), CompactPolygonDelete(a), CompactPolygonDelete(b);
}

TEST(MinkowskiSub, SnapsDownToTheGrid)
{
    EXPECT_DOUBLE_EQ(MinkAdder::Snap(-0.0004, 0.0011), -0.0011);
    EXPECT_DOUBLE_EQ(MinkAdder::Snap(0.0021, 0.0011), 0.0011);
    EXPECT_DOUBLE_EQ(MinkAdder::Snap(0.0, 0.0011), 0.0);
}

// Outlines outside the contract are refused before the walk: a clockwise one, and a
// B without a strict left turn (all its points on one line).
TEST(MinkowskiSub, RefusesOutlinesThatAreNotCounterClockwise)
{
    const Outline good = Square(0, 0, 2);
    const std::vector<std::pair<Outline, Outline>> bad = {
        {good, Reversed(Star(5, 3, 1))},
        {Reversed(good), good},
        {good, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {good, {{0, 0}, {1, 0}}},
        {good, {}},
    };
    for (const auto& [a, b] : bad) {
        try {
            MinkowskiDifference(a, b);
            ADD_FAILURE() << "accepted " << a.size() << " and " << b.size() << " points";
        } catch (AlgoException e) {
            EXPECT_EQ(e, AlgoInvalidInput);
        }
    }
}

// A failed sum leaves the caller's list as it was (no new heap points in it), and
// the export reports it with 0 instead of letting the exception out.
TEST(MinkowskiSub, FailureLeavesTheListAsItWasAndGivesZero)
{
    std::deque<InterfacePoint*> a = HeapPoints(Square(0, 0, 2));
    std::deque<InterfacePoint*> b = HeapPoints(Reversed(Star(5, 3, 1)));
    std::deque<InterfacePoint*> result = HeapPoints({{1, 2}, {3, 4}});
    const std::deque<InterfacePoint*> before = result;
    EXPECT_EQ(MinkowskiSub(a, b, result), 0);
    EXPECT_EQ(result, before);
    CompactPolygonDelete(result), CompactPolygonDelete(a), CompactPolygonDelete(b);
}
