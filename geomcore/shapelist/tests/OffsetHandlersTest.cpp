// The offset sweep's counting handlers beside its region labels: grown and shrunk,
// round and mitred, every input family of the booleans' digests and seeded random
// stars give the same shapes through both (code, shapes, loops, and a GEOS
// symmetric difference of no area), the stars also GEOS's buffer within its chord
// error, and the handlers answer every run themselves. Below them: the shares of a
// coincident group, the kept pairs, a bridge that must not take a loop over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "../../boolean/tests/BooleanFixtures.h"
#include "../../boolean/tests/GeosShapes.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shapelist/ShapeListOffset.h"
#include "geomcore/shapelist/SweepOffset.h"
#include "geomcore/shared/AlgoException.h"

using namespace booltest;

namespace {

struct OffsetWay {
    double distance, ratio;
};
constexpr OffsetWay kOffsetWays[] = {{0.5, -1.0}, {-0.3, -1.0}, {0.2, 3.0}, {-0.2, 3.0}};

struct WalkResult {
    int code = 0;
    Shapes shapes;
};

void OffsetOn(Shapes& in, const OffsetWay& way, BooleanPath path, WalkResult& r)
{
    const BooleanPathScope scope(path);
    r.code = ShapeListOffset(in.list, r.shapes.list, way.distance, way.ratio, 0.01, true, nullptr, {});
}

std::vector<std::size_t> LoopCounts(const std::deque<InterfaceShape*>& shapes)
{
    std::vector<std::size_t> v;
    for (const InterfaceShape* s : shapes)
        v.push_back(s->contours.size());
    std::sort(v.begin(), v.end());
    return v;
}

// Whether the two results hold the very same segments in the same order.
bool SameRecords(const std::deque<InterfaceShape*>& a, const std::deque<InterfaceShape*>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i]->contours.size() != b[i]->contours.size())
            return false;
        for (std::size_t k = 0; k < a[i]->contours.size(); ++k) {
            const auto& sa = a[i]->contours[k]->segments;
            const auto& sb = b[i]->contours[k]->segments;
            if (sa.size() != sb.size())
                return false;
            for (std::size_t j = 0; j < sa.size(); ++j)
                if (sa[j]->kind != sb[j]->kind || sa[j]->start.x != sb[j]->start.x ||
                    sa[j]->start.y != sb[j]->start.y || sa[j]->end.x != sb[j]->end.x ||
                    sa[j]->end.y != sb[j]->end.y || sa[j]->bulge != sb[j]->bulge)
                    return false;
        }
    }
    return true;
}

// Both walks over one input; the handlers' result for the caller's own checks.
void CompareWalks(Oracle& geos, Shapes& in, const OffsetWay& way, const std::string& at, WalkResult& handlers,
                  bool byGeos = true)
{
    WalkResult labels;
    OffsetOn(in, way, BooleanPath::Labels, labels);
    const long failed = Pure_Boolean::HandlerFailures();
    OffsetOn(in, way, BooleanPath::Handlers, handlers);
    EXPECT_EQ(Pure_Boolean::HandlerFailures(), failed) << at;
    ASSERT_EQ(labels.code, handlers.code) << at;
    EXPECT_EQ(LoopCounts(labels.shapes.list), LoopCounts(handlers.shapes.list)) << at;
    if (SameRecords(labels.shapes.list, handlers.shapes.list))
        return;
    // A sliver thinner than the sweep tolerance (1e-4) may fall to either side where
    // pieces meet within it, and where the walks cut an arc at different vertices
    // GEOS's chords of it differ: no more than that.
    const double area = TotalArea(labels.shapes.list);
    EXPECT_NEAR(TotalArea(handlers.shapes.list), area, 1e-6 * std::max(1.0, area)) << at;
    if (!byGeos)
        return;
    // Shapes that only touch make a multipolygon GEOS calls invalid: made valid first.
    const Geom a = geos.Own(GEOSMakeValid_r(geos.ctx, geos.Shapes(labels.shapes.list).get()));
    const Geom b = geos.Own(GEOSMakeValid_r(geos.ctx, geos.Shapes(handlers.shapes.list).get()));
    const Geom diff = geos.Own(GEOSSymDifference_r(geos.ctx, a.get(), b.get()));
    ASSERT_TRUE(diff) << at;
    EXPECT_LE(geos.Area(diff), 1e-6 * std::max(1.0, geos.Area(a))) << at << " " << geos.Area(diff);
}

