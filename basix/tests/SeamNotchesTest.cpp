#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/Implements.h"
#include "basix/seam/Seam.h"
#include "basix/seam/SeamNotches.h"

namespace {

using Places = std::vector<std::array<double, 2>>;

// A clockwise contour of corner grade points with seam width w, two main sizes (the
// second the base scaled by 1.1 about the origin) and one Par size.
std::unique_ptr<CBaseCont> Contour(const Places& at, double w = 1)
{
    auto c = std::make_unique<CBaseCont>();
    for (const auto& a : at) {
        CBasePoint p(2, 0, 1, 0);
        p.set_xy(a[0], a[1]);
        p.set_seam(w);
        p.set_seam_type(100);
        p.set_grade(1);
        c->append_point(&p, 0, 0);
    }
    for (int i = 0; i < c->GetSize(); ++i)
        (*c)[i]->set_one_point(1, (*c)[i]->get_x() * 1.1, (*c)[i]->get_y() * 1.1);
    return c;
}

const Places kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

struct Found {
    CBasePoint* holder = nullptr;
    CBaseNotch* notch = nullptr;
    int count = 0;
};

Found Notches(CBaseCont& c)
{
    Found f;
    for (int i = 0; i < c.GetSize(); ++i)
        for (int j = 0; j < c[i]->notches.GetSize(); ++j) {
            f.holder = c[i];
            f.notch = c[i]->notches[j];
            ++f.count;
        }
    return f;
}

// A notch of the base on the top side, held by (0, 10), 4 along it, in every size.
CBaseNotch* TopNotch(CBaseCont& base, double angle, int fixed = 0, double along = 4)
{
    CBaseNotch* n = add_notch_to_segment(base[1], along, 10, base, 0.5, 0.1, 0);
    n->angle = angle;
    n->fixed = fixed;
    n->code = 23457;
    n->type = 3;
    n->tag = 9;
    init_all_notches_con(&base, 0, 2, 0, 1, 0, 0);
    return n;
}

TEST(SeamNotches, PlacedOnASegmentFromTheirLinePositions)
{
    auto base = Contour(kSquare);
    // Off the segment: taken to its nearest point, then placed in every size.
    CBaseNotch* n = add_notch_to_segment((*base)[1], 4, 12, *base, 0.5, 0.1, 6);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->notchMode, 6);
    EXPECT_EQ(n->get_idx(), 0);
    EXPECT_DOUBLE_EQ(n->GetCurrNotchData().NLinePos[1], 4);
    init_all_notches_con(base.get(), 0, 2, 0, 1, 0, 1);
    EXPECT_EQ(n->code, 20000);
    struct Case {
        int size, bPar;
        double x, y;
    };
    for (const Case& k : std::vector<Case>{{0, 0, 4, 10}, {1, 0, 4, 11}, {0, 1, 4, 10}}) {
        CBaseNotchData& d = k.bPar ? n->GetPar() : n->GetCurrNotchData();
        EXPECT_NEAR(d.N_x1[k.size], k.x, 1e-9) << k.size << k.bPar;
        EXPECT_NEAR(d.N_y1[k.size], k.y, 1e-9);
        // The inner end lies inside the clockwise contour, at the notch's length.
        EXPECT_NEAR(d.N_x2[k.size], k.x, 1e-9);
        EXPECT_NEAR(d.N_y2[k.size], k.y - 0.5, 1e-9);
    }
    // Line positions beyond the holder's segment walk on to the next ones, or back.
    struct Walk {
        double pos, x, y;
    };
    for (const Walk& w : std::vector<Walk>{{13, 10, 7}, {-3, 0, 7}, {10, 10, 10}, {25, 5, 0}}) {
        n->GetCurrNotchData().NLinePos[0] = w.pos;
        init_notch((*base)[1], n, base.get(), 0, 0);
        EXPECT_NEAR(n->GetCurrNotchData().N_x1[0], w.x, 1e-9) << w.pos;
        EXPECT_NEAR(n->GetCurrNotchData().N_y1[0], w.y, 1e-9) << w.pos;
    }
    CBasePointType t;
    const CBasePointType p = find_point_by_pos(base.get(), (*base)[2], 3, 1, &t, 0);
    EXPECT_NEAR(p.x, 11, 1e-9);
    EXPECT_NEAR(p.y, 8, 1e-9);
    EXPECT_NEAR(t.x, 0, 1e-9);
    EXPECT_NEAR(t.y, -1, 1e-9);
    // The units digit of a code is cleared on asking.
    n->code = 23457;
    init_all_notches_con(base.get(), 0, 2, 0, 1, 0, 1);
    EXPECT_EQ(n->code, 23450);
}

