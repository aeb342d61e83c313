// The operations on the event-form sweep, checked against the same operations on
// the piece-form sweep: the same shapes, the same areas, the same tags.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <memory>
#include <random>

#include "BooleanTestUtil.h"
#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentReverse.h"

using namespace booltest;

namespace {

// Shapes come in the suite's orientation: the outer contour clockwise, holes
// counter-clockwise (y up).
void AddOriented(Loaded& loaded, const std::vector<std::vector<InterfacePoint>>& contours)
{
    std::vector<InterfaceContour*> oriented;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        std::vector<InterfacePoint> c = contours[k];
        double twice = 0;
        for (std::size_t i = 0; i < c.size(); ++i)
            twice += c[i].x * c[(i + 1) % c.size()].y - c[(i + 1) % c.size()].x * c[i].y;
        if ((k == 0) == (twice > 0))
            std::reverse(c.begin(), c.end());
        oriented.push_back(Polygon(c));
    }
    loaded.Add(oriented);
}

// A disc of two half circles, clockwise (y up).
InterfaceContour* Disc(double cx, double cy, double r)
{
    const InterfacePoint w{cx - r, cy}, e{cx + r, cy};
    InterfaceContour* c = Contour({Arc(w, e, 1.0), Arc(e, w, 1.0)});
    return c;
}

// Per tag (the record's index), the result area and the number of shapes.
struct TaggedOutcome {
    std::map<int, double> area;
    std::map<int, int> shapes;
};

template <class Operation>
TaggedOutcome ReadTagged(Operation& op)
{
    TaggedOutcome out;
    while (op.NextResultShape()) {
        const ShapeTagRecord* tag = op.CurrentShapeTag();
        const int index = tag ? tag->index : -1;
        ++out.shapes[index];
        bool outer = true;
        while (op.NextResultContour()) {
            std::deque<GeomSegment*> chain;
            GeomSegment* s = nullptr;
            while (op.NextResultSegment(&s))
                chain.push_back(s);
            const InterfacePoint origin{0, 0};
            const double a = std::fabs(ContourArea(chain, &origin));
            out.area[index] += outer ? a : -a;
            outer = false;
        }
    }
    return out;
}

struct Outcome {
    int shapes = 0;
    double area = 0.0;  // outer loops less their holes
};

template <class Operation>
Outcome Read(Operation& op)
{
    Outcome out;
    const TaggedOutcome tagged = ReadTagged(op);
    for (const auto& [tag, n] : tagged.shapes)
        out.shapes += n;
    for (const auto& [tag, a] : tagged.area)
        out.area += a;
    return out;
}

using Input = std::vector<std::vector<std::vector<InterfacePoint>>>;

// Loads the same shapes twice and runs both unions. Outlines that meet at single
// points may come back as one pinched loop here where the piece engine returns
// separate shapes: exactCount false allows that. The reference returns
// curves as chords, hence the relative area bound.
// coverage 0 compares the unions, a coverage above 0 the intersections keeping
// what that many shapes cover, kEvenOdd the even-odd combines, kOdd the combines.
constexpr int kEvenOdd = -1;
constexpr int kOdd = -2;

