// The sweep engine on its own: what it reports at each vertex group, in which
// order, and what it leaves in the caller's stores.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../kernel/tests/AlgoTestUtil.h"
#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/sweep/SweepEngine.h"

namespace {

// The tests load open polylines, run the sweep and compare the vertex groups it reported with
// hand-made layouts. Loading fills the caller's point and segment stores and the engine's own edge
// and vertex lists; the run then calls ProcessCluster back, where each call is copied into a
// Group. Engine edge ids are turned back into loading numbers with EdgeOrigin, so the expectations
// can use what AddLine returned. A last test runs the bare engine to see what it leaves in the
// stores.
struct Group {
    InterfacePoint at;
    std::vector<int> ended, endedSlots, started, startedGroups;
    int upper, lower;
};

// Loads open polylines as edges and records every call.
class Recorder : public SweepPieceEngine {
public:
    // The base is constructed before points and store, so its constructor may keep these two
    // addresses but must not use what they point to.
    explicit Recorder(double tol = 1e-4) : SweepPieceEngine(tol, &points, &store) {}

    // pa is taken before the second push_back, so the point store must keep the addresses of its
    // elements while it grows.
    int AddLine(InterfacePoint a, InterfacePoint b)
    {
        points.push_back(a);
        InterfacePoint* pa = &points.back();
        points.push_back(b);
        InterfacePoint* pb = &points.back();
        return Add(store.Add(GeomLine(pa, pb)));
    }
    // Only the start point gets a vertex record, with edgeB left at -1. The number returned is the
    // index in edgeList, which EdgeOrigin is expected to give back.
    int Add(GeomSegment* s)
    {
        edgeList.push_back(s);
        SweepEvent v;
        v.point = s->start;
        v.edgeA = static_cast<int>(edgeList.size()) - 1;
        vertexList.push_back(v);
        return v.edgeA;
    }
    void ProcessCluster(int, SweepEdgePair*, int endedCount, int* endedIds, int* endedSlots, int startedCount,
                        int* startedIds, int* startedGroups, int upperId, int lowerId) override
    {
        Group g;
        g.at = *GroupPoint(CurrentGroup());
        for (int i = 0; i < endedCount; ++i) {
            g.ended.push_back(EdgeOrigin(endedIds[i]));
            g.endedSlots.push_back(endedSlots[i]);
        }
        for (int i = 0; i < startedCount; ++i) {
            g.started.push_back(EdgeOrigin(startedIds[i]));
            g.startedGroups.push_back(startedGroups[i]);
        }
        // The group list is one entry longer than the id list and closed by -1; when nothing
        // starts, entry 0 is that -1.
        EXPECT_EQ(startedGroups[startedCount], -1);
        // A negative id means no neighbour on that side and is not passed to EdgeOrigin.
        g.upper = upperId >= 0 ? EdgeOrigin(upperId) : -1;
        g.lower = lowerId >= 0 ? EdgeOrigin(lowerId) : -1;
        groups.push_back(g);
    }
    const SweepEventDeque& Vertices() const { return vertexList; }

    PointDeque points;
    GeomSegmentStore store;
    std::vector<Group> groups;
};

}  // namespace

TEST(SweepEngine, NothingLoadedReportsNothing)
{
    Recorder r;
    r.Run();
    EXPECT_TRUE(r.groups.empty());
}

TEST(SweepEngine, CrossingBecomesAVertexGroup)
{
    Recorder r;
    const int up = r.AddLine({0, 0}, {2, 2});
    const int down = r.AddLine({0, 2}, {2, 0});
    const std::size_t pointsBefore = r.points.size();
    r.Run();
    // The crossing vertex names both edges and its point is in the caller's store.
    int crossings = 0;
    for (const SweepEvent& v : r.Vertices())
        if (v.kind == 2) {
            ++crossings;
            EXPECT_TRUE((v.edgeA == up && v.edgeB == down) || (v.edgeA == down && v.edgeB == up));
            EXPECT_NEAR(v.point->x, 1.0, 1e-12);
            EXPECT_NEAR(v.point->y, 1.0, 1e-12);
        }
    EXPECT_EQ(crossings, 1);
    EXPECT_GT(r.points.size(), pointsBefore);
    // Two starts at x 0, the crossing at x 1 and two ends at x 2 make five groups, so the crossing
    // has index 2.
    ASSERT_EQ(r.groups.size(), 5u);
    const Group& x = r.groups[2];
    EXPECT_NEAR(x.at.x, 1.0, 1e-12);
    // Left of the crossing the falling edge is on top; right of it the rising one.
    EXPECT_EQ(x.ended, (std::vector<int>{down, up}));
    EXPECT_EQ(x.started, (std::vector<int>{up, down}));
    EXPECT_EQ(x.endedSlots, (std::vector<int>{0, 1}));
    EXPECT_EQ(x.startedGroups, (std::vector<int>{0, 1}));
}

