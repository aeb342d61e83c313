// The zero-trap driver: pieces that do not overlap, each with its shape's tag, and
// the links between the boundary pieces of two pieces that meet.

#include <gtest/gtest.h>

#include <map>

#include "BooleanTestUtil.h"
#include "geomcore/boolean/ZeroTrap.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentReverse.h"

using namespace booltest;

namespace {

struct Walked {
    std::vector<void*> tags;
    std::vector<std::vector<std::vector<LoopPiece>>> loops;  // per shape, per loop
};

Walked Walk(ZeroTrapDriver& d)
{
    Walked w;
    while (d.NextShape()) {
        w.tags.push_back(d.CurrentShape()->tag);
        w.loops.emplace_back();
        while (d.NextContour()) {
            w.loops.back().emplace_back();
            LoopPiece p;
            while (d.NextItem(&p))
                w.loops.back().back().push_back(p);
        }
    }
    return w;
}

}  // namespace

TEST(ZeroTrap, PiecesThatMeetAreLinkedAlongTheSharedStretch)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    in.Add({Polygon(Rect(1, 0, 3, 2))}, 2);
    PointDeque points;
    GeomSegmentStore store;
    ZeroTrapDriver driver(0.001, &in.list, &points, &store);
    driver.CombinePieces();
    driver.WeldPieces();
    ASSERT_EQ(driver.ResultCount(), 2);
    const Walked w = Walk(driver);
    ASSERT_EQ(w.tags.size(), 2u);
    int linked = 0;
    for (const auto& shape : w.loops)
        for (const auto& loop : shape)
            for (const LoopPiece& p : loop) {
                if (!p.link)
                    continue;
                ++linked;
                const LoopPiece* other = reinterpret_cast<const LoopPiece*>(p.link);
                // The same stretch, run the other way, at x = 2 from y 0 to 2.
                EXPECT_EQ(reinterpret_cast<const LoopPiece*>(other->link)->segment, p.segment);
                EXPECT_DOUBLE_EQ(other->segment->start->x, p.segment->end->x);
                EXPECT_DOUBLE_EQ(other->segment->start->y, p.segment->end->y);
                EXPECT_DOUBLE_EQ(p.segment->start->x, 2.0);
                EXPECT_DOUBLE_EQ(p.segment->end->x, 2.0);
                EXPECT_DOUBLE_EQ(std::fabs(p.segment->end->y - p.segment->start->y), 2.0);
            }
    EXPECT_EQ(linked, 2);
    // A second walk yields nothing.
    EXPECT_FALSE(driver.NextShape());
}

TEST(ZeroTrap, OneShapeRunsNoWeld)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    PointDeque points;
    GeomSegmentStore store;
    ZeroTrapDriver driver(0.001, &in.list, &points, &store);
    driver.CombinePieces();
    driver.WeldPieces();
    EXPECT_EQ(driver.ResultCount(), 0);
    EXPECT_FALSE(driver.NextShape());
}