// Notches carried across the allowance onto the seam line: the line through the inner end
// and the notch point continued to the seam line, in every size of both sets.
TEST(SeamNotches, CarriedAcrossTheAllowance)
{
    struct Case {
        double angle;
        // The seam notch at (x, 11), pos from (-1, 11); in main size 1 (the base notch 4 from
        // (0, 11)) at (x, 12), pos from (-1, 12).
        double x, pos;
        double seamAngle;
    };
    const double t30 = std::tan(M_PI / 6);
    const std::vector<Case> cases = {{0, 4, 5, 0}, {45, 3, 4, 45}, {-30, 4 + t30, 5 + t30, -30}};
    for (const Case& k : cases) {
        auto base = Contour(kSquare);
        TopNotch(*base, k.angle);
        CBaseCont seam(*base);
        ASSERT_EQ(BaseFullSeam(*base, seam, 0, 0, 0, 0, nullptr), 1);
        const Found f = Notches(seam);
        ASSERT_EQ(f.count, 1) << k.angle;
        CBaseNotch* n = f.notch;
        EXPECT_NEAR(f.holder->get_x(), -1, 1e-9);
        EXPECT_NEAR(f.holder->get_y(), 11, 1e-9);
        EXPECT_NEAR(n->angle, k.seamAngle, 1e-9) << k.angle;
        EXPECT_EQ(n->code, 23457);
        EXPECT_EQ(n->type, 3);
        EXPECT_EQ(n->tag, 9);
        EXPECT_EQ(n->length, 0.5);
        EXPECT_EQ(n->width, 0.1);
        CBaseNotchData& m = n->GetCurrNotchData();
        CBaseNotchData& p = n->GetPar();
        struct At {
            CBaseNotchData* d;
            int size;
            double x, y, pos;
        };
        for (const At& a :
             std::vector<At>{{&m, 0, k.x, 11, k.pos}, {&m, 1, k.x, 12, k.pos}, {&p, 0, k.x, 11, k.pos}}) {
            EXPECT_NEAR(a.d->N_x1[a.size], a.x, 1e-6) << k.angle << " size " << a.size;
            EXPECT_NEAR(a.d->N_y1[a.size], a.y, 1e-6) << k.angle << " size " << a.size;
            EXPECT_NEAR(a.d->NLinePos[a.size], a.pos, 1e-6) << k.angle << " size " << a.size;
            // The same direction as the base notch.
            const double dir = std::atan2(a.d->N_y2[a.size] - a.y, a.d->N_x2[a.size] - a.x);
            EXPECT_NEAR(dir, (k.angle - 90) * M_PI / 180, 1e-6) << k.angle;
        }
    }
}

TEST(SeamNotches, FixedNotchOnAGradePointLandsOnTheSeamGradePoint)
{
    for (int fixed : {1, 0}) {
        auto base = Contour(kSquare);
        TopNotch(*base, 20, fixed, 10);  // at the corner (10, 10)
        CBaseCont seam(*base);
        ASSERT_EQ(BaseFullSeam(*base, seam, 0, 0, 0, 0, nullptr), 1);
        const Found f = Notches(seam);
        ASSERT_EQ(f.count, 1);
        CBaseNotchData& m = f.notch->GetCurrNotchData();
        if (fixed) {
            EXPECT_EQ(f.notch->angle, 20);
            EXPECT_NEAR(m.N_x1[0], 11, 1e-9);
            EXPECT_NEAR(m.N_y1[0], 11, 1e-9);
            EXPECT_NEAR(m.N_x1[1], 12, 1e-9);
            EXPECT_NEAR(m.N_y1[1], 12, 1e-9);
        } else {
            // Not fixed: where its line meets the seam line, off the corner.
            EXPECT_GT(std::hypot(m.N_x1[0] - 11, m.N_y1[0] - 11), 0.1);
        }
    }
}

