// The sweep engine in its event form: what it reports at each vertex group, the
// crossing vertices it leaves in the caller's stores, and that crowded or looping
// configurations end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/shared/AlgoException.h"
#include "geomcore/sweep/SweepLine.h"

namespace {

struct Group {
    InterfacePoint at;
    int vertexCount;
    std::vector<int> ended, endedSlots, started, startedGroups;
    std::vector<SweepEdgePair> pairs;
    int upper, lower;
};

class Recorder : public SweepLineMethod {
public:
    explicit Recorder(double tol = 1e-4) : SweepLineMethod(tol, &points, &store) {}
    // Whether the handler is taken to read the records' edge data.
    void ReadEdges(bool reads) { m_clusterReadsEdges = reads; }
    // Whether vertices where both edges start, or whose starting line crosses a
    // near neighbour's, may take the walk's own steps for them.
    void PassCrowdedVertices(bool passes) { m_passCrowdedVertices = passes; }
    // Whether the edges of a lone crossing vertex may go back into the status
    // through the walk's own steps for them.
    void PassCrossingVertices(bool passes) { m_passCrossingVertices = passes; }
    // How many of the next edges get their far-test record made as they are
    // loaded, as an operation class may make them.
    void LoadRecords(int count) { m_recordsToLoad = count; }

    // An open line with its own two vertices.
    int AddLine(InterfacePoint a, InterfacePoint b)
    {
        points.push_back(a);
        InterfacePoint* pa = &points.back();
        points.push_back(b);
        InterfacePoint* pb = &points.back();
        const int e = Edge(pa, pb);
        Vertex(pa, e, -1);
        Vertex(pb, -1, e);
        return e;
    }
    // A closed contour: consecutive edges share their point objects.
    std::vector<int> AddContour(const std::vector<InterfacePoint>& corners)
    {
        std::vector<InterfacePoint*> at;
        for (const InterfacePoint& c : corners) {
            points.push_back(c);
            at.push_back(&points.back());
        }
        const int n = static_cast<int>(corners.size());
        const int first = static_cast<int>(m_edgeList.size());
        std::vector<int> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(Edge(at[static_cast<std::size_t>(i)], at[static_cast<std::size_t>((i + 1) % n)]));
        for (int i = 0; i < n; ++i)
            Vertex(at[static_cast<std::size_t>(i)], first + i, first + (i + n - 1) % n);
        return ids;
    }
    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override
    {
        Group g;
        g.at = *m_vertexList[static_cast<std::size_t>(pairs[0].vertex)].point;
        g.vertexCount = vertexCount;
        g.ended.assign(endedIds, endedIds + endedCount);
        g.endedSlots.assign(endedSlots, endedSlots + endedCount);
        g.started.assign(startedIds, startedIds + startedCount);
        g.startedGroups.assign(startedGroups, startedGroups + startedCount);
        EXPECT_EQ(startedGroups[startedCount], -1);
        EXPECT_EQ(pairs[vertexCount].vertex, -1);
        g.pairs.assign(pairs, pairs + vertexCount);
        g.upper = upperId;
        g.lower = lowerId;
        groups.push_back(g);
    }
    const SweepEventDeque& Vertices() const { return m_vertexList; }
    // A segment whose vertices are linked separately (Link).
    int AddSegment(const GeomSegment& s, InterfacePoint*)
    {
        m_edgeList.push_back(store.Add(s));
        return static_cast<int>(m_edgeList.size()) - 1;
    }
    void Link(InterfacePoint* p, int starting, int ending) { Vertex(p, starting, ending); }
    GeomSegment* Edge(int e) const { return m_edgeList[static_cast<std::size_t>(e)]; }
    int Crossings() const { return static_cast<int>(m_crossingList.size()); }

