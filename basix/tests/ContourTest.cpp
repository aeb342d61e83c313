/*
 * Checks what CBaseCont does with its ring of points: counting runs, orientation, seam side,
 * finding the nearest segment, deleting and shifting points, copying cached chains, and grading.
 * Runs between two points go forward and wrap past the last index. In grading, the grade points
 * carry positions set for each size and update_grading derives the other points from them, so the
 * flags and positions must be in place before that call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/Implements.h"

namespace {

std::unique_ptr<CBaseCont> Points(const std::vector<std::pair<double, double>>& xy, int sizes = 1,
                                  int base = 0)
{
    auto c = std::make_unique<CBaseCont>();
    for (auto [x, y] : xy) {
        CBasePoint p(sizes, base, 1, 0);
        p.set_xy(x, y);
        c->append_point(&p, 0, 0);
    }
    return c;
}

TEST(Contour, RunsOrientationAndSeamSide)
{
    auto eight = Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
    struct Between {
        int a, b, c, expect;
    };
    // Both ends belong to the run. From 5 to 1 it covers 5, 6, 7, 0, 1, so 0 is in and 3 is out;
    // equal ends stand for the whole ring.
    for (const Between& k : std::vector<Between>{
             {2, 2, 0, 1}, {2, 2, 7, 1}, {5, 1, 0, 1}, {5, 1, 3, 0}, {1, 5, 5, 1}, {1, 5, 6, 0}})
        EXPECT_EQ(eight->is_between(k.a, k.b, k.c), k.expect) << k.a << " " << k.b << " " << k.c;
    // The count includes both ends: 6, 7, 0, 1 makes four.
    EXPECT_EQ(eight->get_chain_point_number((*eight)[6], (*eight)[1], 0), 4);
    EXPECT_EQ(eight->get_chain_point_number((*eight)[3], (*eight)[3], 0), 1);
    (*eight)[7]->set_grade(0);
    // With the last argument 1 only grade points count, so point 7 drops out.
    EXPECT_EQ(eight->get_chain_point_number((*eight)[6], (*eight)[1], 1), 3);

    EXPECT_EQ(Points({{0, 0}, {0, 1}, {1, 1}, {1, 0}})->is_clockwise(), 1);
    EXPECT_EQ(Points({{1, 0}, {1, 1}, {0, 1}, {0, 0}})->is_clockwise(), 0);
    // Two points enclose no area, and the answer is then defined as clockwise.
    EXPECT_EQ(Points({{1, 0}, {0, 0}})->is_clockwise(), 1);

    struct Side {
        std::vector<double> widths;
        int side;
        std::vector<double> after;
    };
    // The first width clearly different from zero decides the side, and the other widths take its
    // sign. In the first row 0.0005 is too small to decide, so -2 does, and 3 becomes -3. Widths
    // of zero stay zero, and if nothing decides, the side is 0.
    for (const Side& k : std::vector<Side>{{{0, 0.0005, -2, 3}, -1, {0, -0.0005, -2, -3}},
                                           {{0, 0, 0}, 0, {0, 0, 0}},
                                           {{1, -1, 2}, 1, {1, 1, 2}}}) {
        auto c = Points(std::vector<std::pair<double, double>>(k.widths.size(), {0, 0}));
        for (size_t i = 0; i < k.widths.size(); ++i)
            (*c)[static_cast<int>(i)]->set_seam(k.widths[i]);
        EXPECT_EQ(c->create_seam_sgn(), k.side);
        for (size_t i = 0; i < k.widths.size(); ++i)
            EXPECT_EQ((*c)[static_cast<int>(i)]->get_seam(), k.after[i]) << i;
    }
}

TEST(Contour, NearestSegment)
{
    auto c = Points({{0, 0}, {10, 0}, {10, 0.0005}, {10, 10}, {0, 10}});
    struct Case {
        double x, y;
        int start;
        double dist;
    };
    // The point returned is the start of the nearest segment. (-1, 5) is nearest to the closing
    // segment, which starts at point 4. The contour also holds a segment only 0.0005 long, from
    // point 1 to point 2, which must not disturb the search.
    for (const Case& k : std::vector<Case>{{5, -2, 0, 2}, {12, 5, 2, 2}, {5, 11, 3, 1}, {-1, 5, 4, 1}}) {
        double d = -1;
        CBasePoint* p = c->find_segment(k.x, k.y, &d, nullptr, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->get_idx(), k.start) << k.x << "," << k.y;
        EXPECT_NEAR(d, k.dist, 1e-9);
    }
    CBaseCont one;
    // An empty contour has no segment to offer, and the null outputs must be tolerated.
    EXPECT_EQ(one.find_segment(0, 0, nullptr, nullptr, 0), nullptr);
}

TEST(Contour, DeleteShiftAndCopyChains)
{
    auto c = Points({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(c->GetClosed(), 1);
    c->del_point((*c)[1], 0);
    EXPECT_EQ(c->GetSize(), 2);
    // Two points can no longer form a closed outline, so the deletion opens the contour; the
    // remaining points are renumbered.
    EXPECT_EQ(c->GetClosed(), 0);
    EXPECT_EQ((*c)[1]->get_idx(), 1);

    // An axis spanning the deleted point is shortened by one.
    auto d = Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    (*d)[0]->set_imp(new CBaseAxe(3, nullptr, 0));
    d->del_point((*d)[2], 0);
    EXPECT_EQ(static_cast<CBaseAxe*>((*d)[0]->get_imp())->get_axe_cw(), 2);

    CBaseChain* before = d->GetChain(0);
    d->shift_begin((*d)[0]);
    EXPECT_EQ(d->GetChain(0), before);  // nothing changed
    // The x values are now 0, 1, 3, 4. Starting at the third point turns them into 3, 4, 0, 1, so
    // index 3 holds 1.
    CBasePoint* third = (*d)[2];
    d->shift_begin(third);
    EXPECT_EQ((*d)[0], third);
    EXPECT_EQ(third->get_idx(), 0);
    EXPECT_EQ((*d)[3]->get_x(), 1);

    auto src = Points({{0, 0}, {4, 0}, {4, 4}}, 1, 0);
    for (int i = 0; i < 3; ++i)
        (*src)[i]->GetParData().Init(3, 0);
    // Builds Par size 2 and no other, which leaves the earlier slots of the source empty for the
    // copies below.
    ASSERT_NE(src->GetChain(-1 - 2), nullptr);
    CBaseCont copy(*src);
    copy.CopyChains(*src);
    EXPECT_EQ(copy.GetChain(-1 - 0) != nullptr, true);  // built on asking
    CBaseCont fresh(*src);
    fresh.CopyChains(*src);
    // Only Par size 2 was built in the source: the copy holds a copy there, nulls before.
    EXPECT_NE(fresh.GetChain(-1 - 2), src->GetChain(-1 - 2));
    EXPECT_EQ(fresh.GetChain(-1 - 2)->get_vertexs_num(), 3);
}

TEST(Contour, GradingFromGradePoints)
{
    // Four points, three sizes (base 1); grade points 0 and 2 graded by hand.
    auto c = Points({{0, 0}, {5, 1}, {10, 0}, {5, -2}}, 3, 1);
    (*c)[1]->set_grade(0);
    (*c)[3]->set_grade(0);
    (*c)[0]->set_one_point(0, -1, 0);
    (*c)[0]->set_one_point(2, 1, 0);
    (*c)[2]->set_one_point(0, 8, 0);
    (*c)[2]->set_one_point(2, 13, 1);
    // In size 0 the chord from point 0 to point 2 runs from (-1, 0) to (8, 0), a scale of 0.9
    // without rotation, so point 1 moves from (5, 1) to (3.5, 0.9). Size 2 adds a slight rotation.
    c->update_grading();
    for (int s : {0, 2}) {
        // The similarity that maps the base chord 0-2 onto the chord of size s.
        const double gx = (*c)[0]->Get_x(s, 0), gy = (*c)[0]->Get_y(s, 0);
        const double hx = (*c)[2]->Get_x(s, 0), hy = (*c)[2]->Get_y(s, 0);
        // The base chord is 10 long and lies along the x axis from the origin, so its angle needs
        // no subtracting.
        const double k = std::hypot(hx - gx, hy - gy) / 10.0, a = std::atan2(hy - gy, hx - gx);
        auto map = [&](double px, double py) {
            return std::pair<double, double>{gx + k * (px * std::cos(a) - py * std::sin(a)),
                                             gy + k * (px * std::sin(a) + py * std::cos(a))};
        };
        const auto p1 = map(5, 1);
        EXPECT_NEAR((*c)[1]->Get_x(s, 0), p1.first, 1e-12) << s;
        EXPECT_NEAR((*c)[1]->Get_y(s, 0), p1.second, 1e-12) << s;
        // Point 3 lies between grade point 2 and grade point 0 (the pair wraps).
        const double L0 = 10, A0 = M_PI, Lp = std::hypot(-5, -2), Ap = std::atan2(-2, -5);
        // The same mapping in polar form, taken from point 2. For size 0, Ls is 9 and As equals
        // A0, so the offset (-5, -2) shrinks to (-4.5, -1.8) and lands at (3.5, -1.8).
        const double Ls = std::hypot(gx - hx, gy - hy), As = std::atan2(gy - hy, gx - hx);
        EXPECT_NEAR((*c)[3]->Get_x(s, 0), hx + Ls * Lp / L0 * std::cos(As + Ap - A0), 1e-12);
        EXPECT_NEAR((*c)[3]->Get_y(s, 0), hy + Ls * Lp / L0 * std::sin(As + Ap - A0), 1e-12);
    }

    // One grade point: the whole contour moves like it in every size.
    auto one = Points({{0, 0}, {5, 1}, {10, 0}, {5, -2}}, 4, 0);
    for (int i = 1; i < 4; ++i)
        (*one)[i]->set_grade(0);
    (*one)[0]->set_one_point(3, 1, 0);
    // A single grade point gives no chord, so neither scale nor rotation can be derived and only
    // its shift of 1 is passed on.
    one->update_grading();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR((*one)[i]->Get_x(3, 0) - (*one)[i]->get_x(), 1.0, 1e-12);
        EXPECT_NEAR((*one)[i]->Get_y(3, 0) - (*one)[i]->get_y(), 0.0, 1e-12);
    }
    // No grade point: every size collapses onto the base.
    (*one)[0]->set_grade(0);
    one->update_grading();
    // The shift of 1 set earlier for size 3 is overwritten by the base x of 0.
    EXPECT_EQ((*one)[0]->Get_x(3, 0), 0.0);
}

}  // namespace
