// Plane vector helpers, boxes, and the line and arc classes.
#include "AlgoTestUtil.h"
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <memory>

#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

using algotest::kPi;

using algotest::CodeOf;

}  // namespace

// DirectionAngle gives two results in one call. It returns the angle counter-clockwise from +x
// within [0, 2*pi), so (3, -3) gives 7*pi/4 and not -pi/4, and it scales its argument to unit
// length in place.
TEST(SegmentVectors, DirectionAngleTable)
{
    struct Case {
        InterfacePoint v;
        double angle;
        InterfacePoint unit;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {{0, -2}, 4.712388980385, {0, -1}},
        {{0, 3}, 1.570796326795, {0, 1}},
        {{3, -3}, 7 * kPi / 4, {h, -h}},
        {{5, 0}, 0.0, {1, 0}},
        {{-5, 0}, kPi, {-1, 0}},
        {{-1, 1}, 3 * kPi / 4, {-h, h}},
        {{-1, -1}, 5 * kPi / 4, {-h, -h}},
        {{2, 1}, std::atan(0.5), {2 / std::sqrt(5.0), 1 / std::sqrt(5.0)}},
    };
    for (const Case& c : cases) {
        // The call overwrites its argument and the table is const, so each case runs on a copy.
        InterfacePoint v = c.v;
        EXPECT_NEAR(DirectionAngle(v), c.angle, 1e-12) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(v.x, c.unit.x, 1e-15);
        EXPECT_NEAR(v.y, c.unit.y, 1e-15);
    }
    InterfacePoint zero{0, 0};
    // A zero vector has no direction. The call reports AlgoInvalidInput and leaves the argument as
    // it was, with no NaN from a division by zero.
    EXPECT_EQ(CodeOf([&] { DirectionAngle(zero); }), AlgoInvalidInput);
    EXPECT_EQ(zero.x, 0.0);
}

