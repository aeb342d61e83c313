/*
 * Checks walks by distance, nearest-point queries and inside tests on CBaseChain outlines. Small
 * shapes have answers worked out by hand; curved ones are judged by GEOS or by circle geometry.
 * Chains are built straight from coordinate arrays, with a point count, a closed flag and optional
 * curve marks, and segment i starts at point i. The inside tests answer 0 for outside, 1 for
 * inside and 2 for on or close to the outline. Each test builds its own chains, so no state passes
 * from one test to another.
 */
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

#include "basix/curves/Chain.h"
#include "basix/curves/Spline.h"

namespace {

// An open chain of two straight segments, each 2 long, with a right-angle turn at (2, 0).
// Distances up to 2 fall on segment 0 and those from 2 to 4 on segment 1, which makes the expected
// values below easy to trace.
CBaseChain Corners()
{
    const double x[3] = {0, 2, 2}, y[3] = {0, 0, 2};
    return CBaseChain(x, y, 3, 0, nullptr, nullptr);
}

TEST(ChainQuery, DistancesAlongCorners)
{
    struct Case {
        int logical;
        double s;
        int forward;
        double x, y, tx, ty;
    };
    const double h = std::sqrt(0.5);
    // Exactly on the corner the tangent is the bisector of (1, 0) and (0, 1), hence h in both
    // parts. Walking backwards from point 1 still gives the tangent in chain order, (1, 0). The
    // last row shows that the start of an open chain is treated as a corner too: the closing
    // direction from (2, 2) to (0, 0) is -135 degrees, the first segment 0, and halfway lies -67.5
    // degrees, which is -3π/8.
    for (const Case& k :
         std::vector<Case>{{0, 1, 1, 1, 0, 1, 0},
                           {0, 2, 1, 2, 0, h, h},
                           {1, 0.5, 0, 1.5, 0, 1, 0},
                           {1, 1, 1, 2, 1, 0, 1},
                           {0, 0, 1, 0, 0, std::cos(3 * M_PI / 8), -std::sin(3 * M_PI / 8)}}) {
        CBaseChain c = Corners();
        CBasePointType tg;
        double t = -1;
        const CBasePointType p = c.find_point_by_distance(k.logical, k.s, k.forward, &t, &tg);
        EXPECT_NEAR(p.x, k.x, 1e-12) << k.logical << " " << k.s;
        EXPECT_NEAR(p.y, k.y, 1e-12);
        EXPECT_NEAR(tg.x, k.tx, 1e-12);
        EXPECT_NEAR(tg.y, k.ty, 1e-12);
    }
    CBaseChain c = Corners();
    int segment = -1;
    // A walk of 3 from point 0 uses up the 2 of segment 0 and ends 1 into segment 1.
    EXPECT_DOUBLE_EQ(c.segment_part_len(0, 3, &segment), 3.0);
    EXPECT_EQ(segment, 1);
    EXPECT_DOUBLE_EQ(c.segment_part_length(0, 1.5), 1.5);
    // The distance 5 exceeds the segment's length of 2, so the answer stays at the segment's end
    // instead of running on to y = 5.
    EXPECT_NEAR(c.line_point(1, 5, nullptr).y, 2, 1e-12);
    // The second argument is a fraction of the segment, not a length: a quarter of 2 gives y =
    // 0.5.
    EXPECT_NEAR(c.si_by_point(1, 0.25).y, 0.5, 1e-12);

    int raw = -1;
    const double ex[4] = {0, 2, 2, 0}, ey[4] = {0, 0, 2, 2};
    CBaseChain sq(ex, ey, 4, 1, nullptr, nullptr);
    sq.find_nearest_point(1, 1, &raw);
    EXPECT_EQ(raw, 0);  // four at the same distance: the first
    double nx = -1, ny = -1;
    // The point lies on segment 0 just beside its start, and the distance has to be exactly zero,
    // not merely small.
    EXPECT_EQ(c.dist_point_to_chain(0.0005, 0, &segment, &nx, &ny, 0), 0.0);
    EXPECT_EQ(segment, 0);
    EXPECT_NEAR(sq.dist_point_to_chain(1, -3, &segment, &nx, &ny, 0), 3.0, 1e-12);
    EXPECT_EQ(segment, 0);
    EXPECT_NEAR(nx, 1, 1e-12);
    // The outputs for the foot point are optional; null is accepted for both.
    EXPECT_NEAR(sq.dist_point_to_chain(3, 1, &segment, nullptr, nullptr, 0), 1.0, 1e-12);
    EXPECT_EQ(segment, 1);

    const double ux[4] = {0, 1, 1, 0}, uy[4] = {0, 0, 1, 1};
    CBaseChain unit(ux, uy, 4, 1, nullptr, nullptr);
    EXPECT_EQ(unit.point_in_polygon(0.5, 0.5), 1);
    // A point 0.02 inside the bottom edge already counts as boundary, because the tolerance
    // reaches 0.033333.
    EXPECT_EQ(unit.point_in_polygon(0.5, 0.02), 2);
    EXPECT_EQ(unit.point_in_polygon(1.5, 0.5), 0);
    EXPECT_EQ(unit.point_in_chain(0.02, 0, 0.1, 0.01), 2);
}

// Inside tests on 1,000 random points around each contour against GEOS on the chain
// flattened finely; points nearer to the outline than the sampling's reach are boundary
// cases and only have to answer 2 or agree.
TEST(ChainQuery, InsideTestsAgainstGeos)
{
    struct Case {
        const char* what;
        std::vector<double> x, y;
        std::vector<int> marks;
    };
    std::vector<Case> cases;
    {
        // An ellipse with half-axes 6 and 4, with each point marked as a curve point, so the
        // outline has no corner.
        Case c{"round", {}, {}, {}};
        for (int i = 0; i < 12; ++i) {
            c.x.push_back(6 * std::cos(2 * M_PI * i / 12));
            c.y.push_back(4 * std::sin(2 * M_PI * i / 12));
            c.marks.push_back(1);
        }
        cases.push_back(c);
    }
    cases.push_back({"L shape", {0, 10, 10, 4, 4, 0}, {0, 0, 3, 3, 9, 9}, {0, 0, 0, 0, 0, 0}});
    cases.push_back({"curved hem", {0, 10, 10, 7, 5, 3, 0}, {0, 0, 8, 10, 9, 10, 8}, {0, 0, 0, 1, 1, 1, 0}});
    GEOSContextHandle_t h = GEOS_init_r();
    // The fixed seed makes a failure repeatable. One generator serves the whole list, so a contour
    // added in front changes the points drawn for those after it.
    std::mt19937 rng(11);
    for (Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int n = static_cast<int>(k.x.size());
        CBaseChain chain(k.x.data(), k.y.data(), n, 1, k.marks.data(), nullptr);
        std::vector<std::pair<double, double>> flat;
        for (int i = 0; i < n; ++i) {
            flat.push_back({k.x[i], k.y[i]});
            if (chain.is_curved_segment(i)) {
                CBaseSpline* s = chain.GetSingleSec(i);
                // Only inner parameters are sampled: m = 0 and m = 200 would repeat the vertices
                // that the outer loop adds.
                for (int m = 1; m < 200; ++m)
                    flat.push_back({s->si_x(m / 200.0), s->si_y(m / 200.0)});
            }
        }
        // GEOS accepts a linear ring only if its last point equals the first, hence one extra
        // slot, filled through the modulo in the loop.
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(flat.size() + 1), 2);
        for (size_t i = 0; i <= flat.size(); ++i)
            GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), flat[i % flat.size()].first,
                                 flat[i % flat.size()].second);
        // The ring takes over the sequence and the polygon takes over the ring, so destroying poly
        // releases all three.
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
        // Distances are taken to the boundary because the distance from an inner point to the
        // polygon itself is 0, which would make each inner point look like a boundary case.
        GEOSGeometry* boundary = GEOSBoundary_r(h, poly);
        double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
        for (auto [px, py] : flat) {
            minx = std::min(minx, px);
            maxx = std::max(maxx, px);
            miny = std::min(miny, py);
            maxy = std::max(maxy, py);
        }
        // The box is widened by 1 on each side so that points outside the contour are drawn near
        // its extremes as well.
        std::uniform_real_distribution<double> ux(minx - 1, maxx + 1), uy(miny - 1, maxy + 1);
        int disagree = 0, inside = 0;
        for (int i = 0; i < 1000; ++i) {
            const double px = ux(rng), py = uy(rng);
            GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(h, px, py);
            double edge = 0;
            GEOSDistance_r(h, pt, boundary, &edge);
            const bool covers = GEOSCovers_r(h, poly, pt) == 1;
            const bool contains = GEOSContains_r(h, poly, pt) == 1;
            GEOSGeom_destroy_r(h, pt);
            const int curved = chain.point_in_chain(px, py, 0.1, 0.01);
            const bool allStraight = k.marks == std::vector<int>(n, 0);
            // Only the L shape has no curve marks and is put to point_in_polygon too; -1 means not
            // asked and is skipped below.
            const int polygon = allStraight ? chain.point_in_polygon(px, py) : -1;
            for (int answer : {curved, polygon}) {
                if (answer < 0)
                    continue;
                // The band of 0.05 must stay wider than the 0.033333 to which the tolerance of
                // 0.01 is raised, or correct answers of 2 would be counted as errors. Beyond the
                // band a 2 is a disagreement.
                if (edge < 0.05) {
                    if (answer != 2 && (answer == 1) != contains)
                        ++disagree;
                    continue;
                }
                if (answer != (contains ? 1 : 0) || (answer == 0 && covers))
                    ++disagree;
            }
            inside += contains ? 1 : 0;
        }
        EXPECT_EQ(disagree, 0);
        // Guards against an empty success: agreement means little if hardly any of the points fell
        // inside.
        EXPECT_GT(inside, 100);
        GEOSGeom_destroy_r(h, boundary);
        GEOSGeom_destroy_r(h, poly);
    }
    // The context handle has to outlive the geometries made with it, so it is released after the
    // last of them.
    GEOS_finish_r(h);
}