void ExpectSameUnion(const std::function<void(Loaded&)>& load, const std::string& name,
                     bool exactCount = true, double relativeArea = 0.0, int coverage = 0)
{
    Loaded a, b;
    load(a);
    load(b);
    const auto make = [coverage](Loaded& l) -> std::unique_ptr<Pure_Boolean> {
        if (coverage == 0)
            return std::make_unique<Weld_Or>(1e-4, nullptr, &l.points, &l.store);
        if (coverage == kEvenOdd)
            return std::make_unique<Even_Combine>(1e-4, nullptr, &l.points, &l.store);
        if (coverage == kOdd)
            return std::make_unique<Weld_Combine>(1e-4, nullptr, &l.points, &l.store);
        return std::make_unique<Weld_And>(1e-4, nullptr, &l.points, &l.store, coverage);
    };
    std::unique_ptr<Pure_Boolean> reference = make(a), op = make(b);
    reference->inputRecords = &a.records;
    reference->RunOnPieces();
    const Outcome want = Read(*reference);
    op->inputRecords = &b.records;
    ASSERT_NO_THROW(op->Run()) << name;
    EXPECT_FALSE(op->RanOnPieces()) << name;
    const Outcome got = Read(*op);
    if (exactCount) {
        EXPECT_EQ(got.shapes, want.shapes) << name;
    } else {
        EXPECT_LE(got.shapes, want.shapes) << name;
        EXPECT_GE(got.shapes, std::min(want.shapes, 1)) << name;
    }
    EXPECT_NEAR(got.area, want.area, std::max(1e-6, relativeArea * want.area)) << name;
}

void ExpectSameUnion(const Input& input, const std::string& name, bool exactCount = true, int coverage = 0)
{
    ExpectSameUnion(
        [&input](Loaded& l) {
            for (const auto& shape : input)
                AddOriented(l, shape);
        },
        name, exactCount, 0.0, coverage);
}

// Three star-shaped (so simple) polygons of seven corners, centres within
// [0, spread], radii 1 + [0, spread] / radiusDivisor.
Input StarPolygons(unsigned seed, double spread, double radiusDivisor)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, spread);
    Input input;
    for (int s = 0; s < 3; ++s) {
        const double cx = u(rng), cy = u(rng);
        std::vector<InterfacePoint> ring;
        for (int i = 0; i < 7; ++i) {
            const double ang = -2 * M_PI * i / 7, r = 1 + u(rng) / radiusDivisor;
            ring.push_back({cx + r * std::cos(ang), cy + r * std::sin(ang)});
        }
        input.push_back({ring});
    }
    return input;
}

// Rectangles (odd seeds) or right triangles on a coarse grid: shared vertices,
// touching and overlapping edges.
Input GridShapes(unsigned seed, int shapes, int cells, int sizeDivisor)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grid(0, cells);
    Input input;
    for (int s = 0; s < shapes; ++s) {
        const int x0 = grid(rng), y0 = grid(rng);
        const int x1 = x0 + 1 + grid(rng) / sizeDivisor, y1 = y0 + 1 + grid(rng) / sizeDivisor;
        if (seed % 2)
            input.push_back({Rect(x0, y0, x1, y1)});
        else
            input.push_back({{{double(x0), double(y0)}, {double(x1), double(y0)}, {double(x0), double(y1)}}});
    }
    return input;
}

}  // namespace

TEST(UnionSweep, PlainVertexShapes)
{
    struct Case {
        const char* name;
        Input input;
    } cases[] = {
        {"one square", {{Rect(0, 0, 2, 2)}}},
        {"two disjoint squares", {{Rect(0, 0, 2, 2)}, {Rect(5, 1, 6, 3)}}},
        {"a square with a hole", {{Rect(0, 0, 10, 10), Rect(2, 3, 5, 6)}}},
        {"a triangle inside another shape's hole",
         {{Rect(0, 0, 10, 10), Rect(2, 2, 8, 8)}, {{{3, 3}, {7, 4}, {5, 7}}}}},
        {"a square with two holes and a far square",
         {{Rect(0, 0, 10, 4), Rect(1, 1, 3, 3), Rect(5, 1, 7, 3)}, {Rect(20, 0, 21, 1)}}},
    };
    for (const Case& k : cases)
        ExpectSameUnion(k.input, k.name);
}

