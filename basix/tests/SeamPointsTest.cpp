/*
 * Tests adding points to a seam contour, removing them, and the grading that carries the moves of
 * the grade points over to the points between. Each test builds a small contour, moves some points
 * in chosen sizes, runs the operation and compares places per size and per set, where set 0 is the
 * main one and set 1 is Par. Size 0 is the base from which the deltas of the other sizes are
 * measured. Regrading can renumber the points, so old places are taken before the call where a
 * test needs them.
 */
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <memory>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/Implements.h"
#include "basix/seam/SeamGrading.h"
#include "basix/seam/SegmentPoints.h"

namespace {

// A contour of points at these base places, with sizes (n, base 0) in both sets and the
// grade points named.
std::unique_ptr<CBaseCont> Contour(const std::vector<std::array<double, 2>>& at,
                                   const std::vector<int>& grades, int n = 3)
{
    auto c = std::make_unique<CBaseCont>();
    for (size_t i = 0; i < at.size(); ++i) {
        CBasePoint p(n, 0, n, 0);
        p.set_xy(at[i][0], at[i][1]);
        p.set_grade(0);
        // An index outside the contour matches no point and is ignored; a repeated one sets the
        // same flag again.
        for (int g : grades)
            if (g == static_cast<int>(i))
                p.set_grade(1);
        c->append_point(&p, 0, 0);
    }
    return c;
}

std::array<double, 2> At(CBasePoint* p, int size, int bPar)
{
    // Returned by value, so a place taken before regrading stays as it was when the point itself
    // moves.
    return {p->Get_x(size, bPar), p->Get_y(size, bPar)};
}

void ExpectAt(CBasePoint* p, int size, int bPar, std::array<double, 2> want, const char* what)
{
    EXPECT_NEAR(p->Get_x(size, bPar), want[0], 1e-9) << what << " size " << size << " set " << bPar;
    EXPECT_NEAR(p->Get_y(size, bPar), want[1], 1e-9) << what << " size " << size << " set " << bPar;
}

TEST(SegmentPoints, AddsOrReusesPoints)
{
    struct Case {
        const char* what;
        double x, y;
        int reuse, keep;
        int size, at;  // the contour's size after, the result's index
        int grade, curve;
    };
    // after is point 1 at (1, 0); its successor at (10, 0) is already a grade point. The place (4,
    // 0) is 3 and 6 away from them, so a point is inserted at index 2 and the size goes from 4 to
    // 5. The place (1.02, 0) is 0.02 from after, so with reuse nothing is added. Near the
    // successor only the curve flag shows that the asked flags were applied.
    const std::vector<Case> cases = {
        {"a new point in the segment", 4, 0, 1, 0, 5, 2, 1, 1},
        {"near after: after reused with the asked flags", 1.02, 0, 1, 0, 4, 1, 1, 1},
        {"near after, kept as it is", 1.02, 0, 1, 1, 4, 1, 0, 0},
        {"near the successor", 9.98, 0.01, 1, 0, 4, 2, 1, 1},
        {"near after without reuse: a new point", 1.02, 0, 0, 0, 5, 2, 1, 1},
    };
    for (const Case& k : cases) {
        auto c = Contour({{0, 0}, {1, 0}, {10, 0}, {10, 10}}, {0, 2});
        CBasePoint* after = c->get_point_by_num(1);
        CBasePoint* p = add_point_to_segment(c.get(), after, k.x, k.y, 1, 1, 0, k.reuse, k.keep);
        ASSERT_NE(p, nullptr) << k.what;
        EXPECT_EQ(c->GetSize(), k.size) << k.what;
        EXPECT_EQ(p->get_idx(), k.at) << k.what;
        EXPECT_EQ(p->get_grade() != 0, k.grade != 0) << k.what;
        EXPECT_EQ(p->get_splined() != 0, k.curve != 0) << k.what;
    }
    // Equally near both ends of a short segment: after wins.
    auto tie = Contour({{0, 0}, {1, 0}, {1.04, 0}, {10, 10}}, {});
    EXPECT_EQ(add_point_to_segment(tie.get(), tie->get_point_by_num(1), 1.02, 0, 0, 0, 0, 1, 1),
              tie->get_point_by_num(1));

    // Without after: behind the start of the nearest segment; none on a one-point contour.
    auto c = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {});
    // The place is 0.2 from the side between (10, 0) and (10, 10), so the new point goes behind
    // point 1 and gets index 2.
    CBasePoint* p = add_point_to_segment(c.get(), nullptr, 10.2, 5, 0, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get_idx(), 2);
    auto one = Contour({{0, 0}}, {});
    EXPECT_EQ(add_point_to_segment(one.get(), nullptr, 1, 1, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(one->GetSize(), 1);
}

TEST(SegmentPoints, NewPointsGradeLikeTheirSegmentStart)
{
    auto c = Contour({{0, 0}, {10, 0}, {10, 10}}, {0, 1, 2});
    CBasePoint* after = c->get_point_by_num(0);
    // This moves after by (1, -1) in size 1 of the main set, and the next line moves it by 3 in x
    // in size 2 of Par. The point added at (4, 0.5) must show the same deltas: (5, -0.5) and (7,
    // 0.5).
    after->set_one_point(1, 1, -1);
    after->Set_x(2, 3, 1);
    after->set_seam(0.7);
    after->set_seam_type(104);
    after->notches.Add(new CBaseNotch());
    CBasePoint* p = add_point_to_segment(c.get(), after, 4, 0.5, 0, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    ExpectAt(p, 0, 0, {4, 0.5}, "base");
    ExpectAt(p, 1, 0, {5, -0.5}, "main size 1");
    ExpectAt(p, 2, 1, {7, 0.5}, "Par size 2");
    EXPECT_EQ(p->get_seam(), 0.7);
    EXPECT_EQ(p->get_seam_type(), 104);
    EXPECT_EQ(p->notches.GetSize(), 0);
    EXPECT_EQ(p->get_imp(), nullptr);
}

// An axis from point 1 over two points, and a point added inside, at or past its run.
TEST(SegmentPoints, ImplementRunsFollowAddedAndRemovedPoints)
{
    struct Case {
        int after, skip, axe;
    };
    // The axis counts 2 points on from point 1, so its run ends at point 3. A point added after 1
    // or 2 falls inside and the count becomes 3; after 0 or 3 it falls outside. With skip set, the
    // count stays 2 even inside the run.
    for (const Case& k : std::vector<Case>{{1, 0, 3}, {2, 0, 3}, {3, 0, 2}, {1, 1, 2}, {0, 0, 2}}) {
        auto c = Contour({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}, {});
        auto* axis = new CBaseAxe(2, nullptr, 0);
        c->get_point_by_num(1)->set_imp(axis);
        CBasePoint* after = c->get_point_by_num(k.after);
        CBasePoint* next = c->get_next_point(after);
        CBasePoint* p = add_point_to_segment(c.get(), after, (after->get_x() + next->get_x()) / 2,
                                             (after->get_y() + next->get_y()) / 2, 0, 0, k.skip, 0, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(axis->get_axe_cw(), k.axe) << k.after << " " << k.skip;
        // The removal gets the same skip as the insertion; if only one of them counted the point,
        // the axis would not come back to 2.
        del_point_from_segment(c.get(), p, k.skip);
        EXPECT_EQ(axis->get_axe_cw(), 2) << k.after << " " << k.skip;
        EXPECT_EQ(c->GetSize(), 6);
    }
    auto c = Contour({{0, 0}, {10, 0}, {10, 10}}, {});
    del_point_from_segment(c.get(), nullptr, 0);
    EXPECT_EQ(c->GetSize(), 3);
}

TEST(SeamGrading, PointsFollowTheChordOfTheirGradePoints)
{
    struct Case {
        const char* what;
        std::array<double, 2> g2At1;   // the second grade point's place in size 1 of both sets
        std::array<double, 2> p1, q1;  // the points between at size 1
    };
    // The first grade point stays at (0, 0). Doubling the chord takes (5, 3) to (10, 6). Without a
    // chord left, the mean of the deltas (0, 0) and (-10, 0) moves (5, 3) to (0, 3). A quarter
    // turn takes (x, y) to (-y, x), so (5, 3) lands on (-3, 5).
    const std::vector<Case> cases = {
        {"the chord doubled", {20, 0}, {10, 6}, {10, -6}},
        {"the grade points coincide: the mean of their deltas", {0, 0}, {0, 3}, {0, -3}},
        {"the chord turned a quarter", {0, 10}, {-3, 5}, {3, 5}},
    };
    for (const Case& k : cases) {
        for (int bPar = 0; bPar < 2; ++bPar) {
            auto c = Contour({{0, 0}, {5, 3}, {10, 0}, {5, -3}}, {0, 2});
            CBasePoint* g2 = c->get_point_by_num(2);
            g2->Set_x(1, k.g2At1[0], bPar);
            g2->Set_y(1, k.g2At1[1], bPar);
            // Only one set's grade point was moved, so the point's place in the other set must
            // survive regrading unchanged.
            const std::array<double, 2> other = At(c->get_point_by_num(1), 1, 1 - bPar);
            regrade_seam_points(c.get());
            ExpectAt(c->get_point_by_num(1), 1, bPar, k.p1, k.what);
            ExpectAt(c->get_point_by_num(3), 1, bPar, k.q1, k.what);
            ExpectAt(c->get_point_by_num(1), 0, bPar, {5, 3}, k.what);
            ExpectAt(c->get_point_by_num(1), 1, 1 - bPar, other, k.what);
        }
    }
}

// Against the similarity computed directly on complex numbers, in every size of both sets.
TEST(SeamGrading, MatchesADirectRecomputationPerSize)
{
    using Z = std::complex<double>;
    const std::vector<std::array<double, 2>> at = {{1, 1}, {4, 2}, {7, 4}, {12, 3}, {11, 9}, {6, 11}, {2, 7}};
    auto c = Contour(at, {1, 3, 5}, 5);
    // Grade points move differently in every size.
    for (int g : {1, 3, 5})
        for (int bPar = 0; bPar < 2; ++bPar)
            for (int s = 1; s < 5; ++s) {
                CBasePoint* p = c->get_point_by_num(g);
                p->Set_x(s, at[g][0] + 0.3 * s * (g - 2) + bPar, bPar);
                p->Set_y(s, at[g][1] - 0.2 * s * g + 0.5 * bPar, bPar);
            }
    // The second index packs size and set: 7 means size 2 of Par. The places are kept under the
    // old point numbers, because regrading rotates the array.
    std::vector<std::vector<std::array<double, 2>>> grade(7);
    for (int i = 0; i < 7; ++i)
        for (int s = 0; s < 10; ++s)
            grade[i].push_back(At(c->get_point_by_num(i), s % 5, s / 5));
    regrade_seam_points(c.get());
    // The array now starts at the first grade point (base point 1).
    ASSERT_EQ(c->get_point_by_num(0)->get_x(), 4);
    auto original = [](int i) { return (i + 1) % 7; };
    // The contour is closed, so the third run wraps from point 5 over 6 and 0 to point 1.
    const int runs[3][2] = {{1, 3}, {3, 5}, {5, 1}};
    for (auto [a, b] : runs)
        for (int i = (a + 1) % 7; i != b; i = (i + 1) % 7)
            for (int s = 1; s < 10; ++s) {
                // Index 5 is the base size of Par; the loop starts at 1 to leave out the base of
                // the main set as well.
                if (s == 5)
                    continue;
                const Z G1(at[a][0], at[a][1]), G2(at[b][0], at[b][1]), P(at[i][0], at[i][1]);
                const Z C1(grade[a][s][0], grade[a][s][1]), C2(grade[b][s][0], grade[b][s][1]);
                // Maps G1 to C1 and G2 to C2; the quotient of the two chords holds both the turn
                // and the scale.
                const Z want = C1 + (P - G1) * (C2 - C1) / (G2 - G1);
                CBasePoint* p = c->get_point_by_num((i + 6) % 7);
                ASSERT_EQ(original((i + 6) % 7), i);
                ExpectAt(p, s % 5, s / 5, {want.real(), want.imag()}, "regraded");
            }
}

TEST(SeamGrading, SingleOrNoGradePointTranslates)
{
    for (int withGrade = 0; withGrade < 2; ++withGrade) {
        auto c = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                         withGrade ? std::vector<int>{2} : std::vector<int>{});
        // Without a grade point, point 0 sets the shift for the whole contour and must be a grade
        // point afterwards. With one, regrading brings old point 2 to index 0, where the same
        // check finds it.
        CBasePoint* g = c->get_point_by_num(withGrade ? 2 : 0);
        const std::array<double, 2> gBase = {g->get_x(), g->get_y()};
        g->Set_x(2, gBase[0] + 2, 0);
        g->Set_y(2, gBase[1] + 1, 0);
        g->Set_x(1, gBase[0] - 3, 1);
        regrade_seam_points(c.get());
        EXPECT_NE(c->get_point_by_num(0)->get_grade(), 0);
        for (int i = 0; i < 4; ++i) {
            CBasePoint* p = c->get_point_by_num(i);
            ExpectAt(p, 2, 0, {p->get_x() + 2, p->get_y() + 1}, "main size 2");
            ExpectAt(p, 1, 1, {p->get_x() - 3, p->get_y()}, "Par size 1");
        }
    }
    auto empty = std::make_unique<CBaseCont>();
    regrade_seam_points(empty.get());
    EXPECT_EQ(empty->GetSize(), 0);
}

TEST(SeamGrading, TakesTheNearestReferenceGrading)
{
    auto reference = Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 1, 2, 3});
    for (int i = 0; i < 4; ++i)
        for (int bPar = 0; bPar < 2; ++bPar) {
            CBasePoint* r = reference->get_point_by_num(i);
            // The shifts differ from point to point, so grading taken from the wrong corner shows:
            // point 3 gets 4 in x at size 1 and, in Par, -5 in y at size 2.
            r->Set_x(1, r->get_x() + i + 1, bPar);
            r->Set_y(2, r->get_y() - i - 1 - bPar, bPar);
        }
    struct Case {
        const char* what;
        std::vector<std::array<double, 2>> seam;
        std::vector<int> grades;
        std::vector<int> from;  // the reference point each seam grade point grades like
    };
    // In the last case (-1, -1) and (1, -1) both lie about 1.41 from corner (0, 0), so both take
    // its grading and reference point 1 goes unused.
    const std::vector<Case> cases = {
        {"exactly under the seam's grade points",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {0, 1, 2, 3},
         {0, 1, 2, 3}},
        {"the seam beside the reference",
         {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}},
         {0, 1, 2, 3},
         {0, 1, 2, 3}},
        {"two seam points near one corner",
         {{-1, -1}, {1, -1}, {11, 11}, {-1, 11}},
         {0, 1, 2, 3},
         {0, 0, 2, 3}},
    };
    for (const Case& k : cases) {
        auto seam = Contour(k.seam, k.grades);
        take_grading_from(seam.get(), reference.get());
        for (size_t j = 0; j < k.grades.size(); ++j) {
            CBasePoint* g = seam->get_point_by_num(k.grades[j]);
            CBasePoint* r = reference->get_point_by_num(k.from[j]);
            for (int bPar = 0; bPar < 2; ++bPar)
                for (int s = 0; s < 3; ++s) {
                    // Deltas are compared, not places, because the seam and the reference may have
                    // different base places.
                    EXPECT_NEAR(g->Get_x(s, bPar) - g->get_x(), r->Get_x(s, bPar) - r->get_x(), 1e-12)
                        << k.what;
                    EXPECT_NEAR(g->Get_y(s, bPar) - g->get_y(), r->Get_y(s, bPar) - r->get_y(), 1e-12)
                        << k.what;
                }
        }
    }
    auto none = Contour({{0, 0}, {10, 0}}, {});
    auto seam = Contour({{0, 0}, {10, 0}}, {});
    take_grading_from(seam.get(), none.get());
    EXPECT_EQ(seam->get_point_by_num(0)->get_grade(), 0);
}

}  // namespace
