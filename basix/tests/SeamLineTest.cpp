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
#include "basix/seam/Seam.h"

namespace {

using Places = std::vector<std::array<double, 2>>;

// A closed contour of corner grade points with one seam width and corner type, three main
// sizes (base 1) and two Par sizes (base 0); each size is the base scaled about (2, 1) and
// shifted, differently in each set.
std::unique_ptr<CBaseCont> Contour(const Places& at, double width, int type = 100)
{
    auto c = std::make_unique<CBaseCont>();
    for (const auto& a : at) {
        CBasePoint p(3, 1, 2, 0);
        p.set_xy(a[0], a[1]);
        p.set_seam(width);
        p.set_seam_type(type);
        p.set_grade(1);
        c->append_point(&p, 0, 0);
    }
    for (int i = 0; i < c->GetSize(); ++i) {
        CBasePoint* p = (*c)[i];
        const double x = p->get_x(), y = p->get_y();
        p->set_one_point(0, 2 + (x - 2) * 0.9, 1 + (y - 1) * 0.9);
        p->set_one_point(2, 2 + (x - 2) * 1.15 + 0.5, 1 + (y - 1) * 1.15);
        p->Set_x(1, 2 + (x - 2) * 1.05, 1);
        p->Set_y(1, 1 + (y - 1) * 1.1 - 0.3, 1);
    }
    return c;
}

GEOSGeometry* Polygon(GEOSContextHandle_t h, CBaseCont& c, int size, int bPar)
{
    const int n = c.GetSize();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n + 1), 2);
    for (int i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), c[i % n]->Get_x(size, bPar),
                             c[i % n]->Get_y(size, bPar));
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// A closed chain walked finely: 64 steps of each curved segment, the chord of a straight one.
GEOSGeometry* FlatChain(GEOSContextHandle_t h, CBaseChain& chain)
{
    std::vector<std::array<double, 2>> at;
    const int n = chain.get_vertexs_num();
    for (int i = 0; i < n; ++i) {
        double x, y;
        chain.get_point(&x, &y, i);
        at.push_back({x, y});
        if (!chain.is_curved_segment(i))
            continue;
        CBaseSpline* piece = chain.GetSingleSec(i);
        for (int m = 1; m < 64; ++m)
            at.push_back({piece->si_x(m / 64.0), piece->si_y(m / 64.0)});
    }
    at.push_back(at.front());
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(at.size()), 2);
    for (size_t i = 0; i < at.size(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), at[i][0], at[i][1]);
    return GEOSGeom_createLineString_r(h, seq);
}

// Polygonal contours with one width and mitred corners: the seam line is GEOS's mitred
// buffer of the contour, in every size of both sets.
TEST(SeamLine, PolygonsMatchGeosMitredBuffers)
{
    struct Case {
        const char* what;
        Places at;  // clockwise
        double width;
    };
    const std::vector<Case> cases = {
        {"a rectangle", {{0, 0}, {0, 10}, {16, 10}, {16, 0}}, 1},
        {"an L shape", {{0, 0}, {0, 9}, {4, 9}, {4, 3}, {10, 3}, {10, 0}}, 1},
        {"a pentagon", {{0, 0}, {-2, 6}, {5, 11}, {12, 6}, {10, 0}}, 1.5},
        {"a notched side", {{0, 0}, {0, 20}, {8, 20}, {8, 12}, {10, 11}, {8, 10}, {8, 0}}, 0.7},
        {"a rectangle, the seam inside", {{0, 0}, {0, 10}, {16, 10}, {16, 0}}, -1},
        {"an L shape, the seam inside", {{0, 0}, {0, 9}, {4, 9}, {4, 3}, {10, 3}, {10, 0}}, -0.8},
    };
    GEOSContextHandle_t h = GEOS_init_r();
    for (const Case& k : cases) {
        auto base = Contour(k.at, k.width);
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        ASSERT_GE(seam.GetSize(), static_cast<int>(k.at.size())) << k.what;
        for (int i = 0; i < seam.GetSize(); ++i) {
            EXPECT_EQ(seam[i]->get_seam(), -k.width) << k.what;
            EXPECT_NE(seam[i]->get_grade(), 0) << k.what;
        }
        for (int bPar = 0; bPar < 2; ++bPar)
            for (int s = 0; s < (bPar ? 2 : 3); ++s) {
                GEOSGeometry* outline = Polygon(h, *base, s, bPar);
                GEOSGeometry* want =
                    GEOSBufferWithStyle_r(h, outline, k.width, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 100);
                GEOSGeometry* got = Polygon(h, seam, s, bPar);
                double d = -1;
                GEOSHausdorffDistance_r(h, want, got, &d);
                EXPECT_LT(d, 1e-6) << k.what << " size " << s << " set " << bPar;
                EXPECT_EQ(GEOSisValid_r(h, got), 1) << k.what;
                GEOSGeom_destroy_r(h, outline);
                GEOSGeom_destroy_r(h, want);
                GEOSGeom_destroy_r(h, got);
            }
    }
    GEOS_finish_r(h);
}

