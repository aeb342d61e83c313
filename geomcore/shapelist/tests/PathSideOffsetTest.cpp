// OffsetPathToSide: one side of an open path, its caps left out, its ends cut back
// with mitred caps, its order reversed on request; calls on threads side by side.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "../../kernel/tests/AlgoTestUtil.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shapelist/PathSideOffset.h"
#include "geomcore/shared/AlgoException.h"

namespace {
// Segments hold addresses of elements in points, so every point is stored before the first address
// is taken, and two neighbouring segments share the point between them. A copied Path would still
// refer to the points of the one it was copied from.
struct Path {
    PointDeque points;
    GeomSegmentStore store;
    std::deque<GeomSegment*> segments;
    explicit Path(const std::vector<InterfacePoint>& pts)
    {
        for (const InterfacePoint& p : pts)
            points.push_back(p);
        // Starting at 1 makes n points give n - 1 segments, and makes an empty or one-point list
        // give none.
        for (std::size_t i = 1; i < pts.size(); ++i)
            segments.push_back(store.AddLine(&points[i - 1], &points[i]));
    }
};

// Runs the call in its constructor and keeps what the result depends on: the segments in out use
// this object's points and store, so they can be read only while the Side lives.
struct Side {
    PointDeque points;
    GeomSegmentStore store;
    std::deque<GeomSegment*> out;
    bool got = false;
    Side(const Path& path, double distance, double ratio, bool inOrder = true)
    {
        got = OffsetPathToSide(path.segments.begin(), path.segments.end(), out, &points, &store, distance,
                               ratio, 0, inOrder);
    }
    double Length()
    {
        double sum = 0.0;
        for (GeomSegment* s : out)
            sum += s->CalculateLength(1e-9);
        return sum;
    }
};

struct SideCase {
    double distance, ratio, y;
};

class StraightPathSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(StraightPathSide, LiesAlongThePath)
{
    const SideCase c = GetParam();
    Path path({{0, 0}, {5, 0}, {10, 0}});
    // The path runs towards positive x, so a positive distance puts the side on its left: distance
    // 2 gives y = 2, and -2 gives y = -2. The middle point is no corner, so both ratios must give
    // the same line, cut back to x from 0 to 10.
    Side side(path, c.distance, c.ratio);
    ASSERT_TRUE(side.got);
    EXPECT_NEAR(side.Length(), 10.0, 1e-6);
    for (GeomSegment* s : side.out) {
        EXPECT_NEAR(s->start->y, c.y, 1e-9);
        EXPECT_NEAR(s->end->y, c.y, 1e-9);
        EXPECT_GE(std::min(s->start->x, s->end->x), -1e-9);
        EXPECT_LE(std::max(s->start->x, s->end->x), 10 + 1e-9);
    }
    for (std::size_t i = 1; i < side.out.size(); ++i)
        EXPECT_TRUE(PointsEqual(*side.out[i - 1]->end, *side.out[i]->start, 1e-9));
}

INSTANTIATE_TEST_SUITE_P(Cases, StraightPathSide,
                         ::testing::Values(SideCase{2, -1, 2}, SideCase{-2, -1, -2}, SideCase{2, 1, 2},
                                           SideCase{-2, 1, -2}));

TEST(PathSideOffset, OutOfOrderIsReversed)
{
    Path path({{0, 0}, {5, 0}, {10, 3}});
    Side ahead(path, 1, -1), back(path, 1, -1, false);
    ASSERT_EQ(ahead.out.size(), back.out.size());
    const std::size_t n = ahead.out.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Reversal changes both the order of the segments and the direction of each: with n = 3,
        // segment 0 matches segment 2 with start and end swapped.
        EXPECT_TRUE(PointsEqual(*ahead.out[i]->start, *back.out[n - 1 - i]->end, 1e-9));
        EXPECT_TRUE(PointsEqual(*ahead.out[i]->end, *back.out[n - 1 - i]->start, 1e-9));
    }
}

TEST(PathSideOffset, BadPathsGiveNothing)
{
    Path apart({{0, 0}, {5, 0}});
    // The first segment already refers to points, so this relies on a deque leaving its elements
    // in place when it grows at the end. The new line starts at x = 6 where the last one ended at
    // 5, a gap that breaks the path.
    apart.points.push_back({6, 0});
    apart.points.push_back({9, 0});
    apart.segments.push_back(apart.store.AddLine(&apart.points[2], &apart.points[3]));
    Side side(apart, 1, -1);
    EXPECT_FALSE(side.got);
    EXPECT_TRUE(side.out.empty());
    Path none({});
    EXPECT_FALSE(Side(none, 1, -1).got);
    Path path({{0, 0}, {5, 0}});
    // A distance this small is refused by an exception, unlike a broken or empty path, which
    // returns false.
    EXPECT_EQ(algotest::CodeOf([&] { Side(path, 5e-5, -1); }), AlgoInvalidInput);
}

// Each call keeps its own path list: calls on several threads give what one gives.
TEST(PathSideOffset, CallsSideBySide)
{
    Path path({{0, 0}, {5, 0}, {10, 3}, {12, 8}});
    const double alone = Side(path, 1, -1).Length();
    // Sized before any thread starts and never resized afterwards; each thread writes only its own
    // element, so no lock is needed.
    std::vector<double> lengths(4, 0.0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < lengths.size(); ++t)
        threads.emplace_back([&, t] {
            Path own({{0, 0}, {5, 0}, {10, 3}, {12, 8}});
            for (int k = 0; k < 20; ++k)
                lengths[t] = Side(own, 1, -1).Length();
        });
    // Joining comes before the lengths are read, so the writes of each thread are complete and
    // visible here.
    for (std::thread& th : threads)
        th.join();
    for (double l : lengths)
        EXPECT_NEAR(l, alone, 1e-9);
}
}  // namespace
