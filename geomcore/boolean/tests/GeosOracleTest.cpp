// The shape functions against GEOS on seeded random polygons: areas of the union,
// the overlap, the even-odd combination and the punch, and the membership of
// random points. Star polygons in general position, and rectangles on a coarse
// grid so that edges touch, run together and share vertices all the time.

#include <gtest/gtest.h>

#include "BooleanTestUtil.h"
#include "GeosShapes.h"

using namespace booltest;

namespace {

std::vector<InterfacePoint> Star(algotest::Lcg& rng)
{
    const double cx = rng.In(2, 8), cy = rng.In(2, 8);
    // Gaps below half a turn keep the polygon star-shaped about its centre (simple).
    const int n = 4 + rng.Below(10);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(2 * algotest::kPi * (i + rng.In(0, 0.8)) / n);
    std::vector<InterfacePoint> pts;
    for (double a : angles) {
        const double r = rng.In(0.5, 3.0);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

std::vector<InterfacePoint> GridRect(algotest::Lcg& rng)
{
    const double x0 = 0.5 * rng.Below(12), y0 = 0.5 * rng.Below(12);
    const double w = 0.5 * (1 + rng.Below(8)), h = 0.5 * (1 + rng.Below(8));
    return Rect(x0, y0, x0 + w, y0 + h);
}

// A disc of two half circles, or a pill: a rectangle with half circles at both ends.
InterfaceContour* Rounded(algotest::Lcg& rng)
{
    const double cx = rng.In(2, 8), cy = rng.In(2, 8), r = rng.In(0.4, 2.5);
    if (rng.Below(2) == 0)
        return Contour({Arc({cx - r, cy}, {cx + r, cy}, 1.0), Arc({cx + r, cy}, {cx - r, cy}, 1.0)});
    const double a = rng.In(0, algotest::kPi), len = rng.In(0.5, 3.0);
    const double ux = std::cos(a), uy = std::sin(a);
    const InterfacePoint p0{cx - r * uy, cy + r * ux}, p1{cx + len * ux - r * uy, cy + len * uy + r * ux};
    const InterfacePoint p2{cx + len * ux + r * uy, cy + len * uy - r * ux}, p3{cx + r * uy, cy - r * ux};
    return Contour({Line(p3, p2), Arc(p2, p1, -1.0), Line(p1, p0), Arc(p0, p3, -1.0)});
}

enum class Op { Or, And, Combine, Punch, Separate };
enum class Kind { Stars, Grid, Arcs, Jitter };

struct Case {
    Op op;
    Kind kind;
};

void RunCases(const Case& c, uint32_t seed, int cases)
{
    Oracle geos;
    algotest::Lcg rng{seed};
    int failures = 0;
    for (int k = 0; k < cases; ++k) {
        Shapes in;
        const int count = c.op == Op::Punch ? 2 : 2 + rng.Below(3);
        for (int i = 0; i < count; ++i) {
            if (c.kind == Kind::Arcs && rng.Below(3) != 0) {
                in.Add({Rounded(rng)}, 100 + i);
                continue;
            }
            const bool grid = c.kind == Kind::Grid || c.kind == Kind::Jitter || rng.Below(4) == 0;
            std::vector<InterfacePoint> pts = grid ? GridRect(rng) : Star(rng);
            if (c.kind == Kind::Jitter)
                for (InterfacePoint& p : pts)  // noise below the sweep tolerance
                    p = {p.x + rng.In(-3e-5, 3e-5), p.y + rng.In(-3e-5, 3e-5)};
            if (rng.Below(2))
                std::reverse(pts.begin(), pts.end());
            InterfaceShape& s = in.Add({Polygon(pts)}, 100 + i);
            if (grid && rng.Below(3) == 0) {
                // A hole in the middle of the rectangle when it is wide enough.
                const double x0 = pts[0].x, y0 = pts[0].y, x1 = pts[2].x, y1 = pts[2].y;
                const double xa = std::min(x0, x1), xb = std::max(x0, x1), ya = std::min(y0, y1),
                             yb = std::max(y0, y1);
                if (xb - xa >= 1.5 && yb - ya >= 1.5)
                    s.contours.push_back(Polygon(Rect(xa + 0.5, ya + 0.5, xb - 0.5, yb - 0.5)));
            }
        }
        std::vector<Geom> g;
        for (InterfaceShape* s : in.list)
            g.push_back(geos.Shape(*s));
        Geom expected = geos.Own(GEOSGeom_clone_r(geos.ctx, g[0].get()));
        Shapes out;
        int code = 0;
        switch (c.op) {
        case Op::Or:
        case Op::Separate:
            for (int i = 1; i < count; ++i)
                if (expected)
                    expected = geos.Own(GEOSUnion_r(geos.ctx, expected.get(), g[i].get()));
            code = c.op == Op::Or ? ShapeOr(in.list, out.list, 0.001, nullptr, {})
                                  : ShapeSeparate(in.list, out.list, 0.001, nullptr, {});
            break;
        case Op::And:
            for (int i = 1; i < count; ++i)
                if (expected)
                    expected = geos.Own(GEOSIntersection_r(geos.ctx, expected.get(), g[i].get()));
            code = ShapeAnd(in.list, out.list, 0.001, -1, false, nullptr, {});
            break;
        case Op::Combine:
            for (int i = 1; i < count; ++i)
                if (expected)
                    expected = geos.Own(GEOSSymDifference_r(geos.ctx, expected.get(), g[i].get()));
            code = ShapeCombine(in.list, out.list, 0.001, nullptr, {});
            break;
        case Op::Punch:
            expected = geos.Own(GEOSDifference_r(geos.ctx, g[1].get(), g[0].get()));
            code = ShapePunch(*in.list[0], *in.list[1], out.list, 0.001, false, nullptr, {});
            break;
        }
        if (!expected)
            continue;  // GEOS gave up on this input
        const double want = geos.Area(expected);
        const double got = TotalArea(out.list);
        // Vertices closer than the sweep tolerance (1e-4) are welded, which may move
        // the outline by that much along its length.
        double perimeter = 0.0;
        for (const Geom& gi : g) {
            double len = 0.0;
            GEOSLength_r(geos.ctx, gi.get(), &len);
            perimeter += len;
        }
        // Arcs: GEOS sees them as chords of 1/1024 of the arc.
        const double polygonised = c.kind == Kind::Arcs ? 1e-5 * perimeter : 0.0;
        bool bad = code != ShapeDone || std::fabs(want - got) > 1e-9 + 1e-4 * perimeter + polygonised;
        for (int t = 0; t < 8 && !bad; ++t) {
            const InterfacePoint p{rng.In(0, 12), rng.In(0, 12)};
            const int where = geos.Where(expected, p);
            if (where < 0)
                continue;
            const int n = CountInside(out.list, p);
            // A separation covers each point once; the other results are disjoint too.
            bad = n != where;
        }
        if (bad && ++failures <= 3)
            ADD_FAILURE() << "case " << k << " code " << code << " area " << got << " GEOS " << want;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace

class GeosOracle : public ::testing::TestWithParam<Case> {};

TEST_P(GeosOracle, AreasAndPointsAgree)
{
    const Case c = GetParam();
    RunCases(c, 12345u + static_cast<int>(c.op) * 7 + static_cast<int>(c.kind) * 101,
             c.kind == Kind::Arcs ? 300 : 1000);
}

INSTANTIATE_TEST_SUITE_P(Ops, GeosOracle,
                         ::testing::Values(Case{Op::Or, Kind::Stars}, Case{Op::Or, Kind::Grid},
                                           Case{Op::Or, Kind::Arcs}, Case{Op::And, Kind::Stars},
                                           Case{Op::And, Kind::Grid}, Case{Op::And, Kind::Arcs},
                                           Case{Op::Combine, Kind::Stars}, Case{Op::Combine, Kind::Grid},
                                           Case{Op::Combine, Kind::Arcs}, Case{Op::Punch, Kind::Stars},
                                           Case{Op::Punch, Kind::Grid}, Case{Op::Punch, Kind::Arcs},
                                           Case{Op::Separate, Kind::Stars}, Case{Op::Separate, Kind::Grid},
                                           Case{Op::Separate, Kind::Arcs}, Case{Op::Or, Kind::Jitter},
                                           Case{Op::And, Kind::Jitter}, Case{Op::Combine, Kind::Jitter},
                                           Case{Op::Punch, Kind::Jitter}));

// Many bars crossing in a small area: thousands of crossings, some closer together
// than the tolerance, chained into vertex groups. The union and the combination
// still end and agree with GEOS.
TEST(GeosOracleDense, CrowdedCrossings)
{
    Oracle geos;
    algotest::Lcg rng{777u};
    Shapes in;
    for (int i = 0; i < 40; ++i) {
        const double a = rng.In(0, algotest::kPi), cx = rng.In(-0.01, 0.01), cy = rng.In(-0.01, 0.01);
        const double c = std::cos(a), d = std::sin(a), w = rng.In(1e-4, 1e-2);
        in.Add({Polygon({{cx - 2 * c + w * d, cy - 2 * d - w * c},
                         {cx + 2 * c + w * d, cy + 2 * d - w * c},
                         {cx + 2 * c - w * d, cy + 2 * d + w * c},
                         {cx - 2 * c - w * d, cy - 2 * d + w * c}})},
               i + 1);
    }
    Geom all = geos.Shape(*in.list[0]);
    Geom odd = geos.Shape(*in.list[0]);
    double perimeter = 0.0;
    for (std::size_t i = 1; i < in.list.size(); ++i) {
        Geom g = geos.Shape(*in.list[i]);
        all = geos.Own(GEOSUnion_r(geos.ctx, all.get(), g.get()));
        odd = geos.Own(GEOSSymDifference_r(geos.ctx, odd.get(), g.get()));
        perimeter += 8.0;
    }
    ASSERT_TRUE(all && odd);
    Shapes orOut, combineOut;
    ASSERT_EQ(ShapeOr(in.list, orOut.list, 0.001, nullptr, {}), ShapeDone);
    ASSERT_EQ(ShapeCombine(in.list, combineOut.list, 0.001, nullptr, {}), ShapeDone);
    EXPECT_NEAR(TotalArea(orOut.list), geos.Area(all), 1e-4 * perimeter);
    EXPECT_NEAR(TotalArea(combineOut.list), geos.Area(odd), 1e-4 * perimeter);
}