TEST(UnionSweep, CrossingAndTouchingShapes)
{
    struct Case {
        const char* name;
        Input input;
    } cases[] = {
        {"two overlapping squares", {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}},
        {"a cross of two bars", {{Rect(0, 2, 6, 3)}, {Rect(2.5, 0, 3.5, 5)}}},
        {"a square covering another", {{Rect(0, 0, 10, 10)}, {Rect(2, 2.5, 4, 4.5)}}},
        {"overlapping triangles", {{{{0, 0}, {4, 1}, {1, 4}}}, {{{1, 1}, {5, 2}, {2, 5}}}}},
        // A steep edge 1.07 tolerances wide, crossed just after its upper end.
        {"a steep edge crossed near its upper end",
         {{{{-1, 1.5}, {0, 1}, {1.07e-4, 0}, {-1, -1}}}, {{{-1, 0.7}, {-1, 2}, {1, 2}, {1, -0.1}}}}},
    };
    for (const Case& k : cases)
        ExpectSameUnion(k.input, k.name);
}

TEST(UnionSweep, RandomPolygons)
{
    for (unsigned seed = 1; seed <= 100; ++seed)
        ExpectSameUnion(StarPolygons(seed, 10.0, 3.0), "seed " + std::to_string(seed));
}

TEST(UnionSweep, GridPolygons)
{
    for (unsigned seed = 1; seed <= 300; ++seed)
        ExpectSameUnion(GridShapes(seed, 3, 6, 2), "seed " + std::to_string(seed), false);
}

// Coverage 0: the union; 2: the intersection of two discs.
TEST(UnionSweep, DiscsOfArcs)
{
    struct Case {
        const char* name;
        int coverage;
        std::vector<std::array<double, 3>> discs;
    } cases[] = {
        {"two overlapping discs", 0, {{0, 0, 1}, {1.2, 0.3, 1}}},
        {"a disc inside another", 0, {{0, 0, 3}, {0.5, 0.2, 1}}},
        {"three discs in a row", 0, {{0, 0, 1}, {1.5, 0.1, 1}, {3, -0.1, 1}}},
        {"disjoint discs", 0, {{0, 0, 1}, {5, 0, 1}}},
        {"a lens of two discs", 2, {{0, 0, 1}, {1.2, 0.3, 1}}},
        {"a disc inside another, intersected", 2, {{0, 0, 3}, {0.5, 0.2, 1}}},
        {"disjoint discs, intersected", 2, {{0, 0, 1}, {5, 0, 1}}},
    };
    for (const Case& k : cases)
        ExpectSameUnion(
            [&k](Loaded& l) {
                for (const auto& d : k.discs)
                    l.Add({Disc(d[0], d[1], d[2])});
            },
            k.name, true, 2e-3, k.coverage);
}

// The loop queries over absorbed loops and holes: 0 absorbed by 1, 2 a hole of 0,
// 3 a hole of 2 (a hole's container resolves through absorbed loops to the top).
TEST(UnionSweep, LoopQueriesFollowParentsAndContainers)
{
    Loaded in;
    UnionSweep op(1e-4, &in.points, &in.store);
    for (int i = 0; i < 4; ++i) {
        ResultLoop l;
        l.parent = i;
        op.loops.push_back(l);
        op.edges.push_back(BooleanEdge());
    }
    op.loops[0].parent = 1;
    op.loops[2].container = 0;
    op.loops[3].container = 2;
    EXPECT_EQ(op.FindLoop(0), 1);
    EXPECT_EQ(op.FindLoop(-1), -1);
    EXPECT_EQ(op.FindOuterLoop(1), -1);
    EXPECT_EQ(op.FindOuterLoop(3), 1);
    EXPECT_EQ(op.loops[3].container, 1);
    EXPECT_EQ(op.loops[2].container, 1);

    struct Case {
        int onResult, loop, owner;
        int edgeLoop, ownerLoop;
    } cases[] = {
        {0, 0, -1, -1, -1},  // not on the result: no loop
        {1, 0, -1, 1, -1},   // the absorbing loop
        {1, 2, 0, 2, 1},     // owner absorbed into 1
        {1, 3, 3, 3, 1},     // owner a hole: its outer loop
    };
    for (const Case& k : cases) {
        BooleanEdge& e = op.edges[0];
        e.onResult = k.onResult;
        e.loop = k.loop;
        e.owner = k.owner;
        EXPECT_EQ(op.EdgeLoop(0), k.edgeLoop) << k.loop;
        EXPECT_EQ(op.EdgeOwnerLoop(0), k.ownerLoop) << k.owner;
    }
    EXPECT_EQ(op.EdgeLoop(-1), -1);
    EXPECT_EQ(op.EdgeOwnerLoop(-1), -1);
}

