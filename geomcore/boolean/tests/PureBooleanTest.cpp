// The boolean operation objects driven directly: loading records, the result
// readers, and the loop queries.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BooleanTestUtil.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentReverse.h"

using namespace booltest;

namespace {
// A rectangle with two holes, and a square apart from it.
void AddTwoHolesAndASquare(Loaded& in)
{
    in.Add({Polygon(Rect(0, 0, 10, 4)), Polygon(Rect(1, 1, 3, 3)), Polygon(Rect(5, 1, 7, 3))});
    in.Add({Polygon(Rect(20, 0, 21, 1))});
}
}  // namespace

TEST(PureBoolean, NoInputGivesNoShape)
{
    Loaded in;
    Weld_Or op(1e-4, nullptr, &in.points, &in.store);
    op.inputRecords = &in.records;
    op.Run();
    EXPECT_EQ(op.NextResultShape(), 0);
}

TEST(PureBoolean, OuterLoopFirstThenItsHoles)
{
    Loaded in;
    AddTwoHolesAndASquare(in);
    Weld_Or op(1e-4, nullptr, &in.points, &in.store);
    op.inputRecords = &in.records;
    op.Run();
    for (int pass = 0; pass < 2; ++pass) {  // a second pass reads the same shapes
        SCOPED_TRACE(pass);
        std::vector<std::vector<double>> areas;
        while (op.NextResultShape()) {
            areas.emplace_back();
            while (op.NextResultContour()) {
                std::deque<GeomSegment*> chain;
                GeomSegment* s = nullptr;
                while (op.NextResultSegment(&s))
                    chain.push_back(s);
                const InterfacePoint origin{0, 0};
                areas.back().push_back(ContourArea(chain, &origin));
            }
        }
        ASSERT_EQ(areas.size(), 2u);
        const std::vector<double>& big = areas[0].size() == 3 ? areas[0] : areas[1];
        const std::vector<double>& small = areas[0].size() == 3 ? areas[1] : areas[0];
        ASSERT_EQ(big.size(), 3u);
        EXPECT_NEAR(big[0], -40.0, 1e-9);  // clockwise outer loop
        EXPECT_NEAR(big[1], 4.0, 1e-9);    // counter-clockwise holes
        EXPECT_NEAR(big[2], 4.0, 1e-9);
        ASSERT_EQ(small.size(), 1u);
        EXPECT_NEAR(small[0], -1.0, 1e-9);
    }
}

TEST(PureBoolean, NotedSegmentsAreTheLoopsPiecesInOrder)
{
    Loaded in;
    AddTwoHolesAndASquare(in);
    Weld_Or op(1e-4, nullptr, &in.points, &in.store);
    op.inputRecords = &in.records;
    op.Run();
    // Read once as noted; once more after every loop lost a piece, from the lists.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        int contours = 0;
        while (op.NextResultShape()) {
            while (op.NextResultContour()) {
                ++contours;
                const LoopPieceList& pieces = *op.CurrentPieces();
                GeomSegment* const* noted = op.CurrentNotedSegments();
                if (changed) {
                    EXPECT_EQ(noted, nullptr);
                    continue;
                }
                ASSERT_NE(noted, nullptr);
                std::size_t k = 0;
                for (const LoopPiece& piece : pieces)
                    EXPECT_EQ(noted[k++], piece.segment) << k;
            }
        }
        EXPECT_EQ(contours, 4);
        for (ResultLoop& loop : op.loops)
            if (loop.pieces.size() > 1)
                loop.pieces.pop_back();
    }
}

