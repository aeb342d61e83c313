#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/Implements.h"
#include "basix/seam/Seam.h"
#include "basix/seam/SeamImplements.h"

namespace {

using Places = std::vector<std::array<double, 2>>;

// A clockwise contour of corner grade points with seam width 1, two main sizes (the
// second the base scaled by 1.1) and one Par size.
std::unique_ptr<CBaseCont> Contour(const Places& at)
{
    auto c = std::make_unique<CBaseCont>();
    for (const auto& a : at) {
        CBasePoint p(2, 0, 1, 0);
        p.set_xy(a[0], a[1]);
        p.set_seam(1);
        p.set_seam_type(100);
        p.set_grade(1);
        c->append_point(&p, 0, 0);
    }
    for (int i = 0; i < c->GetSize(); ++i)
        (*c)[i]->set_one_point(1, (*c)[i]->get_x() * 1.1, (*c)[i]->get_y() * 1.1);
    return c;
}

// A dart on the top side of a 10 x 10 square: its legs from (5, 6) to (4, 10) and (6, 10),
// drawn from either leg.
TEST(SeamImplements, DartsAreCarriedOntoTheSeamLine)
{
    for (int fromLeft = 0; fromLeft < 2; ++fromLeft) {
        auto base = Contour({{0, 0}, {0, 10}, {4, 10}, {5, 10}, {6, 10}, {10, 10}, {10, 0}});
        double dx[2] = {5, 5.5}, dy[2] = {6, 6.6}, px[1] = {5}, py[1] = {6};
        CBaseGradesArray xs(dx, 2), ys(dy, 2), xp(px, 1), yp(py, 1);
        CBasePoint* owner = (*base)[fromLeft ? 2 : 4];
        owner->set_imp(
            new CBaseMatper(xs, ys, xp, yp, 2, 0, 1, 0, fromLeft ? 2 : -2, 0, 0.5, 1.5, nullptr, 7));
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        pro_point_imp(seam, *base);
        CBaseMatper* carried = nullptr;
        CBasePoint* at = nullptr;
        for (int i = 0; i < seam.GetSize(); ++i)
            for (CBaseImpList* e = seam[i]->get_imp(); e; e = e->get_next_imp())
                if (e->kind == 2) {
                    carried = static_cast<CBaseMatper*>(e);
                    at = seam[i];
                }
        ASSERT_NE(carried, nullptr) << fromLeft;
        EXPECT_EQ(carried->get_dart_cw(), fromLeft ? 2 : -2);
        EXPECT_EQ(carried->code, 7);
        EXPECT_EQ(carried->dart_val, 1.5);
        CBasePoint* other = carried->get_point_dart(&seam, at);
        ASSERT_NE(other, nullptr);
        // The legs run out to the seam line (y = 11, and 12.0 in size 1) in every size.
        for (int s = 0; s < 2; ++s) {
            const double top = s ? 12.0 : 11, Dx = dx[s], Dy = dy[s], f = s ? 1.1 : 1.0;
            auto onLeg = [&](double legX) { return Dx + (legX * f - Dx) * (top - Dy) / (10 * f - Dy); };
            const double first = fromLeft ? onLeg(4) : onLeg(6), second = fromLeft ? onLeg(6) : onLeg(4);
            EXPECT_NEAR(at->Get_x(s, 0), first, 1e-3) << fromLeft << " size " << s;
            EXPECT_NEAR(at->Get_y(s, 0), top, 1e-3);
            EXPECT_NEAR(other->Get_x(s, 0), second, 1e-3) << fromLeft << " size " << s;
            double cx, cy;
            carried->get_center_point(&cx, &cy, s, 0);
            EXPECT_NEAR(cx, dx[s], 1e-12);
            EXPECT_NEAR(cy, dy[s], 1e-12);
        }
        // A straight run across the opening: one middle point at the mean of the ends.
        CBasePoint* mid = fromLeft ? seam.get_next_point(at) : seam.get_prev_point(at);
        EXPECT_EQ(fromLeft ? seam.get_next_point(mid) : seam.get_prev_point(mid), other);
        for (int s = 0; s < 2; ++s)
            EXPECT_NEAR(mid->Get_x(s, 0), (at->Get_x(s, 0) + other->Get_x(s, 0)) / 2, 1e-9);
    }
}

// A dart that closes in one size, or whose span is 0, is left off and the seam unchanged.
TEST(SeamImplements, ClosedDartsAreLeftOff)
{
    for (int span : {2, 0}) {
        auto base = Contour({{0, 0}, {0, 10}, {4, 10}, {5, 10}, {6, 10}, {10, 10}, {10, 0}});
        if (span)
            (*base)[4]->set_one_point(1, 4.4, 11);  // the second leg's end onto the first's in size 1
        double dx[2] = {5, 5.5}, dy[2] = {6, 6.6}, px[1] = {5}, py[1] = {6};
        CBaseGradesArray xs(dx, 2), ys(dy, 2), xp(px, 1), yp(py, 1);
        (*base)[2]->set_imp(new CBaseMatper(xs, ys, xp, yp, 2, 0, 1, 0, span, 0, 0.5, 1.5, nullptr, 7));
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        const int before = seam.GetSize();
        pro_point_imp(seam, *base);
        EXPECT_EQ(seam.GetSize(), before) << span;
        for (int i = 0; i < seam.GetSize(); ++i)
            EXPECT_EQ(seam[i]->get_imp(), nullptr) << span;
    }
}

TEST(SeamImplements, AxesAreCarriedAndShortOnesLeftOut)
{
    struct Case {
        int axe;
        bool carried;
    };
    for (const Case& k : std::vector<Case>{{2, true}, {1, false}, {0, false}}) {
        auto base = Contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        auto* axis = new CBaseAxe(k.axe, nullptr, 4);
        axis->axeFlag = 3;
        (*base)[0]->set_imp(axis);
        CBaseCont seam(*base);
        BaseSeam(seam, *base, 1, 0);
        const int before = seam.GetSize();
        pro_point_imp(seam, *base);
        CBaseAxe* found = nullptr;
        CBasePoint* at = nullptr;
        for (int i = 0; i < seam.GetSize(); ++i)
            for (CBaseImpList* e = seam[i]->get_imp(); e; e = e->get_next_imp())
                if (e->kind == 1) {
                    found = static_cast<CBaseAxe*>(e);
                    at = seam[i];
                }
        EXPECT_EQ(found != nullptr, k.carried) << k.axe;
        if (!found)
            continue;
        // The diagonal's rays reach the seam's mitred corners, which are reused.
        EXPECT_EQ(seam.GetSize(), before);
        EXPECT_NEAR(at->get_x(), -1, 1e-3);
        EXPECT_NEAR(at->get_y(), -1, 1e-3);
        CBasePoint* end = found->get_axe_end(at, &seam);
        ASSERT_NE(end, nullptr);
        EXPECT_NEAR(end->get_x(), 11, 1e-3);
        EXPECT_NEAR(end->get_y(), 11, 1e-3);
        EXPECT_NEAR(end->Get_x(1, 0), 12, 1e-3);
        EXPECT_EQ(found->code, 4);
        EXPECT_EQ(found->axeFlag, 3);
    }
}

}  // namespace