    PointDeque points;
    GeomSegmentStore store;
    std::vector<Group> groups;

private:
    int Edge(InterfacePoint* a, InterfacePoint* b)
    {
        m_edgeList.push_back(store.Add(GeomLine(a, b)));
        if (m_recordsToLoad > 0) {
            --m_recordsToLoad;
            LoadFarEdge(*a, *b, GeomKindLine);
        }
        return static_cast<int>(m_edgeList.size()) - 1;
    }
    void Vertex(InterfacePoint* p, int starting, int ending)
    {
        SweepEvent v;
        v.point = p;
        v.edgeA = starting;
        v.edgeB = ending;
        m_vertexList.push_back(v);
    }
    int m_recordsToLoad = 0;
};

// Every edge leaves the status as often as it enters it, and each time it enters
// again it does so at a crossing vertex on it.
void ExpectBalanced(const Recorder& r, int edges)
{
    std::map<int, int> started, ended;
    for (const Group& g : r.groups) {
        for (int e : g.started)
            ++started[e];
        for (int e : g.ended)
            ++ended[e];
        // Top to bottom: ids are distinct and slots and groups never fall.
        for (std::size_t i = 1; i < g.ended.size(); ++i)
            EXPECT_GE(g.endedSlots[i], g.endedSlots[i - 1]);
        for (std::size_t i = 1; i < g.started.size(); ++i)
            EXPECT_GE(g.startedGroups[i], g.startedGroups[i - 1]);
    }
    for (int e = 0; e < edges; ++e)
        EXPECT_EQ(started[e], ended[e]) << "edge " << e;
}

// The groups two walks of one input report, alike record by record, and the
// crossings they leave behind.
void ExpectSameGroups(const Recorder& a, const Recorder& b, const std::string& what)
{
    EXPECT_EQ(a.Crossings(), b.Crossings()) << what;
    ASSERT_EQ(a.groups.size(), b.groups.size()) << what;
    for (std::size_t i = 0; i < a.groups.size(); ++i) {
        const Group& g = a.groups[i];
        const Group& h = b.groups[i];
        EXPECT_TRUE(g.at.x == h.at.x && g.at.y == h.at.y) << what << ", group " << i;
        EXPECT_EQ(g.vertexCount, h.vertexCount) << what;
        EXPECT_EQ(g.ended, h.ended) << what;
        EXPECT_EQ(g.endedSlots, h.endedSlots) << what;
        EXPECT_EQ(g.started, h.started) << what;
        EXPECT_EQ(g.startedGroups, h.startedGroups) << what;
        EXPECT_EQ(g.upper, h.upper) << what;
        EXPECT_EQ(g.lower, h.lower) << what;
        ASSERT_EQ(g.pairs.size(), h.pairs.size()) << what;
        for (std::size_t k = 0; k < g.pairs.size(); ++k) {
            const SweepEdgePair& p = g.pairs[k];
            const SweepEdgePair& q = h.pairs[k];
            EXPECT_EQ(p.vertex, q.vertex) << what;
            for (int s = 0; s < 2; ++s) {
                EXPECT_EQ(p.edge[s], q.edge[s]) << what;
                EXPECT_EQ(p.side[s], q.side[s]) << what;
                EXPECT_EQ(p.code[s], q.code[s]) << what;
                EXPECT_EQ(p.segment[s] != nullptr, q.segment[s] != nullptr) << what;
                EXPECT_EQ(p.vertical[s], q.vertical[s]) << what;
                EXPECT_EQ(p.slope[s], q.slope[s]) << what;
                for (int e = 0; e < 2; ++e)
                    EXPECT_TRUE(p.end[s][e].x == q.end[s][e].x && p.end[s][e].y == q.end[s][e].y) << what;
            }
        }
    }
}

// The contours walked twice, the second time with the general path's steps
// where general asks for them (as set there): the same groups and crossings.
void ExpectAsTheGeneralPath(const std::vector<std::vector<InterfacePoint>>& contours, const std::string& what,
                            void (*general)(Recorder&))
{
    Recorder passed, other;
    general(other);
    int edges = 0;
    for (const auto& c : contours) {
        passed.AddContour(c);
        other.AddContour(c);
        edges += static_cast<int>(c.size());
    }
    ASSERT_NO_THROW(passed.Run()) << what;
    ASSERT_NO_THROW(other.Run()) << what;
    ExpectSameGroups(passed, other, what);
    ExpectBalanced(passed, edges);
}

}  // namespace

TEST(SweepLine, NothingLoadedReportsNothing)
{
    Recorder r;
    r.Run();
    EXPECT_TRUE(r.groups.empty());
}

// A coordinate that is no number, on any edge end, is bad input before any group
// is reported; a number of any size is not.
TEST(SweepLine, ANonNumberAnywhereIsBadInput)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        bool bad;
    };
    const Case cases[] = {{nan, true}, {inf, true}, {-inf, true}, {1e300, false}, {-0.0, false}};
    for (const Case& c : cases)
        for (int corner = 0; corner < 4; ++corner)
            for (int axis = 0; axis < 2; ++axis) {
                SCOPED_TRACE(testing::Message() << c.value << " corner " << corner << " axis " << axis);
                std::vector<InterfacePoint> corners = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
                (axis == 0 ? corners[static_cast<std::size_t>(corner)].x
                           : corners[static_cast<std::size_t>(corner)].y) = c.value;
                Recorder r;
                r.AddContour(corners);
                r.AddLine({5, 1}, {7, 1.5});
                int code = 0;
                try {
                    r.Run();
                } catch (AlgoException e) {
                    code = e;
                }
                if (c.bad) {
                    EXPECT_EQ(code, AlgoInvalidInput);
                    EXPECT_TRUE(r.groups.empty());
                } else {
                    EXPECT_NE(code, AlgoInvalidInput);
                }
            }
}