TEST(ChainQuery, WalksByTrueAndChordLength)
{
    const double h = std::sqrt(0.5);
    struct ByDist {
        int logical;
        double s;
        int mode;
        double x, y, chord;
        int segment;
        double tx, ty;
    };
    // The mode settles which side a walk ending exactly on a corner belongs to. From point 0 with
    // s = 2, mode 1 reports segment 1 and the bisector tangent, while mode 0 reports segment 0 and
    // its own direction (1, 0). A negative s walks back, and the chord length keeps that sign
    // while the tangent keeps chain order.
    for (const ByDist& k : std::vector<ByDist>{{0, 3, 0, 2, 1, 3, 1, 0, 1},
                                               {0, 1, 0, 1, 0, 1, 0, 1, 0},
                                               {0, 2, 1, 2, 0, 2, 1, h, h},
                                               {0, 2, 0, 2, 0, 2, 0, 1, 0},
                                               {1, -0.5, 0, 1.5, 0, -0.5, 0, 1, 0}}) {
        CBaseChain c = Corners();
        // No row expects -9, so an output that was never written shows up as a failure.
        double chord = -9;
        int segment = -9;
        CBasePointType tg;
        const CBasePointType p = c.find_point_by_dist(k.logical, k.s, &chord, &segment, &tg, k.mode);
        EXPECT_NEAR(p.x, k.x, 1e-12) << k.s << " mode " << k.mode;
        EXPECT_NEAR(p.y, k.y, 1e-12);
        EXPECT_NEAR(chord, k.chord, 1e-12);
        EXPECT_EQ(segment, k.segment);
        EXPECT_NEAR(tg.x, k.tx, 1e-12);
        EXPECT_NEAR(tg.y, k.ty, 1e-12);
    }
    struct BySs {
        double s;
        int mode;
        double x, y, tx, ty;
    };
    // Here the mode works differently from find_point_by_dist: on the corner, mode 0 gives the
    // bisector and mode 1 the outgoing direction (0, 1). In the last row s = 2.01 is 0.01 past the
    // corner, yet the result is the corner itself with its bisector.
    for (const BySs& k : std::vector<BySs>{{1, 0, 1, 0, 1, 0},
                                           {2, 0, 2, 0, h, h},
                                           {2, 1, 2, 0, 0, 1},
                                           {3.5, 0, 2, 1.5, 0, 1},
                                           {2.01, 0, 2, 0, h, h}}) {
        CBaseChain c = Corners();
        CBasePointType tg;
        const CBasePointType p = c.find_point_by_ss(0, k.s, &tg, k.mode);
        EXPECT_NEAR(p.x, k.x, 1e-12) << k.s << " mode " << k.mode;
        EXPECT_NEAR(p.y, k.y, 1e-12);
        EXPECT_NEAR(tg.x, k.tx, 1e-12);
        EXPECT_NEAR(tg.y, k.ty, 1e-12);
    }
    const double px[3] = {1, 1, 1}, py[3] = {2, 2, 2};
    // Three coincident points make a closed chain of no length. A walk of 5 must still end, stay
    // on the point (1, 2) and report a chord length of 0.
    CBaseChain dot(px, py, 3, 1, nullptr, nullptr);
    CBasePointType tg;
    EXPECT_EQ(dot.find_point_by_ss(1, 5, &tg, 0).x, 1);
    EXPECT_EQ(tg.x, 1);
    double chord = -1;
    EXPECT_EQ(dot.find_point_by_dist(1, 5, &chord, nullptr, &tg, 0).y, 2);
    EXPECT_EQ(chord, 0);
}