TEST(SeamNotches, AnglesToATenthWithinHalfATurn)
{
    struct Case {
        double in, out;
    };
    for (const Case& k : std::vector<Case>{{-180.04, 180},
                                           {180.04, 180},
                                           {180.06, -179.9},
                                           {12.25, 12.3},
                                           {-12.25, -12.3},
                                           {-180, 180},
                                           {540.2, 180.2 - 360},
                                           {-725, -5}})
        EXPECT_NEAR(seam_notch_angle(k.in), k.out, 1e-9) << k.in;
}

TEST(SeamNotches, NoBaseNotchesLeaveTheSeamNotchesAlone)
{
    auto base = Contour(kSquare);
    CBaseCont seam(*base);
    BaseSeam(seam, *base, 1, 0);
    auto* kept = new CBaseNotch(2, 0, 1, 0);
    kept->GetCurrNotchData().N_x1[0] = 123;
    kept->GetCurrNotchData().NLinePos[0] = 2;
    seam[0]->notches.Add(kept);
    seam_set_notches(seam, *base, 0);
    EXPECT_EQ(Notches(seam).count, 1);
    EXPECT_EQ(kept->GetCurrNotchData().N_x1[0], 123);
}

// A dart on the top side and a notch on the right side: both reach the seam line.
TEST(FullSeam, DartAndNotchCarriedTogether)
{
    auto base = Contour({{0, 0}, {0, 10}, {4, 10}, {5, 10}, {6, 10}, {10, 10}, {10, 0}});
    double dx[2] = {5, 5.5}, dy[2] = {6, 6.6}, px[1] = {5}, py[1] = {6};
    CBaseGradesArray xs(dx, 2), ys(dy, 2), xp(px, 1), yp(py, 1);
    (*base)[2]->set_imp(new CBaseMatper(xs, ys, xp, yp, 2, 0, 1, 0, 2, 0, 0.5, 1.5, nullptr, 7));
    add_notch_to_segment((*base)[5], 10, 7, *base, 0.5, 0.1, 0);
    init_all_notches_con(base.get(), 0, 2, 0, 1, 0, 0);
    CBaseCont seam(*base);
    ASSERT_EQ(BaseFullSeam(*base, seam, 0, 0, 0, 0, nullptr), 1);
    int darts = 0;
    for (int i = 0; i < seam.GetSize(); ++i)
        for (CBaseImpList* e = seam[i]->get_imp(); e; e = e->get_next_imp())
            darts += e->kind == 2;
    EXPECT_EQ(darts, 1);
    const Found f = Notches(seam);
    ASSERT_EQ(f.count, 1);
    EXPECT_NEAR(f.holder->get_x(), 11, 1e-9);
    EXPECT_NEAR(f.holder->get_y(), 11, 1e-9);
    CBaseNotchData& m = f.notch->GetCurrNotchData();
    // Size 1: the base notch 3 down from (11, 11) at (11, 8), the seam side at x = 12.
    struct At {
        int size;
        double x, y, pos;
    };
    for (const At& a : std::vector<At>{{0, 11, 7, 4}, {1, 12, 8, 4}}) {
        EXPECT_NEAR(m.N_x1[a.size], a.x, 1e-6) << a.size;
        EXPECT_NEAR(m.N_y1[a.size], a.y, 1e-6) << a.size;
        EXPECT_NEAR(m.NLinePos[a.size], a.pos, 1e-6) << a.size;
    }
}