TEST(SweepLine, ASquareIsFourGroups)
{
    Recorder r;
    const auto e = r.AddContour({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
    r.Run();
    ASSERT_EQ(r.groups.size(), 4u);
    // (0,0): two edges start, the bottom one (e[3], towards (2,0)) listed last.
    const Group& g0 = r.groups[0];
    EXPECT_EQ(g0.ended.size(), 0u);
    EXPECT_EQ(g0.started, (std::vector<int>{e[0], e[3]}));
    EXPECT_EQ(g0.startedGroups, (std::vector<int>{0, 1}));
    // (2,2): the top edge ends, the right edge starts... within the event it lies above? No:
    // the right edge runs down to (2,0), inside the event: it is ignored there.
    ExpectBalanced(r, 4);
    for (const Group& g : r.groups)
        EXPECT_EQ(g.vertexCount, 1);
}

// Vertices loaded in any order are swept by x (both zeros alike), each event's
// groups by y, whatever the sign and size of the coordinates; near a million, x
// values further apart than the tolerance that agree in their leading bits too.
TEST(SweepLine, VerticesSweptInOrderOfXThenY)
{
    const double xs[] = {-1e6,        -3.25,       -1e-3, -0.0,       0.0,          1e-3,
                         2.0,         2.0,         7e5,   -7e5,       3e-8,         -2.0,
                         1e6 + 0.003, 1e6 + 0.001, 1e6,   1e6 + 0.01, -1e6 - 0.002, -1e6 - 0.0005};
    std::vector<int> order(std::size(xs));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::mt19937 rng(11);
    std::shuffle(order.begin(), order.end(), rng);
    Recorder r;
    // Short flat lines a unit apart in y: none meets another.
    for (const int i : order)
        r.AddLine({xs[i], 3.0 * i}, {xs[i] + 0.25, 3.0 * i});
    r.Run();
    ASSERT_EQ(r.groups.size(), 2 * std::size(xs));
    for (std::size_t k = 1; k < r.groups.size(); ++k) {
        const InterfacePoint a = r.groups[k - 1].at, b = r.groups[k].at;
        if (std::fabs(a.x - b.x) <= 1e-4)
            EXPECT_LT(a.y, b.y) << k;
        else
            EXPECT_LT(a.x, b.x) << k;
    }
}

TEST(SweepLine, CrossingBecomesAVertexGroup)
{
    Recorder r;
    const int up = r.AddLine({0, 0}, {2, 2});
    const int down = r.AddLine({0, 2}, {2, 0});
    const std::size_t pointsBefore = r.points.size();
    r.Run();
    int crossings = 0;
    for (const SweepEvent& v : r.Vertices())
        if (v.kind == 2) {
            ++crossings;
            EXPECT_TRUE((v.edgeA == up && v.edgeB == down) || (v.edgeA == down && v.edgeB == up));
            EXPECT_NEAR(v.point->x, 1.0, 1e-12);
            EXPECT_NEAR(v.point->y, 1.0, 1e-12);
        }
    EXPECT_EQ(crossings, 1);
    EXPECT_EQ(r.points.size(), pointsBefore + 1);
    ASSERT_EQ(r.groups.size(), 5u);
    const Group& x = r.groups[2];
    EXPECT_NEAR(x.at.x, 1.0, 1e-12);
    EXPECT_EQ(x.pairs[0].side[0], 4);
    EXPECT_EQ(x.pairs[0].side[1], 4);
    // Left of the crossing the falling edge is on top; right of it the rising one.
    EXPECT_EQ(x.ended, (std::vector<int>{down, up}));
    EXPECT_EQ(x.started, (std::vector<int>{up, down}));
    EXPECT_EQ(x.endedSlots, (std::vector<int>{0, 1}));
    EXPECT_EQ(x.startedGroups, (std::vector<int>{0, 1}));
    ExpectBalanced(r, 2);
}

// A steep edge only a little wider than the tolerance, crossed by a flat one so
// near its upper end that the crossing joins that end's event while its lower end
// does not: the crossing's box then holds both of the steep edge's ends, yet the
// edge stays in the status into a later event and must keep its true order there.
TEST(SweepLine, SteepEdgeCrossedJustAfterItsUpperEnd)
{
    const double tol = 1e-4;
    struct Case {
        double widthInTol;  // x extent of the steep edge
        double flatY;       // where the flat edge meets x = 0
    } cases[] = {{1.07, 0.3}, {1.07, 0.6}, {1.02, 0.2}, {1.3, 0.5}, {1.8, 0.5}};
    for (const Case& k : cases) {
        Recorder r(tol);
        const double w = k.widthInTol * tol;
        const int steep = r.AddLine({0, 1}, {w, 0});
        const int flat = r.AddLine({-1, k.flatY + 0.4}, {1, k.flatY - 0.4});
        ASSERT_NO_THROW(r.Run()) << k.widthInTol << " " << k.flatY;
        int crossings = 0;
        for (const Group& g : r.groups) {
            if (g.pairs[0].side[0] == 4) {
                ++crossings;
                // Left of the crossing the steep edge is on top, right of it below.
                EXPECT_EQ(g.ended, (std::vector<int>{steep, flat})) << k.widthInTol << " " << k.flatY;
                EXPECT_EQ(g.started, (std::vector<int>{flat, steep})) << k.widthInTol << " " << k.flatY;
            }
            if (std::fabs(g.at.x - w) < 1e-12 && std::fabs(g.at.y) < 1e-12) {
                EXPECT_EQ(g.ended, (std::vector<int>{steep}));
                EXPECT_EQ(g.upper, flat) << k.widthInTol << " " << k.flatY;
                EXPECT_EQ(g.lower, -1) << k.widthInTol << " " << k.flatY;
            }
        }
        EXPECT_EQ(crossings, 1) << k.widthInTol << " " << k.flatY;
        ExpectBalanced(r, 2);
    }
}

TEST(SweepLine, NeighboursAboveAndBelow)
{
    Recorder r;
    const int top = r.AddLine({-1, 5}, {9, 5});
    const int bottom = r.AddLine({-1, -5}, {9, -5});
    const int mid = r.AddLine({2, 0}, {4, 1});
    r.Run();
    bool seen = false;
    for (const Group& g : r.groups)
        if (g.at.x == 2.0) {
            seen = true;
            EXPECT_EQ(g.started, std::vector<int>{mid});
            EXPECT_EQ(g.upper, top);
            EXPECT_EQ(g.lower, bottom);
        }
    EXPECT_TRUE(seen);
    ExpectBalanced(r, 3);
}

TEST(SweepLine, OneVertexWithOneEndingAndOneStartingEdge)
{
    Recorder r;
    const auto e = r.AddContour({{0, 0}, {3, 1}, {6, 0}, {3, 4}});
    r.Run();
    for (const Group& g : r.groups)
        if (g.at.x == 3.0 && g.at.y == 1.0) {
            EXPECT_EQ(g.ended, std::vector<int>{e[0]});
            EXPECT_EQ(g.started, std::vector<int>{e[1]});
            ASSERT_EQ(g.vertexCount, 1);
            EXPECT_EQ(g.pairs[0].code[0], 0);
            EXPECT_EQ(g.pairs[0].edge[0], e[1]);  // the starting edge first
        }
    ExpectBalanced(r, 4);
}

// A vertex far above two crossing lines, a little left of their crossing while it
// waits: more than the tolerance left of it the vertex is an event of its own,
// before the crossing's; within the tolerance they make one event, whose groups
// come by y, the crossing's first.
TEST(SweepLine, AVertexBeforeAWaitingCrossingJoinsItWithinTheTolerance)
{
    const double tol = 1e-4;
    struct Case {
        double leftInTol;  // how far left of the crossing the vertex lies
        bool ownEvent;
    } cases[] = {{3.0, true}, {1.5, true}, {0.5, false}, {0.0, false}};
    for (const Case& c : cases) {
        Recorder r(tol);
        r.AddLine({0, 0}, {2, 2});
        r.AddLine({0, 2}, {2, 0});
        const double x = 1.0 - c.leftInTol * tol;
        r.AddContour({{x, 5}, {x + 3, 6}, {x + 1, 7}});
        r.Run();
        int crossing = -1, vertex = -1;
        for (std::size_t i = 0; i < r.groups.size(); ++i) {
            const Group& g = r.groups[i];
            if (g.pairs[0].side[0] == 4)
                crossing = static_cast<int>(i);
            if (g.at.x == x && g.at.y == 5.0)
                vertex = static_cast<int>(i);
        }
        ASSERT_GE(crossing, 0) << c.leftInTol;
        ASSERT_GE(vertex, 0) << c.leftInTol;
        EXPECT_EQ(vertex < crossing, c.ownEvent) << c.leftInTol;
        ExpectBalanced(r, 5);
    }
}

// A steep run of a contour between edges far above and below it: each of its
// vertices hands over from its ending edge to its starting edge between the same
// neighbours, and a line across the run is found crossing it.
TEST(SweepLine, ASteepRunHandsOverBetweenItsNeighbours)
{
    struct Case {
        const char* what;
        bool across;  // a line crosses the run at y 6
        int crossings;
    };
    const Case cases[] = {{"far from every other edge", false, 0}, {"a line across it", true, 2}};
    for (const Case& c : cases) {
        Recorder r;
        const int top = r.AddLine({-1, 20}, {9, 20});
        r.AddLine({-1, -10}, {9, -10});
        const int across = c.across ? r.AddLine({-1, 6}, {9, 6.2}) : -1;
        // Slope 40 from (0, 0) to (0.3, 12), then back round on the right.
        const auto e = r.AddContour({{0, 0}, {0.1, 4}, {0.2, 8}, {0.3, 12}, {5, 12.5}, {5, -0.5}});
        r.Run();
        EXPECT_EQ(r.Crossings(), c.crossings) << c.what;
        int seen = 0;
        for (const Group& g : r.groups) {
            for (int i = 1; i <= 2; ++i) {
                if (g.at.x != 0.1 * i)
                    continue;
                ++seen;
                EXPECT_EQ(g.ended, std::vector<int>{e[static_cast<std::size_t>(i - 1)]}) << c.what;
                EXPECT_EQ(g.started, std::vector<int>{e[static_cast<std::size_t>(i)]}) << c.what;
                // The line lies above the run's first vertex, below its second.
                EXPECT_EQ(g.upper, c.across && i == 1 ? across : top) << c.what;
                EXPECT_EQ(g.lower, c.across && i == 2 ? across : e[5]) << c.what;
            }
        }
        EXPECT_EQ(seen, 2) << c.what;
        ExpectBalanced(r, c.across ? 9 : 8);
    }
}

// The point of a wedge where both edges end, top to bottom, between the edges
// around it, whether the wedge's edges are steep or not.
TEST(SweepLine, AWedgePointEndsBothEdgesTopToBottom)
{
    for (const double run : {0.1, 3.0}) {  // slope 40 or 4/3 into the point at (5, 6)
        Recorder r;
        const int top = r.AddLine({-1, 20}, {9, 20});
        const int bottom = r.AddLine({-1, -10}, {9, -10});
        const auto e = r.AddContour({{0, 6}, {5 - run, 10}, {5, 6}, {5 - run, 2}});
        r.Run();
        int seen = 0;
        for (const Group& g : r.groups) {
            if (g.at.x != 5.0)
                continue;
            ++seen;
            EXPECT_EQ(g.ended, (std::vector<int>{e[1], e[2]})) << run;
            EXPECT_EQ(g.endedSlots, (std::vector<int>{0, 1})) << run;
            EXPECT_TRUE(g.started.empty()) << run;
            EXPECT_EQ(g.upper, top) << run;
            EXPECT_EQ(g.lower, bottom) << run;
        }
        EXPECT_EQ(seen, 1) << run;
        ExpectBalanced(r, 6);
    }
}

namespace {

// A named set of contours, and a frame that holds the small cases' shapes.
struct ContoursCase {
    const char* what;
    std::vector<std::vector<InterfacePoint>> contours;
};
const std::vector<InterfacePoint> kFrameAround = {{-2, -20}, {30, -20}, {30, 30}, {-2, 30}};

}  // namespace

// Vertices where both edges of a contour start, between neighbours far away or
// near, steep, crossed on the way, or with edges running together, and vertices
// whose starting line crosses a near neighbour's beyond the event: the walk's
// own steps for them report what the general group path reports, and leave the
// same crossings behind. Seeded random rings, many such vertices on a coarse
// grid, are compared too.
TEST(SweepLine, CrowdedVerticesAsTheGeneralPathHasThem)
{
    using Case = ContoursCase;
    const std::vector<InterfacePoint>& frame = kFrameAround;
    const std::vector<Case> cases = {
        {"a wedge far from every other edge", {frame, {{0, 6}, {8, 9}, {12, 6}, {8, 3}}}},
        {"a steep wedge", {frame, {{0, 6}, {0.1, 10}, {5, 6}, {0.1, 2}}}},
        {"a wedge with one steep edge", {frame, {{0, 6}, {0.1, 10}, {5, 6}, {4, 5}}}},
        {"a steep edge above the wedge",
         {frame, {{0, 6}, {8, 9}, {12, 6}, {8, 3}}, {{-0.2, 12}, {0.2, 28}, {1, 12}}}},
        {"a wedge inside another",
         {{{0, 0}, {10, 5}, {20, 0}, {10, -5}}, {{2, 0}, {10, 3}, {18, 0}, {10, -3}}}},
        {"a line crossing the upper edge near the vertex",
         {frame, {{0, 6}, {8, 9}, {12, 6}, {8, 3}}, {{-1, 6.3}, {3, 6.1}, {3, 8}, {-1, 8}}}},
        {"a line crossing the upper edge of a steep wedge",
         {frame, {{0, 6}, {0.1, 10}, {5, 6}, {0.1, 2}}, {{-1, 6.5}, {3, 6.5}, {3, 8}, {-1, 8}}}},
        {"a line through the vertex of a steep wedge",
         {frame, {{0, 6}, {0.1, 10}, {5, 6}, {0.1, 2}}, {{-1, 6.00005}, {3, 6.00005}, {3, 8}, {-1, 8}}}},
        {"edges of nearly one slope", {frame, {{0, 6}, {10, 6.00002}, {20, 6}, {10, 5.99998}}}},
        {"edges running together from the vertex", {frame, {{0, 0}, {10, 0}, {10, 5}, {5, 0}}}},
        {"a starting line crossing the neighbour above",
         {frame, {{0, 5}, {4, 6}, {8, 7}, {8, 0}}, {{-1, 5.8}, {10, 6.35}, {10, 9}, {-1, 9}}}},
        {"a starting line crossing the neighbour below",
         {frame, {{0, 7}, {4, 6}, {8, 5}, {8, 12}}, {{-1, 6.2}, {10, 5.65}, {10, 3}, {-1, 3}}}},
        {"a line just above the vertex",
         {{{0, 6}, {8, 9}, {12, 6}, {8, 3}}, {{-1, 6.00005}, {20, 6.00005}, {20, 7}}}},
    };
    const auto general = [](Recorder& r) { r.PassCrowdedVertices(false); };
    for (const Case& c : cases)
        ExpectAsTheGeneralPath(c.contours, c.what, general);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> grid(0, 8);
        std::vector<std::vector<InterfacePoint>> rings(2);
        for (auto& ring : rings)
            for (int i = 0; i < 12; ++i)
                ring.push_back({grid(rng) * 1.25, grid(rng) * 1.25});
        ExpectAsTheGeneralPath(rings, "seed " + std::to_string(seed), general);
    }
}

// Lone crossing vertices: far from every other edge, beside a near edge, of a
// steep edge, with long edges above and below across many keys, next to an end
// and at a vertex's x. The walk's steps for their edges report what the general
// steps report, and leave the same crossings behind; so do seeded random rings
// full of crossings.
TEST(SweepLine, CrossingVerticesAsTheGeneralPathHasThem)
{
    using Case = ContoursCase;
    const std::vector<InterfacePoint>& frame = kFrameAround;
    const std::vector<Case> cases = {
        {"two triangles crossing far from the frame",
         {frame, {{0, 0}, {10, 0}, {5, 8}}, {{0, 5}, {10, 5}, {5, -3}}}},
        {"a crossing just below a third edge",
         {frame,
          {{0, 0}, {10, 4}, {10, 0}},
          {{0, 4}, {10, 0}, {10, 4.5}},
          {{1, 2.0015}, {9, 2.0015}, {5, 9}}}},
        {"a crossing of a steep edge", {frame, {{0, 0}, {0.2, 10}, {8, 10}}, {{-1, 5}, {9, 5.5}, {9, 3}}}},
        {"crossings inside a stack of long edges",
         {frame,
          {{0, 0}, {10, 3}, {10, -3}},
          {{0, 3}, {10, 0}, {10, 6}},
          {{-1, -10}, {20, -10}, {20, 20}, {-1, 20}},
          {{-1.5, -8}, {21, -8}, {21, -7}},
          {{-1.5, 12}, {21, 12}, {21, 13}}}},
        {"a crossing a tolerance from an edge's end",
         {frame, {{0, 0}, {10, 10}, {10, 0}}, {{0, 10}, {10.00005, 0}, {0, -1}}}},
        {"a crossing at a vertex's x",
         {frame, {{0, 0}, {10, 10}, {10, 0}}, {{0, 10}, {10, 0}, {0, 12}}, {{5, 14}, {6, 15}, {7, 14}}}},
        {"crossings of nearly parallel edges",
         {frame, {{0, 0}, {20, 1}, {20, 3}}, {{0, 0.001}, {20, 0.999}, {10, -2}}}},
    };
    const auto general = [](Recorder& r) { r.PassCrossingVertices(false); };
    for (const Case& c : cases)
        ExpectAsTheGeneralPath(c.contours, c.what, general);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> grid(0, seed % 2 == 0 ? 8 : 40);
        std::vector<std::vector<InterfacePoint>> rings(2);
        for (auto& ring : rings)
            for (int i = 0; i < 10; ++i)
                ring.push_back({grid(rng) * 0.75, grid(rng) * 0.5});
        ExpectAsTheGeneralPath(rings, "seed " + std::to_string(seed), general);
    }
    // Wavy rings crossing each other many times, their short edges mostly far
    // from the other keys.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<std::vector<InterfacePoint>> rings(2);
        for (auto& ring : rings) {
            const int n = 60 + static_cast<int>(u(rng) * 60);
            const double waves = 5 + std::floor(u(rng) * 8), phase = 6 * u(rng), cx = 0.4 * u(rng);
            for (int i = 0; i < n; ++i) {
                const double a = 2 * M_PI * i / n, radius = 10 + 0.8 * std::sin(waves * a + phase);
                ring.push_back({cx + radius * std::cos(a), radius * std::sin(a)});
            }
        }
        ExpectAsTheGeneralPath(rings, "wavy seed " + std::to_string(seed), general);
    }
}