TEST(IntersectionOnEvents, HandFixtures)
{
    struct Case {
        const char* name;
        int coverage;
        Input input;
    } cases[] = {
        {"two overlapping squares", 2, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}},
        {"two disjoint squares", 2, {{Rect(0, 0, 2, 2)}, {Rect(5, 1, 6, 3)}}},
        {"a cross of two bars", 2, {{Rect(0, 2, 6, 3)}, {Rect(2.5, 0, 3.5, 5)}}},
        {"a square covering another", 2, {{Rect(0, 0, 10, 10)}, {Rect(2, 2.5, 4, 4.5)}}},
        {"overlapping triangles", 2, {{{{0, 0}, {4, 1}, {1, 4}}}, {{{1, 1}, {5, 2}, {2, 5}}}}},
        {"three bars, two of them over each part",
         2,
         {{Rect(0, 0, 4, 1)}, {Rect(2, -1, 6, 0.5)}, {Rect(3, -2, 3.5, 2)}}},
        {"three bars, all three", 3, {{Rect(0, 0, 4, 1)}, {Rect(2, -1, 6, 0.5)}, {Rect(3, -2, 3.5, 2)}}},
        {"a hole covered by another shape", 2, {{Rect(0, 0, 10, 10), Rect(3, 3, 6, 6)}, {Rect(2, 2, 8, 8)}}},
        {"coverage above the number of shapes", 3, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}},
        {"a steep edge crossed near its upper end",
         2,
         {{{{-1, 1.5}, {0, 1}, {1.07e-4, 0}, {-1, -1}}}, {{{-1, 0.7}, {-1, 2}, {1, 2}, {1, -0.1}}}}},
        {"triangles sharing a corner and two edge stretches",
         2,
         {{{{4, 1}, {5, 1}, {4, 6}}}, {{{4, 1}, {8, 1}, {4, 2}}}}},
        {"squares sharing an edge stretch", 2, {{Rect(4, 4, 9, 5)}, {Rect(4, 3, 7, 7)}}},
    };
    for (const Case& k : cases)
        ExpectSameUnion(k.input, k.name, true, k.coverage);
}

TEST(IntersectionOnEvents, RandomPolygons)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        const Input input = StarPolygons(seed, 5.0, 2.0);
        for (int coverage : {2, 3})
            ExpectSameUnion(input, "seed " + std::to_string(seed) + " coverage " + std::to_string(coverage),
                            false, coverage);
    }
}

// Shared vertices, touching and overlapping edges; what every shape covers, and
// with three shapes also what two of them cover (regions deeper than the coverage
// meet the boundary at groups of coincident edges).
TEST(IntersectionOnEvents, GridPolygons)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const int shapes = 2 + static_cast<int>(seed / 2 % 2);
        for (int coverage = 2; coverage <= shapes; ++coverage)
            ExpectSameUnion(GridShapes(seed, shapes, 4, 1),
                            "seed " + std::to_string(seed) + " coverage " + std::to_string(coverage), false,
                            coverage);
    }
}