TEST(ChainQuery, NearestOnCurvesAndPartLengths)
{
    std::vector<double> x, y;
    std::vector<int> marks;
    for (int i = 0; i < 16; ++i) {
        x.push_back(5 * std::cos(2 * M_PI * i / 16));
        y.push_back(5 * std::sin(2 * M_PI * i / 16));
        marks.push_back(1);
    }
    CBaseChain c(x.data(), y.data(), 16, 1, marks.data(), nullptr);
    struct Case {
        double px, py;
    };
    // The tolerance of 0.01 tells curve from chord: a chord between neighbouring points dips 5 *
    // (1 - cos(π/16)), about 0.096, below the circle. Two of the points, (-2, 3) and (3.6, 3.4),
    // lie inside the circle, which is why the expected distance needs fabs.
    for (const Case& k : std::vector<Case>{{7, 1}, {-2, 3}, {0.5, -6}, {3.6, 3.4}}) {
        double nx, ny;
        const double d = c.dist_point_to_chain(k.px, k.py, nullptr, &nx, &ny, 0);
        const double r = std::hypot(k.px, k.py);
        EXPECT_NEAR(d, std::fabs(r - 5), 0.01) << k.px << "," << k.py;
        EXPECT_NEAR(std::hypot(nx, ny), 5, 0.01);
    }
    // A quarter of the circle by true length is near a quarter of its circumference.
    int segment = -1;
    double chordRun = 0;
    for (int i = 0; i < 4; ++i)
        chordRun += std::hypot(x[i + 1] - x[i], y[i + 1] - y[i]);
    // The distance goes in as chord length and comes back as true length. Four chords add up to
    // about 7.804 and the arc measures 7.854, so a result that merely returned its input would
    // miss the tolerance of 0.02. Taking off 1e-9 keeps the walk within the fourth segment.
    EXPECT_NEAR(c.segment_part_len(0, chordRun - 1e-9, &segment), 2 * M_PI * 5 / 4, 0.02);
}

}  // namespace

