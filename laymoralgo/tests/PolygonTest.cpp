// Polygons, shapes, drop distance and folding. GEOS checks areas and fold results.
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/geometry/NPolygon.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

NPolygon Poly(std::initializer_list<NPos> pts) { return NPolygon(pts.begin(), static_cast<int>(pts.size())); }

NShape Square(double x, double y, double side)
{
    NShape s(NPolygon(NBox(x, y, x + side, y + side)));
    return s;
}

// Area of the polygon through GEOS (closing the ring).
double GeosArea(const NPolygon& p)
{
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, p.Count() + 1, 2);
    for (int i = 0; i <= p.Count(); ++i) {
        const NPos& v = p[i % p.Count()];
        GEOSCoordSeq_setXY_r(h, seq, i, v.x, v.y);
    }
    GEOSGeometry* ring = GEOSGeom_createLinearRing_r(h, seq);
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, ring, nullptr, 0);
    double a = 0;
    GEOSArea_r(h, poly, &a);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
    return a;
}

}  // namespace

TEST(Polygon, BoxPolygonMeasures)
{
    const NPolygon p(NBox(0, 0, 2, 1));
    EXPECT_DOUBLE_EQ(p.SignedArea(), -2);
    EXPECT_TRUE(p.IsClockwise());
    const NPos c = p.OutlineCentre();
    EXPECT_DOUBLE_EQ(c.x, 1);
    EXPECT_DOUBLE_EQ(c.y, 0.5);
    const NBox b = NPolygon().BoundingBox();
    EXPECT_TRUE(b.IsSet());
    EXPECT_EQ(b.Width(), 0);
    const NPolygon l = Poly({{0, 0}, {0, 3}, {1, 3}, {1, 1}, {4, 1}, {4, 0}});
    EXPECT_DOUBLE_EQ(l.Area(), GeosArea(l));
    NSegment edges[6];
    int n = 0;
    l.Edges(nullptr, n);
    EXPECT_EQ(n, 6);
    l.Edges(edges, n);
    EXPECT_TRUE(edges[5].end.IsSame(NPos(0, 0)));
}

TEST(Polygon, SetCountKeepsStorage)
{
    NPolygon p(NBox(0, 0, 2, 1));
    p.SetCount(2);
    EXPECT_EQ(p.Capacity(), 4);
    EXPECT_EQ(p.Count(), 2);
    p.SetCount(4);
    EXPECT_TRUE(p[2].IsSame(NPos(2, 1)));
    EXPECT_TRUE(p[3].IsSame(NPos(2, 0)));
    p.SetCount(6);
    EXPECT_EQ(p.Capacity(), 6);
    EXPECT_TRUE(p[3].IsSame(NPos(2, 0)));
    EXPECT_TRUE(p[5].IsSame(NPos(0, 0)));
}

TEST(Polygon, OutlineCentreOfNoLengthIsAFault)
{
    ResetEngineFaults();
    const NPolygon dot = Poly({{2, 3}, {2, 3}, {2, 3}});
    const NPos c = dot.OutlineCentre();
    EXPECT_TRUE(std::isfinite(c.x));
    EXPECT_TRUE(c.IsSame(NPos(2, 3)));
    EXPECT_EQ(EngineFaultCount(), 1);
    EXPECT_TRUE(NPolygon().OutlineCentre().IsSame(NPos(0, 0)));
    ResetEngineFaults();
}

TEST(Polygon, ShapeAreaNormaliseAndTransform)
{
    NShape s(Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));  // counter-clockwise outer
    s.AddHole(NPolygon(NBox(1, 1, 2, 2)));             // clockwise hole
    s.Normalise();
    EXPECT_TRUE(s.Outer().IsClockwise());
    EXPECT_FALSE(s.Hole(0).IsClockwise());
    EXPECT_DOUBLE_EQ(s.Area(), 15);
    EXPECT_EQ(s.AllEdges().size(), 8u);
    NShape copy = s;
    copy.Transform(OrientTransform(NPos(0, 0), 4));
    copy.ReverseAll();  // a mirror turns the senses round; reversing restores them
    EXPECT_TRUE(copy.Outer().IsClockwise());
    EXPECT_FALSE(copy.Hole(0).IsClockwise());
    EXPECT_DOUBLE_EQ(copy.BoundingBox().miny, -4);
    EXPECT_DOUBLE_EQ(s.BoundingBox().miny, 0);  // deep copy
    s.SetHoleCount(0);
    s.SetHoleCount(1);
    EXPECT_EQ(s.Hole(0).Count(), 0);
}