// A loop must not turn onto an edge marked 2: the overlap of two squares opens
// at a corner of the second and turns onto the first square's edges at the
// crossings.
TEST(IntersectionOnEvents, RefusesToPassOntoMarkedEdges)
{
    struct Marking : Weld_And {
        int markWith = 2;
        using Weld_And::Weld_And;
        void LoadInput() override
        {
            Weld_And::LoadInput();
            for (std::size_t i = 0; i < edges.size() / 2; ++i)  // the first square's
                edges[i].mark = markWith;
        }
    };
    for (int mark : {0, 2}) {
        Loaded in;
        AddOriented(in, {Rect(0, 0, 2, 2)});
        AddOriented(in, {Rect(1, 1, 3, 3)});
        Marking op(1e-4, nullptr, &in.points, &in.store, 2);
        op.inputRecords = &in.records;
        op.markWith = mark;
        if (mark == 2) {
            EXPECT_EQ(algotest::CodeOf([&] { op.Run(); }), AlgoDegenerate);
        } else {
            EXPECT_NO_THROW(op.Run());
        }
    }
}

TEST(EvenCombineOnEvents, HandFixtures)
{
    // exactCount false where kept areas meet at single points (one pinched loop).
    struct Case {
        const char* name;
        bool exactCount;
        Input input;
    } cases[] = {
        {"two overlapping squares", true, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}},
        {"two disjoint squares", true, {{Rect(0, 0, 2, 2)}, {Rect(5, 1, 6, 3)}}},
        {"a cross of two bars", true, {{Rect(0, 2, 6, 3)}, {Rect(2.5, 0, 3.5, 5)}}},
        {"a square covering another", true, {{Rect(0, 0, 10, 10)}, {Rect(2, 2.5, 4, 4.5)}}},
        {"overlapping triangles", true, {{{{0, 0}, {4, 1}, {1, 4}}}, {{{1, 1}, {5, 2}, {2, 5}}}}},
        // What all three cover (odd) splits what two cover into four parts.
        {"three bars over one place",
         false,
         {{Rect(0, 0, 4, 1)}, {Rect(2, -1, 6, 0.5)}, {Rect(3, -2, 3.5, 2)}}},
        // The kept side is the shallower one on the innermost boundary.
        {"three nested squares", true, {{Rect(0, 0, 10, 10)}, {Rect(1, 1, 9, 9)}, {Rect(3, 3, 6, 6)}}},
        {"four nested squares",
         true,
         {{Rect(0, 0, 10, 10)}, {Rect(1, 1, 9, 9)}, {Rect(3, 3, 6, 6)}, {Rect(4, 4, 5, 5)}}},
        {"a hole covered by another shape",
         true,
         {{Rect(0, 0, 10, 10), Rect(3, 3, 6, 6)}, {Rect(2, 2, 8, 8)}}},
        {"squares sharing an edge stretch", true, {{Rect(4, 4, 9, 5)}, {Rect(4, 3, 7, 7)}}},
        // Coincident edges are judged by what lies above and below all of them.
        {"nested rectangles sharing three sides",
         true,
         {{Rect(0, 2, 4, 5)}, {Rect(1, 3, 2, 5)}, {Rect(1, 3, 2, 4)}}},
        {"a bar over one rectangle touching another",
         true,
         {{Rect(4, 4, 5, 7)}, {Rect(0, 0, 2, 5)}, {Rect(1, 4, 4, 5)}}},
    };
    for (const Case& k : cases)
        ExpectSameUnion(k.input, k.name, k.exactCount, kEvenOdd);
}

TEST(EvenCombineOnEvents, RandomPolygons)
{
    for (unsigned seed = 1; seed <= 100; ++seed)
        ExpectSameUnion(StarPolygons(seed, 5.0, 2.0), "seed " + std::to_string(seed), false, kEvenOdd);
}

// Coincident edges between regions of every parity; triangles sharing two sides
// at one corner.
TEST(EvenCombineOnEvents, GridPolygons)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const int shapes = 2 + static_cast<int>(seed / 2 % 2);
        ExpectSameUnion(GridShapes(seed, shapes, 4, 1), "seed " + std::to_string(seed), false, kEvenOdd);
    }
}

