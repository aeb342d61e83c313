// Intersections of every kind pair checked against GEOS on densely polygonised curves,
// and the ratios of every contact checked against the point they name.

#include "AlgoTestUtil.h"
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

using algotest::Lcg;

// The caller passes the generator by reference, so each call moves it on by as many draws as the
// kind needs. The same generator state and kind therefore give the same segment again, which the
// test below relies on to build one pair twice.
std::unique_ptr<GeomSegment> RandomSegment(Lcg& rng, int kind)
{
    auto pt = [&] { return InterfacePoint{rng.In(0, 10), rng.In(0, 10)}; };
    if (kind == GeomKindLine)
        return std::make_unique<TempLine>(pt(), pt());
    if (kind == GeomKindArc) {
        const InterfacePoint a = pt(), b = pt();
        // The magnitude is drawn from 0.1 upwards and the sign separately, so both signs occur but
        // values near zero do not.
        const double mag = rng.In(0.1, 1.8);
        return std::make_unique<TempArc>(a, b, rng.Next() < 0.5 ? -mag : mag);
    }
    const InterfacePoint a = pt(), c1 = pt(), c2 = pt(), b = pt();
    return std::make_unique<TempBezier3>(a, c1, c2, b);
}

std::vector<InterfacePoint> Polygonise(GeomSegment* s, int pieces)
{
    std::vector<InterfacePoint> pts;
    // GEOS joins vertices with straight edges, so the two ends describe a line completely and the
    // piece count is ignored.
    if (s->kind == GeomKindLine)
        return {*s->start, *s->end};
    // The loop includes i == pieces, so 3000 pieces give 3001 points at ratios 0, 1/3000, ... up
    // to exactly 1, and both ends of the curve are vertices.
    for (int i = 0; i <= pieces; ++i)
        pts.push_back(s->EvaluateAtRatio(static_cast<double>(i) / pieces));
    return pts;
}

// The context lives for one test: every GEOS call here goes through it, so geometries must be
// destroyed before TearDown ends it.
class IsectGeos : public ::testing::Test {
protected:
    void SetUp() override { m_ctx = GEOS_init_r(); }
    void TearDown() override { GEOS_finish_r(m_ctx); }

    GEOSGeometry* LineString(const std::vector<InterfacePoint>& pts)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, static_cast<unsigned>(pts.size()), 2);
        for (unsigned i = 0; i < pts.size(); ++i)
            GEOSCoordSeq_setXY_r(m_ctx, seq, i, pts[i].x, pts[i].y);
        // The line string takes ownership of the sequence, so only the returned geometry is left
        // for the caller to destroy.
        return GEOSGeom_createLineString_r(m_ctx, seq);
    }

    // The crossing points GEOS finds between the two polylines; false when the answer
    // holds anything but points (an overlap).
    bool GeosPoints(GeomSegment* a, GeomSegment* b, std::vector<InterfacePoint>* out)
    {
        // Curves become chords of 3000 pieces, so the crossings found are close to those of the
        // exact curves but not equal to them; hence the looser distance used when matching.
        GEOSGeometry* ga = LineString(Polygonise(a, 3000));
        GEOSGeometry* gb = LineString(Polygonise(b, 3000));
        GEOSGeometry* gi = GEOSIntersection_r(m_ctx, ga, gb);
        bool onlyPoints = true;
        const int parts = GEOSGetNumGeometries_r(m_ctx, gi);
        for (int i = 0; i < parts && onlyPoints; ++i) {
            const GEOSGeometry* g = GEOSGetGeometryN_r(m_ctx, gi, i);
            if (GEOSGeomTypeId_r(m_ctx, g) != GEOS_POINT) {
                // An empty part that is not a point means no crossing and keeps the answer true.
                // Any other such part is an overlap, which ends the loop; points already appended
                // stay in *out, so the caller must not use them after false.
                onlyPoints = GEOSisEmpty_r(m_ctx, g) == 1;
                continue;
            }
            double x = 0, y = 0;
            GEOSGeomGetX_r(m_ctx, g, &x);
            GEOSGeomGetY_r(m_ctx, g, &y);
            out->push_back({x, y});
        }
        // The parts read above are borrowed from gi and go with it, so they are never destroyed on
        // their own.
        GEOSGeom_destroy_r(m_ctx, gi);
        GEOSGeom_destroy_r(m_ctx, ga);
        GEOSGeom_destroy_r(m_ctx, gb);
        return onlyPoints;
    }

    GEOSContextHandle_t m_ctx = nullptr;
};

bool Near(const InterfacePoint& a, const InterfacePoint& b, double d)
{
    return std::hypot(a.x - b.x, a.y - b.y) < d;
}

