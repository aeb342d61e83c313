// The graph store, loop detection beside GEOS's polygonizer, the loading of contour
// lists and long-contour detection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "geomcore/fitting/ContourDetectors.h"
#include "geomcore/fitting/tests/FittingTestUtil.h"
#include "geomcore/fitting/tests/GraphTestUtil.h"

namespace {

using fittest::Arc;
using fittest::CodeOf;
using fittest::Line;

using fittest::AddGrid;
using fittest::Contours;

// The ring a loop of half-edges travels (each contour densely sampled).
std::vector<InterfacePoint> LoopRing(const Contours& c, const IdList& loop)
{
    std::vector<InterfacePoint> ring;
    for (GraphId h : loop) {
        const InterfaceContour& contour = *c.list[static_cast<std::size_t>(h / 2)];
        std::vector<InterfacePoint> pts;
        for (const InterfaceSegment* s : contour.segments) {
            const int steps = s->kind == InterfaceKindLine ? 1 : 64;
            for (int k = 0; k < steps; ++k)
                pts.push_back(EvaluateAtRatio(*s, static_cast<double>(k) / steps));
        }
        pts.push_back(contour.segments.back()->end);
        if (h % 2 == 1)
            std::reverse(pts.begin(), pts.end());
        ring.insert(ring.end(), pts.begin(), pts.end() - 1);
    }
    ring.push_back(ring.front());
    return ring;
}

double SignedArea(const std::vector<InterfacePoint>& ring)
{
    double a = 0.0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        a += Cross(ring[i], ring[i + 1]);
    return 0.5 * a;
}

struct GeosFaces {
    std::vector<double> areas;
    int dangles = 0;
    int cuts = 0;
};

// What GEOS's polygonizer makes of the same contours (each as a densified line).
GeosFaces Polygonize(const Contours& c)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    for (const InterfaceContour* contour : c.list) {
        std::vector<InterfacePoint> pts;
        for (const InterfaceSegment* s : contour->segments) {
            const int steps = s->kind == InterfaceKindLine ? 1 : 64;
            for (int k = 0; k < steps; ++k)
                pts.push_back(EvaluateAtRatio(*s, static_cast<double>(k) / steps));
        }
        pts.push_back(contour->segments.back()->end);
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, pts[i].x, pts[i].y);
        lines.push_back(GEOSGeom_createLineString_r(ctx, seq));
    }
    GEOSGeometry* input = GEOSGeom_createCollection_r(ctx, GEOS_GEOMETRYCOLLECTION, lines.data(),
                                                      static_cast<unsigned>(lines.size()));
    GEOSGeometry *cuts = nullptr, *dangles = nullptr, *invalid = nullptr;
    GEOSGeometry* polys = GEOSPolygonize_full_r(ctx, input, &cuts, &dangles, &invalid);
    GeosFaces out;
    for (int i = 0; i < GEOSGetNumGeometries_r(ctx, polys); ++i) {
        double a = 0.0;
        GEOSArea_r(ctx, GEOSGetGeometryN_r(ctx, polys, i), &a);
        out.areas.push_back(a);
    }
    out.dangles = GEOSGetNumGeometries_r(ctx, dangles);
    out.cuts = GEOSGetNumGeometries_r(ctx, cuts);
    for (GEOSGeometry* g : {polys, cuts, dangles, invalid, input})
        GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
    return out;
}

// Runs the loop detector over merged ends; loops' absolute areas (sorted) and singles.
struct LoopRun {
    std::vector<double> areas;
    IdLists loops;
    IdLists singles;
};

LoopRun DetectFaces(const Contours& c)
{
    InterfaceDetectLoops detector;
    ContourList list = c.list;
    detector.LoadGraph(list, nullptr);
    IdLists all;
    EXPECT_TRUE(detector.RunAlgorithm(all));
    LoopRun run;
    for (IdList& l : all) {
        if (l.size() == 1 && std::fabs(SignedArea(LoopRing(c, l))) < 1e-12) {
            run.singles.push_back(l);
            continue;
        }
        run.areas.push_back(std::fabs(SignedArea(LoopRing(c, l))));
        run.loops.push_back(l);
    }
    std::sort(run.areas.begin(), run.areas.end());
    return run;
}