TEST(CombineOnEvents, HandFixtures)
{
    struct Case {
        const char* name;
        bool exactCount;
        Input input;
    } cases[] = {
        {"one square", true, {{Rect(0, 0, 2, 2)}}},
        {"two overlapping squares", false, {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}},
        {"a cross of two bars", true, {{Rect(0, 2, 6, 3)}, {Rect(2.5, 0, 3.5, 5)}}},
        {"a square covering another", true, {{Rect(0, 0, 10, 10)}, {Rect(2, 2.5, 4, 4.5)}}},
        {"three bars over one place",
         false,
         {{Rect(0, 0, 4, 1)}, {Rect(2, -1, 6, 0.5)}, {Rect(3, -2, 3.5, 2)}}},
        {"three nested squares", true, {{Rect(0, 0, 10, 10)}, {Rect(1, 1, 9, 9)}, {Rect(3, 3, 6, 6)}}},
        {"a hole covered by another shape",
         true,
         {{Rect(0, 0, 10, 10), Rect(3, 3, 6, 6)}, {Rect(2, 2, 8, 8)}}},
        {"squares sharing an edge stretch", true, {{Rect(4, 4, 9, 5)}, {Rect(4, 3, 7, 7)}}},
        {"equal squares", true, {{Rect(0, 0, 2, 2)}, {Rect(0, 0, 2, 2)}, {Rect(0, 0, 2, 2)}}},
    };
    for (const Case& k : cases)
        ExpectSameUnion(k.input, k.name, k.exactCount, kOdd);
}

TEST(CombineOnEvents, RandomAndGridPolygons)
{
    for (unsigned seed = 1; seed <= 100; ++seed)
        ExpectSameUnion(StarPolygons(seed, 5.0, 2.0), "stars " + std::to_string(seed), false, kOdd);
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const int shapes = 2 + static_cast<int>(seed / 2 % 2);
        ExpectSameUnion(GridShapes(seed, shapes, 4, 1), "grid " + std::to_string(seed), false, kOdd);
    }
}

namespace {

enum class Tagged { Combine, EvenCombine, Topmost };

// Both engines with every record tagged by its index: the same area per tag, and
// as many shapes per tag (fewer allowed where kept areas meet at single points).
void ExpectSameTagged(const Input& input, Tagged kind, const std::string& name)
{
    std::vector<ShapeTagRecord> tags(input.size());
    const auto load = [&](Loaded& l) {
        for (std::size_t i = 0; i < input.size(); ++i) {
            tags[i] = {&tags[i], static_cast<int16_t>(i)};
            AddOriented(l, input[i]);
            l.records.back()->tagRecord = &tags[i];
        }
    };
    Loaded a, b;
    load(a);
    load(b);
    const auto make = [kind](Loaded& l) -> std::unique_ptr<Pure_Boolean> {
        std::unique_ptr<Pure_Boolean> op;
        switch (kind) {
        case Tagged::Combine: op = std::make_unique<Weld_Combine>(1e-4, nullptr, &l.points, &l.store); break;
        case Tagged::EvenCombine:
            op = std::make_unique<Even_Combine>(1e-4, nullptr, &l.points, &l.store);
            break;
        case Tagged::Topmost: op = std::make_unique<Weld_Topmost>(1e-4, nullptr, &l.points, &l.store); break;
        }
        op->recordTagMode = 1;
        op->inputRecords = &l.records;
        return op;
    };
    std::unique_ptr<Pure_Boolean> reference = make(a), op = make(b);
    reference->RunOnPieces();
    ASSERT_NO_THROW(op->Run()) << name;
    EXPECT_FALSE(op->RanOnPieces()) << name;
    const TaggedOutcome want = ReadTagged(*reference), got = ReadTagged(*op);
    for (const auto& [tag, area] : want.area)
        EXPECT_NEAR(got.area.count(tag) ? got.area.at(tag) : 0.0, area, 1e-6) << name << " tag " << tag;
    for (const auto& [tag, area] : got.area)
        EXPECT_TRUE(want.area.count(tag) || std::fabs(area) < 1e-6) << name << " tag " << tag;
    for (const auto& [tag, count] : want.shapes) {
        const int have = got.shapes.count(tag) ? got.shapes.at(tag) : 0;
        EXPECT_LE(have, count) << name << " tag " << tag;
        EXPECT_GE(have, 1) << name << " tag " << tag;
    }
}

}  // namespace