TEST(SeamLine, NoWidthNoSeamPoints)
{
    for (double w : {0.0, 0.0009, -0.0005}) {
        auto c = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, w);
        EXPECT_EQ(has_seam_width(c.get()), 0) << w;
    }
    auto c = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 0);
    (*c)[2]->set_seam_nx(0.5);
    EXPECT_EQ(has_seam_width(c.get()), 1);
    EXPECT_EQ(has_seam_width(nullptr), 0);
}

// Contours a seam cannot be built on: nothing breaks, and what cannot be offset stays.
TEST(SeamLine, BadContoursGiveNoSeam)
{
    struct Case {
        const char* what;
        Places at;
        double width;
        int size;  // the seam contour's size afterwards
    };
    const double nan = std::nan(""), inf = HUGE_VAL;
    const std::vector<Case> cases = {
        {"empty", {}, 1, 0},
        {"one point", {{1, 1}}, 1, 1},
        {"two points", {{0, 0}, {5, 0}}, 1, 2},
        {"all points equal", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, 1, -1},
        {"a coordinate not a number", {{0, 0}, {0, 10}, {nan, 10}, {10, 0}}, 1, 4},
        {"an infinite coordinate", {{0, 0}, {0, inf}, {10, 10}, {10, 0}}, 1, 4},
        {"a width not a number", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, nan, 4},
    };
    for (const Case& k : cases) {
        auto base = Contour(k.at, k.width);
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        if (k.size >= 0) {
            EXPECT_EQ(seam.GetSize(), k.size) << k.what;
        }
        for (int i = 0; i < seam.GetSize() && k.size == static_cast<int>(k.at.size()); ++i) {
            EXPECT_TRUE(std::isnan(seam[i]->get_x()) || seam[i]->get_x() == k.at[static_cast<size_t>(i)][0])
                << k.what;
            EXPECT_EQ(seam[i]->get_seam_type(), 100) << k.what;
        }
    }
}

// A side without width: the seam steps out perpendicular to the seamed sides beside it and
// runs along the unseamed side (whose own points then lie on that run and are dropped as
// redundant).
TEST(SeamLine, ZeroWidthRunsStepOut)
{
    auto base = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1);
    (*base)[3]->set_seam(0);  // the bottom side, from (10, 0) back to (0, 0)
    CBaseCont seam(*base);
    BaseSeam(seam, *base, 1, 0);
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* got = Polygon(h, seam, 1, 0);
    auto want = Contour({{-1, 0}, {-1, 11}, {11, 11}, {11, 0}}, 0);
    GEOSGeometry* expected = Polygon(h, *want, 1, 0);
    double d = -1;
    GEOSHausdorffDistance_r(h, expected, got, &d);
    EXPECT_LT(d, 1e-9);
    GEOSGeom_destroy_r(h, got);
    GEOSGeom_destroy_r(h, expected);
    GEOS_finish_r(h);
    EXPECT_EQ(seam.GetSize(), 4);
}

// Corner types on the top right corner of a 10 by 10 square with width 1.
TEST(SeamLine, CornerTypes)
{
    struct Case {
        int type;
        double mit;
        Places corner;  // the seam points near the corner (10, 10)
    };
    const std::vector<Case> cases = {
        {100, 0, {{11, 11}}},
        {103, 0, {{10, 11}, {11, 10}}},
        // The M and L constructions on a right corner with one width meet at the mitre
        // (the incoming seam's end on the outgoing edge line is then on the line and goes).
        {104, 0, {{11, 11}}},
        {105, 0, {{11, 11}}},
        {106, 0, {{11, 11}}},
        {107, 0, {{11, 11}}},
        // The cut x + y = 20 + 0.5 sqrt 2 across the bisector, 0.5 out from the corner.
        {108, 0.5, {{9 + 0.5 * std::sqrt(2.0), 11}, {11, 9 + 0.5 * std::sqrt(2.0)}}},
        {108, 0, {{10, 11}, {11, 10}}},  // no cut without a distance: the plain offsets stay
        {109, 0, {{10, 11}, {11, 10}}},  // each seam runs to the other side's edge line
    };
    for (const Case& k : cases) {
        auto base = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1);
        (*base)[2]->set_seam_type(k.type);
        (*base)[2]->set_seam_mit(k.mit);
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        Places near;
        for (int i = 0; i < seam.GetSize(); ++i)
            if (seam[i]->get_x() > 5 && seam[i]->get_y() > 5)
                near.push_back({seam[i]->get_x(), seam[i]->get_y()});
        ASSERT_EQ(near.size(), k.corner.size()) << k.type;
        for (size_t i = 0; i < near.size(); ++i) {
            EXPECT_NEAR(near[i][0], k.corner[i][0], 1e-9) << k.type;
            EXPECT_NEAR(near[i][1], k.corner[i][1], 1e-9) << k.type;
        }
    }
}