// Whether the two segments run nearly parallel close to p: such grazing contacts are
// where a polyline and the exact curve legitimately disagree.
bool Grazing(GeomSegment* a, GeomSegment* b, const InterfacePoint& p)
{
    SegmentProjection pa, pb;
    a->PointDistance(p, 1e-9, &pa);
    b->PointDistance(p, 1e-9, &pb);
    // Clamping keeps the ratios on the segment, so the steps below start from a valid position.
    const double ra = std::clamp(pa.ratio, 0.0, 1.0), rb = std::clamp(pb.ratio, 0.0, 1.0);
    const double da = 1e-4, db = 1e-4;
    // The direction is a short chord across the position, from ratio - 1e-4 to ratio + 1e-4. At an
    // end it becomes one-sided: for ra = 0 it runs from 0 to 1e-4.
    const InterfacePoint ta =
        a->EvaluateAtRatio(std::min(1.0, ra + da)) - a->EvaluateAtRatio(std::max(0.0, ra - da));
    const InterfacePoint tb =
        b->EvaluateAtRatio(std::min(1.0, rb + db)) - b->EvaluateAtRatio(std::max(0.0, rb - db));
    // Cross product over the product of lengths is the sine of the angle between the chords. The
    // tiny term turns a zero-length chord into sine 0, which counts as grazing, instead of
    // dividing zero by zero.
    const double sine = std::fabs(Cross(ta, tb)) / (VectorLength(ta) * VectorLength(tb) + 1e-300);
    // Near an end a crossing may fall just off the other polyline as well.
    const bool atEnd = ra < 1e-3 || ra > 1 - 1e-3 || rb < 1e-3 || rb > 1 - 1e-3;
    // A sine of 0.02 is an angle of about 1.1 degrees.
    return sine < 0.02 || atEnd;
}

TEST_F(IsectGeos, EveryKindPairAgreesWithDensePolylines)
{
    const int pairs[6][2] = {{GeomKindLine, GeomKindLine},   {GeomKindLine, GeomKindArc},
                             {GeomKindArc, GeomKindArc},     {GeomKindLine, GeomKindBezier3},
                             {GeomKindArc, GeomKindBezier3}, {GeomKindBezier3, GeomKindBezier3}};
    Lcg rng{12345u};
    for (const auto& kinds : pairs) {
        int compared = 0, contacts = 0;
        for (int trial = 0; trial < 150; ++trial) {
            for (int order = 0; order < 2; ++order) {
                // Both orders draw from a copy of the same state, so they see the same two
                // segments with the arguments swapped. The shared generator advances only in the
                // second pass, and before the overlap check can skip the rest.
                Lcg local = rng;
                auto s1 = RandomSegment(local, kinds[0]);
                auto s2 = RandomSegment(local, kinds[1]);
                if (order == 1)
                    rng = local;
                GeomSegment* a = order == 0 ? s1.get() : s2.get();
                GeomSegment* b = order == 0 ? s2.get() : s1.get();
                SCOPED_TRACE(testing::Message()
                             << "kinds " << a->kind << "/" << b->kind << " trial " << trial);
                IntersectionRecord rec[IntersectionCapacity];
                const short n = IntersectSegments(rec, a, b, 1e-7);
                // The count must be within the array before it is used to index rec, so these
                // checks are fatal.
                ASSERT_GE(n, 0);
                ASSERT_LE(n, IntersectionCapacity);
                // Every contact's ratios name its point on both segments.
                for (int i = 0; i < n; ++i) {
                    ASSERT_GE(rec[i].ratio1, 0.0);
                    ASSERT_LE(rec[i].ratio1, 1.0);
                    ASSERT_GE(rec[i].ratio2, 0.0);
                    ASSERT_LE(rec[i].ratio2, 1.0);
                    EXPECT_TRUE(Near(a->EvaluateAtRatio(rec[i].ratio1), rec[i].point, 1e-6));
                    EXPECT_TRUE(Near(b->EvaluateAtRatio(rec[i].ratio2), rec[i].point, 1e-6));
                }
                std::vector<InterfacePoint> geos;
                // Overlapping polylines give no list of points to compare. The ratio checks above
                // have already run for such a pair.
                if (!GeosPoints(a, b, &geos))
                    continue;
                ++compared;
                contacts += n;
                // Matching goes both ways, first for missed points and then for extra ones. It
                // asks only for a near partner, so one contact may answer for several GEOS points.
                for (const InterfacePoint& g : geos) {
                    bool found = false;
                    for (int i = 0; i < n; ++i)
                        found = found || Near(rec[i].point, g, 1e-4);
                    EXPECT_TRUE(found || Grazing(a, b, g)) << "missed GEOS point " << g.x << ", " << g.y;
                }
                for (int i = 0; i < n; ++i) {
                    bool found = false;
                    for (const InterfacePoint& g : geos)
                        found = found || Near(rec[i].point, g, 1e-4);
                    EXPECT_TRUE(found || Grazing(a, b, rec[i].point))
                        << "extra point " << rec[i].point.x << ", " << rec[i].point.y;
                }
            }
        }
        // The random pairs must actually meet often enough to mean something.
        EXPECT_GT(contacts, 60) << "kinds " << kinds[0] << "/" << kinds[1];
        // Each kind pair runs 150 trials in 2 orders, 300 in all, so at most 49 may be skipped as
        // overlaps.
        EXPECT_GT(compared, 250);
    }
}

}  // namespace