// Kept regions of different records meet along edges: each keeps its own loops,
// and their pieces along the shared stretch name each other.
TEST(TaggedSweeps, HandFixtures)
{
    struct Case {
        const char* name;
        Input input;
    } cases[] = {
        {"squares sharing an edge", {{Rect(0, 0, 2, 2)}, {Rect(2, 0, 4, 2)}}},
        {"squares sharing part of an edge", {{Rect(0, 0, 2, 2)}, {Rect(2, 1, 4, 3)}}},
        {"overlapping squares", {{Rect(0, 0, 2, 2)}, {Rect(1, 1, 3, 3)}}},
        {"a square inside another", {{Rect(0, 0, 10, 10)}, {Rect(2, 2, 4, 4)}}},
        {"a square on a hole's edge", {{Rect(0, 0, 10, 10), Rect(3, 3, 6, 6)}, {Rect(6, 4, 8, 5)}}},
        {"three bars", {{Rect(0, 0, 4, 1)}, {Rect(2, -1, 6, 0.5)}, {Rect(3, -2, 3.5, 2)}}},
        {"crossing triangles", {{{{0, 0}, {4, 1}, {1, 4}}}, {{{1, 1}, {5, 2}, {2, 5}}}}},
    };
    for (const Case& k : cases)
        for (Tagged kind : {Tagged::Combine, Tagged::EvenCombine, Tagged::Topmost})
            ExpectSameTagged(k.input, kind, std::string(k.name) + " kind " + std::to_string(int(kind)));
}

TEST(TaggedSweeps, RandomAndGridPolygons)
{
    for (unsigned seed = 1; seed <= 100; ++seed)
        for (Tagged kind : {Tagged::Combine, Tagged::EvenCombine, Tagged::Topmost})
            ExpectSameTagged(StarPolygons(seed, 5.0, 2.0), kind,
                             "stars " + std::to_string(seed) + " kind " + std::to_string(int(kind)));
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const int shapes = 2 + static_cast<int>(seed / 2 % 2);
        for (Tagged kind : {Tagged::Combine, Tagged::EvenCombine, Tagged::Topmost})
            ExpectSameTagged(GridShapes(seed, shapes, 4, 1), kind,
                             "grid " + std::to_string(seed) + " kind " + std::to_string(int(kind)));
    }
}

// Two squares sharing an edge, knocked out: the two pieces along the shared edge
// name each other and run opposite ways.
TEST(TaggedSweeps, SharedStretchesAreLinked)
{
    Loaded in;
    ShapeTagRecord tags[2];
    AddOriented(in, {Rect(0, 0, 2, 2)});
    AddOriented(in, {Rect(2, 0, 4, 2)});
    for (int i = 0; i < 2; ++i) {
        tags[i] = {&tags[i], static_cast<int16_t>(i)};
        in.records[static_cast<std::size_t>(i)]->tagRecord = &tags[i];
    }
    Weld_Topmost op(1e-4, nullptr, &in.points, &in.store);
    op.inputRecords = &in.records;
    op.Run();
    int linked = 0;
    for (const ResultLoop& l : op.loops)
        for (const LoopPiece& p : l.pieces) {
            if (!p.link)
                continue;
            ++linked;
            const LoopPiece* other = reinterpret_cast<const LoopPiece*>(p.link);
            EXPECT_EQ(reinterpret_cast<const LoopPiece*>(other->link), &p);
            EXPECT_NEAR(other->segment->start->y, p.segment->end->y, 1e-9);
            EXPECT_NEAR(other->segment->end->y, p.segment->start->y, 1e-9);
        }
    EXPECT_EQ(linked, 2);
}