// Curved contours: every seam vertex lies at the width from the base curve (within the
// library's tolerance), and the band between holds no base point.
TEST(SeamLine, CurvesAreOffsetAtTheWidth)
{
    struct Case {
        const char* what;
        int points;
        double rx, ry, wave, width;
    };
    const std::vector<Case> cases = {
        {"an ellipse", 12, 10, 6, 0, 1},
        {"a wavy oval", 24, 14, 9, 0.06, 0.8},
        {"an ellipse, the seam inside", 16, 12, 8, 0, -0.7},
    };
    GEOSContextHandle_t h = GEOS_init_r();
    for (const Case& k : cases) {
        auto base = std::make_unique<CBaseCont>();
        for (int i = 0; i < k.points; ++i) {
            const double t = -2 * M_PI * i / k.points, r = 1 + k.wave * std::sin(5 * t);
            CBasePoint p(3, 1, 1, 0);
            p.set_xy(k.rx * r * std::cos(t), k.ry * r * std::sin(t));
            p.set_splined(1);
            p.set_seam(k.width);
            p.set_seam_type(100);
            p.set_grade(i % 4 == 0);
            base->append_point(&p, 0, 0);
        }
        for (int i = 0; i < k.points; ++i) {
            CBasePoint* p = (*base)[i];
            // Sizes that move the whole outline: the points between grade points, regraded
            // by their chords, then stay at the width from the curve in every size.
            p->set_one_point(0, p->get_x() - 0.5, p->get_y() + 0.3);
            p->set_one_point(2, p->get_x() + 1, p->get_y() - 0.4);
        }
        ASSERT_EQ(base->is_clockwise(), 1);
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        ASSERT_GT(seam.GetSize(), k.points) << k.what;
        for (int s = 0; s < 3; ++s) {
            GEOSGeometry* curve = FlatChain(h, *base->GetChain(s));
            for (int i = 0; i < seam.GetSize(); ++i) {
                GEOSGeometry* pt =
                    GEOSGeom_createPointFromXY_r(h, seam[i]->Get_x(s, 0), seam[i]->Get_y(s, 0));
                double d = -1;
                GEOSDistance_r(h, pt, curve, &d);
                EXPECT_NEAR(d, std::fabs(k.width), 0.033333) << k.what << " size " << s << " point " << i;
                GEOSGeom_destroy_r(h, pt);
            }
            // The seam's points are curve points: its line is the seam chain's curve.
            GEOSGeometry* line = FlatChain(h, *seam.GetChain(s));
            double gap = -1;
            GEOSDistance_r(h, curve, line, &gap);
            EXPECT_GT(gap, std::fabs(k.width) - 0.033333) << k.what << " size " << s;
            EXPECT_EQ(GEOSisSimple_r(h, line), 1) << k.what;
            GEOSGeom_destroy_r(h, line);
            GEOSGeom_destroy_r(h, curve);
        }
    }
    GEOS_finish_r(h);
}

// Where the top side has no seam, the seam of a slanted side starts by the corner's type:
// perpendicular to its own edge (100, 103), on the top edge's extension (101), or on the
// top edge mirrored in the slanted one (102).
TEST(SeamLine, SeamEndsBesideAnUnseamedSide)
{
    const double L = std::sqrt(116.0);
    const std::array<double, 2> n = {10 / L, 4 / L};  // the slanted side's outward normal
    // The top edge (0, 10)-(10, 10) mirrored in the slanted edge through (10, 10) along (4, -10).
    const double ux = 4 / L, uy = -10 / L;
    const double px = -10, py = 0;  // (0, 10) - (10, 10)
    const double along = px * ux + py * uy;
    const std::array<double, 2> mirrored = {10 + 2 * along * ux - px, 10 + 2 * along * uy - py};
    // Where the line from the corner through the mirrored point meets the offset line.
    const double dx = mirrored[0] - 10, dy = mirrored[1] - 10;
    const double t = 1 / (dx * n[0] + dy * n[1]) * std::hypot(dx, dy);
    const std::array<double, 2> onMirror = {10 + dx / std::hypot(dx, dy) * t,
                                            10 + dy / std::hypot(dx, dy) * t};
    struct Case {
        int type;
        std::array<double, 2> start;
    };
    const std::vector<Case> cases = {
        {100, {10 + n[0], 10 + n[1]}},
        {103, {10 + n[0], 10 + n[1]}},
        {101, {10 + L / 10, 10}},
        {102, onMirror},
    };
    for (const Case& k : cases) {
        auto base = Contour({{0, 0}, {0, 10}, {10, 10}, {14, 0}}, 1);
        (*base)[1]->set_seam(0);  // the top side
        (*base)[2]->set_seam_type(k.type);
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        double nearest = 1e300;
        for (int i = 0; i < seam.GetSize(); ++i)
            nearest =
                std::min(nearest, std::hypot(seam[i]->get_x() - k.start[0], seam[i]->get_y() - k.start[1]));
        EXPECT_LT(nearest, 1e-9) << k.type << " " << k.start[0] << " " << k.start[1];
    }
}

}  // namespace