TEST(SweepLine, RandomSegmentsBalance)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 100.0);
        Recorder r;
        const int n = 12;
        for (int i = 0; i < n; ++i) {
            InterfacePoint a{u(rng), u(rng)}, b{u(rng), u(rng)};
            r.AddLine(a, b);
        }
        try {
            r.Run();
        } catch (AlgoException code) {
            ADD_FAILURE() << "seed " << seed << " code " << code;
            continue;
        }
        ExpectBalanced(r, n);
        // Every crossing of two lines in general position became a vertex.
        int expected = 0;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                IntersectionRecord rec[IntersectionCapacity];
                GeomLine a(r.Vertices()[static_cast<std::size_t>(2 * i)].point,
                           r.Vertices()[static_cast<std::size_t>(2 * i + 1)].point);
                GeomLine b(r.Vertices()[static_cast<std::size_t>(2 * j)].point,
                           r.Vertices()[static_cast<std::size_t>(2 * j + 1)].point);
                expected += IntersectSegments(rec, &a, &b, 1e-4);
            }
        int crossings = 0;
        for (const SweepEvent& v : r.Vertices())
            crossings += v.kind == 2;
        EXPECT_EQ(crossings, expected) << "seed " << seed;
    }
}

namespace {

std::vector<InterfacePoint> Square(double x, double y, double side)
{
    return {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
}

std::vector<InterfacePoint> Wedge(double angle, double spread, double length)
{
    return {{0, 0},
            {length * std::cos(angle - spread), length * std::sin(angle - spread)},
            {length * std::cos(angle + spread), length * std::sin(angle + spread)}};
}

}  // namespace

// Crowded places: copies on top of one another, many edges through one vertex, many
// crossings in a small area. The run ends, and when it finishes every edge leaves
// the status as often as it enters it.
TEST(SweepLine, CrowdedPlacesEnd)
{
    struct Case {
        const char* name;
        std::vector<std::vector<InterfacePoint>> contours;
    };
    std::vector<Case> cases;
    {
        Case c{"30 equal squares", {}};
        for (int i = 0; i < 30; ++i)
            c.contours.push_back(Square(0, 0, 10));
        cases.push_back(c);
    }
    {
        Case c{"30 squares within the tolerance", {}};
        for (int i = 0; i < 30; ++i)
            c.contours.push_back(Square(i * 0.3e-5, -i * 0.2e-5, 10));
        cases.push_back(c);
    }
    {
        Case c{"30 squares just beyond the tolerance", {}};
        for (int i = 0; i < 30; ++i)
            c.contours.push_back(Square(i * 1.1e-4, i * 1.1e-4, 10));
        cases.push_back(c);
    }
    {
        Case c{"48 wedges at one vertex", {}};
        for (int i = 0; i < 48; ++i)
            c.contours.push_back(Wedge(2 * M_PI * i / 48, 0.03, 10));
        cases.push_back(c);
    }
    {
        Case c{"40 bars crossing in a small area", {}};
        for (int i = 0; i < 40; ++i) {
            const double a = M_PI * i / 40, ca = std::cos(a), sa = std::sin(a);
            const double w = 0.01;
            c.contours.push_back({{-5 * ca - w * sa, -5 * sa + w * ca},
                                  {5 * ca - w * sa, 5 * sa + w * ca},
                                  {5 * ca + w * sa, 5 * sa - w * ca},
                                  {-5 * ca + w * sa, -5 * sa - w * ca}});
        }
        cases.push_back(c);
    }
    for (const Case& k : cases) {
        Recorder r;
        int edges = 0;
        for (const auto& contour : k.contours)
            edges += static_cast<int>(r.AddContour(contour).size());
        try {
            r.Run();
            ExpectBalanced(r, edges);
        } catch (AlgoException code) {
            // A configuration beyond the engine's capacities is refused with a code.
            EXPECT_TRUE(code == AlgoNoMemory || code == AlgoDegenerate) << k.name << " code " << code;
            ADD_FAILURE() << k.name << " refused with code " << code;
        }
    }
}

TEST(SweepLine, RandomPolygonsBalance)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> grid(0, 8);  // a coarse grid: shared vertices and overlaps
        Recorder r;
        int edges = 0;
        for (int c = 0; c < 3; ++c) {
            std::vector<InterfacePoint> ring;
            for (int i = 0; i < 5; ++i)
                ring.push_back({double(grid(rng)), double(grid(rng))});
            bool degenerate = false;
            for (std::size_t i = 0; i < ring.size(); ++i)
                degenerate |=
                    ring[i].x == ring[(i + 1) % ring.size()].x && ring[i].y == ring[(i + 1) % ring.size()].y;
            if (degenerate)
                continue;
            edges += static_cast<int>(r.AddContour(ring).size());
        }
        try {
            r.Run();
        } catch (AlgoException code) {
            ADD_FAILURE() << "seed " << seed << " code " << code;
            continue;
        }
        ExpectBalanced(r, edges);
    }
}

