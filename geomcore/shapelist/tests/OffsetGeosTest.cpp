// ShapeListOffset beside GEOS's buffer on seeded garment outlines of 200 to 2,000
// points, grown and shrunk, with round joins (GEOS: 64 segments a quadrant) and with
// mitres that stay below the limit: the symmetric difference and the Hausdorff
// distance stay within the error of GEOS's polygonised arcs and the sweep tolerance.

#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "../../boolean/tests/BooleanTestUtil.h"
#include "GarmentOutlines.h"
#include "geomcore/shapelist/ShapeListOffset.h"

namespace {
using booltest::Polygon;
using booltest::Shapes;

int kQuadrantSegments = 64;

// The contour as points, each arc in steps of at most 1/2048 of a turn.
std::vector<InterfacePoint> FineRing(const InterfaceContour& c)
{
    std::vector<InterfacePoint> ring;
    for (const InterfaceSegment* s : c.segments) {
        int n = 1;
        if (s->kind == InterfaceKindArc)
            n = std::max(1, static_cast<int>(std::ceil(4.0 * std::fabs(std::atan(s->bulge)) * 2048.0 /
                                                       (2.0 * std::numbers::pi))));
        for (int i = 0; i < n; ++i)
            ring.push_back(EvaluateAtRatio(*s, static_cast<double>(i) / n));
    }
    ring.push_back(ring.front());
    return ring;
}

struct Geos {
    GEOSContextHandle_t ctx = GEOS_init_r();
    ~Geos() { GEOS_finish_r(ctx); }
    using Geom = std::unique_ptr<GEOSGeometry, gfunctest::Geos::Deleter>;
    Geom Own(GEOSGeometry* g) { return Geom(g, gfunctest::Geos::Deleter{ctx}); }
    GEOSGeometry* LinearRing(const std::vector<InterfacePoint>& pts)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, pts[i].x, pts[i].y);
        return GEOSGeom_createLinearRing_r(ctx, seq);
    }
    Geom Outline(std::vector<InterfacePoint> pts)
    {
        pts.push_back(pts.front());
        return Own(GEOSGeom_createPolygon_r(ctx, LinearRing(pts), nullptr, 0));
    }
    Geom Shapes(const std::deque<InterfaceShape*>& list)
    {
        std::vector<GEOSGeometry*> polys;
        for (const InterfaceShape* s : list) {
            std::vector<GEOSGeometry*> holes;
            for (std::size_t i = 1; i < s->contours.size(); ++i)
                holes.push_back(LinearRing(FineRing(*s->contours[i])));
            polys.push_back(GEOSGeom_createPolygon_r(ctx, LinearRing(FineRing(*s->contours[0])), holes.data(),
                                                     static_cast<unsigned>(holes.size())));
        }
        return Own(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                               static_cast<unsigned>(polys.size())));
    }
    // The largest distance from a vertex of a to the boundary of b (indexed).
    double FarthestVertex(const Geom& a, const Geom& b)
    {
        Geom border = Own(GEOSBoundary_r(ctx, b.get()));
        const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx, border.get());
        double worst = 0.0;
        auto ring = [&](const GEOSGeometry* r) {
            const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, r);
            unsigned n = 0;
            GEOSCoordSeq_getSize_r(ctx, seq, &n);
            for (unsigned i = 0; i < n; ++i) {
                double x = 0.0, y = 0.0, d = 0.0;
                GEOSCoordSeq_getXY_r(ctx, seq, i, &x, &y);
                Geom pt = Own(GEOSGeom_createPointFromXY_r(ctx, x, y));
                GEOSPreparedDistance_r(ctx, prepared, pt.get(), &d);
                worst = std::max(worst, d);
            }
        };
        const int parts = GEOSGetNumGeometries_r(ctx, a.get());
        for (int k = 0; k < parts; ++k) {
            const GEOSGeometry* poly = GEOSGetGeometryN_r(ctx, a.get(), k);
            ring(GEOSGetExteriorRing_r(ctx, poly));
            for (int h = 0; h < GEOSGetNumInteriorRings_r(ctx, poly); ++h)
                ring(GEOSGetInteriorRingN_r(ctx, poly, h));
        }
        GEOSPreparedGeom_destroy_r(ctx, prepared);
        return worst;
    }
    double Area(const Geom& g)
    {
        double a = 0.0;
        GEOSArea_r(ctx, g.get(), &a);
        return a;
    }
};

