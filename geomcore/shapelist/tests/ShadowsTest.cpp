// The shadow builder: each kind's map, the previews built without booleans and
// the accurate shadows against GEOS (the swept region as the union of many
// intermediate copies; the cut shadows as GEOS's difference).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../../boolean/tests/GeosShapes.h"
#include "geomcore/kernel/Polynomial.h"
#include "geomcore/kernel/tests/AlgoTestUtil.h"
#include "geomcore/shapelist/Shadows.h"
#include "geomcore/shapelist/TrapParameters.h"

using namespace booltest;

namespace {

Geom UnionOf(Oracle& geos, const std::deque<InterfaceShape*>& shapes)
{
    const Geom all = geos.Shapes(shapes);
    return geos.Own(GEOSUnaryUnion_r(geos.ctx, all.get()));
}

double SymDiff(Oracle& geos, const Geom& a, const Geom& b)
{
    const Geom d = geos.Own(GEOSSymDifference_r(geos.ctx, a.get(), b.get()));
    return d ? geos.Area(d) : 1e30;
}

// The region a shape sweeps under a point map family (t from 0 to 1), as GEOS's
// union of the shape's images at many steps between.
template <typename Map>
Geom Swept(Oracle& geos, const std::vector<std::vector<InterfacePoint>>& contours, Map map, int steps = 100)
{
    std::vector<GEOSGeometry*> parts;
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        std::vector<GEOSGeometry*> rings;
        for (const auto& c : contours) {
            std::vector<InterfacePoint> pts;
            for (const InterfacePoint& p : c)
                pts.push_back(map(p, t));
            pts.push_back(pts.front());
            rings.push_back(GEOSGeom_createLinearRing_r(geos.ctx, geos.Seq(pts)));
        }
        parts.push_back(GEOSGeom_createPolygon_r(geos.ctx, rings[0], rings.data() + 1,
                                                 static_cast<unsigned>(rings.size() - 1)));
        if (k == steps)
            break;
        // What each edge sweeps to the next step: the hull of its two positions.
        const double u = static_cast<double>(k + 1) / steps;
        for (const auto& c : contours)
            for (std::size_t i = 0; i < c.size(); ++i) {
                const InterfacePoint& p = c[i];
                const InterfacePoint& q = c[(i + 1) % c.size()];
                std::vector<InterfacePoint> quad{map(p, t), map(q, t), map(q, u), map(p, u), map(p, t)};
                GEOSGeometry* ring = GEOSGeom_createLinearRing_r(geos.ctx, geos.Seq(quad));
                GEOSGeometry* poly = GEOSGeom_createPolygon_r(geos.ctx, ring, nullptr, 0);
                parts.push_back(GEOSConvexHull_r(geos.ctx, poly));
                GEOSGeom_destroy_r(geos.ctx, poly);
            }
    }
    const Geom all = geos.Own(GEOSGeom_createCollection_r(geos.ctx, GEOS_MULTIPOLYGON, parts.data(),
                                                          static_cast<unsigned>(parts.size())));
    return geos.Own(GEOSUnaryUnion_r(geos.ctx, all.get()));
}

void Load(InterfaceShadows& shadows, const std::vector<std::vector<InterfacePoint>>& contours)
{
    Shapes in;
    InterfaceShape& s = in.Add({});
    for (const auto& c : contours)
        s.contours.push_back(Polygon(c));
    s.simple = 0;
    shadows.LoadShapeList(in.list, 0.001);
}

const std::vector<InterfacePoint> kSquare = Rect(0, 0, 4, 4);

// The unit circle as four quarter arcs turning clockwise.
InterfaceContour* UnitCircle()
{
    auto* circle = new InterfaceContour;
    circle->closed = 1;
    circle->outer = 1;
    for (int i = 0; i < 4; ++i) {
        auto* s = new InterfaceSegment;
        const double t0 = -i * std::numbers::pi / 2, t1 = -(i + 1) * std::numbers::pi / 2;
        s->kind = InterfaceKindArc;
        s->start = {std::cos(t0), std::sin(t0)};
        s->end = {std::cos(t1), std::sin(t1)};
        s->bulge = std::tan(std::numbers::pi / 8);
        circle->segments.push_back(s);
    }
    return circle;
}
const std::vector<std::vector<InterfacePoint>> kRing = {Rect(0, 0, 6, 6), Rect(2, 2, 4, 4)};

}  // namespace