// The result records the loops' area check writes, taken whole by the collection,
// against those the collection writes from the pieces: the same shapes, contours,
// records and boxes, lines and arcs, holes, loops apart and overlapping inputs; and
// once every loop lost a piece after the run, the collection reads the lists again.
TEST(PureBoolean, WrittenResultRecordsMatchTheReadOnes)
{
    struct Case {
        const char* name;
        void (*add)(Loaded&);
        bool changed;
    };
    const Case cases[] = {
        {"holes and a square", AddTwoHolesAndASquare, false},
        {"holes and a square, changed", AddTwoHolesAndASquare, true},
        {"overlapping discs and a square",
         [](Loaded& in) {
             const InterfacePoint w{0, 0}, e{4, 0}, w2{3, 0}, e2{7, 0};
             in.Add({Contour({Arc(w, e, 1.0), Arc(e, w, 1.0)})});
             in.Add({Contour({Arc(w2, e2, 1.0), Arc(e2, w2, 1.0)})});
             in.Add({Polygon(Rect(2, -1, 5, 3))});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<InterfaceShape*> got[2];
        for (int write = 0; write < 2; ++write) {
            Loaded in;
            c.add(in);
            Weld_Or op(1e-4, nullptr, &in.points, &in.store);
            op.inputRecords = &in.records;
            op.writeResultRecords = write == 1;
            op.Run();
            if (c.changed)
                for (ResultLoop& loop : op.loops)
                    if (loop.pieces.size() > 3)
                        loop.pieces.pop_back();
            CollectResultShapes(&op, got[write], true);
            for (const InterfaceShape* shape : got[write])
                for (const InterfaceContour* contour : shape->contours)
                    for (const InterfaceSegment* segment : contour->segments)
                        EXPECT_TRUE(contour->InSegmentBlock(segment));
        }
        ASSERT_FALSE(got[0].empty());
        ASSERT_EQ(got[0].size(), got[1].size());
        for (std::size_t i = 0; i < got[0].size(); ++i) {
            const InterfaceShape& a = *got[0][i];
            const InterfaceShape& b = *got[1][i];
            EXPECT_EQ(a.bound.xmin, b.bound.xmin);
            EXPECT_EQ(a.bound.ymax, b.bound.ymax);
            EXPECT_EQ(a.boundValid, b.boundValid);
            ASSERT_EQ(a.contours.size(), b.contours.size());
            for (std::size_t j = 0; j < a.contours.size(); ++j) {
                ASSERT_EQ(a.contours[j]->segments.size(), b.contours[j]->segments.size());
                EXPECT_EQ(a.contours[j]->outer, b.contours[j]->outer);
                for (std::size_t k = 0; k < a.contours[j]->segments.size(); ++k) {
                    const InterfaceSegment& x = *a.contours[j]->segments[k];
                    const InterfaceSegment& y = *b.contours[j]->segments[k];
                    EXPECT_EQ(x.kind, y.kind);
                    for (const auto& [p, q] :
                         {std::pair{x.start, y.start}, std::pair{x.end, y.end},
                          std::pair{x.control1, y.control1}, std::pair{x.control2, y.control2}}) {
                        EXPECT_EQ(p.x, q.x);
                        EXPECT_EQ(p.y, q.y);
                    }
                    EXPECT_EQ(x.bulge, y.bulge);
                }
            }
        }
        AlgoShapesDelete(got[0]);
        AlgoShapesDelete(got[1]);
    }
}

TEST(PureBoolean, LoopQueriesFollowParentsAndContainers)
{
    Loaded in;
    Weld_Or op(1e-4, nullptr, &in.points, &in.store);
    for (int i = 0; i < 4; ++i) {
        op.loops.emplace_back();
        op.loops.back().parent = i;
    }
    op.loops[1].parent = 0;  // 1 was absorbed by 0
    op.loops[2].container = 1;
    op.loops[3].container = 2;
    EXPECT_EQ(op.FindLoop(-1), -1);
    EXPECT_EQ(op.FindLoop(1), 0);
    EXPECT_EQ(op.FindOuterLoop(0), -1);
    EXPECT_EQ(op.FindOuterLoop(3), 0);
    EXPECT_EQ(op.loops[3].container, 0);
}

// A walk whose loops turn against their kind has lost its order: outer loops run
// clockwise, holes counter-clockwise; a loop folded back on itself (no area) and
// a loop absorbed by another do not count.
TEST(PureBoolean, LoopsAreCheckedForTheWayTheyTurn)
{
    const struct {
        int container;
        bool clockwise;
        bool flat;
        bool absorbed;
        bool want;
    } rows[] = {
        {-1, true, false, false, true}, {-1, false, false, false, false}, {0, false, false, false, true},
        {0, true, false, false, false}, {-1, false, true, false, true},   {-1, false, false, true, true},
    };
    for (const auto& row : rows) {
        Loaded in;
        Weld_Or op(1e-4, nullptr, &in.points, &in.store);
        // Counter-clockwise unless turned round; flat: along one line and back.
        std::vector<InterfacePoint> ring = {{0, 0}, {4, 0}, {row.flat ? 2.0 : 0.0, row.flat ? 0.0 : 3.0}};
        if (row.clockwise)
            std::swap(ring[1], ring[2]);
        for (const InterfacePoint& p : ring)
            in.points.push_back(p);
        op.loops.emplace_back();  // the outer loop of a hole
        op.loops.back().parent = 0;
        op.loops.emplace_back();
        ResultLoop& loop = op.loops.back();
        loop.parent = row.absorbed ? 0 : 1;
        loop.container = row.container;
        for (std::size_t i = 0; i < 3; ++i) {
            InterfacePoint* a = &in.points[in.points.size() - 3 + i];
            InterfacePoint* b = &in.points[in.points.size() - 3 + (i + 1) % 3];
            loop.pieces.push_back({});
            loop.pieces.back().segment = in.store.AddLine(a, b);
        }
        EXPECT_EQ(op.LoopsTurnTheirWay(), row.want)
            << row.container << " " << row.clockwise << " " << row.flat << " " << row.absorbed;
    }
}

// A loop turning against its kind but thinner than the tolerance (a sliver between
// edges that meet within it) or of no area is emptied and the readers pass over
// it; a wide one, one turning its way and one holding a hole stay.
TEST(PureBoolean, SliversAreDropped)
{
    const struct {
        double height;
        bool clockwise;
        bool holdsHole;
        bool dropped;
    } rows[] = {
        {1e-5, false, false, true}, {3.0, false, false, false}, {1e-5, true, false, false},
        {1e-5, false, true, false}, {0.0, false, false, true},  {0.0, true, false, true},
    };
    for (const auto& row : rows) {
        Loaded in;
        Weld_Or op(1e-4, nullptr, &in.points, &in.store);
        std::vector<InterfacePoint> ring = {{0, 0}, {4, 0}, {2, row.height}};  // counter-clockwise
        if (row.clockwise)
            std::swap(ring[1], ring[2]);
        for (const InterfacePoint& p : ring)
            in.points.push_back(p);
        std::vector<GeomSegment*> sides;
        for (std::size_t i = 0; i < 3; ++i)
            sides.push_back(in.store.AddLine(&in.points[i], &in.points[(i + 1) % 3]));
        for (int k = 0; k < (row.holdsHole ? 2 : 1); ++k) {
            op.loops.emplace_back();
            op.loops.back().parent = k;
            op.loops.back().container = k - 1;
            for (GeomSegment* s : sides) {
                op.loops.back().pieces.push_back({});
                op.loops.back().pieces.back().segment = s;
            }
        }
        // The wide triangle and the sliver holding a hole are left turning against
        // their kind.
        EXPECT_EQ(op.DropSlivers(), row.clockwise || (row.height < 1.0 && !row.holdsHole))
            << row.height << " " << row.clockwise;
        EXPECT_EQ(op.loops[0].pieces.empty(), row.dropped) << row.height << " " << row.clockwise;
        int shapes = 0;
        while (op.NextResultShape())
            ++shapes;
        EXPECT_EQ(shapes, row.dropped ? 0 : 1);
        if (row.dropped) {
            EXPECT_TRUE(op.LoopsTurnTheirWay());
        }
    }
}

TEST(PureBoolean, LoadInputMakesOneEdgeAndOneVertexPerSegment)
{
    Loaded in;
    in.Add({Polygon(Rect(0, 0, 2, 2)), Polygon(Rect(0.5, 0.5, 1, 1))});
    ShapeTagRecord tag{reinterpret_cast<void*>(5), 0};
    in.records[0]->tagRecord = &tag;
    Weld_Combine op(1e-4, nullptr, &in.points, &in.store);
    op.recordTagMode = 1;
    op.inputRecords = &in.records;
    // The records' segments are the edges: the store gains no copies.
    const std::size_t lines = in.store.LineCount();
    op.LoadInput();
    EXPECT_EQ(in.store.LineCount(), lines);
    ASSERT_EQ(op.edges.size(), 8u);
    EXPECT_EQ(op.edges[0].family, 1);
    EXPECT_EQ(op.edges[4].family, 0);
    for (const BooleanEdge& e : op.edges) {
        EXPECT_EQ(e.tag, &tag);
        EXPECT_EQ(e.shape, 0);
    }
    EXPECT_EQ(op.EdgeCount(), 8);
}

TEST(PureBoolean, LoadedEdgesComeBackAsContours)
{
    Loaded in;
    in.Add({Polygon(Rect(0, 0, 2, 2)), Contour({Arc({5, 0}, {7, 0}, 1.0), Arc({7, 0}, {5, 0}, 1.0)})});
    Weld_Or op(1e-4, nullptr, &in.points, &in.store);
    op.inputRecords = &in.records;
    op.Run();
    std::deque<GeomContour*> contours;
    EXPECT_EQ(op.SegmentsToContours(&contours), 6);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0]->segments.size(), 4u);
    EXPECT_EQ(contours[1]->segments.size(), 2u);
    EXPECT_EQ(contours[1]->segments[0]->kind, GeomKindArc);
    for (GeomContour* c : contours)
        delete c;
}

