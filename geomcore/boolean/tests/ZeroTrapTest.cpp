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

#include "BooleanFixtures.h"
#include "GeosShapes.h"
#include "geomcore/shapelist/tests/GarmentOutlines.h"

namespace {

enum class Way { OneSweep, KnockOut, KnockOutOnHandlers };

// Runs the driver the given way over the stack; its walk as caller-owned shapes.
void Weld(ZeroTrapDriver& d, Way way)
{
    d.CombinePieces();
    if (way == Way::OneSweep) {
        d.WeldPieces();
    } else {
        d.path = way == Way::KnockOut ? BooleanPath::Labels : BooleanPath::Handlers;
        d.WeldPiecesByKnockOut();
    }
}

void WalkInto(ZeroTrapDriver& d, Shapes& out)
{
    while (d.NextShape()) {
        auto* shape = new InterfaceShape;
        shape->tag = d.CurrentShape()->tag;
        out.list.push_back(shape);
        bool first = true;
        while (d.NextContour()) {
            std::deque<GeomSegment*> chain;
            LoopPiece p;
            while (d.NextItem(&p))
                chain.push_back(p.segment);
            auto* c = new InterfaceContour;
            c->outer = first ? 1 : 0;
            c->closed = 1;
            WriteResultContour(*c, chain);
            shape->contours.push_back(c);
            first = false;
        }
    }
}

// Stacks, top first: seeded stars, overlapping bars and garment outlines laid
// over one another.
void Stack(int set, Shapes& in)
{
    algotest::Lcg rng{static_cast<uint32_t>(7000 + set)};
    const int n = 3 + rng.Below(4);
    for (int i = 0; i < n; ++i) {
        switch (set % 3) {
        case 0: in.Add({Polygon(Star(rng, 6.0))}, i + 1); break;
        case 1: {
            const double x = rng.In(0, 6), y = rng.In(0, 6);
            in.Add({Polygon(Rect(x, y, x + rng.In(1, 5), y + rng.In(1, 5)))}, i + 1);
            break;
        }
        default:
            in.Add({Polygon(garmentoutline::Outline(static_cast<unsigned>(set * 10 + i), 200, rng.In(0, 30),
                                                    rng.In(0, 30)))},
                   i + 1);
        }
    }
}

double AreaOf(Oracle& geos, const std::deque<InterfaceShape*>& shapes, void* tag, bool anyTag)
{
    double a = 0.0;
    for (const InterfaceShape* s : shapes)
        if (anyTag || s->tag == tag)
            a += geos.Area(geos.Shape(*s));
    return a;
}

Geom UnionOf(Oracle& geos, const std::deque<InterfaceShape*>& shapes, void* tag, bool anyTag)
{
    std::deque<InterfaceShape*> some;
    for (InterfaceShape* s : shapes)
        if (anyTag || s->tag == tag)
            some.push_back(s);
    const Geom all = geos.Shapes(some);
    return geos.Own(GEOSUnaryUnion_r(geos.ctx, all.get()));
}

double SymDiff(Oracle& geos, const Geom& a, const Geom& b)
{
    const Geom d = geos.Own(GEOSSymDifference_r(geos.ctx, a.get(), b.get()));
    return d ? geos.Area(d) : 1e30;
}

}  // namespace

// Every way of welding a stack gives pieces that do not overlap, cover what the
// stack covers, and leave the first shape whole; the knock-out chain (on either
// walk) gives every shape the area the one-sweep weld gives it.
TEST(ZeroTrap, StacksWeldIntoPiecesThatDoNotOverlap)
{
    Oracle geos;
    for (int set = 0; set < 30; ++set) {
        Shapes in;
        Stack(set, in);
        const Geom stack = UnionOf(geos, in.list, nullptr, true);
        const Geom top = geos.Shape(*in.list.front());
        const double scale = std::max(1.0, geos.Area(stack));
        std::map<void*, double> perTag[3];
        for (Way way : {Way::OneSweep, Way::KnockOut, Way::KnockOutOnHandlers}) {
            const std::string at =
                "set " + std::to_string(set) + " way " + std::to_string(static_cast<int>(way));
            PointDeque points;
            GeomSegmentStore store;
            ZeroTrapDriver driver(0.001, &in.list, &points, &store);
            Weld(driver, way);
            EXPECT_EQ(driver.DroppedPieces(), 0) << at;
            Shapes out;
            WalkInto(driver, out);
            const Geom pieces = UnionOf(geos, out.list, nullptr, true);
            EXPECT_NEAR(AreaOf(geos, out.list, nullptr, true), geos.Area(pieces), 1e-7 * scale) << at;
            EXPECT_LE(SymDiff(geos, pieces, stack), 1e-7 * scale) << at;
            EXPECT_LE(SymDiff(geos, UnionOf(geos, out.list, in.list.front()->tag, false), top), 1e-7 * scale)
                << at;
            for (const InterfaceShape* s : in.list)
                perTag[static_cast<int>(way)][s->tag] = AreaOf(geos, out.list, s->tag, false);
        }
        for (const auto& [tag, area] : perTag[0]) {
            EXPECT_NEAR(perTag[1][tag], area, 1e-7 * scale) << "set " << set;
            EXPECT_NEAR(perTag[2][tag], area, 1e-7 * scale) << "set " << set;
        }
    }
}