TEST(Polygon, AxisRectangleTest)
{
    struct Case {
        NPolygon p;
        bool rect;
    } cases[] = {
        {Poly({{0, 0}, {0, 1}, {2, 1}, {2, 0}}), true},
        {Poly({{0, 0}, {0, 1}, {2, 1}, {2, 0}, {0, 0}}), true},
        {Poly({{0, 0}, {2, 0}, {2, 1}, {0, 1}}), true},
        {Poly({{0, 0}, {0, 1}, {2, 1}, {2, 1e-9}}), false},
        {Poly({{0, 0}, {0, 1}, {2, 1}, {2, 0}, {0, 1}}), false},
        {Poly({{0, 0}, {0, 1}, {2, 1}}), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(IsAxisRectangle(cases[i].p), cases[i].rect) << i;
}

TEST(Polygon, DropDistanceCases)
{
    struct Case {
        const char* name;
        NShape a, b;
        double expect;
    } cases[] = {
        {"stacked squares", Square(0, 3, 1), Square(0, 0, 1), 2},
        {"x overlap 0.0005", Square(0.9995, 3, 1), Square(0, 0, 1), 1e9},
        {"beside", Square(5, 3, 1), Square(0, 0, 1), 1e9},
        {"below", Square(0, -3, 1), Square(0, 0, 1), 1e9},
        {"offset half", Square(0.5, 2, 1), Square(0, 0, 1), 1},
        {"touching", Square(0.2, 1, 1), Square(0, 0, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DropDistance(c.a, c.b, 1e9, nullptr), c.expect) << c.name;
}

TEST(Polygon, DropOntoApexNamesTheCatchingEdge)
{
    const NShape sq = Square(0, 5, 2);
    // Triangle with its apex (1, 3) up, clockwise.
    const NShape tri(Poly({{0, 0}, {1, 3}, {2, 0}}));
    NSegment out;
    EXPECT_DOUBLE_EQ(DropDistance(sq, tri, 1e9, &out), 2);
    // Out is the square's bottom edge (running right to left in a clockwise square).
    EXPECT_TRUE(out.start.IsSame(NPos(2, 5)));
    EXPECT_TRUE(out.end.IsSame(NPos(0, 5)));
    // The box test prunes a pair whose gap exceeds the bound: no contact.
    EXPECT_DOUBLE_EQ(DropDistance(sq, tri, 1.5, nullptr), 1e9);
    EXPECT_DOUBLE_EQ(DropDistance(sq, tri, 2.5, nullptr), 2);
    const int ctx = 0;
    EXPECT_DOUBLE_EQ(DropDistanceFull(&ctx, sq, tri, 1e9, nullptr), 2);
}

TEST(Polygon, SpanRulesCountAVertexAtOneEndOnly)
{
    // A's bottom edge after reversal runs from x 0 to x 2 at y 5.
    const NSegment a(2, 5, 0, 5);
    // B's top edge (left to right) whose start lies exactly below A's left end: rule 1
    // catches q.start, rule 0 would not.
    const NSegment b(0, 1, 1, 1);
    EXPECT_DOUBLE_EQ(EdgeDropDistance(a, b, 1e9, nullptr), 4);
    // A B edge whose end lies exactly below A's left end: rule 0 refuses it, and no
    // other probe sees the pair.
    const NSegment c(-1, 1, 0, 1);
    EXPECT_DOUBLE_EQ(EdgeDropDistance(a, c, 1e9, nullptr), 1e9);
}

TEST(Polygon, FullDropTriesEdgesBothWays)
{
    // A narrow point over B turned counter-clockwise: B's top edge runs right to left,
    // so the plain drop lets the point through to B's bottom edge; the full drop tries
    // the top edge reversed too.
    const NShape a(Poly({{0.3, 5}, {0.7, 5}, {0.5, 4}}));
    NShape b = Square(0, 0, 1);
    b.ReverseAll();
    EXPECT_DOUBLE_EQ(DropDistance(a, b, 1e9, nullptr), 4);
    const int ctx = 7;
    EXPECT_DOUBLE_EQ(DropDistanceFull(&ctx, a, b, 1e9, nullptr), 3);
    // Pieces side by side, 0.0005 apart in x overlap: the plain drop prunes them, the
    // full one does not look at x.
    EXPECT_DOUBLE_EQ(DropDistance(Square(0.9995, 3, 1), Square(0, 0, 1), 1e9, nullptr), 1e9);
}

TEST(Polygon, DropDistanceSeesHoles)
{
    NShape frame = Square(0, 0, 10);
    frame.AddHole(Poly({{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
    const NShape inside = Square(4, 6, 1);
    EXPECT_DOUBLE_EQ(DropDistance(inside, frame, 1e9, nullptr), 4);
}

TEST(Polygon, FoldsKeepTheNamedPart)
{
    struct Case {
        int fold;
        NBox within;
    } cases[] = {
        {4, {0, 0, 2, 1}}, {8, {0, 1, 2, 2}}, {1, {1, 0, 2, 2}}, {2, {0, 0, 1, 2}},
        {5, {1, 0, 2, 1}}, {6, {0, 0, 1, 1}}, {9, {1, 1, 2, 2}}, {10, {0, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        NPolygon p(NBox(0, 0, 2, 2));
        ASSERT_TRUE(FoldOutline(p, c.fold)) << c.fold;
        const NBox b = p.BoundingBox();
        EXPECT_NEAR(b.minx, c.within.minx, 1e-9) << c.fold;
        EXPECT_NEAR(b.miny, c.within.miny, 1e-9) << c.fold;
        EXPECT_NEAR(b.maxx, c.within.maxx, 1e-9) << c.fold;
        EXPECT_NEAR(b.maxy, c.within.maxy, 1e-9) << c.fold;
        // The folded outline traces every layer over the kept part, each clockwise: its
        // shoelace area is the kept part times the layers.
        const double kept = FoldLayerCount(c.fold) == 4 ? 1.0 : 2.0;
        EXPECT_NEAR(GeosArea(p), kept * FoldLayerCount(c.fold), 1e-9) << c.fold;
        EXPECT_TRUE(p.IsClockwise());
        NBox fb(0, 0, 2, 2);
        FoldBox(fb, c.fold);
        EXPECT_NEAR(fb.minx, c.within.minx, 1e-12);
        EXPECT_NEAR(fb.maxy, c.within.maxy, 1e-12);
    }
    NPolygon p(NBox(0, 0, 2, 2));
    EXPECT_TRUE(FoldOutline(p, 0));
    EXPECT_EQ(p.Count(), 4);
    NPolygon empty;
    EXPECT_FALSE(FoldOutline(empty, 4));
    NBox fb(0, 0, 4, 2);
    FoldBox(fb, 9);
    EXPECT_EQ(fb.minx, 2);
    EXPECT_EQ(fb.miny, 1);
    EXPECT_EQ(fb.maxx, 4);
    EXPECT_EQ(fb.maxy, 2);
}

TEST(Polygon, FoldCodeTables)
{
    struct Case {
        int fold, layers;
        bool halvesH, halvesW;
    } cases[] = {{0, 1, false, false}, {1, 2, false, true}, {2, 2, false, true}, {4, 2, true, false},
                 {8, 2, true, false},  {5, 4, true, true},  {10, 4, true, true}, {3, 4, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(FoldLayerCount(c.fold), c.layers) << c.fold;
        EXPECT_EQ(FoldHalvesHeight(c.fold), c.halvesH) << c.fold;
        EXPECT_EQ(FoldHalvesWidth(c.fold), c.halvesW) << c.fold;
    }
    EXPECT_TRUE(FoldKeepsLower(6));
    EXPECT_TRUE(FoldKeepsUpper(9));
    EXPECT_TRUE(FoldKeepsRight(5));
    EXPECT_TRUE(FoldKeepsLeft(10));
    EXPECT_FALSE(FoldKeepsLeft(1));
}

TEST(Polygon, DropDistanceLandsTouchingWithoutOverlap)
{
    // Random star-shaped pieces dropped onto others: after moving down by the drop
    // distance they touch (GEOS distance 0) and their interiors stay apart.
    std::mt19937 gen(31);
    std::uniform_real_distribution<double> r(0.5, 3), dx(-2.5, 2.5);
    GEOSContextHandle_t h = GEOS_init_r();
    auto blob = [&](NPos c, int n) {
        std::vector<NPos> pts;
        for (int i = 0; i < n; ++i) {
            const double a = -2 * std::acos(-1.0) * i / n + 0.1;
            const double len = r(gen);
            pts.emplace_back(c.x + len * std::cos(a), c.y + len * std::sin(a));
        }
        return NShape(NPolygon(pts.data(), n));
    };
    auto geom = [&](const NShape& s) {
        const NPolygon& p = s.Outer();
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, p.Count() + 1, 2);
        for (int i = 0; i <= p.Count(); ++i)
            GEOSCoordSeq_setXY_r(h, seq, i, p[i % p.Count()].x, p[i % p.Count()].y);
        return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    };
    int landed = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const NShape b = blob(NPos(0, 0), 5 + trial % 7);
        NShape a = blob(NPos(dx(gen), 9), 5 + trial % 5);
        const double d = DropDistance(a, b, 1e9, nullptr);
        if (d >= 1e9)
            continue;
        ++landed;
        a.Translate(0, -d);
        GEOSGeometry* ga = geom(a);
        GEOSGeometry* gb = geom(b);
        double gap = -1;
        GEOSDistance_r(h, ga, gb, &gap);
        EXPECT_LT(gap, 1e-6) << "trial " << trial << " drop " << d;
        GEOSGeometry* both = GEOSIntersection_r(h, ga, gb);
        double shared = 0;
        GEOSArea_r(h, both, &shared);
        EXPECT_LT(shared, 1e-9) << "trial " << trial;
        GEOSGeom_destroy_r(h, both);
        GEOSGeom_destroy_r(h, ga);
        GEOSGeom_destroy_r(h, gb);
    }
    EXPECT_GT(landed, 150);
    GEOS_finish_r(h);
}
