// The path rules of the Trace Pieces tool on plain point lists: extension past an end,
// the connector through a point, and the choice among candidate junctions.
#include <gtest/gtest.h>

#include "patrona/edittools/TracePaths.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// Checks the geometry behind the trace on small paths whose answers can be worked out by hand,
// with no board or mouse involved. Paths are lengthened or connected first, then crossed with one
// another, and one of the junctions found is chosen by its distance and its parameters along both
// paths.
class TracePathsTest : public PatronaTest {};

CTracePath Path(std::initializer_list<std::pair<double, double>> points)
{
    CTracePath p;
    for (const auto& [x, y] : points)
        p.Add(x, y, 1, 0);
    return p;
}

TEST_F(TracePathsTest, ExtensionsSkipPointsAtTheEndAndDropCurveFlags)
{
    const double t = Design().Tolerance / 4;
    CTracePath out;
    int skipped = -1;
    // The last two points are a quarter of the tolerance apart, too close to give a direction, so
    // it is taken from (0, 0). The near point is skipped for that purpose but stays in the path:
    // three points and the new one make four.
    ASSERT_TRUE(ExtendPathEnd(Path({{0, 0}, {10, 0}, {10 + t, 0}}), false, out, &skipped));
    EXPECT_EQ(skipped, 1);
    ASSERT_EQ(out.Count(), 4);
    EXPECT_NEAR(out.x.back(), 10 + t + TraceExtension, 1e-6);
    EXPECT_EQ(out.curve.back(), 0);
    EXPECT_EQ(out.curve.front(), 0);
    ASSERT_TRUE(ExtendPathEnd(Path({{0, 0}, {0, 10}}), true, out, &skipped));
    EXPECT_NEAR(out.y.front(), -TraceExtension, 1e-6);
    // No point is far enough from the end to give a direction, so the call reports failure.
    EXPECT_FALSE(ExtendPathEnd(Path({{0, 0}, {t, 0}}), true, out, &skipped));

    const CTracePath connector = ConnectPathThrough(Path({{4, 0}, {8, 0}}), 2, 0);
    ASSERT_EQ(connector.Count(), 3);
    EXPECT_DOUBLE_EQ(connector.x[0], 0);
    EXPECT_EQ(connector.curve.back(), 0);
}

TEST_F(TracePathsTest, TheNearestJunctionWinsAndNearTiesGoToTheSmallerParameters)
{
    std::vector<CJunction> c(3);
    c[0].x = 10, c[0].traceParam = 0.9, c[0].newParam = 0.9;
    c[1].x = 10.01, c[1].traceParam = 0.1, c[1].newParam = 0.1;  // within 0.02: smaller sum wins
    c[2].x = 5;                                                  // farther by 5
    EXPECT_EQ(NearestJunction(c, 10, 0), &c[1]);
    // A junction at the trace's end (5, 0) goes before the one nearest to the click at (10, 0).
    EXPECT_EQ(PickJunction(c, 10, 0, 5, 0), &c[2]);  // the one at the trace end first
    EXPECT_EQ(NearestJunction({}, 0, 0), nullptr);

    const CTracePath run = Path({{0, -100}, {0, 0}, {0, 10}});
    CJunction j;
    j.newSegment = 1;
    // Segment 1 runs upwards from the junction, so a click at y = -3 lies behind it and one at y =
    // 3 ahead.
    EXPECT_TRUE(IsClickBehindJunction(j, run, 0, -3));
    EXPECT_FALSE(IsClickBehindJunction(j, run, 0, 3));
    // With no junctions the condition holds trivially, so callers get true for an empty list.
    EXPECT_TRUE(AllJunctionsAtPoint({}, 0, 0));
}

TEST_F(TracePathsTest, ARunStartingWhereTheTraceEndsMeetsItThere)
{
    const CTracePath trace = Path({{0, 0}, {10, 0}, {50010, 0}});
    const CTracePath run = Path({{10, -50000}, {10, 0}, {10, 10}});
    const std::vector<CJunction> found = FindJunctions(trace, run);
    // The point (10, 0) belongs to two segments on both paths, yet it must be reported once.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].traceSegment, 1);
    EXPECT_EQ(found[0].newSegment, 1);
    // Two crossing squares' sides cross once.
    const std::vector<CJunction> crossings =
        PathCrossings(Path({{0, 5}, {20, 5}}), Path({{10, 0}, {10, 10}}));
    ASSERT_EQ(crossings.size(), 1u);
    EXPECT_DOUBLE_EQ(crossings[0].x, 10);
    // The parameter is the share of the segment covered: 10 of 20.
    EXPECT_DOUBLE_EQ(crossings[0].traceParam, 0.5);
}

}  // namespace