// The walk makes the far-test records of every edge itself unless the loading
// made one for each: edges loaded with records for none, some or all of them
// are walked alike.
TEST(SweepLine, RecordsMadeWhileLoadingOrByTheWalkAlike)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::vector<std::vector<Group>> walks;
        for (const int loaded : {0, 7, 1000}) {
            std::mt19937 rng(seed);
            std::uniform_int_distribution<int> grid(0, 8);
            Recorder r;
            r.LoadRecords(loaded);
            for (int c = 0; c < 3; ++c) {
                std::vector<InterfacePoint> ring;
                for (int i = 0; i < 6; ++i)
                    ring.push_back({grid(rng) + 0.25 * c, double(grid(rng))});
                bool degenerate = false;
                for (std::size_t i = 0; i < ring.size(); ++i)
                    degenerate |= ring[i].x == ring[(i + 1) % ring.size()].x &&
                                  ring[i].y == ring[(i + 1) % ring.size()].y;
                if (!degenerate)
                    r.AddContour(ring);
            }
            try {
                r.Run();
            } catch (AlgoException code) {
                ADD_FAILURE() << "seed " << seed << " code " << code;
                break;
            }
            walks.push_back(r.groups);
        }
        if (walks.size() != 3)
            continue;
        for (std::size_t w = 1; w < 3; ++w) {
            ASSERT_EQ(walks[w].size(), walks[0].size()) << "seed " << seed;
            for (std::size_t i = 0; i < walks[0].size(); ++i) {
                const Group &a = walks[0][i], &b = walks[w][i];
                EXPECT_TRUE(a.at.x == b.at.x && a.at.y == b.at.y) << "seed " << seed;
                EXPECT_EQ(a.ended, b.ended) << "seed " << seed;
                EXPECT_EQ(a.endedSlots, b.endedSlots) << "seed " << seed;
                EXPECT_EQ(a.started, b.started) << "seed " << seed;
                EXPECT_EQ(a.startedGroups, b.startedGroups) << "seed " << seed;
                EXPECT_EQ(a.upper, b.upper) << "seed " << seed;
                EXPECT_EQ(a.lower, b.lower) << "seed " << seed;
            }
        }
    }
}

