// Arc operations: length, x-queries, ratios, distances, classification, pieces,
// reversal, offsets and the exact box (checked by dense sampling).
#include <gtest/gtest.h>

#include <memory>

#include "geomcore/kernel/TempSegments.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

using namespace gfunctest;

namespace {

// Compares each coordinate separately; a tolerance of 0 demands equal values.
void ExpectNear(const InterfacePoint& a, const InterfacePoint& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Half circle from (-1, 0) to (1, 0) over the top, clockwise.
TempArc Half() { return TempArc({-1, 0}, {1, 0}, 1.0); }

}  // namespace

TEST(GfuncArcOps, HalfCircleQueries)
{
    TempArc arc = Half();
    EXPECT_NEAR(arc.CalculateLength(0.001), GeomPi, 1e-14);
    EXPECT_NEAR(arc.YAtX(0, 0.001), 1.0, 1e-15);
    EXPECT_NEAR(arc.YAtX(0.6, 0.001), 0.8, 1e-15);
    // 1.01 lies 0.01 past the end, ten times the tolerance, so the strict query fails with 4.
    // YAtXOrEnd answers with the y of an end instead.
    EXPECT_EQ(CodeOf([&] { arc.YAtX(1.01, 0.001); }), 4);
    EXPECT_EQ(arc.YAtXOrEnd(3, 0.001), 0.0);
    InterfacePoint p;
    double ratio = -1;
    arc.PointAtX(0, &p, &ratio, 0.001);
    ExpectNear(p, {0, 1}, 1e-15);
    EXPECT_NEAR(ratio, 0.5, 1e-15);
    // Within the tolerance of the start the ratio snaps to exactly 0. Unsnapped, this x would give
    // about 0.01, because the circle is vertical there and y is already 0.03.
    arc.PointAtX(-0.9995, &p, &ratio, 0.001);
    EXPECT_EQ(ratio, 0.0);
    EXPECT_EQ(CodeOf([&] { arc.PointAtX(2, &p, &ratio, 0.001); }), 4);
    // A point off the arc is judged by its direction from the centre. Clockwise from the start,
    // (0, -5) is three quarters of a turn away, and 1.5π over the sweep π gives 1.5, so ratios can
    // exceed 1.
    EXPECT_NEAR(arc.RatioAtPoint({0, 5}, 0.001), 0.5, 1e-15);
    EXPECT_NEAR(arc.RatioAtPoint({0, -5}, 0.001), 1.5, 1e-15);
    // The centre has no direction, and the answer is 0.
    EXPECT_EQ(arc.RatioAtPoint({0, 0}, 0.001), 0.0);
    EXPECT_EQ(arc.RatioAtPoint({1.0005, 0}, 0.001), 1.0);
}

TEST(GfuncArcOps, DistanceAndClassification)
{
    TempArc arc = Half();
    SegmentProjection proj;
    EXPECT_NEAR(arc.PointDistance({0, 3}, 0.001, &proj), 2.0, 1e-15);
    ExpectNear(proj.nearest, {0, 1}, 1e-15);
    EXPECT_NEAR(proj.ratio, 0.5, 1e-15);
    // The closest point of the full circle, (0, -1), is not on the arc, so an end wins: √(1² + 3²)
    // = √10.
    EXPECT_NEAR(arc.PointDistance({0, -3}, 0.001, nullptr), std::sqrt(10.0), 1e-15);
    SegmentProjection extended;
    // With extend set, the whole circle counts, so the distance drops to 2 and the ratio runs past
    // the end to 1.5.
    extended.extend = 1;
    EXPECT_NEAR(arc.PointDistance({0, -3}, 0.001, &extended), 2.0, 1e-15);
    ExpectNear(extended.nearest, {0, -1}, 1e-15);
    EXPECT_NEAR(extended.ratio, 1.5, 1e-15);
    // The point is about 0.0007 from the start, inside the tolerance, so the distance is reported
    // as exactly 0 and not as the small remainder.
    EXPECT_EQ(arc.PointDistance({-1.0005, 0.0005}, 0.001, &proj), 0.0);
    EXPECT_EQ(proj.ratio, 0.0);

    // Side 1 is left of the direction of travel, which is outside for this clockwise arc; -1 is
    // inside and 0 is on the arc. The second number is 1 at the start and 2 at the end. (0, -1) is
    // on the circle but off the arc and gives -2.
    struct Case {
        InterfacePoint p;
        int side;
        short where;
    } cases[] = {
        {{0, 2}, 1, 0},  {{0, 0.5}, -1, 0}, {{0, -1}, 1, -2},
        {{-1, 0}, 0, 1}, {{1, 0}, 0, 2},    {{0, 1.0005}, 0, 0},
    };
    for (const Case& k : cases) {
        // 99 is not an expected result, so a call that leaves the output untouched shows up.
        short where = 99;
        EXPECT_EQ(arc.ClassifyPoint(k.p, 0.001, &where), k.side);
        EXPECT_EQ(where, k.where);
    }
    // A counter-clockwise arc has its outside on the right.
    TempArc ccw({1, 0}, {-1, 0}, -1.0);
    EXPECT_EQ(ccw.ClassifyPoint({0, 2}, 0.001, nullptr), -1);
}

TEST(GfuncArcOps, DistanceOnArcsBeyondAHalfCircle)
{
    // Three quarters from (1, 0) counter-clockwise to (0, -1): the part across the
    // chord still belongs to the arc.
    TempArc arc({1, 0}, {0, -1}, -std::tan(3 * GeomPi / 8));
    // The centre is the origin and the missing quarter is the lower right one. The last two probes
    // face that gap, so their nearest points are the ends of the arc.
    const InterfacePoint probes[] = {{-2, 0}, {-0.5, -0.2}, {2, 2}, {0.6, -0.6}, {3, -3}};
    for (const InterfacePoint& p : probes) {
        double best = 1e300;
        for (int i = 0; i <= 20000; ++i)
            best = std::fmin(best, VectorLength(p - arc.EvaluateAtRatio(i / 20000.0)));
        // Samples are about 0.00024 apart, and the distance changes only quadratically around its
        // minimum, so the sampling error stays well below 1e-6. The second call checks that asking
        // for the projection does not alter the distance.
        EXPECT_NEAR(arc.PointDistance(p, 1e-6, nullptr), best, 1e-6);
        SegmentProjection proj;
        EXPECT_NEAR(arc.PointDistance(p, 1e-6, &proj), best, 1e-6);
    }
}

TEST(GfuncArcOps, ExactBoxes)
{
    struct Case {
        InterfacePoint s, e;
        double bulge;
    } cases[] = {
        {{-1, 0}, {1, 0}, 1.0},       {{-1, 0}, {1, 0}, -1.0}, {{1, 0}, {0, -1}, -2.414213562373095},
        {{0.3, 2}, {-1.7, 0.4}, 0.6}, {{2, 1}, {3, 3}, 2.5},   {{2, 1}, {3, 3}, -2.5},
        {{0, 0}, {4, 1}, -0.2},       {{5, 5}, {5.5, 4}, 7.0},
    };
    // Besides its ends, an arc's box depends on which axis extremes of the circle it sweeps. From
    // (-1, 0) to (1, 0), bulge 1 passes the top and gives y from 0 to 1, while bulge -1 passes the
    // bottom and gives -1 to 0.
    for (const Case& k : cases) {
        TempArc arc(k.s, k.e, k.bulge);
        const GeomBoundBox box = arc.GetBoundBox();
        GeomBoundBox dense;
        dense.SetFromPoints(k.s, k.e);
        for (int i = 0; i <= 20000; ++i)
            dense.Extend(arc.EvaluateAtRatio(i / 20000.0));
        EXPECT_NEAR(box.xmin, dense.xmin, 1e-6);
        EXPECT_NEAR(box.xmax, dense.xmax, 1e-6);
        EXPECT_NEAR(box.ymin, dense.ymin, 1e-6);
        EXPECT_NEAR(box.ymax, dense.ymax, 1e-6);
    }
}

TEST(GfuncArcOps, PiecesKeepCentreAndDirection)
{
    TempArc arc = Half();
    PointDeque points;
    std::unique_ptr<GeomSegment> head(arc.HeadToRatio(0.5, 0.01, &points));
    ASSERT_EQ(head->kind, GeomKindArc);
    // Only the cut point is new and recorded; the head reuses the start pointer of the arc.
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(head->start, arc.start);
    ExpectNear(head->GetCentre(), {0, 0}, 1e-15);
    // Half of the sweep π is π/2, and a quarter of that gives tan(π/8).
    EXPECT_NEAR(head->GetBulge(), std::tan(GeomPi / 8), 1e-12);
    std::unique_ptr<GeomSegment> flat(arc.HeadToRatio(0.5, 0.3, nullptr));  // sagitta about 0.293
    EXPECT_EQ(flat->kind, GeomKindLine);
    // Empty pieces come back as null, so callers must test the result before using it.
    EXPECT_EQ(arc.HeadToRatio(0, 0, nullptr), nullptr);
    EXPECT_EQ(arc.TailFromRatio(1, 0, nullptr), nullptr);
    EXPECT_EQ(arc.HeadToRatio(0.5, 5.0, nullptr), nullptr);  // shorter than minLength

    std::unique_ptr<GeomSegment> reversed(arc.SubSegment(1, 0, 0, &points));
    EXPECT_EQ(reversed->start, arc.end);
    EXPECT_EQ(reversed->end, arc.start);
    EXPECT_NEAR(reversed->GetBulge(), -1.0, 1e-15);
    // Reversing the full range reuses both existing end points, so nothing is added to the list.
    EXPECT_EQ(points.size(), 1u);

    std::unique_ptr<GeomSegment> back(arc.SubSegment(0.75, 0.25, 0, nullptr));
    ExpectNear(*back->start, arc.EvaluateAtRatio(0.75), 1e-15);
    ExpectNear(back->Midpoint(), {0, 1}, 1e-12);
    EXPECT_LT(back->GetBulge(), 0.0);  // runs backwards, counter-clockwise

    std::unique_ptr<GeomSegment> tail(arc.TailFromRatio(0.25, 0, nullptr));
    ExpectNear(tail->Midpoint(), arc.EvaluateAtRatio(0.625), 1e-12);
    InterfacePoint q{0, 1};
    // With 1 as the last argument the piece refers to q itself, so q must outlive any use of the
    // piece. With 0, as for fromPoint below, the start is a different object.
    std::unique_ptr<GeomSegment> toPoint(arc.HeadToPoint(&q, 0, 1));
    EXPECT_EQ(toPoint->end, &q);
    EXPECT_NEAR(toPoint->GetRadius(), 1.0, 1e-15);
    std::unique_ptr<GeomSegment> fromPoint(arc.TailFromPoint(&q, 0, 0));
    EXPECT_NE(fromPoint->start, &q);
    // The tail covers ratios 0.5 to 1, so its middle is at 0.75 of the original.
    ExpectNear(fromPoint->Midpoint(), arc.EvaluateAtRatio(0.75), 1e-12);
    std::unique_ptr<GeomSegment> rev(arc.Reversed(1));
    EXPECT_EQ(rev->start, arc.end);
    EXPECT_NEAR(rev->GetBulge(), -1.0, 0);
}

TEST(GfuncArcOps, Offsets)
{
    TempArc arc = Half();
    // A positive distance moves to the left of travel. The centre of a clockwise arc is on the
    // right, so the radius grows to 1 + 0.5; the sweep and therefore the bulge stay the same.
    std::unique_ptr<GeomSegment> out(arc.Offset(0.5, 0.001, nullptr));
    ASSERT_NE(out, nullptr);
    ExpectNear(*out->start, {-1.5, 0}, 1e-15);
    ExpectNear(*out->end, {1.5, 0}, 1e-15);
    EXPECT_NEAR(out->GetBulge(), 1.0, 0);
    EXPECT_NEAR(out->GetRadius(), 1.5, 1e-15);
    EXPECT_EQ(arc.Offset(-1, 0.001, nullptr), nullptr);  // radius 0
    // A distance below the tolerance leaves the ends exactly where they were.
    std::unique_ptr<GeomSegment> same(arc.Offset(0.0001, 0.001, nullptr));
    ExpectNear(*same->start, *arc.start, 0);
    // A counter-clockwise arc moves towards its centre for a positive distance.
    TempArc ccw({1, 0}, {-1, 0}, -1.0);
    PointDeque points;
    std::unique_ptr<GeomSegment> in(ccw.Offset(0.25, 0.001, &points));
    EXPECT_NEAR(in->GetRadius(), 0.75, 1e-15);
    // Both ends of an offset arc are new points, so two are recorded.
    EXPECT_EQ(points.size(), 2u);
}