void ExpectSameFaces(const Contours& c)
{
    const LoopRun ours = DetectFaces(c);
    GeosFaces geos = Polygonize(c);
    std::sort(geos.areas.begin(), geos.areas.end());
    ASSERT_EQ(ours.areas.size(), geos.areas.size());
    for (std::size_t i = 0; i < ours.areas.size(); ++i)
        EXPECT_NEAR(ours.areas[i], geos.areas[i], 1e-9 * std::max(1.0, geos.areas[i]));
    EXPECT_EQ(static_cast<int>(ours.singles.size()), geos.dangles + geos.cuts);
    // Bounded faces are travelled clockwise.
    for (const IdList& l : ours.loops)
        EXPECT_LT(SignedArea(LoopRing(c, l)), 0.0);
}

TEST(GraphStoreTest, IdsValidityAndRemoval)
{
    GraphDB g;
    GeomVertexData a(0, 0), b(1, 0), c(2, 0);
    EXPECT_EQ(g.AddVertex(&a), 0);
    EXPECT_EQ(g.AddVertex(&b), 1);
    EdgeData d;
    EXPECT_EQ(g.AddEdgePair(0, 1, &d), 0);
    EXPECT_EQ(g.liveEdgeCount, 2);
    EXPECT_EQ(g.AddEdgePair(1, 1, &d), 2);  // a loop edge: one edge only
    EXPECT_EQ(g.liveEdgeCount, 3);
    g.RemoveVertex(0, false);
    EXPECT_FALSE(g.IsValidVertex(0));
    EXPECT_FALSE(g.IsValidEdge(0));
    EXPECT_FALSE(g.IsValidEdge(1));
    EXPECT_EQ(g.liveEdgeCount, 1);
    EXPECT_EQ(g.vertices[1].edgeIds, (std::vector<GraphId>{2}));
    EXPECT_EQ(g.AddVertex(&c), 2);
    EXPECT_EQ(CodeOf([&] { g.AddEdge(2, 0, &d); }), AlgoInvalidInput);
    EXPECT_EQ(g.liveEdgeCount, 1);
    EXPECT_FALSE(g.IsValidVertex(-1));
    EXPECT_FALSE(g.IsValidVertex(3));
    g.RemoveVertex(0, false);  // twice: nothing
    EXPECT_EQ(g.liveVertexCount, 2);

    EdgeData e1, e2;
    e1.startAngle = e2.startAngle = 1.0;
    e1.probeAngle = 0.5;
    e2.probeAngle = 0.7;
    EXPECT_TRUE(e1.Less(e2));
    EXPECT_FALSE(e2.Less(e1));
    e2.probeAngle = 0.5;
    EXPECT_FALSE(e1.Less(e2) || e2.Less(e1) || e1.Equal(e2));
    std::deque<GraphId> sorted;
    g.GetSortedVertices(sorted);
    EXPECT_EQ(sorted, (std::deque<GraphId>{1, 2}));  // by x: (1, 0) before (2, 0)
    g.AddVertex(nullptr);
    EXPECT_EQ(CodeOf([&] { g.GetSortedVertices(sorted); }), AlgoInvalidInput);
    EXPECT_TRUE(GeomVertexData(1, 2).Less(GeomVertexData(1, 3)));
    EXPECT_TRUE(GeomVertexData(1, 2).Equal(GeomVertexData(1, 2)));
}