TEST(SweepEngine, NeighboursAboveAndBelow)
{
    Recorder r;
    const int top = r.AddLine({-1, 5}, {9, 5});
    const int bottom = r.AddLine({-1, -5}, {9, -5});
    // The long lines span x -1 to 9, so both are still in the sweep at y 5 and -5 when this one
    // starts at (2, 0).
    const int mid = r.AddLine({2, 0}, {4, 1});
    r.Run();
    for (const Group& g : r.groups)
        if (g.at.x == 2.0) {
            EXPECT_EQ(g.started, std::vector<int>{mid});
            EXPECT_EQ(g.upper, top);
            EXPECT_EQ(g.lower, bottom);
        }
}

TEST(SweepEngine, LinesRunningTogetherShareSlotsAndGroups)
{
    Recorder r;
    const int a = r.AddLine({0, 0}, {4, 0});
    const int b = r.AddLine({1, 0}, {3, 0});
    r.Run();
    // Groups at x 0, 1, 3, 4: from 1 to 3 the two run together.
    ASSERT_EQ(r.groups.size(), 4u);
    const Group& at1 = r.groups[1];
    // The longer line began at x 0 but is listed as started again here, because a vertex lying on
    // an edge ends it and restarts it.
    ASSERT_EQ(at1.started.size(), 2u);
    EXPECT_EQ(at1.startedGroups[0], at1.startedGroups[1]);
    const Group& at3 = r.groups[2];
    ASSERT_EQ(at3.ended.size(), 2u);
    EXPECT_EQ(at3.endedSlots[0], at3.endedSlots[1]);
    // Coinciding edges have no top or bottom, so either order is accepted.
    EXPECT_TRUE((at3.ended[0] == a && at3.ended[1] == b) || (at3.ended[0] == b && at3.ended[1] == a));
}

TEST(SweepEngine, ManyEdgesAtOneVertexComeTopToBottom)
{
    Recorder r;
    constexpr int n = 60;
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
        // Angles run from -1.5 to 1.5 radians, inside a quarter turn either way, so every line
        // leaves the origin to the right. The last one loaded is the steepest upwards and must be
        // listed first.
        const double a = -1.5 + 3.0 * i / (n - 1);
        ids.push_back(r.AddLine({0, 0}, {std::cos(a), std::sin(a)}));
    }
    r.Run();
    ASSERT_FALSE(r.groups.empty());
    const Group& g = r.groups.front();
    ASSERT_EQ(g.started.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(g.started[i], ids[n - 1 - i]);
}

TEST(SweepEngine, VerticesWithinTheToleranceFormOneGroup)
{
    Recorder r(1e-3);
    r.AddLine({0, 0}, {1, 0});
    r.AddLine({1.0006, 0.0004}, {2, 1});
    // This start is 0.0012 in x from the first line's end, beyond the tolerance of 0.001, but
    // within it of the second line's start, which links all three into one group.
    r.AddLine({1.0012, -0.0003}, {2, -1});
    r.Run();
    ASSERT_EQ(r.groups.size(), 4u);
    EXPECT_EQ(r.groups[1].ended.size(), 1u);
    EXPECT_EQ(r.groups[1].started.size(), 2u);
}

TEST(SweepEngine, BeziersCannotBeSwept)
{
    Recorder r;
    r.points.push_back({0, 0});
    InterfacePoint* a = &r.points.back();
    r.points.push_back({1, 1});
    InterfacePoint* b = &r.points.back();
    r.points.push_back({0.3, 1});
    InterfacePoint* c1 = &r.points.back();
    r.points.push_back({0.7, 1});
    InterfacePoint* c2 = &r.points.back();
    GeomBezier3 bez(a, c1, c2, b);
    r.Add(r.store.Add(bez));
    // Loading the curve is accepted; the refusal comes from the run.
    EXPECT_EQ(algotest::CodeOf([&] { r.Run(); }), AlgoDegenerate);
}

TEST(SweepEngine, DestroyingTheEngineLeavesPointsAndSegments)
{
    PointDeque points;
    GeomSegmentStore store;
    points.push_back({0, 0});
    points.push_back({1, 1});
    GeomSegment* s = store.Add(GeomLine(&points[0], &points[1]));
    {
        SweepPieceEngine engine(1e-4, &points, &store);
        engine.Run();
    }
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(s->start, &points[0]);
    EXPECT_NEAR(s->CalculateLength(1e-9), std::sqrt(2.0), 1e-12);
}