TEST(ZeroTrap, LaterShapesLoseWhatEarlierOnesCover)
{
    const struct {
        const char* name;
        std::vector<InterfacePoint> first, second;
        double firstArea, secondArea;
        std::size_t secondLoops;
    } rows[] = {
        {"inside an earlier one", Rect(0, 0, 4, 4), Rect(1, 1, 2, 2), 16.0, 0.0, 0},
        {"around an earlier one", Rect(1, 1, 2, 2), Rect(0, 0, 4, 4), 1.0, 15.0, 2},
        {"disjoint", Rect(0, 0, 1, 1), Rect(3, 3, 4, 4), 1.0, 1.0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shapes in;
        in.Add({Polygon(row.first)}, 1);
        in.Add({Polygon(row.second)}, 2);
        Shapes out;
        ASSERT_EQ(ZeroTrapWeld(in.list, out.list, 0.001), ShapeDone);
        double area[3] = {0, 0, 0};
        std::size_t loops = 0;
        for (const InterfaceShape* s : out.list) {
            const intptr_t tag = reinterpret_cast<intptr_t>(s->tag);
            area[tag] += ShapeArea(*s);
            if (tag == 2)
                loops += s->contours.size();
            EXPECT_EQ(s->simple, 1);
            EXPECT_EQ(s->boundValid, 0);
            EXPECT_EQ(s->contours.front()->outer, 1);
        }
        EXPECT_NEAR(area[1], row.firstArea, 1e-9);
        EXPECT_NEAR(area[2], row.secondArea, 1e-9);
        EXPECT_EQ(loops, row.secondLoops);
    }
}

// A copy takes tag, order and box and appends copies of the loops after what the
// target held; a source without a box is refused and leaves the target alone.
TEST(ZeroTrap, ResultRecordsCopyAndRelease)
{
    PointDeque points;
    GeomSegmentStore store;
    points.push_back({0, 0});
    points.push_back({1, 0});
    GeomSegment* s = store.Adopt(new GeomLine(&points[0], &points[1]));
    ResultShapeRecord source;
    source.tag = &source;
    source.order = 3;
    source.loops.emplace_back();
    source.loops.back().push_back(LoopPiece{7, s, 0, -1});
    source.loops.emplace_back();

    struct Case {
        const char* name;
        bool boxValid;
        int code;           // -1: none thrown
        std::size_t loops;  // the target's loops afterwards (it held one)
    } cases[] = {{"with a box", true, -1, 3}, {"without a box", false, AlgoDegenerate, 1}};
    for (const Case& k : cases) {
        source.boxValid = k.boxValid ? 1 : 0;
        source.box.SetFromCoordinates(0, 0, 1, 0);
        auto* target = new ResultShapeRecord;
        target->loops.emplace_back();
        EXPECT_EQ(algotest::CodeOf([&] { CopyResultRecord(source, target); }), k.code) << k.name;
        ASSERT_EQ(target->loops.size(), k.loops) << k.name;
        if (k.code == -1) {
            EXPECT_EQ(target->tag, source.tag);
            EXPECT_EQ(target->order, 3);
            EXPECT_EQ(target->boxValid, 1);
            EXPECT_DOUBLE_EQ(target->box.xmax, 1.0);
            ASSERT_EQ(target->loops[1].size(), 1u);
            EXPECT_EQ(target->loops[1].front().segment, s);
            EXPECT_EQ(target->loops[1].front().mark, 7);
            EXPECT_NE(&target->loops[1].front(), &source.loops[0].front());  // a copy, not the node
        } else {
            EXPECT_EQ(target->tag, nullptr);
            EXPECT_EQ(target->order, -1);
        }
        std::deque<ResultShapeRecord*> list{target, new ResultShapeRecord};
        DeleteResultRecords(list);
        EXPECT_TRUE(list.empty());
    }
}

namespace {

// Per tag, the area of what a walk of the driver yields (outer loops less holes).
std::map<void*, double> AreaPerTag(ZeroTrapDriver& d)
{
    std::map<void*, double> area;
    while (d.NextShape()) {
        bool outer = true;
        while (d.NextContour()) {
            std::deque<GeomSegment*> chain;
            LoopPiece p;
            while (d.NextItem(&p))
                chain.push_back(p.segment);
            const InterfacePoint origin{0, 0};
            const double a = std::fabs(ContourArea(chain, &origin));
            area[d.CurrentShape()->tag] += outer ? a : -a;
            outer = false;
        }
    }
    return area;
}

}  // namespace

// The knock-out chain of intersections with each piece's complement leaves every
// shape the same area as the one-sweep weld.
TEST(ZeroTrap, KnockOutChainAgreesWithTheOneSweepWeld)
{
    const struct {
        const char* name;
        std::vector<std::vector<InterfacePoint>> stack;  // top first
    } rows[] = {
        {"two overlapping squares", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}},
        {"a square inside a later one", {Rect(1, 1, 2, 2), Rect(0, 0, 4, 4)}},
        {"three overlapping bars", {Rect(0, 0, 4, 1), Rect(2, -1, 6, 0.5), Rect(3, -2, 3.5, 2)}},
        {"disjoint squares", {Rect(0, 0, 1, 1), Rect(3, 3, 4, 4), Rect(0.5, 0.5, 3.5, 0.7)}},
        {"squares sharing an edge", {Rect(0, 0, 2, 2), Rect(2, 0, 4, 2), Rect(1, 1, 3, 3)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shapes in;
        for (std::size_t i = 0; i < row.stack.size(); ++i)
            in.Add({Polygon(row.stack[i])}, static_cast<int>(i) + 1);
        std::map<void*, double> area[2];
        for (int way = 0; way < 2; ++way) {
            PointDeque points;
            GeomSegmentStore store;
            ZeroTrapDriver driver(0.001, &in.list, &points, &store);
            driver.CombinePieces();
            if (way == 0)
                driver.WeldPieces();
            else
                driver.WeldPiecesByKnockOut();
            area[way] = AreaPerTag(driver);
        }
        ASSERT_EQ(area[0].size(), area[1].size());
        for (const auto& [tag, a] : area[0]) {
            ASSERT_TRUE(area[1].count(tag)) << tag;
            EXPECT_NEAR(area[1][tag], a, 1e-9) << tag;
        }
    }
}