// What a full seam returns and leaves.
TEST(FullSeam, NoWidthOrNoNumberLeavesTheSeamAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width;
        double x;  // the first point's x
        int expect;
    };
    for (const Case& k : std::vector<Case>{
             {0, 0, 0}, {0.0005, 0, 0}, {-0.0009, 0, 0}, {1, nan, 0}, {nan, 0, 0}, {1, 0, 1}, {-1, 0, 1}}) {
        auto base = Contour(kSquare, k.width);
        (*base)[0]->set_x(k.x);
        CBaseCont seam(*base);
        EXPECT_EQ(BaseFullSeam(*base, seam, 0, 0, 0, 0, nullptr), k.expect) << k.width << " " << k.x;
        if (!k.expect) {
            ASSERT_EQ(seam.GetSize(), 4);
            for (int i = 1; i < 4; ++i)
                EXPECT_EQ(seam[i]->get_x(), (*base)[i]->get_x());
            continue;
        }
        // A positive width lies outside the clockwise square, a negative one inside; the
        // seam starts nearest to the base's start, and carries the negated widths.
        const double o = k.width;
        const Places expect = {{-o, -o}, {-o, 10 + o}, {10 + o, 10 + o}, {10 + o, -o}};
        ASSERT_EQ(seam.GetSize(), 4) << k.width;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(seam[i]->get_x(), expect[i][0], 1e-9) << k.width << " " << i;
            EXPECT_NEAR(seam[i]->get_y(), expect[i][1], 1e-9);
            // Main size 1 is the offset of the square scaled to 11.
            EXPECT_NEAR(seam[i]->Get_x(1, 0), expect[i][0] < 5 ? -o : 11 + o, 1e-9);
            EXPECT_NEAR(seam[i]->Get_y(1, 0), expect[i][1] < 5 ? -o : 11 + o, 1e-9);
            EXPECT_NEAR(seam[i]->get_seam(), -k.width, 1e-12);
        }
    }
}

// baseOnly builds the base size and takes the grading of the reference (base when null).
TEST(FullSeam, BaseOnlyTakesTheReferenceGrading)
{
    struct Case {
        bool withRef;
        double dx, dy;  // the expected size 1 grading of the seam corner near (10, 10)
    };
    for (const Case& k : std::vector<Case>{{false, 1, 1}, {true, 5, -2}}) {
        auto base = Contour(kSquare);
        auto ref = Contour(kSquare);
        for (int i = 0; i < ref->GetSize(); ++i)
            (*ref)[i]->set_one_point(1, (*ref)[i]->get_x() + 5, (*ref)[i]->get_y() - 2);
        CBaseCont seam(*base);
        ASSERT_EQ(BaseFullSeam(*base, seam, 0, 0, 0, 1, k.withRef ? ref.get() : nullptr), 1);
        ASSERT_EQ(seam.GetSize(), 4);
        CBasePoint* corner = seam[2];
        EXPECT_NEAR(corner->get_x(), 11, 1e-9);
        EXPECT_NEAR(corner->get_y(), 11, 1e-9);
        EXPECT_NEAR(corner->Get_x(1, 0), 11 + k.dx, 1e-9) << k.withRef;
        EXPECT_NEAR(corner->Get_y(1, 0), 11 + k.dy, 1e-9) << k.withRef;
    }
}

// The first and last points named become corners before the seam is built.
TEST(FullSeam, FirstAndLastBecomeCorners)
{
    auto base = Contour({{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}});
    for (int i = 0; i < base->GetSize(); ++i)
        (*base)[i]->set_splined(1);
    CBaseCont seam(*base);
    CBaseCont probe(*base);
    probe[1]->set_splined(0);
    probe[3]->set_splined(0);
    CBaseCont probeSeam(probe);
    ASSERT_EQ(BaseFullSeam(*base, seam, 0, 1, 3, 0, nullptr), 1);
    ASSERT_EQ(BaseFullSeam(probe, probeSeam, 0, 0, 0, 0, nullptr), 1);
    ASSERT_EQ(seam.GetSize(), probeSeam.GetSize());
    for (int i = 0; i < seam.GetSize(); ++i) {
        EXPECT_NEAR(seam[i]->get_x(), probeSeam[i]->get_x(), 1e-9);
        EXPECT_NEAR(seam[i]->get_y(), probeSeam[i]->get_y(), 1e-9);
    }
    // Without them the curve runs through: a different line.
    CBaseCont smooth(*base);
    ASSERT_EQ(BaseFullSeam(*base, smooth, 0, 2, 2, 0, nullptr), 1);
    bool same = smooth.GetSize() == seam.GetSize();
    for (int i = 0; same && i < seam.GetSize(); ++i)
        same =
            std::hypot(smooth[i]->get_x() - seam[i]->get_x(), smooth[i]->get_y() - seam[i]->get_y()) < 1e-6;
    EXPECT_FALSE(same);
}

}  // namespace