class OffsetHandlersTest : public testing::TestWithParam<FixtureFamily> {};

TEST_P(OffsetHandlersTest, AgreeWithRegionLabels)
{
    const FixtureFamily& family = GetParam();
    Oracle geos;
    // About a dozen sets a family; of the crowds and the rings (thousands of
    // points each, slow to compare) a few, each grown once and shrunk once.
    const bool large = family.sets < 100;
    const int step = large ? std::max(1, family.sets / 2) : family.sets / 12;
    for (int set = 0; set < family.sets; set += step) {
        algotest::Lcg rng{static_cast<uint32_t>(set + 1)};
        Shapes in;
        family.build(in, rng, set);
        for (const OffsetWay& way : kOffsetWays) {
            if (large && way.ratio >= 0.0)
                continue;
            const std::string at = std::string(family.name) + " set " + std::to_string(set) + " distance " +
                                   std::to_string(way.distance) + " ratio " + std::to_string(way.ratio);
            WalkResult handlers;
            // The rings' thousands of arcs as chords are slow in GEOS: their areas.
            CompareWalks(geos, in, way, at, handlers, !large);
            if (HasFatalFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, OffsetHandlersTest, testing::ValuesIn(kFixtureFamilies),
                         [](const testing::TestParamInfo<FixtureFamily>& info) {
                             return std::string(info.param.name);
                         });

// Stars with deep notches: their raw offsets cross themselves, so every one goes
// through the sweep. Both walks agree, and GEOS's buffer lies within its chords.
TEST(OffsetHandlers, RandomStarsAgreeWithGeosBuffer)
{
    Oracle geos;
    for (int set = 0; set < 120; ++set) {
        algotest::Lcg rng{static_cast<uint32_t>(7000 + set)};
        const PointList star = Star(rng, 0.0);
        for (const OffsetWay& way : {OffsetWay{0.4, -1.0}, OffsetWay{-0.25, -1.0}}) {
            Shapes in;
            in.Add({Polygon(star)});
            const std::string at =
                "star " + std::to_string(set) + " distance " + std::to_string(way.distance);
            WalkResult handlers;
            CompareWalks(geos, in, way, at, handlers);
            if (HasFatalFailure())
                return;
            std::vector<InterfacePoint> ring = star;
            ring.push_back(ring.front());
            const Geom source = geos.Own(GEOSGeom_createPolygon_r(
                geos.ctx, GEOSGeom_createLinearRing_r(geos.ctx, geos.Seq(ring)), nullptr, 0));
            const Geom theirs = geos.Own(GEOSBuffer_r(geos.ctx, source.get(), way.distance, 256));
            const Geom ours = geos.Shapes(handlers.shapes.list);
            const Geom diff = geos.Own(GEOSSymDifference_r(geos.ctx, ours.get(), theirs.get()));
            double perimeter = 0.0;
            GEOSLength_r(geos.ctx, theirs.get(), &perimeter);
            const double chord = std::fabs(way.distance) * (1.0 - std::cos(std::numbers::pi / 1024.0));
            EXPECT_LE(geos.Area(diff), (2.0 * chord + 1e-4) * std::max(perimeter, 1.0)) << at;
        }
    }
}

TEST(OffsetHandlers, SharesRoundAwayFromZero)
{
    struct Case {
        int count, group, share;
    };
    for (const Case c : {Case{3, 2, 2}, Case{-3, 2, -2}, Case{0, 2, 0}, Case{2, 2, 1}, Case{1, 3, 1},
                         Case{-1, 3, -1}, Case{5, 1, 5}, Case{-4, 2, -2}})
        EXPECT_EQ(SweepOffset::Share(c.count, c.group), c.share) << c.count << " over " << c.group;
}

// The sweep's own checks, through a subclass that reaches the protected walk.
struct ReachableSweep : SweepOffset {
    using SweepOffset::edges;
    using SweepOffset::SweepOffset;
};

TEST(OffsetHandlers, KeptPairsBoundTheOffset)
{
    PointDeque points;
    GeomSegmentStore store;
    ReachableSweep op(1.0, 1e-4, &points, &store, -1.0, 0.01);
    struct Case {
        int a, b, c, d, r;
    };
    // Inside the first chain and outside every later one is kept; a lobe counted
    // twice or an inverted loop beside the offset is no boundary.
    for (const Case c : {Case{0, 0, 1, 0, 1}, Case{1, 1, 1, 0, 1}, Case{1, 0, 0, 0, 2}, Case{1, 0, 1, 1, 2},
                         Case{1, 0, 2, 0, 0}, Case{1, 0, 1, -1, 0}, Case{0, 0, 1, 1, 0}, Case{2, 0, 2, 1, 2}})
        EXPECT_EQ(op.CompareSides(c.a, c.b, c.c, c.d), c.r)
            << "(" << c.a << ", " << c.b << ") against (" << c.c << ", " << c.d << ")";
}

TEST(OffsetHandlers, BridgeNeverTakesALoopOver)
{
    PointDeque points;
    GeomSegmentStore store;
    ReachableSweep op(1.0, 1e-4, &points, &store, -1.0, 0.01);
    points.push_back({0, 0});
    points.push_back({1, 0});
    GeomSegment* line = store.AddLine(&points[0], &points[1]);
    op.edges.resize(2);
    op.edges[0].mark = OffsetBridge;
    op.edges[1].mark = OffsetCopy | kOffsetTaggedMark;
    op.edges[1].onResult = 1;
    (void)line;
    EXPECT_EQ(algotest::CodeOf([&] { op.PassAtVertex(0, 0, 1, -1, -1); }), AlgoDegenerate);
    op.edges[0].mark = OffsetBridge | kOffsetTaggedMark;
    EXPECT_EQ(algotest::CodeOf([&] { op.PassAtVertex(0, 0, 1, -1, -1); }), AlgoDegenerate);
}

// A run of the sweep itself on each walk: a chain whose offset crosses itself (a
// narrow notch shrunk through) goes through the handlers when asked, and the two
// give the same area.
TEST(OffsetHandlers, SweepRunsOnTheWalkAsked)
{
    const PointList notch = {{0, 0}, {0, 10}, {4.9, 10}, {4.9, 2}, {5.1, 2}, {5.1, 10}, {10, 10}, {10, 0}};
    double areas[2] = {0, 0};
    for (const BooleanPath path : {BooleanPath::Labels, BooleanPath::Handlers}) {
        const BooleanPathScope scope(path);
        Shapes in, out;
        in.Add({Polygon(notch)});
        EXPECT_EQ(ShapeListOffset(in.list, out.list, -0.5, -1, 0.01, true, nullptr, {}), ShapeDone);
        areas[path == BooleanPath::Handlers] = TotalArea(out.list);
        PointDeque points;
        GeomSegmentStore store;
        SweepOffset op(-0.5, 1e-4, &points, &store, -1.0, 0.01);
        EXPECT_EQ(op.path, path);
        const InterfacePoint corners[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
        op.AddSquareChain(corners);
        op.Run();
        EXPECT_EQ(op.RanOnHandlers(), path == BooleanPath::Handlers);
    }
    EXPECT_GT(areas[0], 0.0);
    EXPECT_NEAR(areas[0], areas[1], 1e-9);
}
}  // namespace
