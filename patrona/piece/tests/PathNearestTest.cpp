/*
 * Checks distance, projection and containment queries on paths in two ways: against values worked
 * by hand on a 10 by 10 square, and against dense polylines sampled from the curve pieces. The
 * shared fixture sets the view first, and Make hands that view to each path. Containment is asked
 * of the path, its chords and a sampled CPathPolygon, so the different routes have to agree on one
 * table of points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "patrona/piece/PathPolygon.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/piece/tests/PathMeasureTestUtil.h"

namespace {

using PathNearest = PathMeasureFixture;

TEST_F(PathNearest, VertexPassAndTies)
{
    // Vertices run (0,0), (0,10), (10,10), (10,0), so segment 0 is the left side and segment 3
    // closes the outline from (10,0) back to (0,0).
    auto square = Make({0, 0, 10, 10}, {0, 10, 10, 0}, 1);
    int segment = -1;
    double x = 0, y = 0;
    EXPECT_EQ(square->NearestPoint(0, 10, &segment, &x, &y), 0.0);
    EXPECT_EQ(segment, 0);  // the segment that ends there
    EXPECT_EQ(square->NearestPoint(0, 10, &segment, &x, &y, 1), 0.0);
    EXPECT_EQ(segment, 1);  // the vertex index
    EXPECT_EQ(square->NearestPoint(0, 0, &segment), 0.0);
    // The start vertex of a closed path is the end of its closing segment, hence 3 and not 0.
    EXPECT_EQ(segment, 3);
    // The centre is 5 from every side: the first side wins.
    EXPECT_DOUBLE_EQ(square->NearestPoint(5, 5, &segment, &x, &y), 5.0);
    EXPECT_EQ(segment, 0);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(square->NearestPoint(7, 5, &segment, &x, &y), 3.0);
    EXPECT_EQ(segment, 2);
    // Beyond a segment's end the projection is the end point.
    const Cpoint_type p = square->ProjectOnSegment(0, -3, 14);
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_DOUBLE_EQ(p.y, 10.0);
    int index = -1;
    EXPECT_DOUBLE_EQ(square->NearestVertex(9, 1, &index).x, 10.0);
    EXPECT_EQ(index, 3);
    auto open = Make({0, 10}, {0, 0}, 0);
    EXPECT_EQ(open->NearestPoint(0, 0, &segment), 0.0);
    // An open path has no closing segment, so its start point belongs to segment 0.
    EXPECT_EQ(segment, 0);
    auto single = Make({1}, {1}, 0);
    // A single point has no segment to measure, and the expected answer is the largest float
    // rather than the distance to that point.
    EXPECT_FLOAT_EQ(static_cast<float>(single->NearestPoint(5, 5)), 3.4028234663852886e38f);
}

TEST_F(PathNearest, CurvesAgreeWithADensePolyline)
{
    // The outlines are a full curve, a mix whose curve run 2 to 4 lies between corners 1 and 5,
    // and a coarse off-centre curve.
    std::unique_ptr<CContourPath> paths[] = {
        Circle(40, 10.0),
        Make({0, 0, 5, 10, 15, 20, 20}, {0, 10, 13, 14, 13, 10, 0}, 1, {0, 0, 1, 1, 1, 0, 0}),
        Circle(7, 8.0, 2.0, 1.0),
    };
    // The fixed seed repeats the same generator sequence on every run, so a failing query can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coord(-15.0, 25.0);
    for (auto& path : paths) {
        const auto dense = Dense(*path, 400);
        for (int k = 0; k < 40; ++k) {
            const double qx = coord(random), qy = coord(random);
            int segment = -1;
            double x = 0, y = 0;
            const double d = path->NearestPoint(qx, qy, &segment, &x, &y);
            EXPECT_NEAR(d, PolylineDistance(dense, qx, qy), 0.01) << qx << " " << qy;
            EXPECT_NEAR(std::hypot(x - qx, y - qy), d, 1e-9);
            EXPECT_LT(PolylineDistance(dense, x, y), 0.005);  // the point lies on the path
            // The reported segment gives the same answer on its own.
            const Cpoint_type p = path->ProjectOnSegment(segment, qx, qy);
            EXPECT_NEAR(std::hypot(p.x - qx, p.y - qy), d, 1e-9);
        }
    }
}

TEST_F(PathNearest, ContainmentTables)
{
    auto square = Make({0, 0, 10, 10}, {0, 10, 10, 0}, 1);
    auto circle = Circle(24, 10.0, 5.0, 5.0);
    auto openSquare = Make({0, 0, 10, 10}, {0, 10, 10, 0}, 0);
    CPathPolygon squarePolygon(*square, 0.5);
    CPathPolygon circlePolygon(*circle, 0.2);
    // Expected codes are 0 outside, 1 inside and 2 on the outline. The circle has centre (5,5) and
    // radius 10: (12,12) is about 9.9 away and gives 1, (13,13) about 11.3 and gives 0, (15.02,5)
    // only 0.02 beyond the arc and gives 2.
    struct Case {
        double x, y;
        int square, circle;
    } cases[] = {
        {5, 5, 1, 1},    {25, 5, 0, 0},    {5, 10.01, 2, 1}, {-0.02, 5, 2, 1},
        {14.9, 5, 0, 1}, {15.02, 5, 0, 2}, {5, -4.9, 0, 1},  {12, 12, 0, 1},
        {13, 13, 0, 0},  {10, 10, 2, 1},   {5, 15.5, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(square->ContainsPoint(c.x, c.y, 0.0, 0.0), c.square) << c.x << "," << c.y;
        // The open path must answer as if it were closed from its last point to its first.
        EXPECT_EQ(openSquare->ContainsPoint(c.x, c.y, 0.0, 0.0), c.square) << c.x << "," << c.y;
        EXPECT_EQ(square->ContainsPointChords(c.x, c.y), c.square) << c.x << "," << c.y;
        EXPECT_EQ(squarePolygon.ContainsPoint(c.x, c.y, CurrentTolerance()), c.square) << c.x << "," << c.y;
        EXPECT_EQ(circle->ContainsPoint(c.x, c.y, 0.0, 0.0), c.circle) << c.x << "," << c.y;
        EXPECT_EQ(circlePolygon.ContainsPoint(c.x, c.y, CurrentTolerance()), c.circle) << c.x << "," << c.y;
    }
    // Between a chord and its arc the curve decides.
    auto coarse = Circle(12, 10.0);
    // Points 0 and 1 lie at 0 and -30 degrees, so a is the middle of their span. The chord there
    // is 9.659 from the centre and the arc 10, which puts r = 9.829 about 0.17 from both.
    const double a = -std::numbers::pi / 12, r = 10.0 * std::cos(a) + 0.17;
    EXPECT_EQ(coarse->ContainsPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0), 1);
    EXPECT_EQ(coarse->ContainsPointChords(r * std::cos(a), r * std::sin(a)), 0);
    EXPECT_EQ(CPathPolygon(*coarse, 0.1).ContainsPoint(r * std::cos(a), r * std::sin(a), 0.01), 1);
}

TEST_F(PathNearest, PolygonSamplingAndBounds)
{
    auto circle = Circle(12, 10.0);
    CPathPolygon polygon(*circle, 1.0);
    // The outline is about 62.8 long, so a step of 1.0 gives roughly that many points.
    ASSERT_GT(polygon.GetCount(), 55);
    EXPECT_DOUBLE_EQ(polygon.X[0], 10.0);
    EXPECT_DOUBLE_EQ(polygon.Y[0], 0.0);
    for (int i = 0; i < polygon.GetCount(); ++i)
        EXPECT_NEAR(std::hypot(polygon.X[static_cast<size_t>(i)], polygon.Y[static_cast<size_t>(i)]), 10.0,
                    0.05);
    EXPECT_EQ(CPathPolygon(*circle, 30.0).GetCount(), 0);  // three steps exceed the outline
    // Three steps of 0.1 fit easily into this outline of length 2; it yields no polygon because it
    // encloses no area.
    auto line = Make({0, 1}, {0, 0}, 1);
    EXPECT_EQ(CPathPolygon(*line, 0.1).GetCount(), 0);

    EXPECT_EQ(circle->IsOutsideBounds(100, 100, 1.0), 0);  // bounds not known yet
    double x0, y0, x1, y1;
    // GetBounds has to run before IsOutsideBounds can reject anything: the same far point gives 0
    // before this call and 1 after it.
    circle->GetBounds(x0, y0, x1, y1);
    EXPECT_EQ(circle->IsOutsideBounds(100, 100, 1.0), 1);
    // The bound is at x = 10 and the margin is 1.0, so 10.5 still counts as within.
    EXPECT_EQ(circle->IsOutsideBounds(10.5, 0, 1.0), 0);
}

}  // namespace
