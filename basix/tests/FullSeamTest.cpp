#include <gtest/gtest.h>

#include <geos_c.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/seam/Seam.h"

namespace {

using Places = std::vector<std::array<double, 2>>;

// Appends a corner grade point with width 1, two main sizes (the second the base scaled by
// 1.1 about the origin) and one Par size.
void Add(CBaseCont& c, double x, double y, int curve = 0, int grade = 1)
{
    CBasePoint p(2, 0, 1, 0);
    p.set_xy(x, y);
    p.set_seam(1);
    p.set_seam_type(100);
    p.set_grade(grade);
    p.set_splined(curve);
    p.set_one_point(1, x * 1.1, y * 1.1);
    c.append_point(&p, 0, 0);
}

bool GeosValid(CBaseCont& c, int size)
{
    GEOSContextHandle_t h = GEOS_init_r();
    const int n = c.GetSize();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n + 1), 2);
    for (int i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), c[i % n]->Get_x(size, 0),
                             c[i % n]->Get_y(size, 0));
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    const bool valid = GEOSisValid_r(h, poly) == 1;
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
    return valid;
}

// 40,000 points, as corners and as one curve: a seam at the width in every size.
TEST(FullSeam, FortyThousandPoints)
{
    for (int curve : {0, 1}) {
        CBaseCont base;
        const int n = 40000;
        for (int i = 0; i < n; ++i) {
            const double a = -2 * M_PI * i / n;
            Add(base, 100 * std::cos(a), 100 * std::sin(a), curve, i % 100 == 0);
        }
        CBaseCont seam(base);
        ASSERT_EQ(BaseFullSeam(base, seam, 0, 0, 0, 0, nullptr), 1) << curve;
        ASSERT_GT(seam.GetSize(), 100);
        for (int s = 0; s < 2; ++s) {
            double lo = 1e9, hi = 0;
            for (int i = 0; i < seam.GetSize(); ++i) {
                const double r = std::hypot(seam[i]->Get_x(s, 0), seam[i]->Get_y(s, 0));
                lo = std::min(lo, r);
                hi = std::max(hi, r);
            }
            const double want = (s ? 110 : 100) + 1;
            EXPECT_NEAR(lo, want, 0.033333) << curve << " size " << s;
            EXPECT_NEAR(hi, want, 0.033333) << curve << " size " << s;
            EXPECT_TRUE(GeosValid(seam, s)) << curve << " size " << s;
        }
    }
}

// A top side cut by 1,000 V notches narrower than twice the width: their offsets cross 2,000
// times, and every loop goes, leaving the straight seam across the top.
TEST(FullSeam, ThousandNotchesLoseEveryLoop)
{
    CBaseCont base;
    const int teeth = 1000;
    Add(base, 0, 0);
    Add(base, 0, 10);
    for (int i = 0; i < teeth; ++i) {
        Add(base, 2 * i + 0.8, 10);
        Add(base, 2 * i + 1, 7);
        Add(base, 2 * i + 1.2, 10);
    }
    Add(base, 2 * teeth + 1, 10);
    Add(base, 2 * teeth + 1, 0);
    CBaseCont seam(base);
    ASSERT_EQ(BaseFullSeam(base, seam, 0, 0, 0, 0, nullptr), 1);
    const double right = 2 * teeth + 1;
    const std::vector<Places> want = {{{-1, -1}, {-1, 11}, {right + 1, 11}, {right + 1, -1}},
                                      {{-1, -1}, {-1, 12}, {right * 1.1 + 1, 12}, {right * 1.1 + 1, -1}}};
    ASSERT_EQ(seam.GetSize(), 4);
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(seam[i]->Get_x(s, 0), want[static_cast<size_t>(s)][static_cast<size_t>(i)][0], 1e-6)
                << s;
            EXPECT_NEAR(seam[i]->Get_y(s, 0), want[static_cast<size_t>(s)][static_cast<size_t>(i)][1], 1e-6)
                << s;
        }
        EXPECT_TRUE(GeosValid(seam, s));
    }
}

}  // namespace