TEST(SegmentVectors, ZeroAndTinyVectors)
{
    EXPECT_EQ(UnitVector({0, 0}).x, 0.0);
    // Squaring 1e-300 underflows to 0 and squaring 1e300 overflows to infinity, so a length taken
    // as the plain root of x*x + y*y would spoil these results. (3e-200, 4e-200) is a scaled 3-4-5
    // triangle, hence 0.6.
    EXPECT_EQ(UnitVector({1e-300, 0}).x, 1.0);
    EXPECT_EQ(UnitVector({0, -1e300}).y, -1.0);
    EXPECT_DOUBLE_EQ(UnitVector({3e-200, 4e-200}).x, 0.6);
    EXPECT_EQ(UnitNormal({0, 0}).y, 0.0);
    EXPECT_EQ(UnitNormal({2, 0}).y, 1.0);
    // VectorAngle answers 0 for a zero vector, where DirectionAngle fails. A caller who needs to
    // notice the zero must pick the other one.
    EXPECT_EQ(VectorAngle({0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(VectorAngle({-1, 0}), kPi);
    EXPECT_EQ(PerpendicularLeft({1, 2}).x, -2.0);
    EXPECT_EQ(PerpendicularRight({1, 2}).y, -1.0);
}

TEST(SegmentVectors, PointsEqualIsABoxNotACircle)
{
    const double tol = 0.01;
    // Each axis differs by exactly tol, which still counts as equal. The straight distance is
    // 0.01414, above tol, so the same pair fails the distance test.
    EXPECT_TRUE(PointsEqual({0, 0}, {tol, tol}, tol));
    EXPECT_FALSE(PointsWithinDistance({0, 0}, {tol, tol}, tol));
    EXPECT_TRUE(PointsEqual({1, 2}, {1, 2}, 0.0));
    // With a zero tolerance the comparison is exact: the next double above 2 is already a
    // different point.
    EXPECT_FALSE(PointsEqual({1, 2}, {1, std::nextafter(2.0, 3.0)}, 0.0));
}

TEST(SegmentVectors, BoundBoxOperations)
{
    GeomBoundBox a, b;
    EXPECT_TRUE(a.IsEmpty());
    // The empty box starts inverted, so the first point lowers xmin and ymin and leaves the maxima
    // at -1e30. One Extend does not make a usable box, so a box that starts from known points is
    // set by SetFromPoints or SetFromCoordinates.
    a.Extend(5, 5);  // only one side per axis moves
    EXPECT_EQ(a.xmin, 5.0);
    EXPECT_EQ(a.ymin, 5.0);
    EXPECT_EQ(a.xmax, -1e30);

    // The corners may come in either order: x takes 5 and 0, y takes 3 and 0, and each pair is
    // sorted into its minimum and maximum.
    a.SetFromCoordinates(5, 3, 0, 0);
    EXPECT_EQ(a.xmin, 0.0);
    EXPECT_EQ(a.xmax, 5.0);
    b.SetFromPoints({5, 0}, {9, 2});
    EXPECT_FALSE(GeomBoundBox::Overlaps(a, b, 0.0));  // touching along x = 5
    EXPECT_TRUE(GeomBoundBox::Overlaps(a, b, 0.001));
    EXPECT_FALSE(Overlaps(b, a, 0.0));

    GeomBoundBox u = a;
    u.Unite(b);
    EXPECT_EQ(u.xmax, 9.0);
    EXPECT_EQ(u.ymax, 3.0);
    // Contains reads the other way round from its name: it is true when the receiver lies inside
    // the argument. Here a spans x 0 to 5 and u spans 0 to 9, so a.Contains(u) holds and
    // u.Contains(a) does not.
    EXPECT_TRUE(a.Contains(u, 0.0));
    EXPECT_FALSE(u.Contains(a, 0.0));
    // The tolerance widens the box and its limit belongs to it: 9 + 0.5 = 9.5 is inside, 9.6 is
    // outside.
    EXPECT_TRUE(u.ContainsPoint({9.5, 1}, 0.5));
    EXPECT_FALSE(u.ContainsPoint({9.6, 1}, 0.5));
    u.Inflate(1);
    EXPECT_EQ(u.xmin, -1.0);
    const InterfaceBoundBox ib = u.ToInterface();
    EXPECT_EQ(ib.ymin, -1.0);
    EXPECT_EQ(ib.xmax, 10.0);
}

// Line (0,0)->(10,0), tol 0.01.
TEST(SegmentLine, ClassifyRatioDistanceTable)
{
    // The line keeps pointers to these two points and makes no copies, so they have to outlive it.
    InterfacePoint s{0, 0}, e{10, 0};
    GeomLine line(&s, &e);
    const double tol = 0.01;
    struct Case {
        InterfacePoint p;
        int side;
        short where;
    };
    // The return value is 1 to the left of the direction of travel, -1 to the right and 0 within
    // tol of the line. The second answer is 1 at the start, 2 at the end, 0 between them, -1
    // before the start and -2 past the end. A point on the line's extension does not get side 0:
    // (-3, 0) gives -1 and (13, 0) gives 1.
    const Case classify[] = {
        {{5, 0.005}, 0, 0}, {{-3, 0}, -1, -1},  {{13, 0}, 1, -2},   {{5, 2}, 1, 0},
        {{5, -2}, -1, 0},   {{0.005, 0}, 0, 1}, {{10, 0.01}, 0, 2},
    };
    for (const Case& c : classify) {
        // 99 is not an answer in the table, so a call that leaves the value unwritten shows up.
        short where = 99;
        EXPECT_EQ(line.ClassifyPoint(c.p, tol, &where), c.side) << c.p.x << "," << c.p.y;
        EXPECT_EQ(where, c.where) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(line.ClassifyPoint({5, 2}, tol, nullptr), 1);

    struct RatioCase {
        InterfacePoint p;
        double ratio;
    };
    // Within tol of an end the ratio snaps to exactly 0 or 1, so 10.005 gives 1.0. Farther out it
    // is not clamped: x = 12 on a length of 10 gives 1.2. The distance off the line plays no part,
    // so (2.5, 7) gives 0.25.
    const RatioCase ratios[] = {
        {{-0.005, 0}, 0.0}, {{10.005, 0}, 1.0}, {{-1, 0}, -0.1}, {{2.5, 7}, 0.25}, {{12, 0}, 1.2}};
    for (const RatioCase& c : ratios)
        EXPECT_DOUBLE_EQ(line.RatioAtPoint(c.p, tol), c.ratio);

    SegmentProjection proj;
    EXPECT_DOUBLE_EQ(line.PointDistance({-1, 1}, tol, &proj), std::sqrt(2.0));
    EXPECT_EQ(proj.nearest.x, 0.0);
    EXPECT_EQ(proj.ratio, 0.0);
    // The projection struct carries an input as well as results. With extend unset the nearest
    // point of (-1, 1) is the start, sqrt(2) away. With extend set the foot lies on the endless
    // line at (-1, 0), at distance 1 and ratio -0.1.
    proj.extend = 1;
    EXPECT_DOUBLE_EQ(line.PointDistance({-1, 1}, tol, &proj), 1.0);
    EXPECT_EQ(proj.nearest.x, -1.0);
    EXPECT_DOUBLE_EQ(proj.ratio, -0.1);
    EXPECT_DOUBLE_EQ(line.PointDistance({4, -3}, tol, nullptr), 3.0);
}

TEST(SegmentLine, DegenerateLineAnswers)
{
    // The line is 0.001 long, a tenth of the tolerance, so its direction means nothing to these
    // calls.
    InterfacePoint s{1, 1}, e{1.001, 1};
    GeomLine line(&s, &e);
    short where = 0;
    // A line shorter than tol gets a fixed answer, side -1 and at the start, even for a point 49
    // units away on each axis. The result says nothing about where the point lies.
    EXPECT_EQ(line.ClassifyPoint({50, 50}, 0.01, &where), -1);
    EXPECT_EQ(where, 1);
    SegmentProjection proj;
    // The point is about 0.007 from the start, inside tol, and the answer is then exactly 0 and
    // not the measured distance.
    EXPECT_EQ(line.PointDistance({1.005, 1.005}, 0.01, &proj), 0.0);
    EXPECT_EQ(proj.ratio, 0.0);
    // Shorter than tol and not at an end: nearer end.
    EXPECT_NEAR(line.PointDistance({3, 1}, 0.01, &proj), 1.999, 1e-12);
    EXPECT_EQ(proj.ratio, 1.0);

    InterfacePoint p{2, 2};
    GeomLine point(&p, &p);
    // A line of no length gives zero tangents and no failure, so a caller that needs a direction
    // has to test for zero.
    EXPECT_EQ(point.StartTangent().x, 0.0);
    EXPECT_EQ(point.EndTangent().y, 0.0);
    EXPECT_EQ(point.TangentAtRatio(0.5).x, 0.0);
    // Zero tolerance on a zero-length line never divides by zero.
    EXPECT_EQ(point.RatioAtPoint({5, 5}, 0.0), 0.0);
    // Even x = 2, the point's own x, fails, because the line has no x extent to interpolate over.
    EXPECT_EQ(CodeOf([&] { point.YAtX(2, 0.0); }), AlgoDegenerate);
}

TEST(SegmentLine, XQueries)
{
    InterfacePoint s{0, 0}, e{10, 5};
    GeomLine line(&s, &e);
    EXPECT_DOUBLE_EQ(line.YAtX(4, 0.01), 2.0);
    // An x within tol past the end is accepted but not snapped: the slope of 0.5 carries on to
    // 10.005 * 0.5 = 5.0025. At 10.02 the excess is above tol and the call fails.
    EXPECT_DOUBLE_EQ(line.YAtX(10.005, 0.01), 5.0025);
    EXPECT_EQ(CodeOf([&] { line.YAtX(10.02, 0.01); }), AlgoDegenerate);
    // YAtXOrEnd does not fail outside the range but returns the y of the nearer end: 5 past the
    // end, 0 before the start.
    EXPECT_EQ(line.YAtXOrEnd(12, 0.01), 5.0);
    EXPECT_EQ(line.YAtXOrEnd(-1, 0.01), 0.0);
    EXPECT_DOUBLE_EQ(line.YAtXOrEnd(2, 0.01), 1.0);

    InterfacePoint pt;
    double r = -1;
    // Unlike YAtX, PointAtX snaps: x = 0.005 lies within tol of the start, so both the ratio and
    // the point are those of the start itself.
    line.PointAtX(0.005, &pt, &r, 0.01);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(pt.x, 0.0);
    line.PointAtX(5, &pt, &r, 0.01);
    EXPECT_DOUBLE_EQ(r, 0.5);
    EXPECT_DOUBLE_EQ(pt.y, 2.5);
    EXPECT_EQ(CodeOf([&] { line.PointAtX(11, &pt, &r, 0.01); }), AlgoDegenerate);

    InterfacePoint vs{3, 0}, ve{3, 8};
    GeomLine vertical(&vs, &ve);
    // On a vertical line each y from 0 to 8 fits x = 3, so there is no single answer. The clamping
    // form fails here as well, since neither end is the nearer one.
    EXPECT_EQ(CodeOf([&] { vertical.YAtX(3, 0.01); }), AlgoDegenerate);
    EXPECT_EQ(CodeOf([&] { vertical.YAtXOrEnd(3, 0.01); }), AlgoDegenerate);
}

TEST(SegmentLine, CachesClearedByMovingAnEnd)
{
    InterfacePoint s{0, 0}, e{3, 4};
    GeomLine line(&s, &e);
    // Length and tangent are read before the end moves so that their caches are filled. Otherwise
    // the checks below could pass with a cache that is not cleared.
    EXPECT_EQ(line.CalculateLength(0), 5.0);
    EXPECT_DOUBLE_EQ(line.StartTangent().x, 0.6);
    // SetEndPoint writes through the pointer, so the caller's e changes too. AttachStartPoint
    // below puts another point object in place and leaves s alone. Both have to drop the cached
    // length and tangent: from (0, -2) to (0, 5) is 7.
    line.SetEndPoint({0, 5});
    EXPECT_EQ(e.y, 5.0);
    EXPECT_EQ(line.StartTangent().x, 0.0);
    EXPECT_EQ(line.StartTangent().y, 1.0);
    InterfacePoint other{0, -2};
    line.AttachStartPoint(&other);
    EXPECT_EQ(line.CalculateLength(0), 7.0);
    EXPECT_EQ(line.TangentAtRatio(7).y, 1.0);  // no range test on a line's tangent

    InterfacePoint a{5, 1}, b{2, 3};
    GeomLine box(&a, &b);
    const GeomBoundBox bb = box.GetBoundBox();
    EXPECT_EQ(bb.xmin, 2.0);
    EXPECT_EQ(bb.xmax, 5.0);
    EXPECT_EQ(bb.ymin, 1.0);
    EXPECT_EQ(bb.ymax, 3.0);
    EXPECT_EQ(box.GetCentre().x, 0.0);
    EXPECT_EQ(box.GetBulge(), 0.0);
}

TEST(SegmentLine, PiecesSharingAndOwnership)
{
    InterfacePoint s{0, 0}, e{10, 0};
    GeomLine line(&s, &e);
    // New pieces point at points in this queue. Appending to a deque leaves earlier elements where
    // they are, so a piece made first stays valid while others are made.
    PointDeque points;

    // A piece of no length gives null, which is not an error. A ratio above 1 is one, even by
    // 1e-7, as these calls take no ratio tolerance. None of them may leave points in the queue.
    EXPECT_EQ(line.HeadToRatio(0, 0, &points), nullptr);
    EXPECT_EQ(line.TailFromRatio(1, 0, &points), nullptr);
    EXPECT_EQ(line.SubSegment(0.3, 0.3, 0, &points), nullptr);
    EXPECT_EQ(CodeOf([&] { line.HeadToRatio(1.5, 0, &points); }), AlgoDegenerate);
    EXPECT_EQ(CodeOf([&] { line.HeadToRatio(1.0000001, 0, nullptr); }), AlgoDegenerate);
    EXPECT_TRUE(points.empty());

    std::unique_ptr<GeomSegment> head(line.HeadToRatio(0.25, 0, &points));
    ASSERT_TRUE(head);
    // The head shares the line's start, so it adds one point, the new end at 0.25 * 10 = 2.5.
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(head->start, &s);  // the line's own start object
    EXPECT_EQ(head->end, &points.back());
    EXPECT_EQ(head->end->x, 2.5);

    std::unique_ptr<GeomSegment> full(line.HeadToRatio(1, 0, nullptr));
    EXPECT_EQ(full->CalculateLength(0), 10.0);
    EXPECT_NE(full->start, &s);  // a temporary owns copies

    // A from-ratio above the to-ratio gives a piece running backwards, from 7 to 2. Both of its
    // ends are new, so the count goes from 1 to 3.
    std::unique_ptr<GeomSegment> back(line.SubSegment(0.7, 0.2, 0, &points));
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(back->start->x, 7.0);
    EXPECT_EQ(back->end->x, 2.0);

    // minLength larger than every chord: nothing is made.
    EXPECT_EQ(line.TailFromRatio(0.5, 11, &points), nullptr);
    EXPECT_EQ(points.size(), 3u);

    InterfacePoint p{4, 0};
    // With the last argument 1 the piece points at the caller's p and the line's own end, and
    // depends on their lifetime. With 0 it holds copies. In both forms it is the caller's to
    // delete.
    std::unique_ptr<GeomSegment> tailShared(line.TailFromPoint(&p, 0, 1));
    EXPECT_EQ(tailShared->start, &p);
    EXPECT_EQ(tailShared->end, &e);
    std::unique_ptr<GeomSegment> tailCopy(line.TailFromPoint(&p, 0, 0));
    EXPECT_EQ(tailCopy->start->x, 4.0);  // p -> E either way
    EXPECT_EQ(tailCopy->end->x, 10.0);
    EXPECT_NE(tailCopy->start, &p);
    // The head from (0, 0) to (4, 0) is 4 long, below the minimum of 5, so nothing is made.
    EXPECT_EQ(line.HeadToPoint(&p, 5, 1), nullptr);

    std::unique_ptr<GeomSegment> rev(line.Reversed(1));
    EXPECT_EQ(rev->start, &e);
    EXPECT_EQ(rev->end, &s);
}

TEST(SegmentLine, OffsetTable)
{
    InterfacePoint s{0, 0}, e{10, 0};
    GeomLine line(&s, &e);
    struct Case {
        double d;
        double y;
    };
    // A positive distance moves the line to the left of its direction, here to +y. A distance
    // below tol gives a copy that has not moved, so 0.001 leaves y at exactly 0.
    const Case cases[] = {{2, 2}, {-3, -3}, {0.001, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<GeomSegment> o(line.Offset(c.d, 0.01, nullptr));
        ASSERT_TRUE(o);
        EXPECT_EQ(o->start->y, c.y);
        EXPECT_EQ(o->end->y, c.y);
        EXPECT_EQ(o->end->x, 10.0);
        EXPECT_NE(o->start, &s);
    }
    PointDeque points;
    std::unique_ptr<GeomSegment> o(line.Offset(1, 0.01, &points));
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(o->start, &points.front());
    InterfacePoint a{1, 1}, b{1.001, 1};
    GeomLine tiny(&a, &b);
    // A line shorter than tol has no usable normal, so the result is null and a caller must test
    // for it.
    EXPECT_EQ(tiny.Offset(5, 0.01, nullptr), nullptr);
}

// Arc derivation table: every form gives the same circle.
TEST(SegmentArc, FormsAndDerivations)
{
    InterfacePoint s{-1, 0}, e{1, 0};
    {
        // The bulge is the tangent of a quarter of the sweep, and a positive one turns clockwise.
        // Bulge 1 on this chord of 2 is a sweep of -pi, the upper half circle of radius 1.
        GeomArc arc(&s, &e, 1.0);
        EXPECT_NEAR(arc.GetCentre().x, 0, 1e-15);
        EXPECT_NEAR(arc.GetCentre().y, 0, 1e-15);
        EXPECT_DOUBLE_EQ(arc.GetRadius(), 1.0);
        EXPECT_DOUBLE_EQ(arc.GetSweep(), -kPi);
        EXPECT_DOUBLE_EQ(arc.GetStartAngle(), kPi);
        EXPECT_EQ(arc.IsClockwise(), 1);
        EXPECT_EQ(arc.Midpoint().y, 1.0);
        EXPECT_NEAR(arc.EvaluateAtRatio(0.5).x, 0, 1e-15);
        EXPECT_NEAR(arc.EvaluateAtRatio(0.5).y, 1, 1e-15);
        EXPECT_DOUBLE_EQ(arc.StartCurvature(), -1.0);
        EXPECT_NEAR(arc.StartTangent().y, 1, 1e-15);  // up from (-1, 0)
        EXPECT_NEAR(arc.EndTangent().y, -1, 1e-15);
    }
    {
        GeomArc arc(&s, &e, -1.0);
        EXPECT_DOUBLE_EQ(arc.GetSweep(), kPi);
        EXPECT_EQ(arc.Midpoint().y, -1.0);
        EXPECT_DOUBLE_EQ(arc.StartCurvature(), 1.0);
    }
    struct CentreCase {
        InterfacePoint c;
        int cw;
        double bulge;
        double radius;
    };
    // From centre (0, -1) the ends lie at 135 and 45 degrees. Clockwise that is a quarter turn
    // with bulge tan(pi/8) = 0.414. Counter-clockwise it is the other three quarters, tan(3*pi/8)
    // = 2.414, with a minus sign.
    const CentreCase centres[] = {
        {{0, -1}, 1, std::sqrt(2.0) - 1, std::sqrt(2.0)},
        {{0, -1}, 0, -1 / (std::sqrt(2.0) - 1), std::sqrt(2.0)},
        {{0, 1}, 0, -(std::sqrt(2.0) - 1), std::sqrt(2.0)},
        {{0, 0}, 1, 1.0, 1.0},
        {{0, 0}, 0, -1.0, 1.0},
    };
    for (const CentreCase& c : centres) {
        GeomArc arc(&s, &e, c.c, c.cw);
        EXPECT_NEAR(arc.GetBulge(), c.bulge, 1e-12) << c.c.y << " cw " << c.cw;
        EXPECT_NEAR(arc.GetRadius(), c.radius, 1e-12);
        // Round trip: an arc of the derived bulge has the same centre.
        GeomArc back(&s, &e, arc.GetBulge());
        EXPECT_NEAR(back.GetCentre().y, c.c.y, 1e-12);
        EXPECT_EQ(back.IsClockwise(), c.cw);
    }
    InterfacePoint r0{0, 0}, r1{2, 0};
    // Half the chord is 1, so no circle of radius 0.5 reaches both ends. The bulge becomes that of
    // a half circle, while GetRadius still returns the 0.5 it was given.
    GeomArc byRadius(&r0, &r1, 0.5, 1);  // radius below half the chord: a half circle
    EXPECT_DOUBLE_EQ(byRadius.GetBulge(), 1.0);
    EXPECT_EQ(byRadius.GetRadius(), 0.5);
    GeomArc byRadius2(&r0, &r1, std::sqrt(2.0), 0);
    EXPECT_NEAR(byRadius2.GetBulge(), -(std::sqrt(2.0) - 1), 1e-12);

    GeomArc centreOnly(&s, &e, InterfacePoint{0, -1});
    EXPECT_EQ(centreOnly.IsClockwise(), 1);  // the shorter arc
    EXPECT_NEAR(centreOnly.GetBulge(), std::sqrt(2.0) - 1, 1e-12);
    GeomArc ccwOnly(&e, &s, InterfacePoint{0, -1});
    EXPECT_EQ(ccwOnly.IsClockwise(), 0);
    EXPECT_NEAR(ccwOnly.StartCurvature(), 1 / std::sqrt(2.0), 1e-12);
    // With the centre in the middle of the chord both ways round sweep pi, so there is no shorter
    // arc. Construction succeeds and the failure comes when a derived value is asked for.
    GeomArc halfOnly(&s, &e, InterfacePoint{0, 0});  // direction unknowable
    EXPECT_EQ(CodeOf([&] { halfOnly.GetBulge(); }), AlgoDegenerate);
}

TEST(SegmentArc, MovingAnEndKeepsTheBulge)
{
    InterfacePoint s{-1, 0}, e{1, 0};
    GeomArc arc(&s, &e, 1.0);
    // This read fills the derived values before the move. Afterwards bulge 1 on a chord of 4 has
    // to give centre (1, 0) and radius 2.
    EXPECT_DOUBLE_EQ(arc.GetRadius(), 1.0);
    arc.SetEndPoint({3, 0});
    EXPECT_EQ(arc.GetBulge(), 1.0);
    EXPECT_DOUBLE_EQ(arc.GetCentre().x, 1.0);
    EXPECT_DOUBLE_EQ(arc.GetRadius(), 2.0);

    InterfacePoint c1{0, 0}, c2{0, 0};
    // The start lies on the centre, so no angle can be taken from it.
    GeomArc onCentre(&c1, &e, c2, 1);
    EXPECT_EQ(CodeOf([&] { onCentre.CalculateAngles(); }), AlgoDegenerate);
    EXPECT_EQ(c1.x, 0.0);

    GeomArc none;
    EXPECT_EQ(CodeOf([&] { none.GetBulge(); }), AlgoDegenerate);
    EXPECT_EQ(CodeOf([&] { none.GetCentre(); }), AlgoDegenerate);
}

// Points along an arc stay on its circle and turn monotonically from start to end.
TEST(SegmentArc, EvaluateAtRatioStaysOnTheCircle)
{
    // The values cover both turns on either side of the half circle: 0.05 is almost flat, 2.5
    // sweeps about 273 degrees clockwise and -7 about 327 degrees counter-clockwise.
    const double bulges[] = {0.05, 0.4, 1.0, 2.5, -0.3, -1.0, -7.0};
    InterfacePoint s{1.5, -2}, e{4, 3};
    for (double b : bulges) {
        GeomArc arc(&s, &e, b);
        const InterfacePoint c = arc.GetCentre();
        const double r = arc.GetRadius();
        const double sweep = arc.GetSweep();
        EXPECT_NEAR(sweep, -4 * std::atan(b), 1e-12);
        EXPECT_NEAR(VectorLength(e - c), r, 1e-12 * r);
        for (int i = 0; i <= 20; ++i) {
            const double t = i / 20.0;
            const InterfacePoint p = arc.EvaluateAtRatio(t);
            EXPECT_NEAR(VectorLength(p - c), r, 1e-9) << b << " " << t;
            if (i > 0 && i < 20) {
                EXPECT_EQ(arc.CheckAngleWithin(p), 0);
            }
        }
        const InterfacePoint last = arc.EvaluateAtRatio(1);
        // At ratio 1 the x must equal the end's exactly. A value rebuilt from centre, radius and
        // angle could miss it by a rounding error, and neighbouring segments would no longer meet.
        EXPECT_EQ(last.x, e.x);
        // The midpoint of the far side of the circle is outside the arc.
        const InterfacePoint other = c + (c - arc.Midpoint());
        EXPECT_EQ(arc.CheckAngleWithin(other), -1) << b;
        EXPECT_EQ(CodeOf([&] { arc.EvaluateAtRatio(-0.1); }), AlgoDegenerate);
    }
}

// A zero bulge is the chord, never a division by zero.
TEST(SegmentArc, ZeroBulgeIsItsChord)
{
    InterfacePoint s{0, 0}, e{4, 0};
    // An arc of bulge 0 would have an infinite radius. Points and tangents therefore come from the
    // chord, while the centre and radius report AlgoDegenerate.
    GeomArc arc(&s, &e, 0.0);
    EXPECT_EQ(arc.Midpoint().x, 2.0);
    EXPECT_EQ(arc.EvaluateAtRatio(0.25).x, 1.0);
    EXPECT_EQ(arc.EvaluateAtRatio(0.25).y, 0.0);
    EXPECT_EQ(arc.StartTangent().x, 1.0);
    EXPECT_EQ(arc.StartCurvature(), 0.0);
    EXPECT_EQ(CodeOf([&] { arc.GetCentre(); }), AlgoDegenerate);
    EXPECT_EQ(CodeOf([&] { arc.GetRadius(); }), AlgoDegenerate);
}

TEST(SegmentArc, FlatnessTests)
{
    // The rise of an arc is its bulge times half the chord, here 0.2 * 1. It must exceed the
    // tolerance, so a tolerance of 0.2 itself already counts as flat.
    EXPECT_TRUE(IsArcByBulge({0, 0}, {2, 0}, 0.2, 0.19));
    EXPECT_FALSE(IsArcByBulge({0, 0}, {2, 0}, 0.2, 0.2));
    EXPECT_TRUE(IsArcByChord({0, 0}, {2, 0}, 1, 0.49));
    EXPECT_FALSE(IsArcByChord({0, 0}, {2, 0}, 1, 0.5));
    // Quarter circle of radius 1: sagitta 1 - sqrt(1/2).
    const double sag = 1 - std::sqrt(0.5);
    EXPECT_TRUE(IsArcBySagitta({1, 0}, {0, 1}, {0, 0}, sag - 1e-9));
    EXPECT_FALSE(IsArcBySagitta({1, 0}, {0, 1}, {0, 0}, sag + 1e-9));
}

// Distance from points to lines (ordinary and far shorter than tol) against GEOS.
TEST(SegmentLine, PointDistanceMatchesGeos)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    // A fixed seed makes the run repeatable, so the index printed by a failure leads to the same
    // case again. Unsigned overflow wraps by definition.
    unsigned state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        // The shift drops the low bits, which repeat quickly in a generator of this form. The 16
        // bits kept are scaled to -10 to 10.
        return ((state >> 8) & 0xffff) / 65535.0 * 20.0 - 10.0;
    };
    for (int i = 0; i < 400; ++i) {
        InterfacePoint s{next(), next()};
        // Every tenth line is 1e-4 long, below the tolerance of 1e-3, so 40 of the 400 cases take
        // the path for degenerate lines.
        InterfacePoint e = i % 10 == 0 ? InterfacePoint{s.x + 1e-4, s.y} : InterfacePoint{next(), next()};
        const InterfacePoint p{next(), next()};
        GeomLine line(&s, &e);
        SegmentProjection proj;
        const double ours = line.PointDistance(p, 1e-3, &proj);

        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 2, 2);
        GEOSCoordSeq_setXY_r(ctx, seq, 0, s.x, s.y);
        GEOSCoordSeq_setXY_r(ctx, seq, 1, e.x, e.y);
        // The line string takes over the coordinate sequence, so the sequence is not destroyed
        // separately below.
        GEOSGeometry* ls = GEOSGeom_createLineString_r(ctx, seq);
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx, p.x, p.y);
        double theirs = 0;
        GEOSDistance_r(ctx, ls, pt, &theirs);
        GEOSGeom_destroy_r(ctx, ls);
        GEOSGeom_destroy_r(ctx, pt);

        EXPECT_NEAR(ours, theirs, 1e-9) << i;
        // A right distance could come with a wrong foot point, so the reported point is measured
        // as well.
        EXPECT_NEAR(VectorLength(p - proj.nearest), ours, 1e-9) << i;
        EXPECT_GE(proj.ratio, 0.0);
        EXPECT_LE(proj.ratio, 1.0);
        // The side answer agrees with the sign of the cross product.
        if (ours > 1e-3 && line.CalculateLength(0) > 1e-3) {
            // Points within tol give side 0 and lines shorter than tol give a fixed side, so the
            // cross product is compared just outside those two cases.
            const int side = Cross(e - s, p - s) > 0 ? 1 : -1;
            EXPECT_EQ(line.ClassifyPoint(p, 1e-3, nullptr), side) << i;
        }
    }
    GEOS_finish_r(ctx);
}