// In general position the lists are in y order: ended edges just left of the
// group, started edges just right of it, top first; the neighbours lie above and
// below the group. Steep edges and edges closer than the tolerance there are
// ordered by rules of their own and are left out.
TEST(SweepLine, OrderAtEveryGroupInGeneralPosition)
{
    const double d = 1e-3;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 10.0);
        Recorder r;
        for (int c = 0; c < 3; ++c) {
            std::vector<InterfacePoint> ring;
            for (int i = 0; i < 6; ++i)
                ring.push_back({u(rng), u(rng)});
            r.AddContour(ring);
        }
        ASSERT_NO_THROW(r.Run()) << "seed " << seed;
        const auto y = [&r](int e, double x) { return SweepYAtX(r.Edge(e), x, 1e-4); };
        const auto steep = [&r](int e) {
            const GeomSegment* s = r.Edge(e);
            return std::fabs(s->end->y - s->start->y) > 20 * std::fabs(s->end->x - s->start->x);
        };
        const auto expectDown = [&](const std::vector<int>& ids, double x) {
            for (std::size_t i = 1; i < ids.size(); ++i) {
                const double above = y(ids[i - 1], x), below = y(ids[i], x);
                if (!steep(ids[i - 1]) && !steep(ids[i]) && std::fabs(above - below) > 1e-4) {
                    EXPECT_GT(above, below) << "seed " << seed << " x " << x;
                }
            }
        };
        for (const Group& g : r.groups) {
            expectDown(g.started, g.at.x + d);
            expectDown(g.ended, g.at.x - d);
            if (g.upper != -1 && !steep(g.upper)) {
                EXPECT_GT(y(g.upper, g.at.x), g.at.y) << "seed " << seed;
            }
            if (g.lower != -1 && !steep(g.lower)) {
                EXPECT_LT(y(g.lower, g.at.x), g.at.y) << "seed " << seed;
            }
        }
    }
}

