// The counting handlers beside the region labels: the union, the intersection of
// all shapes, the overlap of at least two and the combination (alone and as the
// first step of the separation), on the digests' input families and
// on seeded random polygons with holes, must give the same shapes (their count,
// their loops, their tags but the combination's) and cover the same area (GEOS symmetric difference).
// The default path stays the region labels, and a run through the handlers says so.
// The handlers answer every set themselves (the piece engine is never asked).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BooleanFixtures.h"
#include "GeosShapes.h"

using namespace booltest;

namespace {

struct Result {
    int code = 0;
    Shapes shapes;
};

enum class Op { Or, AndAll, AndTwo, Combine, Separate };

void RunOn(Op op, Shapes& in, BooleanPath path, Result& r)
{
    const BooleanPathScope scope(path);
    switch (op) {
    case Op::Or: r.code = ShapeOr(in.list, r.shapes.list, 0.01, nullptr, {}); break;
    case Op::AndAll: r.code = ShapeAnd(in.list, r.shapes.list, 0.01, -1, false, nullptr, {}); break;
    case Op::AndTwo: r.code = ShapeAnd(in.list, r.shapes.list, 0.01, 2, false, nullptr, {}); break;
    case Op::Combine: r.code = ShapeCombine(in.list, r.shapes.list, 0.01, nullptr, {}); break;
    case Op::Separate: r.code = ShapeSeparate(in.list, r.shapes.list, 0.01, nullptr, {}); break;
    }
}

// Per shape its tag and number of loops, in order of tag then loops.
std::vector<std::pair<intptr_t, std::size_t>> Outline(const std::deque<InterfaceShape*>& shapes)
{
    std::vector<std::pair<intptr_t, std::size_t>> v;
    for (const InterfaceShape* s : shapes)
        v.emplace_back(reinterpret_cast<intptr_t>(s->tag), s->contours.size());
    std::sort(v.begin(), v.end());
    return v;
}

// The number of loops per shape, sorted. The combinations' handlers tag a loop
// from the edges along it (the earliest record among them), the labels from the
// records covering it, which need not lie along it: only the shapes are compared.
std::vector<std::size_t> Loops(const std::deque<InterfaceShape*>& shapes)
{
    std::vector<std::size_t> v;
    for (const InterfaceShape* s : shapes)
        v.push_back(s->contours.size());
    std::sort(v.begin(), v.end());
    return v;
}

// Whether every input shape is a valid polygon: where a contour crosses itself the
// handlers count its windings and the labels take it even-odd, and the two differ.
bool AllValid(Oracle& geos, const Shapes& in)
{
    for (const InterfaceShape* s : in.list)
        if (GEOSisValid_r(geos.ctx, geos.Shape(*s).get()) != 1)
            return false;
    return true;
}

// The two paths over one input set, for the given operations.
void Compare(Oracle& geos, Shapes& in, const std::string& where,
             std::initializer_list<Op> ops = {Op::Or, Op::AndAll, Op::AndTwo, Op::Combine, Op::Separate})
{
    for (Op op : ops) {
        Result labels, handlers;
        RunOn(op, in, BooleanPath::Labels, labels);
        const long before = Pure_Boolean::PieceRuns(), failed = Pure_Boolean::HandlerFailures();
        RunOn(op, in, BooleanPath::Handlers, handlers);
        // The handlers answer it themselves, at the first tolerance: no group of
        // theirs gave up (code 4), nothing went to the piece engine.
        EXPECT_EQ(Pure_Boolean::PieceRuns(), before) << where << " op " << static_cast<int>(op);
        EXPECT_EQ(Pure_Boolean::HandlerFailures(), failed) << where << " op " << static_cast<int>(op);
        const std::string at = where + " op " + std::to_string(static_cast<int>(op));
        ASSERT_EQ(labels.code, handlers.code) << at;
        if (labels.code != 0)
            continue;
        if (op == Op::Combine || op == Op::Separate)
            EXPECT_EQ(Loops(labels.shapes.list), Loops(handlers.shapes.list)) << at;
        else
            EXPECT_EQ(Outline(labels.shapes.list), Outline(handlers.shapes.list)) << at;
        const Geom a = geos.Shapes(labels.shapes.list);
        const Geom b = geos.Shapes(handlers.shapes.list);
        const Geom diff = geos.Own(GEOSSymDifference_r(geos.ctx, a.get(), b.get()));
        ASSERT_TRUE(diff) << at;
        // Where two edges of different shapes run closer than the sweep tolerance,
        // the combinations may join them at another of their ends: a sliver that thin.
        const double limit = op == Op::Combine || op == Op::Separate ? 1e-5 : 1e-9;
        EXPECT_LE(geos.Area(diff), limit * std::max(1.0, geos.Area(a))) << at << " " << geos.Area(diff);
    }
}

class CountingHandlersTest : public testing::TestWithParam<FixtureFamily> {};

TEST_P(CountingHandlersTest, AgreeWithRegionLabels)
{
    const FixtureFamily& family = GetParam();
    Oracle geos;
    // Every fourth set: the families' kinds of contact all come up that often;
    // every set of the grid, where edges run together in every way.
    const int step = family.sets > 100 && std::string(family.name) != "Grid" ? 4 : 1;
    for (int set = 0; set < family.sets; set += step) {
        algotest::Lcg rng{static_cast<uint32_t>(set + 1)};
        Shapes in;
        family.build(in, rng, set);
        if (!AllValid(geos, in))
            continue;
        const std::string where = std::string(family.name) + " set " + std::to_string(set);
        Compare(geos, in, where);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CountingHandlersTest, testing::ValuesIn(kFixtureFamilies),
                         [](const testing::TestParamInfo<FixtureFamily>& info) {
                             return std::string(info.param.name);
                         });

// Squares with square holes at random places, either way round: the holes' loops
// and the shapes they fall in must come out alike, and the handlers load a contour
// that turns the other way reversed.
TEST(CountingHandlers, AgreeOnShapesWithHoles)
{
    Oracle geos;
    for (int set = 0; set < 200; ++set) {
        algotest::Lcg rng{static_cast<uint32_t>(1000 + set)};
        Shapes in;
        const int k = 2 + rng.Below(3);
        for (int i = 0; i < k; ++i) {
            const double x = rng.In(0, 8), y = rng.In(0, 8), w = rng.In(3, 7);
            std::vector<InterfacePoint> outer = Rect(x, y, x + w, y + w);
            std::vector<InterfacePoint> hole = Rect(x + 1, y + 1, x + w - 1, y + w - 1);
            if (rng.Below(2))
                std::reverse(outer.begin(), outer.end());
            else
                std::reverse(hole.begin(), hole.end());
            in.Add({Polygon(outer), Polygon(hole)}, i + 1);
        }
        Compare(geos, in, "holes set " + std::to_string(set));
        if (HasFatalFailure())
            return;
    }
}

// Areas that touch at one point come back as loops of their own: the handlers
// join their loops there, and split them again.
TEST(CountingHandlers, AreasTouchingAtAPointComeBackApart)
{
    Oracle geos;
    Shapes corners;
    corners.Add({Polygon(Rect(0, 0, 1, 1))}, 1);
    corners.Add({Polygon(Rect(1, 1, 2, 2))}, 2);
    corners.Add({Polygon(Rect(2, 0, 3, 1))}, 3);
    corners.Add({Polygon(Rect(1, -1, 2, 0))}, 4);
    Compare(geos, corners, "corners", {Op::Or});
    Result r;
    RunOn(Op::Or, corners, BooleanPath::Handlers, r);
    EXPECT_EQ(r.shapes.list.size(), 4u);
}

// Two areas that touch at two points round an uncovered one come back as two
// shapes, as the labels give them: the handlers' one loop, with a hole passing
// two of its points, is split there.
TEST(CountingHandlers, AreasTouchingTwiceRoundAGapComeBackApart)
{
    Oracle geos;
    Shapes in;
    in.Add({Polygon({{3, 2}, {5, 2}, {3, 4}})}, 1);
    in.Add({Polygon(Rect(2, 0, 5, 2))}, 2);
    in.Add({Polygon({{2, 4}, {5, 4}, {2, 5}})}, 3);
    in.Add({Polygon({{4, 3}, {7, 3}, {4, 5}})}, 4);
    Compare(geos, in, "touching twice", {Op::Or});
    Result r;
    RunOn(Op::Or, in, BooleanPath::Handlers, r);
    ASSERT_EQ(r.shapes.list.size(), 2u);
    for (const InterfaceShape* s : r.shapes.list)
        EXPECT_EQ(s->contours.size(), 1u);
}

// A corner of one area on another's edges that run together with a third's: the
// boundary arriving on the lower coincident edge goes on along the edge that
// continues it, in the group the rule does not name first.
TEST(CountingHandlers, CornerOnCoincidentEdgesPassesItsBoundary)
{
    Oracle geos;
    Shapes in;
    in.Add({Polygon({{5, 4}, {6, 4}, {5, 6}})}, 1);
    in.Add({Polygon(Rect(5, 2, 8, 5))}, 2);
    in.Add({Polygon({{2, 5}, {5, 5}, {2, 8}})}, 3);
    Compare(geos, in, "corner on coincident edges", {Op::Or, Op::AndAll, Op::AndTwo});
}

// Edges of different shapes lying on each other make one boundary or none: a
// square on the left half of a longer one, with a triangle over both, covered
// twice wherever the first square is; and a bundle that separates once-covered
// from thrice-covered ground is a boundary of the overlap of two.
TEST(CountingHandlers, CoincidentBundlesBoundTheOverlapOfTwo)
{
    struct Case {
        const char* name;
        std::vector<std::vector<InterfacePoint>> shapes;
        double overlapOfTwo;
    };
    const Case cases[] = {
        {"square in a longer one, triangle over both",
         {Rect(3, 4, 4, 5), Rect(3, 4, 6, 5), {{3, 3}, {4, 3}, {3, 6}}},
         1.0},
        {"two squares on one, a third beside", {Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Rect(0, 1, 2, 2)}, 2.0},
        {"stacked strips sharing a side",
         {Rect(0, 0, 3, 1), Rect(0, 1, 3, 2), Rect(0, 0, 3, 2), Rect(1, 0, 2, 2)},
         6.0},
    };
    Oracle geos;
    for (const Case& c : cases) {
        Shapes in;
        int tag = 1;
        for (const std::vector<InterfacePoint>& pts : c.shapes)
            in.Add({Polygon(pts)}, tag++);
        Compare(geos, in, c.name);
        Result r;
        RunOn(Op::AndTwo, in, BooleanPath::Handlers, r);
        ASSERT_EQ(r.code, 0) << c.name;
        EXPECT_NEAR(geos.Area(geos.Shapes(r.shapes.list)), c.overlapOfTwo, 1e-9) << c.name;
    }
}

// The shape functions take the region labels unless told otherwise, and an
// operation says which walk answered it.
TEST(CountingHandlers, RegionLabelsStayTheDefault)
{
    EXPECT_EQ(ShapeFunctionPath(), BooleanPath::Labels);
    {
        const BooleanPathScope scope(BooleanPath::Handlers);
        EXPECT_EQ(ShapeFunctionPath(), BooleanPath::Handlers);
    }
    EXPECT_EQ(ShapeFunctionPath(), BooleanPath::Labels);

    for (BooleanPath path : {BooleanPath::Labels, BooleanPath::Handlers}) {
        Loaded in;
        in.Add({Polygon(Rect(0, 0, 2, 2))});
        in.Add({Polygon(Rect(1, 1, 3, 3))});
        Weld_Or op(1e-4, nullptr, &in.points, &in.store);
        op.inputRecords = &in.records;
        op.path = path;
        op.Run();
        EXPECT_EQ(op.RanOnHandlers(), path == BooleanPath::Handlers);
        int shapes = 0, loops = 0;
        while (op.NextResultShape()) {
            ++shapes;
            while (op.NextResultContour())
                ++loops;
        }
        EXPECT_EQ(shapes, 1);
        EXPECT_EQ(loops, 1);
    }
}

// The combination through the handlers: where an odd number of contours lie,
// every edge a boundary, crossings becoming corners.
TEST(CountingHandlers, CombineKeepsWhatOddlyManyContoursCover)
{
    struct Case {
        const char* name;
        std::vector<std::vector<InterfacePoint>> shapes;  // one contour each
        double area;
        std::size_t shapeCount;
    };
    const std::vector<Case> cases = {
        {"two overlapping squares", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, 6.0, 2},
        {"three stacked", {Rect(0, 0, 3, 3), Rect(1, 0, 4, 3), Rect(2, 0, 5, 3)}, 9.0, 3},
        {"a square inside another", {Rect(0, 0, 4, 4), Rect(1, 1, 3, 3)}, 12.0, 1},
        {"disjoint", {Rect(0, 0, 1, 1), Rect(2, 0, 3, 1)}, 2.0, 2},
    };
    Oracle geos;
    for (const Case& c : cases) {
        Shapes in;
        int tag = 1;
        for (const auto& points : c.shapes)
            in.Add({Polygon(points)}, tag++);
        Result labels, handlers;
        RunOn(Op::Combine, in, BooleanPath::Labels, labels);
        RunOn(Op::Combine, in, BooleanPath::Handlers, handlers);
        ASSERT_EQ(handlers.code, 0) << c.name;
        EXPECT_EQ(handlers.shapes.list.size(), c.shapeCount) << c.name;
        EXPECT_NEAR(geos.Area(geos.Shapes(handlers.shapes.list)), c.area, 1e-9) << c.name;
        EXPECT_EQ(Loops(labels.shapes.list), Loops(handlers.shapes.list)) << c.name;
    }
    // Two contours of one shape that overlap: what both cover drops out.
    Shapes one;
    one.Add({Polygon(Rect(0, 0, 2, 2)), Polygon(Rect(1, 1, 3, 3))}, 1);
    one.list[0]->simple = 0;  // not known to be clean: it is combined, not copied
    Result r;
    RunOn(Op::Combine, one, BooleanPath::Handlers, r);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.shapes.list.size(), 2u);
    EXPECT_NEAR(geos.Area(geos.Shapes(r.shapes.list)), 6.0, 1e-9);
}

}  // namespace

