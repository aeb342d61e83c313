#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geomcore/shared/TransMatrix.h"

namespace {

TransMatrix RandomMap(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    return {u(rng), u(rng), u(rng), u(rng), u(rng) * 100, u(rng) * 100};
}

// Chaining agrees with applying the two maps one after the other, and a map chained
// with its inverse (either way round) gives every point back.
TEST(TransMatrix, ChainAndInverseAgreeWithApplyingTheMaps)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-50.0, 50.0);
    for (int round = 0; round < 200; ++round) {
        const TransMatrix m = RandomMap(rng), n = RandomMap(rng);
        const double det = Determinant(m);
        if (std::fabs(det) < 0.1)
            continue;
        const TransMatrix inverse = InverseMap(m, det);
        const TransMatrix chained = ChainMaps(m, n);
        const InterfacePoint p{u(rng), u(rng)};
        const InterfacePoint step = MapPoint(m, MapPoint(n, p)), once = MapPoint(chained, p);
        EXPECT_NEAR(step.x, once.x, 1e-9);
        EXPECT_NEAR(step.y, once.y, 1e-9);
        for (const TransMatrix& back : {ChainMaps(inverse, m), ChainMaps(m, inverse)}) {
            const InterfacePoint q = MapPoint(back, p);
            EXPECT_NEAR(q.x, p.x, 1e-9);
            EXPECT_NEAR(q.y, p.y, 1e-9);
        }
        EXPECT_NEAR(Determinant(chained), det * Determinant(n), 1e-9 * (1 + std::fabs(det * Determinant(n))));
    }
}

// A point's image is its vector's image plus the translation; the default map is the
// identity.
TEST(TransMatrix, PointIsLinearPartPlusTranslation)
{
    const struct {
        TransMatrix m;
        InterfacePoint p, image;
    } cases[] = {
        {{}, {3, -4}, {3, -4}},
        {{0, -1, 1, 0, 0, 0}, {1, 0}, {0, 1}},
        {{2, 0, 0, 1, 5, -2}, {1, 1}, {7, -1}},
        {{1, 0, 0, -1, 0, 10}, {2, 3}, {2, 7}},
    };
    for (const auto& c : cases) {
        const InterfacePoint q = MapPoint(c.m, c.p), v = MapLinear(c.m, c.p);
        EXPECT_EQ(q.x, c.image.x);
        EXPECT_EQ(q.y, c.image.y);
        EXPECT_EQ(q.x, v.x + c.m.tx);
        EXPECT_EQ(q.y, v.y + c.m.ty);
    }
}

}  // namespace