TEST(Shadows, ToleranceComparisonsAndGuardedAcos)
{
    EXPECT_TRUE(IsNear(1.0, 1.0 + 1e-13, 1e-12));
    EXPECT_FALSE(IsNear(1.0, 1.0, 0.0));
    EXPECT_TRUE(IsLessOrNear(1.0, 2.0, 1e-9));
    EXPECT_TRUE(IsLessOrNear(2.0, 2.0, 1e-9));
    EXPECT_FALSE(IsLessOrNear(2.0, 2.0, -1.0));
    EXPECT_TRUE(IsGreaterOrNear(3.0, 2.0, 1e-9));
    EXPECT_DOUBLE_EQ(ClampedArcCos(1.0 + 1e-13), 0.0);
    EXPECT_DOUBLE_EQ(ClampedArcCos(-1.0 - 1e-13), std::numbers::pi);
    EXPECT_EQ(algotest::CodeOf([] { ClampedArcCos(1.1); }), AlgoInvalidInput);
}

TEST(Shadows, KindsMapPoints)
{
    const InterfacePoint p{3.0, 5.0};
    const auto drop = MakeShadowStrategy(DropShadow, std::numbers::pi / 2, 2.0, 0, 0);
    EXPECT_NEAR(drop->MapPoint(p).x, 3.0, 1e-12);
    EXPECT_NEAR(drop->MapPoint(p).y, 7.0, 1e-12);
    const auto still = MakeShadowStrategy(DropShadow, 1.0, 0.0, 0, 0);
    EXPECT_DOUBLE_EQ(still->MapPoint(p).x, 3.0);
    // Cast: a point at the reference height lands the length away from its foot.
    const auto cast = MakeShadowStrategy(CastShadow, 0.0, 2.0, 4.0, 1.0);
    const auto& c = static_cast<const CastShadowType&>(*cast);
    EXPECT_NEAR(c.matrix.b, std::cos(0.001) * 0.5, 1e-15);  // angle 0 kept 0.001 clear
    const InterfacePoint top = cast->MapPoint({0.0, 5.0});
    EXPECT_NEAR(std::hypot(top.x, top.y - 1.0), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(cast->MapPoint({7.0, 1.0}).x, 7.0);  // on the base line: put
    const auto negative = MakeShadowStrategy(CastShadow, -0.0005, 1.0, 1.0, 0.0);
    EXPECT_NEAR(static_cast<const CastShadowType&>(*negative).matrix.d, std::sin(-0.001), 1e-15);
    const auto none = MakeShadowStrategy(PerspectiveShadow, 0, 0.0, 10, 10);
    EXPECT_DOUBLE_EQ(none->MapPoint(p).x, 3.0);
    const auto all = MakeShadowStrategy(PerspectiveShadow, 0, 1.0, 10, 20);
    EXPECT_NEAR(all->MapPoint(p).x, 10.0, 1e-12);
    EXPECT_NEAR(all->MapPoint(p).y, 20.0, 1e-12);
    for (int kind : {0, 5})
        EXPECT_EQ(algotest::CodeOf([&] { MakeShadowStrategy(kind, 0, 0, 0, 0); }), AlgoInvalidInput) << kind;
    EXPECT_EQ(algotest::CodeOf([] { MakeShadowStrategy(CastShadow, 0, 1, 1e-13, 0); }), AlgoInvalidInput);
}

// A failed SetParameters leaves no strategy, and a getter then refuses (rather
// than reading a missing strategy); so do getters without loaded shapes.
TEST(Shadows, GettersRefuseWithoutStrategyOrShapes)
{
    InterfaceShadows shadows;
    Load(shadows, {kSquare});
    EXPECT_EQ(algotest::CodeOf([&] { shadows.GetPreviewShadows(nullptr, {}); }), AlgoInvalidInput);
    shadows.SetParameters(DropShadow, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(shadows.GetPreviewShadows(nullptr, {}).size(), 1u);
    EXPECT_EQ(algotest::CodeOf([&] { shadows.SetParameters(static_cast<ShadowType>(5), 0, 1, 0, 0, 0, 0); }),
              AlgoInvalidInput);
    EXPECT_EQ(algotest::CodeOf([&] { shadows.GetAccurateShadows(false, nullptr, {}); }), AlgoInvalidInput);
    InterfaceShadows empty;
    empty.SetParameters(DropShadow, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(algotest::CodeOf([&] { empty.GetPreviewShadows(nullptr, {}); }), AlgoInvalidInput);
}

// Accurate shadows of each kind against the region GEOS makes of the same map:
// drop and cast the moved or projected shape, block and perspective what the
// shape sweeps on its way, with the shape.
TEST(Shadows, AccurateShadowsAgreeWithGeos)
{
    struct Case {
        const char* name;
        ShadowType kind;
        double v1, v2, v3, v4;
        std::vector<std::vector<InterfacePoint>> shape;
        double area;  // expected, or -1 for the swept region alone
    };
    const double a = 3.0, b = -2.0;  // the block's move
    const double angle = std::atan2(b, a), distance = std::hypot(a, b);
    const std::vector<Case> cases = {
        {"drop square", DropShadow, angle, distance, 0, 0, {kSquare}, 16.0},
        {"block square",
         BlockShadow,
         angle,
         distance,
         0,
         0,
         {kSquare},
         16.0 + 4.0 * (std::fabs(a) + std::fabs(b))},
        {"block ring", BlockShadow, 0.3, 1.5, 0, 0, kRing, -1},
        {"cast square", CastShadow, 0.7, 3.0, 2.0, 0.0, {kSquare}, 16.0 * std::sin(0.7) * 1.5},
        {"cast ring", CastShadow, 2.0, 1.0, 4.0, -1.0, kRing, -1},
        {"perspective square", PerspectiveShadow, 0, 0.5, 20, 12, {kSquare}, -1},
        {"perspective ring", PerspectiveShadow, 0, 0.3, -10, 15, kRing, -1},
    };
    Oracle geos;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceShadows shadows;
        Load(shadows, c.shape);
        shadows.SetParameters(c.kind, c.v1, c.v2, c.v3, c.v4, 0, 0);
        const auto map = MakeShadowStrategy(c.kind, c.v1, c.v2, c.v3, c.v4);
        const std::deque<InterfaceShape*>& accurate = shadows.GetAccurateShadows(false, nullptr, {});
        ASSERT_FALSE(accurate.empty());
        const Geom got = UnionOf(geos, accurate);
        Geom want;
        if (c.kind == DropShadow || c.kind == CastShadow)
            want = Swept(
                geos, c.shape, [&](const InterfacePoint& p, double) { return map->MapPoint(p); }, 0);
        else if (c.kind == BlockShadow)
            want = Swept(geos, c.shape, [&](const InterfacePoint& p, double t) {
                const InterfacePoint q = map->MapPoint(p);
                return InterfacePoint{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
            });
        else
            want = Swept(geos, c.shape, [&](const InterfacePoint& p, double t) {
                const auto partial = MakeShadowStrategy(PerspectiveShadow, 0, t * c.v2, c.v3, c.v4);
                return partial->MapPoint(p);
            });
        const double area = geos.Area(want);
        if (c.area > 0) {
            EXPECT_NEAR(geos.Area(got), c.area, 1e-6);
        }
        // The stepped union misses slivers between its steps where an edge turns.
        EXPECT_LE(SymDiff(geos, got, want), 1e-4 * area);
    }
}

// A drop shadow with the shapes cut out is GEOS's difference of the moved shapes
// and the shapes; one wholly under the shapes leaves nothing; the shadow falls
// into a ring's hole.
TEST(Shadows, CutObjectsTakesTheShapesOut)
{
    struct Case {
        const char* name;
        std::vector<std::vector<InterfacePoint>> shape;
        double dx, dy;
        bool empty;
    };
    const std::vector<Case> cases = {
        {"square", {kSquare}, 2.0, 1.0, false},
        {"ring", kRing, 1.0, 1.0, false},
        {"no move", {kSquare}, 0.0, 0.0, true},
    };
    Oracle geos;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceShadows shadows;
        Load(shadows, c.shape);
        shadows.SetParameters(DropShadow, std::atan2(c.dy, c.dx), std::hypot(c.dx, c.dy), 0, 0, 0, 0);
        const std::deque<InterfaceShape*>& cut = shadows.GetAccurateShadows(true, nullptr, {});
        EXPECT_EQ(cut.empty(), c.empty);
        const Geom shape = UnionOf(geos, shadows.LoadedShapes());
        const Geom moved = Swept(
            geos, c.shape,
            [&](const InterfacePoint& p, double) {
                return InterfacePoint{p.x + c.dx, p.y + c.dy};
            },
            0);
        const Geom want = geos.Own(GEOSDifference_r(geos.ctx, moved.get(), shape.get()));
        if (!c.empty) {
            EXPECT_LE(SymDiff(geos, UnionOf(geos, cut), want), 1e-6);
        }
    }
}

// The preview of a block square moved along a diagonal: its two lit sides make
// one run even where they stand at the list's two ends, one band of six
// segments; a circle of arcs gives one band too.
TEST(Shadows, BlockPreviewsAreOneBandPerLitRun)
{
    for (const auto& square :
         {Rect(0, 0, 2, 2), std::vector<InterfacePoint>{{2, 0}, {2, 2}, {0, 2}, {0, 0}}}) {
        InterfaceShadows shadows;
        Load(shadows, {square});
        shadows.SetParameters(BlockShadow, std::numbers::pi / 4, 1.0, 0, 0, 0, 0);
        const std::deque<InterfaceShape*>& preview = shadows.GetPreviewShadows(nullptr, {});
        ASSERT_EQ(preview.size(), 1u);
        ASSERT_EQ(preview.front()->contours.size(), 1u);
        EXPECT_EQ(preview.front()->contours.front()->segments.size(), 6u);
    }
    Shapes in;
    in.Add({UnitCircle()}).simple = 0;
    InterfaceShadows shadows;
    shadows.LoadShapeList(in.list, 0.001);
    shadows.SetParameters(BlockShadow, 0.3, 2.0, 0, 0, 0, 0);
    EXPECT_EQ(shadows.GetPreviewShadows(nullptr, {}).size(), 1u);
    Oracle geos;
    const double area = geos.Area(UnionOf(geos, shadows.GetAccurateShadows(false, nullptr, {})));
    EXPECT_NEAR(area, std::numbers::pi + 2.0 * 2.0, 1e-3);  // the disc and its sweep
}

TEST(TrapParameters, CornerRatioFrameAndGroups)
{
    const TrapParameters limited(TrapTypeFollow, TrapBorderJoined, TrapCornerLimited, nullptr, 1, 0, 0.0);
    EXPECT_DOUBLE_EQ(limited.cornerRatio, 3.0);
    const TrapParameters free(TrapTypeFollow, TrapBorderJoined, TrapCornerFree, nullptr, 1, 0, 0.0);
    EXPECT_DOUBLE_EQ(free.cornerRatio, -1.0);
    const TrapParameters given(TrapTypeFollow, TrapBorderJoined, TrapCornerLimited, nullptr, 1, 0, 2.5);
    EXPECT_DOUBLE_EQ(given.cornerRatio, 2.5);
    ASSERT_EQ(limited.frame.segments.size(), 4u);
    EXPECT_DOUBLE_EQ(limited.frame.segments[0]->start->x, 1e11);
    EXPECT_DOUBLE_EQ(limited.frame.segments[0]->end->y, -1e11);
    int x = 0, y = 0;
    TrapGroup first{&x}, second{&x, &y};
    const TrapGroups groups{&first, &second};
    EXPECT_EQ(FindTrapGroup(&x, &groups), 0);
    EXPECT_EQ(FindTrapGroup(&y, &groups), 1);
    EXPECT_EQ(FindTrapGroup(nullptr, &groups), -1);
}

// The reversed copy of a cubic runs the controls the other way; of an arc, the
// bulge negated.
TEST(TrapParameters, ReversedCopies)
{
    PointDeque points;
    GeomSegmentStore store;
    InterfaceSegment cubic;
    cubic.kind = InterfaceKindBezier3;
    cubic.start = {0, 0};
    cubic.control1 = {1, 0};
    cubic.control2 = {2, 1};
    cubic.end = {3, 1};
    GeomSegment* c = CreateStoredSegment(cubic, &points);
    GeomSegment* r = CopySegmentToStore(c, &points, &store, true);
    InterfaceSegment* back = CreateInterfaceSegment(r);
    EXPECT_DOUBLE_EQ(back->start.x, 3.0);
    EXPECT_DOUBLE_EQ(back->control1.x, 2.0);
    EXPECT_DOUBLE_EQ(back->control2.y, 0.0);
    EXPECT_DOUBLE_EQ(back->end.x, 0.0);
    delete back;
    InterfaceSegment arc;
    arc.kind = InterfaceKindArc;
    arc.start = {0, 0};
    arc.end = {2, 0};
    arc.bulge = 0.5;
    GeomSegment* a = CreateStoredSegment(arc, &points);
    GeomSegment* ra = CopySegmentToStore(a, &points, &store, true);
    EXPECT_DOUBLE_EQ(ra->GetBulge(), -0.5);
    EXPECT_DOUBLE_EQ(ra->start->x, 2.0);
    delete c;
    delete a;
}

// A vanishing point on an arc's circle touches it twice at one point: the arc is
// split there once, no empty middle piece; the shadow falls within the disc.
TEST(Shadows, RepeatedSilhouetteSplitsOnce)
{
    Shapes in;
    in.Add({UnitCircle()}).simple = 0;
    InterfaceShadows shadows;
    shadows.LoadShapeList(in.list, 0.001);
    const double a = std::numbers::pi / 4 + 0.3;  // on the circle, inside an arc
    shadows.SetParameters(PerspectiveShadow, 0, 0.5, std::cos(a), std::sin(a), 0, 0);
    const std::deque<InterfaceShape*>& preview = shadows.GetPreviewShadows(nullptr, {});
    for (const InterfaceShape* s : preview)
        for (const InterfaceContour* c : s->contours)
            for (const InterfaceSegment* g : c->segments)
                EXPECT_GT(std::hypot(g->end.x - g->start.x, g->end.y - g->start.y), 0.0);
    Oracle geos;
    EXPECT_NEAR(geos.Area(UnionOf(geos, shadows.GetAccurateShadows(false, nullptr, {}))), std::numbers::pi,
                1e-3);
}
