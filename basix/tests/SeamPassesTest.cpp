/*
 * Runs the single passes that tidy a seam contour, each called directly on a small contour placed
 * by hand. Contour builds the input, the pass changes it in place, and Base reads back the base
 * places for comparison with worked ones. The cut loops are also checked through GeosValid, which
 * asks GEOS about the polygon of one size, and the split curve is measured against a copy of the
 * chain taken beforehand. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <geos_c.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/curves/Chain.h"
#include "basix/curves/Spline.h"
#include "basix/seam/SeamPasses.h"

namespace {

using Places = std::vector<std::array<double, 2>>;

// A contour of corner points, none a grade point, at these base places, every size of both sets at the place times (1 + size/10).
std::unique_ptr<CBaseCont> Contour(const Places& at, int n = 1, const std::vector<int>& curves = {})
{
    auto c = std::make_unique<CBaseCont>();
    for (size_t i = 0; i < at.size(); ++i) {
        // Both sets get n sizes with size 0 as the base, so set_xy fills size 0 and the scaling
        // loop below can start at size 1.
        CBasePoint p(n, 0, n, 0);
        p.set_xy(at[i][0], at[i][1]);
        p.set_grade(0);
        for (int k : curves)
            if (k == static_cast<int>(i))
                p.set_splined(1);
        c->append_point(&p, 0, 0);
    }
    for (int i = 0; i < c->GetSize(); ++i)
        for (int s = 1; s < n; ++s)
            for (int bPar = 0; bPar < 2; ++bPar) {
                (*c)[i]->Set_x(s, at[i][0] * (1 + s / 10.0), bPar);
                (*c)[i]->Set_y(s, at[i][1] * (1 + s / 10.0), bPar);
            }
    return c;
}

// The result is compared with EXPECT_EQ, so the places must match exactly, without a tolerance.
// New points such as the crossings (5, 4) and (5, 5) have to come out as exact doubles too.
Places Base(CBaseCont& c)
{
    Places out;
    for (int i = 0; i < c.GetSize(); ++i)
        out.push_back({c[i]->get_x(), c[i]->get_y()});
    return out;
}

// GEOS's word on the polygon of the contour in one size.
bool GeosValid(CBaseCont& c, int size)
{
    GEOSContextHandle_t h = GEOS_init_r();
    const int n = c.GetSize();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n + 1), 2);
    // A GEOS ring must end on its first point, so i runs to n and i % n repeats point 0.
    for (int i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), c[i % n]->Get_x(size, 0),
                             c[i % n]->Get_y(size, 0));
    // The ring takes over the sequence and the polygon takes over the ring, so destroying the
    // polygon frees all three.
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    // GEOSisValid_r gives 2 on an exception; comparing with 1 makes that count as not valid.
    const bool valid = GEOSisValid_r(h, poly) == 1;
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
    return valid;
}

TEST(SeamPasses, LoopsAreCutAtTheirCrossing)
{
    struct Case {
        const char* what;
        Places at;
        Places want;
        std::array<double, 2> crossing;
    };
    // In the first case the side down x = 5 crosses the side along y = 4, and (5, 3), (4, 4) give
    // way to (5, 4). In the second the two halves have equal area, so size cannot decide: the half
    // through (10, 10), (10, 0) runs clockwise and stays, the one through (0, 10), (0, 0) runs the
    // other way and goes.
    const std::vector<Case> cases = {
        {"offsets overshooting at a reflex corner",
         {{-1, 10}, {5, 10}, {5, 3}, {4, 4}, {11, 4}, {11, -1}, {-1, -1}},
         {{-1, 10}, {5, 10}, {5, 4}, {11, 4}, {11, -1}, {-1, -1}},
         {5, 4}},
        {"a neck crossed by its offsets: the loop between the crossings stays",
         {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
         {{5, 5}, {10, 10}, {10, 0}},
         {5, 5}},
    };
    for (const Case& k : cases) {
        auto c = Contour(k.at, 3);
        // Guards the test itself: the input must really cross itself, or the validity checks after
        // the pass would prove nothing.
        ASSERT_FALSE(GeosValid(*c, 0)) << k.what;
        remove_seam_loops(c.get(), 0);
        EXPECT_EQ(Base(*c), k.want) << k.what;
        for (int s = 0; s < 3; ++s)
            EXPECT_TRUE(GeosValid(*c, s)) << k.what << " size " << s;
        CBasePoint* x = nullptr;
        for (int i = 0; i < c->GetSize(); ++i)
            if ((*c)[i]->get_x() == k.crossing[0] && (*c)[i]->get_y() == k.crossing[1])
                x = (*c)[i];
        ASSERT_NE(x, nullptr) << k.what;
        // Contour clears every grade flag, so this one can only come from the pass, which makes
        // the crossing a grade point.
        EXPECT_NE(x->get_grade(), 0) << k.what;
        // Every size is the base scaled, so its crossing is the base crossing scaled.
        EXPECT_NEAR(x->Get_x(2, 0), k.crossing[0] * 1.2, 1e-9) << k.what;
        EXPECT_NEAR(x->Get_y(2, 0), k.crossing[1] * 1.2, 1e-9) << k.what;
    }
    auto simple = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // The value is twice the enclosed area: the 10 by 10 square gives 200. The range from 1 to 0
    // below wraps past the last point and covers the same square.
    EXPECT_DOUBLE_EQ(loop_signed_area(simple.get(), 0, 3), 200);  // clockwise: positive
    EXPECT_DOUBLE_EQ(loop_signed_area(simple.get(), 1, 0), 200);
    remove_seam_loops(simple.get(), 0);
    EXPECT_EQ(simple->GetSize(), 4);
}

TEST(SeamPasses, RedundantPointsGo)
{
    struct Case {
        const char* what;
        Places at;
        int gradeAt;
        Places want;
        int gradeWant;  // the index that holds the grade flag afterwards, -1 none
    };
    // In the first case the point is only 0.02 off the line y = 10. Its grade flag moves to (0,
    // 10), 3 away, rather than to (10, 10), 7 away. In the spike the tip (15, 12) stays and only
    // the returning point goes.
    const std::vector<Case> cases = {
        {"a point on the line between its neighbours",
         {{0, 0}, {0, 10}, {3, 10.02}, {10, 10}, {10, 0}},
         2,
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
         1},
        {"a corner next to its successor: the corner lies on the line to it and goes",
         {{0, 0}, {0, 10}, {0.02, 10}, {10, 10}, {10, 0}},
         -1,
         {{0, 0}, {0.02, 10}, {10, 10}, {10, 0}},
         -1},
        {"a spike out and back",
         {{0, 0}, {0, 10}, {10, 10}, {15, 12}, {10.01, 10}, {10, 0}},
         -1,
         {{0, 0}, {0, 10}, {10, 10}, {15, 12}, {10, 0}},
         -1},
        {"nothing to remove",
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
         -1,
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
         -1},
    };
    for (const Case& k : cases) {
        auto c = Contour(k.at);
        if (k.gradeAt >= 0)
            (*c)[k.gradeAt]->set_grade(1);
        remove_redundant_points(c.get(), 0, 1, 1, 1);
        EXPECT_EQ(Base(*c), k.want) << k.what;
        // Checks every point, so a flag that was lost fails, and so does one copied to a second
        // point.
        for (int i = 0; i < c->GetSize(); ++i)
            EXPECT_EQ((*c)[i]->get_grade() != 0, i == k.gradeWant) << k.what << " " << i;
    }
}

TEST(SeamPasses, CloseMergeAndCornerTypes)
{
    // Two points 0.02 apart with width 1 merge into the one at the sharper corner.
    auto c = Contour({{0, 0}, {0, 10}, {10, 10}, {10.02, 10}, {10.5, 0}});
    for (int i = 0; i < c->GetSize(); ++i)
        (*c)[i]->set_seam(1);
    prepare_seam_points(c.get());
    EXPECT_EQ(Base(*c), (Places{{0, 0}, {0, 10}, {10.02, 10}, {10.5, 0}}));

    struct Case {
        const char* what;
        Places at;
        // A nonzero curve makes point 2 a curve point; point 2 is also the one whose type is set
        // and checked.
        int curve, type, want;
    };
    // Type 106 falls back to 100 at (5, 10), where the sides run straight on, but survives the
    // right angle at (10, 10), so the shape of the corner decides and not the type alone.
    const std::vector<Case> cases = {
        {"a straight corner of type 106", {{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}}, 0, 106, 100},
        {"a curve point of type 103", {{0, 0}, {0, 10}, {5, 11}, {10, 10}, {10, 0}}, 1, 103, 100},
        {"a square corner of type 106 stays", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 0, 106, 106},
    };
    for (const Case& k : cases) {
        auto d = Contour(k.at, 1, k.curve ? std::vector<int>{2} : std::vector<int>{});
        (*d)[2]->set_seam_type(k.type);
        prepare_seam_points(d.get());
        EXPECT_EQ((*d)[2]->get_seam_type(), k.want) << k.what;
    }
}

TEST(SeamPasses, CollapsedPointsArePulledApart)
{
    auto c = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2);
    // In size 1 point 1 falls onto point 0; point 2 is the next one away from it.
    (*c)[1]->set_one_point(1, 0, 0.01);
    separate_collapsed_points(c.get());
    // The length in size 1 from point 0 at (0, 0) to point 2 at (11, 11). Point 1 is expected half
    // of it along that line, at (5.5, 5.5), while point 2 must not move.
    const double d = std::hypot(11, 11);
    EXPECT_NEAR((*c)[1]->Get_x(1, 0), 11 * (d / 2) / d, 1e-9);
    EXPECT_NEAR((*c)[1]->Get_y(1, 0), 11 * (d / 2) / d, 1e-9);
    EXPECT_NEAR((*c)[2]->Get_x(1, 0), 11, 1e-12);
}

TEST(SeamPasses, SeamStartsNearTheBaseStart)
{
    struct Case {
        const char* what;
        int gradeAt, curveAt;
        std::array<double, 2> first;
    };
    // With grades, (11, 11) is the only seam grade point and wins although it is the farthest from
    // (0, 0). With (-1, -1) a curve point, (11, -1) and (-1, 11) are equally near and the earlier
    // in the contour is taken.
    const std::vector<Case> cases = {
        {"the nearest point", -1, -1, {-1, -1}},
        {"a grade base start takes the nearest grade point", 2, -1, {11, 11}},
        {"a corner base start passes over curve points; a tie keeps the earlier", -1, 0, {11, -1}},
    };
    for (const Case& k : cases) {
        auto base = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        auto seam = Contour({{11, 11}, {11, -1}, {-1, -1}, {-1, 11}});
        if (k.gradeAt >= 0) {
            (*base)[0]->set_grade(1);
            (*seam)[0]->set_grade(1);
        }
        if (k.curveAt >= 0)
            (*seam)[2]->set_splined(1);
        align_seam_start(seam.get(), base.get());
        EXPECT_EQ(Base(*seam)[0], k.first) << k.what;
        EXPECT_EQ(seam->GetSize(), 4);
    }
}

// A semicircle of radius 10 by three points: curve points are added until every chord of
// the curve lies within the step of it or is at most eight steps long.
TEST(SeamPasses, LongCurvesAreSplit)
{
    const double step = 0.133332;
    auto c = Contour({{10, 0}, {0, 10}, {-10, 0}}, 2, {1});
    (*c)[0]->set_grade(1);
    (*c)[2]->set_grade(1);
    // Copied before the split, so the new points are measured against the curve as it was and not
    // against one drawn through themselves.
    CBaseChain before(*c->GetChain(0));
    split_curved_segments(c.get(), step);
    // About pi 10 / (2 sqrt(2 * 10 * step)) chords of the half circle.
    ASSERT_GE(c->GetSize(), 10);
    // The estimate is 31.4 / 3.27, about 9.6 chords, hence at least 10 points; the upper bound
    // catches a split that is much too fine.
    ASSERT_LE(c->GetSize(), 16);
    std::vector<std::array<double, 2>> curve;
    for (int seg = 0; seg < 2; ++seg) {
        CBaseSpline* piece = before.GetSingleSec(seg);
        for (int k = 0; k <= 2000; ++k)
            curve.push_back({piece->si_x(k / 2000.0), piece->si_y(k / 2000.0)});
    }
    // Stops before the closing side from (-10, 0) back to (10, 0), which is straight and not part
    // of the curve.
    for (int i = 0; i + 1 < c->GetSize(); ++i) {
        CBasePoint* a = (*c)[i];
        CBasePoint* b = (*c)[i + 1];
        if (i > 0) {
            double nearest = 1e300;
            for (size_t k = 0; k + 1 < curve.size(); ++k) {
                const double ux = curve[k + 1][0] - curve[k][0], uy = curve[k + 1][1] - curve[k][1];
                const double wx = a->get_x() - curve[k][0], wy = a->get_y() - curve[k][1];
                // Clamping keeps the foot of the perpendicular on the sampled piece, so this is
                // the distance to the piece and not to its endless line.
                const double t = std::clamp((wx * ux + wy * uy) / (ux * ux + uy * uy), 0.0, 1.0);
                nearest = std::min(nearest, std::hypot(wx - t * ux, wy - t * uy));
            }
            // The samples lie about 0.008 apart on a radius of 10, so their chords stray less than
            // 0.000001 from the curve, far below this limit.
            EXPECT_LT(nearest, 1e-4);
            EXPECT_NE(a->get_splined(), 0);
            EXPECT_EQ(a->get_grade(), 0);
            // The point at x = 0 is the original (0, 10), whose seam type the test never set; the
            // others here were added by the pass.
            if (a->get_x() != 0) {
                EXPECT_EQ(a->get_seam_type(), 100);
            }
        }
        const double chord = std::hypot(b->get_x() - a->get_x(), b->get_y() - a->get_y());
        double sagitta = 0;
        for (const auto& q : curve) {
            // The half circle passes each x once, so the x range of the chord picks out its own
            // stretch of curve. The contour runs towards smaller x, hence min and max.
            const double lo = std::min(a->get_x(), b->get_x()), hi = std::max(a->get_x(), b->get_x());
            if (q[0] < lo || q[0] > hi)
                continue;
            const double d = std::fabs((b->get_x() - a->get_x()) * (q[1] - a->get_y()) -
                                       (b->get_y() - a->get_y()) * (q[0] - a->get_x())) /
                             chord;
            sagitta = std::max(sagitta, d);
        }
        EXPECT_TRUE(chord <= 8 * step + 1e-9 || sagitta <= step * 1.05)
            << i << " " << chord << " " << sagitta;
    }
    // The added points grade between the two grade points, like the curve in size 1.
    CBasePoint* mid = (*c)[c->GetSize() / 2];
    // Size 1 is the base times 1.1 about the origin, so a point graded with the curve must lie 1.1
    // times as far out.
    const double r = std::hypot(mid->Get_x(1, 0), mid->Get_y(1, 0)) / std::hypot(mid->get_x(), mid->get_y());
    EXPECT_NEAR(r, 1.1, 1e-9);

    // Neighbours here are about 0.003 apart, far less than eight steps, so the curve points at 5,
    // 6 and 7 get nothing added.
    Places many;
    for (int i = 0; i < 2001; ++i)
        many.push_back({std::cos(i * 0.003), std::sin(i * 0.003)});
    auto big = Contour(many, 1, {5, 6, 7});
    split_curved_segments(big.get(), step);
    EXPECT_EQ(big->GetSize(), 2001);
}

TEST(SeamPasses, PointsInsideTheSeamBandGo)
{
    auto base = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    CBaseChain chain(*base->GetChain(0));
    struct Case {
        const char* what;
        std::array<double, 2> extra;
        int size;
    };
    for (const Case& k : std::vector<Case>{{"a point 0.3 from the base inside the band", {5, 10.3}, 4},
                                           {"a point on the seam line", {5, 11}, 5}}) {
        auto seam = Contour({{-1, -1}, {-1, 11}, k.extra, {11, 11}, {11, -1}});
        // Negative because a seam contour carries the negated width of its base, as BaseSeam
        // leaves it.
        for (int i = 0; i < seam->GetSize(); ++i)
            (*seam)[i]->set_seam(-1);
        (*seam)[2]->set_grade(1);
        remove_points_in_band(seam.get(), &chain, 1);
        EXPECT_EQ(seam->GetSize(), k.size) << k.what;
        // With the extra point gone, index 1 is (-1, 11). It and (11, 11) are equally far from (5,
        // 10.3), 6 across and 0.7 up, and the earlier one must hold the flag.
        if (k.size == 4) {
            EXPECT_NE((*seam)[1]->get_grade(), 0) << k.what;  // the nearer neighbour takes the grade
        }
    }
}

}  // namespace