TEST(PureBoolean, MeanOfTheGroupsVertices)
{
    Loaded in;
    Weld_Or op(1e-4, nullptr, &in.points, &in.store);
    SweepEdgePair pairs[3];
    pairs[0].vertex = op.AddVertex({0, 0}, -1, -1);
    pairs[1].vertex = op.AddVertex({2, 1}, -1, -1);
    pairs[2].vertex = op.AddVertex({1, 5}, -1, -1);
    InterfacePoint mean;
    op.MeanEventPoint(&mean, 3, pairs);
    EXPECT_DOUBLE_EQ(mean.x, 1.0);
    EXPECT_DOUBLE_EQ(mean.y, 2.0);
}

// The forward-flag repairs at a vertex, tried inside the first event: a contour
// whose four vertices chain into one event (x apart by less than the tolerance),
// with two edges short in x (0 and 2) and two long ones (1 and 3), and a square
// far to the right whose edges lie outside that event.
TEST(PureBoolean, ForwardFlagRepairs)
{
    struct Probe : Weld_Or {
        using Weld_Or::Weld_Or;
        bool done = false;
        std::vector<std::string> failures;
        void Check(bool ok, const std::string& what)
        {
            if (!ok)
                failures.push_back(what);
        }
        void ProcessCluster(int, SweepEdgePair*, int, int*, int*, int, int*, int*, int, int) override
        {
            if (done)
                return;
            done = true;
            struct Case {
                const char* name;
                int a, b, forwardA, forwardB;
                int wantA, wantB;  // -1: AlgoException 4
            } cases[] = {
                {"short then long: the short one's flag", 0, 1, 1, 0, 1, 1},
                {"long then short: the short one's flag", 1, 2, 1, 0, 0, 0},
                {"two long ones: the first one's rise", 1, 3, 0, 1, 0, 0},
                {"two long ones rising", 3, 1, 0, 1, 1, 1},
                {"two short ones", 0, 2, 1, 0, -1, -1},
                {"outside the event: no change", 4, 5, 1, 0, 1, 0},
            };
            for (const Case& k : cases) {
                BooleanEdge a, b;
                a.forward = k.forwardA;
                b.forward = k.forwardB;
                const int code = algotest::CodeOf([&] { ReconcileDirections(k.a, &a, k.b, &b); });
                if (k.wantA == -1) {
                    Check(code == AlgoDegenerate, k.name);
                } else {
                    Check(code == -1 && a.forward == k.wantA && b.forward == k.wantB, k.name);
                }
            }
            BooleanEdge a;
            a.forward = 1;
            FlipDirection(0, &a, 4);
            Check(a.forward == 0, "flip inside the event");
            FlipDirection(4, &a, 1);
            Check(a.forward == 1, "flip with the second edge inside");
            Check(algotest::CodeOf([&] { FlipDirection(4, &a, 5); }) == AlgoDegenerate,
                  "flip outside the event");
        }
    };
    Loaded in;
    in.Add({Polygon({{0, 0}, {0.0008, 5}, {0.0024, 0}, {0.0016, -5}})});
    in.Add({Polygon(Rect(10, 0, 11, 1))});
    Probe op(1e-3, nullptr, &in.points, &in.store);
    op.inputRecords = &in.records;
    op.LoadInput();
    op.BooleanSweep::SweepLineMethod::Run();
    ASSERT_TRUE(op.done);
    for (const std::string& f : op.failures)
        ADD_FAILURE() << f;
}
