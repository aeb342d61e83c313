/*
 * Checks points, the point array and the implement chain against places worked out by hand, on
 * contours small enough to follow by index. Points are graded size by size and then appended to a
 * contour, where they are addressed by index. An implement hangs off its owner point in a linked
 * chain and names its far end by a signed step count from that owner, so queries that need the end
 * also take the contour and the owner. Objects made with new are handed to a point or released
 * through their chain, so each must have exactly one holder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/Implements.h"

namespace {

// A closed contour of n points on a circle, one size in each set.
std::unique_ptr<CBaseCont> Ring(int n)
{
    auto c = std::make_unique<CBaseCont>();
    for (int i = 0; i < n; ++i) {
        CBasePoint p(std::cos(2 * M_PI * i / n) * 10, std::sin(2 * M_PI * i / n) * 10);
        // p dies at the end of each pass, so the contour has to keep a copy of its own rather than
        // this address.
        c->append_point(&p, 0, 0);
    }
    return c;
}

// Follows the chain forward from e, so elements in front of e are not listed; a null e gives an
// empty vector.
std::vector<int> Codes(CBaseImpList* e)
{
    std::vector<int> codes;
    for (; e; e = e->get_next_imp())
        codes.push_back(e->code);
    return codes;
}

TEST(BasePoint, DefaultsCopiesAndAssignment)
{
    CBasePoint p(3.0, 4.0);
    EXPECT_EQ(p.get_idx(), -1);
    EXPECT_EQ(p.GetSizesNum(), 1);
    EXPECT_EQ(p.GetParSizesNum(), 1);
    EXPECT_EQ(p.notches.GetSize(), 0);
    EXPECT_EQ(p.get_imp(), nullptr);
    EXPECT_EQ(p.get_grade(), 1);
    EXPECT_EQ(p.get_splined(), 0);
    EXPECT_EQ(p.get_xy().x, 3.0);

    auto src = std::make_unique<CBasePoint>(5, 2, 3, 1);
    src->set_xy(1, 2);
    src->set_one_point(4, 9, 9);
    src->set_seam(1.5);
    src->set_seam_type(104);
    src->set_seam_mit(0.25);
    src->set_seam_var(1);
    src->set_seam_var_nx(1);
    src->set_seam_nx(-0.5);
    auto* notch = new CBaseNotch(5, 2, 3, 1);
    notch->tag = 77;
    src->notches.Add(notch);
    src->set_imp(new CBaseAxe(2, nullptr, 11));
    // The constructor links the new axis into the chain, so its result needs no variable. The
    // checks below go through get_first_imp() to start at the head, whichever element the point
    // itself holds.
    new CBaseAxe(-1, src->get_imp(), 12);  // in front: 12, 11

    struct Case {
        int noNotches, noImps;
    };
    // All four flag pairs run because notches and implements are left out independently of each
    // other.
    for (const Case& c : std::vector<Case>{{1, 1}, {0, 0}, {1, 0}, {0, 1}}) {
        auto copy = std::make_unique<CBasePoint>(*src, c.noNotches, c.noImps);
        EXPECT_EQ(copy->get_idx(), -1);
        EXPECT_EQ(copy->get_xy(4).x, 9);
        EXPECT_EQ(copy->get_seam(), 1.5);
        EXPECT_EQ(copy->get_seam_type(), 104);
        EXPECT_EQ(copy->get_seam_mit(), 0.25);
        EXPECT_EQ(copy->get_seam_var() + copy->get_seam_var_nx(), 2);
        EXPECT_EQ(copy->get_seam_nx(), -0.5);
        EXPECT_EQ(copy->notches.GetSize(), c.noNotches ? 0 : 1);
        if (!c.noNotches) {
            EXPECT_NE(copy->notches[0], notch);
            EXPECT_EQ(copy->notches[0]->tag, 77);
        }
        if (c.noImps) {
            EXPECT_EQ(copy->get_imp(), nullptr);
        } else {
            ASSERT_NE(copy->get_imp(), nullptr);
            EXPECT_NE(copy->get_imp(), src->get_imp());
            // Copying turns the chain round: 12, 11 in the source reads 11, 12 in the copy.
            EXPECT_EQ(Codes(copy->get_imp()->get_first_imp()), (std::vector<int>{11, 12}));
        }
        copy.reset();  // the source keeps its own (checked under the sanitizer)
        EXPECT_EQ(src->notches[0]->tag, 77);
        EXPECT_EQ(Codes(src->get_imp()->get_first_imp()), (std::vector<int>{12, 11}));
    }

    auto cont = Ring(3);
    CBasePoint* inCont = (*cont)[1];
    *inCont = *src;
    EXPECT_EQ(inCont->get_idx(), -1);
    EXPECT_EQ(inCont->get_xy(4).x, 9);
    EXPECT_EQ(inCont->notches.GetSize(), 1);
    // The assignment left -1 as the index, so the one matching the point's place in the contour is
    // put back.
    inCont->set_idx(1);
}

TEST(BasePoint, SizeMovesAndAbsoluteRoundTrip)
{
    CBasePoint p(5, 2, 3, 1);
    std::vector<double> xs = {1, 2, 3, 5, 8}, ys = {0, 1, 0, -1, 2};
    // Written in rising order, the base (size 2) is set after sizes 0 and 1, so those two must
    // hold their places when the base moves under them.
    for (int i = 0; i < 5; ++i)
        p.set_one_point(i, xs[i], ys[i]);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(p.get_xy(i).x, xs[i], 1e-12) << i;
        EXPECT_NEAR(p.get_xy(i).y, ys[i], 1e-12) << i;
    }
    p.set_one_point(2, 3.5, 0.5);  // the base moves alone
    xs[2] = 3.5;
    ys[2] = 0.5;
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(p.get_xy(i).x, xs[i], 1e-12) << i;
    p.set_one_point(7, 100, 100);  // beyond the set: written, not a size
    // A read outside the 5 sizes falls back to the base place, 3.5, not to the 100 just written.
    EXPECT_EQ(p.Get_x(7, 0), 3.5);

    CBasePoint carrier(5, 2, 3, 1), other(5, 2, 3, 1);
    // The carrier holds absolute places where deltas normally stand, and set_rel_points() turns
    // them back into deltas; the round trip must give every size its place again.
    p.get_abs_points(carrier);
    other.set_rel_points(carrier);
    double ax[5], ay[5];
    other.get_abs_points(ax, ay);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(ax[i], xs[i], 1e-12);
        EXPECT_NEAR(ay[i], ys[i], 1e-12);
    }

    struct Case {
        double cx, cy, ox, oy;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0}, {5, -3, 2, 7}, {-1, 4, 100, 0}}) {
        CBasePoint q(1, 0, 3, 1);
        q.GetParData().SetDX(2, 1.0);
        // A delta is a direction, so the quarter turn takes (1, 0) to (0, 1) whatever the centre
        // and the last argument are, and the base position stays at 0.
        q.RotatePar(M_PI / 2, c.cx, c.cy, CBasePointType(c.ox, c.oy));
        EXPECT_NEAR(q.GetParData().GetDX(2), 0.0, 1e-12);
        EXPECT_NEAR(q.GetParData().GetDY(2), 1.0, 1e-12);
        EXPECT_EQ(q.get_x(), 0.0);
    }
}

TEST(BasePointsArray, NumbersItsPoints)
{
    CBasePointsArray a;
    std::vector<std::unique_ptr<CBasePoint>> points;
    for (int i = 0; i < 8; ++i) {
        points.push_back(std::make_unique<CBasePoint>(i, 0));
        a.Add(points.back().get());
    }
    // Takes out points 2, 3 and 4. Points 0, 1, 5, 6, 7 close up and are renumbered 0 to 4, while
    // the removed ones get -1. The array does not own them: the vector of unique_ptr does.
    a.RemoveAt(2, 3);
    ASSERT_EQ(a.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i]->get_idx(), i);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(points[i]->get_idx(), -1);
    a.InsertAt(0, points[3].get());
    EXPECT_EQ(points[3]->get_idx(), 0);
    EXPECT_EQ(points[7]->get_idx(), 5);
    a.RemoveAll();
    EXPECT_EQ(points[7]->get_idx(), -1);

    CBasePointsArray big;
    CBasePoint one(0, 0);
    // 40000 is past 32767, so an index kept in a signed 16-bit field would fail the check on the
    // last point.
    std::vector<CBasePoint> many(40000, one);
    for (CBasePoint& p : many)
        big.Add(&p);
    EXPECT_EQ(big.GetSize(), 40000);
    EXPECT_EQ(many[39999].get_idx(), 39999);
    // many is declared after big and so is destroyed first; emptying big here leaves it no
    // pointers to dead points.
    big.RemoveAll();
}

TEST(Implements, AxisSpans)
{
    auto c = Ring(8);
    CBasePoint* owner = (*c)[5];
    struct Case {
        int axe, end;
        std::vector<int> in, inner;
    };
    // From owner 5 on a ring of 8, a step count of 3 wraps to (5 + 3) mod 8 = 0 and -3 goes back
    // to 2. A count of 0 ends on the owner itself, covers just that point and yields no line.
    for (const Case& k :
         std::vector<Case>{{3, 0, {5, 6, 7, 0}, {6, 7}}, {-3, 2, {5, 4, 3, 2}, {4, 3}}, {0, 5, {5}, {}}}) {
        CBaseAxe axis(k.axe, nullptr, 0);
        EXPECT_EQ(axis.get_axe_end(owner, c.get()), (*c)[k.end]);
        std::vector<int> in, inner;
        for (int i = 0; i < 8; ++i) {
            if (axis.is_point_in_imp((*c)[i], owner, c.get(), 0, nullptr))
                in.push_back(i);
            // With the flag at 1 both ends of the span are excluded.
            if (axis.is_point_in_imp((*c)[i], owner, c.get(), 1, nullptr))
                inner.push_back(i);
        }
        // The table lists points in the order the axis passes them, the loop finds them by rising
        // index, so both sides are sorted before comparing.
        std::sort(in.begin(), in.end());
        std::sort(inner.begin(), inner.end());
        std::vector<int> want = k.in, wantInner = k.inner;
        std::sort(want.begin(), want.end());
        std::sort(wantInner.begin(), wantInner.end());
        EXPECT_EQ(in, want) << k.axe;
        EXPECT_EQ(inner, wantInner) << k.axe;
        double x1, y1, x2, y2;
        EXPECT_EQ(axis.get_impliment_lines(0, &x1, &y1, &x2, &y2, c.get(), owner, 0), k.axe ? 1 : 0);
    }
    EXPECT_EQ(CBaseAxe(3, nullptr, 0).get_axe_end(nullptr, c.get()), nullptr);

    struct Step {
        int axe, k, increase, expect, nonZero;
    };
    // Steps are added away from zero and taken off towards it, keeping the sign: -3 grown by 2 is
    // -5, -4 cut by 1 is -3. The decrease returns 0 once no span is left; nonZero is compared on
    // those rows alone.
    for (const Step& s : std::vector<Step>{
             {1, 1, 0, 0, 0}, {-1, 1, 0, 0, 0}, {-3, 2, 1, -5, 1}, {4, 1, 1, 5, 1}, {-4, 1, 0, -3, 1}}) {
        CBaseAxe axis(s.axe, nullptr, 0);
        if (s.increase)
            axis.increase_point_number(s.k);
        else
            EXPECT_EQ(axis.decrease_point_number(s.k), s.nonZero);
        EXPECT_EQ(axis.get_axe_cw(), s.expect);
    }

    // The distance to the axis from point 5 to point 7 of a square 0..10.
    CBaseCont sq;
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}) {
        CBasePoint p(x, y);
        sq.append_point(&p, 0, 0);
    }
    // Owned by sq[0], two steps reach the opposite corner, so the axis runs from (0, 0) to (10,
    // 10). The foot from (10, 0) is (5, 5), at a distance of sqrt(50).
    CBaseAxe diag(2, nullptr, 0);
    double nx = 0, ny = 0;
    EXPECT_NEAR(diag.dist_to_point(10, 0, 0, &sq, sq[0], &nx, &ny, 0), std::sqrt(50.0), 1e-12);
    EXPECT_NEAR(nx, 5, 1e-12);
    // The foot would fall before the start of the segment, so the distance is to the end (0, 0):
    // 3, 4, 5. The infinite line would give about 0.71. Null is accepted for the foot.
    EXPECT_NEAR(diag.dist_to_point(-3, -4, 0, &sq, sq[0], nullptr, nullptr, 0), 5, 1e-12);
}

TEST(Implements, ChainCopiesStandReversed)
{
    auto* a = new CBaseAxe(1, nullptr, 1);
    auto* b = new CBaseAxe(2, nullptr, 2);
    b->insert_after(a);
    CBaseGradesArray xs, ys;
    xs[0] = 4;
    ys[0] = 5;
    auto* c = new CBaseMatper(xs, ys, xs, ys, 1, 0, 1, 0, 3, 1, 0.5, 2.5, nullptr, 3);
    c->insert_after(b);
    EXPECT_EQ(Codes(a), (std::vector<int>{1, 2, 3}));
    CBaseImpList* copies = a->copy_all_impliments(nullptr);
    EXPECT_EQ(Codes(copies), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(copies->get_prev(), nullptr);
    // The copy of the last element stands first, and the cast shows that it kept its derived type.
    auto* dart = dynamic_cast<CBaseMatper*>(copies);
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->get_dart_cw(), 3);
    EXPECT_EQ(dart->drill_dist, 0.5);
    EXPECT_EQ(dart->dart_val, 2.5);
    EXPECT_EQ(dart->get_impliment_coordinates(0, 0).x, 4);

    auto* dest = new CBaseAxe(9, nullptr, 9);
    // Copies go in front of dest and the new head is returned, so dest becomes the tail of that
    // chain.
    CBaseImpList* last = a->copy_all_impliments(dest);
    EXPECT_EQ(Codes(last), (std::vector<int>{3, 2, 1, 9}));
    CBaseImpList* nil = nullptr;
    EXPECT_EQ(nil ? nil->copy_all_impliments(dest) : dest, dest);
    // dest went into last's chain and b and c into a's, so these three calls cover every element
    // once.
    copies->remove_list();
    last->remove_list();
    a->remove_list();
}

TEST(Implements, DartLegsAndDrillPoint)
{
    // Owner O, end E around the dart point D.
    struct Case {
        double ox, oy, ex, ey, dx, dy;
        int mode;
        int found;
        double x, y;
    };
    const std::vector<Case> cases = {
        {-1, 1, 1, 1, 0, 0, 1, 1, 0, 0.5},     {-1, 1, 1, 1, 0, 0, 9, 0, 0, 0},  // no drill mark
        {-1, 1, 1, 1, -1, 1.0005, 1, 0, 0, 0},                                   // a vanishing leg
        {-1, 0, 1, 0, 0, 0, 1, 0, 0, 0},                                         // opposite legs: a flat dart
        {0, 0, 4, 0, 2, 3, 1, 1, 2, 2.5},
    };
    for (const Case& k : cases) {
        CBaseCont c;
        CBasePoint o(k.ox, k.oy), e(k.ex, k.ey);
        c.append_point(&o, 0, 0);
        c.append_point(&e, 0, 0);
        CBaseGradesArray xs, ys;
        xs[0] = k.dx;
        ys[0] = k.dy;
        CBaseMatper dart(xs, ys, xs, ys, 1, 0, 1, 0, 1, k.mode, 0.5, 0, nullptr, 0);
        double x = 0, y = 0;
        // The drill point lies drill_dist from D along the bisector of the two legs. For D (2, 3)
        // with ends (0, 0) and (4, 0) the bisector points straight down, giving (2, 2.5). Legs in
        // opposite directions cancel out and a leg of 0.0005 has no usable direction, so neither
        // yields a point.
        EXPECT_EQ(dart.get_drill_point(c[0], &c, &x, &y, 0, 0), k.found)
            << k.dx << "," << k.dy << " " << k.mode;
        if (k.found) {
            EXPECT_NEAR(x, k.x, 1e-12);
            EXPECT_NEAR(y, k.y, 1e-12);
        }
        double lx1[2], ly1[2], lx2[2], ly2[2];
        // One line per leg, O to D and then D to E, hence the arrays of two.
        ASSERT_EQ(dart.get_impliment_lines(0, lx1, ly1, lx2, ly2, &c, c[0], 0), 2);
        EXPECT_EQ(lx1[0], k.ox);
        EXPECT_EQ(lx2[0], k.dx);
        EXPECT_EQ(lx2[1], k.ex);
        EXPECT_EQ(dart.get_point_dart(&c, c[0]), c[1]);
    }

    // Per size, with the size clamped to the set.
    CBaseCont c;
    CBasePoint o(3, 1, 1, 0), e(3, 1, 1, 0);
    for (int s = 0; s < 3; ++s) {
        o.set_one_point(s, -1 - s, 1);
        e.set_one_point(s, 1 + s, 1);
    }
    c.append_point(&o, 0, 0);
    c.append_point(&e, 0, 0);
    CBaseGradesArray xs, ys, one;
    for (int s = 0; s < 3; ++s) {
        xs[s] = 0;
        // The dart point is an absolute place per size, (0, -s), not a delta.
        ys[s] = 1 - (s + 1);
    }
    one[0] = 0;
    CBaseMatper dart(xs, ys, one, one, 3, 1, 1, 0, -1, 1, 1.0, 0, nullptr, 0);
    // Sizes 3 and 4 are read as size 2, the last one, unlike a point's coordinates, which fall
    // back to the base.
    for (int s = 0; s < 5; ++s) {
        const int clamped = s > 2 ? 2 : s;
        double x = 0, y = 0;
        ASSERT_EQ(dart.get_drill_point(c[0], &c, &x, &y, s, 0), 1);
        EXPECT_NEAR(x, 0, 1e-12);
        EXPECT_NEAR(y, -clamped + 1.0, 1e-12) << s;
        dart.get_center_point(&x, &y, s, 0);
        EXPECT_NEAR(y, -clamped, 1e-12);
    }
    EXPECT_EQ(dart.FindDartPointP(&c), nullptr);
    // The dart on the stack hangs on no point, so the search finds nothing; the heap copy is found
    // at the point that now holds it.
    c[1]->set_imp(new CBaseMatper(dart, nullptr));
    EXPECT_EQ(static_cast<CBaseMatper*>(c[1]->get_imp())->FindDartPointP(&c), c[1]);
}

}  // namespace
