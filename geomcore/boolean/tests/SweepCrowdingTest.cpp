// How often the event walk still gives up and hands a run to the piece-form engine:
// never on a seeded run of random star polygons, and no more often than it does now
// on the crowded hand fixtures (piles of copies, bars crossing at one point, dense
// crossings), whose answers the other fixture tests check.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BooleanTestUtil.h"
#include "geomcore/boolean/PureBoolean.h"

using namespace booltest;

namespace {

constexpr double kPi = algotest::kPi;

std::vector<InterfacePoint> RandomStar(algotest::Lcg& rng)
{
    const double cx = rng.In(2, 8), cy = rng.In(2, 8);
    const int n = 4 + rng.Below(10);
    std::vector<InterfacePoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * (i + rng.In(0, 0.8)) / n, r = rng.In(0.5, 3.0);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

InterfaceContour* Disc(double cx, double cy, double r)
{
    return Contour({Arc({cx - r, cy}, {cx + r, cy}, 1.0), Arc({cx + r, cy}, {cx - r, cy}, 1.0)});
}

// Thirty copies of a quadrilateral with a disc in it, each moved by step.
void Piled(Shapes& s, double step)
{
    for (int i = 0; i < 30; ++i) {
        const double o = step * i;
        s.Add({Polygon({{o, o}, {3 + o, o * 0.5}, {2 - o, 2 + o}, {o * 0.3, 3}}), Disc(1.5 + o, 1.2, 0.4)},
              i + 1);
    }
}

// A bar of length 4 and width 2w along angle a, centred on (cx, cy).
InterfaceContour* Bar(double a, double cx, double cy, double w)
{
    const double c = std::cos(a), d = std::sin(a);
    return Polygon({{cx - 2 * c + w * d, cy - 2 * d - w * c},
                    {cx + 2 * c + w * d, cy + 2 * d - w * c},
                    {cx + 2 * c - w * d, cy + 2 * d + w * c},
                    {cx - 2 * c - w * d, cy - 2 * d + w * c}});
}

// The union, the overlap and the combination of the shapes: the runs the piece
// engine answered, and the union's area.
long PieceRunsOf(Shapes& in, double* unionArea = nullptr)
{
    const long before = Pure_Boolean::PieceRuns();
    Shapes orOut, andOut, combineOut;
    EXPECT_EQ(ShapeOr(in.list, orOut.list, 0.001, nullptr, {}), ShapeDone);
    EXPECT_EQ(ShapeAnd(in.list, andOut.list, 0.001, -1, false, nullptr, {}), ShapeDone);
    EXPECT_EQ(ShapeCombine(in.list, combineOut.list, 0.001, nullptr, {}), ShapeDone);
    if (unionArea)
        *unionArea = TotalArea(orOut.list);
    return Pure_Boolean::PieceRuns() - before;
}

enum class Overlay { Union, Overlap, Combination };

// GEOS's area of the union, the overlap of all or the combination (the places an
// odd number cover) of simple polygons.
double GeosArea(const std::vector<std::vector<InterfacePoint>>& rings, Overlay op = Overlay::Union)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* all = nullptr;
    for (std::vector<InterfacePoint> ring : rings) {
        ring.push_back(ring.front());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size()), 2);
        for (unsigned i = 0; i < ring.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, ring[i].x, ring[i].y);
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx, seq);
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, shell, nullptr, 0);
        if (!all) {
            all = poly;
            continue;
        }
        GEOSGeometry* joined = op == Overlay::Overlap       ? GEOSIntersection_r(ctx, all, poly)
                               : op == Overlay::Combination ? GEOSSymDifference_r(ctx, all, poly)
                                                            : GEOSUnion_r(ctx, all, poly);
        GEOSGeom_destroy_r(ctx, all);
        GEOSGeom_destroy_r(ctx, poly);
        all = joined;
    }
    double area = -1.0;
    if (all) {
        GEOSArea_r(ctx, all, &area);
        GEOSGeom_destroy_r(ctx, all);
    }
    GEOS_finish_r(ctx);
    return area;
}

}  // namespace

// Steep edges crossing two others within one event, and three edges crossing each
// other within a few tolerances, used to lose the walk about once in 2,000 cases.
TEST(SweepCrowding, RandomStarsStayOnTheEventWalk)
{
    algotest::Lcg rng{4242u};
    long pieceRuns = 0;
    int areaMismatches = 0;
    for (int k = 0; k < 10000; ++k) {
        Shapes in;
        const int count = 2 + rng.Below(3);
        std::vector<std::vector<InterfacePoint>> rings;
        for (int i = 0; i < count; ++i) {
            rings.push_back(RandomStar(rng));
            in.Add({Polygon(rings.back())}, 100 + i);
        }
        double area = 0.0;
        pieceRuns += PieceRunsOf(in, &area);
        if (k % 20 != 0)
            continue;
        double perimeter = 0.0;
        for (const auto& ring : rings)
            for (std::size_t i = 0; i < ring.size(); ++i)
                perimeter += std::hypot(ring[(i + 1) % ring.size()].x - ring[i].x,
                                        ring[(i + 1) % ring.size()].y - ring[i].y);
        if (std::fabs(area - GeosArea(rings)) > 1e-4 * perimeter)
            ++areaMismatches;
    }
    EXPECT_EQ(pieceRuns, 0);
    EXPECT_EQ(areaMismatches, 0);
}