// Arcs: two overlapping discs, each two half circles, cross twice; a line through
// both crosses each circle twice more.
TEST(SweepLine, ArcsCrossLinesAndArcs)
{
    Recorder r;
    const auto disc = [&r](double cx) {
        r.points.push_back({cx - 1, 0});
        InterfacePoint* a = &r.points.back();
        r.points.push_back({cx + 1, 0});
        InterfacePoint* b = &r.points.back();
        const int upper = r.AddSegment(GeomArc(a, b, -1.0), a);
        const int lower = r.AddSegment(GeomArc(b, a, -1.0), b);
        r.Link(a, upper, lower);
        r.Link(b, lower, upper);
    };
    disc(0);
    disc(1.5);
    r.AddLine({-2, 0.25}, {4, 0.3});
    ASSERT_NO_THROW(r.Run());
    // The upper half circles run above their centres.
    EXPECT_LT(r.Edge(0)->Midpoint().y, 0.0);
    EXPECT_GT(r.Edge(1)->Midpoint().y, 0.0);
    std::vector<InterfacePoint> crossings;
    for (const SweepEvent& v : r.Vertices())
        if (v.kind == 2)
            crossings.push_back(*v.point);
    EXPECT_EQ(crossings.size(), 6u);
    ExpectBalanced(r, 5);
}

