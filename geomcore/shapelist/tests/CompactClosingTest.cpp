// The closing the compaction runs on piece outlines before it packs them: grown by
// 0.2 and shrunk by 0.2 again, mitres limited to three times the distance. Slits
// narrower than 0.4 close; the rest of an outline stays within 0.01.

#include <gtest/gtest.h>
#include <geos_c.h>

#include "../../boolean/tests/BooleanTestUtil.h"
#include "GarmentOutlines.h"
#include "geomcore/shapelist/ShapeListOffset.h"

namespace {
using booltest::Polygon;
using booltest::Ring;
using booltest::Shapes;
using booltest::TotalArea;

void Close(Shapes& in, Shapes& out)
{
    Shapes grown;
    ASSERT_EQ(ShapeListOffset(in.list, grown.list, 0.2, 3.0, 0.01, true, nullptr, {}), ShapeDone);
    ASSERT_EQ(ShapeListOffset(grown.list, out.list, -0.2, 3.0, 0.01, true, nullptr, {}), ShapeDone);
}

// The Hausdorff distance between the outer contour of a shape and a polygon (with
// densify, also between points along their edges).
double Hausdorff(const InterfaceShape& shape, std::vector<InterfacePoint> pts, bool densify)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    auto ring = [&](std::vector<InterfacePoint> p) {
        if (!PointsEqual(p.front(), p.back(), 0.0))
            p.push_back(p.front());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.size()), 2);
        for (unsigned i = 0; i < p.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, p[i].x, p[i].y);
        return GEOSGeom_createLineString_r(ctx, seq);
    };
    GEOSGeometry* a = ring(Ring(*shape.contours[0], 64));
    GEOSGeometry* b = ring(std::move(pts));
    double d = 0.0;
    if (densify)
        GEOSHausdorffDistanceDensify_r(ctx, a, b, 0.05, &d);
    else
        GEOSHausdorffDistance_r(ctx, a, b, &d);
    GEOSGeom_destroy_r(ctx, a);
    GEOSGeom_destroy_r(ctx, b);
    GEOS_finish_r(ctx);
    return d;
}

// A clockwise 20 x 10 rectangle with two slits 3 deep in its top edge.
std::vector<InterfacePoint> Slitted(double narrow, double wide)
{
    return {{0, 0},   {0, 10}, {5, 10},        {5, 7},          {5 + narrow, 7}, {5 + narrow, 10},
            {12, 10}, {12, 7}, {12 + wide, 7}, {12 + wide, 10}, {20, 10},        {20, 0}};
}

TEST(CompactClosing, NarrowSlitsCloseWideOnesStay)
{
    Shapes in, out;
    in.Add({Polygon(Slitted(0.3, 0.6))});
    Close(in, out);
    ASSERT_EQ(out.list.size(), 1u);
    EXPECT_NEAR(TotalArea(out.list), 200 - 0.6 * 3, 1e-6);
    const std::vector<InterfacePoint> want = {{0, 0},    {0, 10},    {12, 10}, {12, 7},
                                              {12.6, 7}, {12.6, 10}, {20, 10}, {20, 0}};
    EXPECT_LE(Hausdorff(*out.list[0], want, true), 0.01);
}

TEST(CompactClosing, OutlinesStayWithinTheTolerance)
{
    for (unsigned k = 0; k < 20; ++k) {
        const std::vector<InterfacePoint> pts =
            garmentoutline::Outline(77 + k, 200 + 90 * static_cast<int>(k));
        Shapes in, out;
        in.Add({Polygon(pts)});
        Close(in, out);
        ASSERT_EQ(out.list.size(), 1u) << k;
        EXPECT_LE(Hausdorff(*out.list[0], pts, false), 0.01) << k;
    }
}
}  // namespace