struct Deviation {
    double symDiff = 0.0, hausdorff = 0.0, perimeter = 0.0;
};

Deviation Compare(Geos& geos, const std::vector<InterfacePoint>& pts, double d, double ratio)
{
    Shapes in, out;
    in.Add({Polygon(pts)});
    EXPECT_EQ(ShapeListOffset(in.list, out.list, d, ratio, 0.01, true, nullptr, {}), ShapeDone);
    Geos::Geom ours = geos.Shapes(out.list);
    Geos::Geom source = geos.Outline(pts);
    GEOSBufferParams* params = GEOSBufferParams_create_r(geos.ctx);
    GEOSBufferParams_setQuadrantSegments_r(geos.ctx, params, kQuadrantSegments);
    GEOSBufferParams_setJoinStyle_r(geos.ctx, params, ratio < 0 ? GEOSBUF_JOIN_ROUND : GEOSBUF_JOIN_MITRE);
    if (ratio >= 0)
        GEOSBufferParams_setMitreLimit_r(geos.ctx, params, std::sqrt(1.0 + ratio * ratio));
    Geos::Geom theirs = geos.Own(GEOSBufferWithParams_r(geos.ctx, source.get(), params, d));
    GEOSBufferParams_destroy_r(geos.ctx, params);
    Deviation dev;
    dev.symDiff = geos.Area(geos.Own(GEOSSymDifference_r(geos.ctx, ours.get(), theirs.get())));
    dev.hausdorff = std::max(geos.FarthestVertex(ours, theirs), geos.FarthestVertex(theirs, ours));
    GEOSLength_r(geos.ctx, theirs.get(), &dev.perimeter);
    return dev;
}

constexpr unsigned kOutlines = 200;

struct GeosCase {
    double distance, ratio;
};

class OffsetBesideGeos : public ::testing::TestWithParam<GeosCase> {};

TEST_P(OffsetBesideGeos, WithinGeosChordError)
{
    const GeosCase c = GetParam();
    Geos geos;
    // GEOS's arcs are chords of 1/256 of a turn, its fillets at inner corners come out
    // up to twice that far from the circle; ours are exact, but the sweep merges
    // vertices within its tolerance (1e-4). Beside GEOS at 1,024 segments a quadrant
    // the Hausdorff distance stays below 1e-4.
    const double chord = std::fabs(c.distance) * (1.0 - std::cos(std::numbers::pi / 256.0));
    const double allowed = 2.0 * chord + 1e-4;
    double worst = 0.0;
    for (unsigned k = 0; k < kOutlines; ++k) {
        const int points = 200 + static_cast<int>((k * 9) % 1801);
        const Deviation dev = Compare(geos, garmentoutline::Outline(1000 + k, points), c.distance, c.ratio);
        EXPECT_LE(dev.hausdorff, allowed) << "outline " << k;
        EXPECT_LE(dev.symDiff, allowed * dev.perimeter) << "outline " << k;
        worst = std::max(worst, dev.hausdorff);
    }
    RecordProperty("worst_hausdorff", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Cases, OffsetBesideGeos,
                         ::testing::Values(GeosCase{0.5, -1}, GeosCase{-0.5, -1}, GeosCase{2.0, -1},
                                           GeosCase{-2.0, -1}, GeosCase{0.5, 3.0}, GeosCase{-0.5, 3.0}));
}  // namespace