// A vertex with more edges than the few its lists hold in place: order, removal,
// sorting and copies stay right past that.
TEST(GraphStoreTest, ManyEdgesAtOneVertex)
{
    GraphDB g;
    std::vector<GeomVertexData> points(10);
    for (GeomVertexData& p : points)
        g.AddVertex(&p);
    std::vector<EdgeData> data(12);
    for (GraphId k = 0; k < 9; ++k) {
        data[static_cast<std::size_t>(k)].startAngle = 9.0 - k;  // sorting reverses them
        EXPECT_EQ(g.AddEdge(0, k + 1, &data[static_cast<std::size_t>(k)]), k);
    }
    for (GraphId k = 0; k < 3; ++k)
        g.AddEdge(k + 1, 0, &data[static_cast<std::size_t>(9 + k)]);  // edges 9, 10, 11 enter 0
    EXPECT_EQ(g.vertices[0].edgeIds, (std::vector<GraphId>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    g.RemoveEdgeAt(4, false);
    EXPECT_EQ(g.vertices[0].edgeIds, (std::vector<GraphId>{0, 1, 2, 3, 5, 6, 7, 8}));
    const GraphDB copy = g;
    g.SortVertexEdges(0);
    EXPECT_EQ(g.vertices[0].edgeIds, (std::vector<GraphId>{8, 7, 6, 5, 3, 2, 1, 0}));
    EXPECT_EQ(copy.vertices[0].edgeIds, (std::vector<GraphId>{0, 1, 2, 3, 5, 6, 7, 8}));
    // Removing the vertex takes its entering edges out of their tails' lists.
    g.RemoveVertex(0, false);
    EXPECT_EQ(g.liveEdgeCount, 0);
    for (GraphId v = 1; v <= 3; ++v)
        EXPECT_TRUE(g.vertices[static_cast<std::size_t>(v)].edgeIds.empty()) << v;
    EXPECT_EQ(copy.liveEdgeCount, 11);
    EXPECT_EQ(copy.vertices[1].edgeIds, (std::vector<GraphId>{9}));
}

TEST(LoopDetectionTest, GridsMatchGeosPolygonizer)
{
    for (auto [n, m] : {std::pair{1, 1}, {3, 2}, {7, 5}, {20, 13}}) {
        Contours c;
        AddGrid(c, n, m);
        SCOPED_TRACE(testing::Message() << n << " x " << m);
        ExpectSameFaces(c);
        EXPECT_EQ(static_cast<int>(DetectFaces(c).loops.size()), n * m);
    }
}

TEST(LoopDetectionTest, SplitSquareTrianglesAndDanglingEdges)
{
    // A square split by a line between the midpoints of two opposite sides.
    Contours split;
    split.AddLine({0, 0}, {1, 0});
    split.AddLine({1, 0}, {2, 0});
    split.AddLine({2, 0}, {2, 2});
    split.AddLine({2, 2}, {1, 2});
    split.AddLine({1, 2}, {0, 2});
    split.AddLine({0, 2}, {0, 0});
    split.AddLine({1, 0}, {1, 2});
    ExpectSameFaces(split);
    EXPECT_EQ(DetectFaces(split).loops.size(), 2u);

    // Two triangles joined by a line, with a dangling line on one of them.
    Contours joined;
    joined.AddLine({0, 0}, {2, 0});
    joined.AddLine({2, 0}, {1, 2});
    joined.AddLine({1, 2}, {0, 0});
    joined.AddLine({5, 0}, {7, 0});
    joined.AddLine({7, 0}, {6, 2});
    joined.AddLine({6, 2}, {5, 0});
    joined.AddLine({2, 0}, {5, 0});
    joined.AddLine({1, 2}, {1, 4});
    ExpectSameFaces(joined);
    const LoopRun run = DetectFaces(joined);
    EXPECT_EQ(run.loops.size(), 2u);
    ASSERT_EQ(run.singles.size(), 2u);
    EXPECT_EQ(run.singles[0], (IdList{15}));  // dangling: the half-edge leaving the free end
    EXPECT_EQ(run.singles[1][0] / 2, 6);      // the joining line

    // A square with a triangle inside, joined to a corner: the ring face holds both.
    Contours ring;
    ring.AddLine({0, 0}, {10, 0});
    ring.AddLine({10, 0}, {10, 10});
    ring.AddLine({10, 10}, {0, 10});
    ring.AddLine({0, 10}, {0, 0});
    ring.AddLine({3, 3}, {6, 3});
    ring.AddLine({6, 3}, {4, 6});
    ring.AddLine({4, 6}, {3, 3});
    ring.AddLine({0, 0}, {3, 3});
    const LoopRun r = DetectFaces(ring);
    ASSERT_EQ(r.loops.size(), 2u);
    std::vector<double> signedAreas;
    for (const IdList& l : r.loops)
        signedAreas.push_back(SignedArea(LoopRing(ring, l)));
    std::sort(signedAreas.begin(), signedAreas.end());
    EXPECT_NEAR(signedAreas[0], -(100.0 - 4.5), 1e-9);
    EXPECT_NEAR(signedAreas[1], -4.5, 1e-9);
}

TEST(LoopDetectionTest, ClosedContourLoneEdgeAndArcs)
{
    // A closed contour at one vertex: the reversed half-edge for a counter-clockwise run.
    for (double bulge : {-1.0, 1.0}) {
        Contours c;
        c.Add({Arc({0, 0}, {2, 0}, bulge), Arc({2, 0}, {0, 0}, bulge)});
        InterfaceDetectLoops d;
        d.LoadGraph(c.list, nullptr);
        IdLists out;
        d.RunAlgorithm(out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], (IdList{bulge < 0 ? 1 : 0}));
    }
    Contours lone;
    lone.AddLine({0, 0}, {1, 0});
    InterfaceDetectLoops d;
    d.LoadGraph(lone.list, nullptr);
    IdLists out;
    d.RunAlgorithm(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (IdList{0}));

    // Two arcs tangent at a vertex (a lens) are ordered by the probe direction.
    Contours lens;
    lens.Add({Arc({0, 0}, {4, 0}, -0.3)});
    lens.Add({Arc({0, 0}, {4, 0}, -0.6)});
    lens.AddLine({4, 0}, {0, 0});
    ExpectSameFaces(lens);

    Contours tiny;
    tiny.AddLine({0, 0}, {0.0005, 0});
    InterfaceDetectLoops t;
    EXPECT_EQ(CodeOf([&] { t.LoadGraph(tiny.list, nullptr); }), AlgoInvalidInput);
    IdLists none;
    EXPECT_TRUE(t.engine->RunAlgorithm(none, none));
}

TEST(DetectorLoadingTest, OwnIdsAndMergedEndsBuildTheSameGraph)
{
    Contours c;
    c.AddLine({0, 0}, {1, 0});                            // p -> q
    c.AddLine({1, 0}, {2, 1});                            // q -> r
    c.Add({Line({2, 1}, {3, 1}), Line({3, 1}, {2, 1})});  // closed at r
    InterfaceDetectLoops merged, own, wrong;
    merged.LoadGraph(c.list, nullptr);
    const LongPoint ids[] = {{0, 1}, {1, 2}, {2, 2}};
    own.LoadGraph(c.list, ids);
    ASSERT_EQ(merged.engine->vertices.size(), own.engine->vertices.size());
    ASSERT_EQ(merged.engine->edges.size(), own.engine->edges.size());
    for (std::size_t i = 0; i < own.engine->edges.size(); ++i) {
        EXPECT_EQ(merged.engine->edges[i].from, own.engine->edges[i].from);
        EXPECT_EQ(merged.engine->edges[i].to, own.engine->edges[i].to);
    }
    EXPECT_EQ(merged.engine->vertices.size(), 3u);
    EXPECT_EQ(merged.engine->edges[4].from, 2);
    EXPECT_EQ(merged.engine->edges[4].to, 2);
    const LongPoint bad[] = {{0, 1}, {3, 2}, {2, 2}};
    EXPECT_EQ(CodeOf([&] { wrong.LoadGraph(c.list, bad); }), AlgoInvalidInput);

    // Ends that differ in the last bit are different vertices.
    Contours near;
    near.AddLine({0, 0}, {1, 0});
    near.AddLine({std::nextafter(1.0, 2.0), 0}, {2, 0});
    InterfaceDetectLongContours d;
    d.LoadGraph(near.list, nullptr);
    EXPECT_EQ(d.engine->vertices.size(), 4u);
    EXPECT_EQ(d.engine->angleThreshold, 0.0);
    EXPECT_EQ(d.engine->costWeight, 1.0);

    Contours empty;
    EXPECT_TRUE(d.LoadGraph(empty.list, nullptr));
    empty.list.push_back(new InterfaceContour());
    EXPECT_EQ(CodeOf([&] { d.LoadGraph(empty.list, nullptr); }), AlgoInvalidInput);

    static_assert(!std::is_copy_constructible_v<InterfaceDetectLoops>);
    static_assert(!std::is_copy_assignable_v<InterfaceDetectLongContours>);
    InterfaceDetectLoops moved(std::move(merged));
    EXPECT_EQ(moved.engine->vertices.size(), 3u);
    EXPECT_EQ(CodeOf([&] { merged.LoadVertex(0, 0); }), AlgoInvalidInput);
}

// Merging by end points: each distinct point one vertex, numbered as the ends first
// occur and loaded at its first end's coordinates; a later call adds a graph of its own.
TEST(DetectorLoadingTest, MergedEndsNumberedInTheOrderTheyOccur)
{
    const auto edgeEnds = [](const DetectLongContours& g) {
        std::vector<std::pair<GraphId, GraphId>> ends;
        for (std::size_t i = 0; i < g.edges.size(); i += 2)
            ends.emplace_back(g.edges[i].from, g.edges[i].to);
        return ends;
    };
    // Lines that share no end: two vertices each (the index grows past its first size).
    Contours apart;
    std::vector<std::pair<GraphId, GraphId>> expected;
    for (int k = 0; k < 300; ++k) {
        apart.AddLine({k * 2.0, k % 7 * 1.0}, {k * 2.0 + 1.0, 0.5});
        expected.emplace_back(2 * k, 2 * k + 1);
    }
    InterfaceDetectLongContours d;
    d.LoadGraph(apart.list, nullptr);
    EXPECT_EQ(d.engine->vertices.size(), 600u);
    EXPECT_EQ(edgeEnds(*d.engine), expected);
    EXPECT_EQ(d.engine->vertexData[599].x, 599.0);

    // A chain that comes back to earlier points, closed contours, and -0.0 meeting 0.0
    // (the vertex keeps the coordinates of the end that came first).
    Contours mixed;
    mixed.AddLine({-0.0, 1}, {1, 1});                         // p q
    mixed.AddLine({1, 1}, {2, 1});                            // q r
    mixed.AddLine({2, 1}, {0.0, 1});                          // r p
    mixed.AddLine({1, 1}, {1, 5});                            // q s
    mixed.Add({Line({1, 5}, {2, 5}), Line({2, 5}, {1, 5})});  // s s
    mixed.AddLine({3, 3}, {2, 1});                            // t r
    InterfaceDetectLongContours m;
    m.LoadGraph(mixed.list, nullptr);
    using E = std::pair<GraphId, GraphId>;
    EXPECT_EQ(edgeEnds(*m.engine), (std::vector<E>{{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 3}, {4, 2}}));
    ASSERT_EQ(m.engine->vertexData.size(), 5u);
    EXPECT_TRUE(std::signbit(m.engine->vertexData[0].x));

    // A second call: its vertices are new ones (nothing merged with the first call's).
    m.LoadGraph(mixed.list, nullptr);
    ASSERT_EQ(m.engine->vertexData.size(), 10u);
    EXPECT_EQ(m.engine->edges[12].from, 5);
    EXPECT_EQ(m.engine->edges[22].from, 9);
    EXPECT_EQ(m.engine->edges[22].to, 7);
}

IdLists LongContours(const Contours& c, double threshold, double weight)
{
    InterfaceDetectLongContours d(threshold, weight);
    ContourList list = c.list;
    d.LoadGraph(list, nullptr);
    IdLists out;
    EXPECT_TRUE(d.RunAlgorithm(out));
    return out;
}

TEST(LongContourTest, StraightPolylineCrossingAndSquare)
{
    Contours abcd;
    abcd.AddLine({0, 0}, {1, 0});
    abcd.AddLine({1, 0}, {2, 0});
    abcd.AddLine({2, 0}, {3, 0});
    EXPECT_EQ(LongContours(abcd, 2.5, 1.0), (IdLists{{0, 2, 4}, {}}));
    {
        InterfaceDetectLongContours d(2.5, 1.0);
        d.LoadGraph(abcd.list, nullptr);
        IdLists out;
        d.engine->RunAlgorithm(out, true);
        EXPECT_EQ(out, (IdLists{{0, 1, 2}, {}}));
        IdLists again;
        d.RunAlgorithm(again);  // a second run joins nothing new
        EXPECT_EQ(again, (IdLists{{0, 2, 4}, {}}));
    }

    // Through a crossing: the nearly straight pair is joined, the side edge stands alone.
    Contours cross;
    cross.AddLine({0, 0}, {1, 0});
    cross.AddLine({1, 0}, {2, 0.1});
    cross.AddLine({1, 0}, {1, 1});
    const IdLists out = LongContours(cross, 2.5, 1.0);
    EXPECT_EQ(out.front(), (IdList{0, 2}));
    EXPECT_NE(std::find(out.begin(), out.end(), IdList{4}), out.end());

    // A four-way crossing: each straight pair goes through.
    Contours plus;
    plus.AddLine({-1, 0}, {0, 0});
    plus.AddLine({0, 0}, {1, 0});
    plus.AddLine({0, -1}, {0, 0});
    plus.AddLine({0, 0}, {0, 1});
    EXPECT_EQ(LongContours(plus, 2.5, 1.0), (IdLists{{0, 2}, {}, {4, 6}, {}}));

    Contours square;
    square.AddLine({0, 0}, {1, 0});
    square.AddLine({1, 0}, {1, 1});
    square.AddLine({1, 1}, {0, 1});
    square.AddLine({0, 1}, {0, 0});
    EXPECT_EQ(LongContours(square, 1.0, 1.0), (IdLists{{0, 2, 4, 6}}));
    EXPECT_EQ(LongContours(square, 2.5, 1.0), (IdLists{{0}, {}, {2}, {}, {4, 6}, {}}));
    InterfaceDetectLongContours empty;
    IdLists none;
    EXPECT_TRUE(empty.RunAlgorithm(none));
    EXPECT_TRUE(none.empty());
}

}  // namespace