// Loop pieces from one pool: nodes freed are used again, lists of the pool splice
// into each other with their nodes where they were, and more pieces than a block
// holds keep their values; lists without a pool take theirs from the heap.
TEST(LoopPiecePool, ServesListsThatSpliceAndReuseNodes)
{
    LoopPiecePool pool;
    const LoopPieceAllocator<LoopPiece> pooled(&pool);
    LoopPieceList a(pooled), b(pooled);
    constexpr int count = 1000;  // several blocks
    for (int i = 0; i < count; ++i)
        (i % 2 == 0 ? a : b).push_back(LoopPiece{i, nullptr, 0, -1});
    const LoopPiece* firstOfB = &b.front();
    a.splice(a.end(), b);
    EXPECT_TRUE(b.empty());
    ASSERT_EQ(a.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(&*std::next(a.begin(), count / 2), firstOfB);  // spliced, not copied
    // The even marks in order, then the odd ones.
    int at = 0;
    for (const LoopPiece& p : a) {
        EXPECT_EQ(p.mark, at < count / 2 ? 2 * at : 2 * (at - count / 2) + 1);
        ++at;
    }
    const LoopPiece* last = &a.back();
    a.pop_back();
    a.push_back(LoopPiece{-5, nullptr, 0, -1});
    EXPECT_EQ(&a.back(), last);  // the freed node again
    EXPECT_EQ(a.back().mark, -5);

    LoopPieceList onHeap;
    onHeap.push_back(LoopPiece{3, nullptr, 0, -1});
    EXPECT_FALSE(onHeap.get_allocator() == a.get_allocator());
    EXPECT_TRUE(onHeap.get_allocator() == LoopPieceList().get_allocator());
}

// The loop table over several blocks: every loop keeps its address and its values
// as more are added, reads the same by index and by cursor, moves whole (its loops
// where they were), and after clear takes new loops in the blocks it kept.
TEST(ResultLoops, KeepAddressesAcrossBlocks)
{
    ResultLoops loops;
    constexpr int count = 300;  // several blocks of loops
    std::vector<const ResultLoop*> at;
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0) {
            ResultLoop& l = loops.emplace_back();
            l.parent = i;
        } else {
            ResultLoop l;
            l.parent = i;
            l.pieces.push_back(LoopPiece{i, nullptr, 0, -1});
            if (i % 3 == 1)
                loops.push_back(l);
            else
                loops.push_back(std::move(l));
        }
        at.push_back(&loops.back());
    }
    ASSERT_EQ(loops.size(), static_cast<std::size_t>(count));
    int k = 0;
    for (const ResultLoop& l : loops) {
        EXPECT_EQ(&l, at[static_cast<std::size_t>(k)]);
        EXPECT_EQ(&loops[static_cast<std::size_t>(k)], &l);
        EXPECT_EQ(l.parent, k);
        EXPECT_EQ(l.pieces.size(), k % 3 == 0 ? 0u : 1u);
        if (!l.pieces.empty()) {
            EXPECT_EQ(l.pieces.front().mark, k);
        }
        ++k;
    }
    EXPECT_EQ(k, count);
    ResultLoops moved(std::move(loops));
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(loops.begin(), loops.end());
    ASSERT_EQ(moved.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(&moved[count - 1], at.back());
    loops = std::move(moved);
    EXPECT_EQ(&loops[0], at.front());
    loops.clear();
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(&loops.emplace_back(), at.front());  // the first block kept
    EXPECT_EQ(loops.back().parent, -1);
}
