/*
 * Checks what a contour measures and finds: signed area, lengths, hits, nearest points, line
 * crossings and extents, then the moves and sorts that change whole runs of points. Most expected
 * values are worked out by hand from small shapes, while Bezier lengths are compared with
 * ReferenceLength. Curves get their shape from SetHandles, which must come after other edits to
 * the contour and before the measuring call, because a refresh would replace the handles.
 * Distances and tolerances are passed as variables that a search may write to, so the tests set
 * them again between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "ContourTestUtil.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Line.h"

namespace {

using std::numbers::pi;

// A reference length by the trapezoid rule on a very fine grid.
double ReferenceLength(const PointXYZ b[4])
{
    // Evaluates the cubic in x and y only. The loop below adds up the chords between 200000 steps,
    // and since a chord is never longer than its arc, the result approaches the true length from
    // below, apart from rounding.
    auto at = [&](double t, double& x, double& y) {
        const double u = 1 - t;
        x = u * u * u * b[0].x + 3 * u * u * t * b[1].x + 3 * u * t * t * b[2].x + t * t * t * b[3].x;
        y = u * u * u * b[0].y + 3 * u * u * t * b[1].y + 3 * u * t * t * b[2].y + t * t * t * b[3].y;
    };
    const int steps = 200000;
    double len = 0, px, py;
    at(0, px, py);
    for (int i = 1; i <= steps; ++i) {
        double x, y;
        at(double(i) / steps, x, y);
        len += std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    return len;
}

// Handles set by hand; the cleared flag keeps Refresh from replacing them.
void SetHandles(CContour& c, int i, double vpx, double vpy, double vmx, double vmy)
{
    // Handles are offsets from their own point: Vp shapes the segment to the next point, Vm the
    // one from the previous point. A point at (3, 4) with Vm (-1, -4/3) puts the control point at
    // (2, 8/3).
    CPointInfo* p = c.GetP(i);
    p->SetVpx(vpx);
    p->SetVpy(vpy);
    p->SetVmx(vmx);
    p->SetVmy(vmy);
    c.SetChanged(0);
}

// With y pointing up this order runs clockwise, and Area counts it as positive.
std::unique_ptr<CContour> Square() { return MakeContour({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1); }

}  // namespace

TEST(ContourGeometry, AreaAndOrientation)
{
    auto sq = Square();
    // Area returns twice the enclosed area with a sign for the direction: 2 for the unit square,
    // -2 for the same square the other way round.
    EXPECT_DOUBLE_EQ(sq->Area(), 2.0);
    auto rev = MakeContour({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    EXPECT_DOUBLE_EQ(rev->Area(), -2.0);
    CContour empty(OBJ_CONTOUR_OUTER);
    EXPECT_DOUBLE_EQ(empty.Area(), 0.0);

    // A segment keeps covering the same points when the orientation flips.
    CSegment s(-1, -1, -1, -1);
    CSegment* seg = sq->AddSegment(s);
    seg->SetStart(sq->GetP(1));
    seg->SetEnd(sq->GetP(2));
    // SetCW(1) asks for the direction with negative area. It returns 1 only when the contour
    // already runs that way, as in the second call; here it reverses the points and returns 0.
    EXPECT_EQ(sq->SetCW(1), 0);
    EXPECT_DOUBLE_EQ(sq->Area(), -2.0);
    EXPECT_EQ(sq->SetCW(1), 1);
    EXPECT_DOUBLE_EQ(sq->GetP(1)->x, 1.0);  // first point kept, the rest reversed
    EXPECT_EQ(sq->GetP(3)->GetContourIndex(), 3);
    // The segment went from (0, 1) to (1, 1), which now sit in slots 3 and 2. Its ends are
    // exchanged, so that it still runs forward, from slot 2 to slot 3, and does not cover the rest
    // of the square.
    EXPECT_EQ(seg->GetStart()->GetContourIndex(), 2);
    EXPECT_EQ(seg->GetEnd()->GetContourIndex(), 3);
    EXPECT_EQ(sq->SetCW(0), 0);
    EXPECT_DOUBLE_EQ(sq->Area(), 2.0);
    // Asking for the direction it already has leaves the points alone and also returns 0, so with
    // SetCW(0) the result does not tell whether anything was reversed.
    EXPECT_EQ(sq->SetCW(0), 0);
    EXPECT_DOUBLE_EQ(sq->Area(), 2.0);

    auto flat = MakeContour({{0, 0}, {1, 0}, {2, 0}}, 1);
    // Collinear points enclose no area and have no direction, so the order must stay as it is.
    EXPECT_EQ(flat->SetCW(1), 0);
    EXPECT_DOUBLE_EQ(flat->GetP(1)->x, 1.0);
}

TEST(ContourGeometry, PointInContour)
{
    auto sq = Square();
    auto rev = MakeContour({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    // An L shape with its notch at the upper right. The point (1.5, 1.5) is inside the bounding
    // box but in the notch, so a test by extent alone would get it wrong.
    auto ell = MakeContour({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 1);
    struct Case {
        CContour* c;
        double x, y;
        int in;
    } cases[] = {
        {sq.get(), 0.5, 0.5, 1},   {sq.get(), 2, 2, 0},      {rev.get(), 0.5, 0.5, 1},
        {rev.get(), -0.1, 0.5, 0}, {ell.get(), 0.5, 1.5, 1}, {ell.get(), 1.5, 1.5, 0},
        {ell.get(), 1.5, 0.5, 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.c->PointInContour(CPointType(k.x, k.y, 0)), k.in) << k.x << "," << k.y;
    CContour empty(OBJ_CONTOUR_OUTER);
    EXPECT_EQ(empty.PointInContour(CPointType(0, 0, 0)), 0);
}

TEST(ContourGeometry, AreaPtLineAndFlatness)
{
    // The value is the cross product of a - p and b - p, twice the triangle's area. In the third
    // row (2, 0) and (0, 3) give 6; exchanging a and b, as in the second row, turns the sign.
    struct AreaCase {
        PointXYZ p, a, b;
        double twice;
    } areas[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, -1.0},
        {{2, 2, 0}, {4, 2, 0}, {2, 5, 0}, 6.0},
        {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, 0.0},
    };
    for (const AreaCase& k : areas)
        EXPECT_NEAR(CContour::AreaPtLine(k.p, k.a, k.b), k.twice, 1e-12);

    // The chord lies on the x axis, so the y of an inner control point is its distance from the
    // chord. A distance of 0.001 still counts as flat and 0.01 does not, and one inner point too
    // far away is enough. Four equal points have no chord to measure from and count as flat.
    struct FlatCase {
        PointXYZ bez[4];
        int flat;
    } flats[] = {
        {{{0, 0, 0}, {1, 0.001, 0}, {2, -0.001, 0}, {3, 0, 0}}, 1},
        {{{0, 0, 0}, {1, 0.01, 0}, {2, -0.001, 0}, {3, 0, 0}}, 0},
        {{{0, 0, 0}, {1, 0.001, 0}, {2, 0.01, 0}, {3, 0, 0}}, 0},
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1},
    };
    for (const FlatCase& k : flats)
        EXPECT_EQ(CContour::IsFlat(k.bez), k.flat);
}

TEST(ContourGeometry, SubdivisionAtTheMiddle)
{
    // Halving takes midpoints three times. The sides give (0, 1.5), (1.5, 3) and (3, 1.5), those
    // give (0.75, 2.25) and (2.25, 2.25), and the last midpoint (1.5, 2.25) is the end of the left
    // half and the start of the right one. The different z values at the ends show that each outer
    // end keeps its own.
    const PointXYZ bez[4] = {{0, 0, 7}, {0, 3, 0}, {3, 3, 0}, {3, 0, 9}};
    PointXYZ left[4], right[4];
    CContour::SubdivideBezierAtMiddlePoint(bez, left, right);
    const PointXYZ wantL[4] = {{0, 0, 7}, {0, 1.5, 0}, {0.75, 2.25, 0}, {1.5, 2.25, 0}};
    const PointXYZ wantR[4] = {{1.5, 2.25, 0}, {2.25, 2.25, 0}, {3, 1.5, 0}, {3, 0, 9}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(left[i].x, wantL[i].x) << i;
        EXPECT_DOUBLE_EQ(left[i].y, wantL[i].y) << i;
        EXPECT_DOUBLE_EQ(right[i].x, wantR[i].x) << i;
        EXPECT_DOUBLE_EQ(right[i].y, wantR[i].y) << i;
    }
    EXPECT_DOUBLE_EQ(left[0].z, 7.0);
    EXPECT_DOUBLE_EQ(right[3].z, 9.0);
}

TEST(ContourGeometry, BezierLengths)
{
    const double k = 0.5522847498;  // quarter circle of radius 1
    struct Case {
        const char* what;
        PointXYZ bez[4];
    } cases[] = {
        {"chord at thirds", {{0, 0, 0}, {1, 4.0 / 3, 0}, {2, 8.0 / 3, 0}, {3, 4, 0}}},
        {"quarter circle", {{1, 0, 0}, {1, k, 0}, {k, 1, 0}, {0, 1, 0}}},
        {"s curve", {{0, 0, 0}, {2, 3, 0}, {1, -3, 0}, {4, 0, 0}}},
        {"loop", {{0, 0, 0}, {3, 3, 0}, {-3, 3, 0}, {0, 0.5, 0}}},
        {"tiny", {{0, 0, 0}, {0.0001, 0, 0}, {0.0002, 0, 0}, {0.0003, 0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CContour::BezierLength(c.bez), ReferenceLength(c.bez), 2e-3) << c.what;
    EXPECT_NEAR(CContour::BezierLength(cases[1].bez), pi / 2, 1e-3);
    // The simpson sum uses its own third: a straight curve of length 5 falls just short.
    EXPECT_NEAR(CContour::BezierLength(cases[0].bez), 5.0 * 3 * 0.3333333333333, 1e-12);
}

TEST(ContourGeometry, SegmentLengths)
{
    auto c = MakeContour({{0, 0}, {3, 4}});
    EXPECT_DOUBLE_EQ(c->Length(0), 5.0);
    EXPECT_EQ(c->GetChanged(), 0);  // measuring refreshed first
    c->GetP(0)->SetCurvePoint(1);
    c->GetP(1)->SetCurvePoint(1);
    // These handles put the control points at thirds of the chord, so the curve is a straight line
    // and its length must again be 5.
    SetHandles(*c, 0, 1, 4.0 / 3, 0, 0);
    SetHandles(*c, 1, 0, 0, -1, -4.0 / 3);
    EXPECT_NEAR(c->Length(0), 5.0, 1e-3);
    // There is no segment 5 in a contour of two points, and the length is 0.
    EXPECT_DOUBLE_EQ(c->Length(5), 0.0);

    auto sq = Square();
    // Lengths are taken forward through the slots and wrap at the end. From 3 to 1 the way is 3,
    // 0, 1 with length 2, from 1 to 0 it takes three edges, and equal indexes mean the whole
    // perimeter and not zero.
    struct Case {
        int from, to;
        double len;
    } cases[] = {{0, 0, 4}, {0, 2, 2}, {1, 0, 3}, {3, 1, 2}, {2, 3, 1}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(sq->Length(k.from, k.to), k.len) << k.from << "->" << k.to;
    // Going forward from 0 to 3 takes three edges and going back takes one, so the pair counts as
    // reversed. From 0 to 1 the short way is already forward.
    EXPECT_EQ(sq->IndexesReversed(0, 3), 1);
    EXPECT_EQ(sq->IndexesReversed(0, 1), 0);
    EXPECT_DOUBLE_EQ(sq->Length(-1, 2), 0.0);
}

TEST(ContourGeometry, GradePointsAdjacent)
{
    // Six unit edges with exact lengths, so that equal stretches compare equal.
    auto hex =
        MakeContour({{0, 0, 0, 1}, {1, 0}, {2, 0, 0, 1}, {2, 1}, {1, 1}, {0, 1}}, 1, OBJ_CONTOUR_OUTER);
    // Two points are adjacent when no other grade point lies on the shorter way between them. From
    // 0 to 4 that way leads back over 5, so the grade point in slot 2 does not matter. From 0 to 3
    // both ways are 3 long, and the tie goes forward, where slot 2 is in between. Equal indexes
    // mean once around, which meets a grade point, and indexes outside the contour give 0.
    struct Case {
        int a, b, adjacent;
    } cases[] = {{0, 1, 1}, {0, 2, 1}, {0, 3, 0}, {0, 4, 1}, {2, 2, 0}, {1, 1, 0}, {-1, 2, 0}, {0, 6, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(hex->GradePointsAdjacent(k.a, k.b), k.adjacent) << k.a << "," << k.b;
    hex->GetP(0)->SetGradePoint(0);
    // With slot 0 no longer a grade point, the way round from 2 to 2 meets no other.
    EXPECT_EQ(hex->GradePointsAdjacent(2, 2), 1);
}

TEST(ContourGeometry, HitTests)
{
    auto open = MakeContour({{0, 0}, {4, 0}, {4, 4}});
    double tol = 0.1;
    // The contour is open, yet (2, 2) is hit on the line from the last point back to the first, so
    // the closing segment takes part in the test.
    EXPECT_EQ(open->HitTestContour(CPointType(2, 2, 0), tol, 0, 0, 0), 1);
    EXPECT_EQ(open->GetHitStart(), open->GetP(2));
    EXPECT_EQ(open->GetHitEnd(), open->GetP(0));
    EXPECT_DOUBLE_EQ(tol, 0.1);
    EXPECT_NEAR(open->GetHitPoint().x, 2.0, 1e-12);
    EXPECT_EQ(open->HitTestContour(CPointType(2, 2, 0), tol, 0, 1, 0), 0);  // first segment only
    EXPECT_EQ(open->HitTestContour(CPointType(2, 1, 0), tol, 0, 0, 0), 0);
    // Slot 3 is one past the last point, so there is no segment to begin with and the point hit
    // above is missed.
    EXPECT_EQ(open->HitTestContour(CPointType(2, 2, 0), tol, 3, 0, 0), 0);

    // A hit between non-grade points widens to the grade points around it.
    auto c = MakeContour({{0, 0, 0, 1}, {1, 0}, {2, 0}, {3, 0, 0, 1}, {3, 3}}, 1);
    // The point lies 0.05 from the segment between slots 1 and 2. Those are no grade points, so
    // the hit ends move out to slots 0 and 3.
    EXPECT_EQ(c->HitTestContour(CPointType(1.5, 0.05, 0), tol, 0, 0, 1), 1);
    EXPECT_EQ(c->GetHitStart(), c->GetP(0));
    EXPECT_EQ(c->GetHitEnd(), c->GetP(3));
    // With no grade point at all the segment keeps its own ends.
    auto plain = MakeContour({{0, 0}, {1, 0}, {2, 0}, {2, 2}}, 1);
    EXPECT_EQ(plain->HitTestContour(CPointType(1.5, 0.05, 0), tol, 0, 0, 1), 1);
    EXPECT_EQ(plain->GetHitStart(), plain->GetP(1));
    EXPECT_EQ(plain->GetHitEnd(), plain->GetP(2));

    // A curve is hit along the curve, not its chord.
    auto arch = MakeContour({{0, 0, 1}, {3, 0, 1}});
    // The control points are (0, 3) and (3, 3), so the middle of the arch is at y = 0.75 * 3 =
    // 2.25, well away from the chord at y 0.
    SetHandles(*arch, 0, 0, 3, 0, 0);
    SetHandles(*arch, 1, 0, 0, 0, 3);
    double t = 0.05;
    double param = 1.0;
    PointXYZ bez[4];
    CContour::GetBezier(arch->GetP(0), arch->GetP(1), bez, nullptr);
    EXPECT_EQ(arch->HitTestBezier(CPointType(1.5, 2.25, 0), bez, t, param), 1);
    EXPECT_EQ(arch->HitTestBezier(CPointType(1.5, 0.0, 0), bez, t, param), 0);
    EXPECT_EQ(arch->HitTestSegment(*arch->GetP(0), *arch->GetP(1), CPointType(1.5, 2.25, 0), t), 1);
    EXPECT_DOUBLE_EQ(arch->GetHitParameter(), 0.0);

    CContour buttons(OBJ_CONTOUR_POINTGROUP);
    // A point group can hold empty entries, and the hit test has to get past them without finding
    // anything.
    buttons.AddPoint(nullptr);
    buttons.AddPoint(nullptr);
    EXPECT_EQ(buttons.HitTestContour(CPointType(0, 0, 0), tol, 0, 0, 0), 0);
}

TEST(ContourGeometry, CurvesThatNeverFlattenStillEnd)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto c = MakeContour({{0, 0}, {1, 0}});
    // Comparisons with NaN are false, so halving such a curve never brings a piece that passes as
    // flat. The search needs a limit of its own to end, and then reports no hit.
    PointXYZ bad[4] = {{0, 0, 0}, {nan, 1, 0}, {2, nan, 0}, {3, 0, 0}};
    double tol = 0.1, param = 0;
    EXPECT_EQ(c->HitTestBezier(CPointType(1, 0, 0), bad, tol, param), 0);
    CLine line(CPointType(1, -5, 0), CPointType(1, 5, 0), 1, 0);
    CPointType out;
    CDblRect limits(0, -5, 3, 5);
    EXPECT_EQ(CContour::IntersectBezier(bad, &line, out, limits), 0);
    // Halving cuts the distance between control points and chord to about a quarter each time.
    // From 1e12 it takes some 25 rounds to get down to thousandths, and doubles of this size are
    // already about 1e-4 apart. The middle of the curve, at 0.75 * 1e12, must be found all the
    // same.
    PointXYZ huge[4] = {{0, 0, 0}, {0, 1e12, 0}, {1e12, 1e12, 0}, {1e12, 0, 0}};
    EXPECT_EQ(c->HitTestBezier(CPointType(5e11, 7.5e11, 0), huge, tol, param), 1);
    CLine cut(CPointType(5e11, -1e13, 0), CPointType(5e11, 1e13, 0), 1, 0);
    CDblRect wide(0, -1e13, 1e12, 1e13);
    EXPECT_EQ(CContour::IntersectBezier(huge, &cut, out, wide), 1);
    EXPECT_NEAR(out.y / 7.5e11, 1.0, 1e-6);
}

TEST(ContourGeometry, Searches)
{
    // Seen from (1, 1), slots 1, 2 and 3 are 0.3, 0.2 and 0.1 away. The nearest, slot 3, is no
    // grade point, so the grade point search returns slot 2 and the search for any point returns
    // slot 3.
    auto c = MakeContour({{0, 0}, {1.3, 1, 0, 1}, {1.2, 1, 0, 1}, {1, 1.1}});
    const CPointType p(1, 1, 0);
    double d = 0.5;
    EXPECT_EQ(c->FindGradePointByDist(p, d, nullptr, 0), c->GetP(2));
    // The found distance is written back to d, which is why it is set again before each search.
    EXPECT_NEAR(d, 0.2, 1e-12);
    d = 0.5;
    c->GetP(2)->SetGrade(1);  // switched off: left out only when asked
    EXPECT_EQ(c->FindGradePointByDist(p, d, nullptr, 1), c->GetP(1));
    d = 0.5;
    // The third argument names a point to pass over, so the next best grade point, slot 1, is
    // found.
    EXPECT_EQ(c->FindGradePointByDist(p, d, c->GetP(2), 0), c->GetP(1));
    d = 0.5;
    EXPECT_EQ(c->FindAnyPointByDist(p, d, nullptr), c->GetP(3));
    EXPECT_NEAR(d, 0.1, 1e-12);

    // Geometry search: points first, then the outline itself.
    d = 0.15;
    EXPECT_EQ(c->FindGeometryByDist(CPointType(1.01, 1.1, 0), d, nullptr, 0x8), c->GetP(3));
    d = 0.05;
    // The first edge is about 0.067 away, more than the limit of 0.05, so there is no result. The
    // next point is the middle of that edge, near no contour point, and the contour itself is
    // returned.
    EXPECT_EQ(c->FindGeometryByDist(CPointType(0.5, 0.3, 0), d, nullptr, 0), nullptr);
    d = 0.05;
    EXPECT_EQ(c->FindGeometryByDist(CPointType(0.65, 0.5, 0), d, nullptr, 0), c.get());

    CLine line(CPointType(0, 1, 0), CPointType(5, 1, 0), 1, 0);
    d = 0.01;
    // Slots 1 and 2 both lie on the line y = 1, and the first one found keeps its place.
    EXPECT_EQ(c->FindPointByDistToLine(&line, d), c->GetP(1));
    CPointInfo q(1.0, 1.4);
    double dd = 0.1;
    // The nearest place on the outline is the point (1, 1.1), 0.3 away. The squared distance 0.09
    // is compared with twice the limit, so a limit of 0.04 fails because 0.09 is not below 0.08.
    EXPECT_EQ(c->DistPtToCont(q, dd), 1);  // 0.09 < 2 * 0.1
    dd = 0.04;
    EXPECT_EQ(c->DistPtToCont(q, dd), 0);
}

TEST(ContourGeometry, IntersectionsWithLines)
{
    auto sq = Square();
    CLine horizontal(CPointType(-1, 0.5, 0), CPointType(2, 0.5, 0), 1, 0);
    CContour result(OBJ_CONTOUR_LINE);
    EXPECT_EQ(sq->IntersectLine(&horizontal, &result), 1);
    ASSERT_EQ(result.GetSize(), 2);
    // Each crossing carries its x as sort key. The two crossings are at x 0 and x 1, and the sum
    // of 1 checks them without depending on their order.
    EXPECT_DOUBLE_EQ(result.GetP(0)->GetSortKey(), result.GetP(0)->x);
    EXPECT_DOUBLE_EQ(result.GetP(0)->y, 0.5);
    EXPECT_DOUBLE_EQ(result.GetP(0)->x + result.GetP(1)->x, 1.0);
    CLine far(CPointType(-1, 5, 0), CPointType(2, 5, 0), 1, 0);
    CContour none(OBJ_CONTOUR_LINE);
    EXPECT_EQ(sq->IntersectLine(&far, &none), 0);

    // A curved segment is met on the curve.
    auto arch = MakeContour({{0, 0, 1}, {3, 0, 1}, {1.5, -1}});
    SetHandles(*arch, 0, 0, 3, 0, 0);
    SetHandles(*arch, 1, 0, 0, 0, 3);
    // This form of IntersectLine works on the stored hit segment and not on the whole contour, so
    // the segment has to be set first.
    arch->SetHitSegment(arch->GetP(0), arch->GetP(1));
    CLine vertical(CPointType(1.5, -10, 0), CPointType(1.5, 10, 0), 1, 0);
    CPointType out;
    EXPECT_EQ(arch->IntersectLine(&vertical, out, 0), 1);
    EXPECT_NEAR(out.y, 2.25, 0.01);
    EXPECT_EQ(arch->IntersectLine(&vertical, out, 1), 1);  // by the chord
    EXPECT_DOUBLE_EQ(out.y, 0.0);
    // An end that is not a point of the contour walks at most once around.
    CPointInfo stranger;
    arch->SetHitSegment(arch->GetP(1), &stranger);
    EXPECT_EQ(arch->IntersectLine(&vertical, out, 1), 1);
    arch->SetHitSegment(nullptr, nullptr);
    // Without a hit segment there is nothing to intersect.
    EXPECT_EQ(arch->IntersectLine(&vertical, out, 0), 0);
}

TEST(ContourGeometry, ExtentAndGrading)
{
    CContour empty(OBJ_CONTOUR_OUTER);
    CDblRect e = empty.GetMinMax();
    EXPECT_DOUBLE_EQ(e.xmin + e.xmax + e.ymin + e.ymax, 0.0);

    auto doc = MakeDoc(3, 1);
    auto c = MakeContour({{0, 0}, {1, 1}, {2, 0}});
    // Grading offsets are added to the point, so -5 gives xmin -5, 3 at x 2 gives xmax 5, and 7 at
    // y 0 gives ymax 7.
    GradePoint(doc.get(), c->GetP(0), {{-5, 0}, {0, 0}, {0, 7}});
    GradePoint(doc.get(), c->GetP(2), {{0, 0}, {0, 0}, {3, 0}});
    CDblRect r = c->GetMinMax();
    EXPECT_DOUBLE_EQ(r.xmin, -5);
    EXPECT_DOUBLE_EQ(r.xmax, 5);
    EXPECT_DOUBLE_EQ(r.ymin, 0);
    EXPECT_DOUBLE_EQ(r.ymax, 7);
    // With the sizes hidden only the points themselves count, and the extent shrinks back to 0 to
    // 2 by 0 to 1.
    doc->GetSizeList()->SetVisible(0);
    r = c->GetMinMax();
    EXPECT_DOUBLE_EQ(r.xmin, 0);
    EXPECT_DOUBLE_EQ(r.xmax, 2);
    EXPECT_DOUBLE_EQ(r.ymax, 1);
    // The rectangle starts as a single point inside the contour, so its new limits must come from
    // the contour.
    CDblRect grown(1, 0.5, 1, 0.5);
    c->InflateMinMaxRect(grown);
    EXPECT_DOUBLE_EQ(grown.xmax, 2);
    EXPECT_DOUBLE_EQ(grown.ymin, 0);
}

TEST(ContourGeometry, EveryChangeOfPointsSetsTheChangedFlag)
{
    // Each row is one call that alters points or the course of the outline. Without the flag,
    // lengths and handles computed before the call would be taken as still valid.
    struct Case {
        const char* what;
        std::function<void(CContour&)> op;
    } cases[] = {
        {"Move", [](CContour& c) { c.Move(CPointType(1, 0, 0)); }},
        {"Transform",
         [](CContour& c) {
             CTransformT t;
             c.Transform(t);
         }},
        {"FastCopy into points",
         [](CContour& c) {
             // A last argument of 0 copies the arrays into the points; with 1, as used at the end
             // of the test, the points are copied out to the arrays.
             double xs[3] = {0, 1, 2}, ys[3] = {0, 0, 1};
             EXPECT_EQ(c.FastCopy(xs, ys, 0), 3);
         }},
        {"OffsetChain", [](CContour& c) { c.OffsetChain(2, 0, CPointType(0, 1, 0)); }},
        {"Extend", [](CContour& c) { c.Extend(0, 2, 1, 0); }},
        {"Bulge", [](CContour& c) { c.Bulge(0, 2, 1); }},
        {"AllignChain", [](CContour& c) { c.AllignChain(0, 2); }},
        {"SortByCoord", [](CContour& c) { c.SortByCoord(0); }},
        {"AddPoint",
         [](CContour& c) {
             CPointInfo p(5, 5);
             c.AddPoint(&p);
         }},
        {"MovePoint",
         [](CContour& c) {
             CPointType d(1, 0, 0);
             c.MovePoint(c.GetP(1), d, 0);
         }},
        {"SetClosed", [](CContour& c) { c.SetClosed(1); }},
    };
    for (const Case& k : cases) {
        auto c = MakeContour({{0, 0}, {1, 1}, {2, 0}});
        c->Refresh(1);
        ASSERT_EQ(c->GetChanged(), 0);
        k.op(*c);
        EXPECT_EQ(c->GetChanged(), 1) << k.what;
    }
    auto c = MakeContour({{0, 0}, {1, 1}, {2, 0}});
    c->Refresh(1);
    double xs[3], ys[3];
    EXPECT_EQ(c->FastCopy(xs, ys, 1), 3);
    EXPECT_DOUBLE_EQ(ys[1], 1.0);
    EXPECT_EQ(c->GetChanged(), 0);  // reading the points changes nothing
}

TEST(ContourGeometry, RigidMovesAndChains)
{
    auto c = MakeContour({{0, 0}, {1, 1}, {2, 0}, {3, 3}});
    // The range wraps: slots 3, 0 and 1 move by 10 and slot 2 stays.
    c->OffsetChain(3, 1, CPointType(10, 0, 0));
    EXPECT_DOUBLE_EQ(c->GetP(3)->x, 13);
    EXPECT_DOUBLE_EQ(c->GetP(0)->x, 10);
    EXPECT_DOUBLE_EQ(c->GetP(1)->x, 11);
    EXPECT_DOUBLE_EQ(c->GetP(2)->x, 2);

    auto chain = MakeContour({{0, 0}, {1, 1}, {2, -1}, {4, 0}});
    // The chain is 4 long in x and grows by 2, a factor of 1.5. The factor applies to y as well,
    // so (1, 1) becomes (1.5, 1.5) and the y of -1 becomes -1.5.
    chain->Extend(0, 3, 2, 0);
    EXPECT_DOUBLE_EQ(chain->GetP(3)->x, 6);
    EXPECT_DOUBLE_EQ(chain->GetP(1)->x, 1.5);
    EXPECT_DOUBLE_EQ(chain->GetP(1)->y, 1.5);
    EXPECT_DOUBLE_EQ(chain->GetP(2)->y, -1.5);
    auto upright = MakeContour({{0, 0}, {1, 1}, {0, 4}});
    // Both ends have x 0, and a factor taken from that length would divide by zero.
    upright->Extend(0, 2, 2, 0);  // no length along x: nothing moves
    EXPECT_DOUBLE_EQ(upright->GetP(2)->x, 0);
    EXPECT_DOUBLE_EQ(upright->GetP(1)->x, 1);

    auto tilted = MakeContour({{1, 1}, {2, 3}, {3, 3}});
    // The chain is turned about its first point until its ends are level. The ends are 2 * sqrt(2)
    // apart, and the middle point, at (1, 2) from the first, comes to lie 3 / sqrt(2) along the
    // chord and 1 / sqrt(2) above it.
    tilted->AllignChain(0, 2);
    EXPECT_NEAR(tilted->GetP(0)->x, 1, 1e-12);
    EXPECT_NEAR(tilted->GetP(0)->y, 1, 1e-12);
    EXPECT_NEAR(tilted->GetP(2)->x, 1 + 2 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(tilted->GetP(2)->y, 1, 1e-12);
    EXPECT_NEAR(tilted->GetP(1)->x, 1 + 3 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(tilted->GetP(1)->y, 1 + 1 / std::sqrt(2.0), 1e-12);

    auto bulged = MakeContour({{1, 1}, {2, 3}, {3, 3}});
    // The middle point moves by 1 square to the chord, which runs at 45 degrees, so x falls and y
    // rises by 1 / sqrt(2). The end of the chain stays.
    bulged->MoveByBulge(0, 2, 1.0);
    EXPECT_NEAR(bulged->GetP(1)->x, 2 - 1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(bulged->GetP(1)->y, 3 + 1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(bulged->GetP(2)->x, 3, 1e-12);
    EXPECT_NEAR(bulged->GetP(2)->y, 3, 1e-12);

    // Points on the chord have no height to scale: nothing moves.
    auto straight = MakeContour({{0, 0}, {1, 0}, {2, 0}});
    straight->Bulge(0, 2, 1.0);
    EXPECT_DOUBLE_EQ(straight->GetP(1)->y, 0);
    auto two = MakeContour({{0, 0}, {1, 2}, {2, -1}, {3, 0}});
    // The highest point goes from 2 to 2 + 1 = 3, a factor of 1.5. The point below the chord is
    // scaled by the same factor, from -1 to -1.5, and does not move by the same amount.
    two->Bulge(0, 3, 1.0);
    EXPECT_DOUBLE_EQ(two->GetP(1)->y, 3);
    EXPECT_DOUBLE_EQ(two->GetP(2)->y, -1.5);
}

TEST(ContourGeometry, SortingByKeys)
{
    auto c = MakeContour({{3, 0}, {1, 2}, {2, 1}, {0, 3}});
    // The largest value comes first: sorting by y gives 3, 2, 1, 0, which puts the x values in
    // rising order. Sorting by x then brings the point with x 3 and y 0 to the front.
    c->SortByCoord(1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(c->GetP(i)->x, i);
        EXPECT_EQ(c->GetP(i)->GetContourIndex(), i);
    }
    c->SortByCoord(0);
    EXPECT_DOUBLE_EQ(c->GetP(0)->y, 0);

    auto sq = Square();
    // Stretches the square to edges of 2, sqrt(2), 1 and 1. Each key holds the distance to the
    // next point, and the last point's key is the closing edge.
    sq->GetP(1)->Set(0, 2, 0);
    sq->SetDistBetPt(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(sq->GetP(0)->GetSortKey(), 2);
    EXPECT_DOUBLE_EQ(sq->GetP(1)->GetSortKey(), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(sq->GetP(3)->GetSortKey(), 1);
    // A value no distance can have. It has to survive the next call, which shows that the end
    // point of a range gets no new key.
    sq->GetP(2)->SetSortKey(-1);
    sq->SetDistBetPt(sq->GetP(0), sq->GetP(2));
    EXPECT_DOUBLE_EQ(sq->GetP(2)->GetSortKey(), -1);
    sq->SetDistBetPt(nullptr, sq->GetP(2));  // not allowed: nothing happens
    EXPECT_DOUBLE_EQ(sq->GetP(2)->GetSortKey(), -1);
}
