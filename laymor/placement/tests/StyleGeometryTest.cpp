// A style read with its pieces' geometry made on the way in: a piece with a curve, an arc,
// a hole and a recorded buffer comes out flattened within the flattening tolerance of
// its Hermite curve, its arc on its circle, buffered round its net outline as GEOS
// buffers it, and its point test with the hole agreeing with GEOS.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>

#include "compact/tests/CompactTestUtil.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/placement/tests/CurveTestUtil.h"
#include "laymor/testing/StreamBytes.h"
#include "laymor/testing/StyleReadTest.h"

using namespace laymor;
using laymortest::Expect;
using Outline = std::vector<InterfacePoint>;

namespace {

using StyleGeometryTest = laymortest::StyleReadTest;

Outline Points(const PieceRecord* r) { return Outline(r->points.begin(), r->points.begin() + r->pointCount); }

bool Contains(const Outline& points, const InterfacePoint& p)
{
    return std::any_of(points.begin(), points.end(),
                       [&](const InterfacePoint& q) { return std::hypot(q.x - p.x, q.y - p.y) < 1e-9; });
}

}  // namespace

TEST_F(StyleGeometryTest, CurvesArcsHolesAndBuffersOnReading)
{
    // Up the left side, a curve over the top (points 1 to 5), an arc down the right side
    // (points 6 to 7, radius 16: a positive radius turns clockwise, as the pattern program
    // writes it, so on this clockwise outline it bulges out), back along the bottom; a hole large enough
    // to take the buffer's opposite offset.
    const Outline vertices = {{0, 0}, {0, 40}, {10, 48}, {20, 50}, {30, 48}, {40, 40}, {40, 20}, {40, 0}};
    Expect e = Expect().B(TagDoubleReals).B(TagWideInts);
    e.B(4).B(8).I(static_cast<int>(vertices.size()));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        e.B(10).B(1).D(vertices[i].x).D(vertices[i].y);
        if (i >= 2 && i <= 4)
            e.B(3);
        if (i == 6)
            e.B(2).D(16.0);
        e.B(0);
    }
    e.B(2).S("Front").B(60).I(1).B(15).D(1.5).B(0);
    const Outline hole = {{8, 8}, {8, 24}, {24, 24}, {24, 8}};
    e.B(4).B(8).I(4);
    for (const InterfacePoint& p : hole)
        e.B(10).B(1).D(p.x).D(p.y).B(0);
    e.B(2).S("Front").B(69).I(1).B(70).I(3).B(0).B(0);
    laymortest::ByteFile f(e.bytes);
    ASSERT_EQ(ReadStyleFromStream(f.get(), SeamBoth, 1), 1);
    ASSERT_EQ(Marker().Pieces.count, 1);
    const PieceRecord* piece = Marker().Pieces.handles[0];
    const PieceRecord* net = piece->netOutline;
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(piece->bufferCode, 200);
    const Outline flat = Points(net);
    for (const InterfacePoint& v : vertices)
        EXPECT_TRUE(Contains(flat, v)) << v.x << "," << v.y;
    EXPECT_GT(flat.size(), vertices.size() + 4);

    // The curve run: within the tolerance of its Hermite curve (dense samples both ways).
    Outline run;
    for (const InterfacePoint& p : flat)
        if (p.y >= 40 && p.x >= 0 && p.x <= 40)
            run.push_back(p);
    std::sort(run.begin(), run.end(),
              [](const InterfacePoint& a, const InterfacePoint& b) { return a.x < b.x; });
    const Outline curve = laymortest::HermiteSamples({vertices.begin() + 1, vertices.begin() + 6}, 300);
    double worst = 0.0;
    for (const InterfacePoint& p : curve)
        worst = std::max(worst, laymortest::PolylineDistance(p, run));
    for (const InterfacePoint& p : run)
        worst = std::max(worst, laymortest::PolylineDistance(p, curve));
    EXPECT_LE(worst, Marker().FlatteningTolerance + 1e-6);

    // The arc run: on its circle, whose centre lies right of the chord's direction.
    const double cx = 40 - std::sqrt(16.0 * 16.0 - 10.0 * 10.0), cy = 10;
    int onArc = 0;
    for (const InterfacePoint& p : flat)
        if (p.x > 40 + 1e-9) {
            EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), 16.0, 1e-9);
            ++onArc;
        }
    EXPECT_GT(onArc, 2);

    // The buffer: valid, within 1 % of GEOS's buffer of the net outline with its hole.
    compacttest::Geos geos;
    ASSERT_EQ(net->holeCount, 1);
    ASSERT_EQ(piece->holeCount, 1);
    EXPECT_NE((*piece->holes)[0]->bufferCode, 500);
    GEOSGeometry* netOuter = geos.Polygon(flat);
    GEOSGeometry* netHole = geos.Polygon(Points((*net->holes)[0]));
    GEOSGeometry* netShape = GEOSDifference_r(geos.h, netOuter, netHole);
    GEOSGeometry* expected = GEOSBuffer_r(geos.h, netShape, 1.5, 16);
    GEOSGeometry* shell = geos.Polygon(Points(piece));
    EXPECT_EQ(GEOSisValid_r(geos.h, shell), 1);
    GEOSGeometry* pieceHole = geos.Polygon(Points((*piece->holes)[0]));
    GEOSGeometry* mine = GEOSDifference_r(geos.h, shell, pieceHole);
    EXPECT_NEAR(geos.Area(mine), geos.Area(expected), 0.01 * geos.Area(expected));
    EXPECT_NEAR(piece->area, geos.Area(mine), 1e-6 * piece->area);
    EXPECT_NEAR(net->area, geos.Area(netShape), 1e-6 * net->area);

    // The point test with the hole agrees with GEOS away from the edges (the on-edge band
    // of the point test is 0.001 of the edge's length wide).
    GEOSGeometry* boundary = GEOSBoundary_r(geos.h, mine);
    double longest = 0.0;
    for (const PieceRecord* r : {piece, static_cast<const PieceRecord*>((*piece->holes)[0])})
        for (int i = 0; i < r->pointCount; ++i)
            longest = std::max(longest, OutlinePointDistance(r, i, i + 1));
    for (double x = -3; x <= 46; x += 0.7)
        for (double y = -3; y <= 53; y += 0.7) {
            GEOSGeometry* p = geos.Point(x, y);
            if (geos.Distance(p, boundary) > 0.001 * std::max(1.0, longest)) {
                const int expectedInside = GEOSContains_r(geos.h, mine, p) ? 2 : 0;
                EXPECT_EQ(PointInPieceWithHoles(piece, x, y, -1), expectedInside) << x << "," << y;
            }
            geos.Free(p);
        }
    for (GEOSGeometry* g : {netOuter, netHole, netShape, expected, shell, pieceHole, mine, boundary})
        geos.Free(g);
}