// Points on, near (the tolerance is never below the library's 0.033333) and off outlines, where crossings of a ray meet vertices and horizontal
// edges, and a chain wound twice round its middle: each answer pinned.
TEST(ChainQuery, InsideTestsAtTheBoundary)
{
    struct Shape {
        const char* what;
        std::vector<double> x, y;
        std::vector<int> marks;
    };
    // The last outline runs round the inner square and then round the outer one in the same
    // direction before it closes, so its middle is wound twice.
    const std::vector<Shape> shapes = {
        {"L shape", {0, 10, 10, 4, 4, 0}, {0, 0, 3, 3, 9, 9}, {0, 0, 0, 0, 0, 0}},
        {"curved hem", {0, 10, 10, 7, 5, 3, 0}, {0, 0, 8, 10, 9, 10, 8}, {0, 0, 0, 1, 1, 1, 0}},
        {"wound twice",
         {0, 10, 10, 0, -1, 11, 11, -1},
         {0, 0, 10, 10, -1, -1, 11, 11},
         {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    struct Case {
        int shape;
        double x, y;
        int inChain, inPolygon;
    };
    // At (5, 0.02) the L shape answers 2 and at (5, 0.04) it answers 1, which brackets the
    // tolerance of 0.033333. The row (2, 3) sends a ray along the horizontal edge at y = 3. The
    // middle of the third shape, (5, 5), must be inside: counting crossings as odd or even would
    // call it outside.
    const std::vector<Case> cases = {
        {0, 10, 0, 2, 2},    {0, 5, 0, 2, 2},     {0, 5, 0.009, 2, 2},   {0, 5, 0.02, 2, 2},
        {0, 5, -0.02, 2, 2}, {0, 5, 0.04, 1, 1},  {0, 5, -0.04, 0, 0},   {0, 2, 3, 1, 1},
        {0, 12, 3, 0, 0},    {0, -1, 9, 0, 0},    {0, 2, 9.5, 0, 0},     {0, 7, 3.5, 0, 0},
        {0, 4.5, 5, 0, 0},   {0, 2, 5, 1, 1},     {0, 3.99, 3.01, 2, 2}, {0, -3, 0, 0, 0},
        {1, 5, 9, 2, 2},     {1, 5, 9.005, 2, 2}, {1, 5, 8.95, 1, 1},    {1, 5, 9.05, 0, 0},
        {1, 5, 4, 1, 1},     {1, 5, 10, 0, 0},    {1, 11, 8, 0, 0},      {1, 7, 10, 2, 2},
        {2, 5, 5, 1, 1},     {2, 10.5, 5, 1, 1},  {2, 12, 5, 0, 0},      {2, 10, 5, 2, 2},
        {2, 5, -1, 2, 2},    {2, 5, 10.5, 1, 1},  {2, 5, -0.5, 1, 1},    {2, -2, 10, 0, 0},
    };
    for (const Case& k : cases) {
        const Shape& s = shapes[k.shape];
        // The chain receives a pointer into a copy, so the shared shape table stays untouched from
        // case to case.
        std::vector<int> marks = s.marks;
        CBaseChain chain(s.x.data(), s.y.data(), static_cast<int>(s.x.size()), 1, marks.data(), nullptr);
        EXPECT_EQ(chain.point_in_chain(k.x, k.y, 0.1, 0.01), k.inChain) << s.what << " " << k.x << " " << k.y;
        EXPECT_EQ(chain.point_in_polygon(k.x, k.y), k.inPolygon) << s.what << " " << k.x << " " << k.y;
    }
}
