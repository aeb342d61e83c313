/*
 * Tests the plane geometry helpers with small cases whose answers can be worked out by hand:
 * tolerant comparison, lines, feet and reflections, nearest points, crossings of segments, and
 * transforms of whole size arrays. Several helpers overwrite the point they are given, so the
 * tests pass in copies and compare those with the expected place. Results consist of a return code
 * and a point, and both are checked, as some codes come with a point even when the segments do not
 * meet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "basix/base/GradesArray.h"
#include "basix/base/PlaneGeometry.h"

namespace {

TEST(PlaneGeometry, ToleranceAndLines)
{
    // The result is the sign of the difference, or 0 when it is within the tolerance: 0.02 counts
    // as equal, 0.1 does not.
    EXPECT_EQ(cmp_tol(1.0, 0.98), 0);
    EXPECT_EQ(cmp_tol(1.0, 0.9), 1);
    EXPECT_EQ(cmp_tol(0.9, 1.0), -1);

    double a, b, c;
    // The ends differ by just 0.0005 in x, so the line is treated as exactly vertical and comes
    // out as x - 2 = 0.
    const double x1 = 2.0, y1 = 1.0, x2 = 2.0005, y2 = 7.0;
    line_through(&x1, &y1, &x2, &y2, &a, &b, &c);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, -2.0);

    line_coeffs(0, 0, 3, 4, &a, &b, &c, 1);
    EXPECT_NEAR(a * a + b * b, 1.0, 1e-15);
    // The point is already on the line, so it must come back exactly as it was, with no rounding
    // from a projection.
    double px = 3.0, py = 4.0;
    EXPECT_EQ(project_to_line(&a, &b, &c, &px, &py), 1);
    EXPECT_EQ(px, 3.0);
    EXPECT_EQ(py, 4.0);

    // Feet and reflections against a direct computation.
    struct Case {
        double x1, y1, x2, y2, px, py;
    };
    for (const Case& k : std::vector<Case>{{0, 0, 10, 0, 3, 5}, {1, 1, 4, 5, -2, 7}, {0, 0, 0, 8, 3, 3}}) {
        const double dx = k.x2 - k.x1, dy = k.y2 - k.y1, len2 = dx * dx + dy * dy;
        // t is the foot's place along the segment as a fraction of its length, so the ends must
        // differ. For (1, 1) to (4, 5) and the point (-2, 7), t = 15 / 25 = 0.6, the foot is (2.8,
        // 3.4) and the mirror image (7.6, -0.2).
        const double t = ((k.px - k.x1) * dx + (k.py - k.y1) * dy) / len2;
        const double fx = k.x1 + t * dx, fy = k.y1 + t * dy;
        double qx = k.px, qy = k.py;
        foot_on_line(k.x1, k.y1, k.x2, k.y2, &qx, &qy);
        EXPECT_NEAR(qx, fx, 1e-12);
        EXPECT_NEAR(qy, fy, 1e-12);
        double mx, my;
        mirror_point(k.x1, k.y1, k.x2, k.y2, k.px, k.py, &mx, &my);
        EXPECT_NEAR(mx, 2 * fx - k.px, 1e-12);
        EXPECT_NEAR(my, 2 * fy - k.py, 1e-12);
        EXPECT_NEAR(dist_point_line(k.x1, k.y1, k.x2, k.y2, k.px, k.py), std::hypot(fx - k.px, fy - k.py),
                    1e-12);
    }

    const CBasePointType r = rotate_about(M_PI / 2, 1, 1, 2, 1);
    EXPECT_NEAR(r.x, 1.0, 1e-15);
    EXPECT_NEAR(r.y, 2.0, 1e-15);
    EXPECT_EQ(point_on_line(0, 0, 10, 0, 5, 0.02, 1.0), 1);
    EXPECT_EQ(point_on_line(0, 0, 10, 0, 5, 0.5, 1.0), 0);
}

TEST(PlaneGeometry, NearestOnSegment)
{
    struct Case {
        double x1, y1, x2, y2, px, py;
        int result;
        double ex, ey;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 1, 5, 10, 0, 0, 1},     // beyond a vertical segment: its far end
        {0, 0, 0, 1, 5, 0.5, 1, 0, 0.5},  // beside it: the foot
        {2, 3, 2, 3, 7, 3, 1, 2, 3},      // zero length, same y
        {2, 3, 2, 3, 7, 9, 0, 2, 3},      // zero length, other y
        {0, 0, 4, 0, -3, 2, 0, 0, 0},     // horizontal, before the start
        {0, 0, 4, 4, 0, 4, 1, 2, 2},      // oblique: the foot
        {0, 0, 4, 4, 9, 1, 0, 4, 4},      // oblique: beyond the end
    };
    for (const Case& c : cases) {
        // The call replaces the point with the nearest one, so it works on copies; the distance
        // check below needs the original.
        double px = c.px, py = c.py;
        EXPECT_EQ(nearest_on_segment(&c.x1, &c.y1, &c.x2, &c.y2, &px, &py), c.result) << c.px << "," << c.py;
        EXPECT_NEAR(px, c.ex, 1e-12);
        EXPECT_NEAR(py, c.ey, 1e-12);
        EXPECT_NEAR(dist_point_segment(c.x1, c.y1, c.x2, c.y2, c.px, c.py),
                    std::hypot(c.ex - c.px, c.ey - c.py), 1e-12);
    }
}

TEST(PlaneGeometry, SegmentCrossings)
{
    struct Case {
        double s[8];
        int code;
        double x, y;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1, 0, 1.01, 0, 1.01, 1}, 3, 1, 0},  // ends within the tolerance
        {{0, 0, 1, 0, 2, 0, 3, 0}, -2, 1.5, 0},     // collinear apart
        {{0, 0, 2, 0, 1, 0, 3, 0}, -3, 1, 0},       // collinear overlap
        {{0, 0, 1, 0, 0, 1, 1, 1}, -1, 0.5, 0.5},   // parallel
        {{0, 0, 2, 2, 0, 2, 2, 0}, 3, 1, 1},        // a proper crossing
        {{0, 0, 2, 2, 3, 0, 3, -5}, 0, 3, 3},       // the lines cross outside both
        {{0, 0, 4, 4, 0, 2, 1, 2}, 1, 2, 2},        // inside the first only
        {{0, 2, 1, 2, 0, 0, 4, 4}, 2, 2, 2},        // inside the second only
    };
    for (const Case& c : cases) {
        double x = 0, y = 0;
        const double* s = c.s;
        // Codes from 0 to 3 add 1 when the crossing lies on the first segment and 2 when it lies
        // on the second. Negative codes stand for segments on parallel or shared lines.
        EXPECT_EQ(segments_cross(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], &x, &y, kBaseTolerance),
                  c.code)
            << s[0] << " " << s[4] << " " << s[5];
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
        // Answers 0 for parallel lines alone; even a crossing outside both segments, code 0,
        // counts as 1 here.
        EXPECT_EQ(segments_meet(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], &x, &y),
                  c.code == -1 ? 0 : 1);
    }

    struct Meet {
        double ax, ay, bx, by, cx, cy, dx, dy;
        int result;
        double x, y;
    };
    // A gap of 0.01 still counts as meeting, as the second case shows. Where segments miss each
    // other the expected point is (0, 0), unlike segments_cross, which reports where the lines
    // would cross.
    for (const Meet& m : std::vector<Meet>{{0, 0, 2, 2, 0, 2, 2, 0, 1, 1, 1},
                                           {0, 0, 2, 2, 2.01, 2, 5, 0, 1, 2, 2},
                                           {0, 0, 1, 1, 3, 0, 3, 5, 0, 0, 0},
                                           {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0}}) {
        double x = 0, y = 0;
        EXPECT_EQ(segments_intersection(&m.ax, &m.ay, &m.bx, &m.by, &m.cx, &m.cy, &m.dx, &m.dy, &x, &y,
                                        kBaseTolerance),
                  m.result);
        EXPECT_NEAR(x, m.x, 1e-12);
        EXPECT_NEAR(y, m.y, 1e-12);
    }
}

TEST(PlaneGeometry, TransformGrades)
{
    struct Case {
        CBaseTransformCoeff k;
        double x, y, ex, ey;
    };
    // The second and third values are subtracted first, then the point is turned, and the fourth
    // and fifth are added last; the final flag negates x before that addition. In the second case
    // (2, 1) becomes (1, 0) and turns to (0, 1). In the third, (2, 3) turns to (-2, -3), flips to
    // (2, -3) and moves to (7, 2).
    const std::vector<Case> cases = {
        {{0.0, 0, 0, 1, 0, 1}, 2, 3, -1, 3},
        {{M_PI / 2, 1, 1, 0, 0, 0}, 2, 1, 0, 1},
        {{M_PI, 0, 0, 5, 5, 1}, 2, 3, 7, 2},
    };
    for (const Case& c : cases) {
        // The arrays hold two sizes but the call is told to handle one, so the 100 in the second
        // slot shows whether it goes too far.
        double xs[2] = {c.x, 100}, ys[2] = {c.y, 100};
        CBaseGradesArray gx(xs, 2), gy(ys, 2);
        transform_grades(gx, gy, 1, c.k);
        EXPECT_NEAR(gx[0], c.ex, 1e-12);
        EXPECT_NEAR(gy[0], c.ey, 1e-12);
        EXPECT_EQ(gx[1], 100.0);  // past n: untouched
    }
}

}  // namespace