namespace {

struct LinkCount {
    int links = 0;
    int broken = 0;       // a twin that does not link back, or runs along another stretch
    double length = 0.0;  // of the linked items
};

LinkCount CheckLinks(ZeroTrapDriver& d)
{
    LinkCount c;
    std::map<const LoopPiece*, const ResultShapeRecord*> owner;
    std::vector<const LoopPiece*> linked;
    while (d.NextShape()) {
        const ResultShapeRecord* record = d.CurrentShape();
        for (const LoopPieceList& loop : record->loops)
            for (const LoopPiece& p : loop) {
                owner[&p] = record;
                if (p.link)
                    linked.push_back(&p);
            }
    }
    for (const LoopPiece* p : linked) {
        ++c.links;
        c.length += p->segment->CalculateLength(1e-9);
        const auto* twin = reinterpret_cast<const LoopPiece*>(p->link);
        const bool known = owner.count(twin) != 0;
        if (!known || reinterpret_cast<const LoopPiece*>(twin->link) != p || owner[twin] == owner[p] ||
            !PointsEqual(*twin->segment->start, *p->segment->end, 1e-3) ||
            !PointsEqual(*twin->segment->end, *p->segment->start, 1e-3))
            ++c.broken;
    }
    return c;
}

}  // namespace

// After LinkSharedEdges every twin links back, runs along the same stretch the
// other way and lies in another record, and the linked items cover exactly the
// boundary the records share (GEOS), on either weld.
TEST(ZeroTrap, SharedEdgesLinkBothWays)
{
    Oracle geos;
    for (int set = 0; set < 30; ++set) {
        Shapes in;
        Stack(set, in);
        for (Way way : {Way::OneSweep, Way::KnockOut}) {
            const std::string at =
                "set " + std::to_string(set) + " way " + std::to_string(static_cast<int>(way));
            PointDeque points;
            GeomSegmentStore store;
            ZeroTrapDriver driver(0.001, &in.list, &points, &store);
            Weld(driver, way);
            driver.LinkSharedEdges();
            const LinkCount c = CheckLinks(driver);
            EXPECT_EQ(c.broken, 0) << at;
            EXPECT_EQ(c.links % 2, 0) << at;
            // The walk is over: a second weld gives the pieces as shapes.
            ZeroTrapDriver walk(0.001, &in.list, &points, &store);
            Weld(walk, way);
            Shapes out;
            WalkInto(walk, out);
            double shared = 0.0;
            for (std::size_t i = 0; i < out.list.size(); ++i)
                for (std::size_t j = i + 1; j < out.list.size(); ++j) {
                    const Geom a = geos.Own(GEOSBoundary_r(geos.ctx, geos.Shape(*out.list[i]).get()));
                    const Geom b = geos.Own(GEOSBoundary_r(geos.ctx, geos.Shape(*out.list[j]).get()));
                    // Cut points computed on one piece lie off the other's line by
                    // rounding: the boundary within a hair of the other's.
                    const Geom near = geos.Own(GEOSBuffer_r(geos.ctx, b.get(), 1e-6, 2));
                    const Geom both = geos.Own(GEOSIntersection_r(geos.ctx, a.get(), near.get()));
                    double length = 0.0;
                    GEOSLength_r(geos.ctx, both.get(), &length);
                    shared += length;
                }
            EXPECT_NEAR(c.length, 2.0 * shared, 1e-4 * std::max(1.0, shared)) << at;
        }
    }
}

// Two pieces abutting along part of one straight segment of each: the segments
// are cut where the stretch begins and ends, and the middle items are twins.
TEST(ZeroTrap, AbuttingSegmentsAreCutAroundTheStretch)
{
    const struct {
        const char* name;
        std::vector<InterfacePoint> first, second;
        double stretch;  // the shared length
        int firstItems, secondItems;
    } rows[] = {
        {"part of each", Rect(0, 0, 2, 2), Rect(2, 1, 4, 3), 1.0, 5, 5},
        {"the whole of one", Rect(0, 0, 2, 4), Rect(2, 1, 4, 3), 2.0, 6, 4},
        {"corner to corner", Rect(0, 0, 2, 2), Rect(2, 2, 4, 4), 0.0, 4, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shapes in;
        in.Add({Polygon(row.first)}, 1);
        in.Add({Polygon(row.second)}, 2);
        PointDeque points;
        GeomSegmentStore store;
        ZeroTrapDriver driver(0.001, &in.list, &points, &store);
        driver.CombinePieces();
        driver.WeldPiecesByKnockOut();
        driver.LinkSharedEdges();
        const Walked w = Walk(driver);
        ASSERT_EQ(w.tags.size(), 2u);
        std::map<intptr_t, std::size_t> items;
        double shared = 0.0;
        int links = 0;
        for (std::size_t s = 0; s < w.loops.size(); ++s) {
            items[reinterpret_cast<intptr_t>(w.tags[s])] = w.loops[s].front().size();
            for (const LoopPiece& p : w.loops[s].front())
                if (p.link) {
                    ++links;
                    shared += p.segment->CalculateLength(1e-9);
                }
        }
        EXPECT_NEAR(shared, 2.0 * row.stretch, 1e-9);
        EXPECT_EQ(links, row.stretch > 0.0 ? 2 : 0);
        EXPECT_EQ(items[1], static_cast<std::size_t>(row.firstItems));
        EXPECT_EQ(items[2], static_cast<std::size_t>(row.secondItems));
    }
}

// Shapes that load as no piece at all leave the weld nothing to start from: an
// empty result, either way.
TEST(ZeroTrap, NoPieceGivesAnEmptyResult)
{
    Shapes in;
    in.Add({});
    in.Add({});
    for (Way way : {Way::OneSweep, Way::KnockOut}) {
        PointDeque points;
        GeomSegmentStore store;
        ZeroTrapDriver driver(0.001, &in.list, &points, &store);
        Weld(driver, way);
        EXPECT_EQ(driver.ResultCount(), 0);
        EXPECT_FALSE(driver.NextShape());
        driver.LinkSharedEdges();
    }
}