// The crowded fixtures: each row's runs on the piece engine (every sweep tolerance
// a shape function tries counts), at most as many as the walk needs today: it
// still loses piles of near copies and bars crossing within the tolerance.
TEST(SweepCrowding, CrowdedFixturesRarelyLeaveTheWalk)
{
    const struct {
        const char* name;
        std::function<void(Shapes&)> build;
        long most;
    } rows[] = {
        {"exact copies", [](Shapes& s) { Piled(s, 0.0); }, 0},
        {"copies within the tolerance", [](Shapes& s) { Piled(s, 3e-5); }, 10},
        {"copies just beyond the tolerance", [](Shapes& s) { Piled(s, 1.5e-4); }, 3},
        {"copies far apart", [](Shapes& s) { Piled(s, 0.01); }, 0},
        {"40 bars crossing at one point",
         [](Shapes& s) {
             for (int i = 0; i < 40; ++i)
                 s.Add({Bar(kPi * i / 40, 0, 0, 0.01)}, i + 1);
         },
         0},
        {"40 bars crossing near one point",
         [](Shapes& s) {
             algotest::Lcg rng{777u};
             for (int i = 0; i < 40; ++i) {
                 const double a = rng.In(0, kPi), cx = rng.In(-0.01, 0.01), cy = rng.In(-0.01, 0.01);
                 s.Add({Bar(a, cx, cy, rng.In(1e-4, 1e-2))}, i + 1);
             }
         },
         2},
        {"48 wedges at one vertex",
         [](Shapes& s) {
             for (int i = 0; i < 48; ++i) {
                 const double a = 2 * kPi * i / 48, b = 2 * kPi * (i + 1) / 48;
                 s.Add({Polygon({{0, 0}, {std::cos(a), std::sin(a)}, {std::cos(b), std::sin(b)}})}, i + 1);
             }
         },
         0},
    };
    for (const auto& row : rows) {
        Shapes in;
        row.build(in);
        const long before = Pure_Boolean::PieceRuns();
        Shapes orOut, andOut, combineOut;
        ShapeOr(in.list, orOut.list, 0.001, nullptr, {});
        ShapeAnd(in.list, andOut.list, 0.001, -1, false, nullptr, {});
        ShapeCombine(in.list, combineOut.list, 0.001, nullptr, {});
        const long runs = Pure_Boolean::PieceRuns() - before;
        EXPECT_LE(runs, row.most) << row.name;
    }
}

// Bars crossing at one point (crossings of unrelated pairs within the tolerance
// of one another, steep edges crossing the vertical bar's edge and each other in
// one event): the overlap of all of them, their union and their combination are
// GEOS's, to the tolerance along the boundary, and all come from the event walk.
// A walk that gets through with its status out of order loses the small overlap
// at the centre.
TEST(SweepCrowding, BarsCrossingAtOnePointMatchGeos)
{
    Shapes in;
    std::vector<std::vector<InterfacePoint>> rings;
    for (int i = 0; i < 40; ++i) {
        const double a = kPi * i / 40, c = std::cos(a), d = std::sin(a), w = 0.01;
        rings.push_back({{-2 * c + w * d, -2 * d - w * c},
                         {2 * c + w * d, 2 * d - w * c},
                         {2 * c - w * d, 2 * d + w * c},
                         {-2 * c - w * d, -2 * d + w * c}});
        in.Add({Polygon(rings.back())}, i + 1);
    }
    Shapes andOut, orOut;
    const long runsBefore = Pure_Boolean::PieceRuns();
    ASSERT_EQ(ShapeAnd(in.list, andOut.list, 0.001, -1, false, nullptr, {}), ShapeDone);
    // The overlap is the event walk's own answer: crossings just left or right of
    // the vertical bar's edges are met in the order the bar's edge passes them.
    EXPECT_EQ(Pure_Boolean::PieceRuns(), runsBefore);
    const double overlap = GeosArea(rings, Overlay::Overlap);
    // The overlap is a small polygon of 80 sides around a circle of radius 0.01.
    EXPECT_NEAR(TotalArea(andOut.list), overlap, 1e-4 * (2 * kPi * 0.01));
    // So is the union: crossings on one edge are met in the order the edge
    // passes them, whatever their y.
    ASSERT_EQ(ShapeOr(in.list, orOut.list, 0.001, nullptr, {}), ShapeDone);
    EXPECT_EQ(Pure_Boolean::PieceRuns(), runsBefore);
    EXPECT_NEAR(TotalArea(orOut.list), GeosArea(rings), 1e-4 * (40 * 2 * 4.02));
    // And the combination: the slivers a tolerance thin that nearly tangent edges
    // near the centre leave, turning against their kind, are dropped.
    Shapes combineOut;
    ASSERT_EQ(ShapeCombine(in.list, combineOut.list, 0.001, nullptr, {}), ShapeDone);
    EXPECT_EQ(Pure_Boolean::PieceRuns(), runsBefore);
    EXPECT_NEAR(TotalArea(combineOut.list), GeosArea(rings, Overlay::Combination), 1e-4 * (40 * 2 * 4.02));
}
