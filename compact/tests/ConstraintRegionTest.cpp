// The point-in-polygon test against GEOS away from its tolerance band, and the
// region of a pair: the push-out of an initial overlap and half-planes that keep
// the pieces apart by the clearance.

#include <gtest/gtest.h>

#include <random>

#include "CompactTestUtil.h"
#include "compact/compaction/ConstraintRegion.h"
#include "geomcore/shared/AlgoException.h"

using namespace compacttest;

TEST(PointInPolygon, AgreesWithGeosOutsideTheToleranceBand)
{
    Geos g;
    const Outline shapes[] = {Star(7, 10, 3), Comb(5, 2, 1.5, 8), GarmentPiece(120, 40, 9),
                              RegularPolygon(5, 6), Square(-3, -3, 6)};
    std::mt19937 rng(3);
    constexpr double t = 0.0001;
    for (const Outline& shape : shapes) {
        GEOSGeometry* poly = g.Polygon(shape);
        GEOSGeometry* ring = g.Ring(shape);
        double x0, y0, x1, y1;
        GEOSGeom_getXMin_r(g.h, poly, &x0), GEOSGeom_getYMin_r(g.h, poly, &y0);
        GEOSGeom_getXMax_r(g.h, poly, &x1), GEOSGeom_getYMax_r(g.h, poly, &y1);
        std::uniform_real_distribution<double> ux(x0 - 1, x1 + 1), uy(y0 - 1, y1 + 1);
        int judged = 0;
        for (int k = 0; k < 3000; ++k) {
            // Half the points on the grid of the outline's own coordinates, where a
            // vertex lies straight above.
            const double px = k % 2 ? ux(rng) : shape[static_cast<std::size_t>(k) % shape.size()].x;
            const double py = uy(rng);
            GEOSGeometry* p = g.Point(px, py);
            const double d = g.Distance(p, ring);
            if (d > 4 * t) {
                ++judged;
                const bool inside = GEOSContains_r(g.h, poly, p) == 1;
                ASSERT_EQ(PointInPolygon({px, py}, shape.data(), static_cast<int32_t>(shape.size()), t),
                          inside)
                    << px << " " << py;
            }
            g.Free(p);
        }
        EXPECT_GT(judged, 1500);
        g.Free(poly);
        g.Free(ring);
    }
}

TEST(PointInPolygon, BoundaryAndVerticesAbove)
{
    const Outline square = Square(0, 0, 4);
    const int32_t n = 4;
    EXPECT_TRUE(PointInPolygon({4, 4}, square.data(), n, 0.0001)) << "at a vertex";
    EXPECT_TRUE(PointInPolygon({2, 4.00005}, square.data(), n, 0.0001)) << "on an edge within the tolerance";
    EXPECT_FALSE(PointInPolygon({2, 4.001}, square.data(), n, 0.0001));
    // A diamond: the outline passes through the vertex above (1, 2), one crossing.
    const Outline diamond = {{1, -2}, {3, 0}, {1, 2}, {-1, 0}};
    EXPECT_TRUE(PointInPolygon({1, 0}, diamond.data(), 4, 0.0001));
    EXPECT_FALSE(PointInPolygon({1, -3}, diamond.data(), 4, 0.0001)) << "two vertices above, two crossings";
    // A notch whose bottom vertex (2, 2) sits straight above the point: the outline
    // only touches there.
    const Outline notch = {{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}};
    EXPECT_TRUE(PointInPolygon({2, 1}, notch.data(), 5, 0.0001));
    EXPECT_FALSE(PointInPolygon({2, 5}, notch.data(), 5, 0.0001));
    EXPECT_THROW(PointInPolygon({0, 0}, square.data(), 1, 0.0001), AlgoException);
}

namespace {

// The region of square A (side 4, reference its first point) and square B (side 2).
ConstraintRegion SquaresRegion(double maxOverlap, double clearance)
{
    const Outline a = Square(0, 0, 4), b = Square(10, 10, 2);
    const Outline sum = MinkowskiDifference(a, b);
    const InterfacePoint o{a[0].x - b[0].x, a[0].y - b[0].y};
    Outline relative;
    for (const InterfacePoint& s : sum)
        relative.push_back({s.x - o.x, s.y - o.y});
    ConstraintRegion r;
    r.SetOutline(relative.data(), static_cast<int32_t>(relative.size()), maxOverlap, clearance);
    return r;
}

double RowValue(ConstraintRegion& r, const InterfacePoint& a, const InterfacePoint& b, int* rows = nullptr)
{
    double cA[2], cB[2], c0, worst = 1e300;
    int n = 0;
    while (r.NextRow(cA, cB, &c0)) {
        worst = std::min(worst, c0 + cA[0] * a.x + cA[1] * a.y + cB[0] * b.x + cB[1] * b.y);
        ++n;
    }
    if (rows)
        *rows = n;
    return worst;
}

}  // namespace

TEST(ConstraintRegion, TouchingPiecesGetALineAtTheClearance)
{
    // B's square (side 2) just right of A's (side 4): B's reference at x = 4.
    ConstraintRegion r = SquaresRegion(2.0, 0.05);
    r.SetReferencePoints({0, 0}, {4, 1});
    r.BuildLines();
    // The sum is snapped to its grid: within 0.0025 of the exact one.
    EXPECT_EQ(r.RefB().x, 4) << "on the boundary: no push-out";
    ASSERT_GE(r.LineCount(), 1);
    EXPECT_NEAR(r.Line(0).point.x, 4.05, 0.0025);
    EXPECT_NEAR(r.Line(0).direction.y, -1.0, 1e-6) << "the facing edge, reversed";
    // Held at the clearance.
    EXPECT_NEAR(RowValue(r, {0, 0}, {4.05, 1}), 0.0, 0.0025);
    r.BuildLines();
    EXPECT_LT(RowValue(r, {0, 0}, {4.04, 1}), 0.0);
}