// Lines crossing within a few tolerances of one another: each pair of lines that
// crosses is reported once, at a group whose records hold both, never twice and
// never not at all, and every line leaves the status as often as it enters it.
TEST(SweepLine, CrowdedCrossingsAreEachReportedOnce)
{
    struct Line {
        double x0, y0, x1, y1;
    };
    const struct {
        const char* name;
        std::vector<Line> lines;
    } rows[] = {
        // A and B cross at the origin; C, their upper neighbour there, falls
        // faster than B and crosses it 1.4e-4 right of and 2e-4 below the origin,
        // still inside an event that a crossing of D and E far above widens.
        {"crossing right of and below the group, inside a widened event",
         {{-1, 2.017, 1, -2.017},
          {-1, 1.41, 1, -1.41},
          {-1, -2e-4 + 2.81 * (1 + 1.42e-4), 1, -2e-4 - 2.81 * (1 - 1.42e-4)},
          {-0.01, 0.05, 0.01, 0.05},
          {0.85e-4 - 0.01, 0.04, 0.85e-4 + 0.01, 0.06}}},
        // Three lines crossing pairwise within 1.5e-4: two crossings are one group,
        // the third lies just beyond the tolerance and meets the first again.
        {"third crossing of three just beyond the tolerance",
         {{-1.1718002236876928, 1.6255149064309393, 1.1450520662402319, -1.6351898435664796},
          {-1.9537655831828493, 0.44647603719853163, 1.9431139502238026, -0.45592625785415358},
          {1.5441956574863669, 1.2533211544988148, -1.5709346093746133, -1.2558546903726917}}},
        // Three lines crossing within the tolerance where one crossing is both
        // scheduled and met at another's group.
        {"crossing met at a group and scheduled too",
         {{5.5804661593183544, 3.0336637671993025, 6.8724628538473649, 4.3638166765781143},
          {6.3187524917208204, 1.7293180269752562, 5.6238294340070967, 3.1549838310716476},
          {6.4185989263347274, 2.8657395484976802, 4.3524503381117672, 3.5052847093116881}}},
    };
    for (const auto& row : rows) {
        Recorder r;
        const int n = static_cast<int>(row.lines.size());
        for (const Line& l : row.lines)
            r.AddLine({l.x0, l.y0}, {l.x1, l.y1});
        ASSERT_NO_THROW(r.Run()) << row.name;
        ExpectBalanced(r, n);
        std::map<std::pair<int, int>, int> reported;
        for (const Group& g : r.groups)
            for (const SweepEdgePair& p : g.pairs)
                if (r.Vertices()[static_cast<std::size_t>(p.vertex)].kind == 2)
                    ++reported[{std::min(p.edge[0], p.edge[1]), std::max(p.edge[0], p.edge[1])}];
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const Line& a = row.lines[static_cast<std::size_t>(i)];
                const Line& b = row.lines[static_cast<std::size_t>(j)];
                // Where the two cross, as fractions along each.
                const double dax = a.x1 - a.x0, day = a.y1 - a.y0, dbx = b.x1 - b.x0, dby = b.y1 - b.y0;
                const double det = dax * dby - day * dbx;
                const double s = ((b.x0 - a.x0) * dby - (b.y0 - a.y0) * dbx) / det;
                const double t = ((b.x0 - a.x0) * day - (b.y0 - a.y0) * dax) / det;
                const int expected = s > 0 && s < 1 && t > 0 && t < 1 ? 1 : 0;
                EXPECT_EQ(reported[std::make_pair(i, j)], expected)
                    << row.name << ": lines " << i << " and " << j;
            }
    }
}

// Whether the handler reads the records' edge data changes what the records carry,
// never what the walk decides: over rings of many vertices (most of them passed
// far from every other edge) and crowded random polygons, both handlers are handed
// the same groups with the same edges, sides, codes and neighbours.
TEST(SweepLine, WhatTheWalkDecidesDoesNotHangOnTheHandlersReading)
{
    const auto fill = [](Recorder& r, unsigned seed) {
        std::mt19937 rng(seed);
        if (seed % 2 == 0) {
            std::uniform_real_distribution<double> u(0.0, 10.0);
            for (int c = 0; c < 4; ++c) {
                std::vector<InterfacePoint> ring;
                for (int i = 0; i < 7; ++i)
                    ring.push_back({u(rng), u(rng)});
                r.AddContour(ring);
            }
            return;
        }
        // Wavy rings around nearby centres: long runs far apart, crossings where they meet.
        std::uniform_real_distribution<double> phase(0.0, 6.0);
        for (int c = 0; c < 3; ++c) {
            std::vector<InterfacePoint> ring;
            const double p = phase(rng), cx = 3.0 * c;
            for (int i = 0; i < 400; ++i) {
                const double a = 2 * 3.141592653589793 * i / 400;
                const double radius = 100.0 + 6.0 * std::sin(23 * a + p);
                ring.push_back({cx + radius * std::cos(a), radius * std::sin(a)});
            }
            r.AddContour(ring);
        }
    };
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Recorder reading, notReading;
        reading.ReadEdges(true);
        notReading.ReadEdges(false);
        fill(reading, seed);
        fill(notReading, seed);
        ASSERT_NO_THROW(reading.Run()) << "seed " << seed;
        ASSERT_NO_THROW(notReading.Run()) << "seed " << seed;
        ASSERT_EQ(reading.groups.size(), notReading.groups.size()) << "seed " << seed;
        for (std::size_t i = 0; i < reading.groups.size(); ++i) {
            const Group& a = reading.groups[i];
            const Group& b = notReading.groups[i];
            ASSERT_EQ(a.vertexCount, b.vertexCount) << "seed " << seed << " group " << i;
            EXPECT_EQ(a.ended, b.ended) << "seed " << seed << " group " << i;
            EXPECT_EQ(a.endedSlots, b.endedSlots) << "seed " << seed << " group " << i;
            EXPECT_EQ(a.started, b.started) << "seed " << seed << " group " << i;
            EXPECT_EQ(a.startedGroups, b.startedGroups) << "seed " << seed << " group " << i;
            EXPECT_EQ(a.upper, b.upper) << "seed " << seed << " group " << i;
            EXPECT_EQ(a.lower, b.lower) << "seed " << seed << " group " << i;
            for (int k = 0; k < a.vertexCount; ++k) {
                const SweepEdgePair& p = a.pairs[static_cast<std::size_t>(k)];
                const SweepEdgePair& q = b.pairs[static_cast<std::size_t>(k)];
                EXPECT_EQ(p.vertex, q.vertex);
                for (int slot = 0; slot < 2; ++slot) {
                    EXPECT_EQ(p.edge[slot], q.edge[slot]) << "seed " << seed << " group " << i;
                    EXPECT_EQ(p.side[slot], q.side[slot]) << "seed " << seed << " group " << i;
                    EXPECT_EQ(p.code[slot], q.code[slot]) << "seed " << seed << " group " << i;
                }
                // A reading handler gets every edge it is handed described.
                for (int slot = 0; slot < 2; ++slot)
                    if (p.edge[slot] != -1 && p.side[slot] != 3) {
                        EXPECT_NE(p.segment[slot], nullptr) << "seed " << seed << " group " << i;
                    }
            }
        }
    }
}