namespace {

// What a separation's second step keeps, through the handlers: the even combine
// run alone over the shapes' records.
void EvenCombineOf(const std::vector<std::vector<InterfacePoint>>& shapes, BooleanPath path, Result& r)
{
    Shapes in;
    int tag = 1;
    for (const auto& points : shapes)
        in.Add({Polygon(points)}, tag++);
    const BooleanPathScope scope(path);
    r.code = ShapeSeparate(in.list, r.shapes.list, 0.01, nullptr, {});
}

}  // namespace

// The even combine through the handlers: where an even number of shapes, at least
// two, lie on one another; what one or three cover stays out.
TEST(CountingHandlers, EvenCombineKeepsWhatEvenlyManyCover)
{
    struct Case {
        const char* name;
        std::vector<std::vector<InterfacePoint>> shapes;
        double evenArea;  // the separation's area less the combination's
        std::size_t evenShapes;
    };
    const std::vector<Case> cases = {
        {"two overlapping squares", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, 1.0, 1},
        {"three with a common area", {Rect(0, 0, 3, 3), Rect(1, 0, 4, 3), Rect(2, 0, 5, 3)}, 6.0, 2},
        {"a square inside another", {Rect(0, 0, 4, 4), Rect(1, 1, 3, 3)}, 4.0, 1},
        {"disjoint", {Rect(0, 0, 1, 1), Rect(2, 0, 3, 1)}, 0.0, 0},
        {"a ring of four", {Rect(0, 0, 3, 1), Rect(2, 0, 3, 3), Rect(0, 2, 3, 3), Rect(0, 0, 1, 3)}, 4.0, 4},
    };
    Oracle geos;
    for (const Case& c : cases) {
        Shapes in;
        int tag = 1;
        for (const auto& points : c.shapes)
            in.Add({Polygon(points)}, tag++);
        Result combined;
        RunOn(Op::Combine, in, BooleanPath::Labels, combined);
        Result labels, handlers;
        EvenCombineOf(c.shapes, BooleanPath::Labels, labels);
        EvenCombineOf(c.shapes, BooleanPath::Handlers, handlers);
        ASSERT_EQ(handlers.code, 0) << c.name;
        const std::size_t n = combined.shapes.list.size();
        ASSERT_EQ(handlers.shapes.list.size(), n + c.evenShapes) << c.name;
        EXPECT_NEAR(TotalArea(handlers.shapes.list, n), c.evenArea, 1e-9) << c.name;
        EXPECT_EQ(Loops(labels.shapes.list), Loops(handlers.shapes.list)) << c.name;
    }
}