TEST(ConstraintRegion, PushOutOfAnInitialOverlap)
{
    ConstraintRegion r = SquaresRegion(2.0, 0.05);
    r.SetReferencePoints({0, 0}, {3.5, 1});  // 0.5 deep from the right side
    r.BuildLines();
    EXPECT_NEAR(r.RefB().x, 3.5 + 0.5 + 0.05, 0.0025);
    EXPECT_NEAR(r.RefB().y, 1.0, 1e-9);
    EXPECT_FALSE(r.NeedsPushOut());
    EXPECT_NEAR(RowValue(r, {0, 0}, r.RefB()), 0.0, 1e-9) << "the rows describe the repaired position";

    ConstraintRegion deep = SquaresRegion(2.0, 0.05);
    deep.SetReferencePoints({0, 0}, {1, 1});  // 3 deep from the right, 3 from the left
    try {
        deep.BuildLines();
        ADD_FAILURE() << "an overlap deeper than the limit was repaired";
    } catch (AlgoException e) {
        EXPECT_EQ(e, AlgoInvalidInput);
    }
}

TEST(ConstraintRegion, LinesKeepTheClearanceAndCutAwayTheNearestPoint)
{
    // Regions of garment pieces and of a star: concave, with many short edges.
    std::mt19937 rng(8);
    std::vector<Outline> regions;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const Outline a = GarmentPiece(48, 18, seed),
                      b = seed == 4 ? Star(5, 6, 2.5) : GarmentPiece(48, 12, seed + 10);
        const Outline sum = MinkowskiDifference(a, b);
        const InterfacePoint o{a[0].x - b[0].x, a[0].y - b[0].y};
        regions.emplace_back();
        for (const InterfacePoint& s : sum)
            regions.back().push_back({s.x - o.x, s.y - o.y});
    }
    Geos g;
    std::uniform_real_distribution<double> u(-30, 30), near(0.0, 1.0), turn(0.0, 2 * kPi);
    constexpr double clearance = 0.05;
    int tested = 0, permitted = 0;
    for (int k = 0; k < 800; ++k) {
        const Outline& relative = regions[static_cast<std::size_t>(k) % regions.size()];
        GEOSGeometry* ring = g.Ring(relative);
        GEOSGeometry* poly = g.Polygon(relative);
        const InterfacePoint refA{u(rng), u(rng)};
        // B's place near the region: beside one of its points.
        const InterfacePoint& v = relative[static_cast<std::size_t>(rng() % relative.size())];
        const double r0 = 0.1 + 1.5 * near(rng), a0 = turn(rng);
        const InterfacePoint rel{v.x + r0 * std::cos(a0), v.y + r0 * std::sin(a0)};
        GEOSGeometry* p = g.Point(rel.x, rel.y);
        const bool outside = !GEOSContains_r(g.h, poly, p) && g.Distance(p, ring) > 2 * clearance;
        g.Free(p);
        if (!outside) {
            g.Free(ring);
            g.Free(poly);
            continue;
        }
        ++tested;
        ConstraintRegion r;
        r.SetOutline(relative.data(), static_cast<int32_t>(relative.size()), 1.0, clearance);
        const InterfacePoint refB{refA.x + rel.x, refA.y + rel.y};
        r.SetReferencePoints(refA, refB);
        r.BuildLines();
        int rows = 0;
        // B where it is lies on the permitted side of every feature; a facing edge
        // whose foot misses it (beside a reflex corner) may come closer than the
        // clearance (and less than a short edge's share of the 0.0001 band), never further.
        EXPECT_GE(RowValue(r, refA, refB, &rows), -clearance - 0.005);
        EXPECT_GE(rows, 1);
        // The nearest point of the region, moved as B's reference, breaks a row.
        GEOSGeometry* q = g.Point(rel.x, rel.y);
        GEOSCoordSequence* nearest = GEOSNearestPoints_r(g.h, ring, q);
        double nx, ny;
        GEOSCoordSeq_getXY_r(g.h, nearest, 0, &nx, &ny);
        GEOSCoordSeq_destroy_r(g.h, nearest);
        g.Free(q);
        r.BuildLines();
        EXPECT_LT(RowValue(r, refA, {refA.x + nx, refA.y + ny}), -clearance / 2);
        // Wherever the rows let B go, it keeps the clearance from the region: no
        // edge is left on the permitted side, not even one beside a line from a far
        // feature.
        std::uniform_real_distribution<double> step(-3.0, 3.0);
        for (int j = 0; j < 60; ++j) {
            const InterfacePoint to{refB.x + step(rng), refB.y + step(rng)};
            r.BuildLines();
            if (RowValue(r, refA, to) < 0.0)
                continue;
            ++permitted;
            GEOSGeometry* t = g.Point(to.x - refA.x, to.y - refA.y);
            EXPECT_FALSE(GEOSContains_r(g.h, poly, t)) << "a permitted place inside the region";
            EXPECT_GE(g.Distance(t, ring), clearance - 1e-6);
            g.Free(t);
        }
        g.Free(ring);
        g.Free(poly);
    }
    EXPECT_GT(tested, 200);
    EXPECT_GT(permitted, 2000);
}

TEST(ConstraintRegion, SecondOutlineRefused)
{
    ConstraintRegion r = SquaresRegion(1.0, 0.05);
    const Outline s = Square(0, 0, 1);
    EXPECT_THROW(r.SetOutline(s.data(), 4, 1.0, 0.05), AlgoException);
}