// A corner at (10, 10) whose legs meet at angle a (measured from the outgoing leg round to
// the incoming one, as the construction does): the incoming side runs along y = 10 in +x,
// the outgoing leaves at a - 180 degrees; width 1 outside. Hand-worked corner points.
TEST(SeamLine, CornerTablesAtSharpFlatAndReflexCorners)
{
    struct Case {
        int type;
        double a;       // degrees
        Places corner;  // the seam points within 4 of (10, 10), in order
    };
    const double r3 = std::sqrt(3.0), c15 = 1 / std::tan(15 * M_PI / 180),
                 c75 = 1 / std::tan(75 * M_PI / 180);
    const std::vector<Case> cases = {
        // The mitre: the offsets y = 11 and the outgoing offset meet at (10 + cot(a / 2), 11).
        {100, 30, {{10 + c15, 11}}},
        {100, 150, {{10 + c75, 11}}},
        {100, 270, {{9, 11}}},
        // Both ends perpendicular: (10, 11) and C plus the outgoing left normal.
        {103, 30, {{10, 11}, {10.5, 10 - r3 / 2}}},
        {103, 150, {{10, 11}, {10.5, 10 + r3 / 2}}},
        // Each seam runs to the other side's edge line: (10 + cot a, 11), and on y = 10.
        {109, 30, {{10 + r3, 11}, {12, 10}}},
        {109, 150, {{10 - r3, 11}, {12, 10}}},
        // Reflex: the perpendicular ends (10, 11) and (9, 10) overlap, and the loop between
        // the offsets is cut at their crossing.
        {103, 270, {{9, 11}}},
        {109, 270, {{9, 11}}},
    };
    for (const Case& k : cases) {
        const double d = (k.a - 180) * M_PI / 180;
        const double nx = 10 + 10 * std::cos(d), ny = 10 + 10 * std::sin(d);
        Places at = {{0, 0}, {0, 10}, {10, 10}, {nx, ny}};
        if (k.a > 180)
            at = {{0, 0}, {0, 10}, {10, 10}, {10, 20}, {20, 20}, {20, 0}};
        auto base = Contour(at, 1);
        (*base)[2]->set_seam_type(k.type);
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        Places near;
        for (int i = 0; i < seam.GetSize(); ++i)
            if (std::hypot(seam[i]->get_x() - 10, seam[i]->get_y() - 10) < 4)
                near.push_back({seam[i]->get_x(), seam[i]->get_y()});
        ASSERT_EQ(near.size(), k.corner.size()) << k.type << " at " << k.a;
        for (size_t i = 0; i < near.size(); ++i) {
            EXPECT_NEAR(near[i][0], k.corner[i][0], 1e-9) << k.type << " at " << k.a << " point " << i;
            EXPECT_NEAR(near[i][1], k.corner[i][1], 1e-9) << k.type << " at " << k.a << " point " << i;
        }
    }
}

// The mirror construction of type 104 with widths on both sides stops at a turn of 7 pi / 8:
// beyond it the corner is the mitre of type 100, below it the seam differs.
TEST(SeamLine, MirrorCornerStopsAtTheFlatLimit)
{
    auto seamOf = [](int type, double a) {
        const double d = (a - 180) * M_PI / 180;
        auto base = Contour({{0, 0}, {0, 10}, {10, 10}, {10 + 10 * std::cos(d), 10 + 10 * std::sin(d)}}, 1);
        (*base)[2]->set_seam_type(type);
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        Places at;
        for (int i = 0; i < seam.GetSize(); ++i)
            at.push_back({seam[i]->get_x(), seam[i]->get_y()});
        return at;
    };
    struct Case {
        double a;
        bool likeMitre;
    };
    for (const Case& k : std::vector<Case>{{157.4, false}, {150, false}, {157.6, true}, {170, true}}) {
        const Places mirror = seamOf(104, k.a), mitre = seamOf(100, k.a);
        bool same = mirror.size() == mitre.size();
        for (size_t i = 0; same && i < mirror.size(); ++i)
            same = std::hypot(mirror[i][0] - mitre[i][0], mirror[i][1] - mitre[i][1]) < 1e-9;
        EXPECT_EQ(same, k.likeMitre) << k.a;
    }
}
